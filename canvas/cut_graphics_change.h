// "Cut": the selection copied, then deleted, recorded as the deletion is.
#pragma once

#include "canvas/delete_graphics_change.h"

namespace moldra {

class CutGraphicsChange : public DeleteGraphicsChange {
    MOLDRA_OBJECT(CutGraphicsChange)
public:
    CutGraphicsChange() = default;
    explicit CutGraphicsChange(GraphicView* view) : DeleteGraphicsChange(view) { }

    QString changeName() const override;
};

} // namespace moldra
