// One graphic's place in the page's graphics list, remembered before an edit
// that takes graphics off the page or reorders them, so that undo can put
// each back where it stood. A group keeps its place as one graphic.
#pragma once

#include "canvas/change_detail.h"

#include <memory>
#include <vector>

namespace moldra {

class OrderChangeDetail : public ChangeDetail {
    MOLDRA_OBJECT(OrderChangeDetail)
public:
    using GraphicList = std::vector<std::shared_ptr<Graphic>>;

    bool useNestedDetails() const override { return false; }
    // graphicPosition = the graphic's index in the list (the list's length
    // when it is not in it).
    void recordGraphicPositionIn(const GraphicList& list);
    unsigned graphicPosition() const { return graphicPosition_; }

private:
    unsigned graphicPosition_ = 0;
};

// Every detail (each an OrderChangeDetail) records its graphic's index in
// the list.
void recordPositionsIn(const ChangeDetail::DetailList& details, const OrderChangeDetail::GraphicList& list);
// Each detail's graphic put back at its recorded index, in detail order; a
// remembered place beyond the end (the list changed under the undo list)
// puts the graphic last rather than outside the list.
void insertAtRecordedPositions(const ChangeDetail::DetailList& details, OrderChangeDetail::GraphicList& list);

} // namespace moldra
