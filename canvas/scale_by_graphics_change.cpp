/*
 * Registers the undo class for scaling; its behaviour comes from AttributeGraphicsChange.
 */
#include "canvas/scale_by_graphics_change.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(ScaleByGraphicsChange, SimpleGraphicsChange, 0)

} // namespace moldra
