// The framework's defaults object: the registration table of the framework's
// keys, the shared instance, reader wrappers and the launch hook that opens
// the first untitled document. The preferences panel adds its fields and
// operations to the same class.
#pragma once

#include "platform/color.h"
#include "platform/object.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>

namespace moldra {

// Key/value pairs in the order they were first set; setting a key again
// replaces its value in place. The registration tables are built in one.
class DefaultsDictionary {
public:
    void setObjectForKey(const QVariant& value, const QString& key);
    QVariant objectForKey(const QString& key) const { return values_.value(key); }
    bool contains(const QString& key) const { return values_.contains(key); }
    const QStringList& keys() const { return keys_; }
    qsizetype count() const { return keys_.size(); }
    const QVariantMap& toVariantMap() const { return values_; }

private:
    QStringList keys_;
    QVariantMap values_;
};

class DefaultsKN : public Object {
    MOLDRA_OBJECT(DefaultsKN)
public:
    // Use sharedInstance(); a plain instance is for tests.
    DefaultsKN() = default;

    // Adds the framework's 39 keys with their registered values, in table
    // order. Registers nothing: the product's defaults class calls this from
    // its own loadDictionary, adds its keys (replacing any of these) and
    // registers the result with UserDefaults::standard().registerDefaults.
    static void loadDictionary(DefaultsDictionary& dictionary);

    // The one instance of the process, shared by this class and its
    // subclasses; made by the first call. A subclass hides this with
    //   static std::shared_ptr<DefaultsKN> sharedInstance() { return sharedInstanceOf<DefaultsMX>(); }
    // so that when it asks first the instance is of the subclass.
    static std::shared_ptr<DefaultsKN> sharedInstance() { return sharedInstanceOf<DefaultsKN>(); }
    template <class T>
    static std::shared_ptr<DefaultsKN> sharedInstanceOf()
    {
        return sharedInstanceWith([] { return std::static_pointer_cast<DefaultsKN>(std::make_shared<T>()); });
    }
    static std::shared_ptr<DefaultsKN> sharedInstanceWith(const std::function<std::shared_ptr<DefaultsKN>()>& make);

    bool boolDefaultFor(const QString& key) const;
    int intDefaultFor(const QString& key) const;
    float floatDefaultFor(const QString& key) const;
    QString stringDefaultFor(const QString& key) const; // null QString when none
    Color colorDefaultFor(const QString& key) const;

    // End of launch: when "StartWithDoc" reads true, the start-up flag is set
    // and there is a sender (the application object), asks the application
    // for a new untitled document through the new-document hook, with this
    // object as the sender. Otherwise does nothing.
    void finalInit(Object* sender);
    // Clears the start-up flag for good: the launch opened a file, so no
    // untitled document is wanted.
    void dontNeedOne();
    static bool startUpFlag();

    // The application's `new:` operation as finalInit reaches it: called
    // with the application object and the defaults object as sender. Empty
    // (so finalInit's request goes nowhere) until the application installs it.
    using NewDocumentHook = std::function<void(Object& application, Object* sender)>;
    static void setNewDocumentHook(NewDocumentHook hook);

    // Tests only: forgets the shared instance and sets the start-up flag again.
    static void resetForTests();
};

} // namespace moldra
