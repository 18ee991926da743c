/*
 * Draws and tracks a grid of button cells inside a single widget. The cells are held in one
 * row-by-row vector, and each points back to its matrix, so that a setter on a cell leads to a
 * repaint and a fresh focus policy. A mouse press only records a place; the release over that same
 * place performs the click, which toggles a switch or turns on a radio-like cell, moves the
 * selection and then sends the action. Selection and tracking are kept as row and column, with -1
 * for none, and renewing the grid must keep both within its bounds.
 */
#include "platform/matrix.h"

#include "platform/window_widget.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>

namespace moldra {

MOLDRA_DEFINE_CLASS(Matrix, Responder, 0)

// --- ButtonCell ------------------------------------------------------------------

ButtonCell::ButtonCell(const ButtonCell& other)
    : tag_(other.tag_)
    , title_(other.title_)
    , image_(other.image_)
    , imageName_(other.imageName_)
    , type_(other.type_)
    , state_(other.state_)
    , enabled_(other.enabled_)
    , refusesFirstResponder_(other.refusesFirstResponder_)
    , imageAbove_(other.imageAbove_)
{
}

// Takes over everything but the owner: a cell in a matrix stays in that matrix and repaints there,
// whichever matrix the source belongs to.
ButtonCell& ButtonCell::operator=(const ButtonCell& other)
{
    Matrix* keep = matrix_;
    tag_ = other.tag_;
    title_ = other.title_;
    image_ = other.image_;
    imageName_ = other.imageName_;
    type_ = other.type_;
    state_ = other.state_;
    enabled_ = other.enabled_;
    refusesFirstResponder_ = other.refusesFirstResponder_;
    imageAbove_ = other.imageAbove_;
    matrix_ = keep;
    changed();
    return *this;
}

void ButtonCell::setTag(int tag)
{
    // The tag is neither drawn nor part of the focus choice, so no change is announced.
    tag_ = tag;
}

void ButtonCell::setTitle(const QString& title)
{
    title_ = title;
    changed();
}

void ButtonCell::setImage(const QImage& image, const QString& name)
{
    image_ = image;
    imageName_ = name;
    changed();
}

void ButtonCell::setButtonType(ButtonType type)
{
    type_ = type;
    changed();
}

void ButtonCell::setState(int state)
{
    // Any non-zero value is stored as 1. Other cells are left alone here; turning them off is the
    // work of selectCellAtRowColumn.
    state_ = state ? 1 : 0;
    changed();
}

void ButtonCell::setEnabled(bool enabled)
{
    enabled_ = enabled;
    changed();
}

void ButtonCell::setRefusesFirstResponder(bool refuses)
{
    refusesFirstResponder_ = refuses;
    changed();
}

void ButtonCell::setImageAboveTitle(bool above)
{
    imageAbove_ = above;
    changed();
}

void ButtonCell::changed()
{
    // A prototype or a cell standing alone has no matrix to tell.
    if (matrix_)
        matrix_->cellChanged();
}

// --- Matrix ----------------------------------------------------------------------

Matrix::Matrix(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::ClickFocus);
}

Matrix::Matrix(int rows, int columns, const ButtonCell& prototype, QWidget* parent)
    : Matrix(parent)
{
    // The prototype must be in place before the cells are made, as they are copies of it, and the
    // size can only be worked out once the rows and columns are known.
    prototype_ = prototype;
    renewRowsColumns(rows, columns);
    sizeToCells();
}

Matrix::~Matrix() = default;

Window* Matrix::window() const
{
    // The qualified call is needed: plain window() would be this same method and recurse without
    // end.
    return WindowWidget::windowOf(QWidget::window());
}

ButtonCell* Matrix::cellAtRowColumn(int row, int column) const
{
    // Places outside the grid give null, and selectedCell and deselectAllCells count on that for
    // -1. Inside, with 3 columns, row 2 and column 1 is index 7.
    if (row < 0 || column < 0 || row >= rows_ || column >= columns_)
        return nullptr;
    return cells_[std::size_t(row * columns_ + column)].get();
}

// With duplicate tags the first in row order wins.
ButtonCell* Matrix::cellWithTag(int tag) const
{
    for (const auto& cell : cells_)
        if (cell->tag() == tag)
            return cell.get();
    return nullptr;
}

