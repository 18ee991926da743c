// A fixed set of names, each standing for a number: the in-process
// painter's operators, and a procedure set's procedures. Nearly every name
// a page's text runs is looked up in one or both, so a lookup hashes the
// name's length and three of its bytes (not every byte, and no QByteArray
// is made of the token) and compares bytes only where that hash agrees.
// Built once, then only read, from any thread.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace moldra {

class PSPaintNameTable {
public:
    PSPaintNameTable() = default;

    // Each name with its number (0 or more); a name given twice keeps its
    // first number.
    explicit PSPaintNameTable(const std::vector<std::pair<QByteArray, int>>& names)
    {
        // At most half the slots taken, so that a name missing from the
        // table meets an empty slot soon.
        const std::size_t slotCount = std::bit_ceil(std::max<std::size_t>(2 * names.size(), 8));
        shift_ = 32 - std::countr_zero(slotCount);
        slots_.resize(slotCount);
        for (const auto& [name, value] : names) {
            if (name.isEmpty() || find(name) >= 0)
                continue;
            const std::uint32_t hash = hashOf(name);
            std::size_t s = hash >> shift_;
            while (slots_[s].size > 0)
                s = (s + 1) & (slotCount - 1);
            slots_[s] = Slot { hash, value, std::uint32_t(bytes_.size()), std::uint32_t(name.size()) };
            bytes_.insert(bytes_.end(), name.begin(), name.end());
        }
    }

    // The name's number; -1 for a name not in the table.
    int find(QByteArrayView name) const
    {
        if (slots_.empty() || name.isEmpty())
            return -1;
        const std::uint32_t hash = hashOf(name);
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t s = hash >> shift_;; s = (s + 1) & mask) {
            const Slot& slot = slots_[s];
            if (slot.size == 0)
                return -1;
            if (slot.hash == hash && slot.size == std::size_t(name.size())
                && sameBytes(bytes_.data() + slot.offset, name.data(), slot.size))
                return slot.value;
        }
    }

    bool contains(QByteArrayView name) const { return find(name) >= 0; }

private:
    // Whether the `size` bytes at `a` and `b` are the same. Names are
    // short: two words, overlapping where the name is shorter than both,
    // compare most of them without a call.
    static bool sameBytes(const char* a, const char* b, std::size_t size)
    {
        if (size >= 8 && size <= 16)
            return word<std::uint64_t>(a) == word<std::uint64_t>(b)
                && word<std::uint64_t>(a + size - 8) == word<std::uint64_t>(b + size - 8);
        if (size >= 4 && size < 8)
            return word<std::uint32_t>(a) == word<std::uint32_t>(b)
                && word<std::uint32_t>(a + size - 4) == word<std::uint32_t>(b + size - 4);
        if (size < 4) {
            for (std::size_t k = 0; k < size; ++k) {
                if (a[k] != b[k])
                    return false;
            }
            return true;
        }
        return std::memcmp(a, b, size) == 0;
    }
    template <typename Word>
    static Word word(const char* bytes)
    {
        Word w;
        std::memcpy(&w, bytes, sizeof w);
        return w;
    }

    // The length and the first, middle and last bytes, mixed by a
    // multiplication whose high bits pick the slot: the operators' and
    // procedures' names differ in these nearly always.
    static std::uint32_t hashOf(QByteArrayView name)
    {
        const auto* bytes = reinterpret_cast<const unsigned char*>(name.data());
        const std::size_t size = std::size_t(name.size());
        const std::uint32_t key = std::uint32_t(size) << 24 ^ std::uint32_t(bytes[size - 1]) << 16
            ^ std::uint32_t(bytes[size / 2]) << 8 ^ bytes[0];
        return key * 0x9E3779B1u;
    }

    // A name's bytes lie in bytes_ from `offset` on: one read past the
    // slot, not through a string of its own.
    struct Slot {
        std::uint32_t hash = 0;
        int value = -1;
        std::uint32_t offset = 0;
        std::uint32_t size = 0; // 0 for an empty slot
    };

    std::vector<char> bytes_;
    std::vector<Slot> slots_;
    int shift_ = 32;
};

} // namespace moldra
