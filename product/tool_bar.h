// ToolBar: the strip above a document window's page that holds the tool
// matrix and, right of it, the export well with its pop-up of export types
// (product/mx_data_well.h). The document makes one per window and places the
// strip (toolsContainer) in the window.
//
// The strip is built in code: one row of tool cells following the tool-cell
// contract (tool_matrix.h): cell (0, 0) the selection tool "pointer", then
// one cell per drawing tool, each image named after its graphic class, the
// paragraph-text cell with tag 10 and the Super Text cell with tag 11. A
// cell whose class is not registered (the two text tools until their
// classes exist) is shown disabled. The shared tool manager then adds the
// buttons of the tool plug-ins.
//
// A tool choice goes to the delegate of the window that holds the matrix
// (the document), as the action "setCurrentGraphic:" with the matrix as
// sender; the selection tool goes as "setCurrentGraphic:" with no sender.
#pragma once

#include "platform/object.h"

#include <QPointer>
#include <QWidget>

namespace moldra {

class Matrix;
class MXDataWell;
class PopUpButton;
class ToolMatrix;

// The name of the tool of a tool cell's image (the graphic class's title;
// "Select" for the selection tool; a name of its own for a cell whose
// graphic's title another cell's shares), shown as the cell's tooltip, so
// that no two cells read alike. Empty for a cell without an image.
QString toolTitle(const QString& imageName);

class ToolBar : public Object {
    MOLDRA_OBJECT(ToolBar)
public:
    // Builds the strip (loadNib).
    ToolBar();
    // The strip goes with the tool bar unless a window holds it; the
    // matrix stops sending to the tool bar either way.
    ~ToolBar() override;

    // The height of the strip minus one point, computed once through a
    // temporary tool bar and kept for the life of the process.
    static float height();
    // The width that shows every tool of the strip, computed once the same
    // way: a window with its tool bar is never narrower.
    static float width();

    // Builds the strip, the built-in cells and the plug-in buttons.
    void loadNib();

    // The strip; owned by the tool bar until a window takes it.
    QWidget* toolsContainer() const { return toolsContainer_; }
    // The tool matrix (a ToolMatrix, so it also answers ToolMatrixRole).
    Matrix* tools() const;
    // The export well ("ExportWell") and its pop-up ("ExportTypePopUp").
    MXDataWell* dataWell() const;
    PopUpButton* exportTypePopUp() const;

    // The matrix's action: "setCurrentGraphic:" with the same sender to the
    // delegate of the matrix's window.
    void setCurrentGraphic(Object* sender);
    // Select the cell with tag 10 (11), then "setCurrentGraphic:" with the
    // matrix as sender to the window's delegate.
    void editParaText(Object* sender);
    void editMetaText(Object* sender);
    // "setCurrentGraphic:" with no sender: the selection tool.
    void select(Object* sender);

private:
    void editTextTool(int tag);
    // The delegate of the window holding the matrix; none outside a window.
    Object* windowDelegate() const;

    QPointer<QWidget> toolsContainer_;
    QPointer<ToolMatrix> tools_;
    QPointer<MXDataWell> dataWell_;
    QPointer<PopUpButton> exportTypes_;
};

} // namespace moldra
