/*
 * Swaps selected groups and the graphics that replace them in the page list, keeping both sets so
 * that neither has to be rebuilt. saveBeforeChange fills groups_ and changeDetails_ in step and
 * gives components_ one empty slot per group, which noteComponentsOf fills afterwards. undoChange
 * and redoChange then pair groups_[i] with components_[i].
 */
#include "canvas/ungroup_graphics_change.h"

#include "canvas/change_support.h"
#include "canvas/graphic_view.h"
#include "canvas/graphic_view_selection.h"
#include "canvas/order_change_detail.h"

#include "graphics/graphic.h"

#include "platform/string_table.h"

#include <algorithm>

namespace moldra {

MOLDRA_DEFINE_CLASS(UngroupGraphicsChange, Change, 0)

UngroupGraphicsChange::UngroupGraphicsChange(GraphicView* view) : graphicView_(view) { }

UngroupGraphicsChange::~UngroupGraphicsChange() = default;

QString UngroupGraphicsChange::changeName() const
{
    return localizedString(QStringLiteral("Operations"), QStringLiteral("Ungroup"));
}

const ClassInfo* UngroupGraphicsChange::changeDetailClass() const
{
    return &OrderChangeDetail::staticClassInfo();
}

void UngroupGraphicsChange::saveBeforeChange()
{
    groups_.clear();
    changeDetails_.clear();
    components_.clear();
    GraphicView* view = graphicView_.data();
    if (!view) {
        disable();
        return;
    }
    for (const std::shared_ptr<Graphic>& graphic : view->selectedGraphics()) {
        if (!view->isGroupLike(graphic.get()))
            continue;
        groups_.push_back(graphic);
        changeDetails_.push_back(makeChangeDetail(*changeDetailClass(), graphic, nullptr));
    }
    recordPositionsIn(changeDetails_, view->glist());
    components_.resize(groups_.size());
    if (groups_.empty())
        disable();
}

// Needs saveBeforeChange to have run, since the group is looked up by address in groups_; a group
// that is not there is ignored.
void UngroupGraphicsChange::noteComponentsOf(const Graphic* group, GraphicList components)
{
    for (std::size_t i = 0; i < groups_.size(); ++i)
        if (groups_[i].get() == group)
            components_[i] = std::move(components);
}

void UngroupGraphicsChange::undoChange()
{
    if (GraphicView* view = graphicView_.data()) {
        GraphicList& glist = view->glist();
        GraphicList& slist = view->selectedGraphics();
        // Starts from the groups' area and grows by that of the copies, so the redraw covers both
        // what goes and what comes back.
        Rect box = GraphicView::getBBoxOfArray(groups_);
        for (std::size_t i = 0; i < groups_.size(); ++i) {
            // The copies leave before the groups return, because the recorded indices count the
            // page without them: [A, c1, c2, B] becomes [A, B], and a group recorded at 1 gives
            // [A, G, B].
            for (const auto& c : components_[i]) {
                box = unionRect(box, c->extendedBounds());
                std::erase(glist, c);
                std::erase(slist, c);
            }
            groups_[i]->select();
        }
        insertAtRecordedPositions(changeDetails_, glist);
        view->getSelection();
        view->selection().setGroupInSlist(true);
        view->cache(box);
        flushCanvasWindow(view);
        reloadInspectorFrom(view);
    }
    Change::undoChange();
}

void UngroupGraphicsChange::redoChange()
{
    if (GraphicView* view = graphicView_.data()) {
        GraphicList& glist = view->glist();
        GraphicList& slist = view->selectedGraphics();
        Rect box = GraphicView::getBBoxOfArray(groups_);
        for (std::size_t i = 0; i < groups_.size(); ++i) {
            // Searched anew, because each replacement shifts what follows: in [G, H], two
            // components for G move H from 1 to 2.
            const auto at = std::find(glist.begin(), glist.end(), groups_[i]);
            if (at == glist.end())
                continue;
            // Kept as a number, since the erase invalidates the iterator.
            const std::ptrdiff_t index = at - glist.begin();
            glist.erase(at);
            std::erase(slist, groups_[i]);
            glist.insert(glist.begin() + index, components_[i].begin(), components_[i].end());
            box = unionRect(box, GraphicView::getBBoxOfArray(components_[i]));
        }
        view->getSelection();
        view->selection().resetGroupInSlist();
        view->cache(box);
        flushCanvasWindow(view);
        reloadInspectorFrom(view);
    }
    // Reached even when the view is gone.
    Change::redoChange();
}

} // namespace moldra
