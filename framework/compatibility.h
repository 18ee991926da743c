// Small additions to the platform's classes that the rest of the system
// relies on: turning the list objects of old archives into arrays, and
// adding a menu item with its target and tag in one step.
#pragma once

#include "platform/object.h"

#include <QString>

#include <memory>
#include <string>

namespace moldra {

class ArrayObject;
class Menu;
class MenuItem;

// A new array holding the elements of `collection` in order: the elements of
// an old archive's list (LegacyList) or of an array; empty for anything else,
// nil included. Readers of archives call it on whatever collection they
// decoded, so that old and new archives give the same array.
std::shared_ptr<ArrayObject> initFromList(const ObjectPtr& collection);

// Adds an item with the title, action and key equivalent to `menu`, then
// sets its target (not owned) and its tag. Answers the new item.
MenuItem* addItemWithTitleTargetActionKeyEquivalentTag(Menu& menu, const QString& title, Object* target,
                                                       std::string action, const QString& keyEquivalent, int tag);

// Kept for interface code that still calls it: menus need no attaching.
void setAttached(Menu& menu);

} // namespace moldra
