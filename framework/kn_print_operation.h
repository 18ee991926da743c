// A print operation whose job goes to a file, without panels: documents use
// it to print to a file.
#pragma once

#include "platform/print_operation.h"

#include <QString>

#include <memory>

namespace moldra {

class KNPrintOperation : public PrintOperation {
public:
    using PrintOperation::PrintOperation;

    // A print operation for the view with a copy of the settings, set to
    // write its job to `path` (job disposition Save, save path `path`)
    // instead of spooling it. The caller's settings are left as they were.
    static std::unique_ptr<KNPrintOperation> printOperationWithViewPrintInfoToFile(PrintView& view,
                                                                                   const PrintInfo& info,
                                                                                   const QString& path);
};

} // namespace moldra
