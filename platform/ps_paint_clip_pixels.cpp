#include "platform/ps_paint_clip_pixels.h"

#include <QImage>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace moldra {

namespace {

// Clips over more pixels than this are left as their paths.
constexpr double kMaxClipPixels = 16.0 * 1024 * 1024;

bool isAxisRectangle(const QPainterPath& path, QRectF* box)
{
    if (path.elementCount() < 4 || path.elementCount() > 5)
        return false;
    const QRectF bounds = path.controlPointRect();
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isCurveTo() || (i > 0 && e.isMoveTo()))
            return false;
        if ((e.x != bounds.left() && e.x != bounds.right()) || (e.y != bounds.top() && e.y != bounds.bottom()))
            return false;
    }
    *box = bounds;
    return true;
}

} // namespace

QPainterPath serverClipPixels(const QPainterPath& path)
{
    const QRectF bounds = path.controlPointRect();
    if (path.isEmpty() || !(bounds.width() * bounds.height() <= kMaxClipPixels))
        return path;
    QPainterPath pixels;
    if (QRectF box; isAxisRectangle(path, &box)) {
        // The pixels from the one its left (upper) edge lies in to the one
        // its right (lower) edge lies in, none past an edge on a pixel's.
        if (box.isEmpty())
            return pixels;
        pixels.addRect(QRectF(QPointF(std::floor(box.left()), std::floor(box.top())),
            QPointF(std::ceil(box.right()), std::ceil(box.bottom()))));
        return pixels;
    }
    // Any coverage at all: the anti-aliased rasteriser's, over the pixels
    // the path's bounds touch.
    const QRect area(QPoint(int(std::floor(bounds.left())), int(std::floor(bounds.top()))),
        QPoint(int(std::ceil(bounds.right())) - 1, int(std::ceil(bounds.bottom())) - 1));
    if (area.isEmpty())
        return pixels;
    // One coverage raster and painter a thread, grown as needed and kept
    // open: a page of effect graphics sets a clip for each picture.
    struct Coverage {
        QImage image;
        std::unique_ptr<QPainter> painter;
    };
    thread_local Coverage coverage;
    if (coverage.image.width() < area.width() || coverage.image.height() < area.height()) {
        coverage.painter.reset();
        coverage.image = QImage(std::max(area.width(), coverage.image.width()),
            std::max(area.height(), coverage.image.height()), QImage::Format_Alpha8);
        if (coverage.image.isNull())
            return path;
        coverage.painter = std::make_unique<QPainter>(&coverage.image);
        coverage.painter->setRenderHint(QPainter::Antialiasing);
    }
    const qsizetype stride = coverage.image.bytesPerLine();
    uchar* const bits = coverage.image.bits();
    for (int y = 0; y < area.height(); ++y)
        std::memset(bits + y * stride, 0, std::size_t(area.width()));
    coverage.painter->resetTransform();
    coverage.painter->setClipRect(QRect(QPoint(0, 0), area.size()));
    coverage.painter->setTransform(QTransform::fromTranslate(-area.left(), -area.top()));
    coverage.painter->fillPath(path, Qt::black);
    // The runs of each row, a row like the one above it making that band
    // taller (the rectangles of a region, banded as QRegion keeps them).
    thread_local std::vector<QRect> rects;
    rects.clear();
    std::size_t band = 0, bandEnd = 0;
    for (int y = 0; y < area.height(); ++y) {
        const uchar* row = bits + y * stride;
        const std::size_t rowStart = rects.size();
        int x = 0;
        while (x < area.width()) {
            while (x < area.width() && row[x] == 0)
                ++x;
            const int start = x;
            while (x < area.width() && row[x] != 0)
                ++x;
            if (x > start)
                rects.emplace_back(area.left() + start, area.top() + y, x - start, 1);
        }
        const std::size_t count = rects.size() - rowStart;
        const bool likeBand = count > 0 && count == bandEnd - band && rects[band].bottom() + 1 == area.top() + y
            && std::equal(rects.begin() + std::ptrdiff_t(rowStart), rects.end(), rects.begin() + std::ptrdiff_t(band),
                [](const QRect& a, const QRect& b) { return a.left() == b.left() && a.right() == b.right(); });
        if (likeBand) {
            for (std::size_t i = band; i < bandEnd; ++i)
                rects[i].setBottom(area.top() + y);
            rects.resize(rowStart);
        } else if (count > 0) {
            band = rowStart;
            bandEnd = rects.size();
        }
    }
    QRegion region;
    region.setRects(rects.data(), int(rects.size()));
    pixels.addRegion(region);
    return pixels;
}

} // namespace moldra