void Matrix::setPrototype(const ButtonCell& prototype)
{
    // Cells already in the grid keep their looks; only those made by later renewals copy the new
    // prototype.
    prototype_ = prototype;
}

void Matrix::adopt(ButtonCell& cell)
{
    cell.matrix_ = this;
}

// Cells whose row and column exist in both shapes are moved, not copied, so pointers to them stay
// valid; the rest are destroyed or made from the prototype. Going from 2 by 3 to 3 by 2, the cell
// at row 1, column 0 moves from index 3 to 2, column 2 is dropped and row 2 is new.
void Matrix::renewRowsColumns(int rows, int columns)
{
    rows = std::max(rows, 0);
    columns = std::max(columns, 0);
    std::vector<std::unique_ptr<ButtonCell>> renewed;
    renewed.reserve(std::size_t(rows * columns));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            if (r < rows_ && c < columns_) {
                // This index needs the old column count, so rows_ and columns_ change only after
                // the loop.
                renewed.push_back(std::move(cells_[std::size_t(r * columns_ + c)]));
            } else {
                auto cell = std::make_unique<ButtonCell>(prototype_);
                adopt(*cell);
                renewed.push_back(std::move(cell));
            }
        }
    cells_ = std::move(renewed);
    rows_ = rows;
    columns_ = columns;
    if (selectedRow_ >= rows_ || selectedColumn_ >= columns_)
        selectedRow_ = selectedColumn_ = -1;
    // A press in progress is forgotten, and its release then does nothing.
    trackedRow_ = trackedColumn_ = -1;
    cellChanged();
}

void Matrix::addRow()
{
    // At least one column, so that a row added to an empty matrix gives one cell instead of none.
    renewRowsColumns(rows_ + 1, std::max(columns_, 1));
}

void Matrix::addColumn()
{
    renewRowsColumns(std::max(rows_, 1), columns_ + 1);
}

void Matrix::setCellSize(QSize size)
{
    cellSize_ = size;
    // Only the size hint changes here; the widget itself is resized by its layout or by
    // sizeToCells.
    updateGeometry();
    update();
}

void Matrix::setIntercellSpacing(QSize spacing)
{
    spacing_ = spacing;
    updateGeometry();
    update();
}

QSize Matrix::sizeForCells() const
{
    // Spacing lies between cells only: 3 columns of 20 with spacing 4 make 68. The max keeps an
    // empty grid from counting -1 gaps.
    const int width = columns_ * cellSize_.width() + std::max(columns_ - 1, 0) * spacing_.width();
    const int height = rows_ * cellSize_.height() + std::max(rows_ - 1, 0) * spacing_.height();
    return { width, height };
}

void Matrix::sizeToCells()
{
    resize(sizeForCells());
    updateGeometry();
}

QSize Matrix::sizeHint() const
{
    return sizeForCells();
}

QSize Matrix::minimumSizeHint() const
{
    return sizeForCells();
}

// Worked out from the numbers alone, with no check that the cell exists. With width 20 and spacing
// 4, column 2 starts at 48.
QRect Matrix::cellFrameAtRowColumn(int row, int column) const
{
    return { column * (cellSize_.width() + spacing_.width()), row * (cellSize_.height() + spacing_.height()),
        cellSize_.width(), cellSize_.height() };
}

void Matrix::swapCells(int row1, int column1, int row2, int column2)
{
    if (!cellAtRowColumn(row1, column1) || !cellAtRowColumn(row2, column2))
        return;
    // The owning pointers trade places, so a pointer to either cell still names the same cell, now
    // at the other position.
    std::swap(cells_[std::size_t(row1 * columns_ + column1)], cells_[std::size_t(row2 * columns_ + column2)]);
    update();
}

// A point in the spacing between cells belongs to none; row and column are then left untouched.
bool Matrix::placeAt(QPoint point, int* row, int* column) const
{
    for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < columns_; ++c)
            if (cellFrameAtRowColumn(r, c).contains(point)) {
                *row = r;
                *column = c;
                return true;
            }
    return false;
}

