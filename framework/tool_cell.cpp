/*
 * Turns the image name of a tool cell into a creatable graphic class, and puts the matrix back on
 * its first cell when the selected one gives no class.
 */
#include "framework/tool_cell.h"

#include "framework/app_roles.h"
#include "platform/object.h"

namespace moldra {

const ClassInfo* toolClassForImageName(const QString& name)
{
    if (name.isEmpty() || name == u"pointer")
        return nullptr;
    const ClassInfo* info = ClassRegistry::find(name.toStdString());
    // Only a graphic class can be created on a page.
    return info && info->isSubclassOf("Graphic") && info->canCreate() ? info : nullptr;
}

std::optional<const ClassInfo*> toolForSelectedCell(ToolMatrixRole& matrix)
{
    const std::optional<QString> imageName = matrix.selectedCellImageName();
    // Empty means nothing is selected; a null class inside the optional means the selection tool.
    if (!imageName)
        return std::nullopt;
    const ClassInfo* tool = toolClassForImageName(*imageName);
    if (!tool)
        matrix.selectCellAtRowColumn(0, 0);
    return tool;
}

} // namespace moldra
