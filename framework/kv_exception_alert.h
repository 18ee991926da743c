// The alert of an exception report: the product's title and message, its
// button as the default and "Exit" as the second button.
#pragma once

#include <QString>

namespace moldra {

// Runs the alert modally and answers true when "Exit" was chosen. Answers
// false without showing anything where no alert can be shown: no widget
// application, or a thread other than the application's.
bool runExceptionAlert(const QString& title, const QString& message, const QString& button);

} // namespace moldra
