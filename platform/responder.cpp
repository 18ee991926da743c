/*
 * Links responders into a chain and walks it to find the one that performs an action.
 */
#include "platform/responder.h"

#include "platform/window.h"

#include <stdexcept>

namespace moldra {

MOLDRA_DEFINE_CLASS(Responder, Object, 0)

Responder::~Responder()
{
    Window::forgetResponder(this);
}

void Responder::setNextResponder(Responder* next)
{
    // Checked before the link is stored, so a throw leaves the old one in place; passing this
    // responder itself throws too.
    for (const Responder* r = next; r; r = r->next_)
        if (r == this)
            throw std::invalid_argument("setNextResponder: the link would make the responder chain of "
                + className() + " a loop");
    next_ = next;
}

void Responder::mouseDown(const Event&) { }

bool Responder::tryToPerform(std::string_view action, Object* argument)
{
    for (Responder* r = this; r; r = r->next_)
        if (r->respondsToAction(action))
            return r->performAction(action, argument);
    return false;
}

} // namespace moldra
