#include "painter/ps_paint_list.h"

#include "painter/ps_paint_sample_rects.h"
#include "painter/ps_paint_thin_lines.h"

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
    // A region's pixels are those of its rectangles' path filled, with no
    // path to fill and no cache kept in it.
    if (clip->pixels)
        painter.setClipRegion(*clip->pixels, Qt::IntersectClip);
    else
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

// The pixels of a sampled mark or a rectangle to paint: those of its reach
// the painter paints on.
QRect sampledArea(const QPainter& painter, const PSPaintMark& mark, const QRect& band)
{
    return mark.reach.toAlignedRect() & paintedArea(painter, band);
}

// The pixels of a clip of whole pixels (and of all the clips it stands
// in) within `area`; none where any of them is a path.
std::optional<QRegion> wholePixelsOf(const PSPaintClip& clip, const QRect& area)
{
    QRegion pixels(area);
    for (const PSPaintClip* c = &clip; c; c = c->outer.get()) {
        if (!c->pixels)
            return std::nullopt;
        pixels &= *c->pixels;
    }
    return pixels;
}

// Whether the mark is an opaque fill of a rectangle on the sample grid
// (ps_paint_sample_rects.h), and which: its own rectangle, or its path's
// where that is one.
std::optional<QRectF> sampleGridFill(const PSPaintMark& mark)
{
    if (mark.rectangle)
        return mark.color.alpha() == 255 && onSampleGrid(*mark.rectangle) ? mark.rectangle : std::nullopt;
    if (mark.sampled || mark.pen || mark.picture || !mark.widening.isEmpty() || mark.color.alpha() != 255)
        return std::nullopt;
    return sampleGridRectangle(mark.path);
}

} // namespace

void PSPaintList::paint(QPainter& painter, const QRect& band, bool ownCopies) const
{
    const QRectF wanted(band);
    // Whether the caller's clip is a rectangle (or none), asked once: a
    // sampled mark or a rectangle under no clip of its own then keeps every
    // pixel of its area (sampledArea), and may lay them on the painter's
    // image itself; so may the rectangles under a clip of whole pixels.
    std::optional<bool> rectangularClip;
    const auto unclippedPainter = [&] {
        if (!rectangularClip) {
            const QRegion region = painter.hasClipping() ? painter.clipRegion() : QRegion();
            rectangularClip = !painter.hasClipping()
                || (region.rectCount() <= 1 && region.boundingRect() == painter.clipBoundingRect().toAlignedRect());
        }
        return *rectangularClip;
    };
    const auto unclipped = [&](const PSPaintMark& mark) { return !mark.clip && unclippedPainter(); };
    // The painter's image, asked for once a call where a clip's marks may be
    // laid on it.
    std::optional<DirectTarget> direct;
    std::size_t i = 0;
    while (i < marks_.size()) {
        // Marks under one clip are painted together, the clip set once.
        const PSPaintClip* clip = marks_[i].clip.get();
        std::size_t end = i;
        while (end < marks_.size() && marks_[end].clip.get() == clip)
            ++end;
        bool any = false;
        for (std::size_t k = i; k < end && !any; ++k)
            any = band.isEmpty() || marks_[k].reach.intersects(wanted);
        if (any) {
            // Fills of rectangles on the sample grid under a clip of whole
            // pixels (a stepped fill's bands) are laid on the image here,
            // within the clip's pixels; the painter's clip is set only for
            // the other marks.
            std::optional<QRegion> laidWithin;
            if (clip && unclippedPainter()) {
                if (!direct)
                    direct = directTarget(painter);
                if (direct->bits)
                    laidWithin = wholePixelsOf(*clip, paintedArea(painter, band));
            }
            bool clipSet = false;
            for (std::size_t k = i; k < end; ++k) {
                const PSPaintMark& mark = marks_[k];
                if (!band.isEmpty() && !mark.reach.intersects(wanted))
                    continue;
                if (laidWithin) {
                    if (const std::optional<QRectF> rect = sampleGridFill(mark)) {
                        laySampleGridRectangle(*direct, *rect, mark.color.rgba64().toArgb32(), *laidWithin);
                        continue;
                    }
                }
                if (clip && !clipSet) {
                    painter.save();
                    applyClip(painter, clip, ownCopies);
                    clipSet = true;
                }
                if (mark.picture) {
                    painter.drawImage(mark.pictureAt, *mark.picture);
                    continue;
                }
                // Always a copy: the cache QPainter keeps inside a path it
                // fills holds as much again as the path, and kept in every
                // mark of a page it grew the heap by megabytes that were
                // given back to the system after the render and taken again
                // on the next (a page of 1,000 graphics painted on one
                // thread: 245 ms with the caches kept, 141 ms with copies).
                if (mark.sampled) {
                    // Read, not filled by QPainter: no cache to keep.
                    paintSampledOutline(painter, mark.sampledOutline, mark.color, sampledArea(painter, mark, band),
                        unclipped(mark));
                    continue;
                }
                // An opaque rectangle on the quarter-pixel grid, laid on
                // the image where it may be: the pixels QPainter's fill gives.
                if (mark.rectangle && unclipped(mark)
                    && layRectangle(painter, *mark.rectangle, mark.color, sampledArea(painter, mark, band)))
                    continue;
                const QPainterPath path = mark.rectangle ? mark.shape() : copyOf(mark.path);
                if (mark.pen) {
                    painter.strokePath(path, *mark.pen);
                } else {
                    painter.fillPath(path, mark.color);
                    if (!mark.widening.isEmpty())
                        painter.fillPath(copyOf(mark.widening), mark.color);
                }
            }
            if (clipSet)
                painter.restore();
        }
        i = end;
    }
}

} // namespace moldra
