// A page of mixed graphics, some of them transparent, some turned, freehand
// outlines and polygons among them, renders alike however it is cut up:
// rendered in bands on several servers, or mended area by area after each
// graphic moved, it matches the page rendered in one piece. Each graphic's
// colour and transparency stay its own, and each draws only inside its
// extended bounds.

#include "canvas_fixture.h"

#include "bench/mixed_graphics.h"

#include "graphics/polygon.h"
#include "graphics/scribble.h"

#include "platform/ps_server_pool.h"

#include "canvas/graphic_view_selection.h"
#include "support/ps_interpreter.h"

#include <QDebug>

#include <algorithm>
#include <cmath>

namespace moldra::test {
namespace {

// A freehand outline or a polygon of a few points, at a random place, size,
// turn and line width; filled, outlined or both; some with arrow heads.
GraphicPtr pathGraphic(bench::Random& random, bool polygon)
{
    std::shared_ptr<Scribble> g = polygon ? std::make_shared<Polygon>() : std::make_shared<Scribble>();
    g->init();
    const Rect box = bench::randomBounds(random, 120);
    Point p(box.origin.x + random.uniform(0, box.size.width), box.origin.y + random.uniform(0, box.size.height));
    g->startRecordingAt(p);
    const int points = polygon ? 3 + random.below(5) : 8 + random.below(24);
    for (int i = 0; i < points; ++i) {
        // Sharp turns make long mitres.
        p = Point(box.origin.x + random.uniform(0, box.size.width), box.origin.y + random.uniform(0, box.size.height));
        g->moveCornerToConstrain(KnobCreating, p, false);
    }
    g->finishRecording();
    bench::style(*g, random);
    if (!g->isFilled() && random.below(3) == 0)
        g->setLineArrow(1 + random.below(3));
    // A recorded outline is as large as its points; most get stretched.
    if (random.below(2) == 0) {
        const Rect b = g->bounds();
        g->setBounds(Rect(b.origin.x, b.origin.y, b.size.width * random.uniform(0.5f, 2), b.size.height * random.uniform(0.5f, 2)));
    }
    if (random.below(3) != 0) {
        const float angle = random.uniform(0, 360);
        g->changeRotation(&angle);
    }
    g->deselect();
    return g;
}

// The benchmark's page of `count` graphics on `view`, with freehand outlines
// and polygons among them, some shapes turned, and, when asked, one colour
// in twenty transparent.
std::shared_ptr<GraphicViewKestrin> mixedPage(std::shared_ptr<GraphicViewKestrin> view, int count, bool transparency)
{
    bench::Random random(7u);
    GraphicList graphics = bench::makeGraphics(count);
    for (int i = 0; i < count / 3; ++i)
        graphics.insert(graphics.begin() + random.below(int(graphics.size())), pathGraphic(random, i % 2 == 0));
    for (const GraphicPtr& g : graphics) {
        if (random.below(8) == 0 && !dynamic_cast<Group*>(g.get())) {
            const float angle = random.uniform(0, 360);
            g->changeRotation(&angle);
        }
        const auto transparent = [&random] {
            return Color::calibratedRGB(random.uniform(0, 1), random.uniform(0, 1), random.uniform(0, 1),
                random.uniform(0.2f, 0.8f));
        };
        const bool fill = random.below(20) == 0;
        const bool line = random.below(20) == 0;
        if (transparency && fill)
            g->changeColor(transparent());
        if (transparency && line)
            g->changeBorderColor(transparent());
    }
    // Back to front: index 0 frontmost.
    for (auto it = graphics.rbegin(); it != graphics.rend(); ++it)
        view->insertGraphic(*it);
    view->cache(view->bounds());
    return view;
}

// The pixels where two pictures differ by more than one step of a channel.
struct Differences {
    qint64 pixels = 0;
    QRect area;
};

Differences differences(const QImage& a, const QImage& b)
{
    Differences d;
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    for (int row = 0; row < x.height(); ++row) {
        const QRgb* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const QRgb* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            const int step = std::max({ std::abs(qRed(p[col]) - qRed(q[col])), std::abs(qGreen(p[col]) - qGreen(q[col])),
                std::abs(qBlue(p[col]) - qBlue(q[col])), std::abs(qAlpha(p[col]) - qAlpha(q[col])) });
            if (step > 1) {
                ++d.pixels;
                d.area |= QRect(col, row, 1, 1);
            }
        }
    }
    return d;
}

// A picture put together from pieces matches the one rendered whole: one
// step of a channel anywhere, more only on a few pixels along the seams
// (docs/ARCHITECTURE.md, "Band seams").
void expectLikeTheWhole(const QImage& pieces, const QImage& whole, const char* what)
{
    ASSERT_EQ(pieces.size(), whole.size()) << what;
    const Differences d = differences(pieces, whole);
    const qint64 allowed = qint64(whole.width()) * whole.height() / 2000;
    EXPECT_LE(d.pixels, allowed) << what << ": " << d.pixels << " pixels in "
                                 << QDebug::toString(d.area).toStdString();
}

// Transparent colours draw through the interpreter's transparency
// compositor, which renders a clipped area (a band, a mended rectangle)
// without anti-aliasing; pages with them are compared without it, so that
// what each graphic draws is compared, not how edges are smoothed.
class MixedPageTest : public CanvasTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        GraphicView::setAntialias(!GetParam());
    }
    void TearDown() override
    {
        GraphicView::setAntialias(true);
        CanvasTest::TearDown();
    }
    static std::shared_ptr<GraphicViewKestrin> page(int count)
    {
        return mixedPage(makeCanvas(bench::kPageWidth, bench::kPageHeight), count, GetParam());
    }
};

