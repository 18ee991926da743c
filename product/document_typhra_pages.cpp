// The document's class, its making, its pages and current page, the window
// delegate and the inspector placement.
#include "product/document_typhra.h"

#include "product/document_pages.h"

#include "platform/data_link.h"
#include "product/document_pictures.h"
#include "product/zoom_multi_page_accessory.h"

#include "canvas/graphic_view_typhra.h"

#include "canvas/graphic_view_kestrin.h"
#include "canvas/graphic_view_links.h"
#include "framework/app_kestrin.h"
#include "framework/defaults_helpers.h"
#include "platform/alert.h"
#include "platform/application.h"
#include "platform/print_info.h"
#include "platform/window.h"
#include "webexport/html_record.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>

namespace moldra {

// Ties action names to the document's methods and keeps the list of pages in step with the one
// shown. The pages live in pageList_ and view_ is the one in the window, so a page number is found
// by looking view_ up in the list. Page commands go through pages(), whose helper works on this
// document, while installPageAt() changes view_ and the scroll view together. Both view_ and
// pageList_ have to be filled before the zoom accessory and the inspector are refreshed. When the
// window becomes key, links are brought up to date first and the inspector last.
MOLDRA_DEFINE_CLASS(DocumentTyphra, DocumentKestrin, 0,
    info.addAction("showOrHideTools:", actionOf(&DocumentTyphra::showOrHideTools));
    info.addAction("setCurrentGraphic:", actionOf(&DocumentTyphra::setCurrentGraphic));
    info.addAction("saveTemplate:", actionOf(&DocumentTyphra::saveTemplate));
    info.addAction("saveHTML:", actionOf(&DocumentTyphra::saveHTML));
    info.addAction("changeIsHTML:", actionOf(&DocumentTyphra::changeIsHTML));
    info.addAction("changeShowTables:", actionOf(&DocumentTyphra::changeShowTables));
    info.addAction("alignToTable:", actionOf(&DocumentTyphra::alignToTable));
    info.addAction("loadHTMLInspector:", actionOf(&DocumentTyphra::loadHTMLInspector));
    info.addAction("inspectPageHTML:", actionOf(&DocumentTyphra::inspectPageHTML));
    info.addAction("saveFX:", actionOf(&DocumentTyphra::saveFX));
    info.addAction("import:", actionOf(&DocumentTyphra::import));
    info.addAction("prepareForMailing:", actionOf(&DocumentTyphra::prepareForMailing));
    info.addAction("printDocument:", actionOf(&DocumentTyphra::printDocument));
    info.addAction("insertDate:", actionOf(&DocumentTyphra::insertDate));
    info.addAction("insertPageNum:", [](Object& self, Object* sender) { static_cast<DocumentTyphra&>(self).pages().insertPageNum(sender); });
    info.addAction("saveImage:", actionOf(&DocumentTyphra::saveImage));
    info.addAction("openImage:", [](Object& self, Object* sender) { static_cast<DocumentTyphra&>(self).openImage(sender); });
    info.addAction("nextPage:", [](Object& self, Object* sender) { static_cast<DocumentTyphra&>(self).pages().nextPage(sender); });
    info.addAction("previousPage:", [](Object& self, Object* sender) { static_cast<DocumentTyphra&>(self).pages().previousPage(sender); });
    info.addAction("addPage:", [](Object& self, Object* sender) { static_cast<DocumentTyphra&>(self).pages().addPage(sender); });
    info.addAction("duplicatePage:", [](Object& self, Object* sender) { static_cast<DocumentTyphra&>(self).pages().duplicatePage(sender); });
    info.addAction("copyPage:", [](Object& self, Object* sender) { static_cast<DocumentTyphra&>(self).pages().copyPage(sender); });
    info.addAction("pastePage:", [](Object& self, Object* sender) { static_cast<DocumentTyphra&>(self).pages().pastePage(sender); });
    info.addAction("removeCurrentPage:", [](Object& self, Object* sender) { static_cast<DocumentTyphra&>(self).pages().removeCurrentPage(sender); });
    info.addAction("reorderPages:", [](Object& self, Object* sender) { static_cast<DocumentTyphra&>(self).pages().reorderPages(sender); });
    info.addAction("animatePages:", [](Object& self, Object* sender) { static_cast<DocumentTyphra&>(self).pages().animatePages(sender); });
    info.addAction("loadLayerInspector:", actionOf(&DocumentTyphra::loadLayerInspector));
    info.addAction("updateInspector", [](Object& self, Object*) { static_cast<DocumentTyphra&>(self).updateInspector(); });)

namespace {

// Links to pages in the web export name the pages as the document does.
[[maybe_unused]] const bool htmlRecordsAskDocuments = [] {
    // Runs during static initialisation; the constant exists so that its initialiser makes this
    // call. The lambdas capture nothing and get the document as an argument, so one set of answers
    // serves every document.
    HTMLRecord::setDocumentAnswers({
        [](const DocumentTyphra* doc, int index) { return doc->titleForPage(index); },
        [](const DocumentTyphra* doc) { return doc->docName(); },
        [](const DocumentTyphra* doc) { return doc->numberPages(); },
    });
    return true;
}();

} // namespace

// The helper receives the document while it is still being constructed, after the base class but
// before initThings() has filled the page list.
DocumentTyphra::DocumentTyphra(Key key)
    : DocumentKestrin(key)
    , pages_(std::make_unique<DocumentPages>(*this))
{
}

DocumentTyphra::~DocumentTyphra()
{
    free_QZE();
    // The container is the window's child while it is shown; hidden, it is
    // ours.
    if (toolsContainer_ && !toolsContainer_->parent())
        delete toolsContainer_.data();
}

// --- Class operations ------------------------------------------------------------

std::shared_ptr<DocumentTyphra> DocumentTyphra::createDoc()
{
    return DocumentKestrin::new_<DocumentTyphra>();
}

std::shared_ptr<DocumentTyphra> DocumentTyphra::newDocument()
{
    std::shared_ptr<DocumentTyphra> document = createDoc();
    // A document without a window is still scrolled, shown to the inspector and returned.
    if (Window* window = document->window())
        window->makeKeyAndOrderFront();
    document->scrollToTop();
    document->updateInspector();
    return document;
}

// --- Framework hooks ---------------------------------------------------------------

const ClassInfo* DocumentTyphra::viewClass() const
{
    // Every page of a product document is of the product's page class.
    if (const ClassInfo* page = ClassRegistry::find("GraphicViewTyphra"))
        return page;
    // Reached when no class of that name is registered. Reading an archive checks its pages
    // against the class answered here, so the answer also decides which files open.
    return DocumentKestrin::viewClass();
}

ZoomAccessoryClass DocumentTyphra::zoomClass() const
{
    // This is the address of a factory, not an accessory; updatePages() later finds the finished
    // accessory through the scroll view.
    return &ZoomMultiPageAccessory::newForScrollView;
}

void DocumentTyphra::initThings()
{
    // The base class goes first, because the page list is made from view_, which must be set by
    // then.
    DocumentKestrin::initThings();
    pageList_.assign(1, view_);
    // Reading an archive ends with the same value, whatever flag the file held.
    isHTML_ = true;
    // The zoom accessory shows "1 / 1" from the start.
    pages().updatePages();
}

void DocumentTyphra::initThingForLoadingWithTitle(const QString& title)
{
    // The page list and current page were set by the reading of the archive, so what shows them
    // can be refreshed now.
    pages().updatePages();
    updateInspector();
    if (GraphicViewKestrin* page = currentPage())
        page->updateLinksPanel();
    // The pictures are decoded before the page is first drawn; the user
    // hears of those that did not fit once the document is open.
    const QFileInfo file(title);
    // A document folder is named by the folder, not by the archive inside it:
    // "/work/Plan.moldra/document.moldra" gives "Plan.moldra". A plain file gives its own name.
    const QString name = file.fileName() == QLatin1String(documentFileName) ? QFileInfo(file.path()).fileName()
                                                                           : file.fileName();
    const QString message = picturesNotDecodedMessage(name, decodePicturesOfPages(pageList_));
    // The zero delay puts the alert off until the event loop runs again. The window's widget is
    // the timer's context, so the alert is dropped if the window is destroyed first, and the
    // message is captured by value because this call will have returned.
    if (!message.isEmpty() && window())
        QTimer::singleShot(0, window()->widget(),
            [message] { runAlert(QStringLiteral("Open"), message, QStringLiteral("OK")); });
}

void DocumentTyphra::close()
{
    // The current page goes with the window; the others go with the list.
    const ObjectPtr current = view_;
    // The local pointer above keeps the page alive after the list lets go of it. With the page out
    // of the list, currentPageNumber() answers 0 while the base class closes.
    auto it = std::find(pageList_.begin(), pageList_.end(), current);
    if (it != pageList_.end())
        pageList_.erase(it);
    DocumentKestrin::close();
}

void DocumentTyphra::setLinkManager(ObjectPtr manager)
{
    // The base class must take the manager before the loop, since initView() hands each page what
    // linkManager() answers and makes a new manager when there is none.
    DocumentKestrin::setLinkManager(std::move(manager));
    for (const ObjectPtr& page : pageList_)
        initView(dynamic_cast<GraphicView*>(page.get()));
}

void DocumentTyphra::setPrintInfo(std::shared_ptr<PrintInfo> printInfo)
{
    // Null is ignored, so settings once made are not lost; printing gives up without them.
    if (!printInfo)
        return;
    printInfo_ = std::move(printInfo);
    // The settings become the shared ones as well, which a document read without settings of its
    // own copies.
    PrintInfo::setSharedPrintInfo(printInfo_);
}

// --- Pages ----------------------------------------------------------------------------

GraphicViewKestrin* DocumentTyphra::currentPage() const
{
    // Null when there is no view or it is of another class, so callers test the result.
    return dynamic_cast<GraphicViewKestrin*>(view_.get());
}

GraphicViewKestrin* DocumentTyphra::pageAt(int index) const
{
    // Indexes count from 0: with three pages, 0 to 2 are valid, and -1 or 3 gives null.
    if (index < 0 || index >= numberPages())
        return nullptr;
    return dynamic_cast<GraphicViewKestrin*>(pageList_[std::size_t(index)].get());
}

int DocumentTyphra::currentPageNumber() const
{
    // Numbers count from 1, unlike indexes: a page at offset 2 is page 3. A view that is not in
    // the list gives 0, which no listed page has.
    auto it = std::find(pageList_.begin(), pageList_.end(), view_);
    return it == pageList_.end() ? 0 : int(it - pageList_.begin()) + 1;
}

void DocumentTyphra::installPageAt(int index)
{
    if (index < 0 || index >= numberPages())
        return;
    // Holding the old page keeps it alive until the scroll view has exchanged it, even if nothing
    // else refers to it.
    const ObjectPtr old = view_;
    view_ = pageList_[std::size_t(index)];
    // view_ must already be the new page here, because only the old one is passed on. Choosing the
    // page already shown leaves the scroll view alone.
    if (view_ != old)
        installViewInScrollView(old);
}

void DocumentPages::updatePages()
{
    if (TiledScrollView* scroller = document_.scrollView())
        if (auto* accessory = dynamic_cast<Object*>(scroller->zoomAccessory()))
            accessory->performAction("updateButtons", &document_);
    // Done even when there is no scroll view or accessory to update.
    updatePageNumTexts();
}

// The manager is set through the base class, since the override in this class would come back here
// for each page in the list. A null page still gets the manager made. Calling this again for the
// same page just hands it the manager once more.
void DocumentTyphra::initView(GraphicView* page)
{
    // Every page takes the document's link manager, made with the first
    // page: links to picture files live in it.
    if (!linkManager())
        DocumentKestrin::setLinkManager(std::make_shared<DataLinkManager>());
    if (page)
        page->setLinkManager(linkManager());
}

std::vector<Object*> DocumentTyphra::linkPages() const
{
    // The pointers do not own the pages and hold only as long as pageList_ does. Position 0 is
    // page number 1.
    std::vector<Object*> pages;
    pages.reserve(pageList_.size());
    for (const ObjectPtr& page : pageList_)
        pages.push_back(page.get());
    return pages;
}

void DocumentTyphra::showLinkPage(int index)
{
    // The index counts from 0 and page numbers from 1, so index 2 goes to page 3, unless page 3 is
    // already current.
    if (index + 1 != currentPageNumber())
        pages().goToPage(index + 1);
}

// --- Inspector -------------------------------------------------------------------------

void DocumentTyphra::updateInspector()
{
    // The inspector gets its request before the page updates it; without an application or
    // inspector the page is still asked.
    if (AppKestrin* app = AppKestrin::shared())
        if (Object* inspector = app->inspector())
            inspector->performAction("shouldLoadViewInspectorNextTime", this);
    if (GraphicViewKestrin* page = currentPage())
        page->updateInspector();
}

void DocumentTyphra::windowDidBecomeKey(Window& sender)
{
    // The framework makes the print settings shared, the page first
    // responder, sets the mouse-moved events and the cursor, and places the
    // tools.
    DocumentKestrin::windowDidBecomeKey(sender);
    // Linked pictures whose files changed meanwhile are read again; links
    // of open documents to this one made while it was closed connect.
    if (GraphicViewKestrin* page = currentPage()) {
        // The page needs the link manager before its linked pictures are updated, because links to
        // picture files live there.
        initView(page);
        page->links().updateLinkedImages();
    }
    if (auto* links = dynamic_cast<DataLinkManager*>(linkManager())) {
        // Waiting links are connected before the update from saved sources, so that the update
        // comes after they have joined.
        links->connectWaitingLinks();
        links->updateFromSavedSources();
    }
    // Last, so that the inspector is refreshed after the pictures and links have been.
    updateInspector();
}

void DocumentTyphra::takeFirstResponderOnBecomingKey(Window& sender)
{
    // A product page decides for itself whether the first responder has to change; any other page
    // gets the framework's treatment.
    if (auto* page = dynamic_cast<GraphicViewTyphra*>(currentPage()))
        page->adjustFirstResponderIfNecessary();
    else
        DocumentKestrin::takeFirstResponderOnBecomingKey(sender);
}

void DocumentTyphra::windowDidMove(Window&)
{
    moveTools();
}

void DocumentTyphra::moveTools()
{
    // The user's default decides whether the panel follows; when it is off, the panel stays where
    // it was put.
    if (!KNGetDefaultBoolValue(QStringLiteral("InspectorFollowsDoc")))
        return;
    AppKestrin* app = AppKestrin::shared();
    Window* panel = app ? app->inspectorPanel() : nullptr;
    if (!panel || !window_)
        return;
    const Rect document = window_->frame();
    // Heights grow upwards, so maxY() is the top edge. With the document's left edge at 300 and
    // top at 800, a panel of 250 by 600 gets the origin (51, 200): it reaches from 51 to 301
    // across and up to 800.
    const Rect inspector = panel->frame();
    // Beside the window's left edge, overlapping it by one point, tops
    // aligned.
    panel->setFrameOrigin(Point(document.minX() - inspector.width() + 1.0f, document.maxY() - inspector.height()));
}

// --- HTML support ------------------------------------------------------------------------

QString DocumentTyphra::titleForPage(int index) const
{
    // A bad index and an untitled page both give an empty string.
    GraphicViewKestrin* page = pageAt(index);
    if (!page || page->pageTitle().isEmpty())
        return QString();
    std::vector<QString> titles;
    titles.reserve(pageList_.size());
    for (const ObjectPtr& each : pageList_) {
        auto* other = dynamic_cast<GraphicView*>(each.get());
        // An entry is added even for a page without a title, so that positions in titles match
        // page indexes and index still points at this page's own title.
        titles.push_back(other ? other->pageTitle() : QString());
    }
    return firstUniqueInToPage(page->pageTitle(), titles, index);
}

QString DocumentTyphra::titleForPage(Object* page) const
{
    // Pages are compared by identity, so null or a page of another document gives an empty string.
    auto it = std::find_if(pageList_.begin(), pageList_.end(), [page](const ObjectPtr& p) { return p.get() == page; });
    return it == pageList_.end() ? QString() : titleForPage(int(it - pageList_.begin()));
}

QString DocumentTyphra::destinationDirectory()
{
    // A folder chosen by the user wins; otherwise it is the one holding the document, "/work" for
    // "/work/Plan.moldra".
    const QString chosen = KNGetDefaultStringValue(QStringLiteral("HTMLDestinationDirectory"));
    if (!chosen.isEmpty())
        return chosen;
    return QFileInfo(filename()).path();
}

// --- Lookup ---------------------------------------------------------------------------------

DocumentTyphra* documentTYInWindow(Window* window)
{
    // Null for no window and also for a window whose delegate is another kind of object.
    return window ? dynamic_cast<DocumentTyphra*>(window->delegate()) : nullptr;
}

} // namespace moldra
