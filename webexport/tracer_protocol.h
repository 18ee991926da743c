// What the owner of a trace answers: the progress, with the chance to
// cancel, and the operations of each traced path. Points are in the
// bitmap's pixels with y growing upwards: bitmap row 0 lies at the
// bitmap's height, its last row at 1.
#pragma once

namespace moldra {

class TracerProtocol {
public:
    virtual ~TracerProtocol() = default;

    // Sent with 0 at the start and 1 at the end (both answers ignored) and
    // before every contour: false cancels the trace there.
    virtual bool percentageDone(float fraction) = 0;
    // A new path at the contour's start pixel.
    virtual void moveTo(float x, float y) = 0;
    virtual void lineTo(float x, float y) = 0;
    // A cubic segment with two control points to (x3, y3).
    virtual void curveTo(float x1, float y1, float x2, float y2, float x3, float y3) = 0;
    // The path ends open.
    virtual void stroke() = 0;
    // The path ends closed.
    virtual void closePathAndStroke() = 0;
    // The path ends closed and is to be filled; greys from 0 (black) to 1
    // (white).
    virtual void closePathAndStrokeWithGrayAndFillWithGray(float strokeGray, float fillGray) = 0;
};

} // namespace moldra
