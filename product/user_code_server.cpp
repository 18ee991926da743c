#include "product/user_code_server.h"

#include "platform/ps_server_client.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QThread>

#include <atomic>
#include <condition_variable>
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
    std::optional<Task> pending;
    bool busy = false;
    // Empty: the program's own server.
    QString serverPath;
    QString appliedPath; // the worker's copy

    std::atomic<bool> stopAsked { false };
    std::atomic<int> timeLimit { defaultTimeLimitMs };
    std::atomic<int> starts { 0 };
    std::atomic<qint64> readyPid { 0 };

    // Used on the worker's thread only, but for requestStop.
    PSServerClient client;
    std::thread thread;

    Worker()
    {
        client.setMemoryLimitMB(memoryLimitMB);
        thread = std::thread([this] { loop(); });
        // The program may end while the thread waits; it holds nothing that
        // needs tearing down (its server ends with the program's socket).
        thread.detach();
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
            }
            if (path != appliedPath) {
                client.kill();
                client.setServerPath(path);
                appliedPath = path;
            }
            Outcome outcome = execute(task.request);
            const bool noServer = outcome.ending == Ending::NoServer;
            task.deliver(std::move(outcome));

            // The next run gets a server no run has touched, started now,
            // while the user looks at this run's picture (unless none would
            // start: the next run tries again).
            readyPid = 0;
            client.kill();
            client.clearStopRequest();
            if (!noServer) {
                client.setStartTimeout(task.request.startTimeoutMs);
                client.start();
                if (client.isRunning())
                    readyPid = client.processId();
                starts = client.startCount();
            }
            std::lock_guard lock(mutex);
            busy = false;
        }
    }

    Outcome execute(const Request& request)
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
            starts = client.startCount();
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
        readyPid = 0;

        PSRenderJob job;
        job.postScript = request.postScript;
        job.pageSize = request.pageSize;
        job.scale = 1.0;
        job.antialias = true;
        job.timeoutMs = timeLimit;
        PSRenderResult rendered = client.render(job);
        starts = client.startCount();
        outcome.output = rendered.output;
        outcome.errorName = rendered.errorName;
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

UserCodeServer& UserCodeServer::shared()
{
    static auto* server = new UserCodeServer;
    return *server;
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
    worker_->client.requestStop();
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
