// Flag words packed from a table of their fields.
//
// A flag struct keeps its fields as bit-fields, but an archive stores its
// word with a layout of its own, whatever the compiler does with bit-fields.
// Each struct's layout is written once, as a table of its fields (member,
// shift, width), and packFlags and unpackFlags read the same table both
// ways, so the word written and the word read cannot disagree.
//
// Bit-fields have no member pointers: each row reaches its member through a
// getter and a setter that MOLDRA_FLAG_FIELD writes.
#pragma once

#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>

namespace moldra {

template <class Flags>
struct FlagField {
    unsigned shift;
    unsigned width;
    std::uint32_t (*get)(const Flags&);
    void (*set)(Flags&, std::uint32_t);
};

// One row of a layout: the field `member` at bits shift to shift+width-1.
#define MOLDRA_FLAG_FIELD(member, shift, width)                                                                  \
    {                                                                                                            \
        shift, width, [](const auto& flags) -> std::uint32_t { return flags.member; },                          \
            [](auto& flags, std::uint32_t value) { flags.member = value; }                                       \
    }

template <class Flags, std::size_t N>
using FlagLayout = std::array<FlagField<Flags>, N>;

constexpr std::uint32_t flagFieldMask(unsigned width)
{
    return width >= 32 ? ~std::uint32_t(0) : (std::uint32_t(1) << width) - 1;
}

// Whether the fields lie side by side from bit 0 and fill the whole word,
// each as wide as its bit-field, so that no bit is lost, cut or read twice.
template <class Word, class Flags, std::size_t N>
constexpr bool flagLayoutFillsWord(const FlagLayout<Flags, N>& layout)
{
    unsigned next = 0;
    for (const FlagField<Flags>& field : layout) {
        if (field.shift != next || field.width == 0)
            return false;
        Flags probe {};
        field.set(probe, ~std::uint32_t(0));
        if (field.get(probe) != flagFieldMask(field.width))
            return false;
        next += field.width;
    }
    return next == sizeof(Word) * CHAR_BIT;
}

template <class Word, class Flags, std::size_t N>
Word packFlags(const Flags& flags, const FlagLayout<Flags, N>& layout)
{
    std::uint32_t word = 0;
    for (const FlagField<Flags>& field : layout)
        word |= (field.get(flags) & flagFieldMask(field.width)) << field.shift;
    return Word(word);
}

template <class Flags, std::size_t N>
Flags unpackFlags(std::uint32_t word, const FlagLayout<Flags, N>& layout)
{
    Flags flags;
    for (const FlagField<Flags>& field : layout)
        field.set(flags, (word >> field.shift) & flagFieldMask(field.width));
    return flags;
}

} // namespace moldra
