// What the document does as its window's delegate and as the owner of the
// canvas: field editors, the cursor, key-window handling, the tool palette's
// place, rulers, the page layout, the edited mark, the hooks of data links
// and services, and page titles.
#include "framework/document_kestrin.h"
#include "framework/link_page_role.h"

#include "framework/app_kestrin.h"
#include "framework/draw_page_layout.h"
#include "framework/draw_spell_text.h"
#include "graphics/graphic.h"
#include "framework/app_roles.h"
#include "platform/data_link.h"
#include "platform/alert.h"
#include "platform/archive_objects.h"
#include "platform/cursor.h"
#include "platform/file_panels.h"
#include "platform/format.h"
#include "platform/print_info.h"
#include "platform/run_loop.h"
#include "platform/string_table.h"
#include "platform/window.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QTextEdit>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace moldra {

namespace {

// Handles what happens to an open document: its window's delegate calls, focus and cursor, rulers,
// page layout, the edited mark, data links and services. Most of it works through view_, cast to
// whichever role is needed, so a view lacking a role makes the matching operation do nothing or
// return an empty answer. Ruler and layout changes end in resetScrollers, which fits the window
// again. Changes pass through the ChangeManager base first, then reach the window's edited mark
// and the link manager. Link requests go to the pages that linkPages returns, whose order gives
// the page index.
bool servicesRegistered = false;

// The delay is in seconds, so 50 retries keep resetCursor trying for about five seconds before it
// gives up.
constexpr double cursorRetryDelay = 0.1;
constexpr int cursorRetries = 50;

} // namespace

// --- Field editors ---------------------------------------------------------------------

QTextEdit* DocumentKestrin::windowWillReturnFieldEditorToObject(Window&, Object* client)
{
    if (!client)
        return nullptr;
    // Makes an editor on first use and returns the same one afterwards. It starts hidden and
    // without a parent; the destructor deletes it if it still has none. If a parent view destroys
    // it, the QPointer turns null and the next request makes a new one.
    const auto make = [](QPointer<QTextEdit>& editor, const char* name) {
        if (!editor) {
            // The spelling commands of the editor reach the page's texts.
            editor = new DrawSpellText(nullptr);
            editor->setObjectName(QString::fromLatin1(name));
            editor->hide();
        }
        return editor.data();
    };
    // Tested before the plain Graphic case, so a client that is both a TextGraphic and a Graphic
    // gets the draw editor. The application gets that same editor, which is how
    // applicationFieldEditor reaches it.
    if (client->isKindOf("TextGraphic") || client == Application::shared())
        return make(drawFieldEditor, "DrawFieldEditor");
    if (client->isKindOf("Graphic"))
        return make(plainFieldEditor, "PlainFieldEditor");
    return nullptr;
}

QTextEdit* DocumentKestrin::applicationFieldEditor() const
{
    return window_ ? window_->fieldEditor(false, Application::shared()) : nullptr;
}

// True while the editor sits in some widget other than the window's own, that is, while it has
// been placed for editing. hideRuler uses this to tell whether a text ruler may be standing in the
// horizontal place.
bool DocumentKestrin::fieldEditorIsPlaced() const
{
    QTextEdit* editor = applicationFieldEditor();
    return editor && editor->parentWidget() && window_ && editor->parentWidget() != window_->widget();
}

void DocumentKestrin::clearEditor()
{
    if (!window_)
        return;
    // Editing is ended before the view takes the focus, so that the editor's text is dealt with
    // while it is still the one being edited.
    window_->endEditingFor(this);
    if (auto* responder = dynamic_cast<Responder*>(view_.get()))
        window_->makeFirstResponder(responder);
}

// Judged by the widget tree, not by a flag: text is being edited when the page's editing view has
// at least one direct child widget. Deeper descendants don't count.
bool DocumentKestrin::isEditingText() const
{
    DocumentViewRole* page = canvas();
    QWidget* editView = page ? page->textEditingView() : nullptr;
    return editView && !editView->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).isEmpty();
}

// --- Cursor ---------------------------------------------------------------------------------

const Cursor* DocumentKestrin::cursor() const
{
    // Text editing overrides the application's current tool cursor, and the arrow is the fallback,
    // so the result is not null.
    if (isEditingText())
        return &Cursor::IBeamCursor();
    AppKestrin* app = AppKestrin::shared();
    const Cursor* cursor = app ? app->cursor() : nullptr;
    return cursor ? cursor : &Cursor::arrowCursor();
}

