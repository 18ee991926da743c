#include "canvas/points_changes.h"

#include "canvas/graphic_view.h"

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

PointsDetail::State PointsDetail::read() const
{
    State state;
    if (const MPoly* p = path()) {
        p->copyLengthPointsOps(&state.length, &state.points, &state.ops);
        state.values = p->pointValues();
    }
    return state;
}

void PointsDetail::write(const State& state)
{
    MPoly* p = path();
    // Nothing written: nothing drawn changed.
    changedArea_ = Rect();
    if (!p || state.length < 0)
        return;
    p->setLengthPointsOps(state.length, state.points.data(), state.ops.data());
    if (!state.values.empty())
        p->setPointValues(state.values);
    changedArea_ = p->lastPointsChangeArea();
}

void PointsDetail::recordIt()
{
    old_ = read();
}

void PointsDetail::undoIt()
{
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
    const Rect before = GraphicView::getBBoxOfArray(graphics_);
    (this->*details)();
    view->graphicsPerformAndDraw([](Graphic& g) { g.getReadyToDisplay(); }, false);
    // A point added to or taken from a long path changes the page near it
    // alone: mending only there spares the servers the whole path's box.
    std::vector<Rect> areas;
    bool local = true;
    for (const auto& detail : changeDetails_) {
        const auto* points = dynamic_cast<const PointsDetail*>(detail.get());
        if (!points || !points->changedArea()) {
            local = false;
            break;
        }
        if (!isEmptyRect(*points->changedArea()))
            areas.push_back(*points->changedArea());
    }
    if (local) {
        // Anti-aliasing colours a pixel or two past the drawing.
        const float margin = 2 / std::max(view->zoom(), 1e-3f);
        for (const Rect& area : areas)
            view->cache(insetRect(area, -margin, -margin));
    } else {
        view->cache(unionRect(before, GraphicView::getBBoxOfArray(graphics_)));
    }
    flushCanvasWindow(view);
    reloadInspectorFrom(view);
}

} // namespace moldra
