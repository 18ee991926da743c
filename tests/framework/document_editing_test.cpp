// What the document does for its window besides the files: the edited mark
// after changes, undo and redo, the file menu's items, field editors, the
// services' file, the file error alert, and unique page titles.
#include "support/document_fixture.h"

#include "graphics/graphic.h"
#include "platform/menu_item.h"
#include "platform/modal_driver.h"
#include "platform/print_info.h"
#include "platform/run_loop.h"
#include "platform/window.h"

#include <QMimeData>
#include <QTest>
#include <QTextEdit>
#include <QUrl>

namespace moldra::test {
namespace {

// Validation may rewrite the item it is given, as the ruler item shows, so a throwaway item is
// used and only the answer is kept.
bool enabled(DocumentKestrin& document, const char* action)
{
    MenuItem item(QStringLiteral("item"), action);
    return document.validateMenuItem(item);
}

class DocumentEditing : public DocumentTest {
protected:
    // Gives a document in an exposed key window, which the tests of the responder chain depend on.
    // The wait is checked with EXPECT because ASSERT returns without a value and cannot stand in a
    // function that returns one.
    std::shared_ptr<SavingDocument> shown()
    {
        auto document = DocumentKestrin::new_<SavingDocument>();
        document->window()->makeKeyAndOrderFront();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(document->window()->widget()));
        return document;
    }
};

TEST_F(DocumentEditing, TheEditedMarkFollowsChangesUndoAndRedo)
{
    auto document = shown();
    Window& window = *document->window();
    // One click adds one mark to the view, and that change is what undo and redo work on below.
    clickView(*document);
    EXPECT_TRUE(window.isDocumentEdited());
    EXPECT_EQ(document->markView()->marks, 1);

    // Undo and redo through the responder chain, as the menu sends them.
    ASSERT_TRUE(app->sendAction("undoChange:", nullptr, nullptr));
    // The count goes from 1 back to 0, and with the only change undone the window is no longer
    // marked as edited.
    EXPECT_EQ(document->markView()->marks, 0);
    EXPECT_FALSE(window.isDocumentEdited());
    ASSERT_TRUE(app->sendAction("redoChange:", nullptr, nullptr));
    EXPECT_TRUE(window.isDocumentEdited());

    // Sets the mark directly, apart from the undo list.
    document->clean();
    EXPECT_FALSE(window.isDocumentEdited());
    document->dirty();
    EXPECT_TRUE(window.isDocumentEdited());
    EXPECT_TRUE(document->isDirty());
}

TEST_F(DocumentEditing, TheFileMenusItemsFollowTheDocument)
{
    auto document = shown();
    // A new untitled document has no changes to save and no file to return to, but it can be
    // closed.
    EXPECT_FALSE(enabled(*document, "save:"));
    EXPECT_FALSE(enabled(*document, "revertToSaved:"));
    EXPECT_TRUE(enabled(*document, "close:"));
    EXPECT_FALSE(enabled(*document, "saveLink:"));
    document->dirty();
    EXPECT_TRUE(enabled(*document, "save:"));
    // Unsaved changes alone are not enough to revert; there must also be a saved file.
    EXPECT_FALSE(enabled(*document, "revertToSaved:"));

    // Other items are the undo list's.
    MenuItem undo(QStringLiteral("Undo"), "undoChange:");
    // Calling dirty() marks the document but records no change, so there is still nothing to undo.
    EXPECT_FALSE(document->validateMenuItem(undo));

    // The ruler item tells what it will do.
    MenuItem ruler(QStringLiteral("Ruler"), "hideRuler:");
    // The answer is ignored because the new title is the point: the ruler is hidden, so the item
    // offers to show it although its action is still hideRuler:.
    document->validateMenuItem(ruler);
    EXPECT_EQ(ruler.title(), QStringLiteral("Show Ruler"));

    // The menu reaches the document through the window's delegate.
    MenuItem save(QStringLiteral("Save"), "save:");
    // Asked through the application, the item must follow the same state: enabled while the
    // document is dirty, disabled after clean().
    EXPECT_TRUE(app->updateMenuItem(save));
    document->clean();
    EXPECT_FALSE(app->updateMenuItem(save));
}

TEST_F(DocumentEditing, TextGraphicsAndOtherGraphicsGetTheirOwnFieldEditor)
{
    auto document = shown();
    Window& window = *document->window();
    // The object an editor is requested for selects the editor: the application gets one, a
    // Graphic a second, and anything else the window's shared one.
    Graphic graphic;
    QTextEdit* forApplication = window.fieldEditor(true, app.get());
    QTextEdit* forGraphic = window.fieldEditor(true, &graphic);
    ASSERT_NE(forApplication, nullptr);
    ASSERT_NE(forGraphic, nullptr);
    EXPECT_NE(forApplication, forGraphic);
    EXPECT_EQ(window.fieldEditor(true, app.get()), forApplication) << "made once";
    // Anything else gets the window's own.
    QTextEdit* shared = window.fieldEditor(true, document.get());
    EXPECT_NE(shared, forApplication);
    EXPECT_NE(shared, forGraphic);

    // The alignment commands work while the editor is placed in a view.
    EXPECT_FALSE(enabled(*document, "alignLeft:"));
    // Having a parent widget is what counts as being placed. Before this the same kind of command
    // was disabled.
    forApplication->setParent(document->viewWidget());
    EXPECT_TRUE(enabled(*document, "alignCenter:"));
    // Text is edited in a page's edit view; a view that is no page has none.
    EXPECT_FALSE(document->isEditingText());
    // Qt deletes child widgets with their parent, so the editor is taken out of the view before
    // the document goes.
    forApplication->setParent(nullptr);
}

TEST_F(DocumentEditing, ServicesGetTheSavedFileAndADirtyDocumentMayBeSavedFirst)
{
    auto document = shown();
    const QString type = DocumentKestrin::filenamesPboardType();
    EXPECT_TRUE(DocumentKestrin::isRegisteredForServices());
    EXPECT_EQ(document->validRequestorForSendTypeReturnType(type, QString()), nullptr) << "no file yet";
    QMimeData pasteboard;
    // With no file there is nothing to hand over, and the refusal comes without an alert to
    // answer.
    EXPECT_FALSE(document->writeSelectionToPasteboardTypes(pasteboard, { type }));

    answerSavePanel(QStringLiteral("Served"));
    ASSERT_TRUE(document->saveAs(nullptr));
    // The document offers itself only to a service that takes file names and returns nothing;
    // asking for a result or sending another type gives null.
    EXPECT_EQ(document->validRequestorForSendTypeReturnType(type, QString()), document.get());
    EXPECT_EQ(document->validRequestorForSendTypeReturnType(type, QStringLiteral("text/plain")), nullptr);
    EXPECT_EQ(document->validRequestorForSendTypeReturnType(QStringLiteral("text/plain"), QString()), nullptr);
    EXPECT_FALSE(document->writeSelectionToPasteboardTypes(pasteboard, { QStringLiteral("text/plain") }));

    // Don't Save: the last saved file goes, and the document stays edited.
    clickView(*document);
    // Saving under a name may have counted already, so the checks below compare with this number
    // and not with zero.
    const int saves = document->saves;
    // The answer has to be arranged before the call, since the alert is shown and finished inside
    // it.
    answerAlert("AlertAlternateButton");
    ASSERT_TRUE(document->writeSelectionToPasteboardTypes(pasteboard, { type }));
    EXPECT_EQ(alertTitle, QStringLiteral("Service"));
    EXPECT_EQ(alertMessage, QStringLiteral("Do you wish to save this document before your request is serviced?"));
    EXPECT_EQ(alertButtons, (std::vector<QString> { "Save", "Don't Save" }));
    // The panel was answered with "Served", and the suffix was added on saving.
    EXPECT_EQ(pasteboard.urls(), QList<QUrl> { QUrl::fromLocalFile(path(QStringLiteral("Served.moldra"))) });
    EXPECT_EQ(document->saves, saves);
    EXPECT_TRUE(document->window()->isDocumentEdited());

    // Save: written first; the edited mark is left as it was.
    answerAlert("AlertDefaultButton");
    ASSERT_TRUE(document->writeSelectionToPasteboardTypes(pasteboard, { type }));
    // Exactly one more save than before, so the file is written once for the request.
    EXPECT_EQ(document->saves, saves + 1);
    EXPECT_TRUE(document->window()->isDocumentEdited());
}

TEST_F(DocumentEditing, AFileErrorIsShownAsItStands)
{
    bool proceed = false;
    answerAlert("AlertDefaultButton");
    // The text holds "%" and "%@" on purpose: it must be shown as data and not be read as a
    // format.
    proceed = DocumentKestrin::fileManagerShouldProceedAfterError({ { QStringLiteral("Error"), QStringLiteral("100% %@ full") } });
    EXPECT_TRUE(proceed);
    EXPECT_EQ(alertTitle, QStringLiteral("File Error"));
    EXPECT_EQ(alertMessage, QStringLiteral("100% %@ full"));
    EXPECT_EQ(alertButtons, (std::vector<QString> { "Proceed", "Abort" }));
    answerAlert("AlertAlternateButton");
    // Abort answers false, and an error without any entries still brings up the alert.
    EXPECT_FALSE(DocumentKestrin::fileManagerShouldProceedAfterError({}));
}

TEST_F(DocumentEditing, PageTitlesAreMadeUniqueInOnePass)
{
    const QString a = QStringLiteral("A");
    // The titles of the pages, how many of them to look at, and the title expected for a page that
    // wants to be called "A".
    struct Case {
        std::vector<QString> titles;
        int n;
        QString expected;
    };
    // Each title equal to the current candidate moves the candidate on. With "A" and "A-2", the
    // first match makes it "A-2" and the second "A-3"; with n 1 only the first title is seen and
    // "A-2" remains. An n of 9 stops at the end of the list, and a null title matches nothing.
    const Case cases[] = {
        { { QStringLiteral("A") }, 0, QStringLiteral("A") },
        { {}, 3, QStringLiteral("A") },
        { { QStringLiteral("B"), QString() }, 2, QStringLiteral("A") },
        { { QStringLiteral("A") }, 1, QStringLiteral("A-2") },
        { { QStringLiteral("A-2"), QStringLiteral("A") }, 2, QStringLiteral("A-2") },
        { { QStringLiteral("A"), QStringLiteral("A-2") }, 2, QStringLiteral("A-3") },
        { { QStringLiteral("A"), QStringLiteral("A-2") }, 1, QStringLiteral("A-2") },
        { { QStringLiteral("A"), QStringLiteral("A-2") }, 9, QStringLiteral("A-3") },
    };
    for (const Case& c : cases)
        EXPECT_EQ(DocumentKestrin::firstUniqueInToPage(a, c.titles, c.n), c.expected)
            << c.titles.size() << " titles, n " << c.n;
    // The number is one more than the hits, which is why a first clash gives "-2".
    EXPECT_EQ(DocumentKestrin::stringForHits(QStringLiteral("Page"), 0), QStringLiteral("Page-1"));

    // Without a window or pages both questions must still be answered, with no title and no list.
    auto document = DocumentKestrin::newNoWindow<DocumentKestrin>();
    EXPECT_EQ(document->titleForPage(nullptr), QString());
    EXPECT_EQ(document->pageList(), nullptr);
}

TEST_F(DocumentEditing, AKeyWindowsDocumentSharesItsPrintSettingsAndSetsTheCursorSoon)
{
    auto document = shown();
    EXPECT_EQ(PrintInfo::sharedPrintInfo(), document->printInfo());
    EXPECT_EQ(document->window()->firstResponder(), document->markView());
    // The cursor is set 0.1 s after the window became key.
    EXPECT_GE(pendingPerformRequests(document.get()), 1);
    // Longer than the 0.1 s delay, so the request has run and none is left pending.
    QTest::qWait(150);
    EXPECT_EQ(pendingPerformRequests(document.get()), 0);
    // Qt sets this attribute when a widget is given a cursor of its own.
    EXPECT_TRUE(document->scrollView()->contentView()->testAttribute(Qt::WA_SetCursor)) << "the document cursor";

    // The application's cursor changes reach the document by name.
    EXPECT_EQ(app->currentDelegate(), document.get());
    EXPECT_EQ(app->currentDocument(), document.get());
    EXPECT_TRUE(document->performAction("resetCursor", nullptr));

    // A freed document's print settings stop being the shared ones.
    auto printInfo = document->printInfo();
    document->window()->performClose();
    document.reset();
    // Lets events queued by the closing run before the shared settings are checked.
    QTest::qWait(10);
    EXPECT_NE(PrintInfo::sharedPrintInfo(), printInfo);
}

TEST_F(DocumentEditing, ADocumentWithoutAWindowTriesForItsCursorAWhileThenStops)
{
    auto document = DocumentKestrin::newNoWindow<SavingDocument>();
    // The argument allows retries. Without a window none can succeed, so one request at a time is
    // pending until they run out.
    document->resetCursor(2);
    EXPECT_EQ(pendingPerformRequests(document.get()), 1);
    QTest::qWait(350);
    EXPECT_EQ(pendingPerformRequests(document.get()), 0);
    document->resetCursor();
    EXPECT_EQ(pendingPerformRequests(document.get()), 0) << "no retries asked for";
}

} // namespace
} // namespace moldra::test
