// Opening documents: folders, the archive inside them and plain archives,
// named as the folder or the file; damaged and missing documents.
#include "support/document_fixture.h"

#include "platform/archive_objects.h"
#include "platform/archiver.h"
#include "platform/modal_driver.h"
#include "platform/print_info.h"
#include "platform/window.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QTest>

namespace moldra::test {
namespace {

// Writes archives to the temporary folder and opens them through the same calls the application
// uses.
class DocumentLoad : public DocumentTest {
protected:
    // A document archive of a view with `marks` at `windowRect`.
    QByteArray archive(int marks, const Rect& windowRect = Rect(40, 60, 300, 200)) const
    {
        // The number of marks is what a test reads back to see that this very archive was loaded.
        // View and paper have the same size, 300 by 200.
        auto view = std::make_shared<MarkView>();
        view->resize(300, 200);
        view->marks = marks;
        PrintInfo printInfo;
        printInfo.setPaperSize(Size(300, 200));
        auto shared = std::make_shared<PrintInfo>(printInfo);
        return baseArchive(*view, *shared, windowRect);
    }

    // Creates the folders above the file too, so a path such as "Poster.moldra/document.moldra"
    // also makes the document folder. A file already there is overwritten. The data is flushed
    // when `f` goes out of scope, before the caller opens the document. A failed open ends only
    // this helper, not the test.
    void write(const QString& file, const QByteArray& data) const
    {
        QDir().mkpath(QFileInfo(file).path());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }

};

// Fails the test if a modal panel comes up while it lives; such a panel is
// closed at once.
class NoAlert {
public:
    // A modal panel runs an event loop of its own and would block the test for good. The timer
    // still fires inside that loop, so the panel is reported and closed from there.
    NoAlert()
    {
        QObject::connect(&timer_, &QTimer::timeout, [] {
            if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible()) {
                ADD_FAILURE() << "unexpected " << modal->objectName().toStdString();
                if (auto* dialog = qobject_cast<QDialog*>(modal))
                    dialog->done(0);
            }
        });
        // Runs until the guard is destroyed, so the guard has to be created before the document is
        // opened.
        timer_.start(10);
    }

private:
    QTimer timer_;
};

TEST_F(DocumentLoad, AFolderIsReadThroughItsArchiveAndNamedAfterItself)
{
    const QString folder = path(QStringLiteral("Poster.moldra"));
    // The folder is the document as far as the user is concerned; its contents are read from this
    // file inside it.
    write(QDir(folder).filePath(QStringLiteral("document.moldra")), archive(4));

    NoAlert noAlert;
    auto document = DocumentKestrin::newFromFile<SavingDocument>(folder);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->markView()->marks, 4);
    EXPECT_EQ(document->name(), QStringLiteral("Poster.moldra"));
    EXPECT_EQ(document->directory(), temp.path());
    EXPECT_EQ(document->window()->representedFilename(), folder);
    // A document that was read counts as saved and unchanged, so it closes without a question.
    EXPECT_TRUE(document->haveSavedDocument());
    EXPECT_FALSE(document->isDirty());
    EXPECT_FALSE(document->window()->isDocumentEdited());
    EXPECT_FALSE(app->isLoadingDocument());
    EXPECT_TRUE(document->window()->isVisible());
    EXPECT_TRUE(document->window()->isKeyWindow());
    EXPECT_EQ(document->printInfo()->paperSize(), Size(300, 200));
    // The window takes the rectangle it was saved with.
    EXPECT_EQ(document->window()->contentRect(), Rect(40, 60, 300, 200));
    EXPECT_EQ(document->window()->firstResponder(), document->markView());
    // The view lies two levels below the scroll view, with the scroll view's content widget
    // between them.
    EXPECT_EQ(document->viewWidget()->parentWidget()->parentWidget(), static_cast<QWidget*>(document->scrollView()));

    // The application finds it by its name.
    EXPECT_EQ(windowForNameAndClass(folder, &SavingDocument::staticClassInfo()), document->window());
}