TEST_P(MixedPageTest, RenderedInBandsItMatchesTheWholeRender)
{
    auto view = page(300);
    const QImage whole = view->renderPageArea(Rect(), false);
    ASSERT_FALSE(whole.isNull());
    PSServerPool banded(6);
    banded.setMinBandPixels(1);
    // A fresh pool renders with the one server it starts first; bands need
    // them all.
    ASSERT_EQ(banded.startServers(), 6);
    GraphicView::setServerPool(&banded);
    const QImage split = view->renderPageArea(Rect(), false);
    GraphicView::setServerPool(&testServerPool());
    expectLikeTheWhole(split, whole, "in bands");
}

TEST_P(MixedPageTest, MendedAfterEveryGraphicMovedItMatchesTheWholeRender)
{
    auto view = page(150);
    const GraphicList graphics = view->glist();
    int moved = 0;
    for (const GraphicPtr& g : graphics) {
        view->selection().selectGraphic(g);
        view->moveGraphicsByAndDraw(Point(moved % 2 ? 17.0f : -11.0f, moved % 3 ? 9.0f : -13.0f), true);
        view->deselectAll(view.get());
        ++moved;
    }
    expectLikeTheWhole(view->cacheImage(), view->renderPageArea(Rect(), false), "mended");
}

TEST_P(MixedPageTest, EveryGraphicDrawsInsideItsExtendedBounds)
{
    auto view = page(150);
    for (const GraphicPtr& g : view->glist()) {
        const GraphicList only { g };
        const QImage alone = view->renderPageArea(Rect(), true, &only).convertToFormat(QImage::Format_ARGB32);
        const Rect e = g->extendedBounds();
        // Page y grows upwards, rows downwards; zoom 1.
        const QRect inside(int(std::floor(e.origin.x)), int(std::floor(bench::kPageHeight - e.origin.y - e.size.height)),
            int(std::ceil(e.size.width)), int(std::ceil(e.size.height)));
        int stray = 0;
        for (int y = 0; y < alone.height(); ++y)
            for (int x = 0; x < alone.width(); ++x)
                if (qAlpha(alone.pixel(x, y)) != 0 && !inside.contains(x, y))
                    ++stray;
        EXPECT_EQ(stray, 0) << g->className() << " turned " << g->rotation() << " line width " << g->lineWidth()
                            << " arrows " << g->lineArrow() << ": pixels outside its extended bounds";
    }
}

INSTANTIATE_TEST_SUITE_P(Colours, MixedPageTest, ::testing::Values(false, true),
    [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "SomeTransparent" : "Opaque"; });

} // namespace
} // namespace moldra::test
