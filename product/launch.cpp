#include "product/launch.h"

#include "canvas/in_process_render.h"
#include "platform/notification_center.h"
#include "platform/qt_application.h"
#include "platform/window.h"
#include "product/app_delegate_moldra.h"
#include "product/app_typhra.h"

#include <QTimer>

namespace moldra {

int runMoldra(int argc, char** argv, const std::function<void(AppTyphra&)>& launched)
{
    keepHeapBetweenRenders();
    QtApplication qtApplication(argc, argv);
    AppTyphra application;
    if (!application.init())
        return 1;
    auto* delegate = dynamic_cast<AppDelegateMoldra*>(application.delegate());
    if (!delegate)
        return 1;
    delegate->applicationWillFinishLaunching(
        Notification {QStringLiteral("ApplicationWillFinishLaunchingNotification"), &application, {}});
    // The menu's window is there from the start: with it the application
    // can become active, which is what a launch that waits for activation
    // waits for.
    if (Window* menu = application.mainMenuWindow())
        menu->orderFront();
    QTimer::singleShot(0, &qtApplication, [&application, delegate, &launched] {
        delegate->applicationDidFinishLaunching(
            Notification {QStringLiteral("ApplicationDidFinishLaunchingNotification"), &application, {}});
        if (launched)
            launched(application);
    });
    return qtApplication.exec();
}

} // namespace moldra
