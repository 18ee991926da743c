// StraightLine: a line that is horizontal or vertical, one unit thick the
// other way, until it is first turned; from then on (rotationSet) it is a
// Line in every respect. It runs from its lower-left point (start corner
// 16) or to it (start corner 15).
#pragma once

#include "graphics/line.h"

#include <cstdint>

namespace moldra {

class StraightLine : public Line {
    MOLDRA_OBJECT(StraightLine)
public:
    using Line::draw;

    Graphic* init() override;
    // Always the lower-left and upper-right knobs.
    int cornerMask() const override;
    // 0 or 180 along a horizontal line, 90 or -90 along a vertical one.
    float arrowAngle(int corner) const override;
    // The line along its longer side, the heads at its two ends.
    bool draw() override;
    // The end follows the pointer along the axis it is farther away on; the
    // other side becomes 1. Crossing the fixed end turns the line round.
    int moveCornerToConstrain(int corner, Point p, bool constrain) override;
    // Nothing: the line is already straight.
    void constrainCornerToAspectRatio(int corner, float ratio) override;
    // The longer side in whole units, the other 1 (a tie is vertical).
    void sizeTo(Size size) override;

    bool turned() const { return g2Flags_.rotationSet; }

protected:
    // The origin and the far end while not turned.
    LineEndPoints endPoints() const override;
};

// What the straight lines share (this one and the one with effects): the
// corner move that keeps a line horizontal or vertical, answering the
// corner code and turning the line round (its start corner swapped between
// 15 and 16) when it crosses its fixed end; and the size of a straight line,
// the longer side rounded down to whole points when asked.
int moveStraightLineCorner(Rect& frame, std::int32_t& startCorner, int corner, Point p);
Size straightLineSize(Size size, bool wholePoints);
// A straight line's ends while it is not turned: from the frame's origin
// (corner 16) along its longer side (a tie is vertical).
LineEndPoints straightLineEndPoints(const Rect& frame);
// Which ends of a straight line get arrow heads: arrow bit 1 marks the
// start, bit 2 the end; the start is the origin's end for start corner 16,
// the far end for 15.
struct StraightLineHeads {
    bool far = false;
    bool origin = false;
};
StraightLineHeads straightLineHeads(int arrow, int startCorner);

} // namespace moldra
