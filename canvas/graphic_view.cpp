// GraphicView: lifecycle, the graphics list and the selection, the message
// fan-out, bounding boxes and group checks, placing and deleting graphics,
// and the small operations the commands and other parts use.

#include "canvas/graphic_view.h"
#include "canvas/graphic_view_layers.h"

#include "canvas/canvas_roles.h"
#include "canvas/graphic_view_links.h"
#include "canvas/change.h"
#include "canvas/flipped_view.h"
#include "canvas/graphic_view_pasteboard.h"
#include "canvas/graphic_view_selection.h"
#include "canvas/page_areas.h"

#include "graphics/drawing_support.h"
#include "graphics/graphic.h"
#include "graphics/group.h"
#include "graphics/ps_init.h"

#include "framework/app_kestrin.h"
#include "framework/change_manager.h"
#include "framework/defaults_helpers.h"
#include "framework/flag_words.h"
#include "framework/font_manager.h"
#include "framework/tiled_scroll_view.h"

#include "platform/accessors.h"
#include "platform/alert.h"
#include "platform/font_metrics.h"
#include "platform/format.h"
#include "platform/scroll_area_of.h"
#include "platform/string_table.h"
#include "platform/application.h"
#include "platform/window.h"
#include "platform/window_widget.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace moldra {

// Runs a page canvas: binds action names to methods, keeps the page's graphics and the selection
// among them, and has changed areas redrawn. glist_ holds the page front to back and slist_ its
// selected graphics; the group flag follows slist_, so code that alters one has to bring the
// others into line. Messages to the selection pass through fanOut, which measures each graphic
// before and after and hands the areas to cacheAreas. Deleting, moving and placing do their work
// between startChange and endChange of a Change, when one is given. initWithFrame sets zoom,
// bounds and cache first, since the rest relies on them.
MOLDRA_DEFINE_CLASS(GraphicView, Responder, GraphicView::classVersion,
    info.addAction("delete:", actionOf(&GraphicView::delete_));
    info.addAction("deleteForward:", actionOf(&GraphicView::deleteForward));
    info.addAction("deleteBackward:", actionOf(&GraphicView::deleteBackward));
    info.addAction("selectAll:", actionOf(&GraphicView::selectAll));
    info.addAction("deselectAll:", actionOf(&GraphicView::deselectAll));
    info.addAction("cleanUpDirt:", actionOf(&GraphicView::cleanUpDirt));
    info.addAction("cut:", [](Object& self, Object* sender) { static_cast<GraphicView&>(self).pasteboard().cut(sender); });
    info.addAction("copy:", [](Object& self, Object* sender) { static_cast<GraphicView&>(self).pasteboard().copy(sender); });
    info.addAction("paste:", actionOf(&GraphicView::paste));
    // Edit > Paste and Link, Edit > Paste Link.
    info.addAction("pasteAndLink:",
        [](Object& self, Object* sender) { static_cast<GraphicView&>(self).pasteboard().pasteAndLink(sender, 1); });
    info.addAction("link:",
        [](Object& self, Object* sender) { static_cast<GraphicView&>(self).pasteboard().pasteAndLink(sender, -1); });
    info.addAction("showLinks:", actionOf(&GraphicView::showLinks));
    info.addAction("loadTemplateImage:", actionOf(&GraphicView::loadTemplateImage));
    info.addAction("removeTemplateImage:", actionOf(&GraphicView::removeTemplateImage));
    info.addAction("hideShowBgImage:", actionOf(&GraphicView::hideShowBgImage));
    info.addAction("setLinkManager:", actionOf(&GraphicView::setLinkManager));
    info.addAction("lock:", actionOf(&GraphicView::lock));
    info.addAction("unlock:", actionOf(&GraphicView::unlock));
    info.addAction("bringToFront:", actionOf(&GraphicView::bringToFront));
    info.addAction("sendToBack:", actionOf(&GraphicView::sendToBack));
    info.addAction("bringCloser:", actionOf(&GraphicView::bringCloser));
    info.addAction("sendFurther:", actionOf(&GraphicView::sendFurther));
    info.addAction("group:", actionOf(&GraphicView::group));
    info.addAction("ungroup:", actionOf(&GraphicView::ungroup));
    info.addAction("changeAspectRatio:", actionOf(&GraphicView::changeAspectRatio));
    info.addAction("alignToGrid:", actionOf(&GraphicView::alignToGrid));
    info.addAction("sizeToGrid:", actionOf(&GraphicView::sizeToGrid));
    info.addAction("alignLeftEdges:", actionOf(&GraphicView::alignLeftEdges));
    info.addAction("alignRightEdges:", actionOf(&GraphicView::alignRightEdges));
    info.addAction("alignBottomEdges:", actionOf(&GraphicView::alignBottomEdges));
    info.addAction("alignTopEdges:", actionOf(&GraphicView::alignTopEdges));
    info.addAction("alignVerticalCenters:", actionOf(&GraphicView::alignVerticalCenters));
    info.addAction("alignHorizontalCenters:", actionOf(&GraphicView::alignHorizontalCenters));
    info.addAction("enableGrid:", actionOf(&GraphicView::enableGrid));
    info.addAction("hideGrid:", actionOf(&GraphicView::hideGrid));
    info.addAction("takeRadiusValueFrom:", actionOf(&GraphicView::takeRadiusValueFrom));
    info.addAction("takeRotationValueFrom:", actionOf(&GraphicView::takeRotationValueFrom));
    info.addAction("defaultInspector:", actionOf(&GraphicView::defaultInspector));)

