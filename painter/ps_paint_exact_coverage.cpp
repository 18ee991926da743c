#include "painter/ps_paint_exact_coverage.h"

#include "painter/ps_paint_lay_span.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <vector>

namespace moldra {

namespace {

// One outline's edge, top to bottom in the area's pixels.
struct Edge {
    double top = 0;
    double bottom = 0;
    double xTop = 0;
    double slope = 0; // x per y
    int outline = 0;
    // +1 where the outline runs down, -1 up: what crossing it adds to the
    // outline's winding.
    int direction = 0;

    double xAt(double y) const { return xTop + (y - top) * slope; }
};

// The edges of `outlines` relative to `origin`, each subpath closed; false
// where one holds a curve.
bool edgesOf(std::span<const QPainterPath* const> outlines, QPointF origin, std::vector<Edge>& edges)
{
    for (std::size_t o = 0; o < outlines.size(); ++o) {
        const QPainterPath& path = *outlines[o];
        QPointF start, last;
        const auto addEdge = [&](QPointF from, QPointF to) {
            if (from.y() == to.y())
                return;
            const bool down = to.y() > from.y();
            const QPointF top = down ? from : to, bottom = down ? to : from;
            edges.push_back({ top.y(), bottom.y(), top.x(), (bottom.x() - top.x()) / (bottom.y() - top.y()), int(o),
                down ? 1 : -1 });
        };
        const int count = path.elementCount();
        for (int i = 0; i < count; ++i) {
            const QPainterPath::Element e = path.elementAt(i);
            const QPointF point = QPointF(e.x, e.y) - origin;
            if (e.type == QPainterPath::MoveToElement) {
                addEdge(last, start);
                start = last = point;
            } else if (e.type == QPainterPath::LineToElement) {
                addEdge(last, point);
                last = point;
            } else {
                return false;
            }
        }
        addEdge(last, start);
    }
    return true;
}

// One row's area cells: a cell takes what an edge adds to the pixels from
// it on, so that the sum of the cells up to a pixel is the pixel's
// coverage (the classic cell and cover accumulation, with the cover carried
// by the sum).
class RowCells {
public:
    // Makes the cells ready for rows `width` pixels wide.
    void reset(int width)
    {
        width_ = width;
        cells_.assign(std::size_t(width) + 2, 0.0);
        isTouched_.assign(std::size_t(width) + 2, 0);
        touched_.clear();
    }

    // Adds `height` times the share of each pixel right of the segment
    // from x0 to x1, lying across a strip `height` high (negative: takes
    // it away). Parts of the segment past the row's ends count at its ends.
    void add(double x0, double x1, double height)
    {
        const double w = width_;
        if (x0 >= 0 && x1 >= 0 && x0 <= w && x1 <= w) {
            addWithin(x0, x1, height);
            return;
        }
        // Cut where the segment crosses either end; each piece then lies
        // wholly on one side of it and may be moved onto it.
        std::array<double, 4> cuts { 0, 1, 1, 1 };
        std::size_t count = 1;
        for (const double end : { 0.0, w }) {
            if ((x0 - end) * (x1 - end) < 0)
                cuts[count++] = (end - x0) / (x1 - x0);
        }
        cuts[count++] = 1;
        std::sort(cuts.begin(), cuts.begin() + std::ptrdiff_t(count));
        for (std::size_t k = 0; k + 1 < count; ++k) {
            const double a = x0 + (x1 - x0) * cuts[k], b = x0 + (x1 - x0) * cuts[k + 1];
            addWithin(std::clamp(a, 0.0, w), std::clamp(b, 0.0, w), height * (cuts[k + 1] - cuts[k]));
        }
    }

    bool isEmpty() const { return touched_.empty(); }

    // Calls `pixel(x, alpha)` for each pixel of a cell and `run(x, end,
    // alpha)` for the pixels between cells, covered alike, where the row
    // covers them, the alpha the area covered in 255ths; the cells are
    // then clear for the next row.
    template<typename Pixel, typename Run>
    void take(Pixel&& pixel, Run&& run)
    {
        std::sort(touched_.begin(), touched_.end());
        double sum = 0;
        int after = 0;
        for (const int x : touched_) {
            if (x >= width_)
                break;
            if (x > after) {
                if (const int alpha = alphaOf(sum))
                    run(after, x, alpha);
            }
            sum += cells_[std::size_t(x)];
            if (const int alpha = alphaOf(sum))
                pixel(x, alpha);
            after = x + 1;
        }
        if (after < width_) {
            if (const int alpha = alphaOf(sum))
                run(after, width_, alpha);
        }
        for (const int x : touched_) {
            cells_[std::size_t(x)] = 0;
            isTouched_[std::size_t(x)] = 0;
        }
        touched_.clear();
    }

private:
    static int alphaOf(double coverage)
    {
        return coverage <= 0 ? 0 : coverage >= 1 ? 255 : int(coverage * 255 + 0.5);
    }

