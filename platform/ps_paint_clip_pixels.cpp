#include "platform/ps_paint_clip_pixels.h"

#include <QImage>
#include <QPainter>
#include <QRegion>

#include <cmath>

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
    QImage coverage(area.size(), QImage::Format_Alpha8);
    if (coverage.isNull())
        return path;
    coverage.fill(0);
    {
        QPainter painter(&coverage);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(-area.topLeft());
        painter.fillPath(path, Qt::black);
    }
    QRegion region;
    for (int y = 0; y < area.height(); ++y) {
        const uchar* row = coverage.constScanLine(y);
        int x = 0;
        while (x < area.width()) {
            while (x < area.width() && row[x] == 0)
                ++x;
            const int start = x;
            while (x < area.width() && row[x] != 0)
                ++x;
            if (x > start)
                region += QRect(area.left() + start, area.top() + y, x - start, 1);
        }
    }
    pixels.addRegion(region);
    return pixels;
}

} // namespace moldra
