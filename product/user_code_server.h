// The PostScript server that runs the code of the PostScript windows.
//
// The user's code is the one PostScript the program runs on purpose without
// knowing what it does, so it gets a server process of its own, never one of
// the pages' pool: whatever a run defines, breaks or hangs reaches no page.
// The server is always started with the server's own sandbox (-dSAFER, no
// file writes), a time limit per run and a cap on its memory.
//
// A run happens on a thread of this object's, so the event loop never waits
// for it: windows stay live, typing goes on, pages redraw. One run at a
// time; stop() ends the server of the run in progress at once. Every run
// leaves its server behind: PostScript lets a job change what outlives its
// restore (global VM, a font defined there, a resource), which cannot be
// told from the outside, so once a run has ended its server is ended too.
//
// Loading the interpreter takes longer than a small run, so while the
// windows are open one untouched server is kept waiting, started in the
// background by a thread of its own: when the windows open (startAhead),
// and again when a run has ended or was stopped, never while one runs (it
// would take the run's processor time). Before it waits, it renders a page
// of the program's own, inside save and restore, so that what a fresh
// interpreter sets up on its first page is done before the user's run.
// endAhead ends it, or the one being started, when the windows close.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QPointer>
#include <QSizeF>
#include <QString>

#include <functional>

class QObject;

namespace moldra {

class UserCodeServer {
public:
    // The one server of the program, made on first use and never destroyed
    // (its thread may be waiting for a server when the program ends).
    static UserCodeServer& shared();

    struct Request {
        // The whole job, run on an opaque white page.
        QByteArray postScript;
        // The page in points, rendered at 72 dots an inch (its raster's
        // sides rounded up to whole pixels).
        QSizeF pageSize;
        // How long a server may take to start, in milliseconds.
        int startTimeoutMs = 60000;
        // How long the job may run, in milliseconds; 0: timeLimitMs().
        int timeLimitMs = 0;
    };

    enum class Ending {
        Finished,        // the job ran to its end
        PostScriptError, // the job raised an error: errorName
        Stopped,         // stop() ended it
        TimeLimit,       // it ran past timeLimitMs()
        NoServer,        // no server could be started
        ServerFailed,    // the server died or went unusable during the run
    };

    struct Outcome {
        Ending ending = Ending::Finished;
        // Finished and PostScriptError: the page as the job left it.
        QImage picture;
        // What the job printed.
        QByteArray output;
        // Finished and PostScriptError: the milliseconds the server took
        // for the job, from the job sent to its page answered.
        int runMs = 0;
        QString errorName;
        // The command that raised the error, as the server reports it.
        QString offendingCommand;
        // What went wrong, in words, for every ending but Finished.
        QString message;
    };
    using Completion = std::function<void(const Outcome&)>;

    // Starts a run; `done` is called on the GUI thread when it has ended,
    // unless `receiver` is gone by then. False, and nothing done, while
    // another run is in progress.
    bool run(Request request, QObject* receiver, Completion done);
    // A run is in progress (from run() until its completion was called).
    bool isRunning() const { return running_; }
    // Ends the run in progress at once; it ends Stopped.
    void stop();

    // Keeps a server waiting for the next run from now on, started in the
    // background (within `startTimeoutMs`) and made ready for a page of
    // `pageSize` (later, of the last run's); returns at once.
    void startAhead(int startTimeoutMs, QSizeF pageSize);
    // Ends the waiting server, or stops the one being started, and starts
    // no more until the next startAhead or run; waits up to `waitMs` for
    // the starter to have ended what it was starting.
    void endAhead(int waitMs = 0);
    // endAhead on the server when one was made (at quit, and by tests).
    static void endAheadIfAny(int waitMs = 0);

    // The time limit of a run and the address space a server may take.
    static constexpr int defaultTimeLimitMs = 30000;
    static constexpr int memoryLimitMB = 512;
    int timeLimitMs() const;
    // Tests shorten the time limit and start servers from elsewhere; an
    // empty path starts the program's own server again.
    void setTimeLimitMsForTests(int milliseconds);
    void setServerPathForTests(const QString& path);
    // Servers started so far; the process of the server that waits for the
    // next run (0 while none does). For tests and benchmarks.
    int serverStarts() const;
    qint64 readyServerProcessId() const;
    // Waits (running the event loop) until the thread is idle with a server
    // ready for the next run, or the time is up. For tests and benchmarks.
    bool waitUntilReady(int milliseconds);

    UserCodeServer(const UserCodeServer&) = delete;
    UserCodeServer& operator=(const UserCodeServer&) = delete;

private:
    UserCodeServer();
    ~UserCodeServer();
    struct Worker;

    static UserCodeServer* instance;
    Worker* worker_;
    bool running_ = false;
    // Receives the outcomes on the GUI thread.
    QObject* notifier_;
};

} // namespace moldra
