// "Remove Page": the current page taken out of the page list. Undo puts it
// back at its place and shows it; redo takes it out again.
#pragma once

#include "product/page_change.h"

namespace moldra {

class RemovePageChange : public PageChange {
    MOLDRA_OBJECT(RemovePageChange)
public:
    RemovePageChange() = default;
    using PageChange::PageChange;

    QString changeName() const override;
    // noteView:at: the page and its place in the list, counted from 0.
    void noteViewAt(ObjectPtr page, int position);
    void undoChange() override;
    void redoChange() override;

    const ObjectPtr& view() const { return view_; }
    int position() const { return position_; }

private:
    ObjectPtr view_;
    int position_ = 0;
};

} // namespace moldra
