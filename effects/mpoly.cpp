// MPoly: fields, defaults, the archive reader, the point arrays and the
// point editing the path commands and undo records use.

#include "effects/mpoly.h"
#include "effects/meta_graphic_support.h"

#include "graphics/finite_geometry.h"
#include "graphics/graphic_roles.h"
#include "graphics/page_canvas_role.h"
#include "graphics/tracking_support.h"

#include "platform/archive_error.h"
#include "platform/archiver.h"
#include "platform/event_pump.h"
#include "platform/unarchiver.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace moldra {

// Keeps a path as two parallel arrays, floats in points_ and drawing operators in ops_, for
// length_ segments and so length_ + 1 points, the first always meant as a move. Coordinates are
// relative to translate2_, so moving the origin moves the path. Geometry flows one way:
// getDrawRect takes the box from the points, getCopyRect widens it for stroke, copies and shadow,
// and updateRects places the result on the page. Edits of whole arrays go through
// setLengthPointsOps, which also decides whether the cached picture needs a patch or a full
// rebuild. Creation by mouse, archiving and splitting build on the same arrays.
MOLDRA_DEFINE_CLASS(MPoly, MetaGraphic, 420)

using namespace effects_detail;

MPoly::MPoly() = default;
MPoly::~MPoly() = default;

// ----- Creation point by point ---------------------------------------------------------

int MPoly::beginPointByPointCreation()
{
    // The arrow is read after this call, so the value returned is the one the fresh graphic
    // carries. Values 2 and 3 lose their upper bit while points are placed: 3 becomes 1 and 2
    // becomes 0. The caller must hand the returned value to endPointByPointCreation, which puts it
    // back.
    startPlainForCreation();
    gFlags_.initialized = 1;
    const int arrow = int(gFlags_.arrow);
    if (arrow == 2 || arrow == 3)
        gFlags_.arrow = arrow == 3 ? 1 : 0;
    return arrow;
}

// Settles the path after the placing loop, whether it succeeded or not. A valid path is trimmed,
// measured, shown and selected. Otherwise the arrays are emptied and the area last shown is
// repainted, joined with a 16 by 16 square centred on the origin, so that something is refreshed
// there even when shown is empty.
bool MPoly::endPointByPointCreation(
    PageCanvasRole* view, EventPump& pump, const Event& putBack, bool close, int arrow, Rect shown, Rect first)
{
    if (close)
        g2Flags_.closepath = 1;
    view->clearInstance();
    if (putBack)
        pump.postEvent(putBack, true);
    // Undoes the change beginPointByPointCreation made. It stands before the validity test so that
    // both outcomes leave with the full arrow setting.
    gFlags_.arrow = std::uint32_t(arrow) & 3u;

    // The box of the committed points only (a point being placed when the
    // loop ended is not part of the path).
    getDrawRect();
    if (isValid()) {
        // allocateChunk left spare room behind the last point. It is cut off before the rectangles
        // are taken, and the path must have its final bounds before extendedBounds is asked for
        // the area to repaint.
        shrinkToLength();
        updateAllRects();
        endTrackingOverCache(view, *this, unionRect(shown, extendedBounds()), first);
        select();
        activate();
        return true;
    }
    // Both are cleared together: a length without arrays would break the rule that length_ + 1
    // points are stored.
    freePoints();
    length_ = 0;
    view->cacheAndUpdateLinks(unionRect(shown, Rect(translate2_.x - 8, translate2_.y - 8, 16, 16)), false);
    view->markRulers(nullptr);
    return false;
}

Point MPoly::PathPlacingSteps::start(PageCanvasRole& view, const Event& press) const
{
    return view.grid(view.pagePointOfEvent(press));
}

// Relies on graphic and canvas having been set by createPointByPoint before the loop begins.
void MPoly::PathPlacingSteps::dragged(Point p)
{
    follow(p);
    graphic->showRulerPointIn(p, canvas);
}

