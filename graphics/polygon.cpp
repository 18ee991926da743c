#include "graphics/polygon.h"

#include "framework/app_kestrin.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(Polygon, Scribble, 0)

Polygon* Polygon::init()
{
    Scribble::init();
    return this;
}

const GraphicCursor* Polygon::cursor() const
{
    return AppKestrin::crossCursor();
}

} // namespace moldra
