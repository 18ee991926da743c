/*
 * Performs the break as one step and keeps what is needed to reverse it. breakLinks does the edit
 * and records page, graphic and index for each graphic it takes off; undoChange reads those
 * records, and redoChange runs breakLinks again to make fresh ones. Pages are held weakly and
 * skipped once gone, while links and removed graphics stay alive through the shared pointers kept
 * here.
 */
#include "canvas/break_links_change.h"

#include "canvas/change_support.h"
#include "canvas/graphic_view.h"

#include "graphics/graphic.h"

#include "platform/data_link.h"

#include <algorithm>

namespace moldra {

MOLDRA_DEFINE_CLASS(BreakLinksChange, Change, 0)

BreakLinksChange::BreakLinksChange(std::vector<GraphicView*> pages, std::vector<std::shared_ptr<DataLink>> links,
    bool all)
    : links_(std::move(links))
    , all_(all)
{
    for (GraphicView* page : pages)
        pages_.emplace_back(page);
}

BreakLinksChange::~BreakLinksChange() = default;

QString BreakLinksChange::changeName() const
{
    return operationName(all_ ? "Break All Links" : "Break Link");
}

void BreakLinksChange::breakLinks()
{
    // Redo comes through here too; records left from the earlier run would make the next undo
    // insert the same graphics twice.
    removed_.clear();
    for (const QPointer<GraphicView>& page : pages_) {
        if (!page)
            continue;
        GraphicList& glist = page->glist();
        // From the back, so each recorded place is where the graphic goes
        // back when the ones in front of it are back already.
        for (std::size_t i = glist.size(); i-- > 0;) {
            const GraphicPtr& graphic = glist[i];
            const bool neverUpdates = std::any_of(links_.begin(), links_.end(), [&graphic](const auto& link) {
                return graphic->graphicLinkedBy(link.get()) == graphic.get()
                    && link->updateMode() == DataLink::UpdateNever;
            });
            if (neverUpdates)
                removed_.push_back({ page, graphic, i });
        }
        // Erasing waits until the search of this page is done, so the recorded indices all refer
        // to the full list.
        for (const Removed& r : removed_)
            if (r.page == page) {
                const Rect area = r.graphic->extendedBounds();
                std::erase(page->selectedGraphics(), r.graphic);
                std::erase(glist, r.graphic);
                r.graphic->wasRemovedFrom(page);
                page->cacheAndFlush(area);
            }
    }
    for (const std::shared_ptr<DataLink>& link : links_)
        if (DataLinkManager* manager = link->destinationManager())
            manager->breakLink(link.get());
        else
            link->breakLink();
}

void BreakLinksChange::undoChange()
{
    // Back where they stood, front-most place first.
    for (auto it = removed_.rbegin(); it != removed_.rend(); ++it) {
        if (!it->page)
            continue;
        GraphicList& glist = it->page->glist();
        // With graphics a b c d, removing b and d records 3, then 1; undo inserts b at 1, then d
        // at 3. A place past the end of a shortened list becomes an append.
        glist.insert(glist.begin() + std::ptrdiff_t(std::min(it->at, glist.size())), it->graphic);
        it->graphic->wasAddedTo(it->page);
        it->page->cacheAndFlush(it->graphic->extendedBounds());
    }
    for (const std::shared_ptr<DataLink>& link : links_)
        if (DataLinkManager* manager = link->destinationManager()) {
            manager->addLinkAt(link, link->destinationSelection());
            if (manager->delegate())
                manager->delegate()->dataLinkManagerRedrawLinkOutlines(*manager);
        }
    for (const QPointer<GraphicView>& page : pages_)
        if (page)
            page->getSelection();
    Change::undoChange();
}

void BreakLinksChange::redoChange()
{
    // Recording is off while the break runs, so its edits do not become new steps during a redo.
    writeUnrecorded(*this, [this] { breakLinks(); });
    Change::redoChange();
}

} // namespace moldra
