// The product's page: fitting large graphics to the page (with the "Load
// Image" alert answered), printing at zoom 1, the visible part of a zoomed
// page as the only sheet, the window after a zoom-in, the upgrade of an
// older page, font changes, menu validation and the archive.

#include "canvas/graphic_view_typhra.h"

#include "graphics/graphic.h"
#include "graphics/group.h"
#include "graphics/rectangle.h"

#include "framework/defaults_helpers.h"
#include "framework/tiled_scroll_view.h"

#include "platform/accessors.h"
#include "platform/archiver.h"
#include "platform/menu_item.h"
#include "platform/print_info.h"
#include "platform/screen.h"
#include "platform/unarchiver.h"
#include "platform/window.h"

#include "support/document_fixture.h"
#include "support/ps_interpreter.h"
#include "tests/platform/modal_driver.h"

#include <QAbstractButton>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace moldra {
namespace {

// Graphics of a class that answers the font by name, as text graphics do:
// the font panel's action replaces the font object.
class FontObject : public Object {
    MOLDRA_OBJECT(FontObject)
};

class TyphraFontShape : public Rectangle {
    MOLDRA_OBJECT(TyphraFontShape)
public:
    std::shared_ptr<FontObject> fontObject() const { return font; }
    void setFontObject(std::shared_ptr<FontObject> value) { font = std::move(value); }
    // Puts a new object in place of the old one instead of changing it, so a test that kept the
    // old pointer can see both the change and its undoing.
    void changeFont(Object*) override
    {
        ++changes;
        font = std::make_shared<FontObject>();
    }

    std::shared_ptr<FontObject> font = std::make_shared<FontObject>();
    int changes = 0;
};

// The second registration makes the font readable as "font" and writable as "setFont:", so that a
// caller can reach it by name without knowing TyphraFontShape.
MOLDRA_DEFINE_CLASS(FontObject, Object, 0)
MOLDRA_DEFINE_CLASS(TyphraFontShape, Rectangle, 0,
    registerGetter<TyphraFontShape>(info, "font", &TyphraFontShape::fontObject);
    registerSetter<TyphraFontShape>(info, "setFont:", &TyphraFontShape::setFontObject);)

// A document of product pages whose window asks for a given content size.
class TyphraDocument : public test::SavingDocument {
public:
    using SavingDocument::SavingDocument;
    // The document makes its page from this class, which is why the tests below can cast
    // doc->view() to GraphicViewTyphra.
    const ClassInfo* viewClass() const override { return &GraphicViewTyphra::staticClassInfo(); }
    Size getContentSizeForViewScrollView(QWidget* view, TiledScrollView* scrollView) const override
    {
        // Without a value the document gives its usual answer. A test sets one for the step it
        // looks at and clears it afterwards, so that other resizes are not affected.
        return asked ? *asked : SavingDocument::getContentSizeForViewScrollView(view, scrollView);
    }
    // The framework fits the window to the page after each resize; left out
    // here, so that what the page set is what the window shows.
    void windowDidResize(Window&) override { }
    std::optional<Size> asked;
};

// Sets the selection flag either way, so the start state does not depend on what init leaves
// behind. A shape made as selected joins the page's selection when it is inserted.
template <class T = Rectangle>
std::shared_ptr<T> shape(const Rect& bounds, bool selected = false)
{
    auto g = std::make_shared<T>();
    g->init();
    g->setBounds(bounds);
    if (selected)
        g->select();
    else
        g->deselect();
    return g;
}

class GraphicViewTyphraTest : public test::DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        GraphicView::setServerPool(&test::testServerPool());
    }
    void TearDown() override
    {
        DocumentTest::TearDown();
        // The document goes before the pool is unset, so its page is destroyed while the pool is
        // still in place.
        doc.reset();
        GraphicView::setServerPool(nullptr);
    }

    template <class P = GraphicViewTyphra>
    static std::shared_ptr<P> makePage(float width, float height)
    {
        auto page = std::make_shared<P>();
        page->initWithFrame(Rect(0, 0, width, height));
        return page;
    }

    // Presses the named button of the alert that comes next, and notes its
    // title.
    void pressNextAlert(const char* button)
    {
        // Has to be set up before the action that opens the alert, because that action does not
        // return until the alert is answered. The count goes up even if no button of that name is
        // found, so it tells that an alert came and not that it was answered.
        test::whenModal([this, button](QWidget* alert) {
            ++alertsSeen;
            alertTitle = alert->windowTitle();
            if (auto* b = alert->findChild<QAbstractButton*>(QString::fromLatin1(button)))
                QTest::mouseClick(b, Qt::LeftButton);
        });
    }

    std::shared_ptr<TyphraDocument> doc;
    int alertsSeen = 0;
    QString alertTitle;
};

