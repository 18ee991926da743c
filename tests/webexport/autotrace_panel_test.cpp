// The Autotrace panel with real events: a picture dropped on a page and
// clicked, Tools > Autotrace..., the panel's Trace button; the paths placed
// as one "Autotrace" step, undone and redone through the Edit menu; the
// template image and the panel's own image window when the selection cannot
// be traced; the fill switch, Cancel in the progress window, the sliders'
// defaults, an EPS picture and one the server cannot draw.
#include "product/app_fixture.h"

#include "canvas/canvas_roles.h"
#include "canvas/graphic_view_kestrin.h"
#include "effects/mpoly_bez.h"
#include "effects/mpoly_line.h"
#include "framework/defaults_helpers.h"
#include "framework/gauge_view.h"
#include "framework/time_monitor.h"
#include "graphics/image.h"
#include "inspectors/inspector_controller.h"
#include "platform/button.h"
#include "platform/panel.h"
#include "platform/pasteboard.h"
#include "platform/slider.h"
#include "platform/tiff_writer.h"
#include "platform/modal_driver.h"
#include "platform/window.h"
#include "product/document_typhra.h"
#include "graphics/picture_fixture.h"
#include "support/full_render.h"
#include "support/mouse_events.h"
#include "support/page_drop.h"
#include "support/picture_files.h"
#include "webexport/tiff_view.h"
#include "webexport/tracer_control.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace moldra::test {
namespace {

// The picture as an opaque TIFF.
QByteArray tiffOf(const QImage& image)
{
    TIFFSettings settings;
    settings.alpha = false;
    return tiffRepresentation(image, settings);
}

// A picture of shapes of the colour on white, `w` x `h` pixels.
QByteArray shapesPicture(int w, int h, const std::vector<QRect>& blocks, QColor colour = Qt::black)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (const QRect& block : blocks)
        painter.fillRect(block, colour);
    painter.end();
    return tiffOf(image);
}

class AutotracePanelTest : public AppTyphraTest {
protected:
    void SetUp() override
    {
        AppTyphraTest::SetUp();
        document = newDocument();
        document->window()->makeKeyAndOrderFront();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(document->window()->widget()));
        QApplication::processEvents();
        page = document->currentPage();
    }

    void TearDown() override
    {
        // The panel keeps the sliders a test set; the next test starts from
        // the defaults, as a new start of the program does.
        TracerControl::resetForTests();
        AppTyphraTest::TearDown();
    }

    QString file(const char* name, const QByteArray& data)
    {
        const QString p = path(QString::fromLatin1(name));
        EXPECT_TRUE(writeFile(p, data));
        return p;
    }

    // The picture file dropped on the page, then clicked: the image,
    // selected.
    Image* placeAndSelect(const QString& picture, Point at = Point(200, 300))
    {
        std::unique_ptr<QMimeData> data(filesData({ picture }));
        EXPECT_TRUE(dropOnPage(page, *data, at, Qt::CopyAction));
        Image* image = nullptr;
        for (const GraphicPtr& g : page->graphics())
            if (auto* found = dynamic_cast<Image*>(g.get()))
                image = found;
        if (!image)
            return nullptr;
        clickOnPage(Point(image->bounds().midX(), image->bounds().midY()));
        return image;
    }

    // A click on the page, posted whole: a press on a graphic starts a
    // tracking loop that takes the release from the queue.
    void clickOnPage(Point at) { post(*document, { Press { { at } } }); }

    TracerControl* openPanel()
    {
        choose("Tools", "Autotrace...");
        TracerControl* tracer = TracerControl::instance();
        EXPECT_TRUE(tracer && tracer->controlPanel()->isVisible());
        return tracer;
    }

    void click(QAbstractButton* button)
    {
        ASSERT_TRUE(button);
        QTest::mouseClick(button, Qt::LeftButton);
        QApplication::processEvents();
    }

    // The graphics the last trace added (the page's selection).
    GraphicList traced() const
    {
        GraphicList paths;
        for (const GraphicPtr& g : page->selectedGraphics())
            if (dynamic_cast<MPoly*>(g.get()))
                paths.push_back(g);
        return paths;
    }

    std::shared_ptr<DocumentTyphra> document;
    GraphicViewKestrin* page = nullptr;
};

