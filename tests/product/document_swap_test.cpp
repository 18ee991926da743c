// A save killed at any step leaves a whole document under its name, and the
// next save clears what it left; a folder that refuses the archive refuses
// the save with or without backups; failures carry the system's own reason.
#include "product/document_typhra_fixture.h"

#include "framework/document_folders.h"
#include "platform/files.h"
#include "platform/user_defaults.h"
#include "platform/window.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace moldra::test {
namespace {

using Step = DocumentTyphra::SaveStep;

class DocumentSwapTest : public TyphraDocumentTest {
protected:
    void TearDown() override
    {
        DocumentTyphra::setSaveStepHook({});
        TyphraDocumentTest::TearDown();
    }
    void setBackups(bool on) { UserDefaults::standard().setObject(QStringLiteral("SaveBackUpFile"), on); }
    void addRectangles(DocumentTyphra& document, int count)
    {
        for (int i = 0; i < count; ++i)
            document.currentPage()->insertGraphic(rectangle(Rect(5.0f + float(i), 5, 10, 10)));
    }
    // What lies beside the document with its name in it, and in its folder,
    // but the document, its archive and its backup.
    QStringList strays(const QString& folder) const
    {
        QStringList found;
        const QString base = QFileInfo(folder).completeBaseName();
        const QStringList keep { QFileInfo(folder).fileName(), QFileInfo(documentFolders::backupPathFor(folder)).fileName() };
        for (const QString& name : QDir(temp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            if (!keep.contains(name) && name.contains(base))
                found << name;
        for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            if (name != u"document.moldra")
                found << QFileInfo(folder).fileName() + u'/' + name;
        return found;
    }
};

TEST_F(DocumentSwapTest, SaveKilledAtEveryStepLeavesTheOldOrTheNewDocumentWhole)
{
    // The steps in order, with what the name must hold when the program dies
    // just before each: 2 rectangles (the old document) or 3 (the new one),
    // with and without a file system that swaps folders in one step.
    struct Case {
        bool swaps;
        Step step;
        int expected;
    };
    const Case cases[] = {
        { true, Step::MakeNewFolder, 2 },
        { true, Step::WriteArchive, 2 },
        { true, Step::SwapFolders, 2 },
        { true, Step::MoveOldToBackup, 3 },
        { true, Step::RemoveLeftovers, 3 },
        { false, Step::MakeNewFolder, 2 },
        { false, Step::WriteArchive, 2 },
        { false, Step::SwapFolders, 2 },
        { false, Step::PutOldBackupAside, 2 },
        { false, Step::MoveOldToBackup, 2 },
        { false, Step::MoveNewIn, 3 },
        { false, Step::RemoveLeftovers, 3 },
    };
    setBackups(true);
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.swaps ? "swapping, " : "renaming, ") << "killed before step " << int(c.step));
        const QString folder = path(QStringLiteral("Killed%1.moldra").arg(++n));
        std::shared_ptr<DocumentTyphra> document = newDocument();
        document->setName(folder);
        addRectangles(*document, 1);
        ASSERT_TRUE(document->saveDocument());
        addRectangles(*document, 1);
        ASSERT_TRUE(document->saveDocument()); // an older backup is there too
        addRectangles(*document, 1);

        bool reached = false;
        DocumentTyphra::setSaveStepHook([&](Step step) {
            if (step == c.step) {
                reached = true;
                return DocumentTyphra::saveStepKilled;
            }
            return step == Step::SwapFolders && !c.swaps ? EINVAL : 0;
        });
        EXPECT_FALSE(document->saveDocument());
        DocumentTyphra::setSaveStepHook({});
        ASSERT_TRUE(reached);

