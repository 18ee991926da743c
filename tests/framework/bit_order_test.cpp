/*
 * Tests the bit reversal functions for 8, 16 and 32 bit words against fixed pairs and against a
 * slow reversal done one bit at a time.
 */
#include "framework/bit_order.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace moldra {
namespace {

TEST(BitOrder, ShortWordsReverseTheirBits)
{
    struct Case { std::uint16_t in, out; };
    const Case cases[] = {
        {0x0001, 0x8000}, {0x8000, 0x0001},
        // A two-bit field of value 3 at bits 1-2 keeps its value...
        {0x0006, 0x6000},
        // ...but one of value 1 reads back as 2: the field's own bits turn too.
        {0x0002, 0x4000},
        {0x0000, 0x0000}, {0xFFFF, 0xFFFF}, {0x1234, 0x2C48}, {0x00FF, 0xFF00},
    };
    // Both directions are tried, so a pair such as 0x1234 and 0x2C48 must also map back.
    for (const auto& c : cases) {
        EXPECT_EQ(KNSwapShortBitFields(c.in), c.out) << std::hex << c.in;
        EXPECT_EQ(KNSwapShortBitFields(c.out), c.in) << std::hex << c.out;
    }
}

TEST(BitOrder, IntWordsReverseTheirBits)
{
    struct Case { std::uint32_t in, out; };
    const Case cases[] = {
        {0x00000001u, 0x80000000u}, {0xF0000000u, 0x0000000Fu},
        {0x12345678u, 0x1E6A2C48u}, {0x0000FF00u, 0x00FF0000u}, {0xFFFFFFFFu, 0xFFFFFFFFu},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KNSwapIntBitFields(c.in), c.out) << std::hex << c.in;
        EXPECT_EQ(KNSwapIntBitFields(c.out), c.in) << std::hex << c.out;
    }
}

TEST(BitOrder, CharsReverseTheirBits)
{
    EXPECT_EQ(KNSwapCharBitFields(0x01), 0x80);
    EXPECT_EQ(KNSwapCharBitFields(0x0F), 0xF0);
    EXPECT_EQ(KNSwapCharBitFields(0x12), 0x48);
}

TEST(BitOrder, EveryValueIsItsOwnInverseAndMatchesBitByBitReversal)
{
    // The counter is wider than 16 bits because a 16 bit one would wrap from 0xFFFF to 0 and the
    // loop would not end.
    for (std::uint32_t v = 0; v <= 0xFFFF; ++v) {
        const auto h = static_cast<std::uint16_t>(v);
        std::uint16_t slow = 0;
        for (int i = 0; i < 16; ++i)
            if (h & (1u << i))
                slow = static_cast<std::uint16_t>(slow | (1u << (15 - i)));
        ASSERT_EQ(KNSwapShortBitFields(h), slow) << v;
        ASSERT_EQ(KNSwapShortBitFields(KNSwapShortBitFields(h)), h);
        // The product wraps modulo 2 to the 32nd. The factor is odd, so different values of v give
        // different words, and bits are set in the upper half too, which v alone would leave at
        // zero.
        const std::uint32_t w = v * 0x9E3779B9u;
        ASSERT_EQ(KNSwapIntBitFields(KNSwapIntBitFields(w)), w);
        std::uint32_t slowW = 0;
        for (int i = 0; i < 32; ++i)
            if (w & (1u << i))
                slowW |= 1u << (31 - i);
        ASSERT_EQ(KNSwapIntBitFields(w), slowW) << w;
    }
    // A wrong result here stops the build instead of failing the test.
    static_assert(KNSwapShortBitFields(0x0006) == 0x6000, "usable at compile time");
}

} // namespace
} // namespace moldra
