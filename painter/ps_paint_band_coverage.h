// Marks shown by the area each shows that are rectangles along the axes
// (a stepped fill's steps), within one convex clip or none, each cut first
// by the part of it a later one hides where that is an end of it, so that
// no two overlap. Each rectangle then shows whole, so each pixel takes each
// rectangle's colour times the area of the rectangle within the clip, and
// that area is what the clip's edges add to the row's cells held to the
// rectangle's two sides: a convex outline winds once round what it holds,
// so its edges right of a side add as much as they take away. The same sums
// the sweep of the area each shows comes to, without walking every
// rectangle's sides against every other's at each row.
#pragma once

#include "painter/ps_paint_exact_coverage.h"
#include "painter/ps_paint_outline_chains.h"
#include "painter/ps_paint_row_cells.h"

#include <QPainterPath>
#include <QPointF>

#include <array>
#include <span>
#include <vector>

namespace moldra::coverage {

class BandSweep {
public:
    // Makes the sweep ready for `marks` within `clips` over rows `width`
    // pixels wide and `height` high, relative to `origin`; false where they
    // are not rectangles apart within one convex outline of lines or none
    // (the sweep of the area each shows takes them).
    bool reset(std::span<const ShownMark> marks, std::span<const QPainterPath* const> clips, QPointF origin, int width,
        int height);

    // Calls `row(y, cells)` for each row the rectangles colour.
    template<typename Row>
    void sweep(Row&& row)
    {
        for (int y = firstRow_; y < endRow_; ++y) {
            addRow(y);
            if (!cells_.isEmpty())
                row(y, cells_);
        }
    }

    void releaseIfLarge();

private:
    struct Band {
        double left = 0;
        double right = 0;
        double top = 0;
        double bottom = 0;
        Ink ink;
        // Its place among the marks: later ones lie on top.
        std::size_t order = 0;
    };

    // A part of a clip's edge within a strip of a row, and what it adds
    // right of it (its height, signed by which way it runs).
    struct Piece {
        double x0 = 0;
        double x1 = 0;
        double height = 0;
    };
    // A chain's pieces within the strip (piecesOfRow_[first, end)), how far
    // left and right they reach, and what they add in all.
    struct ChainPieces {
        std::size_t first = 0;
        std::size_t end = 0;
        double left = 0;
        double right = 0;
        double height = 0;
    };

    // The clip's chains cut to the strip [ya, yb] of the row.
    void cutPieces(double ya, double yb);
    bool bandsOf(std::span<const ShownMark> marks, QPointF origin, int width, int height);
    bool bandsApart();
    static bool cutHidden(Band& earlier, const Band& later);
    bool prepareClip(std::span<const QPainterPath* const> clips, QPointF origin, int width, int height);
    void addRow(int y);

    std::vector<Band> bands_;
    std::vector<Band> uncut_;
    std::vector<const Band*> across_;
    std::size_t next_ = 0;
    std::vector<ChainPoint> points_;
    std::vector<Piece> piecesOfRow_;
    std::array<ChainPieces, 2> pieces_;
    std::vector<Chain> chains_;
    std::vector<QPointF> ring_;
    std::vector<QPointF> folded_;
    // +1 where the clip's left chain runs down, -1 where it runs up: what
    // makes its edges add the area within it.
    int orientation_ = 1;
    int width_ = 0;
    int firstRow_ = 0;
    int endRow_ = 0;
    RowCells<Ink> cells_;
};

} // namespace moldra::coverage
