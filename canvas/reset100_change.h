// "Reset All": the scale and rotation inspector's reset of the selected
// graphics to scale 1, no rotation and no mirroring (revertToDefaultMatrix).
#pragma once

#include "canvas/simple_graphics_change.h"

namespace moldra {

class Reset100Change : public SimpleGraphicsChange {
    MOLDRA_OBJECT(Reset100Change)
public:
    using SimpleGraphicsChange::SimpleGraphicsChange;
    Reset100Change() = default;
    ~Reset100Change() override;

    QString changeName() const override;
    const ClassInfo* changeDetailClass() const override;
};

} // namespace moldra
