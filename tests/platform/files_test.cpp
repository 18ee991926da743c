/*
 * Exercises the file helpers on the real file system, mostly inside a fresh folder for each test.
 * The tests first plant an obstacle, such as a symlink, a taken name, a folder with wrong
 * permissions or a full disk, then call a helper and look at what is left on disk. Results are
 * therefore checked twice: by the returned value or error, and by contents, permission bits and
 * folder listings. FolderOfFilesWrite and test::FullDisk act for as long as their objects live, so
 * the blocks around them set where their effect ends.
 */
#include "platform/files.h"

#include "support/full_disk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace moldra {
namespace {

// lstat looks at the name itself, so a symlink is not followed. The mask drops the file type and
// keeps the permissions with the setuid, setgid and sticky bits.
mode_t modeOf(const QString& path)
{
    struct stat st;
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st.st_mode & 07777;
}

// A file that cannot be opened yields a marker text, so it cannot be mistaken for an empty file.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

class FilesTest : public ::testing::Test {
protected:
    // The root is opened to others because QTemporaryDir makes it private. The privacy the tests
    // look for must then come from the folder the helper makes, not from the one above it.
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ::chmod(QFile::encodeName(root.path()).constData(), 0755);
        tmp = root.path() + "/tmp";
        ASSERT_TRUE(QDir().mkdir(tmp));
        ::chmod(QFile::encodeName(tmp).constData(), 01777); // like the shared /tmp
    }
    // The effective user id is part of the name, so user 1000 gets tmp/moldra-1000.
    QString perUser() const { return tmp + "/moldra-" + QString::number(::geteuid()); }

    QTemporaryDir root;
    QString tmp;
};

TEST_F(FilesTest, PrivateTemporaryFolderIsMadeOnceWithMode0700)
{
    QString error;
    // The empty first argument stands for no runtime folder, which leaves the temporary folder as
    // the place to use.
    QString dir = privateTemporaryDirectoryIn({}, tmp, &error);
    EXPECT_EQ(dir, perUser()) << error.toStdString();
    EXPECT_EQ(modeOf(dir), mode_t(0700));
    // A second call must accept the folder the first one made and not add another.
    EXPECT_EQ(privateTemporaryDirectoryIn({}, tmp), dir);
    EXPECT_NE(dir, tmp);
}

TEST_F(FilesTest, PrivateRuntimeFolderIsPreferred)
{
    const QString runtime = root.path() + "/run";
    ASSERT_TRUE(QDir().mkdir(runtime));
    ::chmod(QFile::encodeName(runtime).constData(), 0700);
    EXPECT_EQ(privateTemporaryDirectoryIn(runtime, tmp), runtime + "/moldra");
    EXPECT_EQ(modeOf(runtime + "/moldra"), mode_t(0700));

    // A runtime folder open to others is not used.
    ::chmod(QFile::encodeName(runtime).constData(), 0755);
    // The subfolder made above still exists with mode 0700, but the runtime folder around it is
    // what decides: with mode 0755 the per-user folder is used instead.
    EXPECT_EQ(privateTemporaryDirectoryIn(runtime, tmp), perUser());
}

