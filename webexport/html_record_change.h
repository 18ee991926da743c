// "URL change": the link records of graphics replaced, one step. Each
// graphic (a group as one graphic) keeps its record from before the edit;
// undo puts it back, keeping the record the edit gave for redo. Records are
// replaced, never edited in place, so the records themselves are kept.
#pragma once

#include "canvas/change_detail.h"
#include "canvas/simple_graphics_change.h"

#include <memory>

namespace moldra {

class HTMLRecord;

class HTMLRecordChange : public SimpleGraphicsChange {
    MOLDRA_OBJECT(HTMLRecordChange)
public:
    HTMLRecordChange() = default;
    // The change for the selection, or for one graphic.
    explicit HTMLRecordChange(GraphicView* view)
        : SimpleGraphicsChange(view)
    {
    }
    HTMLRecordChange(GraphicView* view, std::shared_ptr<Graphic> graphic)
        : SimpleGraphicsChange(view, std::move(graphic))
    {
    }

    QString changeName() const override;
    const ClassInfo* changeDetailClass() const override;
};

class HTMLRecordDetail : public ChangeDetail {
    MOLDRA_OBJECT(HTMLRecordDetail)
public:
    bool useNestedDetails() const override { return false; }
    void recordIt() override;
    void undoIt() override;
    void redoIt() override;

private:
    std::shared_ptr<HTMLRecord> before_;
    std::shared_ptr<HTMLRecord> after_;
};

} // namespace moldra
