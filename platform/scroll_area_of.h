#pragma once

#include <QScrollArea>
#include <QWidget>

// The scroll area whose widget `widget` is (the widget sits in the area's
// viewport); null when it is not the content of a scroll area.
inline QScrollArea* scrollAreaOf(const QWidget* widget)
{
    QWidget* viewport = widget->parentWidget();
    auto* area = viewport ? qobject_cast<QScrollArea*>(viewport->parentWidget()) : nullptr;
    return area && area->widget() == widget ? area : nullptr;
}
