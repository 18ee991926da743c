// The export well of a document window's tool bar, pressed with real mouse
// events and its types chosen in its pop-up: each type's file in the
// private temporary folder and the file name the drag carries (the
// offscreen platform ends a drag at once: the drag pasteboard and the file
// are checked), the type kept in "ExportType", no type or nothing to write
// dragging nothing and leaving no file, a failed print offering nothing,
// taken names skipped, and the document's text in selection or page order.
#include "product/print_fixture.h"

#include "canvas/graphic_view_kestrin.h"
#include "framework/app_kestrin.h"
#include "framework/defaults_helpers.h"
#include "graphics/circle.h"
#include "graphics/group.h"
#include "graphics/image.h"
#include "graphics/text_graphic.h"
#include "platform/image_rep.h"
#include "platform/named_image.h"
#include "platform/pasteboard.h"
#include "platform/popup_button.h"
#include "platform/print_info.h"
#include "platform/window.h"
#include "product/mx_data_well.h"
#include "product/tool_bar.h"

#include "support/page_drop.h"
#include "support/picture_files.h"
#include "support/popup_choice.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace moldra::test {
namespace {

class ExportWellTest : public PrintingTest {
protected:
    // The well writes into the program's private temporary folder, which
    // every test process of the suite shares: each test gets one of its own,
    // so that what it finds there is what it wrote.
    void SetUp() override
    {
        runtimeBefore = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
        PrintingTest::SetUp();
    }
    void TearDown() override
    {
        for (const QString& file : made)
            QFile::remove(file);
        PrintingTest::TearDown();
        qputenv("XDG_RUNTIME_DIR", runtimeBefore);
    }

    QTemporaryDir runtime;
    QByteArray runtimeBefore;

    static MXDataWell* well(const DocumentTyphra& document) { return document.tools()->dataWell(); }
    static PopUpButton* types(const DocumentTyphra& document) { return document.tools()->exportTypePopUp(); }

    // Chooses the type in the pop-up, then presses the well; answers the
    // file the drag carries, empty when nothing was dragged.
    QString dragOut(DocumentTyphra& document, int type)
    {
        if (type != well(document)->dataType())
            choosePopUpItem(types(document), type);
        Pasteboard& drag = MXDataWell::dragPasteboard();
        const int before = drag.changeCount();
        MXDataWell* source = well(document);
        QTest::mousePress(source, Qt::LeftButton, {}, source->rect().center());
        QTest::mouseRelease(source, Qt::LeftButton, {}, source->rect().center());
        if (drag.changeCount() == before)
            return {};
        const QList<QUrl> urls = drag.mimeData()->urls();
        EXPECT_EQ(urls.size(), 1);
        if (urls.size() != 1)
            return {};
        made << urls[0].toLocalFile();
        return urls[0].toLocalFile();
    }

    // The bezel shows the icon, centred: a pixel of its coloured band.
    static bool showsIcon(MXDataWell& source, const QString& name)
    {
        const QImage shown = source.grab().toImage();
        const QImage icon = imageNamed(name);
        EXPECT_FALSE(icon.isNull()) << name.toStdString();
        const QPoint at((shown.width() - icon.width()) / 2 + 1, (shown.height() - icon.height()) / 2 - 1);
        return shown.pixelColor(at + QPoint(2, 12)) == icon.pixelColor(2, 12);
    }

    static QStringList exportFiles()
    {
        return QDir(AppKestrin::temporaryDirectory()).entryList({ QStringLiteral("moldra_*") }, QDir::Files);
    }

    static std::shared_ptr<TextGraphic> addText(GraphicViewKestrin& page, const Rect& bounds, const QString& string)
    {
        auto text = std::make_shared<TextGraphic>();
        text->init();
        text->setBounds(bounds);
        text->setTextFont(string, nullptr);
        text->setBounds(bounds);
        page.insertGraphic(text);
        page.deselectAll(nullptr);
        return text;
    }