TEST_F(AutotracePanelTest, TracesTheSelectedImageAsOneStepThatUndoesAndRedoes)
{
    Image* image = placeAndSelect(file("block.tiff", shapesPicture(60, 40, { QRect(10, 10, 30, 12) })));
    ASSERT_TRUE(image);
    ASSERT_EQ(page->selectedGraphics().size(), 1u);
    EXPECT_TRUE(image->canBeTraced());
    EXPECT_TRUE(enabled("Tools", "Autotrace..."));

    // The inspector panel's controller, as the program's launch makes it.
    ASSERT_TRUE(typhra->typhraController());
    TracerControl* tracer = openPanel();
    ASSERT_TRUE(tracer);
    click(tracer->doTraceCell());

    // One closed path, selected in place of the picture, about the middle
    // of the page.
    const GraphicList paths = traced();
    ASSERT_EQ(paths.size(), 1u);
    ASSERT_EQ(page->selectedGraphics().size(), 1u);
    EXPECT_EQ(page->graphics().size(), 2u);
    EXPECT_TRUE(paths[0]->closePath());
    const Rect box = paths[0]->bounds();
    EXPECT_GT(box.width(), 10);
    EXPECT_GT(box.height(), 5);
    EXPECT_NEAR(box.midX(), page->bounds().midX(), 60);
    EXPECT_NEAR(box.midY(), page->bounds().midY(), 60);
    EXPECT_EQ(tracer->timeMonitor(), nullptr);
    auto* inspector = dynamic_cast<InspectorController*>(canvasInspector());
    ASSERT_TRUE(inspector);

    EXPECT_EQ(undoTitle(), QStringLiteral("Undo Autotrace"));
    undo();
    EXPECT_EQ(page->graphics().size(), 1u);
    EXPECT_TRUE(page->selectedGraphics().empty());
    EXPECT_LE(pageCacheDifferenceFromFullRender(*page), 1);
    EXPECT_EQ(inspector->selectedGraphic(), nullptr);

    redo();
    ASSERT_EQ(page->graphics().size(), 2u);
    EXPECT_EQ(page->graphics().front(), paths[0]);
    EXPECT_EQ(page->selectedGraphics(), paths);
    EXPECT_LE(pageCacheDifferenceFromFullRender(*page), 1);
    EXPECT_EQ(inspector->selectedGraphic(), paths[0].get());
}

TEST_F(AutotracePanelTest, AScaledImageFallsBackToTheTemplateThenToTheImageWindow)
{
    Image* image = placeAndSelect(file("block.tiff", shapesPicture(60, 40, { QRect(10, 10, 30, 12) })));
    ASSERT_TRUE(image);
    // Its top-right corner dragged out: the picture is scaled.
    const Rect before = image->bounds();
    drag(*document, Point(before.maxX(), before.maxY()), Point(before.maxX() + 30, before.maxY() + 20));
    ASSERT_NE(image->bounds().size, before.size);
    EXPECT_FALSE(image->canBeTraced());
    // Nothing on the page can be traced, yet the panel opens: its Trace asks
    // for a file then.
    EXPECT_TRUE(enabled("Tools", "Autotrace..."));

    // The template has two blocks: two paths.
    ASSERT_TRUE(page->initTemplateFromFile(
        file("template.tiff", shapesPicture(80, 60, { QRect(5, 5, 20, 20), QRect(40, 30, 30, 20) }))));
    TracerControl* tracer = openPanel();
    click(tracer->doTraceCell());
    EXPECT_EQ(traced().size(), 2u);

    // Without the template, Trace asks for a file, which the image window
    // shows; its three blocks are traced.
    page->removeTemplateImage(nullptr);
    const QString threeBlocks = file("three.tiff",
        shapesPicture(90, 30, { QRect(5, 5, 15, 15), QRect(35, 5, 15, 15), QRect(65, 5, 15, 15) }));
    answerSavePanel(threeBlocks);
    click(tracer->doTraceCell());
    EXPECT_TRUE(tracer->tiffWindow()->isVisible());
    EXPECT_EQ(tracer->tiffWindow()->title(), QStringLiteral("three.tiff"));
    ASSERT_TRUE(tracer->tiffView()->outputView());
    EXPECT_EQ(tracer->tiffView()->outputView()->size(), QSize(90, 30));
    EXPECT_EQ(traced().size(), 3u);
    // The window never grows beyond the picture.
    const Size largest = tracer->tiffView()->windowWillResizeToSize(*tracer->tiffWindow(), Size(2000, 2000));
    EXPECT_LT(largest.width, 300);
    EXPECT_LT(largest.height, 300);
}

