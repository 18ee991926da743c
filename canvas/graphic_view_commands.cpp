// GraphicView: the menu commands that act on the selection or on the page as
// a whole, and the validation of their menu items.
//
// Every command that edits is one undo step named from the operations
// table: the stacking commands are reorder changes, the alignments and the
// grid commands record each graphic's bounds, the natural aspect ratio its
// scales, turn, mirroring and bounds, the radius and turn from a control
// what they set.

#include "canvas/graphic_view.h"
#include "canvas/graphic_view_layers.h"

#include "canvas/align_graphics_change.h"
#include "canvas/alignment_keys.h"
#include "canvas/canvas_roles.h"
#include "canvas/graphic_view_pasteboard.h"
#include "canvas/graphic_view_selection.h"
#include "canvas/grid_graphics_changes.h"
#include "canvas/group_graphics_change.h"
#include "canvas/lock_graphics_change.h"
#include "canvas/natural_aspect_graphics_change.h"
#include "canvas/radius_graphics_change.h"
#include "canvas/reorder_graphics_change.h"
#include "canvas/selector_change.h"
#include "canvas/ungroup_graphics_change.h"
#include "canvas/unlock_graphics_change.h"

#include "effects/path_text.h"
#include "effects/ty_graphic.h"

#include "graphics/clip_group.h"
#include "graphics/group.h"
#include "graphics/layer.h"

#include "platform/data_link.h"
#include "platform/menu_item.h"
#include "platform/number_field.h"
#include "platform/slider.h"
#include "platform/string_table.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace moldra {

namespace {

// Runs the edit between the change's start and end.
template <class Edit>
void recorded(const std::shared_ptr<Change>& change, Edit&& edit)
{
    change->startChange();
    edit();
    change->endChange();
}

// The value of the control that sent a command: a slider's or a number
// field's; none from anything else.
std::optional<float> floatValueOf(Object* sender)
{
    if (const auto* slider = dynamic_cast<Slider*>(sender))
        return slider->floatValue();
    if (const auto* field = dynamic_cast<NumberField*>(sender))
        return field->floatValue();
    return std::nullopt;
}

// The six toggle titles, loaded once.
struct ToggleTitles {
    QString hideGrid, showGrid, turnGridOff, turnGridOn, showLinks, hideLinks;
};

ToggleTitles& toggleTitles()
{
    static ToggleTitles titles;
    return titles;
}

bool toggleTitlesLoaded = false;

} // namespace

void GraphicView::initMenuItemStrings()
{
    if (toggleTitlesLoaded)
        return;
    const QString table = QStringLiteral("kestrinLib");
    const auto text = [&table](const char* key) { return localizedString(table, QString::fromLatin1(key)); };
    ToggleTitles& titles = toggleTitles();
    titles.hideGrid = text("Hide Grid");
    titles.showGrid = text("Show Grid");
    titles.turnGridOff = text("Turn Grid Off");
    titles.turnGridOn = text("Turn Grid On");
    titles.showLinks = text("Show Links");
    titles.hideLinks = text("Hide Links");
    toggleTitlesLoaded = true;
}

bool updateMenuItem(MenuItem& item, const QString& firstTitle, const QString& secondTitle, bool condition)
{
    if (condition && item.title() == firstTitle && item.tag() == 0)
        return true;
    if (!condition && item.title() == secondTitle && item.tag() == 1)
        return true;
    item.setTitle(condition ? firstTitle : secondTitle);
    item.setTag(condition ? 0 : 1);
    item.setEnabled(false);
    return true;
}

// ---------------------------------------------------------------------------
// Locking

void GraphicView::lock(Object*)
{
    if (slist_.empty())
        return;
    recorded(std::make_shared<LockGraphicsChange>(this), [this] {
        gvFlags_.locked = 1;
        const GraphicList selection = slist_;
        for (const GraphicPtr& graphic : selection)
            graphic->lockGraphic();
        // Locked graphics draw their minimum when the default says so.
        cache(getBBoxOfArray(selection));
        deselectAll(this);
    });
    flushWindow();
    updateInspector();
}

void GraphicView::unlock(Object*)
{
    recorded(std::make_shared<UnlockGraphicsChange>(this), [this] {
        for (const GraphicPtr& graphic : glist_)
            graphic->unlockGraphic();
        for (const auto& layer : layers_->layerList_)
            if (layer)
                layer->setLocked(false);
        gvFlags_.locked = 0;
        cacheAndFlush(bounds_);
    });
}

