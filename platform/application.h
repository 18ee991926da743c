// The application object: the one shared instance of the process, its
// windows, which of them are key and main, and the search for the receiver
// of an action sent to nobody in particular.
#pragma once

#include "platform/responder.h"

#include <string_view>
#include <vector>

namespace moldra {

class MenuItem;
class Window;

class Application : public Responder {
    MOLDRA_OBJECT(Application)
public:
    // The first application made becomes the shared one (a subclass made as
    // the program's application object is therefore the shared instance).
    Application();
    ~Application() override;

    // The process-wide application object, or none before one is made.
    static Application* shared();
    // Installs another application object as the shared one (or none).
    static void setShared(Application* app);

    // Not owned.
    Object* delegate() const { return delegate_; }
    void setDelegate(Object* delegate) { delegate_ = delegate; }

    // The windows in the order they were made; not owned. A window enters
    // the list when it is made and leaves it when it is destroyed.
    const std::vector<Window*>& windows() const { return windows_; }
    void addWindow(Window* window);
    void removeWindow(Window* window);

    // The window that receives keyboard input, and the window whose contents
    // the commands act on. They are usually the same; a panel can be key
    // while a document window stays main. Setting a window not yet in the
    // list adds it. A change tells the window that loses the status first
    // (resignKeyWindow, resignMainWindow), then the one that gains it
    // (becomeKeyWindow, becomeMainWindow); the windows tell their delegates.
    Window* keyWindow() const { return keyWindow_; }
    void setKeyWindow(Window* window);
    Window* mainWindow() const { return mainWindow_; }
    void setMainWindow(Window* window);

    // The object that would receive `action` sent to no particular target:
    // the key window's first responder and its next responders, the key
    // window, the key window's delegate; then the same for the main window
    // when it is another window; then the application and its delegate.
    // None when nobody answers.
    Object* targetForAction(std::string_view action) const;

    // Performs `action` on `to`, or with no `to` on targetForAction, with
    // `from` as the sender. Answers whether some object performed it.
    bool sendAction(std::string_view action, Object* to, Object* from);

    // The responder chain of the application itself, then its delegate.
    bool tryToPerform(std::string_view action, Object* argument) override;

    // Enables the item exactly when its action has a receiver (its own
    // target, or the one the search finds) and that receiver's
    // validateMenuItem agrees. Answers the new enabled state.
    bool updateMenuItem(MenuItem& item) const;

private:
    Object* delegate_ = nullptr;
    std::vector<Window*> windows_;
    Window* keyWindow_ = nullptr;
    Window* mainWindow_ = nullptr;
};

} // namespace moldra
