#include "platform/background_file_writes.h"

#include "platform/files.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <system_error>
#include <thread>

namespace moldra {

namespace {

// Threads kept for the program's life, each running one task at a time.
// Never destroyed: an idle thread waits until the process ends.
class KeptThreads {
public:
    static KeptThreads& instance()
    {
        static KeptThreads* const kept = new KeptThreads;
        return *kept;
    }

    // Runs `task` on an idle thread, or on a new one, then counts the
    // thread idle before it calls `givenBack`: whoever waits for that call
    // finds the thread ready for its next task. Throws std::system_error
    // when no thread can be had.
    void run(std::function<void()> task, std::function<void()> givenBack)
    {
        const std::lock_guard lock(mutex_);
        tasks_.push_back({ std::move(task), std::move(givenBack) });
        if (qsizetype(tasks_.size()) > idle_) {
            try {
                std::thread([this] { serve(); }).detach();
            } catch (...) {
                tasks_.pop_back();
                throw;
            }
            ++idle_;
        }
        came_.notify_one();
    }

private:
    void serve()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            came_.wait(lock, [this] { return !tasks_.empty(); });
            Task task = std::move(tasks_.front());
            tasks_.pop_front();
            --idle_;
            lock.unlock();
            task.run();
            task.run = nullptr;
            lock.lock();
            ++idle_;
            lock.unlock();
            task.givenBack();
            task.givenBack = nullptr;
            lock.lock();
        }
    }

    struct Task {
        std::function<void()> run;
        std::function<void()> givenBack;
    };

    std::mutex mutex_;
    std::condition_variable came_;
    std::deque<Task> tasks_;
    // Threads waiting for a task, or made for one not yet taken.
    qsizetype idle_ = 0;
};

} // namespace

BackgroundFileWrites::BackgroundFileWrites()
    : BackgroundFileWrites(Settings {})
{
}

BackgroundFileWrites::BackgroundFileWrites(const Settings& settings)
    : settings_ { std::max(1, settings.threads), std::max(0, settings.waiting), settings.goOnAfterFailures,
        settings.folderOfFiles }
{
}

BackgroundFileWrites::~BackgroundFileWrites()
{
    finish();
    {
        const std::lock_guard lock(mutex_);
        closing_ = true;
    }
    jobsCame_.notify_all();
    std::unique_lock lock(mutex_);
    threadGiven_.wait(lock, [this] { return threads_ == 0; });
}

BackgroundFileWrites::Failure BackgroundFileWrites::run(Job& job)
{
    QString error;
    try {
        const QByteArray data = job.make(&error);
        if (!data.isNull() && writeFileAtomically(job.path, data, &error))
            return {};
    } catch (const std::exception& e) {
        error = QString::fromLocal8Bit(e.what());
    }
    return { job.number, job.path, error.isEmpty() ? QStringLiteral("Cannot write %1").arg(job.path) : error };
}

void BackgroundFileWrites::record(Failure&& failure)
{
    if (failure.number < 0)
        return;
    const auto at = std::upper_bound(failures_.begin(), failures_.end(), failure.number,
        [](qsizetype number, const Failure& other) { return number < other.number; });
    failures_.insert(at, std::move(failure));
}

void BackgroundFileWrites::serve()
{
    {
        // The folder's guard is a thread's own: each writing thread holds
        // one while it serves this writer, and drops it before the thread
        // goes back.
        std::optional<FolderOfFilesWrite> inFolder;
        if (settings_.folderOfFiles)
            inFolder.emplace();
        work();
    }
}

void BackgroundFileWrites::givenBack()
{
    // Told with the lock held: the writer cannot end before this thread has
    // let go of its lock.
    const std::lock_guard lock(mutex_);
    --threads_;
    threadGiven_.notify_all();
}

void BackgroundFileWrites::work()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        jobsCame_.wait(lock, [this] { return closing_ || !waiting_.empty(); });
        if (waiting_.empty())
            return;
        Job job = std::move(waiting_.front());
        waiting_.pop_front();
        // A file after the first failure is not begun when failures stop
        // the rest.
        if (!settings_.goOnAfterFailures && !failures_.empty() && failures_.front().number < job.number) {
            jobDone_.notify_all();
            continue;
        }
        ++busy_;
        lock.unlock();
        Failure failure = run(job);
        job.make = nullptr; // what it holds goes before the next file
        lock.lock();
        --busy_;
        record(std::move(failure));
        jobDone_.notify_all();
    }
}

bool BackgroundFileWrites::write(const QString& path, Maker make)
{
    std::unique_lock lock(mutex_);
    const qsizetype room = qsizetype(settings_.threads) + settings_.waiting;
    jobDone_.wait(lock, [this, room] { return qsizetype(waiting_.size()) + busy_ < room; });
    if (!settings_.goOnAfterFailures && !failures_.empty())
        return false;
    Job job { handedOver_++, path, std::move(make) };
    if (threads_ < settings_.threads) {
        try {
            KeptThreads::instance().run([this] { serve(); }, [this] { givenBack(); });
            ++threads_;
        } catch (const std::system_error&) {
            if (threads_ == 0) {
                // No thread to be had: the file is written here and now.
                lock.unlock();
                std::optional<FolderOfFilesWrite> inFolder;
                if (settings_.folderOfFiles)
                    inFolder.emplace();
                Failure failure = run(job);
                lock.lock();
                record(std::move(failure));
                return true;
            }
        }
    }
    waiting_.push_back(std::move(job));
    lock.unlock();
    jobsCame_.notify_one();
    return true;
}

void BackgroundFileWrites::waitUntilIdle(std::unique_lock<std::mutex>& lock)
{
    jobDone_.wait(lock, [this] { return waiting_.empty() && busy_ == 0; });
}

bool BackgroundFileWrites::finish()
{
    std::unique_lock lock(mutex_);
    waitUntilIdle(lock);
    return failures_.empty();
}

void BackgroundFileWrites::drop()
{
    std::unique_lock lock(mutex_);
    waiting_.clear();
    waitUntilIdle(lock);
}

const QString& BackgroundFileWrites::failedPath() const
{
    return failures_.empty() ? none_ : failures_.front().path;
}

const QString& BackgroundFileWrites::failure() const
{
    return failures_.empty() ? none_ : failures_.front().reason;
}

const BackgroundFileWrites::Failure* BackgroundFileWrites::failureOf(qsizetype number) const
{
    const auto at = std::lower_bound(failures_.begin(), failures_.end(), number,
        [](const Failure& failure, qsizetype wanted) { return failure.number < wanted; });
    return at != failures_.end() && at->number == number ? &*at : nullptr;
}

} // namespace moldra
