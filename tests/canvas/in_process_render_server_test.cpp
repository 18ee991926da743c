// Every kind of graphic painted in this process against the PostScript
// server's picture of the same page, at 100 % and 200 %: a coarse check that
// both read the PostScript alike (dash phase, mitre limit, arc direction,
// clip and fill rules), not that they make the same pixels. The kinds share
// pages of 4 x 4 cells, so that each page takes one render of the server.

#include "canvas_fixture.h"
#include "graphic_kinds.h"

#include "canvas/page_renderer.h"

#include "support/on_server_only.h"

#include <algorithm>
#include <cstdlib>
#include <set>

namespace moldra::test {
namespace {

constexpr int kCells = 4;

// The kinds and zooms (in percent) the painter and the server read apart
// today: a picture on fractions of a point, its edge pixels covered in
// part here and whole or not at all by the server; text along a path in
// letters outside its font's encoding, drawn by neither. A case listed
// here fails once both read it alike, so that the list only shrinks.
const std::set<std::string>& readDifferentlyToday()
{
    static const std::set<std::string> cases { "image at 100", "path text, accented letters at 100",
        "path text, accented letters at 200" };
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
        const QImage a = painted.convertToFormat(QImage::Format_RGB32), b = served.convertToFormat(QImage::Format_RGB32);
        const int cellSide = int(kSide * zoom);
        for (std::size_t k = first; k < std::min(all.size(), first + kCells * kCells); ++k) {
            const std::size_t cell = k - first;
            // Page coordinates run up the page: the first row of cells is
            // the raster's last.
            const QRect pixels(int(cell % kCells) * cellSide, int(kCells - 1 - cell / kCells) * cellSide, cellSide,
                cellSide);
            int inked = 0, far = 0;
            for (int y = pixels.top(); y <= pixels.bottom(); ++y)
                for (int x = pixels.left(); x <= pixels.right(); ++x) {
                    const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
                    if (p == qRgb(255, 255, 255) && q == p)
                        continue;
                    ++inked;
                    far += std::max({ std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                               std::abs(qBlue(p) - qBlue(q)) })
                        > 32;
                }
            const std::string what = all[k].name + " at " + std::to_string(int(zoom * 100)) + " %: " + std::to_string(far)
                + " of " + std::to_string(inked) + " inked pixels more than 32 levels off";
            const bool alike = inked > 0 && far <= inked * 3 / 100;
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
