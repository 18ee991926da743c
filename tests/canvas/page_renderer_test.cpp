// The page renderer as the canvas uses it: a page holding a graphic whose
// PostScript fails is drawn, but for that graphic, as the page without it.
// (Pages rendered in bands or mended area by area: mixed_page_test.cpp.)

#include "canvas_fixture.h"
#include "graphic_kinds.h"

#include "graphics/own_picture_role.h"
#include "canvas/page_renderer.h"

#include "bench/mixed_graphics.h"

#include "effects/effect_shapes.h"
#include "effects/ty_graphic.h"

#include "graphics/group.h"
#include "graphics/rectangle.h"
#include "graphics/text_graphic.h"

#include "painter/ps_paint_kept.h"

#include "platform/font_metrics.h"
#include "platform/ps_context.h"
#include "platform/ps_server_pool.h"
#include "platform/rich_text.h"
#include "platform/rtf.h"

#include "support/outside_post_script.h"
#include "support/text_graphic_of.h"

#include <QLoggingCategory>
#include <QTextCursor>
#include <QTextDocument>

#include <thread>

namespace moldra::test {
namespace {

class PageRendererTest : public CanvasTest {
protected:
    // The benchmark's mixed graphics on a page of their own.
    static std::shared_ptr<GraphicViewKestrin> pageOf(const GraphicList& graphics)
    {
        auto view = makeCanvas(bench::kPageWidth, bench::kPageHeight);
        for (const GraphicPtr& g : graphics)
            view->insertGraphic(g);
        return view;
    }
};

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

TEST_F(PageRendererTest, AGraphicWhosePostScriptFailsIsLeftOutAndTheRestOfThePageIsDrawn)
{
    const RenderWarnings warnings;
    const GraphicList shapes = bench::makeGraphics(60);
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

// A graphic with a picture rendered by the server: a blue square over its
// bounds, or, when `failing`, PostScript the server refuses (the graphic then
// draws as its rectangle). This one makes its picture as it is asked for it.
class ServerPictureGraphic : public Rectangle, public OwnPictureRole {
public:
    QImage pictureAtZoom(float zoom, Rect* pageRect) override
    {
        const OwnPictureJob job = jobAt(zoom);
        *pageRect = job.pageRect;
        return renderOwnPicture(job.postScript, false, job.pixels, zoom);
    }
    bool failing = false;

protected:
    OwnPictureJob jobAt(float zoom) const
    {
        const QSize pixels(int(std::ceil(bounds().width() * zoom)), int(std::ceil(bounds().height() * zoom)));
        const QByteArray text = failing ? QByteArray("nosuchoperator\n")
                                        : "0 0 1 setrgbcolor 0 0 " + QByteArray::number(bounds().width()) + ' '
                + QByteArray::number(bounds().height()) + " rectfill\n";
        return OwnPictureJob { text, false, pixels, zoom, bounds() };
    }
};

// The same picture handed to the renderer as a job, made with the other
// pictures of the render.
class PreparedPictureGraphic : public ServerPictureGraphic {
public:
    QImage preparePicture(float zoom, Rect*, OwnPictureJob* job) override
    {
        *job = jobAt(zoom);
        return {};
    }
    QImage takePicture(const OwnPictureJob& job, QImage made, Rect* pageRect) override
    {
        *pageRect = job.pageRect;
        ++taken;
        failed += made.isNull() ? 1 : 0;
        return made;
    }
    int taken = 0;
    int failed = 0;
};

TEST_F(PageRendererTest, PicturesMadeTogetherGiveThePageTheyGiveMadeOneByOne)
{
    const RenderWarnings warnings;
    const GraphicList shapes = bench::makeGraphics(40);
    // More pictures than the pool has servers, among the shapes; one fails.
    const auto pageWith = [&](auto make) {
        GraphicList graphics = shapes;
        for (int i = 0; i < 12; ++i) {
            // Each of its own size: a picture handed to the wrong graphic shows.
            auto g = make(Rect(float(20 + 37 * i), float(30 + 23 * i), float(30 + 4 * i), 40));
            g->failing = i == 5;
            g->deselect();
            graphics.insert(graphics.begin() + 3 * i, g);
        }
        return graphics;
    };
    GraphicList oneByOne = pageWith([](Rect r) { return made<ServerPictureGraphic>(r); });
    const GraphicList together = pageWith([](Rect r) { return made<PreparedPictureGraphic>(r); });
    // The failed picture is left out of the page: sent again, its
    // PostScript would fail (or wait out the time limit) as long again.
    oneByOne.erase(oneByOne.begin() + 15);
    const QImage expected = pageOf(oneByOne)->renderPageArea(Rect(), false);
    ASSERT_FALSE(expected.isNull());

    // Inserting the graphics renders too: what the two renders below ask.
    auto page = pageOf(together);
    const auto counts = [&] {
        std::vector<std::pair<int, int>> takenAndFailed;
        for (std::size_t i = 0; i < 12; ++i) {
            const auto& g = static_cast<const PreparedPictureGraphic&>(*together[3 * i]);
            takenAndFailed.emplace_back(g.taken, g.failed);
        }
        return takenAndFailed;
    };
    const auto countsBefore = counts();
    const long long before = ownPicturesRendered();
    EXPECT_EQ(largestDifference(page->renderPageArea(Rect(), false), expected), 0);
    page->cache(page->bounds());
    EXPECT_EQ(largestDifference(page->cacheImage(), expected), 0);
    EXPECT_EQ(ownPicturesRendered() - before, 22) << "each picture made once a render, the failed one never again";
    const auto countsAfter = counts();
    for (std::size_t i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(countsAfter[i].first - countsBefore[i].first, i == 5 ? 0 : 2);
        EXPECT_EQ(countsAfter[i].second - countsBefore[i].second, 0);
    }
    EXPECT_GT(RenderWarnings::count, 0) << "the failed picture is logged";

    // At another zoom it is tried again, once.
    const long long beforeZoom = ownPicturesRendered();
    PSServerPool& pool = GraphicView::serverPool();
    for (int i = 0; i < 2; ++i)
        PageRenderer(pool, together[15]->bounds(), 2).render(GraphicList { together[15] });
    EXPECT_EQ(ownPicturesRendered() - beforeZoom, 1);
}

using ExecGraphic = test::OutsidePostScriptRectangle;

// A picture of `graphics` as a list's picture is drawn, rendered at once or
// read here and painted on another thread; a painting that refuses (or a
// render that cannot be split) leaves the picture null.
QImage listPicture(const GraphicList& graphics, bool transparent, bool later)
{
    const Rect box = GraphicView::getBestBBoxOfArray(graphics);
    QImage image(PageRenderer::pictureSizeOf(box, 1), transparent ? QImage::Format_ARGB32_Premultiplied
                                                                  : QImage::Format_RGB32);
    image.fill(transparent ? Qt::transparent : Qt::white);
    PageRenderer renderer = PageRenderer::forPictureOf(GraphicView::serverPool(), box, 1, image, transparent);
    if (!later) {
        renderer.renderInto(graphics, image);
        return image;
    }
    const PageRenderer::Painting painting = renderer.paintingOf(graphics);
    if (!painting)
        return QImage();
    bool painted = false;
    std::thread([&] { painted = painting(image); }).join();
    return painted ? image : QImage();
}

TEST_F(PageRendererTest, APaintingMadeFromWhatWasReadGivesTheRendersPixelsOnAnotherThread)
{
    // Every kind of the benchmark's page, one by one and all together, on
    // either ground.
    const GraphicList shapes = bench::makeGraphics(60);
    std::vector<GraphicList> lists { shapes };
    for (const GraphicPtr& g : shapes)
        lists.push_back({ g });
    for (const bool transparent : { true, false })
        for (const GraphicList& list : lists) {
            SCOPED_TRACE(testing::Message() << list.front()->className() << (transparent ? " transparent" : " white")
                                            << ", " << list.size() << " graphics");
            const QImage later = listPicture(list, transparent, true);
            ASSERT_FALSE(later.isNull()) << "painting refused";
            EXPECT_EQ(later, listPicture(list, transparent, false));
        }

    // What the painter does not know needs the server: the painting says so
    // and lays nothing down, and the render itself stays the caller's.
    auto outside = made<ExecGraphic>(Rect(10, 10, 40, 30));
    outside->deselect();
    const Rect box = GraphicView::getBestBBoxOfArray({ outside });
    QImage image(PageRenderer::pictureSizeOf(box, 1), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const QImage untouched = image;
    const PageRenderer::Painting painting
        = PageRenderer::forPictureOf(GraphicView::serverPool(), box, 1, image, true).paintingOf({ outside });
    ASSERT_TRUE(painting);
    bool painted = true;
    std::thread([&] { painted = painting(image); }).join();
    EXPECT_FALSE(painted);
    EXPECT_EQ(image, untouched);
}

// A paragraph text in `bounds`: `words` in Times, red and underlined, a tab,
// then a second paragraph in Helvetica with accents.
std::shared_ptr<TextGraphic> paragraph(const Rect& bounds, const QString& words)
{
    QTextDocument document;
    prepareRichTextDocument(document);
    QTextCursor cursor(&document);
    QTextCharFormat times = charFormatForFont(*Font::fontWithNameSize(u"Times-Roman", 14));
    times.setForeground(QColor(200, 0, 0));
    times.setFontUnderline(true);
    cursor.insertText(words + QStringLiteral("\tend"), times);
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("caf\u00e9 na\u00efve \u00e9t\u00e9"),
        charFormatForFont(*Font::fontWithNameSize(u"Helvetica-Bold", 10)));
    return textGraphicOf(document, bounds);
}

TEST_F(PageRendererTest, APaintingLaysTextsOutOnItsOwnThreadFromWhatWasRead)
{
    const auto shortText = [] { return paragraph(Rect(20, 30, 160, 60), QStringLiteral("A short line")); };
    // More than the box shows: read and laid out only as far as it does.
    const auto longText = [] {
        return paragraph(Rect(20, 30, 90, 40), QStringLiteral("many words that wrap ").repeated(60));
    };
    const auto translucent = [&] {
        auto text = shortText();
        text->setFillColor(Color::calibratedRGB(0, 0, 1, 0.5f));
        return text;
    };
    const auto grouped = [&] {
        auto rectangle = made<Rectangle>(Rect(10, 20, 80, 50));
        rectangle->deselect();
        GraphicList members { rectangle, shortText() };
        auto group = std::make_shared<Group>();
        group->init();
        group->initListBounds(members, GraphicView::getBBoxOfArrayExtended(members, false));
        group->deselect();
        return GraphicPtr(group);
    };
    struct Case {
        const char* name;
        std::function<GraphicList()> graphics;
    };
    const Case cases[] = {
        { "short text", [&] { return GraphicList { shortText() }; } },
        { "text cut by its box", [&] { return GraphicList { longText() }; } },
        { "text whose colour has alpha", [&] { return GraphicList { translucent() }; } },
        { "text in a group", [&] { return GraphicList { grouped() }; } },
        { "texts among shapes", [&] {
             GraphicList list = bench::makeGraphics(12);
             list.insert(list.begin() + 3, shortText());
             list.push_back(longText());
             return list;
         } },
    };
    for (const Case& c : cases)
        for (const bool transparent : { true, false }) {
            SCOPED_TRACE(testing::Message() << c.name << (transparent ? ", transparent" : ", white"));
            const GraphicList list = c.graphics();
            const QImage later = listPicture(list, transparent, true);
            ASSERT_FALSE(later.isNull()) << "painting refused";
            EXPECT_EQ(later, listPicture(list, transparent, false));
        }

    // The painting holds the text as it was read: a text changed before it
    // paints is painted as it was, and the graphic draws its new text.
    const auto text = shortText();
    const GraphicList list { text };
    const QImage before = listPicture(list, false, false);
    const Rect box = GraphicView::getBestBBoxOfArray(list);
    QImage image(PageRenderer::pictureSizeOf(box, 1), QImage::Format_RGB32);
    image.fill(Qt::white);
    const PageRenderer::Painting painting
        = PageRenderer::forPictureOf(GraphicView::serverPool(), box, 1, image, false).paintingOf(list);
    ASSERT_TRUE(painting);
    text->setRichTextData(paragraph(text->bounds(), QStringLiteral("Another line"))->richTextData());
    bool painted = false;
    std::thread([&] { painted = painting(image); }).join();
    ASSERT_TRUE(painted);
    EXPECT_EQ(image, before);
    const QImage changed = listPicture(list, false, false);
    EXPECT_NE(changed, before);
    EXPECT_EQ(listPicture(list, false, true), changed);
}

// Effect graphics of finite but huge geometry, among the page's graphics: a
// rectangle a million points wide with a stepped fill and an outline, one
// with a dashed outline, and Super Text a million points high. The painter
// bounds its own work to the area drawn: the page is painted here, no
// server starts, and each graphic shows where it crosses the page.
TEST_F(PageRendererTest, HugeEffectGraphicsArePaintedHereWithinThePage)
{
    auto wide = std::make_shared<MRectangle>();
    wide->init();
    const Rect across(0, 300, 1'000'000, 60);
    wide->setDrawRect(across);
    wide->setBounds(across);
    wide->changeUseFill(true);
    wide->changeFillStartColor(Color::blue());
    wide->changeFillEndColor(Color::red());
    wide->changeNumFillSteps(50);
    wide->getReadyToDisplay();
    wide->deselect();
    auto tall = std::make_shared<TYGraphic>();
    tall->init();
    tall->setFont(*Font::fontWithNameSize(QStringLiteral("Helvetica"), 1'000'000));
    tall->setStringValue(QStringLiteral("I"));
    tall->getReadyToDisplay();
    tall->centerAt(Point(200, 200));
    tall->deselect();
    // Its lower side crosses the page.
    const Rect lower(0, 340, 1'000'000, 60);
    auto dashed = std::make_shared<MRectangle>();
    dashed->init();
    dashed->setDrawRect(lower);
    dashed->setBounds(lower);
    const float dashWidth = 2;
    dashed->changeUseOutline(true);
    dashed->changeOutWidth(&dashWidth);
    dashed->setDash(2);
    dashed->getReadyToDisplay();
    dashed->deselect();
    // The page at 100 %, and at the largest zoom a window of it where both
    // cross it (the rectangle reaches 16 million pixels across there).
    const struct {
        float zoom;
        QRect window;
    } renders[] = { { 1, QRect(0, 0, 612, 792) }, { 16, QRect(1000, 7000, 400, 400) } };
    for (const GraphicPtr& huge : GraphicList { wide, tall, dashed }) {
        SCOPED_TRACE(huge->className());
        // In front of the page's graphics (index 0 is the front): behind
        // them, a group's fill hides the dashed side in the window at 16 ×.
        GraphicList graphics = bench::makeGraphics(60);
        graphics.insert(graphics.begin(), huge);
        for (const auto& r : renders) {
            SCOPED_TRACE(r.zoom);
            const auto render = [&](const GraphicList& list, PSServerPool& pool) {
                PageRenderer renderer(pool, Rect(0, 0, bench::kPageWidth, bench::kPageHeight), r.zoom);
                renderer.setWindow(r.window);
                return renderer.render(list);
            };
            const RenderWarnings warnings;
            PSServerPool own(1);
            const QImage page = render(graphics, own);
            EXPECT_EQ(RenderWarnings::count, 0) << "a huge graphic went to the server, or failed";
            EXPECT_EQ(own.runningServers(), 0);
            ASSERT_FALSE(page.isNull());
            EXPECT_NE(page, render(bench::makeGraphics(60), own)) << "the huge graphic is not on the page";
        }
    }
}

// The page renderer keeps what it read of each graphic for the next render
// at the same zoom and window: a page drawn again gives the pixels a first
// reading gives, and a graphic edited between renders shows edited, as a
// render that kept nothing shows it, for every kind of graphic.
TEST_F(PageRendererTest, AGraphicEditedBetweenRendersShowsEditedAsAFirstReadingShowsIt)
{
    const float zoom = 2;
    const auto render = [&](const GraphicList& graphics) {
        PSServerPool pool(1);
        PageRenderer renderer(pool, Rect(0, 0, kSide, kSide), zoom);
        return renderer.render(graphics);
    };
    const auto firstReading = [&](const GraphicList& graphics) {
        PSPaintKept::clear();
        return render(graphics);
    };
    for (const Kind& kind : kinds()) {
        SCOPED_TRACE(kind.name);
        const GraphicPtr edited = kind.make();
        GraphicList graphics = bench::makeGraphics(12);
        graphics.insert(graphics.begin(), edited);
        const QImage first = firstReading(graphics);
        ASSERT_FALSE(first.isNull());
        EXPECT_EQ(render(graphics), first) << "drawn again from what was kept";

        const Point by(7, -5);
        edited->moveBy(&by);
        const QImage moved = render(graphics);
        EXPECT_NE(moved, first) << "the move does not show";
        EXPECT_EQ(moved, firstReading(graphics));

        edited->changeColor(Color::calibratedRGB(0.1f, 0.6f, 0.2f));
        const QImage recoloured = render(graphics);
        EXPECT_EQ(recoloured, firstReading(graphics));
    }
}

// Glyphs outside the part of a window rendered are not read: what was read
// for a part serves that part again, never the rest of the window.
TEST_F(PageRendererTest, WhatWasReadForAPartOfTheWindowServesThatPartAlone)
{
    const GraphicList graphics { paragraphText() };
    const float zoom = 8;
    // The text's first line crosses the window.
    const QRect window(300, 450, 500, 300);
    const Rect part(70, 127, 20, 10);
    const auto render = [&](std::optional<Rect> area) {
        PSServerPool pool(1);
        PageRenderer renderer(pool, Rect(0, 0, kSide, kSide), zoom);
        renderer.setWindow(window);
        QImage target;
        if (area) {
            renderer.setArea(*area);
            target = QImage(window.size(), QImage::Format_RGB32);
            target.fill(Qt::white);
        }
        EXPECT_TRUE(renderer.renderInto(graphics, target));
        return target;
    };
    PSPaintKept::clear();
    const QImage partFirst = render(part);
    const QImage whole = render(std::nullopt);
    PSPaintKept::clear();
    EXPECT_EQ(whole, render(std::nullopt)) << "the whole window drawn from what was read for a part";
    // The part again, now from what was read for the whole window.
    EXPECT_EQ(render(part), partFirst);
    EXPECT_NE(whole, partFirst) << "the part is not the whole window: the test shows nothing";
}

} // namespace
} // namespace moldra::test
