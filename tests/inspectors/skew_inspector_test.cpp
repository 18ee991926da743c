// The skew inspector on a page: the skew control dragged with the mouse
// changes the selection once, at the release; the fields, the mirror and
// reset buttons are one undo step each, and undo and redo bring the
// controls along. A y shear of 0 never reaches a graphic.
#include "effect_inspector_fixture.h"

#include "inspectors/skew_inspector.h"

#include "platform/number_field.h"

#include "support/mouse_events.h"

#include <QTest>

#include <functional>

#include <gtest/gtest.h>

namespace moldra::test {
namespace {

// Drags in the skew control, types shears and clicks the mirror and reset buttons, then compares
// the graphic's shear with the fields and the control. Each test starts with one selected graphic
// that has its skew switched on and a shear of (0, 1). During a drag the fields follow the pointer
// while the graphic waits for the release, which is one undo step. The tests with buttons go on
// from the shear the step before left, so the order of their steps matters.
class SkewInspectorTest : public EffectInspectorTest {
protected:
    void SetUp() override
    {
        EffectInspectorTest::SetUp();
        first = put(Rect(100, 100, 80, 50));
        first->changeUseSkew(true);
        select({ first });
        inspector = show<SkewInspector>();
    }

    Point shearOf(const MetaGraphic& g) const { return Point(g.xShear(), g.yShear()); }
    Point fields() const
    {
        return Point(inspector->xOffsetText()->floatValue(), inspector->yOffsetText()->floatValue());
    }
    // Expected shears are distances from this point divided by 30; 2.0 keeps the half pixel of an
    // odd size.
    QPointF centre() const { return { inspector->skewView()->width() / 2.0, inspector->skewView()->height() / 2.0 }; }

