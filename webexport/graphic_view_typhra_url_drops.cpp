// The page as a drop target for web addresses: an address dragged from
// Vannet or a browser becomes the link of the graphic it is dropped on.
#include "canvas/graphic_view_typhra.h"

#include "canvas/graphic_view_html.h"

#include "canvas/dragging_info.h"

#include "webexport/link_address.h"

#include "platform/pasteboard.h"
#include "platform/url_pasteboard.h"

namespace moldra {

namespace {

std::optional<PasteboardURL> droppedURL(const DraggingInfo& info)
{
    const QMimeData* data = info.draggingPasteboard();
    if (!data)
        return std::nullopt;
    return readURLFromPasteboard(*Pasteboard::pasteboardForData(data));
}

} // namespace

int GraphicViewTyphra::draggingEntered(DraggingInfo* info)
{
    const QMimeData* data = info ? info->draggingPasteboard() : nullptr;
    urlDrag_ = data && offersURL(*Pasteboard::pasteboardForData(data));
    if (!urlDrag_)
        return GraphicViewKestrin::draggingEntered(info);
    // Taken on entry, so that each move decides at its point.
    return GenericOperation;
}

int GraphicViewTyphra::draggingUpdated(DraggingInfo* info)
{
    if (!urlDrag_ || !info)
        return GraphicViewKestrin::draggingUpdated(info);
    const Point p = info->draggingLocation();
    return html().acceptsURLTitleAtPoint(QString(), QString(), &p) ? GenericOperation : NoOperation;
}

bool GraphicViewTyphra::performDragOperation(DraggingInfo* info)
{
    if (!urlDrag_ || !info)
        return GraphicViewKestrin::performDragOperation(info);
    // Data the drop does not hold as an address (none, empty, damaged)
    // slides back rather than being taken for nothing.
    const Point p = info->draggingLocation();
    const std::optional<PasteboardURL> url = droppedURL(*info);
    return url && isPermittedLinkAddress(url->address) && html().acceptsURLTitleAtPoint(QString(), QString(), &p);
}

void GraphicViewTyphra::concludeDragOperation(DraggingInfo* info)
{
    if (!urlDrag_ || !info) {
        GraphicViewKestrin::concludeDragOperation(info);
        return;
    }
    urlDrag_ = false;
    const std::optional<PasteboardURL> url = droppedURL(*info);
    if (!url || url->address.isEmpty())
        return;
    const Point p = info->draggingLocation();
    html().acceptsURLTitleAtPoint(url->address, url->title.value_or(QString()), &p);
}

} // namespace moldra
