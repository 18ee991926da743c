// Where a panel goes when it comes on screen: whole within the screen's
// visible area, beside the document window it serves, clear of the panels
// already showing. Pure geometry in screen coordinates (platform/screen.h),
// so that Panel (platform/panel.h) and its tests share one rule.
#pragma once

#include "platform/geometry.h"

#include <vector>

namespace moldra {

// The frame moved (not resized, unless it is larger than the area) so that
// it and the window manager's title bar above it lie whole in `visible`.
Rect keepFrameOnScreen(Rect frame, const Rect& visible, float titleBarHeight);

// A frame of `size` beside `document` (the frame of the document window;
// empty when there is none): right of it, else left of it, tops aligned,
// then lower down those sides, then at the screen's sides and beside each
// panel, the first place that covers none of `panels` (the frames of the
// panels showing, their title bars included) and lies whole in `visible`
// with its own title bar; such a place is found wherever the screen has
// room for it.
// Where every place covers a panel, the one that covers least, the panels
// listed first (open longest) weighing most.
Rect framePlacedBeside(Size size, const Rect& document, const std::vector<Rect>& panels, const Rect& visible,
    float titleBarHeight);

} // namespace moldra
