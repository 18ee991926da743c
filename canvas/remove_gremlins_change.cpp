/*
 * Takes stray graphics off a page and out of nested groups and records enough to reverse it.
 * removeGremlins walks a copy of the page list through clean, which calls itself for groups and
 * changes those at once; applyRemoval changes the page itself afterwards. Undo and redo work from
 * the two records, removed_ for the page and cleaned_ for groups, without running the stray test
 * again. Both hold shared pointers, so what was taken out stays alive while it is recorded. With
 * the view gone, only the base class's part of undo and redo runs.
 */
#include "canvas/remove_gremlins_change.h"

#include "canvas/change_support.h"
#include "canvas/graphic_view.h"
#include "canvas/graphic_view_selection.h"

#include "graphics/graphic.h"
#include "graphics/group.h"

#include <algorithm>
#include <cmath>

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

namespace {

// A removed graphic as the alert names it: its title and where it was.
QString describe(const Graphic& graphic, const Rect& onPage)
{
    return QStringLiteral("%1 at (%2, %3)")
        .arg(graphic.title())
        .arg(std::round(onPage.origin.x))
        .arg(std::round(onPage.origin.y));
}

} // namespace

int RemoveGremlinsChange::clean(GraphicList& list, bool page, const std::function<Rect(const Rect&)>& toPage,
    const StrayTest& isGremlin)
{
    int count = 0;
    // Going backwards keeps i equal to the graphic's place before the removal: with strays at 1
    // and 3, erasing 3 first leaves 1 where it was.
    for (std::size_t i = list.size(); i-- > 0;) {
        const std::shared_ptr<Graphic> graphic = list[i];
        const Rect onPage = graphic ? toPage(graphic->bounds()) : Rect();
        bool remove = !graphic || isGremlin(*graphic, onPage);
        // A stray group goes whole; its members are neither tested nor counted.
        if (!remove) {
            if (auto group = std::dynamic_pointer_cast<Group>(graphic)) {
                GraphicList members = group->subGraphics();
                const Group& frame = *group;
                const auto memberToPage = [&](const Rect& r) {
                    return toPage(frame.componentsInPageCoordinates() ? r : frame.pageRectOfLocal(r));
                };
                const int inside = clean(members, false, memberToPage, isGremlin);
                if (inside > 0) {
                    // The old members and frame have to be read before the two calls below replace
                    // them.
                    Cleaned cleaned { group, group->subGraphics(), members, group->frame(), Rect(), Point() };
                    group->setSubGraphics(members);
                    cleaned.shift = group->fitFrameToComponents();
                    cleaned.frameAfter = group->frame();
                    cleaned_.push_back(std::move(cleaned));
                    // A group of three strays adds 3 here and 1 more below for itself, 4 in all.
                    count += inside;
                    remove = members.empty();
                }
            }
        }
        if (!remove)
            continue;
        ++count;
        if (graphic)
            descriptions_ << describe(*graphic, onPage);
        if (page && graphic)
            removed_.push_back({ graphic, i });
        list.erase(list.begin() + std::ptrdiff_t(i));
    }
    return count;
}

int RemoveGremlinsChange::removeGremlins(const StrayTest& isGremlin)
{
    GraphicView* view = graphicView_.data();
    if (!view)
        return 0;
    removed_.clear();
    cleaned_.clear();
    descriptions_.clear();
    // The groups are cleaned and fitted as the walk meets them (a group is
    // fitted round its members after they were); the page's list after.
    GraphicList list = view->glist();
    const int count = clean(list, true, [](const Rect& r) { return r; }, isGremlin);
    // Walked from the back: the places were taken back to front.
    std::reverse(removed_.begin(), removed_.end());
    applyRemoval(*view);
    return count;
}

void RemoveGremlinsChange::moveMembers(const GraphicList& members, Point by)
{
    if (by == Point(0, 0))
        return;
    const Graphic::ExactMoves exact;
    for (const auto& member : members)
        member->moveBy(&by);
}

void RemoveGremlinsChange::undoChange()
{
    if (GraphicView* view = graphicView_.data()) {
        // The groups round others first: a group's members go back to
        // where they were in it before its inner groups take back theirs.
        for (auto it = cleaned_.rbegin(); it != cleaned_.rend(); ++it) {
            // Only the members that stayed are moved back, as the others were already out of the
            // group when it was fitted. A shift of (5, -3) is undone by (-5, 3).
            moveMembers(it->after, Point(-it->shift.x, -it->shift.y));
            it->group->setSubGraphics(it->before);
            it->group->setFrameKeepingScale(it->frameBefore);
        }
        GraphicList& glist = view->glist();
        for (const Removed& removed : removed_) {
            // Goes in with the lowest place first, so that earlier inserts have already made room
            // for later ones. A place beyond the end of a shorter list becomes the end.
            glist.insert(glist.begin() + std::ptrdiff_t(std::min(removed.index, glist.size())), removed.graphic);
            removed.graphic->wasAddedTo(view);
        }
        view->getSelection();
        view->selection().resetGroupInSlist();
        redisplay();
    }
    Change::undoChange();
}

// Shared by the first run and by redo. Graphics are matched by pointer, so one that is not
// selected leaves the selection list unchanged.
void RemoveGremlinsChange::applyRemoval(GraphicView& view)
{
    for (const Removed& removed : removed_) {
        std::erase(view.glist(), removed.graphic);
        std::erase(view.selectedGraphics(), removed.graphic);
        removed.graphic->wasRemovedFrom(&view);
    }
    view.selection().resetGroupInSlist();
    redisplay();
}

void RemoveGremlinsChange::redoChange()
{
    if (GraphicView* view = graphicView_.data()) {
        // Inner groups come first here, the reverse of undo. The recorded shift and frame are
        // applied rather than fitting the group again.
        for (const Cleaned& cleaned : cleaned_) {
            cleaned.group->setSubGraphics(cleaned.after);
            moveMembers(cleaned.after, cleaned.shift);
            cleaned.group->setFrameKeepingScale(cleaned.frameAfter);
        }
        applyRemoval(*view);
    }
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
