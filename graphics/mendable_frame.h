// MendableFrame: a graphic whose quick frame, while it is dragged, changes
// only in places (a point of a long path dragged: the segments beside it).
//
// The canvas keeps the frame it painted last and paints it again only
// where it changed, clipped there, with the graphic drawing only what
// reaches that area; each pixel inside comes out as in the whole frame.
#pragma once

#include "platform/geometry.h"

#include <cstdint>
#include <optional>

namespace moldra {

class MendableFrame {
public:
    virtual ~MendableFrame() = default;

    // Which drag the frame belongs to: a new one for every drag, 0 while
    // the frame is drawn whole.
    virtual std::uint64_t mendableFrameSerial() const = 0;
    // Where (page coordinates) the frame changed since this was last
    // asked, an empty rectangle for nowhere; none when it may have changed
    // anywhere. Asking forgets it.
    virtual std::optional<Rect> takeFrameChange() = 0;
    // Until called again with none, drawing the frame may leave out what
    // cannot reach the area (page coordinates).
    virtual void limitFrameTo(const std::optional<Rect>& area) = 0;
};

} // namespace moldra
