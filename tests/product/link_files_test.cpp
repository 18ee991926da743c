// Links kept in files, as a user makes and uses them: File > Save Link…
// named in its panel and that file dropped on another document; the source
// closed, the destination then read from its saved file; a document, a FIFO
// and a damaged link file dropped with the link wish; link files naming what
// is no file refused with the reason; a linked document saved and reopened
// still linked, catching up with what its source became meanwhile as its
// update mode says, and its mail copy without links.
#include "product/object_links_fixture.h"
#include "canvas/graphic_view_links.h"
#include "canvas/graphic_view_selection.h"

#include "support/full_render.h"
#include "support/picture_files.h"
#include "support/log_capture.h"
#include "support/super_text_record.h"

#include "framework/app_kestrin.h"
#include "graphics/text_graphic.h"
#include "tests/platform/modal_driver.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <string_view>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace moldra::test {
namespace {

// Makes links through files and checks what a document holds after it opens, drops or reopens
// them. A test saves a source document, gets a link to it from a link file, a drop or a linked
// paste, then edits, saves or closes the source and looks at the linked graphic in the
// destination. savedLinkTo needs a source that already has a file and a selection, which
// savedSource gives it. Answers to panels and alerts are set up before the action that raises
// them, since that action does not return until they are answered; alertMessage then holds what
// was said.
class LinkFilesTest : public ObjectLinksFixture {
protected:
    // A file that cannot be opened reads as an empty array, just as an empty file does.
    static QByteArray readFile(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A document with a rectangle, saved under the name, its rectangle
    // selected.
    DocumentTyphra* savedSource(const char* name)
    {
        // The rectangle must still be selected on return: savedLinkTo and copy() work on the
        // selection.
        DocumentTyphra* source = documentWithRectangle();
        saveUnder(*source, name);
        return source;
    }
    // Saved as File > Save leaves it: written, and not edited since.
    // A link to the source saved through File > Save Link... as "Corner";
    // the link file's path.
    QString savedLinkTo(DocumentTyphra& source)
    {
        front(source);
        // The panel is modal, so its answer has to be waiting before the menu item is chosen. Only
        // "Corner" is typed; the extension in the path checked below is added by the program.
        answerSavePanel(QStringLiteral("Corner"));
        choose("File", "Save Link...");
        const QString linkFile = path(QStringLiteral("Corner.moldralink"));
        EXPECT_TRUE(QFileInfo(linkFile).isFile());
        return linkFile;
    }

    // The document's name is a folder, and the drawing lies in "document.moldra" inside it. The
    // closing clean() marks the document as unedited, so a later close() has no change to ask
    // about.
    void saveUnder(DocumentTyphra& document, const char* name)
    {
        document.setName(path(QString::fromLatin1(name)));
        EXPECT_TRUE(document.saveDocument());
        document.clean(nullptr);
    }
};

// Follows one link through the states of its source: open and edited, saved and closed, then
// changed on disk from outside. A damaged link file comes last, on the same page, so that the one
// picture and the last undo step can be seen to stay as they were.
TEST_F(LinkFilesTest, ASavedLinkFileDropsAsALinkedPictureThatFollowsItsSourceOpenOrSaved)
{
    DocumentTyphra* source = savedSource("Source.moldra");
    const QString linkFile = savedLinkTo(*source);

    DocumentTyphra* destination = emptyDocument();
    GraphicViewKestrin* page = destination->currentPage();
    ASSERT_TRUE(dropFiles(page, { linkFile }, Point(200, 300)));
    ASSERT_EQ(linkedImages(*page).size(), 1u);
    Image* shown = linkedImages(*page).front();
    ASSERT_TRUE(shown->isValid());
    DataLink* link = linkOf(shown);
    // While the source is open the link shares its manager, the way edits arrive; once the source
    // closes the manager is null and only the file name is left to go by.
    EXPECT_EQ(link->sourceManager(), source->linkManager());
    EXPECT_EQ(QDir::cleanPath(link->sourceFilename()), QDir::cleanPath(source->filename()));
    EXPECT_LE(pageCacheDifferenceFromFullRender(*page), 1);
    EXPECT_EQ(undoTitle(), QStringLiteral("Undo New Linked EPS Image"));

    // Open, the source's edit arrives; closed, the saved file answers.
    const QString savedFile = QDir(source->filename()).filePath(QStringLiteral("document.moldra"));
    // Kept from before the edit, to be written back further down as a change made outside the
    // program.
    const QByteArray firstState = readFile(savedFile);
    // Holding the old image keeps its address in use, so a different pointer later really means a
    // new image. A raw pointer could compare equal by chance if the old image were freed and its
    // memory used again.
    std::shared_ptr<RotImage> before = shown->sharedImage();
    front(*source);
    drag(*source, Point(140, 320), Point(240, 420));
    settle();
    EXPECT_NE(shown->sharedImage(), before);
    choose("File", "Save");
    source->close(nullptr);
    settle();
    EXPECT_EQ(link->sourceManager(), nullptr);
    before = shown->sharedImage();
    // The picture already showed this edit while the source was open, so its look proves nothing
    // here. A new image object shows that the link was read again, now from the saved file.
    EXPECT_TRUE(link->updateDestination());
    EXPECT_NE(shown->sharedImage(), before);
    EXPECT_LE(pageCacheDifferenceFromFullRender(*page), 1);

    // Saved by another program (the earlier state written back): the
    // destination reads it when its window becomes key again.
    DocumentTyphra* elsewhere = emptyDocument();
    settle();
    // The destination must not be key at this point, or front() below would change nothing and no
    // key event would start the reading.
    ASSERT_TRUE(elsewhere->window()->isKeyWindow());
    ASSERT_TRUE(writeFile(savedFile, firstState));
    QFile touched(savedFile);
    // Qt sets a file's time only while the file is open.
    ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
    // The date is put five seconds ahead so that it differs from that of the save before, even
    // when both writes fall within the same tick of the file system's clock.
    touched.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime);
    touched.close();
    before = shown->sharedImage();
    front(*destination);
    settle();
    ASSERT_TRUE(destination->window()->isKeyWindow());
    EXPECT_NE(shown->sharedImage(), before);
    EXPECT_LE(pageCacheDifferenceFromFullRender(*page), 1);