CanvasInspectorRole* canvasInspector()
{
    // Null without an application, and also when its inspector does not take the canvas role, so
    // callers have to test the result.
    AppKestrin* app = AppKestrin::shared();
    return app ? dynamic_cast<CanvasInspectorRole*>(app->inspector()) : nullptr;
}

// ---------------------------------------------------------------------------
// Flag words

namespace {

// Each entry names a field, its first bit and its width: grid takes eight bits, 3 to 10, so
// showGrid starts at 11.
constexpr FlagLayout<GVFlags, 9> gvFlagsLayout { {
    MOLDRA_FLAG_FIELD(groupInSlist, 0, 1),
    MOLDRA_FLAG_FIELD(cacheing, 1, 1),
    MOLDRA_FLAG_FIELD(suspendLinkUpdate, 2, 1),
    MOLDRA_FLAG_FIELD(grid, 3, 8),
    MOLDRA_FLAG_FIELD(showGrid, 11, 1),
    MOLDRA_FLAG_FIELD(locked, 12, 1),
    MOLDRA_FLAG_FIELD(gridDisabled, 13, 1),
    MOLDRA_FLAG_FIELD(readAnotherFlag, 14, 1),
    MOLDRA_FLAG_FIELD(unused, 15, 1),
} };
// Three single bits, the eight of grid and five more single bits make sixteen. A field added or
// widened must be paid for out of the unused bit, or the build stops here.
static_assert(flagLayoutFillsWord<std::uint16_t>(gvFlagsLayout));

constexpr FlagLayout<GV2Flags, 8> gv2FlagsLayout { {
    MOLDRA_FLAG_FIELD(selectAll, 0, 1),
    MOLDRA_FLAG_FIELD(dragCopyOk, 1, 1),
    MOLDRA_FLAG_FIELD(dragLinkOk, 2, 1),
    MOLDRA_FLAG_FIELD(didPrintCustomDefs, 3, 1),
    MOLDRA_FLAG_FIELD(serviceActsOnSelection, 4, 1),
    MOLDRA_FLAG_FIELD(isZooming, 5, 1),
    MOLDRA_FLAG_FIELD(hasFXFile, 6, 1),
    MOLDRA_FLAG_FIELD(unused, 7, 9),
} };
// Seven single bits and nine unused ones make sixteen; a new flag takes its bit from unused.
static_assert(flagLayoutFillsWord<std::uint16_t>(gv2FlagsLayout));

constexpr FlagLayout<GV3Flags, 3> gv3FlagsLayout { {
    MOLDRA_FLAG_FIELD(hasGuides, 0, 1),
    MOLDRA_FLAG_FIELD(hasLayers, 1, 1),
    MOLDRA_FLAG_FIELD(unused, 2, 30),
} };
// This word is 32 bits wide: two flags and thirty unused bits.
static_assert(flagLayoutFillsWord<std::uint32_t>(gv3FlagsLayout));

} // namespace

// word and fromWord of a struct share one layout table, so what one packs the other unpacks into
// the same fields. Changing a position in the table changes the meaning of words already packed.
std::uint16_t GVFlags::word() const { return packFlags<std::uint16_t>(*this, gvFlagsLayout); }
GVFlags GVFlags::fromWord(std::uint16_t w) { return unpackFlags(w, gvFlagsLayout); }
std::uint16_t GV2Flags::word() const { return packFlags<std::uint16_t>(*this, gv2FlagsLayout); }
GV2Flags GV2Flags::fromWord(std::uint16_t w) { return unpackFlags(w, gv2FlagsLayout); }
std::uint32_t GV3Flags::word() const { return packFlags<std::uint32_t>(*this, gv3FlagsLayout); }
GV3Flags GV3Flags::fromWord(std::uint32_t w) { return unpackFlags(w, gv3FlagsLayout); }

// ---------------------------------------------------------------------------
// Lifecycle

GraphicView::GraphicView()
    : links_(std::make_unique<GraphicViewLinks>(*this))
    , pasteboard_(std::make_unique<GraphicViewPasteboard>(*this))
    , layers_(std::make_unique<GraphicViewLayers>(*this))
    , selection_(std::make_unique<GraphicViewSelection>(*this))
{
    // The cache and the overlays paint every pixel of the widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A click gives the canvas the keyboard focus; the Tab key does not.
    setFocusPolicy(Qt::ClickFocus);
    gridColor_ = Color::calibratedWhite(5.0f / 6);
}

