#include "canvas/one_to_many_change.h"

#include "canvas/change_support.h"
#include "canvas/graphic_view.h"
#include "canvas/order_change_detail.h"

#include "graphics/graphic.h"

#include <algorithm>

namespace moldra {

MOLDRA_DEFINE_CLASS(OneToManyChange, GraphicsChange, 0)
MOLDRA_DEFINE_CLASS(SplitPathChange, OneToManyChange, 0)
MOLDRA_DEFINE_CLASS(MakeSplineChange, OneToManyChange, 0)

namespace {

void takeOff(GraphicView& view, const std::shared_ptr<Graphic>& graphic)
{
    std::erase(view.selectedGraphics(), graphic);
    std::erase(view.glist(), graphic);
    graphic->wasRemovedFrom(&view);
}

void putAt(GraphicView& view, const std::shared_ptr<Graphic>& graphic, std::size_t at)
{
    GraphicList& glist = view.glist();
    at = std::min(at, glist.size());
    glist.insert(glist.begin() + std::ptrdiff_t(at), graphic);
    graphic->wasAddedTo(&view);
}

} // namespace

const ClassInfo* OneToManyChange::changeDetailClass() const
{
    return &OrderChangeDetail::staticClassInfo();
}

void OneToManyChange::saveBeforeChange()
{
    GraphicsChange::saveBeforeChange();
    GraphicView* view = graphicView();
    if (disabled() || !view)
        return;
    for (const auto& detail : changeDetails_)
        static_cast<OrderChangeDetail&>(*detail).recordGraphicPositionIn(view->glist());
}

void OneToManyChange::noteComponents(const GraphicList& made)
{
    for (const auto& g : made) {
        if (!g)
            continue;
        madeGraphics_.push_back(g);
        graphics_.push_back(g);
    }
}

void OneToManyChange::undoDetails()
{
    GraphicView* view = graphicView();
    if (!view || changeDetails_.empty())
        return;
    for (const auto& g : madeGraphics_)
        takeOff(*view, g);
    const auto& source = static_cast<OrderChangeDetail&>(*changeDetails_.front());
    putAt(*view, source.graphicPtr(), source.graphicPosition());
    view->getSelection();
    view->resetGroupInSlist();
}

void OneToManyChange::redoDetails()
{
    GraphicView* view = graphicView();
    if (!view || changeDetails_.empty())
        return;
    const auto& source = static_cast<OrderChangeDetail&>(*changeDetails_.front());
    takeOff(*view, source.graphicPtr());
    for (auto it = madeGraphics_.rbegin(); it != madeGraphics_.rend(); ++it)
        putAt(*view, *it, source.graphicPosition());
    view->getSelection();
    view->resetGroupInSlist();
}

QString SplitPathChange::changeName() const
{
    return operationName("Split Path");
}

QString MakeSplineChange::changeName() const
{
    return operationName("Make Spline");
}

void MakeSplineChange::noteReplaced(const std::shared_ptr<Graphic>& graphic)
{
    if (graphic)
        replaced_.push_back(graphic);
}

void MakeSplineChange::undoDetails()
{
    GraphicView* view = graphicView();
    if (!view)
        return;
    for (const auto& g : madeGraphics_) {
        takeOff(*view, g);
        g->deselect();
    }
    std::vector<OrderChangeDetail*> details;
    for (const auto& d : changeDetails_)
        if (std::find(replaced_.begin(), replaced_.end(), d->graphicPtr()) != replaced_.end())
            details.push_back(static_cast<OrderChangeDetail*>(d.get()));
    std::stable_sort(details.begin(), details.end(),
        [](const OrderChangeDetail* a, const OrderChangeDetail* b) { return a->graphicPosition() < b->graphicPosition(); });
    // The replaced graphics come back selected, as the command found them.
    for (OrderChangeDetail* d : details) {
        d->graphic()->select();
        putAt(*view, d->graphicPtr(), d->graphicPosition());
    }
    view->getSelection();
    view->resetGroupInSlist();
}

void MakeSplineChange::redoDetails()
{
    GraphicView* view = graphicView();
    if (!view)
        return;
    for (const auto& g : replaced_) {
        takeOff(*view, g);
        g->deselect();
    }
    for (auto it = madeGraphics_.rbegin(); it != madeGraphics_.rend(); ++it) {
        (*it)->select();
        putAt(*view, *it, 0);
    }
    view->getSelection();
    view->resetGroupInSlist();
}

} // namespace moldra
