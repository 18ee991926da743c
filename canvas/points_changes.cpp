#include "canvas/points_changes.h"

#include "effects/mpoly.h"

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

void PointsDetail::write(const State& state) const
{
    MPoly* p = path();
    if (!p || state.length < 0)
        return;
    p->setLengthPointsOps(state.length, state.points.data(), state.ops.data());
    if (!state.values.empty())
        p->setPointValues(state.values);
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

} // namespace moldra
