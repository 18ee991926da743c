// The multiple-copies inspector on a page: the offset dragged in its
// control or typed, the number of copies, the colours, their step method
// and the reduction, each one undo step with its name.
#include "effect_inspector_fixture.h"

#include "inspectors/multiple_inspector.h"

#include "platform/color_well.h"
#include "platform/matrix.h"
#include "platform/number_field.h"

#include "support/mouse_events.h"

#include <gtest/gtest.h>

namespace moldra::test {
namespace {

// Each test starts from one selected graphic whose copies are switched on before the inspector
// loads it. An edit goes in through a control, and the tests then compare the graphic, the
// controls and the number of done changes, so a value that reaches only one of them fails.
class MultipleInspectorTest : public EffectInspectorTest {
protected:
    void SetUp() override
    {
        EffectInspectorTest::SetUp();
        first = put(Rect(100, 100, 80, 50));
        first->changeUseMultiple(true);
        select({ first });
        inspector = show<MultipleInspector>();
    }

    Point offsetOf(const MetaGraphic& g) const { return Point(g.deltaX(), g.deltaY()); }
    Point fields() const
    {
        return Point(inspector->xOffsetText()->floatValue(), inspector->yOffsetText()->floatValue());
    }

    std::shared_ptr<MetaGraphic> first;
    MultipleInspector* inspector = nullptr;
};

TEST_F(MultipleInspectorTest, TheOffsetDraggedIsAppliedOnceAtTheReleaseInWholePoints)
{
    MultipleView* offset = inspector->multipleView();
    const QPointF c(offset->width() / 2.0, offset->height() / 2.0);
    const int steps = doneChanges();
    // Mouse positions count y downwards from the top of the widget while the offset counts it
    // upwards, hence the height minus y. At the centre both give the same place. Moving 10 down
    // therefore shows a negative y, -3, in the fields.
    press(offset, QPointF(c.x(), offset->height() - c.y()));
    dragTo(offset, QPointF(c.x() + 16, offset->height() - c.y() + 10));
    EXPECT_EQ(fields(), Point(5, -3)) << "the fields follow the mouse";
    // The drag has not reached the graphic yet: it keeps its starting (1, -1), and no step is
    // counted before the release.
    EXPECT_EQ(offsetOf(*first), Point(1, -1));
    EXPECT_EQ(doneChanges(), steps);
    // 7 right and 4.4 up: 2.83 and 1.97 round down to (2, 1).
    release(offset, QPointF(c.x() + 7, offset->height() - c.y() - 4.4));
    EXPECT_EQ(offsetOf(*first), Point(2, 1));
    EXPECT_EQ(Point(offset->deltaX(), offset->deltaY()), Point(2, 1));
    EXPECT_EQ(doneChanges(), steps + 1);
    EXPECT_EQ(lastChangeName(), QStringLiteral("Multiple Offset"));
    undo();
    EXPECT_EQ(offsetOf(*first), Point(1, -1));
    EXPECT_EQ(fields(), Point(1, -1));
    EXPECT_EQ(Point(offset->deltaX(), offset->deltaY()), Point(1, -1));
}

TEST_F(MultipleInspectorTest, EachTypedOffsetIsAStepCarryingBothValues)
{
    const int steps = doneChanges();
    // Typing 3 in x makes (3, -1), with the y the graphic had, and typing 5 in y then makes (3,
    // 5). The two undos go back through the same pairs to (1, -1).
    type(inspector->xOffsetText(), QStringLiteral("3"));
    type(inspector->yOffsetText(), QStringLiteral("5"));
    EXPECT_EQ(offsetOf(*first), Point(3, 5));
    EXPECT_EQ(doneChanges(), steps + 2);
    undo();
    EXPECT_EQ(offsetOf(*first), Point(3, -1));
    undo();
    EXPECT_EQ(offsetOf(*first), Point(1, -1));
    EXPECT_EQ(fields(), Point(1, -1));
}

TEST_F(MultipleInspectorTest, EachControlIsOneUndoStepThatTheControlsFollow)
{
    const int steps = doneChanges();
    clickCell(inspector->stepMethodMatrix(), 2);
    EXPECT_EQ(first->multipleStepMethod(), 2);
    EXPECT_EQ(lastChangeName(), QStringLiteral("Multiple Interpolation"));
    pickColor(inspector->startColorWell(), QStringLiteral("#ff0000"));
    EXPECT_NEAR(first->multipleStartColor().redComponent(), 1.0f, 0.002f);
    EXPECT_EQ(lastChangeName(), QStringLiteral("Multiple Start Color"));
    pickColor(inspector->endColorWell(), QStringLiteral("#00ff00"));
    EXPECT_NEAR(first->multipleEndColor().greenComponent(), 1.0f, 0.002f);
    EXPECT_EQ(lastChangeName(), QStringLiteral("Multiple End Color"));
    // The reduction is undone like every other setting.
    type(inspector->reductionField(), QStringLiteral("0.25"));
    EXPECT_FLOAT_EQ(first->multipleReduction(), 0.25f);
    EXPECT_EQ(lastChangeName(), QStringLiteral("Multiple Reduction"));
    type(inspector->numberSlider()->textPal(), QStringLiteral("12"));
    EXPECT_EQ(first->number(), 12);
    EXPECT_EQ(lastChangeName(), QStringLiteral("Multiple Copies"));
    // The start was picked red and the end green, so after the flip the start has the green and
    // the end the red.
    click(panel->findChild<QWidget*>(QStringLiteral("FlipColorsButton")));
    EXPECT_NEAR(first->multipleStartColor().greenComponent(), 1.0f, 0.002f);
    EXPECT_NEAR(first->multipleEndColor().redComponent(), 1.0f, 0.002f);
    EXPECT_EQ(lastChangeName(), QStringLiteral("Flip Multiple Colors"));
    EXPECT_EQ(doneChanges(), steps + 6);

    // The undos run in the reverse order of the edits: flip first, then copies, then reduction,
    // each checked on both the graphic and its control.
    undo();
    EXPECT_NEAR(first->multipleStartColor().redComponent(), 1.0f, 0.002f);
    EXPECT_NEAR(inspector->startColorWell()->color().redComponent(), 1.0f, 0.002f);
    undo();
    EXPECT_EQ(first->number(), 4);
    EXPECT_EQ(inspector->numberSlider()->intValue(), 4);
    undo();
    EXPECT_FLOAT_EQ(first->multipleReduction(), 0);
    EXPECT_FLOAT_EQ(inspector->reductionField()->floatValue(), 0);
    // These three take back the end colour, the start colour and the step method, which was the
    // first edit, so tag 0 returns last.
    undo();
    undo();
    undo();
    EXPECT_EQ(first->multipleStepMethod(), 0);
    EXPECT_EQ(inspector->stepMethodMatrix()->selectedTag(), 0);
}

TEST_F(MultipleInspectorTest, TypedCountsPassTheSliderUpToWhatTheGraphicsKeep)
{
    type(inspector->numberSlider()->textPal(), QStringLiteral("80"));
    EXPECT_EQ(first->number(), 80) << "above the slider's 50";
    // A count above the limit is cut to it, not refused, and the field is rewritten to match.
    type(inspector->numberSlider()->textPal(), QStringLiteral("5000"));
    EXPECT_EQ(first->number(), kEffectCountLimit);
    EXPECT_EQ(inspector->numberSlider()->textPal()->intValue(), kEffectCountLimit) << "the field shows what applies";
    // Counted after the accepted entries, so that only the refused 0 is measured; it leaves the
    // limit in place.
    const int steps = doneChanges();
    type(inspector->numberSlider()->textPal(), QStringLiteral("0"));
    EXPECT_EQ(doneChanges(), steps) << "fewer than one copy is refused";
    EXPECT_EQ(first->number(), kEffectCountLimit);
}

TEST_F(MultipleInspectorTest, WithSeveralSelectedTheControlsKeepTheirValuesAndOneStepChangesAll)
{
    auto second = put(Rect(300, 100, 60, 60));
    second->changeNumber(9);
    select({ first, second });
    // The control goes on showing the 4 of the first graphic, not the 9 of the second.
    EXPECT_EQ(inspector->numberSlider()->intValue(), 4);
    type(inspector->numberSlider()->textPal(), QStringLiteral("6"));
    EXPECT_EQ(first->number(), 6);
    EXPECT_EQ(second->number(), 6);
    // The single step holds each graphic's own earlier count, so one undo brings back 4 and 9
    // rather than one number for both.
    undo();
    EXPECT_EQ(first->number(), 4);
    EXPECT_EQ(second->number(), 9);
}

} // namespace
} // namespace moldra::test
