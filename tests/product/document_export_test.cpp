// Save To EPS and TIFF through the product's Save To panel and its
// accessory: the whole page or the selection alone. The EPS renders like
// the graphics with its bounding box around them; the TIFF reads back with
// libtiff at the size and depth asked for; a TIFF too large is refused
// before anything is drawn.
#include "product/print_fixture.h"

#include "support/ps_interpreter.h"

#include "effects/ty_graphic.h"

#include "canvas/graphic_view_selection.h"
#include "framework/defaults_helpers.h"
#include "platform/user_defaults.h"
#include "platform/window.h"
#include "tests/platform/modal_driver.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QListView>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>
#include <tiffio.h>

#include <functional>

namespace moldra::test {
namespace {

struct TIFFInfo {
    bool read = false;
    std::uint32_t width = 0, height = 0;
    std::uint16_t samples = 0, bits = 0, photometric = 0;
    // Gray levels of the first sample, row 0 at the top.
    std::vector<std::vector<int>> firstSample;
};

TIFFInfo readTIFF(const QString& path)
{
    TIFFInfo info;
    TIFF* tiff = TIFFOpen(QFile::encodeName(path).constData(), "r");
    if (!tiff)
        return info;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &info.width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &info.height);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &info.samples);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &info.bits);
    TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &info.photometric);
    if (info.bits == 8) {
        std::vector<std::uint8_t> row(std::size_t(TIFFScanlineSize(tiff)));
        for (std::uint32_t y = 0; y < info.height; ++y) {
            if (TIFFReadScanline(tiff, row.data(), y, 0) < 0)
                break;
            std::vector<int> firsts;
            for (std::uint32_t x = 0; x < info.width; ++x)
                firsts.push_back(row[std::size_t(x) * info.samples]);
            info.firstSample.push_back(std::move(firsts));
        }
    }
    TIFFClose(tiff);
    info.read = true;
    return info;
}

// The four numbers of the EPS's %%BoundingBox.
QList<int> boundingBox(const QByteArray& eps)
{
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("%%BoundingBox: (-?\\d+) (-?\\d+) (-?\\d+) (-?\\d+)\n"))
            .match(QString::fromLatin1(eps));
    if (!m.hasMatch())
        return {};
    return { m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt() };
}

class DocumentExportTest : public PrintingTest {
protected:
    // Runs Save To through the product's panel: type tag (1 EPS, 2 TIFF),
    // whole page (column 0) or selection (1), the name typed.
    // `after` runs once the choices are made, before the name is typed.
    void saveTo(DocumentTyphra& target, int typeTag, int column, const QString& name,
        std::function<void()> after = {})
    {
        whenModal([this, typeTag, column, name, after](QWidget* dialog) {
            // A radio button takes clicks on its indicator and its title.
            for (QAbstractButton* button :
                { typhra->saveTypeMatrix()->button(typeTag), typhra->docSelectionMatrix()->button(column) })
                QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
            if (after)
                after();
            typeIntoSavePanel(dialog, name);
        });
        target.performAction("saveTo:", nullptr);
    }

    // A document of one page of shapes at `zoom`, its filled rectangle (the
    // first inserted, so the backmost graphic) selected.
    void openZoomedWithSelection(const QString& name, float zoom)
    {
        document = documentOfPages(name, 1);
        ASSERT_TRUE(document);
        page = document->currentPage();
        page->setZoom(zoom);
        all = page->glist();
        selected = all.back();
        page->selection().selectGraphicAndDraw(selected, false);
    }

    void TearDown() override
    {
        document.reset();
        PrintingTest::TearDown();
    }

    std::shared_ptr<DocumentTyphra> document;
    GraphicViewKestrin* page = nullptr;
    GraphicList all;
    GraphicPtr selected;
};

