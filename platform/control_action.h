// The target and action a control sends when the user has used it.
//
// A control names its action ("alterFill:") and may name a target. It sends
// the action with itself as sender: to the target when one is set, otherwise
// along the responder chain from the key window's first responder
// (Application::sendAction). Every control of the platform keeps its target
// and action here, so they all send the same way.
#pragma once

#include <string>

namespace moldra {

class Object;

class ControlAction {
public:
    // Controls are built by the panels that hold them; an archive never
    // makes one (see factoryFor in platform/object.h).
    static constexpr bool neverMadeByName = true;

    // Not owned; none sends the action along the responder chain.
    Object* target() const { return target_; }
    void setTarget(Object* target) { target_ = target; }
    const std::string& action() const { return action_; }
    void setAction(std::string action) { action_ = std::move(action); }
    void setTargetAndAction(Object* target, std::string action)
    {
        target_ = target;
        action_ = std::move(action);
    }

protected:
    ~ControlAction() = default;
    // Sends the action with `sender` as sender; answers whether someone
    // performed it. Nothing happens without an action.
    bool sendActionFrom(Object* sender) const;

private:
    Object* target_ = nullptr;
    std::string action_;
};

} // namespace moldra
