/*
 * Lays a grid of square cells over the pixels a render draws and tells whether a rectangle lies
 * wholly under the opaque ones given so far. cover() rounds inwards to whole cells and hides()
 * outwards to every cell touched, so rounding can only leave a graphic drawn needlessly. A graphic
 * must be asked about before its own area is covered, or it would hide itself.
 */
#include "canvas/opaque_cover.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace moldra {

OpaqueCover::OpaqueCover(const QRect& pixels)
    : pixels_(pixels)
{
    if (pixels_.isEmpty())
        return;
    const double area = double(pixels_.width()) * double(pixels_.height());
    // 2048 by 1024 pixels come to 8 per cell, whose root rounds up to a side of 3: 683 columns by
    // 342 rows.
    cell_ = std::max(1, int(std::ceil(std::sqrt(area / double(kMostCoverCells)))));
    columns_ = (pixels_.width() + cell_ - 1) / cell_;
    rows_ = (pixels_.height() + cell_ - 1) / cell_;
}

bool OpaqueCover::hides(const QRect& touched) const
{
    const QRect drawn = touched.intersected(pixels_);
    if (covered_.empty() || drawn.isEmpty())
        return false;
    // Every cell the pixels lie in, partly or wholly.
    const int x0 = (drawn.left() - pixels_.left()) / cell_;
    const int x1 = (drawn.right() - pixels_.left()) / cell_;
    const int y0 = (drawn.top() - pixels_.top()) / cell_;
    const int y1 = (drawn.bottom() - pixels_.top()) / cell_;
    const std::size_t width = std::size_t(x1 - x0 + 1);
    for (int y = y0; y <= y1; ++y) {
        const unsigned char* row = covered_.data() + std::size_t(y) * std::size_t(columns_) + std::size_t(x0);
        // A single zero byte is an uncovered cell, which is enough to keep the graphic.
        if (std::memchr(row, 0, width))
            return false;
    }
    return true;
}

void OpaqueCover::cover(const QRect& opaque)
{
    const QRect within = opaque.intersected(pixels_);
    if (within.isEmpty())
        return;
    // The cells it covers whole: a cell cut by the edge of the pixels drawn
    // ends there.
    const auto first = [this](int from, int origin) { return (from - origin + cell_ - 1) / cell_; };
    // `to` is inclusive. With 10 pixels and cells of 3, a rectangle ending at pixel 7 fills cells
    // up to 1, while one ending at pixel 9 also fills the cut cell 3.
    const auto last = [this](int to, int origin, int end, int cells) {
        return to == end ? cells - 1 : (to + 1 - origin) / cell_ - 1;
    };
    const int x0 = first(within.left(), pixels_.left());
    const int x1 = last(within.right(), pixels_.left(), pixels_.right(), columns_);
    const int y0 = first(within.top(), pixels_.top());
    const int y1 = last(within.bottom(), pixels_.top(), pixels_.bottom(), rows_);
    // A rectangle that fills no whole cell ends here, before its width could reach memset as zero
    // or less.
    if (x0 > x1 || y0 > y1)
        return;
    if (covered_.empty())
        covered_.assign(std::size_t(columns_) * std::size_t(rows_), 0);
    for (int y = y0; y <= y1; ++y)
        std::memset(covered_.data() + std::size_t(y) * std::size_t(columns_) + std::size_t(x0), 1,
            std::size_t(x1 - x0 + 1));
}

} // namespace moldra
