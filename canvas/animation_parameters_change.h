// "Animation Parameters": the animation records of the selected graphics
// given, replaced or removed as one undo step. The edit writes each
// graphic's record itself (every graphic gets a record of its own); undo
// puts back the records the graphics held, redo the ones the edit gave
// them. A group holds one record, for the whole group. An edit that changes
// no graphic's record (removing records nobody has) records no step.
#pragma once

#include "canvas/attribute_change.h"

#include <memory>

namespace moldra {

class AnimationRecord;

struct AnimationRecordAttribute : AttributeTraits<std::shared_ptr<AnimationRecord>> {
    static constexpr bool membersOneByOne = false;
    static constexpr bool redoesStateAtUndo = true;
    static std::shared_ptr<AnimationRecord> read(const Graphic& graphic);
    static void write(Graphic& graphic, const std::shared_ptr<AnimationRecord>& record);
};

class AnimationParametersChangeDetail final : public AttributeChangeDetail<AnimationRecordAttribute> {
    MOLDRA_OBJECT(AnimationParametersChangeDetail)
};

class AnimationParametersChange final
    : public AttributeGraphicsChange<AnimationRecordAttribute, AnimationParametersChangeDetail,
          "Animation Parameters"> {
    MOLDRA_OBJECT(AnimationParametersChange)
public:
    using AttributeGraphicsChange::AttributeGraphicsChange;
};

} // namespace moldra
