#include "canvas/page_index.h"

#include "graphics/graphic.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace moldra {

namespace {

// A grid of at most this many cells a side: a page of graphics far smaller
// than the page still costs no more than this to fill.
constexpr int kMostCellsASide = 256;

QRectF pageRectOf(const Rect& r)
{
    return QRectF(r.origin.x, r.origin.y, r.size.width, r.size.height);
}

bool isFinite(const QRectF& r)
{
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) && std::isfinite(r.height());
}

// Exactly the same rectangle: QRectF's own comparison is fuzzy, and a
// graphic moved by a hair lies elsewhere all the same.
bool sameRect(const QRectF& a, const QRectF& b)
{
    return a.x() == b.x() && a.y() == b.y() && a.width() == b.width() && a.height() == b.height();
}

// Touching counts: a graphic whose edge lies on the area's edge may still
// colour the pixels there.
bool meets(const QRectF& a, const QRectF& b)
{
    return a.left() <= b.right() && b.left() <= a.right() && a.top() <= b.bottom() && b.top() <= a.bottom();
}

} // namespace

void PageIndex::follow(const GraphicList& graphics)
{
    const bool sameList = std::equal(graphics.begin(), graphics.end(), graphics_.begin(), graphics_.end(),
        [](const std::shared_ptr<Graphic>& g, const Graphic* filed) { return g.get() == filed; });
    if (!sameList) {
        fileAnew(graphics);
        return;
    }
    for (std::size_t i = 0; i < graphics.size(); ++i) {
        const QRectF now = pageRectOf(graphics[i]->extendedBounds());
        if (sameRect(now, bounds_[i]))
            continue;
        unfile(std::uint32_t(i));
        bounds_[i] = now;
        file(std::uint32_t(i));
    }
}

void PageIndex::fileAnew(const GraphicList& graphics)
{
    graphics_.clear();
    bounds_.clear();
    graphics_.reserve(graphics.size());
    bounds_.reserve(graphics.size());
    QRectF covered;
    double sides = 0;
    std::size_t finite = 0;
    for (const std::shared_ptr<Graphic>& g : graphics) {
        graphics_.push_back(g.get());
        bounds_.push_back(pageRectOf(g->extendedBounds()));
        const QRectF& r = bounds_.back();
        if (!isFinite(r))
            continue;
        covered = finite == 0 ? r : covered.united(r);
        sides += std::max(r.width(), r.height());
        ++finite;
    }
    // Cells about the size of a typical graphic, or of the page's share of
    // each where the graphics are smaller than that: a graphic then meets a
    // few cells, and a cell holds a few graphics.
    grid_ = finite == 0 ? QRectF(0, 0, 1, 1) : covered;
    const double typical = finite == 0 ? 1 : sides / double(finite);
    const double share = std::sqrt(grid_.width() * grid_.height() / double(std::max<std::size_t>(finite, 1)));
    const double longest = std::max(grid_.width(), grid_.height());
    cell_ = std::max({ typical, share, longest / kMostCellsASide, 1.0 });
    columns_ = std::clamp(int(std::ceil(grid_.width() / cell_)), 1, kMostCellsASide);
    rows_ = std::clamp(int(std::ceil(grid_.height() / cell_)), 1, kMostCellsASide);
    cells_.assign(std::size_t(columns_) * std::size_t(rows_), Cell());
    stamps_.assign(bounds_.size(), 0);
    visit_ = 0;
    for (std::size_t i = 0; i < bounds_.size(); ++i)
        file(std::uint32_t(i));
}

PageIndex::Span PageIndex::spanOf(const QRectF& r) const
{
    const auto column = [this](double x) { return std::clamp(int(std::floor((x - grid_.left()) / cell_)), 0, columns_ - 1); };
    const auto row = [this](double y) { return std::clamp(int(std::floor((y - grid_.top()) / cell_)), 0, rows_ - 1); };
    return { column(r.left()), row(r.top()), column(r.right()), row(r.bottom()) };
}

void PageIndex::file(std::uint32_t position)
{
    // A rectangle that is no finite number meets nothing (a damaged
    // graphic): it is kept out of the cells.
    const QRectF& r = bounds_[position];
    if (!isFinite(r))
        return;
    forEachCellOf(cells_, *this, r, [&](Cell& cell) { cell.push_back(position); });
}

void PageIndex::unfile(std::uint32_t position)
{
    const QRectF& r = bounds_[position];
    if (!isFinite(r))
        return;
    forEachCellOf(cells_, *this, r, [&](Cell& cell) {
        const auto found = std::find(cell.begin(), cell.end(), position);
        if (found != cell.end()) {
            *found = cell.back();
            cell.pop_back();
        }
    });
}

template <class Visit>
bool PageIndex::visitNear(const QRectF& area, Visit&& visit) const
{
    if (bounds_.empty() || !isFinite(area))
        return false;
    if (++visit_ == 0) {
        std::fill(stamps_.begin(), stamps_.end(), 0);
        visit_ = 1;
    }
    const Span span = spanOf(area);
    for (int y = span.y0; y <= span.y1; ++y)
        for (int x = span.x0; x <= span.x1; ++x)
            for (const std::uint32_t position : cells_[std::size_t(y) * std::size_t(columns_) + std::size_t(x)]) {
                if (stamps_[position] == visit_)
                    continue;
                stamps_[position] = visit_;
                if (visit(position))
                    return true;
            }
    return false;
}

std::vector<std::size_t> PageIndex::meeting(const QRectF& area) const
{
    std::vector<std::size_t> found;
    visitNear(area, [&](std::uint32_t position) {
        if (meets(bounds_[position], area))
            found.push_back(position);
        return false;
    });
    std::sort(found.begin(), found.end(), std::greater<>());
    return found;
}

bool PageIndex::anyMeeting(const QRectF& area, const std::function<bool(std::size_t)>& test) const
{
    return visitNear(area, [&](std::uint32_t position) { return meets(bounds_[position], area) && test(position); });
}

} // namespace moldra
