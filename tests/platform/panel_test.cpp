#include "platform/application.h"
#include "platform/panel.h"
#include "platform/panel_placement.h"
#include "platform/qt_application.h"
#include "platform/screen.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <vector>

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


// A panel whose controls ask for more room than it was made with.
QWidget* columnOfButtons(int count)
{
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    for (int i = 0; i < count; ++i)
        layout->addWidget(new QPushButton(QStringLiteral("Button %1").arg(i), content));
    return content;
}

class PanelPlacement : public ::testing::Test {
protected:
    void SetUp() override { setMainScreenVisibleFrameForTests(visible); }
    void TearDown() override { setMainScreenVisibleFrameForTests(std::nullopt); }

    const Rect visible { 0, 40, 1280, 760 };
    Application app;
};

TEST_F(PanelPlacement, OpensGrownToItsControlsBesideTheDocumentClearOfPanelsAndWholeOnScreen)
{
    // The document fills the right of the screen; a panel stands at its left.
    Window document(Rect(500, 40, 780, 700), TitledWindowMask | ResizableWindowMask);
    document.makeKeyAndOrderFront();
    Panel inspector(Rect(0, 0, 300, 400), TitledWindowMask);
    inspector.orderFront();
    EXPECT_TRUE(containsRect(visible, inspector.frame()));
    EXPECT_FALSE(intersectsRect(inspector.frame(), document.frame())) << "beside the document";

    std::vector<std::unique_ptr<Panel>> panels;
    for (int i = 0; i < 4; ++i) {
        auto panel = std::make_unique<Panel>(Rect(0, 0, 120, 40), TitledWindowMask | ClosableWindowMask);
        panel->setContentView(columnOfButtons(3 + i));
        panel->orderFront();
        const QWidget* content = panel->contentView();
        EXPECT_GE(content->height(), content->minimumSizeHint().height()) << "panel " << i;
        EXPECT_TRUE(containsRect(visible, panel->frame())) << "panel " << i;
        EXPECT_FALSE(intersectsRect(panel->frame(), inspector.frame())) << "panel " << i;
        for (const auto& before : panels)
            EXPECT_FALSE(intersectsRect(panel->frame(), before->frame())) << "panel " << i;
        panels.push_back(std::move(panel));
    }

    // Moved by the user, put away and shown again: where it was last.
    Panel& moved = *panels.front();
    moved.setFrameOrigin(Point(600, 300));
    moved.orderOut();
    moved.orderFront();
    EXPECT_EQ(moved.frame().origin, Point(600, 300));
    // Moved off the screen's visible area: back whole on it.
    moved.orderOut();
    moved.setFrameOrigin(Point(1250, 0));
    moved.orderFront();
    EXPECT_TRUE(containsRect(visible, moved.frame()));

    // Controls added while it shows grow it.
    Panel& growing = *panels.back();
    const float before = growing.frame().height();
    growing.contentView()->layout()->addWidget(columnOfButtons(4));
    // Qt shows a widget added to a window on screen from the event loop.
    QCoreApplication::processEvents();
    growing.sizeToContents();
    EXPECT_GT(growing.frame().height(), before);
    EXPECT_TRUE(containsRect(visible, growing.frame()));
}

TEST_F(PanelPlacement, KeepsThePlaceItsCodeGave)
{
    Panel centred(Rect(0, 0, 200, 100), TitledWindowMask);
    centred.center();
    const Rect placed = centred.frame();
    centred.orderFront();
    EXPECT_EQ(centred.frame(), placed);
    Panel given(Rect(30, 500, 200, 100), TitledWindowMask);
    given.orderFront();
    EXPECT_EQ(given.frame().origin, Point(30, 500));
}

TEST(PanelPlacementRule, WithoutRoomBesideTheDocumentCoversLeast)
{
    const Rect screen(0, 0, 800, 600);
    const Rect document(0, 0, 800, 600);
    // One panel fills the screen's left half.
    const std::vector<Rect> panels { Rect(0, 0, 400, 600) };
    const Rect placed = framePlacedBeside(Size(300, 200), document, panels, screen, 20);
    EXPECT_TRUE(containsRect(Rect(0, 0, 800, 580), placed));
    EXPECT_FALSE(intersectsRect(placed, panels.front()));
    // Larger than the screen: cut to it, at its top left.
    const Rect huge = framePlacedBeside(Size(900, 700), document, {}, screen, 20);
    EXPECT_EQ(huge, Rect(0, 0, 800, 580));
}

// A free place between panels, away from the document's sides and the
// screen's, is found beside a panel.
TEST(PanelPlacementRule, FindsTheRoomLeftBetweenPanels)
{
    const Rect screen(0, 0, 1000, 800);
    // Columns at both sides of the screen: the room is between them.
    const std::vector<Rect> panels { Rect(0, 0, 300, 800), Rect(700, 0, 300, 800) };
    const Rect placed = framePlacedBeside(Size(200, 250), Rect(), panels, screen, 20);
    EXPECT_TRUE(containsRect(Rect(0, 0, 1000, 780), placed));
    const Rect withTitle(placed.origin, Size(placed.width(), placed.height() + 20));
    for (const Rect& panel : panels)
        EXPECT_FALSE(intersectsRect(withTitle, panel))
            << placed.minX() << "," << placed.minY() << " " << placed.width() << "x" << placed.height();
}

} // namespace
} // namespace moldra
