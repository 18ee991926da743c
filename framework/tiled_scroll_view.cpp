/*
 * Shows a larger document view through a clip view and surrounds it with scroll bars, rulers, a
 * corner button and an optional zoom accessory. The scroll offset lives in the content clip's
 * bounds origin; scroll bar moves and ClipView::scrollToPoint both end in scrollClipViewToPoint,
 * which clamps the offset, carries the visible rulers along and writes the result back to the
 * scroll bars. Layout goes through tile(), which must run after a change to borders, scrollers,
 * rulers or accessories and ends by refreshing the scroll ranges. Rulers are built on first
 * showing, from the ruler class and widths set before. Drags are checked against the registered
 * type and handed to the document view, while the subclasses accept patterns dropped on a palette
 * and add a button above the vertical scroller.
 */
#include "framework/tiled_scroll_view.h"

#include "framework/app_kestrin.h"
#include "framework/app_roles.h"
#include "graphics/kn_rect.h"
#include "platform/cursor.h"
#include "platform/event.h"
#include "platform/event_pump.h"
#include "platform/named_image.h"
#include "platform/window.h"
#include "platform/window_delegate.h"
#include "platform/window_widget.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>
#include <qdrawutil.h>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace moldra {

namespace {

const QColor backdropGrey(170, 170, 170);

// Rounds to the nearest pixel, halves away from zero: 20.4 gives 20 and 20.5 gives 21. Ruler
// widths are floats, so layout code passes them through here to have the strips and the rulers in
// them agree.
int whole(float v) { return int(std::lround(v)); }

// An image of the resources' image folder by its name (any extension).
QPixmap resourceImage(const QString& name)
{
    const QImage image = imageNamed(name);
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

// A cross-cast from the widget side to the Object side of a class that derives from both. A null
// view or a plain Qt widget answers null, so callers can cast the result on to a role without
// checking first.
Object* objectOf(QWidget* view) { return dynamic_cast<Object*>(view); }

// Answers 1 for a view that is no canvas and for a zoom that is zero, negative or not finite, so
// the rulers are never built with an unusable scale.
float zoomOfView(QWidget* view)
{
    auto* canvas = dynamic_cast<CanvasRole*>(objectOf(view));
    const float zoom = canvas ? canvas->zoom() : 1.0f;
    return zoom > 0 && std::isfinite(zoom) ? zoom : 1.0f;
}

// Operation masks of dragging as Qt's drop actions: copy first, then link,
// then the generic operation.
Qt::DropAction dropActionFor(unsigned operation)
{
    // The lowest bits win: a mask of 3 gives a copy, 2 a link and 4 a move. A mask of 0 would also
    // come out as a move, which is why the drag handlers refuse 0 before they ask here.
    if (operation & 1)
        return Qt::CopyAction;
    if (operation & 2)
        return Qt::LinkAction;
    return Qt::MoveAction;
}

// One class for the whole process, held in a function static. It is null until
// setStandardZoomAccessoryClass is called, and addZoomAccessory does nothing until then.
ZoomAccessoryClass& standardZoomAccessory()
{
    static ZoomAccessoryClass accessoryClass = nullptr;
    return accessoryClass;
}

} // namespace

// --- ClipView -------------------------------------------------------------

ClipView::ClipView(QWidget* parent)
    : QWidget(parent)
{
    // The clip paints its own Window colour where the document doesn't reach; setBackgroundColor
    // of the scroll view changes that colour through the palette.
    setAutoFillBackground(true);
}

// Swaps the view shown without deleting the old one: it is hidden and left without a parent, so
// whoever made it must still hold it. The new view becomes a child of the clip, which would delete
// it along with itself unless it is taken out first.
void ClipView::setDocumentView(QWidget* view)
{
    if (view == documentView_)
        return;
    if (QWidget* old = documentView_) {
        old->hide();
        old->setParent(nullptr);
    }
    documentView_ = view;
    if (view) {
        view->setParent(this);
        // Keeps the scroll offset across a change of view. With an origin of (30, 50) the new view
        // is placed at (-30, -50), so its point (30, 50) lies at the clip's top left corner.
        view->move(-origin_);
        view->show();
    }
}

// Only moves the document; it neither clamps the origin nor tells the scroll bars or rulers. Use
// scrollToPoint to scroll with those in step.
void ClipView::setBoundsOrigin(QPoint origin)
{
    origin_ = origin;
    if (documentView_)
        documentView_->move(-origin);
}

// Goes through the scroll view when the clip sits directly in one, so that clamping, scroll bars
// and rulers follow; a clip standing alone just takes the origin as given.
void ClipView::scrollToPoint(QPoint origin)
{
    if (auto* scrollView = dynamic_cast<TiledScrollView*>(parentWidget()))
        scrollView->scrollClipViewToPoint(this, origin);
    else
        setBoundsOrigin(origin);
}

QRect ClipView::documentVisibleRect() const
{
    if (!documentView_)
        return {};
    // In the document's coordinates, cut to the document's size. A 100 by 100 clip at origin (50,
    // 0) over a 120 by 80 document shows (50, 0) with a size of 70 by 80.
    return QRect(origin_, size()).intersected(QRect(QPoint(0, 0), documentView_->size()));
}

ClipView* ClipView::enclosing(const QWidget* view)
{
    return view ? dynamic_cast<ClipView*>(view->parentWidget()) : nullptr;
}

// --- TiledScrollView ------------------------------------------------------

MOLDRA_DEFINE_CLASS(TiledScrollView, Responder, 0,
    info.addAction("updateRulers:", [](Object& self, Object* sender) {
        // A sender that is not a KNRect casts to null, which updateRulers takes as the request to
        // hide the position marks.
        static_cast<TiledScrollView&>(self).updateRulers(dynamic_cast<KNRect*>(sender));
    });
    info.addAction("cornerViewAction:", actionOf(&TiledScrollView::cornerViewAction));
    info.addAction("showHideRulers:", actionOf(&TiledScrollView::showHideRulers));)

TiledScrollView::TiledScrollView(const Rect& frame, QWidget* parent)
    : QWidget(parent)
    , backgroundColor_(backdropGrey)
{
    // The frame is set first and the children are made after it; tile() must come last, because it
    // places the content view and both scroll bars and reads the frame's size.
    setGeometry(toQRectF(frame).toRect());
    contentView_ = new ClipView(this);
    horizontalScroller_ = new QScrollBar(Qt::Horizontal, this);
    verticalScroller_ = new QScrollBar(Qt::Vertical, this);
    connect(horizontalScroller_, &QScrollBar::valueChanged, this, [this] { scrollersMoved(); });
    connect(verticalScroller_, &QScrollBar::valueChanged, this, [this] { scrollersMoved(); });
    setBackgroundColor(backgroundColor_);
    tile();
}

TiledScrollView::~TiledScrollView()
{
    // The document view belongs to whoever made it (the document keeps its
    // canvas): it leaves before Qt deletes the children.
    if (QWidget* view = documentView()) {
        // The filter goes before the view does, since the view may outlive this object.
        view->removeEventFilter(this);
        contentView_->setDocumentView(nullptr);
    }
    if (zoomAccessory_)
        zoomAccessory_->freeThings();
}

// Answers the framework's window and hides QWidget::window(), which would give a QWidget. It can
// be null, so the callers here test it.
Window* TiledScrollView::window() const
{
    return WindowWidget::windowOf(this);
}

void TiledScrollView::setDocumentView(QWidget* view)
{
    // The document view's actions go on to its scroll view, as to a
    // superview: the canvas sends "updateRulers:" up its chain.
    if (QWidget* old = documentView()) {
        old->removeEventFilter(this);
        // Only a link that points here is cut. A next responder that somebody else set on the old
        // view is left alone.
        if (auto* responder = dynamic_cast<Responder*>(old); responder && responder->nextResponder() == this)
            responder->setNextResponder(nullptr);
    }
    contentView_->setDocumentView(view);
    if (view) {
        // The filter reports the view's resizes, from which eventFilter renews the ruler lengths
        // and the scroll ranges.
        view->installEventFilter(this);
        // A view that already has a next responder keeps it, and its actions then reach this
        // scroll view only if that chain leads here.
        if (auto* responder = dynamic_cast<Responder*>(view); responder && !responder->nextResponder())
            responder->setNextResponder(this);
    }
    tile();
}

QWidget* TiledScrollView::documentView() const
{
    return contentView_ ? contentView_->documentView() : nullptr;
}

void TiledScrollView::setHasHorizontalScroller(bool flag)
{
    hasHorizontalScroller_ = flag;
    tile();
}

void TiledScrollView::setHasVerticalScroller(bool flag)
{
    hasVerticalScroller_ = flag;
    tile();
}

void TiledScrollView::setBorderType(int type)
{
    borderType_ = type;
    tile();
    update();
}

// The colour is remembered as well as applied, because the ruler clips may not exist yet;
// makeRulers calls this again once it has made them.
void TiledScrollView::setBackgroundColor(const QColor& color)
{
    backgroundColor_ = color;
    for (QWidget* clip : { static_cast<QWidget*>(contentView_), static_cast<QWidget*>(hClipRuler_),
             static_cast<QWidget*>(vClipRuler_) }) {
        if (!clip)
            continue;
        QPalette palette = clip->palette();
        palette.setColor(QPalette::Window, color);
        clip->setPalette(palette);
    }
}

QRect TiledScrollView::documentVisibleRect() const
{
    return contentView_->documentVisibleRect();
}

int TiledScrollView::scrollerWidth()
{
    QStyle* style = QApplication::style();
    return style ? style->pixelMetric(QStyle::PM_ScrollBarExtent) : 16;
}

// These widths must match what paintEvent draws and what scrollFrameSizeForContentSize adds, or
// the children would cover the border or leave a gap beside it.
int TiledScrollView::borderWidth() const
{
    switch (borderType_) {
    case LineBorder:
        return 1;
    case BezelBorder:
    case GrooveBorder:
        return 2;
    default:
        return 0;
    }
}

Size TiledScrollView::scrollFrameSizeForContentSize(Size contentSize, bool hasHorizontalScroller,
    bool hasVerticalScroller, int borderType)
{
    // The border type comes as an argument because no scroll view need exist yet. With 16 pixel
    // scrollers, a bezel and both scrollers, a content of 400 by 300 needs a frame of 420 by 320.
    const float border = borderType == LineBorder ? 1 : (borderType == BezelBorder || borderType == GrooveBorder) ? 2 : 0;
    const float scroller = float(scrollerWidth());
    return Size(contentSize.width + (hasVerticalScroller ? scroller : 0) + 2 * border,
        contentSize.height + (hasHorizontalScroller ? scroller : 0) + 2 * border);
}

Size TiledScrollView::frameSizeForContentSizeHasHorizontalScrollerHasVerticalScrollerBorderType(Size contentSize,
    bool hasHorizontalScroller, bool hasVerticalScroller, int borderType) const
{
    Size size = scrollFrameSizeForContentSize(contentSize, hasHorizontalScroller, hasVerticalScroller, borderType);
    // Visible rulers take their strips from the content, so the frame grows by them: a vertical
    // ruler 20 wide turns a width of 420 into 440. The zoom accessory adds nothing, since it
    // shares the horizontal scroller's strip.
    if (verticalRulerIsVisible_)
        size.width += verticalRulerWidth_;
    if (horizontalRulerIsVisible_)
        size.height += horizontalRulerWidth_;
    return size;
}

// --- Configuration ----------------------------------------------------------

void TiledScrollView::setRulerWidths(float horizontal, float vertical)
{
    // Takes effect when the rulers are made, and at the next tile() after that. A width of 0 at
    // the time of making means that this ruler isn't built at all.
    horizontalRulerWidth_ = horizontal;
    verticalRulerWidth_ = vertical;
}

// Bit 1 flips the horizontal ruler and bit 2 the vertical one, so 3 flips both; values outside 0
// to 3 are ignored. The origin is stored even when there are no rulers yet, and makeRulers applies
// it when they exist.
void TiledScrollView::setRulerOrigin(int origin)
{
    if (origin < 0 || origin > 3)
        return;
    rulerOrigin_ = origin;
    if ((origin & 1) && horizontalRuler())
        horizontalRuler()->setFlipped(true);
    if ((origin & 2) && verticalRuler())
        verticalRuler()->setFlipped(true);
}

void TiledScrollView::addZoomAccessoryOfClass(ZoomAccessoryClass accessoryClass)
{
    if (!accessoryClass)
        return;
    // The new accessory is made before the old one is touched, so a class that answers null leaves
    // the present accessory in place.
    std::shared_ptr<ZoomAccessoryRole> accessory = accessoryClass(this);
    if (!accessory)
        return;
    if (zoomAccessory_ && zoomAccessory_->view())
        zoomAccessory_->view()->hide();
    zoomAccessory_ = std::move(accessory);
    if (QWidget* view = zoomAccessory_->view()) {
        view->setParent(this);
        view->show();
    }
    tile();
}

void TiledScrollView::addZoomAccessory()
{
    addZoomAccessoryOfClass(standardZoomAccessory());
}

void TiledScrollView::setStandardZoomAccessoryClass(ZoomAccessoryClass accessoryClass)
{
    standardZoomAccessory() = accessoryClass;
}

// --- Rulers -------------------------------------------------------------------

RulerView* TiledScrollView::horizontalRuler() const
{
    return hClipRuler_ ? dynamic_cast<RulerView*>(hClipRuler_->documentView()) : nullptr;
}

RulerView* TiledScrollView::verticalRuler() const
{
    return vClipRuler_ ? dynamic_cast<RulerView*>(vClipRuler_->documentView()) : nullptr;
}

// Builds the clips, rulers and corner button, all hidden; showRuler reveals them. It fails without
// a ruler class or when both widths are 0, and leaves rulersMade_ unset so that a later attempt
// can succeed after configuration. Success doesn't promise both rulers: one with width 0, or for
// which the class answers null, has no clip, and showRuler tests for that.
bool TiledScrollView::makeRulers()
{
    QWidget* view = documentView();
    auto* client = dynamic_cast<RulerClientRole*>(objectOf(view));
    const int units = client ? client->units() : 0;
    const float zoom = zoomOfView(view);
    if (!rulerClass_ || (horizontalRulerWidth_ == 0 && verticalRulerWidth_ == 0))
        return false;
    const QSize viewSize = view ? view->size() : QSize();

    auto makeClip = [this](RulerView* ruler, const Cursor* cursor) {
        auto* clip = new ClipView(this);
        clip->hide();
        clip->setDocumentView(ruler);
        if (cursor)
            cursor->setOnView(clip);
        return clip;
    };
    if (horizontalRulerWidth_ != 0) {
        const Rect strip(0, 0, float(viewSize.width()), horizontalRulerWidth_);
        if (RulerView* ruler = rulerClass_(strip, zoom, units))
            hClipRuler_ = makeClip(ruler, AppKestrin::horizCursor());
    }
    if (verticalRulerWidth_ != 0) {
        const Rect strip(0, 0, verticalRulerWidth_, float(viewSize.height()));
        if (RulerView* ruler = rulerClass_(strip, zoom, units))
            vClipRuler_ = makeClip(ruler, AppKestrin::vertCursor());

        // The corner belongs to the vertical ruler's width and is made only with it. The geometry
        // given here is provisional, as tile() places it again whenever both rulers show.
        cornerView_ = new QPushButton(this);
        cornerView_->setObjectName(QStringLiteral("cornerView"));
        cornerView_->setGeometry(0, 0, whole(verticalRulerWidth_), whole(verticalRulerWidth_) - 1);
        cornerView_->setFlat(true);
        cornerView_->setFocusPolicy(Qt::NoFocus);
        cornerView_->setAutoFillBackground(true);
        QPalette palette = cornerView_->palette();
        palette.setColor(QPalette::Button, backdropGrey);
        palette.setColor(QPalette::Window, backdropGrey);
        cornerView_->setPalette(palette);
        const QPixmap image = resourceImage(QStringLiteral("corner.tiff"));
        if (!image.isNull()) {
            cornerView_->setIcon(QIcon(image));
            cornerView_->setIconSize(image.size());
        }
        cornerView_->hide();
        connect(cornerView_, &QPushButton::clicked, this, [this] { cornerViewAction(nullptr); });
    }
    // The background colour and ruler origin may have been set before the clips and rulers
    // existed, so both are applied again now.
    setBackgroundColor(backgroundColor_);
    setRulerOrigin(rulerOrigin_);
    rulersMade_ = true;
    return true;
}

// Answers whether the visibility really changed, so callers lay out again only when needed.
// Showing the first ruler makes both, and the second then finds its clip ready. The flag is set
// only once a clip is known to exist; a ruler that can't be made stays marked as hidden.
bool TiledScrollView::showRuler(bool show, bool isHorizontal)
{
    bool& visible = isHorizontal ? horizontalRulerIsVisible_ : verticalRulerIsVisible_;
    if (visible == show)
        return false;
    if (show && !rulersMade_ && !makeRulers())
        return false;
    ClipView* clip = isHorizontal ? hClipRuler_ : vClipRuler_;
    if (!show) {
        if (clip)
            clip->hide();
        visible = false;
        return true;
    }
    if (!clip)
        return false;
    clip->show();
    // Line the ruler up with the document before it shows.
    const QPoint content = contentView_->boundsOrigin();
    const QPoint own = clip->boundsOrigin();
    // The ruler follows the content along its own axis only and keeps its other coordinate. It may
    // have missed scrolling while hidden, because scrollClipViewToPoint moves visible rulers only.
    clip->setBoundsOrigin(isHorizontal ? QPoint(content.x(), own.y()) : QPoint(own.x(), content.y()));
    visible = true;
    return true;
}

void TiledScrollView::showHorizontalRuler(bool show)
{
    showHideCornerClip(show);
    if (showRuler(show, true))
        adjustSizes();
}

void TiledScrollView::showVerticalRuler(bool show)
{
    if (showRuler(show, false))
        adjustSizes();
}

// Hides both rulers only when both are visible; otherwise it shows whichever is missing. With just
// the vertical one showing, the first call adds the horizontal one and the second hides both.
void TiledScrollView::showHideRulers(Object*)
{
    bool changed = false;
    QWidget* view = documentView();
    if (bothRulersAreVisible()) {
        if (view)
            view->setMouseTracking(false);
        changed |= showRuler(false, false);
        changed |= showRuler(false, true);
    } else {
        // With tracking on, Qt sends the document view mouse moves even while no button is down;
        // it is turned off again together with the rulers.
        if (view)
            view->setMouseTracking(true);
        if (!verticalRulerIsVisible_)
            changed |= showRuler(true, false);
        if (!horizontalRulerIsVisible_)
            changed |= showRuler(true, true);
    }
    // One adjustment after both changes, so the window isn't resized twice for a single action.
    if (changed)
        adjustSizes();
}

// Does nothing before makeRulers has made the corner. tile() has the last word, as it hides the
// corner whenever the horizontal ruler is hidden.
void TiledScrollView::showHideCornerClip(bool show)
{
    if (!cornerView_)
        return;
    if (show && cornerView_->isHidden()) {
        cornerView_->show();
        cornerView_->raise();
    } else if (!show && !cornerView_->isHidden()) {
        cornerView_->hide();
    }
}

void TiledScrollView::adjustSizesAndResize(bool resize)
{
    if (Window* win = window()) {
        if (auto* delegate = dynamic_cast<WindowDelegate*>(win->delegate())) {
            const Rect frame = win->frame();
            // Offers the window's present size to its delegate as if the user were resizing, so
            // that limits which depend on the rulers are applied afresh. The origin stays and only
            // the size can change.
            const Size size = delegate->windowWillResizeToSize(*win, frame.size);
            win->setFrame(Rect(frame.origin, size));
        }
    }
    if (resize)
        tile();
}

// --- Zoom and units -------------------------------------------------------------

void TiledScrollView::synchToZoom(float zoom)
{
    synchRulers(zoom);
    synchPopupToZoom(zoom);
}

void TiledScrollView::synchRulers(float zoom)
{
    if (RulerView* ruler = horizontalRuler())
        ruler->synchToZoom(zoom);
    if (RulerView* ruler = verticalRuler())
        ruler->synchToZoom(zoom);
}

void TiledScrollView::synchPopupToZoom(float zoom)
{
    if (zoomAccessory_)
        zoomAccessory_->synchToZoom(zoom);
}

void TiledScrollView::setMetricUnits(float, int units)
{
    if (RulerView* ruler = horizontalRuler())
        ruler->setMetric(units);
    if (RulerView* ruler = verticalRuler())
        ruler->setMetric(units);
}

void TiledScrollView::resizeRulersUnits(float zoom, int units)
{
    setMetricUnits(zoom, units);
    adjustSizes();
}

void TiledScrollView::cornerViewAction(Object*)
{
    QWidget* view = documentView();
    auto* client = dynamic_cast<RulerClientRole*>(objectOf(view));
    int units = client ? client->units() : 0;
    const float zoom = zoomOfView(view);
    // Steps through the units 0, 1, 2, 3 and back to 0: a client at 1 goes to 2, and one at 3
    // returns to 0.
    units = units > 2 ? 0 : units + 1;
    setMetricUnits(zoom, units);
    if (client)
        client->setUnits(units);
    // Comes after the client has taken its new units, so an inspector that reads them on this call
    // finds the new value.
    if (Window* win = window())
        if (Object* delegate = win->delegate(); delegate && delegate->respondsToAction("updateInspector"))
            delegate->performAction("updateInspector", this);
}

// --- Position marks ------------------------------------------------------------

void TiledScrollView::updateRulers(const KNRect* rect)
{
    // Hidden rulers are passed over, so their marks are neither moved nor cleared while they are
    // out of sight.
    RulerView* vertical = verticalRulerIsVisible_ ? verticalRuler() : nullptr;
    RulerView* horizontal = horizontalRulerIsVisible_ ? horizontalRuler() : nullptr;
    if (!rect) {
        if (vertical)
            vertical->hidePosition();
        if (horizontal)
            horizontal->hidePosition();
        return;
    }
    const Rect r = rect->rect();
    if (vertical)
        vertical->showPosition(r.minY(), r.maxY());
    if (horizontal)
        horizontal->showPosition(r.minX(), r.maxX());
}

// --- Cursors -----------------------------------------------------------------------

void TiledScrollView::setDocumentCursor(const Cursor* cursor)
{
    if (cursor)
        cursor->setOnView(contentView_);
    else
        Cursor::unsetOnView(contentView_);
    // The rulers set their own cursor areas again after the content's cursor has changed.
    addCursors();
}

void TiledScrollView::addCursors()
{
    if (RulerView* ruler = horizontalRuler())
        ruler->resetCursorRects();
    if (RulerView* ruler = verticalRuler())
        ruler->resetCursorRects();
}

// --- Layout and scrolling -----------------------------------------------------------

void TiledScrollView::tileScrollView()
{
    const int border = borderWidth();
    QRect area = rect().adjusted(border, border, -border, -border);
    const int thickness = scrollerWidth();
    const bool both = hasHorizontalScroller_ && hasVerticalScroller_;
    if (hasVerticalScroller_) {
        // QRect::right() is the last column inside the rectangle, not the one after it, hence the
        // 1 added here and for bottom() below. When both scrollers show, each stops short of the
        // square where they would meet.
        verticalScroller_->setGeometry(area.right() + 1 - thickness, area.top(), thickness,
            std::max(0, area.height() - (both ? thickness : 0)));
        verticalScroller_->show();
    } else {
        verticalScroller_->hide();
    }
    if (hasHorizontalScroller_) {
        horizontalScroller_->setGeometry(area.left(), area.bottom() + 1 - thickness,
            std::max(0, area.width() - (both ? thickness : 0)), thickness);
        horizontalScroller_->show();
    } else {
        horizontalScroller_->hide();
    }
    if (hasVerticalScroller_)
        area.setRight(area.right() - thickness);
    if (hasHorizontalScroller_)
        area.setBottom(area.bottom() - thickness);
    // In a very small view the scrollers can take more than there is; the content then becomes
    // empty rather than negative in size.
    area.setWidth(std::max(0, area.width()));
    area.setHeight(std::max(0, area.height()));
    contentView_->setGeometry(area);
}

// Starts afresh from tileScrollView each time, so the strips cut off below never add up over
// repeated calls. The horizontal strip is cut before the vertical one: from a content of 180 by 80
// at (2, 2) with rulers of 20, the horizontal ruler gets 180 by 20, the vertical one 20 by 60
// beneath it, and the document 160 by 60 at (22, 22).
void TiledScrollView::tile()
{
    tileScrollView();

    if (zoomAccessory_ && hasHorizontalScroller_) {
        if (QWidget* accessory = zoomAccessory_->view()) {
            QRect scroller = horizontalScroller_->geometry();
            // The accessory takes its width from the right end of the horizontal scroller. A
            // scroller 180 wide at x 2 with an accessory of 60 shrinks to 120, and the accessory
            // goes to x 122.
            scroller.setWidth(std::max(0, scroller.width() - accessory->width()));
            horizontalScroller_->setGeometry(scroller);
            accessory->move(scroller.right() + 1, scroller.top());
            accessory->raise();
        }
    }

    QRect rest = contentView_->geometry();
    const QSize viewSize = documentView() ? documentView()->size() : QSize(0, 0);
    // The text's ruler shows only in place of the horizontal one.
    if (textRuler_)
        textRuler_->setVisible(!horizontalRulerIsVisible_);
    if (horizontalRulerIsVisible_ && hClipRuler_) {
        const int thickness = std::min(whole(horizontalRulerWidth_), rest.height());
        const QRect strip(rest.left(), rest.top(), rest.width(), thickness);
        rest.setTop(rest.top() + thickness);
        hClipRuler_->setGeometry(strip);
        if (RulerView* ruler = horizontalRuler())
            ruler->resize(viewSize.width() + whole(verticalRulerWidth_), strip.height());
    } else if (textRuler_) {
        const int thickness = std::min(textRuler_->sizeHint().height(), rest.height());
        textRuler_->setGeometry(rest.left(), rest.top(), rest.width(), thickness);
        textRuler_->raise();
        rest.setTop(rest.top() + thickness);
    }
    if (verticalRulerIsVisible_ && vClipRuler_) {
        const int thickness = std::min(whole(verticalRulerWidth_), rest.width());
        const QRect strip(rest.left(), rest.top(), thickness, rest.height());
        rest.setLeft(rest.left() + thickness);
        vClipRuler_->setGeometry(strip);
        if (RulerView* ruler = verticalRuler())
            ruler->resize(strip.width(), viewSize.height());
        if (horizontalRulerIsVisible_ && cornerView_) {
            // Covers the left end of the horizontal ruler's strip, above the vertical ruler. It
            // must be raised, because the horizontal clip spans that place too.
            cornerView_->setGeometry(strip.left(), hClipRuler_ ? hClipRuler_->y() : 0, whole(verticalRulerWidth_),
                whole(verticalRulerWidth_) - 1);
            cornerView_->show();
            cornerView_->raise();
        }
    }
    // With no horizontal ruler the corner has nothing to stand beside; left
    // in place it would cover the document's corner.
    if (cornerView_ && !horizontalRulerIsVisible_)
        cornerView_->hide();
    // The content's final size must be set before the scroll ranges are worked out from it.
    contentView_->setGeometry(rest);
    reflectScrolledClipView(contentView_);
}

// Takes the ruler in as a child but deletes no old one; that is only hidden. Qt hides a widget
// when its parent changes, and tile() makes it visible again unless the horizontal ruler is
// showing.
void TiledScrollView::setTextRuler(QWidget* ruler)
{
    if (textRuler_ == ruler)
        return;
    if (textRuler_)
        textRuler_->hide();
    textRuler_ = ruler;
    if (textRuler_ && textRuler_->parentWidget() != this)
        textRuler_->setParent(this);
    tile();
}

void TiledScrollView::resizeRulers()
{
    const QSize viewSize = documentView() ? documentView()->size() : QSize(0, 0);
    // Only the length follows the document; the thickness stays as tile() set it. The call names
    // QWidget so that the widget's own pixel size is read, whatever RulerView may declare under
    // that name.
    if (horizontalRulerIsVisible_)
        if (RulerView* ruler = horizontalRuler())
            ruler->resize(viewSize.width() + whole(verticalRulerWidth_), ruler->QWidget::height());
    if (verticalRulerIsVisible_)
        if (RulerView* ruler = verticalRuler())
            ruler->resize(ruler->QWidget::width(), viewSize.height());
}

// A new document size changes the rulers' lengths and the scroll ranges but not the place of any
// strip, so a full tile() isn't needed.
void TiledScrollView::viewFrameChanged()
{
    if (eitherRulerIsVisible())
        resizeRulers();
    reflectScrolledClipView(contentView_);
}

// Writes the content's offset and sizes to the scroll bars; ruler clips are ignored, since no
// scroll bar stands for them. A document of 1000 by 800 in a clip of 160 by 60 gives maxima of 840
// and 740, pages of 160 and 60, and single steps of 8 and 3.
void TiledScrollView::reflectScrolledClipView(ClipView* clipView)
{
    if (!clipView || clipView == hClipRuler_ || clipView == vClipRuler_ || clipView != contentView_ || reflecting_)
        return;
    reflecting_ = true;
    const QSize viewSize = documentView() ? documentView()->size() : QSize(0, 0);
    const QSize clipSize = contentView_->size();
    const int maxX = std::max(0, viewSize.width() - clipSize.width());
    const int maxY = std::max(0, viewSize.height() - clipSize.height());
    const QPoint origin = contentView_->boundsOrigin();
    const QPoint held(std::clamp(origin.x(), 0, maxX), std::clamp(origin.y(), 0, maxY));
    for (auto [scroller, max, page, value] : { std::tuple(horizontalScroller_, maxX, clipSize.width(), held.x()),
             std::tuple(verticalScroller_, maxY, clipSize.height(), held.y()) }) {
        // setRange and setValue would otherwise emit valueChanged between the updates of the two
        // bars, and scrollersMoved would scroll to a half updated position. The reflecting_ flag
        // guards the same path.
        const QSignalBlocker block(scroller);
        scroller->setRange(0, max);
        scroller->setPageStep(std::max(1, page));
        scroller->setSingleStep(std::max(1, page / 20));
        scroller->setValue(value);
    }
    // Cleared before the correction below, whose own call back into this method must not be turned
    // away. That second pass finds the origin already within range and ends the recursion: an
    // origin of 900 with a maximum of 840 is moved to 840 once.
    reflecting_ = false;
    // A document that shrank leaves no empty space beyond its end.
    if (held != origin)
        scrollClipViewToPoint(contentView_, held);
}

// The common path of scrolling. Only the content clip is clamped, so that a document smaller than
// the clip stays at 0; for another clip the point is used as it is.
void TiledScrollView::scrollClipViewToPoint(ClipView* clipView, QPoint point)
{
    if (!clipView)
        return;
    if (clipView == contentView_) {
        const QSize viewSize = documentView() ? documentView()->size() : QSize(0, 0);
        point.setX(std::clamp(point.x(), 0, std::max(0, viewSize.width() - contentView_->width())));
        point.setY(std::clamp(point.y(), 0, std::max(0, viewSize.height() - contentView_->height())));
    }
    // Each ruler takes the coordinate along its own axis and keeps the other. This comes after the
    // clamping, so the rulers can't run past the document.
    if (horizontalRulerIsVisible_ && hClipRuler_)
        hClipRuler_->setBoundsOrigin(QPoint(point.x(), hClipRuler_->boundsOrigin().y()));
    if (verticalRulerIsVisible_ && vClipRuler_)
        vClipRuler_->setBoundsOrigin(QPoint(vClipRuler_->boundsOrigin().x(), point.y()));
    clipView->setBoundsOrigin(point);
    reflectScrolledClipView(clipView);
    // A text object being edited keeps its own ruler in step.
    if (Window* win = window())
        if (Responder* first = win->firstResponder(); first && first->respondsToAction("updateRuler"))
            first->tryToPerform("updateRuler", nullptr);
}

void TiledScrollView::scrollersMoved()
{
    if (reflecting_)
        return;
    // Reads both bars although only one has moved; the other still holds its last reflected value.
    scrollClipViewToPoint(contentView_, QPoint(horizontalScroller_->value(), verticalScroller_->value()));
}

void TiledScrollView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    tile();
}

