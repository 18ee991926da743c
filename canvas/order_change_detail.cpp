#include "canvas/order_change_detail.h"

#include <algorithm>

namespace moldra {

MOLDRA_DEFINE_CLASS(OrderChangeDetail, ChangeDetail, 0)

void OrderChangeDetail::recordGraphicPositionIn(const GraphicList& list)
{
    const auto it = std::find(list.begin(), list.end(), graphicPtr());
    graphicPosition_ = unsigned(it - list.begin());
}

} // namespace moldra
