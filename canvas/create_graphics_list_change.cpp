#include "canvas/create_graphics_list_change.h"

#include "canvas/change_support.h"
#include "canvas/graphic_view.h"

#include "graphics/graphic.h"

#include "platform/string_table.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(CreateGraphicsListChange, Change, 0)

CreateGraphicsListChange::CreateGraphicsListChange(GraphicView* view, GraphicList graphics)
    : graphicView_(view), graphics_(std::move(graphics))
{
    std::erase(graphics_, nullptr);
}

CreateGraphicsListChange::~CreateGraphicsListChange() = default;

QString CreateGraphicsListChange::changeName() const
{
    return localizedString(QStringLiteral("Moldra"), QStringLiteral("Autotrace"), QStringLiteral("Autotrace"));
}

void CreateGraphicsListChange::undoChange()
{
    if (GraphicView* view = graphicView()) {
        for (const std::shared_ptr<Graphic>& graphic : graphics_)
            graphic->deselect();
        view->removeGraphics(graphics_);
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
