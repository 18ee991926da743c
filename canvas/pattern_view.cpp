/*
 * Edits a pattern's tile on a canvas. The graphics given are copied and shifted to the tile box's
 * lower corner, and shifted back when they are copied out. A dragged box edge or a changed step is
 * recorded as a change around the new tile state, and undo records write their state through
 * setTileState. The controller is told of edits and handed the patterns dropped here; it may be
 * absent, so its pointer is tested before use.
 */
#include "canvas/pattern_view.h"

#include "canvas/dragging_info.h"
#include "canvas/event_tracking.h"
#include "canvas/pattern_tile_changes.h"

#include "effects/pattern.h"
#include "framework/change_manager.h"
#include "framework/defaults_helpers.h"
#include "graphics/group.h"
#include "graphics/image.h"
#include "graphics/ps_wraps.h"

#include "platform/alert.h"
#include "platform/event_pump.h"
#include "platform/pasteboard.h"
#include "platform/ps_context.h"
#include "platform/string_table.h"
#include "platform/user_defaults.h"
#include "platform/window.h"

#include <QFileInfo>
#include <QTextEdit>
#include <QMimeData>

#include <cmath>

namespace moldra {

MOLDRA_DEFINE_CLASS(PatternView, GraphicViewKestrin, 0)

namespace {

// An image, or a group holding one at any depth.
bool holdsPicture(const Graphic& graphic)
{
    if (graphic.isKindOf(Image::staticClassInfo()))
        return true;
    if (const auto* group = dynamic_cast<const Group*>(&graphic))
        for (const GraphicPtr& member : group->subGraphics())
            if (member && holdsPicture(*member))
                return true;
    return false;
}

QStringList patternFilesOf(const DraggingInfo& info)
{
    QStringList files;
    for (const QString& file : info.filenames())
        if (Pattern::isPatternFile(QFileInfo(file).suffix()))
            files << file;
    return files;
}

// The left and right (or bottom and top) edges after the edge `moved` of
// the span [low, low + size] went to `to`; the span flips when it crosses.
void dragSpan(bool lowMoved, float to, float* low, float* size)
{
    // The fixed edge is worked out before low or size is written. With the span 10 to 34 and the
    // low edge dragged to 40, high is 34, so the span becomes 34 to 40: low 34, size 6.
    const float high = *low + *size;
    if (lowMoved) {
        if (high > to) {
            *size = high - to;
            *low = to;
        } else {
            *low = high;
            *size = to - high;
        }
    } else if (to > *low) {
        *size = to - *low;
    } else {
        *size = *low - to;
        *low = to;
    }
}

} // namespace

PatternView::PatternView() = default;
PatternView::~PatternView() = default;

Rect PatternView::defaultBox(Size bounds)
{
    // Floored so that the corner falls on whole points: bounds of 500 by 500 give a box at (239,
    // 240).
    const float x = std::floor((bounds.width - 24) / 2 + 1);
    const float y = std::floor((bounds.height - 24) / 2 + 2);
    return Rect(x, y, 24, 24);
}

GraphicView* PatternView::initWithFrame(const Rect& frame)
{
    GraphicViewKestrin::initWithFrame(frame);
    gvFlags_.showGrid = 1;
    tile_.box = defaultBox(bounds().size);
    return this;
}

void PatternView::showTileGrid()
{
    setGridSpacing(4);
    gvFlags_.showGrid = 1;
}

void PatternView::updateBBox(const Rect& box)
{
    tile_.box = box;
    cache(bounds());
    flushWindow();
}

void PatternView::setShowPattern(bool show)
{
    showPattern_ = show;
    cleanUpDirt(this);
}

void PatternView::setTileState(const TileState& state)
{
    // Compared before the state is overwritten, so that the controller's step display is refreshed
    // only when a step differs and not for a mere box change.
    const bool stepsChanged = state.xStep != tile_.xStep || state.yStep != tile_.yStep;
    tile_ = state;
    if (stepsChanged && controller_)
        controller_->showSteps(tile_.xStep, tile_.yStep);
    cache(bounds());
    flushWindow();
    if (controller_)
        controller_->ok();
}

void PatternView::changeStepsRecorded(float xStep, float yStep)
{
    // Equal steps return early and leave no empty undo step.
    if (xStep == tile_.xStep && yStep == tile_.yStep)
        return;
    TileState state = tile_;
    state.xStep = xStep;
    state.yStep = yStep;
    const auto change = std::make_shared<PatternStepChange>(this);
    // The change must start while the tile still holds the old steps and end once the new ones are
    // set, since it keeps the state before and after.
    change->startChangeIn(this);
    setTileState(state);
    change->endChange();
}

void PatternView::setZoom(float zoom)
{
    setZoomAndScrollToSelectedNoCacheAbove(zoom, true, 8.0f);
}

// --- The canvas's content -------------------------------------------------------

void PatternView::setGraphics(const GraphicList& graphics)
{
    // The undo list is reset before the graphics it may refer to leave the canvas; with no window,
    // or a delegate that is no ChangeManager, there is none to reset.
    if (auto* changes = dynamic_cast<ChangeManager*>(window() ? window()->delegate() : nullptr))
        changes->reset(this);
    for (const GraphicPtr& graphic : glist_)
        graphic->wasRemovedFrom(this);
    glist_.clear();
    slist_.clear();
    const Point origin(tile_.box.minX(), tile_.box.minY());
    // Walking backwards and inserting at the front keeps the given order. Deep copies are moved,
    // so the caller's graphics stay where they were.
    for (auto it = graphics.rbegin(); it != graphics.rend(); ++it) {
        GraphicPtr copy = (*it)->deepCopy();
        copy->disposeOfPointers();
        copy->moveBy(&origin);
        glist_.insert(glist_.begin(), copy);
        copy->wasAddedTo(this);
    }
    getSelection();
}

GraphicList PatternView::allGraphicsCopied() const
{
    GraphicList copies;
    // The opposite of the shift in setGraphics, by the box as it is now: with the box at (239,
    // 240), a graphic there comes out at (0, 0). If the box was dragged meanwhile, the graphics
    // come out relative to its new corner.
    const Point back(-tile_.box.minX(), -tile_.box.minY());
    for (const GraphicPtr& graphic : glist_) {
        GraphicPtr copy = graphic->deepCopy();
        copy->disposeOfPointers();
        copy->moveBy(&back);
        copies.push_back(copy);
    }
    return copies;
}

// --- Drawing ------------------------------------------------------------------------

void PatternView::drawPageBorder(const Rect& rect)
{
    drawAdditionalGraphics(rect);
}

void PatternView::drawAdditionalGraphics(const Rect&)
{
    // Nothing is drawn in the pass for the part below the graphics, nor without a PostScript
    // context to draw into.
    if (groundPart_ == GroundPart::Below || !PSContext::current())
        return;
    const Rect& b = tile_.box;
    PSbboxrect(b.minX(), b.minY(), b.maxX(), b.maxY(), bounds().width(), bounds().height());
}

// --- Mouse and keys -----------------------------------------------------------------

void PatternView::mouseDown(const Event& event)
{
    dontUpdate_ = false;
    const Point page = pagePointOfEvent(event);
    // The box edges get the click first; a graphic lying under an edge line is reached only where
    // the click misses that line's tolerance.
    if (dragBoxEdges(event, page))
        return;
    GraphicViewKestrin::mouseDown(event);
}

bool PatternView::dragBoxEdges(const Event& event, Point page)
{
    // Divided by the zoom to keep the grip the same on screen: at zoom 4 it is half a point on the
    // page.
    const float tolerance = 2.0f / zoom();
    const Rect& b = tile_.box;
    // Only one coordinate is tested for each edge, so its line can be grabbed across the whole
    // canvas, beyond the box too. Bottom wins over top and left over right, so that one edge at
    // most moves in each direction; near a corner, two move together.
    const bool bottom = withinTolLinePoint(tolerance, b.minY(), page.y);
    const bool top = !bottom && withinTolLinePoint(tolerance, b.maxY(), page.y);
    const bool left = withinTolLinePoint(tolerance, b.minX(), page.x);
    const bool right = !left && withinTolLinePoint(tolerance, b.maxX(), page.x);
    if (!bottom && !top && !left && !right)
        return false;

    EventPump& pump = EventPump::shared();
    Point last;
    Point at = page;
    // The tile stays unchanged during the drag; only guide lines follow the mouse. The loop ends
    // at mouse up, or when no event comes, and leaves the last point in at.
    for (Event e = event; e;) {
        at = pagePointOfEvent(e);
        if (e.is(EventType::LeftMouseUp))
            break;
        if (!(at == last)) {
            clearInstance();
            QPainterPath lines;
            if (left || right) {
                lines.moveTo(at.x, 0);
                lines.lineTo(at.x, bounds().height());
            }
            if (bottom || top) {
                lines.moveTo(0, at.y);
                lines.lineTo(bounds().width(), at.y);
            }
            drawInstance(lines, Color::darkGray());
            flushWindow();
            last = at;
        }
        e = pump.nextEventMatchingMask(LeftMouseDraggedOrUpMask);
    }
    clearInstance();

    // Worked out on a copy, so that the old box is still in place when the change starts.
    TileState state = tile_;
    Rect& box = state.box;
    float x = box.minX(), w = box.width(), y = box.minY(), h = box.height();
    if (left || right)
        dragSpan(left, at.x, &x, &w);
    if (bottom || top)
        dragSpan(bottom, at.y, &y, &h);
    box = Rect(x, y, w, h);
    if (!KNGetDefaultBoolValue(QStringLiteral("Extra_Precise")))
        box = integralRect(box);
    // Compared after the rounding: a drag that rounds back to the old box records nothing. The
    // click counts as handled all the same.
    if (!(state == tile_)) {
        const auto change = std::make_shared<TileBoxChange>(this);
        change->startChangeIn(this);
        // Set directly, not through setTileState, as the repaint and the news to the controller
        // follow below.
        tile_ = state;
        change->endChange();
    }
    cache(bounds());
    flushWindow();
    updateInspector();
    return true;
}

void PatternView::keyDown(const Event& event)
{
    // The base class handles the key first, so that the controller hears of the canvas as the key
    // left it.
    GraphicViewKestrin::keyDown(event);
    switch (event.keyCode) {
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        updateInspector();
        break;
    default:
        break;
    }
}

void PatternView::updateInspector()
{
    // A text of the canvas being typed: its field editor is placed in the
    // canvas while it edits.
    bool typing = false;
    if (Window* w = window())
        if (const QTextEdit* editor = w->fieldEditor(false, nullptr))
            typing = editor->isVisible() && editor->parentWidget() == this;
    GraphicViewKestrin::updateInspector();
    // The controller is left alone while a text is being typed here or insertGraphic holds updates
    // back; the base class's inspector update runs regardless.
    if (!dontUpdate_ && !typing && controller_)
        controller_->ok();
}

void PatternView::insertGraphic(const GraphicPtr& graphic)
{
    // Holds back the controller's update during the insertion of a TYGraphic, should the base
    // class update the inspector meanwhile. A null graphic sets no hold.
    dontUpdate_ = graphic && graphic->isKindOf("TYGraphic");
    GraphicViewKestrin::insertGraphic(graphic);
    dontUpdate_ = false;
}

// --- Refusing pictures --------------------------------------------------------------

void PatternView::refusePicture()
{
    runAlert(kestrinLibText("Paste Image"),
        kestrinLibText("Patterns cannot be made up of EPS or TIFF files - it endangers the windowserver."),
        kestrinLibText("OK"));
}

bool PatternView::allowPasteOf(Graphic* graphic)
{
    // Looks inside groups too, so a picture cannot come in as a member of one.
    if (graphic && holdsPicture(*graphic)) {
        refusePicture();
        return false;
    }
    return GraphicViewKestrin::allowPasteOf(graphic);
}

void PatternView::paste(Object* sender)
{
    Pasteboard& pasteboard = Pasteboard::generalPasteboard();
    // A pasteboard with the private graphics list goes on to the base paste even if it also offers
    // an image; only one with an image and no such list is refused here.
    if (!pasteboard.includesType(QString::fromLatin1(kGraphicsListPboardType)) && Image::canInitWithPasteboard(pasteboard)) {
        refusePicture();
        return;
    }
    GraphicViewKestrin::paste(sender);
}

// --- Drops --------------------------------------------------------------------------

int PatternView::draggingEntered(DraggingInfo* info)
{
    // Cleared on each entry, so that an earlier drag's answer does not carry over. draggingUpdated
    // reads it instead of going through the file names again.
    dragCopyOk_ = false;
    if (!info)
        return NoOperation;
    if (info->color())
        return acceptsColorAtPoint(nullptr, info->draggingLocation()) ? GenericOperation : NoOperation;
    if (isPatternDrag(info->draggingPasteboard()))
        return CopyOperation;
    if (info->hasFilenames() && !patternFilesOf(*info).isEmpty()) {
        dragCopyOk_ = true;
        return CopyOperation;
    }
    return NoOperation;
}

int PatternView::draggingUpdated(DraggingInfo* info)
{
    if (!info)
        return NoOperation;
    if (info->color())
        return acceptsColorAtPoint(nullptr, info->draggingLocation()) ? GenericOperation : NoOperation;
    if (isPatternDrag(info->draggingPasteboard()))
        return CopyOperation;
    return dragCopyOk_ ? CopyOperation : NoOperation;
}

bool PatternView::performDragOperation(DraggingInfo* info)
{
    if (!info)
        return false;
    if (info->color())
        return GraphicViewKestrin::performDragOperation(info);
    if (isPatternDrag(info->draggingPasteboard())) {
        const std::unique_ptr<Pasteboard> pasteboard = Pasteboard::pasteboardForData(info->draggingPasteboard());
        if (std::shared_ptr<Pattern> pattern = pasteboard ? Pattern::readPatternFromPasteboard(*pasteboard) : nullptr)
            if (controller_)
                controller_->editPattern(pattern);
        // Answers true even if no pattern could be read or there is no controller: a pattern drag
        // is not tried as files.
        return true;
    }
    // Stops at the first file that loads. One that fails may show its error before the next is
    // tried, so several alerts can come from one drop.
    for (const QString& file : patternFilesOf(*info))
        if (loadPatternFile(file))
            return true;
    return false;
}

bool PatternView::loadPatternFile(const QString& path)
{
    QString error;
    std::shared_ptr<Pattern> pattern = Pattern::readPatternFromFile(path, &error);
    if (!pattern) {
        // A failure without a message is silent; the caller learns of it from the answer alone.
        if (!error.isEmpty())
            runAlert(kestrinLibText("Pattern"), error, kestrinLibText("OK"));
        return false;
    }
    if (controller_)
        controller_->editPattern(pattern);
    return true;
}

} // namespace moldra
