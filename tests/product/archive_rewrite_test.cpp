// The archives the program ships and the fuzz targets start from, read and
// written again: the bytes written must stay those the table in
// data/rewritten_archives.txt records, so that a change to how fields and
// flag words are stored cannot alter what a saved document holds.
//
// Each line of the table names a file (relative to the source tree), how it
// is read ("document": as the product opens a document; "object": as one
// archived object) and the SHA-256 of what is written again, or "unread"
// where the file is refused. Run with MOLDRA_WRITE_REWRITE_TABLE=<file> to
// write the table for every such file in the tree.
#include "product/document_typhra_fixture.h"

#include "platform/archiver.h"
#include "platform/unarchiver.h"

#include "test_data_dir.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSaveFile>

#include <gtest/gtest.h>

namespace moldra::test {
namespace {

const QString sourceTree = QStringLiteral(MOLDRA_TEST_DATA_DIR "/../../..");

struct Rewrite {
    QString file;
    QString reading;
    QByteArray digest;
};

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray digestOf(const QByteArray& written)
{
    if (written.isEmpty())
        return QByteArrayLiteral("unread");
    return QCryptographicHash::hash(written, QCryptographicHash::Sha256).toHex();
}

// What the product writes for a document it opened from these bytes.
QByteArray documentRewritten(const QByteArray& bytes)
{
    std::shared_ptr<DocumentTyphra> document = DocumentKestrin::newNoWindow<DocumentTyphra>();
    Rect frame;
    if (!document->loadDocumentFrameSize(bytes, &frame))
        return {};
    return document->archiveData();
}

QByteArray objectRewritten(const QByteArray& bytes)
{
    try {
        const ObjectPtr root = Unarchiver::unarchiveObjectWithData(bytes);
        return root ? Archiver::archivedDataWithRootObject(root) : QByteArray();
    } catch (const ArchiveError&) {
        return {};
    }
}

QByteArray rewrittenDigest(const QString& file, const QString& reading)
{
    const QByteArray bytes = readFile(QDir(sourceTree).filePath(file));
    return digestOf(reading == QLatin1String("document") ? documentRewritten(bytes) : objectRewritten(bytes));
}

std::vector<Rewrite> recordedTable()
{
    std::vector<Rewrite> table;
    const QList<QByteArray> lines = readFile(QStringLiteral(MOLDRA_TEST_DATA_DIR "/rewritten_archives.txt")).split('\n');
    for (const QByteArray& line : lines) {
        // The file name may hold spaces: the reading and the digest are the
        // last two words.
        const qsizetype last = line.lastIndexOf(' ');
        const qsizetype middle = last > 0 ? line.lastIndexOf(' ', last - 1) : -1;
        if (middle <= 0)
            continue;
        table.push_back({ QString::fromUtf8(line.left(middle)), QString::fromUtf8(line.mid(middle + 1, last - middle - 1)),
            line.mid(last + 1) });
    }
    return table;
}

// Every file the table covers: the shipped documents and art, and the seeds
// of the fuzz targets that read archives.
std::vector<std::pair<QString, QString>> filesInTree()
{
    std::vector<std::pair<QString, QString>> files;
    const QDir tree(sourceTree);
    QDirIterator shipped(tree.filePath(QStringLiteral("resources")), QDir::Files, QDirIterator::Subdirectories);
    while (shipped.hasNext()) {
        const QString path = shipped.next();
        if (path.endsWith(QLatin1String(".moldra/document.moldra")))
            files.emplace_back(tree.relativeFilePath(path), QStringLiteral("document"));
        else if (path.endsWith(QLatin1String(".moldraImage")))
            files.emplace_back(tree.relativeFilePath(path), QStringLiteral("object"));
    }
    QDirIterator seeds(tree.filePath(QStringLiteral("tests/fuzz/corpus")), QDir::Files, QDirIterator::Subdirectories);
    while (seeds.hasNext()) {
        const QString path = tree.relativeFilePath(seeds.next());
        if (path.contains(QLatin1String("/app_document/")))
            files.emplace_back(path, QStringLiteral("document"));
        else if (path.contains(QLatin1String("/app_")) || path.contains(QLatin1String("/platform_unarchiver/")))
            files.emplace_back(path, QStringLiteral("object"));
    }
    std::sort(files.begin(), files.end());
    return files;
}

class ArchiveRewriteTest : public TyphraDocumentTest { };

// The rewriting itself, in a process of its own (the test below starts it):
// what a document records depends on state the other tests of a run leave
// behind, such as the graphic identifier counter.
void checkRewrittenArchives()
{
    if (const QByteArray target = qgetenv("MOLDRA_WRITE_REWRITE_TABLE"); !target.isEmpty()) {
        QSaveFile out(QString::fromLocal8Bit(target));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        for (const auto& [file, reading] : filesInTree())
            out.write(file.toUtf8() + ' ' + reading.toUtf8() + ' ' + rewrittenDigest(file, reading) + '\n');
        ASSERT_TRUE(out.commit());
        return;
    }
    const std::vector<Rewrite> table = recordedTable();
    ASSERT_FALSE(table.empty());
    int documentsRead = 0;
    for (const Rewrite& entry : table) {
        SCOPED_TRACE(entry.file.toStdString());
        ASSERT_TRUE(QFile::exists(QDir(sourceTree).filePath(entry.file)));
        EXPECT_EQ(rewrittenDigest(entry.file, entry.reading), entry.digest);
        documentsRead += entry.reading == QLatin1String("document") && entry.digest != "unread";
    }
    // The table is no list of refusals: the shipped documents read.
    EXPECT_GE(documentsRead, 8);
}

TEST_F(ArchiveRewriteTest, ShippedDocumentsAndSeedsAreWrittenAgainByteForByte)
{
    if (qEnvironmentVariableIsSet("MOLDRA_REWRITE_CHILD")) {
        checkRewrittenArchives();
        return;
    }
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MOLDRA_REWRITE_CHILD"), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--gtest_filter=ArchiveRewriteTest.ShippedDocumentsAndSeedsAreWrittenAgainByteForByte") });
    ASSERT_TRUE(child.waitForFinished(600000));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
}

} // namespace
} // namespace moldra::test