    QStringList made;
};

TEST_F(ExportWellTest, TheStripHoldsTheWellWithItsTypesAndTheChoiceIsKept)
{
    std::shared_ptr<DocumentTyphra> document = shownDocument(1);
    MXDataWell* source = well(*document);
    ASSERT_TRUE(source && types(*document));
    EXPECT_EQ(source->parentWidget(), document->tools()->toolsContainer());
    EXPECT_TRUE(source->isVisible());
    PopUpButton* popUp = types(*document);
    QStringList titles;
    for (int i = 0; i < popUp->numberOfItems(); ++i)
        titles << popUp->itemTitleAtIndex(i);
    EXPECT_EQ(titles, QStringList({ "EPS", "TIFF", "Moldra", "PS", "Ascii", "RTF", "JPEG", "GIF" }));
    auto* model = qobject_cast<QStandardItemModel*>(popUp->model());
    ASSERT_TRUE(model);
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(model->item(i)->isEnabled()) << i;
    EXPECT_EQ(source->dataType(), 0);
    EXPECT_EQ(popUp->titleOfSelectedItem(), QStringLiteral("EPS"));
    EXPECT_TRUE(showsIcon(*source, QStringLiteral("EPSsmall.tiff")));

    // The bezel shows the chosen type's icon.
    choosePopUpItem(popUp, MXDataWell::TIFF);
    EXPECT_EQ(source->dataType(), MXDataWell::TIFF);
    EXPECT_EQ(KNGetDefaultIntValue(QStringLiteral("ExportType")), MXDataWell::TIFF);
    EXPECT_EQ(document->window()->firstResponder(), document->currentPage());
    EXPECT_TRUE(showsIcon(*source, QStringLiteral("TIFFsmall.tiff")));

    // A new window starts with the last type; one past the list is EPS; a
    // negative type is none until one is chosen.
    std::shared_ptr<DocumentTyphra> second = shownDocument(1);
    EXPECT_EQ(well(*second)->dataType(), MXDataWell::TIFF);
    EXPECT_EQ(types(*second)->titleOfSelectedItem(), QStringLiteral("TIFF"));
    for (int stored : { 12, -1 }) {
        KNWriteDefaultIntValue(QStringLiteral("ExportType"), stored);
        std::shared_ptr<DocumentTyphra> third = shownDocument(1);
        SCOPED_TRACE(stored);
        EXPECT_EQ(well(*third)->dataType(), stored < 0 ? -1 : 0);
        EXPECT_EQ(types(*third)->indexOfSelectedItem(), stored < 0 ? -1 : 0);
        EXPECT_EQ(showsIcon(*well(*third), QStringLiteral("EPSsmall.tiff")), stored >= 0);
        if (stored < 0) {
            EXPECT_TRUE(dragOut(*third, -1).isEmpty());
            EXPECT_FALSE(dragOut(*third, MXDataWell::EPS).isEmpty()) << "a chosen type drags";
        }
    }
}

TEST_F(ExportWellTest, EachTypeWritesItsFileAndTheDragCarriesItsName)
{
    std::shared_ptr<DocumentTyphra> document = shownDocument(2);
    GraphicViewKestrin* page = document->currentPage();
    page->insertGraphic(rectangle(Rect(200, 300, 60, 40)));
    addText(*page, Rect(300, 600, 200, 40), QStringLiteral("Hello"));
    // Two of the three graphics selected: a click and a Shift-click.
    post(*document, { { { Point(50, 520) } }, { { Point(230, 320) }, Qt::ShiftModifier } });
    ASSERT_EQ(page->selectedGraphics().size(), 2u);

    const QString folder = QFileInfo(AppKestrin::temporaryDirectory()).absoluteFilePath();
    struct Case {
        int type;
        const char* extension;
    };
    const Case cases[] = { { MXDataWell::EPS, "eps" }, { MXDataWell::TIFF, "tiff" }, { MXDataWell::Moldra, "moldraImage" },
        { MXDataWell::PS, "ps" }, { MXDataWell::Ascii, "asci" }, { MXDataWell::RTF, "rtf" } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extension);
        const QString file = dragOut(*document, c.type);
        ASSERT_FALSE(file.isEmpty());
        EXPECT_EQ(QFileInfo(file).absolutePath(), folder);
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^moldra_\\d+\\.%1$").arg(QLatin1String(c.extension)))
                        .match(QFileInfo(file).fileName())
                        .hasMatch())
            << file.toStdString();
        EXPECT_EQ(well(*document)->tempFileName(), file);
        EXPECT_EQ(document->window()->firstResponder(), page) << "the page takes the keyboard again";
        const QByteArray data = readFile(file);
        switch (c.type) {
        case MXDataWell::EPS:
            EXPECT_TRUE(data.startsWith("%!PS-Adobe-3.0 EPSF-3.0"));
            break;
        case MXDataWell::TIFF: {
            QString error;
            EXPECT_TRUE(readTIFFData(data, &error)) << error.toStdString();
            break;
        }
        case MXDataWell::Moldra: {
            // The two selected graphics only.
            const GraphicPtr read = GraphicView::graphicFromFile(file);
            auto* group = dynamic_cast<Group*>(read.get());
            ASSERT_TRUE(group);
            EXPECT_EQ(group->subGraphics().size(), 2u);
            break;
        }
        case MXDataWell::PS:
            EXPECT_EQ(jobPageCount(data), 2) << "every page";
            break;
        case MXDataWell::Ascii:
            EXPECT_TRUE(data.contains("Hello"));
            break;
        case MXDataWell::RTF:
            EXPECT_TRUE(data.startsWith("{\\rtf1"));
            EXPECT_TRUE(data.contains("Hello"));
            break;
        }
    }

    // Two drags in a row: two files, the counter past a taken name.
    const QString first = dragOut(*document, MXDataWell::EPS);
    const int n = QRegularExpression(QStringLiteral("_(\\d+)\\.")).match(first).captured(1).toInt();
    const QString taken = folder + QStringLiteral("/moldra_%1.eps").arg(n + 1);
    {
        QFile file(taken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("someone's");
    }
    made << taken;
    EXPECT_EQ(QFileInfo(dragOut(*document, MXDataWell::EPS)).fileName(), QStringLiteral("moldra_%1.eps").arg(n + 2));
    EXPECT_EQ(readFile(taken), "someone's");
    EXPECT_TRUE(readFile(first).startsWith("%!PS-Adobe")) << "the first file stays";
}

