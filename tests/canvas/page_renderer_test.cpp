// The page renderer as the canvas uses it: a page rendered in bands across
// several servers against one rendered in one piece, and a page holding a
// graphic whose PostScript fails.

#include "canvas_fixture.h"

#include "graphics/circle.h"
#include "graphics/rectangle.h"
#include "graphics/round_box.h"

#include "platform/ps_context.h"
#include "platform/ps_server_pool.h"

#include "support/ps_interpreter.h"

#include <QLoggingCategory>

#include <random>

namespace moldra::test {
namespace {

// Shapes of every kind, filled, outlined or both, with thin and thick
// edges, many overlapping, spread over a page of 300 x 400 points.
GraphicList mixedShapes(int count)
{
    std::mt19937 random(20261215u);
    const auto uniform = [&](float low, float high) {
        return low + (high - low) * float(random() / 4294967296.0);
    };
    GraphicList shapes;
    for (int i = 0; i < count; ++i) {
        const Rect bounds(std::round(uniform(-10, 280)), std::round(uniform(-10, 380)), std::round(uniform(8, 90)),
            std::round(uniform(8, 90)));
        GraphicPtr g;
        switch (i % 3) {
        case 0:
            g = made<Rectangle>(bounds);
            break;
        case 1:
            g = made<Circle>(bounds);
            break;
        default:
            g = made<RoundBox>(bounds);
            break;
        }
        g->deselect();
        g->setFill(i % 4 == 0 ? 0 : 2);
        g->setFramed(i % 4 != 1);
        float width = uniform(0, 5);
        g->setLineWidth(&width);
        g->changeBorderColor(Color::calibratedRGB(uniform(0, 1), uniform(0, 1), uniform(0, 1)));
        g->changeColor(Color::calibratedRGB(uniform(0, 1), uniform(0, 1), uniform(0, 1)));
        shapes.push_back(g);
    }
    return shapes;
}

std::shared_ptr<GraphicViewKestrin> pageOf(const GraphicList& shapes)
{
    auto view = std::make_shared<GraphicViewKestrin>();
    view->initWithFrame(Rect(0, 0, 300, 400));
    for (const GraphicPtr& g : shapes)
        view->insertGraphic(g);
    return view;
}

// Where two bands meet, each is scan-converted on its own: an edge crossing
// the seam may come out one step of anti-aliasing apart on the rows there
// (docs/ARCHITECTURE.md, the page canvas).
constexpr int kBandSeamTolerance = 1;

TEST_F(CanvasTest, APageRenderedInBandsAcrossServersIsThePageRenderedInOnePiece)
{
    PSServerPool banded(4);
    banded.setMinBandPixels(1000);
    ASSERT_EQ(banded.startServers(), 4);
    const GraphicList shapes = mixedShapes(120);
    auto view = pageOf(shapes);
    for (float zoom : { 1.0f, 1.5f, 2.0f }) {
        SCOPED_TRACE(zoom);
        view->setZoomAndScrollToSelectedNoCacheAbove(zoom, false, 100);
        GraphicView::setServerPool(&banded);
        view->cache(view->bounds());
        const QImage inBands = view->cacheImage();
        // A damaged area spanning several bands, too.
        view->cache(Rect(40, 90, 150, 220));
        const QImage mended = view->cacheImage();
        GraphicView::setServerPool(&testServerPool());
        const QImage whole = view->renderPageArea(Rect(), false);
        ASSERT_FALSE(whole.isNull());
        EXPECT_LE(largestDifference(inBands, whole), kBandSeamTolerance);
        EXPECT_LE(largestDifference(mended, whole), kBandSeamTolerance);
    }
}

// A graphic whose PostScript fails halfway: it paints a red square over its
// bounds, then raises a limitcheck, as a graphic with a coordinate out of
// every range does, or ends the interpreter.
class FailingGraphic : public Rectangle {
public:
    using Rectangle::draw;
    bool draw(const Rect&) override
    {
        const Rect b = bounds();
        PSContext::current()->writeRaw(QByteArray("gsave 1 0 0 setrgbcolor ") + QByteArray::number(b.minX()) + ' '
            + QByteArray::number(b.minY()) + ' ' + QByteArray::number(b.width()) + ' '
            + QByteArray::number(b.height()) + " rectfill " + failure + " grestore\n");
        return true;
    }
    QByteArray failure = "0 0 moveto 1e39 0 lineto stroke";
};

// Counts the warnings of the page renderer's category.
class RenderWarnings {
public:
    RenderWarnings()
    {
        count = 0;
        previous = qInstallMessageHandler(&RenderWarnings::handle);
    }
    ~RenderWarnings() { qInstallMessageHandler(previous); }
    static inline int count = 0;

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString&)
    {
        if (type == QtWarningMsg && context.category && QByteArray(context.category) == "moldra.render")
            ++count;
    }
    QtMessageHandler previous;
};

TEST_F(CanvasTest, AGraphicWhosePostScriptFailsIsLeftOutAndTheRestOfThePageIsDrawn)
{
    const RenderWarnings warnings;
    const GraphicList shapes = mixedShapes(60);
    // A picture of its own in the middle of the order: the failing graphic
    // lies behind it (in the run rendered first) or in front of it (in a run
    // rendered on a transparent ground and laid over).
    auto picture = made<PictureGraphic>(Rect(150, 150, 60, 60));
    picture->deselect();
    GraphicList sound = shapes;
    sound.insert(sound.begin() + 30, picture);
    const QImage expected = pageOf(sound)->renderPageArea(Rect(), false);
    const QImage expectedClear = pageOf(sound)->renderPageArea(Rect(), true);
    ASSERT_FALSE(expected.isNull());
    const struct {
        int at;
        Rect bounds;
        QByteArray failure;
    } cases[] = {
        { 20, Rect(100, 100, 120, 120), "0 0 moveto 1e39 0 lineto stroke" },
        { 40, Rect(60, 200, 100, 100), "0 0 moveto 1e39 0 lineto stroke" },
        { 40, Rect(120, 40, 80, 80), "quit" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at);
        SCOPED_TRACE(c.failure.constData());
        auto failing = made<FailingGraphic>(c.bounds);
        failing->failure = c.failure;
        failing->deselect();
        GraphicList withIt = sound;
        withIt.insert(withIt.begin() + c.at, failing);
        auto damaged = pageOf(withIt);
        // The page cache, a mended area, and renders in one piece.
        damaged->cache(damaged->bounds());
        EXPECT_LE(largestDifference(damaged->cacheImage(), expected), 1);
        damaged->cache(Rect(90, 90, 60, 200));
        EXPECT_LE(largestDifference(damaged->cacheImage(), expected), 1);
        EXPECT_LE(largestDifference(damaged->renderPageArea(Rect(), false), expected), 1);
        EXPECT_LE(largestDifference(damaged->renderPageArea(Rect(), true), expectedClear), 1);
    }
    EXPECT_EQ(RenderWarnings::count, 3) << "each failing graphic is logged once";
}

} // namespace
} // namespace moldra::test
