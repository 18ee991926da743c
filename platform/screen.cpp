/*
 * Converts rectangles between Qt's downward y axis and the upward one by measuring from the
 * primary screen's bottom edge, and reports that screen's frames the same way. A frame set for
 * tests replaces the visible area until it is reset.
 */
#include "platform/screen.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace moldra {

namespace {
std::optional<Rect>& visibleFrameForTests()
{
    static std::optional<Rect> frame;
    return frame;
}

// The line y = 0 of screen coordinates in Qt's coordinates.
int baseline()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().y() + screen->geometry().height() : 0;
}
} // namespace

Rect mainScreenFrame()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screenRectFromQt(screen->geometry()) : Rect();
}

Rect mainScreenVisibleFrame()
{
    // Asked before the screen, so a test frame counts even without one.
    if (visibleFrameForTests())
        return *visibleFrameForTests();
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screenRectFromQt(screen->availableGeometry()) : Rect();
}

void setMainScreenVisibleFrameForTests(std::optional<Rect> frame)
{
    visibleFrameForTests() = frame;
}

Rect screenRectFromQt(const QRect& r)
{
    return Rect(float(r.x()), float(baseline() - (r.y() + r.height())), float(r.width()), float(r.height()));
}

QRect qtRectFromScreenRect(const Rect& r)
{
    // Edges are rounded, not sizes, so rectangles sharing an edge still meet: x 10.4 to 20.6
    // becomes 10 to 21, 11 wide.
    const int left = int(std::lround(r.minX()));
    const int right = int(std::lround(r.maxX()));
    const int bottom = int(std::lround(r.minY()));
    const int top = int(std::lround(r.maxY()));
    return QRect(left, baseline() - top, right - left, top - bottom);
}

} // namespace moldra
