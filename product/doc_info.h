// One entry of an art-library menu (product/art_library_menu.h): the file it opens
// and the menu item it made. Its title is the one its item shows: the file's
// name without its extension (a document that ships without its ordering
// number).
#pragma once

#include "platform/object.h"

#include <QString>

#include <memory>

namespace moldra {

class Menu;
class MenuItem;

class DocInfo : public Object {
    MOLDRA_OBJECT(DocInfo)
public:
    // Only the art menus make entries, never a name or an archive.
    static constexpr bool neverMadeByName = true;

    DocInfo() = default;
    // An entry without a file, standing for a fixed item of the menu (its
    // add and delete commands).
    DocInfo(Menu* menu, MenuItem* cell, int tag);

    // Appends an item titled `name` to `menu` that sends "openEffect:" to
    // `target`, with the tag `index` and no key; the entry keeps `path`.
    static std::shared_ptr<DocInfo> newPathNameMenuWhereFrom(
        const QString& path, const QString& name, Menu* menu, int index, Object* target);
    // The same with the menu's item count as the index.
    static std::shared_ptr<DocInfo> newPathNameMenuFrom(const QString& path, const QString& name, Menu* menu, Object* target);

    // Takes the entry's item (or, for an entry without one, the menu's item
    // at `index`) out of the menu.
    void removeSelfAt(int index);

    const QString& path() const { return path_; }
    // The title its menu item shows.
    const QString& title() const { return title_; }
    Menu* menu() const { return menu_; }
    MenuItem* menuCell() const { return menuCell_; }
    int tag() const { return tag_; }

private:
    QString path_;
    QString title_;
    Menu* menu_ = nullptr;
    MenuItem* menuCell_ = nullptr;
    int tag_ = 0;
};

} // namespace moldra