// The well's EPS of a page holding a picture, dropped on the page of another
// document, comes in as an EPS picture of its own; the drop is a step of the
// document dropped on (its window marked edited, undone from its Edit
// menu), and the document the drag came from stays unedited.
TEST_F(ExportWellTest, ItsEPSOfAPictureDroppedOnAnotherDocumentIsPlacedAsAStepThere)
{
    std::shared_ptr<DocumentTyphra> target = shownDocument(1);
    std::shared_ptr<DocumentTyphra> source = shownDocument(1);
    GraphicViewKestrin* page = source->currentPage();
    // A picture large enough for its data to span several of the chunks
    // the embedded drawing is read in.
    const QString tiff = path(QStringLiteral("picture.tiff"));
    ASSERT_TRUE(writeFile(tiff, tiffPicture(TIFFKind::RGB8, 220, 160)));
    auto picture = std::make_shared<Image>();
    QString error;
    ASSERT_TRUE(picture->initWithFile(tiff, &error)) << error.toStdString();
    page->insertGraphic(picture);
    page->selectAll(nullptr);
    ASSERT_EQ(page->selectedGraphics().size(), 2u);
    ASSERT_FALSE(source->window()->isDocumentEdited());

    const QString eps = dragOut(*source, MXDataWell::EPS);
    ASSERT_FALSE(eps.isEmpty());
    ASSERT_EQ(AppKestrin::shared()->keyWindow(), source->window()) << "the drag starts in the source's window";
    GraphicViewKestrin* onto = target->currentPage();
    const std::size_t before = onto->glist().size();
    const std::unique_ptr<QMimeData> files(filesData({ eps }));
    EXPECT_TRUE(dropOnPage(onto, *files, Point(300, 400), Qt::CopyAction));
    ASSERT_EQ(onto->glist().size(), before + 1);
    auto* placed = dynamic_cast<Image*>(onto->glist().front().get());
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->title(), QStringLiteral("EPS Image"));
    EXPECT_TRUE(target->window()->isDocumentEdited()) << "closing it asks first";
    EXPECT_FALSE(source->window()->isDocumentEdited());
    EXPECT_FALSE(source->canUndo());
    EXPECT_EQ(AppKestrin::shared()->keyWindow(), target->window());
    EXPECT_EQ(undoTitle(), QStringLiteral("Undo New EPS Image"));
    undo();
    EXPECT_EQ(onto->glist().size(), before);
    redo();
    EXPECT_EQ(onto->glist().size(), before + 1);
}

