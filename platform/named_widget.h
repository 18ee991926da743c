#pragma once

#include <QString>

namespace moldra {

// The widget, given its object name: the name by which tests and style rules
// find the controls a panel builds in code.
template <class Widget>
Widget* named(Widget* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace moldra
