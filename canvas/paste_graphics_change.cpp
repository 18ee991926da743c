/*
 * Moves one fixed list of graphics off a page and back on, as the undo and redo of a paste.
 * Without a view, both do nothing. After either, the selection's group is reset, once the lists
 * are final.
 */
#include "canvas/paste_graphics_change.h"

#include "canvas/change_support.h"
#include "canvas/graphic_view.h"
#include "canvas/graphic_view_selection.h"

#include "graphics/graphic.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(PasteGraphicsChange, GraphicsChange, 0)

PasteGraphicsChange::PasteGraphicsChange(GraphicView* view, const GraphicList& graphics)
    : GraphicsChange(view)
{
    graphics_ = graphics;
    // Nulls are dropped here because undo and redo dereference each entry unchecked.
    std::erase(graphics_, nullptr);
}

QString PasteGraphicsChange::changeName() const
{
    return operationName("Paste");
}

void PasteGraphicsChange::saveBeforeChange() { }

void PasteGraphicsChange::undoDetails()
{
    GraphicView* view = graphicView();
    if (!view)
        return;
    for (const std::shared_ptr<Graphic>& graphic : graphics_) {
        graphic->deselect();
        std::erase(view->selectedGraphics(), graphic);
        std::erase(view->glist(), graphic);
        graphic->wasRemovedFrom(view);
    }
    view->selection().resetGroupInSlist();
}

void PasteGraphicsChange::redoDetails()
{
    GraphicView* view = graphicView();
    if (!view)
        return;
    // Each goes in at the front, so the walk runs backwards: A, B, C are inserted as C, B, A and
    // end up as A, B, C.
    for (auto it = graphics_.rbegin(); it != graphics_.rend(); ++it) {
        (*it)->select();
        view->selectedGraphics().insert(view->selectedGraphics().begin(), *it);
        view->glist().insert(view->glist().begin(), *it);
        (*it)->wasAddedTo(view);
    }
    view->selection().resetGroupInSlist();
}

} // namespace moldra
