// The answers the framework, the graphics and the menus ask of the
// application: where the document is, which tool is current, what an export
// needs, the inspector, the panels, the cursor, the default font and the
// default print settings, and the broadcasts to every document.
#include "product/app_typhra.h"
#include "product/animator_plugin.h"
#include "product/app_typhra_texts.h"
#include "product/support_addresses_moldra.h"

#include "canvas/graphic_view_kestrin.h"
#include "canvas/graphic_view_selection.h"
#include "framework/build_variant.h"
#include "webexport/page_html_options.h"
#include "framework/defaults_helpers.h"
#include "framework/font_manager.h"
#include "effects/pattern.h"
#include "inspectors/pattern_palette.h"
#include "inspectors/typhra_controller.h"
#include "platform/alert.h"
#include "platform/archive_error.h"
#include "platform/archiver.h"
#include "platform/color_panel.h"
#include "platform/cursor.h"
#include "platform/file_panels.h"
#include "platform/files.h"
#include "platform/logging.h"
#include "platform/menu.h"
#include "platform/menu_item.h"
#include "platform/panel.h"
#include "platform/plugin_bundle.h"
#include "platform/print_info.h"
#include "platform/unarchiver.h"
#include "platform/window.h"
#include "product/data_link_panel.h"
#include "product/document_links.h"
#include "product/document_typhra.h"
#include "product/art_library_menu.h"
#include "product/info.h"
#include "product/kn_link_accessory.h"
#include "product/make_pattern.h"
#include "product/tool_bar.h"
#include "webexport/tracer_control.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace moldra {

namespace {
// Turns questions and menu commands into calls on a document, usually the one in the main window,
// then on its page or tool bar. Where that chain breaks off, many lookups answer null or zero and
// many commands do nothing. Commands arrive by name through the action table, and menu validation
// compares the same names. The Animator, the info panel and the default font are fetched when
// first needed and then kept in members. Broadcasts share one walk over the window list, so a
// document behind the main one is reached as well.
void orderFrontPatternEditor(AppTyphra& app);
} // namespace

// The strings are the keys by which senders reach these methods, and validateMenuItem compares
// some of them literally, so an action renamed here must be renamed there too. The last two
// entries are lambdas because their targets are not AppTyphra methods; the pattern editor function
// is declared ahead for that reason.
MOLDRA_DEFINE_CLASS(AppTyphra, AppKestrin, 0,
    info.addAction("open:", actionOf(&AppTyphra::open));
    info.addAction("newOrTemplate:", actionOf(&AppTyphra::newOrTemplate));
    info.addAction("saveAll:", actionOf(&AppTyphra::saveAll));
    info.addAction("editMetaText:", actionOf(&AppTyphra::editMetaText));
    info.addAction("editParaText:", actionOf(&AppTyphra::editParaText));
    info.addAction("showHelp:", actionOf(&AppTyphra::showHelp));
    info.addAction("loadAnimator:", actionOf(&AppTyphra::loadAnimator));
    info.addAction("arrangeInFront:", actionOf(&AppTyphra::arrangeInFront));
    info.addAction("freeUndoBuffers:", actionOf(&AppTyphra::freeUndoBuffers));
    info.addAction("loadFX:", actionOf(&AppTyphra::loadFX));
    info.addAction("autoTrace:", actionOf(&AppTyphra::autoTrace));
    info.addAction("orderFrontColorPicker:", actionOf(&AppTyphra::orderFrontColorPicker));
    info.addAction("orderFrontFontPanel:", actionOf(&AppTyphra::orderFrontFontPanel));
    info.addAction("orderFrontUserCodeWindow:", actionOf(&AppTyphra::orderFrontUserCodeWindow));
    info.addAction("resetDefaults:", actionOf(&AppTyphra::resetDefaults));
    info.addAction("orderFrontPatternPalette:", actionOf(&AppTyphra::orderFrontPatternPalette));
    info.addAction("orderFrontDataLinkPanel:", actionOf(&AppTyphra::orderFrontDataLinkPanel));
    info.addAction("info:", actionOf(&AppTyphra::info));
    info.addAction("autoLoadEffects:", actionOf(&AppTyphra::autoLoadEffects));
    info.addAction("newHTML:", actionOf(&AppTyphra::newHTML));
    info.addAction("HTMLHelp:", actionOf(&AppTyphra::HTMLHelp));
    info.addAction("HTMLSample:", actionOf(&AppTyphra::HTMLSample));
    info.addAction("runHtmlPreferences:", [](Object&, Object*) { PageHTMLOptions::shared().runModalPreferences(); });
    info.addAction("orderFrontPatternEditor:",
        [](Object& self, Object*) { orderFrontPatternEditor(static_cast<AppTyphra&>(self)); });)

