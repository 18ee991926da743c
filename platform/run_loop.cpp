#include "platform/logging.h"
#include "platform/run_loop.h"

#include <QCoreApplication>
#include <QDebug>
#include <QTimer>

#include <climits>
#include <cmath>
#include <exception>
#include <map>
#include <vector>

namespace moldra {

namespace {

// Seconds to timer milliseconds: NaN and negative delays run at once, huge
// ones are held at the longest interval a QTimer takes.
int toMilliseconds(double seconds)
{
    if (!(seconds > 0))
        return 0;
    const double ms = std::ceil(seconds * 1000.0);
    return ms >= double(INT_MAX) ? INT_MAX : int(ms);
}

void runGuarded(const std::function<void()>& fn, const char* what)
{
    try {
        fn();
    } catch (const std::exception& e) {
        qCCritical(lcApp, "%s: uncaught exception: %s", what, e.what());
    } catch (...) {
        qCCritical(lcApp, "%s: uncaught exception", what);
    }
}

// Pending delayed performs by owner. Each request is its own single-shot
// QTimer; cancelling deletes it before it fires.
std::multimap<const void*, QTimer*>& pending()
{
    static std::multimap<const void*, QTimer*> requests;
    return requests;
}

} // namespace

void performAfterDelay(const void* owner, double seconds, std::function<void()> fn)
{
    auto* timer = new QTimer;
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    auto entry = pending().emplace(owner, timer);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, entry, fn = std::move(fn)]() {
        // Leave the table first, so that the callback may schedule or cancel
        // requests of the same owner without meeting this one.
        pending().erase(entry);
        timer->deleteLater();
        runGuarded(fn, "delayed perform");
    });
    timer->start(toMilliseconds(seconds));
}

namespace {

std::vector<std::shared_ptr<void>>& releasedSoon()
{
    static std::vector<std::shared_ptr<void>> objects;
    return objects;
}

void releaseHeld()
{
    // Releasing may hand over more objects: each round takes what is there.
    while (!releasedSoon().empty()) {
        std::vector<std::shared_ptr<void>> objects;
        objects.swap(releasedSoon());
        objects.clear();
    }
}

} // namespace

void releaseSoon(std::shared_ptr<void> object)
{
    if (!object)
        return;
    QCoreApplication* application = QCoreApplication::instance();
    if (!application)
        return; // released here, with the caller's last reference
    static QMetaObject::Connection atQuit;
    if (!atQuit)
        atQuit = QObject::connect(application, &QCoreApplication::aboutToQuit, application, releaseHeld);
    releasedSoon().push_back(std::move(object));
    // The posted call holds nothing: discarded at exit, it releases nothing.
    QTimer::singleShot(0, application, releaseHeld);
}

void cancelPreviousPerformRequests(const void* owner)
{
    auto [first, last] = pending().equal_range(owner);
    std::vector<QTimer*> timers;
    for (auto it = first; it != last; ++it)
        timers.push_back(it->second);
    pending().erase(first, last);
    for (QTimer* t : timers)
        delete t;
}

int pendingPerformRequests(const void* owner)
{
    return int(pending().count(owner));
}

std::unique_ptr<Timer> Timer::scheduled(double seconds, bool repeats, Callback fn)
{
    return std::unique_ptr<Timer>(new Timer(seconds, repeats, std::move(fn)));
}

Timer::Timer(double seconds, bool repeats, Callback fn)
    : timer_(new QTimer)
    , seconds_(seconds)
    , repeats_(repeats)
    , fn_(std::move(fn))
    , state_(std::make_shared<State>())
{
    timer_->setSingleShot(!repeats);
    timer_->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer_, &QTimer::timeout, timer_, [this] { fire(); });
    timer_->start(toMilliseconds(seconds));
}

Timer::~Timer()
{
    state_->destroyed = true;
    timer_->stop();
    // A QTimer must not be deleted from inside its own timeout signal.
    if (state_->firing)
        timer_->deleteLater();
    else
        delete timer_;
}

void Timer::invalidate()
{
    timer_->stop();
}

bool Timer::isValid() const
{
    return timer_->isActive();
}

void Timer::fire()
{
    if (!fn_)
        return;
    // The callback may destroy this Timer: keep the callback and the state
    // alive through the call and touch nothing of the Timer afterwards.
    std::shared_ptr<State> state = state_;
    Callback fn = fn_;
    state->firing = true;
    runGuarded([&] { fn(*this); }, "timer");
    state->firing = false;
}

} // namespace moldra