// --- Fitting placed graphics -------------------------------------------------

TEST_F(GraphicViewTyphraTest, LargeGraphicsFollowScaleImages)
{
    struct Case {
        int rule;
        const char* button; // the alert's answer when the rule asks
        Size graphic;
        bool placed;
        Size expected;
    };
    // The factor is the smaller of the two ratios: 800 by 400 on 600 by 800 gives min(0.75, 2), so
    // 600 by 300; 300 by 1600 gives min(2, 0.5), so 150 by 800. No margin is taken off. Rule 2
    // scales without asking, 0 asks, and 1 leaves the size alone, as does a value like 7.
    const Case cases[] = {
        { 2, nullptr, Size(800, 400), true, Size(600, 300) },
        { 2, nullptr, Size(300, 1600), true, Size(150, 800) },
        { 1, nullptr, Size(800, 400), true, Size(800, 400) },
        { 7, nullptr, Size(800, 400), true, Size(800, 400) },
        { 0, "AlertDefaultButton", Size(800, 400), true, Size(600, 300) },
        { 0, "AlertAlternateButton", Size(800, 400), true, Size(800, 400) },
        { 0, "AlertOtherButton", Size(800, 400), false, Size(800, 400) },
        // Exactly as wide, or as high, as the page is not too large: never
        // scaled and never asked about.
        { 2, nullptr, Size(600, 500), true, Size(600, 500) },
        { 0, nullptr, Size(100, 800), true, Size(100, 800) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ScaleImages " << c.rule << " graphic " << c.graphic.width << "x"
                                        << c.graphic.height << " " << (c.button ? c.button : "-"));
        KNWriteDefaultIntValue(QStringLiteral("ScaleImages"), c.rule);
        auto page = makePage(600, 800);
        auto g = shape(Rect(Point(10, 10), c.graphic));
        alertsSeen = 0;
        // An alert nobody expects is closed by the fixture's watchdog, and
        // fails the test.
        if (c.button)
            pressNextAlert(c.button);

        const GraphicPtr placed = page->placeGraphic(g);
        EXPECT_EQ(alertsSeen, c.button ? 1 : 0);
        if (c.button)
            EXPECT_EQ(alertTitle, QStringLiteral("Load Image"));
        EXPECT_EQ(placed != nullptr, c.placed);
        EXPECT_EQ(page->glist().size(), c.placed ? 1u : 0u);
        EXPECT_NEAR(g->bounds().width(), c.expected.width, 0.01);
        EXPECT_NEAR(g->bounds().height(), c.expected.height, 0.01);
        // Lets events left over from closing the alert run now and not in the next round.
        QApplication::processEvents();
    }
}

TEST_F(GraphicViewTyphraTest, ScalingAnswersThePageOrNone)
{
    auto page = makePage(600, 800);
    EXPECT_EQ(page->scaleGraphicAsNeeded(nullptr), nullptr);
    auto small = shape(Rect(0, 0, 50, 50));
    // The page itself as the answer means that the graphic can go on to be placed; a missing
    // graphic gives null.
    EXPECT_EQ(page->scaleGraphicAsNeeded(small.get()), page.get());
}

// --- Printing at zoom 1 ------------------------------------------------------

