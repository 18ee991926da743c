#include "framework/kn_print_operation.h"

namespace moldra {

std::unique_ptr<KNPrintOperation> KNPrintOperation::printOperationWithViewPrintInfoToFile(PrintView& view,
                                                                                          const PrintInfo& info,
                                                                                          const QString& path)
{
    auto operation = std::make_unique<KNPrintOperation>(view, info);
    // Our settings hold nothing a print operation would reset (no printer,
    // no copies): only where the job goes changes.
    PrintInfo& settings = operation->printInfo();
    settings.setJobDisposition(PrintInfo::JobDisposition::Save);
    settings.setSavePath(path);
    return operation;
}

} // namespace moldra
