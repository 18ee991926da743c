/*
 * Reorders the cells of a matrix by dragging them inside it, or drags one cell out with a picture
 * and data. A rearranging press enters rearrangingDrag, which pulls events from the pump itself
 * until the release and then hands the two places to the virtual moveCell. While that loop runs,
 * paintEvent draws from the active cell, the two frames and the cached picture, so these change
 * together. A drag out goes through doMouseDown and QDrag instead. A matrix takes over an existing
 * one's cells first and its place in the parent second.
 */
#include "inspectors/drag_matrix.h"

#include "platform/event_pump.h"
#include "platform/scroll_area_of.h"

#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace moldra {

MOLDRA_DEFINE_CLASS(NiftyMatrix, Matrix, 0)
MOLDRA_DEFINE_CLASS(Nifty2DMatrix, NiftyMatrix, 0)
MOLDRA_DEFINE_CLASS(DragMatrix, Nifty2DMatrix, 0)

namespace {

// Floor, not a plain cast, keeps points just outside the matrix outside: -0.5 becomes -1, where a
// cast would give 0 and hit the first cell.
QPoint widgetPoint(Point p)
{
    return QPoint(int(std::floor(p.x)), int(std::floor(p.y)));
}

// The scroll area that shows the matrix, itself or inside a view of
// several matrices side by side.
QScrollArea* enclosingScrollArea(const QWidget* widget)
{
    // The nearest scroll area decides. If the widget is not part of what that area scrolls, the
    // answer is null and the search goes no further up.
    for (QWidget* up = widget->parentWidget(); up; up = up->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(up))
            return area->widget() && (area->widget() == widget || area->widget()->isAncestorOf(widget)) ? area : nullptr;
    return nullptr;
}

// Stops periodic events however the drag ends.
class PeriodicEvents {
public:
    // May be called on every step of a drag: the flag keeps a running timer from being started
    // again, and keeps stop from ending periodic events this object did not start.
    void start()
    {
        if (!running_)
            EventPump::shared().startPeriodicEvents(0.1, 0.1);
        running_ = true;
    }
    void stop()
    {
        if (running_)
            EventPump::shared().stopPeriodicEvents();
        running_ = false;
    }
    ~PeriodicEvents() { stop(); }

private:
    bool running_ = false;
};

} // namespace

// ----- NiftyMatrix --------------------------------------------------------------------

NiftyMatrix::NiftyMatrix(QWidget* parent)
    : Matrix(parent)
{
}

NiftyMatrix::~NiftyMatrix() = default;

// Copies the cells by assignment, so the old matrix keeps its own until the caller disposes of
// them. The grid must have the old size before the loop, since it writes into cells that already
// exist.
void NiftyMatrix::takeCellsOf(Matrix* old)
{
    setPrototype(old->prototype());
    renewRowsColumns(old->numberOfRows(), old->numberOfColumns());
    for (int r = 0; r < old->numberOfRows(); ++r)
        for (int c = 0; c < old->numberOfColumns(); ++c)
            *cellAtRowColumn(r, c) = *old->cellAtRowColumn(r, c);
    setCellSize(old->cellSize());
    setIntercellSpacing(old->intercellSpacing());
    setTarget(old->target());
    setAction(old->action());
}

void NiftyMatrix::takePlaceOf(Matrix* old)
{
    if (QScrollArea* area = scrollAreaOf(old)) {
        // setWidget deletes the widget an area already holds, so the old matrix is taken out
        // first; it is still used below.
        area->takeWidget();
        area->setWidget(this);
    } else {
        setParent(old->parentWidget());
        setGeometry(old->geometry());
    }
    old->setParent(nullptr);
    sizeToCells();
    // Qt hides a widget when its parent changes, so it has to be shown again.
    show();
    update();
}

void NiftyMatrix::initFrom(Matrix* old)
{
    if (!old)
        return;
    takeCellsOf(old);
    takePlaceOf(old);
    // The old matrix is kept, empty, for whoever still refers to it.
    old->renewRowsColumns(0, 0);
    // As a child of this matrix the old one is deleted along with it.
    old->setParent(this);
    old->hide();
    autoscroll_ = true;
}

