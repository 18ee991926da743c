// The root of Moldra's object model and its class registry.
//
// Every class that is archived, looked up by name, answers actions by name or
// carries attribute accessors derives from Object and describes itself with a
// ClassInfo: its name, its superclass, its class version, a factory (for
// classes that can be made by name) and its tables of actions and accessors.
// The registry of all ClassInfos is the allow-list of what an archive may
// create and of what a plug-in may add.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace moldra {

class Object;
class ClassInfo;
class Archiver;
class Unarchiver;
class MenuItem;
using ObjectPtr = std::shared_ptr<Object>;

// A handler of a named action ("cut:"): the receiver and the sender.
using ActionHandler = std::function<void(Object& self, Object* sender)>;

class ClassInfo {
public:
    using Factory = std::function<ObjectPtr()>;

    ClassInfo(std::string name, const ClassInfo* superclass, int version, Factory factory);

    const std::string& name() const { return name_; }
    const ClassInfo* superclass() const { return superclass_; }
    // The class version written into archives; 0 when the class sets none.
    int version() const { return version_; }
    void setVersion(int version) { version_ = version; }
    bool canCreate() const { return static_cast<bool>(factory_); }
    ObjectPtr create() const;

    // True when this class is `other` or derives from it.
    bool isSubclassOf(const ClassInfo& other) const;
    bool isSubclassOf(std::string_view otherName) const;

    // Actions this class answers itself (not its superclasses).
    void addAction(std::string name, ActionHandler handler);
    // The handler for an action, searched up the superclass chain.
    const ActionHandler* findAction(std::string_view action) const;
    // The names of the actions this class answers itself, in name order.
    std::vector<std::string> actionNames() const;

private:
    std::string name_;
    const ClassInfo* superclass_;
    int version_;
    Factory factory_;
    std::map<std::string, ActionHandler, std::less<>> actions_;
};

// Process-wide table of class name -> ClassInfo.
class ClassRegistry {
public:
    static void add(ClassInfo& info);
    // The class registered under the name, or nullptr.
    static const ClassInfo* find(std::string_view name);
    // A new instance of the named class, or nullptr when the name is unknown
    // or the class cannot be made by name.
    static ObjectPtr create(std::string_view name);
    // The registered version of the named class; 0 for an unknown name.
    static int versionOf(std::string_view name);
    static std::vector<std::string> names();
};

class Object : public std::enable_shared_from_this<Object> {
public:
    Object() = default;
    Object(const Object&) = default;
    Object& operator=(const Object&) = default;
    virtual ~Object();

    static ClassInfo& staticClassInfo();
    virtual const ClassInfo& classInfo() const { return staticClassInfo(); }
    const std::string& className() const { return classInfo().name(); }
    bool isKindOf(std::string_view name) const { return classInfo().isSubclassOf(name); }
    bool isKindOf(const ClassInfo& info) const { return classInfo().isSubclassOf(info); }

    // Actions by name. The default looks the action up in the class tables;
    // an object whose answers change at run time overrides both.
    virtual bool respondsToAction(std::string_view action) const;
    // Performs the action and answers true, or answers false when the object
    // does not respond to it.
    virtual bool performAction(std::string_view action, Object* sender);

    // Menu validation: asked by the action dispatch for the item whose action
    // this object would receive. Enabled unless a class says otherwise.
    virtual bool validateMenuItem(MenuItem& item);

    // Archiving. Each class writes its superclass's part first, then its own.
    virtual void encodeWithCoder(Archiver& coder) const;
    virtual void initWithCoder(Unarchiver& coder);
};

// Sends a message to an object that may be missing: a missing receiver does
// nothing and answers the zero value of the result, as a message to nobody does.
template <class T, class R, class... Params, class... Args>
R send(T* receiver, R (T::*method)(Params...), Args&&... args)
{
    if (!receiver)
        return R();
    return (receiver->*method)(std::forward<Args>(args)...);
}
template <class T, class R, class... Params, class... Args>
R send(const std::shared_ptr<T>& receiver, R (T::*method)(Params...), Args&&... args)
{
    return send(receiver.get(), method, std::forward<Args>(args)...);
}

namespace detail {
struct ClassRegistrar {
    explicit ClassRegistrar(ClassInfo& info) { ClassRegistry::add(info); }
};
// A class that says `static constexpr bool neverMadeByName = true;` (the
// controls: widgets their panels build) gets no factory, so neither a name
// nor an archive can make one.
template <class T>
concept NeverMadeByName = requires { requires T::neverMadeByName; };

template <class T>
ClassInfo::Factory factoryFor()
{
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T> && !NeverMadeByName<T>)
        return [] { return std::static_pointer_cast<Object>(std::make_shared<T>()); };
    else
        return {};
}
} // namespace detail

// An action handler that calls a member function `void f(Object* sender)`.
template <class T>
ActionHandler actionOf(void (T::*method)(Object*))
{
    return [method](Object& self, Object* sender) { (static_cast<T&>(self).*method)(sender); };
}

} // namespace moldra

// Inside a class body: declares the class's ClassInfo.
#define MOLDRA_OBJECT(Class)                                                   \
public:                                                                        \
    static ::moldra::ClassInfo& staticClassInfo();                             \
    const ::moldra::ClassInfo& classInfo() const override { return staticClassInfo(); } \
                                                                               \
private:

// In one source file: defines and registers the ClassInfo of Class, derived
// from Super, with the given version. What follows the version is a block of
// statements that may add actions to `info`, e.g.
//   MOLDRA_DEFINE_CLASS(Doc, Responder, 0, info.addAction("cut:", actionOf(&Doc::cut));)
#define MOLDRA_DEFINE_CLASS(Class, Super, Version, ...)                        \
    MOLDRA_DEFINE_CLASS_INFO(Class, Super, Version, __VA_ARGS__)               \
    static ::moldra::detail::ClassRegistrar moldra_registrar_##Class(Class::staticClassInfo());

// The ClassInfo alone, not registered: for classes whose registration is
// decided later (the principal classes of plug-ins, checked when loaded).
#define MOLDRA_DEFINE_CLASS_INFO(Class, Super, Version, ...)                   \
    ::moldra::ClassInfo& Class::staticClassInfo()                              \
    {                                                                          \
        static ::moldra::ClassInfo& info = [&]() -> ::moldra::ClassInfo& {     \
            static ::moldra::ClassInfo made(#Class, &Super::staticClassInfo(), \
                Version, ::moldra::detail::factoryFor<Class>());               \
            [[maybe_unused]] ::moldra::ClassInfo& info = made;                 \
            __VA_ARGS__                                                        \
            return made;                                                       \
        }();                                                                   \
        return info;                                                           \
    }