    // A damaged link file: said, nothing placed, nothing recorded.
    const QString damaged = path(QStringLiteral("Damaged.moldralink"));
    ASSERT_TRUE(writeFile(damaged, QByteArray("moldra-link 1\nselection ***\n")));
    // Compared after the drop: a refused file must leave the undo title as it was, not add a step
    // that does nothing.
    const QString stepBefore = undoTitle();
    answerAlert("AlertDefaultButton");
    dropFiles(page, { damaged }, Point(100, 100));
    EXPECT_EQ(alertMessage, QStringLiteral("Unable to import that image into Moldra."));
    EXPECT_EQ(page->glist().size(), 1u);
    EXPECT_EQ(undoTitle(), stepBefore);
}

// A saved link file opened through File > Open... or named on the command
// line opens a new document holding the link, as a drop of it does, not its
// text.
TEST_F(LinkFilesTest, ASavedLinkFileOpenedFromTheOpenPanelOrTheCommandLineHoldsTheLink)
{
    DocumentTyphra* source = savedSource("Source.moldra");
    const QString linkFile = savedLinkTo(*source);

    for (const bool commandLine : { false, true }) {
        SCOPED_TRACE(commandLine ? "command line" : "Open panel");
        // Counted anew each round, because the document opened by the first round is still there
        // in the second.
        const std::size_t before = openDocuments().size();
        if (commandLine) {
            // The command line's way in is called directly with the path, so no panel has to be
            // answered.
            EXPECT_TRUE(typhra->applicationOpenFile(nullptr, linkFile));
        } else {
            whenModal([&](QWidget* dialog) { typeIntoSavePanel(dialog, linkFile); }, 5000, &modalWaits);
            choose("File", "Open...");
        }
        ASSERT_EQ(openDocuments().size(), before + 1);
        // The newest document is expected at the front of the list. The single graphic being a
        // linked image is what tells the link from a page holding the file's text.
        GraphicViewKestrin* page = openDocuments().front()->currentPage();
        ASSERT_EQ(page->graphics().size(), 1u);
        ASSERT_EQ(linkedImages(*page).size(), 1u);
        EXPECT_EQ(QDir::cleanPath(linkOf(linkedImages(*page).front())->sourceFilename()),
            QDir::cleanPath(source->filename()));
    }
}

TEST_F(LinkFilesTest, ADocumentDroppedWithTheLinkWishBecomesALinkOpenedHereAndAFifoIsRefused)
{
    DocumentTyphra* source = savedSource("Shown.moldra");
    // Copied before the close, after which the source must not be used.
    const QString folder = source->filename();
    source->close(nullptr);
    settle();

    DocumentTyphra* destination = emptyDocument();
    GraphicViewKestrin* page = destination->currentPage();
    // Only a link can be made of a document: the question of how it looks.
    answerAlert("AlertAlternateButton");
    // The link wish on a document leads to a question with two answers; the alternate button
    // chosen here stands for the Link Button.
    ASSERT_TRUE(dropFiles(page, { folder }, Point(200, 200), Qt::LinkAction));
    EXPECT_EQ(alertMessage,
        QStringLiteral("Do you want the link to this file to appear as a Link Button or as the icon of the file?"));
    ASSERT_EQ(linkedImages(*page).size(), 1u);
    DataLink* link = linkOf(linkedImages(*page).front());
    // Shown, it opens in this program, not on the desktop.
    EXPECT_TRUE(link->openSource());
    settle();
    const auto open = openDocuments();
    // Both paths are cleaned, so a doubled or trailing slash does not make the same folder look
    // different.
    EXPECT_TRUE(std::any_of(open.begin(), open.end(),
        [&folder](DocumentTyphra* d) { return QDir::cleanPath(d->filename()) == QDir::cleanPath(folder); }));

    // A FIFO, and a folder that is no document: a clear message, nothing
    // placed.
    const QString fifo = path(QStringLiteral("pipe"));
    // Opening a FIFO for reading waits until something writes to it. Nothing does here, so a
    // program that opened it before checking its kind would hang the test instead of failing it.
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    const QString plainFolder = path(QStringLiteral("plain"));
    ASSERT_TRUE(QDir().mkpath(plainFolder));
    for (const QString& bad : { fifo, plainFolder }) {
        front(*destination);
        answerAlert("AlertDefaultButton");
        dropFiles(page, { bad }, Point(300, 300), Qt::LinkAction);
        EXPECT_EQ(alertMessage, QStringLiteral("Only a file or a document can be linked.")) << bad.toStdString();
        EXPECT_EQ(page->glist().size(), 1u) << bad.toStdString();
    }
}

// Each link file is itself sound; what it names is at fault. The reasons fall into two kinds:
// something exists at the path but is no regular file, or nothing exists there.
TEST_F(LinkFilesTest, ALinkFileToWhatIsNoFileIsRefusedWithItsReason)
{
    const QString fifo = path(QStringLiteral("pipe"));
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    const QString folder = path(QStringLiteral("plain"));
    ASSERT_TRUE(QDir().mkpath(folder));
    struct Case {
        QString source;
        // The end of the alert's sentence, which the loop joins to the path: a source ending in
        // "missing" gives "The link's source .../missing cannot be found."
        const char* reason;
    } const cases[] = {
        { fifo, "is not a file." },
        { QStringLiteral("/dev/zero"), "is not a file." },
        { folder, "is not a file." },
        { path(QStringLiteral("missing")), "cannot be found." },
        { QStringLiteral("/"), "is not a file." },
    };
    DocumentTyphra* destination = emptyDocument();
    GraphicViewKestrin* page = destination->currentPage();
    const QString stepBefore = undoTitle();
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source.toStdString());
        const QString linkFile = path(QStringLiteral("Odd%1.moldralink").arg(++n));
        // Saving a link does not check its source, so even the missing path gives a link file and
        // the refusal is left to the drop.
        ASSERT_TRUE(DataLink::initLinkedToFile(c.source)->saveLinkIn(linkFile));
        // Without this, an alert that never came would leave the text of the round before to be
        // compared.
        alertMessage.clear();
        // In place before the drop, so that it catches what the refusal logs; the log must name
        // the source too.
        LogCapture log;
        answerAlert("AlertDefaultButton");
        dropFiles(page, { linkFile }, Point(100, 100));
        EXPECT_EQ(alertMessage, QStringLiteral("The link's source %1 %2").arg(c.source, QLatin1String(c.reason)));
        EXPECT_TRUE(log.messages.join(QLatin1Char('\n')).contains(c.source));
        EXPECT_TRUE(page->glist().empty());
        EXPECT_EQ(undoTitle(), stepBefore);
    }
}

