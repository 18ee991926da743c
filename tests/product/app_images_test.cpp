// Pictures reaching a document as a user brings them: File > Import... with
// its Copy/Link choice clicked in the panel, picture files opened by name,
// and a document of the earlier product whose display text and PostScript
// graphic become a Super Text graphic and an image.
#include "product/app_fixture.h"

#include "canvas/graphic_view_kestrin.h"
#include "effects/ty_graphic.h"
#include "graphics/image.h"

#include "platform/archive_fixture_writer.h"
#include "platform/archive_objects.h"
#include "platform/data_link.h"
#include "platform/menu.h"
#include "platform/menu_item.h"
#include "platform/modal_driver.h"
#include "platform/print_info.h"
#include "platform/window.h"
#include "support/picture_files.h"
#include "support/full_render.h"
#include "support/page_drop.h"
#include "support/super_text_record.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace moldra::test {
namespace {

class AppImagesTest : public AppTyphraTest {
protected:
    std::shared_ptr<DocumentTyphra> shownDocument()
    {
        std::shared_ptr<DocumentTyphra> document = newDocument();
        document->window()->makeKeyAndOrderFront();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(document->window()->widget()));
        QApplication::processEvents();
        return document;
    }

    QString file(const char* name, const QByteArray& data)
    {
        const QString p = path(QString::fromLatin1(name));
        EXPECT_TRUE(writeFile(p, data));
        return p;
    }

    static bool drop(GraphicViewKestrin* page, const QMimeData& data, Point at,
        Qt::DropActions offered = Qt::CopyAction | Qt::LinkAction, Qt::KeyboardModifiers held = Qt::NoModifier)
    {
        return dropOnPage(page, data, at, offered, held);
    }

    static std::vector<Image*> images(GraphicViewKestrin& page)
    {
        std::vector<Image*> found;
        for (const GraphicPtr& g : page.graphics())
            if (auto* image = dynamic_cast<Image*>(g.get()))
                found.push_back(image);
        return found;
    }
};

TEST_F(AppImagesTest, ImportPlacesPicturesOfEachKindCopiedOrLinkedEachAStepOfItsOwn)
{
    std::shared_ptr<DocumentTyphra> document = shownDocument();
    GraphicViewKestrin* page = document->currentPage();
    const QStringList kinds { file("alpha16.tiff", tiffPicture(TIFFKind::RGBA16, 40, 30)),
        file("inks.tiff", tiffPicture(TIFFKind::CMYK8, 40, 30)), file("grey.jpg", jpegPicture(JPEGKind::Gray, 40, 30)),
        file("inks.jpeg", jpegPicture(JPEGKind::CMYK, 40, 30)), file("clear.gif", gifPicture(40, 30, true)),
        file("square.eps", epsPicture(30)) };
    importThroughTheMenu(temp.path(), kinds, false);
    std::vector<Image*> placed = images(*page);
    ASSERT_EQ(placed.size(), std::size_t(kinds.size()));
    // Every one centred at half the visible size from the page's origin.
    const Rect visible = page->visibleRect();
    for (Image* image : placed) {
        EXPECT_FALSE(image->link());
        EXPECT_NEAR(image->bounds().midX(), visible.width() / 2, 1);
        EXPECT_NEAR(image->bounds().midY(), visible.height() / 2, 1);
    }
    EXPECT_EQ(placed.front()->title(), QStringLiteral("EPS Image"));
    // One step each, named after it, undone from the last placed (the
    // frontmost).
    for (std::size_t left = placed.size(); left > 0; --left) {
        MenuItem undo(QStringLiteral("?"), "undoChange:");
        app->updateMenuItem(undo);
        EXPECT_EQ(undo.title(), QStringLiteral("Undo New ") + placed[placed.size() - left]->title()) << left;
        document->undoChange(nullptr);
        EXPECT_EQ(page->graphics().size(), left - 1);
    }

    // Linked: the file's contents, asked for in the alert, linked to it.
    importThroughTheMenu(temp.path(), { kinds[0] }, true, "AlertDefaultButton");
    placed = images(*page);
    ASSERT_EQ(placed.size(), 1u);
    auto* link = dynamic_cast<DataLink*>(placed.front()->link().get());
    ASSERT_TRUE(link);
    EXPECT_EQ(link->sourceFilename(), QFileInfo(kinds[0]).absoluteFilePath());
    EXPECT_EQ(placed.front()->title(), QStringLiteral("Linked TIFF Image"));
}

