// GraphicView: the document's link manager, which the page's linked
// pictures join.

#include "canvas/graphic_view.h"

#include "graphics/image.h"

#include "platform/data_link.h"

namespace moldra {

void GraphicView::setLinkManager(Object* manager)
{
    if (linkManager_ || !manager)
        return;
    linkManager_ = dynamic_cast<DataLinkManager*>(manager);
    if (!linkManager_)
        return;
    // The linked images join the manager; a link-only image reads its
    // picture from the link's file now.
    for (const GraphicPtr& graphic : glist_) {
        auto* image = dynamic_cast<Image*>(graphic.get());
        auto link = image ? std::dynamic_pointer_cast<DataLink>(image->link()) : nullptr;
        if (!link)
            continue;
        linkManager_->addLinkAt(link, image->selection());
        if (!image->image())
            image->setLink(link);
    }
}

} // namespace moldra
