// The main menu, laid out as users of drawing programs on Linux look for it:
// Info, File, Edit, Arrange, Page, Text, Tools, HTML and Windows, each in
// groups parted by lines, with the usual keys. An item sends its action
// along the responder chain; an item whose command nobody answers yet stays
// disabled, and comes alive when the command is registered. Each document
// window shows the menu as its menu bar; a small window of its own shows it
// while no document window is open.
#include "product/app_typhra.h"
#include "product/app_typhra_texts.h"
#include "product/art_library_menu.h"

#include "platform/menu.h"
#include "platform/panel.h"
#include "platform/screen.h"
#include "platform/window.h"

#include <QApplication>
#include <QEvent>
#include <QMenuBar>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace moldra {

namespace {

// One line of a menu: an item, a submenu (`submenu` set) or a separator
// (no title).
struct Item {
    Item() = default;
    Item(const char* title, const char* action, const char* key = "", int tag = 0)
        : title(title), action(action), key(key), tag(tag)
    {
    }

    const char* title = nullptr;
    const char* action = "";
    const char* key = "";
    int tag = 0;
    std::shared_ptr<Menu> submenu;
};

const Item separator;

std::shared_ptr<Menu> makeMenu(const char* title, std::initializer_list<Item> items)
{
    auto menu = std::make_shared<Menu>(appTexts::moldra(title));
    for (const Item& item : items) {
        if (!item.title) {
            menu->addSeparatorItem();
        } else if (item.submenu) {
            menu->addSubmenu(item.submenu);
        } else {
            MenuItem* added = menu->addItemWithTitleActionKeyEquivalent(appTexts::moldra(item.title),
                item.action, QString::fromLatin1(item.key));
            added->setTag(item.tag);
        }
    }
    return menu;
}

Item submenu(const char* title, std::initializer_list<Item> items)
{
    Item item(title, "");
    item.submenu = makeMenu(title, items);
    return item;
}

// An item that opens an already made submenu.
Item hanging(std::shared_ptr<Menu> menu)
{
    Item item("", "");
    item.submenu = std::move(menu);
    return item;
}

// The application's window whose widget `watched` is, or none.
Window* windowOfWidget(const QObject* watched)
{
    if (!watched->isWidgetType() || !static_cast<const QWidget*>(watched)->isWindow())
        return nullptr;
    if (Application* app = Application::shared())
        for (Window* window : app->windows())
            if (window->widget() == watched)
                return window;
    return nullptr;
}

// Gives every document window that is shown the main menu as its menu bar,
// and shows the menu's own window exactly while no document window is.
class MenuBarFilter : public QObject {
public:
    explicit MenuBarFilter(AppTyphra& app) : app_(app) { }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::Show && type != QEvent::Hide)
            return false;
        Window* window = windowOfWidget(watched);
        if (!window || window == app_.mainMenuWindow())
            return false;
        if (type == QEvent::Show && documentInWindow(window))
            app_.attachMenuBar(*window);
        // After the event: a closing window has let go of its document by
        // the time it hides, and is hidden only once the event is over.
        if (!pending_) {
            pending_ = true;
            QTimer::singleShot(0, this, [this] {
                pending_ = false;
                app_.showMenuWindowWhileNoDocument();
            });
        }
        return false;
    }

private:
    AppTyphra& app_;
    bool pending_ = false;
};

} // namespace

std::shared_ptr<Menu> AppTyphra::artMenu(
    const char* title, std::shared_ptr<Effects>& effects, bool addsAndDeletes, bool opensAll)
{
    // The fixed items come first and are the list's placeholders; the
    // files follow, sorted, when the launch fills the menu.
    auto menu = std::make_shared<Menu>(appTexts::moldra(title));
    effects = std::make_shared<Effects>();
    auto fixed = [&](const char* itemTitle, const char* action) {
        MenuItem* item = menu->addItemWithTitleActionKeyEquivalent(appTexts::moldra(itemTitle), action, QString());
        item->setTarget(effects.get());
        return item;
    };
    if (addsAndDeletes) {
        fixed("Add...", "addEffect:");
        effects->setDeleteCell(fixed("Delete...", "runDeletePanel:"));
        fixed("Delete Files...", "deleteEffect:");
        menu->addSeparatorItem();
    }
    if (opensAll) {
        fixed("Open All", "openAll:");
        menu->addSeparatorItem();
    }
    effects->setMenu(menu.get());
    return menu;
}