GraphicView::~GraphicView()
{
    // The edit view is our child unless someone put it elsewhere; Qt deletes
    // children with us and leaves a moved one to its new parent.
    if (editView_ && !editView_->parentWidget())
        delete editView_.data();
}

Window* GraphicView::window() const
{
    // The qualified call reaches Qt's top-level widget, as this method hides Qt's own of the same
    // name. The result can be null, which dirty, isDirty and updateInspector test for.
    return WindowWidget::windowOf(QWidget::window());
}

GraphicView* GraphicView::initWithFrame(const Rect& frame)
{
    // Zoom is set before anything else because cacheRasterOf, called below, multiplies by it.
    zoom_ = 1;
    glist_.clear();
    slist_.clear();
    // The page counts from 0, 0 whatever the frame's origin is; that origin serves to place the
    // widget in its parent.
    bounds_ = Rect(0, 0, frame.size.width, frame.size.height);
    frameSize_ = frame.size;
    QWidget::move(int(std::floor(frame.origin.x)), int(std::floor(frame.origin.y)));
    // Widgets have whole pixels, so a width of 100.5 becomes 101.
    resize(int(std::ceil(frame.size.width)), int(std::ceil(frame.size.height)));
    resetCache(cacheRasterOf(bounds_.size));
    gridSpacing_ = 10;
    gvFlags_.gridDisabled = 1;
    gridColor_ = Color::calibratedWhite(5.0f / 6);
    PSInit();
    // Made after the resize, since the edit view copies its geometry from rect().
    editView_ = createEditView();
    initClassVars();
    registerForDragging();
    spellDocTag_ = 0;
    return this;
}

void GraphicView::initClassVars()
{
    // The services menu is not part of the platform; nothing to register.
}

QSize GraphicView::cacheRasterOf(Size size) const
{
    // Rounds each zoomed side down and stops at zero: at zoom 1.5 a page of 101 by 50 gives 151 by
    // 75 pixels.
    return QSize(std::max(0, int(std::floor(zoom_ * size.width))), std::max(0, int(std::floor(zoom_ * size.height))));
}

FlippedView* GraphicView::createEditView()
{
    // The canvas becomes the parent and so the owner; the destructor steps in only for a view left
    // with no parent.
    auto* view = new FlippedView(this);
    view->setGeometry(rect());
    // It covers the canvas for text editing only; the canvas takes the mouse.
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Hidden until text is edited, so that it does not lie over the page meanwhile.
    view->hide();
    return view;
}

FlippedView* GraphicView::editView() const
{
    return editView_.data();
}

const ClassInfo* GraphicView::currentGraphic() const
{
    const AppKestrin* app = AppKestrin::shared();
    // Null stands both for no application and for whatever the application itself reports as null.
    return app ? app->currentGraphic() : nullptr;
}

void GraphicView::setCurrentGraphic(const ClassInfo* tool)
{
    // The framework's application chooses tools from its palette only; the
    // selection tool is the one a canvas can ask for by itself.
    if (!tool) {
        // Null goes on to the application; any other tool leaves the application's choice as it
        // was.
        if (AppKestrin* app = AppKestrin::shared())
            app->setCurrentGraphic(nullptr);
    }
}

void GraphicView::dirty()
{
    // The document is found through the window: its delegate counts if it is a ChangeManager. With
    // no window or another kind of delegate, nothing is marked.
    Window* w = window();
    if (auto* document = w ? dynamic_cast<ChangeManager*>(w->delegate()) : nullptr)
        document->dirty(this);
}

bool GraphicView::isDirty() const
{
    // Read from the window's edited state, not from a flag of the canvas; without a window the
    // answer is no.
    const Window* w = window();
    return w && w->isDocumentEdited();
}

// ---------------------------------------------------------------------------
// Lists and selection

void GraphicView::insertGraphic(const GraphicPtr& given)
{
    if (!given)
        return;
    // Holding our own pointer keeps the graphic alive and the name valid even if the argument is
    // an element of a list that changes below.
    const GraphicPtr graphic = given;
    // The graphic brings its selected state with it, so one that arrives selected must enter
    // slist_ too, or the two would disagree.
    if (graphic->isSelected())
        slist_.insert(slist_.begin(), graphic);
    // Index 0 is the front of the page, so a new graphic lies over the others. It is in the list
    // before cache runs, so that the redraw can find it.
    glist_.insert(glist_.begin(), graphic);
    graphic->wasAddedTo(this);
    // A negative inset widens the area, here by ten on each side: 100 to 200 becomes 90 to 210.
    cache(insetRect(graphic->extendedBounds(), -10, -10));
    if (isGroupLike(graphic.get()))
        selection().setGroupInSlist(true);
    flushWindow();
    updateInspector();
}

