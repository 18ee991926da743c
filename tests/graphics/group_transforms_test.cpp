// Group: the transform the group draws its components through, the lazy
// scale, scaling, turning and mirroring the group as one, what it draws in a
// resize loop, below a device pixel and for print, and ungrouping.
#include "graphic_probe.h"

#include "graphics/group.h"
#include "graphics/ps_init.h"
#include "graphics/rectangle.h"

#include "framework/app_kestrin.h"

#include "platform/application.h"
#include "platform/ps_context.h"

#include <cmath>
#include <memory>
#include <vector>

namespace moldra {

// A member that tells what the groups around it say of their scale and turn.
class ScaleProbe : public Rectangle {
    MOLDRA_OBJECT(ScaleProbe)
public:
    void groupScaled(Point factors) override { scaled.push_back(factors); }
    void groupRotated(const float* angle) override { rotated.push_back(angle ? *angle : -1); }
    void groupWillRotate(const float* angle) override { willRotate.push_back(angle ? *angle : -1); }
    std::vector<Point> scaled;
    std::vector<float> rotated, willRotate;
};

MOLDRA_DEFINE_CLASS(ScaleProbe, Rectangle, 0)

namespace {

// Opens the group's fields to the test.
class OpenGroup : public Group {
public:
    using Graphic::xscale_;
    using Graphic::yscale_;
    using Group::lastRect_;
};

class GroupTransformsTest : public OwnApplicationTest<> {
protected:
    void SetUp() override
    {
        OwnApplicationTest::SetUp();
        setZoom(1);
    }
    void TearDown() override
    {
        Graphic::DrawStatus = 0;
        OwnApplicationTest::TearDown();
    }

    template <class T = Rectangle>
    static std::shared_ptr<T> shape(const Rect& frame)
    {
        auto g = std::make_shared<T>();
        g->init();
        g->setBounds(frame);
        return g;
    }

    static std::shared_ptr<OpenGroup> groupOf(const GraphicList& list)
    {
        Rect box = list.front()->bounds();
        for (const auto& g : list)
            box = unionRect(box, g->bounds());
        auto group = std::make_shared<OpenGroup>();
        group->initListBounds(list, box);
        return group;
    }