// Each case closes the destination, changes the source behind its back and opens the destination
// again. The picture's width then tells which state it shows: the width first drawn or the
// stretched one.
TEST_F(LinkFilesTest, AReopenedDestinationCatchesUpWithItsSourceAsItsModeSays)
{
    struct Case {
        int mode;
        bool sourceSaved;
        bool sourceClosed;
        // Whether the picture shows the edit on reopening. A continuous link takes it from the
        // open source or from its saved file, so it misses only an edit that was neither saved nor
        // left open. A link updated on save needs the save, and a manual one stays as it was.
        bool follows;
    } const cases[] = {
        { DataLink::UpdateContinuously, true, true, true },
        { DataLink::UpdateContinuously, true, false, true },
        { DataLink::UpdateContinuously, false, false, true },
        { DataLink::UpdateContinuously, false, true, false },
        { DataLink::UpdateWhenSourceSaved, true, true, true },
        { DataLink::UpdateWhenSourceSaved, false, false, false },
        { DataLink::UpdateManually, true, true, false },
    };
    int n = 0;
    for (const Case& c : cases) {
        ++n;
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << (c.sourceSaved ? ", source saved" : ", source edited")
                                        << (c.sourceClosed ? " and closed" : ""));
        // The number gives each round its own files, so no link can find the source of an earlier
        // round.
        DocumentTyphra* source = savedSource(QStringLiteral("Source%1.moldra").arg(n).toUtf8().constData());
        GraphicViewKestrin* sourcePage = source->currentPage();
        const float drawn = sourcePage->glist().front()->bounds().width();
        DocumentTyphra* destination = emptyDocument();
        copy(*source);
        pasteLinked(*destination);
        ASSERT_EQ(linkedImages(*destination->currentPage()).size(), 1u);
        // Set before the save, since the reopened document knows the mode only from its file.
        linkOf(linkedImages(*destination->currentPage()).front())->setUpdateMode(c.mode);
        saveUnder(*destination, QStringLiteral("Destination%1.moldra").arg(n).toUtf8().constData());
        const QString saved = destination->filename();
        destination->close(nullptr);
        settle();

        // The source's rectangle stretched by its corner knob meanwhile.
        front(*source);
        // The knob dragged next is there only while the rectangle is selected.
        sourcePage->selection().selectGraphic(sourcePage->glist().front());
        drag(*source, Point(180, 340), Point(260, 380));
        const float stretched = sourcePage->glist().front()->bounds().width();
        // The two widths must lie well apart for the check below to tell them: with more than 40
        // between them, a tolerance of 3 cannot take one for the other.
        ASSERT_GT(stretched, drawn + 40);
        if (c.sourceSaved)
            choose("File", "Save");
        if (c.sourceClosed) {
            // Closed without its edit, which no file holds.
            source->clean(nullptr);
            source->close(nullptr);
            settle();
        }

        // Opened again as File > Open opens it.
        const ObjectPtr opened = typhra->openFile(QFileInfo(saved).path(), QFileInfo(saved).fileName());
        auto* reopened = dynamic_cast<DocumentTyphra*>(opened.get());
        ASSERT_TRUE(reopened);
        front(*reopened);
        // Gives the reopened document's links time to catch up before the width is read.
        settle();
        ASSERT_EQ(linkedImages(*reopened->currentPage()).size(), 1u);
        const float shown = linkedImages(*reopened->currentPage()).front()->bounds().width();
        EXPECT_NEAR(shown, c.follows ? stretched : drawn, 3);
        EXPECT_EQ(reopened->isDirty(), c.follows) << "a picture brought up to date is the document's change";

        reopened->clean(nullptr);
        reopened->close(nullptr);
        // Closed above in the other cases, where the pointer must not be used again.
        if (!c.sourceClosed) {
            source->clean(nullptr);
            source->close(nullptr);
        }
        settle();
    }
}

