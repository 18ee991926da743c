/*
 * Replays a page insertion on the document's page list: noteViewAt records the page and its index,
 * and undo and redo take out or put back that same page object before handing on to PageChange.
 */
#include "product/add_page_change.h"

#include "product/document_typhra.h"
#include "product/document_pages.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(AddPageChange, PageChange, 0)
MOLDRA_DEFINE_CLASS(DuplicatePageChange, AddPageChange, 0)
MOLDRA_DEFINE_CLASS(PastePageChange, AddPageChange, 0)

QString AddPageChange::changeName() const
{
    return pageChangeName("Add Page");
}

QString DuplicatePageChange::changeName() const
{
    return pageChangeName("Duplicate Page");
}

QString PastePageChange::changeName() const
{
    return pageChangeName("Paste Page");
}

void AddPageChange::noteViewAt(ObjectPtr page, int position)
{
    view_ = std::move(page);
    position_ = position;
}

void AddPageChange::undoChange()
{
    if (DocumentTyphra* doc = document())
        doc->pages().removeViewAt(view_, position_);
    PageChange::undoChange();
}

void AddPageChange::redoChange()
{
    if (DocumentTyphra* doc = document())
        doc->pages().addViewAt(view_, position_);
    PageChange::redoChange();
}

bool AddPageChange::endChange()
{
    // With no change manager PageChange::endChange is skipped, so the in-progress flag has to be
    // cleared here, or the change would still count as running.
    if (!changeManager()) {
        changeFlags_ &= ~ChangeInProgressFlag;
        return true;
    }
    return PageChange::endChange();
}

} // namespace moldra
