/*
 * Keeps a list of registrations and calls the matching ones when a notification is posted. Posting
 * first copies the matches, then calls them one by one, so callbacks may change the list freely.
 * Removal both erases an entry and clears its `active` flag, because a posting under way may still
 * hold it.
 */
#include "platform/notification_center.h"

#include <algorithm>

namespace moldra {

struct NotificationCenter::Entry {
    const void* observer;
    Callback callback;
    QString name;
    const Object* object;
    // Cleared on removal, so that a posting already under way skips it.
    bool active = true;

    bool matches(const QString& n, const Object* o) const
    {
        return (name.isEmpty() || name == n) && (!object || object == o);
    }
};

NotificationCenter& NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

NotificationCenter::NotificationCenter() = default;

NotificationCenter::~NotificationCenter()
{
    // A callback may destroy the centre: the posting goes on over its own copy and skips the
    // cleared entries.
    for (auto& e : entries_)
        e->active = false;
}

void NotificationCenter::addObserver(const void* observer, Callback callback, const QString& name, const Object* object)
{
    if (!callback)
        return;
    entries_.push_back(std::make_shared<Entry>(Entry { observer, std::move(callback), name, object }));
}

void NotificationCenter::removeObserver(const void* observer)
{
    auto gone = std::remove_if(entries_.begin(), entries_.end(), [&](const std::shared_ptr<Entry>& e) {
        if (e->observer != observer)
            return false;
        e->active = false;
        return true;
    });
    entries_.erase(gone, entries_.end());
}

void NotificationCenter::removeObserver(const void* observer, const QString& name, const Object* object)
{
    auto gone = std::remove_if(entries_.begin(), entries_.end(), [&](const std::shared_ptr<Entry>& e) {
        // Compares what was registered, not what it would match: an entry added for every name
        // stays when only "A" is removed.
        if (e->observer != observer || (!name.isEmpty() && e->name != name) || (object && e->object != object))
            return false;
        e->active = false;
        return true;
    });
    entries_.erase(gone, entries_.end());
}

void NotificationCenter::post(const Notification& notification)
{
    // Work on a snapshot: callbacks may change the registrations, and each
    // entry stays alive through its shared pointer while it is called.
    std::vector<std::shared_ptr<Entry>> snapshot;
    for (const auto& e : entries_)
        if (e->matches(notification.name, notification.object))
            snapshot.push_back(e);
    // The flag is read just before each call, so an earlier callback can still cancel a later one.
    for (const auto& e : snapshot)
        if (e->active)
            e->callback(notification);
}

void NotificationCenter::post(const QString& name, Object* object, const QVariantMap& userInfo)
{
    post(Notification { name, object, userInfo });
}

} // namespace moldra
