// The layer for edits of graphics: targets, details nested for the members
// of groups, changes that drop themselves, the redraw around undo and redo,
// and what the undo list does with changes while it undoes.
#include "change_fixture.h"

#include "canvas/graphics_change.h"
#include "canvas/move_graphics_change.h"
#include "canvas/simple_graphics_change.h"

#include "graphics/group.h"

#include "support/recording_change.h"

#include <set>
#include <string>

namespace moldra {

// A detail that expects a change only for the graphics named, and logs what
// reaches it.
class ProbeDetail : public ChangeDetail {
    MOLDRA_OBJECT(ProbeDetail)
public:
    // These are static because the change makes its own details, so a test never holds one before
    // its hooks run. Tests steer all details through this shared state instead.
    static inline std::set<const Graphic*> expected;
    static inline std::vector<std::string>* log = nullptr;
    static inline std::map<const Graphic*, std::string> names;

    // The match is by address, so two equal rectangles count as different graphics.
    bool personalChangeExpected() const override { return expected.count(graphic()) > 0; }
    void recordIt() override { note("record"); }
    void undoIt() override { note("undo"); }
    void redoIt() override { note("redo"); }

private:
    // The lookup with [] adds an empty name for a graphic that was never named, so its entry reads
    // ":record" rather than failing.
    void note(const char* what) const
    {
        if (log)
            log->push_back(names[graphic()] + ":" + what);
    }
};

MOLDRA_DEFINE_CLASS(ProbeDetail, ChangeDetail, 0)

class ProbeChange : public SimpleGraphicsChange {
public:
    using SimpleGraphicsChange::SimpleGraphicsChange;
    QString changeName() const override { return QStringLiteral("Probe"); }
    // The change builds its details from this class, which is how the hooks above come to be
    // called.
    const ClassInfo* changeDetailClass() const override { return &ProbeDetail::staticClassInfo(); }
};

namespace test {
namespace {

class GraphicsChangeTest : public ChangeTest {
protected:
    // The static sets outlive each test. Without the clearing, an address left from an earlier
    // test could match a new graphic.
    void SetUp() override
    {
        ChangeTest::SetUp();
        ProbeDetail::expected.clear();
        ProbeDetail::names.clear();
        ProbeDetail::log = &log;
    }
    // The static pointer must let go of the fixture's vector before that member is destroyed.
    // Details called after this log nothing.
    void TearDown() override
    {
        ProbeDetail::log = nullptr;
        ChangeTest::TearDown();
    }
    // Only the raw address is kept, so the test itself must keep the graphic alive.
    void name(const GraphicPtr& g, const char* n) { ProbeDetail::names[g.get()] = n; }

    // A group on the page made of the graphics (not on the page).
    GraphicPtr group(const GraphicList& members)
    {
        // The group gets its members and bounds before it goes on the page. The page then holds
        // the group as one graphic, not its members.
        auto g = std::make_shared<Group>();
        g->init();
        g->initListBounds(members, GraphicView::getBBoxOfArrayExtended(members, false));
        view->insertGraphic(g);
        return g;
    }

