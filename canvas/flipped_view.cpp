#include "canvas/flipped_view.h"

namespace moldra {

// Hands the parent to AcceptingView; the overrides stand in the class.
FlippedView::FlippedView(QWidget* parent)
    : AcceptingView(parent)
{
}

} // namespace moldra
