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
#include <span>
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
    // Where what the chain adds last changed, within the row walked.
    double since = 0;
};

// What the walk across a row has crossed before a chain: the outlines it
// is inside (coloured ones as bits kept beside, clips counted, where the
// area is in colour; else their count) and the winding of the chain's own
// outline there.
struct Before {
    int inside = 0;
    int winding = 0;
};

// Where within a row a chain begins (`joins`) or ends.
struct ChainEvent {
    double y = 0;
    Chain* chain = nullptr;
    bool joins = false;
};

// A chain beginning among the chains across: before which of them it
// stands, and where it stands (by where it goes below, where it meets
// another).
struct Join {
    std::size_t before = 0;
    std::pair<double, double> place;
    Chain* chain = nullptr;
};

// Orders a heap of crossings soonest first.
constexpr auto sooner = [](const std::pair<double, std::uint32_t>& a, const std::pair<double, std::uint32_t>& b) {
    return a.first > b.first;
};

// Walks the rows the chains cross, adding to each row's cells the chains
// where what shows changes. With the area alone (`Value` double), where the
// union begins (the first outline entered) and ends (the last left). With
// the area in colour (Ink), where the topmost outline covering changes to
// one of another colour (the later outline lies on top): the ink of the one
// shown from there on less the ink of the one shown before; outlines past
// the coloured ones are clips, and an outline shows only within all of
// them.
//
// The chains across stand in their order all the way down, with the walk's
// state before each. Down a row the order changes only where chains begin,
// end or cross, and each of those is met where it happens, soonest first,
// touching only the chains it changes: a row where hundreds of chains begin
// and end (a brush's overlapping pieces) costs what changes in it, not that
// many walks of every chain across.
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
        evenOdd_.resize(count);
        for (std::size_t o = 0; o < count; ++o) {
            const QPainterPath* outline = outlineOf(o).first;
            evenOdd_[o] = outline && outline->fillRule() == Qt::OddEvenFill;
        }
        colors_.assign(colors.begin(), colors.end());
        words_ = (colors.size() + 63) / 64;
        clips_ = int(count - colors.size());
        acrossOf_.assign(count, 0);
        windingChange_.assign(count, 0);
        oldWindingPast_.assign(count, 0);
        seenAt_.assign(count, 0);
        change_ = 0;
        return chainsOf(count, outlineOf, origin, double(width), points_, chains_, ring_, folded_);
    }

    void releaseIfLarge()
    {
        moldra::releaseIfLarge(points_);
        moldra::releaseIfLarge(chains_);
        moldra::releaseIfLarge(ring_);
        moldra::releaseIfLarge(folded_);
        cells_.releaseIfLarge();
        moldra::releaseIfLarge(evenOdd_);
        moldra::releaseIfLarge(colors_);
        moldra::releaseIfLarge(positionOf_);
        moldra::releaseIfLarge(acrossOf_);
        moldra::releaseIfLarge(windingChange_);
        moldra::releaseIfLarge(oldWindingPast_);
        moldra::releaseIfLarge(seenAt_);
        moldra::releaseIfLarge(across_);
        moldra::releaseIfLarge(before_);
        moldra::releaseIfLarge(insideBits_);
        moldra::releaseIfLarge(shown_);
        moldra::releaseIfLarge(events_);
        moldra::releaseIfLarge(joins_);
        moldra::releaseIfLarge(crossings_);
    }

    // Calls `row(y, cells)` for each row of [0, height) the union covers.
    template<typename Row>
    void sweep(int height, Row&& row)
    {
        std::sort(chains_.begin(), chains_.end(), [](const Chain& a, const Chain& b) { return a.top < b.top; });
        positionOf_.assign(chains_.size(), 0);
        across_.clear();
        crossings_.clear();
        before_.assign(1, Before {});
        insideBits_.assign(words_, 0);
        shown_.assign(1, shownOf(before_[0], insideBits_.data()));
        std::size_t next = 0;
        for (int y = 0; y < height; ++y) {
            if (across_.empty()) {
                if (next == chains_.size())
                    return;
                // Rows no chain crosses are left alone.
                y = std::max(y, int(std::floor(chains_[next].top)));
                if (y >= height)
                    return;
            }
            walkRow(y, next);
            if (!cells_.isEmpty())
                row(y, cells_);
        }
    }

