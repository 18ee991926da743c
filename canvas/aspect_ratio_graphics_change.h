// "Natural Size": the selected graphics sized to their natural aspect
// ratio. Each graphic's bounds are recorded when the change starts and put
// back on undo; the bounds after are read at every undo.
#pragma once

#include "canvas/simple_graphics_change.h"

namespace moldra {

class AspectRatioGraphicsChange : public SimpleGraphicsChange {
    MOLDRA_OBJECT(AspectRatioGraphicsChange)
public:
    using SimpleGraphicsChange::SimpleGraphicsChange;
    AspectRatioGraphicsChange() = default;
    ~AspectRatioGraphicsChange() override;

    QString changeName() const override;
    const ClassInfo* changeDetailClass() const override;
};

} // namespace moldra
