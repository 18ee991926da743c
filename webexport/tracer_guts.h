// TracerGuts: the bitmap tracer. It scans a bitmap row by row for pixels on
// the edge of a region of one grey, follows each region's boundary pixel by
// pixel, and reduces the boundary to straight and curved segments, which it
// reports to its owner (TracerProtocol). It makes no graphic and shows
// nothing: a trace is a function of the bitmap, the two margins and the
// fill flag, and all its working state lives in one call.
//
// The boundary follower. Directions 0 to 7 turn clockwise on screen from
// up-left (`px`, `py`). From the current pixel C the search tries the
// directions from D on and takes the first neighbour Q of C's grey that
// shares with C a neighbour of another grey (outside the bitmap counts as
// background); D becomes two directions back from the step taken. A pixel is
// entered at most twice: a boundary that runs into a pixel entered twice
// ends open, one that comes back to its start ends closed.
//
// The reduction. Each step keeps a running mean m of the folded angle
// a = acos(|dx| / distance) from the last vertex A; when margin / distance <
// |m - a| the pixel entered before (P) becomes a vertex. The run of pixels
// since A gives the point R of largest deviation from the chord A-P; beyond
// the curve margin the segment is a curve whose two control points sit a
// third of that deviation off R along the chord's normal, 0.1875 chord
// lengths of the previous curve of the trace apart from R along it.
//
// Hardened against what outside pictures bring: the run list grows as long
// as a run is; a segment that ends on its own anchor (a chord of length 0)
// is sent straight, and no point that is not finite is ever sent.
#pragma once

#include "webexport/trace_bitmap.h"
#include "webexport/tracer_protocol.h"

#include <string>

namespace moldra {

enum class TraceOutcome {
    // The whole bitmap was scanned.
    Finished,
    // The owner answered false to percentageDone before a contour.
    Cancelled,
    // The bitmap cannot be traced (too large, or its layout does not fit
    // its data); nothing was sent.
    Refused,
};

class TracerGuts {
public:
    // The direction tables: x and y steps of directions 0 to 7.
    static constexpr int px[8] = { -1, 0, 1, 1, 1, 0, -1, -1 };
    static constexpr int py[8] = { -1, -1, -1, 0, 1, 1, 1, 0 };

    // The shared tracer.
    static TracerGuts& instance();

    // traceImageRep:margin:curveMargin:fillIt:forOwner: `margin` in
    // radians, `curveMargin` in pixels. Refused (with the reason in
    // `error`) before anything is allocated or sent.
    TraceOutcome traceImageRepMarginCurveMarginFillItForOwner(const TraceBitmap& bitmap, float margin,
        float curveMargin, bool fillIt, TracerProtocol& owner, std::string* error = nullptr) const;

    // The same for a bitmap already prepared.
    TraceOutcome trace(const BitmapDescription& bitmap, float margin, float curveMargin, bool fillIt,
        TracerProtocol& owner) const;
};

} // namespace moldra
