#include "painter/ps_paint_list.h"

#include "painter/ps_paint_sample_rects.h"

#include <QPainter>

#include <climits>

namespace moldra {

void PSPaintList::append(const PSPaintList& other)
{
    marks_.insert(marks_.end(), other.marks_.begin(), other.marks_.end());
}

namespace {

// A path that shares nothing with `path`.
QPainterPath copyOf(const QPainterPath& path)
{
    QPainterPath copy = path;
    const Qt::FillRule rule = copy.fillRule();
    copy.setFillRule(rule == Qt::WindingFill ? Qt::OddEvenFill : Qt::WindingFill);
    copy.setFillRule(rule);
    return copy;
}

void applyClip(QPainter& painter, const PSPaintClip* clip, bool ownCopies)
{
    if (!clip)
        return;
    applyClip(painter, clip->outer.get(), ownCopies);
    painter.setClipPath(ownCopies ? copyOf(clip->path) : clip->path, Qt::IntersectClip);
}

// The pixels the painter paints on within the band, or within all it paints
// on when no band is given.
QRect paintedArea(const QPainter& painter, const QRect& band)
{
    QRect area(QPoint(INT_MIN / 2, INT_MIN / 2), QPoint(INT_MAX / 2, INT_MAX / 2));
    if (!band.isEmpty())
        area &= band;
    if (painter.hasClipping())
        area &= painter.clipBoundingRect().toAlignedRect();
    if (const QPaintDevice* device = painter.device())
        area &= painter.transform().inverted().mapRect(QRect(0, 0, device->width(), device->height()));
    return area;
}

// The pixels of a rectangle to paint: those of its reach the painter paints
// on.
QRect reachedArea(const QPainter& painter, const PSPaintMark& mark, const QRect& band)
{
    return mark.reach.toAlignedRect() & paintedArea(painter, band);
}

} // namespace

void PSPaintList::paint(QPainter& painter, const QRect& band, bool ownCopies) const
{
    const QRectF wanted(band);
    // Whether the caller's clip is a rectangle (or none), asked once: a
    // rectangle under no clip of its own then keeps every pixel of its
    // area, and may be laid on the painter's image itself.
    std::optional<bool> rectangularClip;
    const auto unclipped = [&](const PSPaintMark& mark) {
        if (mark.clip)
            return false;
        if (!rectangularClip) {
            const QRegion region = painter.hasClipping() ? painter.clipRegion() : QRegion();
            rectangularClip = !painter.hasClipping()
                || (region.rectCount() <= 1 && region.boundingRect() == painter.clipBoundingRect().toAlignedRect());
        }
        return *rectangularClip;
    };
    std::size_t i = 0;
    while (i < marks_.size()) {
        // Marks under one clip are painted together, the clip set once.
        const PSPaintClip* clip = marks_[i].clip.get();
        std::size_t end = i;
        while (end < marks_.size() && marks_[end].clip.get() == clip)
            ++end;
        bool clipSet = false;
        for (std::size_t k = i; k < end; ++k) {
            const PSPaintMark& mark = marks_[k];
            if (!band.isEmpty() && !mark.reach.intersects(wanted))
                continue;
            if (clip && !clipSet) {
                painter.save();
                applyClip(painter, clip, ownCopies);
                clipSet = true;
            }
            if (mark.picture) {
                painter.drawImage(mark.pictureAt, *mark.picture);
                continue;
            }
            // An opaque rectangle on the quarter-pixel grid, laid on the
            // image where it may be: the pixels QPainter's fill gives.
            if (mark.rectangle && unclipped(mark)
                && layRectangle(painter, *mark.rectangle, mark.color, reachedArea(painter, mark, band)))
                continue;
            // Always a copy: the cache QPainter keeps inside a path it
            // fills holds as much again as the path, and kept in every mark
            // of a page it grew the heap by megabytes that were given back
            // to the system after the render and taken again on the next.
            painter.fillPath(mark.rectangle ? mark.shape() : copyOf(mark.path), mark.color);
        }
        if (clipSet)
            painter.restore();
        i = end;
    }
}

} // namespace moldra
