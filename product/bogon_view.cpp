/*
 * Prints a document one page per sheet, using page numbers that start at 1 over a page list the
 * view only refers to. A job brackets its sheets: beginDocument saves the zoom of the pages and
 * endDocument puts it back, while endPrologue writes the procedures ahead of the drawing. Pages
 * are looked up through pageAt, so a wrong number yields null there and an error from drawPage.
 */
#include "product/bogon_view.h"

#include "product/document_typhra.h"

#include "canvas/graphic_view_kestrin.h"
#include "canvas/pattern_bookkeeping.h"
#include "graphics/page_num_text.h"
#include "graphics/ps_init.h"

#include "framework/app_kestrin.h"

namespace moldra {

BogonView::BogonView(const Rect& frame, const std::vector<ObjectPtr>& pages, DocumentTyphra& owner)
    : frame_(frame)
    , pageList_(pages)
    , delegate_(owner)
{
}

GraphicViewKestrin* BogonView::pageAt(int page) const
{
    // Page n sits at index n - 1: of three pages, 1 to 3 are in range, while 0 and 4 give null.
    if (page < 1 || page > int(pageList_.size()))
        return nullptr;
    return dynamic_cast<GraphicViewKestrin*>(pageList_[std::size_t(page - 1)].get());
}

bool BogonView::knowsPagesFirstLast(int* first, int* last) const
{
    if (first)
        *first = 1;
    if (last)
        *last = int(pageList_.size());
    return true;
}

int BogonView::pageCount() const
{
    return int(pageList_.size());
}

Rect BogonView::rectForPage(int page) const
{
    // This const query moves the mutable presented_; a wrong number clears it and answers an empty
    // Rect.
    presented_ = pageAt(page);
    return presented_ ? presented_->bounds() : Rect();
}

bool BogonView::drawPage(int page, const Rect& rect, PSContext&, QString* error)
{
    GraphicViewKestrin* shown = pageAt(page);
    if (!shown) {
        if (error)
            *error = QStringLiteral("Page %1 is not a page of the document.").arg(page);
        return false;
    }
    // Set only after the lookup succeeded, so a failed call keeps the earlier page.
    presented_ = shown;
    // Page-number markers print the sheet's number.
    const PageNumText::PrintSheetScope sheet(page);
    shown->drawRect(rect);
    return true;
}

void BogonView::endPrologue(PSContext&)
{
    PSInit();
    outputPatternProcs();
}

void BogonView::outputPatternProcs()
{
    std::vector<std::shared_ptr<Pattern>> used;
    // The test compares before it decrements: two pages give i = 1, then 0, and an empty list
    // gives nothing.
    for (std::size_t i = pageList_.size(); i-- > 0;)
        if (auto* page = dynamic_cast<GraphicView*>(pageList_[i].get()))
            GraphicView::getPatternListOfInto(page->glist(), used);
    // Each once, in the prologue, the patterns their tiles use first.
    definePatternsInCurrentContext(used);
}

void BogonView::drawSheetBorderWithSize(Size, PSContext&)
{
    if (!AppKestrin::printFileName())
        return;
    // The first page writes the line, whichever sheet is being printed.
    if (GraphicViewKestrin* first = pageAt(1))
        first->outputFileAndDate(delegate_.filename());
}

void BogonView::beginDocument()
{
    for (const ObjectPtr& object : pageList_)
        if (auto* page = dynamic_cast<GraphicView*>(object.get()))
            page->saveZoom();
}

void BogonView::endDocument()
{
    presented_ = nullptr;
    for (const ObjectPtr& object : pageList_)
        if (auto* page = dynamic_cast<GraphicView*>(object.get()))
            page->restoreZoom();
}

} // namespace moldra
