// The shadow inspector on a page: the light placed in the shadow control
// with the mouse, the fields, the colour, the offset and the switches, each
// one undo step with its name; undo and redo bring the controls along.
#include "effect_inspector_fixture.h"

#include "inspectors/shadow_inspector.h"

#include "platform/button.h"
#include "platform/number_field.h"

#include "support/mouse_events.h"

#include <gtest/gtest.h>

namespace moldra::test {
namespace {

// Places the light in the shadow control with mouse events, works the fields, switches and colour
// well, and compares the graphic's shadow with the controls. Each test starts from one selected
// graphic whose shadow is switched on and stands at (1, 1). A drag moves through three stages: the
// press and the moves reach the fields, the release reaches the graphic as one change, and undo or
// redo then loads the controls again. Positions are taken from the control's centre, where 30
// pixels make a shadow offset of 1.
class ShadowInspectorTest : public EffectInspectorTest {
protected:
    void SetUp() override
    {
        EffectInspectorTest::SetUp();
        first = put(Rect(100, 100, 80, 50));
        first->changeUseShadow(true);
        select({ first });
        inspector = show<ShadowInspector>();
    }

    Point shadowOf(const MetaGraphic& g) const { return Point(g.shadX(), g.shadY()); }
    Point fields() const
    {
        return Point(inspector->xOffsetText()->floatValue(), inspector->yOffsetText()->floatValue());
    }
    // Divided by 2.0 so that an odd width or height keeps its half pixel; the expected offsets are
    // measured from this point.
    QPointF centre() const
    {
        return { inspector->shadowView()->width() / 2.0, inspector->shadowView()->height() / 2.0 };
    }

