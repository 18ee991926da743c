// DocumentTyphra: Save To, through the product's own Save To panel and its
// accessory (the file type, and the whole page or the selection alone).

#include "product/document_typhra.h"

#include "product/app_typhra.h"

#include "canvas/graphic_view_kestrin.h"

#include "framework/string_helpers.h"

#include "platform/alert.h"
#include "platform/string_table.h"

namespace moldra {

SavePanel& DocumentTyphra::saveAsPanel()
{
    AppTyphra* app = AppTyphra::shared();
    return app ? app->saveAsPanel() : DocumentKestrin::saveAsPanel();
}

SavePanel& DocumentTyphra::saveToPanel()
{
    AppTyphra* app = AppTyphra::shared();
    return app ? app->saveToPanel() : DocumentKestrin::saveToPanel();
}

void DocumentTyphra::saveTo(Object*)
{
    clearEditor();
    const QString path = runSaveToPanel();
    if (path.isEmpty())
        return;
    const QString extension = pathExtension(path);
    AppTyphra* app = AppTyphra::shared();
    const bool selection = app && app->saveSelection();
    GraphicViewKestrin* page = currentPage();
    if ((extension == u"eps" || extension == u"tiff") && page) {
        const bool tiff = extension == u"tiff";
        // The selection alone when asked and there is one; else the page.
        const GraphicList list = selection && !page->hasEmptySelection() ? page->selectedGraphics() : page->glist();
        const QByteArray data = tiff ? page->dataForTIFFUsingList(list) : page->dataForPSUsingList(list);
        // A picture refused for a reason the user can act on says so.
        if (data.isNull() && !GraphicView::exportError().isEmpty()) {
            runAlert(kestrinLibText("Save To"), GraphicView::exportError(), kestrinLibText("OK"));
            return;
        }
        saveToUsingSelection(path, [&data](bool) { return data; }, selection);
    } else if (extension == QLatin1String(documentExtension)) {
        saveToFile(path);
    } else if (extension == u"moldraImage") {
        // The whole page unless the selection alone was asked for.
        if (!selection && page)
            page->selectAll(this);
        writeImageTo(path);
    }
}

} // namespace moldra
