// The responder chain: objects that can receive actions by name and pass
// what they do not answer on to their next responder.
#pragma once

#include "platform/object.h"

#include <string_view>

namespace moldra {

class Window;
struct Event;

class Responder : public Object {
    MOLDRA_OBJECT(Responder)
public:
    Responder() = default;
    // A responder stands at one place in a chain; a copy would stand nowhere.
    Responder(const Responder&) = delete;
    Responder& operator=(const Responder&) = delete;
    ~Responder() override;

    // The next responder is not owned: views, windows and documents that form
    // a chain are owned elsewhere and outlive the links between them.
    Responder* nextResponder() const { return next_; }
    // Throws std::invalid_argument when the link would close a loop, so that
    // every walk along the chain ends.
    void setNextResponder(Responder* next);

    // The window this responder lies in, or none. A view answers its window;
    // a window answers itself.
    virtual Window* window() const { return nullptr; }

    // Performs the action on this responder or the first of its next
    // responders that answers it, with `argument` as the action's sender.
    // Answers false when nobody along the chain answers the action.
    virtual bool tryToPerform(std::string_view action, Object* argument);

    // A mouse-down handed to this responder by another (a view that is not
    // first responder passes a multiple click to the one that is). Nothing
    // here.
    virtual void mouseDown(const Event& event);

    // Asked by the window before another responder becomes first responder;
    // false keeps this one. A text editor ends its editing here.
    virtual bool resignFirstResponder() { return true; }

private:
    Responder* next_ = nullptr;
};

} // namespace moldra
