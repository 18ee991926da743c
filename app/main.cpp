// Moldra: the program a person starts. The application object is made and
// set up, its delegate installs the crash reporter before launching
// finishes, and the launch itself starts once the event loop runs (or waits
// for the first activation, when the user asked for that).
#include "platform/notification_center.h"
#include "platform/qt_application.h"
#include "platform/window.h"
#include "product/app_delegate_moldra.h"
#include "product/app_typhra.h"

#include <QTimer>

int main(int argc, char** argv)
{
    moldra::QtApplication qtApplication(argc, argv);
    moldra::AppTyphra application;
    if (!application.init())
        return 1;
    auto* delegate = dynamic_cast<moldra::AppDelegateMoldra*>(application.delegate());
    if (!delegate)
        return 1;
    delegate->applicationWillFinishLaunching(
        moldra::Notification {QStringLiteral("ApplicationWillFinishLaunchingNotification"), &application, {}});
    // The menu's window is there from the start: with it the application
    // can become active, which is what a launch that waits for activation
    // waits for.
    if (moldra::Window* menu = application.mainMenuWindow())
        menu->orderFront();
    QTimer::singleShot(0, &qtApplication, [&application, delegate] {
        delegate->applicationDidFinishLaunching(
            moldra::Notification {QStringLiteral("ApplicationDidFinishLaunchingNotification"), &application, {}});
    });
    return qtApplication.exec();
}
