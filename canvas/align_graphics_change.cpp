/*
 * Defines the align change's class information, with SimpleGraphicsChange as its parent.
 */
#include "canvas/align_graphics_change.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(AlignGraphicsChange, SimpleGraphicsChange, 0)

} // namespace moldra
