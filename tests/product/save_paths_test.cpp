// Where Save puts a document: a folder typed before the name in the save
// panels (Save As, Save To), and the files a person keeps inside a document
// folder, which saves with backups leave where they are.
#include "product/app_fixture.h"

#include "framework/document_folders.h"
#include "platform/modal_driver.h"
#include "platform/user_defaults.h"
#include "platform/window.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

#include <cerrno>

namespace moldra::test {
namespace {

class SavePathsTest : public AppTyphraTest {
protected:
    void TearDown() override
    {
        DocumentTyphra::setSaveStepHook({});
        UserDefaults::standard().setObject(QStringLiteral("SaveBackUpFile"), false);
        AppTyphraTest::TearDown();
    }

    // A document in front with a rectangle drawn with the tool bar.
    DocumentTyphra& drawnDocument()
    {
        typhra->newDocument(nullptr);
        DocumentTyphra& document = *openDocuments().front();
        document.window()->makeKeyAndOrderFront();
        drawRectangle(document);
        return document;
    }
    void drawRectangle(DocumentTyphra& document)
    {
        clickTool(document, QStringLiteral("MRectangle"));
        drag(document, Point(100 + shift, 100), Point(160 + shift, 150));
        shift += 10;
    }

    // Types `text` as it stands into the name field of the next save panel
    // and presses Return; answers Yes to a question about replacing, and
    // keeps its text.
    void typeIntoNextSavePanel(const QString& text)
    {
        whenModal([this, text](QWidget* dialog) {
            whenModal([this, dialog](QWidget* question) {
                auto* box = qobject_cast<QMessageBox*>(question);
                if (question == dialog || !box)
                    return;
                replaceQuestions << box->text();
                QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
            }, 5000, &modalWaits);
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_TRUE(edit);
            for (auto* list : dialog->findChildren<QAbstractItemView*>())
                list->clearSelection();
            edit->setCompleter(nullptr);
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Backspace);
            QTest::keyClicks(edit, text);
            QTest::keyClick(edit, Qt::Key_Return);
        }, 5000, &modalWaits);
    }

    static QByteArray contentsOf(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static bool write(const QString& path, const QByteArray& data)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
    }

    QStringList replaceQuestions;
    float shift = 0;
};

// Save As and Save To with a folder typed before the name: the document
// goes into that folder, with the type added to its name, whether or not
// one of that name lies in the folder the panel shows. Where one lies in
// the folder typed, the question names that folder.
TEST_F(SavePathsTest, TheFolderTypedInTheSavePanelIsWhereTheFileGoes)
{
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("start"))));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("start/sub"))));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("other"))));
    UserDefaults::standard().setObject(QStringLiteral("DefaultSavePath"), path(QStringLiteral("start")));
    struct Case {
        const char* command;
        QString typed;
        QString expected; // the file made
        bool replaces;    // one of that name is there already
    };
    const QString other = path(QStringLiteral("other"));
    const Case cases[] = {
        { "Save As...", QStringLiteral("sub/Poster"), path(QStringLiteral("start/sub/Poster.moldra")), false },
        { "Save As...", other + QStringLiteral("/Poster"), other + QStringLiteral("/Poster.moldra"), false },
        { "Save As...", other + QStringLiteral("/Poster"), other + QStringLiteral("/Poster.moldra"), true },
        { "Save To...", QStringLiteral("sub/Copy"), path(QStringLiteral("start/sub/Copy.moldra")), false },
        { "Save To...", QStringLiteral("sub/Copy"), path(QStringLiteral("start/sub/Copy.moldra")), true },
    };
    // Documents of those names in the panel's own folder, never to be touched.
    for (const char* name : { "Poster.moldra", "Copy.moldra" }) {
        ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("start/") + QLatin1String(name))));
        ASSERT_TRUE(write(path(QStringLiteral("start/%1/document.moldra").arg(QLatin1String(name))), "kept"));
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.typed.toStdString());
        replaceQuestions.clear();
        DocumentTyphra& document = drawnDocument();
        typeIntoNextSavePanel(c.typed);
        choose("File", c.command);
        EXPECT_TRUE(QFileInfo(QDir(c.expected).filePath(QStringLiteral("document.moldra"))).isFile());
        if (c.replaces) {
            ASSERT_EQ(replaceQuestions.size(), 1);
            EXPECT_TRUE(replaceQuestions.first().contains(c.expected)) << replaceQuestions.first().toStdString();
        } else {
            EXPECT_TRUE(replaceQuestions.isEmpty()) << replaceQuestions.join(u'|').toStdString();
        }
        if (QLatin1String(c.command) == QLatin1String("Save As..."))
            EXPECT_EQ(document.filename(), c.expected);
        for (const char* name : { "Poster.moldra", "Copy.moldra" })
            EXPECT_EQ(contentsOf(path(QStringLiteral("start/%1/document.moldra").arg(QLatin1String(name)))), "kept");
        document.window()->close();
    }
}

