#include "framework/app_delegate_kestrin.h"

#include "framework/app_kestrin.h"
#include "platform/menu_item.h"
#include "platform/notification_center.h"
#include "platform/window.h"

#include <cstdio>

namespace moldra {

MOLDRA_DEFINE_CLASS(AppDelegateKestrin, Responder, 0,
    info.addAction("centerText:", actionOf(&AppDelegateKestrin::centerText));
    info.addAction("leftJustifyText:", actionOf(&AppDelegateKestrin::leftJustifyText));
    info.addAction("rightJustifyText:", actionOf(&AppDelegateKestrin::rightJustifyText));)

AppDelegateKestrin::~AppDelegateKestrin()
{
    if (observing_)
        NotificationCenter::defaultCenter().removeObserver(this);
}

void AppDelegateKestrin::openCommandLineFiles()
{
    std::fputs("AppDelegateKN subclass should implement\n", stdout);
    std::fflush(stdout);
}

void AppDelegateKestrin::applicationDidFinishLaunching(const Notification& notification)
{
    NotificationCenter& center = NotificationCenter::defaultCenter();
    auto handler = [this](const Notification& n) { powerOff(n); };
    center.addObserver(this, handler, WorkspaceWillPowerOffNotification, notification.object);
    center.addObserver(this, handler, WorkspaceDidTerminateApplicationNotification, notification.object);
    observing_ = true;
}

void AppDelegateKestrin::powerOff(const Notification&)
{
    if (AppKestrin* app = AppKestrin::shared())
        app->cleanUpWorld();
}

Object* AppDelegateKestrin::fieldEditorInMainWindow() const
{
    AppKestrin* app = AppKestrin::shared();
    if (!app || !documentInWindow(app->mainWindow()))
        return nullptr;
    // Windows keep no field editor yet, so no text is ever being edited in
    // one; the text graphics edit in place through their own editor.
    return nullptr;
}

void AppDelegateKestrin::setAlignment(int alignment)
{
    Object* editor = fieldEditorInMainWindow();
    if (!editor)
        return;
    (void)alignment;
}

void AppDelegateKestrin::centerText(Object*)
{
    setAlignment(2);
}

void AppDelegateKestrin::leftJustifyText(Object*)
{
    setAlignment(0);
}

void AppDelegateKestrin::rightJustifyText(Object*)
{
    setAlignment(1);
}

bool AppDelegateKestrin::validateMenuItem(MenuItem& item)
{
    static const char* const textActions[] = {"centerText:",    "leftJustifyText:", "rightJustifyText:",
                                              "setBlackText:",  "setDarkGrayText:", "setLightGrayText:",
                                              "setWhiteText:"};
    for (const char* action : textActions)
        if (item.action() == action)
            return fieldEditorInMainWindow() != nullptr;
    return true;
}

} // namespace moldra
