// "Add Page", "Duplicate Page" and "Paste Page": a page put into the page
// list. Undo takes it out again (the document shows the page before its
// place), redo puts it back at its place and shows it. The three differ
// only in their names.
#pragma once

#include "product/page_change.h"

namespace moldra {

class AddPageChange : public PageChange {
    MOLDRA_OBJECT(AddPageChange)
public:
    AddPageChange() = default;
    using PageChange::PageChange;

    QString changeName() const override;
    // noteView:at: the page and its place in the list, counted from 0.
    void noteViewAt(ObjectPtr page, int position);
    void undoChange() override;
    void redoChange() override;
    // Answers true, doing nothing more, when the change never found an undo
    // list (recording off, or no document): the page stays where it was put.
    bool endChange() override;

    const ObjectPtr& view() const { return view_; }
    int position() const { return position_; }

private:
    ObjectPtr view_;
    int position_ = 0;
};

class DuplicatePageChange : public AddPageChange {
    MOLDRA_OBJECT(DuplicatePageChange)
public:
    using AddPageChange::AddPageChange;
    QString changeName() const override;
};

class PastePageChange : public AddPageChange {
    MOLDRA_OBJECT(PastePageChange)
public:
    using AddPageChange::AddPageChange;
    QString changeName() const override;
};

} // namespace moldra
