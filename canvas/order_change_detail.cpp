/*
 * Remembers where graphics stand in a list and puts them back there. Positions must be recorded
 * before the graphics are taken out, and put back lowest first, since each index counts those
 * before it.
 */
#include "canvas/order_change_detail.h"

#include <algorithm>

namespace moldra {

MOLDRA_DEFINE_CLASS(OrderChangeDetail, ChangeDetail, 0)

void OrderChangeDetail::recordGraphicPositionIn(const GraphicList& list)
{
    const auto it = std::find(list.begin(), list.end(), graphicPtr());
    graphicPosition_ = unsigned(it - list.begin());
}

void recordPositionsIn(const ChangeDetail::DetailList& details, const OrderChangeDetail::GraphicList& list)
{
    for (const auto& detail : details)
        static_cast<OrderChangeDetail&>(*detail).recordGraphicPositionIn(list);
}

void insertAtRecordedPositions(const ChangeDetail::DetailList& details, OrderChangeDetail::GraphicList& list)
{
    for (const auto& detail : details) {
        // From A B C D, B and D record 1 and 3; A C becomes A B C, then A B C D.
        const std::size_t index
            = std::min<std::size_t>(static_cast<OrderChangeDetail&>(*detail).graphicPosition(), list.size());
        list.insert(list.begin() + std::ptrdiff_t(index), detail->graphicPtr());
    }
}

} // namespace moldra
