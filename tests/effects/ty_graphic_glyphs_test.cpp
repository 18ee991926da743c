// Super Text beyond ASCII and within bounds: accented letters of the
// platform's 8-bit encoding and characters beyond it drawn by their glyphs
// (the font re-encoded in the graphic's PostScript), a character no glyph
// shows drawn as the missing glyph and said once; the drawing work of a
// graphic bounded (past the budget its outline alone); and what each layout
// draws, with every effect, inside its bounds.

#include "kept_picture.h"
#include "super_text_fixture.h"

#include "platform/ps_context.h"

#include "support/log_capture.h"
#include "support/super_text_at_caps.h"

#include <QImage>

#include <algorithm>

namespace moldra::test {
namespace {

using SuperTextGlyphsTest = SuperTextTest;

QByteArray postScriptOf(TYGraphic& g)
{
    PSTextContext context;
    PSContextScope scope(context);
    g.draw(Rect());
    return context.takeText();
}

// The inked pixels of a picture of the page rendered at 2 pixels a point,
// as a page rectangle (y up); empty for none.
Rect inkOnPage(const QImage& picture, int pageHeight)
{
    int left = picture.width(), right = -1, top = picture.height(), bottom = -1;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qGray(picture.pixel(x, y)) < 250) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0)
        return Rect();
    return Rect(left / 2.0f, pageHeight - (bottom + 1) / 2.0f, (right + 1 - left) / 2.0f, (bottom + 1 - top) / 2.0f);
}

TEST_F(SuperTextGlyphsTest, AccentedLettersAndTheEuroAreDrawnByTheirGlyphs)
{
    // 8-bit text: the letters keep the platform encoding's codes.
    auto eight = superText(QStringLiteral("\u00e9\u00fc\u00f1\u00df"));
    EXPECT_FALSE(eight->isUnicode());
    const QByteArray ps8 = postScriptOf(*eight);
    for (const char* name : { "/eacute put", "/udieresis put", "/ntilde put" })
        EXPECT_TRUE(ps8.contains(name)) << name;
    EXPECT_FALSE(eight->textBytes(eight->stringValue()).contains('?'));
    // Beyond it: the euro sign takes a code the font leaves free.
    auto euro = superText(QStringLiteral("5 \u20ac"));
    EXPECT_TRUE(euro->isUnicode());
    EXPECT_TRUE(postScriptOf(*euro).contains("/Euro put"));
    EXPECT_GT(euro->drawingFont().widthOfString(euro->textBytes(QStringLiteral("\u20ac"))), 5);

    // The glyphs drawn are the letters', not question marks.
    auto question = superText(QStringLiteral("????"));
    auto plain = superText(QStringLiteral("eunb"));
    const QImage accented = renderPage({ eight }, 220, 220);
    EXPECT_GT(largestDifference(accented, renderPage({ question }, 220, 220)), 100);
    EXPECT_GT(largestDifference(accented, renderPage({ plain }, 220, 220)), 100);
}

TEST_F(SuperTextGlyphsTest, EachLayoutDrawsTypedLettersBeyondASCIIAsKept)
{
    const QString typed = QStringLiteral("Caf\u00e9 M\u00fcller: 12 \u20ac & Stra\u00dfe, Ma\u00f1ana!");
    const int layouts[] = { TYGraphic::Straight, TYGraphic::Rose, TYGraphic::FullCircle, TYGraphic::InnerArc,
        TYGraphic::OuterArc };
    std::vector<std::shared_ptr<Graphic>> graphics;
    float y = 520;
    for (int layout : layouts) {
        auto g = superText(layout == TYGraphic::Straight ? typed : QStringLiteral("\u00e9\u00fc\u00f1\u00df\u20ac Ab"),
            layout, Point(220, y), "Helvetica", 16);
        graphics.push_back(g);
        y -= 110;
    }
    expectKept(renderPage(graphics, 440, 600), QStringLiteral("super_text_beyond_ascii"));
}

TEST_F(SuperTextGlyphsTest, ACharacterNoGlyphShowsIsTheMissingGlyphSaidOnce)
{
    LogCapture log;
    auto g = superText(QStringLiteral("a\u4e2db\u4e2d"));
    postScriptOf(*g);
    postScriptOf(*g);
    EXPECT_EQ(g->textBytes(QStringLiteral("\u4e2d")), QByteArray(1, '\0')) << ".notdef";
    EXPECT_EQ(std::count_if(log.messages.begin(), log.messages.end(),
                  [](const QString& m) { return m.contains(QLatin1String("U+4E2D")); }),
        1);
}

TEST_F(SuperTextGlyphsTest, ARoseWithEveryCountAtItsCapDrawsItsOutlineWithinTheBudget)
{
    LogCapture log;
    auto g = superText(QString(1000, QLatin1Char('x')), TYGraphic::Rose);
    setEveryCountAtItsCap(*g);
    EXPECT_GT(g->drawingWork(), kDrawingWorkBudget);
    const QByteArray ps = postScriptOf(*g);
    EXPECT_LT(ps.size(), 200'000) << "the outline alone";
    postScriptOf(*g);
    EXPECT_EQ(std::count_if(log.messages.begin(), log.messages.end(),
                  [](const QString& m) { return m.contains(QLatin1String("outline only")); }),
        1);
    // Within the budget the effects are drawn.
    auto small = superText(QStringLiteral("Small"), TYGraphic::Rose);
    small->changeNumberRoseCopies(8);
    EXPECT_LE(small->drawingWork(), kDrawingWorkBudget);
    EXPECT_GT(postScriptOf(*small).count("show"), 7);
}

TEST_F(SuperTextGlyphsTest, WhatEachLayoutDrawsWithEachEffectLiesWithinItsBounds)
{
    using Setup = std::function<void(TYGraphic&)>;
    const float three = 3, four = 4;
    const Point shadow(0.6f, 0.5f);
    const Point slant(0.3f, 1.0f);
    const struct {
        const char* name;
        Setup setup;
    } effects[] = {
        { "fill", [](TYGraphic& g) { g.changeUseFill(true); } },
        { "outline", [&](TYGraphic& g) { g.changeUseOutline(true); g.changeOutWidth(&three); } },
        { "shadow", [&](TYGraphic& g) { g.changeUseShadow(true); g.changeShadXandY(&shadow); g.changeShadOff(&four); } },
        { "copies", [](TYGraphic& g) { g.changeUseMultiple(true); g.changeNumber(4); } },
        { "skew", [&](TYGraphic& g) { g.changeUseSkew(true); g.changeXShearAndY(&slant); } },
    };
    const int layouts[] = { TYGraphic::Straight, TYGraphic::Rose, TYGraphic::FullCircle, TYGraphic::InnerArc,
        TYGraphic::OuterArc };
    for (int layout : layouts)
        for (const auto& e : effects) {
            SCOPED_TRACE(std::string(e.name) + " in layout " + std::to_string(layout));
            auto g = superText(QStringLiteral("Bounds"), layout, Point(200, 200));
            e.setup(*g);
            g->getReadyToDisplay();
            g->centerAt(Point(200, 200));
            const Rect ink = inkOnPage(renderPage({ g }, 400, 400), 400);
            ASSERT_FALSE(isEmptyRect(ink));
            const Rect b = insetRect(g->extendedBounds(), -1, -1);
            EXPECT_GE(ink.minX(), b.minX());
            EXPECT_LE(ink.maxX(), b.maxX());
            EXPECT_GE(ink.minY(), b.minY());
            EXPECT_LE(ink.maxY(), b.maxY());
        }
}

} // namespace
} // namespace moldra::test