namespace {

// Messages are passed in with a trailing newline; it is trimmed because the logger ends each line
// itself, and noquote keeps Qt from wrapping the text in quotation marks.
void logText(const QString& text)
{
    qCWarning(lcApp).noquote() << text.trimmed();
}

// The main window's DocumentTyphra.
DocumentTyphra* mainDocumentTY(const Application& app)
{
    return documentTYInWindow(app.mainWindow());
}

// Every DocumentTyphra of a window, walking the list from its last window.
template <class F>
void eachDocumentTY(const Application& app, F perDocument)
{
    // The walk runs over a copy, so perDocument may reorder or open windows without invalidating
    // the iterators. The copy holds bare pointers, so perDocument must not destroy a window that
    // is still to be visited.
    const std::vector<Window*> windows = app.windows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if (DocumentTyphra* document = documentTYInWindow(*it))
            perDocument(*document);
}

// The pattern editor edits the pattern of the front document's selected
// graphic, if any.
void orderFrontPatternEditor(AppTyphra& app)
{
    DocumentTyphra* document = mainDocumentTY(app);
    // Without a document in the main window, the first one met in the walk is taken, which is the
    // one nearest the end of the window list. The walk cannot stop early, so the inner test keeps
    // later documents from replacing it.
    if (!document)
        eachDocumentTY(app, [&](DocumentTyphra& each) {
            if (!document)
                document = &each;
        });
    GraphicViewKestrin* page = document ? document->currentPage() : nullptr;
    // The editor is opened even without a document, page or selected graphic; it then receives
    // null as the graphic to edit.
    MakePattern::new_()->editPatternInGraphic(page ? page->selection().selectedGraphic() : nullptr);
}

} // namespace

AppTyphra::AppTyphra()
{
    setSupportAddresses(moldraSupportAddresses());
    // Patterns entered from anywhere (a drop, a document, a file opened) go
    // through the palette, which asks about a name that is taken.
    Pattern::setPaletteProvider([]() -> PatternLibraryPaletteRole* { return PatternPalette::palette(); });
    // Both providers are lambdas without captures, so they do not depend on this object, and the
    // palette or editor is looked up at each request rather than while the application is being
    // constructed.
    PatternEditorRole::setProvider([]() -> PatternEditorRole* { return MakePattern::new_(); });
    installDocumentLinkHooks();
}

AppTyphra::~AppTyphra()
{
    // The flag limits the call to an application that has offered its services; otherwise there is
    // nothing to withdraw.
    if (offersServices_)
        services::unregisterServicesProvider();
}

AppTyphra* AppTyphra::shared()
{
    // Gives null when the running application is of another class, so callers have to test the
    // result.
    return dynamic_cast<AppTyphra*>(Application::shared());
}

// --- Document lookups ------------------------------------------------------------

Object* AppTyphra::currentDocument() const
{
    return documentInWindow(mainWindow());
}

// Prefers the main window, then the last window in the list that holds a DocumentTyphra, and
// creates a new document only when there is none. With windows A, B and C, where only A and B hold
// documents and C is main, the answer is B.
Window* AppTyphra::topDocument()
{
    Window* main = mainWindow();
    if (documentTYInWindow(main))
        return main;
    const std::vector<Window*> list = windows();
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (documentTYInWindow(*it))
            return *it;
    return newDocument(this);
}

