/*
 * Defines the classes of the two grid-snapping changes; their behaviour comes from their template
 * base.
 */
#include "canvas/grid_graphics_changes.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(AlignToGridGraphicsChange, SimpleGraphicsChange, 0)
MOLDRA_DEFINE_CLASS(SizeToGridGraphicsChange, SimpleGraphicsChange, 0)

} // namespace moldra
