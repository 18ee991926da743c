// The main menu as a user meets it: every command the page, the document and
// the application answer has its item (or a stated reason why a menu does
// not start it), every item names a command somebody answers or one still to
// be built, no two items share a key, the panels are reached from their
// items with real clicks, and the menu's own window shows only while no
// document window is open.
#include "product/app_fixture.h"

#include "inspectors/typhra_controller.h"
#include "platform/color_panel.h"
#include "platform/menu.h"
#include "platform/menu_item.h"
#include "platform/panel.h"
#include "platform/window.h"
#include "product/ps_text.h"
#include "product/yap_control.h"
#include "product/yap_document.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace moldra::test {
namespace {

// Actions that the page, the document or the application answer and that no
// menu item sends, each with the reason.
const std::map<std::string, const char*> notMenuCommands {
    {"deleteForward:", "the Delete key on the page"},
    {"deleteBackward:", "the Backspace key on the page"},
    {"cleanUpDirt:", "the page's redraw that commands and panels ask for"},
    {"zoomFromTag:", "the zoom pop-up's choice, by its tag"},
    {"tellAllGraphicsToRedisplay", "sent by the program when a setting changes"},
    {"changeFont:", "the font panel's choice"},
    {"ignoreSpelling:", "the spelling panel's Ignore button"},
    {"doPrint:", "the page printed alone; Print... prints every page (printDocument:)"},
    {"undoOrRedoChange:", "one item for both; the menu has Undo and Redo"},
    {"disableChanges:", "the undo list's own protocol"},
    {"enableChanges:", "the undo list's own protocol"},
    {"changeInProgress:", "the undo list's own protocol"},
    {"resetCursor", "sent by the program when the tool changes"},
    {"moveTools", "sent by the program when the document moves"},
    {"dirty:", "sent by the program when the document changes"},
    {"updateInspector", "sent by the program when the selection changes"},
    {"showTextRuler:", "sent by the text being edited, with its editor"},
    {"runInspectorPanel:", "the same panel as Inspector..., which the application answers"},
    {"setLinkManager:", "sent by the document to its pages, which join its link manager"},
    {"setCurrentGraphic:", "the tool bar's cells"},
    {"orderFrontTools:", "the document's tool bar: Hide Tools / Show Tools"},
    {"showTools:", "the document's tool bar: Hide Tools / Show Tools"},
    {"select:", "the selection tool of the tool bar"},
    {"align:", "the Align & Distribute inspector's Align button (Align... opens it)"},
    {"distribute:", "the Align & Distribute inspector's Distribute button (Align... opens it)"},
    {"defaultInspector:", "the page's own inspector for the selection, as the inspector panel's first button gives it"},
    {"takeRadiusValueFrom:", "a control that gives the selection a radius"},
    {"takeRotationValueFrom:", "a control that gives the selection a rotation"},
    {"help:", "a framework hook that does nothing; Help... sends showHelp:"},
    {"doHelp:", "a framework hook that does nothing; Help... sends showHelp:"},
    {"explodeMenus:", "tears menus off as panels; a menu bar shows each menu at one click"},
    {"editMetaText:", "the tool bar's Super Text tool"},
    {"editParaText:", "the tool bar's text tool"},
};

// Commands that items send and that nobody answers yet: the item is
// disabled until the command is built. Remove an entry when its command is
// registered.
const std::map<std::string, const char*> builtLater {
};

struct Placed {
    Menu* menu;
    MenuItem* item;
};

// Every item of the menu and its submenus, by action.
void collectItems(Menu* menu, std::multimap<std::string, Placed>& items)
{
    for (const auto& item : menu->itemArray()) {
        if (item->isSeparatorItem())
            continue;
        if (Menu* submenu = menu->submenuOfItem(item.get()))
            collectItems(submenu, items);
        else
            items.emplace(item->action(), Placed {menu, item.get()});
    }
}

class MainMenuTest : public AppTyphraTest {
protected:
    std::shared_ptr<DocumentTyphra> shownDocument()
    {
        std::shared_ptr<DocumentTyphra> document = newDocument();
        document->window()->makeKeyAndOrderFront();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(document->window()->widget()));
        QApplication::processEvents();
        return document;
    }
    Menu* topMenu(const char* title) const
    {
        return typhra->mainMenu()->submenuOfItem(typhra->mainMenu()->itemWithTitle(QString::fromLatin1(title)));
    }
    // Opens the menu from the document's menu bar and clicks the item, with
    // the mouse, as a user does.
    void clickItem(DocumentTyphra& document, const char* menuTitle, const char* itemTitle)
    {
        Menu* menu = topMenu(menuTitle);
        ASSERT_TRUE(menu) << menuTitle;
        MenuItem* item = menu->itemWithTitle(QString::fromLatin1(itemTitle));
        ASSERT_TRUE(item) << itemTitle;
        QMenuBar* bar = document.window()->menuBar();
        ASSERT_TRUE(bar);
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->qmenu()->menuAction()).center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return menu->qmenu()->isVisible(); }, 2000)) << menuTitle;
        QAction* action = menu->actionForItem(item);
        ASSERT_TRUE(action->isEnabled()) << itemTitle;
        QTest::mouseClick(menu->qmenu(), Qt::LeftButton, {}, menu->qmenu()->actionGeometry(action).center());
        QApplication::processEvents();
    }
};