// Returns the window's delegate only if it is of one of three accepted kinds, and null for a
// missing window, a missing delegate or any other kind.
Object* AppTyphra::anyInWindow(const Window* window) const
{
    if (!window)
        return nullptr;
    Object* delegate = window->delegate();
    if (!delegate)
        return nullptr;
    // The user-code documents come with the PostScript window.
    if (delegate->isKindOf(DocumentTyphra::staticClassInfo()) || delegate->isKindOf("YapDocument")
        || delegate->isKindOf("YapControl"))
        return delegate;
    return nullptr;
}

int AppTyphra::layoutCount() const
{
    int count = 0;
    // Windows are counted, not distinct documents, and windows without a DocumentTyphra are passed
    // over.
    for (Window* window : windows())
        if (documentTYInWindow(window))
            ++count;
    return count;
}

bool AppTyphra::mainWindowEditing() const
{
    DocumentTyphra* document = mainDocumentTY(*this);
    return document && document->isEditingText();
}

// --- Tools, layers, text editing ----------------------------------------------------

const ClassInfo* AppTyphra::currentGraphic() const
{
    // The pattern editor's tools while its window is the main one.
    if (auto* editor = dynamic_cast<MakePattern*>(documentInWindow(mainWindow())))
        return editor->currentGraphic();
    // Reached only when the main window does not belong to the pattern editor. Null means that
    // there is no document to ask, or that the document itself gave null.
    DocumentTyphra* document = mainDocumentTY(*this);
    return document ? document->currentGraphic() : nullptr;
}

void AppTyphra::setCurrentGraphic(Object* sender)
{
    // The pattern editor is tried first, in the same order as in currentGraphic, so that a tool is
    // set in the same place from which it is later read.
    if (auto* editor = dynamic_cast<MakePattern*>(documentInWindow(mainWindow()))) {
        editor->setCurrentGraphic(sender);
        return;
    }
    if (DocumentTyphra* document = mainDocumentTY(*this))
        document->setCurrentGraphic(sender);
}

int AppTyphra::currentLayer() const
{
    DocumentTyphra* document = mainDocumentTY(*this);
    GraphicViewKestrin* page = document ? document->currentPage() : nullptr;
    // Zero stands for a missing document or page as well as for layer zero, so a caller cannot
    // tell these apart from the number alone.
    return page ? page->lastLayerSelected() : 0;
}

void AppTyphra::showTools(Object*)
{
    if (DocumentTyphra* document = mainDocumentTY(*this))
        document->showOrHideTools();
}

void AppTyphra::editMetaText(Object*)
{
    DocumentTyphra* document = mainDocumentTY(*this);
    // The tool bar is null both without a document and when the document has none; the command
    // then does nothing.
    if (ToolBar* bar = document ? document->tools() : nullptr)
        bar->editMetaText(this);
}

void AppTyphra::editParaText(Object*)
{
    DocumentTyphra* document = mainDocumentTY(*this);
    if (ToolBar* bar = document ? document->tools() : nullptr)
        bar->editParaText(this);
}

void AppTyphra::startEditMode(short type)
{
    // Only zero selects paragraph text; every other value, negative ones included, selects meta
    // text.
    if (type == 0)
        editParaText(this);
    else
        editMetaText(this);
}

void AppTyphra::select(Object* sender)
{
    Window* main = mainWindow();
    Object* delegate = main ? main->delegate() : nullptr;
    // This kind of document gets its own action by name and the framework's select is skipped, so
    // a single command is not handled twice.
    if (delegate && delegate->isKindOf("YapDocument")) {
        delegate->performAction("doFindSelection:", this);
        return;
    }
    AppKestrin::select(sender);
}

// --- Export state ------------------------------------------------------------------

