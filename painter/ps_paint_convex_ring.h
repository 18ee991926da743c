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

// Counts, edge by edge round a ring, how often it turns from going down to
// going up or back (an edge along a row goes neither way): a ring turning
// one way through k whole turns does so 2k times.
class UpDownTurns {
public:
    template<typename Difference>
    void along(Difference dy)
    {
        const int now = dy > 0 ? 1 : dy < 0 ? -1 : 0;
        if (now == 0)
            return;
        if (first_ == 0)
            first_ = now;
        else if (now != last_)
            ++turns_;
        last_ = now;
    }
    // Once the ring is walked round: with the turn from its last edge to
    // its first.
    int count() const { return turns_ + (last_ != first_ ? 1 : 0); }

private:
    int first_ = 0, last_ = 0, turns_ = 0;
};

} // namespace moldra
