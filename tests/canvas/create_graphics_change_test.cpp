// "New %@": undo takes the created graphic off the page, redo puts it back
// in front; an editing change started meanwhile is part of the same step.
#include "change_fixture.h"

#include "canvas/create_graphics_change.h"

#include "support/recording_change.h"

namespace moldra {

// Stands for the text graphics' editing change: a class of its name,
// known to nobody else (not registered, so the real one may be).
class EditingStandIn : public test::RecordingChange {
public:
    using RecordingChange::RecordingChange;
    const ClassInfo& classInfo() const override
    {
        static ClassInfo info("StartEditingGraphicsChange", &Change::staticClassInfo(), 0, {});
        return info;
    }
};

// A canvas that opts out of undo.
class NoUndoCanvas : public GraphicViewKestrin {
public:
    bool respondsToAction(std::string_view action) const override
    {
        return action == "disallowUndo" || GraphicViewKestrin::respondsToAction(action);
    }
};

namespace test {
namespace {

class CreateGraphicsChangeTest : public ChangeTest {
protected:
    // What placing a graphic does.
    std::shared_ptr<CreateGraphicsChange> place(const GraphicPtr& g, const std::function<void()>& meanwhile = {})
    {
        auto change = CreateGraphicsChange::make(view.get(), g);
        change->startChangeIn(view.get());
        view->deselectAll(view.get());
        g->select();
        view->insertGraphic(g);
        if (meanwhile)
            meanwhile();
        change->endChange();
        return change;
    }
};

TEST_F(CreateGraphicsChangeTest, UndoRemovesTheGraphicAndRedoPutsItInFront)
{
    const GraphicPtr back = add(Rect(10, 10, 40, 40));
    GraphicPtr g = rectangle(Rect(30, 30, 40, 30));
    place(g);
    EXPECT_EQ(menuTitle("undoChange:"), "Undo New " + g->title());
    expectCacheMatchesFullRender("after placing");

    undo();
    EXPECT_EQ(view->glist(), (GraphicList { back }));
    EXPECT_TRUE(view->selectedGraphics().empty());
    expectCacheMatchesFullRender("after undo");

    // Something else goes in front meanwhile; redo puts the graphic in
    // front of it.
    const GraphicPtr other = add(Rect(60, 10, 20, 20));
    redo();
    EXPECT_EQ(view->glist(), (GraphicList { g, other, back }));
    EXPECT_EQ(view->selectedGraphics(), (GraphicList { g }));
    expectCacheMatchesFullRender("after redo");

    // Undone, the change alone keeps the graphic; dropped, it lets it go.
    undo();
    const std::weak_ptr<Graphic> watch = g;
    g.reset();
    EXPECT_FALSE(watch.expired());
    doc.reset();
    EXPECT_TRUE(watch.expired());
}

TEST_F(CreateGraphicsChangeTest, AnEditingChangeStartedMeanwhileIsPartOfTheStep)
{
    EventLog log;
    const GraphicPtr g = rectangle(Rect(30, 30, 40, 30));
    std::shared_ptr<EditingStandIn> editing;
    std::shared_ptr<RecordingChange> other;
    int otherStarted = -1;
    auto change = place(g, [&] {
        editing = std::make_shared<EditingStandIn>(QStringLiteral("Begin Editing"), &log);
        EXPECT_TRUE(editing->startChange());
        EXPECT_FALSE(editing->endChange()) << "kept by the creation, not a step of its own";
        other = std::make_shared<RecordingChange>(QStringLiteral("Other"), &log);
        otherStarted = other->startChange();
        other->endChange();
    });
    EXPECT_EQ(otherStarted, 0) << "no other change is recorded while a creation is in progress";
    EXPECT_EQ(change->startEditingChange(), editing.get());
    EXPECT_EQ(doc.numberOfDoneChanges(), 1);
    log.clear();

    // Undo: the editing first, then the graphic goes; redo the other way.
    editing->onUndo = [&] { log.push_back(view->glist().empty() ? "off" : "on"); };
    editing->onRedo = editing->onUndo;
    undo();
    EXPECT_EQ(log, (EventLog { "Begin Editing:undo", "on" }));
    EXPECT_TRUE(view->glist().empty());
    log.clear();
    redo();
    EXPECT_EQ(log, (EventLog { "Begin Editing:redo", "on" }));
}

TEST_F(CreateGraphicsChangeTest, PlacingAGraphicOnTheCanvasIsOneStep)
{
    const GraphicPtr back = add(Rect(10, 10, 40, 40));
    const GraphicPtr g = rectangle(Rect(0, 0, 20, 20));
    ASSERT_TRUE(recordedBy([&] { view->placeGraphicAtMove(g, Point(60, 40), true); }));
    EXPECT_EQ(menuTitle("undoOrRedoChange:"), "Undo New " + g->title());
    undo();
    EXPECT_EQ(view->glist(), (GraphicList { back }));
    redo();
    EXPECT_EQ(view->glist(), (GraphicList { g, back }));
    expectCacheMatchesFullRender("after redo");
}

TEST_F(CreateGraphicsChangeTest, ACanvasWithoutUndoGetsNoChange)
{
    auto page = std::make_shared<NoUndoCanvas>();
    page->initWithFrame(Rect(0, 0, 50, 50));
    EXPECT_EQ(CreateGraphicsChange::make(page.get(), rectangle(Rect(0, 0, 5, 5))), nullptr);
    EXPECT_NE(CreateGraphicsChange::make(view.get(), rectangle(Rect(0, 0, 5, 5))), nullptr);
}

} // namespace
} // namespace test
} // namespace moldra
