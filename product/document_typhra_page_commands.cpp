// DocumentPages: going from page to page, adding, duplicating, copying,
// pasting, removing and reordering pages, each an undo step, and the slide
// show.
#include "product/document_pages.h"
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
    // Held by reference, so the manager must outlive the guard.
    ChangeManager& manager;
};

} // namespace

// --- Showing a page ---------------------------------------------------------------------

void DocumentPages::goToPage(int n)
{
    // Page numbers count from 1, list positions from 0. A number outside the list does nothing, so
    // nextPage on the last page and previousPage on the first stay where they are.
    if (n < 1 || n > document_.numberPages())
        return;
    const ObjectPtr page = document_.pageList_[std::size_t(n - 1)];
    if (page == document_.view_)
        return;
    auto* next = dynamic_cast<GraphicViewKestrin*>(page.get());
    if (!next)
        return;
    GraphicViewKestrin* shown = document_.currentPage();
    // The zoom belongs to each page, so the page coming in takes over that of the page going out;
    // with no page shown it gets 1.
    const float zoom = shown ? shown->zoom() : 1.0f;
    if (TiledScrollView* scroller = document_.scrollView())
        scroller->updateRulers(nullptr);
    {
        const ChangesOff off(document_);
        next->setZoom(zoom);
    }
    // Comes after setZoom, so that a picture made here is made at the zoom the page will be shown
    // with.
    next->remakeCacheIfNeeded();
    document_.installPageAt(n - 1);
    // Only the page shown keeps a picture of itself.
    if (shown && shown != next)
        shown->releaseCache();
    document_.scrollToTop();
    next->cleanUpDirt(&document_);
    next->recacheSelection();
    updatePages();
    if (document_.window_)
        document_.window_->makeFirstResponder(next);
    document_.dirty();
    document_.updateInspector();
}

void DocumentPages::setCurrentPageNumber(int n)
{
    // The step is given the number of the page being left, so it has to be made before goToPage
    // switches pages.
    auto change = std::make_shared<GoToPageChange>(&document_, document_.currentPageNumber());
    change->startChange();
    goToPage(n);
    document_.dirty();
    change->endChange();
}

void DocumentPages::nextPage(Object*)
{
    document_.clearEditor();
    setCurrentPageNumber(document_.currentPageNumber() + 1);
}

void DocumentPages::previousPage(Object*)
{
    document_.clearEditor();
    setCurrentPageNumber(document_.currentPageNumber() - 1);
}

// --- The primitives of undo and redo ------------------------------------------------------

void DocumentPages::addViewAt(const ObjectPtr& page, int position)
{
    // A page already in the list is refused, so putting back the same page twice cannot list it
    // twice.
    if (!page || std::find(document_.pageList_.begin(), document_.pageList_.end(), page) != document_.pageList_.end())
        return;
    // The position counts from 0 and is pulled into the list's range: 9 in a document of three
    // pages becomes 3, and the page is then shown as number 4.
    position = std::clamp(position, 0, document_.numberPages());
    document_.pageList_.insert(document_.pageList_.begin() + position, page);
    goToPage(position + 1);
    updatePages();
}

// The page is looked up by identity and the position passed in is ignored, so the right page goes
// even if its place has changed.
void DocumentPages::removeViewAt(const ObjectPtr& page, int)
{
    auto it = std::find(document_.pageList_.begin(), document_.pageList_.end(), page);
    // The list is never empty.
    if (it == document_.pageList_.end() || document_.numberPages() < 2)
        return;
    const int position = int(it - document_.pageList_.begin());
    document_.pageList_.erase(it);
    // The position removed, counted from 0, is also the number of the page before it: taking out
    // position 2 shows page 2. Taking out the first page shows the new first one.
    goToPage(position == 0 ? 1 : position);
    updatePages();
}

// --- Adding pages -------------------------------------------------------------------------------

