// An effect shape (MRectangle, MRoundBox, MCircle) of a given size, as its
// creation leaves it: the outline rectangle set, the picture made ready,
// not selected and on no page.
#pragma once

#include "platform/geometry.h"

#include <memory>

namespace moldra::test {

template <class T>
std::shared_ptr<T> effectShape(const Rect& drawRect)
{
    auto g = std::make_shared<T>();
    g->init();
    g->setDrawRect(drawRect);
    g->setBounds(drawRect);
    g->getReadyToDisplay();
    g->deselect();
    return g;
}

} // namespace moldra::test
