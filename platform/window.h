// A window as the rest of the system sees it: a responder with a first
// responder, a delegate and a title. Everything the model needs works without
// a display; a window may also have an on-screen side, a Qt top-level widget
// that it owns (createWidget, or the constructor with a content rectangle).
// The window's state (title, edited mark, frame, visibility) is kept here and
// shown on the widget when there is one.
//
// Geometry is in screen coordinates (platform/screen.h): origin at the
// bottom-left corner of the main screen, y upwards. A window's frame is the
// area of its widget (menu bar and content), without the decorations the
// window manager adds around it, which Qt cannot know before the window is
// shown and the offscreen platform never has.
#pragma once

#include "platform/geometry.h"
#include "platform/responder.h"

#include <QPointer>
#include <QString>

class QMenuBar;
class QTextEdit;
class QWidget;

namespace moldra {

class Application;
class WindowWidget;

// Style bits of a window's frame. A mask without the titled bit (0) makes a
// borderless window.
enum WindowStyleMask : unsigned {
    BorderlessWindowMask = 0,
    TitledWindowMask = 1,
    ClosableWindowMask = 2,
    MiniaturizableWindowMask = 4,
    ResizableWindowMask = 8,
};

class Window : public Responder {
    MOLDRA_OBJECT(Window)
public:
    // A new window joins the window list of the shared application, when
    // there is one, and leaves it again when it is destroyed. This one has
    // no on-screen side until createWidget.
    Window();
    // A window with its on-screen side, hidden, whose content area has the
    // given size and place.
    Window(const Rect& contentRect, unsigned styleMask);
    ~Window() override;

    // A responder that goes away stops being any window's first responder,
    // so no window keeps asking a destroyed one to resign.
    static void forgetResponder(const Responder* responder);

    Window* window() const override { return const_cast<Window*>(this); }

    // The responder that receives actions first; the window itself until
    // another responder is made first responder. Not owned.
    Responder* firstResponder() const { return firstResponder_ ? firstResponder_ : const_cast<Window*>(this); }
    // Null makes the window its own first responder again. The responder
    // that was first is asked to resign first; when it refuses nothing
    // changes and the answer is false.
    bool makeFirstResponder(Responder* responder);

    // The window's delegate (a document, for a document window). Not owned.
    // It hears of the window's events when it derives from WindowDelegate.
    Object* delegate() const { return delegate_; }
    void setDelegate(Object* delegate) { delegate_ = delegate; }

    const QString& title() const { return title_; }
    void setTitle(const QString& title);

    // The file the window shows. setTitleWithRepresentedFilename also titles
    // the window with the file's name and its folder: "name — /folder".
    const QString& representedFilename() const { return representedFilename_; }
    void setRepresentedFilename(const QString& path);
    void setTitleWithRepresentedFilename(const QString& path);

    // The edited mark (unsaved changes), shown by the window manager.
    bool isDocumentEdited() const { return documentEdited_; }
    void setDocumentEdited(bool edited);

    // The application whose window list holds this window, or none.
    Application* application() const { return application_; }

    bool isKeyWindow() const;
    bool isMainWindow() const;

    // --- The on-screen side ----------------------------------------------

    // Gives the window its top-level widget now (hidden), with the content
    // area at `contentRect`; nothing happens when it has one already.
    void createWidget(const Rect& contentRect, unsigned styleMask);
    // The top-level widget, or none.
    QWidget* widget() const;
    unsigned styleMask() const { return styleMask_; }

    // The view that fills the window below its menu bar. The window owns it;
    // setting another deletes the one before, unless it was taken first.
    QWidget* contentView() const;
    void setContentView(QWidget* view);
    // Hands the content view to the caller, who owns it from now on.
    QWidget* takeContentView();

    // A menu bar above the content view, owned by the window (none removes
    // and deletes the one before).
    void setMenuBar(QMenuBar* menuBar);
    QMenuBar* menuBar() const;

    // --- Order on screen, key and main -----------------------------------

    virtual void orderFront();
    void makeKeyAndOrderFront();
    // Takes the window off the screen. When it was key, the main window (or
    // the last visible window that can be main) becomes key; when it was
    // main, the last visible window that can be main becomes main.
    virtual void orderOut();
    bool isVisible() const;

    // Key and main status are our own state (Application::keyWindow and
    // mainWindow); these also ask Qt to activate the window, which the
    // platform may or may not do. A window that can be main becomes main
    // too when it is made key. A window Qt activates (the user clicked it)
    // becomes key and, when it can, main.
    void makeKeyWindow();
    void makeMainWindow();
    virtual bool canBecomeKeyWindow() const { return true; }
    virtual bool canBecomeMainWindow() const { return true; }
    // Called by the application when the status changes; they tell the
    // delegate. A subclass that overrides them calls these too.
    virtual void becomeKeyWindow();
    virtual void resignKeyWindow();
    virtual void becomeMainWindow();
    virtual void resignMainWindow();

