/*
 * Keeps the table from class name to ClassInfo and answers questions about a class by walking its
 * superclass links. Registrars enter each ClassInfo through ClassRegistry::add, and lookup and
 * creation by name read the same table. An Object reaches its own ClassInfo through the virtual
 * classInfo(), not through the table, so its actions work even for a class that is not registered.
 * One mutex guards the name table; the action tables inside a ClassInfo have no lock.
 */
#include "platform/object.h"

#include <mutex>
#include <stdexcept>

namespace moldra {

namespace {

struct Registry {
    std::mutex lock;
    std::map<std::string, ClassInfo*, std::less<>> byName;
};

Registry& classRegistry()
{
    // Built on first use, because registrars in several source files run during static
    // initialisation, in an order the language does not fix between files.
    static Registry r;
    return r;
}

} // namespace

ClassInfo::ClassInfo(std::string name, const ClassInfo* superclass, int version, Factory factory)
    : name_(std::move(name))
    , superclass_(superclass)
    , version_(version)
    , factory_(std::move(factory))
{
}

ObjectPtr ClassInfo::create() const
{
    return factory_ ? factory_() : nullptr;
}

bool ClassInfo::isSubclassOf(const ClassInfo& other) const
{
    for (const ClassInfo* c = this; c; c = c->superclass_)
        if (c == &other)
            return true;
    return false;
}

bool ClassInfo::isSubclassOf(std::string_view otherName) const
{
    for (const ClassInfo* c = this; c; c = c->superclass_)
        if (c->name_ == otherName)
            return true;
    return false;
}

void ClassInfo::addAction(std::string name, ActionHandler handler)
{
    actions_[std::move(name)] = std::move(handler);
}

const ActionHandler* ClassInfo::findAction(std::string_view action) const
{
    // The nearest class wins, so a subclass that adds "cut:" overrides its superclass's handler.
    // The pointer returned leads into that class's own table and stays valid when other names are
    // added.
    for (const ClassInfo* c = this; c; c = c->superclass_) {
        auto it = c->actions_.find(action);
        if (it != c->actions_.end())
            return &it->second;
    }
    return nullptr;
}

std::vector<std::string> ClassInfo::actionNames() const
{
    std::vector<std::string> names;
    names.reserve(actions_.size());
    for (const auto& [name, handler] : actions_)
        names.push_back(name);
    return names;
}

void ClassRegistry::add(ClassInfo& info)
{
    auto& r = classRegistry();
    std::lock_guard guard(r.lock);
    // emplace leaves an existing entry alone: adding the same ClassInfo twice changes nothing,
    // while a different one under a taken name throws and the first stays registered.
    auto [it, inserted] = r.byName.emplace(info.name(), &info);
    if (!inserted && it->second != &info)
        throw std::logic_error("two classes registered under the name " + info.name());
}

const ClassInfo* ClassRegistry::find(std::string_view name)
{
    auto& r = classRegistry();
    std::lock_guard guard(r.lock);
    auto it = r.byName.find(name);
    return it == r.byName.end() ? nullptr : it->second;
}

ObjectPtr ClassRegistry::create(std::string_view name)
{
    // find() has released the lock before the factory runs, so a constructor may use the registry
    // without deadlock.
    const ClassInfo* info = find(name);
    return info ? info->create() : nullptr;
}

int ClassRegistry::versionOf(std::string_view name)
{
    const ClassInfo* info = find(name);
    return info ? info->version() : 0;
}

std::vector<std::string> ClassRegistry::names()
{
    auto& r = classRegistry();
    std::lock_guard guard(r.lock);
    std::vector<std::string> out;
    out.reserve(r.byName.size());
    for (const auto& [name, info] : r.byName)
        out.push_back(name);
    return out;
}

ClassInfo& Object::staticClassInfo()
{
    static ClassInfo info("Object", nullptr, 0, {});
    return info;
}

static detail::ClassRegistrar objectRegistrar(Object::staticClassInfo());

Object::~Object() = default;

bool Object::respondsToAction(std::string_view action) const
{
    return classInfo().findAction(action) != nullptr;
}

bool Object::performAction(std::string_view action, Object* sender)
{
    const ActionHandler* handler = classInfo().findAction(action);
    if (!handler)
        return false;
    (*handler)(*this, sender);
    return true;
}

bool Object::validateMenuItem(MenuItem&)
{
    return true;
}

void Object::encodeWithCoder(Archiver&) const
{
}

void Object::initWithCoder(Unarchiver&)
{
}

} // namespace moldra
