// Named notifications: a poster announces that something happened to an
// object; observers registered for that name (and object) are called.
#pragma once

#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <vector>

namespace moldra {

class Object;

struct Notification {
    QString name;
    Object* object = nullptr;  // what the notification is about; not owned
    QVariantMap userInfo;
};

class NotificationCenter {
public:
    using Callback = std::function<void(const Notification&)>;

    // The process-wide centre.
    static NotificationCenter& defaultCenter();

    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    // Calls `callback` for every notification named `name` about `object`.
    // An empty name matches every name; a null object matches every object.
    // `observer` only identifies the registration for removal and is never
    // dereferenced; an observer removes itself before it is destroyed.
    void addObserver(const void* observer, Callback callback, const QString& name, const Object* object = nullptr);

    // Removes every registration of the observer.
    void removeObserver(const void* observer);
    // Removes the observer's registrations for that name and object (an
    // empty name or a null object stands for any).
    void removeObserver(const void* observer, const QString& name, const Object* object = nullptr);

    // Delivers the notification to the observers registered at the moment
    // of posting, in the order they were added. Observers may add and remove
    // observers (themselves included) and post further notifications from
    // their callbacks: an observer removed meanwhile is not called any more,
    // one added meanwhile is called from the next posting on.
    void post(const Notification& notification);
    void post(const QString& name, Object* object, const QVariantMap& userInfo = {});

private:
    struct Entry;
    std::vector<std::shared_ptr<Entry>> entries_;
};

} // namespace moldra
