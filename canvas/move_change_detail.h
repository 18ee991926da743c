// One graphic's part of a move: undo moves it by the change's undo vector,
// redo by its redo vector. A group moves as one graphic: no sub-details.
#pragma once

#include "canvas/change_detail.h"

namespace moldra {

class MoveChangeDetail : public ChangeDetail {
    MOLDRA_OBJECT(MoveChangeDetail)
public:
    bool useNestedDetails() const override { return false; }
    void undoDetail() override;
    void redoDetail() override;
};

} // namespace moldra
