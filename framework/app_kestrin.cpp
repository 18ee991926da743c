#include "framework/app_kestrin.h"
#include "framework/document_kestrin.h"

#include "framework/font_manager.h"
#include "framework/spelling_panel.h"
#include "framework/text_finder.h"

#include "framework/app_delegate_kestrin.h"
#include "framework/app_roles.h"
#include "framework/build_variant.h"
#include "framework/defaults_kn.h"
#include "framework/tool_cell.h"
#include "graphics/ps_init.h"
#include "framework/document_kestrin.h"
#include "platform/file_panels.h"
#include "platform/menu_item.h"
#include "platform/print_info.h"
#include "platform/window.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>

#include <algorithm>
#include <atomic>

namespace moldra {

MOLDRA_DEFINE_CLASS(AppKestrin, Application, 0,
    info.addAction("terminate:", actionOf(&AppKestrin::terminate));
    info.addAction("orderFrontInspectorPanel:", actionOf(&AppKestrin::orderFrontInspectorPanel));
    info.addAction("orderFrontTools:", actionOf(&AppKestrin::orderFrontTools));
    info.addAction("showTools:", actionOf(&AppKestrin::showTools));
    info.addAction("select:", actionOf(&AppKestrin::select));
    info.addAction("new:", actionOf(&AppKestrin::new_));
    info.addAction("help:", actionOf(&AppKestrin::help));
    info.addAction("doHelp:", actionOf(&AppKestrin::doHelp));
    info.addAction("runDefaultsPanelFor:", actionOf(&AppKestrin::runDefaultsPanelFor));
    info.addAction("explodeMenus:", actionOf(&AppKestrin::explodeMenus));
    info.addAction("bugReport:", actionOf(&AppKestrin::bugReport));
    // The font panel and the Font menu belong to the font manager.
    info.addAction("orderFrontFontPanel:", [](Object&, Object* sender) { FontManager::shared()->orderFrontFontPanel(sender); });
    info.addAction("addFontTrait:", [](Object&, Object* sender) { FontManager::shared()->addFontTrait(sender); });
    info.addAction("modifyFont:", [](Object&, Object* sender) { FontManager::shared()->modifyFont(sender); });
    info.addAction("showGuessPanel:", [](Object&, Object*) { SpellingPanel::shared()->orderFront(); });
    // The Find commands go to the one Find panel, which searches the text
    // being edited.
    info.addAction("orderFrontFindPanel:", [](Object&, Object* sender) { TextFinder::sharedInstance()->orderFrontFindPanel(sender); });
    info.addAction("findNext:", [](Object&, Object* sender) { TextFinder::sharedInstance()->findNext(sender); });
    info.addAction("findPrevious:", [](Object&, Object* sender) { TextFinder::sharedInstance()->findPrevious(sender); });
    info.addAction("replaceAndFind:", [](Object&, Object* sender) { TextFinder::sharedInstance()->replaceAndFind(sender); });)

namespace {

// Quitting, once accepted, stays accepted for the rest of the process.
std::atomic<bool> terminating {false};

bool sendNamed(Object* receiver, std::string_view action, Object* argument)
{
    return receiver && receiver->performAction(action, argument);
}

} // namespace

AppKestrin::AppKestrin() = default;

AppKestrin::~AppKestrin()
{
    setDelegate(nullptr);
}

AppKestrin* AppKestrin::shared()
{
    return dynamic_cast<AppKestrin*>(Application::shared());
}

AppKestrin* AppKestrin::init()
{
    initStuff();
    return this;
}

void AppKestrin::initStuff()
{
    getDelegate();
    // The application's own drawing context gets the procedure set once;
    // every other context (print jobs, EPS, the server) sends its own.
    PSInit();
    loadZoom_ = 1.0f;
    DefaultsKN::setNewDocumentHook([](Object& application, Object* sender) {
        if (auto* app = dynamic_cast<AppKestrin*>(&application))
            app->new_(sender);
    });
    installModifierCursorFilter();
    // A document is a folder that every open and save panel takes as a file.
    SavePanel::setDocumentPackageTypes({ QString::fromLatin1(DocumentKestrin::documentExtension) });
}

void AppKestrin::getDelegate()
{
    installDelegate(std::make_shared<AppDelegateKestrin>());
}

void AppKestrin::installDelegate(std::shared_ptr<Object> delegate)
{
    delegateObject_ = std::move(delegate);
    setDelegate(delegateObject_.get());
}

// --- Documents ---------------------------------------------------------------

Object* documentInWindow(const Window* window)
{
    if (!window)
        return nullptr;
    Object* delegate = window->delegate();
    return delegate && delegate->isKindOf("DocumentKestrin") ? delegate : nullptr;
}

Object* delegateOfWindowWithClass(const Window* window, const ClassInfo* cls)
{
    if (!window || !cls)
        return nullptr;
    Object* delegate = window->delegate();
    return delegate && delegate->isKindOf(*cls) ? delegate : nullptr;
}

Window* windowForNameAndClass(const QString& name, const ClassInfo* cls)
{
    Application* app = Application::shared();
    if (!app || !cls)
        return nullptr;
    const std::vector<Window*> windows = app->windows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        Object* delegate = delegateOfWindowWithClass(*it, cls);
        if (!delegate)
            continue;
        if (name.isNull())
            return *it;
        auto* document = dynamic_cast<DocumentRole*>(delegate);
        if (document && document->isSameAs(name))
            return *it;
    }
    return nullptr;
}

