// DocumentTyphra: printing every page, one page per sheet, or the visible
// part of a zoomed page.

#include "product/document_typhra.h"

#include "product/bogon_view.h"
#include "product/panel_accessory.h"

#include "canvas/graphic_view_typhra.h"
#include "canvas/page_print_view.h"

#include "framework/defaults_helpers.h"
#include "framework/kn_print_operation.h"

#include "platform/logging.h"
#include "platform/print_info.h"
#include "platform/print_panel.h"
#include "platform/window.h"

namespace moldra {

namespace {

// inPrint is set for the whole of a job, however it ends.
class InPrintScope {
public:
    // The end of a scope clears the flag instead of restoring its earlier value, so scopes must
    // not be nested: the inner one would end the outer one's job.
    InPrintScope() { setInPrint(true); }
    ~InPrintScope() { setInPrint(false); }
    // A copy would clear the flag when destroyed, while the job was still running.
    InPrintScope(const InPrintScope&) = delete;
    InPrintScope& operator=(const InPrintScope&) = delete;
};

} // namespace

void DocumentTyphra::printDocument(Object* sender)
{
    // The accessory must be in the shared panel before either kind of printing can show it.
    PrintPanel::shared().setAccessoryView(PrintPanelAccessory::new_().accessoryView());
    GraphicViewKestrin* page = currentPage();
    // Both conditions are needed: at zoom 1.0 exactly, or with the default off, whole pages are
    // printed.
    if (page && page->zoom() > 1.0f && KNGetDefaultBoolValue(QStringLiteral("PrintVisibleWhenZoomed")))
        printZoomed();
    else
        printGuts(sender);
}

void DocumentTyphra::printZoomed()
{
    auto* page = dynamic_cast<GraphicViewTyphra*>(currentPage());
    if (!page || !printInfo_)
        return;
    InPrintScope printing;
    clearEditor();
    // Called for its effect on the page, so it has to come before printing.
    page->getZoomRect();
    printPage(*page, *printInfo_, QString(), false);
}

bool DocumentTyphra::printGutsToFile(Object*, const QString& path)
{
    GraphicViewKestrin* current = currentPage();
    if (!current || !printInfo_)
        return false;
    clearEditor();
    InPrintScope printing;
    // A single page is printed directly, without the view that stands for all pages.
    if (numberPages() <= 1)
        return printPage(*current, *printInfo_, path, true);

    // Declared before the operation, which works on this view, so it is destroyed after it.
    std::unique_ptr<BogonView> bogon = getBogus();
    std::unique_ptr<PrintOperation> operation;
    if (!path.isEmpty()) {
        // With a path, no print panel is requested.
        operation = KNPrintOperation::printOperationWithViewPrintInfoToFile(*bogon, *printInfo_, path);
    } else {
        operation = PrintOperation::printOperationWithViewPrintInfo(*bogon, *printInfo_);
        operation->setShowsPrintPanel(true);
        setUpInteractivePrinting(*operation, window_.get());
    }
    const bool printed = operation->runOperation();
    // The current page stays the one the window works with.
    if (window_)
        window_->makeFirstResponder(current);
    // A cancelled job also returns false but is not reported as a failure.
    if (!printed && !operation->wasCancelled())
        reportPrintFailure(operation->errorText());
    return printed;
}

std::unique_ptr<BogonView> DocumentTyphra::getBogus()
{
    GraphicViewKestrin* current = currentPage();
    // Without a current page the frame is empty; printGutsToFile() has returned before that can
    // happen.
    const Rect frame = current ? current->bounds() : Rect();
    return std::make_unique<BogonView>(frame, pageList_, *this);
}

QStringList DocumentTyphra::investigatePrintInfo() const
{
    QStringList lines;
    lines << QStringLiteral("Investigating the printinfo...\n");
    if (!printInfo_)
        return lines;
    lines << QStringLiteral("%1 = job disposition\n").arg(printInfo_->jobDispositionName());
    lines << QStringLiteral("KEY\tVALUE\n");
    // Both values are filled in at once, so a "%2" inside a key is not taken for a placeholder.
    for (const auto& [key, value] : printInfo_->dictionary())
        lines << QStringLiteral("%1\t%2\n").arg(key, value);
    // The log ends lines itself, so the final newline is cut here but kept in the returned lines.
    // Without print settings the method has already returned, and nothing is logged.
    for (const QString& line : lines)
        qCInfo(lcPrint).noquote() << line.chopped(1);
    return lines;
}

} // namespace moldra
