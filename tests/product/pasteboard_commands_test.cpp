// Copy, cut and paste as a user does them, with the menus' keys: within a
// page and into another document, with the cascade, each step undoable and
// the page as a full render shows it; text from the clipboard or a dropped
// text file becoming a text graphic; clip art opened, dropped, and saved
// from Save To and Save Image...; an EPS written with the graphics carried
// inside it opening as those graphics.
#include "product/print_fixture.h"

#include "support/drop_events.h"
#include "support/full_render.h"

#include "canvas/embedded_graphics.h"
#include "canvas/graphic_view_selection.h"
#include "framework/defaults_helpers.h"
#include "graphics/graphics_list.h"
#include "graphics/group.h"
#include "graphics/text_graphic.h"
#include "platform/file_panels.h"
#include "platform/files.h"
#include "platform/pasteboard.h"
#include "platform/window.h"
#include "tests/platform/modal_driver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace moldra::test {
namespace {

// Drives the clipboard, file drops, clip art and EPS saving through key events, menu actions and
// modal panels, then checks the page's graphics list and, in several places, its cached picture.
// Tests that need something to copy or save start from a document holding one selected rectangle;
// the newest document and the newest graphic are both read from the front of their lists. Replies
// to panels and alerts are queued before the action that raises them, because a modal run holds
// the caller until it ends. Files go to the fixture's temporary folder and are read back from
// there.
class PasteboardCommandsTest : public PrintingTest {
protected:
    void SetUp() override
    {
        PrintingTest::SetUp();
        // The clipboard belongs to the application, not the fixture, so content left by an earlier
        // test could otherwise be pasted here.
        QApplication::clipboard()->clear();
    }

    // A new document in front, with one rectangle drawn with the tool and
    // left selected.
    DocumentTyphra* documentWithRectangle()
    {
        typhra->newDocument(nullptr);
        DocumentTyphra* document = openDocuments().front();
        document->window()->makeKeyAndOrderFront();
        clickTool(*document, QStringLiteral("MRectangle"));
        drag(*document, Point(100, 300), Point(180, 340));
        // Back to the pointer, so that later mouse events on the page do not draw another
        // rectangle.
        clickTool(*document, QStringLiteral("pointer"));
        return document;
    }

    // Sends the key straight to the page widget and returns once it has been handled, so the
    // result can be checked on the next line. Control is the default modifier: a bare Key_C means
    // copy, and redo has to pass Control with Shift.
    static void key(GraphicViewKestrin* page, Qt::Key k, Qt::KeyboardModifiers mods = Qt::ControlModifier)
    {
        QTest::keyClick(page, k, mods);
    }

