// The keyboard nudge and the guide drag on a real page canvas in a real
// window: key presses and mouse drags are posted whole as Qt events before
// the first is delivered, so the canvas takes the rest from the event pump.

#include "change_fixture.h"

#include "canvas/guide.h"

#include "framework/defaults_helpers.h"

#include "platform/event.h"
#include "platform/event_pump.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <cmath>

namespace moldra::test {
namespace {

class NudgeTest : public PageInWindowTest {
protected:
    // The snapping switch without an undo step of its own in the way.
    void setSnapping(bool on)
    {
        view->setGridEnabled(on);
        // Switching the grid records a change. Clearing the history and the count lets a test
        // expect exact numbers afterwards, but it also forgets earlier steps, so call this before
        // the edits to be counted.
        doc.reset();
        doc.done = 0;
    }

    // Drags the guide from its near knob through the page points and
    // releases it at the last; the drags and the release are queued before
    // the loop starts.
    void dragGuide(Guide* guide, const std::vector<Point>& points)
    {
        Rect knob;
        guide->getKnobRectLeft(&knob, false);
        // The guide is gripped at the centre of its knob, wherever the knob is drawn at the
        // moment.
        const Point start(knob.minX() + knob.width() / 2, knob.minY() + knob.height() / 2);
        for (size_t i = 0; i < points.size(); ++i) {
            // The last point becomes the release and the ones before it become drags, so a single
            // point is a release without any drag. The list must not be empty, or no release is
            // queued to end the loop.
            const bool last = i + 1 == points.size();
            const QPointF at = view->widgetPointFromPage(points[i]);
            QCoreApplication::postEvent(view.get(),
                new QMouseEvent(last ? QEvent::MouseButtonRelease : QEvent::MouseMove, at, view->mapToGlobal(at),
                    last ? Qt::LeftButton : Qt::NoButton, last ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier));
        }
        // The press is handed to moveGuide directly and never queued, so it is built by hand. Its
        // location is in window coordinates, whereas the queued events carry positions within the
        // view.
        Event press;
        press.type = EventType::LeftMouseDown;
        press.clickCount = 1;
        press.windowWidget = view->QWidget::window();
        press.location = fromQPointF(view->mapTo(press.windowWidget, view->widgetPointFromPage(start)));
        // Runs the drag until it meets the queued release. The guide may be gone afterwards if it
        // was dropped off the page, so the pointer must not be used again in that case.
        view->moveGuide(press, guide);
        QApplication::processEvents();
    }

    static Point fromQPointF(QPointF p) { return Point(float(p.x()), float(p.y())); }
};

TEST_F(NudgeTest, TheStepFollowsAlternateTheSnappingSwitchAndExtraPrecise)
{
    struct Case {
        bool snapping;
        Qt::KeyboardModifiers modifiers;
        bool extraPrecise;
        float step;
    };
    // With snapping on, the plain step is the grid spacing of 10 and Alternate gives the fine
    // step. With snapping off the plain step is the fine one and Alternate gives 40. Extra precise
    // turns a fine step of 1 into 0.25. The last case writes the default as false, so it does not
    // stay switched on.
    const Case cases[] = {
        { true, Qt::NoModifier, false, 10 },
        { true, Qt::AltModifier, false, 1 },
        { true, Qt::AltModifier, true, 0.25f },
        { false, Qt::NoModifier, false, 1 },
        { false, Qt::NoModifier, true, 0.25f },
        { false, Qt::AltModifier, false, 40 },
    };
    const GraphicPtr a = add(Rect(100, 80, 40, 30));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "snapping " << c.snapping << ", alternate "
                                        << (c.modifiers == Qt::AltModifier) << ", extra precise " << c.extraPrecise);
        a->setBounds(Rect(100, 80, 40, 30));
        select({ a });
        setSnapping(c.snapping);
        KNWriteDefaultBoolValue(QStringLiteral("Extra_Precise"), c.extraPrecise);

