// GraphicViewKestrin: aligning the selected graphics to the first of them
// (optionally snapped to the grid first) and distributing them evenly;
// flipping them; making box groups and mask groups; selecting by class; the
// insertions other commands use; and the validation of these commands.
//
// Page coordinates have y growing upwards: a rectangle's top is y + height,
// its bottom y.

#include "canvas/graphic_view_kestrin.h"
#include "canvas/graphic_view_selection.h"

#include "canvas/align_graphics_change.h"
#include "canvas/alignment_keys.h"
#include "canvas/distribute_graphics_change.h"
#include "canvas/flip_change.h"
#include "canvas/group_graphics_change.h"

#include "graphics/box_group.h"
#include "graphics/clip_group.h"
#include "graphics/graphic.h"

#include "platform/menu_item.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

namespace moldra {

using alignment::keyX;
using alignment::keyY;

namespace {

// The selection from the last graphic to the first, each inserted before
// the first graphic of a strictly greater key.
void sortByKey(const GraphicList& selection, GraphicList& list, const std::function<double(const Rect&)>& key)
{
    list.clear();
    if (selection.empty())
        return;
    list.push_back(selection.back());
    for (auto it = selection.rbegin() + 1; it != selection.rend(); ++it) {
        const double k = key((*it)->bounds());
        const auto greater = std::find_if(list.begin(), list.end(),
            [&](const GraphicPtr& g) { return key(g->bounds()) > k; });
        list.insert(greater, *it);
    }
}

// The steps between the keys of the outermost bounds over count - 1 gaps.
std::pair<double, double> keySteps(int leftRight, int topBottom, const Rect* left, const Rect* right,
    const Rect* bottom, const Rect* top, int count)
{
    const double gaps = count > 1 ? count - 1 : 1;
    const double dx = left && right ? keyX(*right, leftRight) - keyX(*left, leftRight) : 0;
    const double dy = bottom && top ? keyY(*top, topBottom) - keyY(*bottom, topBottom) : 0;
    return { dx / gaps, dy / gaps };
}

// Up to whole points. What lies within a millionth of a point above a whole
// point is the arithmetic's noise (three steps of a third make a little more
// than the whole): the outermost graphics must not move for it.
double roundedUp(double offset)
{
    return std::ceil(offset - 1e-6);
}

void moveGraphic(Graphic& graphic, double dx, double dy, bool ifItCan)
{
    const Point delta { float(dx), float(dy) };
    if (ifItCan)
        graphic.moveByIfCan(&delta);
    else
        graphic.moveBy(&delta);
}

} // namespace

void GraphicViewKestrin::gridAlignVertHorz(int vertical, int horizontal)
{
    if (slist_.empty())
        return;
    Graphic& first = *slist_.front();
    const Rect b = first.bounds();
    // A stored spacing of 0 or less (an old page can hold one) is no grid:
    // dividing by it would send the graphic to no place at all.
    const double s = gridSpacing_;
    const bool onGrid = gridIsEnabled() && s > 0 && std::isfinite(s);
    const auto snapped = [&](double c) { return onGrid ? std::floor(c / s + 0.5) * s : std::floor(c + 0.5); };
    const double y = keyY(b, vertical);
    const double x = keyX(b, horizontal);
    const double dy = vertical ? snapped(y) - y : 0;
    const double dx = horizontal ? snapped(x) - x : 0;
    moveGraphic(first, dx, dy, true);
}

void GraphicViewKestrin::align(Object*)
{
    if (slist_.empty())
        return;
    const GraphicList selection = slist_;
    const int topBottom = alignTopBottom();
    const int leftRight = alignLeftRight();

    const auto change = std::make_shared<AlignGraphicsChange>(this);
    change->startChange();
    Rect redraw = getBBoxOfArray(selection);
    bool moved = false;
    if (alignToWhat() == 1) {
        gridAlignVertHorz(topBottom, leftRight);
        redraw = unionRect(redraw, selection.front()->extendedBounds());
        moved = true;
    }
    if (selection.size() > 1 && (topBottom || leftRight)) {
        alignSelectionToFirst(topBottom, leftRight);
        moved = true;
    }
    change->endChange();
    if (moved) {
        cache(unionRect(redraw, getBBoxOfArray(selection)));
        flushWindow();
    }
}

void GraphicViewKestrin::sortXList(GraphicList& list) const
{
    const int leftRight = alignLeftRight();
    sortByKey(slist_, list, [leftRight](const Rect& b) { return keyX(b, leftRight); });
}

void GraphicViewKestrin::sortYList(GraphicList& list) const
{
    const int topBottom = alignTopBottom();
    sortByKey(slist_, list, [topBottom](const Rect& b) { return keyY(b, topBottom); });
}

void GraphicViewKestrin::getDxDyOfLeftRightBottomTopCount(float* dx, float* dy, const Rect* left,
    const Rect* right, const Rect* bottom, const Rect* top, int count) const
{
    const auto [x, y] = keySteps(alignLeftRight(), alignTopBottom(), left, right, bottom, top, count);
    if (dx)
        *dx = float(x);
    if (dy)
        *dy = float(y);
}

void GraphicViewKestrin::distribute(Object*)
{
    if (slist_.size() < 3)
        return;
    const GraphicList selection = slist_;
    const int n = int(selection.size());
    const int topBottom = alignTopBottom();
    const int leftRight = alignLeftRight();

    const auto change = std::make_shared<DistributeGraphicsChange>(this);
    change->startChange();
    const Rect before = getBBoxOfArray(selection);
    GraphicList xs, ys;
    sortXList(xs);
    sortYList(ys);
    const Rect l = xs.front()->bounds(), r = xs.back()->bounds();
    const Rect b = ys.front()->bounds(), t = ys.back()->bounds();
    const auto [dx, dy] = keySteps(leftRight, topBottom, &l, &r, &b, &t, n);
    const double baseX = keyX(l, leftRight);
    const double baseY = keyY(b, topBottom);
    for (int i = 0; i < n; ++i) {
        Graphic& g = *ys[std::size_t(i)];
        const auto j = std::find(xs.begin(), xs.end(), ys[std::size_t(i)]) - xs.begin();
        const Rect bounds = g.bounds();
        // A graphic that may not move still takes its place in the spacing.
        const double mx = leftRight ? roundedUp(baseX + double(j) * dx - keyX(bounds, leftRight)) : 0;
        const double my = topBottom ? roundedUp(baseY + double(i) * dy - keyY(bounds, topBottom)) : 0;
        moveGraphic(g, mx, my, false);
    }
    cache(unionRect(before, getBBoxOfArray(selection)));
    flushWindow();
    change->endChange();
}

// ---------------------------------------------------------------------------
// Flips

namespace {

void flipSelection(GraphicViewKestrin& view, const char* getter, const char* setter, const char* name)
{
    if (view.selectedGraphics().empty())
        return;
    const auto change = std::make_shared<FlipChange>(&view, getter, setter, QString::fromLatin1(name));
    change->startChange();
    view.graphicsPerformAndDraw(setter, true);
    view.cacheAndFlush(Rect());
    change->endChange();
}

} // namespace

void GraphicViewKestrin::flipH(Object*)
{
    flipSelection(*this, "hFlip", "flipH", "Flip Horizontal");
}

void GraphicViewKestrin::flipV(Object*)
{
    flipSelection(*this, "vFlip", "flipV", "Flip Vertical");
}

// ---------------------------------------------------------------------------
// Groups

void GraphicViewKestrin::boxGroup(Object* sender)
{
    if (slist_.empty())
        return;
    const Rect box = getBBoxOfArray(slist_);
    groupSelectionInto(std::make_shared<BoxGroup>(), std::make_shared<BoxGroupGraphicsChange>(this), box, box,
        sender);
    updateInspector();
}

void GraphicViewKestrin::clipGroup(Object* sender)
{
    if (!canClipGroup(slist_))
        return;
    // The mask's frame is the group's; the other members may reach beyond.
    groupSelectionInto(std::make_shared<ClipGroup>(), std::make_shared<ClipGroupGraphicsChange>(this),
        slist_.front()->bounds(), getBBoxOfArray(slist_), sender);
    updateInspector();
}

void GraphicViewKestrin::group(Object* sender)
{
    GraphicView::group(sender);
    updateInspector();
}

void GraphicViewKestrin::ungroup(Object* sender)
{
    GraphicView::ungroup(sender);
    updateInspector();
}

bool listAllFactory(const GraphicList& list, std::string_view className)
{
    return !list.empty()
        && std::all_of(list.begin(), list.end(), [className](const GraphicPtr& g) { return g->isKindOf(className); });
}

bool canClipGroup(const GraphicList& list)
{
    if (list.size() < 2)
        return false;
    const Graphic* mask = list.front().get();
    if (mask->isKindOf("MetaGraphic"))
        return true;
    const auto* group = dynamic_cast<const Group*>(mask);
    return group && group->canClipGroup();
}

// ---------------------------------------------------------------------------
// Selecting by class

void GraphicViewKestrin::selectAllOfClass(const ClassInfo& graphicClass)
{
    if (glist_.empty())
        return;
    // What was selected and is not of the class shows unselected: the
    // selection is exactly the graphics of the class.
    for (const GraphicPtr& graphic : slist_)
        graphic->deselect();
    selection().selectUnlockedWhere([&graphicClass](const Graphic& g) { return &g.classInfo() == &graphicClass; });
    refreshKnobs();
    flushWindow();
}

void GraphicViewKestrin::selectAllOfType(Object*)
{
    const Graphic* only = selection().selectedGraphic();
    if (!only)
        return;
    const ClassInfo* type = &only->classInfo();
    for (const GraphicPtr& graphic : glist_)
        if (&graphic->classInfo() == type)
            graphic->select();
    getSelection();
    recacheSelection();
    flushWindow();
    updateInspector();
}

// ---------------------------------------------------------------------------
// Insertions without the creation path

void GraphicViewKestrin::insertGraphicNoDraw(const GraphicPtr& graphic)
{
    if (!graphic)
        return;
    graphic->select();
    slist_.insert(slist_.begin(), graphic);
    glist_.insert(glist_.begin(), graphic);
    if (isGroupLike(graphic.get()))
        selection().setGroupInSlist(true);
}

void GraphicViewKestrin::insertGraphicAndDeselect(const GraphicPtr& graphic)
{
    if (!graphic)
        return;
    glist_.insert(glist_.begin(), graphic);
    graphic->deselect();
}

void GraphicViewKestrin::insertGraphicAtBottom(const GraphicPtr& graphic)
{
    if (!graphic)
        return;
    if (graphic->isSelected())
        slist_.push_back(graphic);
    glist_.push_back(graphic);
    cache(graphic->extendedBounds());
    if (isGroupLike(graphic.get()))
        selection().setGroupInSlist(true);
    flushWindow();
}

// ---------------------------------------------------------------------------
// Validation

bool GraphicViewKestrin::validateMenuItem(MenuItem& item)
{
    if (const std::optional<bool> path = validatePathCommand(item))
        return *path;
    const std::string& action = item.action();
    if (action == "clipGroup:")
        return canClipGroup(slist_);
    if (action == "boxGroup:" || action == "flipH:" || action == "flipV:")
        return !slist_.empty();
    if (action == "distribute:")
        return slist_.size() > 2;
    if (action == "align:")
        return (alignTopBottom() != 0 || alignLeftRight() != 0)
            && (slist_.size() > 1 || (slist_.size() == 1 && gridIsEnabled()));
    if (action == "selectAllOfType:")
        return slist_.size() == 1;
    return GraphicView::validateMenuItem(item);
}

} // namespace moldra