    // Takes the drop point in page coordinates. Converting it to a widget position rounds to whole
    // pixels, so a graphic centred on the drop can be slightly off the point asked for.
    bool drop(GraphicViewKestrin* page, const QMimeData& data, Point at)
    {
        return dropOn(page, data, page->widgetPointFromPage(at).toPoint());
    }
};

// Follows the number of graphics through each step: 1 drawn, 2 and 3 after two pastes, 2 after
// undo, 3 after redo, 2 after the cut and 3 after its undo. The second document then goes from 0
// to 1 and back.
TEST_F(PasteboardCommandsTest, CopyCutAndPasteWithTheirKeysWithinAPageAndIntoAnotherDocument)
{
    DocumentTyphra* first = documentWithRectangle();
    GraphicViewKestrin* page = first->currentPage();
    ASSERT_EQ(page->glist().size(), 1u);
    // Keeping the pointer lets the test pick the original out again after the pastes have put
    // copies in front of it.
    const GraphicPtr drawn = page->glist().front();
    const Rect where = drawn->bounds();
    // The cascade moves by one grid space, or by 9 points when the grid is off. With 9, the first
    // paste lies 9 right and 9 down from the original, and the second 18 and 18; down is negative
    // because page y grows upward.
    const float step = page->gridIsEnabled() ? page->gridSpacingRegardless() : 9.0f;

    key(page, Qt::Key_C);
    // One copy has to offer the graphics in all three forms at once, the program's own list as
    // well as PostScript and TIFF.
    const QStringList offered = QApplication::clipboard()->mimeData()->formats();
    for (const char* type : { kGraphicsListPboardType, kPostScriptPboardType, kTIFFPboardType })
        EXPECT_TRUE(offered.contains(pasteboardMimeType(QString::fromLatin1(type)))) << type;

    key(page, Qt::Key_V);
    ASSERT_EQ(page->glist().size(), 2u);
    EXPECT_EQ(page->glist().front()->bounds(), offsetRect(where, step, -step));
    key(page, Qt::Key_V);
    ASSERT_EQ(page->glist().size(), 3u);
    EXPECT_EQ(page->glist().front()->bounds(), offsetRect(where, 2 * step, -2 * step));
    // Compares the picture built up by the edits with one rendered afresh, allowing a difference
    // of 1. An area left undrawn after a paste or an undo would show here even though the list is
    // right.
    EXPECT_LE(pageCacheDifferenceFromFullRender(*page), 1);
    key(page, Qt::Key_Z);
    EXPECT_EQ(page->glist().size(), 2u);
    EXPECT_LE(pageCacheDifferenceFromFullRender(*page), 1) << "after undo";
    key(page, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(page->glist().size(), 3u);

    // Cut the original: the page keeps the two copies; undo brings it back.
    page->selection().selectGraphic(drawn);
    key(page, Qt::Key_X);
    EXPECT_EQ(page->glist().size(), 2u);
    EXPECT_LE(pageCacheDifferenceFromFullRender(*page), 1) << "after the cut";
    key(page, Qt::Key_Z);
    EXPECT_EQ(page->glist().size(), 3u);
    EXPECT_LE(pageCacheDifferenceFromFullRender(*page), 1) << "after undoing the cut";

    // Into another document: where it was, as it was.
    typhra->newDocument(nullptr);
    DocumentTyphra* second = openDocuments().front();
    ASSERT_NE(second, first);
    second->window()->makeKeyAndOrderFront();
    GraphicViewKestrin* other = second->currentPage();
    key(other, Qt::Key_V);
    ASSERT_EQ(other->glist().size(), 1u);
    // The cut put the original on the clipboard again, so the paste lands at its own bounds, with
    // no cascade offset in a document that has had no paste.
    EXPECT_EQ(other->glist().front()->bounds(), where);
    EXPECT_EQ(other->glist().front()->className(), drawn->className());
    EXPECT_LE(pageCacheDifferenceFromFullRender(*other), 1);
    key(other, Qt::Key_Z);
    EXPECT_TRUE(other->glist().empty());
}

TEST_F(PasteboardCommandsTest, TextFromTheClipboardOrADroppedTextFileBecomesATextGraphic)
{
    typhra->newDocument(nullptr);
    DocumentTyphra* document = openDocuments().front();
    document->window()->makeKeyAndOrderFront();
    GraphicViewKestrin* page = document->currentPage();
    QApplication::clipboard()->setText(QStringLiteral("From another program"));
    key(page, Qt::Key_V);
    ASSERT_EQ(page->glist().size(), 1u);
    EXPECT_TRUE(page->glist().front()->isKindOf("TextGraphic"));

    const QString path = temp.path() + "/notes.txt";
    ASSERT_TRUE(writeFileAtomically(path, "Dropped words\n"));
    QMimeData data;
    data.setUrls({ QUrl::fromLocalFile(path) });
    ASSERT_TRUE(drop(page, data, Point(300, 400)));
    ASSERT_EQ(page->glist().size(), 2u);
    auto* text = dynamic_cast<TextGraphic*>(page->glist().front().get());
    ASSERT_TRUE(text);
    QByteArray plain;
    // The graphic's text is read back as plain characters and searched, so a trailing newline from
    // the file does not matter.
    text->writeASCIIToData(plain);
    EXPECT_TRUE(plain.contains("Dropped words"));
    EXPECT_LE(pageCacheDifferenceFromFullRender(*page), 1);
    key(page, Qt::Key_Z);
    // Undo takes back only the dropped text; the pasted one stays.
    EXPECT_EQ(page->glist().size(), 1u);
}

TEST_F(PasteboardCommandsTest, ClipArtOpensDropsAndSavesFromSaveToAndSaveImage)
{
    DocumentTyphra* document = documentWithRectangle();
    GraphicViewKestrin* page = document->currentPage();
    const GraphicPtr drawn = page->glist().front();

    // Save Image...: the selection as a clip-art file.
    const QString image = temp.path() + "/Box.moldraImage";
    // Only "Box" is typed into the panel, so the folder must be set first for the file to arrive
    // at the path read below.
    SavePanel::shared().setDirectory(temp.path());
    whenModal([](QWidget* dialog) { typeIntoSavePanel(dialog, QStringLiteral("Box")); });
    document->performAction("saveImage:", nullptr);
    const GraphicPtr saved = GraphicView::graphicFromFile(image);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->bounds(), drawn->bounds());

    // Save To as "Moldra Image": the whole page.
    page->insertGraphic(rectangle(Rect(400, 100, 30, 30)));
    page->selection().selectGraphic(drawn);
    const QString whole = temp.path() + "/Page.moldraImage";
    whenModal([this](QWidget* dialog) {
        // Button 3 chooses the clip-art type and button 0 the whole page. Only the first rectangle
        // is selected, so finding two graphics in the file shows that the selection was not what
        // got saved.
        for (QAbstractButton* button : { typhra->saveTypeMatrix()->button(3), typhra->docSelectionMatrix()->button(0) })
            QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
        typeIntoSavePanel(dialog, QStringLiteral("Page"));
    });
    document->performAction("saveTo:", nullptr);
    const GraphicPtr all = GraphicView::graphicFromFile(whole);
    ASSERT_TRUE(all && all->isKindOf("Group"));
    EXPECT_EQ(static_cast<Group&>(*all).subGraphics().size(), 2u);

    // Opened: into the front document, as one step.
    ASSERT_TRUE(typhra->documentFromFile(whole));
    // The two saved rectangles arrive as a single group, so the page goes from 2 graphics to 3,
    // not 4, and one undo returns it to 2.
    ASSERT_EQ(page->glist().size(), 3u);
    EXPECT_TRUE(page->glist().front()->isKindOf("Group"));
    EXPECT_LE(pageCacheDifferenceFromFullRender(*page), 1);
    document->undoChange();
    EXPECT_EQ(page->glist().size(), 2u);

    // Dropped: its graphic centred where it falls.
    QMimeData data;
    data.setUrls({ QUrl::fromLocalFile(image) });
    ASSERT_TRUE(drop(page, data, Point(300, 500)));
    ASSERT_EQ(page->glist().size(), 3u);
    const Rect dropped = page->glist().front()->bounds();
    // The tolerance of 1 covers the rounding of the drop point to whole pixels.
    EXPECT_NEAR(dropped.midX(), 300, 1);
    EXPECT_NEAR(dropped.midY(), 500, 1);

    // A damaged file is refused with a message, nothing placed.
    const QString damaged = temp.path() + "/Damaged.moldraImage";
    const QByteArray bytes = readFile(image);
    // Cutting off the last 7 bytes leaves a file that starts correctly but ends too early.
    ASSERT_TRUE(writeFileAtomically(damaged, bytes.left(bytes.size() - 7)));
    answerAlert("AlertDefaultButton");
    // The call answers non-null even for a refused file, so the refusal is seen from the single
    // alert and the unchanged count of 3.
    ASSERT_TRUE(typhra->documentFromFile(damaged));
    EXPECT_EQ(alertsAnswered, 1);
    EXPECT_EQ(page->glist().size(), 3u);
}

TEST_F(PasteboardCommandsTest, ClipArtOpenedWithNoDocumentGoesIntoANewOne)
{
    const QString image = temp.path() + "/Art.moldraImage";
    ASSERT_TRUE(GraphicView::writeMoldraListToFileForView({ rectangle(Rect(10, 10, 40, 40)) }, image, nullptr));
    // With a document open the art would go into that one, so the test first makes sure there is
    // none.
    ASSERT_TRUE(openDocuments().empty());
    ASSERT_TRUE(typhra->documentFromFile(image));
    ASSERT_EQ(openDocuments().size(), 1u);
    EXPECT_EQ(openDocuments().front()->currentPage()->glist().size(), 1u);
}

TEST_F(PasteboardCommandsTest, AnEPSWrittenWithTheGraphicsInsideOpensAsThoseGraphics)
{
    // Embedding depends on this default, which must be set before the save.
    KNWriteDefaultBoolValue(QStringLiteral("EmbedMoldraObjectsInEPS"), true);
    DocumentTyphra* document = documentWithRectangle();
    GraphicViewKestrin* page = document->currentPage();
    const Rect drawn = page->glist().front()->bounds();
    const QString eps = temp.path() + "/Box.eps";
    whenModal([this](QWidget* dialog) {
        for (QAbstractButton* button : { typhra->saveTypeMatrix()->button(1), typhra->docSelectionMatrix()->button(0) })
            QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
        typeIntoSavePanel(dialog, QStringLiteral("Box"));
    });
    document->performAction("saveTo:", nullptr);
    // The marker shows that the graphics are in the file, before the opening below relies on them.
    ASSERT_TRUE(readFile(eps).contains(kEmbeddedGraphicsMarker));

    const std::size_t before = openDocuments().size();
    ASSERT_TRUE(typhra->documentFromFile(eps));
    // Unlike clip art, which joins the front document, an EPS opens in a new document of its own.
    ASSERT_EQ(openDocuments().size(), before + 1);
    GraphicViewKestrin* opened = openDocuments().front()->currentPage();
    ASSERT_EQ(opened->glist().size(), 1u);
    EXPECT_TRUE(opened->glist().front()->isKindOf("MRectangle"));
    EXPECT_EQ(opened->glist().front()->bounds().size, drawn.size);
}

// Without a working compress (none on the PATH, or one that fails) the EPS
// is still written, without the graphics, and the user is told why.
TEST_F(PasteboardCommandsTest, AnEPSThatCannotCarryItsGraphicsSaysSo)
{
    KNWriteDefaultBoolValue(QStringLiteral("EmbedMoldraObjectsInEPS"), true);
    const QString failing = temp.filePath(QStringLiteral("failing"));
    ASSERT_TRUE(QDir().mkpath(failing));
    QFile script(QDir(failing).filePath(QStringLiteral("compress")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\necho 'compress: out of memory' >&2\nexit 1\n");
    // Closing writes the script out in full before anything tries to run it.
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString empty = temp.filePath(QStringLiteral("empty"));
    ASSERT_TRUE(QDir().mkpath(empty));
    const QByteArray savedPath = qgetenv("PATH");
    documentWithRectangle();
    const struct {
        QString path;
        // An empty folder as the whole PATH leaves no compress to find. In the second case the
        // failing folder comes first, so its script wins over a real compress, while other
        // commands are still found in the saved PATH.
        const char* name;
        const char* reason;
    } cases[] = { { empty, "Missing", "Cannot run compress" }, { failing + u':' + QString::fromUtf8(savedPath), "Failing",
                                                                  "compress ended with status 1" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        qputenv("PATH", c.path.toUtf8());
        // Reset for each case, since each expects exactly one alert.
        alertsAnswered = 0;
        whenModal([this, &c](QWidget* dialog) {
            for (QAbstractButton* button : { typhra->saveTypeMatrix()->button(1), typhra->docSelectionMatrix()->button(0) })
                QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
            typeIntoSavePanel(dialog, QString::fromLatin1(c.name));
            // The alert comes once the panel has gone.
            answerAlert("AlertDefaultButton");
        });
        choose("File", "Save To...");
        // PATH is shared by the whole process. It is restored as soon as the save has returned,
        // before the checks, so the next case and later tests find the usual commands.
        qputenv("PATH", savedPath);
        EXPECT_EQ(alertsAnswered, 1);
        EXPECT_TRUE(alertMessage.startsWith(QStringLiteral("Unable to exec system command."))) << alertMessage.toStdString();
        EXPECT_TRUE(alertMessage.contains(QString::fromLatin1(c.reason))) << alertMessage.toStdString();
        const QByteArray eps = readFile(temp.filePath(QString::fromLatin1(c.name) + QStringLiteral(".eps")));
        EXPECT_TRUE(eps.startsWith("%!PS-Adobe-3.0 EPSF-3.0\n"));
        EXPECT_FALSE(eps.contains(kEmbeddedGraphicsMarker));
    }
}

} // namespace
} // namespace moldra::test
