/*
 * Undoes and redoes an edit of a page's layers by writing back one of two whole snapshots, read
 * before and after it. recordLayerEdit runs the edit between startChangeIn and endChange, and
 * changes handed to incorporateChange are gathered as parts. On undo and redo the parts go first
 * and the snapshot last, so that its layer numbers, flags and selection are what remains.
 */
#include "canvas/layer_change.h"

#include "canvas/change_support.h"
#include "canvas/graphic_view_layers.h"
#include "canvas/graphic_view_selection.h"
#include "framework/change_manager.h"
#include "graphics/graphic.h"
#include "graphics/layer.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(LayerChange, Change, 0)

LayerChange::LayerChange(GraphicView* view, const char* name)
    : view_(view)
    , name_(name)
{
}

LayerChange::~LayerChange() = default;

QString LayerChange::changeName() const
{
    return operationName(name_);
}

bool LayerChange::startChangeIn(Responder* view)
{
    // A null `view` falls back to the page the change was made for.
    Responder* page = view ? view : view_.data();
    if (auto* manager = dynamic_cast<ChangeManager*>(calcTargetForActionIn("changeInProgress:", page)))
        return startChangeInManager(manager);
    return Change::startChangeIn(page);
}

void LayerChange::saveBeforeChange()
{
    before_ = read();
}

void LayerChange::saveAfterChange()
{
    after_ = read();
}

bool LayerChange::incorporateChange(const std::shared_ptr<Change>& change)
{
    parts_.push_back(change);
    return true;
}

void LayerChange::undoChange()
{
    // Newest first, since a later part may rest on what an earlier one did.
    for (auto it = parts_.rbegin(); it != parts_.rend(); ++it)
        (*it)->undoChange();
    // Written after the parts, so that graphics they bring back get their layer, lock and
    // selection too.
    write(before_);
    Change::undoChange();
}

void LayerChange::redoChange()
{
    for (const std::shared_ptr<Change>& part : parts_)
        part->redoChange();
    write(after_);
    Change::redoChange();
}

LayerChange::PageState LayerChange::read() const
{
    PageState state;
    GraphicView* view = view_.data();
    // A page that is gone reads as an empty state, and write then does nothing.
    if (!view)
        return state;
    for (const std::shared_ptr<Layer>& layer : view->layers().layerList())
        state.layers.push_back({ layer->number(), layer->layerName(), layer->layerNote(), !layer->isVisible(),
            layer->isLocked() });
    state.graphics.reserve(view->glist().size());
    for (const GraphicPtr& graphic : view->glist())
        state.graphics.push_back(
            { graphic, graphic->layerNumber(), !graphic->isVisible(), graphic->isLocked(), graphic->isSelected() });
    state.nextLayerNumber = view->layers().nextLayerNumber();
    state.hasLayers = view->gv3Flags().hasLayers;
    state.locked = view->locked();
    state.lastLayerSelected = view->lastLayerSelected();
    return state;
}

void LayerChange::write(const PageState& state)
{
    GraphicView* view = view_.data();
    if (!view)
        return;
    // The list is rebuilt from new Layer objects, so a Layer pointer taken before an undo or redo
    // is no longer the page's; keep the layer's number instead.
    std::vector<std::shared_ptr<Layer>> layers;
    for (const LayerState& each : state.layers) {
        auto layer = std::make_shared<Layer>();
        layer->initNumName(each.number, each.name);
        layer->setLayerNote(each.note);
        layer->setVisible(!each.hidden);
        layer->setLocked(each.locked);
        layers.push_back(std::move(layer));
    }
    view->layers().layerList() = std::move(layers);
    for (const GraphicState& each : state.graphics) {
        // Graphics are held weakly, and one that no longer exists is skipped.
        const GraphicPtr graphic = each.graphic.lock();
        if (!graphic)
            continue;
        graphic->setLayerNumber(each.layer);
        graphic->setVisible(!each.hidden);
        graphic->setLocked(each.locked);
        if (each.selected)
            graphic->select();
        else
            graphic->deselect();
    }
    view->layers().setNextLayerNumber(state.nextLayerNumber);
    view->gv3Flags().hasLayers = state.hasLayers ? 1 : 0;
    view->setLocked(state.locked);
    view->setLastLayerSelected(state.lastLayerSelected);
    // Comes after the loop, once each surviving graphic has its own selected state back.
    view->getSelection();
    view->selection().resetGroupInSlist();
    view->cleanUpDirt(view);
    view->updateInspector();
}

void recordLayerEdit(GraphicView* view, const char* name, const std::function<void()>& edit)
{
    // Without a page `edit` is not run at all, so variables it would set keep their starting
    // values.
    if (!view)
        return;
    auto change = std::make_shared<LayerChange>(view, name);
    change->startChangeIn(view);
    edit();
    change->endChange();
}

} // namespace moldra
