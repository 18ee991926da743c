// One graphic's line cap before a LineCapGraphicsChange.
#pragma once

#include "canvas/change_detail.h"

namespace moldra {

class LineCapChangeDetail : public ChangeDetail {
    MOLDRA_OBJECT(LineCapChangeDetail)
public:
    void recordIt() override;
    void undoIt() override;
    // The change's line cap.
    void redoIt() override;
    // The graphic's line cap differs from the change's.
    bool personalChangeExpected() const override;

    int oldLineCap() const { return oldLineCap_; }

private:
    int oldLineCap_ = 0;
};

} // namespace moldra
