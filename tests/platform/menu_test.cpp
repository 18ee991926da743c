/*
 * Tests how a menu item's action finds its receiver, with Qt menus, mouse clicks and shortcuts. An
 * action starts at the window's first responder and moves up the chain until a responder answers
 * it, unless the item has a target of its own. The same search decides whether an item is enabled:
 * its receiver may refuse it or change its title just before the menu shows or a shortcut is used.
 * Responders that record what they performed, and for which sender, let each test see where an
 * action ended up.
 */
#include "platform/application.h"
#include "platform/menu.h"
#include "platform/menu_item.h"
#include "platform/responder.h"
#include "platform/window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace moldra {
namespace {

// A responder whose answers are chosen per object; it records what it did.
class Answering : public Responder {
public:
    // The set holds std::string keys and has no lookup by string_view, so the view is turned into
    // a string first.
    bool respondsToAction(std::string_view action) const override { return answers.count(std::string(action)) > 0; }
    // Records the action and its sender only when this object answers the action; otherwise
    // returns false and leaves both lists untouched, so an empty list proves nothing was performed
    // here.
    bool performAction(std::string_view action, Object* sender) override
    {
        if (!respondsToAction(action))
            return false;
        performed.push_back(std::string(action));
        senders.push_back(sender);
        return true;
    }
    // Refusing is separate from not answering: an action in both sets, such as "cut:" on the
    // superview, finds its receiver and is then turned down. The undo item gets its new title
    // here, which shows that validation may change the item it is given.
    bool validateMenuItem(MenuItem& item) override
    {
        if (item.action() == "undoChange:")
            item.setTitle(QStringLiteral("Undo Move"));
        return !refuses.count(item.action());
    }
    std::set<std::string> answers, refuses;
    std::vector<std::string> performed;
    std::vector<Object*> senders;
};

// A document window with a two-level responder chain and a menu bar:
// Edit (Undo, Copy, Paste, Cut) under the main menu.
struct Desk {
    Application app;
    Window window { Rect(50, 50, 400, 300), TitledWindowMask | ClosableWindowMask | ResizableWindowMask };
    Answering view, superview;
    std::shared_ptr<Menu> mainMenu = std::make_shared<Menu>(QStringLiteral("Moldra"));
    std::shared_ptr<Menu> edit = std::make_shared<Menu>(QStringLiteral("Edit"));
    // The items are added by member initialisers, which run in declaration order, so edit has to
    // be declared above them. The order also fixes their indexes: Undo 0, Copy 1, Paste 2, Cut 3.
    MenuItem* undo = edit->addItemWithTitleActionKeyEquivalent(QStringLiteral("Undo"), "undoChange:", QStringLiteral("z"));
    MenuItem* copy = edit->addItemWithTitleActionKeyEquivalent(QStringLiteral("Copy"), "copy:", QStringLiteral("c"));
    MenuItem* paste = edit->addItemWithTitleActionKeyEquivalent(QStringLiteral("Paste"), "paste:", QStringLiteral("v"));
    MenuItem* cut = edit->addItemWithTitleActionKeyEquivalent(QStringLiteral("Cut"), "cut:", QStringLiteral("x"));

    Desk()
    {
        // The view is first responder but answers nothing at first, so actions pass on to the
        // superview. Nobody answers "paste:".
        view.setNextResponder(&superview);
        window.makeFirstResponder(&view);
        superview.answers = { "copy:", "undoChange:", "cut:" };
        superview.refuses = { "cut:" };
        mainMenu->addSubmenu(edit);
        window.setMenuBar(mainMenu->createMenuBar());
        window.makeKeyAndOrderFront();
        // Mouse events need a window that is really on screen. This is an EXPECT because an ASSERT
        // returns from the function, which a constructor does not allow.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.widget()));
    }

    // Opens Edit from the menu bar with the mouse.
    QMenu* openEdit()
    {
        QMenuBar* bar = window.menuBar();
        // The title is found by the geometry of the submenu's own action in the bar, so the click
        // does not depend on fonts or style.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(edit->qmenu()->menuAction()).center());
        EXPECT_TRUE(QTest::qWaitFor([&] { return edit->qmenu()->isVisible(); }, 2000));
        return edit->qmenu();
    }
    QAction* action(MenuItem* item) { return edit->actionForItem(item); }
};

TEST(Menu, ChoosingAnItemSendsItsActionToTheFirstResponderThatAnswers)
{
    Desk desk;
    QMenu* menu = desk.openEdit();
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(desk.action(desk.copy)).center());
    // The action may arrive after the click has returned, so the test waits up to 2000 ms for it
    // instead of checking at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !desk.superview.performed.empty(); }, 2000));
    EXPECT_TRUE(desk.view.performed.empty());
    EXPECT_EQ(desk.superview.performed, std::vector<std::string> { "copy:" });
    // The sender is the MenuItem, not the QAction that Qt triggered.
    EXPECT_EQ(desk.superview.senders, std::vector<Object*> { desk.copy });

