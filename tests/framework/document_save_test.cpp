// The document's file side on real windows: untitled names, Save, Save As,
// Save To, Revert and the close question, with the panels and alerts driven
// by real clicks and keys, on document folders in a temporary folder.
#include "support/document_fixture.h"
#include "support/ps_interpreter.h"

#include "canvas/graphic_view_kestrin.h"
#include "graphics/rectangle.h"

#include "platform/file_panels.h"
#include "platform/menu_item.h"
#include "platform/modal_driver.h"
#include "platform/user_defaults.h"
#include "platform/window.h"

#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

namespace moldra::test {
namespace {

// Gives an empty array both when the file cannot be opened and when it has no bytes, so a
// comparison of two reads means something only where the file is known to exist.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A saved document is a folder, and its contents are in this one file inside it. Only the path is
// built here, so it can also name a file that does not exist yet.
QString documentFile(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral("document.moldra"));
}

// A saving document whose view is a page canvas, so that its exports are
// the page's own.
class PageSavingDocument : public SavingDocument {
public:
    using SavingDocument::SavingDocument;
    // The class returned here decides what `document->view()` is. The page helpers and the EPS and
    // TIFF exports need a graphic view there, where SavingDocument on its own shows the view that
    // counts marks.
    const ClassInfo* viewClass() const override { return &GraphicViewKestrin::staticClassInfo(); }
};

// Asks the document about a throwaway menu item that carries only the action's name. Nothing is
// sent, so asking about "save:" or "revertToSaved:" never starts the command.
bool enabled(DocumentKestrin& document, const char* action)
{
    MenuItem item(QStringLiteral("item"), action);
    return document.validateMenuItem(item);
}

// A failed assertion here leaves only this helper, not the test that called it. encodeName turns
// the path into the bytes the file system uses, which chmod needs.
void setMode(const QString& path, mode_t mode)
{
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

// The helpers build on one another: savedDocument starts from editedDocument or pageDocument,
// saves through the panel and changes the document once more. Tests therefore start with a
// document that has a file and also has changes the file lacks.
class DocumentSave : public DocumentTest {
protected:
    // A new document, clicked once (so it has changes), its window in front.
    std::shared_ptr<SavingDocument> editedDocument()
    {
        auto document = DocumentKestrin::new_<SavingDocument>();
        document->window()->makeKeyAndOrderFront();
        // The click that follows needs a window that is really on the screen. EXPECT is used and
        // not ASSERT because the fatal form can only return from a void function, and this one
        // returns the document.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(document->window()->widget()));
        clickView(*document);
        return document;
    }

    // The server pool is static state of GraphicView and would carry over into the next test. It
    // is cleared after the fixture's own teardown, also for tests that never set it.
    void TearDown() override
    {
        DocumentTest::TearDown();
        GraphicView::setServerPool(nullptr);
    }

    // A document whose view is a page with a filled rectangle at (10, 10),
    // 40 points square, marked changed, its window in front.
    std::shared_ptr<SavingDocument> pageDocument()
    {
        // Set before the document exists, so that its page view has the pool from its first
        // moment. TearDown takes it away again.
        GraphicView::setServerPool(&testServerPool());
        auto document = DocumentKestrin::new_<PageSavingDocument>();
        document->window()->makeKeyAndOrderFront();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(document->window()->widget()));
        auto filled = std::make_shared<Rectangle>();
        filled->init();
        filled->setBounds(Rect(10, 10, 40, 40));
        filled->setFill(1);
        filled->deselect();
        // With any other kind of view the cast gives null and the rectangle is left out. The
        // bounding box expected of the EPS export would then not come out.
        if (auto* page = dynamic_cast<GraphicView*>(document->view()))
            page->insertGraphic(filled);
        // The rectangle was put in by code and not by a user's click, so the change is marked by
        // hand. Without it the tests could not count on isDirty().
        document->dirty();
        return document;
    }

    // A document saved as <name>.moldra in the temporary folder, then
    // changed again; with `page` its view is a page (pageDocument).
    std::shared_ptr<SavingDocument> savedDocument(const QString& name, bool page = false)
    {
        // For a plain document the numbers are these: editedDocument makes one mark, the save
        // writes it, and the click below makes a second. Memory then holds 2 marks and the file 1,
        // which the revert tests build on.
        auto document = page ? pageDocument() : editedDocument();
        // The answer is set up before save() is called, because save() does not return until its
        // panel has been dealt with.
        answerSavePanel(name);
        EXPECT_TRUE(document->save(nullptr));
        if (page)
            document->dirty();
        else
            clickView(*document);
        return document;
    }
};

TEST_F(DocumentSave, NewDocumentsAreUntitledInTurnInTheDefaultSaveFolder)
{
    // The count lives as long as the process, so tests that ran earlier may have raised it. Names
    // are checked relative to it: with a count of 4 the two documents are Untitled_5 and
    // Untitled_6.
    const int before = DocumentKestrin::untitledCount();
    auto first = DocumentKestrin::new_<SavingDocument>();
    auto second = DocumentKestrin::new_<SavingDocument>();
    EXPECT_EQ(first->name(), QStringLiteral("Untitled_%1.moldra").arg(before + 1));
    EXPECT_EQ(second->name(), QStringLiteral("Untitled_%1.moldra").arg(before + 2));
    // The absolute name can be checked only if no untitled document was made before in this
    // process.
    if (before == 0)
        EXPECT_EQ(first->name(), QStringLiteral("Untitled_1.moldra"));
    EXPECT_EQ(first->directory(), temp.path());
    EXPECT_EQ(first->filename(), path(first->name()));
    EXPECT_EQ(first->window()->representedFilename(), first->filename());
    EXPECT_TRUE(first->window()->title().startsWith(first->name()));
    EXPECT_EQ(first->zone()->name, first->filename());
    EXPECT_FALSE(first->haveSavedDocument());
    EXPECT_FALSE(first->isDirty());
    EXPECT_FALSE(first->window()->isVisible()) << "the product brings it to the front";
    EXPECT_EQ(first->window()->delegate(), first.get());

    // Naming with nothing keeps the name and folder.
    first->setNameAndDirectory(QString(), QString());
    EXPECT_EQ(first->name(), QStringLiteral("Untitled_%1.moldra").arg(before + 1));
    // Still two more than at the start: the empty renaming above has not used up a number.
    EXPECT_EQ(DocumentKestrin::untitledCount(), before + 2);

    // No default folder: the application's current one.
    UserDefaults::standard().setObject(QStringLiteral("DefaultSavePath"), QString());
    auto third = DocumentKestrin::new_<SavingDocument>();
    EXPECT_EQ(third->directory(), app->currentDirectory());
}

// The base class's saveDocument() reports failure, yet the Save item is enabled once the document
// is dirty. The item follows the changed state, not whether the class is able to write.
TEST_F(DocumentSave, TheFrameworkDocumentCannotSaveItself)
{
    auto document = DocumentKestrin::new_<DocumentKestrin>();
    EXPECT_FALSE(document->saveDocument());
    document->dirty();
    EXPECT_TRUE(enabled(*document, "save:"));
}

TEST_F(DocumentSave, SaveOfAnUntitledDocumentAsksForANameThenSavesInPlace)
{
    auto document = editedDocument();
    EXPECT_TRUE(document->isDirty());
    EXPECT_TRUE(document->window()->isDocumentEdited());
    EXPECT_TRUE(enabled(*document, "save:"));
    EXPECT_FALSE(enabled(*document, "revertToSaved:")) << "no file yet";

    answerSavePanel(QStringLiteral("Poster"));
    ASSERT_TRUE(document->save(nullptr));
    const QString folder = path(QStringLiteral("Poster.moldra"));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_TRUE(QFileInfo(documentFile(folder)).isFile());
    EXPECT_EQ(document->name(), QStringLiteral("Poster.moldra"));
    EXPECT_EQ(document->filename(), folder);
    EXPECT_TRUE(document->haveSavedDocument());
    EXPECT_FALSE(document->isDirty());
    EXPECT_FALSE(document->window()->isDocumentEdited());
    EXPECT_FALSE(enabled(*document, "save:"));
    EXPECT_TRUE(document->isSameAs(folder));
    // The same folder spelled with "./" must match as well, so isSameAs cannot be a plain
    // comparison of the two strings.
    EXPECT_TRUE(document->isSameAs(QDir(temp.path()).filePath(QStringLiteral("./Poster.moldra"))));

    // Saved again, without a panel (one would fail the test by hanging on).
    clickView(*document);
    EXPECT_TRUE(enabled(*document, "revertToSaved:"));
    ASSERT_TRUE(document->save(nullptr));
    // One save went through the panel and one went straight to the known folder.
    EXPECT_EQ(document->saves, 2);
    EXPECT_FALSE(document->window()->isDocumentEdited());

    auto reread = DocumentKestrin::newFromFile<SavingDocument>(folder);
    ASSERT_NE(reread, nullptr);
    // One mark comes from editedDocument and one from the click after the first save. Reading 2
    // back shows that the second save reached the file and did not just clear the flag.
    EXPECT_EQ(reread->markView()->marks, 2);
}

TEST_F(DocumentSave, SaveAsMovesTheDocumentAndCancelChangesNothing)
{
    auto document = savedDocument(QStringLiteral("First"));
    // Read before Save As, while the document already has a mark that this file lacks. Equal bytes
    // afterwards prove that the new mark went only into the second document.
    const QByteArray first = readAll(documentFile(path(QStringLiteral("First.moldra"))));

    cancelSavePanel();
    EXPECT_FALSE(document->saveAs(nullptr));
    EXPECT_EQ(document->name(), QStringLiteral("First.moldra"));
    EXPECT_TRUE(document->isDirty());

    answerSavePanel(QStringLiteral("Second"));
    ASSERT_TRUE(document->saveAs(nullptr));
    EXPECT_EQ(document->filename(), path(QStringLiteral("Second.moldra")));
    EXPECT_FALSE(document->isDirty());
    EXPECT_EQ(readAll(documentFile(path(QStringLiteral("First.moldra")))), first) << "the old one stays as it was";
    EXPECT_TRUE(QFileInfo(documentFile(path(QStringLiteral("Second.moldra")))).isFile());
}

TEST_F(DocumentSave, SaveToWritesACopyOrExportsThePageAndLeavesTheDocumentAsItWas)
{
    auto document = savedDocument(QStringLiteral("Own"), true);
    // Must hold before the loop, since each case checks that Save To leaves the changes marked. A
    // document without changes would prove nothing.
    ASSERT_TRUE(document->isDirty());

    struct Case {
        int tag;
        QString typed;
        QString written;
    };
    // The tag is both the index in the type pop-up and the index in the list of extensions. Tag 0
    // writes a document folder, so the file looked for is inside it; tag 1 turns the typed
    // "Picture" into the plain file Picture.eps.
    const Case cases[] = {
        { 0, QStringLiteral("Copy"), QStringLiteral("Copy.moldra/document.moldra") },
        { 1, QStringLiteral("Picture"), QStringLiteral("Picture.eps") },
        { 2, QStringLiteral("Bitmap"), QStringLiteral("Bitmap.tiff") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        QString title;
        // The lambda runs while saveTo() is waiting in its panel, so it is handed over first. It
        // holds `title` and `c` by reference, and both outlive the saveTo() call in the same round
        // of the loop.
        whenModal([&](QWidget* dialog) {
            title = dialog->windowTitle();
            // The type pop-up of the accessory decides the extension.
            auto* popUp = dialog->findChild<QComboBox*>(QStringLiteral("SaveTypePopUp"));
            ASSERT_NE(popUp, nullptr);
            // The type is chosen before the name is typed, because the choice sets the panel's
            // required file type, and that decides the extension the name receives.
            popUp->setCurrentIndex(c.tag);
            EXPECT_EQ(SavePanel::shared().requiredFileType(), (QStringList { "moldra", "eps", "tiff" }[c.tag]));
            typeIntoSavePanel(dialog, c.typed);
        });
        document->saveTo(nullptr);
        EXPECT_EQ(title, QStringLiteral("Save To"));
        EXPECT_TRUE(QFileInfo(path(c.written)).isFile()) << c.written.toStdString();
        EXPECT_EQ(document->filename(), path(QStringLiteral("Own.moldra")));
        EXPECT_TRUE(document->haveSavedDocument());
        EXPECT_TRUE(document->isDirty());
        EXPECT_TRUE(document->window()->isDocumentEdited());
    }
    // The page's own EPS and TIFF of its graphics.
    const QByteArray eps = readAll(path(QStringLiteral("Picture.eps")));
    EXPECT_TRUE(eps.startsWith("%!PS-Adobe-3.0 EPSF-3.0\n")) << eps.left(60).toStdString();
    // The rectangle covers 10 to 50 in both directions. The box reaches one point further to the
    // right, 51, and one further down, 9, while its left and top edges stay at 10 and 50.
    EXPECT_TRUE(eps.contains("%%BoundingBox: 10 9 51 50\n")) << eps.left(200).toStdString();
    // A little-endian TIFF begins with these four bytes. QByteArrayLiteral keeps the final zero as
    // part of the array, where a plain C string would end before it and only three bytes would be
    // compared.
    EXPECT_TRUE(readAll(path(QStringLiteral("Bitmap.tiff"))).startsWith(QByteArrayLiteral("II*\0")));

    // The proposed name has no extension; cancelling writes nothing.
    QString proposed;
    whenModal([&](QWidget* dialog) {
        // The name field is found by the object name that Qt's own file dialog gives it. It is
        // read before reject(), while the dialog is still up.
        proposed = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
        static_cast<QDialog*>(dialog)->reject();
    });
    document->saveTo(nullptr);
    EXPECT_EQ(proposed, QStringLiteral("Own"));
}

TEST_F(DocumentSave, AnExportThatCannotBeMadeOrWrittenIsReportedAndKeepsTheOldFile)
{
    auto document = savedDocument(QStringLiteral("Own"));
    const QString eps = path(QStringLiteral("Old.eps"));
    QFile old(eps);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old picture");
    old.close();

    // No data (a page without graphics): nothing is written over the old
    // picture.
    auto empty = DocumentKestrin::new_<PageSavingDocument>();
    answerAlert("AlertDefaultButton");
    // The producer returns no data for a page without graphics, and that has to be noticed before
    // the target is opened for writing, since opening it would already empty the old picture.
    EXPECT_FALSE(empty->saveToUsing(eps, [&](bool s) { return empty->dataForPS(s); }));
    EXPECT_EQ(alertTitle, QStringLiteral("Save To"));
    EXPECT_EQ(alertMessage, QStringLiteral("Can't save file."));
    EXPECT_EQ(readAll(eps), "old picture");

    // No path, no producer.
    answerAlert("AlertDefaultButton");
    EXPECT_FALSE(document->saveToUsing(QString(), [](bool) { return QByteArray("x"); }));
    answerAlert("AlertDefaultButton");
    // The second argument is an empty producer. It has to be reported like the missing path above
    // and must not be called.
    EXPECT_FALSE(document->saveToUsing(eps, {}));

    // A folder it cannot write to.
    const QString locked = path(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkdir(locked));
    // The temporary folder is made passable for other users, so that the write below fails because
    // of the mode of `locked` and not because the path to it is closed.
    setMode(temp.path(), 0755);
    setMode(locked, 0555);
    {
        // Mode bits do not hold root back, so the attempt is made under another identity. The
        // inner block ends that identity before the remaining checks.
        AsUnprivilegedUser nobody;
        answerAlert("AlertDefaultButton");
        EXPECT_FALSE(document->saveToUsing(QDir(locked).filePath(QStringLiteral("x.tiff")), [](bool) { return QByteArray("II*"); }));
    }
    EXPECT_EQ(alertMessage, QStringLiteral("Can't save file."));
    EXPECT_TRUE(QDir(locked).isEmpty());
}

TEST_F(DocumentSave, ASaveThatFailsSaysSoAndKeepsTheDocumentItsWindowAndTheOldFile)
{
    auto document = savedDocument(QStringLiteral("Kept"));
    const QString folder = path(QStringLiteral("Kept.moldra"));
    const QByteArray before = readAll(documentFile(folder));
    const QString locked = path(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkdir(locked));
    setMode(temp.path(), 0755);
    setMode(locked, 0555);
    setMode(folder, 0555);
    // The modes are set first, since only a file's owner or root may change them. From here to the
    // end of the test the new identity stays in force, so the three failing saves below all run
    // under it.
    AsUnprivilegedUser nobody;

    // Save in place: the folder takes no new file.
    EXPECT_FALSE(document->save(nullptr));
    // No alert was prepared for this save: the failure shows in the returned false and in this
    // counter.
    EXPECT_EQ(document->failedSaves, 1);
    EXPECT_TRUE(document->isDirty());
    EXPECT_TRUE(document->window()->isDocumentEdited());
    EXPECT_TRUE(enabled(*document, "save:"));
    EXPECT_EQ(readAll(documentFile(folder)), before);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList { "document.moldra" }) << "no stray temporary";

    // Save As into a read-only folder: the document keeps the file it had.
    whenModal([&](QWidget* dialog) {
        // The user opens the folder in the panel, then names the document.
        static_cast<QFileDialog*>(dialog)->setDirectory(locked);
        typeIntoSavePanel(dialog, QStringLiteral("Elsewhere"));
    });
    EXPECT_FALSE(document->saveAs(nullptr));
    // Although "Elsewhere" was chosen in the panel, the document's name and folder must be the old
    // ones after the failure, or the next Save would go to a place that holds no document.
    EXPECT_EQ(document->filename(), folder);
    EXPECT_TRUE(document->isDirty());
    EXPECT_TRUE(QDir(locked).isEmpty());

    // Save in the close question fails: the window stays, changes and all.
    EXPECT_TRUE(document->haveSavedDocument());
    answerAlert("AlertDefaultButton");
    // The default button is Save. As that save fails, performClose() has to give up the closing
    // and return false.
    EXPECT_FALSE(document->window()->performClose());
    EXPECT_EQ(alertButtons, (std::vector<QString> { "Save", "Don't Save", "Cancel" }));
    EXPECT_TRUE(document->window()->isVisible());
    EXPECT_TRUE(document->window()->isDocumentEdited());
    EXPECT_EQ(document->window()->delegate(), document.get());
    EXPECT_EQ(readAll(documentFile(folder)), before);
}

TEST_F(DocumentSave, TheCloseQuestionHasThreeButtonsAndDoesWhatEachSays)
{
    auto document = savedDocument(QStringLiteral("Question"));
    Window* window = document->window();

    // Cancel keeps everything.
    answerAlert("AlertOtherButton");
    // The buttons Save, Don't Save and Cancel answer to AlertDefaultButton, AlertAlternateButton
    // and AlertOtherButton in that order. Cancel is the third here, but the second in the revert
    // question, which has only two buttons.
    EXPECT_FALSE(window->performClose());
    EXPECT_EQ(alertTitle, QStringLiteral("Close"));
    EXPECT_EQ(alertMessage, QStringLiteral("Question.moldra has changes. Save them?"));
    EXPECT_EQ(alertButtons, (std::vector<QString> { "Save", "Don't Save", "Cancel" }));
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(document->isDirty());

    // Save writes and closes.
    const int marks = document->markView()->marks;
    answerAlert("AlertDefaultButton");
    EXPECT_TRUE(window->performClose());
    EXPECT_FALSE(window->isVisible());
    auto reread = DocumentKestrin::newFromFile<SavingDocument>(path(QStringLiteral("Question.moldra")));
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(reread->markView()->marks, marks);

    // Don't Save closes and leaves the file alone.
    const QByteArray saved = readAll(documentFile(path(QStringLiteral("Question.moldra"))));
    // The reread document now has one mark more than its file. Unchanged bytes after the closing
    // show that Don't Save dropped that mark.
    clickView(*reread);
    answerAlert("AlertAlternateButton");
    EXPECT_TRUE(reread->window()->performClose());
    EXPECT_EQ(readAll(documentFile(path(QStringLiteral("Question.moldra")))), saved);
    EXPECT_EQ(reread->window()->delegate(), nullptr) << "a closed window shows no document";
}

TEST_F(DocumentSave, CleanAndEmptyUntitledDocumentsCloseWithoutAQuestion)
{
    auto clean = DocumentKestrin::new_<SavingDocument>();
    clean->window()->orderFront();
    EXPECT_TRUE(clean->window()->performClose());

    auto untitled = editedDocument();
    ASSERT_TRUE(untitled->isDirty());
    // The document is dirty but has neither a file nor anything on its page, so the changed flag
    // alone does not bring up the question. No answer is prepared for one.
    EXPECT_TRUE(untitled->window()->performClose()) << "nothing on the page to lose";

    // A closed document is released once its window has gone.
    std::weak_ptr<SavingDocument> gone = clean;
    clean.reset();
    // The release happens in a later turn of the event loop, not inside performClose(), so events
    // must run before the weak pointer can expire.
    QTest::qWait(10);
    EXPECT_TRUE(gone.expired());
}

TEST_F(DocumentSave, RevertAsksThenReadsTheFileBackAndForgetsTheChanges)
{
    auto document = savedDocument(QStringLiteral("Reverted"));
    clickView(*document);
    // One mark was saved, savedDocument added one after that, and the click above added another.
    ASSERT_EQ(document->markView()->marks, 3);
    EXPECT_TRUE(enabled(*document, "revertToSaved:"));

    // Cancel changes nothing.
    answerAlert("AlertAlternateButton");
    document->revertToSaved(nullptr);
    EXPECT_EQ(alertTitle, QStringLiteral("Revert"));
    EXPECT_EQ(alertMessage, QStringLiteral("Reverted.moldra has been edited.  Are you sure you want to undo changes?"));
    EXPECT_EQ(alertButtons, (std::vector<QString> { "Revert", "Cancel" }));
    EXPECT_EQ(document->markView()->marks, 3);
    EXPECT_TRUE(document->canUndo());

    answerAlert("AlertDefaultButton");
    document->revertToSaved(nullptr);
    ASSERT_NE(document->markView(), nullptr);
    // Back to the single mark the file holds. The view is asked for again here, because a revert
    // puts a newly read view in the place of the old one.
    EXPECT_EQ(document->markView()->marks, 1);
    // The way from the page's widget to the scroll view is two parents long, through the widget
    // between them. It shows that the view read back has been put into the window.
    EXPECT_EQ(document->viewWidget()->parentWidget()->parentWidget(), static_cast<QWidget*>(document->scrollView()));
    EXPECT_FALSE(document->canUndo());
    EXPECT_FALSE(document->isDirty());
    EXPECT_FALSE(document->window()->isDocumentEdited());
    EXPECT_EQ(document->window()->firstResponder(), document->markView());

    // A clean document is not reverted: nothing is asked.
    document->revertToSaved(nullptr);
}

TEST_F(DocumentSave, ARevertThatCannotReadTheFileSaysSoAndKeepsTheChanges)
{
    auto document = savedDocument(QStringLiteral("Damaged"));
    ASSERT_EQ(document->markView()->marks, 2);
    QFile file(documentFile(path(QStringLiteral("Damaged.moldra"))));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not an archive");
    file.close();
    // Kept to compare identity later: a failed revert must leave the very same view object in
    // place, not an equal copy.
    Object* viewBefore = document->view();

    // One call to revertToSaved() raises two alerts in a row, the question and then the failure,
    // so both answers are queued before it.
    answerAlerts({ "AlertDefaultButton", "AlertDefaultButton" }); // Revert, then OK
    document->revertToSaved(nullptr);
    EXPECT_EQ(alertsAnswered, 2);
    EXPECT_EQ(alertTitle, QStringLiteral("Revert"));
    EXPECT_EQ(alertMessage, QStringLiteral("Can't open file."));
    EXPECT_EQ(document->view(), viewBefore);
    EXPECT_EQ(document->markView()->marks, 2);
    EXPECT_TRUE(document->canUndo()) << "the changes are still there to undo";
    EXPECT_TRUE(document->isDirty());
    EXPECT_TRUE(document->window()->isDocumentEdited());

    // The same when the file is gone.
    ASSERT_TRUE(QFile::remove(documentFile(path(QStringLiteral("Damaged.moldra")))));
    // Only the file inside was removed and the document's folder still stands, so the revert fails
    // on the missing contents.
    answerAlerts({ "AlertDefaultButton", "AlertDefaultButton" });
    document->revertToSaved(nullptr);
    EXPECT_EQ(alertMessage, QStringLiteral("Can't open file."));
    EXPECT_TRUE(document->canUndo());
}

} // namespace
} // namespace moldra::test
