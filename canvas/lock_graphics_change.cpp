/*
 * Reverses and repeats a lock by walking the inherited graphics_ list, with no per-graphic
 * details. Both directions first set the state of each graphic and then bring the page's flag and
 * selection into line.
 */
#include "canvas/lock_graphics_change.h"

#include "canvas/change_support.h"
#include "canvas/graphic_view.h"
#include "canvas/graphic_view_selection.h"

#include "graphics/graphic.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(LockGraphicsChange, GraphicsChange, 0)

LockGraphicsChange::~LockGraphicsChange() = default;

QString LockGraphicsChange::changeName() const
{
    return operationName("Lock");
}

void LockGraphicsChange::undoDetails()
{
    GraphicView* view = graphicView();
    if (!view)
        return;
    for (const auto& graphic : graphics_) {
        graphic->unlockGraphic();
        graphic->select();
    }
    view->resetLockedFlag();
    // Comes after the loop, so it finds each recorded graphic already unlocked and selected.
    view->getSelection();
}

void LockGraphicsChange::redoDetails()
{
    GraphicView* view = graphicView();
    if (!view)
        return;
    GraphicList& slist = view->selectedGraphics();
    for (const auto& graphic : graphics_) {
        graphic->lockGraphic();
        graphic->deselect();
        // Matches by pointer identity, and does nothing for a graphic that is not in the list.
        std::erase(slist, graphic);
    }
    view->resetLockedFlag();
    // Follows the loop because slist was edited directly.
    view->selection().resetGroupInSlist();
}

} // namespace moldra
