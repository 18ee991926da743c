// Align and distribute on a page: align moves the chosen edges or centres
// of the selection onto the first selected graphic's (snapped to the grid
// first when asked), distribute spaces them evenly between the outermost
// two, and each is one undo step that undo and redo take back and forth.
#include "change_fixture.h"

#include "support/arrangement.h"

#include "canvas/align_graphics_change.h"
#include "canvas/distribute_graphics_change.h"

#include <cmath>

namespace moldra::test {
namespace {

class ArrangeTest : public ChangeTest {
protected:
    void SetUp() override
    {
        ChangeTest::SetUp();
        view = std::make_shared<GraphicViewKestrin>();
        view->initWithFrame(Rect(0, 0, 320, 240));
    }

    // The graphics put on the page from the last to the first, so that the
    // selection (front first) holds them in the order given.
    GraphicList selectInOrder(const std::vector<Rect>& bounds)
    {
        GraphicList graphics(bounds.size());
        for (std::size_t i = bounds.size(); i-- > 0;)
            graphics[i] = add(bounds[i]);
        select(graphics);
        EXPECT_EQ(view->selectedGraphics(), graphics);
        return graphics;
    }

    void choose(int toWhat, int leftRight, int topBottom)
    {
        view->setAlignToWhat(toWhat);
        view->setAlignLeftRight(leftRight);
        view->setAlignTopBottom(topBottom);
    }

    void setSnapping(bool on)
    {
        view->setGridSpacing(10);
        view->setGridEnabled(on);
    }

    static std::vector<Rect> boundsOf(const GraphicList& graphics)
    {
        std::vector<Rect> out;
        for (const GraphicPtr& g : graphics)
            out.push_back(g->bounds());
        return out;
    }