void GraphicView::removeGraphic(const GraphicPtr& given)
{
    if (!given)
        return;
    // The argument may be an element of the list it is taken out of.
    const GraphicPtr graphic = given;
    // The index is signed so that the walk can end at -1, which an empty list gives at once and
    // which means the graphic is not on this page.
    int index = int(glist_.size()) - 1;
    while (index >= 0 && glist_[std::size_t(index)] != graphic)
        --index;
    if (index < 0)
        return;
    // Noted while the graphic is still on the page; the area is redrawn once it is out of both
    // lists, which erases it.
    const Rect noted = graphic->extendedBounds();
    glist_.erase(glist_.begin() + index);
    slist_.erase(std::remove(slist_.begin(), slist_.end(), graphic), slist_.end());
    // The flag may have been set on account of this graphic alone, so it is worked out again from
    // what is left selected.
    if (isGroupLike(graphic.get()))
        selection().resetGroupInSlist();
    // Told after the lists have let go of it; the local pointer keeps it alive until the method
    // returns.
    graphic->wasRemovedFrom(this);
    cache(noted);
    flushWindow();
}

void GraphicView::getSelection()
{
    // Rebuilds the list from the graphics' own selected state, which is the source here; whatever
    // slist_ held before is dropped.
    slist_.clear();
    // In the page's order, front to back, appended: a page of many
    // selected graphics costs one walk, and the flag word is written once.
    bool groupInSlist = false;
    for (const GraphicPtr& g : glist_) {
        if (!g->isSelected())
            continue;
        slist_.push_back(g);
        groupInSlist = groupInSlist || isGroupLike(g.get());
    }
    // Written even when false, so that a flag left from the former selection is cleared.
    selection().setGroupInSlist(groupInSlist);
}

void GraphicView::selectAll(Object* sender)
{
    if (glist_.empty())
        return;
    // Locked graphics are passed over, so the selection can be smaller than the page even after
    // this.
    selection().selectUnlockedWhere([](const Graphic&) { return true; });
    refreshKnobs();
    gv2Flags_.selectAll = 1;
    // A canvas that names itself as the sender is in the middle of a larger step and flushes at
    // its end; other senders get the flush here.
    if (sender != static_cast<Object*>(this))
        flushWindow();
}

void GraphicView::deselectAll(Object* sender)
{
    if (slist_.empty())
        return;
    // Sent while slist_ is still full, since the fan-out walks the selection; clearing the list
    // first would leave the graphics marked as selected.
    graphicsPerformAndDraw([](Graphic& g) { g.deselect(); }, false);
    slist_.clear();
    selection().setGroupInSlist(false);
    refreshKnobs();
    // placeGraphicAtMove passes the canvas itself, as insertGraphic flushes soon after.
    if (sender != static_cast<Object*>(this))
        flushWindow();
}

void GraphicView::resetLockedFlag()
{
    // The flag says whether at least one graphic on the page is locked, so the walk can stop at
    // the first; an empty page leaves it 0.
    gvFlags_.locked = 0;
    for (const GraphicPtr& graphic : glist_) {
        if (graphic->isLocked()) {
            gvFlags_.locked = 1;
            break;
        }
    }
}

void GraphicView::delete_(Object*)
{
    // Returns before a change is made, so an empty selection leaves no empty step to undo.
    if (slist_.empty())
        return;
    // Made and started while the selection and the page are still whole, and ended after the last
    // removal, so that the whole deletion counts as one step.
    const std::shared_ptr<Change> change = newDeleteGraphicsChange();
    if (change)
        change->startChange();
    // Inactive graphics do not draw: the redraw erases them. Active again
    // without a redraw, they show when an undo puts them back.
    graphicsPerformAndDraw([](Graphic& g) { g.deactivate(); }, true);
    graphicsPerformAndDraw([](Graphic& g) { g.activate(); }, false);
    // A copy, so that the walk holds the graphics and is not disturbed if one of them touches the
    // selection as it is told.
    const GraphicList removed = slist_;
    for (auto it = removed.rbegin(); it != removed.rend(); ++it) {
        // Compares pointers, not contents: an equal-looking copy elsewhere on the page stays.
        glist_.erase(std::remove(glist_.begin(), glist_.end(), *it), glist_.end());
        (*it)->wasRemovedFrom(this);
    }
    slist_.clear();
    selection().setGroupInSlist(false);
    flushWindow();
    if (change)
        change->endChange();
}

void GraphicView::deleteForward(Object*)
{
    // Both delete keys remove the whole selection; the direction matters for text, not for
    // graphics.
    delete_(this);
}

void GraphicView::deleteBackward(Object*)
{
    delete_(this);
}

// ---------------------------------------------------------------------------
// The message fan-out

