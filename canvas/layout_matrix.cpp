/*
 * Keeps a list of names and two companion matrices in the same row order while a row is dragged. A
 * press with a modifier notes the tag of the row under it, then goes to the base class; each row
 * move the base class accepts is repeated in both companions.
 */
#include "canvas/layout_matrix.h"

#include "platform/event_pump.h"

#include <QMouseEvent>

#include <cmath>

namespace moldra {

MOLDRA_DEFINE_CLASS(LayoutMatrix, NiftyMatrix, 0)

namespace {

// Moves the row `from` to `to` in a one-column matrix, the rows between
// moving by one.
void moveRow(Matrix* matrix, int from, int to)
{
    // A companion that was never set, or is already gone, is skipped.
    if (!matrix)
        return;
    if (from < to) {
        // Swapping neighbours keeps the order of the rows between: 0 to 2 in A B C gives B A C,
        // then B C A.
        for (int r = from; r < to; ++r)
            matrix->swapCells(r, 0, r + 1, 0);
    } else {
        for (int r = from; r > to; --r)
            matrix->swapCells(r, 0, r - 1, 0);
    }
    matrix->update();
}

} // namespace

LayoutMatrix::LayoutMatrix(QWidget* parent)
    : NiftyMatrix(parent)
{
}

LayoutMatrix::~LayoutMatrix() = default;

bool LayoutMatrix::startsRearranging(const Event& press) const
{
    return press.hasModifier(ControlKeyFlag) || press.hasModifier(AlternateKeyFlag)
        || press.hasModifier(CommandKeyFlag);
}

void LayoutMatrix::mousePressEvent(QMouseEvent* event)
{
    movedCellTag_ = -1;
    movedCellRow_ = -1;
    const Event& press = EventPump::shared().currentEvent();
    if (event->button() == Qt::LeftButton && press.is(EventType::LeftMouseDown) && startsRearranging(press)) {
        int row = -1, column = -1;
        const Point at = press.locationIn(this);
        // The tag is read before any row moves, since the row number stops identifying the cell
        // afterwards.
        if (getRowColumnForPoint(QPoint(int(std::floor(at.x)), int(std::floor(at.y))), &row, &column))
            movedCellTag_ = cellAtRowColumn(row, column)->tag();
    }
    // A second click on the selected row edits its name.
    int row = -1, column = -1;
    // Decided before the base class handles the press, which may change the selection.
    const bool again = press.is(EventType::LeftMouseDown) && press.clickCount == 2 && !startsRearranging(press)
        && getRowColumnForPoint(event->position().toPoint(), &row, &column) && row == selectedRow();
    NiftyMatrix::mousePressEvent(event);
    if (again && target() && target()->respondsToAction("editName:"))
        target()->performAction("editName:", this);
}

bool LayoutMatrix::moveCell(int fromRow, int fromColumn, int toRow, int toColumn)
{
    // A refused move leaves the companions and movedCellRow_ untouched.
    if (!NiftyMatrix::moveCell(fromRow, fromColumn, toRow, toColumn))
        return false;
    moveRow(matrix1_, fromRow, toRow);
    moveRow(matrix2_, fromRow, toRow);
    movedCellRow_ = toRow;
    return true;
}

} // namespace moldra
