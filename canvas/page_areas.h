// Mending several areas of the page that one edit changed.
#pragma once

#include "platform/geometry.h"

#include <vector>

namespace moldra {

class GraphicView;

// Mends the areas: each on its own when together they cover far less than
// the box that holds them all (each mend costs a render round), else that
// box.
void cacheAreas(GraphicView& view, const std::vector<Rect>& areas);

} // namespace moldra
