// Screen coordinates as the rest of the system uses them: points with the
// origin at the bottom-left corner of the main screen and y growing upwards,
// while Qt places windows from the top-left corner with y growing downwards.
// Window frames and screen frames cross between the two only here.
#pragma once

#include "platform/geometry.h"

#include <QRect>

#include <optional>

namespace moldra {

// The main screen's whole area, and the part of it windows may use (without
// panels and docks of the desktop), in screen coordinates. A zero rectangle
// when there is no screen.
Rect mainScreenFrame();
Rect mainScreenVisibleFrame();
// Stands in for the visible area the platform reports (a desktop panel a
// test screen does not have); none goes back to the platform's.
void setMainScreenVisibleFrameForTests(std::optional<Rect> frame);

// A rectangle of Qt's global coordinates in screen coordinates and back.
// Qt's are whole pixels: the way back rounds the edges to the nearest pixel.
Rect screenRectFromQt(const QRect& r);
QRect qtRectFromScreenRect(const Rect& r);

} // namespace moldra
