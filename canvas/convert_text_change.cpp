#include "canvas/convert_text_change.h"

#include "canvas/change_support.h"
#include "canvas/graphic_view.h"
#include "canvas/order_change_detail.h"

#include "graphics/graphic.h"

#include <algorithm>

namespace moldra {

MOLDRA_DEFINE_CLASS(ConvertTextGraphicsChange, GraphicsChange, 0)

QString ConvertTextGraphicsChange::changeName() const
{
    return operationName("Convert Text");
}

const ClassInfo* ConvertTextGraphicsChange::changeDetailClass() const
{
    return &OrderChangeDetail::staticClassInfo();
}

void ConvertTextGraphicsChange::saveBeforeChange()
{
    GraphicsChange::saveBeforeChange();
    GraphicView* view = graphicView();
    if (disabled() || !view)
        return;
    for (const auto& detail : changeDetails_)
        static_cast<OrderChangeDetail&>(*detail).recordGraphicPositionIn(view->glist());
}

void ConvertTextGraphicsChange::noteConversion(const GraphicList& converted, const GraphicList& made)
{
    converted_ = converted;
    made_ = made;
}

void ConvertTextGraphicsChange::undoDetails()
{
    GraphicView* view = graphicView();
    if (!view)
        return;
    view->removeGraphics(made_);
    // Back at their places, lowest place first, so each lands where it was.
    std::vector<std::pair<unsigned, std::shared_ptr<Graphic>>> places;
    for (const auto& detail : changeDetails_)
        if (std::find(converted_.begin(), converted_.end(), detail->graphicPtr()) != converted_.end())
            places.emplace_back(static_cast<OrderChangeDetail&>(*detail).graphicPosition(), detail->graphicPtr());
    std::sort(places.begin(), places.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    GraphicList& glist = view->glist();
    for (const auto& [place, graphic] : places) {
        const std::size_t index = std::min<std::size_t>(place, glist.size());
        glist.insert(glist.begin() + std::ptrdiff_t(index), graphic);
        graphic->select();
        graphic->wasAddedTo(view);
    }
    view->getSelection();
    view->cache(GraphicView::getBBoxOfArray(converted_));
}

void ConvertTextGraphicsChange::redoDetails()
{
    GraphicView* view = graphicView();
    if (!view)
        return;
    view->removeGraphics(converted_);
    view->addGraphics(made_);
}

} // namespace moldra