// Runs the whole creation: it prepares the flags, empties the path, sets its origin at the first
// press, lets placePointByPoint drive the loop through steps, and leaves the outcome to
// endPointByPointCreation. Alternate is sampled from the opening event, so pressing or releasing
// it later does not change whether the path is closed.
bool MPoly::createPointByPoint(const Event& event, GraphicView* canvas, PathPlacingSteps& steps)
{
    PageCanvasRole* view = pageCanvas(canvas);
    if (!view)
        return false;
    steps.graphic = this;
    steps.view = view;
    steps.canvas = canvas;
    const int arrow = beginPointByPointCreation();
    const bool alternate = event.hasModifier(AlternateKeyFlag);

    const Point start = steps.start(*view, event);
    showRulerPointIn(start, canvas);
    // The length goes to zero first because allocateChunk sizes the arrays from it. Freeing before
    // allocating matters too: growing a vector fills only its new elements, so old coordinates
    // would otherwise survive.
    length_ = 0;
    freePoints();
    allocateChunk();
    ops_[0] = MoveToOp;
    steps.placeOrigin();
    translate2_ = start;
    // Reset by hand, since getDrawRect leaves the box alone while the path has no segments.
    // Without this a former box would go into the first bounds.
    bbox_ = { 0, 0, 0, 0 };
    drawRect_ = Rect();
    updateRects();

    const TrackingLoopState loopState(false);
    const Rect first = beginTrackingOverCache(view, *this);
    steps.shown = first;
    const PointPlacingEnd end = placePointByPoint(view, event, start, view->bounds(), steps);
    // The first click of a double click placed a point.
    if (end.doubleClicked && (steps.doubleClickDropsItsPoint() || g2Flags_.closepath) && length_ > 0)
        --length_;
    if (end.closedAtStart) {
        g2Flags_.closepath = 1;
        steps.closed();
    }
    return endPointByPointCreation(view, EventPump::shared(), end.putBack, alternate, arrow, steps.shown, first);
}

void MPoly::showPlacingStep(PathPlacingSteps& steps, Point mouse, const QPainterPath& feedback)
{
    updateRects();
    // The area shown last is kept before it is overwritten, as the tracking step needs both the
    // old extent to erase and the new one to draw. The feedback is drawn last, on top of the
    // refreshed path.
    const Rect before = steps.shown;
    steps.shown = extendedBounds();
    showTrackingStep(steps.view, *this, before, mouse, steps.view->canScroll());
    steps.view->drawInstance(feedback, Color::black());
}

// ----- Defaults and inspectors ---------------------------------------------------------

void MPoly::getDefaultValues()
{
    // The inherited defaults come first so that they cannot overwrite the 0.75 set after them.
    MetaGraphic::getDefaultValues();
    fillOffset_.y = 0.75f;
}

Object* MPoly::defaultInspector() const
{
    const InspectorControllerRole* controller = inspectorController();
    return controller ? controller->graphicInspector2() : nullptr;
}

Object* MPoly::firstInspector() const
{
    return lastFirstInspector_ ? lastFirstInspector_ : defaultInspector();
}

// ----- Archive ------------------------------------------------------------------------

void MPoly::initWithCoder(Unarchiver& coder)
{
    // An archive that names no version for this class is treated as version 420, so its colours
    // stay as read. Version 399 swaps them, 400 does not. The swap has to follow the inherited
    // reader, which brings in the colours.
    const std::optional<int> own = coder.versionForClassName("MPoly");
    MetaGraphic::initWithCoder(coder);
    // Paths of version 399 and below stored their fill colours the other
    // way round once more.
    if (own.value_or(420) <= 399)
        std::swap(fillStartColor_, fillEndColor_);
}

namespace {

[[noreturn]] void damagedPath(const Unarchiver& coder, const std::string& what)
{
    throw ArchiveError(ArchiveErrorKind::Malformed, "point path: " + what, coder.offset());
}

} // namespace

// Writes one record of seven values, then one record for each float. With 3 segments and two
// floats per segment that is 2 * 4 = 8 float records. decodePoints expects the same order and
// count, so the two must change together. Operators are not written here.
void MPoly::encodePoints(Archiver& coder) const
{
    coder.encodeValuesOfObjCTypes("iffffff", length_, bbox_[0], bbox_[1], bbox_[2], bbox_[3], translate2_.x,
        translate2_.y);
    const std::size_t count = std::size_t(floatsPerSegment()) * std::size_t(length_ + 1);
    for (std::size_t i = 0; i < count; ++i) {
        // A path whose arrays were freed (a creation that failed) writes
        // zeros rather than reading past them.
        const float value = i < points_.size() ? points_[i] : 0.0f;
        coder.encodeValuesOfObjCTypes("f", value);
    }
}