void AppTyphra::buildMainMenu()
{
    mainMenu_ = std::make_shared<Menu>(QStringLiteral("Moldra"));
    mainMenu_->addSubmenu(makeMenu("Info", {
        {"Info Panel...", "info:"},
        {"Preferences...", "runDefaultsPanelFor:", ","},
        separator,
        {"Help...", "showHelp:", "?"},
        {"Report a Bug...", "bugReport:"},
        hanging(artMenu("Manual", manualEffects_, false, false)),
        hanging(artMenu("Tutorials", tutorialEffects_, false, false)),
        {"Demo", "autoLoadEffects:"},
    }));
    mainMenu_->addSubmenu(makeMenu("File", {
        {"New", "new:", "n"},
        {"New From Template...", "newOrTemplate:"},
        {"Open...", "open:", "o"},
        separator,
        {"Close", "close:", "w"},
        {"Save", "save:", "s"},
        {"Save As...", "saveAs:", "S"},
        {"Save To...", "saveTo:"},
        {"Save To Template...", "saveTemplate:"},
        {"Save All", "saveAll:"},
        {"Save Link...", "saveLink:"},
        {"Revert to Saved", "revertToSaved:"},
        separator,
        {"Import...", "import:"},
        {"Open Image...", "openImage:"},
        {"Save Image...", "saveImage:"},
        {"Save Effects...", "saveFX:"},
        hanging(artMenu("Clip Art", cannedEffects_, false, true)),
        hanging(artMenu("My Art", userEffects_, true, false)),
        hanging(artMenu("Group Art", groupEffects_, true, false)),
        {"Prepare for Mailing", "prepareForMailing:"},
        separator,
        {"Page Layout...", "changeLayout:", "P"},
        {"Print...", "printDocument:", "p"},
        separator,
        {"Quit", "terminate:", "q"},
    }));
    mainMenu_->addSubmenu(makeMenu("Edit", {
        {"Undo", "undoChange:", "z"},
        {"Redo", "redoChange:", "Z"},
        separator,
        {"Cut", "cut:", "x"},
        {"Copy", "copy:", "c"},
        {"Paste", "paste:", "v"},
        {"Paste and Link", "pasteAndLink:"},
        {"Paste Link", "link:"},
        {"Delete", "delete:"},
        separator,
        {"Select All", "selectAll:", "a"},
        {"Deselect All", "deselectAll:", "A"},
        {"Select All of Type", "selectAllOfType:"},
        {"Select Next", "selectNext:"},
        {"Select Previous", "selectPrev:"},
        separator,
        {"Copy Effects", "copyEffects:"},
        {"Paste Effects", "pasteEffects:"},
        separator,
        {"Remove Stray Graphics", "removeGremlins:"},
        {"Free Undo Buffers", "freeUndoBuffers:"},
    }));
    mainMenu_->addSubmenu(makeMenu("Arrange", {
        {"Bring to Front", "bringToFront:", "}"},
        {"Bring Closer", "bringCloser:", "]"},
        {"Send Further", "sendFurther:", "["},
        {"Send to Back", "sendToBack:", "{"},
        separator,
        {"Group", "group:", "g"},
        {"Ungroup", "ungroup:", "G"},
        {"Box Group", "boxGroup:"},
        {"Mask Group", "clipGroup:"},
        separator,
        {"Lock", "lock:", "l"},
        {"Unlock All", "unlock:", "L"},
        separator,
        {"Align...", "changeAlign:"},
        submenu("Align Edges", {
            {"Left Edges", "alignLeftEdges:"},
            {"Right Edges", "alignRightEdges:"},
            {"Top Edges", "alignTopEdges:"},
            {"Bottom Edges", "alignBottomEdges:"},
            {"Vertical Centers", "alignVerticalCenters:"},
            {"Horizontal Centers", "alignHorizontalCenters:"},
        }),
        {"Align to Grid", "alignToGrid:"},
        {"Size to Grid", "sizeToGrid:"},
        {"Nudge...", "nudgeInspector:"},
        separator,
        {"Flip Horizontal", "flipH:"},
        {"Flip Vertical", "flipV:"},
        {"Aspect Ratio", "changeAspectRatio:"},
        {"Unscale", "unscaleObjects:"},
        separator,
        submenu("Path", {
            {"Add Point", "addPoint:"},
            {"Delete Point", "deletePoint:"},
            {"Split Path", "splitPath:"},
            {"Join Paths", "joinPaths:"},
            {"Reverse Path", "reversePath:"},
            separator,
            {"Tighten", "tighten:"},
            {"Loosen", "loosen:"},
            {"Collapse", "collapse:"},
            {"Keep Loosening", "animate:"},
            separator,
            {"Make Spline", "makeSpline:"},
            {"Make Outlines", "makeOutline:"},
            {"Bind Text", "bindText:"},
        }),
    }));
    // The grid and link-outline toggles start with their second title (tag
    // 1); the page's validation sets the title that says what the item will
    // do.
    mainMenu_->addSubmenu(makeMenu("Page", {
        {"Add Page", "addPage:"},
        {"Duplicate Page", "duplicatePage:"},
        {"Copy Page", "copyPage:"},
        {"Paste Page", "pastePage:"},
        {"Remove Page", "removeCurrentPage:"},
        separator,
        {"Next Page", "nextPage:", "PgDown"},
        {"Previous Page", "previousPage:", "PgUp"},
        {"Page Order...", "reorderPages:"},
        {"Slide Show", "animatePages:"},
        {"Insert Page Number", "insertPageNum:"},
        separator,
        {"Grid...", "changeGrid:"},
        {"Show Grid", "hideGrid:", "", 1},
        {"Turn Grid On", "enableGrid:", "", 1},
        {"Show Links", "showLinks:", "", 1},
        separator,
        {"Template Image...", "loadTemplateImage:"},
        {"Hide Image", "hideShowBgImage:"},
        {"Remove Template Image", "removeTemplateImage:"},
    }));
    // The font manager reads the trait or the size step from the tag.
    mainMenu_->addSubmenu(makeMenu("Text", {
        {"Font Panel...", "orderFrontFontPanel:", "t"},
        {"Bold", "addFontTrait:", "b", 2},
        {"Italic", "addFontTrait:", "i", 1},
        {"Bigger", "modifyFont:", "+", 3},
        {"Smaller", "modifyFont:", "-", 4},
        separator,
        {"Align Left", "leftJustifyText:"},
        {"Center", "centerText:"},
        {"Align Right", "rightJustifyText:"},
        separator,
        {"Find...", "orderFrontFindPanel:", "f"},
        {"Find Next", "findNext:"},
        {"Find Previous", "findPrevious:"},
        {"Use Selection for Find", "enterSelection:"},
        {"Jump to Selection", "jumpToSelection:"},
        {"Replace and Find", "replaceAndFind:"},
        separator,
        {"Check Spelling", "checkSpelling:", ";"},
        {"Show Spelling...", "showGuessPanel:", ":"},
        separator,
        {"Insert Date", "insertDate:"},
        {"Convert Text", "convertTextType:"},
    }));
    mainMenu_->addSubmenu(makeMenu("Tools", {
        {"Inspector...", "orderFrontInspectorPanel:", "1"},
        {"Colors...", "orderFrontColorPicker:", "C"},
        {"Effects...", "loadFX:"},
        {"Patterns...", "orderFrontPatternPalette:"},
        {"Pattern Editor...", "orderFrontPatternEditor:"},
        {"Layers...", "loadLayerInspector:"},
        {"Links...", "orderFrontDataLinkPanel:"},
        {"Reset Effect Defaults", "resetDefaults:"},
        separator,
        {"PostScript Window...", "orderFrontUserCodeWindow:"},
        // The PostScript windows' own commands: enabled while one of them
        // is key.
        submenu("PostScript", {
            {"Execute", "execute:", "e"},
            {"Clear and Execute", "clearAndExecute:", "E"},
            {"Header", "emitHeader:"},
            separator,
            {"Copy PostScript", "copyToPS:"},
            {"Paste PostScript", "pasteIn:"},
            {"Make Graphic", "makeGraphic:"},
            separator,
            {"New PostScript Window", "anotherWindow:"},
            {"Open into Window...", "openPS:"},
        }),
        {"Autotrace...", "autoTrace:"},
        {"Animator...", "loadAnimator:"},
        separator,
        {"Hide Tools", "showOrHideTools:"},
        {"Show Ruler", "hideRuler:", "r"},
        {"Zoom In", "zoomIn:"},
        {"Zoom Out", "zoomOut:"},
    }));
    mainMenu_->addSubmenu(makeMenu("HTML", {
        {"Make Doc HTML", "changeIsHTML:"},
        {"Show Table Preview", "changeShowTables:"},
        {"Align To Table Cells", "alignToTable:"},
        {"Document HTML...", "inspectPageHTML:"},
        {"Link Inspector...", "loadHTMLInspector:"},
        separator,
        {"Export as HTML...", "saveHTML:"},
        {"HTML Preferences...", "runHtmlPreferences:"},
        separator,
        {"New HTML Document", "newHTML:"},
        {"HTML Help", "HTMLHelp:"},
        {"HTML Sample", "HTMLSample:"},
    }));
    mainMenu_->addSubmenu(makeMenu("Windows", {
        {"Arrange in Front", "arrangeInFront:"},
        {"Redraw", "refreshWindow:"},
    }));

    // The menu's own window, for when no document shows the menu bar: the
    // bar alone, as wide as its titles, in the top left corner of the screen.
    QMenuBar* bar = mainMenu_->createMenuBar();
    const float width = float(std::max(360, bar->sizeHint().width()));
    menuWindow_ = std::make_unique<Panel>(Rect(0, 0, width, 1), TitledWindowMask | MiniaturizableWindowMask);
    auto* panel = static_cast<Panel*>(menuWindow_.get());
    panel->setHidesOnDeactivate(false);
    menuWindow_->setTitle(QStringLiteral("Moldra"));
    menuWindow_->setMenuBar(bar);
    menuWindow_->setContentView(new QWidget());
    const Rect visible = mainScreenVisibleFrame();
    const Rect frame = menuWindow_->frameRectForContentRect(Rect(0, 0, width, 1));
    menuWindow_->setFrame(Rect(visible.origin.x, visible.maxY() - frame.height(), frame.width(), frame.height()));
}

void AppTyphra::installMenuBarFilter()
{
    if (!qApp)
        return;
    menuBarFilter_ = std::make_unique<MenuBarFilter>(*this);
    qApp->installEventFilter(menuBarFilter_.get());
}

void AppTyphra::attachMenuBar(Window& window)
{
    if (!mainMenu_ || window.menuBar())
        return;
    const Size content = window.contentSize();
    window.setMenuBar(mainMenu_->createMenuBar());
    window.setContentSize(content);
}

void AppTyphra::showMenuWindowWhileNoDocument()
{
    if (!menuWindow_)
        return;
    bool documentShown = false;
    for (Window* window : windows())
        if (window != menuWindow_.get() && documentInWindow(window) && window->isVisible())
            documentShown = true;
    if (documentShown && menuWindow_->isVisible())
        menuWindow_->orderOut();
    else if (!documentShown && !menuWindow_->isVisible())
        menuWindow_->orderFront();
}

} // namespace moldra
