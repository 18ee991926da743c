/*
 * Draws the working pattern through a PostScript job into a cached image and moves patterns in and
 * out by drag and drop. setPattern and a resize empty the cache, and the next paint fills it again
 * through picture(). A dropped pattern goes through editPattern, which stores it first and then
 * calls the editor.
 */
#include "inspectors/show_pattern_view.h"

#include "graphics/own_picture_role.h"
#include "effects/pattern.h"

#include "platform/pasteboard.h"
#include "platform/ps_context.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

namespace moldra {

namespace {

QString patternMime()
{
    return pasteboardMimeType(Pattern::kPasteboardType);
}

} // namespace

ShowPatternView::ShowPatternView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ShowPatternView"));
    setAcceptDrops(true);
}

ShowPatternView::~ShowPatternView() = default;

// The pattern is shared, not copied, so the XUID and the cleared flag are seen by its other
// holders as well. Null is allowed and leads to the white picture.
void ShowPatternView::setPattern(std::shared_ptr<Pattern> pattern)
{
    pattern_ = std::move(pattern);
    if (pattern_) {
        pattern_->setXUID(1);
        pattern_->setInitialized(false);
    }
    picture_ = QImage();
    update();
}

void ShowPatternView::editPattern(std::shared_ptr<Pattern> pattern)
{
    setPattern(pattern);
    if (editor_)
        editor_(pattern);
}

const QImage& ShowPatternView::picture()
{
    // A null image means "still to be drawn". Without an area it stays null, and nothing is
    // cached.
    if (!picture_.isNull() || width() <= 0 || height() <= 0)
        return picture_;
    const QSize size = this->size();
    if (pattern_) {
        PSScreenContext context;
        bool filled = false;
        {
            PSContextScope scope(context);
            // White goes down first as the ground. Then the pattern is set as the paint and the
            // same rectangle is filled again, for a 120 by 80 view with "0 0 120 80 rectfill".
            context.writeRaw(QByteArrayLiteral("1 setgray 0 0 ") + QByteArray::number(size.width()) + ' '
                + QByteArray::number(size.height()) + " rectfill\n");
            filled = pattern_->set();
            if (filled)
                context.writeRaw(QByteArrayLiteral("0 0 ") + QByteArray::number(size.width()) + ' '
                    + QByteArray::number(size.height()) + " rectfill\n");
        }
        if (filled)
            picture_ = renderOwnPicture(context.takeJob(), false, size, 1);
    }
    // No pattern, a failed set or an empty rendering ends here. The white image is cached too, so
    // a failure is not tried again at each paint.
    if (picture_.isNull()) {
        picture_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
        picture_.fill(Qt::white);
    }
    return picture_;
}

void ShowPatternView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, picture());
}

void ShowPatternView::resizeEvent(QResizeEvent* event)
{
    picture_ = QImage();
    QWidget::resizeEvent(event);
}

void ShowPatternView::mousePressEvent(QMouseEvent* event)
{
    if (!pattern_ || event->button() != Qt::LeftButton)
        return;
    auto* data = new QMimeData;
    data->setData(patternMime(), Pattern::dataForPattern(*pattern_));
    const QImage swatch = pattern_->image();
    data->setImageData(swatch);
    // The drag takes over the mime data, so neither object is deleted here.
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->setPixmap(QPixmap::fromImage(swatch));
    // The swatch's middle under the mouse.
    drag->setHotSpot(QPoint(int(Pattern::kPreviewSide / 2), int(Pattern::kPreviewSide / 2)));
    // exec returns when the drag is over. Meanwhile the flag makes acceptsDrag refuse this view's
    // own pattern, which would otherwise be dropped back into the editor.
    weAreDragging_ = true;
    drag->exec(Qt::CopyAction);
    weAreDragging_ = false;
}

bool ShowPatternView::acceptsDrag(const QDropEvent& event) const
{
    return !weAreDragging_ && event.mimeData() && event.mimeData()->hasFormat(patternMime());
}

void ShowPatternView::dragEnterEvent(QDragEnterEvent* event)
{
    if (!acceptsDrag(*event)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void ShowPatternView::dragMoveEvent(QDragMoveEvent* event)
{
    if (!acceptsDrag(*event)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void ShowPatternView::dropEvent(QDropEvent* event)
{
    if (!acceptsDrag(*event)) {
        event->ignore();
        return;
    }
    // The format being offered does not prove that the data can be read. If it cannot, the drop is
    // ignored and the present pattern stays.
    std::shared_ptr<Pattern> pattern = Pattern::readPatternFromData(event->mimeData()->data(patternMime()));
    if (!pattern) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    editPattern(pattern);
}

} // namespace moldra