// Reads what encodePoints wrote, into locals first: a throw on damaged data leaves this path's own
// arrays, box and origin as they were. Operators are rebuilt from defaultOperator with a move in
// front. drawRect_ and bounds_ are not recomputed here.
void MPoly::decodePoints(Unarchiver& coder)
{
    std::int32_t length = 0;
    float box[4] = { 0, 0, 0, 0 };
    Point t;
    coder.decodeValuesOfObjCTypes("iffffff", length, box[0], box[1], box[2], box[3], t.x, t.y);
    // The length is checked before it sizes anything. The count is then worked out in 64 bits and
    // held against the archive at 7 bytes for each float record, so 8 floats call for 56 bytes,
    // and a false length cannot cause a huge allocation.
    if (length < 0 || length >= kMaxArchivedPoints)
        throw ArchiveError(ArchiveErrorKind::BadLength, "point path with " + std::to_string(length) + " segments",
            coder.offset());
    const int fps = floatsPerSegment();
    const std::size_t count = coder.checkCount(std::int64_t(fps) * (std::int64_t(length) + 1), effects_detail::valueRecordBytes(4));
    std::vector<float> values(count, 0.0f);
    bool clamped = false;
    for (float& value : values) {
        coder.decodeValuesOfObjCTypes("f", value);
        // Infinities and NaN are refused outright, while finite values go through
        // finiteCoordinate. The clamped flag is shared by coordinates, box and origin, so damage
        // is reported once, after the path is complete.
        if (!std::isfinite(value))
            damagedPath(coder, "a coordinate that is no finite number");
        value = finiteCoordinate(value, clamped);
    }
    for (float& edge : box) {
        if (!std::isfinite(edge))
            damagedPath(coder, "a box edge that is no finite number");
        edge = finiteCoordinate(edge, clamped);
    }
    if (!std::isfinite(t.x) || !std::isfinite(t.y))
        damagedPath(coder, "an origin that is no finite number");
    t = Point(finiteCoordinate(t.x, clamped), finiteCoordinate(t.y, clamped));
    length_ = length;
    points_ = std::move(values);
    ops_.assign(std::size_t(length) + 1, defaultOperator());
    ops_[0] = MoveToOp;
    bbox_ = { box[0], box[1], box[2], box[3] };
    translate2_ = t;
    // A knob chosen on the earlier points could lie beyond the new ones.
    activePoint_ = 0;
    if (clamped)
        reportDamagedGeometry(*this);
}

// ----- Coordinates ----------------------------------------------------------------------

void MPoly::getFillRect(Rect* rect) const
{
    if (rect)
        *rect = drawRect_;
}

// drawRect_ is in path coordinates, so the origin is added to give a centre on the page.
// getFillRect hands out the same rectangle without that shift.
void MPoly::getCenter(Point* center) const
{
    if (center)
        *center = Point(drawRect_.midX() + translate2_.x, drawRect_.midY() + translate2_.y);
}

Point MPoly::convertPointFromView(Point p) const
{
    return Point(p.x - translate2_.x, p.y - translate2_.y);
}

Point MPoly::convertPointToView(Point p) const
{
    return Point(p.x + translate2_.x, p.y + translate2_.y);
}

// ----- The arrays ------------------------------------------------------------------------

void MPoly::ensureCapacity(int count)
{
    if (count <= capacity())
        return;
    const std::size_t n = std::size_t(count);
    points_.resize(n * std::size_t(floatsPerSegment()), 0.0f);
    ops_.resize(n, defaultOperator());
}

void MPoly::allocateChunk()
{
    ensureCapacity(length_ + ChunkPoints);
}

