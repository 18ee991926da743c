// What a PostScript mark list paints: filled paths (a stroke's the outline
// of the stroke) and glyph pictures in device coordinates, each with its colour and the clip that stood when it was
// made. PSPaintInterpreter (ps_paint_interpreter.h) writes one; painting it
// is plain QPainter work that may run on any thread, band by band, any
// number of times.
#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QRect>
#include <QRectF>

#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

class QPainter;

namespace moldra {

// A clip path and the clip that stood when it was set (the clip is their
// intersection), in device coordinates.
struct PSPaintClip {
    PSPaintClip(QPainterPath clipPath, std::shared_ptr<const PSPaintClip> outerClip)
        : path(std::move(clipPath))
        , box(path.controlPointRect())
        , outer(std::move(outerClip))
    {
    }

    QPainterPath path;
    // The path's control point box, worked out here while the clip is its
    // maker's alone. QPainterPath works it out when first asked and keeps
    // it inside the path's shared data, marking it known before it is
    // written: threads painting bands of one list that asked it at once
    // were answered an empty box, and left out every mark under the clip.
    QRectF box;
    std::shared_ptr<const PSPaintClip> outer;
};

struct PSPaintMark {
    PSPaintMark() = default;
    PSPaintMark(const PSPaintMark&) = default;
    PSPaintMark& operator=(const PSPaintMark&) = default;
    PSPaintMark& operator=(PSPaintMark&&) noexcept = default;
    // QPainterPath has no move constructor of its own: without this one a
    // growing list of marks copies every mark (a path copy takes a
    // reference, its release drops it: atomics for each) instead of moving.
    PSPaintMark(PSPaintMark&& other) noexcept
        : color(other.color), picture(std::move(other.picture)), pictureAt(other.pictureAt),
          clip(std::move(other.clip)), reach(other.reach), rectangle(other.rectangle), stroke(other.stroke),
          narrowStroke(other.narrowStroke), shownRun(std::move(other.shownRun))
    {
        path.swap(other.path);
    }

    // Device coordinates; its fill rule is the mark's. A stroke's mark
    // holds the stroke's outline, made once when the mark is made.
    QPainterPath path;
    QColor color;
    // Set for glyphs drawn from the glyph cache's masks: a picture in the
    // mark's colour (premultiplied), laid at `pictureAt`;
    // the path is then empty. For a narrow stroke covered when its reading
    // was made (PSPaintList::coverNarrowStrokes), its coverage alone (8-bit
    // alpha, a quarter of the bytes a kept reading holds), laid in the
    // mark's colour; the stroke keeps its path for the painters that
    // cannot lay it. Optional rather than a null image: most marks
    // have none, and a QImage costs a paint device's construction and
    // destruction even when null.
    std::optional<QImage> picture;
    QPoint pictureAt;
    std::shared_ptr<const PSPaintClip> clip;
    // Everything the mark may colour, in device pixels.
    QRectF reach;
    // Set for an opaque fill of a rectangle along the axes: it is then the
    // mark's whole shape and `path` stays empty (a stepped fill makes
    // thousands of them a page). Where the painter paints on an image
    // straight, its pixels are laid without QPainter's rasteriser, to the
    // same values (layRectangle).
    std::optional<QRectF> rectangle;
    // Set for a stroke's outline: strokes one after another in one opaque
    // colour under one clip are inked as one (PSPaintList::paint).
    bool stroke = false;
    // Set for a stroke under two device pixels wide, whose outline's
    // overlapping parts (the insides of its joins, its crossings) reach
    // the pixels along its edges: it is covered as the union it is
    // (PSPaintList::paint). A wider stroke's overlap lies within its body
    // but for the pixel at each inner corner, where QPainter's sum of the
    // parts' areas errs by less than that pixel.
    bool narrowStroke = false;
    // Set on the first of a run of marks shown by the area each shows
    // (PSPaintList::paint) whose picture was made when its reading was
    // (PSPaintList::coverNarrowStrokes): what the run lays over what lies
    // beneath, premultiplied, over the run's reach (within its clip).
    struct ShownRun {
        QImage picture;
        QPoint at;
        std::size_t marks = 0; // the marks of the run, this one first
        bool underClip = false; // cut by the marks' clip (all the marks under it)
    };
    std::shared_ptr<const ShownRun> shownRun;

