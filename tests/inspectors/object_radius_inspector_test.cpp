// The corner radius inspector on a real page: it shows a rounded box's
// radius in points or as a whole percentage of half its shorter side; a
// number typed or a mode chosen changes the selected boxes as one "Radius"
// step that keeps radius and mode together; the controls show the radius
// the box took; a new box takes the mode and the number in that mode.
#include "page_inspector_fixture.h"

#include "support/typing.h"

#include "canvas/graphic_view_kestrin.h"
#include "effects/effect_shapes.h"
#include "support/effect_shape.h"
#include "framework/slider_dual_acting.h"
#include "graphics/graphic.h"
#include "inspectors/object_radius_inspector.h"
#include "platform/matrix.h"
#include "platform/number_field.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace moldra::test {
namespace {

class ObjectRadiusInspectorTest : public PageInspectorTest {
protected:
    void SetUp() override
    {
        PageInspectorTest::SetUp();
        box = effectShape<MRoundBox>(Rect(100, 100, 100, 60));
        const float fifteen = 15;
        box->changeRadius(&fifteen);
        page->insertGraphic(box);
        select({ box });
        show(inspector);
    }

    NumberField* field() { return controlOf<NumberField>(inspector, "radiusField"); }
    Matrix* modes() { return inspector.absoluteRelativeMatrix(); }
    float shown() const { return inspector.radiusSlider()->floatValue(); }
    // Half the shorter side of a box's bounds: what a relative radius is a
    // fraction of.
    static float half(const Graphic& g) { return std::min(g.bounds().size.width, g.bounds().size.height) / 2; }

    ObjectRadiusInspector inspector;
    std::shared_ptr<MRoundBox> box;
};

TEST_F(ObjectRadiusInspectorTest, TheRadiusShowsInPointsOrInWholePercent)
{
    EXPECT_EQ(modes()->selectedTag(), 0);
    EXPECT_EQ(shown(), 15);
    box->changeRadiusIsRelative(true);
    reload(inspector);
    EXPECT_EQ(modes()->selectedTag(), 1);
    EXPECT_EQ(shown(), std::floor(15 / half(*box) * 100 + 0.5f));
    EXPECT_NEAR(shown(), 50, 2) << "about 15 of 30";
    // A fraction of 0.125 rounds half up to 13.
    const float eighth = 0.125f;
    box->changeRelativeRadius(&eighth);
    reload(inspector);
    EXPECT_EQ(shown(), 13);
}

TEST_F(ObjectRadiusInspectorTest, ANumberTypedIsOneRadiusStep)
{
    const int before = steps();
    typeAndReturn(field(), "22");
    EXPECT_EQ(box->radius(), 22);
    EXPECT_EQ(steps(), before + 1);
    EXPECT_EQ(lastStep(), "Radius");
    undo();
    EXPECT_EQ(box->radius(), 15);
    redo();
    EXPECT_EQ(box->radius(), 22);

    // In percent: 40 % of half the shorter side.
    box->changeRadiusIsRelative(true);
    reload(inspector);
    typeAndReturn(field(), "40");
    EXPECT_FLOAT_EQ(box->radius(), 0.4f * half(*box));
}

TEST_F(ObjectRadiusInspectorTest, TheModeIsRecordedWithTheRadius)
{
    typeAndReturn(field(), "20");
    const int before = steps();
    clickCell(modes(), 0, 1);
    EXPECT_TRUE(box->radiusIsRelative());
    EXPECT_FLOAT_EQ(box->radius(), 0.2f * half(*box));
    EXPECT_EQ(steps(), before + 1);
    EXPECT_EQ(lastStep(), "Radius");
    undo();
    EXPECT_EQ(box->radius(), 20);
    EXPECT_FALSE(box->radiusIsRelative()) << "undo puts the mode back too";
    redo();
    EXPECT_TRUE(box->radiusIsRelative());
    EXPECT_FLOAT_EQ(box->radius(), 0.2f * half(*box));

    clickCell(modes(), 0, 0);
    EXPECT_FALSE(box->radiusIsRelative());
    EXPECT_EQ(box->radius(), 20) << "the number in points";
}

TEST_F(ObjectRadiusInspectorTest, TheControlsShowTheRadiusTheBoxTook)
{
    typeAndReturn(field(), "-5");
    EXPECT_EQ(box->radius(), 0);
    EXPECT_EQ(shown(), 0);
    EXPECT_EQ(field()->text(), "0");
}

TEST_F(ObjectRadiusInspectorTest, ANewBoxTakesTheModeAndTheNumberInIt)
{
    typeAndReturn(field(), "20");
    const auto inPoints = effectShape<MRoundBox>(Rect(0, 0, 100, 60));
    EXPECT_EQ(inspector.initializeGraphic(inPoints.get()), &inspector);
    EXPECT_FALSE(inPoints->radiusIsRelative());
    EXPECT_EQ(inPoints->radius(), 20);

    clickCell(modes(), 0, 1);
    const auto inPercent = effectShape<MRoundBox>(Rect(0, 0, 100, 60));
    inspector.initializeGraphic(inPercent.get());
    EXPECT_TRUE(inPercent->radiusIsRelative());
    EXPECT_FLOAT_EQ(inPercent->radius(), 0.2f * half(*inPercent)) << "20 %, not 20 points";
}

} // namespace
} // namespace moldra::test
