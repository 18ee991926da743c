// A Bézier path of one straight piece from `a` to `b`, its points in page
// coordinates, not selected: what a compound path joins end to start.
#pragma once

#include "effects/mbezier.h"

#include "platform/geometry.h"

#include <cstdint>
#include <memory>

namespace moldra::test {

inline std::shared_ptr<MBezier> straightBezier(Point a, Point b)
{
    auto m = std::make_shared<MBezier>();
    m->init();
    m->deselect();
    const float pts[] = { a.x, a.y, a.x, a.y, a.x, a.y, b.x, b.y, b.x, b.y, b.x, b.y };
    const std::uint8_t ops[] = { 1, 5 };
    m->setTranslation(Point());
    m->setLengthPointsOps(1, pts, ops);
    return m;
}

} // namespace moldra::test
