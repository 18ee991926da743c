/*
 * Builds a fresh array from a decoded collection, and gives a new menu item its target and tag
 * straight after the menu has created it.
 */
#include "framework/compatibility.h"

#include "platform/archive_objects.h"
#include "platform/menu.h"

namespace moldra {

std::shared_ptr<ArrayObject> initFromList(const ObjectPtr& collection)
{
    // elementsOf tells the kinds of collection apart, so nothing is tested here.
    return std::make_shared<ArrayObject>(ArrayObject::elementsOf(collection));
}

MenuItem* addItemWithTitleTargetActionKeyEquivalentTag(Menu& menu, const QString& title, Object* target,
                                                       std::string action, const QString& keyEquivalent, int tag)
{
    MenuItem* item = menu.addItemWithTitleActionKeyEquivalent(title, std::move(action), keyEquivalent);
    item->setTarget(target);
    item->setTag(tag);
    return item;
}

void setAttached(Menu&) { }

} // namespace moldra