    // Runs the command; it must make exactly one undo step of the title,
    // which undo takes back and redo puts back.
    void expectOneStep(const std::function<void()>& command, const char* title)
    {
        const GraphicList graphics = view->selectedGraphics();
        const std::vector<Rect> before = boundsOf(graphics);
        const int steps = doc.done;
        command();
        EXPECT_EQ(doc.done, steps + 1);
        EXPECT_EQ(menuTitle("undoChange:"), QString("Undo ") + title);
        const std::vector<Rect> after = boundsOf(graphics);
        expectCacheMatchesFullRender(title);
        undo();
        EXPECT_EQ(boundsOf(graphics), before) << "undo " << title;
        redo();
        EXPECT_EQ(boundsOf(graphics), after) << "redo " << title;
    }
};

double left(const Rect& b) { return b.origin.x; }

// The lefts at 200, 0 and 50 in the order of the selection: aligning the
// left edges brings them to the first one's, distributing them spaces them
// 0, 100, 200.
TEST_F(ArrangeTest, LeftEdgesAlignedToTheFirstOrDistributed)
{
    const GraphicList g = selectInOrder({ Rect(200, 10, 30, 20), Rect(0, 60, 50, 20), Rect(50, 120, 40, 40) });
    choose(0, 1, 0);
    expectOneStep([&] { view->align(nullptr); }, "Align");
    for (const GraphicPtr& each : g)
        EXPECT_EQ(each->bounds().origin.x, 200);
    EXPECT_EQ(g[1]->bounds().origin.y, 60) << "no vertical choice: the other axis stays";

    undo();
    expectOneStep([&] { view->distribute(nullptr); }, "Distribute");
    EXPECT_EQ(left(g[0]->bounds()), 200);
    EXPECT_EQ(left(g[1]->bounds()), 0);
    EXPECT_EQ(left(g[2]->bounds()), 100);
    EXPECT_EQ(g[2]->bounds().origin.y, 120);
}

// Every code of each axis, to the selection and to the grid: the first
// graphic's key (snapped to the nearest multiple of 10 with the grid) is
// every graphic's.
TEST_F(ArrangeTest, EachEdgeAndCentreWithAndWithoutTheGrid)
{
    // The first graphic (23, 41, 40, 30): left 23, centre 43, right 63;
    // top 71, centre 56, bottom 41.
    const AlignRow rows[] = {
        { false, 1, 0, 23, 0 },
        { false, 2, 0, 43, 0 },
        { false, 3, 0, 63, 0 },
        { false, 0, 1, 0, 71 },
        { false, 0, 2, 0, 56 },
        { false, 0, 3, 0, 41 },
        { false, 2, 2, 43, 56 },
        { true, 1, 0, 20, 0 },
        { true, 2, 0, 40, 0 },
        { true, 3, 0, 60, 0 },
        { true, 0, 1, 0, 70 },
        { true, 0, 2, 0, 60 },
        { true, 0, 3, 0, 40 },
        { true, 3, 1, 60, 70 },
    };
    for (const AlignRow& row : rows) {
        SCOPED_TRACE(testing::Message() << "grid " << row.grid << " lr " << row.leftRight << " tb " << row.topBottom);
        view->forgetGlist();
        view->selectedGraphics().clear();
        const GraphicList g
            = selectInOrder({ Rect(23, 41, 40, 30), Rect(100, 120, 20, 50), Rect(180, 10, 60, 16) });
        const std::vector<Rect> before = boundsOf(g);
        setSnapping(row.grid);
        choose(1, row.leftRight, row.topBottom);
        expectOneStep([&] { view->align(nullptr); }, "Align");
        expectAligned(g, before, row);
    }
}

TEST_F(ArrangeTest, TheGridStepAloneRoundsHalvesUpAndNeedsSnapping)
{
    const GraphicList one = selectInOrder({ Rect(25, 44, 10, 10) });
    setSnapping(true);
    choose(1, 1, 3);
    expectOneStep([&] { view->align(nullptr); }, "Align");
    EXPECT_EQ(one[0]->bounds().origin, Point(30, 40));

    // With snapping off the switch reads "to the selection": one graphic has
    // nothing to align to.
    one[0]->setBounds(Rect(25, 44, 10, 10));
    setSnapping(false);
    EXPECT_EQ(view->alignToWhat(), 0);
    view->align(nullptr);
    EXPECT_EQ(one[0]->bounds().origin, Point(25, 44));
    setSnapping(true);
    EXPECT_EQ(view->alignToWhat(), 1) << "the choice is kept";
}

TEST_F(ArrangeTest, AGraphicThatMayNotMoveStaysUnderAlignButNotUnderDistribute)
{
    const GraphicList g = selectInOrder({ Rect(200, 10, 30, 20), Rect(0, 60, 50, 20), Rect(60, 120, 40, 40) });
    g[2]->setCanMove(false);
    choose(0, 1, 0);
    view->align(nullptr);
    EXPECT_EQ(left(g[1]->bounds()), 200);
    EXPECT_EQ(left(g[2]->bounds()), 60);
    undo();
    view->distribute(nullptr);
    EXPECT_EQ(left(g[2]->bounds()), 100);
}

// Centres between the outermost centres also when the outer graphics have
// different widths; tops and both axes at once; moves rounded up to whole
// points.
TEST_F(ArrangeTest, DistributeByCentresTopsAndBothAxes)
{
    struct Row {
        int leftRight, topBottom;
    };
    const std::vector<Rect> start { Rect(0, 0, 20, 10), Rect(150, 30, 80, 40), Rect(40, 200, 30, 30),
        Rect(90, 100, 10, 10) };
    for (const Row row : { Row { 2, 0 }, Row { 0, 1 }, Row { 3, 3 }, Row { 1, 2 } }) {
        SCOPED_TRACE(testing::Message() << "lr " << row.leftRight << " tb " << row.topBottom);
        view->forgetGlist();
        view->selectedGraphics().clear();
        const GraphicList g = selectInOrder(start);
        choose(0, row.leftRight, row.topBottom);
        expectOneStep([&] { view->distribute(nullptr); }, "Distribute");
        const std::vector<Rect> after = boundsOf(g);
        for (int axis = 0; axis < 2; ++axis) {
            const int code = axis == 0 ? row.leftRight : row.topBottom;
            const auto key = [&](const Rect& b) { return axis == 0 ? alignKeyX(b, code) : alignKeyY(b, code); };
            std::vector<double> keysBefore, keysAfter;
            for (std::size_t i = 0; i < g.size(); ++i) {
                keysBefore.push_back(key(start[i]));
                keysAfter.push_back(key(after[i]));
            }
            if (!code) {
                EXPECT_EQ(keysAfter, keysBefore) << "axis " << axis << " stays";
                continue;
            }
            std::vector<double> sorted = keysAfter;
            std::sort(sorted.begin(), sorted.end());
            const double low = *std::min_element(keysBefore.begin(), keysBefore.end());
            const double high = *std::max_element(keysBefore.begin(), keysBefore.end());
            EXPECT_EQ(sorted.front(), low);
            EXPECT_EQ(sorted.back(), high);
            const double step = (high - low) / 3;
            for (int i = 1; i < 3; ++i)
                EXPECT_EQ(sorted[std::size_t(i)], std::ceil(low + i * step)) << "axis " << axis << " #" << i;
        }
        for (std::size_t i = 0; i < g.size(); ++i)
            EXPECT_EQ(after[i].size, start[i].size);
    }
}

TEST_F(ArrangeTest, NothingToDoRecordsNothing)
{
    choose(0, 1, 1);
    EXPECT_FALSE(recordedBy([&] { view->align(nullptr); })) << "empty selection";
    const GraphicList two = selectInOrder({ Rect(0, 0, 10, 10), Rect(50, 50, 10, 10) });
    EXPECT_FALSE(recordedBy([&] { view->distribute(nullptr); })) << "two graphics";
    EXPECT_EQ(two[1]->bounds().origin, Point(50, 50));
}

} // namespace
} // namespace moldra::test