void TiledScrollView::paintEvent(QPaintEvent*)
{
    if (borderType_ == NoBorder)
        return;
    QPainter painter(this);
    const QRect frame = rect();
    switch (borderType_) {
    case LineBorder:
        painter.setPen(Qt::black);
        // A one pixel pen draws the right and bottom lines one pixel beyond the rectangle's size,
        // so the rectangle is made smaller by 1 to keep them inside the widget.
        painter.drawRect(frame.adjusted(0, 0, -1, -1));
        break;
    case BezelBorder:
        qDrawShadePanel(&painter, frame, palette(), true, 2);
        break;
    case GrooveBorder:
        // A line width of 1 draws a dark and a light line side by side, which fills the 2 pixels
        // that borderWidth reserves.
        qDrawShadeRect(&painter, frame, palette(), true, 1, 0);
        break;
    default:
        break;
    }
}

void TiledScrollView::wheelEvent(QWheelEvent* event)
{
    const QPoint delta = event->angleDelta();
    // The larger component decides, and a tie goes to the vertical bar: a delta of (120, 40)
    // scrolls sideways and (40, 40) scrolls vertically.
    QScrollBar* scroller = std::abs(delta.x()) > std::abs(delta.y()) ? horizontalScroller_ : verticalScroller_;
    // A bar with nothing to scroll leaves the event to QWidget, which ignores it, so that an
    // enclosing view can scroll instead.
    if (scroller->maximum() > 0) {
        QApplication::sendEvent(scroller, event);
        return;
    }
    QWidget::wheelEvent(event);
}

