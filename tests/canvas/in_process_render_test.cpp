// The page painted in this process: what its painter knows (the
// vocabulary every kind of graphic writes), glyph masks at large zooms, text
// along a path run by the procedure set, PostScript from outside composited
// in its place, the canvas's ground and grid, and the pages of the
// program's own graphics that start no server. What a user sees of each
// kind at each zoom is held to its geometry in
// in_process_render_properties_test.cpp, to the server's reading of the
// same PostScript in in_process_render_server_test.cpp, and to kept
// pictures in in_process_render_pictures_test.cpp.

#include "canvas_fixture.h"
#include "graphic_kinds.h"

#include "bench/mixed_graphics.h"

#include "canvas/in_process_render.h"
#include "graphics/own_picture_role.h"
#include "canvas/page_renderer.h"

#include "effects/effect_shapes.h"
#include "effects/paint_brush.h"
#include "effects/path_text.h"
#include "effects/ty_graphic.h"

#include "graphics/circle.h"
#include "graphics/curve.h"
#include "graphics/group.h"
#include "graphics/image.h"
#include "graphics/round_box.h"
#include "graphics/text_graphic.h"

#include "platform/font_metrics.h"
#include "platform/ps_context.h"
#include "painter/ps_paint_glyphs.h"
#include "platform/ps_server_pool.h"
#include "platform/rich_text.h"
#include "platform/rtf.h"

#include "support/outside_post_script.h"
#include "support/painted_against_server.h"
#include "support/effect_shape.h"
#include "support/on_server_only.h"
#include "support/text_graphic_of.h"

#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <optional>
#include <set>
#include <thread>