void DocumentKestrin::resetCursor(int retries)
{
    const Cursor* documentCursor = cursor();
    if (scrollView_ && window_) {
        scrollView_->setDocumentCursor(documentCursor);
        // If something inside the window has the focus and the cursor is not the arrow, the focus
        // is left where it is. With the arrow, or when the window itself is first responder, the
        // view takes it.
        if (window_->firstResponder() != window_.get() && documentCursor != &Cursor::arrowCursor())
            return;
        if (auto* responder = dynamic_cast<Responder*>(view_.get()))
            window_->makeFirstResponder(responder);
        return;
    }
    // The window is still being built: try again shortly.
    if (retries > 0)
        performAfterDelay(this, cursorRetryDelay, [this, retries] { resetCursor(retries - 1); });
}

// --- Window delegate ----------------------------------------------------------------------------

void DocumentKestrin::windowDidBecomeKey(Window& sender)
{
    // The key document's print info becomes the shared one, so code that asks for the shared info
    // gets this document's. The destructor withdraws it again.
    if (printInfo_)
        PrintInfo::setSharedPrintInfo(printInfo_);
    takeFirstResponderOnBecomingKey(sender);
    // Moves without a pressed button are wanted only while a ruler shows; windowDidResignKey
    // switches them off again.
    if (verticalRulerIsVisible() || horizontalRulerIsVisible())
        setAcceptsMouseMovedEvents(true);
    performAfterDelay(this, cursorRetryDelay, [this] { resetCursor(cursorRetries); });
    moveTools();
}

void DocumentKestrin::takeFirstResponderOnBecomingKey(Window& sender)
{
    if (auto* responder = dynamic_cast<Responder*>(view_.get()))
        sender.makeFirstResponder(responder);
}

void DocumentKestrin::windowDidResignKey(Window&)
{
    setAcceptsMouseMovedEvents(false);
}

void DocumentKestrin::windowDidMove(Window&)
{
    moveTools();
}

// Qt delivers mouse moves without a pressed button only to widgets with tracking on. The flag is
// recorded even when there is no view widget to set.
void DocumentKestrin::setAcceptsMouseMovedEvents(bool accepts)
{
    acceptsMouseMovedEvents_ = accepts;
    if (QWidget* widget = viewWidget())
        widget->setMouseTracking(accepts);
}

void DocumentKestrin::moveTools()
{
    AppKestrin* app = AppKestrin::shared();
    if (!app || !window_)
        return;
    auto* palette = dynamic_cast<ToolPaletteRole*>(app->tools());
    Window* toolWindow = palette ? palette->window() : nullptr;
    if (!toolWindow)
        return;
    // For a document frame with left edge 300 and top 700, and a palette 60 wide and 200 high, the
    // palette's origin becomes x = 300 - 60 + 1 = 241 and y = 700 - 200 = 500.
    const Rect document = window_->frame();
    const Rect tools = toolWindow->frame();
    // Hanging on the left, overlapping by one point, tops aligned.
    toolWindow->setFrameOrigin(Point(document.minX() - tools.width() + 1.0f, document.maxY() - tools.height()));
}

void DocumentKestrin::refreshWindow(Object*)
{
    if (window_)
        window_->display();
}

// --- Rulers ---------------------------------------------------------------------------------------

bool DocumentKestrin::verticalRulerIsVisible() const
{
    return scrollView_ && scrollView_->verticalRulerIsVisible();
}

bool DocumentKestrin::horizontalRulerIsVisible() const
{
    return scrollView_ && scrollView_->horizontalRulerIsVisible();
}

namespace {

// The text ruler belongs to text editing, which answers toggleRuler: once it
// has one; until then the message reaches nobody.
void sendToggleRuler(QObject* receiver, Object* sender)
{
    // A null receiver, or one that is no Object, drops out at the cast, so callers can pass the
    // field editor unchecked.
    if (auto* object = dynamic_cast<Object*>(receiver); object && object->respondsToAction("toggleRuler:"))
        object->performAction("toggleRuler:", sender);
}

} // namespace

