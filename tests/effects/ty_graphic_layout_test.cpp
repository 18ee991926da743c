// The Super Text layouts: the PostScript each one writes (copies, petals,
// characters on a circle, kerning) and one picture of each layout with
// kerning and effects, rendered by the PostScript server, checked once by eye
// and kept in tests/effects/data.

#include "kept_picture.h"
#include "super_text_fixture.h"

#include <QImage>

#include <cmath>

namespace moldra::test {
namespace {

using SuperTextLayoutTest = SuperTextTest;

// The expected PostScript is built from the graphic's own measurements, so the test doesn't depend
// on the font's exact widths. With 3 copies and a deltaX of 4, the whole spread is 8 points and
// half of it, 4, is added to the starting x.
TEST_F(SuperTextLayoutTest, StraightCopiesAreCentredBackCopyFirst)
{
    auto g = superText("Copies");
    const float zero = 0, four = 4;
    g->changeUseMultiple(true);
    g->changeNumber(3);
    g->changeDeltaX(&four);
    g->changeDeltaY(&zero);
    g->getReadyToDisplay();
    float w = 0, yOff = 0;
    // Only the width and the baseline offset are needed; null is passed for the values in between.
    g->getXYAboveBelowYOff(&w, nullptr, nullptr, nullptr, &yOff);
    const QByteArray ps = printed(*g);
    // The back copy stands 4 points right of the centred text, each next
    // one 4 points further left: the top copy 4 points left of it.
    EXPECT_TRUE(ps.contains(PSSequence().real(-w / 2 + 4).real(yOff).op("T").text())) << ps.constData();
    EXPECT_EQ(occurrences(ps, "(Copies) show"), 3);
    // Each step is the negated delta, so the deltaY of 0 is looked for as -0. Three steps for
    // three copies means one per copy, not just one for each of the two gaps.
    EXPECT_EQ(occurrences(ps, PSSequence().real(-4).real(-0.0f).op("T").text()), 3);
}

// Neon strokes go widest first whichever end is the wider: an outline wider
// than its neon end does not cover the narrower strokes, straight or round.
TEST_F(SuperTextLayoutTest, NeonStrokesGoWidestFirstWhicheverEndIsWider)
{
    for (const auto layout : { TYGraphic::Straight, TYGraphic::FullCircle }) {
        auto g = superText("Glow", layout);
        const float ten = 10, four = 4;
        g->changeUseOutline(true);
        g->changeUseNeon(true);
        g->changeOutWidth(&ten);
        g->changeOutEndWidth(&four);
        // Four strokes from 10 down to 4 lie (10 - 4) / 3 = 2 points apart, which gives the widths
        // 10, 8, 6 and 4 looked for below.
        g->changeOutlineNeonNumber(4);
        g->getReadyToDisplay();
        const QByteArray ps = printed(*g);
        const qsizetype w10 = ps.indexOf("10 L"), w8 = ps.indexOf("8 L"), w6 = ps.indexOf("6 L");
        const qsizetype w4 = ps.lastIndexOf("4 L");
        // A width that isn't found gives -1. With the first index held to 0 or more and each next
        // one strictly larger, the chain also fails when a later stroke is missing.
        ASSERT_GE(w10, 0) << ps.constData();
        EXPECT_LT(w10, w8);
        EXPECT_LT(w8, w6);
        EXPECT_LT(w6, w4);
    }
}

TEST_F(SuperTextLayoutTest, RoseStepsSpreadThePetals)
{
    // The divisor is the number of petals in some cases and the number of gaps in others: 360 / 5
    // = 72 and 270 / 6 = 45, but 90 / 3 = 30 for 4 petals and 270 / 2 = 135 for 3. The angle alone
    // doesn't decide it, as both 270 cases show. A single petal keeps the whole angle, and a
    // negative angle gives a negative step.
    const struct {
        float angle;
        int petals;
        float step;
    } cases[] = { { 360, 5, 72 }, { 90, 4, 30 }, { 270, 6, 45 }, { 270, 3, 135 }, { 45, 1, 45 }, { -360, 4, -90 } };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(TYGraphic::roseStep(c.angle, c.petals), c.step) << c.angle << " " << c.petals;
}

TEST_F(SuperTextLayoutTest, ARoseOfNoPetalsDrawsNothingAndARadiusMustBePositive)
{
    auto rose = superText("Rose", TYGraphic::Rose);
    rose->changeNumberRoseCopies(0);
    EXPECT_FALSE(printed(*rose).contains("show"));
    rose->changeNumberRoseCopies(3);
    EXPECT_EQ(occurrences(printed(*rose), "(Rose) show"), 3);

    auto arc = superText("Arc", TYGraphic::InnerArc);
    arc->changeUseDefaultRadius(false);
    const float fifty = 50, zero = 0, negative = -10;
    arc->changeRadius(&fifty);
    // Zero and negative radii are ignored rather than clamped, so the 50 set before them must
    // still be there.
    arc->changeRadius(&zero);
    arc->changeRadius(&negative);
    EXPECT_EQ(arc->radius(), 50);
    // A radius below one point is drawn as given, not as one point.
    const float half = 0.5f, one = 1;
    arc->changeRadius(&half);
    const QByteArray atHalf = printed(*arc);
    arc->changeRadius(&one);
    EXPECT_NE(atHalf, printed(*arc));
}

TEST_F(SuperTextLayoutTest, TheBackgroundIsTwoPointsLargerAndTwoAndAHalfTaller)
{
    auto g = superText("Back");
    g->changeUseBgColor(true);
    g->changeBgColor(Color::yellow());
    const Rect d = g->drawRect();
    // The 4 added is 2 points on each side. The further 2.5 goes into the height only, not the
    // origin, so it all lies at the top: a 60 by 20 drawRect gives -32 -12 64 26.5.
    const float w = d.size.width + 4, h = d.size.height + 4;
    EXPECT_TRUE(printed(*g).contains(PSSequence().real(-w / 2).real(-h / 2).real(w).real(h + 2.5f).op("rectfill").text()));
}

TEST_F(SuperTextLayoutTest, KerningMovesEachCharacterAndWidensTheGraphic)
{
    auto g = superText("AV");
    const float plainWidth = g->bounds().size.width;
    EXPECT_TRUE(printed(*g).contains("(AV) show"));
    // A range holds the first index, the last index (included) and the amount, so this one touches
    // only the V.
    const KernRange apart { 1, 1, 10 };
    g->kernTo(&apart);
    g->getReadyToDisplay();
    const QByteArray ps = printed(*g);
    // Kerned text is shown one character at a time, with each kern moved before its own character.
    // The 10 therefore stands between A and V, and A gets an explicit move of 0.
    EXPECT_TRUE(ps.contains("0 0 rmoveto\n(A) show\n10 0 rmoveto\n(V) show")) << ps.constData();
    EXPECT_EQ(g->bounds().size.width, plainWidth + 10);
}

// Each case sets up a new graphic, so no effect carries over from one picture to the next.
TEST_F(SuperTextLayoutTest, EachLayoutWithKerningAndEffectsLooksAsKept)
{
    using Setup = std::function<void(TYGraphic&)>;
    const float two = 2, one = 1, eight = 8, sixty = 60, seventy = 70, angle = 360;
    const Point slant(0.3f, 1.0f);
    const Point shadow(0.6f, 0.5f);
    const struct {
        const char* name;
        const char* text;
        int layout;
        Setup setup;
    } cases[] = {
        { "straight", "Kerning", TYGraphic::Straight,
            [&](TYGraphic& g) {
                const KernRange apart { 1, 2, 6 };
                const KernRange closer { 5, 6, -3 };
                g.kernTo(&apart);
                // kernTo sets values while kernBy adds to those present, so the seven kerns end as
                // 0, 6, 6, 0, 0, -3, -3.
                g.kernBy(&closer);
                g.changeUseFill(true);
                g.changeNumFillSteps(12);
                g.changeFillStartColor(Color::red());
                g.changeFillEndColor(Color::yellow());
                g.changeUseOutline(true);
                g.changeOutWidth(&one);
                g.changeOutColor(Color::black());
                g.changeUseShadow(true);
                g.changeShadXandY(&shadow);
                g.changeShadColor(Color::lightGray());
            } },
        { "rose", "Rose", TYGraphic::Rose,
            [&](TYGraphic& g) {
                g.changeNumberRoseCopies(6);
                g.changeRoseAngle(&angle);
                g.changeRoseStartColor(Color::blue());
                g.changeRoseEndColor(Color::magenta());
                const KernRange apart { 0, 3, 2 };
                g.kernTo(&apart);
            } },
        { "full_circle", "All round the circle * ", TYGraphic::FullCircle,
            [&](TYGraphic& g) {
                g.changeUseOutline(true);
                g.changeUseNeon(true);
                g.changeOutWidth(&one);
                // Here the end width is the larger one, the reverse of the neon order test above.
                g.changeOutEndWidth(&eight);
                g.changeOutColor(Color::yellow());
                g.changeOutEndColor(Color::red());
                g.changeOutlineNeonNumber(5);
                // The range runs past the text's last index, 22, and so takes in every character.
                const KernRange wide { 0, 30, 1 };
                g.kernTo(&wide);
            } },
        { "inner_arc", "Inner Arc", TYGraphic::InnerArc,
            [&](TYGraphic& g) {
                g.changeUseDefaultRadius(false);
                g.changeRadius(&sixty);
                g.changeAutoCenter(true);
                g.changeUseMultiple(true);
                g.changeNumber(4);
                const Point offset(2, -2);
                g.changeDeltaXandY(&offset);
                g.changeMultipleStartColor(Color::lightGray());
                g.changeMultipleEndColor(Color::blue());
                // Index 5 is the space between the two words.
                const KernRange apart { 5, 5, 4 };
                g.kernTo(&apart);
            } },
        { "outer_arc", "Outer Arc", TYGraphic::OuterArc,
            [&](TYGraphic& g) {
                g.changeUseDefaultRadius(false);
                g.changeRadius(&seventy);
                g.changeAutoCenter(true);
                g.changeUseSkew(true);
                g.changeXShearAndY(&slant);
                g.changeUseFill(true);
                g.changeNumFillSteps(8);
                g.changeFillStartColor(Color::blue());
                g.changeFillEndColor(Color::cyan());
                g.changeUseOutline(true);
                g.changeOutWidth(&two);
                g.changeOutColor(Color::purple());
            } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto g = superText(QString::fromLatin1(c.text), c.layout, Point(110, 110));
        c.setup(*g);
        // The setup changes the text's size, so the graphic is measured again first and only then
        // centred; centring on the old size would leave it off the middle of the 220 by 220 page.
        g->getReadyToDisplay();
        g->centerAt(Point(110, 110));
        // The case's name is part of the kept picture's name, so a renamed case needs its picture
        // under the new name.
        expectKept(renderPage({ g }, 220, 220), QStringLiteral("super_text_") + QString::fromLatin1(c.name));
    }
}

} // namespace
} // namespace moldra::test
