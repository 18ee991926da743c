// The view in which text graphics edit themselves in place: a plain child of
// the page canvas that covers it, counts from its top-left corner and takes
// the first click into an inactive window.
#pragma once

#include "framework/accepting_view.h"

namespace moldra {

class FlippedView : public AcceptingView {
public:
    explicit FlippedView(QWidget* parent = nullptr);

    // Qt widgets count from the top left already; said for code that asks.
    bool isFlipped() const override { return true; }
    bool acceptsFirstMouse(const Event*) const override { return true; }
};

} // namespace moldra