TEST_F(GraphicViewTyphraTest, DoPrintPrintsTheWholePageAtZoomOneThroughThePanelAndReturns)
{
    // The setting is on, and still the whole page must come out: doPrint goes to zoom 1 first, and
    // at zoom 1 knowsPagesFirstLast answers no, as the test of the visible part shows.
    KNWriteDefaultBoolValue(QStringLiteral("PrintVisibleWhenZoomed"), true);
    auto settings = std::make_shared<PrintInfo>();
    PrintInfo::setSharedPrintInfo(settings);
    for (const float zoom : { 2.0f, 1.0f, 0.5f }) {
        SCOPED_TRACE(zoom);
        auto page = makePage(300, 200);
        auto filled = shape(Rect(10, 10, 50, 40));
        filled->setFill(1);
        filled->setFillColor(Color::calibratedWhite(0, 1));
        page->insertGraphic(filled);
        page->setZoom(zoom);
        const Size frame = page->frame().size;
        const QSize cache = page->cacheImage().size();

        // While the panel asks, the page is at zoom 1 with its cache as it was.
        const QString path = temp.filePath(QStringLiteral("page.ps"));
        float zoomInPanel = 0;
        Size frameInPanel;
        QSize cacheInPanel;
        // Runs while doPrint waits for its panel, which is when the temporary zoom can be seen.
        // Printing to a file is chosen before the path is entered, and the print button comes last
        // because it ends the panel.
        test::whenModal([&](QWidget* panel) {
            zoomInPanel = page->zoom();
            frameInPanel = page->frame().size;
            cacheInPanel = page->cacheImage().size();
            QTest::mouseClick(panel->findChild<QAbstractButton*>(QStringLiteral("PrintToFileButton")), Qt::LeftButton);
            auto* edit = panel->findChild<QLineEdit*>(QStringLiteral("PrintFileEdit"));
            edit->setText(path);
            QTest::mouseClick(panel->findChild<QAbstractButton*>(QStringLiteral("PrintButton")), Qt::LeftButton);
        });
        page->doPrint(nullptr);
        EXPECT_EQ(zoomInPanel, 1.0f);
        EXPECT_EQ(frameInPanel, Size(300, 200)) << "the page prints at its size in points";
        // From zoom 2 the frame goes from 600 by 400 to 300 by 200 for the time of printing, but
        // the cache image keeps the size it had.
        EXPECT_EQ(cacheInPanel, cache) << "the cache is not rebuilt for printing";
        EXPECT_EQ(page->zoom(), zoom);
        EXPECT_EQ(page->frame().size, frame);
        EXPECT_EQ(page->bounds(), Rect(0, 0, 300, 200));

        // One sheet: the whole page from the top-left margins (72, 90) of
        // letter paper, its black rectangle at (10, 10) of the page.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray job = file.readAll();
        ASSERT_EQ(job.count("%%Page: "), 1);
        const qsizetype prolog = job.indexOf("%%BeginProlog"), page1 = job.indexOf("%%Page: 1 1");
        // showpage would clear the drawn page, so it is defined to do nothing and the picture
        // remains to be read. The cut runs from the prolog up to the trailer; the check below
        // makes sure that the first sheet starts after the beginning of the cut.
        const QByteArray program = "/showpage { } def\n" + job.mid(prolog, job.indexOf("%%Trailer") - prolog);
        ASSERT_GT(page1, prolog);
        // One pixel for each point of letter paper, so the page's points can be used directly as
        // pixel offsets.
        const QImage sheet = test::renderPostScript(program, 612, 792);
        ASSERT_FALSE(sheet.isNull());
        const int top = 90 + 200; // rows from the sheet's top to the page's bottom
        // Row 792 - 502 - 30 = 260 is 30 points above the page's bottom at row 290, and column 107
        // is x 35 of the page. (35, 30) lies in the rectangle from (10, 10) to (60, 50), hence
        // dark; x 100, on the next line, is to the right of it, hence light.
        EXPECT_LT(qGray(sheet.pixel(72 + 35, 792 - (792 - top) - 30)), 64);
        EXPECT_GT(qGray(sheet.pixel(72 + 100, 792 - (792 - top) - 30)), 192);
        // The next zoom prints to the same path, where a file left over could pass for its result.
        QFile::remove(path);
    }
    PrintInfo::setSharedPrintInfo(nullptr);
}

TEST_F(GraphicViewTyphraTest, SaveAndRestoreZoomGoThroughZoomOne)
{
    auto page = makePage(300, 200);
    page->setZoom(2);
    // saveZoom notes the zoom and also goes to 1; restoreZoom goes back to the noted value. The
    // frame is the bounds times the zoom, 600 by 400 at zoom 2, while the bounds stay at 300 by
    // 200 points.
    page->saveZoom();
    EXPECT_EQ(page->savedZoom(), 2.0f);
    EXPECT_EQ(page->zoom(), 1.0f);
    EXPECT_EQ(page->frame().size, Size(300, 200));
    page->restoreZoom();
    EXPECT_EQ(page->zoom(), 2.0f);
    EXPECT_EQ(page->frame().size, Size(600, 400));
    EXPECT_EQ(page->bounds(), Rect(0, 0, 300, 200));

    // A page never saved stays where it is.
    auto fresh = makePage(300, 200);
    fresh->setZoom(1.5f);
    fresh->restoreZoom();
    EXPECT_EQ(fresh->zoom(), 1.5f);
    // A zoom that is not positive is refused.
    fresh->setZoomForPrinting(0);
    fresh->setZoomForPrinting(-1);
    EXPECT_EQ(fresh->zoom(), 1.5f);
}

