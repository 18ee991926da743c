#include "platform/menu_item.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(MenuItem, Object, 0)

MenuItem::MenuItem(QString title, std::string action, int tag)
    : title_(std::move(title))
    , action_(std::move(action))
    , tag_(tag)
{
}

} // namespace moldra
