// One graphic's fill mode before a FillGraphicsChange, and the mode it had
// after the edit, read when the change is undone.
#pragma once

#include "canvas/change_detail.h"

namespace moldra {

class FillChangeDetail : public ChangeDetail {
    MOLDRA_OBJECT(FillChangeDetail)
public:
    void recordIt() override;
    void undoIt() override;
    void redoIt() override;
    // The graphic's mode differs from the change's (always for a change
    // made without a mode).
    bool personalChangeExpected() const override;

    int oldFillMode() const { return oldFillMode_; }
    int newFillMode() const { return newFillMode_; }

private:
    int oldFillMode_ = 0;
    int newFillMode_ = 0;
};

} // namespace moldra
