// Files made and written on threads of their own, so that the caller makes
// the next file's contents while earlier ones are encoded and written (an
// animation's frames: the next frame renders while the last is encoded,
// written and flushed to the disk; a web export's images: the next graphic
// is drawn while the last ones are encoded and written).
//
// Each file is made by a function run on a writing thread and written with
// writeFileAtomically: a temporary in the same folder, flushed to the disk and
// renamed into place, so no file ever stands half written under its name.
// Files are numbered from 0 in the order they are handed over. A bounded
// number is in hand at once (being written or waiting for a thread): handing
// over one more waits for room, which keeps the memory flat however many
// files a run writes.
//
// By default one file is in hand at a time and the first failure stops the
// rest: no file handed over after it is written, and the failure is
// answered, with the file it befell, at the next hand-over or at `finish`.
// A writer that goes on after failures keeps each file's failure instead.
//
// The writing threads are the program's own, kept between runs: a thread
// sets up its own caches the first time it draws (Qt keeps fonts and their
// engines per thread), and a thread kept for the next run keeps them. A
// writer borrows threads for its life and gives them back when it ends.
#pragma once

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

namespace moldra {

class BackgroundFileWrites {
public:
    // Makes a file's contents on the writing thread: null data with the
    // reason in `error` when it cannot.
    using Maker = std::function<QByteArray(QString* error)>;

    struct Settings {
        // Threads that make and write files side by side.
        int threads = 1;
        // Files that may wait for a thread, beyond one a thread, before a
        // hand-over waits.
        int waiting = 0;
        // Every file is written whatever befell the others, and each
        // failure kept (failureOf); else the first stops the rest.
        bool goOnAfterFailures = false;
        // Each thread writes as in a FolderOfFilesWrite: a link found at a
        // file's name is replaced, never followed, and the flush to the disk
        // is left to FolderOfFilesWrite::finish.
        bool folderOfFiles = false;
    };

    struct Failure {
        qsizetype number = -1; // in hand-over order, from 0
        QString path;
        QString reason; // the path named in it, with the system's own words
    };

    BackgroundFileWrites();
    explicit BackgroundFileWrites(const Settings& settings);
    // Waits for the files in hand.
    ~BackgroundFileWrites();
    BackgroundFileWrites(const BackgroundFileWrites&) = delete;
    BackgroundFileWrites& operator=(const BackgroundFileWrites&) = delete;

    // Waits for room; then, unless an earlier file failed and failures stop
    // the rest, hands `make`'s data for `path` over as file number
    // `handedOver()` and answers true; else hands over nothing and answers
    // false (failedPath and failure say why).
    bool write(const QString& path, Maker make);
    // Waits for every file handed over: true when all were written.
    bool finish();
    // Drops the files not yet begun and waits for those being written (a
    // stopped run: nothing stays half written, nothing more is begun).
    void drop();

    // How many files were handed over: the number the next one takes.
    qsizetype handedOver() const { return handedOver_; }

    // After finish or drop: the file whose write failed first in hand-over
    // order, and the reason; empty while none failed.
    const QString& failedPath() const;
    const QString& failure() const;
    // After finish or drop: file `number`'s failure, or none when it was
    // written (or dropped).
    const Failure* failureOf(qsizetype number) const;

private:
    struct Job {
        qsizetype number;
        QString path;
        Maker make;
    };
    static Failure run(Job& job);
    void work();
    // The loop of a writing thread, until the writer closes.
    void serve();
    // A thread borrowed is back, ready for another writer.
    void givenBack();
    // With the lock held: until nothing is in hand.
    void waitUntilIdle(std::unique_lock<std::mutex>& lock);
    void record(Failure&& failure);

    const Settings settings_;
    std::mutex mutex_;
    std::condition_variable jobsCame_;
    std::condition_variable jobDone_;
    std::deque<Job> waiting_;
    int busy_ = 0;
    bool closing_ = false;
    // Threads borrowed and not yet given back.
    int threads_ = 0;
    std::condition_variable threadGiven_;
    qsizetype handedOver_ = 0;
    // Kept in hand-over order once settled.
    std::vector<Failure> failures_;
    const QString none_;
};

} // namespace moldra