TEST_F(MainMenuTest, EveryCommandHasItsItemAndEveryItemItsReceiver)
{
    std::shared_ptr<DocumentTyphra> document = shownDocument();
    GraphicViewKestrin* page = document->currentPage();
    ASSERT_TRUE(page);
    const std::vector<Object*> chain {page, document->window(), document.get(), typhra, typhra->delegate()};

    std::multimap<std::string, Placed> items;
    collectItems(typhra->mainMenu(), items);

    // The PostScript windows' commands are answered along their own chain:
    // the source text, its window and document, and the output window's
    // controller.
    YapControl* control = YapControl::new_();
    ASSERT_TRUE(control);
    std::shared_ptr<YapDocument> source = YapDocument::initForController(control);
    ASSERT_TRUE(source);
    const std::vector<Object*> codeChain {source->text(), source->window(), source.get(), control};

    // Every command the chain registers is in a menu, or says why not.
    std::set<std::string> registered;
    for (Object* object : chain)
        for (const ClassInfo* info = &object->classInfo(); info; info = info->superclass())
            for (const std::string& action : info->actionNames())
                registered.insert(action);
    for (const std::string& action : registered) {
        const bool placed = items.count(action) > 0;
        if (notMenuCommands.count(action))
            EXPECT_FALSE(placed) << action << " has an item: take it off the list of commands no menu starts";
        else
            EXPECT_TRUE(placed) << action << " is answered by the page, the document or the application, and no "
                                             "item sends it: place it in a menu (or say why no menu starts it)";
    }
    for (const auto& [action, reason] : notMenuCommands)
        EXPECT_TRUE(registered.count(action)) << action << " (" << reason << ") is no longer answered";

    // Every item sends a command somebody answers, or one still to come.
    for (const auto& [action, placed] : items) {
        // An art menu's items go to the menu's own list.
        bool answered = placed.item->target() && placed.item->target()->respondsToAction(action);
        for (Object* object : chain)
            answered = answered || (object && object->respondsToAction(action));
        for (Object* object : codeChain)
            answered = answered || (object && object->respondsToAction(action));
        if (builtLater.count(action))
            EXPECT_FALSE(answered) << action << " is answered now: take it off the list of commands still to come";
        else
            EXPECT_TRUE(answered) << placed.item->title().toStdString() << " sends " << action
                                  << ", which nobody answers";
        if (!answered) {
            placed.menu->update();
            EXPECT_FALSE(placed.item->isEnabled()) << action;
        }
    }
    for (const auto& [action, what] : builtLater)
        EXPECT_TRUE(items.count(action)) << action << " (" << what << ") has no item";

    // No key chooses two items.
    std::map<QString, std::string> keys;
    for (const auto& [action, placed] : items) {
        const QString key = placed.item->keyEquivalent();
        if (key.isEmpty())
            continue;
        const auto [it, fresh] = keys.emplace(key, action);
        EXPECT_TRUE(fresh) << "Ctrl+" << key.toStdString() << " chooses " << it->second << " and " << action;
    }
}

TEST_F(MainMenuTest, PanelsAreReachedFromTheirItems)
{
    typhra->typhraController();
    auto* controller = dynamic_cast<TyphraController*>(app->inspector());
    ASSERT_TRUE(controller);
    std::shared_ptr<DocumentTyphra> document = shownDocument();
    document->currentPage()->insertGraphic(rectangle(Rect(50, 50, 100, 60)));

    clickItem(*document, "Arrange", "Align...");
    ASSERT_TRUE(controller->panel()->isVisible());
    ASSERT_TRUE(controller->inspectorInBay(0));
    EXPECT_EQ(controller->inspectorInBay(0)->className(), "AlignInspector");

    clickItem(*document, "Page", "Grid...");
    EXPECT_EQ(controller->inspectorInBay(0)->className(), "ViewInspector");

    document->currentPage()->selectAll(nullptr);
    clickItem(*document, "Arrange", "Nudge...");
    EXPECT_EQ(controller->inspectorInBay(0)->className(), "SizeLocInspector");

    // Colors... is enabled and brings the colour panel forward.
    clickItem(*document, "Tools", "Colors...");
    EXPECT_TRUE(ColorPanel::shared().isVisible());
    ColorPanel::shared().orderOut();
}

TEST_F(MainMenuTest, TheMenusOwnWindowShowsOnlyWhileNoDocumentIsOpen)
{
    Window* menuWindow = typhra->mainMenuWindow();
    ASSERT_TRUE(menuWindow);
    menuWindow->orderFront();
    ASSERT_TRUE(menuWindow->isVisible());

    std::shared_ptr<DocumentTyphra> first = shownDocument();
    std::shared_ptr<DocumentTyphra> second = shownDocument();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !menuWindow->isVisible(); }, 2000));

    first->window()->close();
    QApplication::processEvents();
    EXPECT_FALSE(menuWindow->isVisible()) << "a document window is still open";
    second->window()->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return menuWindow->isVisible(); }, 2000));
}

} // namespace
} // namespace moldra::test
