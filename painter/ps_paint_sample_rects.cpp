#include "painter/ps_paint_sample_rects.h"

#include "painter/ps_paint_lay_span.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace moldra {

namespace {

// The coverage of a pixel a rectangle covers `across` 256ths of its width
// and `down` of its height.
inline std::uint32_t partCoverage(int across, int down)
{
    return (std::uint32_t(across * down) + 255) >> 8;
}

bool withinLaidBound(double v)
{
    return std::fabs(v) <= kMaxLaidCoordinate;
}

// Where QPainter's anti-aliased fill puts a side at `v` of the painter's
// coordinates, in 256ths of a pixel of them: it moves the side onto the
// device (`offset`, whole pixels) and rounds it there to a 64th of a pixel,
// its rasteriser's grid, before it measures any coverage.
int rasterEdge(double v, int offset)
{
    return qRound((v + offset) * 64) * 4 - offset * 256;
}

} // namespace

bool mayLayRectangle(const QRectF& rect)
{
    return withinLaidBound(rect.left()) && withinLaidBound(rect.top()) && withinLaidBound(rect.right())
        && withinLaidBound(rect.bottom());
}

namespace {

// Lays `rect` (as mayLayRectangle allows it), filled anti-aliased in the
// opaque premultiplied `color`, on the target's pixels within `clip`.
void layRectangleWithin(const DirectTarget& target, const QRectF& rect, QRgb color, const QRect& clip)
{
    // Edges in 256ths of a pixel, the rasteriser's unit, each where its
    // rounding puts it.
    const int left = rasterEdge(rect.left(), target.offset.x()), right = rasterEdge(rect.right(), target.offset.x());
    const int top = rasterEdge(rect.top(), target.offset.y()), bottom = rasterEdge(rect.bottom(), target.offset.y());
    if (left >= right || top >= bottom)
        return;
    const int firstRow = top >> 8, lastRow = (bottom - 1) >> 8;
    const int firstColumn = left >> 8, lastColumn = (right - 1) >> 8;
    // The part of a pixel's width (height) the rectangle covers, in 256ths.
    const auto across = [&](int column) { return std::min(right, (column + 1) * 256) - std::max(left, column * 256); };
    const auto down = [&](int row) { return std::min(bottom, (row + 1) * 256) - std::max(top, row * 256); };
    const int from = std::max(clip.left(), firstColumn), to = std::min(clip.right(), lastColumn);
    const int fromRow = std::max(clip.top(), firstRow), toRow = std::min(clip.bottom(), lastRow);
    if (from > to || fromRow > toRow)
        return;
    // Only the columns at either end may be covered in part; one covered
    // across its whole width is laid with the columns between, its
    // coverage the row's height as theirs is. A pixel covered in part
    // both ways takes its area in 256ths rounded up, as the rasteriser
    // rounds the area a rectangle's path leaves it.
    const int leftPart = across(from), rightPart = across(to);
    const bool leftApart = leftPart < 256, rightApart = to > from && rightPart < 256;
    const int wholeFrom = from + int(leftApart), wholeCount = to - int(rightApart) - wholeFrom + 1;
    for (int row = fromRow; row <= toRow; ++row) {
        const int height = down(row);
        QRgb* line = target.row(row);
        if (leftApart)
            laySpan(line + from, 1, color, partCoverage(leftPart, height));
        if (wholeCount > 0)
            laySpan(line + wholeFrom, wholeCount, color, std::uint32_t(height));
        if (rightApart)
            laySpan(line + to, 1, color, partCoverage(rightPart, height));
    }
}

} // namespace

bool layRectangle(const DirectTarget& target, const QRectF& rectangle, const QColor& color, const QRect& area)
{
    if (color.alpha() != 255 || !mayLayRectangle(rectangle))
        return false;
    if (!area.isEmpty())
        layRectangleWithin(target, rectangle, qPremultiply(color.rgba()), area);
    return true;
}

bool layRectangle(QPainter& painter, const QRectF& rectangle, const QColor& color, const QRect& area)
{
    if (!painter.testRenderHint(QPainter::Antialiasing))
        return false;
    const DirectTarget direct = directTarget(painter);
    return direct.bits && layRectangle(direct, rectangle, color, area);
}

void keepWithinCoverage(QImage& layer, const QImage& coverage)
{
    for (int y = 0; y < layer.height(); ++y) {
        auto* pixels = reinterpret_cast<QRgb*>(layer.scanLine(y));
        const auto* covered = reinterpret_cast<const QRgb*>(coverage.constScanLine(y));
        for (int x = 0; x < layer.width(); ++x) {
            const std::uint32_t alpha = qAlpha(covered[x]);
            if (alpha != 255)
                pixels[x] = alpha ? byteMul(pixels[x], alpha) : 0;
        }
    }
}

} // namespace moldra
