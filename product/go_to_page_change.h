// "Page Change": a move from one page of the document to another (the page
// buttons, the page field, the slide show). Undo goes back to the page the
// move started from, remembering the page it left; redo goes there again.
#pragma once

#include "product/page_change.h"

namespace moldra {

class GoToPageChange : public PageChange {
    MOLDRA_OBJECT(GoToPageChange)
public:
    GoToPageChange() = default;
    // initDocument:from: (a page number counted from 1).
    GoToPageChange(DocumentTyphra* document, int oldPageNum);

    QString changeName() const override;
    void undoChange() override;
    void redoChange() override;

    int oldPageNum() const { return oldPageNum_; }
    int newPageNum() const { return newPageNum_; }

private:
    int oldPageNum_ = 0;
    int newPageNum_ = 0;
};

} // namespace moldra
