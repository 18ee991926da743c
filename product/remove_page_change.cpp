/*
 * Keeps a removed page with its index, to put it back or take it out again; noteViewAt must come
 * first, since both directions use what it kept.
 */
#include "product/remove_page_change.h"

#include "product/document_typhra.h"
#include "product/document_pages.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(RemovePageChange, PageChange, 0)

QString RemovePageChange::changeName() const
{
    return pageChangeName("Remove Page");
}

void RemovePageChange::noteViewAt(ObjectPtr page, int position)
{
    // Holding the page here keeps it alive while it is out of the list.
    view_ = std::move(page);
    position_ = position;
}

void RemovePageChange::undoChange()
{
    if (DocumentTyphra* doc = document())
        doc->pages().addViewAt(view_, position_);
    PageChange::undoChange();
}

void RemovePageChange::redoChange()
{
    if (DocumentTyphra* doc = document())
        doc->pages().removeViewAt(view_, position_);
    PageChange::redoChange();
}

} // namespace moldra
