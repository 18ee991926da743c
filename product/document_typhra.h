// The product's document: one window showing one page of a list of pages,
// with the tool bar strip above the page. The framework creates, opens,
// saves, reverts and closes it and calls the hooks below; this class keeps
// the pages and the current page, the window's tool bar and current tool,
// page layout and units, the HTML flags the web export reads, menu
// validation, and its own file format (a folder "name.moldra" holding the
// archive "document.moldra").
//
// The sources are split by concern: document_typhra_pages.cpp (class, pages,
// tools, window delegate), document_typhra_layout.cpp (content size, layout,
// units, caching), document_typhra_read.cpp (archive reading),
// document_typhra_save.cpp (saving, copies, emergency save, mail copy),
// document_typhra_menu.cpp (menu validation).
#pragma once

#include "framework/document_kestrin.h"
#include "graphics/page_number_twins_role.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTextDocument;

namespace moldra {

class Archiver;
class BogonView;
class ClassInfo;
class GraphicView;
class GraphicViewKestrin;
class MenuItem;
class OpenPanel;
class PageNumText;
class PageHtmlManager;
class DocumentPages;
class PageNumTwinsChange;
class PrintInfo;
class SavePanel;
struct PageLayoutMove;
class ToolBar;
class ToolMatrixRole;
class Unarchiver;
class Window;

class Graphic;
using GraphicList = std::vector<std::shared_ptr<Graphic>>;

// Whether some graphic of the list has text; an empty list has none.
bool hasText(const GraphicList& list);
// The directory, "/" and the name.
QString makePath(const QString& directory, const QString& name);

class DocumentTyphra : public DocumentKestrin, public PageNumberTwinsRole {
    MOLDRA_OBJECT(DocumentTyphra)
public:
    explicit DocumentTyphra(Key key);
    ~DocumentTyphra() override;

    // The version of the archive this class writes.
    static constexpr int archiveVersion = 6;

    // --- Class operations ---------------------------------------------------------

    // A new untitled document with its window (the framework's new).
    static std::shared_ptr<DocumentTyphra> createDoc();
    // createDoc, then the window key and in front, the page at its top and
    // the inspector updated.
    static std::shared_ptr<DocumentTyphra> newDocument();
    // A document without a window, then the framework's loading sequence.
    template <class D = DocumentTyphra>
    static std::shared_ptr<D> newFromStreamTitle(const QByteArray& data, const QString& title)
    {
        std::shared_ptr<D> document = DocumentKestrin::newNoWindow<D>();
        if (!document->initFromStreamReplaceTitle(data, false, title))
            return nullptr;
        return document;
    }
    // Opens a document folder, its "document.moldra", or a plain archive.
    static std::shared_ptr<DocumentTyphra> newFromFile(const QString& path)
    {
        return DocumentKestrin::newFromFile<DocumentTyphra>(path);
    }

    // --- Framework hooks ------------------------------------------------------------

    const ClassInfo* viewClass() const override;
    // The zoom accessory with the page controls (ZoomMultiPageAccessory).
    ZoomAccessoryClass zoomClass() const override;
    bool releaseWhenClosed() const override { return true; }
    bool useScrollers() const override { return true; }
    bool mustHaveVertScroller() const override { return true; }
    bool mustHaveHorzScroller() const override { return true; }
    // The framework's first page becomes the one-page list; isHTML is set.
    void initThings() override;
    // After loading: pages, inspector, links panel.
    void initThingForLoadingWithTitle(const QString& title) override;
    void close() override;
    using DocumentKestrin::close;
    // The tool bar strip above the scroll view.
    void addToolsInWindowScrollView(Window& window, QWidget& scrollView) override;
    // The framework's content size plus the tool bar's height (unless it is
    // hidden in the page's window).
    Size getContentSizeForViewScrollView(QWidget* view, TiledScrollView* scrollView) const override;
    // The smaller of the window's content size and the page's, where the
    // window is at least as large as the page in one direction.
    void resetScrollersAndGetSize(Size* size) override;
    void setLinkManager(ObjectPtr manager) override;
    // Also makes them the application's shared print settings.
    void setPrintInfo(std::shared_ptr<PrintInfo> printInfo);

