// The layers panel's list of layer names: a one-column dragging matrix
// whose rows belong together with the same rows of two companion matrices
// (the visible and locked switches). A drag with Control, Alternate or
// Command held moves a row of all three; the target then hears
// "cellDidMove:" and reads which layer moved where (movedCellTag,
// movedCellRow). A second click on a row asks the target to edit the
// row's name ("editName:").
#pragma once

#include "inspectors/drag_matrix.h"

#include <QPointer>

namespace moldra {

class LayoutMatrix : public NiftyMatrix {
    MOLDRA_OBJECT(LayoutMatrix)
public:
    explicit LayoutMatrix(QWidget* parent = nullptr);
    ~LayoutMatrix() override;

    void setMatrix1(Matrix* matrix) { matrix1_ = matrix; }
    void setMatrix2(Matrix* matrix) { matrix2_ = matrix; }
    Matrix* matrix1() const { return matrix1_; }
    Matrix* matrix2() const { return matrix2_; }

    // The tag of the row last dragged and the row it went to; -1 until a
    // drag moves a row (every press sets them back to -1).
    int movedCellTag() const { return movedCellTag_; }
    int movedCellRow() const { return movedCellRow_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    bool startsRearranging(const Event& press) const override;
    // The row moves in all three matrices.
    bool moveCell(int fromRow, int fromColumn, int toRow, int toColumn) override;

private:
    QPointer<Matrix> matrix1_;
    QPointer<Matrix> matrix2_;
    int movedCellTag_ = -1;
    int movedCellRow_ = -1;
};

} // namespace moldra
