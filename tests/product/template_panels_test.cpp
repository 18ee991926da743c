// The template panels through the File menu with real clicks in their
// accessories: New From Template opens an untitled copy of a template from
// the personal or the shared folder, or a plain new document; Save To
// Template writes into the folder its own accessory chooses.
#include "product/app_fixture.h"

#include "product/open_template_accessory.h"

#include "framework/app_kestrin.h"
#include "platform/user_defaults.h"
#include "platform/window.h"
#include "tests/platform/modal_driver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileDialog>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace moldra::test {
namespace {

class TemplatePanelsTest : public AppTyphraTest {
protected:
    void SetUp() override
    {
        AppTyphraTest::SetUp();
        qputenv("MOLDRA_SHARED_LIBRARY", path(QStringLiteral("LocalLibrary")).toUtf8());
        personal = typhra->templateDirectory(false);
        shared = typhra->templateDirectory(true);
    }
    void TearDown() override
    {
        qunsetenv("MOLDRA_SHARED_LIBRARY");
        AppTyphraTest::TearDown();
    }

    // A template of `rectangles` rectangles on one page in the folder.
    static void putTemplate(const QString& folder, const QString& name, int rectangles)
    {
        const QString at = QDir(folder).filePath(name + QStringLiteral(".moldra"));
        QDir().mkpath(at);
        QFile file(QDir(at).filePath(QStringLiteral("document.moldra")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(archive(ArchiveSpec { 6, { PageSpec { Size(612, 792), QString(), rectangles } }, 0 }));
    }
    // Clicks the accessory's button of that name in the running panel.
    static void clickIn(QWidget* dialog, const char* name)
    {
        auto* button = dialog->findChild<QAbstractButton*>(QString::fromLatin1(name));
        ASSERT_TRUE(button) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    static QString folderOf(QWidget* dialog)
    {
        return QDir(static_cast<QFileDialog*>(dialog)->directory().absolutePath()).canonicalPath();
    }
    static QString canonical(const QString& folder) { return QDir(folder).canonicalPath(); }

    QString personal;
    QString shared;
};

TEST_F(TemplatePanelsTest, NewFromTemplateOpensACopyFromEitherFolderOrAPlainDocument)
{
    putTemplate(personal, QStringLiteral("Invoice"), 2);
    putTemplate(shared, QStringLiteral("Letter"), 3);
    struct Case {
        const char* folderButton;
        QString name;
        std::vector<int> graphics;
    };
    for (const Case& c : { Case { "SharedTemplates", QStringLiteral("Letter.moldra"), { 3 } },
             Case { "PersonalTemplates", QStringLiteral("Invoice.moldra"), { 2 } } }) {
        SCOPED_TRACE(c.folderButton);
        const std::size_t before = openDocuments().size();
        QString shown;
        const QString expected = canonical(c.name.startsWith(u'L') ? shared : personal);
        whenModal([&](QWidget* dialog) {
            clickIn(dialog, c.folderButton);
            shown = folderOf(dialog);
            typeIntoSavePanel(dialog, c.name);
        }, 5000, &modalWaits);
        choose("File", "New From Template...");
        EXPECT_EQ(shown, expected);
        ASSERT_EQ(openDocuments().size(), before + 1);
        DocumentTyphra* copy = openDocuments().front();
        EXPECT_EQ(graphicCounts(*copy), c.graphics);
        EXPECT_FALSE(copy->haveSavedDocument());
    }

    // The choice stays and is applied when the panel comes up again; the
    // plain choice opens an empty untitled document.
    const std::size_t before = openDocuments().size();
    QString shown;
    whenModal([&](QWidget* dialog) {
        shown = folderOf(dialog);
        clickIn(dialog, "NewEmptyDocument");
    }, 5000, &modalWaits);
    choose("File", "New From Template...");
    EXPECT_EQ(shown, canonical(personal));
    ASSERT_EQ(openDocuments().size(), before + 1);
    EXPECT_EQ(graphicCounts(*openDocuments().front()), std::vector<int> { 0 });
    EXPECT_FALSE(openDocuments().front()->haveSavedDocument());
}

TEST_F(TemplatePanelsTest, SaveToTemplateWritesIntoTheFolderItsOwnAccessoryChooses)
{
    std::shared_ptr<DocumentTyphra> document = newDocument();
    document->currentPage()->insertGraphic(rectangle(Rect(5, 5, 10, 10)));
    document->window()->makeKeyAndOrderFront();
    QApplication::processEvents();

    struct Case {
        const char* folderButton;
        QString name;
        QString folder;
    };
    const int openTag = OpenTemplateAccessory::instance().pathTag();
    // The personal folder last: the panel is left as it starts.
    for (const Case& c : { Case { "SharedTemplates", QStringLiteral("Form"), shared },
             Case { "PersonalTemplates", QStringLiteral("Memo"), personal } }) {
        SCOPED_TRACE(c.folderButton);
        whenModal([&](QWidget* dialog) {
            // The open panel's plain choice is not offered here.
            EXPECT_FALSE(dialog->findChild<QAbstractButton*>(QStringLiteral("NewEmptyDocument")));
            clickIn(dialog, c.folderButton);
            typeIntoSavePanel(dialog, c.name);
        }, 5000, &modalWaits);
        choose("File", "Save To Template...");
        const QString written = QDir(c.folder).filePath(c.name + QStringLiteral(".moldra"));
        EXPECT_EQ(versionOf(archiveAt(written)), 6);
        EXPECT_FALSE(document->haveSavedDocument());
        // The save panel's choice is its own: the open panel keeps its folder.
        EXPECT_EQ(OpenTemplateAccessory::instance().pathTag(), openTag);
    }
}

// A new account (no "Library" folder, no folder set in the preferences):
// Save To Template writes into the personal template folder, made whole,
// never into the home folder itself. With no shared folder, and none the
// program may make (it lies outside the home), choosing Shared Templates
// says so and makes nothing; the choice goes back to the personal folder.
TEST_F(TemplatePanelsTest, ANewAccountSavesTemplatesIntoItsOwnFolderAndIsToldThereIsNoSharedOne)
{
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    const QString sharedRoot = QDir(outside.path()).filePath(QStringLiteral("share"));
    qputenv("MOLDRA_SHARED_LIBRARY", sharedRoot.toUtf8());
    ASSERT_TRUE(QDir(QDir::home().filePath(QStringLiteral("Library"))).removeRecursively());
    UserDefaults::standard().setObject(QStringLiteral("DefaultSavePath"), QString());
    installProductApplication();

    std::shared_ptr<DocumentTyphra> document = newDocument();
    document->currentPage()->insertGraphic(rectangle(Rect(5, 5, 10, 10)));
    document->window()->makeKeyAndOrderFront();
    QApplication::processEvents();

    bool personalAfter = false;
    whenModal([&](QWidget* dialog) {
        answerAlert("AlertDefaultButton");
        clickIn(dialog, "SharedTemplates");
        personalAfter = dialog->findChild<QAbstractButton*>(QStringLiteral("PersonalTemplates"))->isChecked();
        typeIntoSavePanel(dialog, QStringLiteral("Memo"));
    }, 5000, &modalWaits);
    choose("File", "Save To Template...");

    EXPECT_EQ(alertsAnswered, 1);
    EXPECT_EQ(alertMessage, QStringLiteral("There is no folder of shared templates."));
    EXPECT_FALSE(QFileInfo::exists(sharedRoot));
    EXPECT_TRUE(personalAfter);
    const QString mine = QDir::home().filePath(QStringLiteral("Library/Kestrin"));
    QStringList written;
    for (QDirIterator it(mine, {QStringLiteral("Memo.moldra")}, QDir::Dirs, QDirIterator::Subdirectories); it.hasNext();)
        written << it.next();
    ASSERT_EQ(written.size(), 1);
    EXPECT_TRUE(written.front().endsWith(QStringLiteral("/Templates/Memo.moldra"))) << written.front().toStdString();
    EXPECT_EQ(versionOf(archiveAt(written.front())), 6);
    EXPECT_FALSE(QFileInfo::exists(QDir::home().filePath(QStringLiteral("Memo.moldra"))));
}

} // namespace
} // namespace moldra::test