    // The shape the mark fills or strokes: `path`, or the rectangle's path
    // where the mark is a rectangle (a path of its own, made for the call).
    QPainterPath shape() const
    {
        if (!rectangle)
            return path;
        QPainterPath made;
        made.addRect(*rectangle);
        return made;
    }
};
static_assert(std::is_nothrow_move_constructible_v<PSPaintMark>);

// Copies of a list share its marks (they are immutable once made): a list
// kept for later renders (ps_paint_kept.h) is handed out without copying a
// mark. A list that is changed while shared takes its own marks first.
class PSPaintList {
public:
    bool isEmpty() const { return !marks_ || marks_->empty(); }
    std::size_t size() const { return marks_ ? marks_->size() : 0; }
    void add(PSPaintMark&& mark) { own().push_back(std::move(mark)); }
    // Drops the marks at the end of the list that `later`, an opaque mark
    // about to be added, hides wholly: those of the same outline under the
    // same clip (a path stroked several times in several colours, each
    // stroke drawn the thinnest line wide). Painted, each would show
    // through the later one's partial coverage of the pixels along its
    // edges, where the later alone covers their area.
    void dropHiddenBy(const PSPaintMark& later);
    // Covers each narrow stroke (PSPaintMark::narrowStroke) that is inked
    // on its own, and whose reach is at most kMostCoveredStrokePixels, as
    // the union of its outline on a picture of its reach (its coverage
    // alone, PSPaintMark::picture): made once when the marks are read (on
    // the threads reading a page, and kept with the reading), where
    // painting would sweep it on every render. Marks shown by the area
    // each shows among marks they share pixels with, under no clip or
    // being every mark under their clip (whose outlines the sweep then
    // walks with the marks'), are covered the same way, together: their
    // picture (PSPaintMark::shownRun) is made once and laid on every render.
    // Strokes inked as one (with one another, or with fills of their
    // colour), and other runs under a clip, are covered together when
    // painted, over the pixels painted; those wholly outside `drawnArea`,
    // where it is given, are left to be swept should they ever be painted
    // (a kept reading may serve another area).
    void coverNarrowStrokes(const std::optional<QRectF>& drawnArea = std::nullopt);
    // Makes each run of strokes that paint inks as one (one opaque colour,
    // one clip) with a piece two pixels wide or more (a brush stroke's
    // pieces) one fill of their outlines' union, where they are made of
    // lines (unitedOutlines). The sweep covers a union of narrow strokes
    // exactly, but a wide brush's hundreds of pieces each overlap dozens of
    // others, and their sides cross deep inside it far more often than the
    // stroke's edge changes. United, the stroke is an outline like any
    // fill's: QPainter's coverage of it is the union's area, it is shown by
    // its area among marks of other colours it shares pixels with (a
    // brush's copies), and a kept reading keeps it.
    void uniteWideStrokes();
    // A picture is the stroke's whole reach, laid pixel by pixel: a long
    // line's reach grows as the square of its length where its outline,
    // which the sweep walks, grows as the length, and a kept reading holds
    // its pictures' bytes. A stroke reaching further is swept when painted,
    // over the pixels painted alone (a hairline across a page at a large
    // zoom).
    static constexpr qint64 kMostCoveredStrokePixels = 1 << 16;
    void reserve(std::size_t marks) { own().reserve(marks); }
    // Gives back room for marks past twice the marks held.
    void giveBackSpareRoom()
    {
        if (marks_ && marks_.use_count() == 1 && marks_->capacity() > 2 * marks_->size())
            marks_->shrink_to_fit();
    }
    // A new empty mark at the end, to be made in place (no mark moved in).
    PSPaintMark& addEmpty() { return own().emplace_back(); }
    void append(const PSPaintList& other);
    void clear() { marks_.reset(); }
    const std::vector<PSPaintMark>& marks() const;

    // Paints every mark that meets `band` (device pixels; an empty band: every
    // mark) in order; several marks under one clip on a layer laid through the
    // clip once. Opaque fills and strokes one after another under one clip that
    // share pixels, of different colours or some of them fills, are shown by the
    // area each shows (layShown in ps_paint_exact_coverage.h), where the painter
    // paints the device's pixels anti-aliased: each pixel takes each mark's colour
    // times the share of it where that mark is the topmost, the clip cutting their
    // shapes where every mark under it is so shown. Opaque strokes one after
    // another in one colour under one clip are inked as one, each pixel taking the
    // area of their union (a run with a wider piece is best united first:
    // uniteWideStrokes); narrow strokes and the fills beside them in their
    // colour and clip (a shape outlined and filled in one colour) are inked
    // as their union; with `strokesOneByOne` each is laid over
    // what was painted before, as marks painted a few at a time must be to show
    // the same however they were cut. The painter's own clip, set by the caller,
    // stays under every mark's. QPainter keeps caches inside the paths it is
    // given: marks are always painted from copies of their paths, and several
    // threads may paint one list at once when each passes `ownCopies`, which
    // copies the clip paths too (always done for marks shared with another list).
    void paint(QPainter& painter, const QRect& band = {}, bool ownCopies = false, bool strokesOneByOne = false) const;

private:
    // The marks, this list's alone.
    std::vector<PSPaintMark>& own();

    std::shared_ptr<std::vector<PSPaintMark>> marks_;
};

} // namespace moldra
