/*
 * Copies a path's points, operators and values out and writes them back, points first.
 */
#include "canvas/path_points.h"

#include "effects/mpoly.h"

namespace moldra {

PathPoints PathPoints::of(const MPoly& path)
{
    PathPoints state;
    path.copyLengthPointsOps(&state.length, &state.points, &state.ops);
    state.values = path.pointValues();
    return state;
}

void PathPoints::putBackInto(MPoly& path) const
{
    // The default -1 means nothing was read, so the path stays untouched.
    if (length < 0)
        return;
    path.setLengthPointsOps(length, points.data(), ops.data());
    if (!values.empty())
        path.setPointValues(values);
}

} // namespace moldra