    bool validateMenuItem(MenuItem& item) override;

    // --- Window delegate ---------------------------------------------------------------

    void windowDidBecomeKey(Window& sender) override;
    // The current page fixes its first responder (the editor while a text
    // is edited).
    void takeFirstResponderOnBecomingKey(Window& sender) override;
    void windowDidMove(Window& sender) override;
    // The framework's limits; while the tool bar shows, the window stays at
    // least as wide as the tool bar.
    Size windowWillResizeToSize(Window& sender, Size frameSize) override;
    // With InspectorFollowsDoc: the inspector panel beside the window's left
    // edge, tops aligned.
    void moveTools() override;

    // --- Inspector and tools --------------------------------------------------------

    void updateInspector();
    // A date marker of today, 224 points in from the current page's right
    // edge and 48 below its top, in the font panel's font, as one "New"
    // step (document_typhra_insert.cpp).
    void insertDate(Object* sender);
    // The tool chosen in this window's tool bar; none means selection.
    const ClassInfo* currentGraphic() const { return currentGraphic_; }
    // `sender` is the tool matrix (or none for the selection tool).
    void setCurrentGraphic(Object* sender);
    ToolBar* tools() const { return tools_.get(); }
    bool toolsHidden() const { return toolsHidden_; }
    // Acts only when `flag` equals toolsHidden. A window narrower than the
    // tool bar (it fitted a small page while the tools were hidden) widens
    // to show every tool.
    void showTheTools(bool flag);
    void showOrHideTools() { showTheTools(toolsHidden_); }
    void showOrHideTools(Object* sender);

    // --- Pages ---------------------------------------------------------------------------

    const std::vector<ObjectPtr>* pageList() const override { return &pageList_; }
    int numberPages() const { return int(pageList_.size()); }
    // Counted from 1; 0 while the current page is not in the list.
    int currentPageNumber() const;
    // The current page as a canvas.
    GraphicViewKestrin* currentPage() const;
    GraphicViewKestrin* pageAt(int index) const;
    // Going from page to page, adding, removing and reordering pages, the
    // slide show and the page-number markers (document_pages.h).
    DocumentPages& pages() const { return *pages_; }
    // Gives a page the document's link manager.
    void initView(GraphicView* page);
    // Links are looked for on every page; a source shown turns to its page.
    std::vector<Object*> linkPages() const override;
    void showLinkPage(int index) override;

    // The layers panel in front, showing the current page's layers.
    void loadLayerInspector(Object* sender);

    // --- Page-number markers' twins (document_typhra_page_numbers.cpp) ----------------

    // The change made to `marker` made to the marker of every other page,
    // from the last page to the first; recorded with the step in progress.
    void movePageNumsBy(PageNumText* marker, Point vector) override;
    void sizePageNumsBy(PageNumText* marker, Size size) override;
    void changeFontPageNumsWith(PageNumText* marker, Object* sender) override;
    void setColorPageNumsWith(PageNumText* marker, const Color& color) override;
    void setAlignPageNumsWith(PageNumText* marker, int alignment) override;

    // --- Layout and units ------------------------------------------------------------

    // units = the current page's; size = printable frame times its zoom.
    void getViewSizeUnitsPrintInfo(Size* size, int* units, const PrintInfo& printInfo) const;
    void changeLayout(Object* sender) override;
    // `moves` (when given) receives each graphic a smaller page brought
    // back onto itself.
    void doLayoutChangesAndUnits(Size size, int units, std::vector<PageLayoutMove>* moves = nullptr);
    void updateUnits(int units);
    void updateUseCache(bool flag);

    // --- HTML support ------------------------------------------------------------------