    // --- Geometry --------------------------------------------------------

    Rect frame() const;
    // Setting the frame or its origin, or centring the window, places it:
    // a panel placed so before it first shows keeps that place
    // (platform/panel.h).
    void setFrame(const Rect& frame);
    void setFrameOrigin(Point origin);
    // The content area: the frame below the menu bar.
    Rect contentRect() const;
    Size contentSize() const { return contentRect().size; }
    // Keeps the top-left corner where it is.
    void setContentSize(Size size);
    Rect frameRectForContentRect(const Rect& content) const;
    Rect contentRectForFrameRect(const Rect& frame) const;
    // Places the window in the middle of the main screen's visible area
    // across, and a little above the middle up and down.
    void center();
    // The height the window manager's title bar adds above the frame, once
    // the window has been on screen under one; 0 before, and on platforms
    // without decorations.
    float titleBarHeight() const;
    // Redraws the window's widgets.
    void display();

    // --- Closing ---------------------------------------------------------

    // As the close button does: a window without one refuses; otherwise the
    // delegate is asked (windowShouldClose) and, when it agrees, the window
    // closes. Answers whether it closed.
    bool performClose();
    // Closes without asking: the delegate hears windowWillClose and the
    // window leaves the screen. It stays in the application's window list.
    void close();

    // --- Frame autosave --------------------------------------------------
    //
    // Frames are kept in the user defaults (platform/user_defaults.h) under
    // "Window Frame <name>" as "x y width height" in whole screen points.

    // From now on the window saves its frame under `name` whenever it moves
    // or is resized; a frame saved before under that name is taken at once,
    // otherwise the current one is saved. Answers false (and changes
    // nothing) when another window autosaves under that name. An empty name
    // stops the autosaving.
    bool setFrameAutosaveName(const QString& name);
    const QString& frameAutosaveName() const { return frameAutosaveName_; }
    // Takes the frame saved under `name`; false when there is none, it is
    // damaged, or it would lie on no screen.
    bool setFrameUsingName(const QString& name);
    void saveFrameUsingName(const QString& name) const;
    static void removeFrameUsingName(const QString& name);

    // --- Field editor ----------------------------------------------------

    // The text editor that edits in place for `client`: the delegate's own
    // (windowWillReturnFieldEditorToObject) when it has one, else the
    // window's shared one, made when asked with createWhenNeeded. The shared
    // editor starts hidden, as a child of the window's widget; whoever
    // places it in a view reparents it. None without a widget and without
    // createWhenNeeded.
    QTextEdit* fieldEditor(bool createWhenNeeded, Object* client);
    // Ends editing in the field editor: it loses the keyboard focus, so the
    // view that placed it hears that editing ended.
    void endEditingFor(Object* client);

protected:
    // Whether code placed the window (setFrame, setFrameOrigin, center, or
    // a content rectangle away from the origin when it was made).
    bool placedByCode() const { return placedByCode_; }
    // Sets the frame without counting as placing the window (sizing,
    // frames saved in earlier runs).
    void applyFrame(const Rect& frame);
    // Whether the window becomes key when Qt activates it (a click).
    virtual bool becomesKeyWhenActivated() const { return canBecomeKeyWindow(); }
    // Shows the widget as an ordinary window or as one that floats above
    // the others, with the frame of the style mask.
    void applyWindowFlags(bool floating);

private:
    friend class Application;
    friend class WindowWidget;
    friend class ModalSession;

    // Qt takes a new modality only when a window is shown; a visible window
    // is shown again, without leaving our screen state.
    void setQtModality(Qt::WindowModality modality);

    // From the widget.
    void widgetActivated();
    void widgetLeftScreen();
    bool widgetShouldClose();
    void widgetWillClose();
    void widgetMoved();
    void widgetResized();
    Size widgetWillResize(Size proposed);

    void applyTitle();
    void layoutWidget();
    void autosaveFrame() const;
    void passKeyAndMainOn();
    int menuBarHeight() const;

    Responder* firstResponder_ = nullptr;
    Object* delegate_ = nullptr;
    QString title_;
    QString representedFilename_;
    bool documentEdited_ = false;
    Application* application_ = nullptr;

    unsigned styleMask_ = TitledWindowMask | ClosableWindowMask | MiniaturizableWindowMask | ResizableWindowMask;
    QPointer<WindowWidget> widget_;
    QPointer<QWidget> contentView_;
    QPointer<QMenuBar> menuBar_;
    QPointer<QTextEdit> fieldEditor_;
    Rect frame_;          // the frame of a window without a widget
    bool visible_ = false; // the visibility of a window without a widget
    bool closing_ = false;
    bool placedByCode_ = false;
    QString frameAutosaveName_;
};

} // namespace moldra
