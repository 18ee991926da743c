// The arrangement commands of the program's menus with real events: graphics drawn with the
// tool bar, picked with clicks (Shift extends), the commands chosen from the
// menu or typed with their keys. Each command is one undo step named in the
// Edit menu, and the page equals a full render after each step and its
// undo. The items are enabled as the selection allows, and the grid items
// show their toggle titles.
#include "product/app_fixture.h"

#include "canvas/graphic_view_kestrin.h"
#include "effects/effect_shapes.h"
#include "graphics/box_group.h"
#include "graphics/clip_group.h"
#include "graphics/group.h"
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

    const struct {
        const char* action;
        const char* title;
        GraphicList result;
    } stacking[] = {
        { "bringToFront:", "Bring to Front", { b, d, a, c } },
        { "sendToBack:", "Send To Back", { a, c, b, d } },
        { "bringCloser:", "Bring Closer", { b, a, d, c } },
        { "sendFurther:", "Send Further", { a, c, b, d } },
    };
    for (const auto& row : stacking) {
        SCOPED_TRACE(row.action);
        choose(row.action);
        EXPECT_EQ(page->glist(), row.result);
        expectStep(row.title);
        type(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(page->glist(), start);
    }

    // Left edges: the leftmost of the selection's.
    const float left = std::min(b->bounds().origin.x, d->bounds().origin.x);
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

} // namespace
} // namespace moldra::test
