// What a page tells the links panel when its selection changes (the panel
// itself lives with the application): the link of the selection, the
// page's manager, whether several links are selected, and the graphic the
// panel's accessory is about.
#pragma once

namespace moldra {

class DataLink;
class DataLinkManager;
class Graphic;
class GraphicView;

class LinksPanelRole {
public:
    virtual ~LinksPanelRole() = default;

    virtual void setLinkManagerIsMultiple(DataLink* link, DataLinkManager* manager, bool multiple, GraphicView* page) = 0;
    virtual void updateForGraphic(Graphic* graphic) = 0;
};

// The panel pages report to; none until the panel is made.
LinksPanelRole* linksPanel();
void setLinksPanel(LinksPanelRole* panel);

} // namespace moldra
