/*
 * Loads a picture from a file, paints it on white inside a scroll view and holds the window around
 * it to the picture's size. setBGImage replaces the document view, then measures it, so the limit
 * follows the latest picture. windowWillResizeToSize applies that limit, which only
 * updateOutputWindowSize sets, and only once both a window and a picture view are there.
 */
#include "webexport/tiff_view.h"

#include "graphics/rot_image.h"
#include "platform/window.h"
#include "webexport/trace_picture.h"

#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace moldra {

TiffView::TiffView(const QRect& frame, QWidget* parent)
    : QWidget(parent)
{
    setGeometry(frame);
}

TiffView::~TiffView() = default;

bool TiffView::setImageFromFile(const QString& path)
{
    // Dropped before reading, so a failed read leaves an empty white view at its earlier size.
    backGround_.reset();
    std::shared_ptr<RotImage> picture = RotImage::initWithContentsOfFile(path);
    if (picture && picture->isValid()) {
        backGround_ = std::move(picture);
        const Size size = backGround_->size();
        // Rounded up so that a fraction of a unit is not cut off: a width of 100.2 gives 101.
        resize(std::max(1, int(std::ceil(size.width))), std::max(1, int(std::ceil(size.height))));
    }
    update();
    return backGround_ != nullptr;
}

void TiffView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    drawBackground(painter, event->rect());
}

void TiffView::drawBackground(QPainter& painter, const QRect& rect)
{
    painter.fillRect(rect, Qt::white);
    if (!backGround_)
        return;
    const QRectF whole(0, 0, backGround_->size().width, backGround_->size().height);
    if (const BitmapImageRep* bitmap = backGround_->bitmap()) {
        // Scales the pixels into the picture's size, which may differ from the pixel count.
        painter.drawImage(whole, bitmap->pixels());
        return;
    }
    const QImage drawing = renderedDrawing(*backGround_);
    if (!drawing.isNull())
        painter.drawImage(whole.topLeft(), drawing);
}

// ----- MyView --------------------------------------------------------------------------------

MOLDRA_DEFINE_CLASS(MyView, Object, 0)

MyView::MyView(QWidget* parent)
    : QScrollArea(parent)
{
    setObjectName(QStringLiteral("TraceImageView"));
    setFrameShape(QFrame::NoFrame);
    setBackgroundRole(QPalette::Base);
}

MyView::~MyView()
{
    // The window may have been given another delegate since; that one stays.
    if (window_ && window_->delegate() == this)
        window_->setDelegate(nullptr);
}

Size MyView::setBGImage(const QString& path)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* view = new TiffView(QRect(0, 0, 358, 338));
    view->setObjectName(QStringLiteral("TraceImage"));
    const bool read = view->setImageFromFile(path);
    // The scroll area takes ownership and deletes the view it held before, so outputView_ must
    // move on to the new one.
    setWidget(view);
    outputView_ = view;
    if (window_)
        window_->setDelegate(this);
    viewport()->update();
    updateOutputWindowSize();
    return read ? view->background()->size() : Size();
}

void MyView::updateOutputWindowSize()
{
    if (!outputView_ || !window_)
        return;
    const int scrollerWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Both scroll bars are always shown, so their thickness is added: a 400 by 300 picture with 16
    // wide bars allows 416 by 316.
    const Size largestContent(float(outputView_->width() + scrollerWidth), float(outputView_->height() + scrollerWidth));
    const Size content = window_->contentSize();
    if (content.width > largestContent.width || content.height > largestContent.height)
        window_->setContentSize(Size(std::min(content.width, largestContent.width),
            std::min(content.height, largestContent.height)));
    maxWindowSize_ = window_->frameRectForContentRect(Rect(Point(0, 0), largestContent)).size;
}

Size MyView::windowWillResizeToSize(Window&, Size frameSize)
{
    // Nothing measured yet: any size is allowed.
    if (maxWindowSize_.width <= 0 || maxWindowSize_.height <= 0)
        return frameSize;
    return Size(std::min(frameSize.width, maxWindowSize_.width), std::min(frameSize.height, maxWindowSize_.height));
}

} // namespace moldra