void Matrix::selectCellAtRowColumn(int row, int column)
{
    ButtonCell* chosen = cellAtRowColumn(row, column);
    // Radio mode: the chosen cell alone is on. Switches keep their states.
    const auto isSwitch = [](const ButtonCell* cell) { return cell && cell->type_ == SwitchButton; };
    // Choosing a switch leaves the radio-like cells as they are. With no chosen cell this turns
    // off every cell but the switches, which is how deselectAllCells works. States are written
    // directly, so one update at the end covers them all.
    if (!isSwitch(chosen))
        for (const auto& cell : cells_)
            if (cell.get() != chosen && cell->state_ != 0 && !isSwitch(cell.get()))
                cell->state_ = 0;
    if (chosen) {
        if (!isSwitch(chosen))
            chosen->state_ = 1;
        // A switch becomes the selected cell too, so selectedTag tells an action which one was
        // clicked.
        selectedRow_ = row;
        selectedColumn_ = column;
    } else {
        selectedRow_ = selectedColumn_ = -1;
    }
    update();
}

bool Matrix::selectCellWithTag(int tag)
{
    for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < columns_; ++c)
            if (cellAtRowColumn(r, c)->tag() == tag) {
                selectCellAtRowColumn(r, c);
                return true;
            }
    // Without a match the selection stays as it was.
    return false;
}

void Matrix::deselectAllCells()
{
    selectCellAtRowColumn(-1, -1);
}

ButtonCell* Matrix::selectedCell() const
{
    return cellAtRowColumn(selectedRow_, selectedColumn_);
}

int Matrix::selectedTag() const
{
    const ButtonCell* cell = selectedCell();
    return cell ? cell->tag() : -1;
}

bool Matrix::sendAction()
{
    return sendActionFrom(this);
}

bool Matrix::performClickOnCellAtRowColumn(int row, int column)
{
    ButtonCell* cell = cellAtRowColumn(row, column);
    if (!cell || !cell->isEnabled())
        return false;
    // Toggled before the action goes out, so that its receiver reads the new state. Other cells
    // are turned on by the selection below, and a second click leaves them on.
    if (cell->buttonType() == SwitchButton)
        cell->state_ = cell->state_ ? 0 : 1;
    selectCellAtRowColumn(row, column);
    sendAction();
    // True means the click was carried out, whatever sendAction returned.
    return true;
}

bool Matrix::acceptsFirstResponder() const
{
    // One willing cell is enough; an empty matrix accepts nothing.
    return std::any_of(cells_.begin(), cells_.end(), [](const auto& cell) { return !cell->refusesFirstResponder(); });
}

void Matrix::cellChanged()
{
    // A matrix whose cells all refuse first responder never takes the
    // keyboard from the view the user types into.
    setFocusPolicy(acceptsFirstResponder() ? Qt::ClickFocus : Qt::NoFocus);
    update();
}

void Matrix::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < columns_; ++c) {
            const ButtonCell& cell = *cellAtRowColumn(r, c);
            const bool pressed = trackedInside_ && r == trackedRow_ && c == trackedColumn_;
            if (cell.buttonType() == SwitchButton) {
                paintSwitch(painter, cell, cellFrameAtRowColumn(r, c), pressed);
                continue;
            }
            QStyleOptionButton option;
            option.initFrom(this);
            option.rect = cellFrameAtRowColumn(r, c);
            // initFrom copies the focus and hover of the whole widget, which would otherwise show
            // on every cell at once.
            option.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
            if (!cell.isEnabled())
                option.state &= ~QStyle::State_Enabled;
            // A momentary button also gets state 1 when selected, but is never drawn as on.
            const bool shownOn = cell.state() != 0 && cell.buttonType() != MomentaryPushButton;
            if (shownOn)
                option.state |= QStyle::State_On;
            if (pressed || shownOn)
                option.state |= QStyle::State_Sunken;
            else
                option.state |= QStyle::State_Raised;
            style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, this);
            // An image hides the title unless it is to stand above it; a cell without a title
            // falls through to the centred image.
            if (cell.imageAboveTitle() && !cell.title().isEmpty()) {
                // The title along the bottom, the image centred above it.
                const int line = option.fontMetrics.height() + 2;
                QRect textRect = option.rect;
                // In a cell 60 high from 0, bottom() is 59; with a font height of 14 the title
                // starts at 43 and the image area ends at 42.
                textRect.setTop(option.rect.bottom() - line);
                style()->drawItemText(&painter, textRect, Qt::AlignCenter, option.palette, cell.isEnabled(),
                    cell.title(), QPalette::ButtonText);
                if (!cell.image().isNull()) {
                    QRect imageRect = option.rect;
                    imageRect.setBottom(textRect.top() - 1);
                    // Each dimension is limited on its own: a small image keeps its size, and one
                    // of 100 by 20 in an area of 40 by 40 is drawn 40 by 20.
                    const QSize size = cell.image().size().boundedTo(imageRect.size());
                    QRect place(QPoint(0, 0), size);
                    place.moveCenter(imageRect.center());
                    painter.drawImage(place, cell.image());
                }
            } else if (!cell.image().isNull()) {
                QPixmap pixmap = QPixmap::fromImage(cell.image());
                if (!cell.isEnabled())
                    pixmap = style()->generatedIconPixmap(QIcon::Disabled, pixmap, &option);
                // Device-independent size, so a pixmap of 64 pixels at ratio 2 counts as 32.
                const QSize size = pixmap.deviceIndependentSize().toSize().boundedTo(option.rect.size());
                QRect place(QPoint(0, 0), size);
                place.moveCenter(option.rect.center());
                painter.drawPixmap(place, pixmap);
            } else if (!cell.title().isEmpty()) {
                style()->drawItemText(&painter, option.rect, Qt::AlignCenter, option.palette, cell.isEnabled(),
                    cell.title(), QPalette::ButtonText);
            }
        }
}

