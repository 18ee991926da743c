/*
 * Keeps the frame and text of each noted marker, so that an edit passed on to them can be undone
 * and redone. noteTwin must run before the marker is altered, as it reads the earlier state on the
 * spot; the later state is read only when undo runs.
 */
#include "product/page_num_twins_change.h"

#include "canvas/graphic_view.h"
#include "graphics/page_num_text.h"

#include <algorithm>

namespace moldra {

MOLDRA_DEFINE_CLASS(PageNumTwinsChange, Change, 0)

PageNumTwinsChange::PageNumTwinsChange(const PageNumText* source) : source_(source)
{
}

PageNumTwinsChange::~PageNumTwinsChange() = default;

void PageNumTwinsChange::noteTwin(const std::shared_ptr<PageNumText>& twin, GraphicView* page)
{
    if (!twin)
        return;
    const bool kept = std::any_of(twins_.begin(), twins_.end(), [&](const Twin& t) { return t.marker == twin; });
    if (!kept)
        twins_.push_back(Twin { twin, page, stateOf(*twin), {} });
}

PageNumTwinsChange::State PageNumTwinsChange::stateOf(const PageNumText& marker)
{
    return State { marker.bounds(), marker.richTextData() };
}

void PageNumTwinsChange::put(Twin& twin, const State& state)
{
    // Taken before the marker changes: the union with the new extent redraws both the place it
    // leaves and the place it takes.
    const Rect was = twin.marker->extendedBounds();
    twin.marker->restoreFrameAndText(state.bounds, state.richText);
    // A page that is not shown keeps no picture: it is drawn when shown.
    if (twin.page)
        twin.page->cache(unionRect(was, twin.marker->extendedBounds()));
}

void PageNumTwinsChange::undoChange()
{
    for (auto it = twins_.rbegin(); it != twins_.rend(); ++it) {
        // Read just before the old state goes in, so redo brings back what the edit finally left
        // and relies on an undo having run.
        it->after = stateOf(*it->marker);
        put(*it, it->before);
    }
    Change::undoChange();
}

void PageNumTwinsChange::redoChange()
{
    for (Twin& twin : twins_)
        put(twin, twin.after);
    Change::redoChange();
}

} // namespace moldra
