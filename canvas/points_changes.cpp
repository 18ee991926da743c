/*
 * Undoes and redoes path commands by swapping whole point lists, then redraws only what changed.
 * Each detail reads its path when the command starts and again at undo, so redo has a state to
 * write. Both directions pass through one routine that notes the old bounds, lets the details
 * write, and mends the page from the old and new areas.
 */
#include "canvas/points_changes.h"

#include "canvas/graphic_view.h"
#include "canvas/page_areas.h"

#include "effects/mpoly.h"

#include <algorithm>

namespace moldra {

MOLDRA_DEFINE_CLASS(PointsDetail, ChangeDetail, 0)
MOLDRA_DEFINE_CLASS(PointsChange, GraphicsChange, 0)
MOLDRA_DEFINE_CLASS(AddPointChange, PointsChange, 0)
MOLDRA_DEFINE_CLASS(DeletePointChange, PointsChange, 0)
MOLDRA_DEFINE_CLASS(TightenPointsChange, PointsChange, 0)
MOLDRA_DEFINE_CLASS(LoosenPointsChange, PointsChange, 0)
MOLDRA_DEFINE_CLASS(CollapsePointsChange, PointsChange, 0)
MOLDRA_DEFINE_CLASS(ReversePathChange, PointsChange, 0)

MPoly* PointsDetail::path() const
{
    return dynamic_cast<MPoly*>(graphic());
}

PathPoints PointsDetail::read() const
{
    const MPoly* p = path();
    // A graphic that is not a path yields an empty state, and write skips it likewise.
    return p ? PathPoints::of(*p) : PathPoints();
}

void PointsDetail::write(const PathPoints& state)
{
    if (MPoly* p = path())
        state.putBackInto(*p);
}

void PointsDetail::recordIt()
{
    old_ = read();
}

void PointsDetail::undoIt()
{
    // Must be read before the old points are written, or redo would only restore the old state.
    new_ = read();
    write(old_);
}

void PointsDetail::redoIt()
{
    write(new_);
}

const ClassInfo* PointsChange::changeDetailClass() const
{
    return &PointsDetail::staticClassInfo();
}

void PointsChange::saveBeforeChange()
{
    GraphicsChange::saveBeforeChange();
    for (const auto& detail : changeDetails_)
        detail->recordDetail();
}

void PointsChange::undoDetails()
{
    for (const auto& detail : changeDetails_)
        detail->undoDetail();
}

void PointsChange::redoDetails()
{
    for (const auto& detail : changeDetails_)
        detail->redoDetail();
}

void PointsChange::undoChange()
{
    writeAndMend(&PointsChange::undoDetails);
    // Calls Change directly, passing over GraphicsChange's version, because the page has already
    // been mended above.
    Change::undoChange();
}

void PointsChange::redoChange()
{
    writeAndMend(&PointsChange::redoDetails);
    Change::redoChange();
}

void PointsChange::writeAndMend(void (PointsChange::*details)())
{
    GraphicView* view = graphicView();
    if (!view)
        return;
    // Taken before the details write, since afterwards the paths no longer tell where they used to
    // reach.
    const std::vector<Rect> before = extendedBoundsOf(graphics_);
    (this->*details)();
    mendPointEdits(*view, graphics_, before);
    flushCanvasWindow(view);
    reloadInspectorFrom(view);
}

std::vector<Rect> extendedBoundsOf(const GraphicsChange::GraphicList& graphics)
{
    std::vector<Rect> out;
    out.reserve(graphics.size());
    for (const GraphicPtr& g : graphics)
        out.push_back(g->extendedBounds());
    return out;
}

void mendPointEdits(GraphicView& view, const GraphicsChange::GraphicList& paths, const std::vector<Rect>& before)
{
    // Anti-aliasing colours a pixel or two past the drawing.
    const float margin = 2 / std::max(view.zoom(), 1e-3f);
    std::vector<Rect> areas;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        Graphic& g = *paths[i];
        g.getReadyToDisplay();
        const auto* path = dynamic_cast<const MPoly*>(&g);
        if (path && path->lastPointsChangeArea()) {
            // A negative inset grows the area. At zoom 0.5 the margin is 4 units, which is 2
            // pixels on screen. An empty area adds nothing to redraw.
            if (!isEmptyRect(*path->lastPointsChangeArea()))
                areas.push_back(insetRect(*path->lastPointsChangeArea(), -margin, -margin));
        } else {
            // The union covers both where the path was and where it is now, so no remains of the
            // old shape stay. Entries of the two lists match by index; a path without an earlier
            // entry uses its present bounds alone.
            areas.push_back(i < before.size() ? unionRect(before[i], g.extendedBounds()) : g.extendedBounds());
        }
    }
    cacheAreas(view, areas);
}

} // namespace moldra
