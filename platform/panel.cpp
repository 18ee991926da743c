/*
 * Brings panels on and off the screen and carries them through the application's deactivation.
 * Showing a panel that is not yet visible first grows it to its layout, then picks a frame from
 * the windows on screen and the main screen's visible area, and only then orders it front. Two
 * notification observers hide the panel and bring it back; hiddenForDeactivation_ links them, so
 * that only a panel hidden by the first returns with the second.
 */
#include "platform/panel.h"

#include "platform/application.h"
#include "platform/notification_center.h"
#include "platform/panel_placement.h"
#include "platform/qt_application.h"
#include "platform/screen.h"
#include "platform/window_widget.h"

#include <QApplication>
#include <QLayout>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace moldra {

MOLDRA_DEFINE_CLASS(Panel, Window, 0)

Panel::Panel()
{
    observeActivation();
}

Panel::Panel(const Rect& contentRect, unsigned styleMask)
{
    createWidget(contentRect, styleMask);
    observeActivation();
}

Panel::~Panel()
{
    // Both observers capture this, so they must be gone before the panel is.
    NotificationCenter::defaultCenter().removeObserver(this);
}

void Panel::observeActivation()
{
    auto& center = NotificationCenter::defaultCenter();
    center.addObserver(this, [this](const Notification&) { applicationResigned(); },
        applicationDidResignActiveNotification());
    center.addObserver(this, [this](const Notification&) { applicationBecameActive(); },
        applicationDidBecomeActiveNotification());
}

void Panel::setFloatingPanel(bool floating)
{
    floating_ = floating;
    applyWindowFlags(floating);
}

void Panel::orderFront()
{
    hiddenForDeactivation_ = false;
    // A panel already visible is only raised, so it stays where the user has moved it.
    if (widget() && !isVisible())
        placeForShowing();
    Window::orderFront();
}

namespace {

// Our windows on screen, in the order the application made them, then any
// a panel made once for the process keeps beyond the application object it
// was made with.
std::vector<const Window*> windowsOnScreen()
{
    std::vector<const Window*> shown;
    if (const Application* app = Application::shared())
        for (const Window* window : app->windows())
            if (window->widget() && window->isVisible())
                shown.push_back(window);
    // Adds windows missing from the application's list. The std::find keeps a window found both
    // ways from appearing twice, which would double a panel's weight in the placement.
    for (const QWidget* top : QApplication::topLevelWidgets())
        if (const Window* window = WindowWidget::windowOf(top);
            window && top->isVisible() && std::find(shown.begin(), shown.end(), window) == shown.end())
            shown.push_back(window);
    return shown;
}

// The window manager's title bar, as the windows already shown know it.
float knownTitleBarHeight()
{
    float height = 0;
    for (const Window* window : windowsOnScreen())
        height = std::max(height, window->titleBarHeight());
    return height;
}

// The document window a panel serves: the main window, else one on screen
// that can be main.
const Window* documentWindow(const std::vector<const Window*>& shown)
{
    if (const Application* app = Application::shared())
        if (const Window* main = app->mainWindow(); main && main->isVisible() && main->widget())
            return main;
    for (const Window* window : shown)
        if (window->canBecomeMainWindow())
            return window;
    return nullptr;
}

} // namespace

void Panel::placeForShowing()
{
    sizeToContents();
    const Rect visible = mainScreenVisibleFrame();
    // Leaves before shownBefore_ is set, so the next showing still counts as the first.
    if (isEmptyRect(visible))
        return;
    const float titleBar = knownTitleBarHeight();
    Rect frame = this->frame();
    if (!shownBefore_ && !placedByCode()) {
        const std::vector<const Window*> shown = windowsOnScreen();
        std::vector<Rect> panels;
        for (const Window* window : shown)
            if (window != this && dynamic_cast<const Panel*>(window)) {
                const Rect r = window->frame();
                // The frame leaves out the title bar and y grows upward, so the height is
                // extended: a frame from y 100 with height 200 under a title bar of 30 counts as
                // 100 to 330.
                panels.emplace_back(r.origin, Size(r.width(), r.height() + titleBar));
            }
        const Window* document = documentWindow(shown);
        frame = framePlacedBeside(frame.size, document ? document->frame() : Rect(), panels, visible, titleBar);
    }
    shownBefore_ = true;
    frame = keepFrameOnScreen(frame, visible, titleBar);
    if (frame != this->frame())
        applyFrame(frame);
}

void Panel::sizeToContents()
{
    QWidget* content = contentView();
    QLayout* layout = content ? content->layout() : nullptr;
    if (!layout)
        return;
    layout->activate();
    const QSize wanted = content->sizeHint().expandedTo(content->minimumSizeHint());
    const Size now = contentSize();
    // Each side only grows: contents of 300 by 200 whose layout asks for 250 by 240 become 300 by
    // 240.
    const Size grown(std::max(now.width, float(wanted.width())), std::max(now.height, float(wanted.height())));
    if (grown == now)
        return;
    setContentSize(grown);
    if (isVisible())
        if (const Rect visible = mainScreenVisibleFrame(); !isEmptyRect(visible)) {
            const Rect kept = keepFrameOnScreen(frame(), visible, knownTitleBarHeight());
            if (kept != frame())
                applyFrame(kept);
        }
}

void Panel::orderOut()
{
    hiddenForDeactivation_ = false;
    Window::orderOut();
}

void Panel::applicationResigned()
{
    if (!hidesOnDeactivate_ || !isVisible())
        return;
    // Calls the base class, since Panel::orderOut stands for an ordering by hand. A panel already
    // out never gets this far, so it does not appear on reactivation.
    Window::orderOut();
    hiddenForDeactivation_ = true;
}

void Panel::applicationBecameActive()
{
    if (!hiddenForDeactivation_)
        return;
    hiddenForDeactivation_ = false;
    // Going round Panel::orderFront skips growing and placing the panel again.
    Window::orderFront();
}

} // namespace moldra
