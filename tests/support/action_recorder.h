// A target that answers every action and keeps each action's name and sender.
#pragma once

#include "platform/responder.h"

#include <string>
#include <string_view>
#include <vector>

namespace moldra::test {

class ActionRecorder : public Responder {
public:
    bool respondsToAction(std::string_view) const override { return true; }
    bool performAction(std::string_view action, Object* sender) override
    {
        actions.emplace_back(action);
        senders.push_back(sender);
        return true;
    }
    std::size_t count() const { return actions.size(); }
    void clear()
    {
        actions.clear();
        senders.clear();
    }
    std::vector<std::string> actions;
    std::vector<Object*> senders;
};

} // namespace moldra::test
