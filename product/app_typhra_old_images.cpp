// Opening an image file of the earlier product ("TYimage"): one Super Text
// graphic placed in the front document.
#include "product/app_typhra.h"
#include "product/app_typhra_texts.h"

#include "effects/ty_graphic.h"

#include "canvas/create_graphics_change.h"
#include "canvas/graphic_view_kestrin.h"

#include "platform/alert.h"
#include "platform/window.h"
#include "product/document_typhra.h"

namespace moldra {

ObjectPtr AppTyphra::readOldImageFromFileIntoNew(const QString& path)
{
    Window* window = topDocument();
    DocumentTyphra* document = documentTYInWindow(window);
    GraphicViewKestrin* page = document ? document->currentPage() : nullptr;
    if (!page)
        return nullptr;
    if (const std::shared_ptr<TYGraphic> graphic = TYGraphic::newTYGfromTYImageFileAt(path, Point(50, 50))) {
        // Placed as a creation: the document knows it changed, and undo
        // takes the graphic away again.
        CreateGraphicsChange::insertRecorded(page, graphic);
    } else {
        runAlert(appTexts::kestrinLib(QStringLiteral("Open")), appTexts::kestrinLib(QStringLiteral("Can't open file.")),
            appTexts::kestrinLib(QStringLiteral("OK")));
    }
    window->makeKeyAndOrderFront();
    return document->shared_from_this();
}

} // namespace moldra