// Sizes both arrays to exactly length_ + 1 points. It also works after freePoints, giving a single
// zero point that starts with a move.
void MPoly::shrinkToLength()
{
    const std::size_t n = std::size_t(length_) + 1;
    points_.resize(n * std::size_t(floatsPerSegment()), 0.0f);
    points_.shrink_to_fit();
    ops_.resize(n, defaultOperator());
    ops_.shrink_to_fit();
    ops_[0] = MoveToOp;
}

void MPoly::freePoints()
{
    points_ = {};
    ops_ = {};
}

// ----- Knobs ------------------------------------------------------------------------------

void MPoly::setActivePoint(int knob)
{
    // Knobs are numbered from 1 and 0 means none. A number that belongs to no point of the current
    // length selects none rather than the nearest one.
    if (knob <= 0 || cornerForPoint(knob) > length_ || cornerForPoint(knob) < 0)
        knob = 0;
    activePoint_ = knob;
}

void MPoly::deselect()
{
    MetaGraphic::deselect();
    activePoint_ = 0;
}

// ----- Point editing -----------------------------------------------------------------------

void MPoly::setLengthPointsOps(int n, const float* points, const std::uint8_t* ops)
{
    if (n < 0 || !points || !ops)
        return;
    // This has to run before the arrays are replaced, because it compares the stored points with
    // the new ones. The values kept below are likewise the state before the change.
    std::optional<Rect> local = localChangeArea(n, points, ops);
    const Rect boundsBefore = bounds_, drawRectBefore = drawRect_, extentBefore = pictureExtent();
    const Point originBefore = translate2_;
    const bool withinBudgetBefore = drawingWork() <= kDrawingWorkBudget;
    const bool pictureCurrent = !ty2Flags_.mustResizeCache && !ty2Flags_.mustRedrawCache;

    const std::size_t count = std::size_t(n) + 1;
    const std::size_t floats = count * std::size_t(floatsPerSegment());
    // The arguments must hold n + 1 points and n + 1 operators, and must not point into this
    // path's own arrays, since a vector cannot be assigned from a range of itself. reversePath and
    // rewritePoints pass separate vectors for that reason.
    points_.assign(points, points + floats);
    ops_.assign(ops, ops + count);
    ops_[0] = MoveToOp;
    length_ = n;
    if (activePoint_ != 0 && cornerForPoint(activePoint_) > length_)
        activePoint_ = 0;
    updateAllRects();

    // The box, the origin and the step fill follow the box; past the
    // drawing budget the path is drawn otherwise.
    if (local
        && !(bounds_ == boundsBefore && drawRect_ == drawRectBefore && pictureExtent() == extentBefore
            && translate2_ == originBefore && (drawingWork() <= kDrawingWorkBudget) == withinBudgetBefore))
        local.reset();
    lastPointsChange_ = local;
    // A patch is enough only if the picture was up to date before the change. Successive changes
    // add up in one rectangle until it is used, and an empty area means nothing changed, so no
    // damage is noted.
    if (local && pictureCurrent) {
        if (!isEmptyRect(*local))
            pictureDamage_ = pictureDamage_ ? unionRect(*pictureDamage_, *local) : *local;
        return;
    }
    // A full rebuild covers any pending patch, so the patch is dropped.
    pictureDamage_.reset();
    raiseResize();
}

// Lets edit change the arrays in place and still gets the comparison of old and new that
// setLengthPointsOps makes. The edited state is taken out, the old one put back, and the edit then
// applied as a single change. A nested call simply runs inside the outer one, which does the
// comparison for both.
void MPoly::rewritePoints(const std::function<void()>& edit)
{
    if (rewritingPoints_) {
        edit();
        return;
    }
    std::vector<float> pointsBefore = points_;
    std::vector<std::uint8_t> opsBefore = ops_;
    const int lengthBefore = length_;
    rewritingPoints_ = true;
    edit();
    rewritingPoints_ = false;
    const std::size_t count = std::size_t(std::max(length_, 0)) + 1;
    // An edit must leave arrays that cover length_ + 1 points, since setLengthPointsOps reads that
    // many.
    if (length_ < 0 || points_.size() < count * std::size_t(floatsPerSegment()) || ops_.size() < count) {
        // Nothing an edit leaves so: the path stays as it was.
        points_ = std::move(pointsBefore);
        ops_ = std::move(opsBefore);
        length_ = lengthBefore;
        return;
    }
    std::vector<float> points = std::exchange(points_, std::move(pointsBefore));
    std::vector<std::uint8_t> ops = std::exchange(ops_, std::move(opsBefore));
    const int n = std::exchange(length_, lengthBefore);
    // setLengthPointsOps may clear the active point, so the edit's choice is kept and offered
    // again once the new length stands. setActivePoint drops it if it no longer fits.
    const int active = activePoint_;
    setLengthPointsOps(n, points.data(), ops.data());
    setActivePoint(active);
}