// The sender picks the mode. With one, the rulers are toggled by the state of the vertical ruler;
// with null, the call comes from text editing that is done with its ruler, and nothing is toggled
// off for good.
void DocumentKestrin::hideRuler(Object* sender)
{
    TiledScrollView* scroll = scrollView_;
    if (!scroll)
        return;
    QTextEdit* editor = applicationFieldEditor();
    const bool editing = fieldEditorIsPlaced();
    bool resize = true;
    bool shown = false;
    if (!sender) {
        // A text object gives the horizontal ruler's place back.
        if (scroll->verticalRulerIsVisible()) {
            sendToggleRuler(editor, nullptr);
            sendToggleRuler(scroll, nullptr);
            // Asked again because the toggle messages above may have changed the rulers. The
            // horizontal one returns only beside a visible vertical one.
            if (scroll->verticalRulerIsVisible())
                scroll->showHorizontalRuler(true);
            scroll->tile();
        } else {
            // Without a vertical ruler there is no place to give back and nothing changed size, so
            // the window is left alone.
            resize = false;
        }
    } else if (scroll->verticalRulerIsVisible()) {
        scroll->showVerticalRuler(false);
        scroll->showHorizontalRuler(false);
        if (!editing)
            sendToggleRuler(scroll, nullptr);
    } else {
        scroll->showVerticalRuler(true);
        // While text is edited its own ruler stands in the horizontal place.
        if (!editing) {
            scroll->showHorizontalRuler(true);
            sendToggleRuler(scroll, nullptr);
        }
        shown = true;
    }
    // Only an editor that accepts rich text is told to toggle its own ruler, and only on a request
    // that has a sender; the null case has sent its message above.
    if (sender && editing && editor && editor->acceptRichText())
        sendToggleRuler(editor, sender);

    // Visible rulers add to the size the window needs, so scrollers and window are fitted after
    // the ruler state is final.
    if (resize)
        resetScrollers();
    if (DocumentViewRole* page = canvas(); page && page->hasGuides())
        page->cleanUpDirt(this);
    setAcceptsMouseMovedEvents(shown);
}

// The counterpart of hideRuler with a null sender: the horizontal ruler makes way for the text
// object's own. Unless both rulers are visible there is no place to take over and nothing happens.
// The text object is passed as its own sender, so its handler sees a non-null one.
void DocumentKestrin::showTextRuler(Object* textObject)
{
    if (!scrollView_ || !scrollView_->bothRulersAreVisible())
        return;
    scrollView_->showHorizontalRuler(false);
    if (textObject && textObject->respondsToAction("toggleRuler:"))
        textObject->performAction("toggleRuler:", textObject);
}

// --- Layout and inspectors -------------------------------------------------------------------------

void DocumentKestrin::changeLayout(Object*)
{
    DrawPageLayout* panel = DrawPageLayout::pageLayout();
    auto* client = dynamic_cast<RulerClientRole*>(view_.get());
    if (!panel || !printInfo_)
        return;
    // The panel works on the document's own print info, and everything below depends on its new
    // values. Any result but OK ends here, with view, units and edited mark unchanged.
    if (panel->runModalForUnitsPrintInfo(client ? client->units() : 0, *printInfo_) != DrawPageLayout::OKButtonResult)
        return;

    auto* canvasRole = dynamic_cast<CanvasRole*>(view_.get());
    const float zoom = canvasRole ? canvasRole->zoom() : 1.0f;
    const Rect frame = calcFrame(*printInfo_);
    // calcFrame gives the page at zoom 1, while the view's frame is in zoomed units: a page of 500
    // by 700 at zoom 2 needs a view of 1000 by 1400.
    const Size size(frame.width() * zoom, frame.height() * zoom);
    if (DocumentViewRole* page = canvas())
        page->setFrameSize(size);
    else if (QWidget* widget = viewWidget())
        widget->resize(std::max(1, int(std::lround(size.width))), std::max(1, int(std::lround(size.height))));

    const int units = panel->pickedUnits();
    if (client)
        client->setUnits(units);
    if (scrollView_)
        scrollView_->resizeRulersUnits(zoom, units);
    // Has to follow the view's resize, because the scrollers and the window size are computed from
    // the view's current size.
    resetScrollers();
    if (QWidget* widget = viewWidget())
        widget->update();
    // Layout changes are not undoable: the document is marked at once.
    dirty(this);
}

void DocumentKestrin::changeGrid(Object*)
{
    // The inspector is handed the view as the sender, not this document, since the view is what it
    // is to load.
    if (AppKestrin* app = AppKestrin::shared())
        if (Object* inspector = app->inspector())
            inspector->performAction("loadGridInspectorForView:", view_.get());
}