bool TiledScrollView::eventFilter(QObject* watched, QEvent* event)
{
    // Qt has already stored the new size when it sends the resize event, so the ruler lengths and
    // ranges can be computed here, before the view itself handles the event.
    if (event->type() == QEvent::Resize && watched == documentView())
        viewFrameChanged();
    return QWidget::eventFilter(watched, event);
}

// --- Dragging -------------------------------------------------------------------------

QString TiledScrollView::mimeTypeForPasteboardType(const QString& pasteboardType)
{
    QString name;
    for (QChar c : pasteboardType) {
        if (c.isLetterOrNumber() && c.unicode() < 128)
            name += c.toLower();
        else if (!name.endsWith(u'-'))
            name += u'-';
    }
    return QStringLiteral("application/x-moldra-") + name;
}

void TiledScrollView::registerForType(const QString& pasteboardType)
{
    // Replaces the list, so only the type registered last is accepted.
    registeredTypes_ = QStringList { pasteboardType };
    setAcceptDrops(true);
}

bool TiledScrollView::acceptsDrag(const QDropEvent& info) const
{
    const QMimeData* data = info.mimeData();
    if (!data)
        return false;
    for (const QString& type : registeredTypes_)
        if (data->hasFormat(mimeTypeForPasteboardType(type)))
            return true;
    return false;
}

