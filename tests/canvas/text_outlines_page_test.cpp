// Super Text turned into glyph outlines on the product's page: "Make
// Outlines" from its menu item, and Make Spline taking a Super Text with
// other shapes, each one undo step matching a full render.

#include "path_page_fixture.h"

#include "effects/effect_shapes.h"
#include "effects/mbezier.h"
#include "effects/mpoly_bez.h"
#include "effects/ty_graphic.h"

namespace moldra::test {
namespace {

class TextOutlinesPageTest : public PathPageTest {
protected:
    static bool isWhiteHole(const Graphic& g)
    {
        return !g.useFill() && g.fillIfNeeded() && g.color() == Color::white();
    }
};

TEST_F(TextOutlinesPageTest, MakeOutlinesPutsEachHoleWhiteInFrontOfItsOuterContour)
{
    auto behind = add(Rect(20, 20, 40, 40));
    auto text = addText(QStringLiteral("OBe"), Point(200, 200));
    auto front = add(Rect(380, 20, 40, 40));
    select({ behind });
    EXPECT_FALSE(enabled("makeOutline:"));
    select({ text, behind });
    EXPECT_FALSE(enabled("makeOutline:"));
    select({ text });
    ASSERT_TRUE(enabled("makeOutline:"));
    const GraphicList before = view->glist();
    const Rect textBox = text->bounds();

    menu("makeOutline:");
    ASSERT_FALSE(onPage(text));
    // O: hole and outer contour; B: two holes and one; e: one and one. The
    // outlines stand in front, the last character frontmost, each outer
    // contour behind its holes.
    const GraphicList& page = view->glist();
    ASSERT_EQ(page.size(), 9u);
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
    const Rect o = shapes[6]->getEndPointsRect(), b = shapes[4]->getEndPointsRect(), e = shapes[1]->getEndPointsRect();
    EXPECT_LT(o.maxX(), b.minX() + 1);
    EXPECT_LT(b.maxX(), e.minX() + 1);
    EXPECT_TRUE(containsRect(insetRect(textBox, -2, -2), Rect(o.minX(), o.minY(), e.maxX() - o.minX(), o.height())));

    expectStep("Make Outlines", [&](bool undone) {
        if (undone) {
            EXPECT_EQ(view->glist(), before);
            EXPECT_EQ(selection(), GraphicList({ text }));
        } else {
            EXPECT_EQ(GraphicList(view->glist().begin(), view->glist().begin() + 7),
                GraphicList(shapes.begin(), shapes.end()));
        }
    });
}

TEST_F(TextOutlinesPageTest, AnEmptyTextIsLeftAloneAndNothingIsRecorded)
{
    auto text = addText(QString(), Point(100, 100));
    select({ text });
    ASSERT_TRUE(enabled("makeOutline:"));
    menu("makeOutline:");
    EXPECT_TRUE(onPage(text));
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
    const GraphicList made = view->glist();
    for (const GraphicPtr& g : made)
        EXPECT_TRUE(std::dynamic_pointer_cast<MBezier>(g));
    expectStep("Make Spline", [&](bool undone) { EXPECT_EQ(view->glist(), undone ? before : made); });
}

} // namespace
} // namespace moldra::test