bool AppTyphra::wantsAlpha() const
{
    // During a GIF or JPEG export the choice stored for that export wins over the user's TIFF
    // preference. An HTML export alone does not count here, although it does in bitDepth.
    if (makingGIF_ || isMakingJPEG_)
        return wantsAlpha_;
    return KNGetDefaultBoolValue(QStringLiteral("TIFFHasAlpha"));
}

int AppTyphra::bitDepth() const
{
    // All three kinds of export get the same fixed depth, whatever the framework would otherwise
    // answer.
    if (makingGIF_ || isMakingJPEG_ || isExportingHTML_)
        return 520;
    return AppKestrin::bitDepth();
}

// --- Inspector ------------------------------------------------------------------------

Object* AppTyphra::typhraController()
{
    // The controller is created on the first request only. The result of create is not used;
    // inspector() is asked again afterwards, so creation has to make the controller known there.
    // Callers still test for null.
    if (!inspector()) {
        float done = 0.0f;
        TyphraController::create(nullptr, &done);
    }
    return inspector();
}

void AppTyphra::orderFrontInspectorPanel(Object*)
{
    if (Object* controller = typhraController())
        controller->performAction("makeKeyAndOrderFront:", this);
}

void AppTyphra::orderFrontNewInspector(Object*)
{
    if (Object* controller = typhraController())
        controller->performAction("orderFront:", this);
}

void AppTyphra::loadTransfer(Object*)
{
    // This asks inspector() and not typhraController(), so the command never creates the
    // inspector; before one exists it does nothing. The screen inspector and the reset of the
    // defaults follow the same rule.
    if (Object* controller = inspector())
        controller->performAction("loadTransferInspector", this);
}

void AppTyphra::loadScreenInspector(Object*)
{
    if (Object* controller = inspector())
        controller->performAction("loadScreenInspector", this);
}

void AppTyphra::resetDefaults(Object*)
{
    if (Object* controller = inspector())
        controller->performAction("resetDefaultsAndDisplay:", this);
}

void AppTyphra::orderFrontColorPicker(Object*)
{
    ColorPanel& panel = ColorPanel::shared();
    // The preference is read at each opening, so a change to it takes effect the next time the
    // color panel is ordered front.
    panel.setShowsAlpha(KNGetDefaultBoolValue(QStringLiteral("AllowAlpha")));
    panel.orderFront();
}

void AppTyphra::orderFrontFontPanel(Object* sender)
{
    FontManager* fonts = FontManager::shared();
    // The setup inside runs only when takeFirstOpening answers true; otherwise the panel is just
    // brought to the front with the font it has.
    if (fonts->takeFirstOpening()) {
        // The default is phrased negatively, hence the negation: the panel floats unless
        // DontFloatPanels is true.
        if (auto* panel = dynamic_cast<Panel*>(fonts->fontPanel()))
            panel->setFloatingPanel(!KNGetDefaultBoolValue(QStringLiteral("DontFloatPanels")));
        // The panel starts on the Super Text font, unless the user chose
        // one already (new paragraph texts keep theirs until one is chosen),
        // then shows the font of what the page has selected.
        fonts->showFontUnlessChosen(defaultFont());
        // This has to follow showFontUnlessChosen, so that the font of the selection replaces the
        // default font in the panel and not the other way round.
        if (auto* document = dynamic_cast<DocumentKestrin*>(documentInWindow(mainWindow())))
            if (auto* page = dynamic_cast<GraphicView*>(document->view()))
                page->updateFontManager();
    }
    fonts->orderFrontFontPanel(sender);
}

Object* AppTyphra::patternPalette()
{
    return PatternPalette::palette();
}

void AppTyphra::orderFrontPatternPalette(Object*)
{
    if (PatternPalette* palette = PatternPalette::palette())
        palette->orderFront(this);
}

void AppTyphra::orderFrontDataLinkPanel(Object*)
{
    DataLinkPanel* panel = DataLinkPanel::sharedInstance();
    if (!panel)
        return;
    // The accessory goes in the first time.
    if (KNLinkAccessory* accessory = KNLinkAccessory::new_())
        panel->addAccessoryView(accessory->accessoryView());
    panel->orderFront();
    // The links are refreshed after the panel is ordered front, and only for a DocumentTyphra that
    // has a current page.
    if (auto* document = dynamic_cast<DocumentTyphra*>(currentDocument()))
        if (GraphicViewKestrin* page = document->currentPage())
            page->updateLinksPanel();
}

