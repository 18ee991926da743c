// The document's class, its zones, the making of empty documents and of
// document windows, and the sizing of the window to its view.
#include "framework/document_kestrin.h"

#include "framework/app_kestrin.h"
#include "framework/ruler_view.h"
#include "platform/data_link.h"
#include "platform/print_info.h"
#include "platform/run_loop.h"
#include "platform/screen.h"
#include "platform/window.h"

#include <QComboBox>
#include <QTextEdit>

#include <algorithm>
#include <cmath>

namespace moldra {

// Builds a document and its window and keeps the two matched in size. getPI supplies the print
// info, initThings turns paper and margins into a view and passes it to createWindowForViewRect,
// and finishInitializing settles rulers, scrollers and window size. Later size changes go through
// resetScrollersAndGetSize, which picks the scrollers and yields the content size that
// resetScrollers or resetScrollersAfterResize applies. The document holds its view through view_,
// so the scroll view has to let go of it before a window is destroyed. Live documents and parked
// memory zones sit in process-wide lists.
MOLDRA_DEFINE_CLASS(DocumentKestrin, ChangeManager, 0,
    info.addAction("resetCursor", [](Object& self, Object*) { static_cast<DocumentKestrin&>(self).resetCursor(); });
    info.addAction("moveTools", [](Object& self, Object*) { static_cast<DocumentKestrin&>(self).moveTools(); });
    info.addAction("save:", [](Object& self, Object* sender) { static_cast<DocumentKestrin&>(self).save(sender); });
    info.addAction("saveAs:", [](Object& self, Object* sender) { static_cast<DocumentKestrin&>(self).saveAs(sender); });
    info.addAction("saveTo:", actionOf(&DocumentKestrin::saveTo));
    info.addAction("revertToSaved:", actionOf(&DocumentKestrin::revertToSaved));
    info.addAction("close:", [](Object& self, Object* sender) { static_cast<DocumentKestrin&>(self).close(sender); });
    info.addAction("hideRuler:", actionOf(&DocumentKestrin::hideRuler));
    info.addAction("showTextRuler:", actionOf(&DocumentKestrin::showTextRuler));
    info.addAction("changeLayout:", actionOf(&DocumentKestrin::changeLayout));
    info.addAction("changeGrid:", actionOf(&DocumentKestrin::changeGrid));
    info.addAction("changeAlign:", actionOf(&DocumentKestrin::changeAlign));
    info.addAction("runInspectorPanel:", actionOf(&DocumentKestrin::runInspectorPanel));
    info.addAction("refreshWindow:", actionOf(&DocumentKestrin::refreshWindow));
    info.addAction("saveLink:", actionOf(&DocumentKestrin::saveLink));
    info.addAction("dirty:", [](Object& self, Object* sender) { static_cast<DocumentKestrin&>(self).dirty(sender); });)

namespace {

// The parked zones and the documents alive. Neither is ever destroyed: at
// exit the platform's objects a document's window needs are gone already.
std::vector<std::shared_ptr<MemoryZone>>& parkedZones()
{
    static auto* zones = new std::vector<std::shared_ptr<MemoryZone>>;
    return *zones;
}

std::vector<std::shared_ptr<DocumentKestrin>>& liveDocuments()
{
    static auto* documents = new std::vector<std::shared_ptr<DocumentKestrin>>;
    return *documents;
}

// Offset step for the next new window, shared by all documents. It runs 0, 1, 2, 3, 4 and back to
// 0, and restarts at 0 when no document window is open.
int cascade = 0;

constexpr float minimumWindowWidth = 278.0f;
constexpr float minimumWindowHeight = 98.0f;
// Kept free at the right edge of the screen for the desktop's own icons.
constexpr float freeAtRight = 68.0f;

int documentWindowCount()
{
    // The application's own count wins. The walk over the windows serves a process whose
    // application is no AppKestrin; with no application at all the count is 0.
    if (AppKestrin* app = AppKestrin::shared())
        return app->layoutCount();
    int count = 0;
    if (Application* app = Application::shared())
        for (Window* window : app->windows())
            if (documentInWindow(window))
                ++count;
    return count;
}

// The zoom control stands in the horizontal scroller's row: without the
// scroller it would stand over the page, so it goes with the scroller.
void showZoomControlWithScroller(TiledScrollView& scrollView)
{
    if (ZoomAccessoryRole* accessory = scrollView.zoomAccessory())
        if (QWidget* control = accessory->view())
            control->setVisible(scrollView.hasHorizontalScroller());
}

Size frameSizeOfWidget(const QWidget* view)
{
    return view ? Size(float(view->width()), float(view->height())) : Size();
}

} // namespace

// The page area at zoom 1: paper less margins, with its origin at 0, 0. Paper of 600 by 800 with
// margins of 50 on all sides gives 500 by 700. Nothing here stops margins wider than the paper
// from giving a negative size.
Rect calcFrame(const PrintInfo& printInfo)
{
    const Size paper = printInfo.paperSize();
    return Rect(0, 0, paper.width - (printInfo.leftMargin() + printInfo.rightMargin()),
        paper.height - (printInfo.topMargin() + printInfo.bottomMargin()));
}

DocumentKestrin::DocumentKestrin(Key)
{
}

DocumentKestrin::~DocumentKestrin()
{
    // Delayed calls such as the cursor retries capture this document, so they are cancelled before
    // anything they use is torn down.
    cancelPreviousPerformRequests(this);
    reset(nullptr);
    // windowDidBecomeKey makes this print info the shared one. It is withdrawn only if it is still
    // ours, so another document's stays in place.
    if (printInfo_ && PrintInfo::sharedPrintInfo() == printInfo_)
        PrintInfo::setSharedPrintInfo(nullptr);
    // Field editors placed in a view belong to it now.
    if (drawFieldEditor && !drawFieldEditor->parent())
        delete drawFieldEditor.data();
    if (plainFieldEditor && !plainFieldEditor->parent())
        delete plainFieldEditor.data();
    if (saveTypePopUp_ && !saveTypePopUp_->parent())
        delete saveTypePopUp_.data();
    // A manager someone else still holds no longer asks this document.
    if (auto* links = dynamic_cast<DataLinkManager*>(linkManager_.get()); links && links->delegate() == this)
        links->noteDocumentClosed(this);
    linkManager_.reset();
    if (window_) {
        // The delegate is cleared first, so that closing the window calls nothing on a document
        // that is half destroyed.
        window_->setDelegate(nullptr);
        // The view belongs to its object, not to the scroll view.
        if (scrollView_)
            scrollView_->setDocumentView(nullptr);
        window_.reset();
    }
    reuseZone(zone_);
}

// --- Zones and keeping alive -------------------------------------------------------

std::shared_ptr<MemoryZone> DocumentKestrin::newZone()
{
    auto& parked = parkedZones();
    if (parked.empty())
        return std::make_shared<MemoryZone>();
    // The zone parked last is taken first. It leaves the list here, so no two documents get the
    // same parked zone.
    std::shared_ptr<MemoryZone> zone = std::move(parked.back());
    parked.pop_back();
    zone->name = QStringLiteral("Reused");
    return zone;
}

// Parks a zone for newZone to hand out again; null is ignored. The number in the name is the
// list's length after the push, so the first zone parked becomes Doc_Unused_1.
void DocumentKestrin::reuseZone(std::shared_ptr<MemoryZone> zone)
{
    if (!zone)
        return;
    auto& parked = parkedZones();
    parked.push_back(std::move(zone));
    parked.back()->name = QStringLiteral("Doc_Unused_%1").arg(parked.size());
}

std::size_t DocumentKestrin::parkedZoneCount()
{
    return parkedZones().size();
}

// Enters the document in the live list, which keeps it alive until release. It needs a shared_ptr
// to own the document already, since shared_from_this fails otherwise, so it can't be called from
// the constructor.
void DocumentKestrin::adopt(std::shared_ptr<MemoryZone> zone)
{
    zone_ = std::move(zone);
    liveDocuments().push_back(std::static_pointer_cast<DocumentKestrin>(shared_from_this()));
}

// Drops the live list's hold on the document. If that was the last one, the document is destroyed
// as this method returns, so a caller must not touch it afterwards. A second call finds no entry
// and does nothing.
void DocumentKestrin::release()
{
    auto& live = liveDocuments();
    auto it = std::find_if(live.begin(), live.end(), [this](const auto& d) { return d.get() == this; });
    if (it == live.end())
        return;
    // Held until the list has let go of it, so that it dies outside the list.
    std::shared_ptr<DocumentKestrin> self = std::move(*it);
    live.erase(it);
}

int DocumentKestrin::cascadeCount()
{
    return cascade;
}

// --- Set-up --------------------------------------------------------------------------

void DocumentKestrin::init()
{
    registerForServicesMenu();
}

// Sets printInfo_ and leaves it non-null: the application's default if there is one, else a fresh
// PrintInfo. initThings uses printInfo_ unchecked, so this has to come first.
void DocumentKestrin::getPI()
{
    AppKestrin* app = AppKestrin::shared();
    printInfo_ = app ? app->defaultPrintInfo() : std::make_shared<PrintInfo>();
    if (!printInfo_)
        printInfo_ = std::make_shared<PrintInfo>();
}

const ClassInfo* DocumentKestrin::viewClass() const
{
    return ClassRegistry::find("GraphicViewKestrin");
}

void DocumentKestrin::initThings()
{
    // The margins are cleared before calcFrame reads them, so a new page covers the whole paper.
    printInfo_->setLeftMargin(0);
    printInfo_->setRightMargin(0);
    printInfo_->setTopMargin(0);
    printInfo_->setBottomMargin(0);

    const ClassInfo* cls = viewClass();
    // An unregistered class leaves view_ null. The casts below then give null as well, and the
    // window is made without a view.
    view_ = cls ? cls->create() : nullptr;
    const Rect frame = calcFrame(*printInfo_);
    if (DocumentViewRole* page = canvas())
        page->initWithFrame(frame);
    else if (QWidget* widget = viewWidget())
        widget->resize(std::max(1, int(std::lround(frame.width()))), std::max(1, int(std::lround(frame.height()))));
    createWindowForViewRect(viewWidget(), nullptr);
}

void DocumentKestrin::finishInitializing()
{
    setNameAndDirectory(QString(), QString());
    // Despite its name, hideRuler toggles: given a sender while the vertical ruler is hidden, it
    // shows the rulers. It also ends in resetScrollers, which is why that is called directly only
    // in the other branch.
    if (AppKestrin::startWithRulers())
        hideRuler(this);
    else
        resetScrollers();
    if (DocumentViewRole* page = canvas())
        page->displayAnyway();
}

QWidget* DocumentKestrin::viewWidget() const
{
    return dynamic_cast<QWidget*>(view_.get());
}

TiledScrollView* DocumentKestrin::scrollView() const
{
    return scrollView_;
}

DocumentViewRole* DocumentKestrin::canvas() const
{
    return dynamic_cast<DocumentViewRole*>(view_.get());
}

DocumentKestrin::ScrollViewClass DocumentKestrin::scrollClass() const
{
    return [](const Rect& frame) { return new TiledScrollView(frame); };
}

bool DocumentKestrin::sendToView(std::string_view action, Object* sender)
{
    return view_ && view_->performAction(action, sender);
}

// --- The window ----------------------------------------------------------------------

Size DocumentKestrin::getContentSizeForViewScrollView(QWidget* view, TiledScrollView* scrollView) const
{
    // Starts from the view's size with no scrollers and no border, then adds the thickness of each
    // visible ruler: the horizontal one costs height, the vertical one width. With a null scroll
    // view no rulers are counted, as for a window not yet built.
    const Rect frame = integralRect(Rect(Point(), frameSizeOfWidget(view)));
    Size size = TiledScrollView::scrollFrameSizeForContentSize(frame.size, false, false, TiledScrollView::NoBorder);
    if (scrollView) {
        if (scrollView->horizontalRulerIsVisible())
            size.height += RulerView::width();
        if (scrollView->verticalRulerIsVisible())
            size.width += RulerView::width();
    }
    return size;
}

// Builds a window with the view inside a scroll view. A given rect is used as it stands and leaves
// the cascade alone; without one the window is sized to the view and placed by the cascade. The
// delegate is not set here but in createWindowForViewRect.
std::unique_ptr<Window> createWindowFor(DocumentKestrin& document, QWidget* view, const Rect* rect)
{
    Rect content;
    if (rect) {
        content = *rect;
    } else {
        content.size = document.getContentSizeForViewScrollView(view, nullptr);
        if (documentWindowCount() == 0)
            cascade = 0;
        // From the top right corner of the part of the main screen that the
        // desktop's panels leave free, so that none covers a new window.
        const Rect screen = mainScreenVisibleFrame();
        // The origin is the bottom left corner and y grows upwards. On a free area reaching to
        // 1000, 800, a window of 400 by 500 at step 2 gets x = 1000 - 400 - 40 = 560 and y = 278 -
        // 6 = 272.
        content.origin.x = screen.maxX() - content.width() - 20.0f * float(cascade);
        content.origin.y = std::floor(screen.maxY() - content.height() - 22.0f) - 3.0f * float(cascade);
        cascade = cascade <= 3 ? cascade + 1 : 0;
    }

    auto window = std::make_unique<Window>(content,
        TitledWindowMask | ClosableWindowMask | MiniaturizableWindowMask | ResizableWindowMask);

    TiledScrollView* scrollView = document.scrollClass()(Rect(Point(), content.size));
    scrollView->setObjectName(QStringLiteral("DocumentScrollView"));
    scrollView->setRulerClass(&RulerView::make);
    // The vertical ruler counts from the top of the page.
    scrollView->setRulerOrigin(2);
    scrollView->setRulerWidths(RulerView::width(), RulerView::width());
    scrollView->setBorderType(TiledScrollView::NoBorder);
    scrollView->setHasVerticalScroller(document.useScrollers());
    scrollView->setHasHorizontalScroller(document.useScrollers());
    scrollView->setBackgroundColor(QColor(Qt::lightGray));
    if (ZoomAccessoryClass zoomClass = document.zoomClass())
        scrollView->addZoomAccessoryOfClass(zoomClass);
    else
        scrollView->addZoomAccessory();
    // A view that is already zoomed can be given a new window, whose zoom control has to show that
    // zoom and not its initial one.
    if (auto* canvas = dynamic_cast<CanvasRole*>(view))
        if (canvas->zoom() != 1.0f)
            scrollView->synchPopupToZoom(canvas->zoom());

    scrollView->setDocumentView(view);
    document.addToolsInWindowScrollView(*window, *scrollView);
    scrollView->tile();
    showZoomControlWithScroller(*scrollView);

    if (auto* responder = dynamic_cast<Responder*>(view))
        window->makeFirstResponder(responder);
    return window;
}

void DocumentKestrin::addToolsInWindowScrollView(Window& window, QWidget& scrollView)
{
    window.setContentView(&scrollView);
}

// Replaces the document's window. The old one loses its delegate and gives up the view before the
// assignment destroys it, because the same view may be going into the new window.
Window* DocumentKestrin::createWindowForViewRect(QWidget* view, const Rect* rect)
{
    if (window_) {
        window_->setDelegate(nullptr);
        if (scrollView_)
            scrollView_->setDocumentView(nullptr);
    }
    window_ = createWindowFor(*this, view, rect);
    // The view sits in the scroll view's clip view.
    QWidget* clip = view ? view->parentWidget() : nullptr;
    // createWindowFor returns just the window, so the scroll view is found as the view's
    // grandparent. Without a view scrollView_ becomes null, and the sizing methods then do
    // nothing.
    scrollView_ = clip ? dynamic_cast<TiledScrollView*>(clip->parentWidget()) : nullptr;
    window_->setDelegate(this);
    return window_.get();
}

// Chooses the scrollers and reports the content size the window should have. Without a window or
// scroll view the size is left untouched, so a caller has to initialize it.
void DocumentKestrin::resetScrollersAndGetSize(Size* size)
{
    if (!window_ || !scrollView_)
        return;
    const Size current = window_->contentSize();
    *size = current;

    scrollView_->setHasHorizontalScroller(true);
    scrollView_->setHasVerticalScroller(true);
    const Size needed = getContentSizeForViewScrollView(viewWidget(), scrollView_);
    // Too small both ways: both scrollers stay and the current size stands.
    if (current.width < needed.width && current.height < needed.height) {
        showZoomControlWithScroller(*scrollView_);
        return;
    }

    const bool widthFits = current.width >= needed.width;
    const bool heightFits = current.height >= needed.height;
    if (widthFits)
        scrollView_->setHasHorizontalScroller(mustHaveHorzScroller());
    if (heightFits)
        scrollView_->setHasVerticalScroller(mustHaveVertScroller());
    showZoomControlWithScroller(*scrollView_);
    // A direction that fits is cut back to the view; the other keeps its current size. For a view
    // of 600 by 800 in a content area of 700 by 500 without rulers, the width fits: it shrinks to
    // 600 plus the vertical scroller, and the height stays 500.
    const Size frame = scrollView_->frameSizeForContentSizeHasHorizontalScrollerHasVerticalScrollerBorderType(
        frameSizeOfWidget(viewWidget()), !widthFits, !heightFits, scrollView_->borderType());
    if (widthFits)
        size->width = frame.width;
    if (heightFits)
        size->height = frame.height;
}

void DocumentKestrin::validateRectForWindow(Rect* rect, Window& window)
{
    // The part of the main screen the desktop's panels leave free, less the
    // window manager's title bar above the window.
    Rect screen = mainScreenVisibleFrame();
    if (isEmptyRect(screen) || !window.widget())
        return;
    screen.size.height = std::max(0.0f, screen.height() - window.titleBarHeight());
    const float left = screen.minX();
    const float bottom = screen.minY();
    const float sw = screen.width();
    const float sh = screen.height();
    Rect& r = *rect;

    // Too high: the window is moved down, and shortened only if it is taller than the area. With
    // bottom 0 and height 780, a window at y 300 and 600 high tops out at 900 and moves to y 180.
    if (r.origin.y + r.size.height > bottom + sh) {
        if (r.size.height > sh) {
            r.size.height = sh;
            r.origin.y = bottom;
        } else {
            r.origin.y = bottom + sh - r.size.height;
        }
    } else if (r.origin.y < bottom) {
        r.origin.y = bottom;
        if (r.size.height > sh)
            r.size.height = sh;
    }

    // The strip at the right counts only once a window crosses the screen's edge. On a width of
    // 1000, a window 500 wide at x 600 moves to 1000 - 500 - 68 = 432, while at x 450 it ends at
    // 950 and stays.
    if (r.origin.x + r.size.width > left + sw) {
        if (r.size.width > sw - freeAtRight) {
            r.size.width = sw - freeAtRight;
            r.origin.x = left;
        } else {
            r.origin.x = left + sw - r.size.width - freeAtRight;
        }
    } else if (r.origin.x < left) {
        r.origin.x = left;
        if (r.size.width > sw - freeAtRight)
            r.size.width = sw - freeAtRight;
    }
}

// Width and height are meant for the content, so the frame changes by the difference. From a
// content of 500 by 400 to 600 by 300, the frame gains 100 in width, loses 100 in height, and its
// origin rises by 100.
void DocumentKestrin::sizeWindowTo(Window& window, float width, float height)
{
    Rect frame = window.frame();
    const Size content = window.contentSize();
    const float top = frame.maxY();
    frame.size.width += width - content.width;
    frame.size.height += height - content.height;
    // The top left corner stays where the user sees it: the window grows
    // and shrinks at its bottom and right, as desktop windows do.
    frame.origin.y = top - frame.size.height;
    validateRectForWindow(&frame, window);
    window.setFrame(frame);
    window.display();
}

void DocumentKestrin::resetScrollers()
{
    if (!window_ || !scrollView_)
        return;
    Size size;
    resetScrollersAndGetSize(&size);
    sizeWindowTo(*window_, size.width, size.height);
    moveTools();
}

Size DocumentKestrin::windowWillResizeToSize(Window& sender, Size frameSize)
{
    const Size content = getContentSizeForViewScrollView(viewWidget(), scrollView_);
    const Size largest = sender.frameRectForContentRect(Rect(Point(), content)).size;
    // The frame that shows the whole view is the upper limit, but the minimum is applied last and
    // wins: a page needing a frame 200 wide still gets 278.
    frameSize.width = std::max(std::min(frameSize.width, largest.width), minimumWindowWidth);
    frameSize.height = std::max(std::min(frameSize.height, largest.height), minimumWindowHeight);
    return frameSize;
}

void DocumentKestrin::windowDidResize(Window& sender)
{
    if (&sender == window_.get())
        resetScrollersAfterResize();
    moveTools();
}

void DocumentKestrin::resetScrollersAfterResize()
{
    if (!window_)
        return;
    const Size current = window_->contentSize();
    Size size = current;
    resetScrollersAndGetSize(&size);
    // The size is set only when it differs, so a window that already fits is not resized again
    // from within its own resize handling.
    if (size != current)
        window_->setContentSize(size);
    window_->display();
}

void DocumentKestrin::scrollToTop()
{
    // The top of the page: y grows downwards in the widget, so the top row.
    if (ClipView* clip = scrollView_ ? scrollView_->contentView() : nullptr)
        clip->scrollToPoint(QPoint(0, 0));
}

} // namespace moldra
