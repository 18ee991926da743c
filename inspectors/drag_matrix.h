// Matrices whose cells the user rearranges by dragging them inside the
// matrix, or drags out to other views:
//
// - NiftyMatrix: a one-column list; a Control-drag moves a cell to another
//   row, the cells between moving up or down by one. The layers panel uses
//   it.
// - Nifty2DMatrix: the same in rows and columns, either shifting the cells
//   between (positions counted row by row) or swapping two cells; Control
//   can be made unnecessary. The page sorter uses it.
// - DragMatrix: a plain drag drags a cell out of the matrix as its image,
//   with data its owner supplies; a Control-drag rearranges. The effects
//   panel's matrix and the pattern palette's derive from it.
//
// Each replaces a plain matrix that its panel laid out: initFrom takes over
// that matrix's cells, size, spacing and place in its parent (the widget of
// a scroll area when the matrix sits in one). After a move the matrix's
// target hears "cellDidMove:" when it answers it.
//
// The rearranging drag is a tracking loop over the event pump: the matrix
// shows the dragged cell's place as a sunken hole and the cell's picture
// following the mouse (along the column only, for the one-column list),
// kept inside the matrix, and scrolls its scroll area when the picture
// reaches the edge of what shows, driven by periodic events every 0.1 s.
#pragma once

#include "platform/event.h"
#include "platform/matrix.h"

#include <QImage>
#include <QRect>

#include <memory>

class QMimeData;

namespace moldra {

class NiftyMatrix : public Matrix {
    MOLDRA_OBJECT(NiftyMatrix)
public:
    explicit NiftyMatrix(QWidget* parent = nullptr);
    ~NiftyMatrix() override;

    // Takes over the old matrix: its prototype, cells, rows and columns,
    // cell size, spacing, frame and parent; the old matrix goes from its
    // parent, emptied. Autoscrolling is turned on.
    virtual void initFrom(Matrix* old);

    bool isAutoscroll() const { return autoscroll_; }
    void setAutoscroll(bool autoscroll) { autoscroll_ = autoscroll; }
    // The cell being dragged; none while no drag runs.
    ButtonCell* activeCell() const { return activeCell_; }

protected:
    // Control: the rearranging drag; otherwise the plain matrix's click.
    void mousePressEvent(QMouseEvent* event) override;
    // The matrix, then the dragged cell's hole and picture.
    void paintEvent(QPaintEvent* event) override;

    // Whether a press starts rearranging.
    virtual bool startsRearranging(const Event& press) const;
    // Whether the dragged picture follows the mouse across the columns too.
    virtual bool dragsAcross() const { return false; }
    // Moves the cell after a drag from (row, column) to the destination;
    // answers whether anything moved. A disabled destination moves nothing
    // where the subclass says so.
    virtual bool moveCell(int fromRow, int fromColumn, int toRow, int toColumn);
    // The drag itself; false when no cell was under the press.
    bool rearrangingDrag(const Event& press);
    // Takes over the old matrix's parent and frame (also for DragMatrix,
    // which takes the old matrix differently).
    void takePlaceOf(Matrix* old);
    void takeCellsOf(Matrix* old);
    // The scroll area the matrix shows in, if any, scrolled so that the
    // rectangle shows; answers whether it scrolled.
    bool scrollToShow(const QRect& rect);

private:
    void sendCellDidMove();

    ButtonCell* activeCell_ = nullptr;
    QRect activeFrame_;
    QRect draggedFrame_;
    QImage cellCache_;
    bool autoscroll_ = true;
};

class Nifty2DMatrix : public NiftyMatrix {
    MOLDRA_OBJECT(Nifty2DMatrix)
public:
    explicit Nifty2DMatrix(QWidget* parent = nullptr);

    // NiftyMatrix's, then shifting on.
    void initFrom(Matrix* old) override;
    bool shiftCells() const { return shiftCells_; }
    void setShiftCells(bool shift) { shiftCells_ = shift; }
    bool doesntNeedControl() const { return doesntNeedControl_; }
    void setDoesntNeedControl(bool flag) { doesntNeedControl_ = flag; }

    // Row by row: row × columns + column.
    int positionForRowColumn(int row, int column) const;
    void getRowAndColForPosition(int* row, int* column, int position) const;
    // The cell found at the first position goes to the second.
    void putCellAtInto(int from, int to);

protected:
    bool startsRearranging(const Event& press) const override;
    bool dragsAcross() const override { return true; }
    bool moveCell(int fromRow, int fromColumn, int toRow, int toColumn) override;

private:
    bool shiftCells_ = false;
    bool doesntNeedControl_ = false;
};

// What a DragMatrix asks of its owner when a cell is dragged out.
class DragMatrixOwner {
public:
    virtual ~DragMatrixOwner() = default;
    // The type of the data a dragged cell carries.
    virtual QString pasteboardType() const = 0;
    // Writes the cell's data; false when the cell carries none.
    virtual bool fillPasteboardForCell(QMimeData& data, const ButtonCell& cell) = 0;
};

class DragMatrix : public Nifty2DMatrix {
    MOLDRA_OBJECT(DragMatrix)
public:
    explicit DragMatrix(QWidget* parent = nullptr);

    // NiftyMatrix's initFrom with the owner, which becomes the delegate
    // first; the old matrix is only taken from its parent, and
    // autoscrolling stays as it is.
    virtual void initFromForOwner(Matrix* old, DragMatrixOwner* owner);
    DragMatrixOwner* owner() const { return owner_; }

    // The tag of the cell last dragged out, so drop targets can tell it.
    int tag() const { return tag_; }
    // While a drag out runs and the owner filled its data.
    bool weAreDragging() const { return weAreDragging_; }

    // The operations offered: copy within the application, none to others.
    virtual Qt::DropActions draggingSourceOperationMaskForLocal(bool local) const;
    // What a drag of the cell carries: the data the owner writes; `filled`
    // tells whether it wrote any.
    std::unique_ptr<QMimeData> dragDataForCell(const ButtonCell& cell, bool* filled) const;

protected:
    // Control: the rearranging drag; otherwise doMouseDown.
    void mousePressEvent(QMouseEvent* event) override;
    // The cell under the press dragged out as its picture, with the data
    // the owner writes.
    virtual void doMouseDown(const Event& press);

private:
    DragMatrixOwner* owner_ = nullptr;
    int tag_ = 0;
    bool weAreDragging_ = false;
};

} // namespace moldra
