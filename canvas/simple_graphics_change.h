// A change over graphics driven entirely by its details: each records its
// graphic's state when the change starts and sets it back and forth on undo
// and redo.
//
// Repeats merge: when a change of the same class (or a derived one) starts
// right after this one was recorded, over the selection this change recorded
// (same graphics, same order; this change named no explicit targets), the
// class's subsumeIdenticalChange decides whether this change absorbs it. The
// newer change is then dropped; its edit still happens.
#pragma once

#include "canvas/graphics_change.h"

namespace moldra {

class SimpleGraphicsChange : public GraphicsChange {
    MOLDRA_OBJECT(SimpleGraphicsChange)
public:
    using GraphicsChange::GraphicsChange;
    SimpleGraphicsChange() = default;
    ~SimpleGraphicsChange() override;

    // GraphicsChange's start, then every detail records its graphic.
    void saveBeforeChange() override;
    bool subsumeChange(Change& newer) override;
    void undoDetails() override;
    void redoDetails() override;
    // The class's merge step; NO here.
    virtual bool subsumeIdenticalChange(Change& newer);
};

} // namespace moldra
