// StraightLine: a line that is always horizontal or vertical, one unit
// thick the other way. It runs from its lower-left point (start corner 16)
// or to it (start corner 15).
#pragma once

#include "graphics/line.h"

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
};

} // namespace moldra