// --- The visible part of a zoomed page ------------------------------------------

TEST_F(GraphicViewTyphraTest, PrintVisibleWhenZoomedPrintsOneSheetOfTheVisibleRect)
{
    struct Case {
        float zoom;
        bool printVisible;
        bool knows;
    };
    // Two conditions have to hold together: the setting is on and the zoom is above 1. A zoom of
    // exactly 1 counts as not zoomed.
    const Case cases[] = {
        { 1.5f, true, true },
        { 2.0f, true, true },
        { 1.0f, true, false },
        { 0.5f, true, false },
        { 1.5f, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " visible " << c.printVisible);
        KNWriteDefaultBoolValue(QStringLiteral("PrintVisibleWhenZoomed"), c.printVisible);
        auto page = makePage(200, 100);
        QWidget holder;
        holder.resize(90, 60);
        // The parent clips the page, so visibleRect is what 90 by 60 pixels show of it. The holder
        // is declared after the page and destroyed first, and a widget deletes its children; the
        // page belongs to a shared pointer, so the parent is cleared at the end of the round.
        page->setParent(&holder);
        page->setZoom(c.zoom);
        page->move(0, 0);
        page->getZoomRect();

        int first = -1, last = -1;
        EXPECT_EQ(page->knowsPagesFirstLast(&first, &last), c.knows);
        if (c.knows) {
            EXPECT_EQ(first, 1);
            EXPECT_EQ(last, 1);
        }
        // The top-left part of the page that the 90 x 60 holder shows.
        const Rect visible = page->rectForPage(1);
        EXPECT_EQ(visible, page->visibleRect());
        EXPECT_NEAR(visible.minX(), 0, 1e-3);
        // y grows upwards on the page, so the edge that shows at the top is maxY, 100.
        EXPECT_NEAR(visible.maxY(), 100, 1e-3);
        // At zoom 1.5 this comes to 60 by 40 points, from 90 / 1.5 and 60 / 1.5. At 0.5 the holder
        // is higher than the page: 60 / 0.5 = 120 is limited to 100, while 180 across still fits
        // into 200.
        EXPECT_NEAR(visible.width(), std::min(200.0f, 90 / c.zoom), 1e-3);
        EXPECT_NEAR(visible.height(), std::min(100.0f, 60 / c.zoom), 1e-3);
        EXPECT_EQ(page->rectForPage(2), Rect());
        EXPECT_EQ(page->rectForPage(0), Rect());
        page->setParent(nullptr);
    }
}

// --- The window after a zoom-in ------------------------------------------------

TEST_F(GraphicViewTyphraTest, ZoomingInFromBelowOneGrowsTheWindowWithinTheScreen)
{
    doc = DocumentKestrin::new_<TyphraDocument>();
    auto* page = dynamic_cast<GraphicViewTyphra*>(doc->view());
    ASSERT_NE(page, nullptr);
    Window* w = doc->window();
    ASSERT_NE(w, nullptr);
    const Rect screen = mainScreenFrame();
    ASSERT_GT(screen.width(), 0);

    struct Case {
        float from, to;
        Size asked;
        bool grows;
    };
    // The window grows when the old zoom was below 1 and the new one is larger. From 1 to 2 fails
    // the first condition, from 0.5 to 0.25 the second. The third case asks for more than the
    // screen has and is cut to it in both directions.
    const Case cases[] = {
        { 0.5f, 1.0f, Size(350, 260), true },
        { 0.25f, 0.5f, Size(360, 270), true },
        { 0.5f, 2.0f, Size(screen.width() + 500, screen.height() + 400), true },
        { 1.0f, 2.0f, Size(370, 280), false },
        { 0.5f, 0.25f, Size(380, 290), false },
    };
    // The framework document fits its window to the page after every zoom
    // change; the page's own step is asked here, after the zoom changed.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        page->setZoom(c.to);
        // Has to follow setZoom, since the document resizes the window on a zoom change. From here
        // on the size is known, so a window that did not grow can be told from one that did.
        w->setContentSize(Size(200, 150));
        doc->asked = c.asked;
        // The page already has the new zoom, so the method is given the old one to compare it
        // with.
        page->modifyWindowSizeForOldZoom(c.from);
        const Size expected = c.grows
            ? Size(std::min(c.asked.width, screen.width()), std::min(c.asked.height, screen.height()))
            : Size(200, 150);
        EXPECT_EQ(w->contentSize(), expected);
        doc->asked.reset();
    }
}

