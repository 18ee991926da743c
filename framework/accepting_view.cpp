/*
 * Builds the plain widget and accepts the first click whatever the event.
 */
#include "framework/accepting_view.h"

namespace moldra {

AcceptingView::AcceptingView(QWidget* parent)
    : QWidget(parent)
{
}

bool AcceptingView::acceptsFirstMouse(const Event*) const
{
    return true;
}

} // namespace moldra
