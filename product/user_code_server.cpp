#include "product/user_code_server.h"

#include "platform/ps_server_client.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <limits>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace moldra {

struct UserCodeServer::Worker {
    struct Task {
        Request request;
        std::function<void(Outcome)> deliver;
    };

    std::mutex mutex;
    std::condition_variable wake;
    // The starter's, and the runs' waiting for the server it starts.
    std::condition_variable spareChanged;
    std::optional<Task> pending;
    bool busy = false;
    // Empty: the program's own server.
    QString serverPath;

    // The server started ahead for the next run: `spare` once it is ready,
    // `starting` while the starter brings one up (`startingClient`, so that
    // closing the windows can end it at once; `startAbandoned` once it
    // did). `wantSpare` while the windows are open; `spareFailed` when the
    // last one would not start (the next run then tries itself, and
    // reports why).
    std::unique_ptr<PSServerClient> spare;
    QString sparePath;
    bool starting = false;
    PSServerClient* startingClient = nullptr;
    bool startAbandoned = false;
    bool wantSpare = false;
    bool spareFailed = false;
    int startTimeoutMs = 60000;
    // The page the next run is likely to have: the last run's.
    QSizeF warmPageSize { 612, 792 };
    // The client of the run in progress, for stop().
    PSServerClient* current = nullptr;

    std::atomic<bool> stopAsked { false };
    std::atomic<int> timeLimit { defaultTimeLimitMs };
    std::atomic<int> starts { 0 };
    std::atomic<qint64> readyPid { 0 };

    Worker()
    {
        // The program may end while the threads wait; they hold nothing that
        // needs tearing down (a server ends with the program's socket).
        std::thread([this] { loop(); }).detach();
        std::thread([this] { startSpares(); }).detach();
    }

    std::unique_ptr<PSServerClient> newClient(const QString& path, int startTimeout)
    {
        auto client = std::make_unique<PSServerClient>(path);
        client->setMemoryLimitMB(memoryLimitMB);
        client->setStartTimeout(startTimeout);
        return client;
    }

    // The starter's thread: keeps one server ready while one is wanted, so
    // that no run waits for the interpreter to load. It starts one only
    // while no run is in progress or asked for: loading an interpreter
    // beside a run would slow the run down, on a busy machine by as much as
    // the run itself takes. So the next server starts when the windows
    // open and when a run has ended or was stopped.
    bool spareToStartLocked() const
    {
        return wantSpare && !spare && !spareFailed && !busy && !pending;
    }

    void startSpares()
    {
        for (;;) {
            QString path;
            int timeout = 0;
            QSizeF page;
            std::unique_ptr<PSServerClient> client;
            {
                std::unique_lock lock(mutex);
                spareChanged.wait(lock, [this] { return spareToStartLocked(); });
                path = serverPath;
                timeout = startTimeoutMs;
                page = warmPageSize;
                client = newClient(path, timeout);
                starting = true;
                startingClient = client.get();
                startAbandoned = false;
            }
            client->start();
            starts += client->startCount();
            // Unless a run waits for it already: the run would wait for
            // the warming up too.
            if (client->isRunning() && !runWaiting())
                warmUp(*client, page, timeout);
            std::unique_lock lock(mutex);
            starting = false;
            startingClient = nullptr;
            if (startAbandoned) {
                // Ended by endAhead while it started: no failure to keep.
                client->kill();
            } else if (!client->isRunning()) {
                spareFailed = true;
            } else if (!wantSpare || path != serverPath) {
                // No longer wanted, or for another program: ended.
                client->kill();
            } else {
                readyPid = client->processId();
                sparePath = path;
                spare = std::move(client);
            }
            spareChanged.notify_all();
        }
    }

    bool runWaiting()
    {
        std::lock_guard lock(mutex);
        return busy || pending;
    }