TEST_F(DocumentLoad, TheArchiveFileItselfNamesItsFolderOnlyWhenTheFolderIsADocument)
{
    // Three places for the same kind of archive. Only the first lies in a folder with the document
    // suffix, so only there does the folder give the name; the others keep the path of the file,
    // whatever its suffix.
    const QString inDocument = path(QStringLiteral("Kept.moldra/document.moldra"));
    const QString inPlainFolder = path(QStringLiteral("Plain/document.moldra"));
    const QString plainFile = path(QStringLiteral("drawing.archive"));
    write(inDocument, archive(1));
    write(inPlainFolder, archive(2));
    write(plainFile, archive(3));

    auto a = DocumentKestrin::newFromFile<SavingDocument>(inDocument);
    auto b = DocumentKestrin::newFromFile<SavingDocument>(inPlainFolder);
    auto c = DocumentKestrin::newFromFile<SavingDocument>(plainFile);
    // A fatal check, because the lines below use all three pointers.
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->filename(), path(QStringLiteral("Kept.moldra")));
    EXPECT_EQ(b->filename(), inPlainFolder);
    EXPECT_EQ(c->filename(), plainFile);
    EXPECT_EQ(c->markView()->marks, 3);
}

// Covers a missing path, a document folder without its archive, and a missing file of the earlier
// product. Here nothing could be read at all, so there is no alert, unlike for damaged data in the
// next test.
TEST_F(DocumentLoad, WhatCannotBeReadGivesNoneWithoutAWord)
{
    NoAlert noAlert;
    EXPECT_EQ(DocumentKestrin::newFromFile<SavingDocument>(path(QStringLiteral("Missing.moldra"))), nullptr);
    ASSERT_TRUE(QDir().mkdir(path(QStringLiteral("Empty.moldra"))));
    EXPECT_EQ(DocumentKestrin::newFromFile<SavingDocument>(path(QStringLiteral("Empty.moldra"))), nullptr);
    EXPECT_EQ(DocumentKestrin::newFromV1FileNewName<SavingDocument>(path(QStringLiteral("old")), QStringLiteral("x")),
        nullptr);
    // A failed opening must also lower the loading flag and leave no layout with the application.
    EXPECT_FALSE(app->isLoadingDocument());
    EXPECT_EQ(app->layoutCount(), 0);
}

