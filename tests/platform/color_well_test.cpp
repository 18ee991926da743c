// Colour wells and the shared colour panel: a click activates a well and
// brings the panel forward with the well's colour; a colour the user picks
// in the panel goes into the active well only, which sends its action; the
// opacity switch; deactivating every well of a view.
#include "platform/color_panel.h"
#include "platform/color_well.h"
#include "support/action_recorder.h"
#include "support/color_pick.h"

#include <QColorDialog>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace moldra {
namespace {

using test::ActionRecorder;
using test::pickInPanel;

struct TwoWells {
    TwoWells()
    {
        content.resize(200, 100);
        first = new ColorWell(&content);
        first->setGeometry(0, 0, 44, 28);
        first->setColor(Color::calibratedWhite(0.5f));
        first->setTargetAndAction(&target, "firstChanged:");
        nested = new QWidget(&content);
        nested->setGeometry(60, 0, 100, 60);
        auto* deeper = new QWidget(nested);
        second = new ColorWell(deeper);
        second->setGeometry(0, 0, 44, 28);
        second->setColor(Color::red());
        second->setTargetAndAction(&target, "secondChanged:");
    }
    ~TwoWells()
    {
        ColorPanel::shared().orderOut();
        ColorPanel::shared().setShowsAlpha(true);
    }
    void click(ColorWell* well) { QTest::mouseClick(well, Qt::LeftButton, {}, QPoint(20, 14)); }

    QWidget content;
    ColorWell* first = nullptr;
    QWidget* nested = nullptr;
    ColorWell* second = nullptr;
    ActionRecorder target;
};

TEST(ColorWell, AClickActivatesTheWellAndThePanelTakesItsColour)
{
    TwoWells w;
    w.click(w.first);
    ColorPanel& panel = ColorPanel::shared();
    EXPECT_TRUE(w.first->isActive());
    EXPECT_TRUE(panel.isVisible());
    EXPECT_TRUE(panel.color() == Color::calibratedWhite(0.5f));
    EXPECT_EQ(w.target.count(), 0u) << "activating sends nothing";

    pickInPanel(QStringLiteral("#ff8000"));
    ASSERT_EQ(w.target.count(), 1u);
    EXPECT_EQ(w.target.actions[0], "firstChanged:");
    EXPECT_EQ(w.target.senders[0], w.first);
    EXPECT_NEAR(w.first->color().redComponent(), 1.0f, 0.002f);
    EXPECT_NEAR(w.first->color().greenComponent(), 0.5f, 0.003f);
    EXPECT_NEAR(w.first->color().blueComponent(), 0.0f, 0.002f);

    // The second well takes over; the first hears the panel no more.
    w.click(w.second);
    EXPECT_FALSE(w.first->isActive());
    EXPECT_TRUE(w.second->isActive());
    EXPECT_TRUE(panel.color() == Color::red());
    pickInPanel(QStringLiteral("#0000ff"));
    ASSERT_EQ(w.target.count(), 2u);
    EXPECT_EQ(w.target.actions[1], "secondChanged:");
    EXPECT_NEAR(w.first->color().greenComponent(), 0.5f, 0.003f);
    EXPECT_NEAR(w.second->color().blueComponent(), 1.0f, 0.002f);

    // A second click on the active well lets it go.
    w.click(w.second);
    EXPECT_FALSE(w.second->isActive());
    pickInPanel(QStringLiteral("#00ff00"));
    EXPECT_EQ(w.target.count(), 2u);
}

TEST(ColorWell, SettingColoursFromTheProgramSendsNothing)
{
    TwoWells w;
    w.click(w.first);
    ColorPanel::shared().setColor(Color::blue());
    w.first->setColor(Color::yellow());
    EXPECT_EQ(w.target.count(), 0u);
    EXPECT_TRUE(w.first->color() == Color::yellow());
}

TEST(ColorWell, WithoutTheOpacityControlColoursComeOpaque)
{
    TwoWells w;
    ColorPanel& panel = ColorPanel::shared();
    w.first->setColor(Color::calibratedRGB(0, 0, 1, 0.25f));
    w.click(w.first);
    EXPECT_NEAR(panel.color().alpha(), 0.25f, 0.001f);
    EXPECT_TRUE(panel.widget()->testOption(QColorDialog::ShowAlphaChannel));

    panel.setShowsAlpha(false);
    EXPECT_FALSE(panel.widget()->testOption(QColorDialog::ShowAlphaChannel));
    EXPECT_EQ(panel.color().alpha(), 1.0f);
    pickInPanel(QStringLiteral("#ff0000"));
    ASSERT_EQ(w.target.count(), 1u);
    EXPECT_EQ(w.first->color().alpha(), 1.0f);
}

TEST(ColorWell, DeactivatingAViewReachesAWellNestedDeepInIt)
{
    TwoWells w;
    w.click(w.second);
    ASSERT_TRUE(w.second->isActive());
    deactivateAllWells(&w.content);
    EXPECT_FALSE(w.second->isActive());
    EXPECT_EQ(ColorPanel::shared().activeWell(), nullptr);

    // A well that goes away while active leaves the panel with none.
    w.click(w.first);
    delete w.first;
    EXPECT_EQ(ColorPanel::shared().activeWell(), nullptr);
    pickInPanel(QStringLiteral("#123456"));
    EXPECT_EQ(w.target.count(), 0u);
}

} // namespace
} // namespace moldra
