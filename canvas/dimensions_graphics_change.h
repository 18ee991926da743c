// "Dimensions": an edit of the bounds of the selected graphics. Each
// graphic's bounds are recorded when the change starts and put back on undo;
// the bounds after are read at every undo.
#pragma once

#include "canvas/simple_graphics_change.h"

namespace moldra {

class DimensionsGraphicsChange : public SimpleGraphicsChange {
    MOLDRA_OBJECT(DimensionsGraphicsChange)
public:
    using SimpleGraphicsChange::SimpleGraphicsChange;
    DimensionsGraphicsChange() = default;
    ~DimensionsGraphicsChange() override;

    QString changeName() const override;
    const ClassInfo* changeDetailClass() const override;
};

} // namespace moldra