// --- Upgrading an older page ---------------------------------------------------

TEST_F(GraphicViewTyphraTest, NewFromGraphicViewKeepsGraphicsSelectionAndGrid)
{
    struct Case {
        bool visible, enabled;
        float spacing;
        float expectedSpacing;
        float zoom;
    };
    // The spacing taken over is the one in force: 20 with the grid on stays 20, 20 with the grid
    // off becomes 1, and 0.5 is raised to 1. The distance set behind a switched-off grid is
    // therefore not carried over.
    const Case cases[] = {
        { true, true, 20, 20, 1 },
        { false, true, 0.5f, 1, 1 },
        { true, false, 20, 1, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "spacing " << c.spacing << " enabled " << c.enabled);
        auto old = std::make_shared<GraphicViewKestrin>();
        old->initWithFrame(Rect(0, 0, 300, 200));
        const GraphicList graphics = { shape(Rect(10, 10, 20, 20), true), shape(Rect(50, 50, 20, 20)),
            shape(Rect(90, 90, 20, 20), true) };
        for (auto it = graphics.rbegin(); it != graphics.rend(); ++it)
            old->insertGraphic(*it);
        ASSERT_EQ(old->glist(), graphics);
        old->setGridSpacing(c.spacing);
        old->setGridVisible(c.visible);
        old->setGridEnabled(c.enabled);
        old->setGridColor(Color::red());
        old->setZoom(c.zoom);

        // Hands the graphics over instead of copying them: the new list holds the same pointers
        // and the old one ends up empty, so the old page has lost its contents afterwards.
        const std::shared_ptr<GraphicViewTyphra> page = GraphicViewTyphra::newFromGraphicView(old.get());
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->classInfo().name(), "GraphicViewTyphra");
        EXPECT_EQ(page->glist(), graphics);
        EXPECT_EQ(page->selectedGraphics(), (GraphicList { graphics[0], graphics[2] }));
        EXPECT_EQ(page->gridIsVisible(), c.visible);
        EXPECT_EQ(page->gridIsEnabled(), c.enabled);
        EXPECT_EQ(page->gridSpacingRegardless(), c.expectedSpacing);
        EXPECT_EQ(page->gridColor(), Color::red());
        EXPECT_EQ(page->zoom(), 1.0f);
        EXPECT_EQ(page->bounds(), Rect(0, 0, 300, 200)) << "the page keeps its size in points";
        EXPECT_TRUE(old->glist().empty());
    }
    EXPECT_EQ(GraphicViewTyphra::newFromGraphicView(nullptr), nullptr);
}

TEST_F(GraphicViewTyphraTest, UpgradingAPageMovesGroupMembersOutOfPageCoordinates)
{
    // Groups as an older page kept them: every member, nested ones too, in
    // page coordinates.
    const GraphicPtr inside = shape(Rect(130, 110, 10, 10));
    auto inner = std::make_shared<Group>();
    inner->initListBounds({ inside }, Rect(120, 110, 30, 20));
    const GraphicPtr first = shape(Rect(100, 100, 20, 20));
    auto outer = std::make_shared<Group>();
    outer->initListBounds({ first, inner }, Rect(100, 100, 60, 40));
    // initListBounds has turned the members' origins into offsets from their group. Moving them by
    // the group's origin gives the older form: first (0, 0) + (100, 100), and inside (10, 0) +
    // (120, 110) = (130, 110). Moving inner does not change the origin of its member, so inside
    // needs a move of its own.
    const Point outerOrigin(100, 100), innerOrigin(120, 110);
    first->moveBy(&outerOrigin);
    inner->moveBy(&outerOrigin);
    inside->moveBy(&innerOrigin);
    ASSERT_EQ(first->bounds(), Rect(100, 100, 20, 20));
    ASSERT_EQ(inside->bounds(), Rect(130, 110, 10, 10));
    auto old = makePage(300, 200);
    old->insertGraphic(outer);

    const std::shared_ptr<GraphicViewTyphra> page = GraphicViewTyphra::newFromGraphicView(old.get());
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->glist(), GraphicList { outer });
    EXPECT_EQ(first->bounds(), Rect(0, 0, 20, 20));
    // Each level counts from its own group: inner is (120, 110) - (100, 100) = (20, 10), while
    // inside is (130, 110) - (120, 110) = (10, 0) and not measured from the outer group.
    EXPECT_EQ(inner->bounds().origin, Point(20, 10));
    EXPECT_EQ(inside->bounds(), Rect(10, 0, 10, 10));
    EXPECT_EQ(outer->bounds().origin, Point(100, 100)) << "the group itself stays where it was";
}

