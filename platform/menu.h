// Menus on screen: a Menu holds MenuItems (platform/menu_item.h) and shows
// them in a QMenu, one QAction per item.
//
// Choosing an item (with the mouse, or its key equivalent from any window of
// the application) first validates it, then sends its action along the
// responder chain: Application::sendAction(action, item's target or none,
// item) on the shared application. Before a menu shows, every item is
// validated through Application::updateMenuItem, which enables the item
// exactly when a receiver answers its action and agrees in its
// validateMenuItem; a validator may also retitle the item, and the menu
// shows the new title. Between showings the actions stay enabled, so that
// key equivalents reach the validation at the moment they are typed.
//
// Key equivalents: one character typed with Ctrl ("z"; a capital letter
// adds Shift, "Z"), or the name of a key in Qt's portable form typed with
// Ctrl ("PgDown").
//
// A submenu hangs from an item of its parent whose target is the submenu
// itself (and whose action is "submenuAction:"); such items are always
// enabled.
#pragma once

#include "platform/menu_item.h"
#include "platform/object.h"

#include <QString>

#include <map>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace moldra {

class Menu : public Object {
    MOLDRA_OBJECT(Menu)
public:
    // Not made by name (an archive never makes one): it owns a widget.
    explicit Menu(const QString& title);
    ~Menu() override;
    Menu(const Menu&) = delete;
    Menu& operator=(const Menu&) = delete;

    const QString& title() const { return title_; }
    void setTitle(const QString& title);

    // Adds an item at the end; the menu owns it. `keyEquivalent` as in
    // MenuItem::setKeyEquivalent.
    MenuItem* addItemWithTitleActionKeyEquivalent(const QString& title, std::string action, const QString& keyEquivalent);
    MenuItem* insertItemWithTitleActionKeyEquivalentAtIndex(
        const QString& title, std::string action, const QString& keyEquivalent, int index);
    // Adds a line that parts one group of items from the next.
    MenuItem* addSeparatorItem();
    // Makes `submenu` hang from `item`, an item of this menu; none removes
    // the submenu. The menu keeps the submenu alive.
    void setSubmenuForItem(const std::shared_ptr<Menu>& submenu, MenuItem* item);
    // Adds an item titled with the submenu's title that opens it.
    MenuItem* addSubmenu(const std::shared_ptr<Menu>& submenu);
    Menu* submenuOfItem(const MenuItem* item) const;
    void removeItem(MenuItem* item);

    const std::vector<std::shared_ptr<MenuItem>>& itemArray() const { return items_; }
    int numberOfItems() const { return int(items_.size()); }
    MenuItem* itemAtIndex(int index) const;
    MenuItem* itemWithTag(int tag) const;
    MenuItem* itemWithTitle(const QString& title) const;
    int indexOfItem(const MenuItem* item) const;

    // Validates every item and shows the results (titles, enabled states).
    // Done by the menu itself before it shows.
    void update();
    // Chooses the item at `index` as a click on it would: validation, then
    // the action. Answers whether a receiver performed it.
    bool performActionForItemAtIndex(int index);

    // The menu on screen, owned by this object.
    QMenu* qmenu() const { return menu_; }
    // The action that shows `item`, or none.
    QAction* actionForItem(const MenuItem* item) const;
    // A menu bar with this menu's items as its entries (submenus open as
    // menus from the bar), for a window's Window::setMenuBar. The bar shows
    // the same actions; it is owned by the caller and must not outlive the
    // menu.
    QMenuBar* createMenuBar(QWidget* parent = nullptr);

private:
    MenuItem* insertItem(std::shared_ptr<MenuItem> item, int index);
    void refresh(MenuItem& item);
    bool choose(MenuItem& item);
    void restoreForKeys();

    QString title_;
    QMenu* menu_;
    std::vector<std::shared_ptr<MenuItem>> items_;
    std::map<const MenuItem*, QAction*> actions_;
    std::map<const MenuItem*, std::shared_ptr<Menu>> submenus_;
};

} // namespace moldra
