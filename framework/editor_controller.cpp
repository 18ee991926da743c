/*
 * Turns a panel's OK and Revert actions into the end of its modal run, whose response code, not
 * this object, carries the choice.
 */
#include "framework/editor_controller.h"

#include "platform/modal_session.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(EditorController, Object, 0,
    info.addAction("ok:", actionOf(&EditorController::ok));
    info.addAction("revert:", actionOf(&EditorController::revert));)

bool EditorController::runModalForOwner(Object*)
{
    return true;
}

void EditorController::ok(Object*)
{
    stopModal();
}

void EditorController::revert(Object*)
{
    abortModal();
}

} // namespace moldra