// Finds the page area a change of points can affect. No value means the area cannot be limited and
// the whole picture must be redone; an empty rectangle means the points are the same.
std::optional<Rect> MPoly::localChangeArea(int n, const float* points, const std::uint8_t* ops) const
{
    // Only these draw their stored points in order, one segment from each
    // point to the next (a star joins its vertices otherwise, text on a
    // path places its letters along the whole path).
    const std::string name = className();
    if (name != "MPolyLine" && name != "MScribble" && name != "MBezier" && name != "MPolyBez")
        return std::nullopt;
    // Copies and the shadow repeat the path elsewhere; a dash runs along
    // the whole length after a change.
    if (tyFlags_.useShadow || tyFlags_.useMultiple || ty2Flags_.dash != 0 || ty2Flags_.usePattern)
        return std::nullopt;
    const std::size_t fps = std::size_t(floatsPerSegment());
    const std::size_t oldCount = std::size_t(std::max(length_, 0)) + 1;
    const std::size_t newCount = std::size_t(n) + 1;
    if (length_ < 1 || n < 1 || points_.size() < oldCount * fps || ops_.size() < oldCount)
        return std::nullopt;
    // Index 0 compares as a move whatever is stored there, since setLengthPointsOps forces that
    // operator. Coordinates must match exactly, in every float of the segment.
    const auto same = [&](std::size_t was, std::size_t is) {
        const std::uint8_t op = is == 0 ? MoveToOp : ops[is];
        if ((was == 0 ? MoveToOp : ops_[was]) != op)
            return false;
        return std::equal(points_.begin() + std::ptrdiff_t(was * fps), points_.begin() + std::ptrdiff_t((was + 1) * fps),
            points + is * fps);
    };
    const std::size_t shorter = std::min(oldCount, newCount);
    std::size_t prefix = 0;
    while (prefix < shorter && same(prefix, prefix))
        ++prefix;
    if (prefix == shorter && oldCount == newCount)
        return Rect();
    // The tail is counted only over points the prefix has not claimed, so none is matched twice.
    // If the third of five points moves, prefix and suffix are both 2 and points 1 to 3 are
    // measured. If a point is inserted at index 2 of four, old points 1 to 2 and new points 1 to 3
    // are.
    std::size_t suffix = 0;
    while (suffix < shorter - prefix && same(oldCount - 1 - suffix, newCount - 1 - suffix))
        ++suffix;
    // An end that changed turns its arrow head; a closed or filled path
    // also joins its ends, so both ends count as changed then.
    const bool atAnEnd = prefix == 0 || suffix == 0;
    if (atAnEnd && gFlags_.arrow != 0)
        return std::nullopt;
    const bool filled = !tyFlags_.useOutline || tyFlags_.useFill || tyFlags_.fillIfNeeded;
    const bool bothEnds = atAnEnd && (g2Flags_.closepath || filled);

    // The changed points and the unchanged one on either side: the
    // segments, joins and caps that changed, and (a polygon's fill changes
    // only inside the loop of the old and the new run) the fill, lie in
    // their box.
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool any = false;
    const auto take = [&](const float* at) {
        for (std::size_t k = 0; k + 1 < fps; k += 2) {
            const float x = at[k], y = at[k + 1];
            if (!std::isfinite(x) || !std::isfinite(y))
                continue;
            if (!any) {
                x0 = x1 = x;
                y0 = y1 = y;
                any = true;
            }
            x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    };
    const std::size_t first = prefix == 0 ? 0 : prefix - 1;
    for (std::size_t i = first; i <= std::min(oldCount - suffix, oldCount - 1); ++i)
        take(&points_[i * fps]);
    for (std::size_t i = first; i <= std::min(newCount - suffix, newCount - 1); ++i)
        take(points + i * fps);
    // The runs above may reach only one end, while the joining segment or fill reaches the other,
    // so both ends of the old and the new path are added.
    if (bothEnds) {
        take(&points_[0]);
        take(&points_[(oldCount - 1) * fps]);
        take(points);
        take(points + (newCount - 1) * fps);
    }
    if (!any)
        return std::nullopt;
    // The stroke's reach, and a point for hairlines and the interpreter's
    // rounding.
    const float grow = strokeReach() + 1;
    // Moves the box onto the page and widens it on all sides. With an origin at x 100, points from
    // 10 to 30 and grow 3, it starts at 107 and is 26 wide.
    return Rect(translate2_.x + x0 - grow, translate2_.y + y0 - grow, x1 - x0 + 2 * grow, y1 - y0 + 2 * grow);
}

// The vectors handed out always have the full size for length_, padded with zeros and default
// operators if the arrays were freed. Arguments that are null are skipped.
void MPoly::copyLengthPointsOps(int* n, std::vector<float>* points, std::vector<std::uint8_t>* ops) const
{
    const std::size_t count = std::size_t(length_) + 1;
    const std::size_t floats = count * std::size_t(floatsPerSegment());
    if (n)
        *n = length_;
    if (points) {
        points->assign(points_.begin(), points_.begin() + std::ptrdiff_t(std::min(floats, points_.size())));
        points->resize(floats, 0.0f);
    }
    if (ops) {
        ops->assign(ops_.begin(), ops_.begin() + std::ptrdiff_t(std::min(count, ops_.size())));
        ops->resize(count, defaultOperator());
        (*ops)[0] = MoveToOp;
    }
}

// Works for two floats per point and needs length_ + 1 points stored, which reversePath checks
// beforehand. The points (0,0), (5,0), (5,5) come out as (5,5), (5,0), (0,0), joined by lines
// whatever the operators were.
void MPoly::reversePointsOps(std::vector<float>* points, std::vector<std::uint8_t>* ops) const
{
    const std::size_t count = std::size_t(length_) + 1;
    if (points) {
        points->assign(2 * count, 0.0f);
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t from = 2 * (count - 1 - i);
            (*points)[2 * i] = points_[from];
            (*points)[2 * i + 1] = points_[from + 1];
        }
    }
    if (ops) {
        ops->assign(count, LineToOp);
        (*ops)[0] = MoveToOp;
    }
}