    bool isHTML() const { return isHTML_; }
    void setIsHTML(bool flag) { isHTML_ = flag; }
    bool showTables() const { return showTables_; }
    void setShowTables(bool flag) { showTables_ = flag; }
    // The HTML menu (document_typhra_html_commands.cpp). Taking part in the
    // export is one undo step; the preview is no edit of the document.
    void changeIsHTML(Object* sender);
    void changeShowTables(Object* sender);
    // Only for a document that takes part in the export: the current page's
    // graphics moved onto its table as one "Align to Table" step; the
    // preview is turned on.
    void alignToTable(Object* sender);
    void loadHTMLInspector(Object* sender);
    // "Document HTML...": the document takes part in the export (one step
    // when it did not), then the Document and Page HTML dialog.
    void inspectPageHTML(Object* sender);
    // "Export as HTML...": the overlap check, the save panel with the
    // export's accessory, the pages written, then shown (openHTML).
    void saveHTML(Object* sender);
    // Shows the written pages: the desktop's opener, or (with the default
    // "velk") an alert that says where they are and offers to open them.
    void openHTML(const QString& path);
    // The document's HTML settings, made on first use: the master record
    // read with the document, else one from the application defaults.
    PageHtmlManager* pageHtmlManager();
    // The page's title made unique among the pages before it; none for an
    // index outside the list or a page without a title.
    QString titleForPage(int index) const;
    QString titleForPage(Object* page) const override;
    // HTMLDestinationDirectory when set, else the document's folder.
    QString destinationDirectory();

    // --- Embedding-server hooks (a mode this program never enters) ---------------

    bool validateServer(std::string_view) const { return false; }
    bool serverSaved() const { return false; }
    void free_QZE() { }

    // --- Reading ------------------------------------------------------------------------

    // Never throws: any failure answers false and leaves the document as it was.
    bool loadDocumentFrameSize(const QByteArray& data, Rect* frame) override;
    bool coreReadFrameSize(Unarchiver& coder, Rect* frame);
    // The HTML extension of version 5 documents: the pages' records go to
    // `pages`, the master record is kept.
    void readVFive(Unarchiver& coder, const std::vector<ObjectPtr>& pages);
    int highestIdentifier() const;
    bool loadOldDocumentFrameSizeIsEvenOlder(const QString& path, Rect* frame, bool isEvenOlder) override;
    // The bytes of the archive at `path` (a folder's "document.moldra"), or
    // none when there is no such file.
    static std::optional<QByteArray> openStreamForFileIsOld(const QString& path, bool isOld);
    static QString realNameFor(const QString& path);

    // --- Writing ------------------------------------------------------------------------

    bool saveDocument() override;
    // The steps of a save that replaces a document folder, in the order they
    // run (the old backup is put aside only where the folders cannot be
    // swapped in one step).
    enum class SaveStep {
        MakeNewFolder,
        WriteArchive,
        SwapFolders,
        PutOldBackupAside,
        MoveOldToBackup,
        MoveNewIn,
        RemoveLeftovers
    };
    // For tests: asked before each step. 0 goes on; saveStepKilled stops the
    // save there and then, as if the program had been killed; any other
    // answer is a system error number the step fails with (EINVAL at
    // SwapFolders: a file system that cannot swap).
    using SaveStepHook = std::function<int(SaveStep)>;
    static constexpr int saveStepKilled = -1;
    static void setSaveStepHook(SaveStepHook hook);
    // The archive into `coder`; false, with the reason in `whyNot`, when the
    // document cannot be archived (groups nested past what a reader takes).
    bool coreSave(Archiver& coder, QString* whyNot = nullptr);
    bool coreSaveToFile(Archiver& coder, const QString& path);
    void updateDirectoryTime(const QString& path);
    bool save(Object* sender) override;
    bool saveAs(Object* sender) override;
    void saveTo(Object* sender) override;
    // The application's Save panel, and its Save To panel with the type and
    // the whole-document-or-selection choices (document_typhra_save_to.cpp).
    SavePanel& saveAsPanel() override;
    SavePanel& saveToPanel() override;
    void changeSaveType(QComboBox* popUp) override;
    void saveTemplate(Object* sender);
    // Save Effects: the selected effect graphic written as an effect file
    // chosen in a save panel (kept for the run, starting in the user's
    // effects folder); the effects panel adds the file. A failed save is
    // reported with an alert and leaves no file behind
    // (document_typhra_effects.cpp).
    void saveFX(Object* sender);
    static SavePanel& saveFXPanel();
    // Import...: the chosen files into the current page, linked or copied
    // as the panel's accessory says (document_typhra_import.cpp).
    void import(Object* sender);
    void importFiles(const QStringList& paths, bool link);
    static const QStringList& openFileTypes();
    static OpenPanel& importPanel();
    // Names a never-saved document SAVED_<n>.moldra in the home folder and
    // saves it; answers whether it was written.
    bool emergencySave();
    // The emergency-save names used so far in this process.
    static int emergencyCounter();
    void noLongerHaveSaved();
    void prepareForMailing(Object* sender);
    void mailFile(const QString& path);
    bool hasLinks() const;

