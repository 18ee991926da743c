// Working vectors a thread keeps from one mark to the next (a page's
// reading outlines and covers thousands of small shapes, and making the
// vectors again for each was a good part of the cost, spent in the
// allocator), and the bound on what it keeps: what one large shape grew a
// vector to is given back after it, so that a thread keeps what the common
// sizes need between readings.
#pragma once

#include <cstddef>
#include <vector>

namespace moldra {

// What a thread keeps between marks at most, in each vector.
inline constexpr std::size_t kMostKeptScratchBytes = 64 * 1024;

// Gives back `v`'s room where it passed kMostKeptScratchBytes.
template <typename T>
void releaseIfLarge(std::vector<T>& v)
{
    if (v.capacity() * sizeof(T) > kMostKeptScratchBytes)
        std::vector<T>().swap(v);
}

} // namespace moldra
