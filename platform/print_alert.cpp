/*
 * Runs print operations for the user and shows the reason for a failure in an alert, while the
 * caller just gets a yes or no.
 */
#include "platform/print_alert.h"

#include "platform/alert.h"
#include "platform/print_operation.h"
#include "platform/string_table.h"

namespace moldra {

void reportPrintFailure(const QString& reason)
{
    runAlert(localizedString(QStringLiteral("kestrinLib"), QStringLiteral("Print")), reason,
        localizedString(QStringLiteral("kestrinLib"), QStringLiteral("OK")));
}

bool runPrintOperation(PrintOperation& operation)
{
    if (operation.runOperation())
        return true;
    // Cancelling is the user's own choice, so it answers false without an alert.
    if (!operation.wasCancelled())
        reportPrintFailure(operation.errorText());
    return false;
}

} // namespace moldra
