#include "painter/ps_paint_clip_pixels.h"

#include "painter/ps_paint_thin_lines.h"

#include <QImage>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace moldra {

namespace {

// Clips over more pixels than this are left as their paths.
constexpr double kMaxClipPixels = 16.0 * 1024 * 1024;

// A rectangle along the axes: four corners of its bounds in turn, each a
// step along one axis from the one before, closed or not. (Three corners
// and the first again are a right triangle, not its bounds.)
bool isAxisRectangle(const QPainterPath& path, QRectF* box)
{
    const int count = path.elementCount();
    if (count < 4 || count > 5)
        return false;
    const QRectF bounds = path.controlPointRect();
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isCurveTo() || (i > 0 && e.isMoveTo()))
            return false;
        if ((e.x != bounds.left() && e.x != bounds.right()) || (e.y != bounds.top() && e.y != bounds.bottom()))
            return false;
    }
    for (int i = 0; i < 4; ++i) {
        const QPainterPath::Element a = path.elementAt(i), b = path.elementAt((i + 1) % 4);
        if ((a.x == b.x) == (a.y == b.y))
            return false;
    }
    if (count == 5 && (path.elementAt(4).x != path.elementAt(0).x || path.elementAt(4).y != path.elementAt(0).y))
        return false;
    *box = bounds;
    return true;
}

// The pixels of `area` that QPainter's anti-aliased fill of `path` colours
// at all, one byte a pixel (not zero: coloured) into `covered`, row by
// row, as painted by QPainter itself: for outlines with curves.
bool paintedCoverage(const QPainterPath& path, const QRect& area, std::vector<uchar>& covered)
{
    // One coverage raster and painter a thread, grown as needed and kept
    // open.
    struct Coverage {
        QImage image;
        std::unique_ptr<QPainter> painter;
    };
    thread_local Coverage coverage;
    if (coverage.image.width() < area.width() || coverage.image.height() < area.height()) {
        coverage.painter.reset();
        coverage.image = QImage(std::max(area.width(), coverage.image.width()),
            std::max(area.height(), coverage.image.height()), QImage::Format_Alpha8);
        if (coverage.image.isNull())
            return false;
        coverage.painter = std::make_unique<QPainter>(&coverage.image);
        coverage.painter->setRenderHint(QPainter::Antialiasing);
    }
    const qsizetype stride = coverage.image.bytesPerLine();
    uchar* const bits = coverage.image.bits();
    for (int y = 0; y < area.height(); ++y)
        std::memset(bits + y * stride, 0, std::size_t(area.width()));
    coverage.painter->resetTransform();
    coverage.painter->setClipRect(QRect(QPoint(0, 0), area.size()));
    coverage.painter->setTransform(QTransform::fromTranslate(-area.left(), -area.top()));
    coverage.painter->fillPath(path, Qt::black);
    covered.resize(std::size_t(area.width()) * std::size_t(area.height()));
    for (int y = 0; y < area.height(); ++y)
        std::memcpy(covered.data() + std::size_t(y) * std::size_t(area.width()), bits + y * stride,
            std::size_t(area.width()));
    return true;
}

// The rectangles of a region, banded as QRegion keeps them, built from the
// coloured runs of rows in turn: a row whose runs are those of the row
// above it makes that band taller.
class BandedRuns {
public:
    BandedRuns(std::vector<QRect>& rects, QPoint origin)
        : rects_(rects)
        , origin_(origin)
    {
        rects_.clear();
    }

    void startRow(int y)
    {
        y_ = origin_.y() + y;
        rowStart_ = rects_.size();
    }

    // Pixels [from, to) of the row, left to right, none touching the last.
    void addRun(int from, int to) { rects_.emplace_back(origin_.x() + from, y_, to - from, 1); }

    void endRow()
    {
        const std::size_t count = rects_.size() - rowStart_;
        const bool likeBand = count > 0 && count == bandEnd_ - band_ && rects_[band_].bottom() + 1 == y_
            && std::equal(rects_.begin() + std::ptrdiff_t(rowStart_), rects_.end(),
                rects_.begin() + std::ptrdiff_t(band_),
                [](const QRect& a, const QRect& b) { return a.left() == b.left() && a.right() == b.right(); });
        if (likeBand) {
            for (std::size_t i = band_; i < bandEnd_; ++i)
                rects_[i].setBottom(y_);
            rects_.resize(rowStart_);
        } else if (count > 0) {
            band_ = rowStart_;
            bandEnd_ = rects_.size();
        }
    }

