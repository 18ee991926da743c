// A panel: a window for tools and inspectors beside the documents. It never
// becomes main (commands keep acting on the document), it can float above
// the ordinary windows, and by default it leaves the screen while the
// application is inactive and comes back when it is active again.
//
// Coming on screen, a panel is first grown to what its controls ask for
// (sizeToContents), then placed: where it was when it last left the screen in
// this run; the first time, where its code placed it (Window::setFrame,
// setFrameOrigin, center), else beside the document window, clear of the
// other panels showing (platform/panel_placement.h). Either way it lies whole
// on the screen's visible area.
//
// Panels do not float unless told to. The program's choice between floating
// panels and ordinary windows (the user default "DontFloatPanels") is made
// by whoever makes the panel, with setFloatingPanel, and may be changed on
// open panels at any time.
#pragma once

#include "platform/window.h"

namespace moldra {

class Panel : public Window {
    MOLDRA_OBJECT(Panel)
public:
    // A panel without an on-screen side (see Window).
    Panel();
    Panel(const Rect& contentRect, unsigned styleMask);
    ~Panel() override;

    bool canBecomeMainWindow() const override { return false; }

    // A floating panel stays above the ordinary windows (a Qt tool window
    // that stays on top); otherwise the panel is an ordinary window.
    bool isFloatingPanel() const { return floating_; }
    void setFloatingPanel(bool floating);

    // True by default.
    bool hidesOnDeactivate() const { return hidesOnDeactivate_; }
    void setHidesOnDeactivate(bool hides) { hidesOnDeactivate_ = hides; }

    // A panel that becomes key only if needed does not take the keyboard
    // when Qt activates it; the program can still make it key. False by
    // default.
    bool becomesKeyOnlyIfNeeded() const { return keyOnlyIfNeeded_; }
    void setBecomesKeyOnlyIfNeeded(bool flag) { keyOnlyIfNeeded_ = flag; }

    // Whether the panel is off the screen only because the application is
    // inactive (and will come back when it is active again).
    bool isHiddenForDeactivation() const { return hiddenForDeactivation_; }

    // Ordering the panel by hand forgets that it was hidden for the
    // deactivation: a panel ordered out stays out.
    void orderFront() override;
    void orderOut() override;

    // Grows the panel to the size its content view's layout asks for (a
    // control added later included), keeping its top left corner; on screen
    // it stays whole on the visible area. Nothing without a layout.
    void sizeToContents();

protected:
    bool becomesKeyWhenActivated() const override { return !keyOnlyIfNeeded_ && canBecomeKeyWindow(); }

private:
    void placeForShowing();
    void observeActivation();
    void applicationResigned();
    void applicationBecameActive();

    bool floating_ = false;
    bool hidesOnDeactivate_ = true;
    bool keyOnlyIfNeeded_ = false;
    bool hiddenForDeactivation_ = false;
    bool shownBefore_ = false;
};

} // namespace moldra
