#include "inspectors/inspector_controller.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(InspectorController, Object, 0)

InspectorController::~InspectorController() = default;

} // namespace moldra
