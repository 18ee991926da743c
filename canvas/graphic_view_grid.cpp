// GraphicView: the grid: its spacing, colour and switches, snapping points
// to it, and the path the framework layer strokes to draw it.

#include "canvas/graphic_view.h"

#include "canvas/change.h"
#include "canvas/event_tracking.h"

#include "platform/event.h"
#include "platform/event_pump.h"

#include <cmath>

namespace moldra {

namespace {

// Makes, starts and ends one change around the edit.
template <class Edit>
void recordedIfChange(const std::shared_ptr<Change>& change, Edit edit)
{
    if (change)
        change->startChange();
    edit();
    if (change)
        change->endChange();
}

} // namespace

bool overrideGrid(const Event* event)
{
    return event && event->hasModifier(CommandKeyFlag);
}

float GraphicView::gridSpacing() const
{
    if (gvFlags_.gridDisabled || gridSpacing_ < 1 || overrideGrid(currentEventIfRunning()))
        return 1;
    return gridSpacing_;
}

float GraphicView::gridSpacingIfRequired() const
{
    return gvFlags_.gridDisabled ? 1 : gridSpacing_;
}

Point GraphicView::grid(Point p) const
{
    if (overrideGrid(currentEventIfRunning()))
        return p;
    // A stored spacing of 0 or less (an old page can hold one) is no grid:
    // dividing by it would give no point at all.
    const float s = gridSpacing_;
    if (!gvFlags_.gridDisabled && s > 0 && std::isfinite(s))
        return Point(std::floor(p.x / s + 0.5f) * s, std::floor(p.y / s + 0.5f) * s);
    return Point(std::floor(p.x + 0.5f), std::floor(p.y + 0.5f));
}

void GraphicView::resetGUP()
{
    const float s = gridSpacing_;
    if (!(s > 0) || !std::isfinite(s) || s * zoom_ < 4)
        return;
    const float width = bounds_.size.width;
    const float height = bounds_.size.height;
    const int nx = std::max(0, int(std::floor(width / s)));
    const int ny = std::max(0, int(std::floor(height / s)));
    gupLength_ = 4 * (nx + ny);
    gupCoords_.assign(std::size_t(gupLength_), 0.0f);
    gupOps_.assign(std::size_t(gupLength_ / 2), 0);
    std::size_t c = 0, o = 0;
    auto segment = [&](float x0, float y0, float x1, float y1) {
        gupCoords_[c++] = x0;
        gupCoords_[c++] = y0;
        gupCoords_[c++] = x1;
        gupCoords_[c++] = y1;
        gupOps_[o++] = 1; // moveto
        gupOps_[o++] = 3; // lineto
    };
    for (int i = 1; i <= ny; ++i)
        segment(0, float(i) * s, width, float(i) * s);
    for (int i = 1; i <= nx; ++i)
        segment(float(i) * s, 0, float(i) * s, height);
    gupBBox_[0] = 0;
    gupBBox_[1] = 0;
    gupBBox_[2] = width + 1;
    gupBBox_[3] = height + 1;
}

void GraphicView::setGridSpacing(float spacing)
{
    // An endless spacing is refused like one of 0: a nudge by it would send
    // the selection off to no place at all.
    if (spacing == gridSpacing_ || !(spacing > 0) || !std::isfinite(spacing))
        return;
    recordedIfChange(newGridChange(), [&] {
        gridSpacing_ = spacing;
        if (gvFlags_.showGrid) {
            resetGUP();
            cacheAndUpdateLinks(bounds_, false);
            flushWindow();
        }
    });
}

void GraphicView::setGridVisible(bool visible)
{
    if (bool(gvFlags_.showGrid) == visible)
        return;
    recordedIfChange(newGridChange(), [&] {
        gvFlags_.showGrid = visible ? 1 : 0;
        if (visible)
            resetGUP();
        cacheAndUpdateLinks(bounds_, false);
        flushWindow();
    });
}

void GraphicView::setGridEnabled(bool enabled)
{
    recordedIfChange(newGridChange(), [&] { gvFlags_.gridDisabled = enabled ? 0 : 1; });
}

void GraphicView::setGridColor(const Color& color)
{
    if (color == gridColor_)
        return;
    recordedIfChange(newGridChange(), [&] {
        gridColor_ = color;
        if (gvFlags_.showGrid) {
            cacheAndUpdateLinks(bounds_, false);
            flushWindow();
        }
    });
}

void GraphicView::setGridSpacingAndColor(float spacing, const Color& color)
{
    const bool newSpacing = spacing != gridSpacing_ && spacing > 0 && std::isfinite(spacing);
    if (color == gridColor_ && !newSpacing)
        return;
    recordedIfChange(newGridChange(), [&] {
        gridColor_ = color;
        if (newSpacing) {
            gridSpacing_ = spacing;
            if (!gvFlags_.showGrid)
                return;
            resetGUP();
        }
        if (gvFlags_.showGrid) {
            cacheAndUpdateLinks(bounds_, false);
            flushWindow();
        }
    });
}

} // namespace moldra