// Pictures of each kind grouped, mirrored as a group and ungrouped from the
// Arrange menu: each
// step named, and the page what a full render shows after the step, its
// undo and its redo.
TEST_F(AppImagesTest, PicturesAreGroupedMirroredAndUngroupedFromTheArrangeMenu)
{
    std::shared_ptr<DocumentTyphra> document = shownDocument();
    GraphicViewKestrin* page = document->currentPage();
    importThroughTheMenu(temp.path(), { file("grey.jpg", jpegPicture(JPEGKind::Gray, 40, 30)),
                             file("clear.gif", gifPicture(40, 30, true)), file("square.eps", epsPicture(30)) },
        false);
    ASSERT_EQ(images(*page).size(), 3u);
    choose("Edit", "Select All");
    const struct {
        const char* step;
        std::size_t graphicsAfter;
    } steps[] = { { "Group", 1 }, { "Flip Horizontal", 1 }, { "Ungroup", 3 } };
    for (const auto& [step, graphicsAfter] : steps) {
        choose("Arrange", step);
        EXPECT_EQ(undoTitle(), QString("Undo ") + step);
        EXPECT_EQ(page->graphics().size(), graphicsAfter) << step;
        EXPECT_LE(pageCacheDifferenceFromFullRender(*page), 1) << step;
        undo();
        EXPECT_LE(pageCacheDifferenceFromFullRender(*page), 1) << "undo " << step;
        redo();
        EXPECT_LE(pageCacheDifferenceFromFullRender(*page), 1) << "redo " << step;
    }
    EXPECT_EQ(images(*page).size(), 3u);
}

TEST_F(AppImagesTest, PicturesOpenedByNameBecomeNewDocumentsAndADamagedOneIsSaidSo)
{
    struct Case {
        const char* name;
        QByteArray data;
        Size size;
    };
    const Case cases[] = {
        { "photo.jpg", jpegPicture(JPEGKind::Progressive, 64, 48), Size(64, 48) },
        { "scan.tiff", tiffPicture(TIFFKind::Gray16, 50, 20, 5), Size(50, 20) },
        { "logo.gif", gifPicture(30, 30, true, true), Size(30, 30) },
        { "mark.eps", epsPicture(25), Size(25, 25) },
    };
    std::size_t documents = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(typhra->applicationOpenFile(typhra, file(c.name, c.data)));
        ASSERT_EQ(openDocuments().size(), ++documents);
        DocumentTyphra* document = openDocuments().front();
        ASSERT_EQ(images(*document->currentPage()).size(), 1u);
        EXPECT_EQ(images(*document->currentPage()).front()->originalSize(), c.size);
    }
    // A damaged picture: the page says so, once, and no empty document
    // stays behind (as for any file a page cannot show).
    alertsAnswered = 0;
    answerAlert("AlertDefaultButton");
    EXPECT_FALSE(typhra->applicationOpenFile(typhra, file("damaged.jpg", "\xff\xd8\xff\xe0 cut short")));
    QApplication::processEvents();
    EXPECT_EQ(alertsAnswered, 1);
    EXPECT_TRUE(alertMessage.startsWith(QStringLiteral("Unable to import that image into Moldra.\n\nThe JPEG")))
        << alertMessage.toStdString();
    EXPECT_EQ(openDocuments().size(), documents);
}

