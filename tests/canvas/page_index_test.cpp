// The page's index and its mends: right after every command that moves,
// sizes, lines up, groups, ungroups, pastes, deletes, reorders or undoes
// graphics, or changes the page's zoom, the graphics the page's index finds
// for an area are those a look at every graphic of the page finds; and on a page of 10,000
// graphics the page cache, mended area by area through the index, equals a
// render of the whole page.
#include "canvas_fixture.h"
#include "change_fixture.h"

#include "bench/mixed_graphics.h"

#include "canvas/page_index.h"

#include "effects/effect_shapes.h"

#include "graphics/group.h"

#include "support/full_render.h"
#include "support/mouse_events.h"

#include <algorithm>
#include <functional>
#include <string>

namespace moldra::test {
namespace {

class PageIndexTest : public PageInWindowTest {
protected:
    void send(const char* action) { app.sendAction(action, nullptr, nullptr); }
    void key(int key) { keys(key, 1); }

    // The positions in the page list (0 frontmost) of the graphics whose
    // extended bounds meet the area, back to front, by looking at each.
    std::vector<std::size_t> meetingByScan(const QRectF& area) const
    {
        std::vector<std::size_t> found;
        const GraphicList& graphics = view->glist();
        for (std::size_t i = graphics.size(); i-- > 0;) {
            const Rect b = graphics[i]->extendedBounds();
            const QRectF r(b.origin.x, b.origin.y, b.size.width, b.size.height);
            if (r.left() <= area.right() && area.left() <= r.right() && r.top() <= area.bottom()
                && area.top() <= r.bottom())
                found.push_back(i);
        }
        return found;
    }
};

TEST_F(PageIndexTest, FollowsEveryCommandThatMovesAGraphicOrChangesThePage)
{
    // Effect shapes as the tool bar makes them, in rows across the page.
    GraphicList shapes;
    for (int i = 0; i < 12; ++i) {
        const Rect frame(float(10 + (i % 4) * 70), float(10 + (i / 4) * 60), float(30 + i * 2), float(25 + i));
        shapes.push_back(i % 3 == 0 ? putEffectShape<MCircle>(frame)
                : i % 3 == 1        ? putEffectShape<MRectangle>(frame)
                                    : putEffectShape<MRoundBox>(frame));
    }
    const GraphicList some { shapes[1], shapes[6], shapes[10] };
    view->setGridSpacing(10);
    // Areas of the page: a point, cells of 10 points over it and past its
    // edges, and the whole page.
    std::vector<QRectF> areas { { 85, 75, 0, 0 }, { 0, 0, 300, 200 } };
    for (int y = -20; y < 220; y += 10)
        for (int x = -20; x < 320; x += 10)
            areas.emplace_back(x, y, 10, 10);
    const struct {
        const char* what;
        std::function<void()> act;
    } steps[] = {
        { "nudge (a key)", [&] { select(some); keys(Qt::Key_Right, 1, Qt::AltModifier); } },
        { "resize (a corner's knob dragged)",
            [&] {
                select({ shapes[2] });
                const Rect b = shapes[2]->bounds();
                const QPointF corner = view->widgetPointFromPage(Point(b.maxX(), b.maxY()));
                postDrag(view.get(), corner, corner + QPointF(17, -9), Qt::NoModifier, 1000);
                QApplication::processEvents();
                QApplication::processEvents();
                EXPECT_NE(shapes[2]->bounds().size, b.size) << "the knob resized the shape";
            } },
        { "size to grid", [&] { view->setGridEnabled(true); select(some); send("sizeToGrid:"); } },
        { "align left edges", [&] { view->setGridEnabled(false); select(some); send("alignLeftEdges:"); } },
        { "undo", [&] { send("undoChange:"); } },
        { "redo", [&] { send("redoChange:"); } },
        { "group", [&] { select(some); send("group:"); } },
        { "nudge the group", [&] { key(Qt::Key_Down); } },
        { "ungroup", [&] { send("ungroup:"); } },
        { "send to back", [&] { select({ shapes[11] }); send("sendToBack:"); } },
        { "copy and paste", [&] { select({ shapes[4], shapes[5] }); send("copy:"); send("paste:"); } },
        { "delete", [&] { select({ shapes[0], shapes[7] }); send("delete:"); } },
        { "undo the deletion", [&] { send("undoChange:"); } },
        { "redo the deletion", [&] { send("redoChange:"); } },
        { "zoom in", [&] { send("zoomIn:"); } },
    };
    // The page as a list of graphics and where each lies.
    const auto pageNow = [&] {
        std::vector<std::pair<const Graphic*, Rect>> now;
        for (const GraphicPtr& g : view->glist())
            now.emplace_back(g.get(), g->extendedBounds());
        return now;
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        const auto before = pageNow();
        step.act();
        if (std::string(step.what) != "zoom in")
            EXPECT_NE(pageNow(), before) << "the command changed the page";
        // The index as any reader finds it right after the command, before
        // any later render.
        const PageIndex& index = view->pageIndex();
        for (const QRectF& area : areas) {
            ASSERT_EQ(index.meeting(area), meetingByScan(area))
                << "area " << area.x() << " " << area.y() << " " << area.width() << " " << area.height();
        }
        EXPECT_LE(pageCacheDifferenceFromFullRender(*view), 1);
    }
}

// Small graphics, as dense as a full letter page of 10,000 on a page of
// 240 x 160 points, one in ten a group drawn through its own picture.
GraphicList densePage(int count)
{
    bench::Random random(11u);
    GraphicList graphics;
    for (int i = 0; i < count; ++i) {
        const float w = std::round(random.uniform(2, 9)), h = std::round(random.uniform(2, 9));
        const Rect box(std::round(random.uniform(-2, 240 - w + 2)), std::round(random.uniform(-2, 160 - h + 2)), w, h);
        if (random.below(10) != 0) {
            graphics.push_back(bench::plainShape(random, box));
            continue;
        }
        graphics.push_back(bench::groupOf({ bench::plainShape(random, Rect(box.origin.x, box.origin.y, w / 2, h / 2)),
            bench::plainShape(random, Rect(box.origin.x + w / 2, box.origin.y + h / 2, w / 2, h / 2)) }));
    }
    return graphics;
}

TEST_F(PageIndexTest, MendsOnAPageOfTenThousandGraphicsPaintWhatAFullRenderPaints)
{
    view->initWithFrame(Rect(0, 0, 240, 160));
    // Put on the page in one piece, as a document read from a file is.
    view->glist() = densePage(10000);
    for (const GraphicPtr& g : view->glist())
        g->wasAddedTo(view.get());
    view->cache(view->bounds());
    const GraphicList& page = view->glist();
    // The whole page rendered apart from the page's index and cache.
    const auto differenceFromWhole = [&] {
        const QImage cache = view->cacheImage();
        const QImage whole = view->renderPageArea(view->bounds(), false, &view->glist());
        return largestDifference(cache.convertToFormat(QImage::Format_RGB32), whole.convertToFormat(QImage::Format_RGB32));
    };
    const GraphicPtr front = page[3], middle = page[5000], back = page[9990];
    const struct {
        const char* what;
        std::function<void()> act;
    } steps[] = {
        { "nudge three", [&] { select({ front, middle, back }); key(Qt::Key_Left); key(Qt::Key_Up); } },
        { "align them", [&] { send("alignTopEdges:"); } },
        { "delete them", [&] { send("delete:"); } },
        { "undo", [&] { send("undoChange:"); } },
        { "redo", [&] { send("redoChange:"); } },
        { "undo again", [&] { send("undoChange:"); } },
        { "group them", [&] { send("group:"); } },
        { "undo the group", [&] { send("undoChange:"); } },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_LE(differenceFromWhole(), 1) << "the command's mend";
        // Later mends of other areas find the graphics where they are now.
        for (const Rect& quarter : { Rect(0, 0, 120, 80), Rect(120, 0, 120, 80), Rect(0, 80, 120, 80),
                 Rect(120, 80, 120, 80) })
            view->cache(quarter);
        EXPECT_LE(differenceFromWhole(), 1) << "the page mended a quarter at a time";
    }
}

} // namespace
} // namespace moldra::test
