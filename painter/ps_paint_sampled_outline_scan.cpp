// paintSampledOutline: an outline scan converted on the server's 4 x 4
// sample grid and each pixel's covered samples counted into its level.
#include "painter/ps_paint_thin_lines.h"

#include "painter/ps_paint_direct_target.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace moldra {

namespace {

// Samples per pixel along each axis (kSampleReach is half of one).
constexpr int kSamples = 4;
static_assert(kSampleReach * 2 * kSamples == 1);
// Rows of pixels scan converted at once. A strip's top sets where its edges'
// fixed-point steps start; strips of this height give the samples of
// QPainter's fill of a sample raster filled strip by strip, against which
// the thin-line and stroke tables were measured.
constexpr int kStripRows = 128;

// One edge of a sampled outline within a strip of sample rows: the rows
// `top` to `bottom` whose centres it crosses, and where it crosses the
// first, in 16.16 fixed point with half a sample added, so that the first
// sample it leaves on its right is `x >> 16`; `slope` is added for each row.
struct SampleEdge {
    std::int64_t x = 0;
    std::int32_t slope = 0;
    int top = 0, bottom = 0;
    std::uint16_t winding = 0;
};

// An edge from `a` to `b` (sample coordinates of the strip, 26.6 fixed
// point) in the strip's `rows` rows. The scan conversion is Qt's raster
// engine's for a fill without anti-aliasing, to the rounding: a sample is
// inside where its centre lies right of an edge that rises through its
// row's centre (a centre on an edge counts as right of it, a row centre
// on an edge's lower end as crossed, on its upper end as not), with the
// same fixed-point steps, so that the sampled pixels are those the outline
// filled on a sample raster gave.
// Answers where the next edge goes: past this one, or `out` itself when
// the edge crosses no row's centre.
SampleEdge* addSampleEdge(SampleEdge* out, QPoint a, QPoint b, int rows)
{
    std::uint16_t winding = 1;
    if (a.y() > b.y()) {
        std::swap(a, b);
        winding = std::uint16_t(-1);
    }
    const int top = std::max(0, (a.y() + 32) >> 6);
    const int bottom = std::min(rows - 1, (b.y() - 32) >> 6);
    if (top > bottom)
        return out;
    const std::int64_t x = 0x8000 + (std::int64_t(a.x()) << 10);
    if (b.x() == a.x()) {
        *out = { x, 0, top, bottom, winding };
        return out + 1;
    }
    const double slope = double(b.x() - a.x()) / double(b.y() - a.y()) * 65536.;
    const std::int32_t slopeFixed = std::fabs(slope) < 2147483647. ? std::int32_t(slope) : INT32_MIN;
    const std::int64_t toRow = std::int64_t(top) * 65536 + 0x8000 - (std::int64_t(a.y()) << 10);
    *out = { x + ((std::int64_t(slopeFixed) * toRow) >> 16), slopeFixed, top, bottom, winding };
    return out + 1;
}

// An edge while its rows are scanned: SampleEdge's crossing, step, last row
// and winding in 16 bytes, since the active edges are moved as they pass
// each other.
struct ActiveEdge {
    std::int64_t x = 0;
    std::int32_t slope = 0;
    std::int16_t bottom = 0;
    std::uint16_t winding = 0;
};
static_assert(kStripRows * kSamples <= INT16_MAX);

// Puts `edge` among the `count` edges of `edges`, which are in order of x,
// after those left of or at its x: from the end, since an edge stepping to
// the next row moves past few others.
inline void insertByX(ActiveEdge* edges, std::size_t count, const ActiveEdge& edge)
{
    std::size_t j = count;
    for (; j > 0 && edges[j - 1].x > edge.x; --j)
        edges[j] = edges[j - 1];
    edges[j] = edge;
}

// Puts the `added` edges of `newcomers` (in order of x) among the `count`
// edges of `edges` (in order of x, with room for them), each after those
// left of or at its x: merged from the end, so that an edge is moved once
// however many pass it (the glyphs of a line of text begin in one row).
void mergeByX(ActiveEdge* edges, std::size_t count, const ActiveEdge* newcomers, std::size_t added)
{
    std::size_t out = count + added;
    while (added > 0) {
        if (count > 0 && edges[count - 1].x > newcomers[added - 1].x)
            edges[--out] = edges[--count];
        else
            edges[--out] = newcomers[--added];
    }
}

// Copies a strip's `count` edges to `sorted` in order of their first row,
// in buckets by row: each row of the strip's `rows` is an edge's first at
// most a few times.
void sortByTop(const SampleEdge* edges, std::size_t count, int rows, SampleEdge* sorted)
{
    thread_local std::vector<std::uint32_t> rowStart;
    rowStart.assign(std::size_t(rows) + 1, 0);
    for (std::size_t i = 0; i < count; ++i)
        ++rowStart[std::size_t(edges[i].top) + 1];
    for (std::size_t row = 1; row <= std::size_t(rows); ++row)
        rowStart[row] += rowStart[row - 1];
    for (std::size_t i = 0; i < count; ++i)
        sorted[rowStart[std::size_t(edges[i].top)]++] = edges[i];
}

// A premultiplied pixel's channels each times `a` (0-255) as QPainter
// multiplies them: c times a as (t + (t >> 8) + 128) >> 8, t = c * a.
inline QRgb timesAlpha(QRgb pixel, std::uint32_t a)
{
    std::uint64_t t = ((std::uint64_t(pixel) | (std::uint64_t(pixel) << 24)) & 0x00ff00ff00ff00ffull) * a;
    t = (t + ((t >> 8) & 0x00ff00ff00ff00ffull) + 0x0080008000800080ull) >> 8;
    t &= 0x00ff00ff00ff00ffull;
    return QRgb(t) | QRgb(t >> 24);
}

// A pixel's colour under `source` (premultiplied) laid over it, as QPainter
// lays a premultiplied picture over its image (source over, to the same
// rounding).
inline QRgb sourceOver(QRgb source, QRgb under)
{
    if (source >= 0xff000000u)
        return source;
    return source + timesAlpha(under, 255 - qAlpha(source));
}

// Calls `each` with every column from `low` to `high` whose count may be
// more than zero: eight counts that are all zero at once are passed over
// (the inside of a frame, the gaps between separate lines); the others are
// each called, zero or not. Eight counts that are all a whole pixel's
// samples at once go to `eachWholeEight` with the first of them, where it
// is given (the inside of a fill).
template <typename Each, typename EachWholeEight = std::nullptr_t>
void eachCountedColumn(
    const std::uint8_t* countOf, int low, int high, Each&& each, EachWholeEight&& eachWholeEight = nullptr)
{
    constexpr std::uint64_t kWholeEight = 0x0101010101010101ull * std::uint64_t(kSamples * kSamples);
    int x = low;
    for (; x + 8 <= high + 1; x += 8) {
        std::uint64_t eight;
        std::memcpy(&eight, countOf + x, sizeof eight);
        if (eight == 0)
            continue;
        if constexpr (!std::is_same_v<std::decay_t<EachWholeEight>, std::nullptr_t>) {
            if (eight == kWholeEight) {
                eachWholeEight(x);
                continue;
            }
        }
        for (int k = x; k < x + 8; ++k)
            each(k);
    }
    for (; x <= high; ++x)
        each(x);
}

// Adds to `countOf` (by pixel) the samples from `from` to `to`
// (exclusive, from >= 0, to > from) of a sample row: the part pixels at
// either end and the whole ones between. Widens `low` and `high` to the
// pixels it reaches.
inline void countRun(std::uint8_t* countOf, int from, int to, int& low, int& high)
{
    static_assert(kSamples == 4);
    const int firstPixel = from >> 2, lastPixel = (to - 1) >> 2;
    low = std::min(low, firstPixel);
    high = std::max(high, lastPixel);
    if (firstPixel == lastPixel) {
        countOf[firstPixel] += std::uint8_t(to - from);
        return;
    }
    countOf[firstPixel] += std::uint8_t((firstPixel + 1) * kSamples - from);
    for (int pixel = firstPixel + 1; pixel < lastPixel; ++pixel)
        countOf[pixel] += std::uint8_t(kSamples);
    countOf[lastPixel] += std::uint8_t(to - lastPixel * kSamples);
}

// Counts into `countOf` (by pixel) the samples of sample row `row` that
// the active edges leave inside, and steps the edges that cross the next
// row to it, in order of x; answers how many those are. The samples from a
// crossing to the next, under a winding other than none, are inside: a run
// begins where the winding leaves none and ends where it comes back to
// none, however many edges it passes between (the hulls of a wide stroke's
// pieces overlap). Edges crossing at one x may come in any order: no
// sample lies between them, and the winding past them is their sum.
// `low` and `high` are widened to the pixels counted in.
std::size_t scanRow(ActiveEdge* edges, std::size_t count, int row, int width, std::uint8_t* countOf, int& low,
    int& high)
{
    // Locals: the counts' byte stores would otherwise make the compiler read
    // `low` and `high` again at each step.
    int spanLow = low, spanHigh = high;
    ActiveEdge* const first = edges;
    std::uint16_t winding = 0;
    std::int64_t runStart = 0;
    ActiveEdge* kept = edges;
    std::int64_t keptX = INT64_MIN;
    for (ActiveEdge* const end = edges + count; edges != end; ++edges) {
        const std::int64_t x = edges->x;
        const std::uint16_t before = winding;
        winding += edges->winding;
        if (before == 0) {
            runStart = x;
        } else if (winding == 0) {
            // The first sample right of each crossing, within the row.
            const int from = int(std::clamp<std::int64_t>(runStart >> 16, 0, width));
            const int to = int(std::clamp<std::int64_t>(x >> 16, 0, width));
            if (from != to)
                countRun(countOf, from, to, spanLow, spanHigh);
        }
        if (edges->bottom == row)
            continue;
        // Stepped where it lies, then moved down over the edges dropped.
        edges->x = x + edges->slope;
        // The edges kept are in order of their next x, the greatest last.
        if (edges->x >= keptX) {
            keptX = edges->x;
            if (kept != edges)
                std::memcpy(static_cast<void*>(kept), edges, sizeof(ActiveEdge));
        } else {
            // A copy: the edges moved right may land on this one.
            const ActiveEdge stepped = *edges;
            insertByX(first, std::size_t(kept - first), stepped);
        }
        ++kept;
    }
    low = spanLow;
    high = spanHigh;
    return std::size_t(kept - first);
}

} // namespace