// The document view decides what a drag may do. One that isn't a dragging destination answers 0,
// which the event handlers turn into a refusal.
unsigned TiledScrollView::draggingEntered(const QDropEvent& info)
{
    auto* destination = dynamic_cast<DraggingDestinationRole*>(objectOf(documentView()));
    return destination ? destination->draggingEntered(info) : 0;
}

unsigned TiledScrollView::draggingUpdated(const QDropEvent& info)
{
    auto* destination = dynamic_cast<DraggingDestinationRole*>(objectOf(documentView()));
    return destination ? destination->draggingUpdated(info) : 0;
}

bool TiledScrollView::prepareForDragOperation(const QDropEvent& info)
{
    auto* destination = dynamic_cast<DraggingDestinationRole*>(objectOf(documentView()));
    return destination && destination->prepareForDragOperation(info);
}

bool TiledScrollView::performDragOperation(const QDropEvent& info)
{
    auto* destination = dynamic_cast<DraggingDestinationRole*>(objectOf(documentView()));
    return destination && destination->performDragOperation(info);
}

void TiledScrollView::dragEnterEvent(QDragEnterEvent* event)
{
    const unsigned operation = acceptsDrag(*event) ? draggingEntered(*event) : 0;
    if (!operation) {
        event->ignore();
        return;
    }
    // The action is set explicitly and followed by accept(); acceptProposedAction() would put the
    // source's proposal in its place.
    event->setDropAction(dropActionFor(operation));
    event->accept();
}

