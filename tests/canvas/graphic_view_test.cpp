// The page canvas's core: the lists and the selection, moving, resizing and
// deleting through the canvas, redrawing only what an edit damaged, placing
// new graphics, bounding boxes and group checks, the rectangle helpers, the
// page's frame, the grid and the graphics' grid helpers, scrolling.

#include "canvas_fixture.h"

#include "graphics/group.h"
#include "graphics/kn_rect.h"
#include "graphics/rectangle.h"

#include "canvas/canvas_roles.h"
#include "canvas/graphic_view_selection.h"

#include "framework/app_kestrin.h"
#include "framework/defaults_helpers.h"

#include "platform/alert.h"
#include "platform/modal_driver.h"
#include "platform/window.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include <cmath>
#include <vector>

namespace moldra::test {
namespace {

// A page that counts its window flushes and lets a test mark its cache.
class CountingCanvas : public GraphicViewKestrin {
public:
    // Raised on each call of flushWindow. Tests read it before and after a command, so an equal
    // count means that the command sent nothing to the window.
    int flushes = 0;
    int linkPanelUpdates = 0;
    // Hands out the cache itself, not a copy. A test paints into it and looks again later: pixels
    // that a redraw covered have lost the paint, the others still show it.
    QImage& cache() { return cacheImage_; }
    void updateLinksPanel() override { ++linkPanelUpdates; }

protected:
    void flushWindow() override
    {
        ++flushes;
        GraphicViewKestrin::flushWindow();
    }
};

// A rectangle that will not go into a group.
class LoneRectangle : public Rectangle {
public:
    bool canBeGrouped() const override { return false; }
};

// Receives the rulers' message from the canvas's responder chain.
class RulerProbe : public Responder {
public:
    bool respondsToAction(std::string_view action) const override { return action == "updateRulers:"; }
    bool performAction(std::string_view, Object* sender) override
    {
        auto* mark = dynamic_cast<KNRect*>(sender);
        // A sender that is not a KNRect is noted as an empty entry rather than skipped, so the
        // size of marks counts the messages and has_value tells whether a rectangle came along.
        marks.push_back(mark ? std::optional<Rect>(mark->rect()) : std::nullopt);
        return true;
    }
    std::vector<std::optional<Rect>> marks;
};

// The inspector panel as the canvas sees it.
class InspectorProbe : public Object, public CanvasInspectorRole {
public:
    void loadInspectorsIn(const GraphicList& selection, GraphicView* view) override
    {
        loads.push_back(selection);
        lastView = view;
    }
    void loadGraphic(Graphic*) override { }
    std::vector<GraphicList> loads;
    GraphicView* lastView = nullptr;
};

class GraphicViewTest : public CanvasTest {
protected:
    static std::shared_ptr<CountingCanvas> page(float width = 200, float height = 150)
    {
        auto view = std::make_shared<CountingCanvas>();
        view->initWithFrame(Rect(0, 0, width, height));
        return view;
    }

    // A filled, outlined rectangle, not selected.
    static GraphicPtr box(const Rect& bounds, const Color& fill = Color::calibratedRGB(0.2f, 0.5f, 0.9f))
    {
        return filledBox(bounds, fill);
    }

    // Builds the group around the plain, not the extended, box of its members. It is deselected
    // because insertGraphic puts a selected graphic into the page's selection, and the tests want
    // the group outside it until they select it themselves.
    static GraphicPtr groupOf(const GraphicList& list)
    {
        auto group = std::make_shared<Group>();
        group->initListBounds(list, GraphicView::getBBoxOfArrayExtended(list, false));
        group->deselect();
        return group;
    }