    // A fresh interpreter sets up much on its first page: the page device
    // at its size, the colour conversions, the first font it loads. A job
    // of the program's own does that in the server started ahead, so that
    // the user's run finds it done; its save and restore leave its local VM
    // as it was, so the run still meets an interpreter no user code touched.
    static void warmUp(PSServerClient& client, QSizeF page, int timeoutMs)
    {
        PSRenderJob job;
        job.postScript = "save 0.5 0.5 1 setrgbcolor 0 0 1 1 rectfill "
                         "/Helvetica findfont 12 scalefont setfont 0 0 moveto (a) show restore";
        job.pageSize = page;
        job.scale = 1.0;
        job.antialias = true;
        job.timeoutMs = timeoutMs;
        client.render(job);
    }

    // The server for a run: the one started ahead (waiting while it
    // starts), or none when none was or it would not start.
    std::unique_ptr<PSServerClient> takeSpare(const QString& path, int startTimeout)
    {
        std::unique_lock lock(mutex);
        if (startTimeout != startTimeoutMs) {
            startTimeoutMs = startTimeout;
            discardSpareLocked();
        }
        if (sparePath != path)
            discardSpareLocked();
        wantSpare = true;
        spareChanged.notify_all();
        while (starting && !stopAsked)
            spareChanged.wait_for(lock, std::chrono::milliseconds(10));
        std::unique_ptr<PSServerClient> taken = std::move(spare);
        readyPid = 0;
        spareFailed = false;
        return taken;
    }

    void discardSpareLocked()
    {
        if (spare) {
            spare->kill();
            spare.reset();
        }
        readyPid = 0;
        spareFailed = false;
    }

    void loop()
    {
        for (;;) {
            Task task;
            QString path;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [this] { return pending.has_value(); });
                task = std::move(*pending);
                pending.reset();
                busy = true;
                path = serverPath;
                warmPageSize = task.request.pageSize;
            }
            std::unique_ptr<PSServerClient> client = stopAsked ? nullptr : takeSpare(path, task.request.startTimeoutMs);
            if (!client)
                client = newClient(path, task.request.startTimeoutMs);
            {
                std::lock_guard lock(mutex);
                current = client.get();
            }
            Outcome outcome = execute(*client, task.request);
            // Every run leaves its server behind; the next one starts now,
            // while the user looks at this run's picture (unless none
            // would start: the next run tries again, and says why).
            client->kill();
            {
                std::lock_guard lock(mutex);
                current = nullptr;
                busy = false;
                if (outcome.ending == Ending::NoServer)
                    spareFailed = true;
            }
            spareChanged.notify_all();
            task.deliver(std::move(outcome));
        }
    }

    Outcome execute(PSServerClient& client, const Request& request)
    {
        Outcome outcome;
        client.clearStopRequest();
        if (stopAsked) {
            outcome.ending = Ending::Stopped;
            return outcome;
        }
        client.setStartTimeout(request.startTimeoutMs);
        if (!client.isRunning()) {
            const PSJobResult started = client.start();
            starts += client.startCount();
            if (started.status == PSJobStatus::Stopped) {
                outcome.ending = Ending::Stopped;
                outcome.message = started.message;
                return outcome;
            }
            if (!client.isRunning()) {
                outcome.ending = Ending::NoServer;
                outcome.message = started.message;
                return outcome;
            }
        }
        PSRenderJob job;
        job.postScript = request.postScript;
        job.pageSize = request.pageSize;
        job.scale = 1.0;
        job.antialias = true;
        job.timeoutMs = request.timeLimitMs > 0 ? request.timeLimitMs : int(timeLimit);
        QElapsedTimer runTime;
        runTime.start();
        PSRenderResult rendered = client.render(job);
        outcome.runMs = int(std::min<qint64>(runTime.elapsed(), std::numeric_limits<int>::max()));
        outcome.output = rendered.output;
        outcome.errorName = rendered.errorName;
        outcome.offendingCommand = rendered.offendingCommand;
        outcome.message = rendered.message;
        switch (rendered.status) {
        case PSJobStatus::Ok:
            outcome.ending = Ending::Finished;
            outcome.picture = rendered.image;
            break;
        case PSJobStatus::PostScriptError:
            outcome.ending = Ending::PostScriptError;
            outcome.picture = rendered.image;
            break;
        case PSJobStatus::Timeout:
            outcome.ending = Ending::TimeLimit;
            break;
        case PSJobStatus::Stopped:
            outcome.ending = Ending::Stopped;
            break;
        case PSJobStatus::ServerFailed:
        case PSJobStatus::BadRequest:
            outcome.ending = Ending::ServerFailed;
            break;
        }
        return outcome;
    }
};

