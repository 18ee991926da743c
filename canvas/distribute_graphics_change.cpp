/*
 * Only registers the class; its behaviour comes from the template.
 */
#include "canvas/distribute_graphics_change.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(DistributeGraphicsChange, SimpleGraphicsChange, 0)

} // namespace moldra
