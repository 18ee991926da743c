#include "canvas/remove_gremlins_change.h"

#include "canvas/change_support.h"
#include "canvas/graphic_view.h"

#include "graphics/graphic.h"
#include "graphics/group.h"

#include <algorithm>

namespace moldra {

MOLDRA_DEFINE_CLASS(RemoveGremlinsChange, Change, 0)

RemoveGremlinsChange::RemoveGremlinsChange(GraphicView* view)
    : graphicView_(view)
{
}

QString RemoveGremlinsChange::changeName() const
{
    return operationName("Remove Stray Graphics");
}

int RemoveGremlinsChange::clean(GraphicList& list, bool page, const std::function<bool(const Graphic&)>& isGremlin)
{
    int count = 0;
    for (std::size_t i = list.size(); i-- > 0;) {
        const std::shared_ptr<Graphic> graphic = list[i];
        bool remove = !graphic || isGremlin(*graphic);
        if (!remove) {
            if (auto group = std::dynamic_pointer_cast<Group>(graphic)) {
                GraphicList members = group->subGraphics();
                const int inside = clean(members, false, isGremlin);
                if (inside > 0) {
                    cleaned_.push_back({ group, group->subGraphics(), members });
                    group->setSubGraphics(members);
                    count += inside;
                    remove = members.empty();
                }
            }
        }
        if (!remove)
            continue;
        ++count;
        if (page && graphic)
            removed_.push_back({ graphic, i });
        list.erase(list.begin() + std::ptrdiff_t(i));
    }
    return count;
}

int RemoveGremlinsChange::removeGremlins(const std::function<bool(const Graphic&)>& isGremlin)
{
    GraphicView* view = graphicView_.data();
    if (!view)
        return 0;
    removed_.clear();
    cleaned_.clear();
    GraphicList list = view->glist();
    const int count = clean(list, true, isGremlin);
    // Walked from the back: the places were taken back to front.
    std::reverse(removed_.begin(), removed_.end());
    applyRemoval(*view);
    return count;
}

void RemoveGremlinsChange::undoChange()
{
    if (GraphicView* view = graphicView_.data()) {
        for (auto it = cleaned_.rbegin(); it != cleaned_.rend(); ++it)
            it->group->setSubGraphics(it->before);
        GraphicList& glist = view->glist();
        for (const Removed& removed : removed_) {
            glist.insert(glist.begin() + std::ptrdiff_t(std::min(removed.index, glist.size())), removed.graphic);
            removed.graphic->wasAddedTo(view);
        }
        view->getSelection();
        view->resetGroupInSlist();
        redisplay();
    }
    Change::undoChange();
}

void RemoveGremlinsChange::applyRemoval(GraphicView& view)
{
    for (const Cleaned& cleaned : cleaned_)
        cleaned.group->setSubGraphics(cleaned.after);
    for (const Removed& removed : removed_) {
        std::erase(view.glist(), removed.graphic);
        std::erase(view.selectedGraphics(), removed.graphic);
        removed.graphic->wasRemovedFrom(&view);
    }
    view.resetGroupInSlist();
    redisplay();
}

void RemoveGremlinsChange::redoChange()
{
    if (GraphicView* view = graphicView_.data())
        applyRemoval(*view);
    Change::redoChange();
}

void RemoveGremlinsChange::redisplay()
{
    GraphicView* view = graphicView_.data();
    // Groups that lost members draw anew.
    for (const Cleaned& cleaned : cleaned_)
        cleaned.group->freeCache();
    view->cleanUpDirt(view);
}

} // namespace moldra
