// What a window tells its delegate and asks of it. A window's delegate is any
// Object; it hears from the window only when it also derives from
// WindowDelegate, and then only through the operations it overrides (the
// defaults agree with everything and do nothing).
#pragma once

#include "platform/geometry.h"

class QTextEdit;

namespace moldra {

class Object;
class Window;

class WindowDelegate {
public:
    virtual ~WindowDelegate() = default;

    // The user is resizing the window to `frameSize`; the answer is the size
    // the window takes. Not asked when the program sets the frame itself.
    virtual Size windowWillResizeToSize(Window& sender, Size frameSize) { return frameSize; }
    virtual void windowDidResize(Window& sender) { }
    virtual void windowDidMove(Window& sender) { }

    virtual void windowDidBecomeKey(Window& sender) { }
    virtual void windowDidResignKey(Window& sender) { }
    virtual void windowDidBecomeMain(Window& sender) { }
    virtual void windowDidResignMain(Window& sender) { }

    // Asked before the window closes at the user's request (its close button,
    // performClose); false keeps it open.
    virtual bool windowShouldClose(Window& sender) { return true; }
    // The window is about to leave the screen for good (it stays in the
    // application's window list until it is destroyed).
    virtual void windowWillClose(Window& sender) { }

    // A field editor of the delegate's own for `client`, or none to let the
    // window use its shared one. Not owned by the window.
    virtual QTextEdit* windowWillReturnFieldEditorToObject(Window& sender, Object* client) { return nullptr; }
};

} // namespace moldra
