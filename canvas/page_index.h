// Where the graphics of a page lie: a uniform grid of cells over the page,
// each cell listing the graphics whose extended bounds meet it, so that a
// render or a mend finds the graphics that meet its area without looking at
// the others, in the page's order.
//
// The index follows its page by reconciling with the page list before each
// use (follow): the list's order by comparing the graphics it holds, each
// graphic's place by its extended bounds, so that every change of the page
// (a move, a resize, an alignment, a group made or undone, a paste, a
// deletion, an undo, a new page list) is followed whatever made it, and only
// what differs is filed again. A new list, or one whose order changed, is
// filed anew; a graphic that moved is moved between cells.
//
// A grid rather than a tree: the page is bounded and its graphics are of
// like sizes, so cells about as large as a typical graphic hold a few each.
// One thread at a time: a query marks what it has seen in the index.
#pragma once

#include <QRectF>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace moldra {

class Graphic;
using GraphicList = std::vector<std::shared_ptr<Graphic>>;

class PageIndex {
public:
    // Brings the index up to date with `graphics` (index 0 frontmost).
    void follow(const GraphicList& graphics);

    // The positions in the list (0 frontmost) of the graphics whose extended
    // bounds, as last followed, meet `area` (page coordinates; touching
    // counts), back to front.
    std::vector<std::size_t> meeting(const QRectF& area) const;
    // Whether `test(position)` holds for any graphic whose extended bounds
    // meet `area`: each is asked at most once, in no particular order, and
    // the first that holds ends the search. `test` must not query the index.
    bool anyMeeting(const QRectF& area, const std::function<bool(std::size_t)>& test) const;

    // The extended bounds of the graphic at `position`, as last followed.
    const QRectF& boundsAt(std::size_t position) const { return bounds_[position]; }
    std::size_t size() const { return bounds_.size(); }

private:
    using Cell = std::vector<std::uint32_t>;

    void fileAnew(const GraphicList& graphics);
    void file(std::uint32_t position);
    void unfile(std::uint32_t position);
    // The cells a rectangle meets, clamped to the grid: first and last
    // column and row.
    struct Span {
        int x0, y0, x1, y1;
    };
    Span spanOf(const QRectF& r) const;
    // Calls `visit(position)` once for each graphic filed in the cells the
    // area meets, until it answers true; answers whether one did.
    template <class Visit>
    bool visitNear(const QRectF& area, Visit&& visit) const;
    // Calls `visit(cell)` for each cell the rectangle meets.
    template <class Cells, class Visit>
    static void forEachCellOf(Cells& cells, const PageIndex& index, const QRectF& r, Visit&& visit)
    {
        const Span span = index.spanOf(r);
        for (int y = span.y0; y <= span.y1; ++y)
            for (int x = span.x0; x <= span.x1; ++x)
                visit(cells[std::size_t(y) * std::size_t(index.columns_) + std::size_t(x)]);
    }

    std::vector<const Graphic*> graphics_; // as last followed
    std::vector<QRectF> bounds_; // page coordinates, by position
    QRectF grid_; // the area the cells cover
    double cell_ = 1;
    int columns_ = 1;
    int rows_ = 1;
    std::vector<Cell> cells_;
    // Marks of the last query, so a graphic over several cells is answered
    // once.
    mutable std::vector<std::uint32_t> stamps_;
    mutable std::uint32_t visit_ = 0;
};

} // namespace moldra
