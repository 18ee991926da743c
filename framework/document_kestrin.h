// The framework's document: an undo list that owns one canvas shown in its
// own window, inside a scroll view with rulers and a zoom control, and that
// is the delegate of that window. The product's documents derive from it and
// override its hooks.
//
// Documents are never made with a constructor by outside code: the class
// operations below make them (new_, newNoWindow, newFromFile, ...), each in a
// memory zone of its own taken from the parked ones. Zones are not modelled
// as memory; a zone is only its name, kept as the documents name it
// ("Reused", "Doc_Unused_%d", then the document's path).
//
// Class operations that a subclass overrides are static member templates
// whose parameter is the class being made: DocumentKestrin::newFromFile<Sub>
// reads through Sub::newFromStreamTitle<Sub>, so a subclass overrides a class
// operation by declaring a static template of the same name and form.
//
// A live document keeps itself alive (as a retained object does) until it
// closes or its loading fails; callers may hold it longer.
#pragma once

#include "framework/app_roles.h"
#include "framework/change_manager.h"
#include "framework/document_view_role.h"
#include "framework/tiled_scroll_view.h"
#include "platform/data_link_delegate.h"
#include "platform/geometry.h"
#include "platform/window_delegate.h"

#include <QByteArray>
#include <QHash>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QMimeData;
class QTextEdit;
class QWidget;

