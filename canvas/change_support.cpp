#include "canvas/change_support.h"

#include "canvas/canvas_roles.h"
#include "canvas/change.h"
#include "canvas/graphic_view.h"
#include "canvas/graphic_view_selection.h"

#include "framework/change_manager.h"

#include "platform/geometry.h"
#include "platform/string_table.h"

namespace moldra {

QString operationName(const char* key)
{
    return localizedString(QStringLiteral("kestrinLibOperations"), QString::fromLatin1(key));
}

void writeUnrecorded(Change& change, const std::function<void()>& write)
{
    ChangeManager* manager = change.changeManager();
    if (!manager) {
        write();
        return;
    }
    // Recording comes back on however the write ends.
    struct Resume {
        ChangeManager* manager;
        Change* change;
        ~Resume() { manager->enableChanges(change); }
    };
    manager->disableChanges(&change);
    const Resume resume { manager, &change };
    write();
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
        inspector->loadGraphic(view ? view->selection().selectedGraphic() : nullptr);
}

void reloadPageInspectorOf(GraphicView& view)
{
    if (CanvasInspectorRole* inspector = canvasInspector())
        inspector->updateGridInspectorForView(&view);
}

} // namespace moldra