void TiledScrollView::dragMoveEvent(QDragMoveEvent* event)
{
    const unsigned operation = acceptsDrag(*event) ? draggingUpdated(*event) : 0;
    if (!operation) {
        event->ignore();
        return;
    }
    event->setDropAction(dropActionFor(operation));
    event->accept();
}

void TiledScrollView::dropEvent(QDropEvent* event)
{
    // The three questions are asked in this order and the first refusal ends the drop, so the
    // operation is never performed without having been prepared.
    if (acceptsDrag(*event) && prepareForDragOperation(*event) && performDragOperation(*event)) {
        event->accept();
        return;
    }
    event->ignore();
}

// --- AcceptingScrollView ----------------------------------------------------------------

MOLDRA_DEFINE_CLASS(AcceptingScrollView, TiledScrollView, 0)

const QString AcceptingScrollView::NEW_PATTERN_DRAG_PBTYPE = QStringLiteral("Kestrin Pattern Drag and Drop Type");

namespace {
// Shared by all accepting scroll views. While no reader has been set, performDragOperation refuses
// the drop.
AcceptingScrollView::PatternReader& patternReader()
{
    static AcceptingScrollView::PatternReader reader;
    return reader;
}
} // namespace

AcceptingScrollView::AcceptingScrollView(const Rect& frame, QWidget* parent)
    : TiledScrollView(frame, parent)
{
    registerForType(NEW_PATTERN_DRAG_PBTYPE);
}

