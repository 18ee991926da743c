/*
 * Records the insertion of one graphic and shares its ownership. The insertion runs between the
 * start and the end of the change, and an editing change begun in that span can be absorbed. Undo
 * and redo then run the absorbed change from here, in opposite orders around the page edit.
 */
#include "canvas/create_graphics_change.h"

#include "canvas/change_support.h"
#include "canvas/graphic_view.h"

#include "graphics/graphic.h"

#include "platform/format.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(CreateGraphicsChange, Change, 0)

CreateGraphicsChange::CreateGraphicsChange(GraphicView* view, std::shared_ptr<Graphic> graphic)
    : graphicView_(view), graphic_(std::move(graphic))
{
}

CreateGraphicsChange::~CreateGraphicsChange() = default;

std::shared_ptr<CreateGraphicsChange> CreateGraphicsChange::make(GraphicView* view, std::shared_ptr<Graphic> graphic)
{
    // A null view skips this test and still gets a change.
    if (view && view->respondsToAction("disallowUndo"))
        return nullptr;
    return std::make_shared<CreateGraphicsChange>(view, std::move(graphic));
}

void CreateGraphicsChange::insertRecorded(
    GraphicView* view, const std::shared_ptr<Graphic>& graphic, Responder* changedIn)
{
    const std::shared_ptr<CreateGraphicsChange> change = make(view, graphic);
    if (change)
        change->startChangeIn(changedIn ? changedIn : view);
    view->insertGraphic(graphic);
    // Ended only after the insertion, because an editing change can be taken over only while this
    // one is open.
    if (change)
        change->endChange();
}

QString CreateGraphicsChange::changeName() const
{
    // A graphic titled "Line" gives "New Line" in English; without a graphic the title part is
    // empty.
    return stringWithFormat(operationName("New %@"), graphic_ ? graphic_->title() : QString());
}

void CreateGraphicsChange::undoChange()
{
    if (startEditingChange_)
        startEditingChange_->undoChange();
    if (GraphicView* view = graphicView()) {
        view->removeGraphic(graphic_);
        reloadInspectorFrom(view);
    }
    Change::undoChange();
}

void CreateGraphicsChange::redoChange()
{
    if (GraphicView* view = graphicView()) {
        // The graphic must be on the page before the editing change reopens an editor on it.
        view->insertGraphic(graphic_);
        reloadInspectorFrom(view);
    }
    if (startEditingChange_)
        startEditingChange_->redoChange();
    Change::redoChange();
}

bool CreateGraphicsChange::incorporateChange(const std::shared_ptr<Change>& change)
{
    // A second editing change would have nowhere to go: it is refused like
    // any other.
    if (!change || startEditingChange_ || !change->isKindOf("StartEditingGraphicsChange"))
        return false;
    startEditingChange_ = change;
    return true;
}

} // namespace moldra
