// Arc: its fields and setters, geometry, quadrants, drawing, extent and
// archive. Hit testing, knob drags, creation and the read-out are in
// arc_tracking.cpp.

#include "effects/arc.h"
#include "effects/meta_graphic_support.h"

#include "graphics/finite_geometry.h"
#include "graphics/graphic_roles.h"
#include "graphics/ps_wraps.h"

#include "platform/archive_error.h"
#include "platform/accessors.h"
#include "platform/archiver.h"
#include "platform/string_table.h"
#include "platform/unarchiver.h"

#include <algorithm>
#include <cmath>

namespace moldra {

// The names ending in "Ptr" are bound to the same getters as the plain ones, so they answer the
// same values.
MOLDRA_DEFINE_CLASS(Arc, MetaGraphic, 420,
    registerGetter<Arc>(info, "startAngle", &Arc::startAngle);
    registerGetter<Arc>(info, "endAngle", &Arc::endAngle);
    registerGetter<Arc>(info, "startAnglePtr", &Arc::startAngle);
    registerGetter<Arc>(info, "endAnglePtr", &Arc::endAngle);
    registerGetter<Arc>(info, "isArcn", &Arc::isArcn);
    registerSetter<Arc>(info, "changeStartAngle:", &Arc::changeStartAngle);
    registerSetter<Arc>(info, "changeEndAngle:", &Arc::changeEndAngle);
    registerSetter<Arc>(info, "setIsArcn:", &Arc::setIsArcn);)

using namespace effects_detail;

namespace {

// Factors between radians and degrees: kDegrees is 180/pi, kRadians is pi/180.
constexpr double kDegrees = 57.29577951308232;
constexpr double kRadians = 0.017453292519943295;

// The angle brought to (-180, 180].
float normalisedAngle(float a)
{
    // fmod of an infinity is not a number, so such angles become 0 before it is reached.
    if (!std::isfinite(a))
        return 0;
    // fmod keeps the sign and leaves less than a full turn, so one correction is enough: 270
    // becomes -90, -270 becomes 90 and -180 becomes 180.
    double d = std::fmod(double(a), 360.0);
    if (d > 180)
        d -= 360;
    else if (d <= -180)
        d += 360;
    return float(d);
}

} // namespace

QString Arc::title() const
{
    return localizedString(QStringLiteral("kestrinLib"), QStringLiteral("Arc"), QString());
}

// An arc starts out flipped vertically; quadForAngle and drawWhileCreating both read this flag,
// and revertToDefaultMatrix sets it again.
Graphic* Arc::init()
{
    MetaGraphic::init();
    g2Flags_.flipV = 1;
    return this;
}

Object* Arc::defaultInspector() const
{
    InspectorControllerRole* controller = inspectorController();
    return controller ? controller->arcInspector() : nullptr;
}

Object* Arc::firstInspector() const
{
    return defaultInspector();
}

// ----- Setters ----------------------------------------------------------------------------

void Arc::setStartAngle(float angle)
{
    // An angle that is not finite leaves the old one in place. The others are stored as given, not
    // brought into one turn; quadForAngle does that on its own copy.
    if (!std::isfinite(angle))
        return;
    startAngle_ = angle;
    raiseRedraw();
}

void Arc::setEndAngle(float angle)
{
    if (!std::isfinite(angle))
        return;
    endAngle_ = angle;
    raiseRedraw();
}

// Picks which of the two ways round from start to end is drawn, and so also the quadrants and the
// direction of the arrowheads.
void Arc::setIsArcn(bool arcn)
{
    isArcn_ = arcn;
    raiseRedraw();
}

void Arc::changeStartAngle(const float* angle)
{
    if (angle)
        setStartAngle(*angle);
}

void Arc::changeEndAngle(const float* angle)
{
    if (angle)
        setEndAngle(*angle);
}

void Arc::setRadius(float radius)
{
    if (!std::isfinite(radius))
        return;
    // Only the radius changes here; updateRadiusCenterXCenterY is the one that also moves the
    // rectangles.
    radius_ = std::clamp(radius, 0.0f, largestCoordinate);
    raiseResize();
}

void Arc::changeRadius(const float* radius)
{
    if (!radius || !std::isfinite(*radius))
        return;
    // Passing the present middle makes the arc grow or shrink about its centre.
    updateRadiusCenterXCenterY(*radius, bounds_.midX(), bounds_.midY());
}

void Arc::changeClosePath(bool close)
{
    g2Flags_.closepath = close ? 1 : 0;
    raiseRedraw();
}

// Arrowheads widen pictureExtent, so a change of arrow counts as a change of size.
void Arc::setLineArrow(int arrow)
{
    MetaGraphic::setLineArrow(arrow);
    raiseResize();
}

// Keeps the radius and the three rectangles in agreement: radius 50 about (100, 80) gives the
// square at (50, 30) with sides of 100. The copy rectangle is worked out last, from the new
// values.
void Arc::updateRadiusCenterXCenterY(float r, float cx, float cy)
{
    if (!std::isfinite(r) || !std::isfinite(cx) || !std::isfinite(cy))
        return;
    radius_ = std::clamp(r, 0.0f, largestCoordinate);
    const Rect square(cx - radius_, cy - radius_, 2 * radius_, 2 * radius_);
    bounds_ = square;
    drawRect_ = square;
    outerBounds_ = square;
    raiseResize();
    getCopyRect();
}

void Arc::getStartAngleEndAngleRadiusRect(float* start, float* end, float* radius, Rect* rect) const
{
    if (start)
        *start = startAngle_;
    if (end)
        *end = endAngle_;
    if (radius)
        *radius = radius_;
    if (rect)
        *rect = bounds_;
}

// Radius and rectangle are stored as passed, neither derived from the other, so the caller has to
// hand over a matching pair.
void Arc::setStartAngleEndAngleRadiusRect(float start, float end, float radius, const Rect& rect)
{
    startAngle_ = start;
    endAngle_ = end;
    radius_ = radius;
    drawRect_ = rect;
    outerBounds_ = rect;
    bounds_ = rect;
    raiseResize();
    getCopyRect();
}

void Arc::takeEffectsFrom(const Graphic* other)
{
    // The radius is put back after the base class has run, so taking another graphic's effects
    // does not resize the arc.
    const float keep = radius_;
    MetaGraphic::takeEffectsFrom(other);
    radius_ = keep;
}

void Arc::revertToDefaultMatrix()
{
    MetaGraphic::revertToDefaultMatrix();
    raiseRedraw();
    // Set after the base call, so that the arc ends with the flip that init gives it.
    g2Flags_.flipV = 1;
}

void Arc::unscale(GraphicView*)
{
    // At scale 1 the bounds are left untouched instead of being rebuilt from a radius.
    if (xscale_ == 1 && yscale_ == 1)
        return;
    // Round again, on the larger of the drawn half sides.
    const float r = std::max(bounds_.size.width * std::fabs(xscale_), bounds_.size.height * std::fabs(yscale_)) / 2;
    // The scales are reset before the rectangles are rebuilt, as the larger radius already
    // contains them. Bounds of 100 by 100 at scales 2 and 0.5 give max(200, 50) / 2 = 100, hence a
    // square of 200 about the same centre.
    xscale_ = 1;
    yscale_ = 1;
    updateRadiusCenterXCenterY(r, bounds_.midX(), bounds_.midY());
}

void Arc::recalcOuterBounds()
{
    outerBounds_ = bounds_;
}

// Rotation requests are ignored; rotation_ is not changed here.
void Arc::setRotation(float) { }

// ----- Geometry ---------------------------------------------------------------------------------

float Arc::getAngleForDeltaXDeltaY(float dx, float dy)
{
    // The result lies between -180 and 180, with 0 along positive x: (0, 1) gives 90 and (-1, 0)
    // gives 180.
    return float(std::atan2(double(dy), double(dx)) * kDegrees);
}

void Arc::getPointForAngleCxCyPos(Point* p, float angle, float cx, float cy, bool pos) const
{
    if (!p)
        return;
    const double a = double(angle) * kRadians;
    const double x = cx + radius_ * std::cos(a);
    // pos chooses the direction of y: with radius 10 about (0, 0), 90 degrees gives (0, 10) when
    // it is true and (0, -10) when it is false.
    const double y = pos ? cy + radius_ * std::sin(a) : cy - radius_ * std::sin(a);
    *p = Point(float(x), float(y));
}

void Arc::getStartPointEndPointCxCyPos(Point* start, Point* end, float cx, float cy, bool pos) const
{
    Point pts[2];
    getPointForAngleCxCyPos(&pts[0], startAngle_, cx, cy, pos);
    getPointForAngleCxCyPos(&pts[1], endAngle_, cx, cy, pos);
    // Both ends go through scale, rotation and skew about the centre in one call. The flips are
    // passed as false, so the caller has to account for them.
    transformPointsLengthScaleRotationTranslationSkewAroundPointUseSkewFlipHFlipV(pts, 2, xscale_, yscale_, -rotation_,
        0, 0, xShear_, yShear_, &cx, &cy, true, false, false);
    if (start)
        *start = pts[0];
    if (end)
        *end = pts[1];
}

// Measured from the corner of the square, not from its centre, so the result runs from 0 to twice
// the radius: 0 degrees gives 2 * radius_, 180 gives 0.
float Arc::xForAngle(float angle) const
{
    return float(radius_ + radius_ * std::cos(double(angle) * kRadians));
}

float Arc::yForAngle(float angle) const
{
    return float(radius_ + radius_ * std::sin(double(angle) * kRadians));
}

Rect Arc::getRectAroundPointWidthHeight(Point p, float w, float h)
{
    return Rect(p.x - w / 2, p.y - h / 2, w, h);
}

// ----- Quadrants -----------------------------------------------------------------------------------

int Arc::quadForAngle(float angle) const
{
    // The row is the quarter turn holding the angle, with row 3 left for -90 up to 0. Exactly 90
    // belongs to row 1 and exactly 0 to row 0.
    const float a = normalisedAngle(angle);
    int row = 3;
    if (a >= 0 && a < 90)
        row = 0;
    else if (a >= 90 && a <= 180)
        row = 1;
    else if (a >= -180 && a < -90)
        row = 2;
    static constexpr int table[4][4] = {
        // no flip, vertical, horizontal, both
        { 3, 0, 2, 1 },
        { 2, 1, 3, 0 },
        { 1, 2, 0, 3 },
        { 0, 3, 1, 2 },
    };
    // The flips pick the column, and the entry is a quadrant as getRectForQuad numbers them. With
    // just the vertical flip the quadrant equals the row, so 45 gives 0; with no flip 45 gives 3.
    const int column = (g2Flags_.flipV ? 1 : 0) + (g2Flags_.flipH ? 2 : 0);
    return table[row][column];
}

// Only sets entries to true and clears none, so the caller must pass an array that is all false.
void Arc::getQuads(std::array<bool, 4>* quads) const
{
    if (!quads)
        return;
    const int qs = quadForAngle(startAngle_), qe = quadForAngle(endAngle_);
    if (qs == qe) {
        // Both ends in one quadrant mean either a short arc or nearly a full turn. Without
        // isArcn_, 10 to 80 stays in its quadrant, while 80 to 10 goes the long way and marks all
        // four.
        if ((startAngle_ > endAngle_ && !isArcn_) || (startAngle_ < endAngle_ && isArcn_))
            *quads = { true, true, true, true };
        else
            (*quads)[std::size_t(qs)] = true;
        return;
    }
    // Walks upwards from one end to the other, wrapping from 3 to 0; isArcn_ swaps the ends. With
    // just the vertical flip, 45 to 200 marks 0, 1, 2, and with isArcn_ it marks 2, 3, 0.
    int from = isArcn_ ? qe : qs;
    const int to = isArcn_ ? qs : qe;
    for (;;) {
        (*quads)[std::size_t(from)] = true;
        if (from == to)
            break;
        from = (from + 1) % 4;
    }
}

// With no quadrant marked this gives 3 and lastQuad gives 0, so callers that care must count
// first, as extendedBounds does.
int Arc::firstQuad(const std::array<bool, 4>& quads)
{
    for (int q = 0; q < 3; ++q)
        if (quads[std::size_t(q)])
            return q;
    return 3;
}

int Arc::lastQuad(const std::array<bool, 4>& quads)
{
    for (int q = 3; q > 0; --q)
        if (quads[std::size_t(q)])
            return q;
    return 0;
}

// Quadrant 0 has the larger x and y, 1 the smaller x, 2 the smaller of both, 3 the smaller y.
// Bounds of (0, 0, 100, 100) give (0, 50, 50, 50) for 1. Any value outside 0 to 2 is treated as 3.
Rect Arc::getRectForQuad(int q) const
{
    const Rect& b = bounds_;
    const float w = b.size.width / 2, h = b.size.height / 2;
    switch (q) {
    case 0:
        return Rect(b.origin.x + w, b.origin.y + h, w, h);
    case 1:
        return Rect(b.origin.x, b.origin.y + h, w, h);
    case 2:
        return Rect(b.origin.x, b.origin.y, w, h);
    default:
        return Rect(b.origin.x + w, b.origin.y, w, h);
    }
}

bool Arc::quadPointInRect(int q, Point p) const
{
    // The negative inset widens the quadrant by 3 on each side, so a near miss still counts.
    return mouseInRect(p, insetRect(getRectForQuad(q), -3, -3), false);
}

// Tests the marked quadrants' rectangles, not the curve, so a point well inside the arc is a hit
// too.
bool Arc::arcHit(Point p) const
{
    std::array<bool, 4> quads {};
    getQuads(&quads);
    for (int q = 0; q < 4; ++q)
        if (quads[std::size_t(q)] && quadPointInRect(q, p))
            return true;
    return false;
}

// ----- Drawing ---------------------------------------------------------------------------------------

void Arc::drawLine()
{
    const float cx = drawRect_.size.width / 2, cy = drawRect_.size.height / 2;
    PSSequence s;
    // A closed arc starts at the centre, which makes it a pie slice; otherwise the path is the
    // curve alone.
    if (g2Flags_.closepath)
        s.op("N").real(cx).real(cy).op("m");
    else
        s.op("N");
    // The angles are negated, which reverses the sense of rotation, so isArcn_ goes with "arc" and
    // its absence with "arcn". From 30 to 120 without isArcn_, the path runs clockwise from -30 to
    // -120.
    s.real(cx).real(cy).real(radius_).real(-startAngle_).real(-endAngle_).op(isArcn_ ? "arc" : "arcn");
    if (g2Flags_.closepath)
        s.op("C");
    write(s);
}

void Arc::drawPath()
{
    drawLine();
}

void Arc::drawPathAndFill()
{
    drawLine();
    KNfill();
}

void Arc::drawPathAndStroke()
{
    drawLine();
    KNstroke();
    // Arrowheads come after the stroke and are left out of drawPath and drawPathAndFill.
    if (gFlags_.arrow != 0)
        drawArrow();
}

void Arc::drawArrow()
{
    // 1 is an arrow at the start, 2 at the end, 3 at both. Each points along the tangent, away
    // from the curve: a start angle of 30 without isArcn_ puts the head at -30, turned to 60.
    const int arrow = int(gFlags_.arrow);
    if (arrow == 1 || arrow == 3)
        PSArrow(xForAngle(-startAngle_), yForAngle(-startAngle_), isArcn_ ? -startAngle_ - 90 : 90 - startAngle_);
    if (arrow == 2 || arrow == 3)
        PSArrow(xForAngle(-endAngle_), yForAngle(-endAngle_), isArcn_ ? 90 - endAngle_ : -endAngle_ - 90);
}

void Arc::drawCenterXY(float x, float y)
{
    // Dividing by the zoom keeps the cross the same size on screen: at zoom 2 each arm reaches 1.5
    // units.
    const float d = 3 / applicationZoom();
    write(PSSequence().op("gsave 0 L"));
    setColor(handleColor());
    PSSequence s;
    s.real(x - d).real(y - d).op("m").real(x + d).real(y + d).op("l");
    s.real(x - d).real(y + d).op("m").real(x + d).real(y - d).op("l s grestore");
    write(s);
}

void Arc::drawWhileCreating()
{
    write(PSSequence().op("gsave"));
    // The origin moves to the corner of the bounds first, because the flips, the centre and the
    // arrow positions are all measured from there. The gsave above must keep its grestore below,
    // or the transforms would leak into later drawing.
    KNtranslate(bounds_.origin.x, bounds_.origin.y);
    if (g2Flags_.flipH)
        PSfliph(bounds_.size.width);
    if (g2Flags_.flipV)
        PSflipv(bounds_.size.height);
    if (xscale_ != 1 || yscale_ != 1)
        KNscale(xscale_, yscale_);
    if (tyFlags_.useSkew)
        PSshear2(-xShear_, yShear_);
    drawCenterXY(drawRect_.size.width / 2, drawRect_.size.height / 2);
    setPenWhileCreating();
    drawPathAndStroke();
    write(PSSequence().op("grestore"));
}

void Arc::drawResizing()
{
    drawWhileCreating();
}

void Arc::drawHandles()
{
    write(PSSequence().op("gsave"));
    doHandleTransforms();
    const float cx = drawRect_.size.width / 2, cy = drawRect_.size.height / 2;
    drawCenterXY(cx, cy);
    Point start, end;
    // Passes false for pos, so the knobs use the same negated angles as the path in drawLine.
    getStartPointEndPointCxCyPos(&start, &end, cx, cy, false);
    const float side = std::ceil(knobWidth() / applicationZoom());
    setColor(handleColor());
    PSSequence s;
    s.op("0 L");
    for (const Point& p : { start, end })
        s.real(p.x - side / 2).real(p.y - side / 2).real(side).real(side).op("rectstroke");
    write(s);
    write(PSSequence().op("grestore"));
}

// ----- Extent -----------------------------------------------------------------------------------------

void Arc::getReadyToDisplay()
{
    // The effects' extent is the copy rectangle; the bounds stay the square.
    getCopyRect();
}

void Arc::updateRects()
{
    getReadyToDisplay();
}

Rect Arc::pictureExtent() const
{
    // copyRect_ is relative to the corner of drawRect_, so that corner is added to bring it into
    // the coordinates of the bounds.
    Rect extent(drawRect_.origin.x + copyRect_.origin.x, drawRect_.origin.y + copyRect_.origin.y,
        copyRect_.size.width, copyRect_.size.height);
    extent = unionRect(extent, bounds_);
    if (gFlags_.arrow != 0) {
        // Room for the arrowheads: with outWidth_ 2 and no neon, 14 on each side. Neon counts the
        // wider of its two widths.
        const float reach = 12 + (tyFlags_.useNeon ? std::max(outWidth_, outEndWidth_) : outWidth_);
        extent = insetRect(extent, -reach, -reach);
    }
    return integralRect(extent);
}

Rect Arc::extendedBounds() const
{
    Rect r;
    std::array<bool, 4> quads {};
    getQuads(&quads);
    const int n = int(std::count(quads.begin(), quads.end(), true));
    // The tight box from quadrants is used only for one or two marked quadrants without skew,
    // shadow or rotation; the other cases take the base class's extent.
    if (tyFlags_.useSkew || tyFlags_.useShadow || DrawStatus == 1 || g2Flags_.rotationSet || n == 0 || n > 2) {
        r = MetaGraphic::extendedBounds();
        if (tyFlags_.useOutline && gFlags_.arrow != 0)
            r = insetRect(r, -(outWidth_ + 10), -(outWidth_ + 10));
    } else {
        // An outline width of 1.5 counts as 2, which makes the margin KNOB_WIDTH + 3, cut to a
        // whole number. Neon and arrows add to it below.
        float d = tyFlags_.useOutline ? std::trunc(std::ceil(outWidth_) + KNOB_WIDTH + 1) : std::trunc(KNOB_WIDTH + 1);
        // With exactly two quadrants marked, the first and the last are those two, even for the
        // pair 0 and 3.
        r = n == 1 ? getRectForQuad(firstQuad(quads))
                   : unionRect(getRectForQuad(firstQuad(quads)), getRectForQuad(lastQuad(quads)));
        if (tyFlags_.useOutline && tyFlags_.useNeon)
            d = std::trunc(outEndWidth_ + d);
        if (tyFlags_.useOutline && gFlags_.arrow != 0)
            d = std::trunc(d + outWidth_ + 10);
        r = insetRect(r, -d, -d);
    }
    // Whatever the quadrants, the copies, the shadow and the knobs reach
    // where they are drawn.
    r = unionRect(r, insetRect(pictureExtent(), -(KNOB_WIDTH + 1), -(KNOB_HEIGHT + 1)));
    return integralRect(r);
}

// ----- Archive --------------------------------------------------------------------------------------------

void Arc::encodeWithCoder(Archiver& coder) const
{
    // The base class's part comes first, then these four values; initWithCoder has to read them in
    // the same order and with the same types.
    MetaGraphic::encodeWithCoder(coder);
    coder.encodeValuesOfObjCTypes("cfff", isArcn_, radius_, startAngle_, endAngle_);
}

void Arc::initWithCoder(Unarchiver& coder)
{
    MetaGraphic::initWithCoder(coder);
    bool arcn = false;
    float radius = 0, start = 0, end = 0;
    coder.decodeValuesOfObjCTypes("cfff", arcn, radius, start, end);
    // The values are checked while still in locals, so a bad archive throws before the arc's own
    // fields are touched.
    if (!std::isfinite(radius) || !std::isfinite(start) || !std::isfinite(end))
        throw ArchiveError(ArchiveErrorKind::Malformed, "arc: an angle or radius that is no finite number",
            coder.offset());
    isArcn_ = arcn;
    radius_ = std::clamp(radius, 0.0f, largestCoordinate);
    startAngle_ = start;
    endAngle_ = end;
    // Comes last because the copy rectangle is to be worked out from the decoded fields.
    getCopyRect();
}

} // namespace moldra
