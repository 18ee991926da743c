#include "painter/ps_paint_exact_coverage.h"

#include "painter/ps_paint_band_coverage.h"
#include "painter/ps_paint_lay_span.h"
#include "painter/ps_paint_outline_chains.h"
#include "painter/ps_paint_row_cells.h"
#include "painter/ps_paint_thread_scratch.h"

#include <algorithm>
#include <bit>
#include <array>
#include <climits>
#include <cstdint>
#include <functional>
#include <cmath>
#include <type_traits>
#include <tuple>
#include <utility>
#include <vector>

namespace moldra {

namespace {

using coverage::Chain;
using coverage::ChainPoint;
using coverage::chainsOf;
using coverage::inkOf;
using coverage::Ink;
using coverage::LaidInk;
using coverage::RowCells;

// A chain the sweep is across, in the order the chains stand at its
// place, with where it first crosses the chain right of it below there
// (the end of either, where it does not), found with that neighbour.
struct Crossing {
    Chain* chain = nullptr;
    const Chain* neighbour = nullptr;
    double crossing = 0;
    // Whether `crossing` is where they cross (or either ends), not where
    // the search for it stopped.
    bool found = true;
    // Where what the chain adds last changed, within the strip walked.
    double since = 0;
};

// Walks the strips of rows the chains cross, adding to the row's cells the
// chains where what shows changes. With the area alone (`Value` double),
// where the union begins (the first outline entered) and ends (the last
// left). With the area in colour (Ink), where the topmost outline covering
// changes to one of another colour (the later outline lies on top): the
// ink of the one shown from there on less the ink of the one shown before;
// outlines past the coloured ones are clips, and an outline shows only
// within all of them.
template<typename Value>
class UnionSweep {
public:
    // Makes the sweep ready for the `count` outlines `outlineOf(o)` gives
    // (chainsOf), with `colors` the opaque colours of the first of them
    // where the area is in colour (the others clips), over rows `width`
    // pixels wide, with their chains; false where an outline holds a curve.
    template<typename OutlineOf>
    bool reset(std::size_t count, OutlineOf&& outlineOf, std::span<const QRgb> colors, QPointF origin, int width)
    {
        points_.clear();
        chains_.clear();
        cells_.reset(width);
        winding_.assign(count, 0);
        evenOdd_.resize(count);
        for (std::size_t o = 0; o < count; ++o) {
            const QPainterPath* outline = outlineOf(o).first;
            evenOdd_[o] = outline && outline->fillRule() == Qt::OddEvenFill;
        }
        colors_.assign(colors.begin(), colors.end());
        words_ = (colors.size() + 63) / 64;
        statesKnown_ = false;
        clips_ = int(count - colors.size());
        return chainsOf(count, outlineOf, origin, double(width), points_, chains_, ring_, folded_);
    }

    void releaseIfLarge()
    {
        moldra::releaseIfLarge(points_);
        moldra::releaseIfLarge(chains_);
        moldra::releaseIfLarge(ring_);
        moldra::releaseIfLarge(folded_);
        cells_.releaseIfLarge();
        moldra::releaseIfLarge(winding_);
        moldra::releaseIfLarge(evenOdd_);
        moldra::releaseIfLarge(cuts_);
        moldra::releaseIfLarge(across_);
        moldra::releaseIfLarge(crossings_);
        moldra::releaseIfLarge(colors_);
        moldra::releaseIfLarge(insideBits_);
        moldra::releaseIfLarge(before_);
        moldra::releaseIfLarge(shown_);
    }