    QRegion region() const
    {
        QRegion region;
        region.setRects(rects_.data(), int(rects_.size()));
        return region;
    }

private:
    std::vector<QRect>& rects_;
    const QPoint origin_;
    int y_ = 0;
    std::size_t rowStart_ = 0, band_ = 0, bandEnd_ = 0;
};

// The same pixels worked out here, for outlines of straight lines, without
// a painter (whose fills of an 8-bit raster wait on Qt's thread pool).
//
// The rasteriser's arithmetic is followed to the unit: each vertex in 26.6
// fixed point (rounded), refined to 1/256 of a pixel; each line's rows and
// the cells it crosses within a row cut where its x reaches a cell's edge,
// that x found by the floor of an integer division and carried row to row
// and cell to cell as a quotient and a remainder; in each cell, the signed
// height it covers (`cover`) and twice the area left of it (`area`), in
// those units. A pixel's coverage is (the covers of the cells left of it
// and its own, times 512, less its area) shifted down by 9 bits (a floor,
// negative values too) and taken as a size; non-zero winding saturates it,
// odd-even folds it. A pixel whose coverage is not 0 is coloured.
//
// Only the cells the lines reach are marked and read: between two
// of them in a row every pixel has the cover carried from the left and no
// area, so is coloured or not as one run.
class CellGrid {
public:
    // The cells of `columns` x `rows` pixels, plus one column left of them
    // that gathers whatever lies left of the first. The cells are kept
    // empty and unlisted between uses (runs empties those it was given), so
    // that a clip pays for the cells its lines reach, not for its whole box.
    void reset(int columns, int rows)
    {
        columns_ = columns;
        rows_ = rows;
        const std::size_t cells = std::size_t(columns + 1) * std::size_t(rows);
        if (cells_.size() < cells) {
            cells_.resize(cells, Cell {});
            // Room past the last cell for runs' reads of eight marks at once.
            listed_.resize(cells + sizeof(std::uint64_t), 0);
        }
        firstListed_.assign(std::size_t(rows), columns + 1);
        lastListed_.assign(std::size_t(rows), -1);
    }

    void moveTo(std::int64_t x, std::int64_t y)
    {
        setCell(trunc(x), trunc(y));
        x_ = x;
        y_ = y;
        lastEy_ = trunc(y) * kOnePixel;
    }

    void lineTo(std::int64_t toX, std::int64_t toY);

    // The runs of pixels the fill colours, row by row. Leaves every cell
    // empty and unlisted.
    void runs(bool oddEven, BandedRuns& out);

private:
    static constexpr std::int64_t kOnePixel = 256;
    struct Cell {
        std::int64_t area = 0;
        std::int64_t cover = 0;
    };

    static std::int64_t trunc(std::int64_t v) { return v >> 8; }

    void setCell(std::int64_t ex, std::int64_t ey)
    {
        if (ex > columns_)
            ex = columns_;
        if (ex < 0)
            ex = -1;
        current_ = nullptr;
        if (ey >= 0 && ey < rows_ && ex < columns_) {
            const std::uint64_t column = std::uint64_t(ex + 1);
            const std::size_t index = std::size_t(ey) * std::size_t(columns_ + 1) + std::size_t(column);
            current_ = &cells_[index];
            if (!listed_[index]) {
                listed_[index] = 1;
                firstListed_[std::size_t(ey)] = std::min(firstListed_[std::size_t(ey)], int(column));
                lastListed_[std::size_t(ey)] = std::max(lastListed_[std::size_t(ey)], int(column));
            }
        }
    }

    void add(std::int64_t area, std::int64_t cover)
    {
        if (current_) {
            current_->area += area;
            current_->cover += cover;
        }
    }

