#include "canvas/close_path_change.h"

#include "effects/mpoly_bez.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(ClosePathDetail, ChangeDetail, 0)
MOLDRA_DEFINE_CLASS(ClosePathChange, SimpleGraphicsChange, 0)

PathClosing PathClosingAttribute::read(const Graphic& graphic)
{
    const auto* spline = dynamic_cast<const MPolyBez*>(&graphic);
    return { graphic.closePath(), spline && spline->curveClose() };
}

void PathClosingAttribute::write(Graphic& graphic, const PathClosing& closing)
{
    if (auto* spline = dynamic_cast<MPolyBez*>(&graphic)) {
        spline->setCurveClose(closing.curveClose);
        // The switch alone: asking the poly-spline to close would turn its
        // closing segment over again.
        spline->MBezier::changeClosePath(closing.closed);
        return;
    }
    graphic.changeClosePath(closing.closed);
}

} // namespace moldra