TEST_F(LinkFilesTest, ALinkedDocumentReopensLinkedAndItsMailCopyHasNoLinks)
{
    DocumentTyphra* source = savedSource("Original.moldra");
    DocumentTyphra* destination = emptyDocument();
    // The item is enabled only when the page has links to remove: off for the empty document, on
    // after the linked paste.
    EXPECT_FALSE(enabled("File", "Prepare for Mailing"));
    copy(*source);
    pasteLinked(*destination);
    front(*destination);
    EXPECT_TRUE(enabled("File", "Prepare for Mailing"));
    saveUnder(*destination, "Linked.moldra");
    const QString saved = destination->filename();
    destination->close(nullptr);
    settle();

    std::shared_ptr<DocumentTyphra> reopened = DocumentTyphra::newFromFile(saved);
    ASSERT_TRUE(reopened);
    front(*reopened);
    GraphicViewKestrin* page = reopened->currentPage();
    ASSERT_EQ(linkedImages(*page).size(), 1u);
    Image* shown = linkedImages(*page).front();
    DataLink* link = linkOf(shown);
    ASSERT_TRUE(link->isDocumentLink());
    EXPECT_EQ(link->sourceManager(), source->linkManager());
    // One, not two: the link of the closed destination is no longer tracked, only that of the
    // reopened one.
    EXPECT_EQ(source->currentPage()->links().trackedLinks().size(), 1u);
    std::shared_ptr<RotImage> before = shown->sharedImage();
    drag(*source, Point(140, 320), Point(240, 420));
    settle();
    EXPECT_NE(shown->sharedImage(), before);

    // The mail copy: every link broken, its picture kept.
    front(*reopened);
    answerAlert("AlertAlternateButton");
    choose("File", "Prepare for Mailing");
    const QString suffix = QStringLiteral(" links removed successfully - it's totally self-contained. Email it?");
    ASSERT_TRUE(alertMessage.endsWith(suffix)) << alertMessage.toStdString();
    // The alert starts with the path of the copy, so cutting the known ending off leaves the path.
    const QString copyPath = alertMessage.chopped(suffix.size());
    std::shared_ptr<DocumentTyphra> mailed = DocumentTyphra::newFromFile(copyPath);
    ASSERT_TRUE(mailed);
    ASSERT_EQ(mailed->currentPage()->glist().size(), 1u);
    auto* picture = dynamic_cast<Image*>(mailed->currentPage()->glist().front().get());
    ASSERT_TRUE(picture && picture->isValid());
    EXPECT_EQ(picture->link(), nullptr);
    // The copy is a document folder, so it is removed with its contents.
    QDir(copyPath).removeRecursively();
}

