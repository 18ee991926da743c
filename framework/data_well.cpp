/*
 * Turns a press on the widget into an outgoing drag, and drops of local files into loads. Going
 * out, mouseDown has copyDataTo write to the drag pasteboard and copies the result into a QDrag.
 * Coming in, draggingEntered decides once whether the files suit and keeps the answer in
 * dragStatus_, which the move and drop events reuse; an accepted drop then runs
 * concludeDragOperation. isDragging_ links the two directions, so that a drag begun here is
 * refused here. dataMode_ indexes imageList_ and is -1 after clear.
 */
#include "framework/data_well.h"

#include "framework/app_kestrin.h"

#include "platform/files.h"
#include "platform/logging.h"
#include "platform/pasteboard.h"
#include "platform/window.h"
#include "platform/window_widget.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFrame>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QUrl>

#include <cmath>

namespace moldra {

MOLDRA_DEFINE_CLASS(KNDataWell, Responder, 0,
    info.addAction("advanceState:", actionOf<KNDataWell>(&KNDataWell::advanceState));
    info.addAction("doubleClick:", actionOf(&KNDataWell::doubleClick));
    info.addAction("commandClick:", actionOf(&KNDataWell::commandClick));)

namespace {

// Numbers the temporary files of every well; never reset, so a name is not
// handed out twice in one run even after its file went.
int unique = 1;

// Keeps the order of the dragged URLs and leaves out those that name no local file; null data
// gives an empty list.
QStringList localFiles(const QMimeData* data)
{
    QStringList files;
    if (!data)
        return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            files << url.toLocalFile();
    return files;
}

} // namespace

KNDataWell::KNDataWell(QWidget* parent, DataWellOwner* owner)
    : QWidget(parent)
    , master_(owner)
{
    // Pressing the well to drag leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
}

KNDataWell::~KNDataWell() = default;

void KNDataWell::initStuff()
{
    getIcons();
    registerForDragging();
}

Window* KNDataWell::window() const
{
    // The qualified call is needed: plain window() is this override and would call itself.
    // QWidget's version answers the top-level widget, from which windowOf gets the Window.
    return WindowWidget::windowOf(QWidget::window());
}

bool KNDataWell::copyDataTo(Pasteboard&)
{
    return false;
}

void KNDataWell::registerForDragging()
{
    setAcceptDrops(true);
}

bool KNDataWell::acceptsExtension(const QString&)
{
    return false;
}

bool KNDataWell::loadTheFile(const QString& path)
{
    qCInfo(lcApp).noquote() << QStringLiteral("Loading %1...").arg(path);
    return master_ && master_->loadTheFile(path);
}

QString KNDataWell::nextUniqueNameUsing(const QString& templatePath)
{
    // Cleared first, so that a failure leaves tempFileName() empty instead of naming the previous
    // file.
    tempName_.clear();
    const QFileInfo info(templatePath);
    // completeBaseName cuts at the last dot only: "/t/ZR.ps" gives "ZR_%d.ps" and "/t/a.b.ps"
    // gives "a.b_%d.ps".
    const QString pattern = info.completeBaseName() + QStringLiteral("_%d.") + info.suffix();
    QString error;
    std::optional<CreatedFile> made = createTemporaryFile(info.path(), pattern, &unique, &error);
    if (!made) {
        qCWarning(lcApp).noquote() << error;
        return {};
    }
    made->file->close();
    tempName_ = made->path;
    return tempName_;
}

QString KNDataWell::getPSTempFileName()
{
    const QString folder = AppKestrin::temporaryDirectory();
    // Without this test an empty folder would make the template "/ZR.ps", in the root directory.
    return folder.isEmpty() ? QString() : nextUniqueNameUsing(folder + QStringLiteral("/ZR.ps"));
}

QString KNDataWell::getEPSTempFileName()
{
    const QString folder = AppKestrin::temporaryDirectory();
    return folder.isEmpty() ? QString() : nextUniqueNameUsing(folder + QStringLiteral("/ZR.eps"));
}

QImage KNDataWell::typeIcon() const
{
    // dataMode_ is -1 after clear and starts at 0 even while imageList_ is still empty, so both
    // ends are tested before indexing.
    if (dataMode_ < 0 || dataMode_ >= numberOfTypes())
        return {};
    return imageList_[std::size_t(dataMode_)];
}

QImage KNDataWell::currentImage()
{
    return typeIcon();
}

Pasteboard& KNDataWell::dragPasteboard()
{
    return Pasteboard::pasteboardWithName(QStringLiteral("Drag"));
}

void KNDataWell::mouseDown()
{
    if (dataMode_ < 0)
        return;
    Pasteboard& pasteboard = dragPasteboard();
    // Set before the data is written and held until exec returns, so that draggingEntered refuses
    // this drag when it passes over the well itself.
    isDragging_ = true;
    if (copyDataTo(pasteboard)) {
        // The drag carries its own copy of what was written.
        auto* data = new QMimeData;
        if (const QMimeData* written = pasteboard.mimeData())
            for (const QString& format : written->formats())
                data->setData(format, written->data(format));
        const QImage icon = currentImage();
        auto* drag = new QDrag(this);
        // The drag owns data from here on.
        drag->setMimeData(data);
        if (!icon.isNull()) {
            drag->setPixmap(QPixmap::fromImage(icon));
            drag->setHotSpot(QPoint(icon.width() / 2, icon.height() / 2));
        }
        drag->exec(draggingSourceOperationMaskForLocal(false), Qt::CopyAction);
    }
    isDragging_ = false;
}

Qt::DropActions KNDataWell::draggingSourceOperationMaskForLocal(bool) const
{
    return Qt::CopyAction;
}

void KNDataWell::switchToDataType(int index)
{
    if (index < 0 || index >= numberOfTypes()) {
        qCWarning(lcApp).noquote()
            << QStringLiteral("%1 Data Well type requested; %2 is max").arg(index).arg(numberOfTypes());
        return;
    }
    dataMode_ = index;
    update();
}

void KNDataWell::advanceState()
{
    if (numberOfTypes() == 0)
        return;
    // With three types the index runs 0, 1, 2, 0; from -1, after clear, it goes to 0.
    dataMode_ = dataMode_ + 1 >= numberOfTypes() ? 0 : dataMode_ + 1;
    update();
}

void KNDataWell::advanceState(Object*)
{
    advanceState();
}

void KNDataWell::doubleClick(Object*)
{
    advanceState();
}

void KNDataWell::commandClick(Object*)
{
    advanceState();
}

void KNDataWell::clear()
{
    dataMode_ = -1;
    update();
}

Qt::DropAction KNDataWell::draggingEntered(const QMimeData* data)
{
    // Reset on each entry, or the answer given to an earlier drag would still hold for this one's
    // moves and drop.
    dragStatus_ = Qt::IgnoreAction;
    if (isDragging_)
        return dragStatus_;
    for (const QString& file : localFiles(data)) {
        if (acceptsExtension(QFileInfo(file).suffix())) {
            // One suitable file is enough to accept the whole drag.
            dragStatus_ = dragOperationAllowed();
            break;
        }
    }
    return dragStatus_;
}

void KNDataWell::concludeDragOperation(const QMimeData* data)
{
    // The files are tried in order until loadTheFile takes one; the rest are left, and the window
    // comes forward only after a success.
    for (const QString& file : localFiles(data)) {
        if (!loadTheFile(file))
            continue;
        // makeKeyAndOrderFront also asks Qt to activate the window.
        if (Window* own = window())
            own->makeKeyAndOrderFront();
        return;
    }
}

void KNDataWell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionFrame bezel;
    bezel.initFrom(this);
    bezel.frameShape = QFrame::Panel;
    bezel.state |= QStyle::State_Sunken;
    bezel.lineWidth = 2;
    painter.fillRect(rect(), palette().color(QPalette::Button));
    style()->drawPrimitive(QStyle::PE_Frame, &bezel, &painter, this);
    const QImage icon = typeIcon();
    if (icon.isNull())
        return;
    // Centred, one pixel right and one up as the bezel's shading asks.
    const int x = int(std::floor((width() - icon.width()) / 2.0)) + 1;
    // A well 36 high with an icon 32 high gives 2 - 1 = 1. floor rounds down for a taller icon
    // too: 41 gives -3 - 1 = -4, where a plain cast would start from -2.
    const int y = int(std::floor((height() - icon.height()) / 2.0)) - 1;
    painter.drawImage(QPoint(x, y), icon);
}

void KNDataWell::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Accepted before mouseDown, which does not return until the drag is over.
    event->accept();
    mouseDown();
}

void KNDataWell::dragEnterEvent(QDragEnterEvent* event)
{
    const Qt::DropAction action = draggingEntered(event->mimeData());
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    // accept() keeps the action set here, while acceptProposedAction() would go back to the one
    // the source proposed.
    event->setDropAction(action);
    event->accept();
}

void KNDataWell::dragMoveEvent(QDragMoveEvent* event)
{
    if (dragStatus_ == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(dragStatus_);
    event->accept();
}

void KNDataWell::dropEvent(QDropEvent* event)
{
    if (dragStatus_ == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(dragStatus_);
    event->accept();
    concludeDragOperation(event->mimeData());
}

} // namespace moldra
