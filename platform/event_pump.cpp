#include "platform/event_pump.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QStyleHints>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <deque>
#include <optional>
#include <stdexcept>
#include <vector>

namespace moldra {

namespace {

const QEvent::Type FlushEventType = static_cast<QEvent::Type>(QEvent::registerEventType());

bool isInputEvent(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return true;
    default:
        return false;
    }
}

bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
        return true;
    default:
        return false;
    }
}

int milliseconds(double seconds)
{
    return int(std::lround(std::min(seconds, 1e6) * 1000));
}

// What identifies one delivery of an input event, so that the copies Qt
// hands to the parents of a widget that ignored it are not taken for new
// events (a new click would count twice).
struct Delivery {
    QEvent::Type type = QEvent::None;
    quint64 timestamp = 0;
    int detail = 0;  // button or key
    QPoint global;  // whole pixels: the copies Qt passes on carry no more
    Qt::KeyboardModifiers modifiers;
    QPointer<QObject> receiver;

    static Delivery of(QObject* receiver, const QEvent* e)
    {
        Delivery d;
        d.type = e->type();
        d.receiver = receiver;
        const auto* input = static_cast<const QInputEvent*>(e);
        d.timestamp = input->timestamp();
        d.modifiers = input->modifiers();
        if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) {
            d.detail = static_cast<const QKeyEvent*>(e)->key();
        } else {
            const auto* m = static_cast<const QMouseEvent*>(e);
            d.detail = int(m->button());
            d.global = m->globalPosition().toPoint();
        }
        return d;
    }

    // True when `later` is this delivery passed on to an ancestor of its
    // receiver.
    bool passedOnAs(const Delivery& later) const
    {
        if (!receiver || !later.receiver || later.type != type || later.timestamp != timestamp
            || later.detail != detail || later.global != global || later.modifiers != modifiers)
            return false;
        if (!receiver->isWidgetType() || !later.receiver->isWidgetType())
            return false;
        auto* ancestor = static_cast<QWidget*>(later.receiver.data());
        return ancestor != receiver && ancestor->isAncestorOf(static_cast<QWidget*>(receiver.data()));
    }
};

} // namespace

// Owns the pump and receives Qt's events for it; a child of the application
// so that it goes when the application goes.
class EventPumpHost final : public QObject {
public:
    explicit EventPumpHost(QObject* app) : QObject(app), pump(new EventPump) { }
    std::unique_ptr<EventPump> pump;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override { return pump->filterEvent(receiver, event); }
    bool event(QEvent* event) override
    {
        if (event->type() == FlushEventType) {
            pump->flush();
            return true;
        }
        return QObject::event(event);
    }
};

namespace {

QPointer<EventPumpHost>& sharedHost()
{
    static QPointer<EventPumpHost> host;
    return host;
}

// The pump watches from the moment the application exists, so that the
// first press already carries its click count and becomes the current event.
void installEventPump()
{
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        EventPump::shared();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installEventPump)

struct EventPump::State {
    struct Waiter {
        EventMask mask;
        QEventLoop* loop;
    };
    struct Press {
        Qt::MouseButton button = Qt::NoButton;
        double time = 0;
        Point location;
        QPointer<QWidget> window;
        int count = 0;
    };

    std::deque<Event> queue;
    std::vector<Waiter*> waiters;  // innermost last
    // The event a flush is sending to its widget now.
    std::optional<Event> redelivery;
    bool flushScheduled = false;
    bool flushing = false;

    Event current;
    Point mouseLocation;
    QPointer<QWidget> mouseWindow;
    ModifierFlags modifiers = 0;
    Press lastPress;
    // The last mouse event seen was a press of this button: the double-click
    // event Qt sends right after it only confirms it.
    Qt::MouseButton pressJustSeen = Qt::NoButton;
    Delivery lastObserved;

    QTimer periodicTimer;
    int periodMs = 0;
    QElapsedTimer clock;

    double now() const { return double(clock.elapsed()) / 1000; }

