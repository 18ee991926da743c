/*
 * Runs a window that may or may not have a widget on screen. With a widget, geometry and
 * visibility are read from it; without one, frame_ and visible_ stand in and the same delegate
 * calls are made by hand. The widget... methods take what happens on screen, tell the delegate and
 * save the frame under the autosave name. Which window is key or main is held by the application,
 * and a window leaving the screen hands both on. Content view, menu bar and field editor belong to
 * the window until a parent widget owns them.
 */
#include "platform/window.h"

#include "platform/application.h"
#include "platform/screen.h"
#include "platform/user_defaults.h"
#include "platform/window_delegate.h"
#include "platform/window_widget.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QLayout>
#include <QMenuBar>
#include <QScreen>
#include <QTextEdit>

#include <algorithm>
#include <cmath>

namespace moldra {

MOLDRA_DEFINE_CLASS(Window, Responder, 0)

namespace {

// Null both when there is no delegate and when the delegate is not a WindowDelegate, so callers
// test the result before each use.
WindowDelegate* delegateOf(const Window& window)
{
    return dynamic_cast<WindowDelegate*>(window.delegate());
}

// Which window autosaves under which name: a name serves one window at a time.
QHash<QString, Window*>& autosaveNames()
{
    // Holds plain pointers, so a window must take its name out before it goes; the destructor does
    // that.
    static QHash<QString, Window*> names;
    return names;
}

// Saving, restoring and removing a frame all build the key here, so they meet at the same entry:
// "Main" gives "Window Frame Main".
QString frameKey(const QString& name)
{
    return QStringLiteral("Window Frame ") + name;
}

Qt::WindowFlags flagsFor(unsigned style, bool floating)
{
    Qt::WindowFlags flags = floating ? Qt::Tool | Qt::WindowStaysOnTopHint : Qt::Window;
    // Without a title bar there is nowhere for buttons, so the remaining style bits add no flags.
    if (!(style & TitledWindowMask))
        return flags | Qt::FramelessWindowHint;
    // CustomizeWindowHint turns off Qt's default decorations, leaving just those added here: a
    // titled and closable style gets a title and a close button, but no minimize or maximize
    // button.
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (style & ClosableWindowMask)
        flags |= Qt::WindowCloseButtonHint;
    if (style & MiniaturizableWindowMask)
        flags |= Qt::WindowMinimizeButtonHint;
    if (style & ResizableWindowMask)
        flags |= Qt::WindowMaximizeButtonHint;
    return flags;
}

// Qt shows the edited mark in place of "[*]"; a title that holds those three
// characters itself must have them doubled.
QString qtTitle(const QString& title)
{
    QString escaped = title;
    // The mark is appended after the doubling, or it would be doubled too: "a[*]b" becomes
    // "a[*][*]b[*]".
    escaped.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    return escaped + QStringLiteral("[*]");
}

// Every window alive, so that a responder going away can be forgotten by
// the windows it was first responder of. Windows live on the GUI thread.
std::vector<Window*>& liveWindows()
{
    static std::vector<Window*> windows;
    return windows;
}

} // namespace

void Window::forgetResponder(const Responder* responder)
{
    // Compares pointers and clears them without asking the responder to resign, since it is on its
    // way out.
    for (Window* window : liveWindows())
        if (window->firstResponder_ == responder)
            window->firstResponder_ = nullptr;
}

Window::Window()
{
    liveWindows().push_back(this);
    // Without a shared application the window joins none; the key and main methods test
    // application_ before they use it.
    if (Application* app = Application::shared())
        app->addWindow(this);
}

Window::Window(const Rect& contentRect, unsigned styleMask)
    : Window()
{
    createWidget(contentRect, styleMask);
}

Window::~Window()
{
    // The window leaves the shared lists before any widget is deleted, so that nothing running
    // during the deletion finds it there.
    std::erase(liveWindows(), this);
    if (!frameAutosaveName_.isEmpty())
        autosaveNames().remove(frameAutosaveName_);
    if (application_)
        application_->removeWindow(this);
    if (widget_) {
        // The widget may still report events while it goes; nobody listens.
        widget_->window_ = nullptr;
        // Takes the child widgets along. The checks below count on the members reading null once
        // their widget is gone, so nothing is deleted twice.
        delete widget_.data();
    }
    // What never got a parent is still ours.
    if (contentView_ && !contentView_->parent())
        delete contentView_.data();
    if (menuBar_ && !menuBar_->parent())
        delete menuBar_.data();
    if (fieldEditor_ && !fieldEditor_->parent())
        delete fieldEditor_.data();
}

bool Window::isKeyWindow() const
{
    // The application's answer is the one record; the window keeps no flag that could disagree
    // with it.
    return application_ && application_->keyWindow() == this;
}

bool Window::isMainWindow() const
{
    return application_ && application_->mainWindow() == this;
}

// --- Title and edited mark ------------------------------------------------

void Window::setTitle(const QString& title)
{
    title_ = title;
    applyTitle();
}

void Window::setRepresentedFilename(const QString& path)
{
    representedFilename_ = path;
    applyTitle();
}

void Window::setTitleWithRepresentedFilename(const QString& path)
{
    // Set before setTitle, which hands the title and the path to the widget together.
    representedFilename_ = path;
    if (path.isEmpty()) {
        setTitle(QString());
        return;
    }
    const QFileInfo info(path);
    setTitle(info.fileName() + QStringLiteral(" \u2014 ") + QDir::toNativeSeparators(info.absolutePath()));
}

void Window::setDocumentEdited(bool edited)
{
    // Kept here as well, so a widget made later starts with the right mark through applyTitle.
    documentEdited_ = edited;
    if (widget_)
        widget_->setWindowModified(edited);
}

void Window::applyTitle()
{
    // The values wait in the members until createWidget calls this again.
    if (!widget_)
        return;
    widget_->setWindowTitle(qtTitle(title_));
    widget_->setWindowFilePath(representedFilename_);
    widget_->setWindowModified(documentEdited_);
}

// --- The on-screen side ----------------------------------------------------

void Window::createWidget(const Rect& contentRect, unsigned styleMask)
{
    // A window gets one widget; a second call changes nothing, not even the style.
    if (widget_)
        return;
    styleMask_ = styleMask;
    // A rectangle at the origin gives the size alone.
    placedByCode_ = contentRect.origin != Point();
    widget_ = new WindowWidget(this, flagsFor(styleMask_, false));
    applyTitle();
    if (contentView_) {
        // Changing the parent hides a widget in Qt, so it has to be shown again.
        contentView_->setParent(widget_);
        contentView_->show();
    }
    if (menuBar_) {
        menuBar_->setParent(widget_);
        menuBar_->show();
    }
    // Worked out after the menu bar has moved in, as its height is added: content of 400 by 300
    // under a bar of 25 makes a window of 400 by 325.
    const QRect geometry = qtRectFromScreenRect(frameRectForContentRect(contentRect));
    if (!(styleMask_ & ResizableWindowMask))
        widget_->setFixedSize(geometry.size());
    widget_->setGeometry(geometry);
    widget_->reported_ = widget_->geometry();
    layoutWidget();
}

QWidget* Window::widget() const
{
    return widget_;
}

QWidget* Window::contentView() const
{
    return contentView_;
}

QMenuBar* Window::menuBar() const
{
    return menuBar_;
}

void Window::applyWindowFlags(bool floating)
{
    if (!widget_)
        return;
    const Qt::WindowFlags flags = flagsFor(styleMask_, floating);
    // Setting flags hides a window, so equal flags return early and spare the screen a flicker.
    if (widget_->windowFlags() == flags)
        return;
    const bool wasVisible = widget_->isVisible();
    // Stays true across the hiding and the showing again, and is cleared after the last of them.
    widget_->changingFlags_ = true;
    widget_->setWindowFlags(flags);
    if (wasVisible)
        widget_->show();
    widget_->changingFlags_ = false;
}

void Window::setQtModality(Qt::WindowModality modality)
{
    if (!widget_ || widget_->windowModality() == modality)
        return;
    const bool wasVisible = widget_->isVisible();
    widget_->changingFlags_ = true;
    // Qt does not apply a new modality to a window already showing, so it is hidden for the
    // change.
    if (wasVisible)
        widget_->hide();
    widget_->setWindowModality(modality);
    if (wasVisible)
        widget_->show();
    widget_->changingFlags_ = false;
}

void Window::setContentView(QWidget* view)
{
    // Must come before the deletion below, or setting the same view again would destroy it.
    if (view == contentView_)
        return;
    // The window owns its content view, so replacing it deletes the old one; takeContentView is
    // the way to keep it.
    delete contentView_.data();
    contentView_ = view;
    if (!view)
        return;
    if (widget_) {
        view->setParent(widget_);
        // Laid out before it is shown, so the view first appears at its proper size.
        layoutWidget();
        view->show();
    }
}

QWidget* Window::takeContentView()
{
    QWidget* view = contentView_;
    // Ownership passes to the caller here: with the member cleared, neither the layout nor the
    // destructor touches the view again.
    contentView_ = nullptr;
    if (view) {
        view->hide();
        view->setParent(nullptr);
    }
    return view;
}

void Window::setMenuBar(QMenuBar* menuBar)
{
    if (menuBar == menuBar_)
        return;
    delete menuBar_.data();
    menuBar_ = menuBar;
    if (menuBar && widget_) {
        menuBar->setParent(widget_);
        menuBar->show();
    }
    // Needed for a null menu bar too, as the content view then takes over the freed height.
    layoutWidget();
}

int Window::menuBarHeight() const
{
    // Uses the preferred height, which is known before the bar has been laid out.
    return menuBar_ ? menuBar_->sizeHint().height() : 0;
}

void Window::layoutWidget()
{
    if (!widget_)
        return;
    const int width = widget_->width();
    const int bar = menuBarHeight();
    if (menuBar_)
        menuBar_->setGeometry(0, 0, width, bar);
    // In a widget 400 by 300 with a bar of 25, the view starts at 25 and is 275 high. A window
    // lower than its bar gives the view height 0, not a negative one.
    if (contentView_)
        contentView_->setGeometry(0, bar, width, qMax(0, widget_->height() - bar));
}

// --- Order on screen, key and main -----------------------------------------

void Window::orderFront()
{
    if (!widget_) {
        visible_ = true;
        return;
    }
    widget_->show();
    widget_->raise();
}

void Window::makeKeyAndOrderFront()
{
    // Front first: makeKeyWindow activates the widget only if it is visible.
    orderFront();
    makeKeyWindow();
}

void Window::orderOut()
{
    if (!widget_) {
        // A window already out passes nothing on, so a repeated call has no effect.
        if (visible_) {
            visible_ = false;
            passKeyAndMainOn();
        }
        return;
    }
    // The hide tells widgetLeftScreen, which passes key and main on.
    widget_->hide();
}

bool Window::isVisible() const
{
    return widget_ ? widget_->isVisible() : visible_;
}

void Window::makeKeyWindow()
{
    if (!canBecomeKeyWindow())
        return;
    if (application_) {
        // Key is set at once, without waiting for the window system to answer the activation
        // requested below.
        application_->setKeyWindow(this);
        // A window that can be main is main while it is key.
        if (canBecomeMainWindow())
            application_->setMainWindow(this);
    }
    if (widget_ && widget_->isVisible())
        widget_->activateWindow();
}

void Window::makeMainWindow()
{
    if (!canBecomeMainWindow())
        return;
    if (application_)
        application_->setMainWindow(this);
}

void Window::becomeKeyWindow()
{
    // Tells the delegate and changes nothing itself; the three methods after this one work the
    // same way.
    if (WindowDelegate* d = delegateOf(*this))
        d->windowDidBecomeKey(*this);
}

void Window::resignKeyWindow()
{
    if (WindowDelegate* d = delegateOf(*this))
        d->windowDidResignKey(*this);
}

void Window::becomeMainWindow()
{
    if (WindowDelegate* d = delegateOf(*this))
        d->windowDidBecomeMain(*this);
}

void Window::resignMainWindow()
{
    if (WindowDelegate* d = delegateOf(*this))
        d->windowDidResignMain(*this);
}

void Window::widgetActivated()
{
    if (!application_ || !isVisible())
        return;
    // Key and main are decided separately, so a window that does not take the keys can still
    // become main.
    if (becomesKeyWhenActivated())
        application_->setKeyWindow(this);
    if (canBecomeMainWindow())
        application_->setMainWindow(this);
}

void Window::widgetLeftScreen()
{
    passKeyAndMainOn();
}

void Window::passKeyAndMainOn()
{
    Application* app = application_;
    if (!app)
        return;
    // The next main window is chosen first, because the key status goes to it. With neither status
    // held, the method changes nothing.
    Window* main = app->mainWindow();
    if (main == this) {
        main = nullptr;
        const auto& windows = app->windows();
        // Searches from the end of the list: with A, B and C listed and C leaving, B is tried
        // before A. If none fits, main stays null.
        for (auto it = windows.rbegin(); it != windows.rend(); ++it)
            if (*it != this && (*it)->isVisible() && (*it)->canBecomeMainWindow()) {
                main = *it;
                break;
            }
    }
    if (app->keyWindow() == this) {
        Window* next = main && main->isVisible() && main->canBecomeKeyWindow() ? main : nullptr;
        app->setKeyWindow(next);
        if (next && next->widget_)
            next->widget_->activateWindow();
    }
    // Asks the application afresh, so a main window set during the key change is not overwritten.
    if (app->mainWindow() == this)
        app->setMainWindow(main);
}

// --- Geometry ----------------------------------------------------------------

Rect Window::frame() const
{
    // Qt's geometry leaves out the decoration, so this frame includes the menu bar but not the
    // title bar.
    return widget_ ? screenRectFromQt(widget_->geometry()) : frame_;
}

void Window::setFrame(const Rect& frame)
{
    // Set here and not in applyFrame, so resizing the content or restoring a saved frame does not
    // count as placing the window.
    placedByCode_ = true;
    applyFrame(frame);
}

void Window::applyFrame(const Rect& frame)
{
    if (!widget_) {
        // Both comparisons are made before frame_ is overwritten, and both notices go out after,
        // so the delegate sees the complete new frame each time.
        const bool moved = frame.origin != frame_.origin;
        const bool resized = frame.size != frame_.size;
        frame_ = frame;
        if (moved)
            widgetMoved();
        if (resized)
            widgetResized();
        return;
    }
    QRect geometry = qtRectFromScreenRect(frame);
    // At least one pixel each way: an empty rectangle becomes 1 by 1.
    geometry.setWidth(qMax(1, geometry.width()));
    geometry.setHeight(qMax(1, geometry.height()));
    // The old fixed size would hold setGeometry back, so the new one is set first.
    if (!(styleMask_ & ResizableWindowMask))
        widget_->setFixedSize(geometry.size());
    widget_->setGeometry(geometry);
    // A hidden widget hears of it only when shown; the delegate hears now.
    layoutWidget();
    widget_->reportGeometry(false);
}

void Window::setFrameOrigin(Point origin)
{
    Rect r = frame();
    r.origin = origin;
    setFrame(r);
}

Rect Window::contentRect() const
{
    return contentRectForFrameRect(frame());
}

void Window::setContentSize(Size size)
{
    const Rect old = frame();
    const Rect content(old.origin, size);
    Rect r = frameRectForContentRect(content);
    // Screen y grows upward, so the origin moves to keep the top edge still: a frame at y 100 and
    // 300 high, cut to 200, moves to y 200.
    r.origin.y = old.maxY() - r.height();
    applyFrame(r);
}

void Window::center()
{
    const Rect screen = mainScreenVisibleFrame();
    if (isEmptyRect(screen))
        return;
    // The size the layout gives the window when it shows.
    if (widget_ && widget_->layout())
        widget_->layout()->activate();
    Rect r = frame();
    r.origin.x = std::floor(screen.minX() + (screen.width() - r.width()) / 2);
    // A third of the free height above, two thirds below.
    r.origin.y = std::floor(screen.minY() + (screen.height() - r.height() - titleBarHeight()) * 2 / 3);
    setFrame(r);
}

float Window::titleBarHeight() const
{
    if (!widget_)
        return 0;
    // The title bar is the gap between the outer and the inner top edge; it is 0 while the widget
    // has no decoration.
    return float(std::max(0, widget_->geometry().top() - widget_->frameGeometry().top()));
}

Rect Window::frameRectForContentRect(const Rect& content) const
{
    // The origin is the lower left corner, so the bar's height is added at the top and the origin
    // stays.
    return Rect(content.origin, Size(content.width(), content.height() + float(menuBarHeight())));
}

Rect Window::contentRectForFrameRect(const Rect& frame) const
{
    // Undoes frameRectForContentRect unless the frame is lower than the bar: 20 under a bar of 25
    // gives height 0, and converting back gives 25.
    return Rect(frame.origin, Size(frame.width(), std::max(0.0f, frame.height() - float(menuBarHeight()))));
}

void Window::display()
{
    if (widget_)
        widget_->repaint();
}

void Window::widgetMoved()
{
    // The delegate goes first, so a frame it corrects in this call is the one saved.
    if (WindowDelegate* d = delegateOf(*this))
        d->windowDidMove(*this);
    autosaveFrame();
}

void Window::widgetResized()
{
    if (WindowDelegate* d = delegateOf(*this))
        d->windowDidResize(*this);
    autosaveFrame();
}

Size Window::widgetWillResize(Size proposed)
{
    WindowDelegate* d = delegateOf(*this);
    return d ? d->windowWillResizeToSize(*this, proposed) : proposed;
}

// --- Closing -------------------------------------------------------------------

bool Window::performClose()
{
    if (!(styleMask_ & ClosableWindowMask))
        return false;
    // The widget reports whether it accepted the close; without a widget the delegate is asked
    // directly below.
    if (widget_)
        return widget_->close();
    if (!widgetShouldClose())
        return false;
    close();
    return true;
}

void Window::close()
{
    // True for the length of this call. Without a widget the delegate gets no say here, unlike in
    // performClose.
    closing_ = true;
    if (widget_) {
        widget_->close();
    } else {
        // Told before visible_ is cleared, so a window that was showing still counts as visible to
        // the delegate.
        widgetWillClose();
        if (visible_) {
            visible_ = false;
            passKeyAndMainOn();
        }
    }
    closing_ = false;
}

bool Window::widgetShouldClose()
{
    WindowDelegate* d = delegateOf(*this);
    return !d || d->windowShouldClose(*this);
}

void Window::widgetWillClose()
{
    if (WindowDelegate* d = delegateOf(*this))
        d->windowWillClose(*this);
}

// --- Frame autosave ----------------------------------------------------------

bool Window::setFrameAutosaveName(const QString& name)
{
    // Comes before the search for the name, which would find this very window and refuse.
    if (name == frameAutosaveName_)
        return true;
    auto& names = autosaveNames();
    if (!name.isEmpty() && names.contains(name))
        return false;
    // The old name is let go only once the new one is known to be free, so a refusal leaves
    // autosaving as it was.
    if (!frameAutosaveName_.isEmpty())
        names.remove(frameAutosaveName_);
    frameAutosaveName_ = name;
    if (name.isEmpty())
        return true;
    names.insert(name, this);
    // A usable saved frame wins; otherwise the present frame becomes the saved one.
    if (!setFrameUsingName(name))
        saveFrameUsingName(name);
    return true;
}

bool Window::setFrameUsingName(const QString& name)
{
    if (name.isEmpty())
        return false;
    // A missing entry reads as empty text, splits into no parts and fails the count. A good one
    // looks like "100 200 400 300": x, y, width, height.
    const QStringList parts = UserDefaults::standard().stringForKey(frameKey(name)).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() != 4)
        return false;
    int values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = parts[i].toInt(&ok);
        if (!ok)
            return false;
    }
    // This is 1048576; a float holds each whole number up to it exactly, so the conversion below
    // loses nothing.
    constexpr int largest = 1 << 20;
    if (values[2] <= 0 || values[3] <= 0 || values[2] > largest || values[3] > largest
        || std::abs(values[0]) > largest || std::abs(values[1]) > largest)
        return false;
    Rect r { float(values[0]), float(values[1]), float(values[2]), float(values[3]) };
    // A frame saved on a screen that is gone would put the window out of reach.
    const auto screens = QGuiApplication::screens();
    // Touching one screen is enough. With no screens known, the frame is taken as it is.
    if (!screens.isEmpty()) {
        bool onScreen = false;
        for (const QScreen* screen : screens)
            onScreen = onScreen || intersectsRect(r, screenRectFromQt(screen->geometry()));
        if (!onScreen)
            return false;
    }
    // A window of fixed size takes just the position from the saved frame.
    if (!(styleMask_ & ResizableWindowMask))
        r.size = frame().size;
    applyFrame(r);
    return true;
}

