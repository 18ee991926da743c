#include "framework/tool_cell.h"

#include "framework/app_roles.h"
#include "platform/object.h"

namespace moldra {

std::optional<const ClassInfo*> toolForSelectedCell(ToolMatrixRole& matrix)
{
    const std::optional<QString> imageName = matrix.selectedCellImageName();
    if (!imageName)
        return std::nullopt;
    const ClassInfo* tool = imageName->isEmpty() || *imageName == u"pointer"
        ? nullptr
        : ClassRegistry::find(imageName->toStdString());
    if (!tool)
        matrix.selectCellAtRowColumn(0, 0);
    return tool;
}

} // namespace moldra