void DocumentKestrin::changeAlign(Object*)
{
    if (AppKestrin* app = AppKestrin::shared())
        if (Object* inspector = app->inspector())
            inspector->performAction("loadAlignInspector:", view_.get());
}

void DocumentKestrin::runInspectorPanel(Object*)
{
    if (AppKestrin* app = AppKestrin::shared())
        app->orderFrontInspectorPanel(this);
}

// --- Edited mark ------------------------------------------------------------------------------------

void DocumentKestrin::changeWasDone()
{
    // The base class runs first because isDirty is read right after it and has to include this
    // change. The link manager is told last.
    ChangeManager::changeWasDone();
    if (window_)
        window_->setDocumentEdited(isDirty());
    tellLinkManager("noteDocumentEdited");
}

void DocumentKestrin::changeWasUndone()
{
    ChangeManager::changeWasUndone();
    // The mark follows isDirty instead of being set outright, so an undo that leaves the document
    // unchanged also takes the mark off.
    if (window_)
        window_->setDocumentEdited(isDirty());
    tellLinkManager("noteDocumentEdited");
}

void DocumentKestrin::changeWasRedone()
{
    ChangeManager::changeWasRedone();
    if (window_)
        window_->setDocumentEdited(isDirty());
    tellLinkManager("noteDocumentEdited");
}

// Marks the document edited outright, without asking isDirty. It serves changes that can't be
// undone, such as a new layout or edited links.
void DocumentKestrin::dirty(Object* sender)
{
    ChangeManager::dirty(sender);
    if (window_)
        window_->setDocumentEdited(true);
    tellLinkManager("noteDocumentEdited");
}

void DocumentKestrin::clean(Object* sender)
{
    ChangeManager::clean(sender);
    if (window_)
        window_->setDocumentEdited(false);
}

// --- Data links -------------------------------------------------------------------------------------

void DocumentKestrin::tellLinkManager(std::string_view action, const QString& path)
{
    if (!linkManager_)
        return;
    // A null path means there is no argument and the document itself is the sender. An empty but
    // non-null path is still passed as a string.
    if (path.isNull()) {
        linkManager_->performAction(action, this);
    } else {
        // The argument lives on the stack for this one call, so the receiver has to copy the
        // string and not keep the pointer.
        StringObject argument(path);
        linkManager_->performAction(action, &argument);
    }
}

// Takes over the manager and makes this document its delegate if it is a DataLinkManager. The view
// gets the same pointer, which may be null, and has to be told whenever the manager changes.
void DocumentKestrin::setLinkManager(ObjectPtr manager)
{
    linkManager_ = std::move(manager);
    if (auto* links = dynamic_cast<DataLinkManager*>(linkManager_.get()))
        links->setDelegate(this);
    sendToView("setLinkManager:", linkManager_.get());
}

void DocumentKestrin::saveLink(Object*)
{
    auto* page = dynamic_cast<LinkPageRole*>(view_.get());
    // No link page or no link for the selection ends the command before a panel appears.
    const std::shared_ptr<DataLink> link = page ? page->linkToCurrentSelection() : nullptr;
    if (!link)
        return;
    SavePanel panel;
    panel.setTitle(kestrinLibText("Save Link"));
    panel.setRequiredFileType(QString::fromLatin1(DataLink::kLinkFileExtension));
    // Just the last suffix is dropped, so a document called plan.v2.draw proposes plan.v2.
    const QString base = QFileInfo(name_).completeBaseName();
    if (panel.runModalForDirectoryFile(directory_, base) != PanelOKButton)
        return;
    QString error;
    if (!link->saveLinkIn(panel.filename(), &error))
        runAlert(kestrinLibText("Save Link"),
            stringWithFormat(kestrinLibText("Can't save %@: %@."), QFileInfo(panel.filename()).fileName(), error),
            kestrinLibText("OK"));
}

// The pages that take part in links; a page's position in this list is the page number used by the
// link methods. The entry is null when there is no view, which the role cast turns into no page.
std::vector<Object*> DocumentKestrin::linkPages() const
{
    return { view_.get() };
}