UserCodeServer* UserCodeServer::instance = nullptr;

UserCodeServer& UserCodeServer::shared()
{
    if (!instance)
        instance = new UserCodeServer;
    return *instance;
}

UserCodeServer::UserCodeServer()
    : worker_(new Worker)
    , notifier_(new QObject)
{
}

UserCodeServer::~UserCodeServer() = default;

bool UserCodeServer::run(Request request, QObject* receiver, Completion done)
{
    if (running_)
        return false;
    running_ = true;
    worker_->stopAsked = false;
    const QPointer<QObject> target(receiver);
    QObject* notifier = notifier_;
    auto deliver = [this, notifier, target, done = std::move(done)](Outcome outcome) {
        QMetaObject::invokeMethod(
            notifier,
            [this, target, done, outcome = std::move(outcome)] {
                running_ = false;
                if (target && done)
                    done(outcome);
            },
            Qt::QueuedConnection);
    };
    {
        std::lock_guard lock(worker_->mutex);
        worker_->pending = Worker::Task { std::move(request), std::move(deliver) };
    }
    worker_->wake.notify_one();
    return true;
}

void UserCodeServer::stop()
{
    if (!running_)
        return;
    // The flag stops a run that has not reached its server yet; the client's
    // signal one that waits for it.
    worker_->stopAsked = true;
    std::lock_guard lock(worker_->mutex);
    if (worker_->current)
        worker_->current->requestStop();
}

void UserCodeServer::startAhead(int startTimeoutMs, QSizeF pageSize)
{
    std::lock_guard lock(worker_->mutex);
    if (!pageSize.isEmpty())
        worker_->warmPageSize = pageSize;
    if (startTimeoutMs != worker_->startTimeoutMs) {
        worker_->startTimeoutMs = startTimeoutMs;
        worker_->discardSpareLocked();
    }
    worker_->wantSpare = true;
    worker_->spareFailed = false;
    worker_->spareChanged.notify_all();
}

void UserCodeServer::endAhead(int waitMs)
{
    std::unique_lock lock(worker_->mutex);
    worker_->wantSpare = false;
    worker_->discardSpareLocked();
    // One being started is ended at once: its start answers Stopped and the
    // starter ends what it started.
    if (worker_->startingClient) {
        worker_->startAbandoned = true;
        worker_->startingClient->requestStop();
    }
    if (waitMs > 0)
        worker_->spareChanged.wait_for(lock, std::chrono::milliseconds(waitMs), [this] { return !worker_->starting; });
}

void UserCodeServer::endAheadIfAny(int waitMs)
{
    if (instance)
        instance->endAhead(waitMs);
}

int UserCodeServer::timeLimitMs() const
{
    return worker_->timeLimit;
}

void UserCodeServer::setTimeLimitMsForTests(int milliseconds)
{
    worker_->timeLimit = milliseconds > 0 ? milliseconds : defaultTimeLimitMs;
}

void UserCodeServer::setServerPathForTests(const QString& path)
{
    std::lock_guard lock(worker_->mutex);
    worker_->serverPath = path;
}

int UserCodeServer::serverStarts() const
{
    return worker_->starts;
}

qint64 UserCodeServer::readyServerProcessId() const
{
    return worker_->readyPid;
}

bool UserCodeServer::waitUntilReady(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        QCoreApplication::processEvents();
        bool idle = false;
        {
            std::lock_guard lock(worker_->mutex);
            idle = !worker_->busy && !worker_->pending;
        }
        if (idle && !running_ && worker_->readyPid != 0)
            return true;
        if (timer.elapsed() > milliseconds)
            return false;
        QThread::msleep(1);
    }
}

} // namespace moldra
