// The painter's own pictures of a page of nine kinds of graphic at 25 %,
// 50 %, 100 %, 400 % and 1600 %, compared exactly with pictures checked by
// eye once and kept in data/painter/: a change to how the painter covers
// pixels shows as a changed picture. After a deliberate change, look at the
// new pictures and keep them:
//
//   MOLDRA_WRITE_PAINTER_PICTURES=1 build/bin/test_canvas --gtest_filter='InProcessRenderPicturesTest.*'
//
// writes them over the kept ones (the test then passes); commit them.

#include "canvas_fixture.h"
#include "graphic_kinds.h"

#include "canvas/page_renderer.h"

#include "test_data_dir.h"

#include <QDir>

#include <algorithm>

namespace moldra::test {
namespace {

class InProcessRenderPicturesTest : public CanvasTest {};

// Nine kinds in cells of a page three cells a side, the first at the
// bottom left (no date marker: its text is today's).
GraphicList pageOfNine()
{
    const std::vector<std::string> chosen { "effect oval, every effect", "paragraph text",
        "Super Text, rose, outlined and filled", "path text, turned arch", "brush", "effect oval, dashed outline",
        "hairline oval", "image", "star, every effect" };
    GraphicList page;
    const std::vector<Kind> all = kinds();
    for (std::size_t cell = 0; cell < chosen.size(); ++cell) {
        const auto kind = std::find_if(all.begin(), all.end(), [&](const Kind& k) { return k.name == chosen[cell]; });
        EXPECT_NE(kind, all.end()) << chosen[cell];
        if (kind == all.end())
            continue;
        GraphicPtr g = kind->make();
        const Point by(float(cell % 3) * kSide, float(cell / 3) * kSide);
        g->moveBy(&by);
        page.push_back(g);
    }
    return page;
}

TEST_F(InProcessRenderPicturesTest, ThePainterPaintsItsKeptPictures)
{
    const struct {
        const char* file;
        float zoom;
        QRect window; // none: the whole page
    } pictures[] = {
        { "page_25.png", 0.25f, {} },
        { "page_50.png", 0.5f, {} },
        // The oval's effects and the paragraph.
        { "page_100.png", 1, QRect(20, 400, 360, 200) },
        // A stretch of the paragraph's first line.
        { "page_400.png", 4, QRect(880, 1800, 240, 160) },
        // The rose's letters, outlined and filled, edge by edge.
        { "page_1600.png", 16, QRect(7600, 7600, 200, 160) },
    };
    const bool write = qEnvironmentVariableIsSet("MOLDRA_WRITE_PAINTER_PICTURES");
    const QString folder = QStringLiteral(MOLDRA_TEST_DATA_DIR "/painter/");
    if (write)
        QDir().mkpath(folder);
    for (const auto& p : pictures) {
        PageRenderer renderer(GraphicView::serverPool(), Rect(0, 0, 3 * kSide, 3 * kSide), p.zoom);
        if (!p.window.isNull())
            renderer.setWindow(p.window);
        const QImage painted = renderer.render(pageOfNine()).convertToFormat(QImage::Format_RGB32);
        const QString path = folder + QString::fromLatin1(p.file);
        if (write)
            ASSERT_TRUE(painted.save(path)) << path.toStdString();
        const QImage kept = QImage(path).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(kept.isNull()) << path.toStdString() << " is missing";
        ASSERT_EQ(painted.size(), kept.size()) << p.file;
        int differing = 0;
        QPoint first(-1, -1);
        for (int y = 0; y < kept.height(); ++y)
            for (int x = 0; x < kept.width(); ++x)
                if (painted.pixel(x, y) != kept.pixel(x, y) && differing++ == 0)
                    first = QPoint(x, y);
        EXPECT_EQ(differing, 0) << p.file << ": first at " << first.x() << ", " << first.y();
    }
}

} // namespace
} // namespace moldra::test
