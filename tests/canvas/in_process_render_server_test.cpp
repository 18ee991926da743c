// Every kind of graphic painted in this process against the PostScript
// server's picture of the same page, at 100 % and 200 %: a coarse check that
// both read the PostScript alike (dash phase, mitre limit, arc direction,
// clip and fill rules), not that they make the same pixels: at most 3 % of
// a kind's pixels more than 32 levels off away from every edge. The kinds share
// pages of 4 x 4 cells, so that each page takes one render of the server.

#include "canvas_fixture.h"
#include "graphic_kinds.h"

#include "canvas/page_renderer.h"

#include "support/on_server_only.h"
#include "support/painted_against_server.h"

#include <algorithm>
#include <cstdlib>
#include <set>

namespace moldra::test {
namespace {

constexpr int kCells = 4;

// The kinds and zooms (in percent) the painter and the server read apart
// today: none. A case listed here fails once both read it alike, so that
// the list only shrinks.
const std::set<std::string>& readDifferentlyToday()
{
    static const std::set<std::string> cases;
    return cases;
}

class InProcessRenderServerTest : public CanvasTest, public testing::WithParamInterface<float> {};

// The kinds [first, first + kCells²) made anew, each moved into its cell.
GraphicList pageOfKinds(const std::vector<Kind>& all, std::size_t first)
{
    GraphicList page;
    for (std::size_t k = first; k < std::min(all.size(), first + kCells * kCells); ++k) {
        GraphicPtr g = all[k].make();
        const std::size_t cell = k - first;
        const Point by(float(cell % kCells) * kSide, float(cell / kCells) * kSide);
        g->moveBy(&by);
        page.push_back(g);
    }
    return page;
}

TEST_P(InProcessRenderServerTest, EveryKindReadsItsPostScriptAsTheServerDoes)
{
    const float zoom = GetParam();
    const std::vector<Kind> all = kinds();
    const Rect pageRect(0, 0, kCells * kSide, kCells * kSide);
    for (std::size_t first = 0; first < all.size(); first += kCells * kCells) {
        const QImage painted = PageRenderer(GraphicView::serverPool(), pageRect, zoom).render(pageOfKinds(all, first));
        QImage served;
        {
            const OnServerOnly onServer;
            served = PageRenderer(GraphicView::serverPool(), pageRect, zoom).render(pageOfKinds(all, first));
        }
        ASSERT_EQ(painted.size(), served.size());
        const int cellSide = int(kSide * zoom);
        for (std::size_t k = first; k < std::min(all.size(), first + kCells * kCells); ++k) {
            const std::size_t cell = k - first;
            // Page coordinates run up the page: the first row of cells is
            // the raster's last.
            const QRect pixels(int(cell % kCells) * cellSide, int(kCells - 1 - cell / kCells) * cellSide, cellSide,
                cellSide);
            const Comparison c = compare(painted.copy(pixels), served.copy(pixels));
            const std::string what = all[k].name + " at " + std::to_string(int(zoom * 100)) + " %: " + c.described();
            const bool alike = c.readAlike();
            if (readDifferentlyToday().count(all[k].name + " at " + std::to_string(int(zoom * 100)))) {
                EXPECT_FALSE(alike) << what << ": read alike now, take it off readDifferentlyToday";
                continue;
            }
            EXPECT_TRUE(alike) << what;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Zooms, InProcessRenderServerTest, testing::Values(1.0f, 2.0f),
    [](const testing::TestParamInfo<float>& zoom) { return std::to_string(int(zoom.param * 100)) + "Percent"; });

} // namespace
} // namespace moldra::test
