// Alerts: a modal panel with a title, a message and one to three buttons.
//
// The texts come in ready to show: callers take them from the string tables
// (and fill formats with stringWithFormat) first. The message is always shown
// as plain text, never read as rich text or HTML, so a file name or a
// document's text in it shows as it is.
//
// The buttons stand in a row from right to left: default, alternate, other.
// Return and Enter press the default button; Escape and the window's close
// box do nothing (an alert is answered by one of its buttons). A missing
// alternate or other button (an empty title) is not shown; an empty default
// title shows "OK".
//
// For tests and for code that drives a running alert: the alert is the
// application's active modal widget (QApplication::activeModalWidget), a
// dialog named "AlertPanel" whose buttons are named "AlertDefaultButton",
// "AlertAlternateButton" and "AlertOtherButton".
#pragma once

#include <QString>

namespace moldra {

// The classic answers of an alert: which button was pressed.
enum AlertReturn : int {
    AlertDefaultReturn = 1,
    AlertAlternateReturn = 0,
    AlertOtherReturn = -1,
    // The alert went away without a button being pressed (closed by the
    // program); callers treat it as no answer.
    AlertErrorReturn = -2,
};

// Runs the alert modally until a button is pressed and answers which.
int runAlert(const QString& title, const QString& message, const QString& defaultButton,
    const QString& alternateButton = {}, const QString& otherButton = {});

} // namespace moldra