    // Calls `row(y, cells)` for each row of [0, height) the union covers.
    template<typename Row>
    void sweep(int height, Row&& row)
    {
        std::sort(chains_.begin(), chains_.end(), [](const Chain& a, const Chain& b) { return a.top < b.top; });
        std::size_t next = 0;
        across_.clear();
        for (int y = 0; y < height; ++y) {
            const double rowTop = y;
            if (std::erase_if(across_, [&](const Crossing& c) { return c.chain->bottom <= rowTop; }))
                statesKnown_ = false;
            if (across_.empty()) {
                if (next == chains_.size())
                    return;
                // Rows no chain crosses are left alone.
                y = std::max(y, int(std::floor(chains_[next].top)));
                if (y >= height)
                    return;
            }
            const double top = y, bottom = y + 1.0;
            // The row cut where chains begin or end: between, the chains
            // across are the same.
            cuts_.assign({ top, bottom });
            for (const Crossing& c : across_) {
                if (c.chain->bottom < bottom)
                    cuts_.push_back(c.chain->bottom);
            }
            for (std::size_t k = next; k < chains_.size() && chains_[k].top < bottom; ++k) {
                if (chains_[k].top > top)
                    cuts_.push_back(chains_[k].top);
                if (chains_[k].bottom < bottom && chains_[k].bottom > top)
                    cuts_.push_back(chains_[k].bottom);
            }
            if (cuts_.size() > 2) {
                std::sort(cuts_.begin(), cuts_.end());
                cuts_.erase(std::unique(cuts_.begin(), cuts_.end()), cuts_.end());
            }
            for (std::size_t k = 0; k + 1 < cuts_.size(); ++k)
                strip(cuts_[k], cuts_[k + 1], next);
            if (!cells_.isEmpty())
                row(y, cells_);
        }
    }

private:
    // Moves the sweep's place on `chain` (it only goes down) to its
    // segment at `y`, within the chain.
    const ChainPoint& seek(Chain& chain, double y) const
    {
        while (chain.first + 1 < chain.last && points_[chain.first + 1].y <= y)
            ++chain.first;
        return points_[chain.first];
    }

    // Where `chain` stands at `y`, with the slope it goes on with below.
    std::pair<double, double> placeAt(Chain& chain, double y) const
    {
        const ChainPoint& p = seek(chain, y);
        return { p.x + (y - p.y) * p.slope, p.slope };
    }

    // Takes `chain`, beginning at `y`, among the chains across, where it
    // stands there (by where it goes below, where it meets another).
    void insert(Chain& chain, double y)
    {
        const std::pair<double, double> place = placeAt(chain, y);
        std::size_t low = 0, high = across_.size();
        while (low < high) {
            const std::size_t middle = (low + high) / 2;
            if (placeAt(*across_[middle].chain, y) <= place)
                low = middle + 1;
            else
                high = middle;
        }
        across_.insert(across_.begin() + std::ptrdiff_t(low), Crossing { &chain, nullptr, 0 });
    }

    // Walks [ya, yb], which no chain begins or ends within: chains ended
    // at its top leave, those beginning there (from `next` on in the
    // chains) join, and two neighbours are swapped where they cross, so
    // that the chains stand in their order all the way down.
    void strip(double ya, double yb, std::size_t& next)
    {
        if (std::erase_if(across_, [&](const Crossing& c) { return c.chain->bottom <= ya; }))
            statesKnown_ = false;
        for (; next < chains_.size() && chains_[next].top <= ya; ++next) {
            if (chains_[next].bottom > ya) {
                insert(chains_[next], ya);
                statesKnown_ = false;
            }
        }
        if (across_.empty())
            return;
        // Neighbours found crossing at the strip's top, or where the last
        // crossing was (within rounding), are swapped there; a bound on the
        // swaps keeps rounding from turning them round and round.
        std::size_t swaps = 0;
        const std::size_t mostSwaps = across_.size() * across_.size();
        double y0 = ya;
        // Each chain adds what it adds from where that last changed: two
        // chains crossing change what either adds only where their order
        // changes what shows between them (changesWhatShows), and then
        // those two alone add theirs down to the crossing and start again.
        if (!statesKnown_)
            walkStates();
        for (Crossing& c : across_)
            c.since = ya;
        const auto cross = [&](std::size_t i, double y) {
            if (changesWhatShows(i)) {
                addSince(i - 1, y);
                addSince(i, y);
            }
            swapNeighbours(i);
        };
        // The neighbours' crossings within the strip, soonest first; one
        // whose pair has changed since is passed over.
        crossings_.clear();
        const auto findCrossing = [&](std::size_t i) {
            if (i == 0 || i >= across_.size())
                return;
            Crossing& left = across_[i - 1];
            Chain& right = *across_[i].chain;
            // Found again only where the pair changed, or the search for
            // it stopped within this strip.
            if (left.neighbour != &right || left.crossing < y0 || (!left.found && left.crossing < yb)) {
                left.neighbour = &right;
                std::tie(left.crossing, left.found) = firstCrossing(*left.chain, right, y0, yb);
            }
            if (left.found && left.crossing < yb) {
                crossings_.push_back({ left.crossing, i });
                std::push_heap(crossings_.begin(), crossings_.end(), std::greater<> {});
            }
        };
        for (std::size_t i = 1; i < across_.size(); ++i)
            findCrossing(i);
        while (!crossings_.empty()) {
            std::pop_heap(crossings_.begin(), crossings_.end(), std::greater<> {});
            const auto [at, i] = crossings_.back();
            crossings_.pop_back();
            if (i >= across_.size() || across_[i - 1].neighbour != across_[i].chain || across_[i - 1].crossing != at)
                continue;
            if (at <= y0) {
                // A pair crossing where the walk stands is swapped there.
                if (swaps >= mostSwaps)
                    continue;
                cross(i, y0);
                ++swaps;
            } else {
                // The pair that crosses below swapped there (any other
                // crossing there too is then found at the top).
                cross(i, at);
                y0 = at;
                swaps = 0;
            }
            // The pairs it makes with its neighbours found again.
            for (const std::size_t k : { i - 1, i, i + 1 })
                findCrossing(k);
        }
        for (std::size_t i = 0; i < across_.size(); ++i)
            addSince(i, yb);
    }