// --- Panel commands ------------------------------------------------------------------------

void AppTyphra::showHelp(Object*)
{
    // The Windows build keeps its manual under the Help menu.
    const QString message = buildVariant().isWindows()
        ? QStringLiteral("Refer to the Online Manual available under Help->Manual for detailed help. "
                         "You can also Help-click objects for balloon help.")
        : QStringLiteral("Refer to the Online Manual available under Info->Manual for detailed help. "
                         "You can also Help-click objects for balloon help.");
    runAlert(appTexts::moldra(QStringLiteral("Help")), appTexts::moldra(message),
        appTexts::kestrinLib(QStringLiteral("OK")));
    // The toolkit has no help system of its own to go on to.
}

namespace {

// The function-local static is built on first use, so the folder can be set or read at any time
// without depending on the initialization order of other globals.
QString& animatorFolderOverride()
{
    static QString folder;
    return folder;
}

QString animatorBundlePath()
{
    return QDir(AppTyphra::animatorFolder()).filePath(QStringLiteral("Animator.bundle"));
}

} // namespace

QString AppTyphra::animatorFolder()
{
    const QString& folder = animatorFolderOverride();
    // An empty override means the program's own folder, so setAnimatorFolder with an empty string
    // restores the default.
    return folder.isEmpty() ? QCoreApplication::applicationDirPath() : folder;
}

void AppTyphra::setAnimatorFolder(const QString& folder)
{
    animatorFolderOverride() = folder;
}

bool AppTyphra::animatorAvailable() const
{
    // For a bundle only the presence of the folder is checked, not whether it loads. The menu item
    // can therefore be enabled for a bundle that loadAnimator then refuses.
    return animator_ || buildVariant().isWindows() || QFileInfo(animatorBundlePath()).isDir();
}

// Fetches the Animator once and keeps it in animator_; later calls go straight to showing it. A
// failed attempt leaves the member null, so the next command tries again from the start.
void AppTyphra::loadAnimator(Object*)
{
    // The Windows build has the Animator in the program: no module to load.
    if (!animator_ && buildVariant().isWindows())
        animator_ = buildVariant().linkedAnimator();
    else if (!animator_) {
        const QString path = animatorBundlePath();
        if (!QFileInfo(path).isDir()) {
            logText(QStringLiteral("Couldn't find Animator bundle!\n"));
        } else {
            // The folder is passed in canonical form, with symbolic links resolved. It is known to
            // exist at this point, since the bundle was just found inside it; for a missing folder
            // Qt would return an empty path.
            const PluginBundleLoad load =
                loadPluginBundle(path, QFileInfo(animatorFolder()).canonicalFilePath(),
                    QStringLiteral("the program's folder"), MOLDRA_ANIMATOR_PLUGIN_IID);
            // The cast gives null for a missing instance as well as for one without the interface;
            // the status then decides which reason is logged.
            auto* plugin = qobject_cast<AnimatorPlugin*>(load.instance);
            QString refused = load.reason;
            if (load.status == PluginBundleLoad::Status::NoCode)
                refused = QStringLiteral("it holds no module");
            else if (load.status == PluginBundleLoad::Status::Loaded && !plugin)
                refused = QStringLiteral("it does not offer the interface");
            if (plugin) {
                ClassInfo& info = plugin->principalClass();
                // The class must carry the expected name and descend from Object before it is
                // entered in the registry, because the Animator is driven by action names
                // afterwards.
                if (info.name() != "Animator" || !info.isSubclassOf("Object")) {
                    // A class already registered by this same plugin is not added twice. If an
                    // earlier attempt registered it but sharedInstance gave null, find now returns
                    // this very ClassInfo and the step is skipped.
                    refused = QStringLiteral("its class is no Animator");
                } else if (ClassRegistry::find(info.name()) != &info) {
                    // Adding a class under a name that is taken throws; the exception is turned
                    // into a reason for refusal, so a clash of names does not end the program.
                    try {
                        ClassRegistry::add(info);
                    } catch (const std::logic_error&) {
                        refused = QStringLiteral("a class named Animator exists already");
                    }
                }
                // The instance is requested only after every check has passed, so a refused plugin
                // never becomes the Animator.
                if (refused.isEmpty())
                    animator_ = plugin->sharedInstance();
            }
            if (!animator_) {
                qCWarning(lcApp).noquote() << "Refused the Animator" << load.modulePath << "-" << refused;
                logText(QStringLiteral("Can't Load %1!\n").arg(path));
            }
        }
    }
    // All routes meet here: an Animator kept from before, one linked into the program and one just
    // loaded are shown in the same way.
    if (animator_) {
        animator_->performAction("orderFront:", this);
        return;
    }
    logText(QStringLiteral("Couldn't load Animator!\n"));
    QApplication::beep();
}