    std::deque<Event>::iterator find(EventMask mask)
    {
        for (auto it = queue.begin(); it != queue.end(); ++it)
            if (it->matches(mask))
                return it;
        return queue.end();
    }

    bool anyWaiterWants(EventMask mask) const
    {
        for (const Waiter* w : waiters)
            if (w->mask & mask)
                return true;
        return false;
    }

    // Sends what is queued to its widgets once control is back in an event
    // loop outside every wait.
    void scheduleFlush()
    {
        if (flushScheduled || flushing || !sharedHost())
            return;
        flushScheduled = true;
        QCoreApplication::postEvent(sharedHost(), new QEvent(FlushEventType), Qt::HighEventPriority);
    }

    // Wakes every wait that now has an event to answer; outside any wait
    // the event is on its way to its widget.
    void enqueue(Event e, bool atStart)
    {
        if (atStart)
            queue.push_front(std::move(e));
        else
            queue.push_back(std::move(e));
        for (Waiter* w : waiters)
            if (find(w->mask) != queue.end())
                w->loop->quit();
        if (waiters.empty())
            scheduleFlush();
    }

    int countClick(Qt::MouseButton button, const Event& e)
    {
        const QStyleHints* hints = QGuiApplication::styleHints();
        const double dt = e.timestamp - lastPress.time;
        const float distance = float(hints->mouseDoubleClickDistance());
        const bool again = lastPress.button == button && lastPress.window == e.windowWidget && dt >= 0
            && dt * 1000 <= hints->mouseDoubleClickInterval()
            && std::abs(e.location.x - lastPress.location.x) <= distance
            && std::abs(e.location.y - lastPress.location.y) <= distance;
        lastPress = Press{button, e.timestamp, e.location, e.windowWidget, again ? lastPress.count + 1 : 1};
        return lastPress.count;
    }

    // The record for a Qt input event sent to `receiver`, keeping the mouse
    // location, the modifier flags and the click counting up to date. None
    // for what the record has no type for, and for the double-click event
    // that only confirms a press already seen.
    std::optional<Event> translate(QWidget* receiver, const QEvent* qe)
    {
        Event e;
        e.windowWidget = receiver->window();
        const auto* input = static_cast<const QInputEvent*>(qe);
        e.timestamp = input->timestamp() ? double(input->timestamp()) / 1000 : now();
        e.modifierFlags = modifierFlagsFromQt(input->modifiers());
        modifiers = e.modifierFlags;

        if (qe->type() == QEvent::KeyPress || qe->type() == QEvent::KeyRelease) {
            const auto* key = static_cast<const QKeyEvent*>(qe);
            if (isModifierKey(key->key())) {
                e.type = EventType::FlagsChanged;
            } else {
                e.type = qe->type() == QEvent::KeyPress ? EventType::KeyDown : EventType::KeyUp;
                e.characters = key->text();
            }
            e.keyCode = key->key();
            if (mouseWindow == e.windowWidget)
                e.location = mouseLocation;
            return e;
        }

        const auto* mouse = static_cast<const QMouseEvent*>(qe);
        const QPointF p = receiver->mapTo(receiver->window(), mouse->position());
        e.location = Point(float(p.x()), float(p.y()));
        mouseLocation = e.location;
        mouseWindow = e.windowWidget;
        const Qt::MouseButton button = mouse->button();
        const bool leftOrRight = button == Qt::LeftButton || button == Qt::RightButton;
        const Qt::MouseButton justPressed = pressJustSeen;
        pressJustSeen = Qt::NoButton;
        switch (qe->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (!leftOrRight)
                return std::nullopt;
            if (qe->type() == QEvent::MouseButtonDblClick && justPressed == button
                && lastPress.window == e.windowWidget && lastPress.location == e.location)
                return std::nullopt;
            e.type = button == Qt::LeftButton ? EventType::LeftMouseDown : EventType::RightMouseDown;
            e.clickCount = countClick(button, e);
            // Qt's double-click event stands for a second click even where
            // the times do not show it.
            if (qe->type() == QEvent::MouseButtonDblClick && e.clickCount < 2)
                e.clickCount = lastPress.count = 2;
            pressJustSeen = button;
            return e;
        case QEvent::MouseButtonRelease:
            if (!leftOrRight)
                return std::nullopt;
            e.type = button == Qt::LeftButton ? EventType::LeftMouseUp : EventType::RightMouseUp;
            e.clickCount = lastPress.button == button ? lastPress.count : 1;
            return e;
        default:
            if (mouse->buttons() & Qt::LeftButton)
                e.type = EventType::LeftMouseDragged;
            else if (mouse->buttons() & Qt::RightButton)
                e.type = EventType::RightMouseDragged;
            else if (mouse->buttons() == Qt::NoButton)
                e.type = EventType::MouseMoved;
            else
                return std::nullopt;
            return e;
        }
    }
};

EventPump::EventPump() : d_(new State)
{
    d_->clock.start();
    d_->periodicTimer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&d_->periodicTimer, &QTimer::timeout, [this] { periodicTick(); });
}

