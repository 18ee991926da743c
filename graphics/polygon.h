// Polygon: a scribble whose vertices are placed click by click. It keeps
// what a scribble keeps and draws as one; only its cursor and its creation
// differ.
#pragma once

#include "graphics/scribble.h"

namespace moldra {

class Polygon : public Scribble {
    MOLDRA_OBJECT(Polygon)
public:
    Polygon* init() override;
    // The cross cursor.
    const GraphicCursor* cursor() const override;
};

} // namespace moldra