TEST_F(AutotracePanelTest, TheFillSwitchFillsClosedPathsWithTheGreyBelowTheirStart)
{
    // A grey block: its fill is its own grey.
    ASSERT_TRUE(placeAndSelect(file("grey.tiff", shapesPicture(40, 30, { QRect(5, 5, 25, 15) }, QColor(128, 128, 128)))));
    TracerControl* tracer = openPanel();
    click(tracer->fillSwitch());
    ASSERT_EQ(tracer->fillSwitch()->state(), 1);
    click(tracer->doTraceCell());
    click(tracer->fillSwitch());
    const GraphicList paths = traced();
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(paths[0]->fill(), 2);
    EXPECT_NEAR(paths[0]->fillColor().toQColor().redF(), 128.0 / 255, 0.01);
}

TEST_F(AutotracePanelTest, CancelInTheProgressWindowAddsNothing)
{
    struct Case {
        const char* picture;
        QByteArray data;
        // When Cancel is pressed, in a turn the trace gives the window.
        std::function<bool(TimeMonitor&)> now;
    };
    const std::vector<Case> cases {
        // As soon as the window shows, the first time the trace lets events
        // through; the pattern's colours change at every pixel: many small
        // contours.
        { "photo.tiff", tiffPicture(TIFFKind::RGB8, 400, 400),
            [](TimeMonitor& monitor) { return monitor.window() && monitor.window()->isVisible(); } },
        // Once the bar is full.
        { "blocks.tiff", shapesPicture(120, 80, { QRect(10, 10, 30, 12), QRect(60, 40, 20, 20) }),
            [](TimeMonitor& monitor) { return monitor.gaugeView() && monitor.gaugeView()->percentage() >= 1; } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        page->selectAll(nullptr);
        page->delete_(nullptr);
        ASSERT_TRUE(placeAndSelect(file(c.picture, c.data)));
        TracerControl* tracer = openPanel();
        const QString undoBefore = undoTitle();
        bool cancelled = false;
        QTimer press;
        press.setInterval(0);
        QObject::connect(&press, &QTimer::timeout, [&] {
            TimeMonitor* monitor = tracer->timeMonitor();
            if (!monitor || !c.now(*monitor))
                return;
            press.stop();
            auto* cancel = monitor->window()->widget()->findChild<QAbstractButton*>(QStringLiteral("CancelButton"));
            ASSERT_TRUE(cancel);
            QTest::mouseClick(cancel, Qt::LeftButton);
            cancelled = true;
        });
        press.start();
        click(tracer->doTraceCell());
        EXPECT_TRUE(cancelled);
        EXPECT_EQ(page->graphics().size(), 1u);
        EXPECT_TRUE(traced().empty());
        EXPECT_EQ(undoTitle(), undoBefore);
        EXPECT_EQ(tracer->timeMonitor(), nullptr);
    }
}

TEST_F(AutotracePanelTest, TheSlidersComeBackFromTheirDefaultsTheNextTimeThePanelLoads)
{
    ASSERT_TRUE(placeAndSelect(file("block.tiff", shapesPicture(60, 40, { QRect(10, 10, 30, 12) }))));
    TracerControl* tracer = openPanel();
    EXPECT_EQ(tracer->controlPanel()->frameAutosaveName(), QStringLiteral("AutoTrace"));
    EXPECT_EQ(tracer->controlPanel()->isFloatingPanel(), !KNGetDefaultBoolValue(QStringLiteral("DontFloatPanels")));
    // A press on each track sets its slider there.
    for (Slider* slider : { tracer->maxAngleVariationSlider(), tracer->minArcHeightSlider() }) {
        const QRect track = slider->trackRect();
        const QPointF at(track.left() + track.width() * 0.75, track.center().y());
        press(slider, at);
        release(slider, at);
    }
    const int angle = tracer->maxAngleVariationSlider()->intValue();
    const int curve = tracer->minArcHeightSlider()->intValue();
    EXPECT_NE(angle, 15);
    EXPECT_NE(curve, 4);
    click(tracer->doTraceCell());
    EXPECT_EQ(KNGetDefaultIntValue(QStringLiteral("AutotraceMaxVariation")), angle);
    EXPECT_EQ(KNGetDefaultIntValue(QStringLiteral("AutotraceMinCurveHeight")), curve);

    // The panel as the next start of the program builds it.
    KNWriteDefaultBoolValue(QStringLiteral("DontFloatPanels"), true);
    auto next = std::make_shared<TracerControl>();
    next->loadNib();
    EXPECT_EQ(next->maxAngleVariationSlider()->intValue(), angle);
    EXPECT_EQ(next->minArcHeightSlider()->intValue(), curve);
    auto* field = next->controlPanel()->widget()->findChild<QLabel*>(QStringLiteral("MaxVariationField"));
    ASSERT_TRUE(field);
    EXPECT_EQ(field->text(), QString::number(angle));
    EXPECT_FALSE(next->controlPanel()->isFloatingPanel());
}

TEST_F(AutotracePanelTest, AnEPSPictureIsTracedFromItsDrawing)
{
    Image* image = placeAndSelect(file("square.eps", epsPicture(40, "0 0 0")));
    ASSERT_TRUE(image);
    ASSERT_TRUE(image->image()->eps());
    TracerControl* tracer = openPanel();
    click(tracer->doTraceCell());
    const GraphicList paths = traced();
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_NEAR(paths[0]->bounds().width(), 40, 3);
    EXPECT_NEAR(paths[0]->bounds().height(), 40, 3);
}

TEST_F(AutotracePanelTest, APictureTheServerCannotDrawGivesBadImage)
{
    const QString looping = file("loop.eps",
        "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 50 50\n%%EndComments\n{ 1 pop } loop\n");
    ASSERT_TRUE(placeAndSelect(file("block.tiff", shapesPicture(60, 40, { QRect(10, 10, 30, 12) }))));
    TracerControl* tracer = openPanel();
    const std::size_t before = page->graphics().size();
    // Opened into the image window with the panel's own button; with the
    // picture on the page deselected, the window's is traced, and the
    // server gives up on its drawing.
    answerSavePanel(looping);
    click(tracer->openImageButton());
    EXPECT_EQ(tracer->tiffWindow()->title(), QStringLiteral("loop.eps"));
    clickOnPage(Point(20, 20));
    ASSERT_TRUE(page->selectedGraphics().empty());
    answerAlert("AlertDefaultButton");
    click(tracer->doTraceCell());
    EXPECT_EQ(alertTitle, QStringLiteral("Bad Image"));
    EXPECT_EQ(alertMessage, QStringLiteral("Cannot load bitmap from the image. Try another image."));
    EXPECT_EQ(page->graphics().size(), before);
}

TEST_F(AutotracePanelTest, ThePictureAnotherProgramPastedIsTracedForTheService)
{
    // What the service does with another program's pasteboard: the picture
    // becomes the page's selection, then the trace runs on the document.
    std::unique_ptr<Pasteboard> pasteboard = Pasteboard::pasteboardWithUniqueName();
    pasteboard->declareTypesOwner({ QStringLiteral("image/tiff") });
    pasteboard->setDataForType(shapesPicture(50, 50, { QRect(10, 10, 30, 30) }), QStringLiteral("image/tiff"));
    ASSERT_TRUE(page->readSelectionFromPasteboard(*pasteboard));
    TracerControl* tracer = TracerControl::instance();
    EXPECT_EQ(tracer->traceTIFFIn(document.get()).toStdString(), "");
    EXPECT_EQ(traced().size(), 1u);
    EXPECT_EQ(undoTitle(), QStringLiteral("Undo Autotrace"));
}

// A scan of a drawing with lettering, black on white as a scanner's line-art
// mode gives it: kept as trace_scan.png, made again only when fixtures are
// written.
QImage keptScan()
{
    const QString path = QStringLiteral(MOLDRA_TEST_DATA_DIR "/trace_scan.png");
    if (qEnvironmentVariableIsSet("MOLDRA_WRITE_GRAPHIC_FIXTURES")) {
        QImage scan(240, 160, QImage::Format_RGB32);
        scan.fill(Qt::white);
        QPainter painter(&scan);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::black, 4));
        painter.drawEllipse(QRect(20, 20, 90, 60));
        painter.drawLine(130, 30, 220, 80);
        painter.setBrush(Qt::black);
        painter.drawRect(140, 100, 60, 30);
        QFont font(QStringLiteral("Nimbus Sans"));
        font.setPixelSize(36);
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(QRect(15, 95, 120, 50), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Sk8"));
        painter.end();
        // Line art: each pixel black or white.
        for (int y = 0; y < scan.height(); ++y)
            for (int x = 0; x < scan.width(); ++x)
                scan.setPixel(x, y, qGray(scan.pixel(x, y)) < 128 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
        EXPECT_TRUE(scan.save(path, "PNG"));
    }
    return QImage(path).convertToFormat(QImage::Format_RGB32);
}

TEST_F(AutotracePanelTest, AKeptScanTracesToItsKeptPictureAndTheGraphicsSurviveSaveAndReopen)
{
    const QImage scan = keptScan();
    ASSERT_FALSE(scan.isNull());
    ASSERT_TRUE(placeAndSelect(file("scan.tiff", tiffOf(scan)), Point(480, 650)));
    TracerControl* tracer = openPanel();
    click(tracer->doTraceCell());
    const GraphicList paths = traced();
    ASSERT_GE(paths.size(), 5u);
    QImage picture;
    page->cacheListIntoWithTransparentBackground(paths, picture, false);
    expectMatchesFixture(picture, QStringLiteral("trace_scan_traced"));

    document->setName(path(QStringLiteral("Traced.moldra")));
    ASSERT_TRUE(document->saveDocument());
    std::shared_ptr<DocumentTyphra> again = DocumentTyphra::newFromFile(path(QStringLiteral("Traced.moldra")));
    ASSERT_TRUE(again);
    const GraphicList& reopened = again->currentPage()->graphics();
    ASSERT_EQ(reopened.size(), page->graphics().size());
    for (std::size_t i = 0; i < reopened.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(reopened[i]->className(), page->graphics()[i]->className());
        EXPECT_EQ(reopened[i]->bounds(), page->graphics()[i]->bounds());
        if (auto* path = dynamic_cast<MPoly*>(reopened[i].get()))
            EXPECT_EQ(path->length(), dynamic_cast<MPoly*>(page->graphics()[i].get())->length());
    }
}

// A picture of many dots placed in one step: the paths go in front of the
// page, the last traced frontmost, and they alone are selected in the
// page's order; Undo takes all of them off and Redo puts them back in the
// same order and selection, the page drawn as a full render draws it each
// time.
TEST_F(AutotracePanelTest, ManyTracedPathsArePlacedInFrontSelectedAndUndoneAndRedoneWhole)
{
    std::vector<QRect> dots;
    for (int row = 0; row < 6; ++row)
        for (int column = 0; column < 8; ++column)
            dots.emplace_back(6 + column * 14, 6 + row * 14, 6, 6);
    const GraphicPtr before = rectangle(Rect(20, 20, 30, 30));
    page->insertGraphic(before);
    Image* image = placeAndSelect(file("dots.tiff", shapesPicture(120, 90, dots)));
    ASSERT_TRUE(image);
    const GraphicList pageBefore = page->graphics();
    TracerControl* tracer = openPanel();
    click(tracer->doTraceCell());

    const GraphicList& graphics = page->graphics();
    ASSERT_EQ(graphics.size(), pageBefore.size() + dots.size());
    const GraphicList paths(graphics.begin(), graphics.begin() + std::ptrdiff_t(dots.size()));
    EXPECT_EQ(GraphicList(graphics.begin() + std::ptrdiff_t(dots.size()), graphics.end()), pageBefore);
    EXPECT_EQ(page->selectedGraphics(), paths);
    EXPECT_EQ(traced(), paths);
    EXPECT_FALSE(image->isSelected());
    // The picture's rows run down the page and are traced from the top:
    // the last traced, frontmost, lies lowest.
    EXPECT_LT(paths.front()->bounds().midY(), paths.back()->bounds().midY());
    EXPECT_LE(pageCacheDifferenceFromFullRender(*page), 1);

    undo();
    EXPECT_EQ(page->graphics(), pageBefore);
    EXPECT_TRUE(page->selectedGraphics().empty());
    EXPECT_LE(pageCacheDifferenceFromFullRender(*page), 1);

    redo();
    EXPECT_EQ(GraphicList(graphics.begin(), graphics.begin() + std::ptrdiff_t(dots.size())), paths);
    EXPECT_EQ(page->selectedGraphics(), paths);
    EXPECT_LE(pageCacheDifferenceFromFullRender(*page), 1);
}

} // namespace
} // namespace moldra::test
