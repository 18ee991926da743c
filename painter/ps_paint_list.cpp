#include "painter/ps_paint_list.h"

#include "painter/ps_paint_glyphs.h"
#include "painter/ps_paint_sample_rects.h"

#include <QPainter>

#include <climits>
#include <cmath>

namespace moldra {

const std::vector<PSPaintMark>& PSPaintList::marks() const
{
    static const std::vector<PSPaintMark> none;
    return marks_ ? *marks_ : none;
}

std::vector<PSPaintMark>& PSPaintList::own()
{
    if (!marks_)
        marks_ = std::make_shared<std::vector<PSPaintMark>>();
    else if (marks_.use_count() > 1)
        marks_ = std::make_shared<std::vector<PSPaintMark>>(*marks_);
    return *marks_;
}

void PSPaintList::append(const PSPaintList& other)
{
    if (other.isEmpty())
        return;
    std::vector<PSPaintMark>& mine = own();
    const std::vector<PSPaintMark>& theirs = other.marks();
    mine.insert(mine.end(), theirs.begin(), theirs.end());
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

// Whether the painter maps its coordinates onto whole device pixels by a
// translation alone.
bool translatesByWholePixels(const QPainter& painter)
{
    const QTransform t = painter.deviceTransform();
    return t.type() <= QTransform::TxTranslate && t.dx() == std::round(t.dx()) && t.dy() == std::round(t.dy());
}

// Paints one mark, whose clip is set or laid afterwards.
void paintMark(QPainter& painter, const PSPaintMark& mark)
{
    if (mark.picture)
        // Glyphs keep their coverage; without anti-aliasing they ink whole
        // pixels, as the other marks do.
        painter.drawImage(mark.pictureAt,
            painter.testRenderHint(QPainter::Antialiasing) ? *mark.picture
                                                           : aliasedGlyphPicture(*mark.picture, mark.color));
    else if (mark.rectangle)
        painter.fillPath(mark.shape(), mark.color);
    else
        // Always a copy: the cache QPainter keeps inside a path it fills
        // holds as much again as the path, and kept in every mark of a page
        // it grew the heap by megabytes that were given back to the system
        // after the render and taken again on the next.
        painter.fillPath(copyOf(mark.path), mark.color);
}

// The coverage of `clip` and every clip it stands in, over `area` (the
// painter's pixels), as an image's alpha.
QImage clipCoverage(const PSPaintClip& clip, const QRect& area, bool antialias)
{
    QImage coverage;
    for (const PSPaintClip* c = &clip; c; c = c->outer.get()) {
        QImage one(area.size(), QImage::Format_ARGB32_Premultiplied);
        one.fill(Qt::transparent);
        QPainter painter(&one);
        painter.setRenderHint(QPainter::Antialiasing, antialias);
        painter.translate(-area.topLeft());
        painter.fillPath(copyOf(c->path), Qt::black);
        if (!coverage.isNull()) {
            painter.resetTransform();
            painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            painter.drawImage(0, 0, coverage);
        }
        painter.end();
        coverage = std::move(one);
    }
    return coverage;
}

} // namespace

void PSPaintList::paint(QPainter& painter, const QRect& band, bool ownCopies) const
{
    const std::vector<PSPaintMark>& list = marks();
    // Marks shared with another list (one kept for later renders) may be
    // painted by another thread at the same time.
    ownCopies = ownCopies || marks_.use_count() > 1;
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
    while (i < list.size()) {
        // Marks under one clip are painted together, the clip set once.
        const PSPaintClip* clip = list[i].clip.get();
        std::size_t end = i;
        while (end < list.size() && list[end].clip.get() == clip)
            ++end;
        // Several marks under one clip are painted on a layer of their own,
        // laid through the clip once: a pixel along the clip's edge takes
        // its coverage once, however many marks overlap there (a stepped
        // fill lays dozens), as the one rule has it.
        if (clip && end - i > 1 && translatesByWholePixels(painter)) {
            QRectF reach;
            for (std::size_t k = i; k < end; ++k) {
                if (band.isEmpty() || list[k].reach.intersects(wanted))
                    reach |= list[k].reach;
            }
            const QRect area = reach.toAlignedRect() & paintedArea(painter, band)
                & clip->path.controlPointRect().toAlignedRect().adjusted(-1, -1, 1, 1);
            if (!area.isEmpty()) {
                const bool antialias = painter.testRenderHint(QPainter::Antialiasing);
                QImage layer(area.size(), QImage::Format_ARGB32_Premultiplied);
                layer.fill(Qt::transparent);
                // The layer is an image of its own, unclipped: opaque
                // rectangles are laid on it straight, and a painter is
                // begun on it only for the marks that want one (a stepped
                // fill's steps want none).
                const DirectTarget layerPixels { layer.bits(), layer.bytesPerLine(), -area.topLeft() };
                std::optional<QPainter> onLayer;
                const QRectF layerArea(area);
                for (std::size_t k = i; k < end; ++k) {
                    const PSPaintMark& mark = list[k];
                    if (!mark.reach.intersects(layerArea))
                        continue;
                    if (mark.rectangle && antialias
                        && layRectangle(layerPixels, *mark.rectangle, mark.color, mark.reach.toAlignedRect() & area))
                        continue;
                    if (!onLayer) {
                        onLayer.emplace(&layer);
                        onLayer->setRenderHint(QPainter::Antialiasing, antialias);
                        onLayer->translate(-area.topLeft());
                    }
                    paintMark(*onLayer, mark);
                }
                if (onLayer)
                    onLayer->end();
                keepWithinCoverage(layer, clipCoverage(*clip, area, antialias));
                painter.drawImage(area.topLeft(), layer);
            }
            i = end;
            continue;
        }
        bool clipSet = false;
        for (std::size_t k = i; k < end; ++k) {
            const PSPaintMark& mark = list[k];
            if (!band.isEmpty() && !mark.reach.intersects(wanted))
                continue;
            if (clip && !clipSet) {
                painter.save();
                applyClip(painter, clip, ownCopies);
                clipSet = true;
            }
            // An opaque rectangle, laid on the image where it may be: the
            // pixels QPainter's fill gives.
            if (mark.rectangle && unclipped(mark)
                && layRectangle(painter, *mark.rectangle, mark.color, reachedArea(painter, mark, band)))
                continue;
            paintMark(painter, mark);
        }
        if (clipSet)
            painter.restore();
        i = end;
    }
}

} // namespace moldra
