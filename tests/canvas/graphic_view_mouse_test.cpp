// Mouse editing on the page of a real document window: each click, drag or
// rubber band is posted whole as Qt mouse events before the first of them is
// delivered, so the canvas's own loops take the rest from the event pump.

#include "canvas_fixture.h"
#include "document_page_fixture.h"

#include "canvas/resize_graphics_change.h"

#include "graphics/rectangle.h"

#include "platform/window.h"

#include <QApplication>
#include <QBackingStore>
#include <QKeyEvent>

#include <cmath>
#include <functional>
#include <vector>

namespace moldra::test {

// A graphic that edits in place, as a text does: its class is an editing
// tool. Remembers for each edit whether a click started it.
class InPlaceNote : public Rectangle {
    MOLDRA_OBJECT(InPlaceNote)
public:
    // Answering true here and recording in editIn is all the in-place behaviour the tests need, so
    // no real editor has to open.
    bool isEditable() const override { return true; }
    bool editIn(const Event* event, GraphicView*) override
    {
        // The flag separates two ways in: an edit begun by a click passes its event and stores
        // true, while one begun right after the graphic was made passes null and stores false.
        edits.push_back(event != nullptr);
        return true;
    }
    std::vector<bool> edits;
};
// A graphic that hears double clicks by name.
class DoubleClickBox : public Rectangle {
    MOLDRA_OBJECT(DoubleClickBox)
public:
    // Counts rather than sets a flag, so a double click delivered twice would show as 2.
    void handleDoubleClick(Object*) { ++heard; }
    int heard = 0;
};
// Registration makes the classes reachable by name: chooseTool asks for "InPlaceNote" as a string,
// and the action name "handleDoubleClick:" is tied to the C++ method here.
MOLDRA_DEFINE_CLASS(InPlaceNote, Rectangle, 0)
MOLDRA_DEFINE_CLASS(DoubleClickBox, Rectangle, 0,
    info.addAction("handleDoubleClick:", actionOf(&DoubleClickBox::handleDoubleClick));)

namespace {

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class MouseTest : public DocumentPageTest { };

TEST_F(MouseTest, ADragPastTheVisiblePartScrollsThePageAlong)
{
    // A window that shows the head of the page only.
    doc->window()->setContentSize(Size(320, 240));
    // The new window size has to be laid out before the scroll, because the visible part read
    // below depends on it.
    QApplication::processEvents();
    view->scrollPointToVisible(Point(0, view->bounds().maxY()));
    QApplication::processEvents();
    const Rect visibleBefore = view->visibleRect();
    // Without a hidden part below the visible one there would be nothing to scroll to, and the
    // rest of the test would prove nothing.
    ASSERT_GT(visibleBefore.minY(), 0);

    // Later positions are taken from the visible part instead of fixed numbers, so they hold
    // whatever height the window really leaves for the page.
    const float top = visibleBefore.maxY();
    const GraphicPtr a = add(Rect(20, top - 60, 40, 30));
    select({ a });
    ASSERT_TRUE(containsRect(visibleBefore, a->bounds()));
    const float past = visibleBefore.minY() - 60;
    // The press is 10 points in from the graphic's left edge and 10 above its bottom, which lies
    // at top - 60. A mouse that ends at past therefore puts the bottom at past - 10 or lower, the
    // bound checked below. All four points share x = 30, so the column must not change.
    gesture({ Point(30, top - 50), Point(30, top - 150), Point(30, past + 20), Point(30, past) });
    // The mouse stays where it was in the window while the page scrolls
    // under it, so the graphic goes at least as far as the mouse went.
    EXPECT_LE(a->bounds().origin.y, past - 10);
    EXPECT_EQ(a->bounds().origin.x, 20);
    EXPECT_LT(view->visibleRect().minY(), visibleBefore.minY()) << "the page scrolled along";
    // Scrolling during the drag must not split it: the whole gesture still counts as one change.
    EXPECT_EQ(doc->done, 1);
    expectScreenIsFullRender("after the scrolling drag");
}

TEST_F(MouseTest, ClickShiftClickAndAClickOnNothingChangeTheSelection)
{
    const GraphicPtr a = add(Rect(20, 20, 40, 30));
    const GraphicPtr b = add(Rect(100, 20, 40, 30));
    select({});

    click(Point(30, 30));
    EXPECT_EQ(selection(), GraphicList({ a }));
    click(Point(110, 30), Qt::ShiftModifier);
    // Only the size and the two flags are checked, so the order of the two in the selection is
    // left open here.
    EXPECT_EQ(selection().size(), 2u);
    EXPECT_TRUE(a->isSelected() && b->isSelected());
    // Shift on a graphic that is already selected takes it out and leaves the other alone.
    click(Point(30, 30), Qt::ShiftModifier);
    EXPECT_EQ(selection(), GraphicList({ b }));
    EXPECT_FALSE(a->isSelected());
    // Both boxes end at x = 140 and y = 50, so this point hits neither.
    click(Point(250, 150));
    EXPECT_TRUE(selection().empty());
    EXPECT_FALSE(b->isSelected());
    EXPECT_EQ(doc->done, 0) << "selecting records no change";
    expectScreenIsFullRender("after the clicks");
}

TEST_F(MouseTest, EachEditOfTheSelectionIsOneStepUndoneAndRedoneUnderItsTitle)
{
    showRulers();
    // The guide serves the second case. It stays for the others too, so their edges must end where
    // the mouse puts them although a guide is on the page.
    view->guideInsertedAtIsVertical(100, true);
    // All six key events are queued before any is delivered, so the three presses can be taken as
    // one nudge. Qt owns the posted events and deletes them after delivery.
    const std::function<void()> arrowKeys = [this] {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::postEvent(view, new QKeyEvent(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier));
            QCoreApplication::postEvent(view, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier));
        }
        // The second pass picks up whatever handling the first one left in the queue.
        QApplication::processEvents();
        QApplication::processEvents();
    };
    // Each edit starts from a box of 40 x 30 at (20, 20). The plain drag goes from (30, 30) to
    // (50, 40), so the origin moves by (20, 10) to (40, 30). The knob at the corner (60, 50) goes
    // to (90, 70), which adds 30 to the width and 20 to the height. Three arrow presses add 1
    // each.
    const struct {
        const char* name;
        std::function<void()> edit;
        Rect after;
        const char* title;
    } cases[] = {
        { "a drag", [this] { gesture({ Point(30, 30), Point(35, 32), Point(45, 38), Point(50, 40) }); },
            Rect(40, 30, 40, 30), "Move" },
        // The left edge dragged to 95 lands on the guide at 100.
        { "a drag onto a guide", [this] { gesture({ Point(30, 30), Point(60, 30), Point(105, 30) }); },
            Rect(100, 20, 40, 30), "Move" },
        { "the upper right knob", [this] { gesture({ Point(60, 50), Point(75, 60), Point(90, 70) }); },
            Rect(20, 20, 70, 50), "Resize" },
        { "three arrow keys", arrowKeys, Rect(23, 20, 40, 30), "Move" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const GraphicPtr a = add(Rect(20, 20, 40, 30));
        // A bystander outside the selection; its unchanged bounds show that the edit touched the
        // selected graphic only.
        const GraphicPtr b = add(Rect(150, 100, 40, 30));
        select({ a });
        // The count runs on from case to case, so each case compares with its own start.
        const int steps = doc->done;
        c.edit();
        EXPECT_EQ(a->bounds(), c.after);
        EXPECT_EQ(b->bounds(), Rect(150, 100, 40, 30));
        // The gestures have several drag points and the keys several presses, yet each must add
        // exactly one change.
        EXPECT_EQ(doc->done, steps + 1);
        EXPECT_EQ(menuTitle("undoChange:"), QStringLiteral("Undo %1").arg(QLatin1String(c.title)));
        expectScreenIsFullRender("after the edit");

        undo();
        EXPECT_EQ(a->bounds(), Rect(20, 20, 40, 30));
        EXPECT_EQ(menuTitle("redoChange:"), QStringLiteral("Redo %1").arg(QLatin1String(c.title)));
        expectScreenIsFullRender("after its undo");
        redo();
        EXPECT_EQ(a->bounds(), c.after);
        expectScreenIsFullRender("after its redo");
        // Every case puts its graphics at the same places, so leftovers would lie under the next
        // case's clicks.
        view->removeGraphic(a);
        view->removeGraphic(b);
    }
}

TEST_F(MouseTest, EachKnobResizesItsCornerOrSideAndAlternateKeepsTheRatio)
{
    // The first eight cases use the default frame and no keys; the last one sets both. A corner
    // knob follows the mouse both ways: the lower left one dragged by (-10, -10) moves the origin
    // to (10, 10) and makes the size 50 x 40. A side knob ignores the other axis: "left" also goes
    // up by 10, but the height stays 30. With Alternate the 40 x 20 frame keeps its ratio 2, so a
    // height of 30 gives a width of 60.
    const struct {
        const char* knob;
        Point from, to;
        Rect after;
        Qt::KeyboardModifiers keys = Qt::NoModifier;
        Rect frame = Rect(20, 20, 40, 30);
    } cases[] = {
        { "lower left", { 20, 20 }, { 10, 10 }, Rect(10, 10, 50, 40) },
        { "left", { 20, 35 }, { 10, 45 }, Rect(10, 20, 50, 30) },
        { "upper left", { 20, 50 }, { 10, 60 }, Rect(10, 20, 50, 40) },
        { "top", { 40, 50 }, { 50, 60 }, Rect(20, 20, 40, 40) },
        { "upper right", { 60, 50 }, { 70, 60 }, Rect(20, 20, 50, 40) },
        { "right", { 60, 35 }, { 70, 25 }, Rect(20, 20, 50, 30) },
        { "lower right", { 60, 20 }, { 70, 10 }, Rect(20, 10, 50, 40) },
        { "bottom", { 40, 20 }, { 30, 10 }, Rect(20, 10, 40, 40) },
        // 80 x 30 is too wide for the ratio 2: the width follows the height.
        { "upper right with Alternate", { 60, 40 }, { 100, 50 }, Rect(20, 20, 60, 30), Qt::AltModifier,
            Rect(20, 20, 40, 20) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.knob);
        const GraphicPtr g = add(c.frame);
        select({ g });
        // Taken after the graphic is added and selected, so the comparison below covers the resize
        // alone.
        const int steps = doc->done;
        gesture({ c.from, c.to }, { c.keys });
        EXPECT_EQ(g->bounds(), c.after);
        EXPECT_EQ(doc->done, steps + 1);
        EXPECT_EQ(menuTitle("undoChange:"), QStringLiteral("Undo Resize"));
        undo();
        EXPECT_EQ(g->bounds(), c.frame);
        view->removeGraphic(g);
    }
}

TEST_F(MouseTest, AClickOnASelectedUnfilledShapeGoesThroughToTheGraphicBehind)
{
    for (const bool filled : { false, true }) {
        SCOPED_TRACE(filled ? "filled" : "unfilled");
        const GraphicPtr back = add(Rect(40, 40, 40, 40));
        // Added after back, so it lies in front of it, and it covers back entirely.
        const GraphicPtr front = add(Rect(20, 20, 100, 100));
        front->setFill(filled ? 2 : 0);
        select({ front });
        // The point is inside both boxes and 30 points away from the edges of the front one, so an
        // unfilled front is hit only in its empty middle.
        click(Point(50, 50));
        EXPECT_EQ(selection(), filled ? GraphicList({ front }) : GraphicList({ back }));
        // Press and release are at the same point, so whichever graphic takes the click, neither
        // may move.
        EXPECT_EQ(front->bounds(), Rect(20, 20, 100, 100));
        EXPECT_EQ(back->bounds(), Rect(40, 40, 40, 40));
        EXPECT_EQ(doc->done, 0);
        expectScreenIsFullRender("after the click");
        view->removeGraphic(front);
        view->removeGraphic(back);
    }
}

TEST_F(MouseTest, KnobsArePaintedOverThePageAndGoWithTheSelection)
{
    const GraphicPtr a = add(Rect(40, 40, 60, 40));
    // The fill makes the inside of the box clickable; without it the clicks in the middle below
    // would not land on the graphic.
    a->setFill(2);
    const GraphicPtr b = add(Rect(160, 40, 60, 40));
    b->setFill(2);
    select({});
    // Knob squares are 7 pixels at 100 %, centred on the corners.
    auto knobPixels = [&](const GraphicPtr& g) {
        // Looks at the lower left corner only. The square of 8 points is just larger than a knob
        // at 100 %, and rounding outwards keeps its border pixels in.
        const Rect r = g->bounds();
        return view->widgetRectFromPage(Rect(r.minX() - 4, r.minY() - 4, 8, 8)).toAlignedRect();
    };
    // What the window's backing store holds, not a fresh picture of the
    // canvas: knobs the canvas forgot to repaint away would stay there.
    auto knobsShown = [&](const GraphicPtr& g) {
        // Pending paint events have to be delivered first, since the backing store changes only
        // when the widget is painted.
        QApplication::processEvents();
        // The paint device is a QImage only where Qt draws windows in software. With another kind
        // the cast gives null and the answer is false, so the checks that expect knobs fail
        // instead of passing unnoticed.
        const auto* stored = dynamic_cast<QImage*>(view->backingStore()->paintDevice());
        if (!stored)
            return false;
        // The backing store belongs to the whole top-level window, so the canvas has to be cut out
        // at its offset in it.
        const QPoint offset = view->mapTo(view->topLevelWidget(), QPoint(0, 0));
        const QImage shown = stored->copy(QRect(offset, view->size())).convertToFormat(QImage::Format_RGB32);
        // The cached page has no knobs in it, so a difference inside the corner square means that
        // a knob is shown. Both pictures are brought to the same pixel format before they are
        // compared.
        return largestDifferenceIn(shown, view->cacheImage().convertToFormat(QImage::Format_RGB32), knobPixels(g)) > 0;
    };

    click(Point(70, 60));
    ASSERT_EQ(selection(), GraphicList({ a }));
    EXPECT_TRUE(knobsShown(a));
    EXPECT_FALSE(knobsShown(b));
    expectScreenIsFullRender("a selected");

    // Goes straight from one graphic to the other, so the knobs of the first must be cleared by
    // the change of selection and not by a click on empty page.
    click(Point(190, 60));
    ASSERT_EQ(selection(), GraphicList({ b }));
    EXPECT_FALSE(knobsShown(a)) << "the knobs of the graphic let go stay on the screen";
    EXPECT_TRUE(knobsShown(b));

    click(Point(300, 300));
    EXPECT_TRUE(selection().empty());
    // With nothing selected there is nothing to paint over the page, so the two pictures must be
    // equal to the last pixel.
    EXPECT_EQ(view->screenImage(), view->cacheImage().convertToFormat(QImage::Format_RGB32));
    expectScreenIsFullRender("nothing selected");
}

TEST_F(MouseTest, TheKnobsOfATurnedGraphicTurnWithIt)
{
    // 80 x 40 about its centre (140, 120), turned 30 degrees anticlockwise.
    const GraphicPtr g = add(Rect(100, 100, 80, 40));
    g->setFill(2);
    g->setRotation(30);
    select({ g });
    // Compares a small square around the page point on the screen with the same square of the
    // cached page, which lacks the knobs.
    auto knobShownAt = [&](double x, double y) {
        const QRect around
            = view->widgetRectFromPage(Rect(float(x) - 4, float(y) - 4, 8, 8)).toAlignedRect();
        return largestDifferenceIn(view->screenImage(), view->cacheImage().convertToFormat(QImage::Format_RGB32),
                   around)
            > 0;
    };
    // The corner (-40, -20) from the centre, turned by +30 and by -30 degrees.
    const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
    // With c = 0.866 and s = 0.5 the offset is (-34.6 + 10, -20 - 17.3), which puts the knob at
    // about (115.4, 82.7).
    EXPECT_TRUE(knobShownAt(140 - 40 * c + 20 * s, 120 - 40 * s - 20 * c));
    // The corner (40, -20) turned the other way, and the unturned corner.
    EXPECT_FALSE(knobShownAt(140 + 40 * c - 20 * s, 120 - 40 * s - 20 * c)) << "turned the wrong way";
    // This is the upper left corner before turning. Turned by 30 degrees it lies at about (95.4,
    // 117.3), far outside the square looked at.
    EXPECT_FALSE(knobShownAt(100, 140)) << "a knob where the unturned corner is";
}

TEST_F(MouseTest, ADragOfAnUnselectedGraphicSelectsAndMovesIt)
{
    const GraphicPtr a = add(Rect(20, 20, 40, 30));
    const GraphicPtr b = add(Rect(100, 20, 40, 30));
    // Starts with the other graphic selected, so the drag has to replace the selection before it
    // moves anything; otherwise b would move as well.
    select({ b });
    gesture({ Point(30, 30), Point(60, 60) });
    EXPECT_EQ(selection(), GraphicList({ a }));
    EXPECT_EQ(a->bounds(), Rect(50, 50, 40, 30));
    EXPECT_EQ(b->bounds(), Rect(100, 20, 40, 30));
    expectScreenIsFullRender("after the drag");
}

TEST_F(MouseTest, AClickOnTheSelectionWithoutMovingRecordsNothing)
{
    const GraphicPtr a = add(Rect(20, 20, 40, 30));
    select({ a });
    click(Point(30, 30));
    EXPECT_EQ(a->bounds(), Rect(20, 20, 40, 30));
    EXPECT_EQ(selection(), GraphicList({ a }));
    // A press on the selection could begin a move; with no distance covered it must not leave an
    // empty step to undo.
    EXPECT_EQ(doc->done, 0);
}

TEST_F(MouseTest, TheDebounceDropsShortQuickDragsInSecondsAndPoints)
{
    struct Case {
        const char* name;
        Point to;
        double seconds;
        bool kept;
    };
    // The cases sit on both sides of each limit. Within 10 s, 2 points each way are dropped and 3
    // points are kept. The time has to exceed 10 s before a short drag counts, so exactly 10 s
    // still drops it.
    const Case cases[] = {
        { "2 points each way within 10 s", Point(32, 32), 0.5, false },
        { "3 points one way within 10 s", Point(33, 30), 0.5, true },
        { "2 points after more than 10 s", Point(32, 32), 10.5, true },
        { "2 points after exactly 10 s", Point(32, 32), 10.0, false },
    };
    for (const Case& c : cases) {
        const GraphicPtr a = add(Rect(20, 20, 40, 30));
        select({ a });
        gesture({ Point(30, 30), c.to }, { Qt::NoModifier }, c.seconds);
        // A kept drag moves by the full distance from the press, without losing the first points:
        // to (33, 30) gives an origin of (23, 20).
        const Rect expected = c.kept ? Rect(20 + c.to.x - 30, 20 + c.to.y - 30, 40, 30) : Rect(20, 20, 40, 30);
        EXPECT_EQ(a->bounds(), expected) << c.name;
        expectScreenIsFullRender(c.name);
        view->removeGraphic(a);
    }
}

TEST_F(MouseTest, AlternateLocksTheDragToTheAxisItStartedOn)
{
    const GraphicPtr a = add(Rect(20, 20, 40, 30));
    select({ a });
    // Mostly across, then up and down while Alternate stays held: the row
    // is kept; released for the last step, the drag follows the mouse.
    gesture({ Point(30, 30), Point(50, 34), Point(70, 60), Point(80, 10) }, { Qt::AltModifier });
    // The mouse ends 50 to the right of the press, so x goes from 20 to 70. It also ends 20 below
    // it, but y stays at 20.
    EXPECT_EQ(a->bounds(), Rect(70, 20, 40, 30));

    const GraphicPtr b = add(Rect(150, 20, 40, 30));
    select({ b });
    gesture({ Point(160, 30), Point(170, 50), Point(175, 70), Point(175, 70) },
        { Qt::NoModifier, Qt::NoModifier, Qt::AltModifier, Qt::NoModifier });
    // The free step to (170, 50) moves the graphic by (10, 20). From then on x keeps that 10,
    // giving 160, while y follows the mouse to 40 above the press, giving 60.
    EXPECT_EQ(b->bounds().origin, Point(160, 60)) << "a free step, then Alternate locks to the column";
}

TEST_F(MouseTest, WithTheGridOnEveryDragMovesByWholeSteps)
{
    view->setGridSpacing(10);
    view->setGridEnabled(true);
    const GraphicPtr a = add(Rect(20, 20, 40, 30));
    select({ a });
    gesture({ Point(31, 32), Point(44, 47), Point(57, 53) });
    const Rect b = a->bounds();
    EXPECT_EQ(std::fmod(b.origin.x - 20, 10.f), 0) << b.origin.x;
    EXPECT_EQ(std::fmod(b.origin.y - 20, 10.f), 0) << b.origin.y;
    // The mouse goes 26 across and 21 up; in steps of 10 that becomes 30 and 20, so the origin
    // goes from (20, 20) to (50, 40).
    EXPECT_EQ(b.origin, Point(50, 40));
}

TEST_F(MouseTest, TheRubberBandSelectsTouchedOrWithAlternateEnclosedGraphics)
{
    const GraphicPtr inside = add(Rect(20, 20, 30, 30));
    const GraphicPtr across = add(Rect(80, 20, 60, 30));
    const GraphicPtr locked = add(Rect(20, 100, 30, 30));
    locked->setLocked(true);
    select({});

    // The band ends at (100, 140). It encloses the first box, covers only x from 80 to 100 of the
    // second, which reaches to 140, and encloses the locked one, so only the lock can keep that
    // out.
    gesture({ Point(10, 10), Point(60, 60), Point(100, 140) });
    EXPECT_TRUE(inside->isSelected());
    EXPECT_TRUE(across->isSelected());
    EXPECT_FALSE(locked->isSelected()) << "locked graphics are never selected";
    const GraphicList leftToRight = selection();

    // A click on empty page clears the selection, so the next band has to build it anew.
    click(Point(250, 180));
    gesture({ Point(100, 140), Point(10, 10) });
    EXPECT_EQ(selection(), leftToRight) << "drawn from right to left";

    click(Point(250, 180));
    // The press is made without Alternate and only the release has it, so the choice between
    // touched and enclosed is made at the end of the band.
    gesture({ Point(10, 10), Point(100, 140) }, { Qt::NoModifier, Qt::AltModifier });
    EXPECT_EQ(selection(), GraphicList({ inside })) << "Alternate at the release: enclosed only";

    // Shift keeps what was selected and adds to it.
    gesture({ Point(70, 10), Point(100, 60) }, { Qt::ShiftModifier });
    // The Shift band covers x from 70 to 100 and so misses this box; it is selected only because
    // Shift kept it.
    EXPECT_TRUE(inside->isSelected());
    EXPECT_TRUE(across->isSelected());
    EXPECT_EQ(doc->done, 0);
    expectScreenIsFullRender("after the bands");
}

// A rectangle that tells which knob its resize loop was started with.
class KnobRecorder : public Rectangle {
public:
    // Takes the place of the mouse loop: it notes the knob, sets a fixed size and returns at once
    // without waiting for events. The new size gives the undo below something to take back.
    void resizeByIn(const Event&, int corner, GraphicView*) override
    {
        knob = corner;
        setBounds(Rect(bounds().origin.x, bounds().origin.y, 80, 70));
    }
    int knob = 0;
};

TEST_F(MouseTest, AKnobOfTheSelectionStartsTheGraphicsResizeUnderOneChange)
{
    auto g = std::make_shared<KnobRecorder>();
    g->init();
    g->setBounds(Rect(40, 40, 40, 30));
    view->insertGraphic(g);
    select({ g });
    // The knobs sit on the corners and the middles of the edges.
    Point knobPoint;
    int expected = 0;
    // Tries the nine points of a 3 x 3 pattern over the box and keeps the first that answers with
    // a knob above 0. The test thus asks the graphic for its knob numbers and does not depend on
    // how they are assigned.
    for (float x : { 40.f, 60.f, 80.f })
        for (float y : { 40.f, 55.f, 70.f }) {
            const int k = g->knobHit(Point(x, y));
            if (k > 0 && !expected) {
                expected = k;
                knobPoint = Point(x, y);
            }
        }
    ASSERT_GT(expected, 0) << "a selected rectangle shows knobs";
    click(knobPoint);
    EXPECT_EQ(g->knob, expected);
    EXPECT_EQ(doc->done, 1);
    EXPECT_EQ(view->resizeChangeFor(g)->className(), "ResizeGraphicsChange");
    undo();
    // The override left the box at 80 x 70, so getting the old size back shows that the change
    // recorded the bounds before the resize began.
    EXPECT_EQ(g->bounds(), Rect(40, 40, 40, 30));
}

TEST_F(MouseTest, ControlShiftZoomsToABandOrOneStepAndWithAlternateOut)
{
    add(Rect(20, 20, 40, 30));
    const float start = view->zoom();
    // Control is the Meta key.
    gesture({ Point(10, 10), Point(50, 50) }, { Qt::MetaModifier | Qt::ShiftModifier });
    const float stepIn = view->zoom();
    EXPECT_EQ(stepIn, GraphicViewKestrin::zoomInStep(start)) << "a band under 64 points zooms one step";

    click(Point(10, 10), Qt::MetaModifier | Qt::ShiftModifier | Qt::AltModifier);
    EXPECT_EQ(view->zoom(), GraphicViewKestrin::zoomOutStep(stepIn));

    // Read again, because a step in followed by a step out need not end at the starting zoom.
    const float before = view->zoom();
    gesture({ Point(20, 20), Point(100, 100) }, { Qt::MetaModifier | Qt::ShiftModifier });
    EXPECT_GT(view->zoom(), before);
    EXPECT_NE(view->zoom(), GraphicViewKestrin::zoomInStep(before)) << "zoomed onto the band, not by one step";
}

TEST_F(MouseTest, AnEditingToolEditsItsGraphicsInPlaceAndADoubleClickReachesTheSelection)
{
    auto note = std::make_shared<InPlaceNote>();
    note->init();
    note->setBounds(Rect(20, 20, 40, 30));
    // The click with the tool has to find a graphic that is not selected beforehand.
    note->deselect();
    view->insertGraphic(note);
    chooseTool(QStringLiteral("InPlaceNote"));

    click(Point(30, 30));
    EXPECT_EQ(note->edits, std::vector<bool>({ true })) << "a click with its tool edits it";
    EXPECT_EQ(view->glist().size(), 1u);
    EXPECT_EQ(doc->done, 0);

    // Elsewhere the tool makes one, which starts editing at once.
    gesture({ Point(100, 20), Point(150, 60) });
    ASSERT_EQ(view->glist().size(), 2u);
    // New graphics go to the front of the list, so the one just made is its first entry.
    const auto made = std::dynamic_pointer_cast<InPlaceNote>(view->glist().front());
    ASSERT_TRUE(made);
    EXPECT_EQ(made->edits, std::vector<bool>({ false }));
    EXPECT_EQ(menuTitle("undoChange:"), QStringLiteral("Undo New %1").arg(made->title()));

    // With the pointer, a double click on the selected graphic reaches it,
    // then goes on as a single click: it stays selected where it was.
    chooseTool(QStringLiteral("pointer"));
    auto box = std::make_shared<DoubleClickBox>();
    box->init();
    box->setBounds(Rect(200, 20, 40, 30));
    view->insertGraphic(box);
    select({ box });
    // Both presses are plain press events at the same point, and the last number in each entry is
    // its time. The second press comes 100 after the first, close enough to count as a double
    // click.
    post({ { QEvent::MouseButtonPress, Point(210, 30) }, { QEvent::MouseButtonRelease, Point(210, 30), {}, 20 },
        { QEvent::MouseButtonPress, Point(210, 30), {}, 100 },
        { QEvent::MouseButtonRelease, Point(210, 30), {}, 120 } });
    EXPECT_EQ(box->heard, 1);
    EXPECT_EQ(selection(), GraphicList({ box }));
    EXPECT_EQ(box->bounds(), Rect(200, 20, 40, 30));
    // The earlier note must not be edited again once the pointer is the tool.
    EXPECT_EQ(note->edits.size(), 1u);
    expectScreenIsFullRender("after the double click");
}

} // namespace
} // namespace moldra::test
