// The arrangement commands of the program's menus with real events: graphics drawn with the
// tool bar, picked with clicks (Shift extends), the commands chosen from the
// menu or typed with their keys (Shift with the braces). Each command is one undo step named in the
// Edit menu, and the page equals a full render after each step and its
// undo. The items are enabled as the selection allows, and the grid items
// show their toggle titles.
#include "product/app_fixture.h"

#include "canvas/graphic_view_kestrin.h"
#include "effects/effect_shapes.h"
#include "effects/mbezier.h"
#include "effects/mpoly_bez.h"
#include "effects/mpoly_line.h"
#include "effects/paint_brush.h"
#include "framework/defaults_helpers.h"
#include "graphics/box_group.h"
#include "graphics/clip_group.h"
#include "graphics/group.h"
#include "inspectors/align_inspector.h"
#include "inspectors/typhra_controller.h"
#include "platform/button.h"
#include "platform/matrix.h"
#include "platform/menu.h"
#include "platform/menu_item.h"
#include "platform/window.h"
#include "support/full_render.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace moldra::test {
namespace {

class ArrangeMenuTest : public AppTyphraTest {
protected:
    void SetUp() override
    {
        AppTyphraTest::SetUp();
        installProductApplication();
        document = newDocument();
        document->window()->makeKeyAndOrderFront();
        ASSERT_TRUE(QTest::qWaitForWindowActive(document->window()->widget()));
        page = document->currentPage();
        ASSERT_TRUE(page);
    }

    void TearDown() override
    {
        document.reset();
        AppTyphraTest::TearDown();
    }

    // A shape of the tool's class drawn on the page; the selection tool
    // afterwards.
    GraphicPtr draw(const QString& tool, Point from, Point to)
    {
        clickTool(*document, tool);
        drag(*document, from, to);
        clickTool(*document, QStringLiteral("pointer"));
        return page->glist().empty() ? nullptr : page->glist().front();
    }

    // A click at the page point; Shift adds to the selection.
    void click(Point at, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        time += 10'000;
        const QPointF p = page->widgetPointFromPage(at);
        for (const QEvent::Type type : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease }) {
            auto* event = new QMouseEvent(type, p, page->mapToGlobal(p), Qt::LeftButton,
                type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, keys);
            event->setTimestamp(time += 50);
            QCoreApplication::postEvent(page, event);
        }
        QApplication::processEvents();
        QApplication::processEvents();
    }

    // The menu (a submenu too) whose item sends the action.
    static Menu* menuSending(Menu& m, const char* action)
    {
        for (const auto& each : m.itemArray()) {
            if (each->action() == action)
                return &m;
            if (Menu* sub = m.submenuOfItem(each.get()))
                if (Menu* found = menuSending(*sub, action))
                    return found;
        }
        return nullptr;
    }

    // Runs `look` on the menu of the action's item while it is open, as the
    // menu bar opens it (its items validated) and closes it again (its key
    // equivalents enabled for the keys).
    template <class Look>
    auto whileOpen(const char* action, Look look)
    {
        Menu* m = menuSending(*typhra->mainMenu(), action);
        EXPECT_TRUE(m) << action << " has no item";
        Q_EMIT m->qmenu()->aboutToShow();
        struct Close {
            Menu* m;
            ~Close() { Q_EMIT m->qmenu()->aboutToHide(); }
        } close { m };
        return look(*m, itemOf(*m, action));
    }

    static MenuItem* itemOf(Menu& m, const char* action)
    {
        for (const auto& each : m.itemArray())
            if (each->action() == action)
                return each.get();
        return nullptr;
    }

    bool enabled(const char* action)
    {
        return whileOpen(action, [](Menu&, MenuItem* i) { return i && i->isEnabled(); });
    }

    QString title(const char* action)
    {
        return whileOpen(action, [](Menu&, MenuItem* i) { return i ? i->title() : QString(); });
    }

