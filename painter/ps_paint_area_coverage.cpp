#include "painter/ps_paint_area_coverage.h"

#include "painter/ps_paint_thread_scratch.h"

#include <algorithm>
#include <cmath>

namespace moldra {

void AreaCoverage::begin(QSize size)
{
    width_ = std::max(0, size.width());
    height_ = std::max(0, size.height());
    cells_.assign(std::size_t(width_ + 2) * std::size_t(height_), 0.0f);
}

void AreaCoverage::addLine(QPointF a, QPointF b)
{
    const auto inArea = [this](QPointF p) {
        return QPointF(std::clamp(p.x(), 0.0, double(width_)), std::clamp(p.y(), 0.0, double(height_)));
    };
    a = inArea(a);
    b = inArea(b);
    if (a.y() == b.y())
        return; // a level chord covers no area of its own
    // Walked downwards; an upward chord covers the other way.
    const double direction = a.y() < b.y() ? 1.0 : -1.0;
    const QPointF top = a.y() < b.y() ? a : b, bottom = a.y() < b.y() ? b : a;
    const double xPerY = (bottom.x() - top.x()) / (bottom.y() - top.y());
    const std::size_t stride = std::size_t(width_ + 2);
    double x = top.x();
    const int lastRow = std::min(height_, int(std::ceil(bottom.y())));
    for (int row = int(top.y()); row < lastRow; ++row) {
        float* cells = cells_.data() + std::size_t(row) * stride;
        // The part of the chord within this row.
        const double dy = std::min(double(row + 1), bottom.y()) - std::max(double(row), top.y());
        const double xNext = x + xPerY * dy;
        const double share = dy * direction;
        const double left = std::min(x, xNext), right = std::max(x, xNext);
        const double leftPixel = std::floor(left);
        const int first = int(leftPixel);
        const int pastLast = int(std::ceil(right));
        if (pastLast <= first + 1) {
            // Within one pixel: the part of it right of the chord's middle
            // is covered, the rest passes on to the cells on the right.
            const double middle = 0.5 * (x + xNext) - leftPixel;
            cells[first] += float(share * (1 - middle));
            cells[first + 1] += float(share * middle);
        } else {
            // Across several: the chord's area right of it in each pixel it
            // crosses, by the triangles at its ends and the equal strips
            // between.
            const double perX = 1 / (right - left);
            const double leftPart = left - leftPixel;
            const double firstArea = 0.5 * perX * (1 - leftPart) * (1 - leftPart);
            const double rightPart = right - pastLast + 1;
            const double lastArea = 0.5 * perX * rightPart * rightPart;
            cells[first] += float(share * firstArea);
            if (pastLast == first + 2) {
                cells[first + 1] += float(share * (1 - firstArea - lastArea));
            } else {
                const double secondArea = perX * (1.5 - leftPart);
                cells[first + 1] += float(share * (secondArea - firstArea));
                for (int column = first + 2; column < pastLast - 1; ++column)
                    cells[column] += float(share * perX);
                const double beforeLast = secondArea + (pastLast - first - 3) * perX;
                cells[pastLast - 1] += float(share * (1 - beforeLast - lastArea));
            }
            cells[pastLast] += float(share * lastArea);
        }
        x = xNext;
    }
}

void AreaCoverage::releaseIfLarge()
{
    moldra::releaseIfLarge(cells_);
}

QImage AreaCoverage::coverage() const
{
    QImage image(width_, height_, QImage::Format_Alpha8);
    const std::size_t stride = std::size_t(width_ + 2);
    for (int row = 0; row < height_; ++row) {
        const float* cells = cells_.data() + std::size_t(row) * stride;
        uchar* out = image.scanLine(row);
        float sum = 0;
        for (int column = 0; column < width_; ++column) {
            sum += cells[column];
            out[column] = uchar(std::min(1.0f, std::fabs(sum)) * 255 + 0.5f);
        }
    }
    return image;
}

} // namespace moldra
