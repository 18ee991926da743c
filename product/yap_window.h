// The output window of the PostScript windows. Key equivalents reach the
// buttons of its content through Qt's shortcuts, as they would through the
// content view. It never becomes the main window: while it is key, the
// source window the user works in stays main, so that the run commands
// reach that window's code from the output window too.
#pragma once

#include "platform/window.h"

namespace moldra {

class YapWindow : public Window {
    MOLDRA_OBJECT(YapWindow)
public:
    YapWindow(const Rect& contentRect, unsigned styleMask) : Window(contentRect, styleMask) { }

    bool canBecomeMainWindow() const override { return false; }
};

} // namespace moldra