Object* AppKestrin::currentDocument() const
{
    return documentInWindow(mainWindow());
}

int AppKestrin::layoutCount() const
{
    int count = 0;
    for (Window* window : windows())
        if (documentInWindow(window))
            ++count;
    return count;
}

Object* AppKestrin::currentDelegate() const
{
    Window* main = mainWindow();
    Object* delegate = main ? main->delegate() : nullptr;
    return delegate && delegate->respondsToAction("resetCursor") ? delegate : nullptr;
}

namespace {

Object* viewOf(Object* delegate)
{
    auto* document = dynamic_cast<DocumentRole*>(delegate);
    return document ? document->view() : nullptr;
}

float zoomOf(Object* view)
{
    auto* canvas = dynamic_cast<CanvasRole*>(view);
    return canvas ? canvas->zoom() : 0.0f;
}

} // namespace

float AppKestrin::zoom() const
{
    if (isLoadingDocument_)
        return loadZoom_;
    Window* main = mainWindow();
    const float z = zoomOf(viewOf(main ? main->delegate() : nullptr));
    return z == 0.0f ? 1.0f : z;
}

void AppKestrin::walkDocuments(const std::function<bool(Object& canvas)>& perCanvas)
{
    isLoadingDocument_ = true;
    // A copy: a canvas may close or open windows while it is asked.
    const std::vector<Window*> list = windows();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        Object* view = viewOf(documentInWindow(*it));
        if (!view)
            continue;
        // The graphics of each document compute at that document's zoom.
        loadZoom_ = zoomOf(view);
        if (!perCanvas(*view))
            break;
    }
    loadZoom_ = 1.0f;
    isLoadingDocument_ = false;
}

void AppKestrin::redrawWindows()
{
    walkDocuments([this](Object& view) {
        sendNamed(&view, "tellAllGraphicsToRedisplay", nullptr);
        sendNamed(&view, "cleanUpDirt:", this);
        return true;
    });
}

bool AppKestrin::okToDeletePatternNamed(const QString& name)
{
    // Every page of every document hears of it, not only the page on show
    // (a page left out would keep naming a pattern nobody has), and every
    // window with a canvas of its own (the pattern editor's).
    bool ok = true;
    const std::vector<Window*> list = windows();
    for (auto it = list.rbegin(); ok && it != list.rend(); ++it) {
        Object* document = documentInWindow(*it);
        Object* shown = viewOf(document);
        std::vector<Object*> pages;
        if (auto* kestrin = dynamic_cast<DocumentKestrin*>(document); kestrin && kestrin->pageList()) {
            for (const ObjectPtr& page : *kestrin->pageList())
                pages.push_back(page.get());
        }
        if (shown && std::find(pages.begin(), pages.end(), shown) == pages.end())
            pages.push_back(shown);
        for (Object* page : pages) {
            if (auto* canvas = dynamic_cast<CanvasRole*>(page); canvas && ok)
                ok = canvas->okToDeletePatternNamed(name);
        }
    }
    return ok;
}

