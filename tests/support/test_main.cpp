// Test entry point: the program's own Qt application object (offscreen in
// CI), so that timers, delayed performs, events, widgets and the catching of
// exceptions that escape an event behave as in the program.
#include "platform/qt_application.h"

#include <QStandardPaths>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Settings and caches go to test folders, never to the user's real ones.
    QStandardPaths::setTestModeEnabled(true);
    moldra::QtApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