void DocumentPages::addPage(Object*)
{
    const int p = document_.currentPageNumber();
    document_.clearEditor();
    // On the last page appending and inserting come to the same thing, so the question is asked
    // only on earlier pages.
    bool append = p == document_.numberPages();
    if (!append) {
        const int answer = runAlert(appTexts::moldra("Add Page"),
            appTexts::moldra("Append a new page at the end of the document, or insert it after current page?"),
            appTexts::moldra("Append"), appTexts::moldra("Insert"), appTexts::kestrinLib("Cancel"));
        // Any answer but Append or Insert, such as Cancel, leaves the document without a new page.
        if (answer != AlertDefaultReturn && answer != AlertAlternateReturn)
            return;
        append = answer == AlertDefaultReturn;
    }
    if (append) {
        addAPage(-1);
        goToPage(document_.numberPages());
    } else {
        // The current page's number is also the list position just after it: from page 2 the new
        // page goes in at position 2 and is shown as page 3.
        addAPage(p);
        goToPage(p + 1);
    }
    // A marker on any page means the document is numbered, so the new page gets one too;
    // insertPageNum leaves the pages that already have one alone.
    if (firstPageMarker())
        insertPageNum(&document_);
}

// Makes one page of the document's view class, as large as the page shown, and puts it in the list
// as an undo step of its own. A negative position appends. The new page is not shown; callers do
// that with goToPage.
void DocumentPages::addAPage(int position)
{
    const GraphicViewKestrin* shown = document_.currentPage();
    const ClassInfo* cls = document_.viewClass();
    ObjectPtr page = cls ? cls->create() : nullptr;
    auto* canvas = dynamic_cast<GraphicViewKestrin*>(page.get());
    if (!canvas)
        return;
    auto change = std::make_shared<AddPageChange>(&document_);
    change->startChange();
    const Rect bounds = shown ? shown->bounds() : calcFrame(*document_.printInfo_);
    canvas->initWithFrame(Rect(0, 0, bounds.width(), bounds.height()));
    canvas->releaseCache();
    document_.initView(canvas);
    const int at = position < 0 ? document_.numberPages() : std::clamp(position, 0, document_.numberPages());
    document_.pageList_.insert(document_.pageList_.begin() + at, page);
    // Noted with the position really used, after the clamp, not the one asked for.
    change->noteViewAt(page, at);
    change->endChange();
    updatePages();
}

// Answers how many steps were run, which is less than the count when the run is stopped. A count
// of zero or less runs none and gives 0.
int DocumentPages::runPageSteps(int count, const QString& title, const std::function<void(int)>& step)
{
    if (count <= pagesAddedWithoutProgress) {
        for (int i = 0; i < count; ++i)
            step(i);
        return std::max(count, 0);
    }
    // A page takes a few milliseconds: the window handles its events after
    // each, so the program answers and Stop ends the run between pages.
    std::shared_ptr<TimeMonitor> monitor = TimeMonitor::new_();
    monitor->beginTiming(&document_);
    monitor->setTitle(title);
    int done = 0;
    // The monitor is asked before each step, with the steps finished so far: of 40 pages, it gets
    // 0.25 and 10 before the eleventh. When it answers false, that step is not begun. The step
    // itself receives its index from 0.
    while (done < count && monitor->percentageDoneDone(float(done) / float(count), done))
        step(done++);
    monitor->endTiming(&document_);
    return done;
}

void DocumentPages::addPages(int count)
{
    // Each page added is its own undo step. Showing the last page and inserting markers wait until
    // the run is over, so both happen once for all the new pages, even after a stopped run.
    runPageSteps(count, appTexts::moldra("Adding Pages..."), [this](int) { addAPage(-1); });
    goToPage(document_.numberPages());
    if (firstPageMarker())
        insertPageNum(&document_);
}

// --- Duplicating pages --------------------------------------------------------------------------

void DocumentPages::duplicatePage(Object*)
{
    duplicatePages(1);
}