    // Floor division and its remainder, the remainder not negative.
    static void divide(std::int64_t p, std::int64_t d, std::int64_t& quotient, std::int64_t& remainder)
    {
        quotient = p / d;
        remainder = p % d;
        if (remainder < 0) {
            --quotient;
            remainder += d;
        }
    }

    void renderScanline(std::int64_t ey, std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2);

    int columns_ = 0, rows_ = 0;
    std::vector<Cell> cells_;
    // A mark on each cell that may hold anything, and each row's first and
    // last column marked (none: first past last). Read left to right
    // between the two, the marks give a row's cells in order with no
    // sort: a clip's rows mostly hold a few cells at each end, and the
    // empty stretch between is skipped eight marks at a time.
    std::vector<uchar> listed_;
    std::vector<int> firstListed_, lastListed_;
    Cell* current_ = nullptr;
    std::int64_t x_ = 0, y_ = 0, lastEy_ = 0;
};

void CellGrid::renderScanline(std::int64_t ey, std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2)
{
    std::int64_t dx = x2 - x1;
    std::int64_t ex1 = trunc(x1);
    const std::int64_t ex2 = trunc(x2);
    const std::int64_t fx1 = x1 - ex1 * kOnePixel, fx2 = x2 - ex2 * kOnePixel;
    if (y1 == y2) {
        setCell(ex2, ey);
        return;
    }
    if (ex1 == ex2) {
        const std::int64_t delta = y2 - y1;
        add((fx1 + fx2) * delta, delta);
        return;
    }
    std::int64_t p = (kOnePixel - fx1) * (y2 - y1);
    std::int64_t first = kOnePixel;
    std::int64_t incr = 1;
    if (dx < 0) {
        p = fx1 * (y2 - y1);
        first = 0;
        incr = -1;
        dx = -dx;
    }
    std::int64_t delta, mod;
    divide(p, dx, delta, mod);
    add((fx1 + first) * delta, delta);
    ex1 += incr;
    setCell(ex1, ey);
    y1 += delta;
    if (ex1 != ex2) {
        std::int64_t lift, rem;
        divide(kOnePixel * (y2 - y1 + delta), dx, lift, rem);
        mod -= dx;
        while (ex1 != ex2) {
            delta = lift;
            mod += rem;
            if (mod >= 0) {
                mod -= dx;
                ++delta;
            }
            add(kOnePixel * delta, delta);
            y1 += delta;
            ex1 += incr;
            setCell(ex1, ey);
        }
    }
    delta = y2 - y1;
    add((fx2 + kOnePixel - first) * delta, delta);
}

void CellGrid::lineTo(std::int64_t toX, std::int64_t toY)
{
    std::int64_t ey1 = trunc(lastEy_);
    const std::int64_t ey2 = trunc(toY);
    const std::int64_t fy1 = y_ - lastEy_;
    const std::int64_t fy2 = toY - ey2 * kOnePixel;
    const std::int64_t dx = toX - x_;
    std::int64_t dy = toY - y_;
    const auto end = [&] {
        x_ = toX;
        y_ = toY;
        lastEy_ = ey2 * kOnePixel;
    };
    if (std::min(ey1, ey2) >= rows_ || std::max(ey1, ey2) < 0) {
        end();
        return;
    }
    if (ey1 == ey2) {
        renderScanline(ey1, x_, fy1, toX, fy2);
        end();
        return;
    }
    std::int64_t incr = 1;
    if (dx == 0) {
        // A vertical line, row by row in one column.
        const std::int64_t ex = trunc(x_);
        const std::int64_t twoFx = (x_ - ex * kOnePixel) << 1;
        std::int64_t first = kOnePixel;
        if (dy < 0) {
            first = 0;
            incr = -1;
        }
        std::int64_t delta = first - fy1;
        add(twoFx * delta, delta);
        ey1 += incr;
        setCell(ex, ey1);
        delta = first + first - kOnePixel;
        while (ey1 != ey2) {
            add(twoFx * delta, delta);
            ey1 += incr;
            setCell(ex, ey1);
        }
        delta = fy2 - kOnePixel + first;
        add(twoFx * delta, delta);
        end();
        return;
    }
    std::int64_t p = (kOnePixel - fy1) * dx;
    std::int64_t first = kOnePixel;
    if (dy < 0) {
        p = fy1 * dx;
        first = 0;
        incr = -1;
        dy = -dy;
    }
    std::int64_t delta, mod;
    divide(p, dy, delta, mod);
    std::int64_t x = x_ + delta;
    renderScanline(ey1, x_, fy1, x, first);
    ey1 += incr;
    setCell(trunc(x), ey1);
    if (ey1 != ey2) {
        std::int64_t lift, rem;
        divide(kOnePixel * dx, dy, lift, rem);
        mod -= dy;
        while (ey1 != ey2) {
            delta = lift;
            mod += rem;
            if (mod >= 0) {
                mod -= dy;
                ++delta;
            }
            const std::int64_t x2 = x + delta;
            renderScanline(ey1, x, kOnePixel - first, x2, first);
            x = x2;
            ey1 += incr;
            setCell(trunc(x), ey1);
        }
    }
    renderScanline(ey1, x, kOnePixel - first, toX, fy2);
    end();
}

