// What the align and distribute tests share: the chosen edge or centre of a
// rectangle, and the check that every graphic took the first one's.
#pragma once

#include "graphics/graphic.h"
#include "platform/geometry.h"

#include <gtest/gtest.h>

#include <vector>

namespace moldra::test {

// The horizontal key of a code: 1 left edge, 2 centre, 3 right edge.
inline double alignKeyX(const Rect& b, int code)
{
    return code == 1 ? b.origin.x : code == 2 ? b.origin.x + b.size.width / 2.0 : b.origin.x + b.size.width;
}

// The vertical key (y grows upwards): 1 top, 2 centre, 3 bottom.
inline double alignKeyY(const Rect& b, int code)
{
    return code == 1 ? b.origin.y + b.size.height : code == 2 ? b.origin.y + b.size.height / 2.0 : b.origin.y;
}

// One alignment: its codes and the keys every graphic has after it.
struct AlignRow {
    bool grid;
    int leftRight, topBottom;
    double x, y;
};

// Each graphic has the row's keys on the chosen axes, and its size and its
// place on an axis not chosen as before.
inline void expectAligned(const GraphicList& graphics, const std::vector<Rect>& before, const AlignRow& row)
{
    for (std::size_t i = 0; i < graphics.size(); ++i) {
        const Rect b = graphics[i]->bounds();
        EXPECT_EQ(b.size, before[i].size) << i;
        if (row.leftRight)
            EXPECT_DOUBLE_EQ(alignKeyX(b, row.leftRight), row.x) << i;
        else
            EXPECT_EQ(b.origin.x, before[i].origin.x) << i;
        if (row.topBottom)
            EXPECT_DOUBLE_EQ(alignKeyY(b, row.topBottom), row.y) << i;
        else
            EXPECT_EQ(b.origin.y, before[i].origin.y) << i;
    }
}

} // namespace moldra::test