namespace {

// Sends `perform` to the selection as the fan-out does; `responds` says which
// graphics take the message.
template <class Responds, class Perform>
void fanOut(GraphicView& view, bool draw, Responds responds, Perform perform)
{
    // A message may change the selection; the walk keeps the graphics it
    // started with.
    const GraphicList selection = view.selectedGraphics();
    // Without drawing the walk runs from the end of the selection to its start and measures
    // nothing; a redraw, if one is needed, is then left to the caller.
    if (!draw) {
        for (auto it = selection.rbegin(); it != selection.rend(); ++it) {
            if (responds(**it))
                perform(**it);
        }
        return;
    }
    // Each changed graphic's area, before and after: graphics scattered over
    // the page are mended one by one rather than through the box that holds
    // them all, which can be most of the page.
    std::vector<Rect> changed;
    for (const GraphicPtr& graphic : selection) {
        if (!responds(*graphic))
            continue;
        // Measured before the message, so that the old place is mended too: a graphic moved from
        // 0..10 to 50..60 gives the area 0..60.
        const Rect before = graphic->extendedBounds();
        perform(*graphic);
        // Laid out again before the second measure, as the message may have changed what the
        // extended bounds rest on.
        graphic->getReadyToDisplay();
        changed.push_back(unionRect(before, graphic->extendedBounds()));
    }
    // If no graphic took the message the list is empty, and cacheAreas does nothing.
    cacheAreas(view, changed);
}

} // namespace

void cacheAreas(GraphicView& view, const std::vector<Rect>& areas)
{
    // Also keeps front() below from being called on an empty list.
    if (areas.empty())
        return;
    Rect box = areas.front();
    double total = 0;
    for (const Rect& area : areas) {
        box = unionRect(box, area);
        total += double(area.width()) * double(area.height());
    }
    // The areas go one by one when twice their sum is still less than the box. Two of 10 by 10 in
    // opposite corners of a 100 by 100 box sum to 200, and 400 is below 10000; two side by side
    // fill their box and go as one. Overlaps count twice, which leans towards the box.
    if (areas.size() > 1 && total * 2 < double(box.width()) * double(box.height())) {
        for (const Rect& area : areas)
            view.cache(area);
        return;
    }
    view.cache(box);
}

void GraphicView::graphicsPerformAndDraw(std::string_view selector, bool draw)
{
    // Graphics without a setter of this name are passed over and, when drawing, not redrawn
    // either.
    fanOut(
        *this, draw, [selector](const Graphic& g) { return respondsToSetter(g, selector); },
        [selector](Graphic& g) { moldra::setAttribute(g, selector); });
}

void GraphicView::graphicsPerformWithAndDraw(std::string_view selector, const AttributeValue& argument, bool draw)
{
    // The argument is captured by reference, which holds because fanOut has finished before this
    // method returns.
    fanOut(
        *this, draw, [selector](const Graphic& g) { return respondsToSetter(g, selector); },
        [selector, &argument](Graphic& g) { moldra::setAttribute(g, selector, argument); });
}

void GraphicView::graphicsPerformAndDraw(const GraphicMessage& message, bool draw)
{
    // Every selected graphic takes the message, so with draw on each is laid out and redrawn,
    // whether or not the message changed it.
    fanOut(*this, draw, [](const Graphic&) { return true; }, [&message](Graphic& g) { message(g); });
}

void GraphicView::redrawGraphicsAfterChangeAgentPerforms(const GraphicList& graphics,
    const std::function<void()>& agentPerforms)
{
    // With no graphics there is nothing to redraw, but the agent's work must still be done.
    if (graphics.empty()) {
        if (agentPerforms)
            agentPerforms();
        return;
    }
    // Has to be taken before the agent runs, as afterwards the old place is no longer known.
    const Rect before = getBBoxOfArray(graphics);
    if (agentPerforms)
        agentPerforms();
    graphicsPerformAndDraw([](Graphic& g) { g.getReadyToDisplay(); }, false);
    const Rect after = getBBoxOfArray(graphics);
    // Old and new places go as one box, unlike the fan-out, which may mend area by area.
    cache(unionRect(before, after));
}

void GraphicView::moveGraphicsByAndDraw(Point vector, bool draw)
{
    // The change is made from the vector and started before the first graphic moves.
    const std::shared_ptr<Change> change = newMoveGraphicsChange(vector);
    if (change)
        change->startChange();
    // The vector is captured by value, and each graphic gets a pointer to that copy, good for the
    // length of the call.
    const GraphicMessage moveBy = [vector](Graphic& g) { g.moveBy(&vector); };
    if (draw) {
        graphicsPerform(moveBy);
    } else {
        // Walks a copy, as fanOut does, so that a selection altered by a move does not upset the
        // loop.
        const GraphicList selection = slist_;
        for (const GraphicPtr& graphic : selection)
            moveBy(*graphic);
    }
    if (change)
        change->endChange();
}

// ---------------------------------------------------------------------------
// Bounding boxes and group checks

