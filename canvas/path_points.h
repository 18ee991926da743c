// A path's whole point list and operators, and what it keeps one per point
// beside them (a brush stroke's widths): read from a path and put back, the
// path is exactly as it was read (its rectangles follow). Undo records that
// move, mirror or rewrite a path keep these, since undoing the edit by its
// inverse does not give the same floats back.
#pragma once

#include <cstdint>
#include <vector>

namespace moldra {

class MPoly;

struct PathPoints {
    int length = -1;
    std::vector<float> points;
    std::vector<std::uint8_t> ops;
    std::vector<float> values;

    static PathPoints of(const MPoly& path);
    void putBackInto(MPoly& path) const;
    bool operator==(const PathPoints&) const = default;
};

} // namespace moldra