bool NiftyMatrix::startsRearranging(const Event& press) const
{
    return press.hasModifier(ControlKeyFlag);
}

void NiftyMatrix::mousePressEvent(QMouseEvent* event)
{
    // The tracking loop works on pump events, not Qt's. Testing both the button and the pump's
    // current event makes sure that event is this very press.
    const Event& press = EventPump::shared().currentEvent();
    if (event->button() == Qt::LeftButton && press.is(EventType::LeftMouseDown) && startsRearranging(press)) {
        rearrangingDrag(press);
        event->accept();
        return;
    }
    Matrix::mousePressEvent(event);
}

bool NiftyMatrix::scrollToShow(const QRect& rect)
{
    QScrollArea* area = enclosingScrollArea(this);
    if (!area)
        return false;
    const int h = area->horizontalScrollBar()->value(), v = area->verticalScrollBar()->value();
    const QPoint centre = area->widget() == this ? rect.center() : mapTo(area->widget(), rect.center());
    // With half the size as margins around the centre, the whole rectangle is brought into view:
    // one of 40 by 20 asks for 20 and 10 on each side.
    area->ensureVisible(centre.x(), centre.y(), rect.width() / 2, rect.height() / 2);
    // An area already at the end of its range does not move, which answers false and lets the drag
    // stop its periodic events.
    return h != area->horizontalScrollBar()->value() || v != area->verticalScrollBar()->value();
}

bool NiftyMatrix::rearrangingDrag(const Event& press)
{
    int row = -1, column = -1;
    const Point at = press.locationIn(this);
    if (!getRowColumnForPoint(widgetPoint(at), &row, &column))
        return false;
    ButtonCell* cell = cellAtRowColumn(row, column);
    // A disabled cell of a two-dimensional matrix starts nothing.
    if (dragsAcross() && !cell->isEnabled())
        return true;

    // The cell is selected and the action sent before the picture is taken, so the picture shows
    // the cell in its selected state.
    activeFrame_ = cellFrameAtRowColumn(row, column);
    selectCellAtRowColumn(row, column);
    sendAction();
    // The cell's picture before its place shows as a hole.
    cellCache_ = grab(activeFrame_).toImage();
    // From here on paintEvent draws the hole and the picture, so this waits until the grab, which
    // paints the matrix, is done.
    activeCell_ = cell;
    draggedFrame_ = activeFrame_;
    // Keeps the pointer on the same spot of the picture. A press at (30, 45) in a cell at (0, 40)
    // gives (30, 5); with the mouse at (30, 70) the corner is then at (0, 65).
    const QPoint offset = widgetPoint(at) - activeFrame_.topLeft();
    update();

    EventPump& pump = EventPump::shared();
    PeriodicEvents periodic;
    QPoint mouse = widgetPoint(at);
    Event e;
    for (;;) {
        e = pump.nextEventMatchingMask(LeftMouseUpMask | LeftMouseDraggedMask | PeriodicMask);
        if (!e || e.is(EventType::LeftMouseUp))
            break;
        if (!e.is(EventType::Periodic))
            mouse = widgetPoint(e.locationIn(this));
        // The picture stays inside the matrix.
        QPoint corner = mouse - offset;
        // std::clamp needs its upper bound not below the lower one, so a cell larger than the
        // matrix gets 0 rather than a negative limit.
        const int maxX = std::max(0, width() - activeFrame_.width());
        const int maxY = std::max(0, height() - activeFrame_.height());
        corner.setX(dragsAcross() ? std::clamp(corner.x(), 0, maxX) : activeFrame_.x());
        corner.setY(std::clamp(corner.y(), 0, maxY));
        const QRect before = draggedFrame_;
        draggedFrame_.moveTopLeft(corner);
        const QRect shown = visibleRegion().boundingRect();
        if (autoscroll_ && !shown.contains(draggedFrame_) && scrollToShow(draggedFrame_))
            periodic.start();
        else
            periodic.stop();
        // The old and new places are repainted together, otherwise the picture would leave a
        // trail.
        update(before.united(draggedFrame_));
    }
    periodic.stop();

    // The destination: the cell under the release, else under the
    // picture's corner.
    int toRow = -1, toColumn = -1;
    // The loop also ends when the pump yields no event; there is no release point then, and the
    // picture's corner alone decides.
    const bool released = e && e.is(EventType::LeftMouseUp);
    if (!(released && getRowColumnForPoint(widgetPoint(e.locationIn(this)), &toRow, &toColumn)))
        getRowColumnForPoint(draggedFrame_.topLeft(), &toRow, &toColumn);
    const bool moved = toRow >= 0 && moveCell(row, column, toRow, toColumn);
    // Cleared before the target hears of the move, so activeCell answers null there and the next
    // paint shows the plain matrix.
    activeCell_ = nullptr;
    cellCache_ = QImage();
    update();
    if (moved)
        sendCellDidMove();
    return true;
}