// --- Inspector -----------------------------------------------------------------

Window* AppKestrin::inspectorPanel() const
{
    auto* controller = dynamic_cast<InspectorRole*>(inspector());
    return controller ? controller->inspectorPanel() : nullptr;
}

void AppKestrin::orderFrontInspectorPanel(Object*)
{
    // Memory zones are not modelled: the controller is an ordinary object.
    if (!inspector())
        if (ObjectPtr controller = ClassRegistry::create("InspectorController"))
            setInspector(std::move(controller));
    sendNamed(inspector(), "orderFront:", this);
}

// --- Tools -------------------------------------------------------------------------

Object* AppKestrin::tools()
{
    if (!tools_)
        tools_ = ClassRegistry::create("Tools");
    return tools_.get();
}

void AppKestrin::showTools(Object*)
{
    Object* palette = tools();
    sendNamed(documentInWindow(mainWindow()), "moveTools", nullptr);
    if (auto* role = dynamic_cast<ToolPaletteRole*>(palette))
        if (Window* window = role->window())
            window->orderFront();
}

void AppKestrin::setCurrentGraphic(Object* sender)
{
    Object* document = currentDocument();
    if (Window* main = mainWindow()) {
        main->endEditingFor(main);
        if (auto* view = dynamic_cast<Responder*>(viewOf(document)))
            main->makeFirstResponder(view);
    }

    auto* matrix = dynamic_cast<ToolMatrixRole*>(sender);
    if (!sender) {
        auto* palette = dynamic_cast<ToolPaletteRole*>(tools_.get());
        if (ToolMatrixRole* paletteMatrix = palette ? palette->tools() : nullptr)
            paletteMatrix->selectCellAtRowColumn(0, 0);
        currentGraphic_ = nullptr;
        cursorMode_ = 0;
    } else {
        const std::optional<const ClassInfo*> tool = matrix ? toolForSelectedCell(*matrix) : std::nullopt;
        if (!tool)
            return; // no selected cell: keep the tool, leave the cursor alone
        cursorMode_ = 0;
        currentGraphic_ = *tool;
    }
    sendNamed(document, "resetCursor", nullptr);
}

void AppKestrin::select(Object*)
{
    setCurrentGraphic(nullptr);
}

bool AppKestrin::graphicNotValid()
{
    setCurrentGraphic(nullptr);
    return false;
}

void AppKestrin::startEditMode(short type)
{
    sendNamed(tools(), type != 0 ? "editMetaText:" : "editParaText:", this);
}

void AppKestrin::endEditMode()
{
    setCurrentGraphic(nullptr);
}

// --- Quitting --------------------------------------------------------------------

void AppKestrin::terminate(Object*)
{
    if (!cleanUpWorld())
        return;
    terminating = true;
    // exit, not quit: Qt's quit first asks every window to close, and the
    // documents would ask about their changes again after cleanUpWorld has
    // settled them ("Quit Anyway" means no more questions). As with quit,
    // nothing ends while no event loop runs.
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0);
}

bool AppKestrin::isTerminating()
{
    return terminating;
}

// --- Menus and preferences -------------------------------------------------------

bool AppKestrin::validateMenuItem(MenuItem& item)
{
    if (item.action() == "saveAll:")
        return layoutCount() > 0;
    return true;
}

void AppKestrin::runDefaultsPanelFor(Object*)
{
    sendNamed(defaults_.get(), "showPanel:", this);
}

void AppKestrin::explodeMenus(Object* sender)
{
    // The Windows build has no exploding menu.
    if (buildVariant().isWindows())
        return;
    if (!explodingMenu_)
        explodingMenu_ = ClassRegistry::create("ExplodingMenu");
    sendNamed(explodingMenu_.get(), "explodeMenus:", sender);
}

// --- Hooks with neutral answers ------------------------------------------------------

bool AppKestrin::applicationOpenFile(Object*, const QString&)
{
    return false;
}

std::shared_ptr<PrintInfo> AppKestrin::defaultPrintInfo()
{
    return std::make_shared<PrintInfo>();
}

Font AppKestrin::defaultFont() const
{
    // The platform's user font: Helvetica at 12 points.
    return Font::fontWithNameSize(u"Helvetica", 12.0).value_or(Font());
}

} // namespace moldra
