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
    for (const GraphicPtr& graphic : glist_)
        if (auto* image = dynamic_cast<Image*>(graphic.get()))
            if (auto link = std::dynamic_pointer_cast<DataLink>(image->link()))
                linkManager_->addLinkAt(link, image->selection());
}

} // namespace moldra