        // Opened again: the whole old or new document. Where the name is
        // missing, what the save left is opened and the user is told.
        const bool missing = !QFileInfo::exists(folder);
        EXPECT_EQ(missing, c.step == Step::MoveNewIn);
        if (missing)
            answerAlert("AlertDefaultButton");
        const int alertsBefore = alertsAnswered;
        std::shared_ptr<DocumentTyphra> again = open(folder);
        ASSERT_TRUE(again);
        EXPECT_EQ(graphicCounts(*again), std::vector<int> { c.expected });
        EXPECT_EQ(again->filename(), folder);
        if (missing) {
            EXPECT_EQ(alertsAnswered, alertsBefore + 1);
            EXPECT_EQ(alertTitle, QStringLiteral("Open"));
            EXPECT_TRUE(alertMessage.startsWith(folder + QStringLiteral(" was not found"))) << alertMessage.toStdString();
            EXPECT_TRUE(again->isDirty());
            EXPECT_TRUE(again->window()->isDocumentEdited());
        }

        // The next save puts everything in order and clears what was left.
        addRectangles(*again, 1);
        ASSERT_TRUE(again->saveDocument());
        EXPECT_TRUE(strays(folder).isEmpty()) << strays(folder).join(' ').toStdString();
        std::shared_ptr<DocumentTyphra> saved = open(folder);
        ASSERT_TRUE(saved);
        EXPECT_EQ(graphicCounts(*saved), std::vector<int> { c.expected + 1 });
        QDir(folder).removeRecursively();
        QDir(documentFolders::backupPathFor(folder)).removeRecursively();
    }
}

TEST_F(DocumentSwapTest, SaveRemovesTemporaryArchivesItLeftAndNothingElse)
{
    for (const bool backups : { false, true }) {
        SCOPED_TRACE(backups ? "with backups" : "without backups");
        setBackups(backups);
        const QString folder = path(backups ? QStringLiteral("Kept.moldra") : QStringLiteral("Plain.moldra"));
        std::shared_ptr<DocumentTyphra> document = newDocument();
        document->setName(folder);
        ASSERT_TRUE(document->saveDocument());
        // What an atomic write killed midway leaves, and names that only
        // look alike.
        const auto touch = [](const QString& file) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("x");
        };
        const QString name = QFileInfo(folder).fileName();
        touch(QDir(folder).filePath(QStringLiteral(".document.moldra.~moldra-tmp-a1B2c3")));
        touch(QDir(folder).filePath(QStringLiteral("document.moldra.notes")));
        ASSERT_TRUE(QDir().mkdir(path(QStringLiteral(".%1.~moldra-new-Zz9Yy8").arg(name))));
        touch(path(QStringLiteral(".%1.~moldra-tmp-x1y2z3").arg(name)));
        touch(path(QStringLiteral(".Other.moldra.~moldra-tmp-a1B2c3")));

        addRectangles(*document, 1);
        ASSERT_TRUE(document->saveDocument());
        // The document keeps what else it held; with backups the old
        // folder, with it too, is the backup now.
        const QStringList kept { "document.moldra", "document.moldra.notes" };
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), kept);
        if (backups)
            EXPECT_EQ(QDir(documentFolders::backupPathFor(folder)).entryList(QDir::Files | QDir::Hidden), kept);
        EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral(".%1.~moldra-new-Zz9Yy8").arg(name))));
        EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral(".%1.~moldra-tmp-x1y2z3").arg(name))));
        EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral(".Other.moldra.~moldra-tmp-a1B2c3"))));
    }
}