    // The archive as this class writes it (for copies and benchmarks); empty,
    // with the reason in `whyNot`, when it cannot be written.
    QByteArray archiveData(QString* whyNot = nullptr);

    // --- Text export (document_typhra_text_export.cpp) ---------------------------------

    // The text of the current page's selected texts, in selection order;
    // without any, of every page with text, in page order and each page in
    // reading order: as RTF (`rtf`) or plain text, written to the file
    // atomically. False, writing nothing, when there is no text or the write
    // fails.
    bool saveRTForAsciiToFile(bool rtf, const QString& path);
    // A new rich-text document 400 points wide that collects the RTF.
    static std::unique_ptr<QTextDocument> textObj();

    // --- Graphics-list files (document_typhra_images.cpp) ------------------------------

    // The current page's selection written as a clip-art file; "Can't
    // save file." (with the reason) and false without a selection or when
    // the write fails.
    bool writeImageTo(const QString& path);
    // Save Image...: the Save Image panel, then writeImageTo.
    void saveImage(Object* sender);
    // The file's graphics placed on the current page as one "New" step;
    // "Can't open file." (with the reason) and false otherwise.
    bool readImage(const QString& path);
    // Open Image...: an open panel for clip-art files, then readImage.
    bool openImage(Object* sender);
    // Says that a selection cannot be saved this way; saves nothing.
    void saveSelectionTo(const QString& path);

    // --- Printing (document_typhra_print.cpp) ---------------------------------------

    // The Print command: the print panel with the file-name-and-date switch;
    // the visible part of a page zoomed above 1 while "PrintVisibleWhenZoomed"
    // is on, else every page.
    void printDocument(Object* sender);
    void printGuts(Object* sender) { printGutsToFile(sender, QString()); }
    // Every page, one page per sheet, at zoom 1: to the file at `path`
    // without panels, or through the print panel without a path. A job that
    // fails is reported with an alert. Answers whether it was printed.
    bool printGutsToFile(Object* sender, const QString& path);
    // The visible part of the current page, through the print panel.
    void printZoomed();
    // The view that presents the pages of a document of several pages.
    std::unique_ptr<BogonView> getBogus();
    // Logs the print settings ("moldra.print") and answers the lines.
    QStringList investigatePrintInfo() const;

protected:
    bool saveDocumentInSteps();
    // Makes `index` the current page: shown in the scroll view.
    void installPageAt(int index);

private:
    // The pages part changes the page list and shows pages.
    friend class DocumentPages;
    // Reads a page list object of an archive into pages; throws on bad data.
    std::vector<ObjectPtr> pagesFromObject(const ObjectPtr& object) const;
    // The tool bar strip's height.
    static float toolBarHeight();
    void forwardToTwins(PageNumText* marker, const std::function<void(PageNumText&)>& edit);
    // The record of `marker`'s twins in the step being recorded (made when
    // missing), or in the last step when the edit was taken into it.
    std::shared_ptr<PageNumTwinsChange> twinsRecordFor(const PageNumText* marker);

    std::vector<ObjectPtr> pageList_;
    bool toolsHidden_ = false;
    const ClassInfo* currentGraphic_ = nullptr;
    std::shared_ptr<ToolBar> tools_;
    bool isHTML_ = false;
    bool showTables_ = false;
    QPointer<QWidget> toolsContainer_;
    // The document-wide HTML settings record read from the archive, which
    // the manager takes when it is made; saved as it is until then.
    ObjectPtr htmlMasterRecord_;
    std::shared_ptr<PageHtmlManager> pageHtmlManager_;
    std::unique_ptr<DocumentPages> pages_;
};

// The window's delegate when it is a DocumentTyphra; none otherwise.
DocumentTyphra* documentTYInWindow(Window* window);

} // namespace moldra