private:
    std::size_t indexOf(const Chain& chain) const { return std::size_t(&chain - chains_.data()); }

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

    // Walks row `y`: the chains beginning in it (from `next` on in the
    // chains) join where they begin, those ending in it leave there, and
    // two neighbours are swapped where they cross, so that the chains
    // stand in their order all the way down; each adds what it adds to the
    // row's cells.
    void walkRow(int y, std::size_t& next)
    {
        const double top = y, bottom = y + 1.0;
        events_.clear();
        for (const Crossing& c : across_) {
            if (c.chain->bottom < bottom)
                events_.push_back({ c.chain->bottom, c.chain, false });
        }
        // Chains begun above the first row walked join at its top; those
        // ended above it are left out.
        for (; next < chains_.size() && chains_[next].top < bottom; ++next) {
            Chain& chain = chains_[next];
            if (chain.bottom <= top)
                continue;
            events_.push_back({ std::max(chain.top, top), &chain, true });
            if (chain.bottom < bottom)
                events_.push_back({ chain.bottom, &chain, false });
        }
        std::sort(events_.begin(), events_.end(),
            [](const ChainEvent& a, const ChainEvent& b) { return std::tie(a.y, a.chain) < std::tie(b.y, b.chain); });
        y0_ = top;
        swaps_ = 0;
        for (std::size_t i = 1; i < across_.size(); ++i) {
            // Most pairs were found crossing below the row (or ending).
            const Crossing& left = across_[i - 1];
            if (left.neighbour != across_[i].chain || !left.found || left.crossing < bottom)
                findCrossing(i, bottom, true);
        }
        for (std::size_t e = 0; e < events_.size();) {
            const double at = events_[e].y;
            std::size_t end = e + 1;
            while (end < events_.size() && events_[end].y == at)
                ++end;
            crossBefore(at, bottom);
            y0_ = at;
            swaps_ = 0;
            joinAndLeave(at, std::span(events_).subspan(e, end - e), bottom);
            e = end;
        }
        crossBefore(bottom, bottom);
        for (std::size_t i = 0; i < across_.size(); ++i)
            addSince(i, bottom);
    }

    // Swaps the neighbours found crossing above `limit`, soonest first,
    // and finds the pairs each swap makes again, no further than `until`.
    // Neighbours found crossing where the walk stands (within rounding of
    // where the last crossing was, or where chains joined or left) are
    // swapped there; a bound on the swaps keeps rounding from turning them
    // round and round.
    void crossBefore(double limit, double until)
    {
        const std::size_t mostSwaps = across_.size() * across_.size();
        while (!crossings_.empty() && crossings_.front().first < limit) {
            std::pop_heap(crossings_.begin(), crossings_.end(), sooner);
            const auto [at, left] = crossings_.back();
            crossings_.pop_back();
            // One whose pair has changed since it was found is passed over.
            const std::size_t p = positionOf_[left];
            if (p + 1 >= across_.size() || across_[p].chain != &chains_[left]
                || across_[p].neighbour != across_[p + 1].chain || across_[p].crossing != at)
                continue;
            const std::size_t i = p + 1;
            if (at <= y0_) {
                if (swaps_ >= mostSwaps)
                    continue;
                cross(i, y0_);
                ++swaps_;
            } else {
                // Any other crossing there too is then found where the
                // walk stands.
                cross(i, at);
                y0_ = at;
                swaps_ = 0;
            }
            for (const std::size_t k : { i - 1, i, i + 1 })
                findCrossing(k, until, false);
        }
    }

    // Swaps neighbours `i - 1` and `i`, crossing at `y`. Each chain adds
    // what it adds from where that last changed: two chains crossing
    // change what either adds only where their order changes what shows
    // between them (changesWhatShows), and then those two alone add theirs
    // down to the crossing and start again.
    void cross(std::size_t i, double y)
    {
        if (changesWhatShows(i)) {
            addSince(i - 1, y);
            addSince(i, y);
        }
        swapNeighbours(i);
    }

    // Finds where neighbours `i - 1` and `i` first cross below where the
    // walk stands, no further than `until`, and keeps it among the
    // crossings to meet where it lies above `until`. Found again only where
    // the pair changed, or the search for it stopped above `until`; where
    // it did not, kept among them again only where `again` (a new row).
    void findCrossing(std::size_t i, double until, bool again)
    {
        if (i == 0 || i >= across_.size())
            return;
        Crossing& left = across_[i - 1];
        Chain& right = *across_[i].chain;
        const bool search = left.neighbour != &right || left.crossing < y0_ || (!left.found && left.crossing < until);
        if (search) {
            left.neighbour = &right;
            std::tie(left.crossing, left.found) = firstCrossing(*left.chain, right, y0_, until);
        }
        // Where neither crosses the other before one ends, that one leaves
        // there first.
        if ((search || again) && left.found && left.crossing < until
            && left.crossing < std::min(left.chain->bottom, right.bottom)) {
            crossings_.push_back({ left.crossing, std::uint32_t(indexOf(*left.chain)) });
            std::push_heap(crossings_.begin(), crossings_.end(), sooner);
        }
    }

    // Takes the chains `events` says end at `y` away from the chains
    // across and those beginning there among them, where each stands, and
    // walks the states anew only from the first of them to the last: every
    // outline is closed, so the chains of one ending at a height turn its
    // winding as much as those beginning there, and past the last the
    // states are as they were. The pairs that changed are found again, no
    // further than `until`.
    void joinAndLeave(double y, std::span<const ChainEvent> events, double until)
    {
        const std::size_t n = across_.size();
        std::size_t first = n, last = 0;
        joins_.clear();
        for (const ChainEvent& e : events) {
            if (e.joins) {
                const std::pair<double, double> place = placeAt(*e.chain, y);
                std::size_t low = 0, high = n;
                while (low < high) {
                    const std::size_t middle = (low + high) / 2;
                    if (placeAt(*across_[middle].chain, y) <= place)
                        low = middle + 1;
                    else
                        high = middle;
                }
                joins_.push_back({ low, place, e.chain });
                first = std::min(first, low);
                last = std::max(last, low);
            } else {
                const std::size_t p = positionOf_[indexOf(*e.chain)];
                first = std::min(first, p);
                last = std::max(last, p + 1);
            }
        }
        // Chains beginning before the same chain stand by where they go,
        // as they come in the chains where they go alike.
        std::sort(joins_.begin(), joins_.end(), [](const Join& a, const Join& b) {
            return std::tie(a.before, a.place, a.chain) < std::tie(b.before, b.place, b.chain);
        });
        ++change_;
        Before state = before_[first];
        stateBits_.assign(bitsBefore(first), bitsBefore(first) + words_);
        std::int64_t shown = shown_[first];
        // Room for the joining chains is made before the first chain
        // passed; the chains passed are read that many places on and
        // written back from the first in their new order, with their new
        // states.
        const std::size_t room = joins_.size();
        if (room > 0) {
            across_.insert(across_.begin() + std::ptrdiff_t(first), room, Crossing {});
            before_.insert(before_.begin() + std::ptrdiff_t(first), room, Before {});
            shown_.insert(shown_.begin() + std::ptrdiff_t(first), room, 0);
            if constexpr (std::is_same_v<Value, Ink>)
                insideBits_.insert(insideBits_.begin() + std::ptrdiff_t(first * words_), room * words_, 0);
        }
        std::size_t write = first;
        const auto put = [&](const Crossing& c, int winding) {
            across_[write] = c;
            before_[write] = { state.inside, winding };
            std::copy_n(stateBits_.data(), words_, bitsBefore(write));
            shown_[write] = shown;
            ++write;
            step(state, stateBits_.data(), *c.chain, winding);
            shown = shownOf(state, stateBits_.data());
        };
        std::size_t k = first;
        for (std::size_t j = 0;;) {
            if (j < joins_.size() && joins_[j].before <= k) {
                Chain& chain = *joins_[j++].chain;
                const auto o = std::size_t(chain.outline);
                const int was = seenAt_[o] == change_ ? oldWindingPast_[o] : windingBefore(first, o);
                put({ &chain, nullptr, 0, true, y }, was + windingChange_[o]);
                windingChange_[o] += chain.direction;
                continue;
            }
            if (k == n || k >= last)
                break;
            const std::size_t read = k + room;
            const Crossing c = across_[read];
            const auto o = std::size_t(c.chain->outline);
            const int winding = before_[read].winding;
            const std::int64_t wasBefore = shown_[read], wasPast = shown_[read + 1];
            seenAt_[o] = change_;
            oldWindingPast_[o] = winding + c.chain->direction;
            if (c.chain->bottom <= y) {
                addBetween(across_[read], wasBefore, wasPast, y);
                windingChange_[o] -= c.chain->direction;
            } else {
                put(c, winding + windingChange_[o]);
                // What it adds changes here: what it added down to here is
                // added first.
                if (shown_[write - 1] != wasBefore || shown != wasPast)
                    addBetween(across_[write - 1], wasBefore, wasPast, y);
            }
            ++k;
        }
        const std::size_t read = k + room;
        if (write < read) {
            across_.erase(across_.begin() + std::ptrdiff_t(write), across_.begin() + std::ptrdiff_t(read));
            before_.erase(before_.begin() + std::ptrdiff_t(write), before_.begin() + std::ptrdiff_t(read));
            shown_.erase(shown_.begin() + std::ptrdiff_t(write), shown_.begin() + std::ptrdiff_t(read));
            if constexpr (std::is_same_v<Value, Ink>)
                insideBits_.erase(insideBits_.begin() + std::ptrdiff_t(write * words_),
                    insideBits_.begin() + std::ptrdiff_t(read * words_));
        }
        const std::size_t moved = across_.size() == n ? write : across_.size();
        for (std::size_t i = first; i < moved; ++i)
            positionOf_[indexOf(*across_[i].chain)] = std::uint32_t(i);
        for (const ChainEvent& e : events)
            acrossOf_[std::size_t(e.chain->outline)] += e.joins ? 1 : -1;
        for (std::size_t i = std::max<std::size_t>(first, 1); i <= write; ++i)
            findCrossing(i, until, false);
    }

    // The winding of outline `o` before the chain at `i`, as the chains
    // across stand.
    int windingBefore(std::size_t i, std::size_t o) const
    {
        if (acrossOf_[o] == 0)
            return 0;
        for (std::size_t k = i; k-- > 0;) {
            if (std::size_t(across_[k].chain->outline) == o)
                return before_[k].winding + across_[k].chain->direction;
        }
        return 0;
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

    std::uint64_t* bitsBefore(std::size_t i) { return insideBits_.data() + i * words_; }

    // Steps `state` (with its `bits`) past `chain`, its outline's winding
    // `winding` before it.
    void step(Before& state, std::uint64_t* bits, const Chain& chain, int winding) const
    {
        const auto o = std::size_t(chain.outline);
        if (isInside(o, winding) == isInside(o, winding + chain.direction))
            return;
        if constexpr (std::is_same_v<Value, Ink>) {
            if (o < colors_.size()) {
                bits[o / 64] ^= std::uint64_t(1) << (o % 64);
                return;
            }
        }
        state.inside += isInside(o, winding) ? -1 : 1;
    }

    // What shows in `state`: the colour of the topmost coloured outline it
    // is inside, where it is inside every clip (-1 where none), where the
    // area is in colour; else whether it is inside the union.
    std::int64_t shownOf(const Before& state, const std::uint64_t* bits) const
    {
        if constexpr (std::is_same_v<Value, Ink>) {
            if (state.inside < clips_)
                return -1;
            for (std::size_t w = words_; w-- > 0;)
                if (bits[w])
                    return colors_[w * 64 + 63 - std::size_t(std::countl_zero(bits[w]))];
            return -1;
        } else {
            return state.inside > 0;
        }
    }

    // Whether neighbours `i - 1` and `i`, swapped, change what either
    // adds: each adds what shows past it less what shows before it, so the
    // order matters unless what shows between them in the one order and in
    // the other add up to what shows on their two sides (as where one of
    // them lies under an outline shown above both).
    bool changesWhatShows(std::size_t i)
    {
        Before between = before_[i - 1];
        stateBits_.assign(bitsBefore(i - 1), bitsBefore(i - 1) + words_);
        step(between, stateBits_.data(), *across_[i].chain, rightWindingBeforeLeft(i));
        const Value sides = valueShown(shown_[i - 1]) + valueShown(shown_[i + 1]);
        const Value swapped = valueShown(shown_[i]) + valueShown(shownOf(between, stateBits_.data()));
        return swapped != sides;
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
        before_[i] = before_[i - 1];
        std::copy_n(bitsBefore(i - 1), words_, bitsBefore(i));
        step(before_[i], bitsBefore(i), right, rightWinding);
        before_[i - 1].winding = rightWinding;
        before_[i].winding = leftWinding;
        shown_[i] = shownOf(before_[i], bitsBefore(i));
        std::swap(across_[i - 1], across_[i]);
        positionOf_[indexOf(right)] = std::uint32_t(i - 1);
        positionOf_[indexOf(left)] = std::uint32_t(i);
    }

    // Adds what the chain at `i` adds (what shows past it less what shows
    // before it) from where that last changed down to `y`, and starts it
    // again there.
    void addSince(std::size_t i, double y) { addBetween(across_[i], shown_[i], shown_[i + 1], y); }

    // Adds what `c`'s chain adds, `past` showing past it and `before`
    // before it, from where that last changed down to `y`, and starts it
    // again there.
    void addBetween(Crossing& c, std::int64_t before, std::int64_t past, double y)
    {
        if (before != past && y > c.since)
            addEdges(*c.chain, c.since, y, valueShown(past) - valueShown(before));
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
        // part of the row it is across).
        seek(chain, ya);
        std::uint32_t first = chain.first;
        while (points_[first].y > ya)
            --first;
        coverage::forEachPieceWithin(points_, first, chain.last, ya, yb,
            [&](double x0, double x1, double height) { cells_.add(x0, x1, change * height); });
    }

    std::vector<ChainPoint> points_;
    std::vector<Chain> chains_;
    std::vector<QPointF> ring_;
    std::vector<QPointF> folded_;
    RowCells<Value> cells_;
    std::vector<char> evenOdd_;
    std::vector<QRgb> colors_;
    std::size_t words_ = 0;
    int clips_ = 0;
    // Where each chain across stands among them, by its place in `chains_`.
    std::vector<std::uint32_t> positionOf_;
    // How many of each outline's chains are across.
    std::vector<int> acrossOf_;
    // While chains join and leave: how far each outline's winding now
    // differs from what it was at the walk's place, and what it was past
    // the last of its chains the walk has passed (where `seenAt_` is the
    // count of such changes made).
    std::vector<int> windingChange_;
    std::vector<int> oldWindingPast_;
    std::vector<unsigned> seenAt_;
    unsigned change_ = 0;
    // The chains across, and the walk's states before each (and after the
    // last): the coloured outlines it is inside, as `words_` words of bits a
    // position where the area is in colour, and what shows there.
    std::vector<Crossing> across_;
    std::vector<Before> before_;
    std::vector<std::uint64_t> insideBits_;
    std::vector<std::int64_t> shown_;
    // The neighbours' crossings within the row, soonest first, each by the
    // left one's place in `chains_`.
    std::vector<std::pair<double, std::uint32_t>> crossings_;
    // Where the walk down the row stands, and how many pairs it has
    // swapped there.
    double y0_ = 0;
    std::size_t swaps_ = 0;
    // Scratch of the row's walk.
    std::vector<ChainEvent> events_;
    std::vector<Join> joins_;
    std::vector<std::uint64_t> stateBits_;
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
