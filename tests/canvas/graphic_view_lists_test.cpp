// Lists of graphics put on a page together and taken off it together: the
// order they land in, the selection they leave, and the page drawn to match.

#include "canvas_fixture.h"

#include "canvas/graphic_view_selection.h"
#include "platform/color.h"

namespace moldra::test {
namespace {

class GraphicViewListsTest : public CanvasTest {
protected:
    static void expectWholePage(GraphicViewKestrin& view, const char* when)
    {
        const QImage whole = view.renderPageArea(Rect(), false);
        ASSERT_EQ(whole.size(), view.cacheImage().size()) << when;
        EXPECT_LE(largestDifference(view.cacheImage(), whole), 1) << when;
    }
};

TEST_F(GraphicViewListsTest, AddingPutsTheListInFrontSelectedAndRemovingTakesItOff)
{
    auto view = makeCanvas(200, 150);
    const GraphicPtr old = filledBox(Rect(5, 5, 60, 60), Color::calibratedRGB(0.9f, 0.9f, 0.2f));
    old->select();
    view->insertGraphic(old);
    const GraphicPtr a = filledBox(Rect(10, 10, 50, 40), Color::red());
    const GraphicPtr b = filledBox(Rect(30, 20, 50, 40), Color::calibratedRGB(0.2f, 0.8f, 0.2f));
    const GraphicPtr c = filledBox(Rect(50, 30, 50, 40), Color::calibratedRGB(0.2f, 0.3f, 0.9f));

    // Read back to front: the last one ends frontmost; only the list is selected.
    view->addGraphics({ a, b, c });
    EXPECT_EQ(view->glist(), (GraphicList { c, b, a, old }));
    EXPECT_EQ(view->selectedGraphics(), (GraphicList { c, b, a }));
    EXPECT_FALSE(old->isSelected());
    expectWholePage(*view, "after adding");

    // Without reverse order the first one ends frontmost and the page keeps
    // the list's order.
    view->removeGraphics({ a, b, c });
    EXPECT_EQ(view->glist(), (GraphicList { old }));
    EXPECT_TRUE(view->selectedGraphics().empty());
    expectWholePage(*view, "after removing");
    view->addGraphicsReverseOrder({ a, b, c }, false);
    EXPECT_EQ(view->glist(), (GraphicList { a, b, c, old }));
    EXPECT_EQ(view->selectedGraphics(), (GraphicList { a, b, c }));
    expectWholePage(*view, "after adding in the list's order");

    // Removing part of the selection leaves the rest selected; the page's own
    // list may be passed; an empty list changes nothing.
    view->removeGraphics({ b });
    EXPECT_EQ(view->selectedGraphics(), (GraphicList { a, c }));
    const QImage before = view->cacheImage();
    view->removeGraphics({});
    EXPECT_EQ(largestDifference(view->cacheImage(), before), 0);
    view->removeGraphics(view->glist());
    EXPECT_TRUE(view->glist().empty());
    EXPECT_TRUE(view->selectedGraphics().empty());
    expectWholePage(*view, "after removing everything");
}

TEST_F(GraphicViewListsTest, DeselectingTheSelectionAnswersWhetherThereWasOneAndItsBox)
{
    auto view = makeCanvas(200, 150);
    const GraphicPtr a = filledBox(Rect(10, 10, 20, 20), Color::red());
    const GraphicPtr b = filledBox(Rect(100, 60, 30, 20), Color::red());
    view->insertGraphic(a);
    view->insertGraphic(b);

    Rect box(1, 2, 3, 4);
    EXPECT_FALSE(view->selection().deselectSlist(&box));
    EXPECT_EQ(box, Rect(1, 2, 3, 4)) << "left untouched";

    view->selectAll(nullptr);
    const Rect expected = GraphicView::getBBoxOfArray({ a, b });
    EXPECT_TRUE(view->selection().deselectSlist(&box));
    EXPECT_EQ(box, expected);
    EXPECT_TRUE(view->selectedGraphics().empty());
    EXPECT_FALSE(a->isSelected() || b->isSelected());
}

} // namespace
} // namespace moldra::test
