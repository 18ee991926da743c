#include "platform/panel_placement.h"

#include <algorithm>
#include <optional>

namespace moldra {

namespace {

// Between a panel and what it stands beside.
constexpr float gap = 4;

// The area of the panels `r` covers, the panels listed first (open longest)
// weighing most.
float coveredArea(const Rect& r, const std::vector<Rect>& panels)
{
    float area = 0;
    for (std::size_t i = 0; i < panels.size(); ++i) {
        const Rect common = intersectionRect(r, panels[i]);
        if (!isEmptyRect(common))
            area += common.width() * common.height() * float(panels.size() - i);
    }
    return area;
}

} // namespace

Rect keepFrameOnScreen(Rect frame, const Rect& visible, float titleBarHeight)
{
    if (isEmptyRect(visible))
        return frame;
    const float top = visible.maxY() - titleBarHeight;
    frame.size.width = std::min(frame.width(), visible.width());
    frame.size.height = std::min(frame.height(), std::max(0.0f, top - visible.minY()));
    frame.origin.x = std::clamp(frame.minX(), visible.minX(), visible.maxX() - frame.width());
    frame.origin.y = std::clamp(frame.minY(), visible.minY(), top - frame.height());
    return frame;
}

Rect framePlacedBeside(Size size, const Rect& document, const std::vector<Rect>& panels, const Rect& visible,
    float titleBarHeight)
{
    if (isEmptyRect(visible))
        return Rect(document.origin, size);
    const float screenTop = visible.maxY() - titleBarHeight;
    const Rect usable(visible.minX(), visible.minY(), visible.width(), screenTop - visible.minY());
    const bool hasDocument = !isEmptyRect(document);

    // Beside the document first, then at the screen's sides, then beside
    // each panel. A free place, where there is one, can be slid left until
    // it meets a panel or the screen's edge, and down likewise: trying every
    // such edge finds one whenever the screen has room.
    std::vector<float> columns;
    if (hasDocument) {
        columns.push_back(document.maxX() + gap);
        columns.push_back(document.minX() - size.width - gap);
    }
    columns.push_back(visible.maxX() - size.width);
    columns.push_back(visible.minX());
    for (const Rect& panel : panels) {
        columns.push_back(panel.maxX() + gap);
        columns.push_back(panel.minX() - size.width - gap);
    }

    // The document's top first, then from the screen's top down: just below
    // each panel (its title bar above it counted in), just above each one,
    // and on the screen's bottom.
    std::vector<float> lower { screenTop, visible.minY() + size.height };
    for (const Rect& panel : panels) {
        lower.push_back(panel.minY() - gap - titleBarHeight);
        lower.push_back(panel.maxY() + gap + size.height);
    }
    std::sort(lower.begin(), lower.end(), std::greater<>());
    std::vector<float> tops;
    if (hasDocument)
        tops.push_back(std::min(document.maxY(), screenTop));
    tops.insert(tops.end(), lower.begin(), lower.end());

    std::optional<Rect> best;
    float bestCovered = 0;
    for (float x : columns)
        for (float top : tops) {
            const Rect frame(x, top - size.height, size.width, size.height);
            if (!containsRect(usable, frame))
                continue;
            const float covered
                = coveredArea(Rect(frame.origin, Size(frame.width(), frame.height() + titleBarHeight)), panels);
            if (covered <= 0)
                return frame;
            if (!best || covered < bestCovered) {
                best = frame;
                bestCovered = covered;
            }
        }
    if (best)
        return *best;
    // Larger than the screen: its top left corner at the screen's.
    return keepFrameOnScreen(Rect(visible.minX(), screenTop - size.height, size.width, size.height), visible,
        titleBarHeight);
}

} // namespace moldra
