// One graphic's line width before a LineWidthGraphicsChange.
#pragma once

#include "canvas/change_detail.h"

namespace moldra {

class LineWidthChangeDetail : public ChangeDetail {
    MOLDRA_OBJECT(LineWidthChangeDetail)
public:
    void recordIt() override;
    void undoIt() override;
    // The change's current width (the latest of a merged run).
    void redoIt() override;
    // The graphic's width differs from the change's.
    bool personalChangeExpected() const override;

    float oldLineWidth() const { return oldLineWidth_; }

private:
    float oldLineWidth_ = 0;
};

} // namespace moldra
