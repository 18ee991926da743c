// GraphicViewLayers: the page's layers. A graphic belongs to the layer whose
// number it carries; the page keeps the layer records in the order of the
// layers panel's rows (the order does not change how the page draws).
#include "canvas/graphic_view_layers.h"

#include "canvas/graphic_view.h"
#include "canvas/graphic_view_selection.h"

#include "graphics/graphic.h"
#include "graphics/layer.h"
#include "platform/format.h"
#include "platform/string_table.h"

#include <algorithm>

namespace moldra {

namespace {

// Null entries belong to no layer, so callers can pass list entries unchecked.
bool onLayer(const GraphicPtr& graphic, int number)
{
    return graphic && graphic->layerNumber() == number;
}

} // namespace

// The default layer, number 0, is made on first use. Going through this method rather than the
// field is what guarantees that the list has at least that one record.
std::vector<std::shared_ptr<Layer>>& GraphicViewLayers::layerList()
{
    if (layerList_.empty()) {
        auto defaultLayer = std::make_shared<Layer>();
        defaultLayer->initNumName(0, localizedString(QStringLiteral("kestrinLib"), QStringLiteral("Default layer")));
        layerList_.push_back(std::move(defaultLayer));
    }
    return layerList_;
}

// Reads the field directly, so asking does not create the default layer. An empty list and a list
// with one layer both answer false.
bool GraphicViewLayers::layerListHasWritables() const
{
    return layerList_.size() > 1;
}

Layer* GraphicViewLayers::layerForNum(int number) const
{
    // The default layer exists as soon as anyone asks.
    const auto& list = const_cast<GraphicViewLayers*>(this)->layerList();
    // The search runs from the last row back, so if two records had the same number the later one
    // would be found.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if ((*it)->number() == number)
            return it->get();
    return nullptr;
}

QString GraphicViewLayers::nameOfLayer(int number) const
{
    const Layer* layer = layerForNum(number);
    return layer ? layer->layerName() : QString();
}

// An empty name is refused and the layer keeps the one it has.
void GraphicViewLayers::changeNameOfLayer(const QString& name, int number)
{
    Layer* layer = layerForNum(number);
    if (!layer || name.isEmpty())
        return;
    layer->setLayerName(name);
}

Layer* GraphicViewLayers::addLayerWith(const QString& baseName, const GraphicList& graphics)
{
    // The number is raised before use, so after a reset to 0 the next layer gets 1 and never the
    // default layer's 0. With a base name "Layer" and a counter at 2, the new layer is number 3,
    // called "Layer 3".
    const int number = ++nextLayerNumber_;
    auto layer = std::make_shared<Layer>();
    layer->initNumName(number, stringWithFormat(QStringLiteral("%@ %d"), baseName, number));
    // On a page without records this call first makes the default layer, which therefore comes
    // before the new one. The list owns the layer; the pointer returned lasts only as long as its
    // record there.
    layerList().push_back(layer);
    view_.gv3Flags_.hasLayers = 1;
    for (const GraphicPtr& graphic : graphics)
        if (graphic)
            graphic->setLayerNumber(number);
    return layer.get();
}

// The result runs against the page's list: graphics stored as A, B, C come back as C, B, A.
GraphicList GraphicViewLayers::listOfLayer(int number) const
{
    GraphicList list;
    for (auto it = view_.glist_.rbegin(); it != view_.glist_.rend(); ++it)
        if (onLayer(*it, number))
            list.push_back(*it);
    return list;
}

// Copies the layer's visibility and lock to the graphic and tells whether the user can still reach
// it, that is, whether it is both shown and unlocked. A graphic whose layer has no record is left
// as it is and counts as reachable. The page's locked flag is only ever raised here, not cleared.
bool GraphicViewLayers::takeStateOfItsLayer(Graphic& graphic)
{
    const Layer* layer = layerForNum(graphic.layerNumber());
    if (!layer)
        return true;
    graphic.setVisible(layer->isVisible());
    graphic.setLocked(layer->isLocked());
    if (layer->isLocked())
        view_.gvFlags_.locked = 1;
    return layer->isVisible() && !layer->isLocked();
}

void GraphicViewLayers::addGraphicsToLayer(const GraphicList& graphics, int number)
{
    const Layer* layer = layerForNum(number);
    // Graphics given to a layer the page lacks would take a visibility and
    // lock nobody can change: they stay where they are.
    if (graphics.empty() || !layer)
        return;
    bool reachable = true;
    for (const GraphicPtr& graphic : graphics) {
        if (!graphic)
            continue;
        graphic->setLayerNumber(number);
        // All the graphics now share one layer, so each pass gives the same answer and the last
        // one holds for the whole list.
        reachable = takeStateOfItsLayer(*graphic);
    }
    // Graphics that have just become hidden or locked must not stay selected, so the selection is
    // let go and then read again from the page.
    if (!reachable) {
        for (const GraphicPtr& graphic : graphics)
            if (graphic)
                graphic->deselect();
        view_.getSelection();
        view_.recacheSelection();
        view_.cleanUpDirt(&view_);
    }
    view_.updateInspector();
}

void GraphicViewLayers::deleteLayerAndGraphics(int number, bool withGraphics)
{
    // The default layer cannot be deleted, since graphics kept from other layers fall back to it.
    if (number == 0 || !layerForNum(number))
        return;
    if (withGraphics) {
        // The graphics are gathered in a list of their own first, because the deletion changes the
        // page's list.
        GraphicList layerGraphics;
        for (const GraphicPtr& graphic : view_.glist_)
            if (onLayer(graphic, number))
                layerGraphics.push_back(graphic);
        if (!layerGraphics.empty()) {
            // The layer's graphics are the selection for the time of the
            // deletion; the selection before comes back without them.
            const GraphicList previous = view_.slist_;
            for (const GraphicPtr& graphic : previous)
                graphic->deselect();
            for (const GraphicPtr& graphic : layerGraphics)
                graphic->select();
            view_.slist_ = layerGraphics;
            view_.selection().resetGroupInSlist();
            view_.delete_(&view_);
            for (const GraphicPtr& graphic : previous)
                if (!onLayer(graphic, number))
                    graphic->select();
            view_.getSelection();
            view_.selection().resetGroupInSlist();
            view_.cleanUpDirt(&view_);
        }
    } else {
        // The graphics kept join the default layer as graphics given to it
        // do, with its visibility and lock: those of a hidden or locked
        // layer would otherwise stay out of reach with no layer to change.
        GraphicList kept;
        for (const GraphicPtr& graphic : view_.glist_)
            if (onLayer(graphic, number))
                kept.push_back(graphic);
        addGraphicsToLayer(kept, 0);
        if (!kept.empty())
            view_.cleanUpDirt(&view_);
    }
    // The record goes last, after its graphics have been deleted or moved to layer 0, so none is
    // left carrying the number of a layer that is gone.
    auto& list = layerList();
    list.erase(std::remove_if(list.begin(), list.end(), [number](const auto& layer) { return layer->number() == number; }),
        list.end());
    view_.gv3Flags_.hasLayers = layerListHasWritables() ? 1 : 0;
    // With only the default layer left, numbering starts again at 1. While other layers remain the
    // counter keeps rising, so a new layer cannot take a number still in use.
    if (!view_.gv3Flags_.hasLayers)
        nextLayerNumber_ = 0;
    view_.resetLockedFlag();
}

void GraphicViewLayers::lockLayer(int number)
{
    Layer* layer = layerForNum(number);
    if (!layer)
        return;
    layer->setLocked(true);
    bool deselected = false;
    bool any = false;
    // A locked graphic may not stay selected, so each one is deselected before it is locked. The
    // selection is read again once, after the loop, and only if something was deselected.
    for (const GraphicPtr& graphic : view_.glist_) {
        if (!onLayer(graphic, number))
            continue;
        any = true;
        if (graphic->isSelected()) {
            graphic->deselect();
            deselected = true;
        }
        graphic->lockGraphic();
    }
    if (any)
        view_.gvFlags_.locked = 1;
    if (deselected) {
        view_.getSelection();
        view_.recacheSelection();
    }
    // A hidden layer shows nothing, so locking it needs no repaint.
    if (layer->isVisible())
        view_.cleanUpDirt(&view_);
    view_.updateInspector();
}

void GraphicViewLayers::unlockLayer(int number)
{
    Layer* layer = layerForNum(number);
    if (!layer)
        return;
    layer->setLocked(false);
    for (const GraphicPtr& graphic : view_.glist_)
        if (onLayer(graphic, number))
            graphic->unlockGraphic();
    // Graphics on other layers may still be locked, so the page's flag is worked out again instead
    // of simply being cleared.
    view_.resetLockedFlag();
    // Locked graphics may draw in a reduced form: the page shows them whole
    // again.
    if (layer->isVisible())
        view_.cleanUpDirt(&view_);
}

void GraphicViewLayers::showLayer(int number)
{
    Layer* layer = layerForNum(number);
    if (!layer)
        return;
    // Graphics are touched only when the layer really was hidden; showing a visible layer leaves
    // their own visibility alone and just refreshes selection, page and inspector.
    if (!layer->isVisible()) {
        layer->setVisible(true);
        for (const GraphicPtr& graphic : view_.glist_)
            if (onLayer(graphic, number))
                graphic->setVisible(true);
    }
    view_.getSelection();
    view_.recacheSelection();
    view_.cleanUpDirt(&view_);
    view_.updateInspector();
}

void GraphicViewLayers::hideLayer(int number)
{
    Layer* layer = layerForNum(number);
    if (!layer)
        return;
    if (layer->isVisible()) {
        layer->setVisible(false);
        bool deselected = false;
        for (const GraphicPtr& graphic : view_.glist_) {
            if (graphic->isSelected()) {
                graphic->deselect();
                deselected = true;
            }
            if (onLayer(graphic, number))
                graphic->setVisible(false);
        }
        if (deselected) {
            view_.getSelection();
            view_.recacheSelection();
        }
    }
    view_.cleanUpDirt(&view_);
}

void GraphicViewLayers::selectLayer(int number)
{
    Layer* layer = layerForNum(number);
    if (!layer)
        return;
    // The layer is shown and unlocked first, as hidden or locked graphics could not be worked with
    // once selected. Its graphics follow in the loop, after the old selection has been dropped.
    layer->setVisible(true);
    layer->setLocked(false);
    view_.deselectAll(&view_);
    for (const GraphicPtr& graphic : view_.glist_) {
        if (!onLayer(graphic, number))
            continue;
        graphic->setVisible(true);
        graphic->unlockGraphic();
        graphic->select();
    }
    // The loop changed only the graphics' own flags. The page's locked flag and its selection list
    // are brought into line here, before the repaint and the inspector use them.
    view_.resetLockedFlag();
    view_.getSelection();
    view_.selection().resetGroupInSlist();
    view_.recacheSelection();
    view_.cleanUpDirt(&view_);
    view_.updateInspector();
}

// The index counts rows after the layer has been taken out. With rows 0, 1, 2, moving layer 0 to
// index 1 leaves 1, 2 and then gives 1, 0, 2. An index past the end puts the layer last; a
// negative one changes nothing.
void GraphicViewLayers::moveLayerToIndex(int number, int index)
{
    auto& list = layerList();
    auto it = std::find_if(list.begin(), list.end(), [number](const auto& layer) { return layer->number() == number; });
    if (it == list.end() || index < 0)
        return;
    // This second owner keeps the record alive between its removal and its return to the list.
    const std::shared_ptr<Layer> layer = *it;
    list.erase(it);
    if (index >= int(list.size()))
        list.push_back(layer);
    else
        list.insert(list.begin() + index, layer);
}

// Nothing is stored here: the number passed in is dropped, and lastLayerSelected answers 0, the
// default layer's number.
void GraphicView::setLastLayerSelected(int) { }

int GraphicView::lastLayerSelected() const
{
    return 0;
}

} // namespace moldra
