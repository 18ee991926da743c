// Whether an outline is one convex ring: a closed ring of lines turning one
// way all round, through one whole turn. It winds once round what it holds
// and nowhere more, whichever way it runs: it overlaps itself nowhere, and
// an edge of it past a line adds as much as it takes away.
#pragma once

#include <QPainterPath>

namespace moldra {

// Whether `outline` is one subpath of lines alone, closed or not, turning
// one way all round (edges along one line as it runs on, repeated points
// passed over) through one whole turn.
bool isConvexRing(const QPainterPath& outline);

} // namespace moldra