TEST_F(DocumentExportTest, EPSOfThePageOrTheSelectionRendersAsItsGraphicsInsideItsBoundingBox)
{
    openZoomedWithSelection(QStringLiteral("Shapes"), 1.5f);
    ASSERT_TRUE(page);

    struct Case {
        int column;
        QString name;
        GraphicList drawn;
    };
    const Case cases[] = {
        { 0, QStringLiteral("Whole"), all },
        { 1, QStringLiteral("Chosen"), { selected } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        saveTo(*document, 1, c.column, c.name);
        const QByteArray eps = readFile(path(c.name + QStringLiteral(".eps")));
        ASSERT_TRUE(eps.startsWith("%!PS-Adobe-3.0 EPSF-3.0\n")) << eps.left(80).toStdString();
        // The best bounding box grown by a point to the right and downwards.
        const Rect box = GraphicView::getBestBBoxOfArray(c.drawn);
        EXPECT_EQ(boundingBox(eps), (QList<int> { int(box.minX()), int(box.minY()) - 1, int(box.maxX()) + 1,
                                        int(box.maxY()) }));
        // Rendered on the page's paper it draws what the graphics draw.
        const QImage rendered = renderPostScript("/showpage { } def\n" + eps, 612, 792);
        const Rect clip(box.minX(), box.minY() - 1, box.width() + 1, box.height() + 1);
        const QImage alone = renderGraphicsAlone(c.drawn, clip, clip.origin, 612, 792);
        ASSERT_FALSE(rendered.isNull());
        EXPECT_EQ(differingPixels(rendered, alone), 0);
        EXPECT_GT(darkPixels(rendered, rendered.rect()), 100);
        EXPECT_EQ(page->zoom(), 1.5f);
    }
    // The page's own list as the list to draw.
    EXPECT_TRUE(page->dataForPSUsingList(page->glist()).contains("%%BoundingBox"));
    EXPECT_EQ(page->glist(), all);
}

// Super Texts with a stepped fill, an outline, copies and a shadow: their
// EPS holds each graphic's fill steps once (every character calls them),
// and renders as the graphics draw.
TEST_F(DocumentExportTest, EPSOfFilledSuperTextsHoldsEachGraphicsFillStepsOnce)
{
    openZoomedWithSelection(QStringLiteral("Words"), 1);
    ASSERT_TRUE(page);
    page->selectAll(nullptr);
    ASSERT_TRUE(page->performAction("delete:", nullptr));
    ASSERT_TRUE(page->glist().empty());
    const int texts = 10, steps = 32;
    const float offset = 3;
    for (int i = 0; i < texts; ++i) {
        auto g = std::make_shared<TYGraphic>();
        g->init();
        g->setFont(*Font::fontWithNameSize(u"Times-Bold", 18));
        g->setStringValue(QStringLiteral("Super Text %1").arg(i));
        g->changeUseFill(true);
        g->changeNumFillSteps(steps);
        g->changeUseOutline(true);
        g->changeUseMultiple(true);
        g->changeNumber(6);
        g->changeUseShadow(true);
        g->changeShadOff(&offset);
        g->getReadyToDisplay();
        g->centerAt(Point(150 + float(i % 2) * 200, 100 + float(i / 2) * 60));
        page->insertGraphic(g);
    }
    saveTo(*document, 1, 0, QStringLiteral("Texts"));
    const QByteArray eps = readFile(path(QStringLiteral("Texts.eps")));
    ASSERT_TRUE(eps.startsWith("%!PS-Adobe-3.0 EPSF-3.0\n"));
    // 12 characters a text: drawn step by step they would take 12 times
    // the steps. The prologue's procedures name rectfill twice.
    EXPECT_EQ(eps.count("rectfill"), texts * steps + 2);
    EXPECT_LT(eps.size(), texts * 6000) << "each text's bytes";
    const GraphicList drawn = page->glist();
    const Rect box = GraphicView::getBestBBoxOfArray(drawn);
    const QImage rendered = renderPostScript("/showpage { } def\n" + eps, 612, 792);
    const Rect clip(box.minX(), box.minY() - 1, box.width() + 1, box.height() + 1);
    ASSERT_FALSE(rendered.isNull());
    EXPECT_EQ(differingPixels(rendered, renderGraphicsAlone(drawn, clip, clip.origin, 612, 792)), 0);
    EXPECT_GT(darkPixels(rendered, rendered.rect()), 1000);
}

// A document folder is a file in the Save To panel: highlighted while EPS
// is the type, it gives its name to the EPS beside it, never its folder.
TEST_F(DocumentExportTest, ADocumentHighlightedInTheSaveToPanelNamesTheFileBesideIt)
{
    openZoomedWithSelection(QStringLiteral("Shapes"), 1);
    ASSERT_TRUE(page);
    const QString folder = path(QStringLiteral("Poster.moldra"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QStringList inside = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    whenModal([&](QWidget* dialog) {
        QTest::mouseClick(typhra->saveTypeMatrix()->button(1), Qt::LeftButton, {},
            QPoint(6, typhra->saveTypeMatrix()->button(1)->height() / 2));
        static_cast<QFileDialog*>(dialog)->setDirectory(QFileInfo(folder).absolutePath());
        auto* list = dialog->findChild<QListView*>(QStringLiteral("listView"));
        ASSERT_TRUE(list);
        QModelIndex row;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            const QModelIndex root = list->rootIndex();
            for (int i = 0; i < list->model()->rowCount(root); ++i)
                if (list->model()->index(i, 0, root).data().toString() == u"Poster.moldra")
                    row = list->model()->index(i, 0, root);
            return row.isValid();
        }, 5000));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(row).center());
        auto* box = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        ASSERT_TRUE(box);
        QTest::mouseClick(box->button(QDialogButtonBox::Save), Qt::LeftButton);
    });
    document->performAction("saveTo:", nullptr);
    EXPECT_TRUE(readFile(path(QStringLiteral("Poster.eps"))).startsWith("%!PS-Adobe-3.0 EPSF-3.0\n"));
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), inside) << "nothing went into it";
}