void AppTyphra::autoTrace(Object* sender)
{
    if (TracerControl* tracer = TracerControl::instance())
        tracer->autoTrace(sender);
}

void AppTyphra::info(Object*)
{
    // The panel is created at the first request and reused. If creation gives null, nothing is
    // shown and the next request tries again.
    if (!info_)
        info_ = Info::new_();
    if (info_)
        info_->showPanel(this);
}

void AppTyphra::arrangeInFront(Object*)
{
    const std::vector<Window*> list = windows();
    // The windows are raised in list order, so the last visible document window in the list ends
    // up on top. Hidden windows and those without a document are left alone.
    for (Window* window : list)
        if (documentInWindow(window) && window->isVisible())
            window->orderFront();
    // The tools are moved after the windows have been raised, and only for the main window's
    // delegate.
    if (Window* main = mainWindow())
        if (Object* delegate = main->delegate())
            delegate->performAction("moveTools", this);
}

// --- Menu validation -------------------------------------------------------------------

bool AppTyphra::validateMenuItem(MenuItem& item)
{
    const std::string& action = item.action();
    // Both print actions need a page with something on it; without a document, a page or any
    // content the item is disabled.
    if (action == "doPrint:" || action == "printDocument:") {
        auto* document = dynamic_cast<DocumentKestrin*>(currentDocument());
        auto* page = document ? dynamic_cast<GraphicView*>(document->view()) : nullptr;
        return page && !page->isEmpty();
    }
    if (action == "autoLoadEffects:")
        return true;
    // canUndo looks at the same set of documents that freeUndoBuffers resets, so the item is
    // enabled exactly when at least one of them has something to undo.
    if (action == "freeUndoBuffers:")
        return canUndo();
    if (action == "loadAnimator:")
        return animatorAvailable();
    // The panel itself asks for a picture file when the page has nothing to
    // trace, so it opens whenever there is a page to put the result on.
    if (action == "autoTrace:")
        return mainDocumentTY(*this) != nullptr;
    // Actions not named above are left to the framework, so a new command needs a case here only
    // if its rule differs.
    return AppKestrin::validateMenuItem(item);
}

// --- Cursor and font ------------------------------------------------------------------------

const Cursor* AppTyphra::cursor() const
{
    // The framework's answer already takes the zoom cursors and the current
    // document's tool; text being edited shows the I-beam instead of the arrow.
    const Cursor* chosen = AppKestrin::cursor();
    // A pushed zoom cursor is returned before the text test, so it stays visible even while text
    // is being edited.
    if (cursorPushed() == CursorZoomInPushed || cursorPushed() == CursorZoomOutPushed)
        return chosen;
    // Only a missing cursor or the plain arrow gives way to the I-beam; a special cursor picked by
    // the framework is kept.
    if (mainWindowEditing() && (!chosen || chosen == arrowCursor()))
        chosen = &Cursor::IBeamCursor();
    return chosen ? chosen : arrowCursor();
}

