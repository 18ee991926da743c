// The rose and radius inspectors with real events, and the panel's choice
// of inspector for Super Text: each control changes the selected Super
// Text in one undo step by its name, the fields keep to what the layouts
// can draw, and the page matches a full render.
#include "inspectors/super_text_panel_fixture.h"

#include "framework/slider_dual_acting.h"
#include "inspectors/radius_inspector.h"
#include "inspectors/rose_inspector.h"

#include "platform/button.h"
#include "platform/color_well.h"
#include "platform/matrix.h"
#include "platform/number_field.h"

#include "support/color_pick.h"
#include "support/typing.h"

#include <QLineEdit>
#include <QTest>

namespace moldra::test {
namespace {

// The tests follow a Super Text from the page to the inspector its layout brings up, through edits
// by typing and clicking, and back through undo. After larger edits and undos the page is compared
// with a full render, so a part left stale shows up as a difference.
class RoseRadiusInspectorTest : public SuperTextPanelTest { };

TEST_F(RoseRadiusInspectorTest, TheRoseInspectorChangesTheRoseStepByStep)
{
    const auto rose = putSuperText(QStringLiteral("Petal"), TYGraphic::Rose, Point(300, 300));
    select(rose);
    auto* inspector = dynamic_cast<RoseInspector*>(shown());
    ASSERT_TRUE(inspector) << "a rose shows the rose inspector";
    EXPECT_EQ(panelTitle(), QStringLiteral("Rose"));
    EXPECT_EQ(inspector->numberSlider()->intValue(), rose->numberRoseCopies());

    // Petals above the slider's end are taken, none below one.
    type("PetalsSliderField", QStringLiteral("40"));
    EXPECT_EQ(rose->numberRoseCopies(), 40);
    EXPECT_EQ(lastChangeName(), QStringLiteral("Number Petals"));
    type("PetalsSliderField", QStringLiteral("0"));
    EXPECT_EQ(rose->numberRoseCopies(), 40);
    // The angle stays within a turn either way.
    const int steps = doneChanges();
    // The 400 ends as 360 and adds no step, so undoing the -90 typed next returns to 360.
    type("RoseAngleSliderField", QStringLiteral("400"));
    EXPECT_FLOAT_EQ(rose->roseAngle(), 360);
    EXPECT_EQ(doneChanges(), steps);
    type("RoseAngleSliderField", QStringLiteral("-90"));
    EXPECT_FLOAT_EQ(rose->roseAngle(), -90);
    EXPECT_EQ(lastChangeName(), QStringLiteral("Rose Angle"));
    expectPageIsFullRender("a quarter turn of petals");
    undo();
    EXPECT_FLOAT_EQ(rose->roseAngle(), 360);
    EXPECT_EQ(rose->numberRoseCopies(), 40) << "only the angle goes back";
    redo();

    QTest::mouseClick(inspector->endGray(), Qt::LeftButton);
    pickInPanel(QStringLiteral("#ff0000"));
    EXPECT_NEAR(rose->roseEndColor().redComponent(), 1.0f, 0.002f);
    EXPECT_EQ(lastChangeName(), QStringLiteral("Color"));
    // Read after the red was picked, so end is that red. The flip and its undo can then be
    // compared exactly with the graphic's own colours instead of within a tolerance.
    const Color start = rose->roseStartColor();
    const Color end = rose->roseEndColor();
    clickButton("FlipColorsButton");
    EXPECT_EQ(rose->roseStartColor(), end);
    EXPECT_EQ(rose->roseEndColor(), start);
    EXPECT_EQ(inspector->startGray()->color(), end);
    EXPECT_EQ(lastChangeName(), QStringLiteral("Flip Rose Colors"));
    clickCell(inspector->roseMethodMatrix(), 1);
    EXPECT_EQ(rose->roseStepMethod(), 1);
    EXPECT_EQ(lastChangeName(), QStringLiteral("Rose Step Method"));
    expectPageIsFullRender("flipped and stepped");

    // The first undo takes back the step method and the second the flip. The picked red is an
    // earlier step and stays at the end.
    undo();
    undo();
    EXPECT_EQ(rose->roseStartColor(), start);
    EXPECT_EQ(rose->roseEndColor(), end);
    EXPECT_EQ(inspector->endGray()->color(), end) << "undo reloads the wells";
    expectPageIsFullRender("undone");
}

TEST_F(RoseRadiusInspectorTest, TheRadiusInspectorTakesOnlyPositiveRadii)
{
    const auto circle = putSuperText(QStringLiteral("All round the circle"), TYGraphic::FullCircle, Point(300, 300));
    select(circle);
    auto* inspector = dynamic_cast<RadiusInspector*>(shown());
    ASSERT_TRUE(inspector) << "a circle shows the radius inspector";
    EXPECT_EQ(panelTitle(), QStringLiteral("Radius"));
    EXPECT_TRUE(inspector->useDefaultRadiusSwitch()->state());

    clickButton("UseDefaultRadiusSwitch");
    EXPECT_FALSE(circle->useDefaultRadius());
    EXPECT_EQ(lastChangeName(), QStringLiteral("Use Default Radius"));
    // Beyond the slider's range either way, but never 0 or below.
    for (const char* typed : { "300", "5" }) {
        // The order matters: 5 comes last, and the refused entries below have to leave exactly
        // that.
        type("RadiusSliderField", QString::fromLatin1(typed));
        EXPECT_FLOAT_EQ(circle->radius(), QByteArray(typed).toFloat());
        EXPECT_EQ(lastChangeName(), QStringLiteral("Radius"));
    }
    const int steps = doneChanges();
    for (const char* typed : { "0", "-20" }) {
        type("RadiusSliderField", QString::fromLatin1(typed));
        EXPECT_FLOAT_EQ(circle->radius(), 5) << typed;
    }
    EXPECT_EQ(doneChanges(), steps);
    // Stepped down below the range's end, the slider comes back.
    Matrix* stepButtons = nullptr;
    // The step buttons are looked up among the slider's siblings, and the first Matrix found is
    // used.
    for (QObject* child : inspector->radiusSlider()->parentWidget()->children())
        if (!stepButtons)
            stepButtons = dynamic_cast<Matrix*>(child);
    // Cell 0 steps the radius down. Starting from 5, six clicks must still end above 0; the checks
    // ask for no exact value, on the circle or on the slider.
    for (int i = 0; i < 6; ++i)
        clickCell(stepButtons, 0);
    EXPECT_GT(circle->radius(), 0);
    EXPECT_GT(inspector->radiusSlider()->floatValue(), 0);
    type("RadiusSliderField", QStringLiteral("120"));
    expectPageIsFullRender("a wide circle");

    clickButton("AutoCenterSwitch");
    EXPECT_EQ(lastChangeName(), QStringLiteral("Auto Center"));
    // These take back the centring and then the radius of 120. The slider is compared with the
    // circle's own radius, because the value left by the step buttons is not fixed here.
    undo();
    undo();
    EXPECT_FLOAT_EQ(inspector->radiusSlider()->floatValue(), circle->radius());
    expectPageIsFullRender("undone");
}

TEST_F(RoseRadiusInspectorTest, TheLayoutChoosesTheInspectorOfASuperText)
{
    const auto straight = putSuperText(QStringLiteral("Plain"), TYGraphic::Straight, Point(150, 150));
    const auto rose = putSuperText(QStringLiteral("Rose"), TYGraphic::Rose, Point(400, 150));
    const auto arc = putSuperText(QStringLiteral("Arc"), TYGraphic::InnerArc, Point(150, 450));
    const auto box = put("MRectangle", Rect(350, 400, 100, 60));
    rose->changeUseFill(true);
    const struct {
        std::shared_ptr<Graphic> graphic;
        const char* inspector;
    } cases[] = {
        { straight, "FontKern" },
        { rose, "Rose" }, // even with a fill
        { arc, "Radius" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.inspector);
        // The plain rectangle is selected first in each pass, so the inspector expected next is
        // not already on show. Without it the check after the selection could pass with nothing
        // having changed.
        select(box);
        EXPECT_NE(shown(), controller->existingChild(QString::fromLatin1(c.inspector)));
        // Made while another Super Text was shown, it would remember that inspector.
        c.graphic->setLastFirstInspector(nullptr);
        select(c.graphic);
        EXPECT_EQ(shown(), controller->existingChild(QString::fromLatin1(c.inspector)));
        // FontKern applies to each of the three texts, while Rose and Radius apply only to their
        // own layout. For the straight text both of them are therefore refused.
        for (const char* other : { "FontKern", "Rose", "Radius" })
            EXPECT_EQ(controller->appliesTo(controller->child(QString::fromLatin1(other), 0), c.graphic.get()),
                QLatin1String(other) == QLatin1String("FontKern") || QLatin1String(other) == QLatin1String(c.inspector))
                << other;
        EXPECT_FALSE(controller->appliesTo(controller->child(QString::fromLatin1(c.inspector), 0), box.get()));
    }
    // The Super Text button shows the Super Text inspector, whatever the layout.
    clickCell(controller->tagLineRotMatrix(), 0);
    // The arc was selected last and showed Radius, so the click has a real change to make.
    EXPECT_EQ(shown(), controller->existingChild(QStringLiteral("FontKern")));
}

TEST_F(RoseRadiusInspectorTest, AServicesCallMakesSuperTextInTheLayoutItNames)
{
    // A call without a layout or without a text returns 0 and puts nothing on the page.
    EXPECT_EQ(controller->createNewTextEffectWithIn(QString(), QStringLiteral("Text"), page()), 0);
    EXPECT_EQ(controller->createNewTextEffectWithIn(QStringLiteral("3"), QString(), page()), 0);
    EXPECT_TRUE(page()->graphics().empty());
    EXPECT_EQ(controller->createNewTextEffectWithIn(QStringLiteral("3"), QStringLiteral("Served"), page()), 1);
    ASSERT_EQ(page()->graphics().size(), 1u);
    auto* made = dynamic_cast<TYGraphic*>(page()->graphics().front().get());
    ASSERT_TRUE(made);
    EXPECT_EQ(made->stringValue(), QStringLiteral("Served"));
    EXPECT_EQ(made->effect(), TYGraphic::InnerArc);
    // The 3 names the inner arc, and it is also the tag the mode matrix ends on.
    EXPECT_EQ(superTextInspector()->modeMatrix()->selectedTag(), 3);
    expectPageIsFullRender("served");
}

TEST_F(RoseRadiusInspectorTest, ResettingTheDefaultsStraightensAndUnkernsASuperTextUndoably)
{
    const auto rose = putSuperText(QStringLiteral("Reset"), TYGraphic::Rose, Point(300, 300));
    rose->changeUseKern(true);
    // One kern for each of the five letters of the text, so kernForWhere(4) is the last one, 5,
    // when the undo brings them back.
    rose->setKernArray({ 1, 2, 3, 4, 5 });
    select(rose);
    // The Super Text inspector is brought up so that its mode matrix can be read before and after
    // the reset.
    controller->hideShowFontKern(nullptr);
    ASSERT_EQ(superTextInspector()->modeMatrix()->selectedTag(), TYGraphic::Rose);

    // The reset makes two steps, Text Path and then Clear Kerning on top. The first undo therefore
    // brings back the kerning and leaves Text Path as the last change, and the second brings back
    // the rose layout.
    controller->resetDefaultsAndDisplay(true);
    EXPECT_EQ(rose->effect(), TYGraphic::Straight);
    EXPECT_FALSE(rose->useKern());
    EXPECT_EQ(superTextInspector()->modeMatrix()->selectedTag(), TYGraphic::Straight);
    EXPECT_EQ(lastChangeName(), QStringLiteral("Clear Kerning"));
    expectPageIsFullRender("reset");
    undo();
    EXPECT_TRUE(rose->useKern());
    EXPECT_FLOAT_EQ(rose->kernForWhere(4), 5);
    EXPECT_EQ(lastChangeName(), QStringLiteral("Text Path"));
    undo();
    EXPECT_EQ(rose->effect(), TYGraphic::Rose);
    expectPageIsFullRender("reset undone");
}

} // namespace
} // namespace moldra::test