// ---------------------------------------------------------------------------
// Stacking

namespace {

template <class ChangeClass>
void reorder(GraphicView& view, void (*step)(GraphicList&, const GraphicList&))
{
    if (view.selectedGraphics().empty())
        return;
    recorded(std::make_shared<ChangeClass>(&view), [&view, step] {
        const GraphicList selection = view.selectedGraphics();
        step(view.glist(), selection);
        view.getSelection();
        view.recacheSelection();
    });
}

} // namespace

void GraphicView::bringToFront(Object*)
{
    reorder<BringToFrontGraphicsChange>(*this, &ReorderGraphicsChange::bringToFront);
}

void GraphicView::sendToBack(Object*)
{
    reorder<SendToBackGraphicsChange>(*this, &ReorderGraphicsChange::sendToBack);
}

void GraphicView::bringCloser(Object*)
{
    reorder<BringCloserGraphicsChange>(*this, &ReorderGraphicsChange::bringCloser);
}

void GraphicView::sendFurther(Object*)
{
    reorder<SendFurtherGraphicsChange>(*this, &ReorderGraphicsChange::sendFurther);
}

// ---------------------------------------------------------------------------
// Grouping

void GraphicView::groupSelectionInto(const std::shared_ptr<Group>& group,
    const std::shared_ptr<GroupGraphicsChange>& change, const Rect& frame, const Rect& redraw, Object* sender)
{
    // Refused (with a message) before anything changes when the group would
    // nest too deep: the page stays as it is and nothing is recorded.
    if (!checkGroupNesting(slist_))
        return;
    change->startChange();
    const GraphicList members = slist_;
    for (auto it = members.rbegin(); it != members.rend(); ++it)
        std::erase(glist_, *it);
    group->initListBounds(members, frame);
    change->noteGroup(group);
    glist_.insert(glist_.begin(), group);
    slist_.clear();
    group->select();
    slist_.push_back(group);
    selection().setGroupInSlist(true);
    cache(unionRect(redraw, group->extendedBounds()));
    if (sender != static_cast<Object*>(this))
        flushWindow();
    change->endChange();
}

void GraphicView::group(Object* sender)
{
    if (!canGroup(slist_))
        return;
    groupSelectionInto(std::make_shared<Group>(), std::make_shared<GroupGraphicsChange>(this),
        getBestBBoxOfArray(slist_), getBBoxOfArray(slist_), sender);
}

void GraphicView::ungroup(Object* sender)
{
    if (!selection().groupInSlist() || slist_.empty())
        return;
    const auto change = std::make_shared<UngroupGraphicsChange>(this);
    change->startChange();
    Rect box = getBBoxOfArray(slist_);
    bool reachesOut = false;
    const GraphicList selection = slist_;
    for (auto it = selection.rbegin(); it != selection.rend(); ++it) {
        const GraphicPtr& graphic = *it;
        auto selectedGroup = std::dynamic_pointer_cast<Group>(graphic);
        auto pathText = std::dynamic_pointer_cast<PathText>(graphic);
        if (!selectedGroup && !pathText)
            continue;
        const auto at = std::find(glist_.begin(), glist_.end(), graphic);
        if (at == glist_.end())
            continue;
        const std::size_t index = std::size_t(at - glist_.begin());
        glist_.erase(at);
        if (pathText) {
            // A Super Text in front of its path, both new; the text on the
            // path stays as it was, for undo.
            auto [text, path] = pathText->split();
            const GraphicList parts { text, path };
            glist_.insert(glist_.begin() + std::ptrdiff_t(index), parts.begin(), parts.end());
            for (const GraphicPtr& part : parts) {
                part->select();
                part->wasAddedTo(this);
            }
            graphic->deselect();
            graphic->wasRemovedFrom(this);
            reachesOut = true;
            change->noteComponentsOf(graphic.get(), parts);
            continue;
        }
        reachesOut = reachesOut || dynamic_cast<ClipGroup*>(selectedGroup.get());
        // The page gets copies of the components; the group keeps its own
        // as they were, for undo and for the steps before it.
        auto copy = std::dynamic_pointer_cast<Group>(selectedGroup->deepCopy());
        Group& source = copy ? *copy : *selectedGroup;
        const std::size_t count = source.subGraphics().size();
        source.transferSubGraphicsToAt(glist_, index);
        change->noteComponentsOf(selectedGroup.get(), GraphicList(glist_.begin() + std::ptrdiff_t(index),
                                                  glist_.begin() + std::ptrdiff_t(index + count)));
    }
    getSelection();
    // A mask group's components, or the parts of a text on a path, may
    // reach beyond the group's own box.
    if (reachesOut)
        box = unionRect(box, getBBoxOfArray(slist_));
    cache(box);
    if (sender != static_cast<Object*>(this))
        flushWindow();
    change->endChange();
}

