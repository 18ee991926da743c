// "Reset All": undo gives back the scales, rotation, flips and bounds of each
// graphic that was reset, groups included.
#include "change_fixture.h"

#include "canvas/attribute_changes.h"

#include "graphics/group.h"

#include "graphics/rectangle.h"

namespace moldra::test {
namespace {

// Like an image: the reset also gives it back its natural size.
class NaturalSizeGraphic : public Rectangle {
public:
    // Overrides the reset so that it changes bounds as well as the matrix. The base call clears
    // the matrix, then the size becomes 10 by 10 while the origin stays, so (70, 40, 30, 25) ends
    // as (70, 40, 10, 10). An undo that restored only the matrix would leave the small size
    // behind.
    void revertToDefaultMatrix() override
    {
        Rectangle::revertToDefaultMatrix();
        setBounds(Rect(bounds().origin, Size(10, 10)));
    }
};

class Reset100ChangeTest : public ChangeTest {
protected:
    bool reset()
    {
        // Each graphic is reset through the virtual call, so NaturalSizeGraphic runs its own
        // override.
        return record(std::make_shared<Reset100Change>(view.get()),
            [&] { view->graphicsPerform([](Graphic& g) { g.revertToDefaultMatrix(); }); });
    }
    struct Matrix {
        float xs, ys, rot;
        int h, v;
        // Compares the floats exactly, which suits values that are put back rather than computed
        // again.
        bool operator==(const Matrix&) const = default;
    };
    static Matrix matrixOf(const Graphic& g)
    {
        Matrix m {};
        g.getXScaleYScaleRotationHFlipVFlip(&m.xs, &m.ys, &m.rot, &m.h, &m.v);
        return m;
    }
};

TEST_F(Reset100ChangeTest, UndoAndRedoTheReset)
{
    const GraphicPtr a = add(Rect(20, 20, 40, 20));
    a->setXScaleYScaleRotationHFlipVFlip(2, 0.5f, 30, 1, 0);
    auto b = std::make_shared<NaturalSizeGraphic>();
    b->init();
    b->setBounds(Rect(70, 40, 30, 25));
    view->insertGraphic(b);
    select({ a, b });
    // Read back from the graphic after the setter ran, so undo is measured against what the
    // graphic really held, not against the arguments passed in.
    const Matrix turned = matrixOf(*a);

    ASSERT_TRUE(reset());
    EXPECT_EQ(matrixOf(*a), (Matrix { 1, 1, 0, 0, 0 }));
    EXPECT_EQ(b->bounds(), Rect(70, 40, 10, 10));
    EXPECT_EQ(menuTitle("undoChange:"), "Undo Reset All");
    expectCacheMatchesFullRender("after the reset");

    undo();
    EXPECT_EQ(matrixOf(*a), turned);
    EXPECT_EQ(b->bounds(), Rect(70, 40, 30, 25)) << "the size the reset took";
    expectCacheMatchesFullRender("after undo");
    redo();
    EXPECT_EQ(matrixOf(*a), (Matrix { 1, 1, 0, 0, 0 }));
    EXPECT_EQ(b->bounds(), Rect(70, 40, 10, 10));
    expectCacheMatchesFullRender("after redo");
}

TEST_F(Reset100ChangeTest, AGroupGetsItsOwnRotationBack)
{
    const GraphicPtr m1 = rectangle(Rect(20, 20, 20, 20));
    const GraphicPtr m2 = rectangle(Rect(50, 30, 20, 20));
    auto group = std::make_shared<Group>();
    group->init();
    group->initListBounds({ m1, m2 }, Rect(20, 20, 50, 30));
    // Set before the group is inserted and recorded, so 45 is the state undo must return to.
    group->setRotation(45);
    view->insertGraphic(group);
    select({ group });

    ASSERT_TRUE(reset());
    EXPECT_EQ(group->rotation(), 0);
    undo();
    EXPECT_EQ(group->rotation(), 45);
    redo();
    EXPECT_EQ(group->rotation(), 0);
}

} // namespace
} // namespace moldra::test
