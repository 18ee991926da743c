/*
 * Only expands the class macro; the behaviour comes from the AttributeGraphicsChange template.
 */
#include "canvas/natural_aspect_graphics_change.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(NaturalAspectGraphicsChange, SimpleGraphicsChange, 0)

} // namespace moldra
