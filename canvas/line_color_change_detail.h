// One graphic's line colour and outline state before a
// LineColorGraphicsChange. Both are kept: the change sets the colour and
// turns the outline on, and undo must give back both.
#pragma once

#include "canvas/change_detail.h"

#include "platform/color.h"

namespace moldra {

class LineColorChangeDetail : public ChangeDetail {
    MOLDRA_OBJECT(LineColorChangeDetail)
public:
    void recordIt() override;
    void undoIt() override;
    // The change's colour, outline on.
    void redoIt() override;
    // The graphic's line colour differs from the change's, or its outline
    // is off (the change turns it on).
    bool personalChangeExpected() const override;

    bool oldIsOutlined() const { return oldIsOutlined_; }
    const Color& oldLineColor() const { return oldLineColor_; }

private:
    bool oldIsOutlined_ = false;
    Color oldLineColor_;
};

} // namespace moldra
