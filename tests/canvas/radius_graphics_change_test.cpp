// "Radius": the corner radius and its mode (points or percent) of each
// selected round box, recorded together: undo gives each box both back,
// redo what it had at that undo.
#include "change_fixture.h"

#include "canvas/radius_graphics_change.h"
#include "effects/effect_shapes.h"
#include "support/effect_shape.h"
#include "platform/attribute_value.h"

namespace moldra::test {
namespace {

class RadiusGraphicsChangeTest : public ChangeTest {
protected:
    std::shared_ptr<MRoundBox> roundBox(const Rect& bounds, float radius, bool relative)
    {
        auto g = effectShape<MRoundBox>(bounds);
        g->changeRadius(&radius);
        g->changeRadiusIsRelative(relative);
        view->insertGraphic(g);
        return g;
    }
};

TEST_F(RadiusGraphicsChangeTest, RadiusAndModeAreUndoneAndRedoneTogether)
{
    const auto inPoints = roundBox(Rect(10, 10, 40, 30), 8, false);
    const auto inPercent = roundBox(Rect(60, 40, 40, 40), 5, true);
    select({ inPoints, inPercent });
    ASSERT_TRUE(record(std::make_shared<RadiusGraphicsChange>(view.get()), [&] {
        view->graphicsPerformWith("changeRadiusIsRelative:", true);
        view->graphicsPerformWith("changeRadius:", 3.0f);
    }));
    EXPECT_EQ(menuTitle("undoChange:"), "Undo Radius");
    EXPECT_TRUE(inPoints->radiusIsRelative());
    EXPECT_EQ(inPoints->radius(), 3);

    undo();
    EXPECT_FALSE(inPoints->radiusIsRelative());
    EXPECT_EQ(inPoints->radius(), 8);
    EXPECT_TRUE(inPercent->radiusIsRelative());
    EXPECT_EQ(inPercent->radius(), 5);
    expectCacheMatchesFullRender("after undo");
    redo();
    for (const auto& box : { inPoints, inPercent }) {
        EXPECT_TRUE(box->radiusIsRelative());
        EXPECT_EQ(box->radius(), 3);
    }
    expectCacheMatchesFullRender("after redo");
}

} // namespace
} // namespace moldra::test