TEST_F(ExportWellTest, JPEGAndGIFArePicturesOfTheSelectionAtItsSize)
{
    std::shared_ptr<DocumentTyphra> document = shownDocument(1);
    GraphicViewKestrin* page = document->currentPage();
    auto round = std::make_shared<Circle>();
    round->init();
    round->setBounds(Rect(300, 200, 81, 61));
    round->setFill(1);
    round->setFillColor(Color::calibratedRGB(0.5f, 0, 0.5f));
    round->deselect();
    page->insertGraphic(round);
    page->deselectAll(nullptr);
    post(*document, std::vector<Press> { Press { { Point(340, 230) } } });
    ASSERT_EQ(page->selectedGraphics().size(), 1u);
    const Rect box = GraphicView::getBestBBoxOfArray(page->selectedGraphics());
    const QSize size(int(std::ceil(box.width())), int(std::ceil(box.height())));
    const QPoint centre(size.width() / 2, size.height() / 2);

    // GIF: the circle's own purple exact, its corners clear when alpha is
    // wanted and white when not.
    for (bool alpha : { true, false }) {
        SCOPED_TRACE(alpha);
        KNWriteDefaultBoolValue(QStringLiteral("TIFFHasAlpha"), alpha);
        const QString file = dragOut(*document, MXDataWell::GIF);
        ASSERT_TRUE(file.endsWith(QLatin1String(".gif"))) << file.toStdString();
        QString error;
        const std::shared_ptr<BitmapImageRep> gif = readGIFData(readFile(file), 1, &error);
        ASSERT_TRUE(gif) << error.toStdString();
        EXPECT_EQ(gif->pixels().size(), size);
        // The circle's own purple, opaque: the clear entry's colour too, but
        // only clear pixels take that entry.
        const QColor inside = QColor::fromRgba(gif->pixels().pixel(centre));
        EXPECT_EQ(inside.alpha(), 255);
        EXPECT_NEAR(inside.red(), 0x80, 1);
        EXPECT_EQ(inside.green(), 0);
        EXPECT_NEAR(inside.blue(), 0x80, 1);
        EXPECT_EQ(gif->pixels().pixel(1, 1), alpha ? 0u : qRgb(255, 255, 255));
    }

    // JPEG at the quality of "JPEG_Compression", on the page's colour.
    KNWriteDefaultIntValue(QStringLiteral("JPEG_Compression"), 40);
    const QString file = dragOut(*document, MXDataWell::JPEG);
    ASSERT_TRUE(file.endsWith(QLatin1String(".jpg"))) << file.toStdString();
    QString error;
    const std::shared_ptr<BitmapImageRep> jpeg = readJPEGData(readFile(file), 1, &error);
    ASSERT_TRUE(jpeg) << error.toStdString();
    EXPECT_EQ(jpeg->pixels().size(), size);
    EXPECT_NEAR(jpeg->layout().compressionFactor, 40, 2);
    const QColor inside = jpeg->pixels().pixelColor(centre);
    EXPECT_NEAR(inside.red(), 0x80, 12);
    EXPECT_NEAR(inside.green(), 0, 12);
    const QColor corner = jpeg->pixels().pixelColor(1, 1);
    const QColor ground = page->bgColor().toQColor();
    EXPECT_NEAR(corner.red(), ground.red(), 12);
    EXPECT_NEAR(corner.green(), ground.green(), 12);
}

