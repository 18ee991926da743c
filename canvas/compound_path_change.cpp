/*
 * Copies the members' points and the bounds of a compound path into a record, and writes such a
 * record back into the same path. Ending the change compares the recorded state with the present
 * one, so a drag without effect is disabled instead of kept.
 */
#include "canvas/compound_path_change.h"

#include "effects/compound_path.h"
#include "effects/mpoly.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(CompoundPathDetail, ChangeDetail, 0)
MOLDRA_DEFINE_CLASS(CompoundPathChange, SimpleGraphicsChange, 0)

CompoundPathPoints CompoundPathPointsAttribute::read(const Graphic& graphic)
{
    CompoundPathPoints state;
    const auto* path = dynamic_cast<const Path*>(&graphic);
    if (!path)
        return state;
    state.bounds = path->bounds();
    for (const auto& member : path->subGraphics()) {
        CompoundPathPoints::Member m;
        // A member of another class keeps length -1, which write skips; its slot is still pushed
        // so that indexes match.
        if (const auto* poly = dynamic_cast<const MPoly*>(member.get()))
            poly->copyLengthPointsOps(&m.length, &m.points, &m.ops);
        state.members.push_back(std::move(m));
    }
    return state;
}

void CompoundPathPointsAttribute::write(Graphic& graphic, const CompoundPathPoints& state)
{
    auto* path = dynamic_cast<Path*>(&graphic);
    // With a different member count the slots no longer line up, so nothing is written at all.
    if (!path || path->subGraphics().size() != state.members.size())
        return;
    for (std::size_t i = 0; i < state.members.size(); ++i) {
        const CompoundPathPoints::Member& m = state.members[i];
        if (auto* poly = dynamic_cast<MPoly*>(path->subGraphics()[i].get()); poly && m.length >= 0)
            poly->setLengthPointsOps(m.length, m.points.data(), m.ops.data());
    }
    path->setBounds(state.bounds);
}

bool CompoundPathChange::endChange()
{
    // Tested before the base class ends the change, while it can still be disabled.
    if (changeInProgress() && !disabled()
        && !someRecordedStateChanged<CompoundPathPointsAttribute, CompoundPathDetail>(*this))
        disable();
    return AttributeGraphicsChange::endChange();
}

} // namespace moldra