void CellGrid::runs(bool oddEven, BandedRuns& out)
{
    const auto colours = [oddEven](std::int64_t cover, std::int64_t area) {
        std::int64_t value = (cover * 2 * kOnePixel - area) >> 9;
        if (value < 0)
            value = -value;
        if (oddEven)
            value &= 511;
        return value != 0;
    };
    const std::size_t cellStride = std::size_t(columns_ + 1);
    for (int y = 0; y < rows_; ++y) {
        const int lastColumn = lastListed_[std::size_t(y)];
        if (lastColumn < 0)
            continue;
        Cell* const row = cells_.data() + std::size_t(y) * cellStride;
        uchar* const listedRow = listed_.data() + std::size_t(y) * cellStride;
        out.startRow(y);
        // The pixels before `told` are told; a run is open from `runStart`
        // (-1: none).
        int told = 0, runStart = -1;
        const auto tell = [&](int to, bool coloured) {
            if (coloured && runStart < 0) {
                runStart = told;
            } else if (!coloured && runStart >= 0) {
                out.addRun(runStart, told);
                runStart = -1;
            }
            told = to;
        };
        std::int64_t cover = 0;
        for (int column = firstListed_[std::size_t(y)]; column <= lastColumn; ++column) {
            std::uint64_t marks;
            std::memcpy(&marks, listedRow + column, sizeof marks);
            if (marks == 0) {
                column += int(sizeof marks) - 1;
                continue;
            }
            // The first mark in memory is the word's lowest byte.
            static_assert(std::endian::native == std::endian::little);
            column += std::countr_zero(marks) / 8;
            if (column > lastColumn)
                break;
            Cell& cell = row[column];
            listedRow[column] = 0;
            if (column > 0) {
                // Pixel column - 1 is this cell's; those before it since
                // the last cell listed hold the cover carried in alone.
                const int pixel = column - 1;
                if (pixel > told)
                    tell(pixel, colours(cover, 0));
                cover += cell.cover;
                tell(pixel + 1, colours(cover, cell.area));
            } else {
                cover += cell.cover;
            }
            cell = Cell {};
        }
        if (told < columns_)
            tell(columns_, colours(cover, 0));
        if (runStart >= 0)
            out.addRun(runStart, columns_);
        out.endRow();
    }
}

bool coveredPixels(const QPainterPath& path, const QRect& area, BandedRuns& out)
{
    for (int i = 0; i < path.elementCount(); ++i) {
        if (path.elementAt(i).isCurveTo())
            return false;
    }
    thread_local CellGrid grid;
    grid.reset(area.width(), area.height());
    const auto fixed = [](double v, int origin) { return std::int64_t(qRound((v - origin) * 64)) << 2; };
    std::int64_t startX = 0, startY = 0;
    bool open = false;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        const std::int64_t x = fixed(e.x, area.left()), y = fixed(e.y, area.top());
        if (e.isMoveTo()) {
            if (open)
                grid.lineTo(startX, startY);
            grid.moveTo(x, y);
            startX = x;
            startY = y;
            open = true;
        } else {
            grid.lineTo(x, y);
        }
    }
    if (open)
        grid.lineTo(startX, startY);
    grid.runs(path.fillRule() == Qt::OddEvenFill, out);
    return true;
}

