// GraphicViewTyphra: the class, its archive, the last selected layer, the
// upgrade of older pages and the commands.

#include "canvas/graphic_view_layers.h"
#include "canvas/graphic_view_selection.h"
#include "canvas/graphic_view_typhra.h"

#include "canvas/selector_change.h"
#include "canvas/text_attribute_changes.h"

#include "graphics/graphic.h"
#include "graphics/group.h"

#include "platform/menu_item.h"
#include "platform/string_table.h"

#include <algorithm>

namespace moldra {

// Registers no version of its own: the readers go by the version recorded
// for "GraphicView".
MOLDRA_DEFINE_CLASS(GraphicViewTyphra, GraphicViewKestrin, 0,
    info.addAction("changeFont:", actionOf(&GraphicViewTyphra::changeFont));
    info.addAction("convertTextType:", actionOf(&GraphicViewTyphra::convertTextType));
    info.addAction("doPrint:", actionOf(&GraphicViewTyphra::doPrint));
    info.addAction("copyEffects:", actionOf(&GraphicViewTyphra::copyEffects));
    info.addAction("pasteEffects:", actionOf(&GraphicViewTyphra::pasteEffects));
    info.addAction("unscaleObjects:", actionOf(&GraphicViewTyphra::unscaleObjects));
    info.addAction("checkSpelling:", actionOf(&GraphicViewTyphra::checkSpelling));
    info.addAction("ignoreSpelling:", actionOf(&GraphicViewTyphra::ignoreSpelling));
    info.addAction("showGuessPanel:", actionOf(&GraphicViewTyphra::showGuessPanel));
    info.addAction("removeGremlins:", actionOf(&GraphicViewTyphra::removeGremlins));)

GraphicViewTyphra::GraphicViewTyphra() = default;
GraphicViewTyphra::~GraphicViewTyphra() = default;

// ---------------------------------------------------------------------------
// Archive and the last selected layer

void GraphicViewTyphra::initWithCoder(Unarchiver& coder)
{
    GraphicViewKestrin::initWithCoder(coder);
    getLastLayerSelectedFromScratch();
}

void GraphicViewTyphra::setLastLayerSelected(int number)
{
    if (layers().layerForNum(number))
        lastLayerSelected_ = number;
}

int GraphicViewTyphra::getLastLayerSelected()
{
    if (slist_.empty())
        return lastLayerSelected_;
    const int number = slist_.front()->layerNumber();
    for (const GraphicPtr& graphic : slist_) {
        if (graphic->layerNumber() != number)
            return -2;
    }
    lastLayerSelected_ = number;
    return number;
}

void GraphicViewTyphra::getLastLayerSelectedFromScratch()
{
    const int number = getLastLayerSelected();
    lastLayerSelected_ = layers().layerForNum(number) ? number : 0;
}

// ---------------------------------------------------------------------------
// Upgrading pages of older documents

std::shared_ptr<GraphicViewTyphra> GraphicViewTyphra::newFromGraphicView(GraphicView* old)
{
    if (!old)
        return nullptr;
    auto page = std::make_shared<GraphicViewTyphra>();
    // The page keeps its size in points: an old page saved zoomed has a
    // frame of its zoom times its bounds, and the new page starts at zoom 1.
    const Rect oldFrame = old->frame();
    page->initWithFrame(Rect(oldFrame.origin, old->bounds().size));
    page->doNewStuff(old);
    old->forgetGlist();
    old->selectedGraphics().clear();
    return page;
}

void GraphicViewTyphra::doNewStuff(GraphicView* old)
{
    if (!old)
        return;
    glist_ = old->glist();
    // Groups of older pages kept their members in page coordinates.
    for (const GraphicPtr& graphic : glist_)
        if (auto* group = dynamic_cast<Group*>(graphic.get()))
            group->translateGraphics();
    // The graphics learn the zoom of their new page, as a zoom change tells
    // them.
    const float oldZoom = old->zoom();
    if (oldZoom != zoom_ && oldZoom > 0) {
        for (auto it = glist_.rbegin(); it != glist_.rend(); ++it)
            (*it)->zoomGraphicToFrom(&zoom_, &oldZoom);
    }
    // Set directly: taking over the old page's settings is no edit of the
    // user's to undo.
    gvFlags_.showGrid = old->gridIsVisible() ? 1 : 0;
    gvFlags_.gridDisabled = old->gridIsEnabled() ? 0 : 1;
    // The old page's effective step: 1 while its grid was off or finer.
    gridSpacing_ = old->gridIsEnabled() ? std::max(1.0f, old->gridSpacingRegardless()) : 1.0f;
    gridColor_ = old->gridColor();
    getSelection();
    selection().resetGroupInSlist();
    resetGUP();
    cacheAndUpdateLinks(bounds_, false);
}

// ---------------------------------------------------------------------------
// Commands

void GraphicViewTyphra::changeFont(Object* sender)
{
    // Recorded whichever view is first responder: the font panel sends its
    // action to the page while a text field of a panel has the focus too.
    // A paragraph text's RTF is recorded, so undo gives every run its own
    // font back.
    const auto change = std::make_shared<TextFontGraphicsChange>(this);
    change->startChangeIn(this);
    graphicsPerformAndDraw([sender](Graphic& graphic) { graphic.changeFont(sender); }, true);
    change->endChange();
    flushWindow();
}

bool GraphicViewTyphra::validateMenuItem(MenuItem& item)
{
    const std::string& action = item.action();
    if (action == "copyEffects:") {
        const Graphic* graphic = selection().selectedGraphic();
        return graphic && graphic->isKindOf("MetaGraphic");
    }
    if (action == "pasteEffects:")
        return !slist_.empty() && effectsCopy();
    if (action == "unscaleObjects:") {
        return std::any_of(slist_.begin(), slist_.end(), [](const GraphicPtr& g) {
            return g->isKindOf("MetaGraphic") && (g->xscale() != 1.0f || g->yscale() != 1.0f);
        });
    }
    // Converting works on the texts of the selection, never on one being
    // edited (its text is in the editor, not yet in the graphic).
    if (action == "convertTextType:") {
        return !isEditing() && std::any_of(slist_.begin(), slist_.end(), [](const GraphicPtr& g) {
            return g->isKindOf("TextGraphic") || g->isKindOf("TYGraphic");
        });
    }
    // The template image's items: enabled while the page has one, the
    // show/hide item named for what it will do.
    if (action == "removeTemplateImage:")
        return hasImage_;
    if (action == "hideShowBgImage:") {
        const QString title = localizedString(QStringLiteral("kestrinLib"),
            imageVisible_ ? QStringLiteral("Hide Image") : QStringLiteral("Show Image"));
        if (item.title() != title)
            item.setTitle(title);
        return hasImage_;
    }
    return GraphicViewKestrin::validateMenuItem(item);
}

namespace {

GraphicViewTyphra::AdditionalGraphicsDrawer& additionalDrawer()
{
    static GraphicViewTyphra::AdditionalGraphicsDrawer drawer;
    return drawer;
}

} // namespace

void GraphicViewTyphra::setAdditionalGraphicsDrawer(AdditionalGraphicsDrawer drawer)
{
    additionalDrawer() = std::move(drawer);
}

void GraphicViewTyphra::drawAdditionalGraphics(const Rect& rect)
{
    GraphicViewKestrin::drawAdditionalGraphics(rect);
    // Over the template image's picture, not under it.
    if (groundPart_ == GroundPart::Below)
        return;
    if (const AdditionalGraphicsDrawer& drawer = additionalDrawer())
        drawer(*this, rect);
}

} // namespace moldra
