// Opening files by kind, document lookups by path, template copies and
// folders, and the save panels the documents ask the application for.
#include "product/app_fixture.h"

#include "platform/file_panels.h"
#include "platform/modal_driver.h"
#include "platform/user_defaults.h"
#include "platform/window.h"
#include "product/document_lookup.h"
#include "support/super_text_record.h"

#include "canvas/graphic_view_kestrin.h"
#include "effects/ty_graphic.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>
#include <QButtonGroup>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

namespace moldra::test {
namespace {

class AppFilesTest : public AppTyphraTest {
protected:
    // The variable belongs to the whole process, so without this the folder set by one test would
    // still be in force for the next.
    void TearDown() override
    {
        qunsetenv("MOLDRA_SHARED_LIBRARY");
        AppTyphraTest::TearDown();
    }

    // Resolves symbolic links, so a temporary folder reached through a link equals its real path.
    // A path that does not exist gives an empty string, so two missing paths would compare equal.
    static QString canonical(const QString& path) { return QFileInfo(path).canonicalFilePath(); }
    // Gives null for an empty pointer and for an object of another class, so the result is
    // asserted before use. It owns nothing; the ObjectPtr has to outlive it.
    static DocumentTyphra* asDocument(const ObjectPtr& object) { return dynamic_cast<DocumentTyphra*>(object.get()); }
};

TEST_F(AppFilesTest, TheArchiveInsideADocumentFolderOpensTheFolder)
{
    const QString folder = savedDocument(QStringLiteral("Letter"));
    // The path names the archive, yet the document has to take the enclosing folder as its file
    // name and its display name from that folder, Letter.moldra.
    ObjectPtr opened = typhra->documentFromFile(QDir(folder).filePath(QStringLiteral("document.moldra")));
    ASSERT_TRUE(asDocument(opened));
    EXPECT_EQ(canonical(asDocument(opened)->filename()), canonical(folder));
    EXPECT_EQ(asDocument(opened)->docName(), QStringLiteral("Letter.moldra"));
    EXPECT_EQ(graphicCounts(*asDocument(opened)), std::vector<int>({1}));
    EXPECT_TRUE(asDocument(opened)->window()->isKeyWindow());
}

TEST_F(AppFilesTest, AMissingDocumentAnswersNoneWithoutAMessage)
{
    // A modal loop inside the calls below would still deliver timer events, so the 5 ms timer can
    // count an alert even while the call that opened it has not returned.
    int modals = 0;
    QTimer spy;
    QObject::connect(&spy, &QTimer::timeout, [&] {
        if (QApplication::activeModalWidget())
            ++modals;
    });
    spy.start(5);
    EXPECT_EQ(typhra->documentFromFile(path(QStringLiteral("Nothing.moldra"))), nullptr);
    EXPECT_EQ(openDocument(path(QStringLiteral("Nothing")), true), nullptr);
    // Leaves room for about six ticks, so an alert that a queued event opens after the calls is
    // counted too.
    QTest::qWait(30);
    EXPECT_EQ(modals, 0);
    EXPECT_TRUE(openDocuments().empty());
}

TEST_F(AppFilesTest, AnOpenDocumentIsBroughtForwardNotLoadedTwice)
{
    const QString folder = savedDocument(QStringLiteral("Twice"));
    ObjectPtr first = typhra->documentFromFile(folder);
    ASSERT_TRUE(asDocument(first));
    // A second document takes the key window, so the later check shows that the first one was
    // brought forward and had not simply stayed in front.
    std::shared_ptr<DocumentTyphra> other = newDocument();
    other->window()->makeKeyAndOrderFront();
    ASSERT_FALSE(asDocument(first)->window()->isKeyWindow());

    ObjectPtr again = typhra->documentFromFile(folder);
    EXPECT_EQ(again, first);
    EXPECT_EQ(docForName(folder), first.get());
    EXPECT_TRUE(asDocument(first)->window()->isKeyWindow());
    EXPECT_EQ(openDocuments().size(), 2u);
}

TEST_F(AppFilesTest, AFileOfAnyOtherKindOpensAsANewDocumentThatImportsIt)
{
    struct Case {
        const char* name;
        const char* contents;
        // The number of graphics expected on the page, which also picks the branch: 0 means a
        // refusal with an alert to answer.
        std::size_t graphics;
    };
    // A text file becomes a text graphic; a file the page cannot show is
    // refused with an alert and leaves no document behind.
    for (const Case& c : { Case { "README", "Some words\n", 1 }, Case { "photo.png", "data", 0 } }) {
        SCOPED_TRACE(c.name);
        const QString file = path(QString::fromLatin1(c.name));
        QFile made(file);
        ASSERT_TRUE(made.open(QIODevice::WriteOnly));
        made.write(c.contents);
        made.close();
        // Counted anew for each case, because the document made for README stays open: the count
        // is 0 before the first case and 1 before the second.
        const std::size_t before = openDocuments().size();
        alertsAnswered = 0;
        // The answer has to be arranged before the file is opened, since a modal alert holds up
        // documentFromFile until its button is pressed.
        if (c.graphics == 0)
            answerAlert("AlertDefaultButton");
        ObjectPtr opened = typhra->documentFromFile(file);
        QApplication::processEvents();
        EXPECT_EQ(alertsAnswered, c.graphics == 0 ? 1 : 0);
        if (c.graphics == 0) {
            EXPECT_FALSE(opened);
            EXPECT_EQ(openDocuments().size(), before);
            continue;
        }
        EXPECT_EQ(openDocuments().size(), before + 1);
        DocumentTyphra* document = asDocument(opened);
        ASSERT_TRUE(document);
        EXPECT_EQ(document->currentPage()->graphics().size(), c.graphics);
    }
}

TEST_F(AppFilesTest, TheEarlierProductsImageGoesIntoTheFrontDocumentAsANewSuperText)
{
    Record record;
    record.text = "Old image";
    const QString file = path(QStringLiteral("old.TYimage"));
    QFile made(file);
    ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    made.write(imageFile(record));
    made.close();

    // With no document open, an untitled one takes it.
    ObjectPtr opened = typhra->documentFromFile(file);
    ASSERT_TRUE(opened);
    DocumentTyphra* document = asDocument(opened);
    ASSERT_TRUE(document);
    EXPECT_TRUE(document->window()->isKeyWindow());
    GraphicViewKestrin* page = document->currentPage();
    ASSERT_EQ(page->graphics().size(), 1u);
    auto* text = dynamic_cast<TYGraphic*>(page->graphics().front().get());
    ASSERT_TRUE(text);
    EXPECT_EQ(text->stringValue(), QStringLiteral("Old image"));
    EXPECT_NEAR(text->bounds().midX(), 50, 1);
    EXPECT_NEAR(text->bounds().midY(), 50, 1);
    EXPECT_TRUE(document->isDirty()) << "the page changed";
    // One undo has to take the whole import back. It also empties the page, so the second import
    // below is expected to leave one graphic and not two.
    document->undoChange(nullptr);
    EXPECT_TRUE(page->graphics().empty());

    // A second one goes into the same document; a damaged one is said so.
    EXPECT_EQ(typhra->documentFromFile(file), opened);
    EXPECT_EQ(page->graphics().size(), 1u);
    QFile damaged(file);
    // Opening for writing alone empties the file first, so it then holds no more than the first 40
    // bytes of the image.
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(imageFile(record).left(40));
    damaged.close();
    alertsAnswered = 0;
    answerAlert("AlertDefaultButton");
    // Even a damaged image answers with the front document and not null, so the failure shows in
    // the alert and in the unchanged number of graphics.
    EXPECT_EQ(typhra->documentFromFile(file), opened);
    EXPECT_EQ(alertsAnswered, 1);
    EXPECT_EQ(alertMessage, QStringLiteral("Can't open file."));
    EXPECT_EQ(page->graphics().size(), 1u);
    EXPECT_EQ(openDocuments().size(), 1u);
}

TEST_F(AppFilesTest, AFolderThatIsNotThereGivesInvalidPath)
{
    answerAlert("AlertDefaultButton");
    // Folder and name are passed apart, and the message below names the folder without the file.
    EXPECT_EQ(openFile(path(QStringLiteral("no/such/folder")), QStringLiteral("X.moldra"), true), nullptr);
    EXPECT_EQ(alertsAnswered, 1);
    EXPECT_EQ(alertTitle, QStringLiteral("Open"));
    EXPECT_EQ(alertMessage, QStringLiteral("Invalid path: ") + path(QStringLiteral("no/such/folder")));
}

TEST_F(AppFilesTest, ATemplateCopyOpensUntitledAndItsSaveAsksForAName)
{
    const QString folder = savedDocument(QStringLiteral("Templates/Invoice"));
    // Read before the template is opened, so that the last check can compare its archive byte for
    // byte after the copy has been saved.
    const QByteArray original = archiveAt(folder);
    ObjectPtr copy = typhra->cloneFile(folder);
    ASSERT_TRUE(asDocument(copy));
    DocumentTyphra* document = asDocument(copy);
    EXPECT_FALSE(document->haveSavedDocument());
    EXPECT_EQ(graphicCounts(*document), std::vector<int>({1}));
    // Untitled as a new document is: neither the template's name nor its
    // folder, and a second copy has a window title of its own.
    EXPECT_NE(document->docName(), QStringLiteral("Invoice.moldra"));
    EXPECT_NE(canonical(document->directory()), canonical(path(QStringLiteral("Templates"))));
    EXPECT_FALSE(document->window()->title().contains(QStringLiteral("Invoice")));
    // The first copy is still open here, so the two titles have to differ while both windows
    // exist.
    ObjectPtr second = typhra->cloneFile(folder);
    ASSERT_TRUE(asDocument(second));
    EXPECT_NE(asDocument(second)->window()->title(), document->window()->title());
    asDocument(second)->window()->close();

    // save asks for a name while it runs, so the answer must be waiting before the call. The name
    // Mine becomes the folder Mine.moldra.
    answerSavePanel(QStringLiteral("Mine"));
    EXPECT_TRUE(document->save(typhra));
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("Mine.moldra/document.moldra"))).isFile());
    // The template is as it was.
    EXPECT_EQ(archiveAt(folder), original);
}

