// One graphic's value in an attribute change (SelectorChange): the value
// read before the edit and the value read at the latest undo, in one of the
// eleven value forms.
//
// The change picks the member of the family by the value type code; each
// member reads through a getter by name and hands the setter its kept
// value. A detail starts with the zero value of its form (0, 0.0, false,
// zero geometry, a null byte string, no object, a null string; no colour for
// the colour forms).
//
// Whether a value was actually read is kept as well: a graphic whose value
// could not be read (it does not answer the getter, or answers it in a form
// that does not convert) must not be set to the zero value at undo, which
// would wipe what it holds. The change leaves such a detail alone.
#pragma once

#include "canvas/change_detail.h"

#include "platform/attribute_value.h"

#include <optional>
#include <string_view>

namespace moldra {

class SelectorDetail : public ChangeDetail {
    MOLDRA_OBJECT(SelectorDetail)
public:
    // The interface of the family; the base reads nothing and keeps no value.
    virtual void getOldValueUsing(std::string_view getter);
    virtual void getNewValueUsing(std::string_view getter);
    // What the setter receives at undo and at redo.
    virtual AttributeValue oldValue() const { return {}; }
    virtual AttributeValue newValue() const { return {}; }
    // The graphic's value now, in the detail's form, without keeping it;
    // none when it cannot be read.
    virtual std::optional<AttributeValue> valueNow(std::string_view) const { return std::nullopt; }

    // The old value was read; until then, or when the read failed, undo and
    // redo leave the graphic alone.
    bool hasOldValue() const { return hasOldValue_; }
    // The new value was read by the latest undo.
    bool hasNewValue() const { return hasNewValue_; }

    // Expected unless the graphic cannot take part in the change (see
    // SelectorChange::graphicTakesPart). A group also counts for itself:
    // the getter and setter go to the group as well as to its members.
    bool personalChangeExpected() const override;
    bool changeExpected() const override;

protected:
    bool hasOldValue_ = false;
    bool hasNewValue_ = false;
};

// A member of the family for one value form: reads through the getter into
// that form and keeps it.
class SelValueDetail : public SelectorDetail {
public:
    void getOldValueUsing(std::string_view getter) override;
    void getNewValueUsing(std::string_view getter) override;
    AttributeValue oldValue() const override { return old_; }
    AttributeValue newValue() const override { return new_; }
    std::optional<AttributeValue> valueNow(std::string_view getter) const override;

protected:
    explicit SelValueDetail(ValueType type);

    ValueType type_;
    AttributeValue old_;
    AttributeValue new_;
};

#define MOLDRA_SEL_DETAIL(Class, Form)                                         \
    class Class : public SelValueDetail {                                      \
        MOLDRA_OBJECT(Class)                                                   \
    public:                                                                    \
        Class() : SelValueDetail(ValueType::Form) { }                          \
    };

MOLDRA_SEL_DETAIL(SelIntDetail, Int)      // 1: an integer
MOLDRA_SEL_DETAIL(SelFloatDetail, Float)  // 2: a float (read and set by address)
MOLDRA_SEL_DETAIL(SelBoolDetail, Bool)    // 3: a truth value
MOLDRA_SEL_DETAIL(SelSizeDetail, Size)    // 6: a size (by address)
MOLDRA_SEL_DETAIL(SelPointDetail, Point)  // 7: a point (by address)
MOLDRA_SEL_DETAIL(SelRectDetail, Rect)    // 8: a rectangle (by address)
MOLDRA_SEL_DETAIL(SelStringDetail, CString) // 9: a byte string, or null
MOLDRA_SEL_DETAIL(SelIdDetail, Object)    // 10: the object itself, shared
MOLDRA_SEL_DETAIL(SelNSStringDetail, String) // 11: a string, or none

#undef MOLDRA_SEL_DETAIL

// 4: a colour, a copy of its own.
class SelColorDetail : public SelValueDetail {
    MOLDRA_OBJECT(SelColorDetail)
public:
    SelColorDetail() : SelValueDetail(ValueType::Color) { }
};

// 5: two colours from two getters, set through two setters (a swap of a
// pair of colours). The one-getter readers read the first colour only.
class SelFlipColorDetail : public SelColorDetail {
    MOLDRA_OBJECT(SelFlipColorDetail)
public:
    // Both colours; the old pair counts as read only when both were.
    void getOldValueUsingAnd(std::string_view getter1, std::string_view getter2);
    void getNewValueUsingAnd(std::string_view getter1, std::string_view getter2);
    AttributeValue oldValue2() const { return old2_; }
    AttributeValue newValue2() const { return new2_; }

private:
    AttributeValue old2_;
    AttributeValue new2_;
};

} // namespace moldra
