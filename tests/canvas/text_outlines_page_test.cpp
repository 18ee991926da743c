// Super Text turned into glyph outlines on the product's page: "Make
// Outlines" from its menu item, and Make Spline taking a Super Text with
// other shapes, each one undo step matching a full render.

#include "path_page_fixture.h"

#include "effects/effect_shapes.h"
#include "effects/mbezier.h"
#include "effects/mpoly_bez.h"
#include "effects/ty_graphic.h"

#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace moldra::test {
namespace {

// Converts text to shapes through menu commands and checks the outcome by structure (page order,
// selection, contour boxes) and by pixels. For the pixel checks, inkOf turns a drawing of the page
// into a mask of inked pixels, and boxOf and shareNear measure such masks, so masks that are
// compared must come from the same page at the same zoom. After a conversion, expectStep is given
// a check that tells the undone state from the redone one.
class TextOutlinesPageTest : public PathPageTest {
protected:
    static bool isWhiteHole(const Graphic& g)
    {
        // All three conditions are needed: no ordinary fill, fillIfNeeded on, and white as the
        // colour. An outer contour must fail at least one of them.
        return !g.useFill() && g.fillIfNeeded() && g.color() == Color::white();
    }

    // The pixels the graphics ink on the page, drawn alone.
    QImage inkOf(const GraphicList& only)
    {
        // Drawing the full view bounds, not just the graphics' own area, gives every mask the same
        // coordinates.
        const QImage page = view->renderPageArea(view->bounds(), false, &only).convertToFormat(QImage::Format_RGB32);
        QImage ink(page.size(), QImage::Format_Grayscale8);
        // Grey below 160 counts as ink, so an edge pixel half black and half white (about 127) is
        // kept while a faint one at 200 is dropped. The methods below only ask whether a mask
        // pixel is zero.
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                ink.setPixel(x, y, qGray(page.pixel(x, y)) < 160 ? 255 : 0);
        return ink;
    }

    static QRect boxOf(const QImage& ink)
    {
        // Starts as a null rectangle, which stays null when there is no ink. Pixels at (3, 4) and
        // (7, 5) give left 3 and right 7, as QRect's right edge is inclusive.
        QRect box;
        for (int y = 0; y < ink.height(); ++y)
            for (int x = 0; x < ink.width(); ++x)
                if (qGray(ink.pixel(x, y)))
                    box |= QRect(x, y, 1, 1);
        return box;
    }

