// "Close Path": the close-path switch of the selected graphics, and for a
// poly-spline also how it closes (its curve or straight closing segment,
// which every request to close it alternates). Both are kept before the
// edit and at the first undo, so undo and redo put back exactly what each
// side had.
#pragma once

#include "canvas/attribute_change.h"

namespace moldra {

struct PathClosing {
    bool closed = false;
    bool curveClose = false;
    bool operator==(const PathClosing&) const = default;
};

struct PathClosingAttribute : AttributeTraits<PathClosing> {
    static constexpr bool redoesStateAtUndo = true;
    static PathClosing read(const Graphic& graphic);
    static void write(Graphic& graphic, const PathClosing& closing);
};

class ClosePathDetail : public AttributeChangeDetail<PathClosingAttribute> {
    MOLDRA_OBJECT(ClosePathDetail)
};

class ClosePathChange : public AttributeGraphicsChange<PathClosingAttribute, ClosePathDetail, "Close Path"> {
    MOLDRA_OBJECT(ClosePathChange)
public:
    using AttributeGraphicsChange::AttributeGraphicsChange;
};

// The same record under the arc inspector's names: "Close Arc" or "Open
// Arc", as its choice closes or opens the selection.
class ArcClosingChange : public ClosePathChange {
public:
    ArcClosingChange(GraphicView* view, bool closing)
        : ClosePathChange(view)
        , closing_(closing)
    {
    }
    QString changeName() const override { return operationName(closing_ ? "Close Arc" : "Open Arc"); }

private:
    bool closing_;
};

} // namespace moldra