// A picture that cannot be read, imported through File > Import... or
// dropped on the page: the alert says why, and nothing is placed.
TEST_F(AppImagesTest, AnUnreadablePicturesAlertSaysWhy)
{
    // A TIFF whose header claims 100000 x 100000 grey pixels.
    QByteArray huge("II*\0\x08\0\0\0", 8);
    const auto entry = [&huge](quint16 tag, quint16 type, quint32 value) {
        huge.append(reinterpret_cast<const char*>(&tag), 2);
        huge.append(reinterpret_cast<const char*>(&type), 2);
        const quint32 one = 1;
        huge.append(reinterpret_cast<const char*>(&one), 4);
        huge.append(reinterpret_cast<const char*>(&value), 4);
    };
    const quint16 entries = 8;
    huge.append(reinterpret_cast<const char*>(&entries), 2);
    entry(256, 4, 100000); // width
    entry(257, 4, 100000); // height
    entry(258, 3, 8);      // bits per sample
    entry(259, 3, 1);      // no compression
    entry(262, 3, 1);      // black is zero
    entry(273, 4, 200);    // strip offset
    entry(278, 4, 100000); // rows per strip
    entry(279, 4, 16);     // strip bytes
    huge.append(QByteArray(4 + 200, '\0'));
    const QString tooLarge = file("huge.tiff", huge);
    const QString reason = QStringLiteral("The TIFF picture is too large (100000 x 100000 pixels).");

    std::shared_ptr<DocumentTyphra> document = shownDocument();
    importThroughTheMenu(temp.path(), { tooLarge }, false, "AlertDefaultButton");
    EXPECT_EQ(alertMessage, QStringLiteral("Unable to import that image into Moldra.\n\n") + reason);
    EXPECT_TRUE(document->currentPage()->graphics().empty());

    alertMessage.clear();
    QMimeData dropped;
    dropped.setUrls({ QUrl::fromLocalFile(tooLarge) });
    answerAlert("AlertDefaultButton");
    drop(document->currentPage(), dropped, Point(100, 100));
    EXPECT_EQ(alertMessage, QStringLiteral("Unable to import that image into Moldra.\n\n") + reason);
    EXPECT_TRUE(document->currentPage()->graphics().empty());
}

TEST_F(AppImagesTest, DroppedPicturesArePlacedCopiedOrLinkedAndWithAlternateBecomeTheTemplate)
{
    std::shared_ptr<DocumentTyphra> document = shownDocument();
    GraphicViewKestrin* page = document->currentPage();
    const QStringList three { file("drop.tiff", tiffPicture(TIFFKind::RGB16, 40, 30)),
        file("drop.jpg", jpegPicture(JPEGKind::RGB, 30, 20)), file("drop.gif", gifPicture(20, 20, true)) };

    // Three files dropped at once: three images, all centred at the drop
    // point, each one step.
    std::unique_ptr<QMimeData> data(filesData(three));
    ASSERT_TRUE(drop(page, *data, Point(200, 300)));
    std::vector<Image*> placed = images(*page);
    ASSERT_EQ(placed.size(), 3u);
    for (Image* image : placed) {
        EXPECT_FALSE(image->link());
        EXPECT_NEAR(image->bounds().midX(), 200, 1);
        EXPECT_NEAR(image->bounds().midY(), 300, 1);
    }
    EXPECT_LE(pageCacheDifferenceFromFullRender(*page), 2);
    for (int undo = 0; undo < 3; ++undo)
        document->undoChange();
    EXPECT_TRUE(page->graphics().empty());

    // Only a link offered: the alert asks how it shows; the contents chosen,
    // the image is linked to its file.
    answerAlert("AlertDefaultButton");
    std::unique_ptr<QMimeData> one(filesData({ three[0] }));
    ASSERT_TRUE(drop(page, *one, Point(150, 150), Qt::LinkAction));
    placed = images(*page);
    ASSERT_EQ(placed.size(), 1u);
    auto* link = dynamic_cast<DataLink*>(placed.front()->link().get());
    ASSERT_TRUE(link);
    EXPECT_EQ(link->sourceFilename(), QFileInfo(three[0]).absoluteFilePath());
    EXPECT_TRUE(alertMessage.startsWith(QStringLiteral("Do you want the contents")));
    document->undoChange();

    // Alternate held: the file becomes the page's template, one step.
    std::unique_ptr<QMimeData> backdrop(filesData({ three[1] }));
    ASSERT_TRUE(drop(page, *backdrop, Point(150, 150), Qt::CopyAction, Qt::AltModifier));
    EXPECT_TRUE(page->graphics().empty());
    EXPECT_TRUE(page->backgroundImageVisible());
    EXPECT_EQ(page->templateImagePath(), three[1]);
    EXPECT_LE(pageCacheDifferenceFromFullRender(*page), 2);
    document->undoChange();
    EXPECT_FALSE(page->backgroundImageVisible());

    // A picture dragged from another program (its data, no file).
    QMimeData picture;
    picture.setData(QStringLiteral("image/tiff"), tiffPicture(TIFFKind::Gray8, 24, 18));
    ASSERT_TRUE(drop(page, picture, Point(300, 200), Qt::CopyAction));
    placed = images(*page);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed.front()->originalSize(), Size(24, 18));
    EXPECT_NEAR(placed.front()->bounds().midX(), 300, 1);
}