EventPump::~EventPump() = default;

EventPump& EventPump::shared()
{
    QPointer<EventPumpHost>& host = sharedHost();
    if (!host) {
        auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
        if (!app)
            throw std::logic_error("the event pump needs a QApplication");
        host = new EventPumpHost(app);
        app->installEventFilter(host);
    }
    return *host->pump;
}

const Event& EventPump::currentEvent() const { return d_->current; }
Point EventPump::mouseLocation() const { return d_->mouseLocation; }
QWidget* EventPump::mouseWindow() const { return d_->mouseWindow; }
ModifierFlags EventPump::modifierFlags() const { return d_->modifiers; }

Event EventPump::nextEventMatchingMask(EventMask mask, double timeout, bool dequeue)
{
    if (mask == 0 || std::isnan(timeout))
        return Event();
    QEventLoop loop;
    State::Waiter waiter{mask, &loop};
    d_->waiters.push_back(&waiter);
    struct Leave {
        State& d;
        State::Waiter* waiter;
        ~Leave()
        {
            d.waiters.erase(std::find(d.waiters.begin(), d.waiters.end(), waiter));
            if (d.waiters.empty() && !d.queue.empty())
                d.scheduleFlush();
        }
    } leave{*d_, &waiter};

    const bool waitsEndlessly = timeout == Forever;
    QDeadlineTimer deadline = waitsEndlessly ? QDeadlineTimer(QDeadlineTimer::Forever)
                                      : QDeadlineTimer(qint64(milliseconds(std::max(timeout, 0.0))), Qt::PreciseTimer);
    auto answer = [&](std::deque<Event>::iterator it) {
        Event e = *it;
        if (dequeue) {
            d_->queue.erase(it);
            d_->current = e;
        }
        return e;
    };
    for (;;) {
        auto it = d_->find(mask);
        if (it != d_->queue.end())
            return answer(it);
        // Events posted before the loop began (a whole sequence posted at
        // once, the rest of the batch whose press started this loop) wake
        // no nested loop: the dispatcher counts them as being sent already.
        QCoreApplication::sendPostedEvents();
        it = d_->find(mask);
        if (it != d_->queue.end())
            return answer(it);
        if (!waitsEndlessly && deadline.hasExpired()) {
            // Even a look without waiting takes in the input pending now.
            loop.processEvents(QEventLoop::AllEvents);
            it = d_->find(mask);
            return it != d_->queue.end() ? answer(it) : Event();
        }
        QTimer alarm;
        if (!waitsEndlessly) {
            alarm.setSingleShot(true);
            alarm.setTimerType(Qt::PreciseTimer);
            QObject::connect(&alarm, &QTimer::timeout, &loop, &QEventLoop::quit);
            alarm.start(int(std::max<qint64>(deadline.remainingTime(), 0)));
        }
        // exec answers -1 at once while the application is quitting.
        if (loop.exec() == -1)
            return Event();
    }
}

void EventPump::postEvent(const Event& event, bool atStart)
{
    if (!event.isNull())
        d_->enqueue(event, atStart);
}