namespace moldra {

class Cursor;
class MenuItem;
class PrintInfo;
class ReadRepairs;
class RulerView;
class SavePanel;
class Window;

// A document's memory zone: only its name is kept.
struct MemoryZone {
    QString name;
};

// The content rectangle of a page of the print settings: origin 0, 0; the
// paper less its margins.
Rect calcFrame(const PrintInfo& printInfo);

class DocumentKestrin : public ChangeManager, public WindowDelegate, public DocumentRole,
                        public DataLinkManagerDelegate {
    MOLDRA_OBJECT(DocumentKestrin)

protected:
    // Only the class operations make documents: a subclass's constructor
    // takes this key and passes it on.
    class Key {
        friend class DocumentKestrin;
        Key() = default;
    };

public:
    explicit DocumentKestrin(Key);
    // dealloc: empties the undo list, forgets the shared print settings when
    // they are this document's, and parks the zone.
    ~DocumentKestrin() override;

    // The extension of document folders and files.
    static constexpr const char* documentExtension = "moldra";
    // The archive file inside a document folder.
    static constexpr const char* documentFileName = "document.moldra";

    // --- Memory zones --------------------------------------------------------

    // The zone parked last (renamed "Reused"), or a new one.
    static std::shared_ptr<MemoryZone> newZone();
    // Parks the zone as "Doc_Unused_<parked count>".
    static void reuseZone(std::shared_ptr<MemoryZone> zone);
    static std::size_t parkedZoneCount();
    const std::shared_ptr<MemoryZone>& zone() const { return zone_; }

    // --- Creation (class operations) -------------------------------------------

    // A new empty document with its window (not brought to the front).
    template <class D = DocumentKestrin>
    static std::shared_ptr<D> new_()
    {
        std::shared_ptr<D> document = allocate<D>();
        document->init();
        document->getPI();
        document->initThings();
        document->finishInitializing();
        return document;
    }
    // A document without view or window; the product's loaders start here.
    template <class D = DocumentKestrin>
    static std::shared_ptr<D> newNoWindow()
    {
        std::shared_ptr<D> document = allocate<D>();
        document->init();
        document->getPI();
        return document;
    }

    // --- Loading (class operations) ----------------------------------------------

    // Opens a document folder ("X.moldra" holding "document.moldra"), that
    // file inside it, or a plain archive file. None when nothing can be read
    // there (silently) or when no decoder accepts the data (after the "Open"
    // alert). The window of a document opened is key and in front.
    // A special file (a FIFO, a device) or a file larger than
    // largestDocumentFile is refused with the same alert, before it is read.
    // When a document folder is missing but a save of it was interrupted,
    // what that save left is opened under the document's name, and the user
    // is told.
    template <class D = DocumentKestrin>
    static std::shared_ptr<D> newFromFile(const QString& path)
    {
        QString documentPath;
        QString fileToRead;
        QByteArray data;
        QString recoveredFrom;
        if (!readDocumentFile(path, &documentPath, &fileToRead, &data, &recoveredFrom))
            return nullptr;
        std::shared_ptr<D> document = D::template newFromStreamTitle<D>(data, fileToRead);
        if (!document)
            return nullptr;
        document->setName(documentPath.isNull() ? fileToRead : documentPath);
        document->orderFrontAfterLoading();
        if (!recoveredFrom.isEmpty())
            document->noteRecoveredFrom(recoveredFrom);
        return document;
    }
    // The largest document file that is opened (256 MiB).
    static constexpr qint64 largestDocumentFile = qint64(256) << 20;
    template <class D = DocumentKestrin>
    static std::shared_ptr<D> newFromStreamTitle(const QByteArray& data, const QString& title)
    {
        return D::template newFromStreamReplaceTitle<D>(data, false, title);
    }
    template <class D = DocumentKestrin>
    static std::shared_ptr<D> newFromStreamReplaceTitle(const QByteArray& data, bool replace, const QString& title)
    {
        std::shared_ptr<D> document = allocate<D>();
        document->init();
        if (!document->initFromStreamReplaceTitle(data, replace, title))
            return nullptr;
        return document;
    }
    // A document of the earlier product: read with replace, so its graphics
    // move by 15 points, and named `newName` so that it is saved anew.
    template <class D = DocumentKestrin>
    static std::shared_ptr<D> newFromV1FileNewName(const QString& path, const QString& newName)
    {
        QByteArray data;
        if (!readWholeFile(path, &data))
            return nullptr;
        std::shared_ptr<D> document = D::template newFromStreamReplaceTitle<D>(data, true, newName);
        if (document) {
            document->setName(newName);
            document->orderFrontAfterLoading();
        }
        return document;
    }

    // --- Set-up (instance side of the class operations) -----------------------

    // The undo list's set-up happened in the constructor; registers the
    // services once per process.
    virtual void init();
    // The application's default print settings.
    virtual void getPI();
    // Zero margins, the view of viewClass on the whole paper, its window.
    virtual void initThings();
    // The untitled name, the rulers when the application starts with them
    // (else fitted scrollers), and the first drawing of the view.
    virtual void finishInitializing();

    // The loading sequence (the instance side of newFromStream:replace:title:):
    // decode, build the window, set up the view. False after the "Open" /
    // "Can't open file." alert; the document is then released.
    bool initFromStreamReplaceTitle(const QByteArray& data, bool replace, const QString& title);
    // What the readers repaired while a document was read (read_repairs.h),
    // one part for each kind of damage with how many graphics it hit.
    static QString repairsText(const ReadRepairs& repairs);
    // Opening repaired something: the document is marked edited and the
    // user told once, in the "Open" alert, what was repaired.
    void noteRepairs(const QString& title, const ReadRepairs& repairs);
    // The base decoder: "i" version (ignored), @ print settings, the window's
    // content rectangle, @ view. Never throws; false for data it cannot read,
    // and then the document's print settings and view are left as they were.
    virtual bool loadDocumentFrameSize(const QByteArray& data, Rect* frame);
    // Hook for older formats: logs and answers false here.
    virtual bool loadOldDocumentFrameSizeIsEvenOlder(const QString& path, Rect* frame, bool isEvenOlder);
    // "...Loading..." for a null path, else "...Loading... <path>".
    void setWindowTitleFromPath(Window& window, const QString& path);
    // Hook: nothing here.
    virtual void initThingForLoadingWithTitle(const QString& title);

    // --- Hooks of the class ------------------------------------------------------

    // The canvas class ("GraphicViewKestrin").
    virtual const ClassInfo* viewClass() const;
    // How the window's scroll view is made: a TiledScrollView of the frame.
    using ScrollViewClass = TiledScrollView* (*)(const Rect& frame);
    virtual ScrollViewClass scrollClass() const;
    // The zoom accessory's class; none stands for the scroll view's standard
    // one (ZoomScrollerAccessory).
    virtual ZoomAccessoryClass zoomClass() const { return nullptr; }
    virtual bool releaseWhenClosed() const { return false; }
    virtual bool useScrollers() const { return false; }
    virtual bool mustHaveVertScroller() const { return false; }
    virtual bool mustHaveHorzScroller() const { return false; }
    virtual QString fileSuffix() const { return QString::fromLatin1(documentExtension); }
    // The window's content view is the scroll view; the product adds tools.
    virtual void addToolsInWindowScrollView(Window& window, QWidget& scrollView);

    // --- Window ------------------------------------------------------------------

    // The largest useful content size for the view: its frame rounded out,
    // plus the rulers the scroll view shows. (A class operation in spirit;
    // every caller has a document, so it dispatches on the document.)
    virtual Size getContentSizeForViewScrollView(QWidget* view, TiledScrollView* scrollView) const;
    // Builds the window, scroll view and rulers around the view; a null
    // rectangle places the window at the next cascade step.
    Window* createWindowForViewRect(QWidget* view, const Rect* rect);
    virtual void resetScrollersAndGetSize(Size* size);
    void validateRectForWindow(Rect* rect, Window& window);
    void sizeWindowTo(Window& window, float width, float height);
    virtual void resetScrollers();
    void resetScrollersAfterResize();
    void scrollToTop();

    // The canvas (DocumentRole); none while there is none.
    Object* view() const override { return view_.get(); }
    const ObjectPtr& viewObject() const { return view_; }
    // The canvas as a widget; none while there is none.
    QWidget* viewWidget() const;
    Window* window() const override { return window_.get(); }
    TiledScrollView* scrollView() const;
    const std::shared_ptr<PrintInfo>& printInfo() const { return printInfo_; }
    bool haveSavedDocument() const { return haveSavedDocument_; }

    // --- Window delegate ---------------------------------------------------------

    Size windowWillResizeToSize(Window& sender, Size frameSize) override;
    void windowDidResize(Window& sender) override;
    void windowDidMove(Window& sender) override;
    void windowDidBecomeKey(Window& sender) override;
    // Hook of windowDidBecomeKey: the view becomes first responder. A
    // product page keeps the editor first while it edits a text.
    virtual void takeFirstResponderOnBecomingKey(Window& sender);
    void windowDidResignKey(Window& sender) override;
    bool windowShouldClose(Window& sender) override;
    // A window closed without asking (by the program) closes its document.
    void windowWillClose(Window& sender) override;
    QTextEdit* windowWillReturnFieldEditorToObject(Window& sender, Object* client) override;

    // --- Names -------------------------------------------------------------------

    static QString untitledName();
    virtual bool wantsPlainTitle() const { return false; }
    virtual bool haveQZEServer() const { return false; }
    // Null name or directory: keep the one the document has, or make one
    // (the untitled name, the default save folder). Retitles the window and
    // renames the zone.
    bool setNameAndDirectory(const QString& name, const QString& directory);
    // A path: its last component and its folder. False for a null path.
    bool setName(const QString& path);
    QString filename();
    QString directory() const override { return directory_; }
    QString docName() const { return name_; }
    QString name() const { return name_; }
    bool isSameAs(const QString& path) const override;
    // Untitled documents made in this process so far.
    static int untitledCount();

    // --- Saving ------------------------------------------------------------------

    // Hook: the framework cannot save; logs and answers false. A subclass
    // writes itself to filename(), sets haveSavedDocument on success, clears
    // it on failure (after reporting why) and answers the result.
    virtual bool saveDocument();
    virtual SavePanel& saveAsPanel();
    virtual SavePanel& saveToPanel();
    // Runs the Save To panel on the document's folder and name; the path
    // chosen, empty when the user cancelled.
    QString runSaveToPanel();
    // Each answers whether the document was written: false when the panel
    // was cancelled or the save failed (the document then stays as it was).
    virtual bool save(Object* sender);
    virtual bool saveAs(Object* sender);
    virtual void saveTo(Object* sender);
    // Writes a copy at `path` (saveDocument under that name); the document
    // keeps its name, folder and saved flag. Answers whether it was written.
    bool saveToFile(const QString& path);
    // Saves under `path`, which the document keeps when it was written; a
    // failed save leaves its name, folder and saved flag as they were.
    bool saveDocumentNamed(const QString& path);
    // The type pop-up of the Save To panel: tags 0, 1, 2 require "moldra",
    // "eps", "tiff" of the panel it stands in.
    virtual void changeSaveType(QComboBox* popUp);
    // Exported data of the view, written atomically to `path`. A missing
    // path or producer, or a write that fails, shows the "Save To" /
    // "Can't save file." alert and answers false.
    using DataProducer = std::function<QByteArray(bool justSelection)>;
    bool saveToUsingSelection(const QString& path, const DataProducer& producer, bool selection);
    bool saveToUsing(const QString& path, const DataProducer& producer) { return saveToUsingSelection(path, producer, false); }
    // The producers Save To uses: EPS and TIFF of all the view's graphics.
    virtual QByteArray dataForPS(bool justSelection);
    virtual QByteArray dataForTIFF(bool justSelection);
    // The type pop-up shown in the Save To panel (made on first use).
    QComboBox* saveTypePopUp();

    // --- Reverting and closing --------------------------------------------------

    // Asks, then reads and decodes the saved file; only when that worked is
    // the view replaced and the undo list emptied. A file that cannot be read
    // or decoded is reported and changes nothing.
    virtual void revertToSaved(Object* sender);
    // The close question; false keeps the window.
    bool windowShouldCloseCancellable(Object* sender, bool cancellable);
    // Hook: the document lets go of its link manager and undo list and is
    // released once its window has closed.
    virtual void close();
    // As the window's close button.
    virtual void close(Object* sender);
    // The "File Error" alert with the error text shown as it is; true for
    // "Proceed".
    static bool fileManagerShouldProceedAfterError(const QHash<QString, QString>& errorInfo);

    bool validateMenuItem(MenuItem& item) override;

    // --- Editing support -----------------------------------------------------------

    void clearEditor();
    bool isEditingText() const;
    const Cursor* cursor() const;
    // Sets the cursor on the scroll view; while the window has no scroll view
    // yet, tries again after 0.1 s, `retries` times more.
    void resetCursor(int retries);
    void resetCursor() { resetCursor(0); }
    // Hangs the tool palette on the left of the window, tops aligned.
    virtual void moveTools();
    void refreshWindow(Object* sender);
    Window* windowForSelection() const { return window(); }

    // Shows the rulers when hidden, hides them when shown; with no sender, a
    // text object gives up the ruler place.
    virtual void hideRuler(Object* sender);
    void showTextRuler(Object* textObject);

    virtual void changeLayout(Object* sender);
    void changeGrid(Object* sender);
    void changeAlign(Object* sender);
    void runInspectorPanel(Object* sender);
    virtual void attributesChanged() { }

    // The edited mark follows the undo list.
    void changeWasDone() override;
    void changeWasUndone() override;
    void changeWasRedone() override;
    void dirty(Object* sender = nullptr) override;
    void clean(Object* sender = nullptr) override;

    // --- Data links and services (hooks for the links and services) -------------

    // The link manager is told of saves, edits and closing by actions by
    // name ("noteDocumentSaved", "noteDocumentEdited", "noteDocumentClosed";
    // "noteDocumentSavedAs:" and "noteDocumentSavedTo:" carry the path).
    // The document becomes the manager's delegate.
    virtual void setLinkManager(ObjectPtr manager);
    Object* linkManager() const { return linkManager_.get(); }
    bool dataLinkManagerTracksLinksIndividually(Object* manager) const { return true; }
    // The manager's requests go to the page they concern: a rectangle or
    // the whole page to the page the link keeps, graphics to the page that
    // holds them, a destination to the page that holds its graphic.
    QString linkDocumentPath() const override;
    int linkPageIndexOf(const Object* page) const override;
    bool copyToPasteboardAtPage(Pasteboard& pasteboard, const QByteArray& selection, int page) override;
    bool showSelectionOnPage(const QByteArray& selection, int page) override;
    void dataLinkManagerStartTrackingLink(DataLinkManager& manager, const std::shared_ptr<DataLink>& link) override;
    void dataLinkManagerStopTrackingLink(DataLinkManager& manager, const DataLink* link) override;
    bool pasteFromPasteboardAt(Pasteboard& pasteboard, const QByteArray& selection) override;
    bool importFileAt(const QString& path, const QByteArray& selection) override;
    void dataLinkManagerDidBreakLink(DataLinkManager& manager, DataLink* link) override;
    void dataLinkManagerRedrawLinkOutlines(DataLinkManager& manager) override;
    void dataLinkManagerDidEditLinks(DataLinkManager& manager) override;
    // The pages links are looked for on: the view; a document of pages
    // answers all of them, in order.
    virtual std::vector<Object*> linkPages() const;
    // Turns to the page at the index (a document of pages does).
    virtual void showLinkPage(int) { }
    // Save Link...: a link file to the view's selection, named in a save
    // panel opened on the document's folder.
    virtual void saveLink(Object* sender);

    // The one send type of the services: file names.
    static const QString& filenamesPboardType();
    static void registerForServicesMenu();
    static bool isRegisteredForServices();
    // This document when it has a file and is asked for file names with no
    // return type; otherwise none.
    Object* validRequestorForSendTypeReturnType(const QString& sendType, const QString& returnType);
    // Offers the document's file (asking to save a dirty document first).
    bool writeSelectionToPasteboardTypes(QMimeData& pasteboard, const QStringList& types);

    // --- Page titles -----------------------------------------------------------

    virtual QString titleForPage(Object* page) const { return QString(); }
    virtual const std::vector<ObjectPtr>* pageList() const { return nullptr; }
    // "<title>-<n + 1>".
    static QString stringForHits(const QString& title, int n);
    // `title` made unique among the titles of the first `n` pages, in one
    // pass (a null title is a page without one).
    static QString firstUniqueInToPage(const QString& title, const std::vector<QString>& pageTitles, int n);

    // --- For tests -----------------------------------------------------------------

    // The next cascade step, 0 to 4.
    static int cascadeCount();
    // Whether the window delivers mouse-moved events (while rulers show).
    bool acceptsMouseMovedEvents() const { return acceptsMouseMovedEvents_; }

protected:
    // Allocates a document of class D in a zone and keeps it alive.
    template <class D>
    static std::shared_ptr<D> allocate()
    {
        auto document = std::make_shared<D>(Key());
        document->adopt(newZone());
        return document;
    }

    // The view replaced: the old one is taken out of the scroll view (it
    // stays alive while its object does), the new one put in.
    void installViewInScrollView(const ObjectPtr& oldView);
    // Sends an action by name to the canvas; false when it does not answer.
    bool sendToView(std::string_view action, Object* sender = nullptr);
    // Releases the document: it stays alive only while someone else holds it.
    void release();

    ObjectPtr view_;
    std::unique_ptr<Window> window_;
    QPointer<TiledScrollView> scrollView_; // owned by the window
    std::shared_ptr<PrintInfo> printInfo_;
    QString name_;
    QString directory_;
    QStringList iconPathList;
    bool haveSavedDocument_ = false;
    QPointer<QTextEdit> drawFieldEditor;
    QPointer<QTextEdit> plainFieldEditor;
    ObjectPtr linkManager_;

private:
    static bool readDocumentFile(const QString& path, QString* documentPath, QString* fileToRead, QByteArray* data,
                                 QString* recoveredFrom);
    // The regular file at `path`, whole and within largestDocumentFile. A
    // file that is there but cannot be read so is logged and, unless
    // `quietly`, refused with the "Can't open file." alert; a missing one
    // only answers false.
    static bool readWholeFile(const QString& path, QByteArray* data, bool quietly = false);
    // Opened from what an interrupted save left: marked edited, and said.
    void noteRecoveredFrom(const QString& folder);

    void adopt(std::shared_ptr<MemoryZone> zone);
    void orderFrontAfterLoading();
    // The loading failed: the alert, then the document is released.
    void failLoading();
    // Sets the mouse-moved events of the window (while rulers show).
    void setAcceptsMouseMovedEvents(bool accepts);
    // The link manager hears of something; `path` goes along when not null.
    void tellLinkManager(std::string_view action, const QString& path = QString());
    // After a save that worked: the link manager hears `action`, and the
    // document is clean.
    void noteSaved(std::string_view action, const QString& path);
    // The scroll view's rulers.
    bool verticalRulerIsVisible() const;
    bool horizontalRulerIsVisible() const;
    // The window's field editor for the application, when it exists.
    QTextEdit* applicationFieldEditor() const;
    // The field editor is placed in a view: text is being edited.
    bool fieldEditorIsPlaced() const;
    // The view as a page canvas; none for any other view.
    DocumentViewRole* canvas() const;
    // What the document asks of its canvas.
    bool viewIsEmpty() const;
    bool viewSelectionIsEmpty() const;
    QByteArray viewData(std::string_view producer);
    void moveAllGraphicsBy(float dx, float dy);
    QRect visibleRectOfView() const;
    void scrollViewTo(const QRect& visible);

    std::shared_ptr<MemoryZone> zone_;
    QPointer<QComboBox> saveTypePopUp_;
    bool closed_ = false;
    bool acceptsMouseMovedEvents_ = false;
};

// Builds a document window around the view: the scroll view, its rulers and
// zoom accessory, the window's content and first responder. A null rectangle
// places the content at the next cascade step from the top right corner of
// the screen (five steps, 20 points left and 3 down each, after the first 22
// down).
std::unique_ptr<Window> createWindowFor(DocumentKestrin& document, QWidget* view, const Rect* rect);

} // namespace moldra
