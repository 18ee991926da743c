/*
 * Turns the tracer's moves, lines and curves into point records, and a finished list of records
 * into a graphic. A path begins with startTracedPath; lines and curves that come while the list is
 * empty are dropped. A curve touches two records, the one it starts from and its own.
 */
#include "webexport/tracer_graphics.h"

#include "effects/mpoly_bez.h"
#include "effects/mpoly_line.h"
#include "graphics/image.h"
#include "platform/color.h"

#include <algorithm>

namespace moldra {

bool Graphic::canBeTraced() const
{
    return false;
}

bool Image::canBeTraced() const
{
    return bounds_.size.width == originalSize_.width && bounds_.size.height == originalSize_.height;
}

void startTracedPath(std::vector<PointOp>& list, Point p)
{
    list.clear();
    list.push_back(PointOp { MPoly::MoveToOp, { p, p, p } });
}

void appendTracedLine(std::vector<PointOp>& list, Point p)
{
    if (list.empty())
        return;
    list.push_back(PointOp { MPoly::LineToOp, { p, p, p } });
}

void appendTracedCurve(std::vector<PointOp>& list, Point control1, Point control2, Point end)
{
    if (list.empty())
        return;
    // A line or move record gets its anchor as in-handle, while one that is already a curve keeps
    // the in-handle it has. A move to A and then a curve c1, c2, E give the records (A, A, c1) and
    // (c2, E, E).
    PointOp& from = list.back();
    if (from.operation != MPoly::CurveToOp) {
        from.operation = MPoly::CurveToOp;
        from.points[0] = from.points[1];
    }
    from.points[2] = control1;
    list.push_back(PointOp { MPoly::CurveToOp, { control2, end, end } });
}

std::shared_ptr<Graphic> getTheGraphic(const std::vector<PointOp>& list, bool closed, bool fill, float grey)
{
    if (list.size() <= 1)
        return nullptr;
    const bool hasCurve
        = std::any_of(list.begin() + 1, list.end(), [](const PointOp& r) { return r.operation == MPoly::CurveToOp; });
    std::shared_ptr<MPoly> path;
    if (hasCurve) {
        auto bez = std::make_shared<MPolyBez>();
        bez->initPointsList(list);
        path = bez;
    } else {
        auto line = std::make_shared<MPolyLine>();
        line->init();
        line->initPointsList(list);
        path = line;
    }
    if (fill) {
        path->setFill(2);
        path->changeColor(Color::calibratedWhite(grey, 1.0f));
    }
    path->changeClosePath(closed);
    if (!path->bigEnough())
        return nullptr;
    return path;
}

} // namespace moldra
