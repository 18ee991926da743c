// Print jobs started by the user: a job that failed is reported in the
// "Print" alert.
#pragma once

#include <QString>

namespace moldra {

class PrintOperation;

// The alert for a print job that failed.
void reportPrintFailure(const QString& reason);
// Runs the operation; a job that failed (not a cancelled panel) is
// reported with that alert. Answers whether the job got where it went.
bool runPrintOperation(PrintOperation& operation);

} // namespace moldra