namespace {

// The union of the rectangles, zero-sized ones included (a level line has
// no height but still has a place), made integral unless "Extra_Precise".
template <class Part>
Rect unionOf(const GraphicList& list, Part part)
{
    // An empty list gives an empty rectangle at 0, 0, which looks like a place; callers that care
    // test the list first.
    if (list.empty())
        return Rect();
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool first = true;
    for (const GraphicPtr& graphic : list) {
        const Rect r = part(*graphic);
        // The first rectangle sets the edges. Starting from the zeros above would draw the page's
        // origin into every union.
        if (first) {
            x0 = r.minX(), y0 = r.minY(), x1 = r.maxX(), y1 = r.maxY();
            first = false;
            continue;
        }
        x0 = std::min(x0, r.minX());
        y0 = std::min(y0, r.minY());
        x1 = std::max(x1, r.maxX());
        y1 = std::max(y1, r.maxY());
    }
    // Edges round outwards so that nothing is cut off: 10.2 to 20.5 becomes 10 to 21, a width of
    // 11.
    if (!drawing_detail::extraPrecise()) {
        x0 = std::floor(x0);
        y0 = std::floor(y0);
        x1 = std::ceil(x1);
        y1 = std::ceil(y1);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

} // namespace

Rect GraphicView::getBBoxOfArrayExtended(const GraphicList& list, bool extended)
{
    // One choice for the whole list, where getBestBBoxOfArray below chooses graphic by graphic.
    return unionOf(list, [extended](const Graphic& g) { return extended ? g.extendedBounds() : g.bounds(); });
}

Rect GraphicView::getBestBBoxOfArray(const GraphicList& list)
{
    return unionOf(list, [](const Graphic& g) { return needExtendedBounds(&g) ? g.extendedBounds() : g.bounds(); });
}

bool GraphicView::isGroupLike(const Graphic* graphic) const
{
    // By class name, so that the test holds for classes made later.
    return graphic && (graphic->isKindOf("Group") || graphic->isKindOf("PathText"));
}

bool needExtendedBounds(const Graphic* g)
{
    if (!g)
        return false;
    // Text counts only when it is framed, while a lineArrow of one or more is enough for a graphic
    // of any kind.
    return g->isKindOf("MLine") || g->isKindOf("Arc") || (g->isKindOf("TextGraphic") && g->isFramed())
        || g->isKindOf("PaintBrush") || g->lineArrow() >= 1;
}

bool canBeGrouped(const GraphicList& list)
{
    // One refusal settles it. An empty list passes, so the demand for enough graphics lies with
    // canGroup.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (!(*it)->canBeGrouped())
            return false;
    }
    return true;
}

bool canGroup(const GraphicList& list)
{
    if (list.size() >= 2)
        return canBeGrouped(list);
    // A single graphic is grouped only if it is one of these kinds, and its own canBeGrouped is
    // not asked.
    if (list.size() == 1) {
        const Graphic& g = *list.front();
        return g.isKindOf("MPoly") || g.isKindOf("MLine") || g.isKindOf("TextGraphic") || g.isKindOf("Arc");
    }
    return false;
}

bool checkForGroup(const GraphicView* view, const GraphicList& list)
{
    if (!view)
        return false;
    return std::any_of(list.begin(), list.end(), [view](const GraphicPtr& g) { return view->isGroupLike(g.get()); });
}

// ---------------------------------------------------------------------------
// Rectangles

Rect regionFromCorners(Point a, Point b)
{
    // The corners may come in any order: (30, 10) and (10, 40) give the origin (10, 10) and a size
    // of 20 by 30.
    return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(a.x - b.x), std::fabs(a.y - b.y));
}

void getRectFromBBox(Rect* r, float x1, float y1, float x0, float y0)
{
    if (r)
        *r = regionFromCorners(Point(x0, y0), Point(x1, y1));
}

void addPointToRegion(const Point* p, Rect* r)
{
    if (!p || !r)
        return;
    // The width grows before the origin moves, as the sum needs the old origin. For 10..20 and a
    // point at 4 the width becomes 16 and the origin 4, so the right edge stays at 20.
    if (p->x < r->origin.x) {
        r->size.width += r->origin.x - p->x;
        r->origin.x = p->x;
    } else if (p->x > r->maxX()) {
        r->size.width += p->x - r->maxX();
    }
    // Handled apart from x, since a point can lie outside on both axes; a point inside changes
    // nothing.
    if (p->y < r->origin.y) {
        r->size.height += r->origin.y - p->y;
        r->origin.y = p->y;
    } else if (p->y > r->maxY()) {
        r->size.height += p->y - r->maxY();
    }
}

bool rectContainsRect(const Rect& a, const Rect& b)
{
    // Strictly inside: a shared edge is enough for false, so a rectangle does not contain itself.
    return b.minX() > a.minX() && b.maxX() < a.maxX() && b.minY() > a.minY() && b.maxY() < a.maxY();
}

bool ASContainRect(Rect* r, const Rect* w)
{
    // Slides r, without resizing it, to hold w. False means that a pointer was null or w already
    // lay strictly inside; true can also come with r unmoved, as when the two share an edge.
    if (!r || !w || rectContainsRect(*r, *w))
        return false;
    // Works on one axis. A shorter r is centred on w; otherwise it moves just far enough: 0..100
    // with w at 130..150 takes the origin 130 + 20 - 100 = 50 and covers 50..150.
    auto fit = [](float& origin, float extent, float wOrigin, float wExtent) {
        if (extent < wExtent)
            origin = std::floor(wOrigin + (wExtent - extent) / 2);
        else if (origin > wOrigin)
            origin = wOrigin;
        else if (wOrigin + wExtent > origin + extent)
            origin = wOrigin + wExtent - extent;
    };
    fit(r->origin.x, r->size.width, w->origin.x, w->size.width);
    fit(r->origin.y, r->size.height, w->origin.y, w->size.height);
    return true;
}

