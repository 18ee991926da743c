// A text field that holds a number.
//
// It shows its value in the C locale ("1.5", never "1,5", whatever the
// user's locale) and reads what the user types the same way. When editing
// ends (Return, or the field losing the keyboard with its text changed) the
// text is checked: a number within the field's bounds is taken, shown in the
// field's format and sent as the field's action; anything else (letters, a
// number followed by other text, infinity, NaN, a value outside the bounds,
// an empty text where none is allowed) is refused: the field beeps, shows
// its last value again with its text selected, and sends nothing. So the
// owner of the field only ever reads a value the field has accepted.
//
// The format: without one, numbers are shown with up to six significant
// digits. setFloatingPointFormat(autoRange, left, right) shows `right`
// digits after the point; with autoRange the field may trade digits after
// the point for digits before it, showing at most left + right digits in
// all (so a 2-and-1 auto-range field shows 0.15 as "0.15" and 12.34 as
// "12.3").
#pragma once

#include "platform/text_field.h"

#include <QString>

#include <limits>
#include <optional>

namespace moldra {

class NumberField : public TextField {
    MOLDRA_OBJECT(NumberField)
public:
    explicit NumberField(QWidget* parent = nullptr);
    ~NumberField() override;

    // --- Value -------------------------------------------------------------------

    // False while the field is empty.
    bool hasValue() const { return value_.has_value(); }
    // 0 while the field is empty.
    double doubleValue() const { return value_.value_or(0.0); }
    float floatValue() const { return float(doubleValue()); }
    // Truncated toward zero.
    int intValue() const;
    // Shows the value in the field's format. A value that is not finite
    // empties the field. The bounds do not apply: the program shows what is.
    void setDoubleValue(double value);
    void setFloatValue(float value) { setDoubleValue(double(value)); }
    void setIntValue(int value) { setDoubleValue(double(value)); }
    // Empties the field (no value).
    void clearValue();
    // A text that is not a number empties the field.
    void setStringValue(const QString& text) override;

    // --- What it accepts ---------------------------------------------------------

    // Bounds of what the user may enter. An exclusive bound refuses the
    // bound itself (a width field refuses 0). Unbounded by default.
    void setMinimum(double minimum, bool exclusive = false);
    void setMaximum(double maximum, bool exclusive = false);
    double minimum() const { return minimum_; }
    double maximum() const { return maximum_; }
    // Only whole numbers ("12", not "12.5").
    void setAcceptsIntegersOnly(bool integers);
    bool acceptsIntegersOnly() const { return integersOnly_; }
    // Whether an empty text may end editing (it then means "no value" and
    // is sent as such). Refused by default.
    void setAllowsEmpty(bool allows) { allowsEmpty_ = allows; }
    bool allowsEmpty() const { return allowsEmpty_; }
    // The value a text stands for, or none when the field would refuse it
    // (an empty text is refused here; allowsEmpty decides about it).
    std::optional<double> acceptedValue(const QString& text) const;

    // --- Format ------------------------------------------------------------------

    void setFloatingPointFormat(bool autoRange, int leftDigits, int rightDigits);
    // Back to the plain format (six significant digits).
    void clearFormat();
    QString formatted(double value) const;

    // --- Editing -----------------------------------------------------------------

    // Takes the text only when the field accepts it.
    bool endEditing(TextMovement movement) override;

private:
    void show(std::optional<double> value);
    void refuse();

    std::optional<double> value_;
    double minimum_ = -std::numeric_limits<double>::infinity();
    double maximum_ = std::numeric_limits<double>::infinity();
    bool minimumExclusive_ = false;
    bool maximumExclusive_ = false;
    bool integersOnly_ = false;
    bool allowsEmpty_ = false;
    bool hasFormat_ = false;
    bool autoRange_ = false;
    int leftDigits_ = 0;
    int rightDigits_ = 0;
};

} // namespace moldra
