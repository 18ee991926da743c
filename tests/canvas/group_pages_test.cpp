// A page holding groups of every kind (scaled, turned, mirrored, nested, a
// box group, a mask group) among plain shapes behind and in front of them:
// mended after each graphic moves, through the groups' pictures, it equals
// the page rendered in one piece to one step of each channel, at 100 % and
// 200 %; a move by whole device pixels makes no picture again.
#include "canvas_fixture.h"

#include "effects/effect_shapes.h"

#include "graphics/box_group.h"
#include "graphics/clip_group.h"
#include "graphics/group.h"

#include "canvas/graphic_view_selection.h"
#include "support/effect_shape.h"
#include "support/grouped.h"

namespace moldra::test {
namespace {

class GroupPagesTest : public CanvasTest, public ::testing::WithParamInterface<float> {
protected:
    template <class T>
    static std::shared_ptr<T> shape(const Rect& frame, const Color& colour)
    {
        auto g = effectShape<T>(frame);
        g->changeUseFill(true);
        g->changeFillStartColor(colour);
        g->changeFillEndColor(colour);
        g->getReadyToDisplay();
        return g;
    }

    // Back to front on a page of 320 x 240 points.
    static GraphicList pageGraphics()
    {
        GraphicList list;
        list.push_back(filledBox(Rect(10, 10, 300, 40), Color::cyan()));
        auto turned = grouped<Group>({ shape<MRectangle>(Rect(30, 30, 60, 30), Color::red()),
            shape<MCircle>(Rect(70, 50, 40, 40), Color::blue()) });
        turned->setBounds(insetRect(turned->bounds(), -8, -4));
        turned->setRotation(25);
        list.push_back(turned);
        list.push_back(filledBox(Rect(60, 40, 80, 30), Color::yellow()));
        auto inner = grouped<Group>({ shape<MRoundBox>(Rect(170, 30, 40, 30), Color::magenta()) });
        auto mirrored = grouped<Group>({ inner, shape<MRectangle>(Rect(200, 60, 50, 40), Color::orange()) });
        mirrored->flipH();
        list.push_back(mirrored);
        auto box = grouped<BoxGroup>({ shape<MCircle>(Rect(40, 140, 40, 40), Color::red()) }, Rect(30, 130, 70, 70));
        box->setGraphicType(1);
        list.push_back(box);
        auto mask = grouped<ClipGroup>({ shape<MCircle>(Rect(160, 130, 80, 80), Color::black()),
                                           shape<MRectangle>(Rect(150, 120, 50, 100), Color::blue()),
                                           shape<MRectangle>(Rect(200, 120, 60, 100), Color::red()) },
            Rect(160, 130, 80, 80));
        list.push_back(mask);
        list.push_back(filledBox(Rect(120, 110, 60, 60), Color::purple()));
        return GraphicList(list.rbegin(), list.rend());
    }
};

TEST_P(GroupPagesTest, MendedThroughGroupPicturesThePageIsAWholeRender)
{
    auto view = makeCanvas(320, 240);
    for (const GraphicPtr& g : GraphicList(pageGraphics()))
        view->glist().push_back(g);
    view->setZoomAndScrollToSelectedNoCacheAbove(GetParam(), false, 100);
    view->cache(view->bounds());
    EXPECT_LE(largestDifference(view->cacheImage(), view->renderPageArea(view->bounds(), false)), 1);

    const GraphicList graphics = view->glist();
    int step = 0;
    for (const GraphicPtr& g : graphics) {
        SCOPED_TRACE(step);
        view->selection().selectGraphic(g);
        const long long pictures = ownPicturesRendered();
        view->moveGraphicsByAndDraw(Point(step % 2 ? 7.0f : -5.0f, step % 3 ? 3.0f : -4.0f), true);
        if (dynamic_cast<Group*>(g.get()))
            EXPECT_EQ(ownPicturesRendered(), pictures) << "a move by whole device pixels keeps the picture";
        view->deselectAll(view.get());
        EXPECT_LE(largestDifference(view->cacheImage(), view->renderPageArea(view->bounds(), false)), 1)
            << g->className();
        ++step;
    }
}

INSTANTIATE_TEST_SUITE_P(Zooms, GroupPagesTest, ::testing::Values(1.0f, 2.0f),
    [](const ::testing::TestParamInfo<float>& info) { return info.param == 1 ? "At100" : "At200"; });

} // namespace
} // namespace moldra::test