TEST_F(FilesTest, RefusesSymlinkOpenOrForeignFolderAndMakesAFreshOne)
{
    // The link's target is a folder of the same user with mode 0700, so being a symlink is the
    // only thing that can rule it out.
    const QString target = root.path() + "/elsewhere";
    ASSERT_TRUE(QDir().mkdir(target));
    ::chmod(QFile::encodeName(target).constData(), 0700);
    ASSERT_TRUE(QFile::link(target, perUser()));

    QString dir = privateTemporaryDirectoryIn({}, tmp);
    ASSERT_FALSE(dir.isEmpty());
    EXPECT_NE(dir, perUser());
    // The replacement keeps the per-user name and adds a hyphen and an ending, as in
    // moldra-1000-..., so it can be found again by the next call.
    EXPECT_TRUE(dir.startsWith(perUser() + "-")) << dir.toStdString();
    EXPECT_FALSE(QFileInfo(dir).isSymLink());
    EXPECT_EQ(modeOf(dir), mode_t(0700));
    EXPECT_EQ(privateTemporaryDirectoryIn({}, tmp), dir); // the fresh one is kept
    // Nothing may have been created through the refused link.
    EXPECT_TRUE(QDir(target).isEmpty());

    // Removes the link itself; its target stays.
    QFile::remove(perUser());
    ASSERT_TRUE(QDir().mkdir(perUser()));
    ::chmod(QFile::encodeName(perUser()).constData(), 0777);
    EXPECT_NE(privateTemporaryDirectoryIn({}, tmp), perUser());

    // Giving a folder to another user takes root, so this part runs only there. The mode is set to
    // 0700 first, which leaves the owner as the only reason to refuse.
    if (::geteuid() == 0) {
        ::chmod(QFile::encodeName(perUser()).constData(), 0700);
        ASSERT_EQ(::chown(QFile::encodeName(perUser()).constData(), 65534, 65534), 0);
        EXPECT_FALSE(isPrivateDirectory(perUser()));
        EXPECT_NE(privateTemporaryDirectoryIn({}, tmp), perUser());
    }
}

