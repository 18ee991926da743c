#include "product/doc_info.h"

#include "platform/menu.h"
#include "platform/menu_item.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(DocInfo, Object, 0)

DocInfo::DocInfo(Menu* menu, MenuItem* cell, int tag) : menu_(menu), menuCell_(cell), tag_(tag) { }

std::shared_ptr<DocInfo> DocInfo::newPathNameMenuWhereFrom(
    const QString& path, const QString& name, Menu* menu, int index, Object* target)
{
    auto info = std::make_shared<DocInfo>();
    info->path_ = path;
    info->title_ = name;
    info->menu_ = menu;
    info->tag_ = index;
    if (menu) {
        info->menuCell_ = menu->addItemWithTitleActionKeyEquivalent(name, "openEffect:", QString());
        info->menuCell_->setTarget(target);
        info->menuCell_->setTag(index);
    }
    return info;
}

std::shared_ptr<DocInfo> DocInfo::newPathNameMenuFrom(const QString& path, const QString& name, Menu* menu, Object* target)
{
    return newPathNameMenuWhereFrom(path, name, menu, menu ? menu->numberOfItems() : 0, target);
}

void DocInfo::removeSelfAt(int index)
{
    // The entry's own item goes, wherever it stands: an index counted in a
    // list that is out of step with the menu would take a fixed item.
    if (menu_)
        if (MenuItem* item = menuCell_ ? menuCell_ : menu_->itemAtIndex(index))
            menu_->removeItem(item);
    menuCell_ = nullptr;
}

} // namespace moldra
