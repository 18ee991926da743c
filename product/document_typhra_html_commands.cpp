// DocumentTyphra: the HTML menu's document commands — taking part in the
// web export, the table preview, aligning a page to its table and showing
// the link inspector. Every edit of the document is one undo step.
#include "product/document_typhra.h"

#include "canvas/graphic_view_html.h"
#include "canvas/graphic_view_typhra.h"
#include "product/app_typhra.h"
#include "product/html_settings_change.h"
#include "webexport/move_different_change.h"
#include "webexport/page_html_options.h"
#include "webexport/page_html_record.h"

#include "inspectors/typhra_controller.h"

namespace moldra {

void DocumentTyphra::alignToTable(Object*)
{
    auto* page = dynamic_cast<GraphicViewTyphra*>(currentPage());
    if (!isHTML_ || !page)
        return;
    const auto change = std::make_shared<MoveDifferentChange>(page);
    change->startChangeIn(page);
    showTables_ = true;
    page->html().alignToTableInRecord(*pageHtmlManager()->recordForView(page));
    change->endChange();
}

void DocumentTyphra::changeIsHTML(Object*)
{
    const auto change = std::make_shared<HTMLSettingsChange>(this, isHTML_ ? "Forget HTML" : "Make Doc HTML");
    change->startChange();
    isHTML_ = !isHTML_;
    change->endChange();
    dirty(nullptr);
    if (GraphicViewKestrin* page = currentPage())
        page->cleanUpDirt(nullptr);
}

void DocumentTyphra::changeShowTables(Object*)
{
    showTables_ = !showTables_;
    if (GraphicViewKestrin* page = currentPage())
        page->cleanUpDirt(nullptr);
}

void DocumentTyphra::inspectPageHTML(Object*)
{
    if (!isHTML_)
        changeIsHTML(nullptr);
    PageHTMLOptions::shared().runModalForDoc(this);
}

void DocumentTyphra::loadHTMLInspector(Object* sender)
{
    auto* controller = dynamic_cast<TyphraController*>(AppTyphra::shared() ? AppTyphra::shared()->typhraController() : nullptr);
    if (!controller)
        return;
    controller->loadHtmlInspector(sender);
    // The controller knows a page from the selection changes it has seen:
    // made by this command it knows none, and the inspector's edits would
    // reach no graphic. It edits this document's page.
    if (GraphicViewKestrin* page = currentPage(); page && controller->graphicView() != page)
        controller->updateForView(page);
}

} // namespace moldra