    // Where `right` first passes left of `left` below `y0` (standing as
    // ordered there), or the end of either where it does not, and true;
    // or, where they do not cross above `until`, the first of their points
    // past it and false. Both chains are straight between their points, so
    // they are compared at each point of either: two chains can cross
    // twice between their ends.
    std::pair<double, bool> firstCrossing(Chain& left, Chain& right, double y0, double until) const
    {
        const double end = std::min(left.bottom, right.bottom);
        const ChainPoint &leftAt = seek(left, y0), &rightAt = seek(right, y0);
        std::uint32_t l = left.first, r = right.first;
        double p = y0;
        const double leftX = leftAt.x + (y0 - leftAt.y) * leftAt.slope;
        double dp = std::max(rightAt.x + (y0 - rightAt.y) * rightAt.slope - leftX, 0.0);
        while (p < end) {
            const double q = std::min({ points_[l + 1].y, points_[r + 1].y, end });
            const ChainPoint &a = points_[l], &b = points_[r];
            const double dq = (b.x + (q - b.y) * b.slope) - (a.x + (q - a.y) * a.slope);
            if (dq < 0)
                return { p + (q - p) * (dp / (dp - dq)), true };
            if (q >= until && q < end)
                return { q, false };
            if (points_[l + 1].y <= q && l + 1 < left.last)
                ++l;
            if (points_[r + 1].y <= q && r + 1 < right.last)
                ++r;
            p = q;
            dp = dq;
        }
        return { end, true };
    }

    bool isInside(std::size_t outline, int winding) const
    {
        return evenOdd_[outline] ? (winding & 1) != 0 : winding != 0;
    }

    // What the walk across the strip has crossed before a chain: the
    // outlines it is inside (coloured ones as bits, clips counted, where
    // the area is in colour; else their count) and the winding of the
    // chain's own outline there.
    struct Before {
        int inside = 0;
        int winding = 0;
    };

    std::uint64_t* bitsBefore(std::size_t i) { return insideBits_.data() + i * words_; }

    // The state past crossing `chain` from the state of position `i` into
    // that of position `into` (which may be the same).
    void stepInto(std::size_t i, std::size_t into, const Chain& chain, int winding)
    {
        const auto o = std::size_t(chain.outline);
        Before next = before_[i];
        if constexpr (std::is_same_v<Value, Ink>) {
            if (into != i)
                std::copy_n(bitsBefore(i), words_, bitsBefore(into));
            if (isInside(o, winding) != isInside(o, winding + chain.direction)) {
                if (o >= colors_.size())
                    next.inside += isInside(o, winding) ? -1 : 1;
                else
                    bitsBefore(into)[o / 64] ^= std::uint64_t(1) << (o % 64);
            }
        } else if (isInside(o, winding) != isInside(o, winding + chain.direction)) {
            next.inside += isInside(o, winding) ? -1 : 1;
        }
        before_[into] = next;
    }

    // What shows at position `i`: the colour of the topmost coloured
    // outline the walk is inside there, where it is inside every clip (-1
    // where none), where the area is in colour; else whether it is inside
    // the union.
    std::int64_t shownAt(std::size_t i)
    {
        if constexpr (std::is_same_v<Value, Ink>) {
            if (before_[i].inside < clips_)
                return -1;
            const std::uint64_t* bits = bitsBefore(i);
            for (std::size_t w = words_; w-- > 0;)
                if (bits[w])
                    return colors_[w * 64 + 63 - std::size_t(std::countl_zero(bits[w]))];
            return -1;
        } else {
            return before_[i].inside > 0;
        }
    }

