// Files written on several threads: failures kept in hand-over order
// whichever thread meets them first, links in a folder of files replaced on
// every thread, a drop that begins nothing more and waits for what is
// being written, and threads kept from one writer to the next.
#include "platform/background_file_writes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <latch>
#include <thread>

namespace moldra {
namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// What an atomic write may have left beside the files: its temporaries.
QStringList temporariesIn(const QString& folder)
{
    return QDir(folder).entryList({ QStringLiteral("*~moldra-tmp-*") }, QDir::Files | QDir::Hidden | QDir::System);
}

BackgroundFileWrites::Settings goingOn(int threads, int waiting)
{
    BackgroundFileWrites::Settings settings;
    settings.threads = threads;
    settings.waiting = waiting;
    settings.goOnAfterFailures = true;
    settings.folderOfFiles = true;
    return settings;
}

TEST(BackgroundFileWrites, ThreadsThatGoOnKeepEveryFailureInHandOverOrderAndFollowNoLink)
{
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("site"));
    const QString outside = root.filePath(QStringLiteral("outside"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile keep(outside);
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly) && keep.write("precious") == 8);
    keep.close();
    auto file = [&folder](int n) { return QDir(folder).filePath(QStringLiteral("f%1.gif").arg(n)); };
    // f2 and f5 are names taken by folders, f3 cannot be made, f6 is a link
    // to a file outside.
    ASSERT_TRUE(QDir().mkpath(file(2)) && QDir().mkpath(file(5)));
    ASSERT_TRUE(QFile::link(outside, file(6)));

    BackgroundFileWrites writes(goingOn(3, 2));
    for (int n = 0; n < 8; ++n) {
        EXPECT_EQ(writes.handedOver(), n);
        ASSERT_TRUE(writes.write(file(n), [n](QString* why) {
            if (n == 2) // met late: later failures come first in time
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (n == 3) {
                *why = QStringLiteral("It cannot be encoded.");
                return QByteArray();
            }
            return QByteArray("file ") + QByteArray::number(n);
        }));
    }
    EXPECT_FALSE(writes.finish());
    EXPECT_EQ(writes.failedPath(), file(2));
    EXPECT_TRUE(writes.failure().contains(file(2))) << writes.failure().toStdString();
    EXPECT_TRUE(writes.failure().contains(QLatin1String("Is a directory"))) << writes.failure().toStdString();
    for (int n = 0; n < 8; ++n) {
        SCOPED_TRACE(n);
        const BackgroundFileWrites::Failure* failed = writes.failureOf(n);
        if (n == 2 || n == 3 || n == 5) {
            ASSERT_NE(failed, nullptr);
            EXPECT_EQ(failed->number, n);
            EXPECT_EQ(failed->path, file(n));
            if (n == 3)
                EXPECT_EQ(failed->reason, QStringLiteral("It cannot be encoded."));
            continue;
        }
        EXPECT_EQ(failed, nullptr);
        EXPECT_FALSE(QFileInfo(file(n)).isSymLink());
        EXPECT_EQ(readAll(file(n)), QByteArray("file ") + QByteArray::number(n));
    }
    EXPECT_EQ(readAll(outside), QByteArray("precious"));
    EXPECT_TRUE(temporariesIn(folder).isEmpty());
}

TEST(BackgroundFileWrites, DropBeginsNothingMoreAndWaitsForTheFilesBeingWritten)
{
    QTemporaryDir root;
    auto file = [&root](int n) { return root.filePath(QStringLiteral("f%1.jpg").arg(n)); };
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    std::atomic<int> begun = 0;
    BackgroundFileWrites writes(goingOn(2, 4));
    for (int n = 0; n < 6; ++n)
        ASSERT_TRUE(writes.write(file(n), [n, released, &begun](QString*) {
            ++begun;
            released.wait();
            return QByteArray(100000, char('a' + n));
        }));
    while (begun < 2)
        std::this_thread::yield();
    std::thread releaser([&release] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        release.set_value();
    });
    writes.drop();
    // Both files being written stand whole once drop answers; none waiting
    // was begun.
    EXPECT_EQ(begun, 2);
    EXPECT_EQ(readAll(file(0)), QByteArray(100000, 'a'));
    EXPECT_EQ(readAll(file(1)), QByteArray(100000, 'b'));
    for (int n = 2; n < 6; ++n)
        EXPECT_FALSE(QFileInfo::exists(file(n))) << n;
    EXPECT_TRUE(temporariesIn(root.path()).isEmpty());
    EXPECT_EQ(writes.failureOf(0), nullptr);
    releaser.join();
}

// Set on a writing thread by the first writer below: a thread kept for the
// next writer still has it.
thread_local bool servedAnEarlierWriter = false;

TEST(BackgroundFileWrites, TheNextWriterRunsOnAThreadKeptFromTheLastWithoutItsFolderRules)
{
    QTemporaryDir root;
    auto file = [&root](int n) { return root.filePath(QStringLiteral("f%1.gif").arg(n)); };
    // More threads than any earlier writer here took, all busy at once: the
    // kept threads are then all this writer's.
    constexpr int threads = 16;
    {
        std::latch allBusy(threads);
        BackgroundFileWrites folder(goingOn(threads, 0));
        for (int n = 0; n < threads; ++n)
            ASSERT_TRUE(folder.write(file(n), [&allBusy](QString*) {
                allBusy.arrive_and_wait();
                servedAnEarlierWriter = true;
                return QByteArray("in the folder");
            }));
        ASSERT_TRUE(folder.finish());
    }
    // A plain writer writes through a link at the file's name, where the
    // folder's writer replaced it.
    const QString outside = root.filePath(QStringLiteral("outside"));
    QFile target(outside);
    ASSERT_TRUE(target.open(QIODevice::WriteOnly) && target.write("old") == 3);
    target.close();
    const QString link = root.filePath(QStringLiteral("link.gif"));
    ASSERT_TRUE(QFile::link(outside, link));
    std::atomic<bool> kept = false;
    {
        BackgroundFileWrites plain;
        ASSERT_TRUE(plain.write(link, [&kept](QString*) {
            kept = servedAnEarlierWriter;
            return QByteArray("new");
        }));
        ASSERT_TRUE(plain.finish());
    }
    EXPECT_TRUE(kept);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readAll(outside), QByteArray("new"));
}

} // namespace
} // namespace moldra