TEST_F(ExportWellTest, NothingToWriteOrAFailedPrintDragsNothingAndLeavesNoFile)
{
    std::shared_ptr<DocumentTyphra> document = shownDocument(1);
    GraphicViewKestrin* page = document->currentPage();
    page->selectAll(nullptr);
    page->delete_(nullptr);
    ASSERT_TRUE(page->glist().empty());
    const QStringList before = exportFiles();
    for (int type : { MXDataWell::EPS, MXDataWell::TIFF, MXDataWell::Moldra, MXDataWell::Ascii, MXDataWell::RTF,
             MXDataWell::JPEG, MXDataWell::GIF }) {
        SCOPED_TRACE(type);
        EXPECT_TRUE(dragOut(*document, type).isEmpty());
        EXPECT_EQ(exportFiles(), before);
    }

    // A print that fails (its alert answered) offers no file and leaves none.
    page->insertGraphic(rectangle(Rect(50, 50, 40, 40)));
    document->printInfo()->setScalingFactor(0);
    answerAlert("AlertDefaultButton");
    EXPECT_TRUE(dragOut(*document, MXDataWell::PS).isEmpty());
    EXPECT_EQ(alertTitle, QStringLiteral("Print"));
    EXPECT_EQ(exportFiles(), before);
    EXPECT_TRUE(well(*document)->tempFileName().isEmpty());
}

TEST_F(ExportWellTest, TextGoesOutInSelectionOrderElseEveryPagesInPageOrder)
{
    std::shared_ptr<DocumentTyphra> document = shownDocument(2);
    GraphicViewKestrin* first = document->pageAt(0);
    GraphicViewKestrin* second = document->pageAt(1);
    const auto upper = addText(*first, Rect(50, 700, 200, 40), QStringLiteral("Upper"));
    const auto lower = addText(*first, Rect(50, 300, 200, 40), QStringLiteral("Lower"));
    addText(*second, Rect(50, 500, 200, 40), QStringLiteral("Second"));

    // The selected texts in the order they were selected.
    post(*document, { { { Point(100, 320) } }, { { Point(100, 720) }, Qt::ShiftModifier } });
    ASSERT_EQ(first->selectedGraphics().size(), 2u);
    const GraphicList& selection = first->selectedGraphics();
    const bool lowerFirst = selection.front() == lower;
    const QByteArray plain = readFile(dragOut(*document, MXDataWell::Ascii));
    EXPECT_FALSE(plain.contains("Second"));
    ASSERT_TRUE(plain.contains("Upper") && plain.contains("Lower"));
    EXPECT_EQ(plain.indexOf("Lower") < plain.indexOf("Upper"), lowerFirst);

    // Shapes only: every page's text, page by page, each top down.
    post(*document, std::vector<Press> { Press { { Point(30, 520) } } });
    ASSERT_EQ(first->selectedGraphics().size(), 1u);
    ASSERT_FALSE(first->selectedGraphics().front()->hasText());
    for (int type : { MXDataWell::Ascii, MXDataWell::RTF }) {
        SCOPED_TRACE(type);
        const QByteArray all = readFile(dragOut(*document, type));
        const qsizetype u = all.indexOf("Upper"), l = all.indexOf("Lower"), s = all.indexOf("Second");
        EXPECT_TRUE(u >= 0 && u < l && l < s) << all.toStdString();
    }

    // No text anywhere: nothing written, nothing dragged.
    std::shared_ptr<DocumentTyphra> shapes = shownDocument(2);
    const QStringList before = exportFiles();
    EXPECT_FALSE(shapes->saveRTForAsciiToFile(false, AppKestrin::temporaryDirectory() + QStringLiteral("/none.txt")));
    EXPECT_FALSE(QFileInfo::exists(AppKestrin::temporaryDirectory() + QStringLiteral("/none.txt")));
    EXPECT_TRUE(dragOut(*shapes, MXDataWell::RTF).isEmpty());
    EXPECT_EQ(exportFiles(), before);
}

} // namespace
} // namespace moldra::test