    // Walks the chains across left to right, keeping the state before
    // each (and after the last) and what shows there.
    void walkStates()
    {
        statesKnown_ = true;
        const std::size_t n = across_.size();
        before_.assign(n + 1, Before {});
        if constexpr (std::is_same_v<Value, Ink>)
            insideBits_.assign((n + 1) * words_, 0);
        shown_.resize(n + 1);
        shown_[0] = shownAt(0);
        for (std::size_t i = 0; i < n; ++i) {
            const Chain& chain = *across_[i].chain;
            const auto o = std::size_t(chain.outline);
            before_[i].winding = winding_[o];
            stepInto(i, i + 1, chain, winding_[o]);
            winding_[o] += chain.direction;
            shown_[i + 1] = shownAt(i + 1);
        }
        // Every outline is closed: the walk leaves each as outside as it
        // found it.
        for (std::size_t i = 0; i < n; ++i)
            winding_[std::size_t(across_[i].chain->outline)] = 0;
    }

    // Whether neighbours `i - 1` and `i`, swapped, change what either
    // adds: each adds what shows past it less what shows before it, so the
    // order matters unless what shows between them in the one order and in
    // the other add up to what shows on their two sides (as where one of
    // them lies under an outline shown above both).
    bool changesWhatShows(std::size_t i)
    {
        const Chain& right = *across_[i].chain;
        const std::size_t scratch = across_.size() + 1;
        before_.resize(scratch + 1);
        if constexpr (std::is_same_v<Value, Ink>)
            insideBits_.resize((scratch + 1) * words_);
        before_[scratch] = before_[i - 1];
        if constexpr (std::is_same_v<Value, Ink>)
            std::copy_n(bitsBefore(i - 1), words_, bitsBefore(scratch));
        stepInto(scratch, scratch, right, rightWindingBeforeLeft(i));
        const Value sides = valueShown(shown_[i - 1]) + valueShown(shown_[i + 1]);
        const Value between = valueShown(shown_[i]) + valueShown(shownAt(scratch));
        return between != sides;
    }

    // The winding of the right neighbour's outline before the left one.
    int rightWindingBeforeLeft(std::size_t i) const
    {
        const Chain& left = *across_[i - 1].chain;
        const Chain& right = *across_[i].chain;
        return left.outline == right.outline ? before_[i - 1].winding : before_[i].winding;
    }

    // Swaps neighbours `i - 1` and `i`: the state between them becomes the
    // state past the right one alone; elsewhere it is as it was.
    void swapNeighbours(std::size_t i)
    {
        const Chain& left = *across_[i - 1].chain;
        const Chain& right = *across_[i].chain;
        const int rightWinding = rightWindingBeforeLeft(i);
        const int leftWinding = left.outline == right.outline ? rightWinding + right.direction : before_[i - 1].winding;
        stepInto(i - 1, i, right, rightWinding);
        before_[i - 1].winding = rightWinding;
        before_[i].winding = leftWinding;
        shown_[i] = shownAt(i);
        std::swap(across_[i - 1], across_[i]);
    }

    // Adds what the chain at `i` adds (what shows past it less what shows
    // before it) from where that last changed down to `y`, and starts it
    // again there.
    void addSince(std::size_t i, double y)
    {
        Crossing& c = across_[i];
        if (shown_[i] != shown_[i + 1] && y > c.since)
            addEdges(*c.chain, c.since, y, valueShown(shown_[i + 1]) - valueShown(shown_[i]));
        c.since = y;
    }

    // What shows, as added to the cells.
    Value valueShown(std::int64_t shown) const
    {
        if constexpr (std::is_same_v<Value, Ink>)
            return shown < 0 ? Ink {} : inkOf(QRgb(shown));
        else
            return double(shown);
    }

