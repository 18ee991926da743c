#include "canvas/change_support.h"

#include "canvas/canvas_roles.h"
#include "canvas/graphic_view.h"

#include "platform/geometry.h"
#include "platform/string_table.h"

namespace moldra {

QString operationName(const char* key)
{
    return localizedString(QStringLiteral("kestrinLibOperations"), QString::fromLatin1(key));
}

void flushCanvasWindow(GraphicView* view)
{
    // The canvas keeps its window flush to itself; an empty area redraws
    // nothing and only shows what the step drew.
    if (view)
        view->cacheAndFlush(Rect());
}

void reloadInspectorFrom(GraphicView* view)
{
    if (CanvasInspectorRole* inspector = canvasInspector())
        inspector->loadGraphic(view ? view->selectedGraphic() : nullptr);
}

} // namespace moldra