// --- Commands ----------------------------------------------------------------

TEST_F(GraphicViewTyphraTest, ChangeFontIsOneUndoableStepOverTheSelection)
{
    doc = DocumentKestrin::new_<TyphraDocument>();
    auto* page = dynamic_cast<GraphicViewTyphra*>(doc->view());
    ASSERT_NE(page, nullptr);
    doc->window()->makeKeyAndOrderFront();
    auto a = shape<TyphraFontShape>(Rect(10, 10, 20, 20), true);
    auto b = shape<TyphraFontShape>(Rect(50, 10, 20, 20));
    page->insertGraphic(b);
    page->insertGraphic(a);
    // These copies of the pointers keep the old font objects alive, so a new object cannot turn up
    // at the same address and pass for the old one.
    const auto fontA = a->font, fontB = b->font;

    // Sent as the font panel sends it, to a page that is not first
    // responder.
    ASSERT_TRUE(page->performAction("changeFont:", nullptr));
    EXPECT_EQ(a->changes, 1);
    EXPECT_EQ(b->changes, 0);
    EXPECT_NE(a->font, fontA);
    ASSERT_TRUE(doc->canUndo());
    MenuItem item(QString(), "undoChange:");
    doc->validateMenuItem(item);
    EXPECT_TRUE(item.title().contains(QStringLiteral("Font Change"))) << item.title().toStdString();

    doc->undoChange();
    // The very same object has to come back, not one like it.
    EXPECT_EQ(a->font, fontA);
    EXPECT_EQ(b->font, fontB);
}

TEST_F(GraphicViewTyphraTest, EffectAndSuperTextItemsStayDisabledWithoutThoseGraphics)
{
    auto page = makePage(300, 200);
    page->insertGraphic(shape(Rect(10, 10, 20, 20), true));
    // The one selected graphic is a plain rectangle, so none of the four commands finds anything
    // to act on.
    for (const char* action : { "copyEffects:", "pasteEffects:", "unscaleObjects:", "makeOutline:" }) {
        MenuItem item(QString(), action);
        EXPECT_FALSE(page->validateMenuItem(item)) << action;
    }
    EXPECT_EQ(page->addPageBackground(), page.get());
    EXPECT_EQ(page->removePageBackground(), page.get());
}

// --- Archive -----------------------------------------------------------------

TEST_F(GraphicViewTyphraTest, ArchiveRoundTripGivesAPageOfThisClass)
{
    auto page = makePage(300, 200);
    const auto g = shape(Rect(10, 20, 30, 40), true);
    page->insertGraphic(g);
    page->insertGraphic(shape(Rect(100, 20, 30, 40)));
    page->setGridSpacing(16);
    page->setBgColor(Color::red());
    page->setZoom(2);

    // This archive is kept for the last check, which archives the page that was read and compares
    // byte for byte. A stored value that comes back changed shows there even if no other line asks
    // for it.
    const QByteArray data = Archiver::archivedDataWithRootObject(page);
    auto read = std::dynamic_pointer_cast<GraphicViewTyphra>(Unarchiver::unarchiveObjectWithData(data));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->classInfo().name(), "GraphicViewTyphra");
    EXPECT_EQ(read->zoom(), 2.0f);
    EXPECT_EQ(read->bounds(), Rect(0, 0, 300, 200));
    EXPECT_EQ(read->gridSpacingRegardless(), 16.0f);
    EXPECT_EQ(read->bgColor(), Color::red());
    ASSERT_EQ(read->glist().size(), 2u);
    // g was inserted first and so lies at the back, at index 1.
    EXPECT_EQ(read->glist()[1]->bounds(), g->bounds());
    EXPECT_EQ(read->selectedGraphics().size(), 1u);
    // The page has no layers: new graphics go to the base layer.
    EXPECT_EQ(read->lastLayerSelected(), 0);
    // The product layer writes nothing of its own.
    EXPECT_EQ(Archiver::archivedDataWithRootObject(read), data);
}

} // namespace
} // namespace moldra
