/*
 * Keeps the background colour from before and after a change and writes one or the other back
 * through the view's own setter.
 */
#include "canvas/view_color_change.h"

#include "canvas/change_support.h"
#include "canvas/graphic_view_kestrin.h"

#include "framework/change_manager.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(ViewColorChange, Change, 0)

namespace {

// The background belongs to the framework's layer of the canvas.
GraphicViewKestrin* page(GraphicView* view)
{
    // A null view, or one of another class, gives null here.
    return dynamic_cast<GraphicViewKestrin*>(view);
}

} // namespace

ViewColorChange::ViewColorChange(GraphicView* view) : graphicView_(view) { }

ViewColorChange::~ViewColorChange() = default;

QString ViewColorChange::changeName() const
{
    return operationName("Page Color");
}

Color ViewColorChange::read() const
{
    const GraphicViewKestrin* view = page(graphicView());
    // White stands in when there is no such page; write does nothing in that case.
    return view ? view->bgColor() : Color::white();
}

void ViewColorChange::write(const Color& color)
{
    GraphicViewKestrin* view = page(graphicView());
    if (!view)
        return;
    ChangeManager* manager = changeManager();
    // The manager is fetched once, so the disabling before the setter and the enabling after it go
    // to the same object.
    if (manager)
        manager->disableChanges(this);
    view->setBgColor(color);
    if (manager)
        manager->enableChanges(this);
}

void ViewColorChange::saveBeforeChange()
{
    oldGray_ = read();
}

void ViewColorChange::saveAfterChange()
{
    newGray_ = read();
}

void ViewColorChange::undoChange()
{
    write(oldGray_);
    Change::undoChange();
}

void ViewColorChange::redoChange()
{
    write(newGray_);
    Change::redoChange();
}

} // namespace moldra