TEST_F(AppFilesTest, TemplateFoldersAreMadeOnce)
{
    const QString user = typhra->templateDirectory(false);
    EXPECT_EQ(user, QDir(AppKestrin::libraryDirectory()).filePath(QStringLiteral("Templates")));
    EXPECT_TRUE(QFileInfo(user).isDir());

    qputenv("MOLDRA_SHARED_LIBRARY", path(QStringLiteral("LocalLibrary")).toUtf8());
    const QString shared = typhra->templateDirectory(true);
    EXPECT_EQ(shared, path(QStringLiteral("LocalLibrary/Kestrin/Moldra/Templates")));
    EXPECT_TRUE(QFileInfo(shared).isDir());
    // The shared folder is settled by the first request: the answer stays under LocalLibrary
    // although the variable now names Elsewhere. A test that needs another folder must set the
    // variable before it asks.
    qputenv("MOLDRA_SHARED_LIBRARY", path(QStringLiteral("Elsewhere")).toUtf8());
    EXPECT_EQ(typhra->templateDirectory(true), shared);
}

TEST_F(AppFilesTest, TheUserTemplateFolderNeverLiesInTheFolderTheProgramStartedIn)
{
    // The current folder is shared by the whole process. It is put back before the checks at the
    // end, which therefore work with absolute paths.
    const QString started = QDir::currentPath();
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("cwd"))));
    ASSERT_TRUE(QDir::setCurrent(path(QStringLiteral("cwd"))));
    // A relative library folder gives none.
    UserDefaults::standard().setObject(QStringLiteral("DefaultSavePath"), QStringLiteral("."));
    // The application is made anew after each change of the setting, with its defaults reset, so
    // that the answer comes from the new value. This also replaces typhra, which the next line
    // uses.
    installProductApplication();
    const QString relative = typhra->templateDirectory(false);
    // The library folder in the home, made whole (the home has no "Library").
    UserDefaults::standard().setObject(QStringLiteral("DefaultSavePath"), QString());
    installProductApplication();
    const QString inLibrary = typhra->templateDirectory(false);
    QDir::setCurrent(started);

    // The setting "." gives an empty answer and not cwd/Templates, and the next check makes sure
    // that no such folder was created on the way.
    EXPECT_EQ(relative, QString());
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("cwd/Templates"))));
    EXPECT_TRUE(QDir::isAbsolutePath(inLibrary));
    EXPECT_EQ(inLibrary, QDir(AppKestrin::libraryDirectory()).filePath(QStringLiteral("Templates")));
    EXPECT_TRUE(inLibrary.startsWith(path(QStringLiteral("Library/Kestrin/"))));
    EXPECT_TRUE(QFileInfo(inLibrary).isDir());
}

