/*
 * Defines the two classes; their behaviour comes from the header's templates.
 */
#include "canvas/size_by_graphics_change.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(SizeByChangeDetail, ChangeDetail, 0)
MOLDRA_DEFINE_CLASS(SizeByGraphicsChange, SimpleGraphicsChange, 0)

} // namespace moldra