TEST_F(DocumentSwapTest, TheUsersOwnFilesBesideAndInsideTheDocumentOutliveSavesAndKilledSaves)
{
    // Files a person names, that an earlier program took for what a killed
    // save left: six letters or digits after the document's name.
    const auto touch = [](const QString& file, const QByteArray& contents) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contents);
    };
    for (const bool backups : { false, true }) {
        SCOPED_TRACE(backups ? "with backups" : "without backups");
        setBackups(backups);
        const QString folder = path(backups ? QStringLiteral("Plan.moldra") : QStringLiteral("Sketch.moldra"));
        const QString name = QFileInfo(folder).fileName();
        std::shared_ptr<DocumentTyphra> document = newDocument();
        document->setName(folder);
        addRectangles(*document, 1);
        ASSERT_TRUE(document->saveDocument());
        // Inside the folder too where the folder stays the document's (with
        // backups the old folder becomes the backup, and the next save's
        // backup replaces it).
        QStringList mine { path(name + QStringLiteral(".backup")), path(name + QStringLiteral(".export")) };
        if (!backups)
            mine << QDir(folder).filePath(QStringLiteral("document.moldra.backup"))
                 << QDir(folder).filePath(QStringLiteral("document.moldra.2024v1"));
        for (const QString& file : mine)
            touch(file, "mine");
        // A folder of the user's that looks like a save's but holds more
        // than a save puts there.
        const QString lookalike = path(QStringLiteral(".%1.~moldra-new-Ab12Cd").arg(name));
        ASSERT_TRUE(QDir().mkdir(lookalike));
        touch(QDir(lookalike).filePath(QStringLiteral("document.moldra")), "x");
        touch(QDir(lookalike).filePath(QStringLiteral("notes.txt")), "mine");

        // A save killed just before it clears up, then a whole save.
        DocumentTyphra::setSaveStepHook([](Step step) { return step == Step::RemoveLeftovers ? DocumentTyphra::saveStepKilled : 0; });
        addRectangles(*document, 1);
        EXPECT_FALSE(document->saveDocument());
        DocumentTyphra::setSaveStepHook({});
        addRectangles(*document, 1);
        ASSERT_TRUE(document->saveDocument());

        for (const QString& file : mine) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
            EXPECT_EQ(f.readAll(), "mine") << file.toStdString();
        }
        EXPECT_TRUE(QFileInfo::exists(QDir(lookalike).filePath(QStringLiteral("notes.txt"))));
        std::shared_ptr<DocumentTyphra> again = open(folder);
        ASSERT_TRUE(again);
        EXPECT_EQ(graphicCounts(*again), std::vector<int> { 3 });
    }
}

TEST_F(DocumentSwapTest, FolderThatRefusesTheArchiveRefusesTheSaveWithBackupsAsWithout)
{
    // A read-only document folder in a writable parent. (Root may write
    // into it: then both save, alike.)
    std::optional<QString> outcome;
    for (const bool backups : { false, true }) {
        SCOPED_TRACE(backups ? "with backups" : "without backups");
        setBackups(false);
        const QString folder = path(backups ? QStringLiteral("Locked2.moldra") : QStringLiteral("Locked1.moldra"));
        std::shared_ptr<DocumentTyphra> document = newDocument();
        document->setName(folder);
        ASSERT_TRUE(document->saveDocument());
        const QByteArray before = archiveAt(folder);
        ::chmod(QFile::encodeName(folder).constData(), 0555);

        setBackups(backups);
        addRectangles(*document, 1);
        alertMessage.clear();
        answerAlert("AlertDefaultButton");
        const bool saved = document->saveDocument();
        if (saved)
            alertMessage.clear(); // nothing was asked
        const QString result = saved ? QStringLiteral("saved")
                                     : alertMessage.replace(folder, QStringLiteral("<folder>"));
        if (::geteuid() != 0) {
            EXPECT_FALSE(saved);
            EXPECT_EQ(result, QStringLiteral("Cannot save <folder>: ") + systemErrorText(EACCES));
            EXPECT_EQ(archiveAt(folder), before);
            EXPECT_FALSE(QFileInfo::exists(documentFolders::backupPathFor(folder)));
            EXPECT_EQ(QFileInfo(folder).permissions() & QFile::WriteOwner, 0);
        }
        if (outcome)
            EXPECT_EQ(result, *outcome);
        outcome = result;
        ::chmod(QFile::encodeName(folder).constData(), 0755);
    }
}

