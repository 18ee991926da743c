// The product's inspector controller in the program: made by the launch with
// its progress steps, reached from the Inspector menu item, following the
// document window when asked to, and never holding on to a graphic that is
// gone.
#include "inspectors/inspector_panel_fixture.h"

#include "framework/defaults_helpers.h"
#include "framework/time_monitor.h"
#include "product/app_delegate_moldra.h"

#include "platform/menu.h"
#include "platform/menu_item.h"
#include "platform/notification_center.h"
#include "platform/panel.h"
#include "platform/window.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace moldra::test {
namespace {

// Exercises the inspector controller in two settings. The launch tests build it themselves, once
// through the delegate's launch and once directly with a progress value, then look for it through
// the application. The later tests take a ready controller and document from their fixture, act on
// the document and read the result back from the controller or its panel.
class TyphraControllerLaunchTest : public AppTyphraTest { };

TEST_F(TyphraControllerLaunchTest, TheLaunchMakesTheInspectorAndTheMenuItemShowsIt)
{
    AppDelegateMoldra::resetForTests();
    KNWriteDefaultBoolValue(QStringLiteral("StartWithDoc"), false);
    auto* delegate = dynamic_cast<AppDelegateMoldra*>(app->delegate());
    ASSERT_TRUE(delegate);
    delegate->applicationDidFinishLaunching(Notification {});
    auto* controller = dynamic_cast<TyphraController*>(app->inspector());
    ASSERT_TRUE(controller);
    ASSERT_TRUE(app->inspectorPanel());
    EXPECT_EQ(app->inspectorPanel()->title(), QStringLiteral("Inspector"));
    EXPECT_TRUE(controller->scaleRotInspector() && controller->lineInspector());
    EXPECT_TRUE(controller->sizeLocInspector());

    // Inspector... in the Tools menu brings the panel to the front.
    Menu* tools = typhra->mainMenu()->submenuOfItem(typhra->mainMenu()->itemWithTitle(QStringLiteral("Tools")));
    ASSERT_TRUE(tools);
    MenuItem* item = tools->itemWithTitle(QStringLiteral("Inspector..."));
    ASSERT_TRUE(item);
    // Taken off the screen first, so that the visibility checked below can come only from the menu
    // item's action and not from the launch.
    app->inspectorPanel()->orderOut();
    EXPECT_TRUE(app->sendAction(item->action(), nullptr, item));
    EXPECT_TRUE(app->inspectorPanel()->isVisible());
}

TEST_F(TyphraControllerLaunchTest, TheInspectorsAreMadeInTwelveProgressSteps)
{
    std::shared_ptr<TimeMonitor> monitor = TimeMonitor::new_();
    monitor->beginTiming(nullptr);
    auto controller = std::make_shared<TyphraController>();
    // Twelve steps carry this from 0.2 to 0.8, so they add 0.6 together, 0.05 a step on average.
    // Repeated float additions round, hence the tolerance.
    float done = 0.2f;
    controller->initInTimeMonitorDone(monitor.get(), &done);
    EXPECT_NEAR(done, 0.8f, 1e-5f);
    ASSERT_TRUE(monitor->titleTextField());
    EXPECT_EQ(monitor->titleTextField()->text(), QStringLiteral("Loading Scale Inspector..."));
    monitor->endTiming(nullptr);
    // Nothing in this test hands the controller to the application, so making or initialising it
    // must have done so.
    EXPECT_EQ(app->inspector(), controller.get());
}

class TyphraControllerTest : public InspectorPanelTest { };

TEST_F(TyphraControllerTest, ThePanelFollowsTheDocumentWhenAskedTo)
{
    Window* panel = controller->panel();
    Window* window = document->window();
    const Rect before = panel->frame();
    document->moveTools();
    EXPECT_EQ(panel->frame(), before) << "only with InspectorFollowsDoc";

    KNWriteDefaultBoolValue(QStringLiteral("InspectorFollowsDoc"), true);
    document->moveTools();
    const Rect frame = panel->frame();
    const Rect doc = window->frame();
    // The panel sits left of the document and overlaps it by one point: a document at x 300 and a
    // panel 250 wide give 51, with the panel's right edge at 301.
    EXPECT_FLOAT_EQ(frame.origin.x, doc.origin.x - frame.size.width + 1);
    // Origin plus height is compared, not the origins, because the two windows may differ in
    // height.
    EXPECT_FLOAT_EQ(frame.origin.y + frame.size.height, doc.origin.y + doc.size.height);
}

TEST_F(TyphraControllerTest, AGraphicThatIsGoneIsNoneToTheController)
{
    {
        // The block ends this test's own shared reference, which would otherwise keep the graphic
        // alive.
        const GraphicPtr box = put("Rectangle", Rect(100, 100, 144, 72));
        select(box);
        ASSERT_EQ(controller->selectedGraphic(), box.get());
        page()->delete_(nullptr);
        document->reset(nullptr); // the undo list lets the deleted graphic go
    }
    EXPECT_EQ(controller->selectedGraphic(), nullptr);
    // Both calls run with nothing selected and must not bring the old graphic back.
    controller->resetDefaultsAndDisplay(true);
    controller->loadValues();
    EXPECT_EQ(controller->selectedGraphic(), nullptr);
}

} // namespace
} // namespace moldra::test
