// DocumentTyphra: going from page to page, adding, duplicating, copying,
// pasting, removing and reordering pages, each an undo step, and the slide
// show.
#include "product/document_typhra.h"

#include "product/add_page_change.h"
#include "product/app_typhra_texts.h"
#include "product/go_to_page_change.h"
#include "product/page_order.h"
#include "product/page_reorder_change.h"
#include "product/remove_page_change.h"

#include "canvas/graphic_view_pasteboard.h"
#include "canvas/graphic_view_typhra.h"
#include "canvas/layer_inspector.h"
#include "framework/defaults_helpers.h"
#include "framework/qx_panel_owner.h"
#include "framework/time_monitor.h"
#include "platform/alert.h"
#include "platform/archive_error.h"
#include "platform/archiver.h"
#include "platform/event_pump.h"
#include "platform/format.h"
#include "platform/logging.h"
#include "platform/unarchiver.h"
#include "platform/window.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cmath>

namespace moldra {

namespace {

// Recording stays off however the write ends: the page takes its zoom
// without a "Zoom" step of its own.
struct ChangesOff {
    explicit ChangesOff(ChangeManager& manager) : manager(manager) { manager.disableChanges(); }
    ~ChangesOff() { manager.enableChanges(); }
    ChangeManager& manager;
};

} // namespace

// --- Showing a page ---------------------------------------------------------------------

void DocumentTyphra::goToPage(int n)
{
    if (n < 1 || n > numberPages())
        return;
    const ObjectPtr page = pageList_[std::size_t(n - 1)];
    if (page == view_)
        return;
    auto* next = dynamic_cast<GraphicViewKestrin*>(page.get());
    if (!next)
        return;
    GraphicViewKestrin* shown = currentPage();
    const float zoom = shown ? shown->zoom() : 1.0f;
    if (TiledScrollView* scroller = scrollView())
        scroller->updateRulers(nullptr);
    {
        const ChangesOff off(*this);
        next->setZoom(zoom);
    }
    next->remakeCacheIfNeeded();
    installPageAt(n - 1);
    // Only the page shown keeps a picture of itself.
    if (shown && shown != next)
        shown->releaseCache();
    scrollToTop();
    next->cleanUpDirt(this);
    next->recacheSelection();
    updatePages();
    if (window_)
        window_->makeFirstResponder(next);
    dirty();
    updateInspector();
}

void DocumentTyphra::setCurrentPageNumber(int n)
{
    auto change = std::make_shared<GoToPageChange>(this, currentPageNumber());
    change->startChange();
    goToPage(n);
    dirty();
    change->endChange();
}

void DocumentTyphra::nextPage(Object*)
{
    clearEditor();
    setCurrentPageNumber(currentPageNumber() + 1);
}

void DocumentTyphra::previousPage(Object*)
{
    clearEditor();
    setCurrentPageNumber(currentPageNumber() - 1);
}

// --- The primitives of undo and redo ------------------------------------------------------

void DocumentTyphra::addViewAt(const ObjectPtr& page, int position)
{
    if (!page || std::find(pageList_.begin(), pageList_.end(), page) != pageList_.end())
        return;
    position = std::clamp(position, 0, numberPages());
    pageList_.insert(pageList_.begin() + position, page);
    goToPage(position + 1);
    updatePages();
}

void DocumentTyphra::removeViewAt(const ObjectPtr& page, int)
{
    auto it = std::find(pageList_.begin(), pageList_.end(), page);
    // The list is never empty.
    if (it == pageList_.end() || numberPages() < 2)
        return;
    const int position = int(it - pageList_.begin());
    pageList_.erase(it);
    goToPage(position == 0 ? 1 : position);
    updatePages();
}

// --- Adding pages -------------------------------------------------------------------------------

void DocumentTyphra::addPage(Object*)
{
    const int p = currentPageNumber();
    clearEditor();
    bool append = p == numberPages();
    if (!append) {
        const int answer = runAlert(appTexts::moldra("Add Page"),
            appTexts::moldra("Append a new page at the end of the document, or insert it after current page?"),
            appTexts::moldra("Append"), appTexts::moldra("Insert"), appTexts::kestrinLib("Cancel"));
        if (answer != AlertDefaultReturn && answer != AlertAlternateReturn)
            return;
        append = answer == AlertDefaultReturn;
    }
    if (append) {
        addAPage(-1);
        goToPage(numberPages());
    } else {
        addAPage(p);
        goToPage(p + 1);
    }
    if (firstPageMarker())
        insertPageNum(this);
}

void DocumentTyphra::addAPage(int position)
{
    const GraphicViewKestrin* shown = currentPage();
    const ClassInfo* cls = viewClass();
    ObjectPtr page = cls ? cls->create() : nullptr;
    auto* canvas = dynamic_cast<GraphicViewKestrin*>(page.get());
    if (!canvas)
        return;
    auto change = std::make_shared<AddPageChange>(this);
    change->startChange();
    const Rect bounds = shown ? shown->bounds() : calcFrame(*printInfo_);
    canvas->initWithFrame(Rect(0, 0, bounds.width(), bounds.height()));
    canvas->releaseCache();
    initView(canvas);
    const int at = position < 0 ? numberPages() : std::clamp(position, 0, numberPages());
    pageList_.insert(pageList_.begin() + at, page);
    change->noteViewAt(page, at);
    change->endChange();
    updatePages();
}

int DocumentTyphra::runPageSteps(int count, const QString& title, const std::function<void(int)>& step)
{
    if (count <= pagesAddedWithoutProgress) {
        for (int i = 0; i < count; ++i)
            step(i);
        return std::max(count, 0);
    }
    // A page takes a few milliseconds: the window handles its events after
    // each, so the program answers and Stop ends the run between pages.
    std::shared_ptr<TimeMonitor> monitor = TimeMonitor::new_();
    monitor->beginTiming(this);
    monitor->setTitle(title);
    int done = 0;
    while (done < count && monitor->percentageDoneDone(float(done) / float(count), done))
        step(done++);
    monitor->endTiming(this);
    return done;
}

void DocumentTyphra::addPages(int count)
{
    runPageSteps(count, appTexts::moldra("Adding Pages..."), [this](int) { addAPage(-1); });
    goToPage(numberPages());
    if (firstPageMarker())
        insertPageNum(this);
}

// --- Duplicating pages --------------------------------------------------------------------------

void DocumentTyphra::duplicatePage(Object*)
{
    duplicatePages(1);
}

void DocumentTyphra::duplicatePages(int count)
{
    const int n = currentPageNumber();
    clearEditor();
    GraphicViewKestrin* page = currentPage();
    if (!page || count < 1)
        return;
    const QByteArray data = Archiver::archivedDataWithRootObject(view_);
    count = runPageSteps(count, appTexts::moldra("Duplicating Pages..."),
        [this, &data, n](int i) { duplicateAPageAt(data, n + i); });
    if (count < 1)
        return;
    // The copy shown is rendered as any page shown is: its original's cache
    // was made with the pictures its graphics keep, which the copy's
    // graphics do not have yet and which differ from painting them anew.
    goToPage(n + count);
}

void DocumentTyphra::duplicateAPageAt(const QByteArray& data, int position)
{
    ObjectPtr copy;
    try {
        copy = Unarchiver::unarchiveObjectWithData(data);
    } catch (const ArchiveError& error) {
        qCWarning(lcDocuments, "Duplicate Page: the page's copy cannot be read: %s", error.what());
        return;
    }
    auto* page = dynamic_cast<GraphicViewKestrin*>(copy.get());
    const ClassInfo* cls = viewClass();
    if (!page || (cls && !copy->isKindOf(*cls)))
        return;
    page->releaseCache();
    auto change = std::make_shared<DuplicatePageChange>(this);
    initView(page);
    const int at = std::clamp(position, 0, numberPages());
    afterDuplicationAt(page, at);
    change->startChange();
    pageList_.insert(pageList_.begin() + at, copy);
    change->noteViewAt(copy, at);
    change->endChange();
    updatePages();
}

void DocumentTyphra::afterDuplicationAt(GraphicView* page, int position)
{
    if (!page || page->pageTitle().isEmpty())
        return;
    std::vector<QString> titles;
    titles.reserve(pageList_.size());
    for (const ObjectPtr& each : pageList_) {
        auto* other = dynamic_cast<GraphicView*>(each.get());
        titles.push_back(other ? other->pageTitle() : QString());
    }
    const QString unique = firstUniqueInToPage(page->pageTitle(), titles, position);
    if (unique != page->pageTitle())
        page->setPageTitle(unique);
}

// --- Copying and pasting pages ----------------------------------------------------------------

void DocumentTyphra::copyPage(Object*)
{
    clearEditor();
    if (GraphicViewKestrin* page = currentPage())
        page->pasteboard().copyAll(this);
}

void DocumentTyphra::pastePage(Object*)
{
    clearEditor();
    const GraphicViewKestrin* shown = currentPage();
    const ClassInfo* cls = viewClass();
    ObjectPtr page = cls ? cls->create() : nullptr;
    auto* canvas = dynamic_cast<GraphicViewKestrin*>(page.get());
    if (!canvas || !shown)
        return;
    canvas->initWithFrame(Rect(0, 0, shown->bounds().width(), shown->bounds().height()));
    initView(canvas);
    if (!canvas->pasteboard().pasteAll(this))
        return;
    // A new page has only the default layer: the graphics of other layers
    // join it, as a paste onto a page without their layers does.
    for (const GraphicPtr& graphic : canvas->graphics())
        canvas->allowPasteOf(graphic.get());
    auto change = std::make_shared<PastePageChange>(this);
    change->startChange();
    pageList_.push_back(page);
    change->noteViewAt(page, numberPages() - 1);
    goToPage(numberPages());
    change->endChange();
    updatePages();
}

// --- Removing a page ---------------------------------------------------------------------------

void DocumentTyphra::removeCurrentPage(Object*)
{
    const int i = currentPageNumber() - 1;
    if (i < 0 || numberPages() < 2)
        return;
    const int answer = runAlert(appTexts::moldra("Remove Page"),
        stringWithFormat(appTexts::moldra("Really remove page %d? (Use Undo if you change your mind later)"), i + 1),
        appTexts::kestrinLib("OK"), appTexts::kestrinLib("Cancel"));
    if (answer != AlertDefaultReturn)
        return;
    auto change = std::make_shared<RemovePageChange>(this);
    clearEditor();
    change->startChange();
    const ObjectPtr page = view_;
    change->noteViewAt(page, i);
    pageList_.erase(pageList_.begin() + i);
    goToPage(i == 0 ? 1 : i);
    change->endChange();
    updatePages();
}

// --- Page order ---------------------------------------------------------------------------------

void DocumentTyphra::reorderPages(Object*)
{
    clearEditor();
    if (PageOrder::shared().runModalForViewListAndDocument(pageList_, this))
        updatePages();
}

void DocumentTyphra::setPageList(const std::vector<ObjectPtr>& pages)
{
    if (pages.empty())
        return;
    pageList_ = pages;
    updatePages();
}

// --- The slide show ----------------------------------------------------------------------------

void DocumentTyphra::tellPagesToDeselect()
{
    for (const ObjectPtr& each : pageList_)
        if (auto* page = dynamic_cast<GraphicView*>(each.get()))
            page->deselectAll(this);
}

void DocumentTyphra::animatePages(Object*)
{
    clearEditor();
    animatePagesWithTime(KNGetDefaultIntValue(QStringLiteral("DemoTimeInterval")));
}

void DocumentTyphra::animatePagesWithTime(double seconds)
{
    // Closing the window during the show must not take the document from
    // under the loop.
    const std::shared_ptr<Object> keep = shared_from_this();
    // Showing the pages edits nothing: a document without changes has none
    // after the show either.
    const bool wasEdited = window_ && window_->isDocumentEdited();
    int i = currentPageNumber();
    auto change = std::make_shared<GoToPageChange>(this, i);
    change->startChange();
    tellPagesToDeselect();
    if (seconds >= 0 && std::isfinite(seconds)) {
        EventPump& pump = EventPump::shared();
        QElapsedTimer waited;
        for (;;) {
            // The wait is the event loop's: pages draw and the press that
            // ends the show is seen as it comes. It is used up.
            waited.start();
            const Event stop = pump.nextEventMatchingMask(LeftMouseDownMask | KeyDownMask, seconds);
            if (stop)
                break;
            // A wait that ends early with nothing is the application
            // quitting; a show whose window went has nothing to show.
            if (seconds > 0 && waited.elapsed() + 5 < qint64(seconds * 1000))
                break;
            if (!window_ || !window_->isVisible())
                break;
            if (i > numberPages())
                i = 1;
            goToPage(i);
            ++i;
        }
    }
    change->endChange();
    if (!wasEdited)
        clean(this);
}

// --- The layers panel -------------------------------------------------------------------------

void DocumentTyphra::loadLayerInspector(Object*)
{
    const std::shared_ptr<LayerInspector> panel = QXPanelOwner::instance<LayerInspector>();
    panel->orderFront(this);
    panel->loadLayersOfView(dynamic_cast<GraphicView*>(currentPage()));
}

} // namespace moldra