void AcceptingScrollView::setPatternReader(PatternReader reader)
{
    patternReader() = std::move(reader);
}

// Finds the palette as the delegate of the document view, looked up each time so that a change of
// view or delegate counts at once. The name hides QWidget::palette() in this class; the colours
// must be asked for as QWidget::palette().
PatternPaletteRole* AcceptingScrollView::palette() const
{
    auto* view = dynamic_cast<ViewDelegateRole*>(dynamic_cast<Object*>(documentView()));
    return view ? dynamic_cast<PatternPaletteRole*>(view->delegate()) : nullptr;
}

unsigned AcceptingScrollView::draggingEntered(const QDropEvent& info)
{
    PatternPaletteRole* palette = this->palette();
    const QMimeData* data = info.mimeData();
    if (!palette || !data)
        return 0;
    // Compares with the palette's own pasteboard type, not the registered one. The 1 is the copy
    // bit of the operation mask.
    return data->hasFormat(mimeTypeForPasteboardType(palette->pasteboardType())) ? 1 : 0;
}

unsigned AcceptingScrollView::draggingUpdated(const QDropEvent&)
{
    return 1;
}

bool AcceptingScrollView::prepareForDragOperation(const QDropEvent&)
{
    return true;
}

bool AcceptingScrollView::performDragOperation(const QDropEvent& info)
{
    PatternPaletteRole* palette = this->palette();
    const QMimeData* data = info.mimeData();
    if (!palette || !data || !patternReader())
        return false;
    // The reader turns the dragged data into a pattern object, and null means that it couldn't.
    // The palette is touched only after that, so a failed drop adds nothing.
    std::shared_ptr<Object> pattern = patternReader()(*data);
    if (!pattern)
        return false;
    // Data without an image converts to a null QImage, and the pattern is still added with it.
    palette->addPatternImage(std::move(pattern), qvariant_cast<QImage>(data->imageData()));
    return true;
}

