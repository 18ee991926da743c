// What pages, graphics lists and print jobs share about the patterns their
// graphics use (the collection itself is GraphicView::getPatternListOfInto).
#pragma once

#include "graphics/graphics_list.h"

#include <memory>
#include <vector>

namespace moldra {

class Pattern;

// Defines the patterns (and the patterns their tiles use, first) in the
// current PostScript context where it lacks them, the last one first.
void definePatternsInCurrentContext(const std::vector<std::shared_ptr<Pattern>>& patterns);

// The graphics of a list read from outside, the patterns that came with it
// registered first (GraphicView::checkAndLoadPatterns).
GraphicList graphicsWithPatternsRegistered(const GraphicsListContents& contents);

} // namespace moldra
