#include "platform/panel.h"

#include "platform/notification_center.h"
#include "platform/qt_application.h"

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
    Window::orderFront();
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
    Window::orderOut();
    hiddenForDeactivation_ = true;
}

void Panel::applicationBecameActive()
{
    if (!hiddenForDeactivation_)
        return;
    hiddenForDeactivation_ = false;
    Window::orderFront();
}

} // namespace moldra