// --- QZETiledScrollView and its button ---------------------------------------------------

Pilvo_ScrollViewButton::Pilvo_ScrollViewButton(const Rect& frame, QWidget* parent)
    : QPushButton(parent)
{
    setObjectName(QStringLiteral("QZEButton"));
    setGeometry(toQRectF(frame).toRect());
    setFlat(true);
    setFocusPolicy(Qt::NoFocus);
    QIcon icon;
    const QPixmap normal = resourceImage(QStringLiteral("QZE_ScrollerButtonE"));
    const QPixmap pressed = resourceImage(QStringLiteral("QZE_ScrollerButtonH"));
    if (!normal.isNull())
        icon.addPixmap(normal, QIcon::Normal, QIcon::Off);
    // Momentary change: the alternate image shows while the button is down.
    if (!pressed.isNull())
        icon.addPixmap(pressed, QIcon::Active, QIcon::On);
    if (!icon.isNull()) {
        setIcon(icon);
        setIconSize(size());
    }
    connect(this, &QPushButton::clicked, this, [this] { selected(nullptr); });
}

// Saves an edited document, or brings the client document to the front when there is nothing to
// save, and then closes the window unless the Alternate key is held.
void Pilvo_ScrollViewButton::selected(Object*)
{
    Window* win = WindowWidget::windowOf(this);
    if (!win)
        return;
    Object* document = win->delegate();
    if (win->isDocumentEdited()) {
        if (document && document->respondsToAction("save:"))
            document->performAction("save:", nullptr);
    } else if (document && document->respondsToAction("orderClientDocumentFront:")) {
        document->performAction("orderClientDocumentFront:", nullptr);
    }
    const bool alternate = EventPump::shared().currentEvent().hasModifier(AlternateKeyFlag);
    // The edited state is asked for again because save: may have cleared it. If the document is
    // still edited, for instance after a save that failed, the window stays open.
    if (!alternate && !win->isDocumentEdited())
        win->performClose();
}