void MPoly::reversePath()
{
    if (capacity() < length_ + 1)
        return;
    std::vector<float> points;
    std::vector<std::uint8_t> ops;
    reversePointsOps(&points, &ops);
    setLengthPointsOps(length_, points.data(), ops.data());
}

// The index counts floats, one less than the knob: knob 3 gives index 2, the second point of a
// path with two floats per segment. With no active point the index is -1 and the point is left
// untouched.
void MPoly::getHotPointAndIndex(Point* p, int* index) const
{
    if (length_ != 0 && activePoint_ != 0) {
        if (p)
            *p = pointAt(activePoint_ - 1);
        if (index)
            *index = activePoint_ - 1;
        return;
    }
    if (index)
        *index = -1;
}

void MPoly::getHotPointOfIndex(Point* p, int index) const
{
    // The first bound follows from the length, the second from what is really stored, which is
    // less once the arrays have been freed.
    if (p && index >= 0 && index < 2 * length_ + 2 && std::size_t(index) + 1 < points_.size())
        *p = pointAt(index);
}

void MPoly::movePointIndex(Point p, int index)
{
    if (index < 0 || index >= 2 * length_ + 2 || std::size_t(index) + 1 >= points_.size())
        return;
    setPointAt(index, p);
    updateAllRects();
    raiseResize();
}

bool MPoly::canDeletePoint() const
{
    return length_ >= 2 && activePoint_ != 0;
}

bool MPoly::canBeSplit() const
{
    return length_ >= 2 && activePoint_ != 0 && !isFirstPoint(activePoint_) && !isLastPoint(activePoint_);
}