    // Compares the cache, which edits patch piece by piece, with a fresh rendering of the page. An
    // edit that redrew too small an area leaves stale pixels in the cache and shows up here; a
    // largest difference of 1 still passes. The sizes are checked first, since the comparison goes
    // pixel by pixel.
    static void expectWholePage(CountingCanvas& view, const char* when)
    {
        const QImage whole = view.renderPageArea(Rect(), false);
        ASSERT_EQ(whole.size(), view.cacheImage().size()) << when;
        EXPECT_LE(largestDifference(view.cacheImage(), whole), 1) << when << " at zoom " << view.zoom();
    }
};

TEST_F(GraphicViewTest, InsertingPutsTheGraphicInFrontAndRemovingTakesOnlyWhatIsThere)
{
    auto view = page();
    const GraphicPtr a = box(Rect(10, 10, 40, 30));
    a->select();
    view->insertGraphic(a);
    const GraphicPtr b = box(Rect(60, 20, 40, 30));
    view->insertGraphic(b);
    ASSERT_EQ(view->glist(), (GraphicList { b, a }));
    EXPECT_EQ(view->selectedGraphics(), (GraphicList { a }));
    EXPECT_FALSE(view->selection().groupInSlist());

    // A selected graphic goes first into the selection as well.
    const GraphicPtr c = box(Rect(100, 60, 30, 30));
    c->select();
    view->insertGraphic(c);
    EXPECT_EQ(view->glist(), (GraphicList { c, b, a }));
    EXPECT_EQ(view->selectedGraphics(), (GraphicList { c, a }));
    // selectedGraphic answers for a selection of exactly one. With c and a selected it is null;
    // once a has been removed, further down, it gives c.
    EXPECT_EQ(view->selection().selectedGraphic(), nullptr);

    // An unselected group still marks that the selection may hold one.
    const GraphicPtr group = groupOf({ box(Rect(20, 90, 20, 20)), box(Rect(50, 95, 20, 20)) });
    view->insertGraphic(group);
    // The flag reads true although the selection holds no group, so it can serve as a hint to look
    // closer but not as proof of a selected group.
    EXPECT_TRUE(view->selection().groupInSlist());
    EXPECT_EQ(view->selectedGraphics().size(), 2u);
    expectWholePage(*view, "after the inserts");

    // Nothing, or a graphic that is not on the page: no change, no redraw.
    const QImage before = view->cacheImage();
    const int flushes = view->flushes;
    view->insertGraphic(nullptr);
    view->removeGraphic(nullptr);
    view->removeGraphic(box(Rect(0, 0, 200, 150), Color::red()));
    EXPECT_EQ(view->glist().size(), 4u);
    EXPECT_EQ(view->flushes, flushes);
    EXPECT_EQ(largestDifference(view->cacheImage(), before), 0);

    // Taking the group out works the group flag out again.
    view->removeGraphic(group);
    EXPECT_FALSE(view->selection().groupInSlist());
    view->removeGraphic(a);
    EXPECT_EQ(view->glist(), (GraphicList { c, b }));
    EXPECT_EQ(view->selectedGraphics(), (GraphicList { c }));
    EXPECT_EQ(view->selection().selectedGraphic(), c.get());
    expectWholePage(*view, "after the removals");
}

// Both selectAll and deselectAll bring the cache up to date whoever asks, yet they flush just when
// the sender is not the page itself; null counts as someone else. A caller that passes the page
// has to see to the flush on its own.
TEST_F(GraphicViewTest, TheSelectionFollowsTheFlagsAndFlushesOnlyForOthers)
{
    auto view = page();
    const GraphicPtr back = box(Rect(10, 10, 30, 30));
    const GraphicPtr locked = box(Rect(50, 10, 30, 30));
    const GraphicPtr front = box(Rect(90, 10, 30, 30));
    for (const GraphicPtr& g : { back, locked, front })
        view->insertGraphic(g);
    locked->lockGraphic();
    // The lock was set on the graphic directly, so the page's own flag is worked out again before
    // it is read.
    view->resetLockedFlag();
    EXPECT_TRUE(view->locked());

    int flushes = view->flushes;
    view->selectAll(view.get());
    EXPECT_EQ(view->selectedGraphics(), (GraphicList { front, back }));
    EXPECT_FALSE(locked->isSelected());
    EXPECT_TRUE(view->gv2Flags().selectAll);
    EXPECT_EQ(view->flushes, flushes);
    expectWholePage(*view, "knobs of everything");

    view->deselectAll(view.get());
    EXPECT_TRUE(view->hasEmptySelection());
    EXPECT_FALSE(front->isSelected());
    EXPECT_EQ(view->flushes, flushes);
    expectWholePage(*view, "no knobs");

    view->selectAll(nullptr);
    EXPECT_GT(view->flushes, flushes);
    flushes = view->flushes;
    view->deselectAll(nullptr);
    EXPECT_GT(view->flushes, flushes);
    // With nothing to do nothing is flushed.
    flushes = view->flushes;
    view->deselectAll(nullptr);
    EXPECT_EQ(view->flushes, flushes);

    // One graphic becomes the only selection.
    view->selection().selectGraphic(back);
    view->selection().selectGraphic(front);
    EXPECT_EQ(view->selectedGraphics(), (GraphicList { front }));
    EXPECT_FALSE(back->isSelected());
    expectWholePage(*view, "one selected");

    // Flags changed directly: the list is rebuilt in page order.
    back->select();
    locked->select();
    // select() sets the graphic's flag and not the page's list, hence this call. The order of the
    // calls does not matter: back was selected before locked but comes last. A locked graphic that
    // is selected this way stays in the list, while selectAll passes it over.
    view->getSelection();
    EXPECT_EQ(view->selectedGraphics(), (GraphicList { front, locked, back }));

    locked->unlockGraphic();
    view->resetLockedFlag();
    EXPECT_FALSE(view->locked());
}

// Each round leaves a mark in the cache, edits the moving box and then checks two things: the mark
// is still there, so the redraw was limited, and everything else equals a fresh rendering, so the
// redraw was large enough. The round ends by putting size and position back, so that the next zoom
// starts from the same place.
TEST_F(GraphicViewTest, AnEditRedrawsOnlyTheAreaItDamagedRoundedOutToWholePixels)
{
    auto view = page(240, 180);
    const GraphicPtr still = box(Rect(150, 110, 60, 40), Color::calibratedRGB(0.9f, 0.3f, 0.2f));
    // The fractional origin puts edges between pixels: at zoom 1.1 the left edge 20.5 falls at
    // 22.55, so a damaged area rounded to the nearest pixel would start at 23 and miss column 22.
    const GraphicPtr moving = box(Rect(20.5f, 30.25f, 50, 35));
    view->insertGraphic(still);
    view->insertGraphic(moving);
    const QRgb marker = qRgb(255, 0, 255);

    for (float zoom : { 1.0f, 0.3f, 1.1f, 1.5f, 2.6666667f }) {
        view->setZoom(zoom);
        // A mark in a corner far from the edits: only a redraw of that
        // corner would remove it.
        const QRect markArea(view->cache().width() - 6, 1, 4, 4);
        // The fill is undone below for everything but markArea. At zoom 0.3 the cache is about 72
        // pixels wide and the mark starts near 66, just right of the unmoved box, whose bounds end
        // at 210 * 0.3 = 63. Moving either one closer would let them overlap there.
        view->cache().fill(marker);
        QImage whole = view->renderPageArea(Rect(), false);
        {
            // Everything but the mark renders again.
            QImage& cache = view->cache();
            for (int y = 0; y < cache.height(); ++y)
                for (int x = 0; x < cache.width(); ++x)
                    if (!markArea.contains(x, y))
                        cache.setPixel(x, y, whole.pixel(x, y));
        }

        view->selection().selectGraphic(moving);
        view->moveGraphicsByAndDraw(Point(9, -6), true);
        // From 20.5 a move by 9 leads to 29.5; the allowance is one pixel, expressed in points.
        EXPECT_NEAR(moving->bounds().minX(), 29.5f, 1 / zoom) << zoom;
        // This is 20 points narrower and 25 taller than 50 by 35, so the redraw has to clear what
        // the old shape covered and also paint what the new one adds.
        view->graphicsPerformWith("sizeTo:", AttributeValue(Size(30, 60)));
        EXPECT_EQ(moving->bounds().size, Size(30, 60));
        view->graphicsPerform([](Graphic& g) { g.changeColor(Color::calibratedRGB(0.1f, 0.8f, 0.1f)); });

        whole = view->renderPageArea(Rect(), false);
        EXPECT_EQ(view->cacheImage().pixel(markArea.center()), marker) << "zoom " << zoom;
        // The mark is copied into the expected picture, so that the comparison below can take the
        // whole image.
        for (int y = markArea.top(); y <= markArea.bottom(); ++y)
            for (int x = markArea.left(); x <= markArea.right(); ++x)
                whole.setPixel(x, y, marker);
        EXPECT_LE(largestDifference(view->cacheImage(), whole), 1) << "zoom " << zoom;

        // A move without drawing leaves the cache alone (the drag loop
        // redraws itself).
        const QImage before = view->cacheImage();
        view->moveGraphicsByAndDraw(Point(5, 5), false);
        EXPECT_EQ(largestDifference(view->cacheImage(), before), 0);
        view->moveGraphicsByAndDraw(Point(-5, -5), false);

        // Cleaning up redraws all of the page.
        view->cleanUpDirt(nullptr);
        expectWholePage(*view, "after cleaning up");
        view->graphicsPerformWith("sizeTo:", AttributeValue(Size(50, 35)));
        view->moveGraphicsByAndDraw(Point(-9, 6), true);
        view->deselectAll(view.get());
    }
}

TEST_F(GraphicViewTest, ANewFrontmostGraphicIsDrawnOnTopOfTheCache)
{
    auto view = page();
    view->insertGraphic(box(Rect(10, 10, 80, 60), Color::red()));
    view->setZoom(1.5f);
    const GraphicPtr g = box(Rect(40, 30, 70, 50));
    // On the page without a redraw, as a creation loop leaves it.
    view->glist().insert(view->glist().begin(), g);
    // Draws just this graphic over the existing cache, without rendering what lies below it. The
    // picture comes out right because g is first in the list; a graphic further back would be
    // painted over those in front of it.
    view->cacheGraphic(g.get());
    expectWholePage(*view, "after cacheGraphic");
    view->cacheGraphic(nullptr);
}

TEST_F(GraphicViewTest, DeleteTakesTheSelectionAwayAndKeepsTheRestInOrder)
{
    auto view = page();
    const GraphicPtr d = box(Rect(10, 10, 30, 30));
    const GraphicPtr c = box(Rect(30, 20, 30, 30));
    const GraphicPtr b = groupOf({ box(Rect(60, 60, 20, 20)), box(Rect(90, 60, 20, 20)) });
    const GraphicPtr a = box(Rect(100, 90, 40, 30));
    for (const GraphicPtr& g : { d, c, b, a })
        view->insertGraphic(g);
    ASSERT_EQ(view->glist(), (GraphicList { a, b, c, d }));

    // Nothing selected: nothing happens.
    view->delete_(nullptr);
    EXPECT_EQ(view->glist().size(), 4u);

    b->select();
    d->select();
    // The flags set above are not yet in the selection list. getSelection gathers them and works
    // out the group flag as well, which the next line checks.
    view->getSelection();
    EXPECT_TRUE(view->selection().groupInSlist());
    view->deleteBackward(nullptr);
    EXPECT_EQ(view->glist(), (GraphicList { a, c }));
    EXPECT_TRUE(view->hasEmptySelection());
    EXPECT_FALSE(view->selection().groupInSlist());
    // Active again, so that an undo shows them.
    EXPECT_TRUE(b->isActive());
    // The test's own pointers still hold b and d, so their state can be read after the page has
    // let go of them.
    EXPECT_TRUE(d->isActive());
    expectWholePage(*view, "after delete");
}

TEST_F(GraphicViewTest, BoundingBoxesAreWholePointsUnlessExtraPrecise)
{
    EXPECT_EQ(GraphicView::getBBoxOfArray({}), Rect());
    EXPECT_EQ(GraphicView::getBestBBoxOfArray({}), Rect());

    const GraphicPtr half = box(Rect(0.5f, 0.5f, 10, 10));
    // Both x and y run from 0.5 to 10.5; rounded down and up they become 0 and 11.
    EXPECT_EQ(GraphicView::getBBoxOfArrayExtended({ half }, false), Rect(0, 0, 11, 11));
    const Rect extended = GraphicView::getBBoxOfArray({ half });
    EXPECT_LT(extended.minX(), 0);
    EXPECT_EQ(extended.minX(), std::floor(extended.minX()));
    EXPECT_EQ(extended.maxX(), std::ceil(extended.maxX()));
    // A plain filled rectangle with an outline needs only its bounds.
    EXPECT_EQ(GraphicView::getBestBBoxOfArray({ half }), Rect(0, 0, 11, 11));
    EXPECT_FALSE(needExtendedBounds(half.get()));

    const GraphicPtr other = box(Rect(20, -5, 5, 5));
    // Together the boxes run from 0.5 to 25 across and from -5 to 10.5 in y. Rounded outwards that
    // is 0 to 25 and -5 to 11, a box of 25 by 16.
    EXPECT_EQ(GraphicView::getBBoxOfArrayExtended({ half, other }, false), Rect(0, -5, 25, 16));

    // The setting acts on the very next call. It is put back at the end so that it does not stay
    // on beyond this check; EXPECT does not stop a test, so the reset is reached even when the
    // comparison fails.
    KNWriteDefaultBoolValue(QStringLiteral("Extra_Precise"), true);
    EXPECT_EQ(GraphicView::getBBoxOfArrayExtended({ half }, false), Rect(0.5f, 0.5f, 10, 10));
    KNWriteDefaultBoolValue(QStringLiteral("Extra_Precise"), false);
}

TEST_F(GraphicViewTest, GroupChecks)
{
    auto view = page();
    const GraphicPtr r1 = box(Rect(0, 0, 10, 10));
    const GraphicPtr r2 = box(Rect(20, 0, 10, 10));
    auto lone = made<LoneRectangle>(Rect(40, 0, 10, 10));
    const GraphicPtr group = groupOf({ box(Rect(0, 0, 5, 5)), box(Rect(6, 0, 5, 5)) });

    struct Case {
        GraphicList list;
        bool canGroup;
        bool canBeGrouped;
        bool groupLike;
    };
    // The empty list and the single graphic tell the two questions apart: canBeGrouped fails when
    // a member objects, so it holds with no member at all, while canGroup also wants at least two.
    // A group among the members is no obstacle to either.
    const std::vector<Case> cases = {
        { {}, false, true, false },
        { { r1 }, false, true, false },
        { { r1, r2 }, true, true, false },
        { { r1, lone }, false, false, false },
        { { r1, group }, true, true, true },
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(canGroup(c.list), c.canGroup) << i;
        EXPECT_EQ(canBeGrouped(c.list), c.canBeGrouped) << i;
        EXPECT_EQ(checkForGroup(view.get(), c.list), c.groupLike) << i;
    }
    EXPECT_TRUE(view->isGroupLike(group.get()));
    EXPECT_FALSE(view->isGroupLike(r1.get()));
    EXPECT_FALSE(view->isGroupLike(nullptr));
}

TEST_F(GraphicViewTest, RectangleHelpers)
{
    EXPECT_EQ(regionFromCorners(Point(10, 50), Point(30, 20)), Rect(10, 20, 20, 30));
    EXPECT_EQ(regionFromCorners(Point(7, 8), Point(7, 8)), Rect(7, 8, 0, 0));

    Rect r(99, 99, 99, 99);
    // The four numbers are two opposite corners, and the old contents of r are overwritten. Here y
    // goes from 5 down to 0, so the smaller value becomes the origin and the height is 5.
    getRectFromBBox(&r, 5, 5, 15, 0);
    EXPECT_EQ(r, Rect(5, 0, 10, 5));

    struct Grow {
        Point p;
        Rect expected;
    };
    // Growing keeps the opposite edge in place: x -5 moves the origin left and widens 10 to 15.
    // The point (12, 12) changes just the size, and one inside changes nothing.
    for (const Grow& g : std::vector<Grow> { { Point(-5, 3), Rect(-5, 0, 15, 10) },
             { Point(12, 12), Rect(0, 0, 12, 12) }, { Point(4, 4), Rect(0, 0, 10, 10) } }) {
        Rect grown(0, 0, 10, 10);
        addPointToRegion(&g.p, &grown);
        EXPECT_EQ(grown, g.expected) << g.p.x << "," << g.p.y;
    }

    EXPECT_TRUE(rectContainsRect(Rect(0, 0, 100, 100), Rect(1, 1, 98, 98)));
    // The shared left edge at x 0 is what fails here; the rectangle above keeps 1 point clear on
    // each side.
    EXPECT_FALSE(rectContainsRect(Rect(0, 0, 100, 100), Rect(0, 1, 98, 98)));

    // Already inside: nothing. Sticking out right: moved just enough. Wider:
    // centred, origin rounded down.
    Rect page(0, 0, 200, 150);
    Rect inside(10, 10, 20, 20);
    EXPECT_FALSE(ASContainRect(&page, &inside));
    EXPECT_EQ(page, Rect(0, 0, 200, 150));
    Rect out(190, 10, 30, 20);
    EXPECT_TRUE(ASContainRect(&page, &out));
    EXPECT_EQ(page, Rect(20, 0, 200, 150));
    page = Rect(0, 0, 200, 150);
    Rect wide(-20, 10, 245, 20);
    EXPECT_TRUE(ASContainRect(&page, &wide));
    // 245 is 45 wider than the page, and half of that is 22.5. The centred origin is then -20 +
    // 22.5 = 2.5, rounded down to 2.
    EXPECT_EQ(page.origin.x, std::floor(-20 + 45 / 2.0f));
}

TEST_F(GraphicViewTest, PlacingBringsTheGraphicOntoThePageAndAsksAboutTooLargeOnes)
{
    auto view = page();
    const GraphicPtr first = box(Rect(10, 10, 20, 20));
    first->select();
    view->insertGraphic(first);

    // Over the right edge: moved left just enough. New graphics come
    // selected.
    const GraphicPtr edge = box(Rect(0, 0, 50, 40));
    edge->select();
    ASSERT_EQ(view->placeGraphicAt(edge, Point(190, 75)), edge);
    // The extended bounds count here, not the plain ones. They have to end between 199 and 200;
    // ending further left would mean that the graphic was moved more than needed.
    EXPECT_LE(edge->extendedBounds().maxX(), 200);
    EXPECT_GE(edge->extendedBounds().maxX(), 199);
    EXPECT_EQ(view->glist().front(), edge);
    EXPECT_EQ(view->selectedGraphics(), (GraphicList { edge }));
    EXPECT_FALSE(first->isSelected());

    struct Answer {
        const char* button;
        bool placed;
        Size size;
    };
    // Scale: min(200 / 300, 150 / 40) * 0.95 of each side, whole points.
    const std::vector<Answer> answers = { { "AlertDefaultButton", true, Size(190, 25) },
        { "AlertAlternateButton", true, Size(300, 40) }, { "AlertOtherButton", false, Size(300, 40) } };
    // For 300 by 40 the factor is 200 / 300 * 0.95 = 0.633, which gives 190 by 25.33 and so a
    // height of 25. The page keeps what earlier rounds placed, hence the count taken anew in each
    // round.
    for (const Answer& a : answers) {
        const GraphicPtr wide = box(Rect(0, 0, 300, 40));
        wide->select();
        const std::size_t count = view->glist().size();
        QString title;
        // Set up before the call, because placeGraphicAt does not return until the alert has been
        // answered; the lambda runs inside that call.
        whenModal([&](QWidget* alert) {
            if (auto* label = alert->findChild<QLabel*>(QStringLiteral("AlertMessage")))
                title = label->text();
            auto* b = alert->findChild<QPushButton*>(QString::fromLatin1(a.button));
            ASSERT_NE(b, nullptr) << a.button;
            QTest::mouseClick(b, Qt::LeftButton);
        });
        const GraphicPtr placed = view->placeGraphicAt(wide, Point(100, 75));
        EXPECT_EQ(title, QStringLiteral("The image is too large to fit. Scale it to fit?"));
        EXPECT_EQ(placed != nullptr, a.placed) << a.button;
        EXPECT_EQ(view->glist().size(), count + (a.placed ? 1 : 0)) << a.button;
        EXPECT_EQ(wide->bounds().size, a.size) << a.button;
        if (a.placed) {
            // Centred on the page when wider, else inside it.
            const Rect e = wide->extendedBounds();
            // The unscaled graphic stays wider than the page, so its middle has to be near 100.
            // The scaled one has to lie inside the page grown by 1 point on each side, since a
            // negative inset enlarges.
            if (e.width() > 200)
                EXPECT_NEAR(e.midX(), 100, 1) << a.button;
            else
                EXPECT_TRUE(rectContainsRect(insetRect(view->bounds(), -1, -1), e)) << a.button;
        }
    }
    expectWholePage(*view, "after placing");
}

TEST_F(GraphicViewTest, AFrameOfAnotherSizeRendersTheWholePageAgain)
{
    auto view = page();
    view->insertGraphic(box(Rect(20, 20, 100, 60)));
    view->setZoom(0.5f);
    ASSERT_EQ(view->zoom(), 0.5f);
    view->cache().fill(Qt::black);
    const QImage marked = view->cacheImage();

    // Setting the size that the frame already has must keep the cache, so the black fill survives.
    view->setFrameSize(view->frame().size);
    EXPECT_EQ(largestDifference(view->cacheImage(), marked), 0);

    view->setFrameSize(Size(151, 101));
    // The bounds are the frame divided by the zoom: 151 / 0.5 = 302 and 101 / 0.5 = 202. The cache
    // follows the frame instead.
    EXPECT_EQ(view->bounds().size, Size(302, 202));
    EXPECT_EQ(view->cacheImage().size(), QSize(151, 101));
    expectWholePage(*view, "after the frame change");
}

TEST_F(GraphicViewTest, TheGridSnapsPointsAndGraphics)
{
    auto view = page();
    EXPECT_EQ(view->gridSpacingRegardless(), 10);
    EXPECT_FALSE(view->gridIsEnabled());
    // With the grid off gridSpacing reports 1, so snapping comes down to rounding to whole points;
    // the distance that was set stays available through gridSpacingRegardless.
    EXPECT_EQ(view->gridSpacing(), 1);
    // Snapping off: whole points.
    EXPECT_EQ(view->grid(Point(13.4f, 17.6f)), Point(13, 18));
    const GraphicPtr loose = box(Rect(3.4f, 4.6f, 21, 18));
    loose->alignToGrid(view.get());
    EXPECT_EQ(loose->bounds(), Rect(3, 5, 21, 18));

    view->setGridEnabled(true);
    EXPECT_EQ(view->gridSpacing(), 10);
    struct Snap {
        Point p, expected;
    };
    // Halves go to the larger value on both sides of zero: 15 becomes 20, but -15 becomes -10 and
    // not -20.
    for (const Snap& s : std::vector<Snap> { { Point(13, 17), Point(10, 20) }, { Point(15, -15), Point(20, -10) },
             { Point(-4.9f, 4.9f), Point(0, 0) } })
        EXPECT_EQ(view->grid(s.p), s.expected) << s.p.x << "," << s.p.y;

    const GraphicPtr g = box(Rect(3, 4, 21, 18));
    g->sizeToGrid(view.get());
    // sizeToGrid snaps origin and size: 3 and 4 go to 0, 21 and 18 to 20. alignToGrid, below,
    // snaps the origin and leaves the size at 21 by 18.
    EXPECT_EQ(g->bounds(), Rect(0, 0, 20, 20));
    const GraphicPtr h = box(Rect(13, 17, 21, 18));
    h->alignToGrid(view.get());
    EXPECT_EQ(h->bounds(), Rect(10, 20, 21, 18));

    // A turned graphic's outer bounds follow the snapped frame.
    const GraphicPtr turned = box(Rect(33, 44, 30, 10));
    const float angle = 45;
    turned->changeRotation(&angle);
    const Rect outerBefore = turned->extendedBounds();
    turned->alignToGrid(view.get());
    // The frame goes from (33, 44) to (30, 40), by -3 and -4, and the outer bounds of the turned
    // box have to shift by the same amounts.
    EXPECT_EQ(turned->bounds().origin, Point(30, 40));
    EXPECT_NEAR(turned->extendedBounds().minX(), outerBefore.minX() - 3, 0.01);
    EXPECT_NEAR(turned->extendedBounds().minY(), outerBefore.minY() - 4, 0.01);
    turned->sizeToGrid(view.get());
    EXPECT_EQ(turned->bounds(), Rect(30, 40, 30, 10));
}

TEST_F(GraphicViewTest, AGraphicShowsAPointOnTheRulersUpTheResponderChain)
{
    auto view = page();
    const GraphicPtr g = box(Rect(10, 10, 20, 20));
    // No rulers: nobody answers, nothing happens.
    g->showRulerPointIn(Point(1, 2), view.get());
    g->showRulerPointIn(Point(1, 2), nullptr);

    RulerProbe rulers;
    view->setNextResponder(&rulers);
    g->showRulerPointIn(Point(12.5f, 40), view.get());
    ASSERT_EQ(rulers.marks.size(), 1u);
    ASSERT_TRUE(rulers.marks[0].has_value());
    EXPECT_EQ(*rulers.marks[0], Rect(12.5f, 40, 0, 0));
    // The probe is declared after the page and so destroyed before it; unhooking it keeps the page
    // from holding a pointer to an object that is gone.
    view->setNextResponder(nullptr);
}

TEST_F(GraphicViewTest, ScrollingBringsPointsAndTheSelectionIntoView)
{
    auto view = page(240, 180);
    EXPECT_FALSE(view->canScroll());
    EXPECT_FALSE(view->scrollRectToVisible(Rect(0, 0, 10, 10)));

    QScrollArea area;
    area.resize(200, 150);
    // QScrollArea owns its widget and deletes it when it goes, but this page belongs to a shared
    // pointer. takeWidget at the end of the test hands it back in time; without that the page
    // would be deleted twice.
    area.setWidget(view.get());
    area.show();
    // At zoom 4 the page is 960 by 720 pixels in an area of 200 by 150, so at most about 50 by 37
    // points show at a time and scrolling makes a difference.
    view->setZoom(4);
    ASSERT_FALSE(view->dontCache());
    EXPECT_TRUE(view->canScroll());

    view->scrollPointToVisible(Point(230, 10));
    // Not just the point has to show but a square of 10 points around it, 225 to 235 across and 5
    // to 15 in y, give or take half a point.
    EXPECT_TRUE(rectContainsRect(insetRect(view->visibleRect(), -0.5f, -0.5f), Rect(225, 5, 10, 10)));

    view->scrollPointToCenter(Point(120, 90));
    const Rect visible = view->visibleRect();
    EXPECT_NEAR(visible.midX(), 120, 1);
    EXPECT_NEAR(visible.midY(), 90, 1);

    const GraphicPtr far = box(Rect(5, 160, 10, 10));
    view->insertGraphic(far);
    view->selection().selectGraphic(far);
    view->selection().scrollSelectionToVisible();
    EXPECT_TRUE(intersectsRect(view->visibleRect(), far->bounds()));
    area.takeWidget();
}

TEST_F(GraphicViewTest, TheDraggedPictureShowsAboveTheFastZoomLimitToo)
{
    auto view = page(240, 180);
    const GraphicPtr g = box(Rect(20, 150, 20, 20), Color::red());
    view->insertGraphic(g);
    QScrollArea area;
    area.resize(300, 200);
    area.setWidget(view.get());
    area.show();
    view->setZoom(8);
    ASSERT_TRUE(view->dontCache());

    view->selection().selectGraphic(g);
    // The picture of the selection is taken while the graphic still draws. Deactivated on the next
    // line, it disappears from the page, so that what shows at the new place comes from
    // moveDrawing.
    view->cacheSelection();
    view->graphicsPerformAndDraw([](Graphic& graphic) { graphic.deactivate(); }, true);
    const QImage without = view->screenImage();
    // Dragged to where the page shows it.
    const Rect box = GraphicView::getBBoxOfArray(view->selectedGraphics());
    // The offset is smaller than the graphic, so the middle of the new place also lies in the old
    // one. White there before the drag shows that the deactivated graphic is really not drawn.
    const Rect there = offsetRect(box, 2, -3);
    view->moveDrawing(there);
    const QImage dragged = view->screenImage();
    const QPoint middle = view->widgetPointFromPage(Point(there.midX(), there.midY())).toPoint();
    ASSERT_TRUE(view->rect().contains(middle));
    // Red is 255 in white as well as in pure red, so green tells them apart: 255 for the bare
    // page, close to 0 for the box.
    EXPECT_EQ(qRed(without.pixel(middle)), 255);
    EXPECT_EQ(qGreen(without.pixel(middle)), 255);
    EXPECT_EQ(qRed(dragged.pixel(middle)), 255);
    EXPECT_LT(qGreen(dragged.pixel(middle)), 3);
    view->graphicsPerformAndDraw([](Graphic& graphic) { graphic.activate(); }, true);
    area.takeWidget();
}

TEST_F(GraphicViewTest, TheInspectorFollowsTheSelectionAndTheMainWindowAlsoItsPanels)
{
    AppKestrin app;
    auto inspector = std::make_shared<InspectorProbe>();
    app.setInspector(inspector);
    Window window;
    window.createWidget(Rect(0, 0, 300, 200), 0);
    auto view = page();
    window.setContentView(view.get());
    ASSERT_EQ(view->window(), &window);

    const GraphicPtr g = box(Rect(10, 10, 30, 30));
    g->select();
    view->insertGraphic(g);
    ASSERT_EQ(inspector->loads.size(), 1u);
    EXPECT_EQ(inspector->loads.back(), (GraphicList { g }));
    EXPECT_EQ(inspector->lastView, view.get());
    EXPECT_EQ(view->linkPanelUpdates, 0);

    app.setMainWindow(&window);
    view->deselectAll(view.get());
    view->updateInspector();
    // One more load has come, not two: with the page as its sender, deselectAll leaves the
    // inspector to the caller, as it leaves the flush.
    ASSERT_EQ(inspector->loads.size(), 2u);
    EXPECT_TRUE(inspector->loads.back().empty());
    EXPECT_EQ(view->linkPanelUpdates, 1);
    // A parent widget deletes its children, while this page belongs to the shared pointer. So the
    // window gives it up and the parent is cleared before either is destroyed.
    window.takeContentView();
    view->setParent(nullptr);
}

} // namespace
} // namespace moldra::test