MOLDRA_DEFINE_CLASS(QZETiledScrollView, TiledScrollView, 0)

QZETiledScrollView::QZETiledScrollView(const Rect& frame, QWidget* parent)
    : TiledScrollView(frame, parent)
{
}

void QZETiledScrollView::addButton()
{
    if (buttonIsVisible_)
        return;
    // The flag must be set before tile(), which reserves room for the button only when it is set.
    // The button is made once, and removeButton merely hides it for later use.
    buttonIsVisible_ = true;
    if (!theQZEButton_)
        theQZEButton_ = new Pilvo_ScrollViewButton(Rect(0, 0, 16, 16), this);
    theQZEButton_->show();
    tile();
}

void QZETiledScrollView::removeButton()
{
    if (!buttonIsVisible_)
        return;
    buttonIsVisible_ = false;
    if (theQZEButton_)
        theQZEButton_->hide();
    // Lays out again without the button, which gives the vertical scroller its full height back.
    tile();
}

void QZETiledScrollView::tile()
{
    // The base layout must run first: it restores the scroller's full height, from which the
    // button's share is then taken once.
    TiledScrollView::tile();
    if (!buttonIsVisible_ || !theQZEButton_ || !hasVerticalScroller())
        return;
    QRect scroller = verticalScroller()->geometry();
    const QSize button = theQZEButton_->size();
    theQZEButton_->move(scroller.left() + 1, scroller.top());
    theQZEButton_->raise();
    // Moves only the top edge and leaves the bottom where it is. A scroller at (182, 2) and 80
    // high gets the 16 pixel button at (183, 2) and then begins at 18 with a height of 64.
    scroller.setTop(scroller.top() + button.height());
    verticalScroller()->setGeometry(scroller);
}

} // namespace moldra