TEST_F(DocumentLoad, ADamagedDocumentShowsCantOpenFileAndLeavesNothingBehind)
{
    const QByteArray good = archive(2);
    // The archives made by hand follow the base layout: an integer 1, the print settings, the
    // window rectangle and the view. Each has one fault, here a text in the place of the view.
    Archiver notAView;
    notAView.encodeValuesOfObjCTypes("i", 1);
    notAView.encodeObject(std::make_shared<PrintInfo>());
    notAView.encodeRect(Rect(0, 0, 10, 10));
    notAView.encodeObject(std::make_shared<StringObject>(QStringLiteral("a view?")));
    Archiver noPrintInfo;
    noPrintInfo.encodeValuesOfObjCTypes("i", 1);
    // A null object decodes without trouble, so the loader itself has to notice that the settings
    // are missing.
    noPrintInfo.encodeObject(nullptr);
    noPrintInfo.encodeRect(Rect(0, 0, 10, 10));
    noPrintInfo.encodeObject(std::make_shared<MarkView>());
    Archiver badView;
    badView.encodeValuesOfObjCTypes("i", 1);
    badView.encodeObject(std::make_shared<PrintInfo>());
    badView.encodeRect(Rect(0, 0, 10, 10));
    auto huge = std::make_shared<MarkView>();
    // Everything is well formed here except for a width of 100000, which the view itself refuses
    // when it is decoded.
    huge->resize(100000, 10);
    badView.encodeObject(huge);

    struct Case {
        const char* what;
        QByteArray data;
    };
    const Case cases[] = {
        { "empty", QByteArray() },
        { "text", QByteArrayLiteral("not an archive at all") },
        { "cut short", good.left(good.size() / 2) },
        { "cut at one byte", good.left(1) },
        { "one byte off", good.left(good.size() - 1) },
        { "not a view", notAView.archiverData() },
        { "no print settings", noPrintInfo.archiverData() },
        { "a view that refuses its data", badView.archiverData() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = path(QStringLiteral("Damaged.moldra"));
        // Each round overwrites the archive in the same folder, so the cases do not pile up.
        write(QDir(folder).filePath(QStringLiteral("document.moldra")), c.data);
        const std::size_t parked = DocumentKestrin::parkedZoneCount();
        answerAlert("AlertDefaultButton");
        EXPECT_EQ(DocumentKestrin::newFromFile<SavingDocument>(folder), nullptr);
        EXPECT_EQ(alertTitle, QStringLiteral("Open"));
        EXPECT_EQ(alertMessage, QStringLiteral("Can't open file."));
        EXPECT_EQ(alertButtons, std::vector<QString> { QStringLiteral("OK") });
        EXPECT_FALSE(app->isLoadingDocument());
        // Checked in each round, so a layout left by one case is not blamed on a later one.
        EXPECT_EQ(app->layoutCount(), 0);
        // Its zone came from the parked ones and went back.
        EXPECT_EQ(DocumentKestrin::parkedZoneCount(), std::max<std::size_t>(parked, 1)) << "the document was released";
    }
}

TEST_F(DocumentLoad, DocumentsLoadWhileTheApplicationSaysSo)
{
    const QString folder = path(QStringLiteral("Busy.moldra"));
    write(QDir(folder).filePath(QStringLiteral("document.moldra")), archive(1));
    // The flag is static and may have been set by an earlier load, so it is cleared first.
    MarkView::loadingSeen = false;
    auto document = DocumentKestrin::newFromFile<SavingDocument>(folder);
    ASSERT_NE(document, nullptr);
    // The view notes the application's loading state while it is being read; by the time the call
    // returns, that state is over.
    EXPECT_TRUE(MarkView::loadingSeen);
    EXPECT_FALSE(app->isLoadingDocument());
}

TEST_F(DocumentLoad, AWindowRectangleThatMakesNoSenseIsReplacedByACascadeStep)
{
    const QString folder = path(QStringLiteral("Odd.moldra"));
    // The position is far outside any screen, the width is negative and the height is zero.
    write(QDir(folder).filePath(QStringLiteral("document.moldra")), archive(1, Rect(1e30f, -5, -20, 0)));
    auto document = DocumentKestrin::newFromFile<SavingDocument>(folder);
    ASSERT_NE(document, nullptr);
    const Rect content = document->window()->contentRect();
    // The size comes from the saved page instead of the rectangle, and the origin is an ordinary
    // screen position in place of 1e30.
    EXPECT_EQ(content.size, Size(300, 200));
    EXPECT_LT(content.origin.x, 1000);
}

TEST_F(DocumentLoad, ADocumentOfTheEarlierProductIsNamedAnew)
{
    const QString old = path(QStringLiteral("old drawing"));
    write(old, archive(5));
    const QString newName = path(QStringLiteral("Converted.moldra"));
    // Reads the old file but takes the second path as the document's name, although the test has
    // put no file there.
    auto document = DocumentKestrin::newFromV1FileNewName<SavingDocument>(old, newName);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->filename(), newName);
    EXPECT_EQ(document->markView()->marks, 5);
}

TEST_F(DocumentLoad, TheBaseDecoderAnswersNoForAnythingButTheBaseLayout)
{
    // Without a window the decoder can be called directly, and its answer is seen without alerts
    // or layout.
    auto document = DocumentKestrin::newNoWindow<SavingDocument>();
    EXPECT_EQ(document->window(), nullptr);
    EXPECT_EQ(document->view(), nullptr);
    Rect frame;
    // Junk must be refused without leaving a half-made view behind, so that the same document can
    // still load the good archive next.
    EXPECT_FALSE(document->loadDocumentFrameSize(QByteArrayLiteral("junk"), &frame));
    EXPECT_EQ(document->view(), nullptr);
    EXPECT_TRUE(document->loadDocumentFrameSize(archive(7, Rect(1, 2, 3, 4)), &frame));
    EXPECT_EQ(frame, Rect(1, 2, 3, 4));
    ASSERT_NE(document->markView(), nullptr);
    EXPECT_EQ(document->markView()->marks, 7);
    // The base class knows no older layout and says so by answering false.
    EXPECT_FALSE(document->loadOldDocumentFrameSizeIsEvenOlder(QStringLiteral("x"), &frame, false));

    // The loading title.
    Window window;
    // Without a path the title is the loading text alone; with one, the path follows after a
    // space.
    document->setWindowTitleFromPath(window, QString());
    EXPECT_EQ(window.title(), QStringLiteral("...Loading..."));
    document->setWindowTitleFromPath(window, QStringLiteral("/a/b.moldra"));
    EXPECT_EQ(window.title(), QStringLiteral("...Loading... /a/b.moldra"));
}

} // namespace
} // namespace moldra::test