    // Adds to the row's cells `change` right of each of `chain`'s edges
    // over its part of [ya, yb].
    void addEdges(Chain& chain, double ya, double yb, const Value& change)
    {
        // Finding crossings below `ya` moves the place on the chain on past
        // it: back to the edge there (the chain's top point lies above any
        // part of the strip it is across).
        seek(chain, ya);
        std::uint32_t first = chain.first;
        while (points_[first].y > ya)
            --first;
        for (std::uint32_t i = first; i < chain.last && points_[i].y < yb; ++i) {
            const ChainPoint& p = points_[i];
            const double from = std::max(p.y, ya), to = std::min(points_[i + 1].y, yb);
            cells_.add(p.x + (from - p.y) * p.slope, p.x + (to - p.y) * p.slope, change * (to - from));
        }
    }

    std::vector<ChainPoint> points_;
    std::vector<Chain> chains_;
    std::vector<QPointF> ring_;
    std::vector<QPointF> folded_;
    RowCells<Value> cells_;
    std::vector<int> winding_;
    std::vector<char> evenOdd_;
    std::vector<QRgb> colors_;
    // The walk's states before each chain across (and after the last; one
    // more past that is scratch): the coloured outlines it is inside, as
    // `words_` words of bits a position where the area is in colour, and
    // what shows there.
    std::vector<Before> before_;
    std::vector<std::uint64_t> insideBits_;
    std::size_t words_ = 0;
    std::vector<std::int64_t> shown_;
    // Whether the states are those of the chains across as they stand
    // (none has joined or left since they were walked).
    bool statesKnown_ = false;
    int clips_ = 0;
    std::vector<double> cuts_;
    std::vector<Crossing> across_;
    std::vector<std::pair<double, std::size_t>> crossings_;
};

// Sweeps the union of `outlines` over `area`, calling `pixel(y, x, alpha)`
// and `run(y, x, end, alpha)` in the area's pixels; false, calling
// nothing, where an outline holds a curve.
template<typename Pixel, typename Run>
bool sweepUnion(std::span<const QPainterPath* const> outlines, const QRect& area, Pixel&& pixel, Run&& run)
{
    if (area.isEmpty())
        return true;
    // Kept from sweep to sweep on each thread, for their room: a reading
    // covers each of its narrow strokes on its own, thousands a page. What
    // a large outline grew it to is given back after it, so that a thread
    // keeps little between readings.
    thread_local UnionSweep<double> sweep;
    const auto outlineOf = [&](std::size_t o) { return std::pair { outlines[o], QRectF() }; };
    const bool linesAlone = sweep.reset(outlines.size(), outlineOf, {}, area.topLeft(), area.width());
    if (linesAlone) {
        sweep.sweep(area.height(), [&](int y, RowCells<double>& cells) {
            cells.take([&](int x, int alpha) { pixel(y, x, alpha); }, [&](int x, int end, int alpha) { run(y, x, end, alpha); });
        });
    }
    sweep.releaseIfLarge();
    return linesAlone;
}

// Sweeps `marks` over `area` by the area each shows, calling `pixel(y, x,
// laid)` and `run(y, x, end, laid)` in the area's pixels; false, calling
// nothing, where an outline holds a curve.
template<typename Pixel, typename Run>
bool sweepShown(std::span<const ShownMark> marks, std::span<const QPainterPath* const> clips, const QRect& area,
    Pixel&& pixel, Run&& run)
{
    if (area.isEmpty())
        return true;
    const auto takeRow = [&](int y, RowCells<Ink>& cells) {
        cells.take([&](int x, const LaidInk& laid) { pixel(y, x, laid); },
            [&](int x, int end, const LaidInk& laid) { run(y, x, end, laid); });
    };
    // Rectangles apart within a convex clip (a stepped fill's steps) show
    // whole, and are summed without the sweep.
    thread_local coverage::BandSweep bands;
    const bool apart = bands.reset(marks, clips, area.topLeft(), area.width(), area.height());
    if (apart)
        bands.sweep(takeRow);
    bands.releaseIfLarge();
    if (apart)
        return true;
    thread_local UnionSweep<Ink> sweep;
    thread_local std::vector<QRgb> colors;
    colors.clear();
    for (const ShownMark& mark : marks)
        colors.push_back(mark.color);
    const auto outlineOf = [&](std::size_t o) {
        return o < marks.size() ? std::pair { marks[o].outline, marks[o].rectangle }
                                : std::pair { clips[o - marks.size()], QRectF() };
    };
    const bool linesAlone = sweep.reset(marks.size() + clips.size(), outlineOf, colors, area.topLeft(), area.width());
    if (linesAlone)
        sweep.sweep(area.height(), takeRow);
    sweep.releaseIfLarge();
    releaseIfLarge(colors);
    return linesAlone;
}

} // namespace

std::optional<QImage> unionCoverage(std::span<const QPainterPath* const> outlines, const QRect& area, const QColor& color)
{
    const std::optional<QImage> alpha = unionAlpha(outlines, area);
    if (!alpha)
        return std::nullopt;
    return coverageInColor(*alpha, area.topLeft(), area, color);
}

std::optional<QImage> unionAlpha(std::span<const QPainterPath* const> outlines, const QRect& area)
{
    QImage image(area.size(), QImage::Format_Alpha8);
    image.fill(0);
    uchar* bits = image.bits();
    const qsizetype bytesPerLine = image.bytesPerLine();
    const auto line = [&](int y) { return bits + y * bytesPerLine; };
    if (!sweepUnion(
            outlines, area, [&](int y, int x, int alpha) { line(y)[x] = uchar(alpha); },
            [&](int y, int x, int end, int alpha) { std::fill(line(y) + x, line(y) + end, uchar(alpha)); }))
        return std::nullopt;
    return image;
}

bool layUnion(
    const DirectTarget& target, std::span<const QPainterPath* const> outlines, const QRect& area, const QColor& color)
{
    const QRgb opaque = qPremultiply(color.rgba());
    const auto line = [&](int y) { return target.row(area.top() + y) + area.left(); };
    return sweepUnion(
        outlines, area, [&](int y, int x, int alpha) { laySpan(line(y) + x, 1, opaque, std::uint32_t(alpha)); },
        [&](int y, int x, int end, int alpha) { laySpan(line(y) + x, end - x, opaque, std::uint32_t(alpha)); });
}

bool layShown(const DirectTarget& target, std::span<const ShownMark> marks, std::span<const QPainterPath* const> clips,
    const QRect& area)
{
    const auto line = [&](int y) { return target.row(area.top() + y) + area.left(); };
    const auto lay = [](QRgb* pixels, int count, const LaidInk& laid) {
        if (laid.rest == 0)
            std::fill_n(pixels, count, laid.part);
        else
            blendOver(pixels, count, laid.part, laid.rest);
    };
    return sweepShown(
        marks, clips, area, [&](int y, int x, const LaidInk& laid) { lay(line(y) + x, 1, laid); },
        [&](int y, int x, int end, const LaidInk& laid) { lay(line(y) + x, end - x, laid); });
}

void layShownPicture(const DirectTarget& target, const QImage& picture, QPoint at, const QRect& area)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(picture.constScanLine(y - at.y())) + (area.left() - at.x());
        QRgb* to = target.row(y) + area.left();
        for (int x = 0; x < area.width(); ++x) {
            // As layShown lays each pixel's ink: the part over what lay
            // beneath times the rest.
            const QRgb part = from[x];
            const std::uint32_t rest = 255 - qAlpha(part);
            if (rest == 0)
                to[x] = part;
            else if (part != 0)
                blendOver(to + x, 1, part, rest);
        }
    }
}

