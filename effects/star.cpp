/*
 * Builds a star from a side count, a vertex step and a perimeter switch, and draws, drags,
 * archives and restores it. The vertices are kept as coordinates relative to translate2_; their
 * circle is not stored but measured back from them when the number of sides changes. Until isValid
 * marks the star initialized, a drag rebuilds the vertices from the box. After that a drag only
 * changes sx_ and sy_, and afterResize works them into the vertices and the lasting scales. A
 * change of sides or step is followed by getNumPaths, which renews the stored path count.
 */
#include "effects/star.h"
#include "effects/meta_graphic_support.h"

#include "graphics/graphic_roles.h"
#include "graphics/page_canvas_role.h"
#include "graphics/ps_wraps.h"
#include "graphics/tracking_support.h"

#include "framework/app_kestrin.h"
#include "framework/build_variant.h"
#include "framework/defaults_helpers.h"

#include "platform/archive_error.h"
#include "platform/accessors.h"
#include "platform/archiver.h"
#include "platform/event.h"
#include "platform/string_table.h"
#include "platform/unarchiver.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>

namespace moldra {

MOLDRA_DEFINE_CLASS(Star, MPolyLine, 420,
    registerGetter<Star>(info, "numberSides", &Star::numberSides);
    registerSetter<Star>(info, "setNumberSides:", &Star::setNumberSides);
    registerGetter<Star>(info, "nextVertexConnected", &Star::nextVertexConnected);
    registerSetter<Star>(info, "connectToVertex:", &Star::connectToVertex);
    registerGetter<Star>(info, "connectOutside", &Star::connectOutside);
    registerSetter<Star>(info, "setConnectOutside:", &Star::setConnectOutside);)

using namespace effects_detail;

namespace {

// The order matters where knobs overlap on a small star: checkIfKnobHit returns the first one that
// contains the point.
constexpr int kCornerKnobs[] = { KnobLowerLeft, KnobUpperLeft, KnobUpperRight, KnobLowerRight };

// A side that may divide: 1 for 0 or no finite number.
float usableSide(float s)
{
    return s != 0 && std::isfinite(s) ? s : 1.0f;
}

Point cornerOf(const Rect& r, int knob)
{
    switch (knob) {
    case KnobUpperLeft:
        return Point(r.origin.x, r.maxY());
    case KnobUpperRight:
        return Point(r.maxX(), r.maxY());
    case KnobLowerRight:
        return Point(r.maxX(), r.origin.y);
    default:
        return r.origin;
    }
}

} // namespace

// ----- The tool class ------------------------------------------------------------------------

QImage Star::image()
{
    QImage picture;
    picture.load(resourceDirectory() + QStringLiteral("/images/tools/Star.png"), "PNG");
    return picture;
}

Object* Star::inspector()
{
    if (!inspector_) {
        // Without a controller the pointer stays null, and the next call tries again.
        if (InspectorControllerRole* controller = inspectorController())
            inspector_ = controller->inspectorNamed(QStringLiteral("Star"), 0);
    }
    return inspector_;
}

QString Star::title() const
{
    return QStringLiteral("Star");
}

Object* Star::defaultInspector() const
{
    return inspector();
}

Object* Star::firstInspector() const
{
    return defaultInspector();
}

int Star::largestStep(int sides)
{
    // Steps past half the sides only retrace smaller ones backwards: with 7 sides, step 4 draws
    // the same lines as step 3. With 6 sides the limit is 2, since step 3 would run back and forth
    // between opposite vertices.
    return std::max(0, (std::max(sides, kMinSides) - 1) / 2);
}

int Star::defaultStepForSides(int n)
{
    switch (n) {
    case 3:
    case 4:
        return 0;
    case 5:
    case 6:
        return 2;
    case 7:
    case 8:
    case 10:
        return 3;
    case 9:
        return 4;
    case 11:
    case 12:
        return 5;
    default: {
        // From 13 sides up this is the largest step allowed: 13 gives 6, one closed path through
        // all the vertices.
        const int s = (n - 1) / 2;
        return s > 0 && n % s == 0 ? s - 1 : s;
    }
    }
}

Graphic* Star::init()
{
    MPolyLine::init();
    // The Windows build reads none of the star's settings: 7 sides, the
    // step of the table and no perimeter (unless the inspector sets them).
    const bool readsDefaults = !buildVariant().isWindows();
    int n = readsDefaults ? KNGetDefaultIntValue(QStringLiteral("GeoSides")) : 0;
    int s = readsDefaults ? KNGetDefaultIntValue(QStringLiteral("GeoVertexConnect")) : 0;
    connectOutside_ = readsDefaults && KNGetDefaultBoolValue(QStringLiteral("GeoPerimeterConnect"));
    gFlags_.linejoin = 1;
    gFlags_.linecap = 1;
    if (n == 0)
        n = 7;
    n = std::clamp(n, kMinSides, kMaxSides);
    // Tests the stored pointer instead of calling inspector(), so making a star does not create
    // the inspector.
    if (!inspector_)
        s = defaultStepForSides(n);
    length_ = n;
    connectToVertex_ = std::clamp(s, 0, largestStep(n));
    // Two floats a point and one point more than sides: 7 sides take 16 floats and 8 operators.
    // The arrays must have their size before the inspector loads its values, because
    // setNumberSides and insertPoints work on them.
    points_.assign(std::size_t(2 * (n + 1)), 0.0f);
    ops_.assign(std::size_t(n + 1), LineToOp);
    ops_[0] = MoveToOp;
    sx_ = sy_ = 1;
    if (auto* values = dynamic_cast<StarValuesRole*>(inspector_))
        values->loadValuesIntoStar(*this);
    // Comes last because the inspector may have changed sides or step.
    getNumPaths();
    return this;
}

void Star::constrainCornerToAspectRatio(int corner, float)
{
    // The ratio passed in is ignored; a star is held to a square box.
    Graphic::constrainCornerToAspectRatio(corner, 1);
}

int Star::cornerMask() const
{
    // Bits 3, 12, 15 and 16, one for each corner knob; resizeByIn shifts the mask by the knob's
    // number to see whether it may drag.
    return 0x19008;
}

bool Star::handledByGraphic(int code) const
{
    return code == 1 || code == 6;
}

int Star::moveCornerToConstrain(int corner, Point p, bool constrain)
{
    const int moved = reallyMoveCornerToConstrain(corner, p, constrain);
    // Copied only after the move, so that the outer bounds follow the new box.
    outerBounds_ = bounds_;
    return moved;
}

int Star::reallyMoveCornerToConstrain(int corner, Point p, bool constrain)
{
    return Graphic::reallyMoveCornerToConstrain(corner, p, constrain);
}

bool Star::handledByMetaGraphic(int code) const
{
    return code == 3 || code == 4;
}

void Star::reversePointsOps(std::vector<float>* points, std::vector<std::uint8_t>* ops) const
{
    // Either output may be null. With 5 sides the vertices come out as 4, 3, 2, 1, 0 and the
    // closing point is 4 again, copied from the new first vertex. The operators are the same in
    // both directions.
    const int n = length_;
    if (points) {
        points->assign(std::size_t(2 * (n + 1)), 0.0f);
        for (int i = 0; i < n; ++i) {
            (*points)[std::size_t(2 * i)] = points_[std::size_t(2 * (n - 1 - i))];
            (*points)[std::size_t(2 * i + 1)] = points_[std::size_t(2 * (n - 1 - i) + 1)];
        }
        (*points)[std::size_t(2 * n)] = (*points)[0];
        (*points)[std::size_t(2 * n + 1)] = (*points)[1];
    }
    if (ops) {
        ops->assign(std::size_t(n + 1), LineToOp);
        (*ops)[0] = MoveToOp;
    }
}

// ----- Sides, step, perimeter -------------------------------------------------------------------

void Star::setNumberSides(int sides)
{
    const int n = std::clamp(sides, kMinSides, kMaxSides);
    if (n != length_) {
        // The new vertices stand on the circle the old ones stand on.
        Point centre;
        float r = 0;
        // Must run before length_ and points_ change, since it reads the old vertices.
        const bool onCircle = gFlags_.initialized && length_ >= kMinSides && circleOfVertices(&centre, &r);
        length_ = n;
        points_.assign(std::size_t(2 * (n + 1)), 0.0f);
        ops_.assign(std::size_t(n + 1), LineToOp);
        ops_[0] = MoveToOp;
        if (onCircle)
            placeVertices(centre, r);
        else
            insertPoints();
    }
    // Fewer sides may allow only a smaller step: going from 7 sides with step 3 to 5 sides leaves
    // step 2.
    connectToVertex_ = std::clamp(connectToVertex_, 0, largestStep(length_));
    getNumPaths();
    updateRects();
    raiseResize();
}

bool Star::circleOfVertices(Point* centre, float* radius) const
{
    const int n = length_;
    if (n < kMinSides || points_.size() < std::size_t(2 * n))
        return false;
    // The centroid of a regular polygon's vertices is its centre, however
    // it was scaled; the size is taken without the scale.
    double cx = 0, cy = 0;
    for (int i = 0; i < n; ++i) {
        cx += vertex(i).x;
        cy += vertex(i).y;
    }
    cx /= n;
    cy /= n;
    const double xs = usableSide(xscale_), ys = usableSide(yscale_);
    // The radius is the root mean square of the distances to the centre, so rounding in single
    // vertices evens out. A star of radius 50 with x scale 2 reaches 100 sideways; dividing by the
    // scale first gives 50 again.
    double sum = 0;
    for (int i = 0; i < n; ++i) {
        const double dx = (vertex(i).x - cx) / xs, dy = (vertex(i).y - cy) / ys;
        sum += dx * dx + dy * dy;
    }
    *centre = Point(float(cx), float(cy));
    *radius = float(std::sqrt(sum / n));
    // The outputs are already written when this returns false, so callers must use them only on
    // true.
    return std::isfinite(*radius);
}

void Star::placeVertices(Point centre, float r)
{
    const int n = length_;
    const double xs = usableSide(xscale_), ys = usableSide(yscale_);
    // Angles are in radians, rotation_ in degrees. The quarter turn puts vertex 0 at the top of an
    // unrotated star, and flipV turns the start by half a circle.
    const double theta0 = double(rotation_) * 0.017453292 + 1.5707964 + (g2Flags_.flipV ? 3.1415927 : 0);
    for (int i = 0; i < n; ++i) {
        const double theta = (360.0 / n) * 0.017453292 * i + theta0;
        setPointAt(2 * i, Point(float(centre.x + std::cos(theta) * r * xs), float(centre.y + std::sin(theta) * r * ys)));
    }
    // The extra point must follow vertex 0 whenever the vertices move, or the outline would no
    // longer end where it starts.
    setPointAt(2 * n, vertex(0));
    getDrawRect();
}

int Star::nextVertexConnected() const
{
    return std::clamp(connectToVertex_, 0, largestStep(length_));
}

void Star::connectToVertex(int step)
{
    connectToVertex_ = std::clamp(step, 0, largestStep(length_));
    // The perimeter switched on here stays on when the step is raised again later.
    if (connectToVertex_ == 0 && !connectOutside_)
        connectOutside_ = true;
    getNumPaths();
    raiseRedraw();
}

void Star::setConnectOutside(bool on)
{
    // With step 0 drawPath draws the perimeter even when this is off, so the setting shows only
    // from step 1 up.
    connectOutside_ = on;
    raiseRedraw();
}

void Star::getNumPaths()
{
    const int s = nextVertexConnected();
    // Despite the name this returns nothing but stores the count: 6 sides with step 2 give 2
    // paths, and step 0 gives 0.
    numPaths_ = s == 0 ? 0 : std::gcd(length_, s);
}

int Star::numFactorsDivNum(int p, int a, int b)
{
    // Dividing by 1 would never end the loop below. With p = 2, a = 12 and b = 8 the pairs run 6
    // and 4, then 3 and 2, so the result is 2.
    if (p <= 1)
        return 0;
    int count = 0;
    while (a != 0 && b != 0 && a % p == 0 && b % p == 0) {
        a /= p;
        b /= p;
        ++count;
    }
    return count;
}

void Star::insertPoints()
{
    const int n = length_;
    if (n < kMinSides || points_.size() < std::size_t(2 * (n + 1)))
        return;
    // A finished star keeps its own circle, because its box no longer says how large the circle
    // is. If that cannot be measured, the vertices stay as they are.
    if (gFlags_.initialized) {
        Point centre;
        float r = 0;
        if (circleOfVertices(&centre, &r))
            placeVertices(centre, r);
        return;
    }
    // While it is dragged out, the star fills its box's height.
    const float r = bounds_.size.height / 2;
    const double theta0 = double(rotation_) * 0.017453292 + 1.5707964 + (g2Flags_.flipV ? 3.1415927 : 0);
    // The centre lies one radius in from the origin on both axes: a box 100 high gives r = 50 and,
    // unrotated at scale 1, vertex 0 at (50, 100).
    for (int i = 0; i < n; ++i) {
        const double theta = (360.0 / n) * 0.017453292 * i + theta0;
        setPointAt(2 * i, Point(float((std::cos(theta) * r + r) * xscale_), float((std::sin(theta) * r + r) * yscale_)));
    }
    setPointAt(2 * n, vertex(0));
    getDrawRect();
}

// ----- Drawing ------------------------------------------------------------------------------------

void Star::drawPath()
{
    const int n = length_;
    if (n < kMinSides || points_.size() < std::size_t(2 * n))
        return;
    const int s = nextVertexConnected();
    PSSequence out;
    auto moveTo = [&](int i) { out.real(vertex(i).x).real(vertex(i).y).op("m"); };
    auto lineTo = [&](int i) { out.real(vertex(i).x).real(vertex(i).y).op("l"); };
    auto perimeter = [&] {
        moveTo(0);
        for (int i = 1; i < n; ++i)
            lineTo(i);
        lineTo(0);
    };
    if (s == 1) {
        // Each pair of vertices at least two apart is visited once, from its lower index. With 5
        // sides this gives 0-2, 0-3, 1-3, 1-4 and 2-4.
        for (int i = 0; i <= n - 3; ++i) {
            for (int j = 2; j < n - i; ++j) {
                // Vertices 0 and n - 1 are neighbours round the end, so this line is a side and
                // not a diagonal.
                if (i == 0 && j == n - 1)
                    continue;
                moveTo(i);
                lineTo(i + j);
            }
        }
        if (connectOutside_ || n == 3)
            perimeter();
    } else {
        const int paths = s == 0 ? 0 : std::gcd(n, s);
        const int k = paths == 0 ? 0 : n / paths;
        if (connectOutside_ || paths == 0)
            perimeter();
        // Each path starts at its own vertex and is back there after k steps, as k times s is a
        // multiple of n. With n = 6 and s = 2 the paths are 0-2-4-0 and 1-3-5-1.
        for (int p = 0; p < paths; ++p) {
            int at = p;
            moveTo(at);
            for (int step = 0; step < k; ++step) {
                at = (at + s) % n;
                lineTo(at);
            }
        }
    }
    write(out);
}

std::int64_t Star::pathSegments() const
{
    const std::int64_t n = std::clamp(length_, kMinSides, kMaxSides);
    const int s = nextVertexConnected();
    const std::int64_t perimeter = connectOutside_ || s == 0 || (s == 1 && n == 3) ? n : 0;
    // Must count what drawPath emits. With 5 sides, 3 * 4 / 2 - 1 = 5 diagonals; with 200 sides,
    // 19700.
    if (s == 1)
        return (n - 2) * (n - 1) / 2 - 1 + perimeter;
    return perimeter + (s == 0 ? 0 : n);
}

void Star::drawWhileCreating()
{
    write(PSSequence().op("gsave"));
    const bool neon = tyFlags_.useOutline && tyFlags_.useNeon;
    setColor(neon ? outEndColor_ : outColor_);
    KNsetlinewidth(neon ? outEndWidth_ : outWidth_);
    if (gFlags_.initialized && (sx_ != 1 || sy_ != 1)) {
        // Scaled into the dragged box, about the corner that stays.
        KNtranslate(bounds_.origin.x, bounds_.origin.y);
        // The corner of the old bounds lies at -oldTrans_ in path coordinates, so the inner
        // translation brings it to zero, where scaling leaves it in place. afterResize must give
        // the same result in the vertices, or the star would jump at the release.
        KNscale(sx_, sy_);
        KNtranslate(oldTrans_.x, oldTrans_.y);
    } else {
        KNtranslate(translate2_.x, translate2_.y);
    }
    drawPath();
    KNstroke();
    write(PSSequence().op("grestore"));
}

void Star::drawHandles()
{
    const float z = applicationZoom();
    const float w = std::ceil(knobWidth() / z);
    const float half = std::ceil((w - 1) / 2);
    // A knob one unit wide would get offset 0 and hang off its corner; half a unit centres it.
    // checkIfKnobHit works out its squares the same way, so a change here belongs there too.
    const float o = half == 0 ? 0.5f : half;
    write(PSSequence().op("gsave"));
    setColor(handleColor());
    PSSequence knobs;
    knobs.op("0 L");
    for (int knob : kCornerKnobs) {
        const Point c = cornerOf(bounds_, knob);
        knobs.real(c.x - o).real(c.y - o).real(w).real(w).op("rectstroke");
    }
    write(knobs);
    write(PSSequence().op("grestore"));
    drawXAt(bounds_.midX(), bounds_.midY());
}

void Star::getDrawRect()
{
    const int n = length_;
    if (n < 1 || points_.size() < std::size_t(2 * n))
        return;
    // Starts from vertex 0 and leaves out the closing copy, which cannot widen the box. The result
    // is in path coordinates and without line width.
    float minX = vertex(0).x, maxX = minX, minY = vertex(0).y, maxY = minY;
    for (int i = 1; i < n; ++i) {
        const Point v = vertex(i);
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
    }
    bbox_ = { minX, minY, maxX, maxY };
    drawRect_ = Rect(minX, minY, maxX - minX, maxY - minY);
}

void Star::getReadyToDisplay()
{
    if (!gFlags_.initialized)
        getDrawRect();
    updateRects();
}

Rect Star::extendedBounds() const
{
    Rect r = MPolyLine::extendedBounds();
    // A stroke reaches half its width to either side of the path, so the negative inset widens the
    // box by that much.
    if (tyFlags_.useOutline && tyFlags_.useNeon)
        r = integralRect(insetRect(r, -outEndWidth_ / 2, -outEndWidth_ / 2));
    return r;
}

// ----- Knobs, creating, resizing --------------------------------------------------------------------

int Star::checkIfKnobHit(Point p) const
{
    if (!gFlags_.active || gFlags_.locked || g2Flags_.hidden)
        return KnobNone;
    // Knobs show only on a selected star and are tried before the body, because part of each lies
    // inside the bounds and would otherwise read as a body hit.
    if (gFlags_.selected) {
        const float k = std::ceil(KNOB_WIDTH / applicationZoom());
        const float half = std::ceil((k - 1) / 2);
        const float o = half == 0 ? 0.5f : half;
        for (int knob : kCornerKnobs) {
            const Point c = cornerOf(bounds_, knob);
            if (mouseInRect(p, Rect(c.x - o, c.y - o, k, k), false))
                return knob;
        }
    }
    return mouseInRect(p, bounds_, false) && isOpaque() ? KnobBody : KnobNone;
}

int Star::knobHit(Point p) const
{
    return checkIfKnobHit(p);
}

void Star::setInitialBounds()
{
    MPolyLine::setInitialBounds();
    gFlags_.linejoin = 1;
    gFlags_.linecap = 1;
    // insertPoints measures new vertices from the box's origin, so the translation has to carry
    // that origin.
    translate2_ = bounds_.origin;
    insertPoints();
}

void Star::resizeByIn(const Event& event, int corner, GraphicView* canvas)
{
    if (corner == KnobCreating) {
        MetaGraphic::resizeByIn(event, corner, canvas);
        return;
    }
    PageCanvasRole* view = pageCanvas(canvas);
    if (!view || !gFlags_.active || g2Flags_.hidden || !gFlags_.selected)
        return;
    if (!((cornerMask() >> corner) & 1))
        return;
    // The starting box and the offset of the translation from its corner; afterConstrainInResize
    // works from these two at each move, so rounding does not build up over a drag.
    oldRect_ = bounds_;
    oldTrans_ = Point(translate2_.x - bounds_.origin.x, translate2_.y - bounds_.origin.y);
    sx_ = sy_ = 1;
    const bool constrain = !event.hasModifier(AlternateKeyFlag);
    // Taken before the drag so that the area the star leaves is part of the final repaint.
    const Rect before = extendedBounds();
    const Rect start = beginTrackingOverCache(view, *this);
    const Rect shown = trackOverPageCache(view, *this, event, start, nullptr, [&](Point p) {
        // The returned corner is kept for the next move, since the move may hand the drag to
        // another knob.
        corner = moveCornerToConstrain(corner, p, constrain);
        if (constrain)
            constrainCornerToAspectRatio(corner, 1);
        afterConstrainInResize();
    });
    afterResize();
    endTrackingOverCache(view, *this, unionRect(unionRect(shown, before), extendedBounds()), start);
}

void Star::afterConstrainInResize()
{
    if (!gFlags_.initialized) {
        translate2_ = bounds_.origin;
        insertPoints();
        return;
    }
    translate2_ = Point(bounds_.origin.x + oldTrans_.x, bounds_.origin.y + oldTrans_.y);
    // Measured against the box at the start of the drag: from 100 to 150 wide gives 1.5. The
    // vertices stay untouched until the release.
    sx_ = bounds_.size.width / usableSide(oldRect_.size.width);
    sy_ = bounds_.size.height / usableSide(oldRect_.size.height);
    // A box dragged flat would give 0, and scaling by that would collapse the vertices beyond
    // recovery.
    if (!std::isfinite(sx_) || sx_ == 0)
        sx_ = 1;
    if (!std::isfinite(sy_) || sy_ == 0)
        sy_ = 1;
}

void Star::afterResize()
{
    if (!gFlags_.initialized || (sx_ == 1 && sy_ == 1)) {
        sx_ = sy_ = 1;
        updateAllRects();
        return;
    }
    // Into the dragged box: the vertices scale about the corner that stayed
    // (the old bounds' origin in path coordinates is -oldTrans).
    const float fx = sx_, fy = sy_;
    translate2_ = Point(bounds_.origin.x + oldTrans_.x, bounds_.origin.y + oldTrans_.y);
    transformAllPoints(fx, fy, 0, Point(-oldTrans_.x, -oldTrans_.y));
    // The lasting scales must grow by the same factors as the vertices, because circleOfVertices
    // divides by them to find the unscaled radius.
    xscale_ *= fx;
    yscale_ *= fy;
    // The factors now live in the vertices; left in place, drawWhileCreating would apply them
    // twice.
    sx_ = sy_ = 1;
    updateAllRects();
    raiseResize();
}

bool Star::isValid()
{
    getDrawRect();
    // The check also ends the creating phase: from here on insertPoints and the resize methods
    // treat the star as finished, whatever the base class answers.
    gFlags_.initialized = 1;
    updateRects();
    return MPoly::isValid();
}

// ----- Undo's view of a star ---------------------------------------------------------------------------

Star::Figure Star::figure() const
{
    return { length_, connectToVertex_, connectOutside_, points_, translate2_, bounds_, xscale_, yscale_ };
}

void Star::setFigure(const Figure& figure)
{
    // A figure with too few sides or points is dropped before anything changes, so the star stays
    // whole.
    if (figure.sides < kMinSides || figure.points.size() < std::size_t(2 * (figure.sides + 1)))
        return;
    length_ = figure.sides;
    points_ = figure.points;
    ops_.assign(std::size_t(length_ + 1), LineToOp);
    ops_[0] = MoveToOp;
    // Clamped after length_ is set, because the limit depends on the restored number of sides.
    connectToVertex_ = std::clamp(figure.step, 0, largestStep(length_));
    connectOutside_ = figure.perimeter;
    translate2_ = figure.translation;
    xscale_ = figure.xscale;
    yscale_ = figure.yscale;
    getNumPaths();
    getDrawRect();
    updateRects();
    raiseResize();
}

// ----- Archive ------------------------------------------------------------------------------------------

void Star::encodeWithCoder(Archiver& coder) const
{
    MPolyLine::encodeWithCoder(coder);
    // initWithCoder must read the same types in the same order: first the switch, then the step.
    coder.encodeValuesOfObjCTypes("ci", connectOutside_, connectToVertex_);
}

void Star::initWithCoder(Unarchiver& coder)
{
    MPolyLine::initWithCoder(coder);
    // Checked as soon as the base class has read the points, before length_ serves as a limit for
    // the step. A bad side count is an error, while a step out of range is quietly clamped below.
    if (length_ < kMinSides || length_ > kMaxSides)
        throw ArchiveError(ArchiveErrorKind::Malformed, "star with " + std::to_string(length_) + " sides",
            coder.offset());
    bool outside = false;
    std::int32_t step = 0;
    coder.decodeValuesOfObjCTypes("ci", outside, step);
    connectOutside_ = outside;
    connectToVertex_ = std::clamp(step, 0, largestStep(length_));
    // Drag factors and the path count are not in the archive: the factors start at 1 and the count
    // is worked out again.
    sx_ = sy_ = 1;
    getNumPaths();
    updateAllRects();
}

} // namespace moldra