        keys(Qt::Key_Right, 1, c.modifiers);
        // Exact comparison works for the quarter step as well, since 0.25 has an exact float
        // value.
        EXPECT_EQ(a->bounds().origin, Point(100 + c.step, 80));
        keys(Qt::Key_Up, 1, c.modifiers);
        EXPECT_EQ(a->bounds().origin, Point(100 + c.step, 80 + c.step)) << "up is up on the page";
        keys(Qt::Key_Left, 2, c.modifiers);
        keys(Qt::Key_Down, 1, c.modifiers);
        // One step right and two left end one step left of the start, and one up and one down
        // cancel out: with a step of 10, x is 90 and y is 80.
        EXPECT_EQ(a->bounds().origin, Point(100 - c.step, 80));
        EXPECT_EQ(a->bounds().size, Size(40, 30));
    }
}

TEST_F(NudgeTest, QueuedPressesAreOneMoveAndNudgesOfOneSelectionOneUndoStep)
{
    const GraphicPtr a = add(Rect(20, 20, 40, 30));
    const GraphicPtr b = add(Rect(150, 100, 40, 30));
    select({ a });
    // Comes after the graphics are added, so the count starts at 0 for the nudges.
    setSnapping(true);
    expectCacheMatchesFullRender("before");

    keys(Qt::Key_Right, 3);
    // Three presses of 10 each take x from 20 to 50.
    EXPECT_EQ(a->bounds(), Rect(50, 20, 40, 30));
    EXPECT_EQ(b->bounds(), Rect(150, 100, 40, 30)) << "only the selection moves";
    EXPECT_EQ(doc.done, 1);
    EXPECT_EQ(menuTitle("undoChange:"), QStringLiteral("Undo Move"));
    expectCacheMatchesFullRender("after the nudge");

    keys(Qt::Key_Up, 2);
    EXPECT_EQ(a->bounds(), Rect(50, 40, 40, 30));
    EXPECT_EQ(doc.done, 1) << "a second nudge of the same selection joins the first";

    undo();
    EXPECT_EQ(a->bounds(), Rect(20, 20, 40, 30)) << "one undo takes back both nudges";
    expectCacheMatchesFullRender("after the undo");
    EXPECT_EQ(menuTitle("redoChange:"), QStringLiteral("Redo Move"));
    redo();
    EXPECT_EQ(a->bounds(), Rect(50, 40, 40, 30));
    expectCacheMatchesFullRender("after the redo");

    // Another selection is another step.
    select({ b });
    // The first graphic's nudges were just redone, so this also shows that a nudge of another
    // selection does not join a redone step.
    keys(Qt::Key_Left, 1);
    EXPECT_EQ(b->bounds(), Rect(140, 100, 40, 30));
    EXPECT_EQ(a->bounds(), Rect(50, 40, 40, 30));
    EXPECT_EQ(doc.done, 2);
}

// Counts the nudges and can refuse them.
class CountingCanvas : public GraphicViewKestrin {
public:
    // The count goes up before the answer is given, so a refused nudge is counted too.
    bool firstChanceInNudge() override
    {
        ++nudges;
        return allow;
    }
    int nudges = 0;
    bool allow = true;
};

TEST_F(NudgeTest, KeysQueuedTogetherAreOneNudgeOfAtMostTwentyKeyEventsAndTheFirstChanceCanRefuseIt)
{
    // The old canvas is taken out of the window and loses its parent before view is reassigned, so
    // that the window no longer refers to a widget its shared pointer may delete.
    window.takeContentView();
    view->setParent(nullptr);
    auto counting = std::make_shared<CountingCanvas>();
    view = counting;
    view->initWithFrame(Rect(0, 0, 300, 200));
    window.setContentView(view.get());
    // The new canvas has to become first responder itself; until then the keys would not reach it.
    window.makeFirstResponder(view.get());
    const GraphicPtr a = add(Rect(20, 20, 40, 30));
    select({ a });

    keys(Qt::Key_Right, 3);
    EXPECT_EQ(counting->nudges, 1) << "three presses queued together are one move";
    // The new canvas has snapping off, so each of the three presses moves by 1.
    EXPECT_EQ(a->bounds().origin, Point(23, 20));

    // Twenty key events (ten presses and their releases) make one move,
    // the rest the next.
    counting->nudges = 0;
    keys(Qt::Key_Up, 12);
    // Twelve presses with their releases are 24 events: the first nudge takes 20 of them, ten
    // presses, and the second takes the other 4, two presses. Together they move the graphic up by
    // 12, from 20 to 32.
    EXPECT_EQ(counting->nudges, 2);
    EXPECT_EQ(a->bounds().origin, Point(23, 32));

    counting->allow = false;
    keys(Qt::Key_Left, 2);
    EXPECT_EQ(a->bounds().origin, Point(23, 32)) << "a refused nudge moves nothing";
    // The one step is the earlier nudges joined together; the refused one adds none.
    EXPECT_EQ(doc.done, 1);
    expectCacheMatchesFullRender("after the refused nudge");
}