    // What drawing writes into a screen context.
    static QByteArray screenDrawing(Graphic& g, bool* answer = nullptr)
    {
        PSScreenContext context;
        PSContextScope scope(context);
        const bool drew = g.draw();
        if (answer)
            *answer = drew;
        return context.takeJob();
    }
};

Point centreOf(const Rect& r)
{
    return Point(r.midX(), r.midY());
}

void expectNear(Point a, Point b, const char* what)
{
    EXPECT_NEAR(a.x, b.x, 1e-3) << what;
    EXPECT_NEAR(a.y, b.y, 1e-3) << what;
}

// ----- The lazy scale ----------------------------------------------------------------

// Resizing a group from 100 to 150 points wide: the frame says 1.5 at once,
// the components hear of it at the next drawing, and that drawing keeps the
// new frame as the last one.
TEST_F(GroupTransformsTest, AResizeBecomesTheScaleAtTheNextDrawing)
{
    auto probe = shape<ScaleProbe>(Rect(0, 0, 100, 40));
    auto g = groupOf({ probe });
    g->setBounds(Rect(0, 0, 150, 40));
    EXPECT_EQ(g->xscale_, 1) << "the field waits for the drawing";
    EXPECT_FLOAT_EQ(g->xscale(), 1.5f) << "what the drawing will make it";
    EXPECT_TRUE(probe->scaled.empty());

    bool drew = false;
    screenDrawing(*g, &drew);
    EXPECT_TRUE(drew);
    EXPECT_FLOAT_EQ(g->xscale_, 1.5f);
    EXPECT_FLOAT_EQ(g->yscale_, 1);
    ASSERT_EQ(probe->scaled.size(), 1u);
    EXPECT_FLOAT_EQ(probe->scaled[0].x, 1.5f);
    EXPECT_EQ(g->lastRect_, Rect(0, 0, 150, 40));

    // Nothing changed: the next drawing says nothing.
    screenDrawing(*g);
    EXPECT_EQ(probe->scaled.size(), 1u);
}

// Groups in groups pass their scale on: the inner group at 3 inside the
// outer at 2 gives its components 6.
TEST_F(GroupTransformsTest, NestedGroupsPassTheirScaleOn)
{
    auto probe = shape<ScaleProbe>(Rect(0, 0, 10, 10));
    auto inner = groupOf({ probe });
    inner->setBounds(Rect(0, 0, 30, 30));
    screenDrawing(*inner);
    auto outer = groupOf({ inner, shape(Rect(40, 0, 10, 30)) });
    probe->scaled.clear();
    const Rect frame = outer->bounds();
    outer->setBounds(Rect(frame.origin.x, frame.origin.y, frame.size.width * 2, frame.size.height * 2));
    screenDrawing(*outer);
    ASSERT_FALSE(probe->scaled.empty());
    EXPECT_FLOAT_EQ(probe->scaled.front().x, 6);
    EXPECT_FLOAT_EQ(probe->scaled.front().y, 6);
}

// A side of no length gives no scale: the scale waits for a frame that has
// one, and nothing that is no finite number reaches the frame.
TEST_F(GroupTransformsTest, SidesOfNoLengthAndScalesOfZeroGiveNoInfiniteFrame)
{
    auto g = groupOf({ shape(Rect(10, 10, 0, 40)) });
    ASSERT_EQ(g->bounds().size.width, 0);
    g->setBounds(Rect(10, 10, 50, 40));
    screenDrawing(*g);
    EXPECT_EQ(g->xscale(), 1);
    EXPECT_TRUE(std::isfinite(g->extendedBounds().size.width));

    auto h = groupOf({ shape(Rect(0, 0, 20, 20)) });
    h->xscale_ = 0;
    const float two = 2;
    h->changeXscale(&two);
    EXPECT_EQ(h->bounds(), Rect(0, 0, 20, 20)) << "no ratio to a scale of 0";
    GraphicList page;
    h->transferSubGraphicsToAt(page, 0);
    ASSERT_EQ(page.size(), 1u);
    EXPECT_EQ(page[0]->bounds(), Rect(0, 0, 20, 20));
}

// ----- Scaling, turning, mirroring ------------------------------------------------------

TEST_F(GroupTransformsTest, ScaleOperationsWorkOnTheFrameAboutItsCentre)
{
    auto g = groupOf({ shape(Rect(0, 0, 100, 50)) });
    const float two = 2;
    g->changeXscale(&two);
    EXPECT_EQ(g->bounds(), Rect(-50, 0, 200, 50));
    g->setXscaleYScale(1, 3);
    EXPECT_EQ(g->bounds(), Rect(0, -50, 100, 150));
    const float half = 0.5f;
    g->scaleBy(&half);
    EXPECT_EQ(g->bounds(), Rect(25, -12.5f, 50, 75));
    EXPECT_FLOAT_EQ(g->xscale(), 0.5f);
    EXPECT_FLOAT_EQ(g->yscale(), 1.5f);
    const float zero = 0;
    g->scaleBy(&zero);
    g->scaleBy(nullptr);
    EXPECT_EQ(g->bounds(), Rect(25, -12.5f, 50, 75));
}

// Back to the default matrix: a group at scale 2, turned and mirrored, goes
// back to its components' box about its centre, unturned and unmirrored.
TEST_F(GroupTransformsTest, TheDefaultMatrixIsTheComponentsBoxUnturnedAndUnmirrored)
{
    auto probe = shape<ScaleProbe>(Rect(0, 0, 100, 50));
    auto g = groupOf({ probe });
    g->setBounds(Rect(-50, -25, 200, 100));
    screenDrawing(*g);
    g->setRotation(30);
    g->flipH();
    g->revertToDefaultMatrix();
    EXPECT_EQ(g->rotation(), 0);
    EXPECT_FALSE(g->hFlip());
    EXPECT_EQ(g->bounds(), Rect(0, 0, 100, 50));
    screenDrawing(*g);
    EXPECT_FLOAT_EQ(g->xscale_, 1);
    EXPECT_FLOAT_EQ(probe->scaled.back().x, 1);
}

// A turn: the components hear the total turn before and after; the group's
// bounds are its outer bounds, and putting those back moves the frame.
TEST_F(GroupTransformsTest, TurningTellsTheComponentsAndTheOuterBoundsAreTheBounds)
{
    auto probe = shape<ScaleProbe>(Rect(0, 0, 100, 50));
    auto g = groupOf({ probe });
    g->setRotation(90);
    EXPECT_EQ(probe->willRotate, std::vector<float>({ 0 }));
    EXPECT_EQ(probe->rotated, std::vector<float>({ 90 }));

    const Rect turned = g->bounds();
    EXPECT_NEAR(turned.size.width, 50, 1e-3);
    EXPECT_NEAR(turned.size.height, 100, 1e-3);
    expectNear(centreOf(turned), Point(50, 25), "turned about the centre");
    g->setBounds(offsetRect(turned, 10, 20));
    expectNear(centreOf(g->bounds()), Point(60, 45), "moved by its outer bounds");
    EXPECT_EQ(g->rotation(), 90);
    g->moveTo(Point(0, 0));
    EXPECT_NEAR(g->bounds().origin.x, 0, 1e-3);
    EXPECT_NEAR(g->bounds().origin.y, 0, 1e-3);

    auto outer = groupOf({ g });
    outer->setRotation(10);
    EXPECT_EQ(probe->rotated.back(), 100) << "the groups' turns add up";
}

// ----- Drawing ------------------------------------------------------------------------------

TEST_F(GroupTransformsTest, WhatTheGroupDrawsInEachState)
{
    auto g = groupOf({ shape(Rect(10, 10, 40, 20)), shape(Rect(60, 10, 20, 20)) });

    // The components, each in its own state, through the group's frame.
    const QByteArray normal = screenDrawing(*g);
    EXPECT_EQ(normal.count(" SU"), 2);
    EXPECT_NE(normal.indexOf("concat"), -1);

    // Narrower than a device pixel at the zoom: nothing, and false.
    setZoom(0.01f);
    bool drew = true;
    EXPECT_TRUE(screenDrawing(*g, &drew).isEmpty());
    EXPECT_FALSE(drew);
    setZoom(1);

    // In a resize loop: the frame alone, turned with the group.
    Graphic::DrawStatus = 1;
    const QByteArray frame = screenDrawing(*g);
    EXPECT_EQ(frame.count("rectstroke"), 1);
    EXPECT_EQ(frame.count(" SU"), 0);
    g->setRotation(45);
    EXPECT_NE(screenDrawing(*g).indexOf("45 rotate"), -1);
    Graphic::DrawStatus = 0;

    // Printed, through draw: the components, never a picture.
    PSTextContext print;
    {
        PSContextScope scope(print);
        g->draw(Rect());
    }
    EXPECT_EQ(print.takeText().count(" SU"), 3) << "the group's state and each component's";
}

// ----- Ungrouping ---------------------------------------------------------------------------

// Ungrouping a group turned by 90 degrees and scaled 2: each component
// stands where it showed, turned by 90 more, twice its size; the components
// keep their order from the index given.
TEST_F(GroupTransformsTest, UngroupingAppliesTheGroupsTransformToEachComponent)
{
    auto a = shape(Rect(100, 100, 20, 10));
    auto b = shape(Rect(180, 140, 20, 10));
    auto g = groupOf({ a, b });
    ASSERT_EQ(g->bounds(), Rect(100, 100, 100, 50));
    g->setBounds(Rect(50, 75, 200, 100)); // scale 2 about the centre (150, 125)
    g->setRotation(90);
    GraphicList page { shape(Rect(0, 0, 5, 5)), shape(Rect(0, 0, 6, 6)) };
    g->transferSubGraphicsToAt(page, 1);

    ASSERT_EQ(page.size(), 4u);
    EXPECT_EQ(page[1], a);
    EXPECT_EQ(page[2], b);
    EXPECT_TRUE(g->subGraphics().empty());
    // a's centre was 40, 20 left of and below the frame's centre: scaled to
    // (-80, -40), turned by 90 to (40, -80).
    expectNear(centreOf(a->bounds()), Point(190, 45), "a");
    expectNear(centreOf(b->bounds()), Point(110, 205), "b");
    EXPECT_EQ(a->bounds().size, Size(40, 20));
    EXPECT_EQ(a->rotation(), 90);
    for (const auto& c : { a, b }) {
        EXPECT_EQ(c->group(), nullptr);
        EXPECT_TRUE(c->isSelected());
    }
}

// A mirrored group mirrors each component, about the group's centre.
TEST_F(GroupTransformsTest, UngroupingAMirroredGroupMirrorsEachComponent)
{
    auto a = shape(Rect(0, 0, 20, 10));
    auto b = shape(Rect(80, 40, 20, 10));
    auto g = groupOf({ a, b });
    g->flipH();
    GraphicList page;
    g->transferSubGraphicsToAt(page, 0);
    expectNear(centreOf(a->bounds()), Point(90, 5), "a");
    expectNear(centreOf(b->bounds()), Point(10, 45), "b");
    EXPECT_TRUE(a->hFlip());
    EXPECT_FALSE(a->vFlip());
}

} // namespace
} // namespace moldra
