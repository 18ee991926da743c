// The "Show Menus" command: on a screen tall enough it toggles between
// "Show Menus" and "Hide Menus", walking the main menu's tree to lay the
// submenus out in rows across the screen; on a small screen it says it
// cannot.
//
// Qt's menus cannot be torn off and left open side by side, so the walk
// computes the rows and places nothing; what the user sees is the alert on
// a small screen and the command's title changing with each use.
//
// The command is a menu item (the sender): its title is the one that
// toggles. Any other sender has no title to read and nothing happens.
#pragma once

#include "platform/geometry.h"
#include "platform/object.h"

#include <map>
#include <memory>

namespace moldra {

class Menu;
class Window;

class ExplodingMenu : public Object {
    MOLDRA_OBJECT(ExplodingMenu)
public:
    ExplodingMenu();
    ~ExplodingMenu() override;

    // The height of one row of submenus.
    static float largest;

    // The application's main menu that the command walks; none walks
    // nothing. Not owned.
    static Menu* mainMenu();
    static void setMainMenu(Menu* menu);

    // On a main screen 600 points high or less: the alert "Show Menus" /
    // "Cannot Show all the menus because your screen is too small. Sorry."
    // / "OK" (table "kestrinLib"). Otherwise _explodeMenus for the sender a
    // moment later, replacing a request for the same sender still waiting.
    void explodeMenus(Object* sender);
    // The delayed part: toggles the sender's title and walks the main menu.
    void _explodeMenus(Object* sender);

    // Walk `menu` and its submenus depth first, skipping "Services" and the
    // menu whose window is `notWindow`. The explode walk moves x right by
    // each submenu's distance from its parent and starts a new row (x 0, y
    // lower by `largest`) when x would pass the right edge of the main
    // screen.
    void recursiveExplodeWhereNot(Menu* menu, float& x, float& y, Window* notWindow);
    void recursiveImplodeNot(Menu* menu, Window* notWindow);

    // The target of the first item of `menu` that has a submenu; without
    // one, the target of the last item; none for an empty menu.
    Object* submenuForMenu(Menu* menu) const;

protected:
    // The main screen's frame (platform/screen.h).
    virtual Rect screenFrame() const;

private:
    bool isSkipped(const Menu& menu, const Window* notWindow) const;
    const void* requestKey(const Object* sender);

    // One key per sender, for cancelling its waiting request.
    std::map<const Object*, std::unique_ptr<char>> requestKeys_;
};

} // namespace moldra