void Window::saveFrameUsingName(const QString& name) const
{
    if (name.isEmpty())
        return;
    // Rounded to whole numbers because setFrameUsingName reads integers: 99.6 is saved as 100.
    const Rect r = frame();
    const QString text = QStringLiteral("%1 %2 %3 %4")
                             .arg(std::lround(r.minX()))
                             .arg(std::lround(r.minY()))
                             .arg(std::lround(r.width()))
                             .arg(std::lround(r.height()));
    UserDefaults::standard().setObject(frameKey(name), text);
}

void Window::removeFrameUsingName(const QString& name)
{
    // Removes the stored entry alone; a window still autosaving under the name writes it again at
    // its next move or resize.
    if (!name.isEmpty())
        UserDefaults::standard().removeObjectForKey(frameKey(name));
}

void Window::autosaveFrame() const
{
    if (!frameAutosaveName_.isEmpty())
        saveFrameUsingName(frameAutosaveName_);
}

// --- Field editor --------------------------------------------------------------

QTextEdit* Window::fieldEditor(bool createWhenNeeded, Object* client)
{
    // An editor from the delegate takes precedence, even if the shared one exists or none was to
    // be created.
    if (WindowDelegate* d = delegateOf(*this))
        if (QTextEdit* own = d->windowWillReturnFieldEditorToObject(*this, client))
            return own;
    // One editor serves the whole window. Made before there is a widget, it has no parent and is
    // deleted by the destructor.
    if (!fieldEditor_ && createWhenNeeded) {
        fieldEditor_ = new QTextEdit(widget_);
        fieldEditor_->setObjectName(QStringLiteral("FieldEditor"));
        fieldEditor_->hide();
    }
    return fieldEditor_;
}

bool Window::makeFirstResponder(Responder* responder)
{
    // The window stands for having no first responder, so asking for it stores null.
    Responder* wanted = responder == this ? nullptr : responder;
    if (wanted == firstResponder_)
        return true;
    // Resigning may make another responder first meanwhile (an editor that
    // ends its editing hands the keys to its view); the one asked for wins.
    if (Responder* old = firstResponder_; old && !old->resignFirstResponder())
        return false;
    firstResponder_ = wanted;
    return true;
}

void Window::endEditingFor(Object*)
{
    // Acts on the shared editor whatever object is passed, and only while that editor has the
    // focus.
    if (fieldEditor_ && fieldEditor_->hasFocus())
        fieldEditor_->clearFocus();
}

} // namespace moldra
