// The changes of the page itself: its grid, zoom, background colour and
// title, each set back and forth through the canvas's own setters.
#include "change_fixture.h"

#include "canvas/page_changes.h"

#include "support/recording_change.h"

namespace moldra::test {
namespace {

// Grid and zoom edits call the plain setters, which record their own changes; colour and title
// edits are wrapped in a change the test builds itself.
class PageChangesTest : public ChangeTest {
protected:
    // The grid as the page has it, before any step is recorded.
    void startGrid(float spacing, const Color& color, bool visible)
    {
        // Recording is off while the starting grid is set, so these setters leave no step for the
        // first tested edit to merge into. The enable call below must match it, or later edits
        // would go unrecorded.
        doc.disableChanges();
        view->setGridSpacingAndColor(spacing, color);
        view->setGridVisible(visible);
        view->setGridEnabled(true);
        doc.enableChanges();
    }
};

TEST_F(PageChangesTest, EachChangeKeepsItsClassAndUndoTitle)
{
    const struct {
        const char* className;
        const char* title;
        std::shared_ptr<Change> change;
    } cases[] = {
        { "GridChange", "Grid Change", std::make_shared<GridChange>(view.get()) },
        { "ZoomChange", "Zoom", std::make_shared<ZoomChange>(view.get()) },
        { "ViewNameChange", "Page Name", std::make_shared<ViewNameChange>(view.get()) },
        { "ViewColorChange", "Page Color", std::make_shared<ViewColorChange>(view.get()) },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.change->className(), c.className);
        const ClassInfo* info = ClassRegistry::find(c.className);
        // Stops the test here, since the pointer is followed on the next lines.
        ASSERT_NE(info, nullptr) << c.className;
        EXPECT_EQ(info->superclass()->name(), "Change") << c.className;
        EXPECT_EQ(info->version(), 0) << c.className;
        EXPECT_EQ(c.change->changeName(), c.title);
    }
}

TEST_F(PageChangesTest, ARunOfGridEditsIsOneStepBackToWhereItBegan)
{
    add(Rect(10, 10, 30, 30));
    startGrid(10, Color::black(), true);
    expectCacheMatchesFullRender("with the grid");

    EXPECT_TRUE(recordedBy([&] { view->setGridSpacing(20); }));
    EXPECT_FALSE(recordedBy([&] { view->setGridSpacing(30); })) << "merged";
    EXPECT_FALSE(recordedBy([&] { view->setGridColor(Color::red()); }));
    EXPECT_FALSE(recordedBy([&] { view->setGridEnabled(false); }));
    // Four edits through three different setters share one step, so merging does not depend on
    // which grid property was changed.
    EXPECT_EQ(doc.numberOfDoneChanges(), 1);
    EXPECT_EQ(menuTitle("undoChange:"), "Undo Grid Change");
    expectCacheMatchesFullRender("after the edits");

    // The undo goes back to the grid before the first edit of the run, not
    // to the one before the last edit.
    undo();
    // The run went 10, 20, 30; the undo skips 20 and restores colour and snapping along with the
    // spacing.
    EXPECT_EQ(view->gridSpacingRegardless(), 10);
    EXPECT_EQ(view->gridColor(), Color::black());
    EXPECT_TRUE(view->gridIsEnabled());
    EXPECT_TRUE(view->gridIsVisible());
    EXPECT_EQ(doc.numberOfDoneChanges(), 0);
    expectCacheMatchesFullRender("after undo");

    redo();
    // Redo brings the state at the end of the run, not that after its first edit. Snapping is off
    // again here, hence the getter that reads the stored spacing whatever the snapping state.
    EXPECT_EQ(view->gridSpacingRegardless(), 30);
    EXPECT_EQ(view->gridColor(), Color::red());
    EXPECT_FALSE(view->gridIsEnabled());
    expectCacheMatchesFullRender("after redo");

    // Snapping is off: the stored spacing is recorded, not the snapping
    // step.
    EXPECT_FALSE(recordedBy([&] { view->setGridSpacing(40); })) << "still the same run";
    // The edit to 40 joined the step that had just been redone, and the step still remembers 10 as
    // its beginning.
    undo();
    EXPECT_EQ(view->gridSpacingRegardless(), 10);
    // Undo and redo must leave the count of disabling calls balanced, or later edits would not be
    // recorded.
    EXPECT_EQ(doc.changesDisabled(), 0);
}

TEST_F(PageChangesTest, AnotherChangeOrAnotherPageEndsTheGridRun)
{
    startGrid(10, Color::black(), false);
    EXPECT_TRUE(recordedBy([&] { view->setGridSpacing(20); }));
    EXPECT_TRUE(record(std::make_shared<RecordingChange>(QStringLiteral("Other")), [] { }));
    EXPECT_TRUE(recordedBy([&] { view->setGridSpacing(30); }));

    auto other = std::make_shared<GraphicViewKestrin>();
    other->initWithFrame(Rect(0, 0, 60, 60));
    // The latest step is a grid change too, but of another page, so it cannot take this edit in.
    EXPECT_TRUE(recordedBy([&] { other->setGridSpacing(25); })) << "a grid of another page";
    EXPECT_EQ(doc.numberOfDoneChanges(), 4);

    // Steps come off latest first: the other page's 25, which leaves this page at 30, then 30 back
    // to 20, then the step named Other, which changes no grid, and last 20 back to 10.
    undo();
    EXPECT_EQ(view->gridSpacingRegardless(), 30);
    undo();
    EXPECT_EQ(view->gridSpacingRegardless(), 20);
    undo();
    undo();
    EXPECT_EQ(view->gridSpacingRegardless(), 10);
    // The second page lives only until the end of this test body, while the document belongs to
    // the fixture and outlives it, so the reset comes while that page still exists.
    doc.reset();
}

TEST_F(PageChangesTest, ZoomUndoesToTheFormerZoomAndRedoesToTheOneFoundAtUndo)
{
    add(Rect(10, 10, 30, 30));
    EXPECT_TRUE(recordedBy([&] { view->setZoom(2); }));
    EXPECT_EQ(menuTitle("undoChange:"), "Undo Zoom");
    undo();
    EXPECT_EQ(view->zoom(), 1);
    expectCacheMatchesFullRender("after undo");
    EXPECT_EQ(menuTitle("redoChange:"), "Redo Zoom");
    redo();
    EXPECT_EQ(view->zoom(), 2);
    expectCacheMatchesFullRender("after redo");
    // Redo sets the zoom through the same setter that records a user's zoom; a second step here
    // would mean it had recorded itself.
    EXPECT_EQ(doc.numberOfDoneChanges(), 1) << "the setter made no step of its own while redoing";
}

TEST_F(PageChangesTest, PageColorAndPageName)
{
    add(Rect(10, 10, 30, 30));
    const Color before = view->bgColor();
    ASSERT_TRUE(record(std::make_shared<ViewColorChange>(view.get()), [&] { view->setBgColor(Color::yellow()); }));
    EXPECT_EQ(menuTitle("undoChange:"), "Undo Page Color");
    undo();
    EXPECT_EQ(view->bgColor(), before);
    expectCacheMatchesFullRender("after undoing the colour");
    redo();
    EXPECT_EQ(view->bgColor(), Color::yellow());
    expectCacheMatchesFullRender("after redoing the colour");

    ASSERT_TRUE(record(std::make_shared<ViewNameChange>(view.get()), [&] { view->setPageTitle("Cover"); }));
    EXPECT_EQ(menuTitle("undoChange:"), "Undo Page Name");
    // Held in a variable so that its recorded state can be looked at after the edit.
    auto cleared = std::make_shared<ViewNameChange>(view.get());
    ASSERT_TRUE(record(cleared, [&] { view->setPageTitle(QString("")); }));
    EXPECT_TRUE(cleared->newState().isNull()) << "an empty title is kept as none";
    // The first undo takes back the clearing and shows the title again; the second goes back to
    // the untitled page.
    undo();
    EXPECT_EQ(view->pageTitle(), "Cover");
    undo();
    EXPECT_TRUE(view->pageTitle().isEmpty());
    redo();
    redo();
    EXPECT_TRUE(view->pageTitle().isEmpty());
    // One colour step and two title steps: title edits in a row are not merged as grid edits are.
    EXPECT_EQ(doc.numberOfDoneChanges(), 3);
}

} // namespace
} // namespace moldra::test
