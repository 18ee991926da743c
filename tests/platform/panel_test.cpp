#include "platform/application.h"
#include "platform/panel.h"
#include "platform/qt_application.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

namespace moldra {
namespace {

void applicationState(Qt::ApplicationState state)
{
    QApplicationStateChangeEvent event(state);
    QCoreApplication::sendEvent(qApp, &event);
}

TEST(Panel, HidesWhileTheApplicationIsInactiveUnlessToldNotTo)
{
    Application app;
    applicationState(Qt::ApplicationActive);
    const Rect frame(10, 10, 120, 80);
    Panel hides(frame, TitledWindowMask), stays(frame, TitledWindowMask), orderedOut(frame, TitledWindowMask);
    stays.setHidesOnDeactivate(false);
    hides.orderFront();
    stays.orderFront();
    orderedOut.orderFront();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(hides.widget()));

    applicationState(Qt::ApplicationInactive);
    EXPECT_FALSE(hides.isVisible());
    EXPECT_TRUE(hides.isHiddenForDeactivation());
    EXPECT_TRUE(stays.isVisible());
    EXPECT_FALSE(orderedOut.isVisible());
    // Put away while the application is inactive: it stays away.
    orderedOut.orderOut();

    applicationState(Qt::ApplicationActive);
    EXPECT_TRUE(hides.isVisible());
    EXPECT_FALSE(hides.isHiddenForDeactivation());
    EXPECT_TRUE(stays.isVisible());
    EXPECT_FALSE(orderedOut.isVisible());
}

TEST(Panel, FloatsOnlyWhenToldAndNeverBecomesMain)
{
    Application app;
    Panel panel(Rect(10, 10, 120, 80), TitledWindowMask | ClosableWindowMask);
    EXPECT_FALSE(panel.isFloatingPanel());
    EXPECT_TRUE(panel.hidesOnDeactivate());
    EXPECT_EQ(panel.widget()->windowType(), Qt::Window);

    panel.orderFront();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.widget()));
    panel.setFloatingPanel(true);
    EXPECT_TRUE(panel.widget()->isVisible()) << "changing the kind keeps the panel on screen";
    EXPECT_EQ(panel.widget()->windowType(), Qt::Tool);
    EXPECT_TRUE(panel.widget()->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(panel.widget()->windowFlags() & Qt::WindowCloseButtonHint);
    // The switch of the preferences ("DontFloatPanels") turns it back.
    panel.setFloatingPanel(false);
    EXPECT_EQ(panel.widget()->windowType(), Qt::Window);
    EXPECT_FALSE(panel.widget()->windowFlags() & Qt::WindowStaysOnTopHint);

    panel.makeKeyWindow();
    EXPECT_EQ(app.keyWindow(), &panel);
    EXPECT_EQ(app.mainWindow(), nullptr);
    EXPECT_EQ(ClassRegistry::find("Panel")->superclass()->name(), "Window");
}

} // namespace
} // namespace moldra
