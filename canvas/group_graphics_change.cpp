/*
 * Swaps graphics on a page for the group made of them, and back. saveBeforeChange records places
 * and layers, then noteGroup supplies the group and the distance its members moved; without a
 * group, undo and redo leave the page alone. Both replace the base class's redraw, because the
 * group is not among graphics_ and its box has to be joined with the members' box. The group is
 * kept alive here while it is off the page.
 */
#include "canvas/group_graphics_change.h"

#include "canvas/change_support.h"
#include "canvas/graphic_view.h"
#include "canvas/graphic_view_selection.h"
#include "canvas/order_change_detail.h"

#include "graphics/group.h"

#include <algorithm>
#include <cmath>

namespace moldra {

MOLDRA_DEFINE_CLASS(GroupGraphicsChange, PlacedGraphicsChange, 0)
MOLDRA_DEFINE_CLASS(BoxGroupGraphicsChange, GroupGraphicsChange, 0)
MOLDRA_DEFINE_CLASS(ClipGroupGraphicsChange, GroupGraphicsChange, 0)

GroupGraphicsChange::~GroupGraphicsChange() = default;

QString GroupGraphicsChange::changeName() const
{
    return operationName("Group");
}

QString BoxGroupGraphicsChange::changeName() const
{
    return operationName("Box Group");
}

QString ClipGroupGraphicsChange::changeName() const
{
    return operationName("Mask Group");
}

void GroupGraphicsChange::saveBeforeChange()
{
    PlacedGraphicsChange::saveBeforeChange();
    if (disabled() || !graphicView())
        return;
    // layers_ runs parallel to changeDetails_, not to graphics_, because undoDetails looks up both
    // with one index.
    layers_.clear();
    for (const auto& detail : changeDetails_)
        layers_.push_back(detail->graphic()->layerNumber());
}

void GroupGraphicsChange::noteGroup(std::shared_ptr<Group> group)
{
    group_ = std::move(group);
    if (group_) {
        // As Group::initListBounds moved every member.
        const Rect frame = group_->bounds();
        // Rounding up gives whole-number moves: a frame origin x of 10.3 gives ceil(-10.3) = -10,
        // so redo moves members by -10 and undo by +10.
        memberMove_ = Point(std::ceil(-frame.origin.x), std::ceil(-frame.origin.y));
    }
}

void GroupGraphicsChange::undoChange()
{
    if (GraphicView* view = graphicView(); view && group_) {
        // The group's box has to be read before the step, which moves the members the group still
        // lists.
        const Rect before = group_->extendedBounds();
        undoDetails();
        view->cache(unionRect(before, GraphicView::getBBoxOfArray(graphics_)));
        flushCanvasWindow(view);
        reloadInspectorFrom(view);
    }
    Change::undoChange();
}

void GroupGraphicsChange::redoChange()
{
    if (GraphicView* view = graphicView(); view && group_) {
        const Rect before = GraphicView::getBBoxOfArray(graphics_);
        redoDetails();
        view->cache(unionRect(before, group_->extendedBounds()));
        flushCanvasWindow(view);
        reloadInspectorFrom(view);
    }
    Change::redoChange();
}

void GroupGraphicsChange::undoDetails()
{
    GraphicView* view = graphicView();
    if (!view || !group_)
        return;
    GraphicList& glist = view->glist();
    GraphicList& slist = view->selectedGraphics();
    // The group leaves the page list first: the members' indices were recorded before it was
    // there, and it would shift those behind it by one.
    std::erase(glist, std::static_pointer_cast<Graphic>(group_));
    std::erase(slist, std::static_pointer_cast<Graphic>(group_));
    const bool cache = Group::componentsMayCacheOnPage();
    const Point back(-memberMove_.x, -memberMove_.y);
    const Graphic::ExactMoves exact;
    for (std::size_t i = 0; i < changeDetails_.size(); ++i) {
        const auto& detail = changeDetails_[i];
        const std::shared_ptr<Graphic> member = detail->graphicPtr();
        member->setGroup(nullptr);
        member->setCacheable(cache);
        member->moveBy(&back);
        if (i < layers_.size())
            member->setLayerNumber(layers_[i]);
        member->select();
    }
    // Members go back into the list after the loop has restored them all; getSelection follows,
    // when they are both selected and listed.
    insertAtRecordedPositions(changeDetails_, glist);
    view->getSelection();
    view->selection().resetGroupInSlist();
}

void GroupGraphicsChange::redoDetails()
{
    GraphicView* view = graphicView();
    if (!view || !group_)
        return;
    // Both names refer to the canvas's own lists, so erasing and inserting here changes the page
    // itself.
    GraphicList& glist = view->glist();
    GraphicList& slist = view->selectedGraphics();
    const Graphic::ExactMoves exact;
    for (const auto& detail : changeDetails_) {
        const std::shared_ptr<Graphic> member = detail->graphicPtr();
        member->setCacheable(false);
        member->deselect();
        std::erase(slist, member);
        std::erase(glist, member);
        member->moveBy(&memberMove_);
        member->setGroup(group_.get());
        member->setLayerNumber(group_->layerNumber());
    }
    group_->select();
    glist.insert(glist.begin(), group_);
    view->getSelection();
    view->selection().setGroupInSlist(true);
}

} // namespace moldra