namespace {

LinkPageRole* linkPageRole(Object* page)
{
    return dynamic_cast<LinkPageRole*>(page);
}

// The page a source selection lies on: the page the link keeps (a rectangle
// or the whole page), else the first page holding the graphics it names.
LinkPageRole* sourcePageOf(const std::vector<Object*>& pages, const QByteArray& selection, int page,
    int* index)
{
    // Zero or more is a page number kept by the link, and one past the end gives null instead of a
    // search. With 1 page, page 0 is found and page 1 is not. A negative number starts the search
    // below.
    if (page >= 0) {
        if (std::size_t(page) >= pages.size())
            return nullptr;
        *index = page;
        return linkPageRole(pages[std::size_t(page)]);
    }
    for (std::size_t i = 0; i < pages.size(); ++i)
        if (LinkPageRole* role = linkPageRole(pages[i]); role && role->namesGraphicsOfSelection(selection)) {
            *index = int(i);
            return role;
        }
    return nullptr;
}

} // namespace

// The null string for a document not yet saved, so a caller can tell that links have no file to
// point to.
QString DocumentKestrin::linkDocumentPath() const
{
    return haveSavedDocument_ ? QDir(directory_).filePath(name_) : QString();
}

int DocumentKestrin::linkPageIndexOf(const Object* page) const
{
    const std::vector<Object*> pages = linkPages();
    const auto at = std::find(pages.begin(), pages.end(), page);
    return at == pages.end() ? -1 : int(at - pages.begin());
}

// Puts the data of a link's source on the pasteboard and reports whether that worked. The last
// argument refuses a cheap copy, so the page has to supply the full data.
bool DocumentKestrin::copyToPasteboardAtPage(Pasteboard& pasteboard, const QByteArray& selection, int page)
{
    int index = -1;
    LinkPageRole* role = sourcePageOf(linkPages(), selection, page, &index);
    return role && role->copyToPasteboardAtCheapCopyAllowed(pasteboard, selection, false);
}

bool DocumentKestrin::showSelectionOnPage(const QByteArray& selection, int page)
{
    int index = -1;
    LinkPageRole* role = sourcePageOf(linkPages(), selection, page, &index);
    if (!role)
        return false;
    // The page is brought up and the window made key before the selection is shown, so that the
    // user sees it happen. This is why sourcePageOf reports an index besides the role.
    showLinkPage(index);
    if (window_)
        window_->makeKeyAndOrderFront();
    return role->showSelection(selection);
}

void DocumentKestrin::dataLinkManagerStartTrackingLink(DataLinkManager&, const std::shared_ptr<DataLink>& link)
{
    int index = -1;
    if (LinkPageRole* role = sourcePageOf(linkPages(), link->sourceSelection(), link->sourcePage(), &index))
        role->startTrackingLink(link);
}

void DocumentKestrin::dataLinkManagerStopTrackingLink(DataLinkManager&, const DataLink* link)
{
    // Unlike the start of tracking, the stop goes to every link page: the link is passed on as a
    // mere pointer, and no source page is looked up from it.
    for (Object* page : linkPages())
        if (LinkPageRole* role = linkPageRole(page))
            role->stopTrackingLink(link);
}

// Offers the pasteboard to the pages in order and stops at the first that accepts it, so it is
// pasted once at most. False means that no page did.
bool DocumentKestrin::pasteFromPasteboardAt(Pasteboard& pasteboard, const QByteArray& selection)
{
    for (Object* page : linkPages())
        if (LinkPageRole* role = linkPageRole(page); role && role->pasteFromPasteboardAt(pasteboard, selection))
            return true;
    return false;
}

// Works as pasteFromPasteboardAt does, with a file in place of the pasteboard.
bool DocumentKestrin::importFileAt(const QString& path, const QByteArray& selection)
{
    for (Object* page : linkPages())
        if (LinkPageRole* role = linkPageRole(page); role && role->importFileAt(path, selection))
            return true;
    return false;
}

void DocumentKestrin::dataLinkManagerDidBreakLink(DataLinkManager&, DataLink* link)
{
    for (Object* page : linkPages())
        if (LinkPageRole* role = linkPageRole(page))
            role->breakLinkAndRedrawOutlines(link);
}

void DocumentKestrin::dataLinkManagerRedrawLinkOutlines(DataLinkManager&)
{
    // Passing null breaks no link and leaves just the redrawing of the outlines.
    for (Object* page : linkPages())
        if (LinkPageRole* role = linkPageRole(page))
            role->breakLinkAndRedrawOutlines(nullptr);
}