// Cuts at the active point, which both pieces keep. With 5 segments and a cut at point 2, the
// first gets points 0 to 2 and the second points 2 to 5, so 2 and 3 segments. This path is
// unchanged, and the list is touched only when both pieces exist.
bool MPoly::splitIntoList(GraphicList& list) const
{
    if (!canBeSplit())
        return false;
    const int a = cornerForPoint(activePoint_);
    const int fps = floatsPerSegment();
    auto piece = [this] {
        auto made = std::dynamic_pointer_cast<MPoly>(classInfo().create());
        if (made) {
            // A new graphic (its own identifier), with this path's look.
            made->init();
            made->becomeLike(this);
        }
        return made;
    };
    std::shared_ptr<MPoly> first = piece();
    std::shared_ptr<MPoly> second = piece();
    if (!first || !second)
        return false;
    // The origin is set before the points so that the first bounds taken are already in the right
    // place.
    first->translate2_ = translate2_;
    second->translate2_ = translate2_;
    first->setLengthPointsOps(a, points_.data(), ops_.data());
    second->setLengthPointsOps(length_ - a, points_.data() + std::ptrdiff_t(a) * fps, ops_.data() + a);
    // The hook may alter the pieces, so their rectangles are taken again afterwards.
    afterSetLengthG1G2Length1(first.get(), second.get(), a);
    first->updateAllRects();
    second->updateAllRects();
    list.push_back(first);
    list.push_back(second);
    return true;
}

// Does nothing here; splitIntoList calls it when both pieces have their points, with the number of
// segments in the first.
void MPoly::afterSetLengthG1G2Length1(MPoly*, MPoly*, int) const { }

bool MPoly::bigEnough() const
{
    // A box that is flat in either direction fails, however long it is. One of 0.5 by 3 passes,
    // one of 0.5 by 0.5 does not.
    const float w = bbox_[2] - bbox_[0], h = bbox_[3] - bbox_[1];
    return w != 0 && h != 0 && (w > 1 || h > 1);
}

// ----- Rectangles ---------------------------------------------------------------------------

void MPoly::updateBbox(int index)
{
    if (index < 0 || std::size_t(index) + 1 >= points_.size())
        return;
    const Point p = pointAt(index);
    bbox_[0] = std::min(bbox_[0], p.x);
    bbox_[1] = std::min(bbox_[1], p.y);
    bbox_[2] = std::max(bbox_[2], p.x);
    bbox_[3] = std::max(bbox_[3], p.y);
    drawRect_ = Rect(bbox_[0], bbox_[1], bbox_[2] - bbox_[0], bbox_[3] - bbox_[1]);
}

void MPoly::updateDirty(Rect* rect) const
{
    if (!rect)
        return;
    const float x = bbox_[0] + translate2_.x, y = bbox_[1] + translate2_.y;
    const float w = bbox_[2] - bbox_[0], h = bbox_[3] - bbox_[1];
    if (x < rect->origin.x)
        rect->origin.x = x;
    if (y < rect->origin.y)
        rect->origin.y = y;
    if (w > rect->size.width)
        rect->size.width = w;
    if (h > rect->size.height)
        rect->size.height = h;
}

void MPoly::updateAllRects()
{
    // The order matters: updateRects builds on the drawRect_ set here.
    getDrawRect();
    updateRects();
}

void MPoly::getDrawRect()
{
    // A path without segments keeps its former box, so whoever empties a path must reset the box
    // if it matters.
    if (length_ == 0 || points_.empty())
        return;
    const int fps = floatsPerSegment();
    const std::size_t count = std::min(std::size_t(length_) + 1, points_.size() / std::size_t(fps));
    float minX = points_[0], minY = points_[1], maxX = minX, maxY = minY;
    // Every point of a segment counts (a Bézier path's handles too).
    for (std::size_t i = 0; i < count * std::size_t(fps); i += 2) {
        minX = std::min(minX, points_[i]);
        maxX = std::max(maxX, points_[i]);
        minY = std::min(minY, points_[i + 1]);
        maxY = std::max(maxY, points_[i + 1]);
    }
    bbox_ = { minX, minY, maxX, maxY };
    drawRect_ = Rect(minX, minY, maxX - minX, maxY - minY);
}