// ----- A document of the earlier product ------------------------------------------

using C = unsigned char;

// A page block holding the graphics given: of the current layout, or, with
// a template image's path, of the layout that kept only that path.
ObjectPtr earlierPage(std::vector<ObjectPtr> graphics, const QString& templatePath = {})
{
    const bool named = !templatePath.isEmpty();
    return ArchiveFixtureWriter::legacyObject({ { "GraphicViewTyphra", 0 }, { "GraphicViewKestrin", 0 },
                                                  { "GraphicView", named ? 411 : 420 }, { "Responder", 0 } },
        [graphics, named, templatePath](Archiver& a) {
            a.encodeValuesOfObjCTypes("R", Rect(0, 0, 612, 792));
            a.encodeValuesOfObjCTypes("ff@", 1.0f, 10.0f, std::make_shared<ArrayObject>(graphics));
            a.encodeValuesOfObjCTypes("CCCCCCC", C(0), C(0), C(0), C(0), C(0), C(0), C(1));
            a.encodeColor(Color::white());
            a.encodeValuesOfObjCTypes("@", std::make_shared<ArrayObject>());
            a.encodeValuesOfObjCTypes("CC", C(0), C(0));
            a.encodeObject(nullptr);
            a.encodeValuesOfObjCTypes("@@", ObjectPtr(), ObjectPtr());
            a.encodeValuesOfObjCTypes("CCIICCCI", C(named), C(1), std::uint32_t(0), std::uint32_t(0), C(0), C(0), C(0),
                std::uint32_t(0));
            if (named)
                a.encodeString(templatePath);
            a.encodeValuesOfObjCTypes("@", ObjectPtr());
        });
}

// The graphic part of a graphic with these bounds, selected and locked as
// asked.
std::function<void(Archiver&)> graphicPart(Rect bounds, bool selected, bool locked)
{
    auto g = std::make_shared<Graphic>();
    g->init();
    g->setBounds(bounds);
    if (selected)
        g->select();
    else
        g->deselect();
    if (locked)
        g->lockGraphic();
    return [g](Archiver& a) { g->Graphic::encodeWithCoder(a); };
}

// The earlier product's PostScript graphic: four ignored numbers and its
// PostScript.
ObjectPtr psGraphic(Rect bounds, const QByteArray& postScript)
{
    const auto part = graphicPart(bounds, false, false);
    return ArchiveFixtureWriter::legacyObject({ { "PSGraphic", 0 }, { "Graphic", 421 } }, [=](Archiver& a) {
        part(a);
        a.encodeValuesOfObjCTypes("ffffi", 0.0f, 0.0f, 1.0f, 1.0f, std::int32_t(postScript.size()));
        writeBytes(a, postScript);
    });
}

// The earlier product's display text, its Super Text record wrapped as that
// product kept it (its scales first).
ObjectPtr displayText(Rect bounds, const Record& record, bool selected, bool locked)
{
    const auto part = graphicPart(bounds, selected, locked);
    Archiver wrapped;
    const QByteArray inner = innerRecord(record);
    wrapped.encodeValuesOfObjCTypes("ffi", 100.0f, 100.0f, std::int32_t(inner.size()));
    writeBytes(wrapped, inner);
    const QByteArray tydata = wrapped.archiverData();
    return ArchiveFixtureWriter::legacyObject(
        { { "TyphraGraphic", 0 }, { "PSGraphic", 0 }, { "Graphic", 421 } }, [=](Archiver& a) {
            part(a);
            a.encodeValuesOfObjCTypes("ffffi", 0.0f, 0.0f, 1.0f, 1.0f, std::int32_t(0));
            writeBytes(a, QByteArray());
            a.encodeValuesOfObjCTypes("ffi", bounds.size.width, bounds.size.height, std::int32_t(tydata.size()));
            writeBytes(a, tydata);
        });
}