void DocumentPages::duplicatePages(int count)
{
    const int n = document_.currentPageNumber();
    document_.clearEditor();
    GraphicViewKestrin* page = document_.currentPage();
    if (!page || count < 1)
        return;
    // The page is archived once, after the editor is cleared, and every copy is read from these
    // same bytes, so no copy depends on another.
    const QByteArray data = Archiver::archivedDataWithRootObject(document_.view_);
    // Copies follow the original in order: two copies of page 3 go to positions 3 and 4, becoming
    // pages 4 and 5. The count becomes the number of steps run, so the page shown afterwards fits
    // a stopped run too.
    count = runPageSteps(count, appTexts::moldra("Duplicating Pages..."),
        [this, &data, n](int i) { duplicateAPageAt(data, n + i); });
    if (count < 1)
        return;
    // The copy shown is rendered as any page shown is: its original's cache
    // was made with the pictures its graphics keep, which the copy's
    // graphics do not have yet and which differ from painting them anew.
    goToPage(n + count);
}

// A copy that cannot be read, or is not of the document's view class, is dropped before any change
// is made, which leaves both the page list and the undo steps untouched.
void DocumentPages::duplicateAPageAt(const QByteArray& data, int position)
{
    ObjectPtr copy;
    try {
        copy = Unarchiver::unarchiveObjectWithData(data);
    } catch (const ArchiveError& error) {
        qCWarning(lcDocuments, "Duplicate Page: the page's copy cannot be read: %s", error.what());
        return;
    }
    auto* page = dynamic_cast<GraphicViewKestrin*>(copy.get());
    const ClassInfo* cls = document_.viewClass();
    if (!page || (cls && !copy->isKindOf(*cls)))
        return;
    page->releaseCache();
    auto change = std::make_shared<DuplicatePageChange>(&document_);
    document_.initView(page);
    const int at = std::clamp(position, 0, document_.numberPages());
    // Runs before the copy joins the list, so the titles it is compared with are those of the
    // other pages and not its own.
    afterDuplicationAt(page, at);
    change->startChange();
    document_.pageList_.insert(document_.pageList_.begin() + at, copy);
    change->noteViewAt(copy, at);
    change->endChange();
    updatePages();
}

// Gives a copied page a title no other page has. A page without a title stays without one.
void DocumentPages::afterDuplicationAt(GraphicView* page, int position)
{
    if (!page || page->pageTitle().isEmpty())
        return;
    std::vector<QString> titles;
    titles.reserve(document_.pageList_.size());
    for (const ObjectPtr& each : document_.pageList_) {
        auto* other = dynamic_cast<GraphicView*>(each.get());
        // An entry that is not a graphic view still adds an empty title, so that the index of a
        // title stays the position of its page.
        titles.push_back(other ? other->pageTitle() : QString());
    }
    const QString unique = DocumentTyphra::firstUniqueInToPage(page->pageTitle(), titles, position);
    if (unique != page->pageTitle())
        page->setPageTitle(unique);
}

// --- Copying and pasting pages ----------------------------------------------------------------

void DocumentPages::copyPage(Object*)
{
    document_.clearEditor();
    if (GraphicViewKestrin* page = document_.currentPage())
        page->pasteboard().copyAll(&document_);
}

void DocumentPages::pastePage(Object*)
{
    document_.clearEditor();
    const GraphicViewKestrin* shown = document_.currentPage();
    const ClassInfo* cls = document_.viewClass();
    ObjectPtr page = cls ? cls->create() : nullptr;
    auto* canvas = dynamic_cast<GraphicViewKestrin*>(page.get());
    if (!canvas || !shown)
        return;
    canvas->initWithFrame(Rect(0, 0, shown->bounds().width(), shown->bounds().height()));
    document_.initView(canvas);
    // The page is filled before any step is begun: when nothing can be pasted it is simply let go,
    // and the document and its undo steps stay as they were.
    if (!canvas->pasteboard().pasteAll(&document_))
        return;
    // A new page has only the default layer: the graphics of other layers
    // join it, as a paste onto a page without their layers does.
    for (const GraphicPtr& graphic : canvas->graphics())
        canvas->allowPasteOf(graphic.get());
    auto change = std::make_shared<PastePageChange>(&document_);
    change->startChange();
    // A pasted page goes to the end of the document, whichever page is shown.
    document_.pageList_.push_back(page);
    change->noteViewAt(page, document_.numberPages() - 1);
    goToPage(document_.numberPages());
    change->endChange();
    updatePages();
}

