// What the opaque graphics of a render cover of the pixels it draws, taken
// front to back, so that a graphic wholly hidden behind them is left out:
// every pixel it could touch is painted over in an opaque colour by a
// graphic in front, so drawing it would change nothing. On a crowded page
// most of the graphics under a small area lie hidden, and a mend there then
// costs about what it costs on a sparse page.
//
// The pixels are held in square cells (one pixel each, but where a large
// render would need more than kMostCoverCells): a cell counts as covered
// only when an opaque rectangle covers all of it, and a graphic as hidden
// only when every cell it touches is covered, so coarser cells hide less,
// never more.
#pragma once

#include <QRect>

#include <cstddef>
#include <vector>

namespace moldra {

inline constexpr std::size_t kMostCoverCells = std::size_t(1) << 18;

class OpaqueCover {
public:
    // `pixels`: the pixels the render draws (any coordinates, the same as
    // the rectangles below).
    explicit OpaqueCover(const QRect& pixels);

    // Whether every pixel of `touched` within the pixels drawn lies under
    // what was covered so far; false where none of it is drawn.
    bool hides(const QRect& touched) const;
    // Pixels painted wholly by an opaque graphic.
    void cover(const QRect& opaque);

private:
    // The cells of a rectangle (clipped to the pixels drawn): first and
    // last column and row.
    struct Cells {
        int x0, y0, x1, y1;
    };

    QRect pixels_;
    int cell_ = 1; // pixels a side
    int columns_ = 0;
    int rows_ = 0;
    // By row; empty until something is covered.
    std::vector<unsigned char> covered_;
};

} // namespace moldra