TEST_F(AppFilesTest, SaveToPanelTypeFollowsTheTypeChoiceEachTime)
{
    SavePanel& panel = typhra->saveToPanel();
    EXPECT_EQ(panel.title(), QStringLiteral("Save To"));
    EXPECT_EQ(panel.requiredFileType(), QStringLiteral("moldra"));
    EXPECT_FALSE(typhra->saveSelection());
    // Indexed by the button's tag, so tag 2 must give types[2], "tiff". The list has to keep the
    // order of the buttons.
    const char* types[] = {"moldra", "eps", "tiff", "moldraImage"};
    // The panel starts with type 0, and the order 1, 3, 2, 0 makes each round a real change,
    // ending with a return to the first type.
    for (int tag : {1, 3, 2, 0}) {
        typhra->saveTypeMatrix()->button(tag)->setChecked(true);
        // Asks for the panel again in each round, as the type is expected to be right on the panel
        // handed out and not at the moment a button is checked.
        EXPECT_EQ(typhra->saveToPanel().requiredFileType(), QString::fromLatin1(types[tag]));
    }
    typhra->docSelectionMatrix()->button(1)->setChecked(true);
    EXPECT_TRUE(typhra->saveSelection());

    // Save and Save Image put back what they need on the shared panel.
    EXPECT_EQ(typhra->saveAsPanel().requiredFileType(), QStringLiteral("moldra"));
    EXPECT_EQ(typhra->saveAsPanel().accessoryView(), nullptr);
    SavePanel& image = typhra->saveToPanelEff();
    EXPECT_EQ(image.title(), QStringLiteral("Save Image"));
    EXPECT_EQ(image.requiredFileType(), QStringLiteral("moldraImage"));
    EXPECT_FALSE(typhra->autoAddImage());
}

TEST_F(AppFilesTest, OpenPanelOpensTheChosenDocument)
{
    const QString a = savedDocument(QStringLiteral("A"));
    QStringList filters;
    // Capturing filters by reference works because the handler runs inside the modal dialog,
    // before open returns.
    whenModal([&filters](QWidget* dialog) {
        filters = static_cast<QFileDialog*>(dialog)->nameFilters();
        typeIntoSavePanel(dialog, QStringLiteral("A.moldra"));
    });
    typhra->open(typhra);
    // Clip art, documents, the earlier product's documents and saved links.
    EXPECT_EQ(filters, QStringList({QStringLiteral("*.moldraImage *.moldra *.typhra *.moldralink")}));
    EXPECT_EQ(openDocuments().size(), 1u);
    EXPECT_TRUE(docForName(a));
    EXPECT_TRUE(typhra->haveOpenedDocument());
}

} // namespace
} // namespace moldra::test
