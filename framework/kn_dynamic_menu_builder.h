// Run-time menus: menu items of add-ons, listed in the application's text
// resource "DynamicMenuItems" and added to the existing menus at start-up.
// An add-on's module is loaded only when one of its items is first chosen.
//
// The list (resourceDirectory()/DynamicMenuItems): empty lines are skipped;
// a line whose first non-blank character is '#' is a comment up to its end
// (or the file's). Any other text is read as words separated by white
// space, five to an entry and across line ends: bundle name, action, attach
// point, title, key equivalent. An action beginning with '0' means none
// (the instance is sent "doAction:"). The attach point is "main" or "Main"
// for the main menu, else submenu titles joined by '/', walked from the
// main menu. In attach points and titles underscores stand for blanks.
//
// A word of more than 255 characters refuses its entry, and an entry cut
// short by the file's end is refused too; each logs
// "DynamicMenuItems: read %d items, expected 5". An attach point that names
// no menu logs "Couldn't add: ..." with the five words. Reading goes on.
//
// Add-ons come only from the application's own "AddOns" folder
// (addOnFolder); see framework/add_on_plugin.h. A bundle name that is not a
// plain name ('/', "..", a leading '.') is refused, and so is a bundle or
// module that others than its owner may write.
#pragma once

#include "platform/object.h"

#include <QString>

#include <memory>
#include <string>
#include <vector>

namespace moldra {

class Menu;
class MenuItem;

// Replaces every underscore by a blank.
void removeUnderscores(QString& text);

class KNDynamicMenuItem : public Object {
    MOLDRA_OBJECT(KNDynamicMenuItem)
public:
    KNDynamicMenuItem();
    ~KNDynamicMenuItem() override;

    // Keeps the bundle name and the action (none when missing or beginning
    // with '0'), and becomes the target of the item.
    KNDynamicMenuItem* initForClassNamedActionMenuCell(const QString& name, const QString& action, MenuItem* cell);

    // Loads the add-on (once it succeeded) and makes its principal class's
    // instance; logs "KNDynamicMenuItem: couldn't load %s in %s" when no
    // instance results. None when it failed; the next choice tries again.
    Object* getClassInstance();
    // The item's choice: the instance gets the action with the sender, or
    // "doAction:" when there is none. Without an instance: the "Manual"
    // alert "Missing bundle: ...". An action the instance does not answer is
    // logged and does nothing.
    void doAction(Object* sender);

    const QString& bundleName() const { return className_; }
    const std::string& actionName() const { return actionName_; }
    Object* classInstance() const { return classInstance_.get(); }
    MenuItem* menuCell() const { return menuCell_.lock().get(); }

private:
    QString className_;
    std::string actionName_;
    ObjectPtr classInstance_;
    std::weak_ptr<MenuItem> menuCell_;
};

class KNDynamicMenuBuilder : public Object {
    MOLDRA_OBJECT(KNDynamicMenuBuilder)
public:
    KNDynamicMenuBuilder();
    ~KNDynamicMenuBuilder() override;

    // The one builder; never destroyed.
    static KNDynamicMenuBuilder* sharedInstance();

    // The application's "AddOns" folder: beside the folder of the
    // executable, next to "Tools". Only the program itself chooses another
    // (the tests do); an empty text restores it.
    static QString addOnFolder();
    static void setAddOnFolder(const QString& folder);

    // The menu attach points start from.
    Menu* mainMenu() const { return mainMenu_; }
    void setMainMenu(Menu* menu) { mainMenu_ = menu; }

    // Reads the application's list, when there is one.
    void loadDynamicMenuItems(Object* sender);
    // Reads the list at `path`; nothing when it cannot be read.
    void parse(const QString& path);
    // Adds one item; answers it, or none when no menu was found.
    KNDynamicMenuItem* allocateBundleMethodAttachPointMenuNameKeyEquiv(const QString& bundle, const QString& action,
        const QString& attachPoint, const QString& title, const QString& key);
    // The main menu for "main" or "Main"; otherwise the submenu reached
    // through each title of the path, or none.
    Menu* findMenuFor(const QString& attachPoint) const;
    // The submenu of the menu's first item of that title that has one.
    static Menu* subMenuForStartingAt(const QString& title, Menu* menu);

    // The items added so far (they stay for the life of the program, as
    // targets of their menu items).
    const std::vector<std::shared_ptr<KNDynamicMenuItem>>& items() const { return items_; }

private:
    Menu* mainMenu_ = nullptr;
    std::vector<std::shared_ptr<KNDynamicMenuItem>> items_;
};

} // namespace moldra
