/*
 * Swaps whole copies of the document's page list to undo and redo a reorder; saveBeforeChange must
 * run first, since undo installs the list it kept.
 */
#include "product/page_reorder_change.h"

#include "product/document_typhra.h"
#include "product/document_pages.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(PageReorderChange, PageChange, 0)

QString PageReorderChange::changeName() const
{
    return pageChangeName("Page Order");
}

void PageReorderChange::saveBeforeChange()
{
    if (DocumentTyphra* doc = document())
        oldList_ = *doc->pageList();
}

void PageReorderChange::undoChange()
{
    if (DocumentTyphra* doc = document()) {
        // The new order is read before the old list replaces it, so that redo has an order to
        // restore.
        newList_ = *doc->pageList();
        doc->pages().setPageList(oldList_);
    }
    PageChange::undoChange();
}

void PageReorderChange::redoChange()
{
    if (DocumentTyphra* doc = document())
        doc->pages().setPageList(newList_);
    PageChange::redoChange();
}

} // namespace moldra