TEST_F(AppImagesTest, ADocumentOfTheEarlierProductOpensWithItsDisplayTextAndPostScriptReplaced)
{
    Record record;
    record.text = "Earlier";
    // The bounds the earlier product stored: those its text takes.
    Archiver wrapped;
    const QByteArray inner = innerRecord(record);
    wrapped.encodeValuesOfObjCTypes("ffi", 100.0f, 100.0f, std::int32_t(inner.size()));
    writeBytes(wrapped, inner);
    const auto measured = TYGraphic::newFromTyphraGraphic(wrapped.archiverData(), int(wrapped.archiverData().size()), 1, 1);
    ASSERT_TRUE(measured);
    const Rect textBounds(Point(100, 500), measured->bounds().size);
    const Rect psBounds(300, 200, 40, 40);
    ArchiveFixtureWriter w;
    w.encodeValuesOfObjCTypes("i", 3);
    w.encodeRootObject(std::make_shared<PrintInfo>());
    w.encodeRect(Rect(100, 100, 500, 400));
    w.encodeRootObject(earlierPage({ displayText(textBounds, record, true, true),
        psGraphic(psBounds, epsPicture(40, "0 0 1")), psGraphic(Rect(10, 10, 20, 20), "not PostScript") }));
    const QString old = file("Poster.typhra", w.archiverData());

    ObjectPtr opened = typhra->documentFromFile(old);
    auto* document = dynamic_cast<DocumentTyphra*>(opened.get());
    ASSERT_TRUE(document);
    // Named after it, to be saved anew; shown.
    EXPECT_EQ(document->filename(), path(QStringLiteral("Poster")));
    EXPECT_TRUE(document->window()->isVisible());
    GraphicViewKestrin* page = document->currentPage();
    // The PostScript that is no picture is dropped; the rest replaced.
    ASSERT_EQ(page->graphics().size(), 2u);
    auto* text = dynamic_cast<TYGraphic*>(page->graphics().front().get());
    ASSERT_TRUE(text);
    EXPECT_EQ(text->stringValue(), QStringLiteral("Earlier"));
    EXPECT_TRUE(text->isLocked());
    EXPECT_TRUE(text->isSelected());
    // Locked, it stays where it was when the other graphics move.
    EXPECT_NEAR(text->bounds().minX(), textBounds.minX(), 0.01);
    EXPECT_NEAR(text->bounds().minY(), textBounds.minY(), 0.01);
    EXPECT_NEAR(text->bounds().width(), textBounds.width(), 0.01);
    EXPECT_NEAR(text->bounds().height(), textBounds.height(), 0.01);
    auto* image = dynamic_cast<Image*>(page->graphics().back().get());
    ASSERT_TRUE(image && image->isValid());
    EXPECT_EQ(image->title(), QStringLiteral("EPS Image"));
    EXPECT_FALSE(image->isLocked());
    // Placed as the earlier product's graphics are: 15 points further.
    EXPECT_EQ(image->bounds(), offsetRect(psBounds, 15, 15));

    // The same document is not opened twice.
    EXPECT_EQ(typhra->documentFromFile(old), nullptr);
    EXPECT_EQ(openDocuments().size(), 1u);

    // A damaged one is said so, and opens nothing.
    const QString damaged = file("Damaged.typhra", w.archiverData().left(200));
    alertsAnswered = 0;
    answerAlert("AlertDefaultButton");
    EXPECT_EQ(typhra->documentFromFile(damaged), nullptr);
    EXPECT_EQ(alertsAnswered, 1);
    EXPECT_EQ(openDocuments().size(), 1u);
}

