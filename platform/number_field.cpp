/*
 * A text field that holds an optional number beside its text. Values set by the program and values
 * typed by the user both end in show(), which stores the number and writes it out formatted. Only
 * typed text is checked against the limits and the integer rule, when editing ends; a refusal puts
 * the last value back.
 */
#include "platform/number_field.h"

#include <QApplication>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace moldra {

MOLDRA_DEFINE_CLASS(NumberField, TextField, 0)

namespace {

// The C locale, refusing group separators: "1,5" is not a number here.
const QLocale& plainNumberLocale()
{
    static const QLocale locale = [] {
        QLocale c = QLocale::c();
        c.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
        return c;
    }();
    return locale;
}

// A number written in the C locale, or none.
std::optional<double> parsed(const QString& text, bool integersOnly)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    bool ok = false;
    // With integers only, "2.0" is refused too, because the text itself must be an integer.
    const double value = integersOnly ? double(plainNumberLocale().toLongLong(trimmed, &ok)) : plainNumberLocale().toDouble(trimmed, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

int digitsBeforePoint(double value)
{
    const double whole = std::floor(std::fabs(value));
    // Values below 10, zero included, count as one digit, which keeps log10() away from zero.
    // 1234.5 gives floor(3.09) + 1 = 4.
    return whole < 10 ? 1 : int(std::floor(std::log10(whole))) + 1;
}

} // namespace

NumberField::NumberField(QWidget* parent)
    : TextField(parent)
{
}

NumberField::~NumberField() = default;

int NumberField::intValue() const
{
    const double value = doubleValue();
    // Converting a double outside the int range is undefined, so it is held at the ends; inside,
    // the fraction is cut off.
    if (value >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(value);
}

void NumberField::setDoubleValue(double value)
{
    show(std::isfinite(value) ? std::optional<double>(value) : std::nullopt);
}

void NumberField::clearValue()
{
    show(std::nullopt);
}

void NumberField::setStringValue(const QString& text)
{
    // Text that is no number empties the field.
    show(parsed(text, false));
}

void NumberField::show(std::optional<double> value)
{
    // The number keeps its full precision even where the text is rounded.
    value_ = value;
    setText(value ? formatted(*value) : QString());
}

void NumberField::setMinimum(double minimum, bool exclusive)
{
    minimum_ = minimum;
    minimumExclusive_ = exclusive;
}

void NumberField::setMaximum(double maximum, bool exclusive)
{
    maximum_ = maximum;
    maximumExclusive_ = exclusive;
}

void NumberField::setAcceptsIntegersOnly(bool integers)
{
    integersOnly_ = integers;
}

std::optional<double> NumberField::acceptedValue(const QString& text) const
{
    const std::optional<double> value = parsed(text, integersOnly_);
    if (!value)
        return std::nullopt;
    const double v = *value;
    // With an exclusive minimum of 0, 0 is refused and 0.1 accepted.
    if (v < minimum_ || (minimumExclusive_ && v == minimum_))
        return std::nullopt;
    if (v > maximum_ || (maximumExclusive_ && v == maximum_))
        return std::nullopt;
    return v;
}

void NumberField::setFloatingPointFormat(bool autoRange, int leftDigits, int rightDigits)
{
    hasFormat_ = true;
    autoRange_ = autoRange;
    leftDigits_ = std::max(leftDigits, 0);
    rightDigits_ = std::max(rightDigits, 0);
    if (value_)
        setText(formatted(*value_));
}

void NumberField::clearFormat()
{
    hasFormat_ = false;
    if (value_)
        setText(formatted(*value_));
}

QString NumberField::formatted(double value) const
{
    QString text;
    if (!hasFormat_) {
        text = plainNumberLocale().toString(value, 'g', 6);
    } else {
        int decimals = rightDigits_;
        // Digits not needed before the point move behind it: with 3 and 2, 3.14159 gets 5 - 1 = 4
        // decimals ("3.1416"), and 123456 gets none.
        if (autoRange_)
            decimals = std::max(0, leftDigits_ + rightDigits_ - digitsBeforePoint(value));
        text = plainNumberLocale().toString(value, 'f', decimals);
    }
    // A negative value that rounds to zero is shown as zero.
    if (text.startsWith(QLatin1Char('-')) && parsed(text, false).value_or(1.0) == 0.0)
        text.remove(0, 1);
    return text;
}

bool NumberField::endEditing(TextMovement movement)
{
    if (text().trimmed().isEmpty()) {
        if (!allowsEmpty_) {
            refuse();
            return false;
        }
        show(std::nullopt);
    } else {
        const std::optional<double> value = acceptedValue(text());
        if (!value) {
            refuse();
            return false;
        }
        // Stored and rewritten in the field's format before the base class ends the editing.
        show(value);
    }
    return TextField::endEditing(movement);
}

void NumberField::refuse()
{
    QApplication::beep();
    // Brings back the text of the last value, selected so that typing replaces it.
    show(value_);
    selectAll();
}

} // namespace moldra
