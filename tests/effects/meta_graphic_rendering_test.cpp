// The PostScript of the effects: the order, the counts and the transforms
// round the outline hooks; bounded counts and empty runs; and one picture of
// each effect rendered by the PostScript server, checked once by eye and
// kept in tests/effects/data.

#include "effects_fixture.h"
#include "kept_picture.h"

#include "graphics/ps_init.h"

#include "support/ps_interpreter.h"

#include <QImage>

namespace moldra::test {
namespace {

class EffectRenderingTest : public EffectsTest {
protected:
    std::shared_ptr<MRectangle> rect()
    {
        auto g = made<MRectangle>(Rect(10, 20, 40, 30));
        g->changeColor(Color::yellow());
        return g;
    }
};

TEST_F(EffectRenderingTest, WithNoSwitchOnTheOutlineIsFilledOnceInTheFillColour)
{
    auto g = rect();
    g->changeUseOutline(false);
    const QByteArray ps = printed(*g);
    EXPECT_EQ(occurrences(ps, "rectfill"), 1);
    EXPECT_EQ(occurrences(ps, "rectstroke"), 0);
    EXPECT_TRUE(ps.contains("1 1 0 setrgbcolor"));
    EXPECT_TRUE(ps.contains("[ 1 0 0 1 10 20 ] concat")) << "the outline drawn at the draw rectangle";
}

TEST_F(EffectRenderingTest, CopiesAreDrawnBackToFrontAndOnlyTheFrontOneIsOutlined)
{
    auto g = rect();
    g->changeUseMultiple(true);
    const QByteArray ps = printed(*g);
    // Four copies offset by (1, -1): the back one three steps away.
    EXPECT_TRUE(ps.contains("[ 1 0 0 1 13 17 ] concat")) << ps.toStdString();
    EXPECT_EQ(occurrences(ps, "-1 1 T"), 4);
    EXPECT_EQ(occurrences(ps, "rectfill"), 3) << "the copies behind are filled in their copy colours";
    EXPECT_EQ(occurrences(ps, "rectstroke"), 1);
    EXPECT_LT(ps.lastIndexOf("rectfill"), ps.indexOf("rectstroke"));

    g->changeOutlineTopCopy(false);
    const QByteArray all = printed(*g);
    EXPECT_EQ(occurrences(all, "rectstroke"), 4);
    EXPECT_EQ(occurrences(all, "rectfill"), 0);

    // A hundred copies draw a hundred; none draws none.
    g->changeNumber(100);
    EXPECT_EQ(occurrences(printed(*g), "rectstroke"), 100);
    g->changeNumber(0);
    g->changeUseShadow(true);
    const QByteArray none = printed(*g);
    EXPECT_EQ(occurrences(none, "rectstroke"), 1) << "only the shadow's outline";
    EXPECT_EQ(occurrences(none, "-1 1 T"), 0);
}

// The copies' colours run from the start colour (the front copy) to the end
// colour (the back one). With only the front copy outlined, the copies
// behind are filled in their colours and the front one is an outline over
// them: its start colour shows only once "Fill Outline" fills it.
TEST_F(EffectRenderingTest, CopiesTakeTheirColoursBackToFrontTheFrontOneFilledOnlyWhenAsked)
{
    auto g = rect();
    g->changeUseMultiple(true);
    g->changeMultipleStartColor(Color::red());
    g->changeMultipleEndColor(Color::blue());
    const QByteArray red = "1 0 0 setrgbcolor", blue = "0 0 1 setrgbcolor";
    const QByteArray hollow = printed(*g);
    EXPECT_EQ(occurrences(hollow, "rectfill"), 3);
    ASSERT_GE(hollow.indexOf(blue), 0);
    EXPECT_LT(hollow.indexOf(blue), hollow.indexOf("rectfill")) << "the back copy first, in the end colour";
    EXPECT_EQ(hollow.indexOf(red), -1) << hollow.toStdString();

    g->changeFillIfNeeded(true);
    const QByteArray filled = printed(*g);
    EXPECT_EQ(occurrences(filled, "rectfill"), 4);
    ASSERT_GE(filled.indexOf(red), 0);
    EXPECT_LT(filled.indexOf(blue), filled.indexOf(red));
    EXPECT_LT(filled.indexOf(red), filled.lastIndexOf("rectfill"));
    EXPECT_LT(filled.lastIndexOf("rectfill"), filled.indexOf("rectstroke")) << "the outline over the front fill";
}

TEST_F(EffectRenderingTest, CountsAreBoundedWhereTheyAreUsed)
{
    auto g = rect();
    g->changeUseMultiple(true);
    g->changeNumber(5'000'000);
    EXPECT_EQ(g->number(), kEffectCountLimit);
    g->changeUseFill(true);
    g->changeNumFillSteps(-3);
    EXPECT_EQ(g->numFillSteps(), 0);
    g->changeOutlineTopCopy(false);
    const QByteArray ps = printed(*g);
    EXPECT_EQ(occurrences(ps, "rectstroke"), kEffectCountLimit);
    EXPECT_EQ(occurrences(ps, "clip"), 0) << "a fill of no steps draws nothing";
}

TEST_F(EffectRenderingTest, NeonStrokesRunFromTheWidestInTheEndColourToTheNarrowest)
{
    auto g = rect();
    g->changeUseNeon(true);
    const float one = 1, four = 4;
    g->changeOutWidth(&one);
    g->changeOutEndWidth(&four);
    g->changeOutColor(Color::red());
    g->changeOutEndColor(Color::blue());
    const QByteArray ps = printed(*g);
    const qsizetype w4 = ps.indexOf("4 L"), w3 = ps.indexOf("3 L"), w2 = ps.indexOf("2 L"),
                    w1 = ps.lastIndexOf("1 L");
    ASSERT_GE(w4, 0);
    EXPECT_LT(w4, w3);
    EXPECT_LT(w3, w2);
    EXPECT_LT(w2, w1);
    EXPECT_LT(ps.indexOf("0 0 1 setrgbcolor"), ps.indexOf("1 0 0 setrgbcolor"));
    EXPECT_EQ(occurrences(ps, "rectstroke"), 4);
}

// An outline wider than its neon end: the strokes still go from the widest
// to the narrowest, so that each shows (the other way the widest, drawn
// last, would cover them all).
TEST_F(EffectRenderingTest, NeonOfAnOutlineWiderThanItsEndStillShowsEveryStroke)
{
    auto g = rect();
    g->changeUseNeon(true);
    const float ten = 10, four = 4;
    g->changeOutWidth(&ten);
    g->changeOutEndWidth(&four);
    g->changeOutlineNeonNumber(4);
    g->changeOutColor(Color::red());
    g->changeOutEndColor(Color::blue());
    const QByteArray ps = printed(*g);
    const qsizetype w10 = ps.indexOf("10 L"), w8 = ps.indexOf("8 L"), w6 = ps.indexOf("6 L"), w4 = ps.lastIndexOf("4 L");
    ASSERT_GE(w10, 0);
    EXPECT_LT(w10, w8);
    EXPECT_LT(w8, w6);
    EXPECT_LT(w6, w4);
    EXPECT_LT(ps.indexOf("1 0 0 setrgbcolor"), ps.lastIndexOf("0 0 1 setrgbcolor")) << "the neon end on top";
    EXPECT_EQ(occurrences(ps, "rectstroke"), 4);
}

// A pattern fill whose pattern is not known (a file naming a pattern the
// library lacks) draws no fill rather than one in whatever colour is
// current.
TEST_F(EffectRenderingTest, APatternFillOfAnUnknownPatternDrawsNoFill)
{
    auto g = rect();
    g->changeUseFill(true);
    g->changeUsePattern(true);
    const QByteArray ps = printed(*g);
    EXPECT_EQ(occurrences(ps, "rectfill"), 0) << ps.toStdString();
    EXPECT_EQ(occurrences(ps, "rectstroke"), 1) << "the outline stays";
}

TEST_F(EffectRenderingTest, ASteppedFillOnTheFrontCopyOnlyAndItsBands)
{
    auto g = rect();
    g->changeUseFill(true);
    g->changeUseMultiple(true);
    g->changeNumber(3);
    g->changeNumFillSteps(5);
    const QByteArray ps = printed(*g);
    EXPECT_EQ(occurrences(ps, "clip"), 1);
    // Five bands from the top, each filled down to the bottom and laid over
    // the one before: the second band's top at 30 - 6, the last band 6 high.
    EXPECT_TRUE(ps.contains("0 0 40 30 rectfill")) << ps.toStdString();
    EXPECT_TRUE(ps.contains("0 0 40 24 rectfill")) << ps.toStdString();
    EXPECT_TRUE(ps.contains("0 0 40 6 rectfill"));
    g->changeFillTopCopy(false);
    EXPECT_EQ(occurrences(printed(*g), "clip"), 3);
}

TEST_F(EffectRenderingTest, DashesFromTheTable)
{
    auto g = rect();
    const struct {
        int dash;
        const char* text;
    } cases[] = { { 1, "[2] 0 setdash" }, { 2, "[4] 0 setdash" }, { 3, "[4 3 1 3] 1 setdash" },
        { 4, "[5 5 1 5] 0 setdash" }, { 5, "[3 0 3] 0 setdash" }, { 6, "[4] 0 setdash" }, { 7, "[4] 0 setdash" } };
    for (const auto& c : cases) {
        g->setDash(c.dash);
        EXPECT_TRUE(printed(*g).contains(c.text)) << c.dash;
    }
    g->setDash(0);
    EXPECT_FALSE(printed(*g).contains("setdash"));
}

// ----- Pictures -------------------------------------------------------------------

TEST_F(EffectRenderingTest, EachEffectAloneAndCombinedLooksAsKept)
{
    using Setup = std::function<void(MetaGraphic&)>;
    const float three = 3, eight = 8, one = 1, half = 0.5f, two = 2;
    const Point slant(0.4f, 1.0f);
    const struct {
        const char* name;
        Setup setup;
    } cases[] = {
        { "outline", [&](MetaGraphic& g) { g.changeOutWidth(&three); } },
        { "neon",
            [&](MetaGraphic& g) {
                g.changeUseNeon(true);
                g.changeOutWidth(&one);
                g.changeOutEndWidth(&eight);
                g.changeOutlineNeonNumber(6);
            } },
        { "copies",
            [&](MetaGraphic& g) {
                g.changeUseMultiple(true);
                g.changeNumber(6);
                const Point d(3, -3);
                g.changeDeltaXandY(&d);
            } },
        { "shadow",
            [&](MetaGraphic& g) {
                g.changeUseFill(true);
                g.changeUseShadow(true);
                const Point s(0.5f, -0.5f);
                g.changeShadXandY(&s);
            } },
        { "skew",
            [&](MetaGraphic& g) {
                g.changeUseFill(true);
                g.changeUseSkew(true);
                g.changeXShearAndY(&slant);
            } },
        { "lines_fill",
            [&](MetaGraphic& g) {
                g.changeUseFill(true);
                g.changeClipWithLines(true);
                g.changeFillUnderLines(true);
                g.changeFillUnderLineColor(Color::calibratedWhite(0.9f));
                g.changeFillLineWidth(&two);
                g.changeNumFillSteps(12);
            } },
        { "combined",
            [&](MetaGraphic& g) {
                g.changeUseFill(true);
                g.changeUseNeon(true);
                g.changeOutEndWidth(&eight);
                g.changeUseMultiple(true);
                g.changeUseShadow(true);
                g.changeFillDirection(3);
                g.changeNumFillSteps(16);
                g.changeUseSkew(true);
                g.changeXShearAndY(&slant);
                g.setDash(3);
                g.changeMiterLimit(&half);
            } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto shapes = { std::static_pointer_cast<MetaGraphic>(made<MRectangle>(Rect(15, 25, 60, 40))),
            std::static_pointer_cast<MetaGraphic>(made<MRoundBox>(Rect(95, 25, 60, 40))),
            std::static_pointer_cast<MetaGraphic>(made<MCircle>(Rect(175, 25, 60, 40))) };
        std::vector<std::shared_ptr<Graphic>> page;
        for (const auto& g : shapes) {
            g->changeOutColor(Color::calibratedRGB(0.1f, 0.1f, 0.5f));
            g->changeOutEndColor(Color::orange());
            g->changeFillStartColor(Color::calibratedRGB(0.9f, 0.2f, 0.2f));
            g->changeFillEndColor(Color::calibratedRGB(1, 1, 0.3f));
            g->changeMultipleStartColor(Color::calibratedRGB(0.2f, 0.6f, 0.9f));
            g->changeMultipleEndColor(Color::calibratedWhite(0.85f));
            c.setup(*g);
            g->getReadyToDisplay();
            page.push_back(g);
        }
        expectKept(renderPage(page, 250, 90), QStringLiteral("effect_") + QString::fromLatin1(c.name));
    }
}

TEST_F(EffectRenderingTest, AnOvalScaledUnequallyIsStrokedAsThickAtItsSidesAsAtItsTop)
{
    auto oval = made<MCircle>(Rect(40, 20, 40, 40));
    const float width = 4, two = 2;
    oval->changeOutWidth(&width);
    oval->changeXscale(&two);
    oval->changeOutColor(Color::black());
    oval->getReadyToDisplay();
    const QImage page = renderPage({ oval }, 120, 80);
    ASSERT_FALSE(page.isNull());
    // Scaled about its centre, the oval spans 20 to 100 across and 20 to 60
    // up. Dark pixels across the stroke at the left side (along the middle
    // row) and at the top (along the middle column); 2 pixels a point.
    auto dark = [&](int x, int y) { return qRed(page.pixel(x, y)) < 128; };
    const int middleRow = (80 - 40) * 2, middleColumn = 60 * 2;
    int side = 0, top = 0;
    for (int x = 0; x < 80; ++x)
        side += dark(x, middleRow) ? 1 : 0;
    for (int y = 0; y < 60; ++y)
        top += dark(middleColumn, y) ? 1 : 0;
    EXPECT_EQ(side, 8);
    EXPECT_EQ(top, 8);
}

TEST_F(EffectRenderingTest, WhileResizedAnUnturnedOvalShowsAGreyOvalATurnedOneItsFrame)
{
    auto oval = made<MCircle>(Rect(0, 0, 40, 20));
    Graphic::DrawStatus = 1;
    EXPECT_TRUE(printed(*oval).contains("rovalstroke"));
    const float turn = 30;
    oval->changeRotation(&turn);
    const QByteArray turned = printed(*oval);
    EXPECT_FALSE(turned.contains("rovalstroke"));
    EXPECT_TRUE(turned.contains("rectstroke"));
    Graphic::DrawStatus = 0;
}

TEST_F(EffectRenderingTest, EveryStepMethodAndFillDirectionLooksAsKept)
{
    std::vector<std::shared_ptr<Graphic>> page;
    for (int direction = 0; direction < 4; ++direction) {
        for (int method = 0; method < 4; ++method) {
            auto g = made<MRectangle>(Rect(10 + 55 * float(method), 10 + 45 * float(direction), 45, 35));
            g->changeUseFill(true);
            g->changeFillMethod(method);
            g->changeFillDirection(direction);
            g->changeNumFillSteps(20);
            g->changeFillStartColor(Color::calibratedRGB(0.1f, 0.1f, 0.6f));
            g->changeFillEndColor(Color::calibratedRGB(1, 0.9f, 0.5f));
            const Point offset(0.3f, 0.7f);
            g->changeFillOffset(&offset);
            g->changeUseOutline(false);
            g->getReadyToDisplay();
            page.push_back(g);
        }
    }
    expectKept(renderPage(page, 230, 190), QStringLiteral("effect_fills"));
}

} // namespace
} // namespace moldra::test
