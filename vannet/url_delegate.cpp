/*
 * Builds the bookmark window and moves bookmarks between its list, its well, its two fields and
 * other programs. A press in the list selects a row and asks the controller to make that row's
 * bookmark current, which updates the well and both fields together. A drop on the well creates a
 * bookmark and hands it to the controller, which owns it from then on; the well only borrows a
 * pointer. A row number in the list is also the index into `urlList_`, so both must grow in step.
 */
#include "vannet/url_delegate.h"

#include "platform/pasteboard.h"
#include "platform/url_pasteboard.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QVBoxLayout>

namespace vannet {

std::unique_ptr<QMimeData> dragDataFor(const UrlItem& item)
{
    // The bookmark is first written to a pasteboard of its own, then each type found there is
    // copied under its MIME name, so the writing rule alone decides which types are offered.
    std::unique_ptr<moldra::Pasteboard> board = moldra::Pasteboard::pasteboardWithUniqueName();
    if (!moldra::writeURLToPasteboard(*board, item.HREF(), item.comment()))
        return nullptr;
    auto data = std::make_unique<QMimeData>();
    for (const QString& type : board->types())
        data->setData(moldra::pasteboardMimeType(type), board->dataForType(type));
    return data;
}

namespace {

// Whether a drag offers an address or a title, or a browser's link.
bool offersURLTypes(const QMimeData* data)
{
    return data && moldra::offersURL(*moldra::Pasteboard::pasteboardForData(data));
}

// Runs a drag of the data from `source`, copy to this program and copy or
// link to others.
void runDrag(QWidget* source, std::unique_ptr<QMimeData> data, const QImage& image, QPoint hotSpot)
{
    auto* drag = new QDrag(source);
    // The QDrag takes ownership of the data, hence the release; Qt deletes the QDrag itself once
    // the drag is over.
    drag->setMimeData(data.release());
    if (!image.isNull()) {
        drag->setPixmap(QPixmap::fromImage(image));
        drag->setHotSpot(hotSpot);
    }
    // This blocks until the drag ends while events are still delivered, which is why callers can
    // set a flag before it and clear it after.
    drag->exec(Qt::CopyAction | Qt::LinkAction, Qt::CopyAction);
}

} // namespace

// ----- The well -------------------------------------------------------------------------

DragInWell::DragInWell(UrlDelegate& delegate, QWidget* parent) : QWidget(parent), delegate_(delegate)
{
    setObjectName(QStringLiteral("dragWell"));
    setAcceptDrops(true);
    setMinimumSize(64, 64);
}

void DragInWell::setUrlItem(const UrlItem* item)
{
    // The pointer is borrowed. Items sit behind unique_ptr, so growth of the controller's vector
    // does not move them.
    item_ = item;
    update();
}

void DragInWell::setImage(const QImage& image)
{
    image_ = image;
    update();
}

QRect DragInWell::imageRect() const
{
    // Centres the picture: a 32-pixel image in a well 64 wide starts at x = (64 - 32) / 2 = 16.
    return QRect((width() - image_.width()) / 2, (height() - image_.height()) / 2, image_.width(), image_.height());
}

void DragInWell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionFrame bezel;
    bezel.initFrom(this);
    bezel.frameShape = QFrame::Panel;
    bezel.state |= QStyle::State_Sunken;
    bezel.lineWidth = 2;
    painter.fillRect(rect(), palette().window().color().darker(110));
    style()->drawPrimitive(QStyle::PE_Frame, &bezel, &painter, this);
    if (!image_.isNull() && item_)
        painter.drawImage(imageRect().topLeft(), image_);
}

std::unique_ptr<QMimeData> DragInWell::copyData() const
{
    return item_ ? dragDataFor(*item_) : nullptr;
}

void DragInWell::mousePressEvent(QMouseEvent* event)
{
    // A press of another button clears the flag, so only a left press can lead to a drag.
    pressed_ = event->button() == Qt::LeftButton;
    pressedAt_ = event->position().toPoint();
}

void DragInWell::mouseMoveEvent(QMouseEvent* event)
{
    // The distance is the sum of both axes: 3 across and 4 down count as 7.
    if (!pressed_ || !(event->buttons() & Qt::LeftButton)
        || (event->position().toPoint() - pressedAt_).manhattanLength() < QApplication::startDragDistance())
        return;
    // Cleared before the drag, so one press starts at most one, even when there is nothing to
    // drag.
    pressed_ = false;
    std::unique_ptr<QMimeData> data = copyData();
    if (!data)
        return; // no bookmark: nothing written, no drag
    isDragging_ = true;
    // The hot spot is the press relative to the drawn picture, so the picture does not jump under
    // the pointer. In a 64 x 64 well a press at (40, 30) gives (24, 14).
    runDrag(this, std::move(data), image_, pressedAt_ - imageRect().topLeft());
    isDragging_ = false;
}

