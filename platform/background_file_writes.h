// Files written one after another on a thread of their own, so that the
// caller makes the next file's contents while one is encoded and written
// (an animation's frames: the next frame renders while the last is encoded,
// written and flushed to the disk).
//
// Each file is made by a function run on the writing thread and written with
// writeFileAtomically: a temporary in the same folder, flushed to the disk and
// renamed into place, so no file ever stands half written under its name.
// One file is in hand at a time: handing over the next waits for it, which
// keeps the memory flat however many files a run writes. The first failure
// stops the rest: no file handed over after it is written, and the failure is
// answered, with the file it befell, at the next hand-over or at `finish`.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <future>

namespace moldra {

class BackgroundFileWrites {
public:
    // Makes a file's contents on the writing thread: null data with the
    // reason in `error` when it cannot.
    using Maker = std::function<QByteArray(QString* error)>;

    BackgroundFileWrites() = default;
    // Waits for the file in hand.
    ~BackgroundFileWrites();
    BackgroundFileWrites(const BackgroundFileWrites&) = delete;
    BackgroundFileWrites& operator=(const BackgroundFileWrites&) = delete;

    // Waits for the file handed over before; when every file so far was
    // written, starts writing `make`'s data to `path` and answers true, else
    // starts nothing and answers false (failedPath and failure say why).
    bool write(const QString& path, Maker make);
    // Waits for the file in hand: true when every file was written.
    bool finish();

    // The file whose write failed first, and the reason (the path named in
    // it, with the system's own words); empty while none failed.
    const QString& failedPath() const { return failedPath_; }
    const QString& failure() const { return failure_; }

private:
    struct Outcome {
        QString path;
        QString error; // empty when written
    };
    std::future<Outcome> inHand_;
    QString failedPath_;
    QString failure_;
};

} // namespace moldra
