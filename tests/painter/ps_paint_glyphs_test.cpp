// The glyph cache as a page's first render uses it: masks made on several
// threads at once, each thread painting them on a picture it keeps from glyph
// to glyph, depend on nothing but the glyph: the same outline gives the same
// mask whichever thread makes it, and whatever that thread painted before.
#include "painter/ps_paint_glyphs.h"

#include <QImage>
#include <QTransform>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace moldra {
namespace {

struct Wanted {
    QByteArray font;
    unsigned char code = 0;
    QTransform glyphToDevice;
    QPoint phase;
};

TEST(PSPaintGlyphs, MasksMadeSideBySideDependOnTheGlyphAlone)
{
    // Each glyph twice under keys of its own: as a byte of its font, and as
    // code 0 of a face of that one named glyph (the same outline). Sizes this
    // test alone asks for, small and large glyphs in turn (a thread's kept
    // picture grows, and small glyphs follow large ones on it), turned and
    // sheared ones, and glyphs too large for a kept picture.
    const std::pair<QByteArray, QByteArray> faces[] = { { "Helvetica", "MoldragWQ" }, { "Times-BoldItalic", "foxjumps" },
        { "Courier-Oblique", "Tiles" } };
    const QTransform matrices[] = { QTransform(7.31, 0, 0, -7.31, 0, 0), QTransform(173.7, 0, 0, -173.7, 0, 0),
        QTransform(11.9, 0, 0, -11.9, 0, 0), QTransform(41.3, 23.1, 23.1, -41.3, 0, 0),
        QTransform(19.7, 0, 8.3, -19.7, 0, 0), QTransform(997.0, 0, 811.0, -997.0, 0, 0) };
    ASSERT_TRUE(PSPaintGlyphs::drawsMasks(matrices[5]));
    std::vector<Wanted> asBytes, asNamed;
    for (const auto& [font, letters] : faces)
        for (const char letter : letters) {
            const QByteArray named = PSPaintGlyphs::shared().namedGlyphFace(font, QByteArray(1, letter));
            ASSERT_FALSE(named.isEmpty()) << font.constData() << ' ' << letter;
            for (const QTransform& matrix : matrices)
                for (const QPoint phase : { QPoint(0, 0), QPoint(3, 1) }) {
                    asBytes.push_back({ font, static_cast<unsigned char>(letter), matrix, phase });
                    asNamed.push_back({ named, 0, matrix, phase });
                }
        }

    // Six threads at once, three on each list, each starting at a place of
    // its own; the second list's threads go through it backwards.
    constexpr std::size_t kThreadsAList = 3;
    const std::size_t count = asBytes.size();
    std::vector<std::shared_ptr<const PSGlyphMask>> byBytes(count), byNames(count);
    {
        std::vector<std::jthread> threads;
        for (std::size_t t = 0; t < 2 * kThreadsAList; ++t)
            threads.emplace_back([&, t] {
                const bool named = t >= kThreadsAList;
                const std::vector<Wanted>& list = named ? asNamed : asBytes;
                for (std::size_t k = 0; k < count; ++k) {
                    const std::size_t turn = (k + t * count / kThreadsAList) % count;
                    const std::size_t i = named ? count - 1 - turn : turn;
                    const Wanted& w = list[i];
                    const PSPaintGlyphs::Glyph* glyph = PSPaintGlyphs::shared().glyphOf(w.font, w.code);
                    ASSERT_TRUE(glyph) << w.font.constData() << ' ' << int(w.code);
                    std::shared_ptr<const PSGlyphMask> mask
                        = PSPaintGlyphs::shared().mask(*glyph, w.glyphToDevice, w.phase);
                    (named ? byNames : byBytes)[i] = std::move(mask); // the same kept mask on every thread
                }
            });
    }
    int inked = 0, largerThanKept = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const PSGlyphMask& byte = *byBytes[i];
        const PSGlyphMask& name = *byNames[i];
        inked += !byte.coverage.isNull();
        largerThanKept += byte.coverage.width() > 256 || byte.coverage.height() > 256;
        EXPECT_EQ(byte.offset, name.offset) << asBytes[i].font.constData() << ' ' << asBytes[i].code;
        EXPECT_TRUE(byte.coverage == name.coverage)
            << asBytes[i].font.constData() << ' ' << asBytes[i].code << " at " << asBytes[i].glyphToDevice.m11();
    }
    EXPECT_EQ(inked, int(count));
    EXPECT_GT(largerThanKept, 0);
}

// Masks are kept: one asked for again is the one made, not made again,
// while the cache grows to thousands of them. Past its bound on masks it
// starts again, and what it makes then is what it made before.
TEST(PSPaintGlyphs, KeepsMasksFoundAgainAndStartsAgainPastItsBound)
{
    PSPaintGlyphs& glyphs = PSPaintGlyphs::shared();
    const PSPaintGlyphs::Glyph* glyph = glyphs.glyphOf("Helvetica", 'o');
    ASSERT_TRUE(glyph);
    // Sizes this test alone asks for, each a mask of a few pixels.
    const auto matrix = [](int k) {
        const double size = 4.0 + k / 8192.0;
        return QTransform(size, 0, 0, -size, 0, 0);
    };
    const auto maskOf = [&](int k) { return glyphs.mask(*glyph, matrix(k), QPoint(k % 4, k / 4 % 4)); };

    constexpr int kFirst = 3000;
    std::vector<std::shared_ptr<const PSGlyphMask>> first;
    for (int k = 0; k < kFirst; ++k)
        first.push_back(maskOf(k));
    // Asked for twice: a shard that masks made earlier in the process had
    // nearly filled starts again while they are first made, and holds the
    // few it dropped the second time.
    for (int k = 0; k < kFirst; ++k)
        first[std::size_t(k)] = maskOf(k);
    const qint64 madeBefore = PSPaintGlyphs::masksMade();
    for (int k = 0; k < kFirst; ++k)
        ASSERT_EQ(maskOf(k), first[std::size_t(k)]) << k;
    EXPECT_EQ(PSPaintGlyphs::masksMade(), madeBefore);

    // Past the bound the first ones are gone: asked for again, they are
    // made again, the same.
    for (int k = kFirst; k < kFirst + int(PSPaintGlyphs::kMaxMasks) + 4000; ++k)
        maskOf(k);
    const qint64 madeAfterBound = PSPaintGlyphs::masksMade();
    for (int k = 0; k < kFirst; ++k) {
        const std::shared_ptr<const PSGlyphMask> again = maskOf(k);
        ASSERT_TRUE(again->coverage == first[std::size_t(k)]->coverage) << k;
        ASSERT_EQ(again->offset, first[std::size_t(k)]->offset) << k;
    }
    EXPECT_GT(PSPaintGlyphs::masksMade(), madeAfterBound);
}

} // namespace
} // namespace moldra