TEST_F(DocumentSwapTest, BackupsAreOffAsRegistered)
{
    // The registered "no" reads as false: saving twice makes no backup.
    UserDefaults::standard().removeObjectForKey(QStringLiteral("SaveBackUpFile"));
    ASSERT_EQ(UserDefaults::standard().objectForKey(QStringLiteral("SaveBackUpFile")), QVariant(QStringLiteral("no")));
    const QString folder = path(QStringLiteral("Once.moldra"));
    std::shared_ptr<DocumentTyphra> document = newDocument();
    document->setName(folder);
    ASSERT_TRUE(document->saveDocument());
    addRectangles(*document, 1);
    ASSERT_TRUE(document->saveDocument());
    EXPECT_FALSE(QFileInfo::exists(documentFolders::backupPathFor(folder)));
    UserDefaults::standard().setObject(QStringLiteral("SaveBackUpFile"), QStringLiteral("YES"));
    ASSERT_TRUE(document->saveDocument());
    EXPECT_TRUE(QFileInfo(documentFolders::backupPathFor(folder)).isDir());
}

// Saves on a disk that is full. Run by FullDiskSaysSo inside a user and
// mount namespace of its own, where a small file system can be mounted; it
// does nothing anywhere else.
TEST_F(DocumentSwapTest, FullDiskInsideANamespace)
{
    const QByteArray disk = qgetenv("MOLDRA_TEST_FULL_DISK");
    if (disk.isEmpty())
        GTEST_SKIP() << "run by FullDiskSaysSo";
    ASSERT_EQ(::mount("tmpfs", disk.constData(), "tmpfs", 0, "size=256k,nr_inodes=64"), 0) << std::strerror(errno);
    const QString root = QString::fromLocal8Bit(disk);

    // Every case is set up while there is room, then the disk is filled.
    struct Case {
        const char* what;
        bool backups;
        bool savedBefore;
    };
    const Case cases[] = {
        { "new document", false, false },
        { "in place", false, true },
        { "with a backup", true, true },
    };
    std::vector<std::shared_ptr<DocumentTyphra>> documents;
    for (const Case& c : cases) {
        std::shared_ptr<DocumentTyphra> document = newDocument();
        document->setName(QDir(root).filePath(QString::fromLatin1(c.what).replace(u' ', u'_') + QStringLiteral(".moldra")));
        addRectangles(*document, 200);
        if (c.savedBefore) {
            setBackups(false);
            ASSERT_TRUE(document->saveDocument()) << c.what;
        }
        documents.push_back(document);
    }
    {
        QFile filler(QDir(root).filePath(QStringLiteral("filler")));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }
    // No room for another name either.
    for (int i = 0; i < 1000; ++i) {
        QFile name(QDir(root).filePath(QStringLiteral("name%1").arg(i)));
        if (!name.open(QIODevice::WriteOnly))
            break;
    }
    for (std::size_t i = 0; i < documents.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        setBackups(cases[i].backups);
        answerAlert("AlertDefaultButton");
        EXPECT_FALSE(documents[i]->saveDocument());
        EXPECT_EQ(alertMessage,
            QStringLiteral("Cannot save ") + documents[i]->filename() + QStringLiteral(": ") + systemErrorText(ENOSPC));
    }
}

TEST_F(DocumentSwapTest, FullDiskSaysSo)
{
    if (!qgetenv("MOLDRA_TEST_FULL_DISK").isEmpty())
        GTEST_SKIP() << "the inner run";
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    if (unshare.isEmpty())
        GTEST_SKIP() << "no unshare";
    QProcess probe;
    probe.start(unshare, { QStringLiteral("-rm"), QStringLiteral("true") });
    if (!probe.waitForFinished(10000) || probe.exitCode() != 0)
        GTEST_SKIP() << "no user namespaces here";

    const QString disk = path(QStringLiteral("disk"));
    ASSERT_TRUE(QDir().mkdir(disk));
    QProcess inner;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MOLDRA_TEST_FULL_DISK"), disk);
    inner.setProcessEnvironment(environment);
    inner.setProcessChannelMode(QProcess::MergedChannels);
    inner.start(unshare, { QStringLiteral("-rm"), QCoreApplication::applicationFilePath(),
                             QStringLiteral("--gtest_filter=DocumentSwapTest.FullDiskInsideANamespace") });
    ASSERT_TRUE(inner.waitForFinished(90000));
    const QString output = QString::fromLocal8Bit(inner.readAll());
    EXPECT_EQ(inner.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}

} // namespace
} // namespace moldra::test
