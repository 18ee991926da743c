/*
 * Feeds one page to a print job by answering how many sheets there are, which rectangle each
 * covers, and passing the drawing calls on to the page. printPage builds the view and the
 * operation, then runs it. Page count and rectangles are worked out afresh on each call, so both
 * must see the same bounds and print info for the numbering to agree.
 */
#include "canvas/page_print_view.h"

#include "canvas/graphic_view_kestrin.h"

#include "framework/kn_print_operation.h"

#include "platform/print_info.h"
#include "platform/ps_context.h"
#include "platform/window.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace moldra {

namespace {

// A flag, not a count: one setInPrint(false) clears it however often true was set.
bool printing = false;

// Sheets smaller than this part of a point are rounding, not a sheet.
constexpr float kSheetSlack = 0.5f;

} // namespace

bool inPrint() { return printing; }
void setInPrint(bool value) { printing = value; }

PagePrintView::PagePrintView(GraphicViewKestrin& page, const PrintInfo& info, bool atZoomOne)
    : page_(page)
    , info_(info)
    , atZoomOne_(atZoomOne)
{
}

std::vector<Rect> PagePrintView::sheetsFor(const Rect& bounds, const PrintInfo& info)
{
    // Dividing by the scale gives the sheet in page units: 400 printable points at 0.5 cover 800
    // units of page.
    const float scale = info.scalingFactor();
    const Size paper = info.paperSize();
    const float width = (paper.width - info.leftMargin() - info.rightMargin()) / scale;
    const float height = (paper.height - info.topMargin() - info.bottomMargin()) / scale;
    // The size test also keeps the loops below finite, since a step of zero or less would never
    // reach the far edge.
    if (!info.hasPaperSize() || !(width > 1 && height > 1) || !std::isfinite(width) || !std::isfinite(height)
        || (bounds.width() <= width + kSheetSlack && bounds.height() <= height + kSheetSlack))
        return { bounds };
    std::vector<Rect> sheets;
    // Rows go down from maxY because y points up. Bounds of 1000 by 500 on sheets of 400 by 300
    // give rows 300 and 200 high, each cut into widths 400, 400 and 200: six sheets, the last ones
    // trimmed to the bounds.
    for (float top = bounds.maxY(); top > bounds.minY() + kSheetSlack; top -= height) {
        const float h = std::min(height, top - bounds.minY());
        for (float left = bounds.minX(); left < bounds.maxX() - kSheetSlack; left += width)
            sheets.emplace_back(left, top - h, std::min(width, bounds.maxX() - left), h);
    }
    return sheets;
}

int PagePrintView::pageCount() const
{
    int first = 1, last = 1;
    // Both ends count, so pages 3 to 5 make 3; a last below first gives 0.
    if (page_.knowsPagesFirstLast(&first, &last))
        return std::max(0, last - first + 1);
    return int(sheetsFor(page_.bounds(), info_).size());
}

Rect PagePrintView::rectForPage(int page) const
{
    int first = 1, last = 1;
    // The job counts from 1, the page from its own first: with first 3, job page 2 is page 4.
    if (page_.knowsPagesFirstLast(&first, &last))
        return page_.rectForPage(page + first - 1);
    const std::vector<Rect> sheets = sheetsFor(page_.bounds(), info_);
    return page >= 1 && page <= int(sheets.size()) ? sheets[std::size_t(page - 1)] : Rect();
}

bool PagePrintView::drawPage(int, const Rect& rect, PSContext&, QString*)
{
    page_.drawRect(rect);
    return true;
}

void PagePrintView::endHeaderComments(PSContext&)
{
    page_.endHeaderComments();
}

void PagePrintView::endPrologue(PSContext&)
{
    page_.endPrologue();
}

void PagePrintView::beginTrailer(PSContext&)
{
    page_.beginTrailer();
}

void PagePrintView::drawSheetBorderWithSize(Size paperSize, PSContext&)
{
    page_.drawSheetBorderWithSize(paperSize);
}

void PagePrintView::beginDocument()
{
    if (atZoomOne_)
        page_.saveZoom();
}

void PagePrintView::endDocument()
{
    if (atZoomOne_)
        page_.restoreZoom();
}

void setUpInteractivePrinting(PrintOperation& operation, const Window* window)
{
    // The spooler runs while the user goes on; a failure comes as the
    // "Print" alert.
    operation.setSpoolsInBackground([](const QString& error) { reportPrintFailure(error); });
    const QString file = window ? window->representedFilename() : QString();
    operation.setDocumentFolder(file.isEmpty() ? QString() : QFileInfo(file).absolutePath());
}

bool printPage(GraphicViewKestrin& page, const PrintInfo& info, const QString& path, bool atZoomOne)
{
    // Holds references to page and info, and is declared before the operation so that it is
    // destroyed after it.
    PagePrintView view(page, info, atZoomOne);
    std::unique_ptr<PrintOperation> operation;
    if (!path.isEmpty()) {
        operation = KNPrintOperation::printOperationWithViewPrintInfoToFile(view, info, path);
    } else {
        operation = PrintOperation::printOperationWithViewPrintInfo(view, info);
        operation->setShowsPrintPanel(true);
        setUpInteractivePrinting(*operation, page.window());
    }
    return runPrintOperation(*operation);
}


} // namespace moldra
