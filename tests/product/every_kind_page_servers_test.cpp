// A page holding one graphic of every kind a user makes is painted in the
// program's process at every zoom its window reaches: the zoom pop-up's
// items and zooms typed into the custom zoom panel, far out and far in. It
// starts no PostScript server; an EPS picture among its graphics is the one
// thing sent to a server. Two graphics the page once sent to the server at
// some zooms are held to it on their own: text along a path at 120 %, and
// outlined Super Text at 300 %, through its kept picture and drawn as
// PostScript alike.
#include "product/every_command_kinds.h"
#include "product/window_zoom.h"

#include "canvas/graphic_view_kestrin.h"
#include "effects/compound_path.h"
#include "effects/ty_graphic.h"
#include "framework/defaults_helpers.h"
#include "framework/zoom_scroller_accessory.h"
#include "graphics/group.h"
#include "graphics/image.h"
#include "platform/ps_server_pool.h"
#include "support/grouped.h"
#include "support/picture_files.h"
#include "support/straight_bezier.h"

#include <QComboBox>

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace moldra::test {
namespace {

class EveryKindPageServersTest : public EveryKindFixture {
protected:
    void TearDown() override
    {
        GraphicView::setServerPool(nullptr);
        EveryKindFixture::TearDown();
    }

    // The kind made as a user makes it, in a document of its own; a copy of
    // its graphic, the document closed.
    GraphicPtr copyOfKind(const Kind& kind)
    {
        makeKind(kind);
        if (HasFatalFailure() || kindIndex < 0)
            return nullptr;
        GraphicPtr copy = kindPage->glist()[std::size_t(kindIndex)]->deepCopy();
        document->close();
        return copy;
    }

    // The window scrolled to each graphic in turn and painted, so that every
    // graphic is drawn at the zoom however little of the page it shows.
    void paintEachGraphic()
    {
        const GraphicList graphics = kindPage->glist();
        for (const GraphicPtr& g : graphics) {
            const Rect b = g->bounds();
            kindPage->scrollPointToVisible(Point(b.origin.x + b.size.width / 2, b.origin.y + b.size.height / 2));
            paintWindow(*document);
        }
    }

    // The document shown on the new pool, its page the only one shown.
    void showOnThePool(const std::shared_ptr<DocumentTyphra>& shown)
    {
        document = shown;
        kindPage = document->currentPage();
        GraphicView::setServerPool(&pool);
    }

    PSServerPool pool { 2 };
};

const Kind* kindNamed(const std::string& testName)
{
    for (const Kind& kind : everyKind()) {
        if (kind.testName == testName)
            return &kind;
    }
    return nullptr;
}

// A compound path of three Bézier members joined end to start (only
// archives hold one).
GraphicPtr compoundPath()
{
    auto path = std::make_shared<Path>();
    path->init();
    path->setSubGraphics({ straightBezier(Point(400, 600), Point(480, 600)),
        straightBezier(Point(480, 600), Point(480, 680)), straightBezier(Point(480, 680), Point(400, 650)) });
    path->updateBounds();
    path->deselect();
    return path;
}

TEST_F(EveryKindPageServersTest, APageOfEveryKindStartsNoServerAtAnyZoomAndSendsAnEPSPictureAlone)
{
    // Every kind the tool bar, the menus and the inspectors make, but a
    // pattern's fill (its procedure is PostScript from elsewhere) and a link
    // destination (a rectangle); the template image is the page's own.
    std::map<std::string, GraphicPtr> made;
    for (const Kind& kind : everyKind()) {
        if (kind.testName == "PatternFilledRectangle" || kind.testName == "LinkDestination"
            || kind.testName == "TemplateImage")
            continue;
        SCOPED_TRACE(kind.name);
        GraphicPtr copy = copyOfKind(kind);
        ASSERT_TRUE(copy);
        made[kind.testName] = copy;
    }
    const Kind accented { "Accented text on a path", "AccentedTextOnAPath", &EveryKindFixture::accentedTextOnAPath };
    made[accented.testName] = copyOfKind(accented);
    ASSERT_TRUE(made[accented.testName]);

    // Paragraph text turned, mirrored and moved with its group; Super Text
    // skewed and flipped across.
    GraphicList page;
    for (const auto& [name, g] : made)
        page.push_back(g);
    const auto paragraph = [&] { return made["ParagraphText"]->deepCopy(); };
    auto inAGroup = grouped<Group>({ paragraph(), made["Rectangle"]->deepCopy() });
    auto turned = grouped<Group>({ paragraph() });
    const float angle = 30;
    turned->changeRotation(&angle);
    auto mirrored = grouped<Group>({ paragraph() });
    mirrored->flipH();
    auto skewed = std::dynamic_pointer_cast<TYGraphic>(made["SuperText"]->deepCopy());
    ASSERT_TRUE(skewed);
    skewed->changeUseSkew(true);
    const Point shear(0.3f, 0);
    skewed->changeXShearAndY(&shear);
    skewed->getReadyToDisplay();
    GraphicPtr flipped = made["OutlinedSuperText"]->deepCopy();
    flipped->flipH();
    for (const GraphicPtr& g : GraphicList { inAGroup, turned, mirrored, skewed, flipped, compoundPath() })
        page.push_back(g);

    showOnThePool(shownDocument(1));
    for (const GraphicPtr& g : page) {
        g->deselect();
        kindPage->insertGraphic(g);
    }
    templateImage();
    ASSERT_FALSE(HasFatalFailure());
    kindPage->deselectAll(nullptr);
    paintWindow(*document);

    QComboBox* popup = zoomPopUp(*document);
    ASSERT_TRUE(popup);
    // Every zoom of the pop-up (its last item opens the custom panel), then
    // typed ones past its ends.
    QStringList zooms;
    for (int i = 0; i + 1 < popup->count(); ++i)
        zooms << popup->itemText(i);
    ASSERT_GE(zooms.size(), 7);
    for (const QString& zoom : zooms) {
        chooseZoomInThePopUp(*document, zoom);
        paintEachGraphic();
        EXPECT_EQ(pool.runningServers(), 0) << "at " << zoom.toStdString() << " a server started";
    }
    for (const auto& [typed, zoom] : { std::pair("5", 0.05f), std::pair("1600", 16.0f) }) {
        setZoomInThePanel(*document, QString::fromLatin1(typed));
        ASSERT_EQ(kindPage->zoom(), zoom);
        paintEachGraphic();
        EXPECT_EQ(pool.runningServers(), 0) << "at " << typed << " % a server started";
    }
    EXPECT_EQ(pool.rendersAsked(), 0);

    // An EPS picture among them: one render for its picture, and nothing
    // else of the page. (Reading the EPS tries it once on the server, small,
    // before it joins the page.)
    chooseZoomInThePopUp(*document, ZoomScrollerAccessory::titleForPercent(100));
    ASSERT_EQ(kindPage->zoom(), 1.0f);
    auto picture = std::make_shared<Image>();
    ASSERT_TRUE(picture->initWithData(epsPicture(30)));
    const long long beforeThePage = pool.rendersAsked();
    picture->setBounds(Rect(60, 80, 30, 30));
    picture->deselect();
    kindPage->insertGraphic(picture);
    kindPage->deselectAll(nullptr);
    kindPage->cache(kindPage->bounds());
    paintWindow(*document);
    EXPECT_EQ(pool.rendersAsked() - beforeThePage, 1);
    EXPECT_GE(pool.runningServers(), 1);
}

// Text set along a path with Bind Text, at a zoom typed into the panel where
// its letters were once sent to the server.
TEST_F(EveryKindPageServersTest, TextAlongAPathAt120PercentStartsNoServer)
{
    const Kind* kind = kindNamed("TextOnAPath");
    ASSERT_TRUE(kind);
    makeKind(*kind);
    ASSERT_FALSE(HasFatalFailure());
    showOnThePool(document);
    kindPage->deselectAll(nullptr);
    setZoomInThePanel(*document, QStringLiteral("120"));
    ASSERT_EQ(kindPage->zoom(), 1.2f);
    paintEachGraphic();
    EXPECT_EQ(pool.runningServers(), 0);
}

// Outlined Super Text at 300 %, drawn through the picture it keeps and, with
// the preference that keeps no pictures, as PostScript with the page: the
// same route both ways, no server, the same pixels.
TEST_F(EveryKindPageServersTest, OutlinedSuperTextAt300PercentTakesOneRouteThroughItsPictureOrAsPostScript)
{
    const Kind* kind = kindNamed("OutlinedSuperText");
    ASSERT_TRUE(kind);
    QImage drawn[2];
    for (const bool keepsPicture : { true, false }) {
        SCOPED_TRACE(keepsPicture ? "through its picture" : "as PostScript");
        KNWriteDefaultBoolValue(QStringLiteral("Dont_Cache_Graphics"), !keepsPicture);
        makeKind(*kind);
        KNWriteDefaultBoolValue(QStringLiteral("Dont_Cache_Graphics"), false);
        ASSERT_FALSE(HasFatalFailure());
        showOnThePool(document);
        auto* text = dynamic_cast<TYGraphic*>(kindPage->glist()[std::size_t(kindIndex)].get());
        ASSERT_TRUE(text);
        EXPECT_EQ(text->drawsPictureAtZoom(3), keepsPicture);
        kindPage->deselectAll(nullptr);
        setZoomInThePanel(*document, QStringLiteral("300"));
        ASSERT_EQ(kindPage->zoom(), 3.0f);
        paintEachGraphic();
        EXPECT_EQ(pool.runningServers(), 0);
        drawn[keepsPicture] = kindPage->renderPageArea(text->bounds(), false).convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(pool.runningServers(), 0);
        GraphicView::setServerPool(nullptr);
        document->close();
    }
    ASSERT_EQ(drawn[0].size(), drawn[1].size());
    int inked = 0, farthest = 0;
    for (int y = 0; y < drawn[0].height(); ++y)
        for (int x = 0; x < drawn[0].width(); ++x) {
            const QRgb a = drawn[0].pixel(x, y), b = drawn[1].pixel(x, y);
            inked += qGray(a) < 128;
            farthest = std::max({ farthest, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                std::abs(qBlue(a) - qBlue(b)) });
        }
    EXPECT_GT(inked, 100);
    // The picture and the page reach the device through transforms composed
    // apart, and the painter cuts each curve into chords by its size there:
    // a curve may be cut a hair apart, and a few edge pixels differ by a
    // level or three.
    EXPECT_LE(farthest, 4);
}

} // namespace
} // namespace moldra::test