    std::shared_ptr<MetaGraphic> first;
    ShadowInspector* inspector = nullptr;
};

TEST_F(ShadowInspectorTest, TheLightIsPlacedWithTheMouseAndAppliedOnceAtTheRelease)
{
    EXPECT_EQ(fields(), Point(1, 1)) << "the graphic's shadow";
    const int steps = doneChanges();
    ShadowView* shadow = inspector->shadowView();
    const QPointF c = centre();
    // As the centre's y is half the height, height minus c.y() is c.y() again, and what is added
    // after it is the distance below the centre.
    press(shadow, QPointF(c.x() - 3, shadow->height() - c.y()));
    dragTo(shadow, QPointF(c.x() - 15, shadow->height() - c.y() + 30));
    // The pointer is 15 left of and 30 below the centre: 15 / 30 gives x 0.5 and 30 / 30 gives y
    // 1. The shadow falls away from the light, so left of the centre counts as positive x and
    // below it as positive y.
    EXPECT_EQ(fields(), Point(0.5f, 1)) << "the fields follow the light";
    EXPECT_EQ(shadowOf(*first), Point(1, 1));
    EXPECT_EQ(doneChanges(), steps);
    // 30 left of and 15 below the centre: the shadow goes right and up.
    release(shadow, QPointF(c.x() - 30, shadow->height() - c.y() + 15));
    // 30 left and 15 below give 30 / 30 = 1 and 15 / 30 = 0.5.
    EXPECT_EQ(shadowOf(*first), Point(1, 0.5f));
    EXPECT_EQ(doneChanges(), steps + 1);
    EXPECT_EQ(lastChangeName(), QStringLiteral("Shadow"));
    undo();
    EXPECT_EQ(shadowOf(*first), Point(1, 1));
    EXPECT_EQ(fields(), Point(1, 1));
    redo();
    EXPECT_EQ(fields(), Point(1, 0.5f));

    // Level with the centre: never a y of 0.
    drag(shadow, { c + QPointF(5, 5), c + QPointF(15, 0) });
    // 15 to the right gives -15 / 30 = -0.5; the y distance of 0 is replaced by 0.01.
    EXPECT_EQ(shadowOf(*first), Point(-0.5f, 0.01f));

    // A Command-click puts the light straight above.
    const int before = doneChanges();
    click(shadow, Qt::ControlModifier);
    EXPECT_EQ(shadowOf(*first), Point(0, -1));
    // The control's own values are read as well, since a click could change the graphic and leave
    // the light where it was.
    EXPECT_EQ(Point(shadow->xShear(), shadow->yShear()), Point(0, -1));
    EXPECT_EQ(doneChanges(), before + 1);
    EXPECT_EQ(lastChangeName(), QStringLiteral("Shadow"));
}

TEST_F(ShadowInspectorTest, EachControlIsOneUndoStepThatTheControlsFollow)
{
    // The shadow's colour is undone like every other setting.
    const int steps = doneChanges();
    // Kept before the pick, so that the undo is checked against the colour the graphic really had.
    // The components are compared within 0.002.
    const float blueBefore = first->shadColor().blueComponent();
    pickColor(inspector->colorWell(), QStringLiteral("#0000ff"));
    EXPECT_NEAR(first->shadColor().blueComponent(), 1.0f, 0.002f);
    EXPECT_NEAR(first->shadColor().redComponent(), 0.0f, 0.002f);
    EXPECT_EQ(doneChanges(), steps + 1);
    EXPECT_EQ(lastChangeName(), QStringLiteral("Shadow Color"));
    undo();
    EXPECT_NEAR(first->shadColor().blueComponent(), blueBefore, 0.002f);
    EXPECT_NEAR(inspector->colorWell()->color().blueComponent(), blueBefore, 0.002f);

    click(inspector->useOffsetSwitch());
    EXPECT_TRUE(first->useShadowOffset());
    EXPECT_EQ(lastChangeName(), QStringLiteral("Use Shadow Offset"));
    click(inspector->topCopySwitch());
    EXPECT_TRUE(first->shadowTopCopy());
    EXPECT_EQ(lastChangeName(), QStringLiteral("Shadow Top Copy"));
    // Typed beyond the slider's ends, which give way.
    type(inspector->offsetSlider()->textPal(), QStringLiteral("-42"));
    EXPECT_FLOAT_EQ(first->shadOff(), -42);
    EXPECT_EQ(lastChangeName(), QStringLiteral("Shadow Offset"));
    type(inspector->yOffsetText(), QStringLiteral("2.5"));
    EXPECT_EQ(shadowOf(*first), Point(1, 2.5f));
    EXPECT_EQ(lastChangeName(), QStringLiteral("Shadow"));
    EXPECT_EQ(inspector->shadowView()->yShear(), 2.5f) << "the control follows the field";
    // The five are the colour, the two switches, the offset and the y field. The colour still
    // counts although it was undone: undo does not lower this number.
    EXPECT_EQ(doneChanges(), steps + 5);

    // Four undos, one fewer than the changes counted, because the colour was already taken back
    // above.
    for (int step = 0; step < 4; ++step)
        undo();
    EXPECT_FALSE(first->useShadowOffset());
    EXPECT_FALSE(first->shadowTopCopy());
    EXPECT_FLOAT_EQ(first->shadOff(), 0);
    EXPECT_EQ(shadowOf(*first), Point(1, 1));
    EXPECT_EQ(inspector->useOffsetSwitch()->state(), 0);
    EXPECT_EQ(inspector->topCopySwitch()->state(), 0);
    EXPECT_FLOAT_EQ(inspector->offsetSlider()->floatValue(), 0);
}

TEST_F(ShadowInspectorTest, AYOfZeroIsAppliedAsAHundredthAndTheResetPutsTheDefaultBack)
{
    // The field must end up showing the 0.01 that was applied, not the 0 that was typed.
    type(inspector->yOffsetText(), QStringLiteral("0"));
    EXPECT_EQ(shadowOf(*first), Point(1, 0.01f));
    EXPECT_FLOAT_EQ(inspector->yOffsetText()->floatValue(), 0.01f);

    const int steps = doneChanges();
    // The action is sent by name and without a sender. It gives (1, -1), while a Command-click in
    // the control gives (0, -1).
    inspector->performAction("resetDefaults", nullptr);
    EXPECT_EQ(shadowOf(*first), Point(1, -1));
    EXPECT_EQ(fields(), Point(1, -1));
    EXPECT_EQ(doneChanges(), steps + 1);

    // Asked of the class by a name alone, with no selection involved; the answer differs from name
    // to name.
    EXPECT_TRUE(ShadowInspector::needsOffset(QStringLiteral("Jumpy")));
    EXPECT_FALSE(ShadowInspector::needsOffset(QStringLiteral("HAT")));
}

} // namespace
} // namespace moldra::test