TEST_F(FilesTest, NoTemporaryFolderAtAllIsAnError)
{
    QString error;
    // The missing parent is reported and not created.
    EXPECT_TRUE(privateTemporaryDirectoryIn({}, root.path() + "/missing", &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(FilesTest, ProcessTemporaryFolderIsPrivate)
{
    QString dir = privateTemporaryDirectory();
    ASSERT_FALSE(dir.isEmpty());
    EXPECT_TRUE(isPrivateDirectory(dir));
    // Canonical paths are compared, so a symlink in either spelling cannot hide that both are the
    // same folder. The answer must not be the shared temporary folder itself.
    EXPECT_NE(QDir(dir).canonicalPath(), QDir(QDir::tempPath()).canonicalPath());
}

TEST_F(FilesTest, ExclusiveCreationNeverFollowsOrReusesAName)
{
    const QString path = root.path() + "/f.ps";
    auto made = createExclusiveFile(path);
    ASSERT_TRUE(made.has_value());
    EXPECT_EQ(made->path, path);
    EXPECT_EQ(made->file->fileName(), path);
    // The file comes back open for writing. It is closed before the checks, so that buffered bytes
    // have reached the disk.
    made->file->write("abc");
    made->file->close();
    EXPECT_EQ(modeOf(path), mode_t(0600));
    EXPECT_EQ(readAll(path), "abc");

    QString error;
    // The name is taken by the file made above: the call must fail, give a reason and leave "abc"
    // alone.
    EXPECT_FALSE(createExclusiveFile(path, &error).has_value());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readAll(path), "abc");

    // Here the name is a link to an existing file. Opening it for writing in the ordinary way
    // would follow the link and could destroy the victim's contents.
    const QString victim = root.path() + "/victim";
    ASSERT_TRUE(writeFileAtomically(victim, "keep"));
    ASSERT_TRUE(QFile::link(victim, root.path() + "/link.ps"));
    EXPECT_FALSE(createExclusiveFile(root.path() + "/link.ps").has_value());
    EXPECT_EQ(readAll(victim), "keep");
}

TEST_F(FilesTest, TemporaryFileSkipsTakenNames)
{
    ASSERT_TRUE(writeFileAtomically(root.path() + "/ZR_1.eps", "x"));
    ASSERT_TRUE(QFile::link(root.path() + "/nowhere", root.path() + "/ZR_2.eps")); // a dangling symlink is taken too
    // Counting starts at 1: ZR_1 is a file and ZR_2 a link, so ZR_3 is made and the counter is
    // left at 4, the next number to try. The second call therefore gets ZR_4 at once.
    int counter = 1;
    auto a = createTemporaryFile(root.path(), "ZR_%d.eps", &counter);
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(QFileInfo(a->path).fileName(), "ZR_3.eps");
    EXPECT_EQ(counter, 4);
    auto b = createTemporaryFile(root.path(), "ZR_%d.eps", &counter);
    ASSERT_TRUE(b.has_value());
    EXPECT_EQ(QFileInfo(b->path).fileName(), "ZR_4.eps");
    EXPECT_FALSE(QFileInfo(root.path() + "/nowhere").exists());

    // A pattern without %d offers a single name, so the second call has nothing to move on to and
    // fails. A pattern that leads out of the folder is refused as well.
    auto fixed = createTemporaryFile(root.path(), "msg");
    ASSERT_TRUE(fixed.has_value());
    EXPECT_FALSE(createTemporaryFile(root.path(), "msg").has_value());
    EXPECT_FALSE(createTemporaryFile(root.path(), "../x%d").has_value());
}

TEST_F(FilesTest, AtomicWriteReplacesWholeOrNothing)
{
    const QString path = root.path() + "/doc.moldra";
    QString error;
    ASSERT_TRUE(writeFileAtomically(path, "old contents", &error)) << error.toStdString();
    ASSERT_TRUE(writeFileAtomically(path, "new", &error));
    EXPECT_EQ(readAll(path), "new");

    // A writer that gives up leaves the old file and no stray temporary.
    EXPECT_FALSE(writeFileAtomically(
        path,
        [](QIODevice& d, QString* err) {
            d.write("partial");
            *err = "disk on fire";
            return false;
        },
        &error));
    // The writer's own message has to reach the caller, though other text may stand around it.
    EXPECT_TRUE(error.contains("disk on fire")) << error.toStdString();
    EXPECT_EQ(readAll(path), "new");
    EXPECT_EQ(QDir(root.path()).entryList(QDir::Files), QStringList{"doc.moldra"});

    // A folder that cannot be written to reports why and changes nothing.
    error.clear();
    // Missing folders on the way are not created.
    EXPECT_FALSE(writeFileAtomically(root.path() + "/no/such/folder/f", "x", &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(FilesTest, AtomicReplaceKeepsPermissionsAndSaysWhyItFailed)
{
    const QString path = root.path() + "/kept";
    // replaceFileAtomically returns 0 or an errno value, while writeFileAtomically returns a bool
    // and puts the reason into words.
    ASSERT_EQ(replaceFileAtomically(path, "one"), 0);
    ::chmod(QFile::encodeName(path).constData(), 0640);
    // Replacing the contents must not reset the mode: 0640 set by hand is still 0640 afterwards.
    ASSERT_EQ(replaceFileAtomically(path, "two"), 0);
    EXPECT_EQ(readAll(path), "two");
    EXPECT_EQ(modeOf(path), mode_t(0640));
    EXPECT_EQ(QDir(root.path()).entryList(QDir::Files), QStringList{"kept"});
    EXPECT_EQ(replaceFileAtomically(root.path() + "/no/such/folder/f", "x"), ENOENT);
    QString error;
    EXPECT_FALSE(writeFileAtomically(root.path() + "/no/f", "x", &error));
    EXPECT_TRUE(error.endsWith(systemErrorText(ENOENT))) << error.toStdString();
}

TEST_F(FilesTest, AFolderOfFilesWriteReplacesLinksInsteadOfFollowingThem)
{
    const QString outside = root.path() + "/outside";
    const QString link = root.path() + "/page.html";
    // The mode 0600 serves as a marker: if it turned up on the page below, it would have been
    // copied through the link.
    ASSERT_TRUE(writeFileAtomically(outside, "keep me"));
    ::chmod(QFile::encodeName(outside).constData(), 0600);
    ASSERT_TRUE(QFile::link(outside, link));
    {
        // While this object lives, a link at the name is replaced by a file of its own, and what
        // it pointed to stays untouched.
        FolderOfFilesWrite writes;
        QString error;
        ASSERT_TRUE(writeFileAtomically(link, "page", &error)) << error.toStdString();
        EXPECT_EQ(FolderOfFilesWrite::finish(root.path()), 0);
    }
    EXPECT_EQ(readAll(outside), "keep me");
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readAll(link), "page");
    EXPECT_NE(modeOf(link), mode_t(0600)) << "the outside file's permissions are not taken either";

    // Outside such a write a link is followed, as a save through a link
    // keeps the link.
    ASSERT_TRUE(QFile::remove(link));
    ASSERT_TRUE(QFile::link(outside, link));
    ASSERT_TRUE(writeFileAtomically(link, "through"));
    EXPECT_EQ(readAll(outside), "through");
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    // A folder that does not exist makes finish report an error, here with a value other than 0.
    EXPECT_NE(FolderOfFilesWrite::finish(root.path() + "/missing"), 0);
}

TEST_F(FilesTest, AFolderOfFilesWriteNamesOnlyWholeFiles)
{
    // umask can be read only by setting it, so it is set to 0 and put back at once. The new-file
    // case needs it: a mask of 022 gives 0666 & ~022 = 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    enum class Before { Nothing, File0640, Folder };
    struct Case {
        const char* what;
        Before before;
        bool fullDisk;
        int failure;
        QByteArray left; // what the name holds afterwards; empty: nothing
        mode_t mode;
    };
    // The full-disk rows write the three bytes of "new" under FullDisk(2) and must fail with
    // EFBIG. The row with an earlier file must then still hold "old" with its mode.
    const Case cases[] = {
        { "a new name", Before::Nothing, false, 0, "new", mode_t(0666 & ~mask) },
        { "a file replaced keeps its permissions", Before::File0640, false, 0, "new", 0640 },
        { "a folder at the name stays", Before::Folder, false, EISDIR, {}, 0 },
        { "a full disk names nothing", Before::Nothing, true, EFBIG, {}, 0 },
        { "a full disk keeps the old file", Before::File0640, true, EFBIG, "old", 0640 },
    };
    // A write takes its way by what the last write on the thread met: each
    // case is run after a write to a free name and after one to a taken
    // name.
    const auto afterAWriteTo = [this](bool taken) {
        // Removing the file first makes the name free whatever the round before left. For a taken
        // name it is then written once before the FolderOfFilesWrite begins, so only the second
        // write counts as part of it.
        const QString other = root.path() + "/other.gif";
        QFile::remove(other);
        if (taken)
            ASSERT_EQ(replaceFileAtomically(other, "other"), 0);
        FolderOfFilesWrite writes;
        ASSERT_EQ(replaceFileAtomically(other, "other"), 0);
    };
    for (const bool afterTaken : { false, true }) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(afterTaken ? "after a taken name" : "after a free name");
            afterAWriteTo(afterTaken);
            // A folder of its own for each run, so that the listing at the end shows this run's
            // leftovers alone.
            QTemporaryDir folder(root.path() + "/site-XXXXXX");
            const QString path = folder.path() + "/picture.gif";
            if (c.before == Before::File0640) {
                ASSERT_EQ(replaceFileAtomically(path, "old"), 0);
                ::chmod(QFile::encodeName(path).constData(), 0640);
            } else if (c.before == Before::Folder) {
                ASSERT_TRUE(QDir().mkdir(path));
            }
            int failure = -1;
            {
                FolderOfFilesWrite writes;
                // Filled only for the full-disk cases. Being declared after writes, it is
                // destroyed first, and both are gone before the results are read.
                std::optional<test::FullDisk> full;
                if (c.fullDisk)
                    full.emplace(2);
                failure = replaceFileAtomically(path, "new");
            }
            EXPECT_EQ(failure, c.failure) << systemErrorText(failure).toStdString();
            if (!c.left.isEmpty()) {
                EXPECT_EQ(readAll(path), c.left);
                EXPECT_EQ(modeOf(path), c.mode);
            } else {
                // An empty left covers two outcomes: the folder that was there is still a folder,
                // or there is nothing at all.
                EXPECT_EQ(QFileInfo(path).isDir(), c.before == Before::Folder);
            }
            // Hidden names are listed too, because marked temporaries begin with a dot.
            const QStringList names = QDir(folder.path())
                                          .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            // The list is empty only when nothing was there before and nothing was written. The
            // folder case also has an empty left, but its name is still listed.
            EXPECT_EQ(names, c.before == Before::Nothing && c.left.isEmpty() ? QStringList {} : QStringList { "picture.gif" })
                << "no temporary stays beside it";
        }
    }
}

TEST_F(FilesTest, TemporariesCarryAMarkedNameThatNoOtherNameMatches)
{
    // The path keeps its folder; the name gets a leading dot, the mark, the kind and six places to
    // fill in. A bare name without a folder works the same way.
    const QString pattern = markedTemporaryTemplate(root.path() + "/Plan.moldra", "tmp");
    EXPECT_EQ(pattern, root.path() + "/.Plan.moldra.~moldra-tmp-XXXXXX");
    EXPECT_EQ(markedTemporaryTemplate("Plan.moldra", "new"), ".Plan.moldra.~moldra-new-XXXXXX");
    // The ending has to be six letters or digits: a1B2c is too short, a1B2c3d too long, and a1B2-3
    // contains a hyphen. The kind and the file name must match as well, so "new" is not taken for
    // "tmp".
    EXPECT_TRUE(isMarkedTemporaryName(".Plan.moldra.~moldra-tmp-a1B2c3", "Plan.moldra", "tmp"));
    // What a user names a file is never taken for one.
    for (const char* name : { "Plan.moldra.backup", "Plan.moldra.export", "Plan.moldra.a1B2c3", ".Plan.moldra.new-backup",
             ".Plan.moldra.~moldra-tmp-a1B2c", ".Plan.moldra.~moldra-tmp-a1B2c3d", ".Plan.moldra.~moldra-new-a1B2c3",
             ".Plan.moldra.~moldra-tmp-a1B2-3", ".Other.moldra.~moldra-tmp-a1B2c3" })
        EXPECT_FALSE(isMarkedTemporaryName(name, "Plan.moldra", "tmp")) << name;
}

TEST_F(FilesTest, ANewFileIsWrittenWholeAndNeverOverAnother)
{
    const QString path = root.path() + "/new.moldraFX";
    ASSERT_EQ(createFileAtomically(path, "first"), 0);
    EXPECT_EQ(readAll(path), "first");
    // The name is taken now: nothing is replaced, and no temporary stays.
    EXPECT_EQ(createFileAtomically(path, "second"), EEXIST);
    EXPECT_EQ(readAll(path), "first");
    // The link points to nothing, yet its name is taken. Following it would create the file
    // "elsewhere", which the next check rules out.
    ASSERT_TRUE(QFile::link(root.path() + "/elsewhere", root.path() + "/link.moldraFX"));
    EXPECT_EQ(createFileAtomically(root.path() + "/link.moldraFX", "x"), EEXIST);
    EXPECT_FALSE(QFileInfo::exists(root.path() + "/elsewhere"));
    // Hidden is needed to see dotted temporaries, and System because Qt otherwise leaves broken
    // links out of the listing.
    EXPECT_EQ(QDir(root.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
        (QStringList { "link.moldraFX", "new.moldraFX" }));
    // A write that fails leaves nothing under the name.
    {
        test::FullDisk full(2);
        EXPECT_EQ(createFileAtomically(root.path() + "/large.moldraFX", "too large"), EFBIG);
    }
    EXPECT_EQ(QDir(root.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
        (QStringList { "link.moldraFX", "new.moldraFX" }));
}

TEST_F(FilesTest, OnlyRegularFilesWithinTheLimitAreRead)
{
    const QString file = root.path() + "/file";
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Eight bytes, so the limits below test the boundary: 8 is still read, 7 is too large.
    f.write("12345678");
    f.close();
    const QString fifo = root.path() + "/fifo";
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString linkToFile = root.path() + "/link";
    ASSERT_TRUE(QFile::link(file, linkToFile));
    using S = RegularFileRead::Status;
    struct Case {
        QString path;
        qint64 limit;
        S status;
    };
    const Case cases[] = {
        {file, 8, S::Read},
        {linkToFile, 8, S::Read},
        {file, 7, S::TooLarge},
        {fifo, 100, S::NotRegular}, // never waits for a writer
        {"/dev/zero", 100, S::NotRegular},
        {root.path(), 100, S::NotRegular},
        {root.path() + "/missing", 100, S::Missing},
        {QString(), 100, S::Missing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // A symlink to a regular file is followed and read. Devices and folders are told apart
        // from a missing path, and an empty path counts as missing.
        const RegularFileRead read = readRegularFile(c.path, c.limit);
        EXPECT_EQ(read.status, c.status);
        // Any status other than Read comes with no data, so a file over the limit does not give
        // its first bytes.
        EXPECT_EQ(read.data, c.status == S::Read ? QByteArray("12345678") : QByteArray());
    }
}

TEST_F(FilesTest, ExchangeSwapsTwoFoldersInOneStep)
{
    const QString a = root.path() + "/a";
    const QString b = root.path() + "/b";
    ASSERT_TRUE(QDir().mkdir(a));
    ASSERT_TRUE(QDir().mkdir(b));
    // The folders are otherwise alike, so this file shows which is which: after the swap it is
    // found under b.
    QFile mark(a + "/mark");
    ASSERT_TRUE(mark.open(QIODevice::WriteOnly));
    mark.close();
    int error = 0;
    const ExchangeResult result = exchangePaths(a, b, &error);
    // Not every file system can swap two names in one step, so lack of support skips the test,
    // while a real failure still fails it.
    if (result == ExchangeResult::Unsupported)
        GTEST_SKIP() << "this file system cannot swap";
    ASSERT_EQ(result, ExchangeResult::Exchanged) << systemErrorText(error).toStdString();
    EXPECT_TRUE(QFileInfo::exists(b + "/mark"));
    EXPECT_FALSE(QFileInfo::exists(a + "/mark"));
    // Both paths must exist: with one missing, the call fails and hands back the errno value.
    EXPECT_EQ(exchangePaths(a, root.path() + "/missing", &error), ExchangeResult::Failed);
    EXPECT_EQ(error, ENOENT);
}

TEST(SafeChildPath, KeepsNamesInsideTheirFolder)
{
    struct Case {
        QString name;
        std::optional<QString> expected;
    };
    // Only the exact names "." and ".." are refused, so "..hidden" is allowed, while a slash
    // anywhere rules a name out. The null character matters because system calls end a path there
    // and would see just "nul".
    const Case cases[] = {
        {"Untitled_1.moldra", QString("/lib/Untitled_1.moldra")},
        {"page title with spaces", QString("/lib/page title with spaces")},
        {"..hidden", QString("/lib/..hidden")},
        {".", std::nullopt},
        {"..", std::nullopt},
        {"", std::nullopt},
        {"a/b", std::nullopt},
        {"/etc/passwd", std::nullopt},
        {"../../etc/passwd", std::nullopt},
        {QString("nul") + QChar(0) + "x", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(safeChildPath("/lib", c.name), c.expected) << c.name.toStdString();
    // A folder given with a trailing slash does not lead to a double one.
    EXPECT_EQ(safeChildPath("/lib/", "x"), QString("/lib/x"));
}

} // namespace
} // namespace moldra
