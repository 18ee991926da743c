/*
 * Stores the attribute values that SelectorChange reads before an edit and at undo. SelValueDetail
 * keeps an old and a new value of one type, with flags telling whether the last read of each
 * succeeded; SelFlipColorDetail does the same for two values read together. SelectorChange checks
 * the flags before it sets anything. The details also tell whether a change is to be expected, by
 * asking the owning change whether the graphic takes part.
 */
#include "canvas/selector_detail.h"

#include "canvas/selector_change.h"

#include "graphics/graphic.h"

#include "platform/accessors.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(SelectorDetail, ChangeDetail, 0)
MOLDRA_DEFINE_CLASS(SelIntDetail, SelectorDetail, 0)
MOLDRA_DEFINE_CLASS(SelFloatDetail, SelectorDetail, 0)
MOLDRA_DEFINE_CLASS(SelBoolDetail, SelectorDetail, 0)
MOLDRA_DEFINE_CLASS(SelColorDetail, SelectorDetail, 0)
MOLDRA_DEFINE_CLASS(SelFlipColorDetail, SelColorDetail, 0)
MOLDRA_DEFINE_CLASS(SelSizeDetail, SelectorDetail, 0)
MOLDRA_DEFINE_CLASS(SelPointDetail, SelectorDetail, 0)
MOLDRA_DEFINE_CLASS(SelRectDetail, SelectorDetail, 0)
MOLDRA_DEFINE_CLASS(SelStringDetail, SelectorDetail, 0)
MOLDRA_DEFINE_CLASS(SelIdDetail, SelectorDetail, 0)
MOLDRA_DEFINE_CLASS(SelNSStringDetail, SelectorDetail, 0)

void SelectorDetail::getOldValueUsing(std::string_view) { }

// The base class has no value to store, so reading does nothing here; SelValueDetail does the real
// work.
void SelectorDetail::getNewValueUsing(std::string_view) { }

// Under an owner that is not a SelectorChange, or with none, having a graphic is enough.
bool SelectorDetail::personalChangeExpected() const
{
    const auto* owner = dynamic_cast<const SelectorChange*>(change());
    return graphic() && (!owner || owner->graphicTakesPart(*graphic()));
}

bool SelectorDetail::changeExpected() const
{
    // The base asks only the members of a group; the group itself is a
    // target of the getter and setter too.
    return ChangeDetail::changeExpected() || personalChangeExpected();
}

// Both values start as the zero of their type, which is only a placeholder: the flags, not the
// values, tell whether something was read.
SelValueDetail::SelValueDetail(ValueType type) : type_(type), old_(zeroValue(type)), new_(zeroValue(type)) { }

std::optional<AttributeValue> SelValueDetail::valueNow(std::string_view getter) const
{
    if (!graphic())
        return std::nullopt;
    return Accessor { std::string(getter), {}, type_ }.get(*graphic());
}

void SelValueDetail::getOldValueUsing(std::string_view getter)
{
    // A failed read keeps the previous value and says it is not there, so
    // nothing is set from it.
    std::optional<AttributeValue> value = valueNow(getter);
    hasOldValue_ = value.has_value();
    if (value)
        old_ = std::move(*value);
}

// When this read fails, SelectorChange::setNew skips the graphic, and redo leaves it as undo left
// it.
void SelValueDetail::getNewValueUsing(std::string_view getter)
{
    std::optional<AttributeValue> value = valueNow(getter);
    hasNewValue_ = value.has_value();
    if (value)
        new_ = std::move(*value);
}

void SelFlipColorDetail::getOldValueUsingAnd(std::string_view getter1, std::string_view getter2)
{
    std::optional<AttributeValue> first = valueNow(getter1);
    std::optional<AttributeValue> second = valueNow(getter2);
    // The pair counts as read only when both getters answered. If just the first did, old_ is
    // replaced, old2_ keeps its previous value and the flag is false, so the mixed pair is marked
    // as not there.
    hasOldValue_ = first && second;
    if (first)
        old_ = std::move(*first);
    if (second)
        old2_ = std::move(*second);
}

void SelFlipColorDetail::getNewValueUsingAnd(std::string_view getter1, std::string_view getter2)
{
    std::optional<AttributeValue> first = valueNow(getter1);
    std::optional<AttributeValue> second = valueNow(getter2);
    // Follows the same rule for the values at undo: one missing half makes the whole pair
    // unavailable to redo.
    hasNewValue_ = first && second;
    if (first)
        new_ = std::move(*first);
    if (second)
        new2_ = std::move(*second);
}

} // namespace moldra
