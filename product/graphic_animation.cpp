// Graphic: the operations that the product adds to every graphic: its
// animation record, typed.

#include "graphics/graphic.h"

#include "product/animation_record.h"

namespace moldra {

std::shared_ptr<AnimationRecord> Graphic::animationRecord() const
{
    return std::dynamic_pointer_cast<AnimationRecord>(animationRecord_);
}

void Graphic::setAnimationRecord(std::shared_ptr<AnimationRecord> record)
{
    animationRecord_ = std::move(record);
}

} // namespace moldra
