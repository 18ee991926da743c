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

} // namespace moldra::test
