// A page of the program's own graphics is painted in the program's process:
// shown in its window, scrolled and zoomed from the Tools menu, it starts no
// PostScript server; an EPS picture on it starts one (PostScript from
// elsewhere is the server's).
#include "product/app_fixture.h"

#include "bench/mixed_graphics.h"

#include "canvas/graphic_view_kestrin.h"
#include "effects/ty_graphic.h"
#include "graphics/box_graphic.h"
#include "graphics/circle.h"
#include "graphics/curve.h"
#include "graphics/group.h"
#include "graphics/image.h"
#include "graphics/line.h"
#include "graphics/rectangle.h"
#include "graphics/text_graphic.h"
#include "platform/font_metrics.h"
#include "platform/modal_session.h"
#include "platform/ps_server_pool.h"
#include "platform/rich_text.h"
#include "platform/rtf.h"
#include "platform/window.h"
#include "support/full_render.h"
#include "support/picture_files.h"
#include "support/text_graphic_of.h"
#include "product/window_zoom.h"
#include "tests/platform/modal_driver.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QTest>
#include <QTextDocument>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <vector>

namespace moldra::test {
namespace {

class PageServersTest : public AppTyphraTest {
protected:
    void SetUp() override
    {
        AppTyphraTest::SetUp();
        GraphicView::setServerPool(&pool);
    }
    void TearDown() override
    {
        GraphicView::setServerPool(nullptr);
        AppTyphraTest::TearDown();
    }

    // Tools > Zoom Out six times from 100 %, to 75 %, 50 %, 25 %, 16.7 %,
    // 11.1 % and 7.4 %: the page is painted here at each.
    void zoomOutWithNoServer(DocumentTyphra& document, const std::string& what)
    {
        GraphicViewKestrin* page = document.currentPage();
        for (const float zoom : { 0.75f, 0.5f, 0.25f, 1.0f / 6, 1.0f / 6 / 1.5f, 1.0f / 6 / 1.5f / 1.5f }) {
            choose("Tools", "Zoom Out");
            paintWindow(document);
            EXPECT_EQ(page->zoom(), zoom);
            EXPECT_EQ(pool.runningServers(), 0) << what << " at " << zoom * 100 << " % started a server";
        }
    }

    struct TypedZoom {
        const char* typed;
        float zoom;
    };
    // Each zoom typed into the panel in turn: the page at it starts no
    // server.
    void expectNoServerAtTypedZooms(
        DocumentTyphra& document, std::initializer_list<TypedZoom> zooms, const std::string& what)
    {
        for (const TypedZoom& z : zooms) {
            setZoomInThePanel(document, QString::fromLatin1(z.typed));
            EXPECT_EQ(document.currentPage()->zoom(), z.zoom) << z.typed;
            EXPECT_EQ(pool.runningServers(), 0) << what << " at " << z.typed << " % started a server";
        }
    }