    std::shared_ptr<MetaGraphic> first;
    SkewInspector* inspector = nullptr;
};

TEST_F(SkewInspectorTest, ADragChangesTheSelectionOnceAtTheRelease)
{
    const int steps = doneChanges();
    SkewView* skew = inspector->skewView();
    const QPointF c = centre();
    // Height minus c.y() is c.y() again, so the last number is the distance above the centre. Up
    // and right count as positive here.
    press(skew, QPointF(c.x() + 3, skew->height() - c.y() - 6));
    dragTo(skew, QPointF(c.x() + 9, skew->height() - c.y() - 21));
    // Mid-drag: the fields follow, the graphic does not.
    EXPECT_EQ(fields(), Point(0.3f, 0.7f));
    EXPECT_EQ(shearOf(*first), Point(0, 1));
    EXPECT_EQ(doneChanges(), steps);
    release(skew, QPointF(c.x() + 15, skew->height() - c.y() - 30));

    // 15 right and 30 above at the release: 15 / 30 = 0.5 and 30 / 30 = 1.
    EXPECT_EQ(shearOf(*first), Point(0.5f, 1));
    EXPECT_EQ(doneChanges(), steps + 1);
    EXPECT_EQ(lastChangeName(), QStringLiteral("Skew"));
    EXPECT_EQ(skew->xShear(), 0.5f);
    undo();
    EXPECT_EQ(shearOf(*first), Point(0, 1));
    EXPECT_EQ(fields(), Point(0, 1)) << "the controls reload after undo";
    EXPECT_EQ(skew->xShear(), 0.0f);
    redo();
    EXPECT_EQ(shearOf(*first), Point(0.5f, 1));
    EXPECT_EQ(fields(), Point(0.5f, 1));

    // Released level with the centre: never a y shear of 0.
    drag(skew, { c + QPointF(20, 20), c + QPointF(-12, 0) });
    // -12 / 30 gives -0.4, and the y distance of 0 becomes 0.01.
    EXPECT_EQ(shearOf(*first), Point(-0.4f, 0.01f));
}

TEST_F(SkewInspectorTest, FieldsAndButtonsAreOneStepEachWithTheirNames)
{
    type(inspector->xOffsetText(), QStringLiteral("0.4"));
    EXPECT_EQ(shearOf(*first), Point(0.4f, 1));
    EXPECT_EQ(lastChangeName(), QStringLiteral("Skew"));
    EXPECT_EQ(inspector->skewView()->xShear(), 0.4f) << "the control follows the field";

    // One button with the undo name it must leave and the shear on either side of the click.
    struct Case {
        const char* button;
        const char* name;
        Point before, after;
    };
    // The rows form a chain: every row ends with a redo, so its after is the before of the next
    // one. A row moved or added in the middle needs both neighbours to match. The first row begins
    // with the 0.4 typed above.
    const Case cases[] = {
        { "XReflectButton", "Skew X", Point(0.4f, 1), Point(-0.4f, 1) },
        { "YReflectButton", "Skew Y", Point(-0.4f, 1), Point(-0.4f, -1) },
        { "ResetButton", "Skew", Point(-0.4f, -1), Point(0, 1) },
        { "MirrorPlainButton", "Skew", Point(0, 1), Point(0, -1) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Read again for each row, so that the undo and redo of the rows before have no part in
        // the count.
        const int steps = doneChanges();
        click(panel->findChild<QWidget*>(QString::fromLatin1(c.button)));
        EXPECT_EQ(shearOf(*first), c.after);
        EXPECT_EQ(fields(), c.after);
        EXPECT_EQ(doneChanges(), steps + 1);
        EXPECT_EQ(lastChangeName(), QString::fromLatin1(c.name));
        undo();
        EXPECT_EQ(shearOf(*first), c.before);
        EXPECT_EQ(fields(), c.before);
        redo();
        EXPECT_EQ(shearOf(*first), c.after);
    }

    // A Command-click puts the box straight, as one step.
    const int steps = doneChanges();
    // The last row left the shear at (0, -1), so the straight box at (0, 1) is a real change.
    click(inspector->skewView(), Qt::ControlModifier);
    EXPECT_EQ(shearOf(*first), Point(0, 1));
    EXPECT_EQ(doneChanges(), steps + 1);
}

TEST_F(SkewInspectorTest, AYShearOfZeroIsAppliedAsAHundredthAndNoNumberIsRefusedSilently)
{
    type(inspector->yOffsetText(), QStringLiteral("0"));
    EXPECT_EQ(shearOf(*first), Point(0, 0.01f));
    EXPECT_FLOAT_EQ(inspector->yOffsetText()->floatValue(), 0.01f) << "the field shows what was applied";
    EXPECT_EQ(inspector->skewView()->yShear(), 0.01f);

    // A graphic that holds a y shear of 0 (read from an old file) mirrors
    // to 0.01, not to 0.
    const Point flat(0.2f, 0);
    first->changeXShearAndY(&flat);
    // The shear was set on the graphic directly, not through a control, so the inspector is told
    // to load it before the mirror button is clicked.
    inspector->takeValuesFromTYG(first.get());
    click(panel->findChild<QWidget*>(QStringLiteral("YReflectButton")));
    EXPECT_EQ(shearOf(*first), Point(0.2f, 0.01f));

    const int steps = doneChanges();
    // None of these is a finite number: 1e999 is beyond the range of a double, which ends near
    // 1.8e308. Both fields are tried, and neither may record a step or alter the shear.
    for (const char* text : { "inf", "nan", "-inf", "1e999" }) {
        type(inspector->xOffsetText(), QString::fromLatin1(text));
        type(inspector->yOffsetText(), QString::fromLatin1(text));
    }
    EXPECT_EQ(doneChanges(), steps);
    EXPECT_EQ(shearOf(*first), Point(0.2f, 0.01f));
}

TEST_F(SkewInspectorTest, WithSeveralSelectedTheFieldsKeepTheirValuesAndOneStepChangesAll)
{
    auto second = put(Rect(300, 100, 60, 60));
    // A shear that differs from the first graphic's in x and y, so that the undo below shows
    // whether each graphic got its own value back.
    const Point leaning(-0.6f, 0.8f);
    second->changeXShearAndY(&leaning);
    type(inspector->xOffsetText(), QStringLiteral("0.3"));
    select({ first, second });
    // The 0.3 typed for the first graphic and its y of 1 are still shown, not the second one's
    // (-0.6, 0.8).
    EXPECT_EQ(fields(), Point(0.3f, 1)) << "no single graphic: the controls keep their values";

    const int steps = doneChanges();
    click(panel->findChild<QWidget*>(QStringLiteral("MirrorPlainButton")));
    // Both end at the same shear although they began at (0.3, 1) and (-0.6, 0.8): this button sets
    // a fixed value and does not negate what is there.
    EXPECT_EQ(shearOf(*first), Point(0, -1));
    EXPECT_EQ(shearOf(*second), Point(0, -1));
    EXPECT_EQ(doneChanges(), steps + 1);
    undo();
    EXPECT_EQ(shearOf(*first), Point(0.3f, 1));
    EXPECT_EQ(shearOf(*second), leaning);
}

TEST_F(SkewInspectorTest, ANewGraphicTakesTheShearShown)
{
    type(inspector->xOffsetText(), QStringLiteral("0.7"));
    auto made = std::make_shared<MRectangle>();
    made->init();
    // The new graphic is not put on the page; it gets x from the typed 0.7 and y from the 1 the
    // field shows. The inspector returns itself.
    EXPECT_EQ(inspector->initializeGraphic(made.get()), inspector);
    EXPECT_EQ(shearOf(*made), Point(0.7f, 1));
}

} // namespace
} // namespace moldra::test