void DragInWell::dragEnterEvent(QDragEnterEvent* event)
{
    if (!isDragging_ && offersURLTypes(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void DragInWell::dragMoveEvent(QDragMoveEvent* event)
{
    // The types were already checked on entry, so only the well's own drag needs turning away
    // here.
    if (isDragging_)
        event->ignore();
    else
        event->acceptProposedAction();
}

void DragInWell::dropEvent(QDropEvent* event)
{
    if (performDragOperation(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

bool DragInWell::performDragOperation(const QMimeData* data)
{
    // Checked again here because this method is public and can be called without the drag events.
    if (isDragging_ || !data)
        return false;
    std::unique_ptr<moldra::Pasteboard> board = moldra::Pasteboard::pasteboardForData(data);
    const std::optional<moldra::PasteboardURL> url = moldra::readURLFromPasteboard(*board);
    if (!url || url->address.isEmpty())
        return false;
    auto item = std::make_unique<UrlItem>(url->address, url->title.value_or(QString()));
    // The raw pointer stays valid after the move below, which passes on ownership but leaves the
    // object where it is.
    setUrlItem(item.get());
    delegate_.addDraggedUrlItem(std::move(item));
    return true;
}

// ----- The list -------------------------------------------------------------------------

DragMatrix::DragMatrix(UrlDelegate& delegate, QWidget* parent) : moldra::Matrix(parent), delegate_(delegate)
{
    setObjectName(QStringLiteral("matrix"));
}

void DragMatrix::mousePressEvent(QMouseEvent* event)
{
    int row = -1, column = -1;
    // Reset before the tests, so a press with another button or outside the cells cannot leave an
    // earlier row ready to drag.
    pressedRow_ = -1;
    if (event->button() != Qt::LeftButton || !getRowColumnForPoint(event->position().toPoint(), &row, &column))
        return;
    // The press alone selects the row and shows its bookmark.
    pressedRow_ = row;
    pressedAt_ = event->position().toPoint();
    deselectAllCells();
    selectCellAtRowColumn(row, 0);
    // Must follow the selection, since updateWell reads the current row back from the matrix.
    delegate_.updateWell();
}

void DragMatrix::mouseMoveEvent(QMouseEvent* event)
{
    if (pressedRow_ < 0 || !(event->buttons() & Qt::LeftButton)
        || (event->position().toPoint() - pressedAt_).manhattanLength() < QApplication::startDragDistance())
        return;
    // Copied because the member is cleared before the drag, for the same reason as in the well.
    const int row = pressedRow_;
    pressedRow_ = -1;
    const UrlItem* item = delegate_.itemAtRow(row);
    std::unique_ptr<QMimeData> data = item ? dragDataFor(*item) : nullptr;
    if (!data)
        return;
    // QRect's right() and bottom() name the last pixel inside. For a frame at (0, 0) of 260 x 20
    // they are 259 and 19, so a 32 x 32 picture has its corner at (227, -13), and a press at (100,
    // 10) gives the hot spot (-127, 23).
    const QRect frame = cellFrameAtRowColumn(row, 0);
    const QImage image = UrlDelegate::urlDocumentImage();
    weAreDragging_ = true;
    // The picture at the cell's lower right.
    runDrag(this, std::move(data), image,
        pressedAt_ - QPoint(frame.right() - image.width(), frame.bottom() - image.height()));
    weAreDragging_ = false;
}

void DragMatrix::mouseReleaseEvent(QMouseEvent*)
{
    pressedRow_ = -1;
}

// ----- The controller -------------------------------------------------------------------

QImage UrlDelegate::urlDocumentImage()
{
    // "URL_Doc": a page with a folded corner and an address line.
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it has to be cleared before painting.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::white);
    // Half coordinates centre the one-pixel pen on whole pixels, keeping the straight edges sharp
    // under antialiasing.
    const QPointF page[] = { { 6.5, 2.5 }, { 20.5, 2.5 }, { 26.5, 8.5 }, { 26.5, 29.5 }, { 6.5, 29.5 } };
    painter.drawPolygon(page, 5);
    painter.drawLine(QPointF(20.5, 2.5), QPointF(20.5, 8.5));
    painter.drawLine(QPointF(20.5, 8.5), QPointF(26.5, 8.5));
    painter.setPen(QPen(QColor(30, 80, 200), 2));
    painter.drawLine(QPointF(9, 17), QPointF(24, 17));
    painter.drawLine(QPointF(9, 22), QPointF(20, 22));
    return image;
}

UrlDelegate::UrlDelegate() : window_(std::make_unique<QWidget>())
{
    window_->setObjectName(QStringLiteral("VannetWindow"));
    window_->setWindowTitle(QStringLiteral("Vannet"));
    auto* column = new QVBoxLayout(window_.get());
    auto* menus = new QMenuBar(window_.get());
    QMenu* file = menus->addMenu(QStringLiteral("File"));
    // Bookmarks are not kept: loading, opening and saving do nothing.
    for (const char* title : { "Load URL...", "Open URLs...", "Save URLs..." })
        file->addAction(QString::fromLatin1(title))->setEnabled(false);
    file->addAction(QStringLiteral("Quit"), QKeySequence::Quit, qApp, &QCoreApplication::quit);
    column->setMenuBar(menus);

    auto* scroll = new QScrollArea(window_.get());
    moldra::ButtonCell prototype;
    prototype.setButtonType(moldra::PushOnPushOffButton);
    prototype.setRefusesFirstResponder(true);
    matrix_ = new DragMatrix(*this);
    matrix_->setPrototype(prototype);
    matrix_->setCellSize(QSize(260, 20));
    // The scroll area takes ownership of the matrix, which was made without a parent; `matrix_`
    // stays valid as long as the window does.
    scroll->setWidget(matrix_);
    column->addWidget(scroll, 1);

    auto* row = new QHBoxLayout;
    dragWell_ = new DragInWell(*this, window_.get());
    row->addWidget(dragWell_);
    auto* fields = new QVBoxLayout;
    urlField_ = new QLineEdit(window_.get());
    urlField_->setObjectName(QStringLiteral("urlField"));
    titleField_ = new QLineEdit(window_.get());
    titleField_->setObjectName(QStringLiteral("titleField"));
    for (QLineEdit* field : { urlField_, titleField_ })
        field->setReadOnly(true);
    fields->addWidget(new QLabel(QStringLiteral("Address:"), window_.get()));
    fields->addWidget(urlField_);
    fields->addWidget(new QLabel(QStringLiteral("Title:"), window_.get()));
    fields->addWidget(titleField_);
    row->addLayout(fields, 1);
    column->addLayout(row);

    // The built-in bookmarks, the first one current.
    matrix_->renewRowsColumns(kBuiltInBookmarkCount, 1);
    urlList_.reserve(kBuiltInBookmarkCount);
    // Row i shows `urlList_[i]`, and its cell carries i as its tag.
    for (int i = 0; i < kBuiltInBookmarkCount; ++i) {
        urlList_.push_back(std::make_unique<UrlItem>(QString::fromUtf8(kBuiltInBookmarks[i].address),
            QString::fromUtf8(kBuiltInBookmarks[i].title)));
        loadCell(matrix_->cellAtRowColumn(i, 0), i, *urlList_.back());
    }
    // The scroll area does not resize its widget by default, so the matrix has to take the size of
    // its cells itself.
    matrix_->sizeToCells();
    setUrlItem(urlList_.front().get());
    dragWell_->setImage(urlDocumentImage());
    window_->resize(300, 520);
}

UrlDelegate::~UrlDelegate() = default;

void UrlDelegate::loadCell(moldra::ButtonCell* cell, int row, const UrlItem& item)
{
    if (!cell)
        return;
    cell->setTitle(item.comment());
    cell->setTag(row);
}

void UrlDelegate::setUrlItem(const UrlItem* item)
{
    // Null empties the well and both fields alike.
    dragWell_->setUrlItem(item);
    urlField_->setText(item ? item->HREF() : QString());
    titleField_->setText(item ? item->comment() : QString());
}

void UrlDelegate::updateWell()
{
    setUrlItem(matrix_->selectedCell() ? itemAtRow(matrix_->selectedRow()) : nullptr);
}

const UrlItem* UrlDelegate::itemAtRow(int row) const
{
    // With 19 bookmarks, rows 0 to 18 give an item, while -1 and 19 give null.
    return row >= 0 && std::size_t(row) < urlList_.size() ? urlList_[std::size_t(row)].get() : nullptr;
}

void UrlDelegate::addDraggedUrlItem(std::unique_ptr<UrlItem> item)
{
    // The row count before adding is the new row's index: with 19 rows the new one is 19, the
    // place push_back fills in `urlList_`.
    const int row = matrix_->numberOfRows();
    matrix_->addRow();
    matrix_->sizeToCells();
    // The cell is loaded before the move below, after which `item` is null; the last line
    // therefore goes through `urlList_`.
    loadCell(matrix_->cellAtRowColumn(row, 0), row, *item);
    urlList_.push_back(std::move(item));
    matrix_->selectCellAtRowColumn(row, 0);
    matrix_->update();
    setUrlItem(urlList_.back().get());
}

} // namespace vannet
