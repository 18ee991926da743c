// A matrix of button cells: rows by columns of equal cells, drawn and
// tracked by one widget. Tool bars, palettes and inspectors build their
// button groups from it.
//
// Each cell carries a tag, a title, an image with the name it was made
// under, a button type, an on/off state and an enabled flag. The matrix
// works in radio mode: at most one cell is selected, and the selected cell
// is the one that is on; switch cells stand apart, each keeping its own
// state (a column of check boxes). A click on an enabled cell selects it
// (a switch turns over) and sends the
// matrix's action with the matrix as sender: to the target when one is set,
// otherwise along the responder chain (Application::sendAction). The action
// reads which cell was clicked from the selection (selectedTag, selectedColumn).
//
// A push-on/push-off cell shows its state: the selected cell stays pushed
// in. A momentary cell shows pushed in only while the mouse holds it, so a
// matrix of momentary cells (step buttons, nudge arrows, OK and Cancel)
// looks like a row of plain buttons although it still remembers the cell
// clicked last.
//
// New cells (renewRowsColumns, addRow, addColumn) are copies of the
// prototype cell; existing cells keep their place. A cell changed through a
// pointer the matrix handed out redraws the matrix by itself.
//
// The matrix is a responder whose window() is the model Window whose
// top-level widget holds it. When every cell refuses first responder, a
// click leaves the keyboard focus where it was.
#pragma once

#include "platform/control_action.h"
#include "platform/responder.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class QPainter;

namespace moldra {

class Matrix;

// The numbering of the button types is the one stored values use.
enum ButtonType {
    MomentaryPushButton = 0, // on only while pressed
    PushOnPushOffButton = 1, // stays on until pushed again or another cell is chosen
    SwitchButton = 3,        // a check box with its title beside it; in a matrix each switch
                             // keeps its own state, and a click turns it over
};

class ButtonCell {
public:
    ButtonCell() = default;
    // A copy belongs to no matrix until one takes it.
    ButtonCell(const ButtonCell& other);
    ButtonCell& operator=(const ButtonCell& other);

    int tag() const { return tag_; }
    void setTag(int tag);
    const QString& title() const { return title_; }
    void setTitle(const QString& title);

    // The image and the name it is known by; a cell without an image has an
    // empty name.
    const QImage& image() const { return image_; }
    const QString& imageName() const { return imageName_; }
    void setImage(const QImage& image, const QString& name);

    ButtonType buttonType() const { return type_; }
    void setButtonType(ButtonType type);
    // 1 on, 0 off.
    int state() const { return state_; }
    void setState(int state);
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool refusesFirstResponder() const { return refusesFirstResponder_; }
    void setRefusesFirstResponder(bool refuses);
    // Shown with its image above its title (a palette of named pictures);
    // otherwise the image alone, or the title alone when there is none.
    bool imageAboveTitle() const { return imageAbove_; }
    void setImageAboveTitle(bool above);

    // The matrix that shows the cell, or none.
    Matrix* controlView() const { return matrix_; }

private:
    friend class Matrix;
    void changed();

    int tag_ = 0;
    QString title_;
    QImage image_;
    QString imageName_;
    ButtonType type_ = MomentaryPushButton;
    int state_ = 0;
    bool enabled_ = true;
    bool refusesFirstResponder_ = false;
    bool imageAbove_ = false;
    Matrix* matrix_ = nullptr;
};

class Matrix : public QWidget, public Responder, public ControlAction {
    MOLDRA_OBJECT(Matrix)
public:
    explicit Matrix(QWidget* parent = nullptr);
    // rows x columns copies of `prototype`.
    Matrix(int rows, int columns, const ButtonCell& prototype, QWidget* parent = nullptr);
    ~Matrix() override;

    // The model window whose widget holds the matrix; none outside one.
    Window* window() const override;
    using QWidget::window;

    // --- Cells -------------------------------------------------------------------

    int numberOfRows() const { return rows_; }
    int numberOfColumns() const { return columns_; }
    int cellCount() const { return rows_ * columns_; }
    // None outside the matrix.
    ButtonCell* cellAtRowColumn(int row, int column) const;
    // The first cell with the tag, row by row; none when no cell has it.
    ButtonCell* cellWithTag(int tag) const;

    const ButtonCell& prototype() const { return prototype_; }
    void setPrototype(const ButtonCell& prototype);

    // Makes the matrix rows x columns: cells inside both the old and the new
    // size stay where they are, the others go, new places get prototype
    // copies. The selection goes when its cell goes. The widget keeps its
    // size until sizeToCells. Negative counts count as 0.
    void renewRowsColumns(int rows, int columns);
    void addRow();
    void addColumn();

    QSize cellSize() const { return cellSize_; }
    void setCellSize(QSize size);
    QSize intercellSpacing() const { return spacing_; }
    void setIntercellSpacing(QSize spacing);
    // The size that shows every cell, and the widget resized to it.
    QSize sizeForCells() const;
    void sizeToCells();
    // The cell area of a place, in widget pixels.
    QRect cellFrameAtRowColumn(int row, int column) const;
    // The place under a widget point; false outside every cell.
    bool getRowColumnForPoint(QPoint point, int* row, int* column) const { return placeAt(point, row, column); }
    // The cells of two places change places (the selection stays at its
    // place). Nothing for a place outside the matrix.
    void swapCells(int row1, int column1, int row2, int column2);

    // --- Selection ---------------------------------------------------------------

    // Selects the cell (and turns it on, the previous one off). A place
    // outside the matrix deselects every cell.
    virtual void selectCellAtRowColumn(int row, int column);
    // False, and nothing changes, when no cell has the tag.
    bool selectCellWithTag(int tag);
    void deselectAllCells();
    // None while no cell is selected; row and column are -1 then.
    ButtonCell* selectedCell() const;
    // The selected cell's tag; -1 while no cell is selected.
    int selectedTag() const;
    int selectedRow() const { return selectedRow_; }
    int selectedColumn() const { return selectedColumn_; }

    // --- Action ------------------------------------------------------------------

    // Sends the action with the matrix as sender; answers whether someone
    // performed it. Nothing happens without an action.
    bool sendAction();
    // What a click on the cell does: an enabled cell is selected and the
    // action sent. False, and nothing happens, for a disabled cell or a
    // place outside the matrix.
    bool performClickOnCellAtRowColumn(int row, int column);

    // False when every cell refuses first responder.
    bool acceptsFirstResponder() const;

    QSize sizeHint() const override;
    // The cells whole: a layout never squeezes a matrix below them.
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    friend class ButtonCell;
    void adopt(ButtonCell& cell);
    void cellChanged();
    // The place under a widget point; false outside every cell.
    bool placeAt(QPoint point, int* row, int* column) const;
    void paintSwitch(QPainter& painter, const ButtonCell& cell, const QRect& frame, bool pressed) const;

    int rows_ = 0;
    int columns_ = 0;
    // Row by row.
    std::vector<std::unique_ptr<ButtonCell>> cells_;
    ButtonCell prototype_;
    QSize cellSize_ { 32, 32 };
    QSize spacing_ { 0, 0 };
    int selectedRow_ = -1;
    int selectedColumn_ = -1;
    // The cell under a press, shown pushed in while the mouse stays on it.
    int trackedRow_ = -1;
    int trackedColumn_ = -1;
    bool trackedInside_ = false;
};

} // namespace moldra
