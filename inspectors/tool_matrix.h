// ToolMatrix: a matrix of tool cells, as the document tool bar and the tool
// palette show them. It answers what the application and the documents ask
// of a tool matrix (ToolMatrixRole).
//
// The tool-cell contract: a cell's image is named after the graphic class
// it creates; "pointer", or a cell without an image name, is the selection
// tool; the cell at row 0, column 0 is the selection tool; the cells with
// tags 10 and 11 are the paragraph-text and the Super Text tool.
#pragma once

#include "framework/app_roles.h"
#include "platform/matrix.h"

#include <QStringList>

namespace moldra {

class ClassInfo;

class ToolMatrix : public Matrix, public ToolMatrixRole {
    MOLDRA_OBJECT(ToolMatrix)
public:
    static constexpr int paraTextTag = 10;
    static constexpr int metaTextTag = 11;

    // The built-in tools in one row: the selection tool "pointer" at (0, 0),
    // then the effect shapes MRectangle, MRoundBox and MCircle (Command
    // makes their plain twins), the effect line MLine (Alternate makes the
    // straight line with effects), StraightLine, the effect curve MCurve,
    // CurveUp, Scribble, Polygon, the point paths with effects MPolyLine,
    // MScribble, MBezier and MPolyBez (Command makes their plain twins, a
    // freehand line or a polyline), Arc and Star, BoxGraphic, the
    // paragraph-text tool "TextGraphic"
    // (tag 10) and the Super Text tool "TYGraphic" (tag 11). A cell whose
    // class is no graphic class the registry can make is disabled. Every
    // cell is push-on/push-off and refuses first responder; the selection
    // tool is selected. The action is "setCurrentGraphic:".
    static ToolMatrix* makeBuiltInTools(QWidget* parent = nullptr);
    // The image names of those cells, in order.
    static const QStringList& builtInToolNames();

    explicit ToolMatrix(QWidget* parent = nullptr);
    ToolMatrix(int rows, int columns, const ButtonCell& prototype, QWidget* parent = nullptr);

    // The image name of the selected cell: none without a selected cell,
    // empty for a cell without an image.
    std::optional<QString> selectedCellImageName() const override;
    void selectCellAtRowColumn(int row, int column) override;
};

// The image of a built-in tool cell, drawn for the images folder; a null
// image for a name that has none.
QImage toolImageNamed(const QString& name);

} // namespace moldra
