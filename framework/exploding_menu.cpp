/*
 * Toggles a menu item between showing and hiding menus, and walks the main menu's tree on each
 * toggle. explodeMenus checks the screen and then defers to _explodeMenus, which does the work.
 * The item's translated title is the toggle's only state; the walks change no menu, and the
 * explode walk only advances a position. The main menu is shared by all instances and has to be
 * set beforehand for there to be anything to walk.
 */
#include "framework/exploding_menu.h"

#include "platform/alert.h"
#include "platform/menu.h"
#include "platform/menu_item.h"
#include "platform/run_loop.h"
#include "platform/screen.h"
#include "platform/string_table.h"
#include "platform/window.h"

#include <QMenu>

namespace moldra {

MOLDRA_DEFINE_CLASS(ExplodingMenu, Object, 0,
    info.addAction("explodeMenus:", actionOf(&ExplodingMenu::explodeMenus));
    info.addAction("_explodeMenus:", actionOf(&ExplodingMenu::_explodeMenus));)

float ExplodingMenu::largest = 0;

namespace {

Menu*& mainMenuSlot()
{
    static Menu* menu = nullptr;
    return menu;
}

// How far right of its parent a submenu opens: the parent's width.
float distanceFromParent(const Menu& parent)
{
    return float(parent.qmenu()->sizeHint().width());
}

} // namespace

ExplodingMenu::ExplodingMenu() = default;

// A waiting request captures this object, so each one is cancelled before the object and its keys
// go.
ExplodingMenu::~ExplodingMenu()
{
    for (const auto& [sender, key] : requestKeys_)
        cancelPreviousPerformRequests(key.get());
}

Menu* ExplodingMenu::mainMenu()
{
    return mainMenuSlot();
}

void ExplodingMenu::setMainMenu(Menu* menu)
{
    mainMenuSlot() = menu;
}

Rect ExplodingMenu::screenFrame() const
{
    return mainScreenFrame();
}

// The key is the address of a heap byte, which stays put as the map grows, so asking again for the
// same sender finds the same request.
const void* ExplodingMenu::requestKey(const Object* sender)
{
    auto& key = requestKeys_[sender];
    if (!key)
        key = std::make_unique<char>(0);
    return key.get();
}

void ExplodingMenu::explodeMenus(Object* sender)
{
    if (screenFrame().size.height <= 600) {
        runAlert(kestrinLibText("Show Menus"), kestrinLibText("Cannot Show all the menus because your screen is too small. Sorry."),
                 kestrinLibText("OK"));
        return;
    }
    const void* key = requestKey(sender);
    cancelPreviousPerformRequests(key);
    // A sender held by shared pointers may be gone by the time the request
    // runs; one that is not (a plain member of a window) lives as long as
    // its window, which outlives a millisecond's wait.
    std::weak_ptr<Object> weak = sender ? sender->weak_from_this() : std::weak_ptr<Object>();
    // An object not held by shared pointers gives a weak pointer that is expired from the start;
    // without this flag its request would never do anything.
    const bool tracked = !weak.expired();
    performAfterDelay(key, 0.001, [this, sender, weak, tracked] {
        if (tracked && weak.expired())
            return;
        _explodeMenus(sender);
    });
}

void ExplodingMenu::_explodeMenus(Object* sender)
{
    auto* cell = dynamic_cast<MenuItem*>(sender);
    if (!cell)
        return;
    Window* senderWindow = nullptr; // a menu item lies in no window of ours
    if (cell->title() == kestrinLibText("Show Menus")) {
        largest = 300;
        cell->setTitle(kestrinLibText("Hide Menus"));
        float x = -1;
        float y = screenFrame().size.height;
        recursiveExplodeWhereNot(mainMenu(), x, y, senderWindow);
    } else {
        recursiveImplodeNot(mainMenu(), senderWindow);
        cell->setTitle(kestrinLibText("Show Menus"));
    }
}

bool ExplodingMenu::isSkipped(const Menu& menu, const Window* notWindow) const
{
    // The title is checked both untranslated and translated, so the menu is skipped in either
    // form; a null notWindow turns the second test off.
    if (menu.title() == QLatin1String("Services") || menu.title() == kestrinLibText("Services"))
        return true;
    return notWindow && notWindow->widget() && notWindow->widget() == menu.qmenu();
}

void ExplodingMenu::recursiveExplodeWhereNot(Menu* menu, float& x, float& y, Window* notWindow)
{
    if (!menu)
        return;
    const float rightEdge = screenFrame().maxX();
    for (const auto& item : menu->itemArray()) {
        Menu* submenu = menu->submenuOfItem(item.get());
        if (!submenu || isSkipped(*submenu, notWindow))
            continue;
        // x and y are references, so nested submenus carry on from the same position. With parent
        // widths of 100 and a right edge of 1000, x goes from -1 to 99, 199 and so on up to 999;
        // the next step gives 1099, so x returns to 0 and y drops by 300.
        x += distanceFromParent(*menu);
        if (x > rightEdge) {
            x = 0;
            y -= largest;
        }
        recursiveExplodeWhereNot(submenu, x, y, notWindow);
    }
}

void ExplodingMenu::recursiveImplodeNot(Menu* menu, Window* notWindow)
{
    if (!menu)
        return;
    for (const auto& item : menu->itemArray()) {
        Menu* submenu = menu->submenuOfItem(item.get());
        if (submenu && !isSkipped(*submenu, notWindow))
            recursiveImplodeNot(submenu, notWindow);
    }
}

Object* ExplodingMenu::submenuForMenu(Menu* menu) const
{
    if (!menu || menu->numberOfItems() == 0)
        return nullptr;
    for (const auto& item : menu->itemArray())
        if (menu->submenuOfItem(item.get()))
            return item->target();
    return menu->itemArray().back()->target();
}

} // namespace moldra