// ---------------------------------------------------------------------------
// Placing new graphics

GraphicPtr GraphicView::placeGraphicAtMove(const GraphicPtr& given, Point p, bool centre)
{
    if (!given)
        return nullptr;
    const GraphicPtr graphic = given;
    // Null here means that scaling was called off, and the page and selection are still untouched.
    if (!scaleGraphicAsNeeded(graphic.get()))
        return nullptr;
    if (centre)
        graphic->centerAt(p);
    Rect r = bounds_;
    const Rect extended = graphic->extendedBounds();
    // A copy of the page slides to the graphic, and the graphic then moves the opposite way. With
    // a page of 0..100 and a graphic at 130..150 the copy goes to 50, the offset is -50, and the
    // graphic lands at 80..100.
    ASContainRect(&r, &extended);
    const Point offset(bounds_.origin.x - r.origin.x, bounds_.origin.y - r.origin.y);
    if (offset.x != 0 || offset.y != 0)
        graphic->moveBy(&offset);
    graphic->moveIntoBounds(bounds_);
    graphic->resetIdentifier();

    // Started before the old selection is dropped and ended after the scroll, so that the placing
    // is one step.
    const std::shared_ptr<Change> change = newCreateGraphicsChange(graphic);
    if (change)
        change->startChangeIn(this);
    // Passing the canvas puts off the flush until insertGraphic, and the old selection and the new
    // graphic appear together.
    deselectAll(this);
    insertGraphic(graphic);
    scrollGraphicToVisible(graphic.get());
    if (change)
        change->endChange();
    return graphic;
}

GraphicView* GraphicView::scaleGraphicAsNeeded(Graphic* graphic)
{
    // The result is a yes or no: the canvas itself for go on, null for do not place.
    if (!graphic)
        return nullptr;
    const Rect b = graphic->bounds();
    const float pageWidth = bounds_.size.width;
    const float pageHeight = bounds_.size.height;
    if (b.size.width <= pageWidth && b.size.height <= pageHeight)
        return this;
    // Text is fitted without a question, and only the side that is too long is cut, to 95 percent
    // of the page; its proportions need not hold.
    if (graphic->isKindOf("TextGraphic")) {
        raiseWindow();
        Size size = b.size;
        if (size.width > pageWidth)
            size.width = 0.95f * pageWidth;
        if (size.height > pageHeight)
            size.height = 0.95f * pageHeight;
        graphic->sizeTo(size);
        return this;
    }
    const int answer = askToScaleGraphic();
    // An alert that failed counts as Cancel, so a graphic is not placed on an answer nobody gave.
    if (answer == AlertOtherReturn || answer == AlertErrorReturn)
        return nullptr;
    // The user chose not to scale: the graphic goes on at its full size.
    if (answer == AlertAlternateReturn)
        return this;
    // The smaller ratio serves both sides and keeps the proportions. For a page of 600 by 800 and
    // a graphic of 1200 by 800 it is 0.475, not 0.95, and the graphic becomes 570 by 380.
    const float s = std::min(pageWidth / b.size.width * 0.95f, pageHeight / b.size.height * 0.95f);
    graphic->sizeTo(Size(b.size.width * s, b.size.height * s));
    return this;
}

void GraphicView::raiseWindow()
{
    if (QWidget* top = QWidget::window()) {
        top->raise();
        top->activateWindow();
    }
}

int GraphicView::askToScaleGraphic()
{
    // Stands for pressing Scale, with no alert and without raising the window.
    if (answersWithoutAsking_)
        return AlertDefaultReturn;
    raiseWindow();
    const QString table = QStringLiteral("kestrinLib");
    auto text = [&table](const char* key) { return localizedString(table, QString::fromLatin1(key)); };
    // The order of the buttons matters: they are the default, alternate and other answers that
    // scaleGraphicAsNeeded tells apart.
    return runAlert(text("Load Image"), text("The image is too large to fit. Scale it to fit?"), text("Scale"),
        text("Don't Scale"), text("Cancel"));
}

bool GraphicView::checkGroupNesting(const GraphicList& list)
{
    // This asks Group about depth; it is not the free canGroup above, which looks at number and
    // kind.
    if (Group::canGroup(list))
        return true;
    const QString table = QStringLiteral("kestrinLib");
    auto text = [&table](const char* key) { return localizedString(table, QString::fromLatin1(key)); };
    runAlert(text("Group"), stringWithFormat(text("Groups can be nested at most %d deep: this group would be deeper."),
                                Group::maximumNesting),
        text("OK"));
    return false;
}

// ---------------------------------------------------------------------------
// Hooks

void GraphicView::validateOffset(float*, float*, float, float) { }

bool GraphicView::isDragSelectable(Graphic*) const
{
    return true;
}

bool GraphicView::handleCommandClickAtPoint(const Event&, Point*)
{
    return false;
}

