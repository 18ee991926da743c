// "Page Order": the page list put into another order (the page sorter).
// The order before is kept when the change starts; undo keeps the order it
// finds and gives the document the old one, redo gives it the kept new one.
#pragma once

#include "product/page_change.h"

#include <vector>

namespace moldra {

class PageReorderChange : public PageChange {
    MOLDRA_OBJECT(PageReorderChange)
public:
    PageReorderChange() = default;
    using PageChange::PageChange;

    QString changeName() const override;
    // A copy of the document's page list as it is now.
    void saveBeforeChange() override;
    void undoChange() override;
    void redoChange() override;

    const std::vector<ObjectPtr>& oldList() const { return oldList_; }
    const std::vector<ObjectPtr>& newList() const { return newList_; }

private:
    std::vector<ObjectPtr> newList_;
    std::vector<ObjectPtr> oldList_;
};

} // namespace moldra