TEST_F(AppImagesTest, AnOlderPagesTemplateImageThatIsGoneIsSaidAtOpeningAndTheDocumentMarkedEdited)
{
    const QString kept = file("guide.tiff", tiffPicture(TIFFKind::Gray8, 40, 30));
    const QString gone = path(QStringLiteral("moved away.tiff"));
    for (const QString& templatePath : { kept, gone }) {
        SCOPED_TRACE(templatePath.toStdString());
        ArchiveFixtureWriter w;
        w.encodeValuesOfObjCTypes("i", 3);
        w.encodeRootObject(std::make_shared<PrintInfo>());
        w.encodeRect(Rect(100, 100, 500, 400));
        w.encodeRootObject(earlierPage({}, templatePath));
        const QString old = file(templatePath == kept ? "Kept.typhra" : "Gone.typhra", w.archiverData());

        alertsAnswered = 0;
        alertMessage.clear();
        if (templatePath == gone)
            answerAlert("AlertDefaultButton");
        ObjectPtr opened = typhra->documentFromFile(old);
        auto* document = dynamic_cast<DocumentTyphra*>(opened.get());
        ASSERT_TRUE(document);
        GraphicViewKestrin* page = document->currentPage();
        if (templatePath == kept) {
            EXPECT_EQ(alertsAnswered, 0);
            ASSERT_TRUE(page->backgroundImage());
            EXPECT_EQ(page->templateImagePath(), kept);
            continue;
        }
        // The page goes without it, the user is told, and a save keeps that.
        EXPECT_EQ(alertsAnswered, 1);
        EXPECT_TRUE(alertMessage.contains(QStringLiteral("picture file"))) << alertMessage.toStdString();
        EXPECT_FALSE(page->backgroundImage());
        EXPECT_TRUE(document->window()->isDocumentEdited());
    }
}


// File > Open... lists the earlier product's documents beside the program's
// own, and opens one chosen there.
TEST_F(AppImagesTest, TheOpenPanelListsTheEarlierProductsDocumentsAndOpensThem)
{
    ArchiveFixtureWriter w;
    w.encodeValuesOfObjCTypes("i", 3);
    w.encodeRootObject(std::make_shared<PrintInfo>());
    w.encodeRect(Rect(100, 100, 500, 400));
    w.encodeRootObject(earlierPage({}));
    const QString old = file("Letter.typhra", w.archiverData());
    bool listed = false;
    whenModal([&](QWidget* dialog) {
        static_cast<QFileDialog*>(dialog)->setDirectory(temp.path());
        auto* list = dialog->findChild<QListView*>(QStringLiteral("listView"));
        ASSERT_TRUE(list);
        listed = QTest::qWaitFor([list] {
            QAbstractItemModel* model = list->model();
            for (int row = 0; row < model->rowCount(list->rootIndex()); ++row)
                if (model->index(row, 0, list->rootIndex()).data().toString() == QLatin1String("Letter.typhra"))
                    return true;
            return false;
        }, 3000);
        typeIntoSavePanel(dialog, old);
    }, 5000, &modalWaits);
    choose("File", "Open...");
    EXPECT_TRUE(listed);
    ASSERT_EQ(openDocuments().size(), 1u);
    EXPECT_EQ(openDocuments().front()->filename(), path(QStringLiteral("Letter")));
}

// A file that is no picture, opened from the command line, is refused with
// an alert and leaves no empty document behind. Open Image... opens clip art
// only: a picture chosen there is refused, and the alert names Import....
TEST_F(AppImagesTest, AFileThatIsNoPictureLeavesNoDocumentAndOpenImageNamesImportForPictures)
{
    QByteArray noise(64, '\0');
    noise[10] = '\x7f';
    const QString kinds[] = { file("data.bin", noise), file("broken.gif", QByteArray("GIF89a") + noise) };
    for (const QString& f : kinds) {
        SCOPED_TRACE(f.toStdString());
        alertsAnswered = 0;
        answerAlert("AlertDefaultButton");
        EXPECT_FALSE(typhra->applicationOpenFile(nullptr, f));
        EXPECT_EQ(alertsAnswered, 1);
        QApplication::processEvents();
        EXPECT_TRUE(openDocuments().empty());
    }

    std::shared_ptr<DocumentTyphra> document = shownDocument();
    const QString picture = file("logo.gif", gifPicture(30, 30, true));
    alertsAnswered = 0;
    whenModal([&](QWidget* dialog) {
        typeIntoSavePanel(dialog, picture);
        answerAlert("AlertDefaultButton");
    }, 5000, &modalWaits);
    choose("File", "Open Image...");
    EXPECT_EQ(alertsAnswered, 1);
    EXPECT_TRUE(alertMessage.contains(QStringLiteral("clip art"))) << alertMessage.toStdString();
    EXPECT_TRUE(alertMessage.contains(QStringLiteral("Import..."))) << alertMessage.toStdString();
    EXPECT_TRUE(document->currentPage()->graphics().empty());
}

} // namespace
} // namespace moldra::test