    // Once the first responder answers, it gets the action.
    desk.view.answers = { "copy:" };
    // The shortcut takes the same path as the click, but now the view answers first, so the
    // superview's count stays at 1.
    QTest::keyClick(desk.window.widget(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(desk.view.performed, std::vector<std::string> { "copy:" });
    EXPECT_EQ(desk.superview.performed.size(), 1u);
}

TEST(Menu, ValidationBeforeShowingDisablesItemsWithoutReceiverAndMayRetitle)
{
    Desk desk;
    desk.openEdit();
    EXPECT_TRUE(desk.action(desk.copy)->isEnabled());
    EXPECT_FALSE(desk.action(desk.paste)->isEnabled()) << "nobody answers paste:";
    EXPECT_FALSE(desk.action(desk.cut)->isEnabled()) << "its receiver's validateMenuItem refuses";
    // The disabled state is kept on the MenuItem as well as on its QAction.
    EXPECT_FALSE(desk.paste->isEnabled());
    EXPECT_EQ(desk.undo->title(), QStringLiteral("Undo Move"));
    EXPECT_EQ(desk.action(desk.undo)->text(), QStringLiteral("Undo Move"));
    // An open popup takes the keyboard, so the menu is closed before the shortcuts are typed.
    desk.edit->qmenu()->hide();

    // Key equivalents are validated when typed: nothing answers, nothing happens.
    QTest::keyClick(desk.window.widget(), Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(desk.window.widget(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_TRUE(desk.superview.performed.empty());
    // Ctrl+Z does get through, which shows that the silence after Ctrl+V and Ctrl+X came from
    // validation and not from lost key presses.
    QTest::keyClick(desk.window.widget(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(desk.superview.performed, std::vector<std::string> { "undoChange:" });
}

TEST(Menu, ItemsWithAnExplicitTargetAndByIndex)
{
    Desk desk;
    Answering target;
    target.answers = { "paste:" };
    // With a target of its own the item no longer depends on the chain, where nobody answers
    // "paste:".
    desk.paste->setTarget(&target);
    EXPECT_TRUE(desk.edit->performActionForItemAtIndex(desk.edit->indexOfItem(desk.paste)));
    EXPECT_EQ(target.performed, std::vector<std::string> { "paste:" });
    // An index past the end returns false and performs nothing.
    EXPECT_FALSE(desk.edit->performActionForItemAtIndex(99));

    // The submenu's item targets the submenu.
    MenuItem* editItem = desk.mainMenu->itemWithTitle(QStringLiteral("Edit"));
    ASSERT_NE(editItem, nullptr);
    EXPECT_EQ(editItem->target(), desk.edit.get());
    EXPECT_EQ(desk.mainMenu->submenuOfItem(editItem), desk.edit.get());

    // Titles with & show as they are, key equivalents map to Ctrl.
    MenuItem* both = desk.edit->addItemWithTitleActionKeyEquivalent(QStringLiteral("Bring & Send"), "bring:", QStringLiteral("B"));
    // Qt reads a single & as the mark of a mnemonic and shows && as one &, so the title has to be
    // doubled on its way to the QAction.
    EXPECT_EQ(desk.action(both)->text(), QStringLiteral("Bring && Send"));
    // The capital letter in the key equivalent adds Shift: "B" gives Ctrl+Shift+B, where "b" would
    // give no Shift.
    EXPECT_EQ(desk.action(both)->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B));
    desk.edit->removeItem(both);
    EXPECT_EQ(desk.edit->numberOfItems(), 4);

    // A key named in Qt's portable form is typed with Ctrl.
    MenuItem* next = desk.edit->addItemWithTitleActionKeyEquivalent(QStringLiteral("Next"), "next:", QStringLiteral("PgDown"));
    EXPECT_EQ(desk.action(next)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_PageDown));
    desk.edit->removeItem(next);

    // A menu owns a widget: no archive may make one by name.
    EXPECT_EQ(ClassRegistry::create("Menu"), nullptr);
}

TEST(Menu, SeparatorsPartGroupsAndAreNeverChosen)
{
    Desk desk;
    desk.superview.answers.insert("");
    MenuItem* line = desk.edit->addSeparatorItem();
    MenuItem* after = desk.edit->addItemWithTitleActionKeyEquivalent(QStringLiteral("After"), "copy:", {});
    ASSERT_TRUE(line->isSeparatorItem());
    EXPECT_TRUE(desk.action(line)->isSeparator());
    // The four items of the desk take 0 to 3, so the line sits at 4 and the item after it at 5, in
    // the Qt menu as in the Menu.
    EXPECT_EQ(desk.edit->qmenu()->actions().indexOf(desk.action(line)), 4);
    EXPECT_EQ(desk.edit->indexOfItem(after), 5);

    QMenu* menu = desk.openEdit();
    // Validation leaves the line disabled while the item after it, whose "copy:" has a receiver,
    // is enabled.
    EXPECT_FALSE(line->isEnabled());
    EXPECT_TRUE(desk.action(after)->isEnabled());
    EXPECT_FALSE(desk.edit->performActionForItemAtIndex(desk.edit->indexOfItem(line)));
    EXPECT_TRUE(desk.superview.performed.empty());
    // Neither a tag nor an empty title finds the line.
    EXPECT_EQ(desk.edit->itemWithTag(0), desk.undo);
    EXPECT_EQ(desk.edit->itemWithTitle(QString()), nullptr);
    menu->hide();
}

} // namespace
} // namespace moldra
