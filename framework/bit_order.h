// Bit-order reversal of flag words.
//
// Archives written before class version 300 allocated the bit fields of their
// flag words from the most significant bit; the current layout allocates them
// from bit 0. Readers of such archives pass each stored flag word through one
// of these functions before looking at a field: bit i becomes bit (width-1-i).
//
// The reversal knows nothing of field widths, so a multi-bit field lands in
// the right place with its own bits reversed (a two-bit field holding 1 reads
// back as 2). Readers that care about a multi-bit field's value must reverse
// that value again themselves. Each function is its own inverse.
//
// No loops and no tables: swap adjacent bits, then pairs, then nibbles, then
// reverse the byte order.
#pragma once

#include <bit>
#include <cstdint>

namespace moldra {

constexpr std::uint32_t KNSwapIntBitFields(std::uint32_t w)
{
    w = ((w >> 1) & 0x55555555u) | ((w & 0x55555555u) << 1);
    w = ((w >> 2) & 0x33333333u) | ((w & 0x33333333u) << 2);
    w = ((w >> 4) & 0x0F0F0F0Fu) | ((w & 0x0F0F0F0Fu) << 4);
    // Byte order: exchange the bytes inside each half, then the halves.
    w = ((w >> 8) & 0x00FF00FFu) | ((w & 0x00FF00FFu) << 8);
    return std::rotl(w, 16);
}

constexpr std::uint16_t KNSwapShortBitFields(std::uint16_t h)
{
    // Integer promotion would carry the work into int; stay in 16 bits.
    std::uint16_t w = h;
    w = static_cast<std::uint16_t>(((w >> 1) & 0x5555u) | ((w & 0x5555u) << 1));
    w = static_cast<std::uint16_t>(((w >> 2) & 0x3333u) | ((w & 0x3333u) << 2));
    w = static_cast<std::uint16_t>(((w >> 4) & 0x0F0Fu) | ((w & 0x0F0Fu) << 4));
    return std::rotl(w, 8);
}

constexpr std::uint8_t KNSwapCharBitFields(std::uint8_t c)
{
    std::uint8_t w = c;
    w = static_cast<std::uint8_t>(((w >> 1) & 0x55u) | ((w & 0x55u) << 1));
    w = static_cast<std::uint8_t>(((w >> 2) & 0x33u) | ((w & 0x33u) << 2));
    return static_cast<std::uint8_t>(((w >> 4) & 0x0Fu) | ((w & 0x0Fu) << 4));
}

// A two-bit field's value as it was meant, from the value a reversed flag
// word left in it (1 and 2 trade places).
constexpr std::uint32_t reverseTwoBits(std::uint32_t v)
{
    return ((v & 1) << 1) | ((v >> 1) & 1);
}

} // namespace moldra