void EventPump::startPeriodicEvents(double delay, double period)
{
    if (!(delay >= 0) || !(period > 0))
        throw std::invalid_argument("periodic events need a delay of at least 0 and a positive period");
    d_->periodMs = std::max(milliseconds(period), 1);
    d_->periodicTimer.start(milliseconds(delay));
}

void EventPump::stopPeriodicEvents()
{
    d_->periodicTimer.stop();
    auto& q = d_->queue;
    q.erase(std::remove_if(q.begin(), q.end(), [](const Event& e) { return e.is(EventType::Periodic); }), q.end());
}

void EventPump::periodicTick()
{
    // After the first one, the rest follow at the period.
    if (d_->periodicTimer.interval() != d_->periodMs)
        d_->periodicTimer.setInterval(d_->periodMs);
    if (d_->find(PeriodicMask) != d_->queue.end())
        return;
    Event e;
    e.type = EventType::Periodic;
    e.location = d_->mouseLocation;
    e.windowWidget = d_->mouseWindow;
    e.modifierFlags = d_->modifiers;
    e.timestamp = d_->now();
    d_->enqueue(std::move(e), false);
}

bool EventPump::filterEvent(QObject* receiver, QEvent* event)
{
    State& d = *d_;
    const QEvent::Type type = event->type();
    if (!receiver->isWidgetType())
        return false;
    const bool waiting = !d.waiters.empty();

    if (waiting && (type == QEvent::ShortcutOverride || type == QEvent::ContextMenu)) {
        // A shortcut would act in the middle of the loop; accepting the
        // override leaves the key to the loop. The context menu belongs to
        // a right press the loop takes.
        event->accept();
        return true;
    }
    if (!isInputEvent(type))
        return false;
    auto* widget = static_cast<QWidget*>(receiver);

    if (!waiting) {
        // An event a loop left behind, sent now to its widget.
        if (d.redelivery) {
            d.current = *d.redelivery;
            return false;
        }
        const Delivery delivery = Delivery::of(receiver, event);
        if (d.lastObserved.passedOnAs(delivery))
            return false;
        if (d.queue.empty()) {
            // Outside any loop the pump only watches.
            if (std::optional<Event> e = d.translate(widget, event)) {
                d.current = *e;
                d.lastObserved = delivery;
            }
            return false;
        }
        // Older events still wait in the queue: this one goes after them.
    }

    std::optional<Event> e = d.translate(widget, event);
    event->accept();
    if (!e || (e->is(EventType::MouseMoved) && !d.anyWaiterWants(MouseMovedMask)))
        return true;
    e->source_.reset(event->clone());
    e->target_ = receiver;
    d.enqueue(std::move(*e), false);
    return true;
}

void EventPump::flush()
{
    State& d = *d_;
    d.flushScheduled = false;
    if (d.flushing || !d.waiters.empty())
        return;
    d.flushing = true;
    struct Done {
        State& d;
        ~Done()
        {
            d.flushing = false;
            d.redelivery.reset();
        }
    } done{d};
    // One at a time: a press sent here may start a loop of its own, which
    // then takes the events after it from the queue.
    while (!d.queue.empty() && d.waiters.empty()) {
        Event e = std::move(d.queue.front());
        d.queue.pop_front();
        if (!e.source_ || !e.target_)
            continue;
        // A modifier key that went down or up while a loop ran has done its
        // part: the modifier flags of the events after it carry it. Sent
        // late, it would reach its widget as a key press while the keys
        // typed with it still wait here, and a widget that takes queued keys
        // along with a key press (the page's nudging) would take the key of
        // a key equivalent (the Z of Command-Z) away from the shortcuts.
        if (e.is(EventType::FlagsChanged))
            continue;
        std::unique_ptr<QEvent> copy(e.source_->clone());
        QPointer<QObject> target = e.target_;
        d.redelivery = std::move(e);
        QCoreApplication::sendEvent(target, copy.get());
        d.redelivery.reset();
    }
}

} // namespace moldra
