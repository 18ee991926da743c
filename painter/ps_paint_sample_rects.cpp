#include "painter/ps_paint_sample_rects.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace moldra {

namespace {

// Each channel of x times a / 255, rounded as QPainter's raster engine
// rounds it: (t + (t >> 8) + 128) >> 8, t = c · a.
inline QRgb byteMul(QRgb x, std::uint32_t a)
{
    std::uint32_t t = (x & 0xff00ffu) * a;
    t = (t + ((t >> 8) & 0xff00ffu) + 0x800080u) >> 8;
    t &= 0xff00ffu;
    std::uint32_t u = ((x >> 8) & 0xff00ffu) * a;
    u = (u + ((u >> 8) & 0xff00ffu) + 0x800080u);
    u &= 0xff00ff00u;
    return u | t;
}

// `part` + byteMul(pixel, rest) for each of the `count` pixels. The pixels
// under a band's partly covered row are mostly one colour (the band before
// laid over the same background), so the last pixel blended and what it
// became are kept, and pixels equal to it take that without the sums.
inline void blendOver(QRgb* pixels, int count, QRgb part, std::uint32_t rest)
{
    if (count <= 0)
        return;
    QRgb under = pixels[0];
    QRgb laid = part + byteMul(under, rest);
    int i = 0;
#if defined(__SSE2__)
    // Four pixels at a time, a channel to each 16-bit lane: c·a is at most
    // 255·255, and t + (t >> 8) + 128 stays within 16 bits, so the lanes
    // give byteMul's bytes exactly; `part` is added to each whole pixel, as
    // byteMul's caller adds it.
    const __m128i zero = _mm_setzero_si128(), factor = _mm_set1_epi16(short(rest)),
                  half = _mm_set1_epi16(0x80), over = _mm_set1_epi32(int(part));
    const auto scale = [&](__m128i lanes) {
        const __m128i t = _mm_mullo_epi16(lanes, factor);
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), half), 8);
    };
    __m128i unders = _mm_set1_epi32(int(under)), laids = _mm_set1_epi32(int(laid));
    const auto blendFour = [&](int at, __m128i before) {
        const __m128i scaled
            = _mm_packus_epi16(scale(_mm_unpacklo_epi8(before, zero)), scale(_mm_unpackhi_epi8(before, zero)));
        const __m128i after = _mm_add_epi32(scaled, over);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + at), after);
        // The last of the four is the one the next are likeliest to equal.
        unders = _mm_shuffle_epi32(before, 0xff);
        laids = _mm_shuffle_epi32(after, 0xff);
    };
    const auto load = [&](int at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + at)); };
    const auto allUnder = [&](__m128i four) { return _mm_cmpeq_epi32(four, unders); };
    // Eight at a time while they are all the kept pixel, four where not.
    for (; i + 8 <= count; i += 8) {
        const __m128i first = load(i), second = load(i + 4);
        if (_mm_movemask_epi8(_mm_and_si128(allUnder(first), allUnder(second))) == 0xffff) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + i), laids);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + i + 4), laids);
            continue;
        }
        blendFour(i, first);
        blendFour(i + 4, second);
    }
    if (i + 4 <= count) {
        const __m128i four = load(i);
        if (_mm_movemask_epi8(allUnder(four)) == 0xffff)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + i), laids);
        else
            blendFour(i, four);
        i += 4;
    }
    under = QRgb(_mm_cvtsi128_si32(unders));
    laid = QRgb(_mm_cvtsi128_si32(laids));
#endif
    for (; i < count; ++i) {
        if (pixels[i] != under) {
            under = pixels[i];
            laid = part + byteMul(under, rest);
        }
        pixels[i] = laid;
    }
}

// An opaque colour laid over `count` pixels at `coverage` (1-255), as
// QPainter lays a span of a solid opaque fill: the colour itself where the
// span is whole.
inline void laySpan(QRgb* pixels, int count, QRgb color, std::uint32_t coverage)
{
    if (coverage >= 255) {
        std::fill_n(pixels, count, color);
        return;
    }
    blendOver(pixels, count, byteMul(color, coverage), 255 - coverage);
}

// The coverage of a pixel a rectangle covers `across` 256ths of its width
// and `down` of its height.
inline std::uint32_t partCoverage(int across, int down)
{
    return (std::uint32_t(across * down) + 255) >> 8;
}

