// The document's menu items: which are enabled, and the titles that say
// what the item will do.
#include "product/document_typhra.h"
#include "product/document_pages.h"

#include "canvas/graphic_view_kestrin.h"
#include "canvas/graphic_view_selection.h"
#include "graphics/graphic.h"
#include "platform/menu_item.h"
#include "platform/pasteboard.h"
#include "platform/string_table.h"

#include <string_view>

namespace moldra {

namespace {

// Whether the general pasteboard holds the program's graphics; asked again
// only when the pasteboard changed since.
bool pasteboardOffersGraphics()
{
    static int seenChangeCount = -1;
    static bool offers = false;
    const Pasteboard& pasteboard = Pasteboard::generalPasteboard();
    if (pasteboard.changeCount() != seenChangeCount) {
        seenChangeCount = pasteboard.changeCount();
        offers = pasteboard.includesType(QString::fromLatin1(kGraphicsListPboardType));
    }
    return offers;
}

} // namespace

bool DocumentTyphra::validateMenuItem(MenuItem& item)
{
    const std::string& action = item.action();
    GraphicViewKestrin* page = currentPage();
    const bool pageEmpty = !page || page->isEmpty();
    // An item whose command nobody answers yet (page operations, the web
    // export, effects, images of the selection) stays disabled whatever the
    // table says; it comes alive with the command.
    const auto answered = [this, &action](bool condition) { return condition && respondsToAction(action); };

    if (action == "saveTemplate:" || action == "save:")
        return answered(true);
    // An empty page prints nothing.
    if (action == "printDocument:")
        return answered(!pageEmpty || numberPages() > 1);
    if (action == "showOrHideTools:") {
        updateMenuCellWith(item, moldraText(toolsHidden_ ? "Show Tools" : "Hide Tools"));
        return true;
    }
    if (action == "saveFX:") {
        Graphic* selected = page ? page->selection().selectedGraphic() : nullptr;
        return answered(selected && selected->isKindOf("MetaGraphic"));
    }
    if (action == "saveHTML:")
        return answered(isHTML_);
    if (action == "changeShowTables:") {
        updateMenuCellWith(item, moldraText(showTables_ ? "Hide Table Preview" : "Show Table Preview"));
        return answered(!pageEmpty && isHTML_);
    }
    if (action == "changeIsHTML:") {
        updateMenuCellWith(item, moldraText(isHTML_ ? "Forget HTML" : "Make Doc HTML"));
        return answered(true);
    }
    if (action == "alignToTable:")
        return answered(isHTML_ && !pageEmpty);
    if (action == "saveImage:")
        return answered(page && !page->selectedGraphics().empty());
    if (action == "saveAs:")
        return haveSavedDocument_ || !pageEmpty;
    if (action == "saveTo:")
        return !pageEmpty;
    if (action == "nextPage:")
        return answered(currentPageNumber() < numberPages());
    if (action == "previousPage:")
        return answered(currentPageNumber() > 1);
    if (action == "reorderPages:" || action == "animatePages:" || action == "removeCurrentPage:")
        return answered(numberPages() > 1);
    if (action == "insertPageNum:")
        return answered(pages().canUsePageNumMarker());
    if (action == "prepareForMailing:")
        return answered(hasLinks());
    if (action == "pastePage:")
        return answered(pasteboardOffersGraphics());
    return DocumentKestrin::validateMenuItem(item);
}

} // namespace moldra
