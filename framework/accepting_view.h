// A plain view for panels whose views count from the top-left corner and act
// on the first click into an inactive window.
//
// Qt's widgets already behave that way: their y grows downwards, and a click
// in a window that is not active reaches the widget under it. The view
// answers so to code that asks.
#pragma once

#include <QWidget>

namespace moldra {

struct Event;

class AcceptingView : public QWidget {
public:
    explicit AcceptingView(QWidget* parent = nullptr);

    // The origin is at the top left and y grows downwards.
    virtual bool isFlipped() const { return true; }
    // A click in an inactive window acts at once.
    virtual bool acceptsFirstMouse(const Event* event) const;
};

} // namespace moldra
