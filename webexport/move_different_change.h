// "Align to Table": every graphic of a page moved by an offset of its own
// (onto the table's merged edges). Each graphic's origin is recorded before
// and after the move; undo and redo move it back and forth. A group moves as
// one graphic. Undo and redo redraw the graphics through the page, which
// redraws what changed of the table preview too.
#pragma once

#include "canvas/change_detail.h"
#include "canvas/simple_graphics_change.h"

#include "platform/geometry.h"

namespace moldra {

class MoveDifferentChange : public SimpleGraphicsChange {
    MOLDRA_OBJECT(MoveDifferentChange)
public:
    MoveDifferentChange() = default;
    // The change over every graphic of the page, not only the selection.
    explicit MoveDifferentChange(GraphicView* view);

    QString changeName() const override;
    const ClassInfo* changeDetailClass() const override;
    void saveAfterChange() override;
};

class MoveDifferentDetail : public ChangeDetail {
    MOLDRA_OBJECT(MoveDifferentDetail)
public:
    bool useNestedDetails() const override { return false; }
    void recordIt() override;
    void recordNewOrigin();
    void undoIt() override;
    void redoIt() override;
    bool personalChangeSinceRecorded() const override;

    Point oldOrigin() const { return oldOrigin_; }
    Point newOrigin() const { return newOrigin_; }

private:
    Point oldOrigin_;
    Point newOrigin_;
};

} // namespace moldra