void MPoly::updateRects()
{
    // copyRect_ is relative to the corner of drawRect_, so origin, box corner and copy offset add
    // up to the page position. A result that is not finite is discarded and the last good bounds
    // stay.
    getCopyRect();
    const Rect b(translate2_.x + drawRect_.origin.x + std::min(copyRect_.origin.x, 0.0f),
        translate2_.y + drawRect_.origin.y + std::min(copyRect_.origin.y, 0.0f), copyRect_.size.width,
        copyRect_.size.height);
    if (isFiniteRect(b)) {
        bounds_ = b;
        outerBounds_ = b;
    }
}

void MPoly::getReadyToDisplay()
{
    updateRects();
}

void MPoly::getCopyRect()
{
    // The stroke, at least 1 wide.
    float w = 1;
    if (tyFlags_.useOutline)
        w = std::ceil(std::max({ outWidth_, tyFlags_.useNeon ? outEndWidth_ : 0.0f, 1.0f }));
    // The copies: the back copy stands (n - 1) steps from the front one.
    const int n = tyFlags_.useMultiple ? std::clamp(numCopies_, 0, kEffectCountLimit) : 1;
    // With three copies and a step of -5, ax is 10, the rectangle starts 20 further left and is 20
    // wider. With a step of 5 it is as wide but starts at 0. The stroke then adds its full width
    // on each side.
    const float ax = n > 1 ? std::fabs(deltaX_ * float(n - 1)) : 0;
    const float ay = n > 1 ? std::fabs(deltaY_ * float(n - 1)) : 0;
    const float ox = deltaX_ > 0 ? 0 : -2 * ax;
    const float oy = deltaY_ > 0 ? 0 : -2 * ay;
    const float dw = std::ceil(drawRect_.size.width), dh = std::ceil(drawRect_.size.height);
    Rect r(ox - w, oy - w, dw + 2 * ax + 2 * w, dh + 2 * ay + 2 * w);

    if (tyFlags_.useShadow) {
        // Exactly where the shadow falls: the stroked box (in path
        // coordinates), sheared about the path's origin as the shadow is
        // drawn, moved by the offset and to the front copy when it follows
        // that one.
        const float sx = shadX(), sy = shadY_;
        // The shadow's stroke is moved sideways by half its width times sx.
        const Rect box = insetRect(drawRect_, -w * (1 + std::fabs(sx)), -w);
        const float off = tyFlags_.useShadowOffset ? shadOff_ : 0;
        const float m = tyFlags_.shadowTopCopy ? float(std::max(n - 1, 0)) : 0;
        // With three copies and a step of 5 the back copy stands at 10. When the shadow follows
        // the top copy, m is 2 and takes those 10 off again; otherwise m is 0 and the shift stays.
        const Point back(float(std::max(n - 1, 0)) * deltaX_, float(std::max(n - 1, 0)) * deltaY_);
        float left = r.origin.x, bottom = r.origin.y, right = r.maxX(), top = r.maxY();
        // Shearing keeps straight edges straight, so the four corners give the extent. Starting
        // from r keeps the copies inside as well. With sx 0.5, the corner (10, 20) lands at x 20
        // before the shifts.
        for (float x : { box.origin.x, box.maxX() }) {
            for (float y : { box.origin.y, box.maxY() }) {
                // In the coordinates of the back copy, then relative to the
                // box's origin as the copy rectangle is.
                const float px = x + sx * y + back.x - m * deltaX_ - drawRect_.origin.x;
                const float py = sy * y + back.y - m * deltaY_ - off - drawRect_.origin.y;
                left = std::min(left, px);
                right = std::max(right, px);
                bottom = std::min(bottom, py);
                top = std::max(top, py);
            }
        }
        r = Rect(left, bottom, right - left, top - bottom);
    }
    // Rounded to whole units before the test; if the result is not finite, the previous copyRect_
    // remains and updateRects works from that.
    r = integralRect(r);
    if (isFiniteRect(r))
        copyRect_ = r;
}

} // namespace moldra
