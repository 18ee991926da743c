/*
 * Undoes and redoes a page move by sending the document to a stored page number, then lets
 * PageChange finish the step.
 */
#include "product/go_to_page_change.h"

#include "product/document_typhra.h"
#include "product/document_pages.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(GoToPageChange, PageChange, 0)

GoToPageChange::GoToPageChange(DocumentTyphra* document, int oldPageNum)
    : PageChange(document)
    , oldPageNum_(oldPageNum)
{
}

QString GoToPageChange::changeName() const
{
    return pageChangeName("Page Change");
}

void GoToPageChange::undoChange()
{
    if (DocumentTyphra* doc = document()) {
        // Read before goToPage moves the document: undoing a move from page 2 to page 5 stores 5
        // here, which redoChange then uses.
        newPageNum_ = doc->currentPageNumber();
        doc->pages().goToPage(oldPageNum_);
    }
    PageChange::undoChange();
}

void GoToPageChange::redoChange()
{
    if (DocumentTyphra* doc = document())
        doc->pages().goToPage(newPageNum_);
    PageChange::redoChange();
}

} // namespace moldra
