/*
 * Keeps the page title from before and after a change and writes one or the other back through the
 * view's own setter.
 */
#include "canvas/view_name_change.h"

#include "canvas/change_support.h"
#include "canvas/graphic_view.h"

#include "framework/change_manager.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(ViewNameChange, Change, 0)

ViewNameChange::ViewNameChange(GraphicView* view) : graphicView_(view) { }

ViewNameChange::~ViewNameChange() = default;

QString ViewNameChange::changeName() const
{
    return operationName("Page Name");
}

QString ViewNameChange::read() const
{
    const GraphicView* view = graphicView();
    // An empty title and a missing view both come back as a null string, so the stored titles do
    // not tell them apart.
    if (!view || view->pageTitle().isEmpty())
        return QString();
    return view->pageTitle();
}

void ViewNameChange::write(const QString& title)
{
    GraphicView* view = graphicView();
    if (!view)
        return;
    ChangeManager* manager = changeManager();
    // Changes are disabled just for the setter; without a manager the title is still set.
    if (manager)
        manager->disableChanges(this);
    view->setPageTitle(title);
    if (manager)
        manager->enableChanges(this);
}

void ViewNameChange::saveBeforeChange()
{
    oldTitle_ = read();
}

void ViewNameChange::saveAfterChange()
{
    newTitle_ = read();
}

void ViewNameChange::undoChange()
{
    write(oldTitle_);
    Change::undoChange();
}

void ViewNameChange::redoChange()
{
    write(newTitle_);
    Change::redoChange();
}

} // namespace moldra