    // The share of `ink`'s pixels within `reach` pixels of one of `near`'s.
    static double shareNear(const QImage& ink, const QImage& near, int reach)
    {
        int count = 0, close = 0;
        for (int y = 0; y < ink.height(); ++y)
            for (int x = 0; x < ink.width(); ++x) {
                if (!qGray(ink.pixel(x, y)))
                    continue;
                ++count;
                bool found = false;
                // Searches a square around the pixel, 5 x 5 for a reach of 2, and stops at the
                // first hit. The limits come from `ink`, so `near` must be at least as large.
                for (int v = std::max(0, y - reach); !found && v <= std::min(ink.height() - 1, y + reach); ++v)
                    for (int u = std::max(0, x - reach); !found && u <= std::min(ink.width() - 1, x + reach); ++u)
                        found = qGray(near.pixel(u, v)) != 0;
                close += found;
            }
        // A mask without ink yields 0, so an empty drawing fails a minimum share instead of
        // passing it. With 3 of 4 pixels close, the result is 0.75.
        return count ? double(close) / count : 0;
    }
};

TEST_F(TextOutlinesPageTest, MakeOutlinesPutsEachHoleWhiteInFrontOfItsOuterContour)
{
    auto behind = add(Rect(20, 20, 40, 40));
    auto text = addText(QStringLiteral("OBe"), Point(200, 200));
    auto front = add(Rect(380, 20, 40, 40));
    // Neither a rectangle alone nor a text together with a rectangle enables the command; the text
    // has to be the whole selection.
    select({ behind });
    EXPECT_FALSE(enabled("makeOutline:"));
    select({ text, behind });
    EXPECT_FALSE(enabled("makeOutline:"));
    select({ text });
    ASSERT_TRUE(enabled("makeOutline:"));
    // The list and the text's box are taken now, because the command removes the text from the
    // page.
    const GraphicList before = view->glist();
    const Rect textBox = text->bounds();

    menu("makeOutline:");
    ASSERT_FALSE(onPage(text));
    // O: hole and outer contour; B: two holes and one; e: one and one. The
    // outlines stand in front, the last character frontmost, each outer
    // contour behind its holes.
    const GraphicList& page = view->glist();
    // Seven contours and the two rectangles. Index 0 is frontmost, so the rectangle added last
    // comes before the one added first.
    ASSERT_EQ(page.size(), 9u);
    // Read from the front: e's hole and outer contour, B's two holes and outer contour, then O's
    // hole and outer contour.
    const std::vector<bool> holes { true, false, true, true, false, true, false };
    std::vector<std::shared_ptr<MPolyBez>> shapes;
    for (std::size_t i = 0; i < holes.size(); ++i) {
        auto shape = std::dynamic_pointer_cast<MPolyBez>(page[i]);
        ASSERT_TRUE(shape) << i;
        EXPECT_TRUE(shape->closePath());
        EXPECT_EQ(isWhiteHole(*shape), holes[i]) << i;
        EXPECT_TRUE(shape->isSelected());
        shapes.push_back(shape);
    }
    EXPECT_EQ(page[7], front);
    EXPECT_EQ(page[8], behind);
    EXPECT_EQ(selection().size(), 7u);
    // Each hole lies within the outer contour behind it; the characters run
    // from left to right within the text's box.
    for (const auto& [hole, outer] : std::vector<std::pair<int, int>> { { 0, 1 }, { 2, 4 }, { 3, 4 }, { 5, 6 } })
        EXPECT_TRUE(containsRect(shapes[std::size_t(outer)]->getEndPointsRect(),
            shapes[std::size_t(hole)]->getEndPointsRect()));
    // 6, 4 and 1 are the outer contours of O, B and e in that front-to-back order.
    const Rect o = shapes[6]->getEndPointsRect(), b = shapes[4]->getEndPointsRect(), e = shapes[1]->getEndPointsRect();
    // Neighbouring characters may overlap by less than one unit.
    EXPECT_LT(o.maxX(), b.minX() + 1);
    EXPECT_LT(b.maxX(), e.minX() + 1);
    // The negative inset widens the text's box by 2 on each side. The rectangle tested runs from
    // O's left edge to e's right edge at O's height.
    EXPECT_TRUE(containsRect(insetRect(textBox, -2, -2), Rect(o.minX(), o.minY(), e.maxX() - o.minX(), o.height())));

    expectStep("Make Outlines", [&](bool undone) {
        if (undone) {
            EXPECT_EQ(view->glist(), before);
            EXPECT_EQ(selection(), GraphicList({ text }));
        } else {
            // Shared pointers compare by address, so redo must bring back the same seven objects,
            // not equal copies.
            EXPECT_EQ(GraphicList(view->glist().begin(), view->glist().begin() + 7),
                GraphicList(shapes.begin(), shapes.end()));
        }
    });
}

// The outlines stand where the page showed the text, in every layout,
// turned, stretched, flipped and slanted: their contours run along the
// glyphs' edges and span the text's ink.
TEST_F(TextOutlinesPageTest, MakeOutlinesKeepsWhatThePageShowed)
{
    const struct {
        const char* what;
        std::function<void(TYGraphic&)> set;
    } cases[] = {
        { "straight", [](TYGraphic&) { } },
        { "turned 90 degrees", [](TYGraphic& t) { t.setRotation(90); } },
        { "turned 30 degrees", [](TYGraphic& t) { t.setRotation(30); } },
        { "y scale 2", [](TYGraphic& t) { t.setXscaleYScale(1, 2); } },
        { "x scale 1.5, y scale 0.5", [](TYGraphic& t) { t.setXscaleYScale(1.5f, 0.5f); } },
        { "flipped across", [](TYGraphic& t) { t.flipH(); } },
        { "flipped upside down", [](TYGraphic& t) { t.flipV(); } },
        { "slanted", [](TYGraphic& t) {
             // The shear is passed by address from a local, and takes part only once skewing is
             // switched on.
             const Point shear(0.5f, 1);
             t.changeXShearAndY(&shear);
             t.changeUseSkew(true);
         } },
        { "rose", [](TYGraphic& t) {
             t.setEffect(1);
             t.changeNumberRoseCopies(4);
         } },
        { "full circle", [](TYGraphic& t) { t.setEffect(2); } },
        { "inner arc", [](TYGraphic& t) { t.setEffect(3); } },
        { "outer arc", [](TYGraphic& t) { t.setEffect(4); } },
        { "full circle, turned and stretched", [](TYGraphic& t) {
             t.setEffect(2);
             t.setRotation(45);
             t.setXscaleYScale(1, 1.5f);
         } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto text = addText(QStringLiteral("Moldra"), Point(300, 350), 48);
        c.set(*text);
        text->getReadyToDisplay();
        // Centred again after the layout is set, so every case is measured around the same point.
        text->centerAt(Point(300, 350));
        view->cache(view->bounds());
        const QImage shown = inkOf({ text });
        select({ text });
        ASSERT_TRUE(enabled("makeOutline:"));
        const GraphicList before = view->glist();
        menu("makeOutline:");
        ASSERT_FALSE(onPage(text));
        // The text was the only graphic on the page, so everything now in the list is an outline.
        const GraphicList outlines = view->glist();
        ASSERT_FALSE(outlines.empty());
        const QImage made = inkOf(outlines);
        const QRect a = boxOf(shown), b = boxOf(made);
        // Box edges are compared in pixels, with 3 allowed on each side.
        EXPECT_LE(std::abs(a.left() - b.left()), 3) << a.left() << " " << b.left();
        EXPECT_LE(std::abs(a.right() - b.right()), 3) << a.right() << " " << b.right();
        EXPECT_LE(std::abs(a.top() - b.top()), 3) << a.top() << " " << b.top();
        EXPECT_LE(std::abs(a.bottom() - b.bottom()), 3) << a.bottom() << " " << b.bottom();
        // Asked from the outlines' side: at least 95 of 100 outline pixels need text ink within 2
        // pixels. Outlines covering only part of the text could pass this, but not the box checks
        // above.
        EXPECT_GE(shareNear(made, shown, 2), 0.95);
        expectStep("Make Outlines", [&](bool undone) { EXPECT_EQ(view->glist(), undone ? before : outlines); });
        // The next case counts on an empty page, both for its ink and for its list of outlines.
        for (const GraphicPtr& g : outlines)
            view->removeGraphic(g);
        view->cache(view->bounds());
    }
}

TEST_F(TextOutlinesPageTest, AnEmptyTextIsLeftAloneAndNothingIsRecorded)
{
    auto text = addText(QString(), Point(100, 100));
    select({ text });
    // The item is enabled even for an empty string, so the command itself has to end without a
    // change.
    ASSERT_TRUE(enabled("makeOutline:"));
    menu("makeOutline:");
    EXPECT_TRUE(onPage(text));
    // This also relies on addText recording no change of its own.
    EXPECT_FALSE(enabled("undoChange:"));
}

TEST_F(TextOutlinesPageTest, MakeSplineTurnsARectangleAndASuperTextInOneStep)
{
    auto shape = std::make_shared<MRectangle>();
    shape->init();
    shape->setDrawRect(Rect(30, 30, 60, 40));
    shape->setBounds(Rect(30, 30, 60, 40));
    shape->getReadyToDisplay();
    view->insertGraphic(shape);
    auto text = addText(QStringLiteral("Io"), Point(250, 150), 48);
    select({ shape, text });
    ASSERT_TRUE(enabled("makeSpline:"));
    const GraphicList before = view->glist();
    menu("makeSpline:");
    EXPECT_FALSE(onPage(shape));
    EXPECT_FALSE(onPage(text));
    // A path for the rectangle, one contour for I, two for o.
    ASSERT_EQ(view->glist().size(), 4u);
    // Copied, since the page's list changes during the undo and redo that follow.
    const GraphicList made = view->glist();
    for (const GraphicPtr& g : made)
        EXPECT_TRUE(std::dynamic_pointer_cast<MBezier>(g));
    expectStep("Make Spline", [&](bool undone) { EXPECT_EQ(view->glist(), undone ? before : made); });
}

} // namespace
} // namespace moldra::test
