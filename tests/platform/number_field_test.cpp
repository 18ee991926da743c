// The number field: what it accepts and refuses when the user types, the C
// locale whatever the user's, its formats, and when it sends its action.
#include "platform/number_field.h"
#include "support/action_recorder.h"
#include "support/typing.h"

#include <QFocusEvent>
#include <QLocale>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace moldra {
namespace {

using test::ActionRecorder;

// The field starts at 7, a value none of the accepted entries gives, so a refused entry can be
// recognised by the 7 that comes back. Setting the value from the program sends no action, so the
// count starts at zero.
struct TypedField {
    TypedField()
    {
        field.setTarget(&target);
        field.setAction("changed:");
        field.setDoubleValue(7);
    }
    void type(const QString& text) { test::typeAndReturn(&field, text); }
    NumberField field;
    ActionRecorder target;
};

TEST(NumberField, TakesNumbersInTheCLocaleAndRefusesEverythingElse)
{
    // Another locale for the process must change nothing.
    const QLocale before;
    // German writes a decimal comma, so "12,5" would be taken as 12.5 if the field followed the
    // default locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const struct {
        const char* typed;
        bool taken;
        double value;
    } cases[] = {
        { "12.5", true, 12.5 },
        { " -3 ", true, -3 },
        { "+4", true, 4 },
        { "1e3", true, 1000 },
        { "12,5", false, 0 },
        { "1,000", false, 0 },
        { "abc", false, 0 },
        { "12abc", false, 0 },
        { "inf", false, 0 },
        { "nan", false, 0 },
        { "1e999", false, 0 },
        { "", false, 0 },
    };
    // Spaces round a number are ignored, but a number followed by letters is refused whole.
    // "1e999" is refused because it is too large for a double.
    for (const auto& c : cases) {
        TypedField t;
        t.type(QString::fromUtf8(c.typed));
        EXPECT_EQ(t.target.count(), c.taken ? 1u : 0u) << c.typed;
        if (c.taken) {
            EXPECT_EQ(t.field.doubleValue(), c.value) << c.typed;
            EXPECT_EQ(t.target.senders[0], &t.field);
            EXPECT_EQ(t.field.lastTextMovement(), ReturnTextMovement);
        } else {
            // Refused: the last value shows again, selected for retyping.
            EXPECT_EQ(t.field.doubleValue(), 7) << c.typed;
            EXPECT_EQ(t.field.text(), QStringLiteral("7")) << c.typed;
            EXPECT_TRUE(t.field.hasSelectedText()) << c.typed;
        }
    }
    NumberField shown;
    shown.setDoubleValue(1.5);
    EXPECT_EQ(shown.text(), QStringLiteral("1.5"));
    // Rounded to two places this would read "-0.00"; the field drops the sign of a value that
    // shows as zero. Setting the format afterwards also shows that the text is written anew.
    shown.setDoubleValue(-0.0001);
    shown.setFloatingPointFormat(false, 4, 2);
    EXPECT_EQ(shown.text(), QStringLiteral("0.00"));
    // The default locale belongs to the whole process, so it is put back for the tests that run
    // later.
    QLocale::setDefault(before);
}

TEST(NumberField, BoundsRefuseWhatLiesOutsideThemAndAZeroWhereItIsExcluded)
{
    // An exclusive minimum refuses the bound itself however it is written: "0", "0.0" and "-0" all
    // equal zero, while "0.001" passes. The maximum still includes its bound, so "100" is taken
    // and "100.01" is not.
    const struct {
        double min;
        bool minExclusive;
        double max;
        bool integers;
        const char* typed;
        bool taken;
    } cases[] = {
        { 0, true, 100, false, "0", false },
        { 0, true, 100, false, "0.0", false },
        { 0, true, 100, false, "-0", false },
        { 0, true, 100, false, "0.001", true },
        { 0, true, 100, false, "100", true },
        { 0, true, 100, false, "100.01", false },
        { 0, false, 100, false, "0", true },
        { 0, false, 100, false, "-1", false },
        { -180, false, 180, true, "45", true },
        { -180, false, 180, true, "45.5", false },
        { -180, false, 180, true, "181", false },
    };
    for (const auto& c : cases) {
        // The starting 7 lies within every range in the table, so going back to it is always
        // allowed.
        TypedField t;
        t.field.setMinimum(c.min, c.minExclusive);
        t.field.setMaximum(c.max);
        t.field.setAcceptsIntegersOnly(c.integers);
        t.type(QString::fromUtf8(c.typed));
        EXPECT_EQ(t.target.count(), c.taken ? 1u : 0u) << c.typed << " in " << c.min << " to " << c.max;
        if (!c.taken)
            EXPECT_EQ(t.field.doubleValue(), 7) << c.typed;
    }
}