    void addAt(int x, double value)
    {
        cells_[std::size_t(x)] += value;
        if (!isTouched_[std::size_t(x)]) {
            isTouched_[std::size_t(x)] = 1;
            touched_.push_back(x);
        }
    }

    // The segment lies within the row's ends (0 to width).
    void addWithin(double x0, double x1, double height)
    {
        if (x0 > x1)
            std::swap(x0, x1);
        const double x0Floor = std::floor(x0), x1Ceil = std::ceil(x1);
        const int x0i = int(x0Floor), x1i = int(x1Ceil);
        if (x1i <= x0i + 1) {
            // Within one pixel: the pixel takes its part right of the
            // segment's middle, the pixels after it the whole height.
            const double middle = 0.5 * (x0 + x1) - x0Floor;
            addAt(x0i, height * (1 - middle));
            addAt(x0i + 1, height * middle);
            return;
        }
        // Across several pixels: the first takes the triangle right of the
        // segment, the middle ones a share as the segment passes through
        // them, the last the rest but its own triangle left of it.
        const double s = 1 / (x1 - x0);
        const double x0Fraction = x0 - x0Floor;
        const double first = 0.5 * s * (1 - x0Fraction) * (1 - x0Fraction);
        const double x1Fraction = x1 - x1Ceil + 1;
        const double lastLeft = 0.5 * s * x1Fraction * x1Fraction;
        addAt(x0i, height * first);
        if (x1i == x0i + 2) {
            addAt(x0i + 1, height * (1 - first - lastLeft));
        } else {
            const double second = s * (1.5 - x0Fraction);
            addAt(x0i + 1, height * (second - first));
            for (int x = x0i + 2; x < x1i - 1; ++x)
                addAt(x, height * s);
            const double beforeLast = second + (x1i - x0i - 3) * s;
            addAt(x1i - 1, height * (1 - beforeLast - lastLeft));
        }
        addAt(x1i, height * lastLeft);
    }

    int width_ = 0;
    std::vector<double> cells_;
    std::vector<char> isTouched_;
    std::vector<int> touched_;
};

// An edge across a strip of a row, with where it stands at the strip's top
// and bottom, or at its middle.
struct Crossing {
    const Edge* edge;
    double xa;
    double xb;
};

// Walks the strips of rows the edges cross, adding to the row's cells the
// edges where the union begins (the first outline entered) and ends (the
// last left).
class UnionSweep {
public:
    // Makes the sweep ready for `outlines` over rows `width` pixels wide;
    // their edges are then added to edges().
    void reset(std::span<const QPainterPath* const> outlines, int width)
    {
        edges_.clear();
        cells_.reset(width);
        winding_.assign(outlines.size(), 0);
        evenOdd_.resize(outlines.size());
        for (std::size_t o = 0; o < outlines.size(); ++o)
            evenOdd_[o] = outlines[o]->fillRule() == Qt::OddEvenFill;
    }

    std::vector<Edge>& edges() { return edges_; }

