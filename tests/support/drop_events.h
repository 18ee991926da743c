// A drop on a widget as a file manager or another program makes it: the
// drag entered at the point, then dropped there, offering the actions given
// with the modifier keys held. Answers whether the widget took the drop.
#pragma once

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

namespace moldra::test {

inline bool dropOn(QWidget* widget, const QMimeData& data, QPoint where,
    Qt::DropActions offered = Qt::CopyAction | Qt::LinkAction, Qt::KeyboardModifiers held = Qt::NoModifier)
{
    QDragEnterEvent enter(where, offered, &data, Qt::LeftButton, held);
    QApplication::sendEvent(widget, &enter);
    // Accepted without an action is a refusal the widget keeps to itself.
    if (!enter.isAccepted() || enter.dropAction() == Qt::IgnoreAction)
        return false;
    QDropEvent dropped(where, offered, &data, Qt::LeftButton, held);
    QApplication::sendEvent(widget, &dropped);
    return dropped.isAccepted() && dropped.dropAction() != Qt::IgnoreAction;
}

} // namespace moldra::test
