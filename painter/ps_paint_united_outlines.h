// The union of many overlapping outlines made of lines, as outlines that do
// not overlap: filled by summing each edge's area in the cells it crosses
// (QPainter's coverage), each pixel then takes the share of it the union
// covers. A brush stroke's hundreds of pieces, each overlapping dozens of
// its neighbours, are so covered without a sweep keeping every piece's sides
// in order where they cross deep inside the stroke.
#pragma once

#include <QPainterPath>

#include <optional>
#include <span>

namespace moldra {

// The union of `outlines`, each counted by its own nonzero winding
// whichever way it runs (outlines running opposite ways do not cancel), as
// outlines of lines that do not overlap, holes running the other way, to
// be filled by the winding rule. Its points keep to a 1/16,384th of a
// pixel, coarser only where the outlines reach too far for that. Outlines
// one after another that overlap (a brush stroke's pieces) are united a
// few at a time and then in pairs of neighbouring unions, so that sides
// crossing deep inside what the union covers are met only among a few.
// First, what of each convex outline one of the few convex outlines after
// it holds is cut away (each piece of a brush lies mostly within the next
// ones). None where an outline holds a curve.
std::optional<QPainterPath> unitedOutlines(std::span<const QPainterPath* const> outlines);

} // namespace moldra
