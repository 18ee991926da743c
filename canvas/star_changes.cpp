/*
 * Copies a star's whole figure into the record and back again; the four changes share this one
 * pair of functions.
 */
#include "canvas/star_changes.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(StarFigureDetail, ChangeDetail, 0)
MOLDRA_DEFINE_CLASS(StarSidesChange, SimpleGraphicsChange, 0)
MOLDRA_DEFINE_CLASS(StarVertexChange, SimpleGraphicsChange, 0)
MOLDRA_DEFINE_CLASS(StarPerimeterChange, SimpleGraphicsChange, 0)
MOLDRA_DEFINE_CLASS(StarResizeChange, SimpleGraphicsChange, 0)

Star::Figure StarFigureAttribute::read(const Graphic& graphic)
{
    const auto* star = dynamic_cast<const Star*>(&graphic);
    // A graphic that is no star gives a default figure, which write then ignores.
    return star ? star->figure() : Star::Figure();
}

void StarFigureAttribute::write(Graphic& graphic, const Star::Figure& figure)
{
    if (auto* star = dynamic_cast<Star*>(&graphic))
        star->setFigure(figure);
}

} // namespace moldra