    std::vector<std::string> log;
};

TEST_F(GraphicsChangeTest, NothingToChangeRecordsNothingButTheEditHappens)
{
    const GraphicPtr a = add(Rect(10, 10, 20, 20));
    name(a, "a");

    // Empty selection.
    auto empty = std::make_shared<ProbeChange>(view.get());
    // A change without targets disables itself at the start, and the matching endChange() must
    // also report that nothing was recorded.
    EXPECT_FALSE(empty->startChange());
    EXPECT_TRUE(empty->disabled());
    EXPECT_FALSE(empty->endChange());

    // No detail expects a change; then one does.
    select({ a });
    // Here there is a target, but the expected set is still empty, so its detail declines and the
    // whole change is dropped.
    auto unaffected = std::make_shared<ProbeChange>(view.get());
    EXPECT_FALSE(record(unaffected, [] { }));
    EXPECT_EQ(doc.numberOfDoneChanges(), 0);
    EXPECT_TRUE(log.empty()) << "a dropped change records nothing";

    // Only the expected set differs from the case above. The edit is empty again, so what decides
    // is what the details expect, not whether a graphic really changed.
    ProbeDetail::expected.insert(a.get());
    EXPECT_TRUE(record(std::make_shared<ProbeChange>(view.get()), [] { }));
    EXPECT_EQ(log, (std::vector<std::string> { "a:record" }));
}

TEST_F(GraphicsChangeTest, GroupsGetOneDetailPerMemberRecursively)
{
    const GraphicPtr m1 = rectangle(Rect(10, 10, 10, 10));
    const GraphicPtr m2 = rectangle(Rect(30, 10, 10, 10));
    const GraphicPtr m3 = rectangle(Rect(50, 10, 10, 10));
    const GraphicPtr inner = group({ m2, m3 });
    // group() put the inner group on the page. It has to come off before it becomes a member, or
    // it would be both on the page and inside the outer group.
    view->removeGraphic(inner);
    const GraphicPtr outer = group({ m1, inner });
    const GraphicPtr plain = add(Rect(10, 40, 10, 10));
    // The first element spells out std::pair to fix the list's type; the braced ones after it
    // convert to that type.
    for (auto [g, n] : { std::pair { m1, "m1" }, { m2, "m2" }, { m3, "m3" }, { inner, "inner" },
             { outer, "outer" }, { plain, "plain" } })
        name(g, n);
    select({ outer, plain });
    // The selection follows the page order, front first.
    ASSERT_EQ(view->selectedGraphics(), (GraphicList { plain, outer }));

    // Only a member deep inside expects a change: the group's detail does.
    ProbeDetail::expected = { m3.get() };
    auto change = std::make_shared<ProbeChange>(view.get());
    ASSERT_TRUE(record(change, [] { }));
    ASSERT_EQ(change->changeDetails().size(), 2u);
    const ChangeDetail& plainDetail = *change->changeDetails()[0];
    const ChangeDetail& outerDetail = *change->changeDetails()[1];
    EXPECT_EQ(plainDetail.graphic(), plain.get());
    // The plain rectangle expects nothing, yet the change is recorded because one other target
    // does. Its hooks still run, as the log below shows.
    EXPECT_FALSE(plainDetail.changeExpected());
    // A null list, not an empty one, marks a detail that has no members.
    EXPECT_EQ(plainDetail.detailsDetails(), nullptr);
    EXPECT_EQ(outerDetail.graphic(), outer.get());
    EXPECT_TRUE(outerDetail.changeExpected());
    ASSERT_NE(outerDetail.detailsDetails(), nullptr);
    ASSERT_EQ(outerDetail.detailsDetails()->size(), 2u);
    // Nested details keep the order of the members: m1 then inner, and inside that m2 then m3.
    EXPECT_FALSE((*outerDetail.detailsDetails())[0]->changeExpected());
    const ChangeDetail& innerDetail = *(*outerDetail.detailsDetails())[1];
    EXPECT_TRUE(innerDetail.changeExpected());
    ASSERT_NE(innerDetail.detailsDetails(), nullptr);
    EXPECT_EQ((*innerDetail.detailsDetails())[1]->graphic(), m3.get());

    // The groups' own hooks are never called: their members' are.
    const std::vector<std::string> leaves = { "plain:", "m1:", "m2:", "m3:" };
    // The whole log is compared, so an extra call for a group fails too. Clearing it lets the next
    // step see only its own calls.
    auto expectLeaves = [&](const char* what) {
        std::vector<std::string> expected;
        for (const auto& l : leaves)
            expected.push_back(l + what);
        EXPECT_EQ(log, expected) << what;
        log.clear();
    };
    expectLeaves("record");
    undo();
    expectLeaves("undo");
    redo();
    expectLeaves("redo");
}

TEST_F(GraphicsChangeTest, TargetsAreACopyOfTheSelectionOrTheOneGraphicNamed)
{
    const GraphicPtr a = add(Rect(10, 10, 10, 10));
    const GraphicPtr b = add(Rect(30, 10, 10, 10));
    ProbeDetail::expected = { a.get(), b.get() };
    select({ a, b });
    auto change = std::make_shared<ProbeChange>(view.get());
    // The edit narrows the selection to one graphic while the change is open. The change must
    // still list both, with b first because it was added last and lies in front.
    ASSERT_TRUE(record(change, [&] { select({ a }); }));
    EXPECT_EQ(change->graphics(), (GraphicList { b, a }));
    EXPECT_EQ(change->graphicsToChange(), nullptr);

    auto one = std::make_shared<ProbeChange>(view.get(), a);
    ASSERT_TRUE(record(one, [] { }));
    EXPECT_EQ(one->graphics(), (GraphicList { a }));
    // The selection is also just a by now, so graphics() looks the same either way. Only
    // graphicsToChange() tells a named target from a selected one.
    ASSERT_NE(one->graphicsToChange(), nullptr);
}

TEST_F(GraphicsChangeTest, ChangesStartedWhileUndoingOrRedoingAreNotRecorded)
{
    const GraphicPtr a = add(Rect(10, 10, 20, 20));
    select({ a });
    EventLog events;
    auto outer = std::make_shared<RecordingChange>(QStringLiteral("Outer"), &events);
    // Counts each true result from the nested startChange() and endChange(), so zero means that
    // both refused, in the undo and in the redo.
    int innerResults = 0;
    // The model moves the selection while the undo list undoes or redoes.
    auto nestedMove = [&] {
        auto inner = std::make_shared<MoveGraphicsChange>(view.get(), Point(1, 0));
        if (inner->startChange())
            ++innerResults;
        // This move records itself when made outside an undo, as the tests below rely on, so it
        // too must stay off the list here.
        view->moveGraphicsByAndDraw(Point(1, 0), true);
        if (inner->endChange())
            ++innerResults;
    };
    outer->onUndo = nestedMove;
    outer->onRedo = nestedMove;
    ASSERT_TRUE(record(outer, [] { }));
    undo();
    redo();
    EXPECT_EQ(innerResults, 0);
    // The hook moves right both times: 10, then 11 after the undo and 12 after the redo.
    EXPECT_EQ(a->bounds().origin.x, 12) << "the edits happened";
    EXPECT_EQ(doc.numberOfDoneChanges(), 1);
    EXPECT_EQ(doc.changeList().size(), 1u);
    // The count of disablings must be back at zero, or later edits would go unrecorded.
    EXPECT_EQ(doc.changesDisabled(), 0);
}

TEST_F(GraphicsChangeTest, TheUndoListKeepsTenStepsOfMoves)
{
    // Each move goes to another selection, so none merges.
    const GraphicPtr a = add(Rect(10, 10, 10, 10));
    const GraphicPtr b = add(Rect(40, 10, 10, 10));
    std::vector<Rect> before;
    for (int i = 0; i < 12; ++i) {
        before.push_back(a->bounds());
        // Even steps move a and odd ones b, so twelve steps give each six moves of one down, from
        // y 10 to 16.
        select({ i % 2 ? b : a });
        ASSERT_TRUE(recordedBy([&] { view->moveGraphicsByAndDraw(Point(0, 1), true); }));
    }
    EXPECT_EQ(doc.numberOfDoneChanges(), 10);
    for (int i = 0; i < 10; ++i)
        undo();
    // Starts as true so that the false expected below must come from the menu.
    bool enabled = true;
    EXPECT_EQ(menuTitle("undoChange:", &enabled), "Undo");
    EXPECT_FALSE(enabled);
    EXPECT_EQ(a->bounds(), Rect(10, 11, 10, 10)) << "the first of a's moves fell off the list";
    // The list dropped steps 0 and 1, one move of each graphic. Ten undos take back five moves
    // each, from 16 to 11, and ten redos restore them.
    EXPECT_EQ(b->bounds(), Rect(40, 11, 10, 10));
    for (int i = 0; i < 10; ++i)
        redo();
    EXPECT_EQ(a->bounds(), Rect(10, 16, 10, 10));
    EXPECT_EQ(b->bounds(), Rect(40, 16, 10, 10));
}

TEST_F(GraphicsChangeTest, AStepOfAPageThatIsGoneChangesNothing)
{
    const GraphicPtr a = add(Rect(10, 10, 10, 10));
    select({ a });
    ASSERT_TRUE(recordedBy([&] { view->moveGraphicsByAndDraw(Point(5, 0), true); }));
    // The recorded step stays in the undo list after the view is let go. The test's own pointer
    // keeps a alive, so its bounds can still be read.
    view.reset();
    undo();
    // The move took x from 10 to 15. An undo that still worked would give 10, and a redo that
    // moved again would give 20.
    EXPECT_EQ(a->bounds().origin.x, 15);
    redo();
    EXPECT_EQ(a->bounds().origin.x, 15);
}

} // namespace
} // namespace test
} // namespace moldra