bool GraphicView::graphicIsQZEAt(Graphic*, Point*)
{
    return false;
}

// ---------------------------------------------------------------------------
// The commands' small operations

void GraphicView::updateInspector()
{
    if (CanvasInspectorRole* inspector = canvasInspector())
        inspector->loadInspectorsIn(slist_, this);
    // The inspector is loaded for any window, but the links panel and the font manager follow the
    // main window's canvas, so that one in the background does not overwrite what they show.
    const Window* w = window();
    if (w && w->isMainWindow()) {
        updateLinksPanel();
        updateFontManager();
    }
}

void GraphicView::updateFontManager()
{
    // With nothing selected the font manager keeps the font it had.
    if (slist_.empty())
        return;
    const Graphic* first = nullptr;
    bool multiple = false;
    for (const GraphicPtr& graphic : slist_) {
        if (!graphicHasFont(graphic.get()))
            continue;
        // The first graphic with a font is the measure for the rest; one that differs is enough to
        // report several fonts.
        if (!first)
            first = graphic.get();
        else if (!(graphic->font() == first->font()))
            multiple = true;
    }
    // Null when no selected graphic has a font, and the font manager is then left alone.
    if (first)
        setSelectedFontIsMultiple(first->font(), multiple);
}

void GraphicView::setSelectedFontIsMultiple(const Font& font, bool multiple)
{
    FontManager::shared()->setSelectedFontIsMultiple(font, multiple);
}

bool GraphicView::graphicHasFont(const Graphic* graphic) const
{
    return graphic && graphic->isEditable();
}

void GraphicView::cleanUpDirt(Object*)
{
    // Redraws the whole page, not just what is selected or changed.
    cache(bounds_);
    flushWindow();
}

// ---------------------------------------------------------------------------
// Scrolling

void GraphicView::scrollPointToVisible(Point p)
{
    // A square of ten units around the point leaves some room: (100, 50) asks for 95..105 by
    // 45..55.
    scrollRectToVisible(Rect(p.x - 5, p.y - 5, 10, 10));
}

void GraphicView::scrollPointToCenter(Point p)
{
    const Rect visible = visibleRect();
    // Asks for a rectangle as large as the visible part with the point in its middle, so that
    // showing all of it centres the point as far as scrolling allows.
    scrollRectToVisible(Rect(std::floor(p.x - visible.size.width / 2), std::floor(p.y - visible.size.height / 2),
        visible.size.width, visible.size.height));
}

void GraphicView::scrollGraphicToVisible(Graphic* graphic)
{
    // A placed graphic lies on the page already; it is only brought into view.
    if (graphic)
        scrollRectToVisible(graphic->extendedBounds());
}

bool GraphicView::scrollRectToVisible(const Rect& rect)
{
    // In a document window the page sits in the tiled scroll view's clip
    // view, which scrolls the rulers along with it.
    if (ClipView* clip = ClipView::enclosing(this)) {
        // Page coordinates become widget ones, rounded outwards to whole pixels, as the clip view
        // scrolls by pixels.
        const QRect r = widgetRectFromPage(rect).toAlignedRect();
        const QPoint from = clip->boundsOrigin();
        // The least scroll along one axis that shows low..high.
        auto shown = [](int origin, int extent, int low, int high) {
            // low and high are both pixels to be shown, hence the 1. From origin 0 with an extent
            // of 100, 130..149 gives 50, which shows 50..149.
            if (high > origin + extent - 1)
                origin = high - extent + 1;
            // The low edge wins when the range is longer than the view: 30..229 in 100 gives 130
            // first, then 30.
            return std::min(origin, low);
        };
        const QPoint to(shown(from.x(), clip->width(), r.left(), r.right()),
            shown(from.y(), clip->height(), r.top(), r.bottom()));
        if (to == from)
            return false;
        clip->scrollToPoint(to);
        // The clip view may not go all the way, so its position is read again; true means the page
        // did move.
        return clip->boundsOrigin() != from;
    }
    QScrollArea* area = scrollAreaOf(this);
    if (!area)
        return false;
    const QRectF r = widgetRectFromPage(rect);
    const int h = area->horizontalScrollBar()->value();
    const int v = area->verticalScrollBar()->value();
    // ensureVisible takes a point and margins, so the rectangle goes in as its centre and half its
    // size, rounded up.
    area->ensureVisible(int(r.center().x()), int(r.center().y()), int(std::ceil(r.width() / 2)),
        int(std::ceil(r.height() / 2)));
    // Either bar having moved counts as a scroll.
    return h != area->horizontalScrollBar()->value() || v != area->verticalScrollBar()->value();
}

bool GraphicView::canScroll() const
{
    // Any difference between the visible part and the page counts, in place as well as in size.
    return !(visibleRect() == bounds_);
}

// ---------------------------------------------------------------------------
// Accessors

BackgroundImage* GraphicView::backgroundImage() const
{
    // hasImage_ decides: while it is off the answer is null, even if a template is still held.
    return hasImage_ ? templateImage_.get() : nullptr;
}

} // namespace moldra
