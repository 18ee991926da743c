// The undo records of stars: "Star # Change" (the number of sides), "Star
// Vertex" (the vertex step), "Star Perimeter" and "Resize" (a corner knob).
// Each keeps a star's whole figure before the edit and at the first undo:
// sides, step, perimeter switch (a step of 0 turns it on), vertices, bounds
// and scales, so undo puts back exactly what was there, whatever the
// setters rebuilt.
#pragma once

#include "canvas/arc_move_change.h"
#include "canvas/attribute_change.h"

#include "effects/star.h"

namespace moldra {

struct StarFigureAttribute : AttributeTraits<Star::Figure> {
    static constexpr bool membersOneByOne = false;
    static constexpr bool redoesStateAtUndo = true;
    static Star::Figure read(const Graphic& graphic);
    static void write(Graphic& graphic, const Star::Figure& figure);
};

class StarFigureDetail : public AttributeChangeDetail<StarFigureAttribute> {
    MOLDRA_OBJECT(StarFigureDetail)
};

template <UndoTitle title>
class StarFigureChange : public AttributeGraphicsChange<StarFigureAttribute, StarFigureDetail, title> {
public:
    using AttributeGraphicsChange<StarFigureAttribute, StarFigureDetail, title>::AttributeGraphicsChange;
    // Disabled first when no star changed (a knob clicked, a value set again).
    bool endChange() override
    {
        if (this->changeInProgress() && !this->disabled()
            && !someRecordedStateChanged<StarFigureAttribute, StarFigureDetail>(*this))
            this->disable();
        return AttributeGraphicsChange<StarFigureAttribute, StarFigureDetail, title>::endChange();
    }
};

class StarSidesChange : public StarFigureChange<"Star # Change"> {
    MOLDRA_OBJECT(StarSidesChange)
public:
    using StarFigureChange::StarFigureChange;
};

class StarVertexChange : public StarFigureChange<"Star Vertex"> {
    MOLDRA_OBJECT(StarVertexChange)
public:
    using StarFigureChange::StarFigureChange;
};

class StarPerimeterChange : public StarFigureChange<"Star Perimeter"> {
    MOLDRA_OBJECT(StarPerimeterChange)
public:
    using StarFigureChange::StarFigureChange;
};

class StarResizeChange : public StarFigureChange<"Resize"> {
    MOLDRA_OBJECT(StarResizeChange)
public:
    using StarFigureChange::StarFigureChange;
};

} // namespace moldra
