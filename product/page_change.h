// The undo records of the document's page operations. Each keeps the
// document it acts on (weakly: the document owns its undo list, so a record
// outlives it only when someone else holds the record) and goes through
// the primitives of the document's pages part (document_pages.h):
// goToPage, addViewAt, removeViewAt and setPageList. The records are named
// from the table "Moldra".
//
// A page that is out of the page list because its addition was undone, or
// its removal is done, is kept alive by the record alone; it goes when the
// record goes.
#pragma once

#include "canvas/change.h"

#include <memory>

namespace moldra {

class DocumentTyphra;

class PageChange : public Change {
    MOLDRA_OBJECT(PageChange)
public:
    PageChange() = default;
    // initDocument:
    explicit PageChange(DocumentTyphra* document);
    ~PageChange() override;

    // None once the document is gone.
    DocumentTyphra* document() const;
    // Offered to the document's own undo list, whichever window is key:
    // a page record belongs with the document whose pages it moves.
    bool startChangeIn(Responder* view) override;

protected:
    // The name of a page record, looked up in the table "Moldra".
    static QString pageChangeName(const char* key);

private:
    std::weak_ptr<Object> document_;
};

} // namespace moldra
