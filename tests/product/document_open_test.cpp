// Opening reads only regular files no larger than a document may be, and
// refuses anything else with the alert before reading it.
#include "product/document_typhra_fixture.h"

#include "product/document_lookup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace moldra::test {
namespace {

// Bytes this process has read so far (all its threads).
qint64 bytesReadSoFar()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
}

class DocumentOpenTest : public TyphraDocumentTest { };

TEST_F(DocumentOpenTest, SpecialAndOversizedFilesAreRefusedUnread)
{
    const auto fifo = [](const QString& file) { return ::mkfifo(QFile::encodeName(file).constData(), 0600) == 0; };
    const auto deviceLink = [](const QString& file) { return QFile::link(QStringLiteral("/dev/zero"), file); };
    const auto tooLarge = [](const QString& file) {
        // Sparse: as large as stated, without the disk space.
        const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        const bool sized = fd >= 0 && ::ftruncate(fd, DocumentKestrin::largestDocumentFile + 1) == 0;
        if (fd >= 0)
            ::close(fd);
        return sized;
    };
    struct Case {
        const char* what;
        std::function<bool(const QString&)> make;
    };
    const Case cases[] = {
        { "a FIFO", fifo },
        { "a link to a device that never ends", deviceLink },
        { "a file larger than a document may be", tooLarge },
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = path(QStringLiteral("Special%1.moldra").arg(++n));
        ASSERT_TRUE(QDir().mkdir(folder));
        const QString archive = QDir(folder).filePath(QStringLiteral("document.moldra"));
        ASSERT_TRUE(c.make(archive));
        // Through the folder, and naming the file itself.
        for (const QString& opened : { folder, archive }) {
            const qint64 before = bytesReadSoFar();
            alertTitle.clear();
            answerAlert("AlertDefaultButton");
            EXPECT_EQ(open(opened), nullptr);
            EXPECT_EQ(alertTitle, QStringLiteral("Open"));
            EXPECT_EQ(alertMessage, QStringLiteral("Can't open file."));
            EXPECT_LT(bytesReadSoFar() - before, qint64(16) << 20);
        }
    }

    // A link to a regular document is followed.
    const QString real = writeDocument(QStringLiteral("Real"), archive(ArchiveSpec()));
    const QString linked = path(QStringLiteral("Linked.moldra"));
    ASSERT_TRUE(QDir().mkdir(linked));
    ASSERT_TRUE(QFile::link(QDir(real).filePath(QStringLiteral("document.moldra")),
        QDir(linked).filePath(QStringLiteral("document.moldra"))));
    std::shared_ptr<DocumentTyphra> document = open(linked);
    ASSERT_TRUE(document);
    EXPECT_EQ(graphicCounts(*document), std::vector<int> { 1 });
}

TEST_F(DocumentOpenTest, MissingDocumentWithNothingLeftOpensNothingSilently)
{
    const int before = alertsAnswered;
    EXPECT_EQ(open(path(QStringLiteral("Nowhere.moldra"))), nullptr);
    EXPECT_EQ(alertsAnswered, before);
}

TEST_F(DocumentOpenTest, MissingDocumentOpensItsBackupWhenNothingNewerIsLeft)
{
    // A hidden new folder without an archive (a save killed while writing)
    // is passed over for the backup.
    writeDocument(QStringLiteral("Gone~"), archive(ArchiveSpec { .pages = { PageSpec { .rectangles = 4 } } }));
    ASSERT_TRUE(QDir().mkdir(path(QStringLiteral(".Gone.moldra.~moldra-new-abc123"))));
    // As the program opens a document it is given by name.
    answerAlert("AlertDefaultButton");
    const auto document = std::dynamic_pointer_cast<DocumentTyphra>(openDocument(path(QStringLiteral("Gone")), true));
    ASSERT_TRUE(document);
    EXPECT_EQ(graphicCounts(*document), std::vector<int> { 4 });
    EXPECT_EQ(document->filename(), path(QStringLiteral("Gone.moldra")));
    EXPECT_TRUE(alertMessage.contains(path(QStringLiteral("Gone~.moldra")))) << alertMessage.toStdString();
}

} // namespace
} // namespace moldra::test
