// One graphic's line join before a LineJoinGraphicsChange.
#pragma once

#include "canvas/change_detail.h"

namespace moldra {

class LineJoinChangeDetail : public ChangeDetail {
    MOLDRA_OBJECT(LineJoinChangeDetail)
public:
    void recordIt() override;
    void undoIt() override;
    // The change's line join.
    void redoIt() override;
    // The graphic's line join differs from the change's.
    bool personalChangeExpected() const override;

    int oldLineJoin() const { return oldLineJoin_; }

private:
    int oldLineJoin_ = 0;
};

} // namespace moldra