// --- Removing a page ---------------------------------------------------------------------------

void DocumentPages::removeCurrentPage(Object*)
{
    const int i = document_.currentPageNumber() - 1;
    // The last remaining page cannot be removed, as a document keeps at least one.
    if (i < 0 || document_.numberPages() < 2)
        return;
    const int answer = runAlert(appTexts::moldra("Remove Page"),
        stringWithFormat(appTexts::moldra("Really remove page %d? (Use Undo if you change your mind later)"), i + 1),
        appTexts::kestrinLib("OK"), appTexts::kestrinLib("Cancel"));
    if (answer != AlertDefaultReturn)
        return;
    auto change = std::make_shared<RemovePageChange>(&document_);
    document_.clearEditor();
    change->startChange();
    const ObjectPtr page = document_.view_;
    // The page and its position are noted before the erase, as undo needs both to put it back. The
    // local pointer keeps the page alive meanwhile.
    change->noteViewAt(page, i);
    document_.pageList_.erase(document_.pageList_.begin() + i);
    // As a page number, i is the page before the removed one: removing page 3 shows page 2.
    goToPage(i == 0 ? 1 : i);
    change->endChange();
    updatePages();
}

// --- Page order ---------------------------------------------------------------------------------

void DocumentPages::reorderPages(Object*)
{
    document_.clearEditor();
    if (PageOrder::shared().runModalForViewListAndDocument(document_.pageList_, &document_))
        updatePages();
}

void DocumentPages::setPageList(const std::vector<ObjectPtr>& pages)
{
    // An empty list is ignored, for a document is never without pages. The page shown is not
    // changed here; only the order or content of the list is.
    if (pages.empty())
        return;
    document_.pageList_ = pages;
    updatePages();
}

// --- The slide show ----------------------------------------------------------------------------

void DocumentPages::tellPagesToDeselect()
{
    for (const ObjectPtr& each : document_.pageList_)
        if (auto* page = dynamic_cast<GraphicView*>(each.get()))
            page->deselectAll(&document_);
}

void DocumentPages::animatePages(Object*)
{
    document_.clearEditor();
    animatePagesWithTime(KNGetDefaultIntValue(QStringLiteral("DemoTimeInterval")));
}

void DocumentPages::animatePagesWithTime(double seconds)
{
    // Closing the window during the show must not take the document from
    // under the loop.
    const std::shared_ptr<Object> keep = document_.shared_from_this();
    // Showing the pages edits nothing: a document without changes has none
    // after the show either.
    const bool wasEdited = document_.window_ && document_.window_->isDocumentEdited();
    int i = document_.currentPageNumber();
    // One step spans the whole show and holds the page it started from, however many pages are
    // turned.
    auto change = std::make_shared<GoToPageChange>(&document_, i);
    change->startChange();
    tellPagesToDeselect();
    // A negative or endless interval shows nothing, but the step is still closed below.
    if (seconds >= 0 && std::isfinite(seconds)) {
        EventPump& pump = EventPump::shared();
        // Times each wait. With an interval of 2 seconds, an empty wait of less than 1995 ms
        // counts as ended early; the 5 ms allow for a timer that fires slightly soon.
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
            if (!document_.window_ || !document_.window_->isVisible())
                break;
            // The number of pages is asked anew each round. Starting on page 2 of 3, the show goes
            // 2, 3, 1, 2; the first turn finds its page already shown and changes nothing.
            if (i > document_.numberPages())
                i = 1;
            goToPage(i);
            ++i;
        }
    }
    change->endChange();
    // goToPage marks the document as changed at every turn, which is taken back here unless it had
    // changes before the show.
    if (!wasEdited)
        document_.clean(&document_);
}

// --- The layers panel -------------------------------------------------------------------------

void DocumentTyphra::loadLayerInspector(Object*)
{
    const std::shared_ptr<LayerInspector> panel = QXPanelOwner::instance<LayerInspector>();
    panel->orderFront(this);
    // With no page shown the cast gives null, and the panel is told to load the layers of no view.
    panel->loadLayersOfView(dynamic_cast<GraphicView*>(currentPage()));
}

} // namespace moldra
