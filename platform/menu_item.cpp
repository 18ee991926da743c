/*
 * Defines what the menu item header leaves out: the titled constructor and the factory for
 * separators, which have no setter.
 */
#include "platform/menu_item.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(MenuItem, Object, 0)

MenuItem::MenuItem(QString title, std::string action, int tag)
    : title_(std::move(title))
    , action_(std::move(action))
    , tag_(tag)
{
}

std::shared_ptr<MenuItem> MenuItem::separatorItem()
{
    auto item = std::make_shared<MenuItem>();
    item->separator_ = true;
    item->enabled_ = false;
    return item;
}

} // namespace moldra