TEST_F(DocumentExportTest, TIFFOfThePageOrTheSelectionReadsBackAtItsSizeAndDepth)
{
    openZoomedWithSelection(QStringLiteral("Bitmaps"), 2);
    ASSERT_TRUE(page);

    struct Case {
        int column;
        int depth;
        bool alpha;
        std::uint16_t samples, bits;
    };
    const Case cases[] = {
        { 0, 520, true, 4, 8 },
        { 1, 520, false, 3, 8 },
        { 0, 264, false, 1, 8 },
        { 1, 258, true, 2, 2 },
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        UserDefaults::standard().setObject(QStringLiteral("TIFFBitDepth"), c.depth);
        UserDefaults::standard().setObject(QStringLiteral("TIFFHasAlpha"), c.alpha);
        const QString name = QStringLiteral("Bitmap%1").arg(n++);
        saveTo(*document, 2, c.column, name);
        const TIFFInfo tiff = readTIFF(path(name + QStringLiteral(".tiff")));
        ASSERT_TRUE(tiff.read);
        const Rect box = GraphicView::getBestBBoxOfArray(c.column ? GraphicList { selected } : all);
        EXPECT_EQ(tiff.width, std::uint32_t(box.width()));
        EXPECT_EQ(tiff.height, std::uint32_t(box.height()));
        EXPECT_EQ(tiff.samples, c.samples);
        EXPECT_EQ(tiff.bits, c.bits);
        EXPECT_EQ(page->zoom(), 2.0f);
        if (c.column == 1 && c.bits == 8 && !tiff.firstSample.empty()) {
            // The selected rectangle is filled with 30 % white: its middle
            // reads back dark gray.
            const int middle = tiff.firstSample[tiff.height / 2][tiff.width / 2];
            EXPECT_NEAR(middle, 77, 3);
        }
    }
}

TEST_F(DocumentExportTest, ATIFFTooLargeIsRefusedWithItsSizeAndNothingIsWritten)
{
    document = documentOfPages(QStringLiteral("Huge"), 1);
    ASSERT_TRUE(document);
    page = document->currentPage();
    // A graphic of 20,000 x 20,000 points: 400 million pixels at one pixel
    // a point.
    page->insertGraphic(rectangle(Rect(0, 0, 20000, 20000)));
    saveTo(*document, 2, 0, QStringLiteral("Huge"), [this] { answerAlert("AlertDefaultButton"); });
    EXPECT_EQ(alertTitle, QStringLiteral("Save To"));
    EXPECT_TRUE(alertMessage.contains(QStringLiteral("20000 x 20000"))) << alertMessage.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("Huge.tiff"))));
    // The EPS of the same page is written.
    saveTo(*document, 1, 0, QStringLiteral("Huge"));
    EXPECT_TRUE(readFile(path(QStringLiteral("Huge.eps"))).contains("%%BoundingBox: 0 -1 20001 20000"));
}

} // namespace
} // namespace moldra::test
