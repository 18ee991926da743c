#include "canvas/many_to_one_change.h"

#include "canvas/change_support.h"
#include "canvas/graphic_view.h"
#include "canvas/order_change_detail.h"

#include "graphics/graphic.h"

#include <algorithm>

namespace moldra {

MOLDRA_DEFINE_CLASS(ManyToOneChange, GraphicsChange, 0)
MOLDRA_DEFINE_CLASS(JoinPathsChange, ManyToOneChange, 0)

namespace {

// The details by the place they recorded, lowest first.
std::vector<OrderChangeDetail*> byPlace(const ChangeDetail::DetailList& details)
{
    std::vector<OrderChangeDetail*> ordered;
    for (const auto& d : details)
        if (auto* o = dynamic_cast<OrderChangeDetail*>(d.get()))
            ordered.push_back(o);
    std::stable_sort(ordered.begin(), ordered.end(),
        [](const OrderChangeDetail* a, const OrderChangeDetail* b) { return a->graphicPosition() < b->graphicPosition(); });
    return ordered;
}

} // namespace

QString ManyToOneChange::changeName() const
{
    return operationName("Group");
}

const ClassInfo* ManyToOneChange::changeDetailClass() const
{
    return &OrderChangeDetail::staticClassInfo();
}

void ManyToOneChange::saveBeforeChange()
{
    GraphicsChange::saveBeforeChange();
    GraphicView* view = graphicView();
    if (disabled() || !view)
        return;
    for (const auto& detail : changeDetails_)
        static_cast<OrderChangeDetail&>(*detail).recordGraphicPositionIn(view->glist());
}

void ManyToOneChange::noteGraphic(const std::shared_ptr<Graphic>& graphic)
{
    graphic_ = graphic;
    if (graphic)
        graphics_.push_back(graphic);
}

void ManyToOneChange::undoDetails()
{
    GraphicView* view = graphicView();
    if (!view)
        return;
    GraphicList& glist = view->glist();
    if (graphic_) {
        std::erase(view->selectedGraphics(), graphic_);
        std::erase(glist, graphic_);
        graphic_->deselect();
        graphic_->wasRemovedFrom(view);
    }
    // The replaced graphics come back selected, as they were when the
    // command took them.
    for (OrderChangeDetail* detail : byPlace(changeDetails_)) {
        const std::size_t at = std::min<std::size_t>(detail->graphicPosition(), glist.size());
        glist.insert(glist.begin() + std::ptrdiff_t(at), detail->graphicPtr());
        detail->graphic()->select();
        detail->graphic()->wasAddedTo(view);
    }
    view->getSelection();
    view->resetGroupInSlist();
}

void ManyToOneChange::redoDetails()
{
    GraphicView* view = graphicView();
    if (!view)
        return;
    GraphicList& glist = view->glist();
    for (const auto& detail : changeDetails_) {
        std::erase(view->selectedGraphics(), detail->graphicPtr());
        std::erase(glist, detail->graphicPtr());
        detail->graphic()->deselect();
        detail->graphic()->wasRemovedFrom(view);
    }
    if (graphic_) {
        glist.insert(glist.begin(), graphic_);
        graphic_->select();
        graphic_->wasAddedTo(view);
    }
    view->getSelection();
    view->resetGroupInSlist();
}

QString JoinPathsChange::changeName() const
{
    return operationName("Join Paths");
}

} // namespace moldra