    PSServerPool pool { 2 };
};

GraphicPtr shape(GraphicPtr g, const Rect& bounds, float width)
{
    g->init();
    g->setBounds(bounds);
    g->setFill(2);
    g->setFramed(true);
    g->setLineWidth(&width);
    g->deselect();
    return g;
}

// A paragraph text in `bounds`, a paragraph of each line in its face and
// size, as the text tool leaves it when editing ends.
struct TextLine {
    QString text;
    const char16_t* face;
    double size;
};

std::shared_ptr<TextGraphic> paragraphText(std::initializer_list<TextLine> lines, const Rect& bounds)
{
    QTextDocument rich;
    prepareRichTextDocument(rich);
    QTextCursor cursor(&rich);
    for (const TextLine& line : lines) {
        if (&line != lines.begin())
            cursor.insertBlock();
        cursor.insertText(line.text, charFormatForFont(*Font::fontWithNameSize(line.face, line.size)));
    }
    return textGraphicOf(rich, bounds);
}

// A rectangle and a paragraph of two lines under it, in Times-Roman 18 and
// Helvetica-Bold 10, on the page.
void placeShapeAndTwoLines(GraphicViewKestrin& page, const QString& first, const QString& second)
{
    page.insertGraphic(shape(std::make_shared<Rectangle>(), Rect(40, 60, 120, 80), 1));
    page.insertGraphic(
        paragraphText({ { first, u"Times-Roman", 18 }, { second, u"Helvetica-Bold", 10 } }, Rect(60, 200, 250, 60)));
}

TEST_F(PageServersTest, OwnGraphicsOpenScrollAndZoomWithNoServerAndAnEPSPictureStartsOne)
{
    std::shared_ptr<DocumentTyphra> document = shownDocument(1);
    GraphicViewKestrin* page = document->currentPage();
    // Hairlines and lines under a pixel along straight edges, thicker
    // ones along curves, and the grid.
    page->insertGraphic(shape(std::make_shared<Rectangle>(), Rect(40.3f, 60.6f, 120, 80), 0));
    page->insertGraphic(shape(std::make_shared<Rectangle>(), Rect(200, 300, 90, 50), 0.5f));
    page->insertGraphic(shape(std::make_shared<Line>(), Rect(50, 400, 300, 120), 0));
    page->insertGraphic(shape(std::make_shared<Circle>(), Rect(100, 100, 150, 110), 2));
    page->setGridVisible(true);
    page->deselectAll(nullptr);
    paintWindow(*document);
    for (QScrollBar* bar : document->window()->widget()->findChildren<QScrollBar*>()) {
        if (bar->isVisible() && bar->maximum() > bar->minimum()) {
            bar->setValue(bar->maximum());
            paintWindow(*document);
        }
    }
    const float zoom = page->zoom();
    choose("Tools", "Zoom In");
    paintWindow(*document);
    choose("Tools", "Zoom In");
    paintWindow(*document);
    EXPECT_GT(page->zoom(), zoom);
    EXPECT_EQ(pool.runningServers(), 0) << "a page of the program's own graphics started a server";

    auto picture = std::make_shared<Image>();
    ASSERT_TRUE(picture->initWithData(epsPicture(30)));
    picture->setBounds(Rect(60, 80, 30, 30));
    picture->deselect();
    page->insertGraphic(picture);
    page->deselectAll(nullptr);
    page->cache(page->bounds());
    paintWindow(*document);
    EXPECT_GE(pool.runningServers(), 1) << "the EPS picture was drawn without the server";
}

// Paragraph text is painted here at 100 % and at every step out, 7.4 %
// included.
TEST_F(PageServersTest, ParagraphTextOpensWithNoServerAt100PercentNorZoomedOutPastANinth)
{
    std::shared_ptr<DocumentTyphra> document = shownDocument(1);
    GraphicViewKestrin* page = document->currentPage();
    ASSERT_EQ(page->zoom(), 1.0f);
    const auto text = paragraphText({ { QStringLiteral("A page of shapes and text"), u"Times-Roman", 18 },
                                        { QStringLiteral("painted with no server at all"), u"Helvetica-Bold", 10 } },
        Rect(60, 200, 250, 60));
    page->insertGraphic(shape(std::make_shared<Rectangle>(), Rect(40, 60, 120, 80), 1));
    page->insertGraphic(shape(std::make_shared<Circle>(), Rect(100, 100, 150, 110), 2));
    page->insertGraphic(text);
    page->deselectAll(nullptr);
    paintWindow(*document);
    EXPECT_EQ(pool.runningServers(), 0) << "a page of shapes and paragraph text at 100 % started a server";

    zoomOutWithNoServer(*document, "text");
}

// Paragraph text grouped with the shapes (Edit ▸ Select All, Arrange ▸
// Group) keeps no picture: the group is painted with the page, here at
// 100 % and at every step out, as its text is.
TEST_F(PageServersTest, GroupedParagraphTextOpensWithNoServerAt100PercentNorZoomedOutPastANinth)
{
    std::shared_ptr<DocumentTyphra> document = shownDocument(1);
    GraphicViewKestrin* page = document->currentPage();
    ASSERT_EQ(page->zoom(), 1.0f);
    const auto text = paragraphText({ { QStringLiteral("Grouped with the shapes"), u"Helvetica", 14 } },
        Rect(60, 200, 250, 40));
    page->insertGraphic(shape(std::make_shared<Rectangle>(), Rect(40, 60, 120, 80), 1));
    page->insertGraphic(shape(std::make_shared<Circle>(), Rect(100, 100, 150, 110), 2));
    page->insertGraphic(text);
    choose("Edit", "Select All");
    choose("Arrange", "Group");
    ASSERT_EQ(page->glist().size(), 1u);
    ASSERT_TRUE(dynamic_cast<Group*>(page->glist().front().get()));
    page->deselectAll(nullptr);
    paintWindow(*document);
    EXPECT_EQ(pool.runningServers(), 0) << "grouped text at 100 % started a server";

    zoomOutWithNoServer(*document, "grouped text");
}

// Zooms typed into the custom zoom panel (the zoom pop-up's "Set…") paint
// the page's text here whatever the zoom's dots per inch (333 %, 66 %,
// 40 %, 20 % at 14.4 dpi, 1500 %, 10 % at 7.2 dpi).
TEST_F(PageServersTest, ParagraphTextAtZoomsSetInTheCustomPanelStartsNoServer)
{
    std::shared_ptr<DocumentTyphra> document = shownDocument(1);
    GraphicViewKestrin* page = document->currentPage();
    placeShapeAndTwoLines(*page, QStringLiteral("Text at any zoom"), QStringLiteral("the custom panel sets"));
    page->deselectAll(nullptr);
    paintWindow(*document);
    expectNoServerAtTypedZooms(*document,
        { { "333", 3.33f }, { "66", 0.66f }, { "40", 0.4f }, { "1500", 15.0f }, { "20", 0.2f }, { "10", 0.1f } },
        "text");
}

// Paragraph text turned with its group (Arrange ▸ Group, then turned) and
// Super Text in the rose, its glyphs turned, at zooms typed into the
// custom zoom panel: painted here whatever the zoom's dots per inch (105 %,
// 110 %, 333 %, 1500 %, 55 % at 39.6 dpi).
TEST_F(PageServersTest, TurnedTextAtZoomsSetInTheCustomPanelStartsNoServer)
{
    std::shared_ptr<DocumentTyphra> document = shownDocument(1);
    GraphicViewKestrin* page = document->currentPage();
    placeShapeAndTwoLines(*page, QStringLiteral("Turned with its group"), QStringLiteral("at any zoom from 100 %"));
    choose("Edit", "Select All");
    choose("Arrange", "Group");
    ASSERT_EQ(page->glist().size(), 1u);
    const float angle = 30;
    page->glist().front()->changeRotation(&angle);
    auto rose = std::make_shared<TYGraphic>();
    rose->init();
    rose->setFont(*Font::fontWithNameSize(u"Times-Bold", 28));
    rose->setEffect(TYGraphic::Rose);
    rose->setStringValue(QStringLiteral("Moldra"));
    rose->getReadyToDisplay();
    rose->centerAt(Point(300, 400));
    page->insertGraphic(rose);
    page->deselectAll(nullptr);
    expectNoServerAtTypedZooms(*document,
        { { "110", 1.1f }, { "105", 1.05f }, { "333", 3.33f }, { "1500", 15.0f }, { "55", 0.55f } }, "turned text");
}

// A graphic never sends its page to the server: a date marker and a page
// number (inserted from their menu items), a quarter curve and a box
// graphic are painted with a page of 1,000 graphics, or of 50 rectangles,
// and the page starts no server; what it shows is what a single render of
// the whole page gives.
TEST_F(PageServersTest, MarkersCurvesAndBoxesKeepTheirPageInProcess)
{
    const auto box = [] {
        auto g = std::make_shared<BoxGraphic>();
        g->init();
        g->setBounds(Rect(120, 500, 80, 30));
        g->setGraphicType(BoxGraphic::Button);
        g->deselect();
        return g;
    };
    struct Case {
        const char* what;
        int graphics;
        std::function<void(GraphicViewKestrin&)> add;
    };
    const std::vector<Case> cases {
        { "a date marker", 1000, [&](GraphicViewKestrin&) { choose("Text", "Insert Date"); } },
        { "a page number", 50, [&](GraphicViewKestrin&) { choose("Page", "Insert Page Number"); } },
        { "a quarter curve", 50,
            [&](GraphicViewKestrin& page) {
                DocumentTyphra& document = *openDocuments().front();
                clickTool(document, QStringLiteral("CurveUp"));
                drag(document, Point(300, 420), Point(390, 480));
                clickTool(document, QStringLiteral("pointer"));
                ASSERT_TRUE(dynamic_cast<CurveUp*>(page.glist().front().get()));
            } },
        { "a box graphic", 50, [&](GraphicViewKestrin& page) { page.insertGraphic(box()); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::shared_ptr<DocumentTyphra> document = shownDocument(1);
        GraphicViewKestrin* page = document->currentPage();
        GraphicList graphics = bench::makeGraphics(c.graphics);
        if (c.graphics == 50)
            std::erase_if(graphics, [](const GraphicPtr& g) { return g->className() != "Rectangle"; });
        page->glist() = graphics;
        for (const GraphicPtr& g : graphics)
            g->wasAddedTo(page);
        const std::size_t before = page->glist().size();
        c.add(*page);
        ASSERT_EQ(page->glist().size(), before + 1);
        page->deselectAll(nullptr);
        page->cache(page->bounds());
        paintWindow(*document);
        EXPECT_EQ(pool.runningServers(), 0) << c.what << " sent its page to the server";
        EXPECT_LE(pageCacheDifferenceFromFullRender(*page), 1);
    }
}

} // namespace
} // namespace moldra::test
