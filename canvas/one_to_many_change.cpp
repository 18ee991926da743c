/*
 * Swaps graphics for the ones made from them and back, holding the made ones by shared pointer so
 * they can return to the page. The command hands over its results through noteComponents before
 * any undo. OneToManyChange takes its first detail as the single source and reuses that place,
 * while MakeSplineChange handles several sources, listed through noteReplaced, and puts its
 * results at the front.
 */
#include "canvas/one_to_many_change.h"

#include "canvas/change_support.h"
#include "canvas/graphic_view.h"
#include "canvas/order_change_detail.h"

#include "graphics/graphic.h"

#include <algorithm>

namespace moldra {

MOLDRA_DEFINE_CLASS(OneToManyChange, PlacedGraphicsChange, 0)
MOLDRA_DEFINE_CLASS(SplitPathChange, OneToManyChange, 0)
MOLDRA_DEFINE_CLASS(MakeSplineChange, OneToManyChange, 0)
MOLDRA_DEFINE_CLASS(MakeOutlineChange, MakeSplineChange, 0)

void OneToManyChange::noteComponents(const GraphicList& made)
{
    for (const auto& g : made) {
        if (!g)
            continue;
        // madeGraphics_ drives undo and redo and may be reordered; graphics_ is the inherited
        // list. Both are appended to, so repeated calls add up.
        madeGraphics_.push_back(g);
        graphics_.push_back(g);
    }
}

void OneToManyChange::orderMadeAsIn(const GraphicList& glist)
{
    // A graphic missing from glist gets the index glist.size() and sorts last, and the stable sort
    // keeps such graphics in their noted order. With glist X, B, A and made A, B the places are 2
    // and 1, giving B, A.
    auto place = [&glist](const std::shared_ptr<Graphic>& g) { return std::find(glist.begin(), glist.end(), g) - glist.begin(); };
    std::stable_sort(madeGraphics_.begin(), madeGraphics_.end(),
        [&](const std::shared_ptr<Graphic>& a, const std::shared_ptr<Graphic>& b) { return place(a) < place(b); });
}

void OneToManyChange::undoDetails()
{
    GraphicView* view = graphicView();
    if (!view || changeDetails_.empty())
        return;
    for (const auto& g : madeGraphics_)
        takeOff(*view, g);
    // The cast is unchecked, so the details of this change must be OrderChangeDetail objects.
    const auto& source = static_cast<OrderChangeDetail&>(*changeDetails_.front());
    // The made graphics are off by now, so the recorded position again counts the list as it was.
    putAt(*view, source.graphicPtr(), source.graphicPosition());
    rebuildSelection(*view);
}

void OneToManyChange::redoDetails()
{
    GraphicView* view = graphicView();
    if (!view || changeDetails_.empty())
        return;
    const auto& source = static_cast<OrderChangeDetail&>(*changeDetails_.front());
    takeOff(*view, source.graphicPtr());
    // Going backwards at one fixed place keeps the order: for A, B at place 3, B goes to 3, then A
    // goes to 3 and pushes B to 4.
    for (auto it = madeGraphics_.rbegin(); it != madeGraphics_.rend(); ++it)
        putAt(*view, *it, source.graphicPosition());
    rebuildSelection(*view);
}

QString SplitPathChange::changeName() const
{
    return operationName("Split Path");
}

QString MakeSplineChange::changeName() const
{
    return operationName("Make Spline");
}

QString MakeOutlineChange::changeName() const
{
    return operationName("Make Outlines");
}

// Redo takes off just the graphics noted here, so a selected graphic that was not noted stays on
// the page. Null is ignored.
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
    // The replaced graphics come back selected, as the command found them.
    for (OrderChangeDetail* d : detailsByPlace(&replaced_)) {
        d->graphic()->select();
        putAt(*view, d->graphicPtr(), d->graphicPosition());
    }
    rebuildSelection(*view);
}

void MakeSplineChange::redoDetails()
{
    GraphicView* view = graphicView();
    if (!view)
        return;
    // The flags are set on both sides before rebuildSelection, which works from them.
    for (const auto& g : replaced_) {
        takeOff(*view, g);
        g->deselect();
    }
    for (auto it = madeGraphics_.rbegin(); it != madeGraphics_.rend(); ++it) {
        (*it)->select();
        // Inserted from last to first at the front, so the first made graphic ends up at place 0;
        // the sources' places are not used.
        putAt(*view, *it, 0);
    }
    rebuildSelection(*view);
}

} // namespace moldra
