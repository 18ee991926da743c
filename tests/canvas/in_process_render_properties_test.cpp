// What a user sees of every kind of graphic painted in this process, at each
// zoom from 25 % to 1600 %, held to the exact geometry: the same page painted
// finer and reduced by a box filter (painted_properties.h), its lines under
// a pixel drawn a pixel wide as on the screen. Its ink within 3 %, its ink's
// centroid within half a pixel, and so each glyph's or word's, flat colours
// within 2 levels and no pixel 64 levels off away from an edge; hairlines
// at least a device pixel wide.

#include "canvas_fixture.h"
#include "graphic_kinds.h"
#include "painted_properties.h"

#include "canvas/in_process_render.h"
#include "canvas/page_renderer.h"

#include "graphics/circle.h"
#include "graphics/curve.h"
#include "graphics/line.h"
#include "graphics/rectangle.h"
#include "graphics/round_box.h"
#include "graphics/scribble.h"
#include "graphics/straight_line.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <set>

namespace moldra::test {
namespace {

// The most pixels a side of a window painted at a zoom: the fine picture
// has up to 16 times as many on a side.
constexpr int kWindow = 80;

QImage paintedPage(const GraphicPtr& g, float zoom, const QRect& window = {})
{
    PageRenderer renderer(GraphicView::serverPool(), Rect(0, 0, kSide, kSide), zoom);
    if (!window.isNull())
        renderer.setWindow(window);
    return renderer.render({ g });
}

// The window painted `factor` times finer, as the exact geometry of what
// the screen shows: its lines under a pixel of the screen drawn a pixel of
// the screen wide, as the screen draws them, and its curves flattened into
// the screen's chords (flattenpath's chords are finer on a finer device,
// and text set along a path turns each letter to the chord it stands on:
// painted finer, accents high above the path stood a pixel apart at 1600 %).
QImage finerPage(const GraphicPtr& g, float zoom, int factor, const QRect& window)
{
    struct ScreenPixels {
        explicit ScreenPixels(int factor)
        {
            setPixelsPerScreenPixel(factor);
        }
        ~ScreenPixels()
        {
            setPixelsPerScreenPixel(1);
        }
    } pixels(factor);
    return paintedPage(g, zoom * float(factor), QRect(window.topLeft() * factor, window.size() * factor));
}

// Where to look at a graphic closely: the top of its ink nearest its
// centroid's column, in points (an edge there, with what lies under it).
QPointF closeLookAt(const GraphicPtr& g)
{
    constexpr float zoom = 0.5f;
    const QImage whole = paintedPage(g, zoom);
    const InkFigures ink = inkOf(whole);
    QPoint best(-1, -1);
    double bestScore = 1e9;
    for (int y = 0; y < whole.height(); ++y)
        for (int x = 0; x < whole.width(); ++x) {
            if (darknessOf(whole.pixel(x, y)) < 0.3)
                continue;
            const double score = std::abs(x + 0.5 - ink.centroid.x()) + y;
            if (score < bestScore) {
                bestScore = score;
                best = QPoint(x, y);
            }
        }
    return QPointF((best.x() + 0.5) / zoom, (best.y() + 0.5) / zoom);
}

// The window of at most kWindow pixels a side at `zoom` round `at`.
QRect windowAt(QPointF at, float zoom)
{
    const int page = int(std::ceil(kSide * zoom));
    const int side = std::min(kWindow, page);
    const int left = std::clamp(int(at.x() * zoom) - side / 2, 0, page - side);
    const int top = std::clamp(int(at.y() * zoom) - side / 2, 0, page - side);
    return QRect(left, top, side, side);
}

class InProcessRenderPropertiesTest : public CanvasTest, public testing::WithParamInterface<float> {};

TEST_P(InProcessRenderPropertiesTest, EveryKindKeepsToItsGeometry)
{
    const float zoom = GetParam();
    // Finer by 16, but for a fine picture past 6400 %.
    const int factor = std::min(16, int(64 / zoom));
    std::string worst;
    double worstInk = 0;
    for (const Kind& kind : kinds()) {
        const GraphicPtr g = kind.make();
        const QRect window = windowAt(closeLookAt(g), zoom);
        const QImage painted = paintedPage(g, zoom, window);
        const QImage fine = finerPage(g, zoom, factor, window);
        ASSERT_EQ(fine.size(), painted.size() * factor) << kind.name;
        const PaintedAgainstGeometry p = paintedAgainstGeometry(painted, reducedByBoxFilter(fine, factor));
        const std::string what = kind.name + " at " + std::to_string(int(zoom * 100)) + " %: " + p.described();
        const double inkOff = p.geometryInk > 0 ? (p.ink - p.geometryInk) / p.geometryInk : 1;
        const bool inkKept = std::abs(inkOff) <= 0.03;
        const bool centroidKept = p.centroidOff <= 0.5 && p.worstStretchOff <= 0.5;
        const bool pixelsKept = p.flatOff == 0 && p.farOff == 0;
        EXPECT_GT(p.geometryInk, 0) << what;
        EXPECT_TRUE(inkKept) << what;
        EXPECT_TRUE(centroidKept) << what;
        EXPECT_TRUE(pixelsKept) << what;
        if (std::abs(inkOff) > worstInk) {
            worstInk = std::abs(inkOff);
            worst = what;
        }
    }
    std::cout << "furthest ink: " << worst << '\n';
}

// Lines thinner than a device pixel (hairlines, half a point below 200 %)
// are drawn a pixel wide: every column and row they cross, away from their
// ends, holds at least a pixel of their colour.
TEST_P(InProcessRenderPropertiesTest, ThinLinesAreAtLeastAPixelWide)
{
    const float zoom = GetParam();
    const auto unfilled = [](GraphicPtr g) {
        g->setFill(0);
        return g;
    };
    const struct {
        const char* name;
        GraphicPtr graphic;
    } lines[] = {
        { "hairline oval", unfilled(plain(std::make_shared<Circle>(), Rect(25, 35, 140, 110), 0)) },
        { "half-point oval", unfilled(plain(std::make_shared<Circle>(), Rect(25.4f, 35.7f, 140, 110), 0.5f)) },
        { "hairline rectangle", unfilled(plain(std::make_shared<Rectangle>(), Rect(30.3f, 40.6f, 120, 80), 0)) },
        { "hairline round box", unfilled(plain(std::make_shared<RoundBox>(), Rect(20, 30, 150, 120), 0)) },
        { "hairline straight line", plain(std::make_shared<StraightLine>(), Rect(20, 60.4f, 150, 1), 0) },
        { "hairline slanted line", plain(std::make_shared<Line>(), Rect(20, 30, 150, 120), 0) },
        { "hairline curve", plain(std::make_shared<Curve>(), Rect(20, 30, 150, 120), 0) },
        { "quarter-point curve", plain(std::make_shared<Curve>(), Rect(20.3f, 30.6f, 150, 120), 0.25f) },
        { "half-point effect curve", effectCurve(Rect(30, 40, 130, 100), 0.5f) },
    };
    for (const auto& [name, graphic] : lines) {
        const QImage page = paintedPage(graphic, zoom);
        const std::string what = std::string(name) + " at " + std::to_string(int(zoom * 100)) + " %";
        // Coverage of the line's colour on white: its darkest pixel is
        // wholly covered somewhere along it.
        double full = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                full = std::max(full, darknessOf(page.pixel(x, y)));
        ASSERT_GT(full, 0) << what;
        std::vector<double> columns(std::size_t(page.width())), rows(std::size_t(page.height()));
        for (int y = 0; y < page.height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(page.constScanLine(y));
            for (int x = 0; x < page.width(); ++x) {
                const double c = darknessOf(row[x]) / full;
                columns[std::size_t(x)] += c;
                rows[std::size_t(y)] += c;
            }
        }
        const auto thinnest = [](const std::vector<double>& sums) {
            const auto inked = [](double s) { return s > 0.01; };
            const auto first = std::find_if(sums.begin(), sums.end(), inked);
            const auto last = std::find_if(sums.rbegin(), sums.rend(), inked).base();
            // Away from the ends, where the line stops or turns along them.
            if (last - first <= 6)
                return 1.0;
            return *std::min_element(first + 3, last - 3);
        };
        const double across = std::min(thinnest(columns), thinnest(rows));
        EXPECT_GE(across, 0.9) << what << ": a column or row holds less than a pixel of the line";
    }
}

// With the page's anti-aliasing off, glyphs ink whole pixels as shapes do:
// the page holds no colour but the ground's and those the graphic paints,
// and about the ink it holds anti-aliased (glyphs drawn from the glyph
// cache's masks; those filled as paths are marks like the others).
TEST_P(InProcessRenderPropertiesTest, WithoutAntiAliasingGlyphsInkWholePixelsAsShapesDo)
{
    const float zoom = GetParam();
    struct Antialiased {
        ~Antialiased() { GraphicView::setAntialias(true); }
    } restored;
    // Each kind with the colours it paints: the paragraph's red and black,
    // Super Text's and path text's one text colour, the rectangle's fill
    // and line.
    const std::pair<const char*, int> kindsAndColours[] { { "paragraph text", 2 }, { "Super Text, straight", 1 },
        { "path text", 1 }, { "Super Text, rose, step-filled across, skewed", 24 }, { "rectangle", 2 } };
    const std::vector<Kind> all = kinds();
    for (const auto& [name, colours] : kindsAndColours) {
        const auto kind = std::ranges::find(all, std::string(name), &Kind::name);
        ASSERT_NE(kind, all.end()) << name;
        // A graphic of its own for each render: none keeps a picture made
        // with the other setting.
        const QRect window = windowAt(closeLookAt(kind->make()), zoom);
        GraphicView::setAntialias(true);
        const InkFigures smooth = inkOf(paintedPage(kind->make(), zoom, window).convertToFormat(QImage::Format_RGB32));
        GraphicView::setAntialias(false);
        const QImage aliased = paintedPage(kind->make(), zoom, window).convertToFormat(QImage::Format_RGB32);
        std::set<QRgb> seen;
        for (int y = 0; y < aliased.height(); ++y)
            for (int x = 0; x < aliased.width(); ++x)
                seen.insert(aliased.pixel(x, y));
        const std::string what = std::string(name) + " at " + std::to_string(int(zoom * 100)) + " %";
        EXPECT_LE(int(seen.size()), colours + 1) << what << ": colours between its own and the ground's";
        // Where letters' strokes are under a pixel wide, they drop pixels
        // as an aliased shape that thin does.
        if (zoom >= 1)
            EXPECT_NEAR(inkOf(aliased).ink, smooth.ink, 0.25 * smooth.ink) << what;
    }
}

INSTANTIATE_TEST_SUITE_P(Zooms, InProcessRenderPropertiesTest,
    testing::Values(0.25f, 0.5f, 1.0f, 1.5f, 2.0f, 4.0f, 16.0f),
    [](const testing::TestParamInfo<float>& zoom) { return std::to_string(int(zoom.param * 100)) + "Percent"; });

} // namespace
} // namespace moldra::test