// Unlike a plain file, these can also show their contents, so the question has three answers and
// the link button moves from the alternate button to the other one.
TEST_F(LinkFilesTest, ClipArtAndTheEarlierProductsImagesDroppedWithTheLinkWishLookAsTheUserChooses)
{
    // Clip art of one rectangle, and an image of the earlier product.
    DocumentTyphra* drawn = documentWithRectangle();
    const QString clipArt = path(QStringLiteral("Corner.moldraImage"));
    ASSERT_TRUE(GraphicView::writeMoldraListToFileForView(drawn->currentPage()->glist(), clipArt, nullptr));
    Record record;
    record.text = "Old image";
    const QString earlier = path(QStringLiteral("old.TYimage"));
    ASSERT_TRUE(writeFile(earlier, imageFile(record)));

    struct Case {
        QString file;
        const char* button;
        bool linked;   // the graphic placed names the file
        bool picture;  // an image of the contents (else the icon, the button or the text)
        bool button_;  // the link button
    };
    const Case cases[] = {
        { clipArt, "AlertDefaultButton", true, true, false },   // File Contents
        { clipArt, "AlertOtherButton", true, false, true },     // Link Button
        { earlier, "AlertDefaultButton", false, false, false }, // its Super Text, unlinked
        { earlier, "AlertAlternateButton", true, false, false } // File Icon
    };
    DocumentTyphra* destination = emptyDocument();
    GraphicViewKestrin* page = destination->currentPage();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString() + " " + c.button);
        front(*destination);
        // The graphics of earlier rounds stay on the page, so the count is taken relative to them.
        const std::size_t before = page->glist().size();
        answerAlert(c.button);
        ASSERT_TRUE(dropFiles(page, { c.file }, Point(200, 200), Qt::LinkAction));
        EXPECT_TRUE(alertMessage.startsWith(QStringLiteral("Do you want the contents of this file")));
        ASSERT_EQ(page->glist().size(), before + 1);
        Graphic* placed = page->glist().front().get();
        // Null for the Super Text, which is no image. The uses below stay within the linked cases,
        // the only ones that expect a picture.
        auto* image = dynamic_cast<Image*>(placed);
        EXPECT_EQ(placed->link() != nullptr, c.linked);
        if (c.linked) {
            ASSERT_TRUE(image);
            EXPECT_EQ(linkOf(image)->sourceFilename(), QFileInfo(c.file).absoluteFilePath());
            EXPECT_EQ(image->amLinkButton(), c.button_);
        } else {
            EXPECT_EQ(placed->stringValue(), QStringLiteral("Old image"));
        }
        if (c.picture) {
            // The picture of the clip art's graphics, which follows its file.
            EXPECT_EQ(image->title(), QStringLiteral("Linked EPS Image"));
            std::shared_ptr<RotImage> shown = image->sharedImage();
            front(*drawn);
            drag(*drawn, Point(140, 320), Point(240, 420));
            // The drawing itself is never saved; its edit reaches the link only through the clip
            // art file written again here, and only when the update is asked for.
            ASSERT_TRUE(GraphicView::writeMoldraListToFileForView(drawn->currentPage()->glist(), clipArt, nullptr));
            EXPECT_TRUE(linkOf(image)->updateDestination());
            EXPECT_NE(image->sharedImage(), shown);
        }
        EXPECT_LE(pageCacheDifferenceFromFullRender(*page), 1);
    }
}

