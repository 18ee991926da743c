/*
 * Moves a text in and out of in-place editing as undo steps. The beginning step only opens or
 * closes the editor and switches the application's mode, while the ending step also swaps the text
 * between two saved states. Those states are taken at different moments: one in the constructor,
 * the other when takeStateAfterEditing is called.
 */
#include "canvas/editing_graphics_changes.h"

#include "canvas/change_support.h"
#include "canvas/graphic_view.h"

#include "graphics/graphic.h"
#include "graphics/text_editing_role.h"

#include "framework/app_kestrin.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(StartEditingGraphicsChange, Change, 0)
MOLDRA_DEFINE_CLASS(EndEditingGraphicsChange, Change, 0)

namespace {

// Gives null for a null graphic as well as for one that cannot be edited in place, so callers test
// the result.
InPlaceEditingRole* editingRole(Graphic* graphic)
{
    return dynamic_cast<InPlaceEditingRole*>(graphic);
}

void startEditMode(short type)
{
    if (AppKestrin* app = AppKestrin::shared())
        app->startEditMode(type);
}

void endEditMode()
{
    if (AppKestrin* app = AppKestrin::shared())
        app->endEditMode();
}

} // namespace

StartEditingGraphicsChange::StartEditingGraphicsChange(std::shared_ptr<Graphic> graphic, short typeOfGraphic)
    : graphic_(std::move(graphic))
    , typeOfGraphic_(typeOfGraphic)
{
}

QString StartEditingGraphicsChange::changeName() const
{
    return operationName("Begin Editing");
}

void StartEditingGraphicsChange::undoChange()
{
    if (InPlaceEditingRole* text = editingRole(graphic_.get()))
        text->resignFieldEditor();
    endEditMode();
    Change::undoChange();
}

void StartEditingGraphicsChange::redoChange()
{
    // The mode first: choosing a tool ends any editing in the window, and
    // the editor must stay open.
    startEditMode(typeOfGraphic_);
    if (InPlaceEditingRole* text = editingRole(graphic_.get()))
        text->prepareFieldEditor();
    Change::redoChange();
}

EndEditingGraphicsChange::EndEditingGraphicsChange(GraphicView* view, std::shared_ptr<Graphic> graphic,
    short typeOfGraphic)
    : graphicView_(view)
    , graphic_(std::move(graphic))
    , typeOfGraphic_(typeOfGraphic)
{
    // Read at construction, so the change must be made while the text still holds the state from
    // when editing began.
    if (InPlaceEditingRole* text = editingRole(graphic_.get()))
        before_ = text->stateWhenEditingBegan();
}

void EndEditingGraphicsChange::takeStateAfterEditing()
{
    // Without this call after_ stays null, and redo leaves the text as undo restored it.
    if (InPlaceEditingRole* text = editingRole(graphic_.get()))
        after_ = text->editedTextState();
}

void EndEditingGraphicsChange::restore(const std::shared_ptr<const EditedTextState>& state)
{
    InPlaceEditingRole* text = editingRole(graphic_.get());
    if (!text || !state)
        return;
    // Taken before the text changes: if it shrinks from 100 to 60 points wide, the union still
    // repaints the 40 it gave up.
    const Rect was = graphic_->extendedBounds();
    text->restoreEditedTextState(*state);
    graphic_->getReadyToDisplay();
    if (GraphicView* view = graphicView())
        view->cacheAndFlush(unionRect(was, graphic_->extendedBounds()));
}

QString EndEditingGraphicsChange::changeName() const
{
    return operationName("End Editing");
}

void EndEditingGraphicsChange::undoChange()
{
    InPlaceEditingRole* text = editingRole(graphic_.get());
    // A text the edit emptied left the page: it comes back, with its text.
    if (text && text->isEmpty())
        if (GraphicView* view = graphicView())
            view->insertGraphic(graphic_);
    // Restored only after the emptiness test above, which needs the text as the edit left it;
    // restoring first would hide that it had left the page.
    restore(before_);
    // The mode first, as in redo of the beginning.
    startEditMode(typeOfGraphic_);
    if (text)
        text->prepareFieldEditor();
    Change::undoChange();
}

void EndEditingGraphicsChange::redoChange()
{
    InPlaceEditingRole* text = editingRole(graphic_.get());
    if (text)
        text->resignFieldEditor();
    // The editor is closed first, so the saved state goes into a text no longer being edited.
    restore(after_);
    endEditMode();
    // Tested after the restore, since the state the edit left decides whether the text leaves the
    // page.
    if (text && text->isEmpty())
        if (GraphicView* view = graphicView())
            view->removeGraphic(graphic_);
    Change::redoChange();
}

} // namespace moldra