void DocumentKestrin::dataLinkManagerDidEditLinks(DataLinkManager&)
{
    dirty(this);
}

// --- Services ----------------------------------------------------------------------------------------

const QString& DocumentKestrin::filenamesPboardType()
{
    static const QString type = QStringLiteral("text/uri-list");
    return type;
}

// The registration is one flag for the whole process, so repeating it from each document's init
// changes nothing.
void DocumentKestrin::registerForServicesMenu()
{
    servicesRegistered = true;
}

bool DocumentKestrin::isRegisteredForServices()
{
    return servicesRegistered;
}

// The document serves a request only if it has a file to name, the service wants file names, and
// it sends nothing back. Null says that this object can't answer.
Object* DocumentKestrin::validRequestorForSendTypeReturnType(const QString& sendType, const QString& returnType)
{
    if (haveSavedDocument_ && sendType == filenamesPboardType() && returnType.isEmpty())
        return this;
    return nullptr;
}

bool DocumentKestrin::writeSelectionToPasteboardTypes(QMimeData& pasteboard, const QStringList& types)
{
    if (!haveSavedDocument_ || !types.contains(filenamesPboardType()))
        return false;
    const QString path = filename();
    // The service reads the file on disk, so unsaved changes would be missing from it. The user
    // may decline to save, and the file is handed over all the same, in its last saved state.
    if (isDirty()) {
        const int answer = runAlert(kestrinLibText("Service"),
            kestrinLibText("Do you wish to save this document before your request is serviced?"), kestrinLibText("Save"),
            kestrinLibText("Don't Save"));
        if (answer == AlertDefaultReturn && saveDocument())
            tellLinkManager("noteDocumentSaved");
    }
    pasteboard.setUrls({ QUrl::fromLocalFile(path) });
    return true;
}

// --- Page titles ----------------------------------------------------------------------------------------

QString DocumentKestrin::stringForHits(const QString& title, int n)
{
    // The number is one more than the hits: one earlier page with the title makes the new one the
    // second, so Plan with 1 hit becomes Plan-2.
    return stringWithFormat(QStringLiteral("%@-%d"), title, n + 1);
}

QString DocumentKestrin::firstUniqueInToPage(const QString& title, const std::vector<QString>& pageTitles, int n)
{
    // Only the first n titles are compared, those of the pages before page n. The first page, or a
    // document without titles, keeps its title as it is.
    if (n <= 0 || pageTitles.empty())
        return title;
    QString candidate = title;
    int hits = 0;
    const std::size_t count = std::min(std::size_t(n), pageTitles.size());
    // For Plan with n = 2 and the titles Plan and Plan-2, the first is a hit and the candidate
    // becomes Plan-2, the second is a hit too, and the result is Plan-3. Null titles are skipped.
    for (std::size_t i = 0; i < count; ++i) {
        if (!pageTitles[i].isNull() && pageTitles[i] == candidate) {
            ++hits;
            candidate = stringForHits(title, hits);
        }
    }
    return hits > 0 ? stringForHits(title, hits) : title;
}

// --- What the document asks of its canvas ----------------------------------------------------------------

// A view that is no page canvas holds no graphics.
bool DocumentKestrin::viewIsEmpty() const
{
    DocumentViewRole* page = canvas();
    return !page || page->isEmpty();
}

bool DocumentKestrin::viewSelectionIsEmpty() const
{
    DocumentViewRole* page = canvas();
    return !page || page->hasEmptySelection();
}

// Picks the page's data producer by name. An unknown name and a view that is no page canvas both
// give an empty array.
QByteArray DocumentKestrin::viewData(std::string_view producer)
{
    DocumentViewRole* page = canvas();
    if (!page)
        return QByteArray();
    if (producer == "dataForPS")
        return page->dataForPS();
    if (producer == "dataForTIFF")
        return page->dataForTIFF();
    return QByteArray();
}

void DocumentKestrin::moveAllGraphicsBy(float dx, float dy)
{
    DocumentViewRole* page = canvas();
    if (!page)
        return;
    const Point delta(dx, dy);
    // The function holds delta by reference, so it must have run for all graphics before this
    // method returns.
    page->graphicsPerformAndDraw([&delta](Graphic& graphic) { graphic.moveBy(&delta); }, true);
}

} // namespace moldra