// ---------------------------------------------------------------------------
// Sizes and places

void GraphicView::changeAspectRatio(Object*)
{
    if (slist_.empty())
        return;
    recorded(std::make_shared<NaturalAspectGraphicsChange>(this),
        [this] { graphicsPerform([](Graphic& g) { g.sizeToNaturalAspectRatio(); }); });
    flushWindow();
}

void GraphicView::alignToGrid(Object*)
{
    if (slist_.empty())
        return;
    recorded(std::make_shared<AlignToGridGraphicsChange>(this),
        [this] { graphicsPerform([this](Graphic& g) { g.alignToGrid(this); }); });
    flushWindow();
}

void GraphicView::sizeToGrid(Object*)
{
    if (slist_.empty())
        return;
    recorded(std::make_shared<SizeToGridGraphicsChange>(this),
        [this] { graphicsPerform([this](Graphic& g) { g.sizeToGrid(this); }); });
    flushWindow();
}

void GraphicView::alignSelectionToFirst(int topBottom, int leftRight)
{
    const GraphicList selection = slist_;
    if (selection.size() < 2)
        return;
    // Each graphic is measured just before it moves; one marked as not
    // movable stays where it is.
    const Rect f = selection.front()->bounds();
    const auto moveBy = [](Graphic& g, double dx, double dy) {
        const Point delta { float(dx), float(dy) };
        g.moveByIfCan(&delta);
    };
    if (topBottom) {
        for (std::size_t i = 1; i < selection.size(); ++i)
            moveBy(*selection[i], 0, alignment::keyY(f, topBottom) - alignment::keyY(selection[i]->bounds(), topBottom));
    }
    if (leftRight) {
        for (std::size_t i = 1; i < selection.size(); ++i)
            moveBy(*selection[i], alignment::keyX(f, leftRight) - alignment::keyX(selection[i]->bounds(), leftRight), 0);
    }
}

namespace {

// One edge or centre line of the menu's, aligned as the Align & Distribute
// inspector aligns on it, as one "Align" step.
void alignEdges(GraphicView& view, int topBottom, int leftRight)
{
    if (view.selectedGraphics().size() < 2)
        return;
    // As the step's undo and redo do it: the graphics laid out again after
    // the move (a path's bounds are then taken from its points, not the
    // move's sum), and where they were and are drawn anew.
    recorded(std::make_shared<AlignGraphicsChange>(&view), [&view, topBottom, leftRight] {
        view.redrawGraphicsAfterChangeAgentPerforms(view.selectedGraphics(),
            [&view, topBottom, leftRight] { view.alignSelectionToFirst(topBottom, leftRight); });
    });
    view.cacheAndFlush(Rect());
}

} // namespace

void GraphicView::alignLeftEdges(Object*)
{
    alignEdges(*this, 0, 1);
}

void GraphicView::alignRightEdges(Object*)
{
    alignEdges(*this, 0, 3);
}

void GraphicView::alignBottomEdges(Object*)
{
    alignEdges(*this, 3, 0);
}

void GraphicView::alignTopEdges(Object*)
{
    alignEdges(*this, 1, 0);
}

void GraphicView::alignVerticalCenters(Object*)
{
    alignEdges(*this, 0, 2);
}

void GraphicView::alignHorizontalCenters(Object*)
{
    alignEdges(*this, 2, 0);
}

// ---------------------------------------------------------------------------
// The grid

void GraphicView::enableGrid(Object*)
{
    setGridEnabled(gvFlags_.gridDisabled);
    if (CanvasInspectorRole* inspector = canvasInspector())
        inspector->updateGridInspectorForView(this);
}

void GraphicView::hideGrid(Object*)
{
    setGridVisible(!gvFlags_.showGrid);
    if (CanvasInspectorRole* inspector = canvasInspector())
        inspector->updateGridInspectorForView(this);
}

