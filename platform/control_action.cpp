/*
 * Sends a control's action through the shared application, or straight to the target when there is
 * no application.
 */
#include "platform/control_action.h"

#include "platform/application.h"

namespace moldra {

bool ControlAction::sendActionFrom(Object* sender) const
{
    if (action_.empty())
        return false;
    if (Application* app = Application::shared())
        return app->sendAction(action_, target_, sender);
    return target_ && target_->performAction(action_, sender);
}

} // namespace moldra
