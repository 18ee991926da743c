// One graphic's bounds before and after an edit of its geometry (align,
// distribute, dimensions, natural size). The bounds after are read again at
// every undo, so redo puts back whatever the edit had made. A group is one
// graphic here: no sub-details.
#pragma once

#include "canvas/change_detail.h"

#include "platform/geometry.h"

namespace moldra {

class DimensionsChangeDetail : public ChangeDetail {
    MOLDRA_OBJECT(DimensionsChangeDetail)
public:
    bool useNestedDetails() const override { return false; }
    void recordDetail() override;
    void undoDetail() override;
    void redoDetail() override;

    Rect oldBounds() const { return oldBounds_; }
    Rect newBounds() const { return newBounds_; }

private:
    Rect oldBounds_;
    Rect newBounds_;
};

} // namespace moldra