// ---------------------------------------------------------------------------
// Values from a control

void GraphicView::takeRadiusValueFrom(Object* sender)
{
    const std::optional<float> value = floatValueOf(sender);
    if (slist_.empty() || !value || !std::isfinite(*value)) {
        flushWindow();
        return;
    }
    recorded(std::make_shared<RadiusGraphicsChange>(this),
        [this, value] { graphicsPerform([value](Graphic& g) { g.setRadius(*value); }); });
    flushWindow();
}

void GraphicView::takeRotationValueFrom(Object* sender)
{
    const std::optional<float> value = floatValueOf(sender);
    if (slist_.empty() || !value || !std::isfinite(*value)) {
        flushWindow();
        return;
    }
    recorded(std::make_shared<SelectorChange>(this, "rotation", "changeRotation:", 2, QStringLiteral("Rotation")),
        [this, value] { graphicsPerform([value](Graphic& g) { g.setRotation(*value); }); });
    flushWindow();
}

// ---------------------------------------------------------------------------
// The inspector

void GraphicView::defaultInspector(Object*)
{
    CanvasInspectorRole* inspector = canvasInspector();
    if (!inspector)
        return;
    if (const Graphic* graphic = selection().selectedGraphic())
        inspector->loadInspectorObject(graphic->defaultInspector());
    else
        inspector->loadViewInspectorForView(this);
}

// ---------------------------------------------------------------------------
// Validation

namespace {

// The selection is the first graphics of the list, in the same order.
bool selectionLeads(const GraphicList& selection, const GraphicList& page)
{
    return selection.size() <= page.size() && std::equal(selection.begin(), selection.end(), page.begin());
}

// The selection is the last graphics of the list, in the same order.
bool selectionTrails(const GraphicList& selection, const GraphicList& page)
{
    return selection.size() <= page.size() && std::equal(selection.rbegin(), selection.rend(), page.rbegin());
}

} // namespace

bool GraphicView::validateMenuItem(MenuItem& item)
{
    initMenuItemStrings();
    const ToggleTitles& titles = toggleTitles();
    const std::string& action = item.action();
    if (bool enabled = false; pasteboard_->validatePasteboardItem(action, &enabled))
        return enabled;
    const bool some = !slist_.empty();
    const bool moreOnPage = glist_.size() > slist_.size();
    if (action == "bringToFront:" || action == "bringCloser:")
        return some && moreOnPage && !selectionLeads(slist_, glist_);
    // Send Further as Bring Closer: enabled while a selected graphic can
    // still go a place further (the selection with its backmost graphic at
    // the back may have others that can).
    if (action == "sendToBack:" || action == "sendFurther:")
        return some && moreOnPage && !selectionTrails(slist_, glist_);
    if (action == "alignLeftEdges:" || action == "alignRightEdges:" || action == "alignBottomEdges:"
        || action == "alignTopEdges:" || action == "alignVerticalCenters:" || action == "alignHorizontalCenters:")
        return slist_.size() > 1;
    if (action == "group:")
        return canGroup(slist_);
    if (action == "ungroup:")
        return selection().groupInSlist() && some;
    // Paths cannot be joined yet: the item stays off whatever is selected
    // (once they can, it is on for two selected MPoly paths).
    if (action == "joinPaths:")
        return false;
    if (action == "deselectAll:" || action == "changeAspectRatio:" || action == "lock:" || action == "delete:")
        return some;
    if (action == "alignToGrid:" || action == "sizeToGrid:")
        return gridIsEnabled() && gridSpacing_ > 1 && some;
    if (action == "unlock:")
        return locked();
    if (action == "selectAll:")
        return moreOnPage;
    if (action == "hideGrid:")
        return gridSpacing_ >= 4 / zoom_ && updateMenuItem(item, titles.hideGrid, titles.showGrid, gridIsVisible());
    if (action == "enableGrid:")
        return gridSpacing_ > 1 / zoom_
            && updateMenuItem(item, titles.turnGridOff, titles.turnGridOn, gridIsEnabled());
    if (action == "showLinks:")
        return linkManager_
            && updateMenuItem(item, titles.hideLinks, titles.showLinks, linkManager_->areLinkOutlinesVisible());
    return Responder::validateMenuItem(item);
}

} // namespace moldra