    // Chooses the item of the action as the menu bar does.
    void choose(const char* action)
    {
        whileOpen(action, [action](Menu& m, MenuItem* i) {
            ASSERT_TRUE(i) << action;
            ASSERT_TRUE(i->isEnabled()) << action;
            m.actionForItem(i)->trigger();
        });
        QApplication::processEvents();
    }

    void type(Qt::Key key, Qt::KeyboardModifiers keys)
    {
        QTest::keyClick(page, key, keys);
        QApplication::processEvents();
    }

    QString undoTitle()
    {
        return title("undoChange:");
    }

    // The step just taken has the title; the page shows what a full render
    // shows after it, after its undo and after its redo.
    void expectStep(const char* title)
    {
        EXPECT_EQ(undoTitle(), QString("Undo ") + title);
        EXPECT_LE(pageCacheDifferenceFromFullRender(*page), 1) << title;
        type(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_LE(pageCacheDifferenceFromFullRender(*page), 1) << "undo " << title;
        type(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_LE(pageCacheDifferenceFromFullRender(*page), 1) << "redo " << title;
    }

    std::shared_ptr<DocumentTyphra> document;
    GraphicViewKestrin* page = nullptr;
};

// Group with its key, ungroup from the menu, box group and mask group from
// the menu, lock and unlock with their keys.
TEST_F(ArrangeMenuTest, GroupingAndLockingFromTheMenuAndTheKeys)
{
    const GraphicPtr circle = draw(QStringLiteral("MCircle"), Point(100, 300), Point(180, 380));
    const GraphicPtr box = draw(QStringLiteral("MRectangle"), Point(140, 320), Point(260, 360));
    ASSERT_TRUE(circle && box);
    EXPECT_FALSE(enabled("group:"));
    EXPECT_FALSE(enabled("ungroup:"));

    type(Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(page->selectedGraphics().size(), 2u);
    EXPECT_TRUE(enabled("group:"));
    type(Qt::Key_G, Qt::ControlModifier);
    ASSERT_EQ(page->glist().size(), 1u);
    auto group = std::dynamic_pointer_cast<Group>(page->glist().front());
    ASSERT_TRUE(group);
    expectStep("Group");

    EXPECT_TRUE(enabled("ungroup:"));
    choose("ungroup:");
    ASSERT_EQ(page->glist().size(), 2u);
    expectStep("Ungroup");
    type(Qt::Key_G, Qt::ControlModifier);
    type(Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(page->glist().size(), 2u) << "Shift-Command-G ungroups";
    EXPECT_EQ(undoTitle(), "Undo Ungroup");

    // Box group of both; undone. A mask group needs the effect graphic in
    // front: the circle, brought to the front from the menu.
    type(Qt::Key_A, Qt::ControlModifier);
    choose("boxGroup:");
    ASSERT_TRUE(std::dynamic_pointer_cast<BoxGroup>(page->glist().front()));
    expectStep("Box Group");
    type(Qt::Key_Z, Qt::ControlModifier);
    click(Point(500, 600)); // on nothing: nothing selected
    click(Point(110, 340));
    ASSERT_EQ(page->selectedGraphics(), GraphicList({ page->glist().back() }));
    choose("bringToFront:");
    expectStep("Bring to Front");
    type(Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(page->selectedGraphics().front()->isKindOf("MCircle"));
    choose("clipGroup:");
    ASSERT_TRUE(std::dynamic_pointer_cast<ClipGroup>(page->glist().front()));
    expectStep("Mask Group");

    // Lock (Command-L) and unlock (Shift-Command-L).
    EXPECT_FALSE(enabled("unlock:"));
    type(Qt::Key_L, Qt::ControlModifier);
    EXPECT_TRUE(page->glist().front()->isLocked());
    EXPECT_TRUE(page->selectedGraphics().empty());
    expectStep("Lock");
    EXPECT_TRUE(enabled("unlock:"));
    type(Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(page->glist().front()->isLocked());
    expectStep("Unlock");
}

// Four rectangles [A, B, C, D], A in front, B and D picked with clicks; the
// stacking commands, the edge alignments, the flips and the grid commands
// from the menu.
TEST_F(ArrangeMenuTest, StackingAligningFlippingAndTheGridFromTheMenu)
{
    const GraphicPtr d = draw(QStringLiteral("MRectangle"), Point(100, 100), Point(160, 160));
    const GraphicPtr c = draw(QStringLiteral("MRectangle"), Point(130, 130), Point(190, 190));
    const GraphicPtr b = draw(QStringLiteral("MRectangle"), Point(170, 170), Point(230, 220));
    const GraphicPtr a = draw(QStringLiteral("MRectangle"), Point(200, 200), Point(260, 260));
    const GraphicList start { a, b, c, d };
    ASSERT_EQ(page->glist(), start);
    click(Point(175, 210));
    click(Point(105, 105), Qt::ShiftModifier);
    ASSERT_EQ(page->selectedGraphics(), GraphicList({ b, d }));

    // Each from the menu, then with its key as a keyboard sends it: the
    // braces are typed with Shift.
    const Qt::KeyboardModifiers shifted = Qt::ControlModifier | Qt::ShiftModifier;
    const struct {
        const char* action;
        const char* title;
        GraphicList result;
        Qt::Key key;
        Qt::KeyboardModifiers keys;
    } stacking[] = {
        { "bringToFront:", "Bring to Front", { b, d, a, c }, Qt::Key_BraceRight, shifted },
        { "sendToBack:", "Send To Back", { a, c, b, d }, Qt::Key_BraceLeft, shifted },
        { "bringCloser:", "Bring Closer", { b, a, d, c }, Qt::Key_BracketRight, Qt::ControlModifier },
        { "sendFurther:", "Send Further", { a, c, b, d }, Qt::Key_BracketLeft, Qt::ControlModifier },
    };
    for (const auto& row : stacking) {
        SCOPED_TRACE(row.action);
        choose(row.action);
        EXPECT_EQ(page->glist(), row.result);
        expectStep(row.title);
        type(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(page->glist(), start);
        type(row.key, row.keys);
        EXPECT_EQ(page->glist(), row.result) << "typed";
        EXPECT_EQ(undoTitle(), QString("Undo ") + row.title);
        type(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(page->glist(), start);
    }

    // Left edges: the first selected graphic's.
    const float left = b->bounds().origin.x;
    choose("alignLeftEdges:");
    EXPECT_EQ(b->bounds().origin.x, left);
    EXPECT_EQ(d->bounds().origin.x, left);
    expectStep("Align");

    choose("flipH:");
    EXPECT_TRUE(b->hFlip());
    EXPECT_TRUE(d->hFlip());
    expectStep("Flip Horizontal");
    choose("flipV:");
    expectStep("Flip Vertical");

    // The grid items: disabled while snapping is off; titled as toggles.
    EXPECT_FALSE(enabled("alignToGrid:"));
    const QString offTitle = title("enableGrid:");
    page->setGridSpacing(20);
    choose("enableGrid:");
    EXPECT_TRUE(page->gridIsEnabled());
    EXPECT_EQ(title("enableGrid:"), "Turn Grid Off");
    EXPECT_EQ(offTitle, "Turn Grid On");
    choose("alignToGrid:");
    EXPECT_EQ(int(d->bounds().origin.x) % 20, 0);
    expectStep("Align to Grid");
    const bool visible = page->gridIsVisible();
    EXPECT_EQ(title("hideGrid:"), visible ? "Hide Grid" : "Show Grid");
    choose("hideGrid:");
    EXPECT_NE(page->gridIsVisible(), visible);
    EXPECT_EQ(title("hideGrid:"), visible ? "Show Grid" : "Hide Grid");
    EXPECT_LE(pageCacheDifferenceFromFullRender(*page), 1);
}

// Each Align Edges item of the menu and the Align & Distribute inspector's
// choice of the same line move the same graphics to the same places: the
// first selected graphic (the frontmost, drawn last, lying between the
// others) stays, the others line up on it.
TEST_F(ArrangeMenuTest, AlignEdgesItemsAndTheAlignInspectorLineUpAlike)
{
    const GraphicPtr low = draw(QStringLiteral("MRectangle"), Point(100, 100), Point(160, 140));
    const GraphicPtr high = draw(QStringLiteral("MRectangle"), Point(300, 300), Point(380, 360));
    const GraphicPtr middle = draw(QStringLiteral("MRectangle"), Point(200, 200), Point(240, 260));
    const GraphicList all { middle, high, low };
    type(Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(page->selectedGraphics(), all);
    const auto frames = [&] {
        std::vector<Rect> r;
        for (const GraphicPtr& g : all)
            r.push_back(g->bounds());
        return r;
    };
    const std::vector<Rect> start = frames();

    typhra->typhraController();
    auto* controller = dynamic_cast<TyphraController*>(typhra->inspector());
    ASSERT_TRUE(controller);
    choose("changeAlign:");
    auto* inspector = dynamic_cast<AlignInspector*>(controller->inspectorInBay(0));
    ASSERT_TRUE(inspector);
    const auto clickCell = [](Matrix* matrix, int row, int column) {
        QTest::mouseClick(matrix, Qt::LeftButton, {}, matrix->cellFrameAtRowColumn(row, column).center());
        QApplication::processEvents();
    };

    const struct {
        const char* action;
        int leftRight;
        int topBottom;
    } lines[] = {
        { "alignLeftEdges:", 1, 0 },
        { "alignVerticalCenters:", 2, 0 },
        { "alignRightEdges:", 3, 0 },
        { "alignTopEdges:", 0, 1 },
        { "alignHorizontalCenters:", 0, 2 },
        { "alignBottomEdges:", 0, 3 },
    };
    for (const auto& line : lines) {
        SCOPED_TRACE(line.action);
        choose(line.action);
        const std::vector<Rect> byMenu = frames();
        EXPECT_EQ(middle->bounds(), start[0]) << "the first selected graphic stays";
        EXPECT_NE(byMenu, start);
        expectStep("Align");
        type(Qt::Key_Z, Qt::ControlModifier);
        ASSERT_EQ(frames(), start);

        clickCell(inspector->alignOrDistributeMatrix(), 0, 0);
        clickCell(inspector->leftRightMatrix(), 0, line.leftRight);
        clickCell(inspector->topBottomMatrix(), line.topBottom, 0);
        ASSERT_TRUE(inspector->doItButton()->isEnabled());
        QTest::mouseClick(inspector->doItButton(), Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(frames(), byMenu) << "the inspector lines them up as the menu did";
        EXPECT_EQ(undoTitle(), "Undo Align");
        type(Qt::Key_Z, Qt::ControlModifier);
        ASSERT_EQ(frames(), start);
    }
}

// Remove Stray Graphics from the Edit menu judges a group's members where
// the group shows them: a member moved off the page with its group goes,
// the member still on the page stays (both lie on the page in the group's
// own coordinates), the group is fitted round what stays, and the alert
// names what went. Undo gives back the group as it was.
TEST_F(ArrangeMenuTest, StrayGraphicsInGroupsAreJudgedWhereTheyShowAndTheGroupFitsRoundTheRest)
{
    const GraphicPtr off = draw(QStringLiteral("MRectangle"), Point(40, 300), Point(100, 360));
    const GraphicPtr on = draw(QStringLiteral("MRectangle"), Point(400, 300), Point(460, 380));
    const GraphicPtr alone = draw(QStringLiteral("MCircle"), Point(200, 500), Point(260, 560));
    const Rect aloneFrame = alone->bounds();
    click(Point(70, 330));
    click(Point(430, 340), Qt::ShiftModifier);
    ASSERT_EQ(page->selectedGraphics().size(), 2u);
    type(Qt::Key_G, Qt::ControlModifier);
    auto group = std::dynamic_pointer_cast<Group>(page->glist().front());
    ASSERT_TRUE(group);
    // The page's left part cut away under the group, as a smaller page
    // leaves it: the group moved 150 points left, its first member now
    // wholly left of the page.
    {
        const Graphic::ExactMoves exact;
        const Point left(-150, 0);
        group->moveBy(&left);
    }
    page->cleanUpDirt(page);
    const Rect onShown = group->pageRectOfLocal(on->bounds());
    ASSERT_TRUE(onShown.origin.x > 0) << "the second member shows on the page";
    ASSERT_TRUE(group->pageRectOfLocal(off->bounds()).maxX() < 0);
    const Rect frameBefore = group->bounds();
    const GraphicList membersBefore = group->subGraphics();
    const GraphicList pageBefore = page->glist();
    const Rect offShown = group->pageRectOfLocal(off->bounds());

    answerAlert("AlertDefaultButton");
    choose("removeGremlins:");
    EXPECT_EQ(alertsAnswered, 1);
    EXPECT_EQ(alertMessage, QStringLiteral("1 stray graphics were removed\nRectangle at (%1, %2)")
                                .arg(std::round(offShown.origin.x))
                                .arg(std::round(offShown.origin.y)));
    const auto check = [&](bool undone) {
        EXPECT_EQ(page->glist(), pageBefore) << "the group and the circle stay";
        if (undone) {
            EXPECT_EQ(group->subGraphics(), membersBefore);
            EXPECT_EQ(group->bounds(), frameBefore);
        } else {
            EXPECT_EQ(group->subGraphics(), GraphicList({ on }));
            EXPECT_EQ(group->bounds(), onShown) << "fitted round the member that stays";
        }
        EXPECT_EQ(group->pageRectOfLocal(on->bounds()), onShown) << "what stays does not move";
    };
    // Undo and redo from the Edit menu (the alert took the keys' window).
    check(false);
    EXPECT_EQ(undoTitle(), "Undo Remove Stray Graphics");
    EXPECT_LE(pageCacheDifferenceFromFullRender(*page), 1);
    choose("undoChange:");
    check(true);
    EXPECT_LE(pageCacheDifferenceFromFullRender(*page), 1);
    choose("redoChange:");
    check(false);
    EXPECT_LE(pageCacheDifferenceFromFullRender(*page), 1);
    EXPECT_EQ(alone->bounds(), aloneFrame);
}

// Select All of Type from the menu: exactly the graphics of the class.
TEST_F(ArrangeMenuTest, SelectAllOfTypeFromTheMenu)
{
    const GraphicPtr r1 = draw(QStringLiteral("MRectangle"), Point(100, 100), Point(140, 140));
    const GraphicPtr o = draw(QStringLiteral("MCircle"), Point(200, 100), Point(240, 140));
    const GraphicPtr r2 = draw(QStringLiteral("MRectangle"), Point(300, 100), Point(340, 140));
    click(Point(120, 120));
    ASSERT_EQ(page->selectedGraphics(), GraphicList({ r1 }));
    choose("selectAllOfType:");
    EXPECT_EQ(page->selectedGraphics(), GraphicList({ r2, r1 }));
    EXPECT_FALSE(enabled("selectAllOfType:")) << "two are selected now";
    EXPECT_FALSE(o->isSelected());
}

// Brush strokes painted with the tool bar's cell: the widths climb the wave
// of the registered defaults; the stroke stays while "BrushIsBlobby" is set
// or Command is held, else its outline takes its place; Add Point, Delete
// Point and Split Path keep one width a point through their undo and redo.
TEST_F(ArrangeMenuTest, BrushStrokesFromTheToolBar)
{
    auto wave = [](float x0, float y0, int count) {
        std::vector<Point> points;
        for (int i = 0; i < count; ++i)
            points.push_back(Point(x0 + 6.0f * float(i), y0 + std::round(20.0f * float(std::sin(i / 4.0)))));
        return points;
    };
    auto paint = [this](const std::vector<Point>& points, Qt::KeyboardModifiers keys = Qt::NoModifier) {
        const std::size_t before = page->glist().size();
        clickTool(*document, QStringLiteral("PaintBrush"));
        post(*document, { { points, keys } });
        clickTool(*document, QStringLiteral("pointer"));
        EXPECT_EQ(page->glist().size(), before + 1);
        return page->glist().front();
    };

    const std::vector<Point> along = wave(100, 150, 60);
    auto brush = std::dynamic_pointer_cast<PaintBrush>(paint(along));
    ASSERT_TRUE(brush) << "a blobby brush keeps the stroke";
    ASSERT_EQ(brush->length(), 59);
    std::vector<float> expected;
    for (int i = 0; i <= 59; ++i)
        expected.push_back(float(i <= 49 ? i + 2 : 101 - i));
    EXPECT_EQ(brush->weights(), expected) << "2 up to 51, 51 again at the turn, then down";
    EXPECT_EQ(brush->margin(), 27);
    EXPECT_EQ(brush->lineCap(), 1);
    expectStep("New Paint Brush");

    KNWriteDefaultBoolValue(QStringLiteral("BrushIsBlobby"), false);
    const GraphicPtr outline = paint(wave(100, 300, 30));
    EXPECT_EQ(outline->className(), "MScribble");
    EXPECT_EQ(std::dynamic_pointer_cast<MScribble>(outline)->length(), 2 * 29);
    EXPECT_LE(pageCacheDifferenceFromFullRender(*page), 1);
    EXPECT_TRUE(std::dynamic_pointer_cast<PaintBrush>(paint(wave(100, 420, 10), Qt::ControlModifier)))
        << "Command keeps the stroke";
    EXPECT_EQ(paint({ Point(400, 500), Point(440, 520) })->className(), "MScribble") << "one segment has an outline too";
    KNWriteDefaultBoolValue(QStringLiteral("BrushIsBlobby"), true);

    // Add Point appends the trend of the last two widths.
    click(along[30]);
    ASSERT_EQ(page->selectedGraphics(), GraphicList({ brush }));
    ASSERT_EQ(brush->activePoint(), 0);
    choose("addPoint:");
    ASSERT_EQ(brush->length(), 60);
    std::vector<float> added = expected;
    added.push_back(2 * expected[59] - expected[58]);
    EXPECT_EQ(brush->weights(), added);
    expectStep("Add Point");
    choose("undoChange:");
    EXPECT_EQ(brush->weights(), expected);
    choose("redoChange:");
    EXPECT_EQ(brush->weights(), added);

    // Delete Point takes the active point's width with it.
    click(along[30]);
    ASSERT_EQ(brush->activePoint(), brush->knobForPoint(30));
    choose("deletePoint:");
    std::vector<float> deleted = added;
    deleted.erase(deleted.begin() + 30);
    EXPECT_EQ(brush->weights(), deleted);
    expectStep("Delete Point");
    choose("undoChange:");
    EXPECT_EQ(brush->weights(), added);
    EXPECT_EQ(brush->length(), 60);
    choose("redoChange:");
    EXPECT_EQ(brush->weights(), deleted);

    // Split Path: each half its own widths.
    click(along[20]);
    ASSERT_EQ(brush->activePoint(), brush->knobForPoint(20));
    const GraphicList before = page->glist();
    choose("splitPath:");
    ASSERT_EQ(page->glist().size(), before.size() + 1);
    std::vector<std::shared_ptr<PaintBrush>> halves;
    for (const GraphicPtr& g : page->glist())
        if (std::find(before.begin(), before.end(), g) == before.end())
            halves.push_back(std::dynamic_pointer_cast<PaintBrush>(g));
    ASSERT_EQ(halves.size(), 2u);
    auto first = halves[0], second = halves[1];
    ASSERT_TRUE(first && second);
    if (first->length() != 20)
        std::swap(first, second);
    EXPECT_EQ(first->weights(), std::vector<float>(deleted.begin(), deleted.begin() + 21));
    EXPECT_EQ(second->weights(), std::vector<float>(deleted.begin() + 20, deleted.end()));
    expectStep("Split Path");
    choose("undoChange:");
    EXPECT_EQ(page->glist(), before);
    EXPECT_EQ(brush->weights(), deleted);

    // Reverse Path: each segment keeps its width though it runs the other
    // way now; undo and redo give back both.
    using Segment = std::pair<std::pair<float, float>, std::pair<float, float>>;
    const auto widthsBySegment = [&brush](bool reversed) {
        std::map<Segment, float> widths;
        const std::vector<float>& p = brush->points();
        for (int i = 1; i <= brush->length(); ++i) {
            const std::size_t a = std::size_t(2 * (i - 1)), b = std::size_t(2 * i);
            const std::pair<float, float> from { p[a], p[a + 1] }, to { p[b], p[b + 1] };
            widths[reversed ? Segment { to, from } : Segment { from, to }] = brush->weights()[std::size_t(i)];
        }
        return widths;
    };
    click(along[10]);
    ASSERT_EQ(page->selectedGraphics(), GraphicList({ brush }));
    const std::vector<float> forwardPoints = brush->points();
    const std::map<Segment, float> forward = widthsBySegment(false);
    choose("reversePath:");
    ASSERT_NE(brush->points(), forwardPoints);
    const std::vector<float> reversedWidths = brush->weights();
    EXPECT_EQ(widthsBySegment(true), forward);
    expectStep("Reverse Path");
    EXPECT_EQ(widthsBySegment(true), forward) << "redone";
    EXPECT_EQ(brush->weights(), reversedWidths);
    choose("undoChange:");
    EXPECT_EQ(brush->points(), forwardPoints);
    EXPECT_EQ(brush->weights(), deleted);
}

// The Path submenu on paths drawn with the tool bar: each item enabled as
// the selection and its active point allow, chosen from the menu, one undo
// step that the Edit menu's items undo and redo.
TEST_F(ArrangeMenuTest, PathItemsFromTheMenu)
{
    const char* const pathItems[] = { "addPoint:", "deletePoint:", "splitPath:", "joinPaths:", "reversePath:",
        "tighten:", "loosen:", "collapse:", "animate:", "makeSpline:" };
    // A polyline of four points: a dragged first segment, two clicks, a
    // double click.
    clickTool(*document, QStringLiteral("MPolyLine"));
    post(*document, { { { Point(120, 120), Point(180, 120) } }, { { Point(180, 180) } }, { { Point(240, 180) } } }, true);
    clickTool(*document, QStringLiteral("pointer"));
    ASSERT_EQ(page->glist().size(), 1u);
    auto line = std::dynamic_pointer_cast<MPolyLine>(page->glist().front());
    ASSERT_TRUE(line);
    ASSERT_EQ(line->length(), 3);
    click(Point(500, 600)); // on nothing: nothing selected
    for (const char* action : pathItems)
        EXPECT_FALSE(enabled(action)) << action << " with nothing selected";

    click(Point(150, 120));
    ASSERT_EQ(page->selectedGraphics(), GraphicList({ line }));
    const std::map<std::string, bool> selectedPath = { { "addPoint:", true }, { "deletePoint:", false },
        { "splitPath:", false }, { "joinPaths:", false }, { "reversePath:", true }, { "tighten:", false },
        { "loosen:", false }, { "collapse:", false }, { "animate:", false }, { "makeSpline:", true } };
    for (const auto& [action, on] : selectedPath)
        EXPECT_EQ(enabled(action.c_str()), on) << action;

    // Add Point: a point between the last and the first; undone and redone
    // from the Edit menu.
    choose("addPoint:");
    ASSERT_EQ(line->length(), 4);
    expectStep("Add Point");
    choose("undoChange:");
    EXPECT_EQ(line->length(), 3);
    EXPECT_EQ(title("redoChange:"), "Redo Add Point");
    choose("redoChange:");
    EXPECT_EQ(line->length(), 4);
    EXPECT_LE(pageCacheDifferenceFromFullRender(*page), 1);

    // A click on a point makes it the active one: Delete Point and Split
    // Path act on it (a path is not split at an end).
    click(Point(120, 120));
    EXPECT_TRUE(enabled("deletePoint:"));
    EXPECT_FALSE(enabled("splitPath:")) << "the first point";
    click(Point(180, 120));
    ASSERT_TRUE(enabled("deletePoint:"));
    ASSERT_TRUE(enabled("splitPath:")) << "active knob " << line->activePoint();
    choose("deletePoint:");
    EXPECT_EQ(line->length(), 3);
    expectStep("Delete Point");

    click(Point(180, 180));
    ASSERT_TRUE(enabled("splitPath:"));
    choose("splitPath:");
    ASSERT_EQ(page->glist().size(), 2u);
    EXPECT_NE(page->glist().front(), line);
    expectStep("Split Path");
    choose("undoChange:");
    ASSERT_EQ(page->glist(), GraphicList({ line }));

    click(Point(150, 120));
    choose("reversePath:");
    EXPECT_EQ(line->convertPointToView(Point(line->points()[0], line->points()[1])), Point(180, 150));
    expectStep("Reverse Path");

    // A Bézier path beside it: the handle commands, then both joined.
    clickTool(*document, QStringLiteral("MBezier"));
    post(*document, { { { Point(300, 120), Point(320, 140) } }, { { Point(380, 130) } }, { { Point(400, 200) } } }, true);
    clickTool(*document, QStringLiteral("pointer"));
    auto curve = std::dynamic_pointer_cast<MBezier>(page->glist().front());
    ASSERT_TRUE(curve);
    click(Point(380, 130));
    ASSERT_EQ(page->selectedGraphics(), GraphicList({ curve }));
    EXPECT_FALSE(enabled("makeSpline:")) << "a Bézier path";
    // Collapse acts on the active point, which the click left collapsed.
    const struct {
        const char* action;
        const char* title;
        bool changes;
    } handles[] = { { "loosen:", "Loosen Points", true }, { "tighten:", "Tighten Points", true },
        { "collapse:", "Collapse Points", false } };
    for (const auto& row : handles) {
        SCOPED_TRACE(row.action);
        const std::vector<float> before = curve->points();
        choose(row.action);
        EXPECT_EQ(curve->points() != before, row.changes);
        expectStep(row.title);
    }
    click(Point(150, 120), Qt::ShiftModifier);
    ASSERT_EQ(page->selectedGraphics().size(), 2u);
    EXPECT_FALSE(enabled("addPoint:")) << "two paths";
    const GraphicList apart = page->glist();
    choose("joinPaths:");
    ASSERT_EQ(page->glist().size(), 1u);
    EXPECT_TRUE(std::dynamic_pointer_cast<MPolyBez>(page->glist().front()));
    expectStep("Join Paths");
    choose("undoChange:");
    EXPECT_EQ(page->glist(), apart);

    // Make Spline turns a rectangle drawn with the tool bar into a path.
    const GraphicPtr box = draw(QStringLiteral("MRectangle"), Point(100, 300), Point(180, 360));
    click(Point(140, 330));
    ASSERT_EQ(page->selectedGraphics(), GraphicList({ box }));
    choose("makeSpline:");
    EXPECT_TRUE(std::dynamic_pointer_cast<MBezier>(page->glist().front()));
    expectStep("Make Spline");
}

} // namespace
} // namespace moldra::test