// With backups on, what a person keeps inside a document folder (a file, a
// folder of files, a link) is still there, unchanged, after two saves, on a
// file system that swaps folders in one step and on one that cannot; the
// backup holds the earlier archive, and nothing is left beside the document.
TEST_F(SavePathsTest, SavesWithBackupsKeepTheFilesKeptInTheDocumentFolder)
{
    UserDefaults::standard().setObject(QStringLiteral("SaveBackUpFile"), true);
    for (const bool swaps : { true, false }) {
        SCOPED_TRACE(swaps ? "swapping" : "renaming");
        DocumentTyphra::setSaveStepHook([swaps](DocumentTyphra::SaveStep step) {
            return step == DocumentTyphra::SaveStep::SwapFolders && !swaps ? EINVAL : 0;
        });
        const QString folder = path(swaps ? QStringLiteral("Swapped.moldra") : QStringLiteral("Renamed.moldra"));
        DocumentTyphra& document = drawnDocument();
        typeIntoNextSavePanel(folder);
        choose("File", "Save");
        ASSERT_TRUE(QFileInfo(folder).isDir());
        ASSERT_TRUE(write(QDir(folder).filePath(QStringLiteral("notes.txt")), "my notes"));
        ASSERT_TRUE(QDir(folder).mkpath(QStringLiteral("pictures/old")));
        ASSERT_TRUE(write(QDir(folder).filePath(QStringLiteral("pictures/old/scan.tiff")), "a scan"));
        ASSERT_TRUE(QFile::link(QStringLiteral("notes.txt"), QDir(folder).filePath(QStringLiteral("latest"))));

        for (int save = 0; save < 2; ++save) {
            drawRectangle(document);
            choose("File", "Save");
        }
        EXPECT_EQ(contentsOf(QDir(folder).filePath(QStringLiteral("notes.txt"))), "my notes");
        EXPECT_EQ(contentsOf(QDir(folder).filePath(QStringLiteral("pictures/old/scan.tiff"))), "a scan");
        EXPECT_EQ(QFile::symLinkTarget(QDir(folder).filePath(QStringLiteral("latest"))),
                  QDir(folder).filePath(QStringLiteral("notes.txt")));
        std::shared_ptr<DocumentTyphra> again = open(folder);
        ASSERT_TRUE(again);
        EXPECT_EQ(graphicCounts(*again), std::vector<int>({ 3 }));
        const QString backup = documentFolders::backupPathFor(folder);
        EXPECT_TRUE(QFileInfo(QDir(backup).filePath(QStringLiteral("document.moldra"))).isFile());
        EXPECT_TRUE(documentFolders::leftoversOf(folder).isEmpty()) << documentFolders::leftoversOf(folder).join(u' ').toStdString();
        document.window()->close();
    }
}

} // namespace
} // namespace moldra::test
