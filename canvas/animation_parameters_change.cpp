/*
 * Lets the undo template read and replace a graphic's animation record through a shared pointer.
 * States compare as pointers, so a new record with equal contents still counts as a change.
 */
#include "canvas/animation_parameters_change.h"

#include "graphics/graphic.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(AnimationParametersChangeDetail, ChangeDetail, 0)
MOLDRA_DEFINE_CLASS(AnimationParametersChange, SimpleGraphicsChange, 0)

std::shared_ptr<AnimationRecord> AnimationRecordAttribute::read(const Graphic& graphic)
{
    return graphic.animationRecord();
}

void AnimationRecordAttribute::write(Graphic& graphic, const std::shared_ptr<AnimationRecord>& record)
{
    graphic.setAnimationRecord(record);
}

} // namespace moldra