TEST_F(NudgeTest, KeysWithoutSelectionOrFocusMoveNothingAndDeleteKeysDelete)
{
    const GraphicPtr a = add(Rect(20, 20, 40, 30));
    select({});
    setSnapping(true);
    keys(Qt::Key_Right, 2);
    EXPECT_EQ(a->bounds(), Rect(20, 20, 40, 30));
    EXPECT_EQ(doc.done, 0) << "a nudge of nothing is no undo step";

    select({ a });
    window.makeFirstResponder(nullptr);
    keys(Qt::Key_Right, 1);
    EXPECT_EQ(a->bounds(), Rect(20, 20, 40, 30)) << "keys belong to the first responder";
    window.makeFirstResponder(view.get());

    // A letter key reaches the canvas but is neither a nudge nor a delete, so nothing may change.
    keys(Qt::Key_A, 1);
    EXPECT_EQ(a->bounds(), Rect(20, 20, 40, 30));
    EXPECT_EQ(doc.done, 0);

    keys(Qt::Key_Backspace, 1);
    EXPECT_TRUE(view->glist().empty());
    EXPECT_EQ(doc.done, 1);
    expectCacheMatchesFullRender("after the delete key");
}

// The window's current event: an application-defined one with the flags.
void setCurrentModifiers(ModifierFlags flags)
{
    Event e;
    e.type = EventType::ApplicationDefined;
    e.modifierFlags = flags;
    EventPump& pump = EventPump::shared();
    // The event is posted and taken out again at once, which makes it the current one. The mask
    // lets only an application-defined event through, so other queued events stay where they are.
    pump.postEvent(e, true);
    pump.nextEventMatchingMask(ApplicationDefinedMask, 0);
}

