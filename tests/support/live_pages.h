// The pages alive in the process: what a document that was let go must not
// leave behind.
#pragma once

#include "canvas/graphic_view.h"
#include "canvas/pattern_spit_out_view.h"

#include <QApplication>
#include <QWidget>

namespace moldra {

// Every page is a widget, so Qt's list of widgets finds them all; the canvas
// pattern tiles are drawn on is kept for the program's life and not counted.
inline int livePages()
{
    int pages = 0;
    for (QWidget* widget : QApplication::allWidgets())
        if (dynamic_cast<GraphicView*>(widget) && !dynamic_cast<PatternSpitOutView*>(widget))
            ++pages;
    return pages;
}

} // namespace moldra
