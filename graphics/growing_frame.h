// GrowingFrame: a graphic being drawn whose quick frame only grows, one
// part after another, each part drawn over the ones before it and never
// changing them (a brush stroke while it is painted: every segment is
// stroked on its own, in order).
//
// The canvas keeps the frame it painted last and paints only the parts
// added since over it, instead of the whole graphic on every mouse move;
// what it shows is the same, as the parts are painted in the same order
// onto the same pixels.
#pragma once

#include <cstdint>

namespace moldra {

class GrowingFrame {
public:
    virtual ~GrowingFrame() = default;

    // Which drawing the parts belong to: a new one for every graphic drawn,
    // 0 while the frame does not grow by parts (the graphic is made, or is
    // edited in other ways), when it is drawn whole.
    virtual std::uint64_t growingFrameSerial() const = 0;
    // How many parts the frame has now.
    virtual int growingFrameParts() const = 0;
    // Draws parts `first` (from 0) to the last, in the current PostScript
    // context, in the state the whole quick frame draws them in.
    virtual void drawGrowingFrameFrom(int first) = 0;
};

} // namespace moldra
