#include "graphics/kn_rect.h"

namespace moldra {

// No class version: a carrier is never archived, and it cannot be made by
// name because it has no rectangle to carry without one.
MOLDRA_DEFINE_CLASS(KNRect, Object, 0)

std::shared_ptr<KNRect> KNRect::rect(const Rect& rectangle)
{
    return std::make_shared<KNRect>(rectangle);
}

} // namespace moldra