Font AppTyphra::defaultFont() const
{
    // Once a font has been found, the defaults are not read again here, so a later change to the
    // Super Text font does not alter this answer.
    if (defaultFont_)
        return *defaultFont_;
    const float size = KNGetDefaultFloatValue(QStringLiteral("SuperTextFontSize"));
    QString name = KNGetDefaultStringValue(QStringLiteral("SuperTextFontName"));
    if (name.isEmpty())
        name = QStringLiteral("Helvetica"); // the user's font
    // A font that cannot be had is not kept: the next call looks again.
    defaultFont_ = Font::fontWithNameSize(name, size);
    // When no font was found the caller gets a default-constructed Font, not an error.
    return defaultFont_.value_or(Font());
}

// --- Default print settings ------------------------------------------------------------------

QString AppTyphra::printInfoPath() const
{
    const QString library = libraryDirectory();
    // An empty path signals that there is no library directory. Both users test for it, since
    // joining the name to an empty folder would point into the current working directory.
    return library.isEmpty() ? QString() : QDir(library).filePath(QStringLiteral("OS_PrintInfo"));
}

std::shared_ptr<PrintInfo> AppTyphra::defaultPrintInfo()
{
    const QString path = printInfoPath();
    QFile file(path);
    // A missing path, an unreadable file, an archive of some other object and an ArchiveError all
    // lead to fresh settings, so the caller never receives null.
    if (!path.isEmpty() && file.open(QIODevice::ReadOnly)) {
        try {
            if (auto info = std::dynamic_pointer_cast<PrintInfo>(Unarchiver::unarchiveObjectWithData(file.readAll())))
                return info;
        } catch (const ArchiveError&) {
            // A damaged file gives the default settings.
        }
    }
    return std::make_shared<PrintInfo>();
}

void AppTyphra::saveDefaultPrintInfo()
{
    std::shared_ptr<PrintInfo> shared = PrintInfo::sharedPrintInfo();
    const QString path = printInfoPath();
    // Without shared settings or a path there is nothing to write, so the user is told and any
    // file saved earlier stays untouched.
    if (!shared || path.isEmpty()) {
        runAlert(appTexts::moldra(QStringLiteral("Save Page Layout")), appTexts::moldra(QStringLiteral("Can't save file.")),
            appTexts::kestrinLib(QStringLiteral("OK")));
        return;
    }
    writeFileAtomically(path, Archiver::archivedDataWithRootObject(shared));
}

// --- Broadcasts -----------------------------------------------------------------------------

void AppTyphra::updateUnits(int units)
{
    eachDocumentTY(*this, [units](DocumentTyphra& document) { document.updateUnits(units); });
}

void AppTyphra::updateUseCache(bool useCache)
{
    eachDocumentTY(*this, [useCache](DocumentTyphra& document) { document.updateUseCache(useCache); });
}

void AppTyphra::updateBGTransparency()
{
    eachDocumentTY(*this, [this](DocumentTyphra& document) {
        // Only pages that show a background image are redrawn; the others do not depend on this
        // setting.
        if (GraphicViewKestrin* page = document.currentPage(); page && page->backgroundImageVisible())
            page->cleanUpDirt(this);
    });
}

void AppTyphra::freeUndoBuffers(Object*)
{
    const std::vector<Window*> list = windows();
    // The cast is to DocumentKestrin, not DocumentTyphra, so this walk does not use
    // eachDocumentTY, which would pass over other kinds of document.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (auto* document = dynamic_cast<DocumentKestrin*>(documentInWindow(*it)))
            document->reset(this);
}

bool AppTyphra::canUndo() const
{
    const std::vector<Window*>& list = windows();
    // The search stops at the first document that can undo, because one is enough to enable the
    // command.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (auto* document = dynamic_cast<DocumentKestrin*>(documentInWindow(*it)); document && document->canUndo())
            return true;
    return false;
}

} // namespace moldra
