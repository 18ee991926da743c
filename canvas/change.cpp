#include "canvas/change.h"

#include "framework/change_manager.h"
#include "platform/application.h"
#include "platform/responder.h"
#include "platform/window.h"

#include <stdexcept>

namespace moldra {

MOLDRA_DEFINE_CLASS(Change, Object, 0)

namespace {
constexpr std::string_view changeInProgressSelector = "changeInProgress:";
}

Change::~Change() = default;

bool Change::startChange()
{
    return startChangeIn(nullptr);
}

bool Change::startChangeIn(Responder* view)
{
    auto self = std::static_pointer_cast<Change>(weak_from_this().lock());
    if (!self)
        throw std::logic_error("Change::startChangeIn: a " + className() + " must be held by a std::shared_ptr");

    Object* target = nullptr;
    if (Application* app = Application::shared())
        target = app->targetForAction(changeInProgressSelector);
    if (!target && view)
        target = calcTargetForActionIn(changeInProgressSelector, view);

    // Only an undo list can take the change; anything else that answers the
    // action leaves the edit unrecorded, as when nobody answers.
    return startChangeInManager(dynamic_cast<ChangeManager*>(target));
}

bool Change::startChangeInManager(ChangeManager* manager)
{
    auto self = std::static_pointer_cast<Change>(weak_from_this().lock());
    if (!self)
        throw std::logic_error("Change::startChangeIn: a " + className() + " must be held by a std::shared_ptr");

    changeFlags_ |= ChangeInProgressFlag;
    if (!manager)
        return true;

    // Set before asking, so that the change's own hooks (saveBeforeChange)
    // can reach its document; kept only when the list accepts the change.
    changeManager_ = manager;
    if (!manager->changeInProgress(self)) {
        changeManager_ = nullptr;
        return false;
    }
    return !disabled();
}

bool Change::endChange()
{
    if (!changeManager_ || disabled()) {
        changeFlags_ &= ~ChangeInProgressFlag;
        // A change that disabled itself after its list accepted it must not
        // stay the list's change in progress, or the list would refuse every
        // later change.
        if (changeManager_)
            changeManager_->changeAbandoned(*this);
        return false;
    }
    changeFlags_ |= HasBeenDoneFlag;
    changeFlags_ &= ~ChangeInProgressFlag;
    auto self = std::static_pointer_cast<Change>(shared_from_this());
    return changeManager_->changeComplete(self);
}

QString Change::changeName() const
{
    return {};
}

bool Change::subsumeChange(Change&)
{
    return false;
}

bool Change::incorporateChange(const std::shared_ptr<Change>&)
{
    return false;
}

Object* Change::calcTargetForActionIn(std::string_view action, Responder* view)
{
    Window* window = view ? view->window() : nullptr;
    Responder* r = window ? window->firstResponder() : nullptr;
    while (r) {
        if (r->respondsToAction(action))
            return r;
        if (Responder* next = r->nextResponder()) {
            r = next;
            continue;
        }
        if (auto* w = dynamic_cast<Window*>(r))
            if (Object* delegate = w->delegate(); delegate && delegate->respondsToAction(action))
                return delegate;
        break;
    }
    Application* app = Application::shared();
    return app && app->respondsToAction(action) ? app : nullptr;
}

} // namespace moldra
