// The tool-cell contract, shared by every matrix of tool cells (the
// framework's palette, the product's tool bars): a cell's image is named
// after the graphic class it creates; "pointer" or no image is the
// selection tool.
#pragma once

#include <QString>

#include <optional>

namespace moldra {

class ClassInfo;
class ToolMatrixRole;

// The graphic class a cell's image name stands for: none for "pointer", no
// name, a name that is not a graphic class the page can create, or a text
// class (until texts are edited in place).
const ClassInfo* toolClassForImageName(const QString& name);

// The tool the matrix's selected cell stands for: nullopt when no cell is
// selected (the caller changes nothing); otherwise the graphic class named
// by the cell's image, or none for the selection tool. A cell that names no
// class stands for the selection tool too. Whenever the answer is the
// selection tool, the matrix shows its cell (row 0, column 0) selected.
std::optional<const ClassInfo*> toolForSelectedCell(ToolMatrixRole& matrix);

} // namespace moldra
