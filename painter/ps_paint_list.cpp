#include "painter/ps_paint_list.h"

#include "painter/ps_paint_exact_coverage.h"
#include "painter/ps_paint_glyphs.h"
#include "painter/ps_paint_sample_rects.h"
#include "painter/ps_paint_united_outlines.h"

#include <QPainter>

#include <algorithm>
#include <array>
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

void PSPaintList::dropHiddenBy(const PSPaintMark& later)
{
    if (isEmpty() || later.picture || later.rectangle || later.color.alpha() != 255 || later.path.isEmpty())
        return;
    // The same outline is the same elements (the stroker made both from
    // the same path and width): compared exactly, from the first, where
    // other outlines mostly differ already. Not QPainterPath's ==, which
    // first works out a bounding rectangle of each.
    const auto sameOutline = [&](const QPainterPath& path) {
        const int count = path.elementCount();
        if (count != later.path.elementCount() || path.fillRule() != later.path.fillRule())
            return false;
        for (int i = 0; i < count; ++i) {
            const QPainterPath::Element a = path.elementAt(i), b = later.path.elementAt(i);
            if (a.type != b.type || a.x != b.x || a.y != b.y)
                return false;
        }
        return true;
    };
    const auto hidden = [&](const PSPaintMark& earlier) {
        return !earlier.picture && !earlier.rectangle && earlier.clip == later.clip && earlier.reach == later.reach
            && sameOutline(earlier.path);
    };
    while (!isEmpty() && hidden(marks().back()))
        own().pop_back();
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

// Whether the union of outlines may be covered exactly on the painter:
// anti-aliased, on pixels that are the device's.
bool coversUnionsExactly(const QPainter& painter)
{
    return painter.testRenderHint(QPainter::Antialiasing) && translatesByWholePixels(painter);
}

// Paints the union of the outlines of `list[first]` to `list[last - 1]`,
// of one colour, over `area` (the painter's pixels), each pixel taking the
// exact share of its area the union covers, laid once: straight on
// `direct`'s pixels where it is given and the colour opaque, else through
// the painter `painterOf` gives. A stroke covered when it was read lays its
// picture. False, painting nothing, where an outline holds a curve (one
// left to QPainter's chords).
template<typename PainterOf>
bool paintUnion(PainterOf&& painterOf, const DirectTarget& direct, const std::vector<PSPaintMark>& list,
    std::size_t first, std::size_t last, const QRect& area)
{
    if (const PSPaintMark& mark = list[first]; last == first + 1 && mark.picture) {
        const QRect pictured(mark.pictureAt, mark.picture->size());
        const QRect part = area & pictured;
        if (part.isEmpty())
            return true;
        if (direct.bits && mark.color.alpha() == 255)
            layCoverage(direct, *mark.picture, mark.pictureAt, part, mark.color);
        else
            painterOf().drawImage(part.topLeft(), coverageInColor(*mark.picture, mark.pictureAt, part, mark.color));
        return true;
    }
    std::vector<const QPainterPath*> outlines;
    outlines.reserve(last - first);
    const QRectF wanted(area);
    for (std::size_t k = first; k < last; ++k) {
        if (list[k].reach.intersects(wanted))
            outlines.push_back(&list[k].path);
    }
    const QColor& color = list[first].color;
    if (direct.bits && color.alpha() == 255)
        return layUnion(direct, outlines, area, color);
    std::optional<QImage> covered = unionCoverage(outlines, area, color);
    if (!covered)
        return false;
    painterOf().drawImage(area.topLeft(), *covered);
    return true;
}

// Paints one mark, whose clip is set or laid afterwards.
void paintMark(QPainter& painter, const PSPaintMark& mark)
{
    // A stroke's picture is its union's coverage, laid by paintUnion alone.
    if (mark.picture && !mark.stroke)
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

// Whether `next` is laid in the ink of `first`: one opaque colour under one
// clip.
bool sameInk(const PSPaintMark& first, const PSPaintMark& next)
{
    return first.color.alpha() == 255 && next.color == first.color && next.clip == first.clip;
}

// Whether a mark fills its path: neither a stroke, nor a glyph's picture,
// nor a rectangle laid straight.
bool fillsItsPath(const PSPaintMark& mark)
{
    return !mark.stroke && !mark.picture && !mark.rectangle;
}

// Whether the sweep covers a mark as part of the union of the marks inked
// as one with it: a narrow stroke (PSPaintMark::narrowStroke), or a fill
// beside such strokes. A run of strokes with a wider piece is united when
// read instead (PSPaintList::uniteWideStrokes): the sweep would keep the
// sides of its hundreds of overlapping pieces in order.
bool coveredInTheirUnion(const PSPaintMark& mark)
{
    return mark.narrowStroke || fillsItsPath(mark);
}

// The end of the marks inked as one from `list[first]` on, within `end`:
// `first` when it starts no run of two or more. Opaque strokes one after
// another in one colour under one clip are inked as one. Fills alone are
// not: fills of one colour abut (a shape cut in pieces), where a pixel
// takes the sum of their coverages, and the largest would leave a seam;
// glyphs add theirs in runs of their own. But narrow strokes and the fills
// of their ink beside them (a shape outlined and filled in one colour, a
// shadow) are covered as their union: a narrow stroke's edge shares the
// pixels along the fill's edge, each covering part of one, and laid one
// over the other they would leave part of a pixel bare that their union
// covers whole.
std::size_t marksInkedAsOne(const std::vector<PSPaintMark>& list, std::size_t first, std::size_t end)
{
    const PSPaintMark& head = list[first];
    std::size_t strokes = first;
    while (strokes < end && head.stroke && list[strokes].stroke && sameInk(head, list[strokes]))
        ++strokes;
    std::size_t united = first;
    bool narrow = false;
    while (united < end && sameInk(head, list[united]) && coveredInTheirUnion(list[united])) {
        narrow = narrow || list[united].narrowStroke;
        ++united;
    }
    const std::size_t last = narrow && united > strokes ? united : strokes;
    return last - first > 1 ? last : first;
}

// Whether the marks `list[first]` to `list[last - 1]` are all covered as
// their union (coveredInTheirUnion).
bool allCoveredInTheirUnion(const std::vector<PSPaintMark>& list, std::size_t first, std::size_t last)
{
    return std::all_of(list.begin() + std::ptrdiff_t(first), list.begin() + std::ptrdiff_t(last), coveredInTheirUnion);
}

// Everything the marks `list[first]` to `list[last - 1]` may colour.
QRectF reachOf(const std::vector<PSPaintMark>& list, std::size_t first, std::size_t last)
{
    QRectF reach;
    for (std::size_t k = first; k < last; ++k)
        reach |= list[k].reach;
    return reach;
}

// Paints the strokes `list[first]` to `list[last - 1]`, of one colour, as
// one over `area` (the painter's pixels; it maps them onto the device's by
// whole pixels), where the sweep does not cover their union (paintUnion:
// whole pixels inked or not; a run with a wider piece was united when
// read, PSPaintList::uniteWideStrokes): their outlines united first, the
// union filled once. Strokes meet by overlapping (a brush stroke's pieces
// share their round ends), and laid one over the other they would cover
// the pixels along both edges twice. False, painting nothing, where an
// outline is left in curves.
bool paintStrokesAsOne(
    QPainter& painter, const std::vector<PSPaintMark>& list, std::size_t first, std::size_t last, const QRect& area)
{
    std::vector<const QPainterPath*> outlines;
    outlines.reserve(last - first);
    for (std::size_t k = first; k < last; ++k)
        if (list[k].reach.intersects(area))
            outlines.push_back(&list[k].path);
    const std::optional<QPainterPath> united = unitedOutlines(outlines);
    if (!united)
        return false;
    painter.fillPath(*united, list[first].color);
    return true;
}

// Paints the marks `list[first]` to `list[last - 1]`, inked as one
// (marksInkedAsOne), over `area` (the painter's pixels, on the device's
// by whole pixels): as their union, by the sweep where `exact` (the
// painter anti-aliased) and each is covered in it, else, strokes alone, by
// their outlines united (paintStrokesAsOne). False, painting nothing, for
// a run holding a fill whose union the sweep does not cover (whole pixels
// inked or not, an outline left in curves), or strokes whose outlines are
// left in curves: their marks are painted one by one instead.
template<typename PainterOf>
bool paintInkedAsOne(PainterOf&& painterOf, const DirectTarget& direct, const std::vector<PSPaintMark>& list,
    std::size_t first, std::size_t last, const QRect& area, bool exact)
{
    if (area.isEmpty())
        return true;
    if (exact && allCoveredInTheirUnion(list, first, last) && paintUnion(painterOf, direct, list, first, last, area))
        return true;
    if (std::any_of(list.begin() + std::ptrdiff_t(first), list.begin() + std::ptrdiff_t(last), fillsItsPath))
        return false;
    return paintStrokesAsOne(painterOf(), list, first, last, area);
}

// Whether a mark may be shown by the area it shows among the marks it
// shares pixels with: an opaque fill, rectangle or stroke (not a glyph's
// picture, which keeps its own coverage, nor a mark seen through).
bool showsItsArea(const PSPaintMark& mark)
{
    return mark.color.alpha() == 255 && (!mark.picture || mark.stroke);
}

// The pixels a fill's or stroke's shape reaches into: its reach less the
// pixel round its box that reach adds.
QRect pixelsReachedBy(const PSPaintMark& mark)
{
    return mark.reach.adjusted(1, 1, -1, -1).toAlignedRect();
}

// How many marks back a mark is looked for that shares a pixel with the
// next: marks that are laid one over another (a bevel's strips, a fill's
// lines, a stroke over its fill) mostly share pixels with the mark just
// before, and the search stays short where none does.
constexpr std::size_t kMarksLookedBack = 16;

// The end of the marks from `list[first]` on, within `end`, shown by the
// area each shows (layShown): `first` where they are not. Opaque marks one
// after another under one clip each sharing a pixel with one before it,
// where some are of different colours, or some fill (fills of one colour
// abut, and laid one over another leave a seam). Laid one over another by
// its coverage, each mark would dim the ones beneath in the pixels along
// its edge, where the geometry leaves them the share they show. Strokes
// of one colour alone are left to be inked as one (marksInkedAsOne).
std::size_t marksShownByArea(const std::vector<PSPaintMark>& list, std::size_t first, std::size_t end)
{
    const PSPaintMark& head = list[first];
    if (!showsItsArea(head))
        return first;
    // A run whose picture was kept when read is known.
    if (head.shownRun && first + head.shownRun->marks <= end)
        return first + head.shownRun->marks;
    bool colours = false;
    bool fills = !head.stroke;
    // The pixels of the marks looked back on, each worked out once.
    std::array<QRect, kMarksLookedBack> reached;
    reached[first % kMarksLookedBack] = pixelsReachedBy(head);
    std::size_t last = first + 1;
    for (; last < end; ++last) {
        const PSPaintMark& mark = list[last];
        if (!showsItsArea(mark) || mark.clip != head.clip)
            break;
        const QRect pixels = pixelsReachedBy(mark);
        bool shares = false;
        for (std::size_t k = last; k > first && last - k < kMarksLookedBack && !shares;)
            shares = reached[--k % kMarksLookedBack].intersects(pixels);
        if (!shares)
            break;
        reached[last % kMarksLookedBack] = pixels;
        colours = colours || mark.color != head.color;
        fills = fills || !mark.stroke;
    }
    return last > first + 1 && (colours || fills) ? last : first;
}

// The marks `list[first]` to `list[last - 1]` that reach into `area`, as
// the sweep of the area each shows takes them.
std::vector<ShownMark> shownMarksOf(
    const std::vector<PSPaintMark>& list, std::size_t first, std::size_t last, const QRectF& area)
{
    std::vector<ShownMark> shown;
    shown.reserve(last - first);
    for (std::size_t k = first; k < last; ++k) {
        const PSPaintMark& mark = list[k];
        if (!mark.reach.intersects(area))
            continue;
        const QRgb color = qPremultiply(mark.color.rgba());
        if (mark.rectangle)
            shown.push_back({ nullptr, *mark.rectangle, color });
        else
            shown.push_back({ &mark.path, QRectF(), color });
    }
    return shown;
}

// The outlines of `clip` and of the clips it stands in, innermost first.
std::vector<const QPainterPath*> clipOutlines(const PSPaintClip* clip)
{
    std::vector<const QPainterPath*> clips;
    for (; clip; clip = clip->outer.get())
        clips.push_back(&clip->path);
    return clips;
}

// The pixels a clip may let marks colour: its box and the pixel round it.
QRect pixelsWithin(const PSPaintClip& clip)
{
    return clip.box.toAlignedRect().adjusted(-1, -1, 1, 1);
}

// Paints the marks `list[first]` to `list[last - 1]` over `area` (the
// painter's pixels, on the device's by whole pixels, anti-aliased) by the
// area each shows within `clip` and the clips it stands in, where it is
// given (layShown): straight on `direct`'s pixels where it is given, else
// through the painter `painterOf` gives. False, painting nothing, where an
// outline holds a curve.
template<typename PainterOf>
bool paintShown(PainterOf&& painterOf, const DirectTarget& direct, const std::vector<PSPaintMark>& list,
    std::size_t first, std::size_t last, const QRect& area, const PSPaintClip* clip = nullptr)
{
    if (area.isEmpty())
        return true;
    // A picture made when the run was read lays the pixels the sweep would.
    if (const auto& kept = list[first].shownRun; kept && kept->underClip == (clip != nullptr)
        && kept->marks == last - first && QRect(kept->at, kept->picture.size()).contains(area)) {
        if (direct.bits)
            layShownPicture(direct, kept->picture, kept->at, area);
        else
            painterOf().drawImage(area.topLeft(), kept->picture, area.translated(-kept->at));
        return true;
    }
    const std::vector<ShownMark> shown = shownMarksOf(list, first, last, QRectF(area));
    const std::vector<const QPainterPath*> clips = clipOutlines(clip);
    if (direct.bits)
        return layShown(direct, shown, clips, area);
    std::optional<QImage> covered = shownCoverage(shown, clips, area);
    if (!covered)
        return false;
    painterOf().drawImage(area.topLeft(), *covered);
    return true;
}

// Makes the picture of the run of marks `list[first]` to `list[last - 1]`
// shown by the area each shows (PSPaintMark::shownRun), where they reach
// into `drawnArea` (where it is given) and reach over no more pixels than a
// narrow stroke's picture may. A run under a clip is kept only where it is
// every mark under that clip: painting sweeps such marks with the clip's
// outlines, cut by the clip's shape.
void keepShownPicture(
    std::vector<PSPaintMark>& list, std::size_t first, std::size_t last, const std::optional<QRectF>& drawnArea)
{
    const PSPaintClip* clip = list[first].clip.get();
    if (clip && ((first > 0 && list[first - 1].clip.get() == clip) || (last < list.size() && list[last].clip.get() == clip)))
        return;
    const QRectF reach = reachOf(list, first, last);
    if (drawnArea && !reach.intersects(*drawnArea))
        return;
    const QRect pixels = clip ? reach.toAlignedRect() & pixelsWithin(*clip) : reach.toAlignedRect();
    if (pixels.isEmpty() || qint64(pixels.width()) * pixels.height() > PSPaintList::kMostCoveredStrokePixels)
        return;
    std::optional<QImage> picture = shownCoverage(shownMarksOf(list, first, last, reach), clipOutlines(clip), pixels);
    if (picture)
        list[first].shownRun = std::make_shared<const PSPaintMark::ShownRun>(
            PSPaintMark::ShownRun { std::move(*picture), pixels.topLeft(), last - first, clip != nullptr });
}

// PSPaintList::uniteWideStrokes, on the list's own marks: each run united
// moved to its first mark's place, the marks after it moved up.
void uniteWideStrokesOf(std::vector<PSPaintMark>& list)
{
    std::size_t kept = 0;
    for (std::size_t k = 0; k < list.size(); ++k) {
        const std::size_t last = marksInkedAsOne(list, k, list.size());
        std::optional<QPainterPath> united;
        if (last > k && list[k].stroke
            && std::any_of(list.begin() + std::ptrdiff_t(k), list.begin() + std::ptrdiff_t(last),
                [](const PSPaintMark& mark) { return !mark.narrowStroke; })) {
            std::vector<const QPainterPath*> outlines;
            outlines.reserve(last - k);
            for (std::size_t i = k; i < last; ++i)
                outlines.push_back(&list[i].path);
            united = unitedOutlines(outlines);
        }
        if (!united) {
            const std::size_t end = std::max(last, k + 1);
            for (; k < end; ++k, ++kept)
                if (kept != k)
                    list[kept] = std::move(list[k]);
            --k;
            continue;
        }
        PSPaintMark fill = std::move(list[k]);
        fill.path = std::move(*united);
        fill.reach = reachOf(list, k + 1, last) | fill.reach;
        fill.stroke = false;
        fill.narrowStroke = false;
        list[kept++] = std::move(fill);
        k = last - 1;
    }
    list.resize(kept);
}

} // namespace

void PSPaintList::uniteWideStrokes()
{
    if (!isEmpty())
        uniteWideStrokesOf(own());
}

void PSPaintList::coverNarrowStrokes(const std::optional<QRectF>& drawnArea)
{
    if (isEmpty())
        return;
    std::vector<PSPaintMark>& list = own();
    for (std::size_t k = 0; k < list.size(); ++k) {
        // Marks shown by their area are covered together here, where their
        // run may keep a picture; marks inked as one, when painted.
        if (const std::size_t last = marksShownByArea(list, k, list.size()); last > k) {
            keepShownPicture(list, k, last, drawnArea);
            k = last - 1;
            continue;
        }
        if (const std::size_t last = marksInkedAsOne(list, k, list.size()); last > k) {
            k = last - 1;
            continue;
        }
        PSPaintMark& mark = list[k];
        if (!mark.narrowStroke || mark.picture || (drawnArea && !mark.reach.intersects(*drawnArea)))
            continue;
        const QRect reach = mark.reach.toAlignedRect();
        if (qint64(reach.width()) * reach.height() > kMostCoveredStrokePixels)
            continue;
        const QPainterPath* outline = &mark.path;
        if (std::optional<QImage> covered = unionAlpha({ &outline, 1 }, reach)) {
            mark.picture = std::move(covered);
            mark.pictureAt = reach.topLeft();
        }
    }
}

void PSPaintList::paint(QPainter& painter, const QRect& band, bool ownCopies, bool strokesOneByOne) const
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
    const auto callerClipsARectangle = [&] {
        if (!rectangularClip) {
            const QRegion region = painter.hasClipping() ? painter.clipRegion() : QRegion();
            rectangularClip = !painter.hasClipping()
                || (region.rectCount() <= 1 && region.boundingRect() == painter.clipBoundingRect().toAlignedRect());
        }
        return *rectangularClip;
    };
    const auto unclipped = [&](const PSPaintMark& mark) { return !mark.clip && callerClipsARectangle(); };
    // Strokes are covered as the union of their outlines where the painter
    // paints on the device's pixels anti-aliased, laid straight on its
    // image where nothing clips them but a rectangle.
    const bool exact = coversUnionsExactly(painter);
    const auto directUnlessClipped = [&](const PSPaintMark& mark) {
        return unclipped(mark) ? directTarget(painter) : DirectTarget {};
    };
    // Strokes inked as one are covered on pictures of the device's pixels.
    const bool unitesStrokes = !strokesOneByOne && translatesByWholePixels(painter);
    std::size_t i = 0;
    while (i < list.size()) {
        // Marks under one clip are painted together, the clip set once.
        const PSPaintClip* clip = list[i].clip.get();
        std::size_t end = i;
        while (end < list.size() && list[end].clip.get() == clip)
            ++end;
        // The pixels the marks under the clip may colour.
        const auto clippedArea = [&] {
            QRectF reach;
            for (std::size_t k = i; k < end; ++k) {
                if (band.isEmpty() || list[k].reach.intersects(wanted))
                    reach |= list[k].reach;
            }
            return reach.toAlignedRect() & paintedArea(painter, band) & pixelsWithin(*clip);
        };
        // Marks under a clip all shown by the area each shows (or one
        // alone, but a narrow stroke, which keeps the coverage it is given
        // when read, or is swept as that is): the clip cuts their shapes in
        // the same sweep, each pixel along its edge taking the area of the
        // marks' shapes within the clip (a stepped fill's steps reaching the
        // clip's edge within a pixel leave it part of the pixel, not their
        // coverage times the clip's), and one step or fifty paint the same
        // pixels inside the clip.
        if (clip && exact && unitesStrokes
            && (end - i == 1 ? showsItsArea(list[i]) && !list[i].narrowStroke : marksShownByArea(list, i, end) == end)
            && paintShown([&]() -> QPainter& { return painter; },
                callerClipsARectangle() ? directTarget(painter) : DirectTarget {}, list, i, end, clippedArea(), clip)) {
            i = end;
            continue;
        }
        // Otherwise several marks under one clip are painted on a layer of
        // their own, laid through the clip once: a pixel along the clip's
        // edge takes its coverage once, however many marks overlap there
        // (a stepped fill lays dozens).
        if (clip && end - i > 1 && translatesByWholePixels(painter)) {
            const QRect area = clippedArea();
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
                const auto layerPainter = [&]() -> QPainter& {
                    if (!onLayer) {
                        onLayer.emplace(&layer);
                        onLayer->setRenderHint(QPainter::Antialiasing, antialias);
                        onLayer->translate(-area.topLeft());
                    }
                    return *onLayer;
                };
                const QRectF layerArea(area);
                // The marks before it are painted one by one (a run that
                // could not be inked as one), or without regard to the
                // area each shows (a run holding curves).
                std::size_t oneByOneUntil = i;
                std::size_t unshownUntil = i;
                for (std::size_t k = i; k < end; ++k) {
                    const std::size_t shownUntil
                        = unitesStrokes && antialias && k >= unshownUntil ? marksShownByArea(list, k, end) : k;
                    if (shownUntil > k) {
                        const QRect run = reachOf(list, k, shownUntil).toAlignedRect() & area;
                        if (paintShown(layerPainter, layerPixels, list, k, shownUntil, run)) {
                            k = shownUntil - 1;
                            continue;
                        }
                        unshownUntil = shownUntil;
                    }
                    const std::size_t last = unitesStrokes && k >= oneByOneUntil ? marksInkedAsOne(list, k, end) : k;
                    if (last > k) {
                        const QRect run = reachOf(list, k, last).toAlignedRect() & area;
                        if (paintInkedAsOne(layerPainter, layerPixels, list, k, last, run, antialias)) {
                            k = last - 1;
                            continue;
                        }
                        oneByOneUntil = last;
                    }
                    const PSPaintMark& mark = list[k];
                    if (!mark.reach.intersects(layerArea))
                        continue;
                    if (mark.rectangle && antialias
                        && layRectangle(layerPixels, *mark.rectangle, mark.color, mark.reach.toAlignedRect() & area))
                        continue;
                    // A narrow stroke's outline overlaps itself near its
                    // edges (its joins, its crossings): covered as the
                    // union it is.
                    if (mark.narrowStroke && antialias) {
                        const QRect reached = mark.reach.toAlignedRect() & area;
                        if (reached.isEmpty() || paintUnion(layerPainter, layerPixels, list, k, k + 1, reached))
                            continue;
                    }
                    paintMark(layerPainter(), mark);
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
        // The marks' clip, set on the painter before the first is painted.
        const auto setClipOnce = [&] {
            if (clip && !clipSet) {
                painter.save();
                applyClip(painter, clip, ownCopies);
                clipSet = true;
            }
        };
        std::size_t oneByOneUntil = i;
        std::size_t unshownUntil = i;
        for (std::size_t k = i; k < end; ++k) {
            const PSPaintMark& mark = list[k];
            const std::size_t shownUntil
                = unitesStrokes && exact && k >= unshownUntil ? marksShownByArea(list, k, end) : k;
            if (shownUntil > k) {
                const QRectF reach = reachOf(list, k, shownUntil);
                if (!band.isEmpty() && !reach.intersects(wanted)) {
                    k = shownUntil - 1;
                    continue;
                }
                setClipOnce();
                const QRect area = reach.toAlignedRect() & paintedArea(painter, band);
                if (paintShown([&]() -> QPainter& { return painter; }, directUnlessClipped(mark), list, k, shownUntil,
                        area)) {
                    k = shownUntil - 1;
                    continue;
                }
                unshownUntil = shownUntil;
            }
            const std::size_t last = unitesStrokes && k >= oneByOneUntil ? marksInkedAsOne(list, k, end) : k;
            const QRectF reach = last > k ? reachOf(list, k, last) : mark.reach;
            if (!band.isEmpty() && !reach.intersects(wanted)) {
                if (last > k)
                    k = last - 1;
                continue;
            }
            setClipOnce();
            const auto thePainter = [&]() -> QPainter& { return painter; };
            if (last > k) {
                const QRect area = reach.toAlignedRect() & paintedArea(painter, band);
                if (paintInkedAsOne(thePainter, directUnlessClipped(mark), list, k, last, area, exact)) {
                    k = last - 1;
                    continue;
                }
                oneByOneUntil = last;
            }
            // An opaque rectangle, laid on the image where it may be: the
            // pixels QPainter's fill gives.
            if (mark.rectangle && unclipped(mark)
                && layRectangle(painter, *mark.rectangle, mark.color, reachedArea(painter, mark, band)))
                continue;
            if (mark.narrowStroke && exact) {
                const QRect area = reachedArea(painter, mark, band);
                if (area.isEmpty() || paintUnion(thePainter, directUnlessClipped(mark), list, k, k + 1, area))
                    continue;
            }
            paintMark(painter, mark);
        }
        if (clipSet)
            painter.restore();
        i = end;
    }
}

} // namespace moldra