std::optional<QImage> shownCoverage(
    std::span<const ShownMark> marks, std::span<const QPainterPath* const> clips, const QRect& area)
{
    QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const DirectTarget pixels { image.bits(), image.bytesPerLine(), -area.topLeft() };
    if (!layShown(pixels, marks, clips, area))
        return std::nullopt;
    return image;
}

QImage coverageInColor(const QImage& alpha, QPoint at, const QRect& area, const QColor& color)
{
    const QRgb premultiplied = qPremultiply(color.rgba());
    QImage picture(area.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < area.height(); ++y) {
        const uchar* from = alpha.constScanLine(area.top() - at.y() + y) + (area.left() - at.x());
        auto* to = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < area.width(); ++x)
            to[x] = from[x] ? byteMul(premultiplied, from[x]) : 0;
    }
    return picture;
}

void layCoverage(const DirectTarget& target, const QImage& alpha, QPoint at, const QRect& area, const QColor& color)
{
    const QRgb opaque = qPremultiply(color.rgba());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const uchar* from = alpha.constScanLine(y - at.y()) + (area.left() - at.x());
        QRgb* to = target.row(y) + area.left();
        for (int x = 0; x < area.width(); ++x) {
            if (from[x])
                laySpan(to + x, 1, opaque, from[x]);
        }
    }
}

} // namespace moldra