void paintSampledOutline(
    QPainter& painter, const SampleOutline& outline, const QColor& color, const QRect& area, bool unclipped)
{
    if (area.isEmpty() || color.alpha() == 0)
        return;
    const QRgb premultiplied = qPremultiply(color.rgba());
    // 16 samples in a pixel give 15 levels, n samples (n * 15 + 8) / 16.
    QRgb atCount[kSamples * kSamples + 1];
    for (int n = 0; n <= kSamples * kSamples; ++n) {
        const int a = (n * 15 + 8) / 16 * 17;
        atCount[n] = qRgba((qRed(premultiplied) * a + 127) / 255, (qGreen(premultiplied) * a + 127) / 255,
            (qBlue(premultiplied) * a + 127) / 255, (qAlpha(premultiplied) * a + 127) / 255);
    }
    // The working buffers are kept by the thread: a page of effect
    // graphics samples thousands of outlines. `counts` (a pixel row's
    // samples by pixel) and `pixelBuffer` are left zero after each use.
    thread_local std::vector<SampleEdge> edges, sortedEdges;
    thread_local std::vector<ActiveEdge> active, newcomers;
    thread_local std::vector<std::uint8_t> counts;
    thread_local std::vector<QRgb> pixelBuffer;
    thread_local std::vector<std::pair<int, int>> rowSpans;
    thread_local std::vector<int> columnOf;
    thread_local std::vector<std::pair<double, double>> subpathRows;
    const DirectTarget direct = unclipped ? directTarget(painter) : DirectTarget {};
    const QRgb whole = atCount[kSamples * kSamples];
    const std::optional<QRgb> solid = whole >= 0xff000000u ? std::optional(whole) : std::nullopt;
    const std::vector<QPointF>& points = outline.points();
    const std::vector<std::size_t>& ends = outline.ends();
    // Sample coordinates in 26.6 fixed point. Every strip spans the
    // area's columns, so a vertex's x is the same in each: worked out once.
    const double dx = -area.left() * double(kSamples);
    columnOf.resize(points.size());
    int left = INT_MAX, right = INT_MIN;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const int x = qRound((kSamples * points[i].x() + dx) * 64);
        columnOf[i] = x;
        left = std::min(left, x);
        right = std::max(right, x);
    }
    // Over several strips, each subpath's least and greatest y: a strip
    // scan converts only the subpaths that reach within a pixel of it, the
    // others cross none of its rows. One with a y too far for the fixed
    // point (or not a number) is always scan converted.
    constexpr double kFar = 1 << 20;
    subpathRows.assign(ends.size(), { -kFar, kFar });
    if (area.height() > kStripRows) {
        std::size_t first = 0;
        for (std::size_t subpath = 0; subpath < ends.size(); ++subpath) {
            const std::size_t end = ends[subpath];
            double low = kFar, high = -kFar;
            bool near = true;
            for (std::size_t i = first; i < end; ++i) {
                const double y = points[i].y();
                near = near && std::fabs(y) < kFar;
                low = std::min(low, y);
                high = std::max(high, y);
            }
            if (near)
                subpathRows[subpath] = { low, high };
            first = end;
        }
    }
    // Strips of rows, each scan converted apart (kStripRows).
    for (int top = area.top(); top <= area.bottom(); top += kStripRows) {
        const QRect strip(area.left(), top, area.width(), std::min(kStripRows, area.bottom() + 1 - top));
        const int width = strip.width() * kSamples, height = strip.height() * kSamples;
        const double dy = -strip.top() * double(kSamples);
        // Room for every edge of the outline, made before adding them: an
        // edge is then written in place.
        if (edges.size() < points.size()) {
            edges.resize(points.size());
            sortedEdges.resize(points.size());
        }
        SampleEdge* edgesEnd = edges.data();
        std::size_t first = 0;
        for (std::size_t subpath = 0; subpath < ends.size(); ++subpath) {
            const std::size_t end = ends[subpath];
            const auto [low, high] = subpathRows[subpath];
            if (high < strip.top() - 1 || low > strip.top() + strip.height() + 1) {
                first = end;
                continue;
            }
            const auto fixed = [&](std::size_t i) {
                return QPoint(columnOf[i], qRound((kSamples * points[i].y() + dy) * 64));
            };
            QPoint from = fixed(end - 1);
            for (std::size_t i = first; i < end; ++i) {
                const QPoint to = fixed(i);
                edgesEnd = addSampleEdge(edgesEnd, from, to, height);
                from = to;
            }
            first = end;
        }
        const std::size_t edgeCount = std::size_t(edgesEnd - edges.data());
        if (edgeCount == 0)
            continue;
        sortByTop(edges.data(), edgeCount, height, sortedEdges.data());
        const SampleEdge* const stripEdges = sortedEdges.data();
        int firstRow = stripEdges[0].top, lastRow = 0;
        for (std::size_t i = 0; i < edgeCount; ++i)
            lastRow = std::max(lastRow, stripEdges[i].bottom);
        // The pixels the crossings can reach (x >> 16 from a vertex's
        // 26.6 x plus half a sample), within the strip.
        const int firstColumn = std::clamp(((left >> 6) - 2) / kSamples, 0, strip.width() - 1);
        const int lastColumn = std::clamp(((right >> 6) + 2) / kSamples, 0, strip.width() - 1);
        const int firstPixelRow = firstRow / kSamples, lastPixelRow = lastRow / kSamples;
        const int columns = lastColumn + 1 - firstColumn, pixelRows = lastPixelRow + 1 - firstPixelRow;
        if (counts.size() < std::size_t(strip.width()))
            counts.resize(std::size_t(strip.width()), 0);
        if (!direct.bits) {
            const std::size_t pixels = std::size_t(columns) * std::size_t(pixelRows);
            if (pixelBuffer.size() < pixels)
                pixelBuffer.resize(pixels, 0);
            rowSpans.assign(std::size_t(pixelRows), { 0, -1 });
        }
        std::uint8_t* const countOf = counts.data();
        // The active edges are kept in `active`'s room, their count apart,
        // in order of where they cross the row: adding and dropping them
        // calls nothing.
        if (active.size() < edgeCount) {
            active.resize(edgeCount);
            newcomers.resize(edgeCount);
        }
        ActiveEdge* const activeEdges = active.data();
        std::size_t activeCount = 0;
        std::size_t next = 0;
        bool any = false;
        for (int pixelRow = firstPixelRow; pixelRow <= lastPixelRow; ++pixelRow) {
            int spanLow = INT_MAX, spanHigh = -1;
            for (int row = pixelRow * kSamples; row < (pixelRow + 1) * kSamples; ++row) {
                if (next < edgeCount && stripEdges[next].top == row) {
                    std::size_t added = 0;
                    for (; next < edgeCount && stripEdges[next].top == row; ++next) {
                        const SampleEdge& e = stripEdges[next];
                        insertByX(newcomers.data(), added++, { e.x, e.slope, std::int16_t(e.bottom), e.winding });
                    }
                    mergeByX(activeEdges, activeCount, newcomers.data(), added);
                    activeCount += added;
                }
                activeCount = scanRow(activeEdges, activeCount, row, width, countOf, spanLow, spanHigh);
            }
            if (spanHigh < spanLow)
                continue;
            any = true;
            // Pixels with no sample inside are left as they are
            // (eachCountedColumn).
            if (direct.bits) {
                // Laid on the painter's image at once.
                QRgb* out = reinterpret_cast<QRgb*>(direct.bits
                                + qsizetype(strip.top() + pixelRow + direct.offset.y()) * direct.bytesPerLine)
                    + (strip.left() + direct.offset.x());
                const auto each = [&](int k) {
                    if (countOf[k])
                        out[k] = sourceOver(atCount[countOf[k]], out[k]);
                };
                // An opaque colour covers whole pixels with itself: eight
                // at once.
                if (solid)
                    eachCountedColumn(countOf, spanLow, spanHigh, each, [&](int k) { std::fill_n(out + k, 8, *solid); });
                else
                    eachCountedColumn(countOf, spanLow, spanHigh, each);
            } else {
                rowSpans[std::size_t(pixelRow - firstPixelRow)] = { spanLow, spanHigh };
                QRgb* out = pixelBuffer.data() + std::size_t(pixelRow - firstPixelRow) * std::size_t(columns);
                eachCountedColumn(
                    countOf, spanLow, spanHigh, [&](int k) { out[k - firstColumn] = atCount[countOf[k]]; },
                    [&](int k) { std::fill_n(out + (k - firstColumn), 8, whole); });
            }
            std::fill(countOf + spanLow, countOf + spanHigh + 1, std::uint8_t(0));
        }
        if (!any || direct.bits)
            continue;
        const QImage image(reinterpret_cast<const uchar*>(pixelBuffer.data()), columns, pixelRows,
            columns * int(sizeof(QRgb)), QImage::Format_ARGB32_Premultiplied);
        painter.drawImage(QPoint(strip.left() + firstColumn, strip.top() + firstPixelRow), image);
        for (int y = 0; y < pixelRows; ++y) {
            const auto [low, high] = rowSpans[std::size_t(y)];
            if (high >= low)
                std::fill_n(pixelBuffer.data() + std::size_t(y) * std::size_t(columns) + (low - firstColumn),
                    high + 1 - low, QRgb(0));
        }
    }
}

} // namespace moldra
