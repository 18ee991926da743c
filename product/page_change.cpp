/*
 * Gives page undo records their weak link to the document and sends each one to that document's
 * manager, ignoring the view passed in.
 */
#include "product/page_change.h"

#include "product/app_typhra_texts.h"
#include "product/document_typhra.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(PageChange, Change, 0)

PageChange::PageChange(DocumentTyphra* document)
{
    if (document)
        document_ = document->weak_from_this();
}

PageChange::~PageChange() = default;

DocumentTyphra* PageChange::document() const
{
    // The lock ends on return, so the plain pointer handed out keeps nothing alive.
    const std::shared_ptr<Object> document = document_.lock();
    return dynamic_cast<DocumentTyphra*>(document.get());
}

bool PageChange::startChangeIn(Responder*)
{
    return startChangeInManager(document());
}

QString PageChange::pageChangeName(const char* key)
{
    return appTexts::moldra(key);
}

} // namespace moldra