TEST_F(NudgeTest, GridSnappingSpacingSettersAndPath)
{
    // The two coordinates lie just either side of 15, the middle of a grid step of 10. Rounded to
    // whole points both give 15; on the grid one goes down to 10 and the other up to 20.
    const Point p(14.9f, 15.1f);
    setCurrentModifiers(0);
    EXPECT_EQ(view->grid(p), Point(15, 15)) << "snapping off: whole points";
    EXPECT_EQ(view->gridSpacing(), 1);
    setSnapping(true);
    EXPECT_EQ(view->grid(p), Point(10, 20));
    EXPECT_EQ(view->gridSpacing(), 10);
    setCurrentModifiers(CommandKeyFlag);
    EXPECT_EQ(view->grid(p), p) << "Command suspends the grid";
    EXPECT_EQ(view->gridSpacing(), 1);
    // This getter gives the stored spacing even while Command suspends the grid and gridSpacing
    // answers 1.
    EXPECT_EQ(view->gridSpacingRegardless(), 10);
    setCurrentModifiers(0);

    // Refused and unchanged spacings record nothing; a tiny one snaps as 1
    // through gridSpacing but is kept.
    EXPECT_FALSE(recordedBy([&] { view->setGridSpacing(0); }));
    EXPECT_FALSE(recordedBy([&] { view->setGridSpacing(-5); }));
    EXPECT_FALSE(recordedBy([&] { view->setGridSpacing(10); }));
    EXPECT_FALSE(recordedBy([&] { view->setGridSpacing(INFINITY); }));
    EXPECT_FALSE(recordedBy([&] { view->setGridSpacingAndColor(INFINITY, view->gridColor()); }));
    EXPECT_EQ(view->gridSpacingRegardless(), 10);
    EXPECT_TRUE(recordedBy([&] { view->setGridSpacing(0.5f); }));
    EXPECT_EQ(view->gridSpacing(), 1);
    EXPECT_EQ(view->gridSpacingRegardless(), 0.5f);

    // A letter page at spacing 10: 79 horizontal and 61 vertical lines; at a
    // quarter of the size a step is under 4 pixels and no path is built.
    auto letter = std::make_shared<GraphicViewKestrin>();
    letter->initWithFrame(Rect(0, 0, 612, 792));
    letter->resetGUP();
    // Each line takes four coordinates, two for each end: (79 + 61) * 4 = 560. The 79 lines are at
    // 10 to 790 on a height of 792, the 61 at 10 to 610 on a width of 612.
    EXPECT_EQ(letter->gupLength(), 560);
    ASSERT_EQ(letter->gupCoords().size(), 560u);
    EXPECT_EQ(letter->gupCoords()[0], 0);
    EXPECT_EQ(letter->gupCoords()[1], 10);
    EXPECT_EQ(letter->gupCoords()[2], 612);
    // The horizontal lines come first with four numbers each, so the vertical ones begin at index
    // 4 * 79 = 316.
    EXPECT_EQ(letter->gupCoords()[4 * 79], 10) << "the first vertical line";
    EXPECT_EQ(letter->gupCoords()[4 * 79 + 3], 792);
    // Two operations for each of the 140 lines.
    EXPECT_EQ(letter->gupOps().size(), 280u);
    auto small = std::make_shared<GraphicViewKestrin>();
    small->initWithFrame(Rect(0, 0, 612, 792));
    // A grid step of 10 becomes 2.5 pixels at this zoom.
    small->setZoom(0.25f);
    small->resetGUP();
    EXPECT_EQ(small->gupLength(), 0);
}

TEST_F(NudgeTest, AGuideDraggedByItsKnobMovesOrGoesWhenDroppedOffThePage)
{
    view->guideInsertedAtIsVertical(100, true);
    view->guideInsertedAtIsVertical(60, false);
    ASSERT_EQ(view->guideList().size(), 2u);
    // The list owns the guides; these pointers are good only as long as the guide is in it.
    Guide* vertical = view->guideList()[0].get();
    Guide* horizontal = view->guideList()[1].get();

    // Snapping off: the drop point is rounded to whole points.
    dragGuide(vertical, { Point(120, 40), Point(140.2f, 50), Point(150.4f, 50) });
    EXPECT_FLOAT_EQ(vertical->location(), 150);
    setSnapping(true);
    dragGuide(horizontal, { Point(50, 70), Point(400, 84) });
    ASSERT_EQ(view->guideList().size(), 2u) << "a horizontal guide past the right edge stays";
    // The drop height of 84 snaps to 80, and the x of 400 plays no part for a horizontal guide.
    EXPECT_FLOAT_EQ(horizontal->location(), 80) << "at its new height, on the grid";
    EXPECT_FALSE(view->screenImage().isNull());
    EXPECT_EQ(doc.done, 0) << "guides make no undo steps";

    dragGuide(vertical, { Point(150, 150), Point(150, 260) });
    ASSERT_EQ(view->guideList().size(), 1u) << "a vertical guide above the page goes";
    EXPECT_EQ(view->guideList()[0].get(), horizontal);
    EXPECT_TRUE(view->hasGuides());

    // A single point means a release with no drag before it, so the release position alone must
    // decide that the guide goes.
    dragGuide(horizontal, { Point(50, -30) });
    EXPECT_TRUE(view->guideList().empty()) << "a horizontal guide below the page goes";
    EXPECT_FALSE(view->hasGuides());
    expectCacheMatchesFullRender("after the guides went");
}

} // namespace
} // namespace moldra::test