bool withinLaidBound(double v)
{
    return std::fabs(v) <= kMaxLaidCoordinate;
}

// Where QPainter's anti-aliased fill puts a side at `v` of the painter's
// coordinates, in 256ths of a pixel of them: it moves the side onto the
// device (`offset`, whole pixels) and rounds it there to a 64th of a pixel,
// its rasteriser's grid, before it measures any coverage.
int rasterEdge(double v, int offset)
{
    return qRound((v + offset) * 64) * 4 - offset * 256;
}

} // namespace

bool mayLayRectangle(const QRectF& rect)
{
    return withinLaidBound(rect.left()) && withinLaidBound(rect.top()) && withinLaidBound(rect.right())
        && withinLaidBound(rect.bottom());
}

namespace {

// Lays `rect` (as mayLayRectangle allows it), filled anti-aliased in the
// opaque premultiplied `color`, on the target's pixels within `clip`.
void layRectangleWithin(const DirectTarget& target, const QRectF& rect, QRgb color, const QRect& clip)
{
    // Edges in 256ths of a pixel, the rasteriser's unit, each where its
    // rounding puts it.
    const int left = rasterEdge(rect.left(), target.offset.x()), right = rasterEdge(rect.right(), target.offset.x());
    const int top = rasterEdge(rect.top(), target.offset.y()), bottom = rasterEdge(rect.bottom(), target.offset.y());
    if (left >= right || top >= bottom)
        return;
    const int firstRow = top >> 8, lastRow = (bottom - 1) >> 8;
    const int firstColumn = left >> 8, lastColumn = (right - 1) >> 8;
    // The part of a pixel's width (height) the rectangle covers, in 256ths.
    const auto across = [&](int column) { return std::min(right, (column + 1) * 256) - std::max(left, column * 256); };
    const auto down = [&](int row) { return std::min(bottom, (row + 1) * 256) - std::max(top, row * 256); };
    const int from = std::max(clip.left(), firstColumn), to = std::min(clip.right(), lastColumn);
    const int fromRow = std::max(clip.top(), firstRow), toRow = std::min(clip.bottom(), lastRow);
    if (from > to || fromRow > toRow)
        return;
    // Only the columns at either end may be covered in part; one covered
    // across its whole width is laid with the columns between, its
    // coverage the row's height as theirs is. A pixel covered in part
    // both ways takes its area in 256ths rounded up, as the rasteriser
    // rounds the area a rectangle's path leaves it.
    const int leftPart = across(from), rightPart = across(to);
    const bool leftApart = leftPart < 256, rightApart = to > from && rightPart < 256;
    const int wholeFrom = from + int(leftApart), wholeCount = to - int(rightApart) - wholeFrom + 1;
    for (int row = fromRow; row <= toRow; ++row) {
        const int height = down(row);
        QRgb* line = target.row(row);
        if (leftApart)
            laySpan(line + from, 1, color, partCoverage(leftPart, height));
        if (wholeCount > 0)
            laySpan(line + wholeFrom, wholeCount, color, std::uint32_t(height));
        if (rightApart)
            laySpan(line + to, 1, color, partCoverage(rightPart, height));
    }
}

} // namespace

bool layRectangle(const DirectTarget& target, const QRectF& rectangle, const QColor& color, const QRect& area)
{
    if (color.alpha() != 255 || !mayLayRectangle(rectangle))
        return false;
    if (!area.isEmpty())
        layRectangleWithin(target, rectangle, qPremultiply(color.rgba()), area);
    return true;
}

bool layRectangle(QPainter& painter, const QRectF& rectangle, const QColor& color, const QRect& area)
{
    if (!painter.testRenderHint(QPainter::Antialiasing))
        return false;
    const DirectTarget direct = directTarget(painter);
    return direct.bits && layRectangle(direct, rectangle, color, area);
}

void keepWithinCoverage(QImage& layer, const QImage& coverage)
{
    for (int y = 0; y < layer.height(); ++y) {
        auto* pixels = reinterpret_cast<QRgb*>(layer.scanLine(y));
        const auto* covered = reinterpret_cast<const QRgb*>(coverage.constScanLine(y));
        for (int x = 0; x < layer.width(); ++x) {
            const std::uint32_t alpha = qAlpha(covered[x]);
            if (alpha != 255)
                pixels[x] = alpha ? byteMul(pixels[x], alpha) : 0;
        }
    }
}

} // namespace moldra
