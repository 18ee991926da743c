// One graphic's arrow mode before an ArrowGraphicsChange.
#pragma once

#include "canvas/change_detail.h"

namespace moldra {

class ArrowChangeDetail : public ChangeDetail {
    MOLDRA_OBJECT(ArrowChangeDetail)
public:
    void recordIt() override;
    void undoIt() override;
    // The change's mode.
    void redoIt() override;
    // The graphic's mode differs from the change's.
    bool personalChangeExpected() const override;

    int oldLineArrow() const { return oldLineArrow_; }

private:
    int oldLineArrow_ = 0;
};

} // namespace moldra
