// The painter's one anti-aliasing rule computed from an outline's chords
// alone: each pixel takes the share of its area the outline covers. Each
// chord adds, to every cell of a row it crosses, its signed share of that
// cell's area, and what it leaves to the cells on its right; a row's running
// sum is then the winding-weighted area, its size clamped at whole. That is
// the area QPainter's anti-aliased fill gives a path filled by the winding
// rule (its rasteriser sums edges' areas the same way), without a painter,
// a picture or a path: a small glyph's mask costs its chords alone.
#pragma once

#include <QImage>
#include <QPointF>
#include <QSize>

#include <vector>

namespace moldra {

class AreaCoverage {
public:
    // Starts over for an area of `size` pixels, nothing covered.
    void begin(QSize size);
    // Adds the chord from `a` to `b`, in pixels from the area's top-left.
    // Points outside the area are moved onto its edge: an outline's chords
    // lie within the area it was sized for, but for rounding.
    void addLine(QPointF a, QPointF b);
    // The coverage so far, 0-255, as an 8-bit image (Format_Alpha8) of the
    // area's size.
    QImage coverage() const;
    // Gives back the cells a large area grew them to (kept on a thread
    // from one outline to the next, ps_paint_thread_scratch.h).
    void releaseIfLarge();

private:
    int width_ = 0;
    int height_ = 0;
    // (width_ + 2) cells a row: a chord on a pixel's right edge leaves its
    // share to the cell past it, and the last cell past the area takes what
    // no pixel of the row sums.
    std::vector<float> cells_;
};

} // namespace moldra