void Matrix::paintSwitch(QPainter& painter, const ButtonCell& cell, const QRect& frame, bool pressed) const
{
    QStyleOptionButton option;
    option.initFrom(this);
    option.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
    if (!cell.isEnabled())
        option.state &= ~QStyle::State_Enabled;
    option.state |= cell.state() ? QStyle::State_On : QStyle::State_Off;
    if (pressed)
        option.state |= QStyle::State_Sunken;
    option.text = cell.title();
    // Without a title the box stands in the middle of its cell.
    const QSize box(style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, this),
        style()->pixelMetric(QStyle::PM_IndicatorHeight, &option, this));
    option.rect = frame;
    // The style draws the box at the left of its rectangle, so a rectangle of just the box's size
    // centres it: around (50, 20), a box of 16 by 16 starts at (42, 12).
    if (cell.title().isEmpty())
        option.rect = QRect(frame.center() - QPoint(box.width() / 2, box.height() / 2), box);
    style()->drawControl(QStyle::CE_CheckBox, &option, &painter, this);
}

void Matrix::mousePressEvent(QMouseEvent* event)
{
    int row = -1;
    int column = -1;
    // The order matters: placeAt must have found a cell before it is looked up and asked whether
    // it is enabled. An ignored press goes on to the parent widget.
    if (event->button() != Qt::LeftButton || !placeAt(event->position().toPoint(), &row, &column)
        || !cellAtRowColumn(row, column)->isEnabled()) {
        event->ignore();
        return;
    }
    trackedRow_ = row;
    trackedColumn_ = column;
    trackedInside_ = true;
    update();
}

void Matrix::mouseMoveEvent(QMouseEvent* event)
{
    if (trackedRow_ < 0)
        return;
    int row = -1;
    int column = -1;
    const bool inside = placeAt(event->position().toPoint(), &row, &column) && row == trackedRow_
        && column == trackedColumn_;
    // Repaints only when the pointer crosses the edge of the pressed cell; coming back in presses
    // it again.
    if (inside != trackedInside_) {
        trackedInside_ = inside;
        update();
    }
}

void Matrix::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || trackedRow_ < 0)
        return;
    int row = -1;
    int column = -1;
    const bool inside = placeAt(event->position().toPoint(), &row, &column) && row == trackedRow_
        && column == trackedColumn_;
    // Cleared before the click, so that the repaint and whatever the action runs find no press in
    // progress.
    trackedRow_ = trackedColumn_ = -1;
    trackedInside_ = false;
    // A click that went through has already asked for a repaint in the selection; otherwise the
    // cell must be redrawn as raised here.
    if (!inside || !performClickOnCellAtRowColumn(row, column))
        update();
}

} // namespace moldra
