// A menu item as the rest of the system sees it: what it shows, which action
// it sends and to whom. The on-screen menu is built from these.
#pragma once

#include "platform/object.h"

#include <QString>

#include <memory>
#include <string>

namespace moldra {

class MenuItem : public Object {
    MOLDRA_OBJECT(MenuItem)
public:
    MenuItem() = default;
    MenuItem(QString title, std::string action, int tag = 0);
    // A line between groups of items: no title, no action, never chosen.
    static std::shared_ptr<MenuItem> separatorItem();
    bool isSeparatorItem() const { return separator_; }

    const QString& title() const { return title_; }
    void setTitle(const QString& title) { title_ = title; }

    // The action name sent when the item is chosen, e.g. "undoChange:".
    const std::string& action() const { return action_; }
    void setAction(std::string action) { action_ = std::move(action); }

    // The character typed with the Command key (Ctrl here) to choose the
    // item without opening its menu: "z" for Ctrl+Z, "Z" for Ctrl+Shift+Z;
    // empty for none.
    const QString& keyEquivalent() const { return keyEquivalent_; }
    void setKeyEquivalent(const QString& key) { keyEquivalent_ = key; }

    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }

    // An explicit receiver of the action, or none: then the action goes to
    // whatever answers it along the responder chain. Not owned.
    Object* target() const { return target_; }
    void setTarget(Object* target) { target_ = target; }

private:
    QString title_;
    std::string action_;
    QString keyEquivalent_;
    int tag_ = 0;
    bool enabled_ = true;
    bool separator_ = false;
    Object* target_ = nullptr;
};

} // namespace moldra
