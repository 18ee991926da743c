// The inspector panel's own size and place: sized to the inspector it shows
// every time (growing and shrinking), every control of that inspector whole
// inside it, the panel on the screen's visible area of a small and a large
// screen, and nothing moving under the pointer while a control is used.
#include "inspectors/inspector_panel_fixture.h"

#include "canvas/graphic_view_selection.h"
#include "effects/meta_graphic.h"
#include "platform/button.h"
#include "platform/matrix.h"
#include "platform/panel.h"
#include "platform/screen.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace moldra::test {
namespace {

class InspectorPanelLayoutTest : public InspectorPanelTest {
protected:
    void TearDown() override
    {
        setMainScreenVisibleFrameForTests(std::nullopt);
        InspectorPanelTest::TearDown();
    }

    // Each inspector of the panel with a graphic it inspects.
    struct Shown {
        const char* inspector;
        GraphicPtr graphic;
    };
    std::vector<Shown> everyInspector()
    {
        const GraphicPtr shape = put("MRectangle", Rect(60, 400, 160, 100));
        if (auto* meta = dynamic_cast<MetaGraphic*>(shape.get())) {
            meta->changeUseOutline(true);
            meta->changeUseFill(true);
            meta->changeUseMultiple(true);
            meta->changeUseSkew(true);
            meta->changeUseShadow(true);
            meta->getReadyToDisplay();
        }
        const GraphicPtr round = put("MRoundBox", Rect(260, 400, 120, 80));
        const GraphicPtr line = put("MLine", Rect(60, 300, 200, 40));
        const GraphicPtr box = put("BoxGraphic", Rect(300, 250, 120, 60));
        const GraphicPtr text = put("TYGraphic", Rect(60, 150, 200, 40));
        const GraphicPtr paragraph = put("TextGraphic", Rect(300, 120, 160, 60));
        return { { "View", nullptr }, { "Outline", shape }, { "Fill", shape }, { "Multiple", shape },
            { "Skew", shape }, { "Shadow", shape }, { "ScaleRot", shape }, { "SizeLoc", shape }, { "Align", shape },
            { "Graphic", line }, { "ObjectRadius", round }, { "BoxGraphic", box }, { "FontKern", text },
            { "Rose", text }, { "Radius", text }, { "TextGraphic", paragraph } };
    }

    void show(const Shown& step)
    {
        page()->deselectAll(nullptr);
        if (step.graphic)
            page()->selection().selectGraphic(step.graphic);
        controller->setGraphicView(page());
        controller->loadInspector(controller->child(QString::fromLatin1(step.inspector), 0));
        QApplication::processEvents();
    }

    // Every control shown lies whole inside the panel's contents.
    void expectWhole(const char* inspector)
    {
        QWidget* content = controller->panel()->contentView();
        const QRect inside = content->rect();
        for (QWidget* control : content->findChildren<QWidget*>()) {
            if (!control->isVisibleTo(content) || control->isWindow())
                continue;
            const QRect at(control->mapTo(content, QPoint(0, 0)), control->size());
            // A matrix's cells whole (the step buttons' "+" among them).
            if (auto* matrix = dynamic_cast<Matrix*>(control))
                EXPECT_TRUE(control->width() >= matrix->sizeHint().width()
                    && control->height() >= matrix->sizeHint().height())
                    << inspector << ": " << control->objectName().toStdString() << " is " << control->width() << "x"
                    << control->height() << " for cells of " << matrix->sizeHint().width() << "x"
                    << matrix->sizeHint().height();
            EXPECT_TRUE(inside.contains(at)) << inspector << ": " << control->metaObject()->className() << " "
                                             << control->objectName().toStdString() << " at " << at.x() << ","
                                             << at.y() << " " << at.width() << "x" << at.height();
        }
    }
};

// Ordered front for the first time, as at the launch, the panel shows its
// first inspector whole, not only the rows laid out before it was on screen.
TEST_F(InspectorPanelLayoutTest, AtTheLaunchThePanelShowsItsFirstInspectorWhole)
{
    QApplication::processEvents();
    ASSERT_TRUE(shown());
    ASSERT_TRUE(controller->panel()->isVisible());
    QWidget* content = controller->panel()->contentView();
    const QSize wanted = content->sizeHint().expandedTo(content->minimumSizeHint());
    EXPECT_NEAR(content->width(), wanted.width(), 8);
    EXPECT_NEAR(content->height(), wanted.height(), 8);
    EXPECT_GT(content->height(), 120) << "more than the mode buttons and a row";
    expectWhole("at the launch");
}

TEST_F(InspectorPanelLayoutTest, EachInspectorIsShownWholeInAPanelOfItsSizeOnTheScreen)
{
    // The visible areas of a 1280 x 800 and a 1600 x 1200 screen with a
    // desktop panel of 24 points at the top (y up).
    for (const Rect visible : { Rect(0, 0, 1280, 776), Rect(0, 0, 1600, 1176) }) {
        setMainScreenVisibleFrameForTests(visible);
        SCOPED_TRACE(testing::Message() << "screen " << visible.width() << "x" << visible.height());
        // The panel starts low on the screen, where a tall inspector would
        // reach past its bottom edge.
        controller->panel()->setFrameOrigin(Point(900, 40));
        for (const Shown& step : everyInspector()) {
            SCOPED_TRACE(step.inspector);
            show(step);
            ASSERT_TRUE(shown()) << step.inspector;
            EXPECT_EQ(shown()->inspectorName().isEmpty(), false);
            QWidget* content = controller->panel()->contentView();
            // The panel is sized to what it shows (the window's own frame
            // margins aside), larger or smaller each time.
            const QSize wanted = content->sizeHint().expandedTo(content->minimumSizeHint());
            EXPECT_NEAR(content->width(), wanted.width(), 8);
            EXPECT_NEAR(content->height(), wanted.height(), 8);
            expectWhole(step.inspector);
            const Rect frame = controller->panel()->frame();
            EXPECT_TRUE(containsRect(visible, frame))
                << "panel at " << frame.minX() << "," << frame.minY() << " " << frame.width() << "x" << frame.height();
        }
    }
}

TEST_F(InspectorPanelLayoutTest, UsingAControlNeitherResizesThePanelNorMovesTheControls)
{
    const GraphicPtr shape = put("MRectangle", Rect(60, 400, 160, 100));
    shape->changeUseFill(true);
    select(shape);
    controller->loadInspector(controller->outline());
    QApplication::processEvents();
    const Rect frame = controller->panel()->frame();
    auto* neon = control<Button>("NeonSwitch");
    auto* width = control<QWidget>("LineWidthView");
    ASSERT_TRUE(neon && width);
    const QPoint neonAt = neon->mapToGlobal(QPoint(0, 0));
    const QPoint widthAt = width->mapToGlobal(QPoint(0, 0));
    // Neon on shows its group; the fill switch off shows the fill-top choice.
    QTest::mouseClick(neon, Qt::LeftButton);
    ASSERT_TRUE(shape->useNeon());
    toggle("FillSwitch");
    ASSERT_FALSE(shape->useFill());
    ASSERT_EQ(shown(), controller->outline());
    QApplication::processEvents();
    EXPECT_EQ(controller->panel()->frame(), frame);
    EXPECT_EQ(neon->mapToGlobal(QPoint(0, 0)), neonAt);
    EXPECT_EQ(width->mapToGlobal(QPoint(0, 0)), widthAt);
}

} // namespace
} // namespace moldra::test
