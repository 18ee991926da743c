#include "painter/ps_paint_kept.h"

#include <gtest/gtest.h>

namespace moldra {
namespace {

// Readings of far more PostScript than the bound on bytes: what is kept
// stays within the bound, the readings used longest ago are forgotten and
// read again when asked for, and those used lately, one used all along
// among them, are found without reading.
TEST(PSPaintKept, ForgetsTheReadingsUsedLongestAgoPastItsBoundOnBytes)
{
    PSPaintKept::clear();
    int reads = 0;
    const auto read = [&] {
        ++reads;
        return PSPaintKept::Reading { PSPaintList(), false, false };
    };
    // Each text a two-hundredth of the bound: some four times as many as
    // are kept at once.
    const auto textOf = [](int k) {
        return QByteArray(qsizetype(PSPaintKept::kMaxBytes / 200), char('a' + k % 26)) + QByteArray::number(k);
    };
    const QTransform device(2, 0, 0, -2, 0, 100);
    const auto marksOf = [&](int k) { return PSPaintKept::marksOf({}, textOf(k), device, std::nullopt, read); };

    constexpr int kTexts = 800;
    for (int k = 1; k < kTexts; ++k) {
        ASSERT_TRUE(marksOf(k));
        ASSERT_TRUE(marksOf(0));
        ASSERT_LE(PSPaintKept::bytes(), PSPaintKept::kMaxBytes) << k;
    }
    EXPECT_EQ(reads, kTexts);

    for (int k : { 0, kTexts - 1, kTexts - 10 }) {
        ASSERT_TRUE(marksOf(k));
        EXPECT_EQ(reads, kTexts) << k << " is found kept";
    }
    for (int k : { 1, kTexts / 2 }) {
        ASSERT_TRUE(marksOf(k));
        EXPECT_EQ(reads, kTexts + (k == 1 ? 1 : 2)) << k << " is read again";
    }
    PSPaintKept::clear();
    EXPECT_EQ(PSPaintKept::bytes(), 0u);
}

} // namespace
} // namespace moldra