    // Calls `row(y, cells)` for each row of [0, height) the union covers.
    template<typename Row>
    void sweep(int height, Row&& row)
    {
        std::sort(edges_.begin(), edges_.end(), [](const Edge& a, const Edge& b) { return a.top < b.top; });
        std::size_t next = 0;
        std::vector<const Edge*>& active = active_;
        active.clear();
        for (int y = 0; y < height; ++y) {
            const double rowTop = y;
            std::erase_if(active, [&](const Edge* e) { return e->bottom <= rowTop; });
            if (active.empty()) {
                if (next == edges_.size())
                    return;
                // Rows no edge crosses are left alone.
                y = std::max(y, int(std::floor(edges_[next].top)));
                if (y >= height)
                    return;
            }
            const double top = y, bottom = y + 1.0;
            for (; next < edges_.size() && edges_[next].top < bottom; ++next) {
                if (edges_[next].bottom > top)
                    active.push_back(&edges_[next]);
            }
            if (active.empty())
                continue;
            // The row cut where edges end: between, every edge crosses
            // whole strips.
            cuts_.assign({ top, bottom });
            for (const Edge* e : active) {
                if (e->top > top)
                    cuts_.push_back(e->top);
                if (e->bottom < bottom)
                    cuts_.push_back(e->bottom);
            }
            // A few, mostly in order already.
            for (std::size_t i = 1; i < cuts_.size(); ++i)
                for (std::size_t j = i; j > 0 && cuts_[j] < cuts_[j - 1]; --j)
                    std::swap(cuts_[j], cuts_[j - 1]);
            cuts_.erase(std::unique(cuts_.begin(), cuts_.end()), cuts_.end());
            for (std::size_t k = 0; k + 1 < cuts_.size(); ++k)
                strip(active, cuts_[k], cuts_[k + 1]);
            if (!cells_.isEmpty())
                row(y, cells_);
            // The edges going on below, in their order at the row's bottom
            // (the last strip crossed them all).
            active.clear();
            for (const Crossing& c : across_) {
                if (c.edge->bottom > bottom)
                    active.push_back(c.edge);
            }
        }
    }

private:
    // The edges across [ya, yb], cut again where any two cross, so that
    // their order is one across each piece.
    void strip(const std::vector<const Edge*>& active, double ya, double yb)
    {
        across_.clear();
        for (const Edge* e : active) {
            if (e->top < yb && e->bottom > ya)
                across_.push_back({ e, e->xAt(ya), e->xAt(yb) });
        }
        if (across_.empty())
            return;
        // Nearly in order already: the active edges are kept in their order
        // at the last row's bottom.
        insertionSort([](const Crossing& a, const Crossing& b) { return a.xa < b.xa || (a.xa == b.xa && a.xb < b.xb); });
        // Ordered at the bottom by swapping neighbours: each swap is a pair
        // that crosses within the strip.
        pieceCuts_.assign({ ya, yb });
        bool swapped = false;
        for (std::size_t i = 1; i < across_.size(); ++i) {
            for (std::size_t j = i; j > 0 && across_[j - 1].xb > across_[j].xb; --j) {
                swapped = true;
                const double atTop = across_[j - 1].xa - across_[j].xa, atBottom = across_[j - 1].xb - across_[j].xb;
                const double t = atTop / (atTop - atBottom);
                if (t > 0 && t < 1)
                    pieceCuts_.push_back(ya + t * (yb - ya));
                std::swap(across_[j - 1], across_[j]);
            }
        }
        if (pieceCuts_.size() > 2) {
            std::sort(pieceCuts_.begin(), pieceCuts_.end());
            pieceCuts_.erase(std::unique(pieceCuts_.begin(), pieceCuts_.end()), pieceCuts_.end());
        }
        // Without swaps the order at the top is the order throughout; with
        // them (edges that only meet at an end among them) each piece is
        // ordered at its middle.
        for (std::size_t k = 0; k + 1 < pieceCuts_.size(); ++k)
            piece(pieceCuts_[k], pieceCuts_[k + 1], swapped);
    }

    // Edges that do not cross within [ya, yb], walked left to right at its
    // middle.
    void piece(double ya, double yb, bool reorder)
    {
        if (reorder) {
            const double middle = 0.5 * (ya + yb);
            for (Crossing& c : across_)
                c.xa = c.edge->xAt(middle);
            insertionSort([](const Crossing& a, const Crossing& b) { return a.xa < b.xa; });
        }
        int inside = 0;
        for (const Crossing& c : across_) {
            const auto o = std::size_t(c.edge->outline);
            const bool wasIn = evenOdd_[o] ? (winding_[o] & 1) : winding_[o] != 0;
            winding_[o] += c.edge->direction;
            const bool isIn = evenOdd_[o] ? (winding_[o] & 1) : winding_[o] != 0;
            if (wasIn == isIn)
                continue;
            const int before = inside;
            inside += isIn ? 1 : -1;
            // Only where the union begins or ends.
            if (before == 0 || inside == 0)
                cells_.add(c.edge->xAt(ya), c.edge->xAt(yb), (yb - ya) * (inside ? 1 : -1));
        }
    }

    template<typename Less>
    void insertionSort(Less&& less)
    {
        for (std::size_t i = 1; i < across_.size(); ++i) {
            const Crossing c = across_[i];
            std::size_t j = i;
            for (; j > 0 && less(c, across_[j - 1]); --j)
                across_[j] = across_[j - 1];
            across_[j] = c;
        }
    }

    std::vector<Edge> edges_;
    std::vector<const Edge*> active_;
    RowCells cells_;
    std::vector<int> winding_;
    std::vector<char> evenOdd_;
    std::vector<double> cuts_;
    std::vector<double> pieceCuts_;
    std::vector<Crossing> across_;
};

// Sweeps the union of `outlines` over `area`, calling `pixel(y, x, alpha)`
// and `run(y, x, end, alpha)` in the area's pixels; false, calling
// nothing, where an outline holds a curve.
template<typename Pixel, typename Run>
bool sweepUnion(std::span<const QPainterPath* const> outlines, const QRect& area, Pixel&& pixel, Run&& run)
{
    if (area.isEmpty())
        return true;
    // Kept from sweep to sweep on each thread, for their room.
    thread_local UnionSweep sweep;
    sweep.reset(outlines, area.width());
    if (!edgesOf(outlines, area.topLeft(), sweep.edges()))
        return false;
    sweep.sweep(area.height(), [&](int y, RowCells& cells) {
        cells.take([&](int x, int alpha) { pixel(y, x, alpha); }, [&](int x, int end, int alpha) { run(y, x, end, alpha); });
    });
    return true;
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
