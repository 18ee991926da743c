/*
 * Keeps named getters and setters for each class in one process-wide side table and finds them at
 * run time by walking from an object's class up through its superclasses. Registration takes a
 * class's table from of() and adds entries to it; reading and writing go through the find
 * functions, then call what was found. One mutex guards the side table and the tables in it, but
 * is released before a getter or setter runs, so these may look up attributes themselves.
 */
#include "platform/accessors.h"

#include <memory>
#include <mutex>

namespace moldra {

namespace {

// One lock for the side table and every table in it. Entries are never
// removed, so a found entry stays valid after the lock is released.
struct Tables {
    std::mutex lock;
    std::map<const ClassInfo*, std::unique_ptr<AccessorTable>> byClass;
};

Tables& tables()
{
    // Built on first use, so static initialisers elsewhere can register accessors whatever order
    // they run in.
    static Tables t;
    return t;
}

// The nearest class wins: a name registered on both a class and its superclass yields the class's
// own entry. `lookup` runs with the lock held, and the mutex is not recursive, so it must not call
// back into of(), the add functions or the find functions.
template <class Entry, class Lookup>
const Entry* findUpTheChain(const ClassInfo& info, Lookup lookup)
{
    auto& t = tables();
    std::lock_guard guard(t.lock);
    for (const ClassInfo* c = &info; c; c = c->superclass()) {
        auto table = t.byClass.find(c);
        if (table == t.byClass.end())
            continue;
        if (const Entry* found = lookup(*table->second))
            return found;
    }
    return nullptr;
}

} // namespace

AccessorTable& AccessorTable::of(const ClassInfo& info)
{
    auto& t = tables();
    std::lock_guard guard(t.lock);
    // The map holds pointers, so the reference returned stays good as other classes are added.
    auto& slot = t.byClass[&info];
    if (!slot)
        slot.reset(new AccessorTable);
    return *slot;
}

void AccessorTable::addGetter(std::string name, Getter getter)
{
    std::lock_guard guard(tables().lock);
    // Adding a name again replaces its getter.
    getters_.insert_or_assign(std::move(name), std::move(getter));
}

void AccessorTable::addSetter(std::string name, Setter setter)
{
    std::lock_guard guard(tables().lock);
    setters_.insert_or_assign(std::move(name), std::move(setter));
}

const Getter* AccessorTable::findGetter(const ClassInfo& info, std::string_view name)
{
    return findUpTheChain<Getter>(info, [name](const AccessorTable& table) -> const Getter* {
        auto it = table.getters_.find(name);
        return it == table.getters_.end() ? nullptr : &it->second;
    });
}

const Setter* AccessorTable::findSetter(const ClassInfo& info, std::string_view name)
{
    return findUpTheChain<Setter>(info, [name](const AccessorTable& table) -> const Setter* {
        auto it = table.setters_.find(name);
        return it == table.setters_.end() ? nullptr : &it->second;
    });
}

bool respondsToGetter(const Object& object, std::string_view getter)
{
    return AccessorTable::findGetter(object.classInfo(), getter) != nullptr;
}

bool respondsToSetter(const Object& object, std::string_view setter)
{
    return AccessorTable::findSetter(object.classInfo(), setter) != nullptr;
}

std::optional<AttributeValue> getAttribute(const Object& object, std::string_view getter)
{
    const Getter* found = AccessorTable::findGetter(object.classInfo(), getter);
    return found ? found->call(object) : std::nullopt;
}

bool setAttribute(Object& object, std::string_view setter, const AttributeValue& value)
{
    const Setter* found = AccessorTable::findSetter(object.classInfo(), setter);
    // False both where no class in the chain has the setter and where the setter itself answers
    // false.
    return found && found->call(object, value);
}

std::optional<AttributeValue> Accessor::get(const Object& object) const
{
    const std::optional<AttributeValue> read = getAttribute(object, getter);
    return read ? convertTo(*read, type) : std::nullopt;
}

} // namespace moldra