// Carries the cell along by swapping neighbours, which keeps the order of the others: A B C D with
// row 0 dragged to row 2 becomes B A C D, then B C A D. Columns are ignored, as the list has one.
bool NiftyMatrix::moveCell(int fromRow, int, int toRow, int)
{
    if (fromRow == toRow)
        return false;
    ButtonCell* selected = selectedCell();
    ButtonCell* dragged = cellAtRowColumn(fromRow, 0);
    if (fromRow < toRow) {
        for (int r = fromRow; r < toRow; ++r)
            swapCells(r, 0, r + 1, 0);
    } else {
        for (int r = fromRow; r > toRow; --r)
            swapCells(r, 0, r - 1, 0);
    }
    // The selection follows its cell; the dragged cell, when on, is the
    // selection at its new place.
    if (dragged->state() != 0)
        selected = dragged;
    // The selected cell is found again by its address, which relies on swapCells moving the cell
    // objects and not their contents.
    for (int r = 0; selected && r < numberOfRows(); ++r)
        if (cellAtRowColumn(r, 0) == selected)
            selectCellAtRowColumn(r, 0);
    if (autoscroll_)
        scrollToShow(cellFrameAtRowColumn(toRow, 0));
    sizeToCells();
    return true;
}

void NiftyMatrix::sendCellDidMove()
{
    Object* t = target();
    if (t && t->respondsToAction("cellDidMove:"))
        t->performAction("cellDidMove:", this);
}

void NiftyMatrix::paintEvent(QPaintEvent* event)
{
    Matrix::paintEvent(event);
    if (!activeCell_)
        return;
    QPainter painter(this);
    // The dragged cell's place as a sunken hole.
    const QRect hole = activeFrame_.intersected(event->rect());
    if (!hole.isEmpty()) {
        // Each fill leaves a strip of the one before. For a 40 by 20 frame, one pixel of dark grey
        // stays at the top and left, one of white at the right and bottom, one of black inside the
        // grey, and a 37 by 17 floor.
        const QRect r = activeFrame_;
        painter.fillRect(r, Qt::darkGray);
        painter.fillRect(r.adjusted(1, 1, 0, 0), Qt::white);
        painter.fillRect(r.adjusted(1, 1, -1, -1), Qt::black);
        painter.fillRect(r.adjusted(2, 2, -1, -1), QColor::fromRgbF(0.17f, 0.17f, 0.17f));
    }
    // Drawn last so that the picture lies over the hole while the two overlap.
    painter.drawImage(draggedFrame_.topLeft(), cellCache_);
}

// ----- Nifty2DMatrix ----------------------------------------------------------------

Nifty2DMatrix::Nifty2DMatrix(QWidget* parent)
    : NiftyMatrix(parent)
{
}

void Nifty2DMatrix::initFrom(Matrix* old)
{
    NiftyMatrix::initFrom(old);
    shiftCells_ = true;
}

int Nifty2DMatrix::positionForRowColumn(int row, int column) const
{
    return row * numberOfColumns() + column;
}

void Nifty2DMatrix::getRowAndColForPosition(int* row, int* column, int position) const
{
    // The floor of 1 avoids a division by zero in an empty matrix. With 4 columns, position 9 is
    // row 2, column 1. Either pointer may be null.
    const int columns = std::max(1, numberOfColumns());
    if (row)
        *row = position / columns;
    if (column)
        *column = position % columns;
}

void Nifty2DMatrix::putCellAtInto(int from, int to)
{
    int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    getRowAndColForPosition(&r1, &c1, from);
    getRowAndColForPosition(&r2, &c2, to);
    swapCells(r1, c1, r2, c2);
}

