/*
 * Adds or removes a fixed list of graphics as one undo step, holding shared ownership of them. If
 * the view has been destroyed, undo and redo skip the page and only the base class's part runs.
 */
#include "canvas/create_graphics_list_change.h"

#include "canvas/change_support.h"
#include "canvas/graphic_view.h"

#include "graphics/graphic.h"

#include "framework/change_manager.h"
#include "platform/string_table.h"
#include "platform/window.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(CreateGraphicsListChange, Change, 0)

CreateGraphicsListChange::CreateGraphicsListChange(GraphicView* view, GraphicList graphics)
    : graphicView_(view), graphics_(std::move(graphics))
{
    // Nulls are dropped here because undo calls each entry without testing it.
    std::erase(graphics_, nullptr);
}

CreateGraphicsListChange::~CreateGraphicsListChange() = default;

bool CreateGraphicsListChange::startChangeIn(Responder* view)
{
    // If the view, its window or a change manager as delegate is absent, the usual search from the
    // given responder takes over.
    if (GraphicView* page = graphicView())
        if (Window* window = page->window())
            if (auto* manager = dynamic_cast<ChangeManager*>(window->delegate()))
                return startChangeInManager(manager);
    return Change::startChangeIn(view);
}

QString CreateGraphicsListChange::changeName() const
{
    return localizedString(QStringLiteral("Moldra"), QStringLiteral("Autotrace"), QStringLiteral("Autotrace"));
}

void CreateGraphicsListChange::undoChange()
{
    if (GraphicView* view = graphicView()) {
        // Deselected before removal, so none stays marked as selected while off the page.
        for (const std::shared_ptr<Graphic>& graphic : graphics_)
            graphic->deselect();
        view->removeGraphics(graphics_);
        // Reloaded after the list has changed, so the inspector reads the new selection.
        reloadInspectorFrom(view);
    }
    Change::undoChange();
}

void CreateGraphicsListChange::redoChange()
{
    if (GraphicView* view = graphicView()) {
        view->addGraphics(graphics_);
        reloadInspectorFrom(view);
    }
    Change::redoChange();
}

} // namespace moldra
