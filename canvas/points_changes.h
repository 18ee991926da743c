// The undo records of the path commands that rewrite a path's points:
// "Add Point", "Delete Point", "Tighten Points", "Loosen Points",
// "Collapse Points" and "Reverse Path". Each selected path's detail keeps its
// whole point list and operators before the command and, from the first
// undo on, after it; undo and redo put back exactly one or the other (the
// path's rectangles follow, and an active point past the restored points is
// dropped). What a path keeps one per point beside its points (a brush
// stroke's widths) is kept and put back with them.
#pragma once

#include "canvas/change_support.h"
#include "canvas/graphics_change.h"
#include "canvas/path_points.h"

#include "platform/geometry.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace moldra {

class MPoly;

class PointsDetail : public ChangeDetail {
    MOLDRA_OBJECT(PointsDetail)
public:
    // A path is one graphic, a group's members none of this change's.
    bool useNestedDetails() const override { return false; }
    void recordIt() override;
    void undoIt() override;
    void redoIt() override;

private:
    MPoly* path() const;
    PathPoints read() const;
    void write(const PathPoints& state);

    PathPoints old_;
    PathPoints new_;
};

// Shows on the page what an edit that set the points of `paths` anew
// changed (the path commands and the undo and redo of their records): where
// every path changed only near some of its points
// (MPoly::lastPointsChangeArea), the page is mended there alone, which
// spares the servers a long path's whole box; a path that does not say is
// mended over its extended bounds before the edit (`before`, one a path)
// and now. Each path is made ready to display first.
void mendPointEdits(GraphicView& view, const GraphicsChange::GraphicList& paths, const std::vector<Rect>& before);
// The extended bounds of each graphic, for mendPointEdits.
std::vector<Rect> extendedBoundsOf(const GraphicsChange::GraphicList& graphics);

class PointsChange : public GraphicsChange {
    MOLDRA_OBJECT(PointsChange)
public:
    using GraphicsChange::GraphicsChange;
    PointsChange() = default;

    const ClassInfo* changeDetailClass() const override;
    // GraphicsChange's start, then every detail records its path.
    void saveBeforeChange() override;
    void undoDetails() override;
    void redoDetails() override;
    // As GraphicsChange's, but where every path changed only near some of
    // its points the page is mended there alone.
    void undoChange() override;
    void redoChange() override;

private:
    void writeAndMend(void (PointsChange::*details)());
};

template <UndoTitle title>
class NamedPointsChange : public PointsChange {
public:
    using PointsChange::PointsChange;
    QString changeName() const override { return operationName(title.text); }
};

#define MOLDRA_POINTS_CHANGE(Class, Title)                                                                             \
    class Class : public NamedPointsChange<Title> {                                                                    \
        MOLDRA_OBJECT(Class)                                                                                           \
    public:                                                                                                            \
        using NamedPointsChange::NamedPointsChange;                                                                    \
    };

MOLDRA_POINTS_CHANGE(AddPointChange, "Add Point")
MOLDRA_POINTS_CHANGE(DeletePointChange, "Delete Point")
MOLDRA_POINTS_CHANGE(TightenPointsChange, "Tighten Points")
MOLDRA_POINTS_CHANGE(LoosenPointsChange, "Loosen Points")
MOLDRA_POINTS_CHANGE(CollapsePointsChange, "Collapse Points")
MOLDRA_POINTS_CHANGE(ReversePathChange, "Reverse Path")

#undef MOLDRA_POINTS_CHANGE

} // namespace moldra
