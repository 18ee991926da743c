// Work for later on the main event loop: delayed performs that an owner can
// cancel, and timers. Everything here runs on the thread of the Qt event
// loop and needs a QCoreApplication.
#pragma once

#include <functional>
#include <memory>

class QTimer;

namespace moldra {

// Runs `fn` once on the event loop after `seconds` (at the next turn of the
// loop for 0 or less). `owner` only groups requests for cancelling and is
// never dereferenced: an owner that may be destroyed first cancels its
// requests in its destructor. An exception that escapes `fn` is reported on
// the log and does not reach the event loop.
void performAfterDelay(const void* owner, double seconds, std::function<void()> fn);

// Cancels every request of `owner` that has not run yet.
void cancelPreviousPerformRequests(const void* owner);

// The number of requests of `owner` still waiting.
int pendingPerformRequests(const void* owner);

// Keeps `object` until the event loop's next turn, or until the loop ends
// when it ends first, and then lets it go: a window's owner can go once the
// event that closes the window is over. Whatever its release does runs
// while the loop and its application are whole, never while Qt discards
// the events it still held at exit.
void releaseSoon(std::shared_ptr<void> object);

// A timer on the event loop, one-shot or repeating, owned by whoever made
// it: destroying the Timer stops it, also from inside its own callback.
class Timer {
public:
    using Callback = std::function<void(Timer&)>;

    // Starts at once; a repeating timer fires every `seconds` until
    // invalidated, a one-shot timer fires once and is then invalid.
    static std::unique_ptr<Timer> scheduled(double seconds, bool repeats, Callback fn);

    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    void invalidate();
    bool isValid() const;
    bool repeats() const { return repeats_; }
    double interval() const { return seconds_; }

private:
    Timer(double seconds, bool repeats, Callback fn);
    void fire();

    struct State {
        bool firing = false;
        bool destroyed = false;
    };

    QTimer* timer_;
    double seconds_;
    bool repeats_;
    Callback fn_;
    // Shared with a running callback, which may destroy this Timer.
    std::shared_ptr<State> state_;
};

} // namespace moldra