TEST(NumberField, AnEmptyFieldMeansNoValueOnlyWhereThatIsAllowed)
{
    TypedField t;
    t.field.setAllowsEmpty(true);
    t.type(QString());
    ASSERT_EQ(t.target.count(), 1u);
    EXPECT_FALSE(t.field.hasValue());
    // Without a value the field reads 0, so only hasValue() can tell an empty field from a real
    // zero.
    EXPECT_EQ(t.field.doubleValue(), 0);

    NumberField field;
    // An infinite value set by the program counts as no value, and the field shows nothing.
    field.setDoubleValue(std::numeric_limits<double>::infinity());
    EXPECT_FALSE(field.hasValue());
    EXPECT_TRUE(field.text().isEmpty());
    field.setStringValue(QStringLiteral("2.25"));
    EXPECT_EQ(field.doubleValue(), 2.25);
    // Text set by the program that is no number clears the value. This differs from typing, where
    // a refused text brings the last value back: 2.25 is not restored here.
    field.setStringValue(QStringLiteral("two"));
    EXPECT_FALSE(field.hasValue());
}

TEST(NumberField, FormatsShowTheDigitsAsked)
{
    // In auto range, left and right together give the number of digits. With 2 and 1 there are
    // three: 0.15 uses one before the point and two after, 12.34 becomes 12.3, and 150 has none
    // left for decimals. With 2 and 2, 0.25 gets three decimals.
    const struct {
        bool autoRange;
        int left, right;
        double value;
        const char* shown;
    } cases[] = {
        { false, 4, 0, 45.7, "46" },
        { false, 4, 0, -90, "-90" },
        { false, 3, 2, 1.5, "1.50" },
        // Auto range trades digits after the point for digits before it.
        { true, 2, 1, 0.15, "0.15" },
        { true, 2, 1, 12.34, "12.3" },
        { true, 2, 1, 150, "150" },
        { true, 2, 2, 0.25, "0.250" },
    };
    for (const auto& c : cases) {
        NumberField field;
        field.setFloatingPointFormat(c.autoRange, c.left, c.right);
        field.setDoubleValue(c.value);
        // The reading back below falls back to NAN, which equals nothing, so a text the field
        // would not accept fails the check.
        EXPECT_EQ(field.text(), QString::fromUtf8(c.shown)) << c.value;
        // What is shown reads back as what it says.
        EXPECT_EQ(field.acceptedValue(field.text()).value_or(NAN), QString::fromUtf8(c.shown).toDouble());
    }
    NumberField plain;
    plain.setDoubleValue(1.0 / 3);
    // With no format set, the field shows six significant digits.
    EXPECT_EQ(plain.text(), QStringLiteral("0.333333"));
}

TEST(NumberField, LosingTheKeyboardSendsOnlyAChangedText)
{
    TypedField t;
    // The event is sent straight to the field, so the test needs no active window. Its reason
    // decides the text movement: Tab is reported as such.
    QFocusEvent tabbedAway(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(&t.field, &tabbedAway);
    EXPECT_EQ(t.target.count(), 0u);

    // Selecting everything makes the typed 9 replace the 7 instead of joining it.
    t.field.selectAll();
    QTest::keyClicks(&t.field, QStringLiteral("9"));
    QApplication::sendEvent(&t.field, &tabbedAway);
    ASSERT_EQ(t.target.count(), 1u);
    EXPECT_EQ(t.field.doubleValue(), 9);
    EXPECT_EQ(t.field.lastTextMovement(), TabTextMovement);

    // A refused text is not sent when the keyboard goes either.
    t.field.selectAll();
    QTest::keyClicks(&t.field, QStringLiteral("x"));
    QApplication::sendEvent(&t.field, &tabbedAway);
    // The count stays at 1 and the text goes back to 9, the last accepted value and not the 7 from
    // the start.
    EXPECT_EQ(t.target.count(), 1u);
    EXPECT_EQ(t.field.text(), QStringLiteral("9"));
}

// A plain text field (a graphic's note) takes any text and sends it when
// editing ends.
TEST(TextField, SendsItsTextWhenEditingEnds)
{
    TextField note;
    ActionRecorder target;
    note.setTargetAndAction(&target, "changeTheNote:");
    test::typeAndReturn(&note, QStringLiteral("drawn 1994"));
    ASSERT_EQ(target.count(), 1u);
    EXPECT_EQ(target.senders[0], &note);
    EXPECT_EQ(note.stringValue(), QStringLiteral("drawn 1994"));
    EXPECT_EQ(note.lastTextMovement(), ReturnTextMovement);

    QFocusEvent clickedAway(QEvent::FocusOut, Qt::MouseFocusReason);
    QApplication::sendEvent(&note, &clickedAway);
    // Return has already sent this text, so losing the focus does not send it a second time.
    EXPECT_EQ(target.count(), 1u) << "nothing changed since";
    QTest::keyClicks(&note, QStringLiteral("!"));
    QApplication::sendEvent(&note, &clickedAway);
    ASSERT_EQ(target.count(), 2u);
    EXPECT_EQ(note.stringValue(), QStringLiteral("drawn 1994!"));
    // A focus lost to a mouse click is neither Return nor Tab and is reported as the other
    // movement.
    EXPECT_EQ(note.lastTextMovement(), OtherTextMovement);
}

} // namespace
} // namespace moldra