bool Nifty2DMatrix::startsRearranging(const Event& press) const
{
    return doesntNeedControl_ || press.hasModifier(ControlKeyFlag);
}

// Refuses a drop on the cell itself, outside the cells or on a disabled cell, before anything is
// swapped.
bool Nifty2DMatrix::moveCell(int fromRow, int fromColumn, int toRow, int toColumn)
{
    const int p = positionForRowColumn(fromRow, fromColumn);
    const int q = positionForRowColumn(toRow, toColumn);
    const ButtonCell* destination = cellAtRowColumn(toRow, toColumn);
    if (p == q || !destination || !destination->isEnabled())
        return false;
    ButtonCell* dragged = cellAtRowColumn(fromRow, fromColumn);
    if (shiftCells_) {
        // The cells between move one place towards the start.
        if (q > p) {
            // Of A B C D E F, moving position 1 to 4 swaps B with C, D and E in turn and ends as A
            // C D E B F.
            for (int i = p; i < q; ++i)
                putCellAtInto(i + 1, i);
        } else {
            for (int i = p; i > q; --i)
                putCellAtInto(i - 1, i);
        }
    } else {
        putCellAtInto(p, q);
    }
    if (dragged->state() != 0)
        selectCellAtRowColumn(toRow, toColumn);
    if (isAutoscroll())
        scrollToShow(cellFrameAtRowColumn(toRow, toColumn));
    sizeToCells();
    return true;
}

// ----- DragMatrix -----------------------------------------------------------------------

DragMatrix::DragMatrix(QWidget* parent)
    : Nifty2DMatrix(parent)
{
}

void DragMatrix::initFromForOwner(Matrix* old, DragMatrixOwner* owner)
{
    // Stored even when there is no old matrix to take over. The owner is not deleted here and must
    // outlive the drags that ask it for data.
    owner_ = owner;
    if (!old)
        return;
    takeCellsOf(old);
    takePlaceOf(old);
    old->deleteLater();
    setShiftCells(true);
}

// The result is never null: without an owner, or when the owner writes nothing, it is an empty
// object and `filled` is set to false. `filled` itself may be null.
std::unique_ptr<QMimeData> DragMatrix::dragDataForCell(const ButtonCell& cell, bool* filled) const
{
    auto data = std::make_unique<QMimeData>();
    const bool wrote = owner_ && owner_->fillPasteboardForCell(*data, cell);
    if (filled)
        *filled = wrote;
    return data;
}

Qt::DropActions DragMatrix::draggingSourceOperationMaskForLocal(bool local) const
{
    return local ? Qt::CopyAction : Qt::IgnoreAction;
}

void DragMatrix::mousePressEvent(QMouseEvent* event)
{
    const Event& press = EventPump::shared().currentEvent();
    if (event->button() != Qt::LeftButton || !press.is(EventType::LeftMouseDown)) {
        event->ignore();
        return;
    }
    event->accept();
    // Control is tested here directly and not through startsRearranging, so doesntNeedControl has
    // no effect on this class's presses.
    if (press.hasModifier(ControlKeyFlag))
        rearrangingDrag(press);
    else
        doMouseDown(press);
}

void DragMatrix::doMouseDown(const Event& press)
{
    int row = -1, column = -1;
    const QPoint at = widgetPoint(press.locationIn(this));
    if (!getRowColumnForPoint(at, &row, &column))
        return;
    const ButtonCell& cell = *cellAtRowColumn(row, column);
    const QRect frame = cellFrameAtRowColumn(row, column);
    // Set before the drag runs, because exec returns only when the drag is over and a drop target
    // may ask for the tag meanwhile.
    tag_ = cell.tag();
    bool filled = false;
    std::unique_ptr<QMimeData> data = dragDataForCell(cell, &filled);
    weAreDragging_ = filled;
    QDrag drag(this);
    // The drag takes ownership of the data.
    drag.setMimeData(data.release());
    drag.setPixmap(grab(frame));
    drag.setHotSpot(at - frame.topLeft());
    drag.exec(draggingSourceOperationMaskForLocal(true));
    weAreDragging_ = false;
}

} // namespace moldra