TEST_F(LinkFilesTest, ALinkMadeToAFileShowsAsTheUserChoosesAndNeverUpdates)
{
    const QString notes = path(QStringLiteral("notes.txt"));
    ASSERT_TRUE(writeFile(notes, "Notes"));
    DocumentTyphra* destination = emptyDocument();
    GraphicViewKestrin* page = destination->currentPage();
    for (const char* button : { "AlertDefaultButton", "AlertAlternateButton" }) {
        answerAlert(button);
        ASSERT_EQ(page->createLinkToDraggedFileAtImage(notes, Point(200, 200), QImage()), 1);
        EXPECT_EQ(alertMessage,
            QStringLiteral("Do you want the link to this file to appear as a Link Button or as the icon of the file?"));
        Image* placed = linkedImages(*page).front();
        // The string_view makes this compare characters; two plain char pointers would compare
        // addresses.
        EXPECT_EQ(placed->amLinkButton(), button == std::string_view("AlertAlternateButton"));
        EXPECT_EQ(linkOf(placed)->updateMode(), DataLink::UpdateNever);
    }
    // Both rounds place a link at the same point, and the second must not replace the first.
    EXPECT_EQ(linkedImages(*page).size(), 2u);
}

TEST_F(LinkFilesTest, ALinkToATextFileDropsAsALinkedTextThatFollowsIt)
{
    // A link to a text file, as another program would save one.
    const QString notes = path(QStringLiteral("notes.txt"));
    ASSERT_TRUE(writeFile(notes, "First draft"));
    const QString linkFile = path(QStringLiteral("Notes.moldralink"));
    // Made from the file directly, with no source document, so no manager can pass on changes and
    // the text has to be read from disk.
    ASSERT_TRUE(DataLink::initLinkedToFile(notes)->saveLinkIn(linkFile));

    DocumentTyphra* destination = emptyDocument();
    GraphicViewKestrin* page = destination->currentPage();
    ASSERT_TRUE(dropFiles(page, { linkFile }, Point(200, 300)));
    ASSERT_EQ(page->glist().size(), 1u);
    auto* text = dynamic_cast<TextGraphic*>(page->glist().front().get());
    ASSERT_TRUE(text);
    // Trimmed, because white space around the text, such as a line end, does not matter here.
    EXPECT_EQ(text->stringValue().trimmed(), QStringLiteral("First draft"));
    auto* link = dynamic_cast<DataLink*>(text->link().get());
    ASSERT_TRUE(link);
    EXPECT_LE(pageCacheDifferenceFromFullRender(*page), 1);

    ASSERT_TRUE(writeFile(notes, "Second draft"));
    // The same text graphic takes the new contents; the pointers to it and to its link stay in use
    // after the update.
    EXPECT_TRUE(link->updateDestination());
    EXPECT_EQ(text->stringValue().trimmed(), QStringLiteral("Second draft"));
    EXPECT_LE(pageCacheDifferenceFromFullRender(*page), 1);

    // A link to text whose file went: said, nothing placed.
    QFile::remove(notes);
    answerAlert("AlertDefaultButton");
    dropFiles(page, { linkFile }, Point(100, 100));
    EXPECT_EQ(alertMessage, QStringLiteral("The link's source %1 cannot be found.").arg(notes));
    EXPECT_EQ(page->glist().size(), 1u);
}

} // namespace
} // namespace moldra::test