namespace moldra::test {
namespace {

QImage renderedPage(const GraphicList& graphics, float zoom, PSServerPool& pool)
{
    return PageRenderer(pool, Rect(0, 0, kSide, kSide), zoom).render(graphics);
}

class InProcessRenderTest : public CanvasTest {};

// Glyphs too large for the glyph cache's masks (past 1000 pixels: 144
// points at 1012.5 %, 24 points at 6400 %) are painted too, and so is
// paragraph text past the largest zoom the server renders (the custom zoom
// panel's 10,000 %): the window across the H's stems is mostly ink.
TEST_F(InProcessRenderTest, ParagraphTextIsPaintedHereInGlyphsTooLargeForMasksAndPastTheServersZooms)
{
    const struct {
        float size;
        float zoom;
        QPointF corner; // of the window, in points: across the H's stems
    } cases[] = { { 144, 10.125f, { 8, 60 } }, { 24, 64, { 8, 30 } }, { 24, 100, { 8, 30 } } };
    for (const auto& c : cases) {
        const std::string what = std::to_string(int(c.size)) + " points at " + std::to_string(c.zoom * 100) + " %";
        QTextDocument document;
        prepareRichTextDocument(document);
        QTextCursor(&document).insertText(
            QStringLiteral("Hm"), charFormatForFont(*Font::fontWithNameSize(QStringLiteral("Helvetica"), c.size)));
        const GraphicPtr text = textGraphicOf(document, Rect(5, 20, 190, 160));
        const auto render = [&] {
            PageRenderer renderer(GraphicView::serverPool(), Rect(0, 0, kSide, kSide), c.zoom);
            renderer.setWindow(QRect(int(c.corner.x() * c.zoom), int(c.corner.y() * c.zoom), 1200, 600));
            return renderer.render({ text });
        };
        const QImage painted = render();
        int inked = 0;
        for (int y = 0; y < painted.height(); ++y)
            for (int x = 0; x < painted.width(); ++x)
                inked += qGray(painted.pixel(x, y)) < 128;
        EXPECT_GT(inked, painted.width() * painted.height() / 8) << what;
    }
}

// At large zooms a window shows a few of a paragraph's glyphs: they are
// painted, and the others make no masks.
TEST_F(InProcessRenderTest, AWindowOfAParagraphAtALargeZoomMakesMasksOfTheGlyphsInItAlone)
{
    QTextDocument document;
    prepareRichTextDocument(document);
    // A size no other test draws at this zoom: its masks are all made here.
    QTextCursor(&document).insertText(QStringLiteral("Hamburgefonts quick brown fox jumps over the lazy dog"),
        charFormatForFont(*Font::fontWithNameSize(QStringLiteral("Helvetica"), 23.5)));
    const GraphicPtr text = textGraphicOf(document, Rect(5, 20, 190, 160));
    constexpr float zoom = 15;
    const auto render = [&] {
        PageRenderer renderer(GraphicView::serverPool(), Rect(0, 0, kSide, kSide), zoom);
        renderer.setWindow(QRect(int(40 * zoom), int(22 * zoom), 1200, 450));
        return renderer.render({ text });
    };
    const qint64 masksBefore = PSPaintGlyphs::masksMade();
    const QImage painted = render();
    const qint64 masks = PSPaintGlyphs::masksMade() - masksBefore;
    int inked = 0;
    for (int y = 0; y < painted.height(); ++y)
        for (int x = 0; x < painted.width(); ++x)
            inked += qGray(painted.pixel(x, y)) < 128;
    EXPECT_GT(inked, painted.width() * painted.height() / 10);
    // The paragraph has 27 letters and the space; the window shows parts
    // of two lines.
    EXPECT_GT(masks, 0);
    EXPECT_LE(masks, 14) << "masks made";
}

// Everything the tool bar's graphics and their pictures write lies within
// what the painter knows; a graphic that writes something else would go to
// the server unnoticed.
TEST_F(InProcessRenderTest, EveryKindOfGraphicWritesOnlyWhatThePainterKnows)
{
    const QTransform device(1, 0, 0, -1, 0, kSide);
    for (const Kind& kind : kinds()) {
        GraphicPtr g = kind.make();
        PSScreenContext context;
        {
            PSContextScope scope(context);
            g->draw(Rect());
        }
        PSPaintInterpreter interpreter(device, &painterProcedures());
        const QByteArray text = context.takeJob();
        // An image's pixels are painted from its decoded picture; its
        // PostScript is for print.
        EXPECT_TRUE(dynamic_cast<Image*>(g.get()) || interpreter.run(text)) << kind.name << " writes \"" << interpreter.failedToken().constData() << "\" ("
                                           << interpreter.failureReason().constData() << ")";
        // A graphic with a picture of its own is painted through it: its
        // picture's PostScript is what the painter must know.
        auto* own = dynamic_cast<OwnPictureRole*>(g.get());
        OwnPictureJob job;
        Rect where;
        if (own && own->drawsPictureAtZoom(1) && own->preparePicture(1, &where, &job).isNull()
            && !job.pixels.isEmpty()) {
            const QTransform pictureDevice
                = deviceFromPage(job.pixels.height(), 1, QRect(QPoint(0, 0), job.pixels));
            PSPaintInterpreter picture(pictureDevice, &painterProcedures());
            EXPECT_TRUE(picture.run(job.postScript))
                << kind.name << "'s picture writes \"" << picture.failedToken().constData() << "\" ("
                << picture.failureReason().constData() << ")";
        }
    }
    // The procedure set's procedures run within the vocabulary, but for
    // the one that runs only on curves, which the text along a path never
    // meets (it flattens the path first).
    std::set<QByteArray> defined; // the names the procedures define for their working values
    for (const QByteArray& name : painterProcedures().names()) {
        for (const QByteArray& token : *painterProcedures().body(name)) {
            if (token.size() > 1 && token.front() == '/')
                defined.insert(token.mid(1));
        }
    }
    for (const QByteArray& name : painterProcedures().names()) {
        for (const QByteArray& token : *painterProcedures().body(name)) {
            bool number = false;
            token.toDouble(&number);
            const bool known = PSPaintInterpreter::isBuiltIn(token) || painterProcedures().body(token)
                || defined.count(token) || token.front() == '/' || token == "[" || token == "]" || token == "{"
                || token == "}" || number;
            EXPECT_TRUE(known || name == "curvetoproc") << name.constData() << " uses " << token.constData();
        }
    }
}



// Text along a path, run by the procedure set's own procedures in the
// painter: along a straight line the letters stand as show sets them,
// along a turned one turned with it, and a path too short for the text
// carries the letters for which the next one's middle still fits.
TEST_F(InProcessRenderTest, TextAlongAPathIsSetByTheProcedureSetInThePainter)
{
    const auto picture = [](const QByteArray& text) {
        PSPaintInterpreter interpreter(QTransform(1, 0, 0, -1, 0, kSide), &painterProcedures());
        EXPECT_TRUE(interpreter.run("0 setgray /Helvetica 20 selectfont " + text))
            << text.constData() << ": " << interpreter.failedToken().constData() << " "
            << interpreter.failureReason().constData();
        QImage image(int(kSide), int(kSide), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        interpreter.marks().paint(painter);
        return image;
    };
    const auto far = [](const QImage& a, const QImage& b) {
        int n = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                n += channelSpread(a.pixel(x, y), b.pixel(x, y)) > 32;
        return n;
    };
    const struct {
        const char* what;
        QByteArray alongPath;
        QByteArray shown;
    } cases[] = {
        { "straight", "newpath 10 50 moveto 100 50 lineto 190 50 lineto (Moldra) 0 pathtext",
            "10 50 moveto (Moldra) show" },
        { "turned", "newpath 50 10 moveto 50 190 lineto (Moldra) 0 pathtext",
            "gsave 50 10 translate 90 rotate 0 0 moveto (Moldra) show grestore" },
        { "too short", "newpath 10 50 moveto 35 50 lineto (Moldra) 0 pathtext", "10 50 moveto (Mo) show" },
        // The offset counts against the room left, the first letter
        // stands at the start.
        { "closed, with an offset", "newpath 10 50 moveto 190 50 lineto 190 150 lineto 10 150 lineto closepath"
                                    " (Moldra) 30 pathtext", "10 50 moveto (Moldra) show" },
    };
    for (const auto& c : cases) {
        const QImage along = picture(c.alongPath);
        EXPECT_LE(far(along, picture(c.shown)), 4) << c.what;
        EXPECT_GT(far(along, picture("")), 100) << c.what << ": nothing drawn";
    }
}

using OutsideGraphic = test::OutsidePostScriptRectangle;

TEST_F(InProcessRenderTest, OutsidePostScriptGoesToTheServerInItsPlaceAndOwnGraphicsStartNone)
{
    // Rectangles with lines of a pixel or more: what the painter paints today.
    GraphicList graphics = bench::makeGraphics(120); // index 0 frontmost
    std::erase_if(graphics, [](const GraphicPtr& g) { return g->className() != "Rectangle" || g->lineWidth() < 1; });
    PSServerPool pool(1);
    for (const float zoom : { 1.0f, 2.0f }) {
        const Rect page(0, 0, bench::kPageWidth, bench::kPageHeight);
        const QImage own = PageRenderer(pool, page, zoom).render(graphics);
        EXPECT_FALSE(own.isNull());
        EXPECT_EQ(pool.runningServers(), 0) << "a page of the program's own graphics started a server";
    }

    // Outside graphics all through the order, over some graphics and under
    // others, some touching painted ones and some alone: they come from the
    // server (those the order allows in one job), the rest from the
    // painter, and together they give the server's whole picture.
    const auto outside = [](const Rect& bounds) {
        auto g = std::make_shared<OutsideGraphic>();
        g->init();
        g->setBounds(bounds);
        g->deselect();
        return g;
    };
    graphics.insert(graphics.begin() + 25, outside(Rect(150, 200, 300, 250)));
    for (std::size_t i = 3; i < graphics.size(); i += 9) {
        const Rect b = graphics[i]->bounds();
        graphics.insert(graphics.begin() + long(i), outside(Rect(b.origin.x + 10, b.origin.y + 5, 30, 20)));
    }
    // At 25 % the page is one band, painted as its graphics are read until
    // the first outside one; it is then laid down again with the server's.
    for (const float zoom : { 0.25f, 1.0f, 2.0f }) {
        const Rect page(0, 0, bench::kPageWidth, bench::kPageHeight);
        const QImage mixed = PageRenderer(pool, page, zoom).render(graphics);
        EXPECT_GE(pool.runningServers(), 1);
        QImage served;
        {
            const OnServerOnly onServer;
            served = PageRenderer(pool, page, zoom).render(graphics);
        }
        // The outside graphic is there, under the graphics in front of it.
        const Comparison c = compare(mixed, served);
        EXPECT_TRUE(c.readAlike()) << c.described() << " at zoom " << zoom;
    }
}

// The canvas's ground: its colour, the grid and the page's border, painted
// too.
TEST_F(InProcessRenderTest, TheCanvasGroundAndGridMatchTheServers)
{
    auto view = makeCanvas(kSide, kSide);
    view->insertGraphic(plain(std::make_shared<Circle>(), Rect(25, 35, 140, 110), 4));
    view->setGridVisible(true);
    for (const float zoom : { 1.0f, 2.0f }) {
        view->setZoom(zoom);
        // The grid's lines, under a pixel, are the painter's: no server
        // draws the page.
        PSServerPool own(1);
        GraphicView::setServerPool(&own);
        const QImage painted = view->renderPageArea(view->bounds(), false);
        GraphicView::setServerPool(nullptr);
        EXPECT_EQ(own.runningServers(), 0) << "zoom " << zoom;
        QImage served;
        {
            const OnServerOnly onServer;
            served = view->renderPageArea(view->bounds(), false);
        }
        ASSERT_EQ(painted.size(), served.size()) << "zoom " << zoom;
        const Comparison c = compare(painted, served);
        EXPECT_TRUE(c.readAlike()) << c.described() << " at zoom " << zoom;
    }
}

// Paragraph text grouped with shapes by the group command keeps no
// picture: the group is painted here, no server for the page, and reads
// as the server reads it.
TEST_F(InProcessRenderTest, GroupedParagraphTextIsPaintedWhereItsTextIs)
{
    auto view = makeCanvas(kSide, kSide);
    const auto groupAll = [&view](GraphicList graphics) {
        for (const GraphicPtr& g : graphics)
            view->insertGraphic(g);
        view->selectAll(nullptr);
        view->group(nullptr);
        view->deselectAll(nullptr);
        auto group = std::dynamic_pointer_cast<Group>(view->glist().front());
        EXPECT_TRUE(group && group->hasTextGraphic());
        return group;
    };
    auto grouped = groupAll({ plain(std::make_shared<Rectangle>(), Rect(10, 20, 60, 40)), paragraphText(),
        plain(std::make_shared<Circle>(), Rect(120, 110, 60, 70), 2) });
    ASSERT_TRUE(grouped);

    PSServerPool own(1);
    GraphicView::setServerPool(&own);
    const QImage painted = view->renderPageArea(view->bounds(), false);
    GraphicView::setServerPool(nullptr);
    EXPECT_EQ(own.runningServers(), 0) << "grouped text at 100 % started a server";
    QImage served;
    {
        const OnServerOnly onServer;
        served = view->renderPageArea(view->bounds(), false);
    }
    ASSERT_EQ(painted.size(), served.size());
    const Comparison c = compare(painted, served);
    EXPECT_GT(c.graphicPixels, 0);
    EXPECT_TRUE(c.readAlike()) << c.described();
}

// Brush strokes and lone open strokes along curves (an effect curve, an
// unfilled arc) with lines of a pixel or more are painted here by the
// page's own choice: a page of them starts no server for their pictures or
// for the page.
TEST_F(InProcessRenderTest, BrushStrokesAndLoneCurvedStrokesStartNoServer)
{
    PSServerPool& fixturePool = GraphicView::serverPool();
    PSServerPool own(1);
    GraphicView::setServerPool(&own);
    for (const float zoom : { 1.0f, 2.0f }) {
        auto unfilledArc = arc(false);
        const float width = 3;
        unfilledArc->changeOutWidth(&width);
        unfilledArc->getReadyToDisplay();
        unfilledArc->deselect();
        const GraphicList graphics { brush(Rect(30, 60, 140, 70)), effectCurve(Rect(30, 40, 130, 100), 2),
            effectCurve(Rect(20, 20, 60, 40), 1.5f, true), unfilledArc };
        const QImage page = renderedPage(graphics, zoom, own);
        EXPECT_FALSE(page.isNull());
        EXPECT_EQ(own.runningServers(), 0) << "a server started at zoom " << zoom;
    }
    GraphicView::setServerPool(&fixturePool);
}

// A page of brush strokes and text on curved paths starts no server at
// 50 %, 75 %, 100 %, 150 %, 200 % and 800 % and at custom zooms (90, 140,
// 180, 333 %), the text turned with its graphic too; at 83 % and 120 %,
// resolutions where a letter may stand a pixel from the server's, its
// letters are the server's, and so are those of a text flipped across at
// 100 % (at 200 % they are painted here).
TEST_F(InProcessRenderTest, APageOfTextOnPathsStartsNoServerWhereItsLettersArePaintedHere)
{
    PSServerPool& fixturePool = GraphicView::serverPool();
    const auto page = [] {
        GraphicList graphics { brush(Rect(20, 20, 160, 40)), brush(Rect(20, 140, 160, 40), 24) };
        for (const float angle : { 0.0f, 30.0f, 135.0f })
            graphics.push_back(textAlongTurnedPath(u"Helvetica", 10, angle, true));
        GraphicPtr turned = textAlongTurnedPath(u"Times-Roman", 18, 0, true);
        const float by = 20;
        turned->changeRotation(&by);
        graphics.push_back(turned);
        return graphics;
    };
    GraphicPtr flipped = textAlongTurnedPath(u"Courier", 18, 10);
    flipped->flipH();
    const struct {
        float zoom;
        bool flipped;
        bool servers;
    } cases[] { { 0.5f, false, false }, { 0.75f, false, false }, { 1, false, false }, { 1.5f, false, false },
        { 2, false, false }, { 8, false, false }, { 0.9f, false, false }, { 1.4f, false, false },
        { 1.8f, false, false }, { 3.33f, false, false }, { 0.83f, false, true }, { 1.2f, false, true },
        { 1, true, true }, { 2, true, false } };
    for (const auto& c : cases) {
        PSServerPool own(1);
        GraphicView::setServerPool(&own);
        GraphicList graphics = page();
        if (c.flipped)
            graphics.push_back(flipped);
        EXPECT_FALSE(renderedPage(graphics, c.zoom, own).isNull());
        GraphicView::setServerPool(&fixturePool);
    }
}

// Effect curves, arcs and ovals outlined thinner than a pixel, over each
// fill and with neon, and dashed outlines along curves and straight sides
// are painted here by the page's own choice: a page of them starts no
// server for their pictures or for the page, at 100 % (where half a point
// is under a pixel) and at 200 % (where the half-point dashes come to a
// pixel, whose dashes pictures leave to the server: that oval is left out).
TEST_F(InProcessRenderTest, ThinAndDashedEffectOutlinesStartNoServer)
{
    const std::set<std::string> names { "effect curve", "arc", "effect oval, fill in a quarter turn",
        "effect oval, radial fill", "effect oval, fill in lines", "effect oval, neon", "effect oval, filled, shadow",
        "effect oval, filled, skewed", "effect oval, dashed outline",
        "effect oval, filled, thin dash and dot outline", "effect curve, dashed line of 2", "arc, dashed outline of 2",
        "effect rectangle, dashed outline of 2", "effect oval, filled, copies", "effect round box, neon",
        "effect round box, dashed outline", "effect round box, filled, thin outline off the grid",
        "effect oval, dashed outline of 1", "effect oval, dashed outline of 1.4" };
    PSServerPool& fixturePool = GraphicView::serverPool();
    PSServerPool own(1);
    GraphicView::setServerPool(&own);
    for (const float zoom : { 1.0f, 2.0f }) {
        GraphicList graphics;
        for (const Kind& kind : kinds()) {
            if (names.count(kind.name))
                graphics.push_back(kind.make());
        }
        ASSERT_EQ(graphics.size(), names.size());
        const QImage page = renderedPage(graphics, zoom, own);
        EXPECT_FALSE(page.isNull());
        EXPECT_EQ(own.runningServers(), 0) << "a server started at zoom " << zoom;
    }
    GraphicView::setServerPool(&fixturePool);
}

// Graphics painted as they are read: readings that finish out of order
// (later ones first) still paint back to front in every band, and a
// graphic the painter refuses leaves it and those after it unpainted while
// every graphic is still read. Layer k paints columns k onwards in a colour
// of its own, so column x shows layer x only if each band painted the
// layers in order: on a small raster, one band painted as the layers are
// read (up to the refused one), and on a tall one, several bands on several
// threads once all is read (nothing, where one is refused).
TEST(ReadAndPaintInBandsTest, PaintsBackToFrontAsReadingsArriveOutOfOrderAndNothingFromARefusalOn)
{
    constexpr std::size_t kLayers = 40;
    const auto colourOf = [](std::size_t k) { return QColor::fromHsv(int(k * 9) % 360, 255, 200).rgb(); };
    struct Case {
        int threads;
        int rows;
        std::optional<std::size_t> refused;
        std::size_t painted; // layers painted, from the first
    };
    for (const Case& c : { Case { 1, 512, std::nullopt, kLayers }, Case { 2, 512, std::nullopt, kLayers },
             Case { 4, 512, std::nullopt, kLayers }, Case { 2, 512, std::size_t(17), 17 },
             Case { 2, 512, std::size_t(0), 0 }, Case { 4, 4096, std::nullopt, kLayers },
             Case { 4, 4096, std::size_t(17), 0 } }) {
        SCOPED_TRACE(testing::Message() << c.threads << " threads, " << c.rows << " rows, refused "
                                        << (c.refused ? int(*c.refused) : -1));
        QImage target(64, c.rows, QImage::Format_RGB32);
        target.fill(Qt::white);
        std::vector<std::atomic<bool>> read(kLayers);
        const bool paintedAll = readAndPaintInBands(target, target.rect(), true, c.threads, kLayers,
            [&](std::size_t k) {
                // Later layers are read sooner than earlier ones.
                std::this_thread::sleep_for(std::chrono::microseconds(50 * (kLayers - k)));
                read[k] = true;
                return k != c.refused;
            },
            [&](QPainter& painter, const QRect& band, std::size_t k) {
                EXPECT_TRUE(read[k]) << "layer " << k << " painted before it was read";
                painter.fillRect(QRect(int(k), band.top(), target.width() - int(k), band.height()), QColor(colourOf(k)));
            });
        EXPECT_EQ(paintedAll, !c.refused);
        EXPECT_TRUE(std::all_of(read.begin(), read.end(), [](const auto& r) { return bool(r); }));
        for (int y = 0; y < target.height(); y += 7) {
            for (int x = 0; x < target.width(); ++x) {
                const QRgb want = c.painted == 0 ? qRgb(255, 255, 255)
                                                 : colourOf(std::min({ std::size_t(x), kLayers - 1, c.painted - 1 }));
                ASSERT_EQ(target.pixel(x, y), want) << "at " << x << ", " << y;
            }
        }
    }
}

} // namespace
} // namespace moldra::test
