// Mouse gestures on a widget with the modifier keys held, as real mouse
// events delivered to the widget (QTest's moves carry no modifier keys).
#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <initializer_list>

namespace moldra::test {

inline void sendMouse(QWidget* widget, QEvent::Type type, QPointF at, Qt::MouseButton button,
    Qt::MouseButtons held, Qt::KeyboardModifiers modifiers)
{
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, held, modifiers);
    QApplication::sendEvent(widget, &event);
}

inline void press(QWidget* widget, QPointF at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    sendMouse(widget, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, modifiers);
}

inline void dragTo(QWidget* widget, QPointF at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    sendMouse(widget, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton, modifiers);
}

inline void release(QWidget* widget, QPointF at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    sendMouse(widget, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, modifiers);
}

// A press at the first point, a drag through the others and a release at
// the last, all with the same keys held.
inline void gesture(QWidget* widget, std::initializer_list<QPointF> points,
    Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const QPointF* p = points.begin();
    press(widget, *p, modifiers);
    for (++p; p != points.end(); ++p)
        dragTo(widget, *p, modifiers);
    release(widget, *(points.end() - 1), modifiers);
}

// A drag from one point to another posted whole (press, two moves,
// release, 30 ms apart from `time` on) before the press is delivered, so a
// tracking loop that the press starts takes the rest from the event pump.
inline void postDrag(QWidget* widget, QPointF from, QPointF to, Qt::KeyboardModifiers modifiers, quint64 time)
{
    const auto post = [&](QEvent::Type type, QPointF at, quint64 ms) {
        const bool down = type == QEvent::MouseButtonPress, up = type == QEvent::MouseButtonRelease;
        auto* e = new QMouseEvent(type, at, widget->mapToGlobal(at), down || up ? Qt::LeftButton : Qt::NoButton,
            up ? Qt::NoButton : Qt::LeftButton, modifiers);
        e->setTimestamp(time + ms);
        QCoreApplication::postEvent(widget, e);
    };
    post(QEvent::MouseButtonPress, from, 0);
    post(QEvent::MouseMove, (from + to) / 2, 30);
    post(QEvent::MouseMove, to, 60);
    post(QEvent::MouseButtonRelease, to, 90);
}

} // namespace moldra::test