// The coloured runs of `covered`, `width` pixels a row, row by row.
void addRuns(const std::vector<uchar>& covered, int width, BandedRuns& out)
{
    const int rows = width > 0 ? int(covered.size() / std::size_t(width)) : 0;
    for (int y = 0; y < rows; ++y) {
        const uchar* row = covered.data() + std::size_t(y) * std::size_t(width);
        out.startRow(y);
        int x = 0;
        while (x < width) {
            while (x < width && row[x] == 0)
                ++x;
            const int start = x;
            while (x < width && row[x] != 0)
                ++x;
            if (x > start)
                out.addRun(start, x);
        }
        out.endRow();
    }
}

} // namespace

std::optional<QRegion> glyphClipPixels(const QPainterPath& outlines, const QList<ServerCurveSpan>& curves)
{
    const SampleOutline outline = glyphFillSampleOutline(serverGlyphFillPath(outlines, curves, false));
    const QRectF bounds = outline.controlPointRect();
    if (outline.isEmpty() || !(bounds.width() * bounds.height() <= kMaxClipPixels))
        return std::nullopt;
    const QRect area(QPoint(int(std::floor(bounds.left())), int(std::floor(bounds.top()))),
        QPoint(int(std::ceil(bounds.right())), int(std::ceil(bounds.bottom()))));
    // The samples painted black on white as any fill's: a pixel holding
    // one is not white.
    QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return std::nullopt;
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.translate(-area.topLeft());
        paintSampledOutline(painter, outline, Qt::black, area, true);
    }
    thread_local std::vector<uchar> covered;
    covered.resize(std::size_t(area.width()) * std::size_t(area.height()));
    for (int y = 0; y < area.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        uchar* const out = covered.data() + std::size_t(y) * std::size_t(area.width());
        for (int x = 0; x < area.width(); ++x)
            out[x] = row[x] != 0xffffffffu;
    }
    thread_local std::vector<QRect> rects;
    BandedRuns runs(rects, area.topLeft());
    addRuns(covered, area.width(), runs);
    return runs.region();
}

std::optional<QRegion> serverClipPixels(const QPainterPath& path)
{
    const QRectF bounds = path.controlPointRect();
    if (path.isEmpty() || !(bounds.width() * bounds.height() <= kMaxClipPixels))
        return std::nullopt;
    if (QRectF box; isAxisRectangle(path, &box)) {
        // The pixels from the one its left (upper) edge lies in to the one
        // its right (lower) edge lies in, none past an edge on a pixel's;
        // the edges on the server's fixed point of a 256th of a pixel first
        // (an edge a hair past a pixel's, 162.0000005 at 90 %, takes no row
        // more; a paragraph's clip 25.00325 at 13.89 % and 30.00584 at
        // 16.67 % takes the next, which the server inks: on 64ths it was
        // left out, a line of 24-point text 9 % of the paragraph's pixels).
        if (box.isEmpty())
            return QRegion();
        const auto onGrid = [](double v) { return std::round(v * 256) / 256; };
        const QRectF whole(QPointF(std::floor(onGrid(box.left())), std::floor(onGrid(box.top()))),
            QPointF(std::ceil(onGrid(box.right())), std::ceil(onGrid(box.bottom()))));
        return QRegion(whole.toRect());
    }
    // Any coverage at all: the anti-aliased rasteriser's, over the pixels
    // the path's bounds touch.
    const QRect area(QPoint(int(std::floor(bounds.left())), int(std::floor(bounds.top()))),
        QPoint(int(std::ceil(bounds.right())) - 1, int(std::ceil(bounds.bottom())) - 1));
    if (area.isEmpty())
        return QRegion();
    thread_local std::vector<QRect> rects;
    BandedRuns runs(rects, area.topLeft());
    if (!coveredPixels(path, area, runs)) {
        thread_local std::vector<uchar> covered;
        if (!paintedCoverage(path, area, covered))
            return std::nullopt;
        addRuns(covered, area.width(), runs);
    }
    return runs.region();
}

} // namespace moldra
