// The main menu: every command whose receiver exists, and the panel commands
// of panels still to come, which stay disabled because nothing answers them
// yet. Each document window shows the menu as its menu bar; a small window
// of its own shows it while no document is open.
#include "product/app_typhra.h"
#include "product/app_typhra_texts.h"

#include "platform/menu.h"
#include "platform/panel.h"
#include "platform/screen.h"
#include "platform/window.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMenuBar>
#include <QObject>
#include <QWidget>

namespace moldra {

namespace {

struct Item {
    const char* title;
    const char* action;
    const char* key;
};

std::shared_ptr<Menu> makeMenu(const char* title, std::initializer_list<Item> items)
{
    auto menu = std::make_shared<Menu>(appTexts::moldra(title));
    for (const Item& item : items)
        menu->addItemWithTitleActionKeyEquivalent(appTexts::moldra(item.title),
            item.action, QString::fromLatin1(item.key));
    return menu;
}

// Gives every document window that is shown the main menu as its menu bar.
class MenuBarFilter : public QObject {
public:
    explicit MenuBarFilter(AppTyphra& app) : app_(app) { }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
            for (Window* window : app_.windows())
                if (window->widget() == watched && documentInWindow(window)) {
                    app_.attachMenuBar(*window);
                    break;
                }
        return false;
    }

private:
    AppTyphra& app_;
};

} // namespace

void AppTyphra::buildMainMenu()
{
    mainMenu_ = std::make_shared<Menu>(QStringLiteral("Moldra"));
    mainMenu_->addSubmenu(makeMenu("Info", {
        {"Info Panel...", "info:", ""},
        {"Preferences...", "runDefaultsPanelFor:", ","},
        {"Help...", "showHelp:", "?"},
    }));
    mainMenu_->addSubmenu(makeMenu("File", {
        {"New", "new:", "n"},
        {"New From Template...", "newOrTemplate:", ""},
        {"Open...", "open:", "o"},
        {"Open Image...", "openImage:", ""},
        {"Save", "save:", "s"},
        {"Save As...", "saveAs:", "S"},
        {"Save To...", "saveTo:", ""},
        {"Save To Template...", "saveTemplate:", ""},
        {"Save Image...", "saveImage:", ""},
        {"Save Effects...", "saveFX:", ""},
        {"Save All", "saveAll:", ""},
        {"Revert", "revertToSaved:", ""},
        {"Close", "close:", "w"},
        {"Page Layout...", "changeLayout:", "P"},
        {"Print...", "printDocument:", "p"},
        {"Quit", "terminate:", "q"},
    }));
    mainMenu_->addSubmenu(makeMenu("Edit", {
        {"Undo", "undoChange:", "z"},
        {"Redo", "redoChange:", "Z"},
        {"Cut", "cut:", "x"},
        {"Copy", "copy:", "c"},
        {"Paste", "paste:", "v"},
        {"Delete", "delete:", ""},
        {"Select All", "selectAll:", "a"},
        {"Copy Effects", "copyEffects:", ""},
        {"Paste Effects", "pasteEffects:", ""},
        {"Unscale", "unscaleObjects:", ""},
        {"Remove Stray Graphics", "removeGremlins:", ""},
        {"Free Undo Buffers", "freeUndoBuffers:", ""},
    }));
    {
        std::shared_ptr<Menu> text = makeMenu("Text", {
            {"Bold", "addFontTrait:", "b"},
            {"Italic", "addFontTrait:", "i"},
            {"Bigger", "modifyFont:", "+"},
            {"Smaller", "modifyFont:", "-"},
            {"Check Spelling", "checkSpelling:", ";"},
            {"Show Spelling...", "showGuessPanel:", ":"},
            {"Insert Date", "insertDate:", ""},
        });
        // The font manager reads the trait or size step from the tag.
        const int tags[] = { 2, 1, 3, 4 };
        for (int i = 0; i < 4; ++i)
            text->itemAtIndex(i)->setTag(tags[i]);
        mainMenu_->addSubmenu(text);
    }
    mainMenu_->addSubmenu(makeMenu("Tools", {
        {"Hide Tools", "showOrHideTools:", ""},
        {"Show Ruler", "hideRuler:", "r"},
        {"Inspector...", "orderFrontInspectorPanel:", "1"},
        {"Colors...", "orderFrontColorPicker:", ""},
        {"Font Panel...", "orderFrontFontPanel:", "t"},
        {"Patterns...", "orderFrontPatternPalette:", ""},
        {"Pattern Editor...", "orderFrontPatternEditor:", ""},
        {"Effects...", "loadFX:", ""},
        {"PostScript Window...", "orderFrontUserCodeWindow:", ""},
        {"Autotrace...", "autoTrace:", ""},
        {"Links...", "orderFrontDataLinkPanel:", ""},
        {"Animator...", "loadAnimator:", ""},
    }));
    mainMenu_->addSubmenu(makeMenu("Windows", {
        {"Arrange in Front", "arrangeInFront:", ""},
    }));

    // The menu's own window, for when no document shows the menu bar.
    menuWindow_ = std::make_unique<Panel>(Rect(0, 0, 360, 1), TitledWindowMask | MiniaturizableWindowMask);
    auto* panel = static_cast<Panel*>(menuWindow_.get());
    panel->setHidesOnDeactivate(false);
    menuWindow_->setTitle(QStringLiteral("Moldra"));
    menuWindow_->setMenuBar(mainMenu_->createMenuBar());
    menuWindow_->setContentView(new QWidget());
    // Only the menu bar shows, in the top left corner of the screen.
    const Rect visible = mainScreenVisibleFrame();
    const Rect frame = menuWindow_->frameRectForContentRect(Rect(0, 0, 360, 1));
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

} // namespace moldra
