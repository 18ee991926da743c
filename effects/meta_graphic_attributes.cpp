// MetaGraphic: the attribute operations that inspectors, undo records and
// commands call. Each setter marks the picture: mustResizeCache when the
// extent may change, mustRedrawCache when only the look does. A setter only
// raises a flag (when its condition holds) and never clears one: a second
// change before the next drawing must not cancel what the first asked for.
// Only making the picture clears them.
//
// Floats and points come by address (a null address changes nothing); a
// value that is not a finite number is refused, so none ever reaches the
// extent or the PostScript. Counts are held between 0 and kEffectCountLimit.

#include "effects/meta_graphic.h"

#include "framework/app_kestrin.h"
#include "framework/defaults_helpers.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace moldra {

namespace {

// Backs the pointer deltaXAndY returns and is shared by every MetaGraphic, so the next call on any
// graphic overwrites it. With a at deltas (3, 4) and b at (5, 6), a pointer kept from a reads (5,
// 6) once b has been asked. Copy the point before asking again, and never free it.
Point metaSharedDeltas;
// Kept apart from the deltas and the shadow, so one result of each of the three getters can be
// held at the same time.
Point metaSharedShears;
Point metaSharedShadows;

// The null test comes first because it guards the dereference; callers can then read the value
// without testing the address again.
bool finite(const float* v)
{
    return v && std::isfinite(*v);
}

// One bad coordinate refuses the whole point, so a pair setter never stores one half of a rejected
// pair.
bool finite(const Point* p)
{
    return p && std::isfinite(p->x) && std::isfinite(p->y);
}

// A count out of range is moved to the nearer end, not refused: -3 becomes 0, and anything above
// kEffectCountLimit becomes the limit.
int boundedCount(int count)
{
    return std::clamp(count, 0, kEffectCountLimit);
}

// Finite values held to the ranges the readers keep (meta_graphic.h).
float length(float v)
{
    return heldWithin(v, kLargestEffectLength);
}

// For ratios, which are the copy reduction and the shears; distances go through length, which has
// its own limit.
float factor(float v)
{
    return heldWithin(v, kLargestEffectFactor);
}

} // namespace

// Callers pass the switch or layout under which the attribute counts. The value is stored even
// when the condition is false, and nothing is lost: a delta set while useMultiple is off raises no
// flag, but changeUseMultiple raises one when the copies are switched on.
void MetaGraphic::raiseResize(bool when)
{
    if (when)
        ty2Flags_.mustResizeCache = 1;
}

void MetaGraphic::raiseRedraw(bool when)
{
    if (when)
        ty2Flags_.mustRedrawCache = 1;
}

// A refused number leaves both the layout and the flags alone. An accepted one always raises the
// flag, which also brings in rose and radius values stored while another layout was set and their
// setters raised nothing.
void MetaGraphic::setEffect(int effect)
{
    // A layout the readers would not keep is never taken.
    if (effect < 0 || effect > kLastEffectLayout)
        return;
    effect_ = effect;
    raiseResize();
}

void MetaGraphic::changeFlat(const float* flat)
{
    if (!finite(flat))
        return;
    flat_ = length(*flat);
    raiseResize();
}

void MetaGraphic::changeMiterLimit(const float* limit)
{
    if (!finite(limit))
        return;
    miterLimit_ = length(*limit);
    raiseRedraw();
}

// The angle comes by value, so it is tested here and not through the address helpers.
// changeRotation also ends here, which keeps the base call and the flag in one place.
void MetaGraphic::setRotation(float angle)
{
    if (!std::isfinite(angle))
        return;
    Graphic::setRotation(angle);
    raiseResize();
}

void MetaGraphic::changeRotation(const float* angle)
{
    if (finite(angle))
        setRotation(*angle);
}

void MetaGraphic::changeXscale(const float* scale)
{
    if (!finite(scale))
        return;
    Graphic::changeXscale(scale);
    raiseResize();
}

void MetaGraphic::changeYscale(const float* scale)
{
    if (!finite(scale))
        return;
    Graphic::changeYscale(scale);
    raiseResize();
}

void MetaGraphic::changeBgColor(const Color& color)
{
    bgColor_ = color;
    // For other kinds of graphic the colour is stored without asking for a drawing.
    raiseRedraw(isKindOf("TYGraphic"));
}

void MetaGraphic::changeTextColor(const Color& color)
{
    textColor_ = color;
    raiseRedraw(isKindOf("TYGraphic"));
}

void MetaGraphic::changeColor(const Color& color)
{
    Graphic::changeColor(color);
    // While the fill effect is on, a new base colour asks for no drawing. Switching the fill off
    // later raises its own flag, so the stored colour shows then.
    raiseRedraw(!tyFlags_.useFill);
}

// ----- Copies ------------------------------------------------------------------------

void MetaGraphic::changeDeltaX(const float* value)
{
    if (!finite(value))
        return;
    deltaX_ = length(*value);
    raiseResize(tyFlags_.useMultiple);
}

void MetaGraphic::changeDeltaY(const float* value)
{
    if (!finite(value))
        return;
    deltaY_ = length(*value);
    raiseResize(tyFlags_.useMultiple);
}

// Writing through the returned pointer alters only the shared point, not this graphic;
// changeDeltaXandY is the way to change the offsets.
Point* MetaGraphic::deltaXAndY()
{
    metaSharedDeltas = Point(deltaX_, deltaY_);
    return &metaSharedDeltas;
}

// Both offsets are checked before either is stored, and the flag is raised once for the pair.
void MetaGraphic::changeDeltaXandY(const Point* value)
{
    if (!finite(value))
        return;
    deltaX_ = length(value->x);
    deltaY_ = length(value->y);
    raiseResize(tyFlags_.useMultiple);
}

void MetaGraphic::changeNumber(int value)
{
    numCopies_ = boundedCount(value);
    raiseResize(tyFlags_.useMultiple);
}

void MetaGraphic::changeMultipleStartColor(const Color& color)
{
    multipleStartColor_ = color;
    raiseRedraw(tyFlags_.useMultiple);
}

void MetaGraphic::changeMultipleEndColor(const Color& color)
{
    multipleEndColor_ = color;
    raiseRedraw(tyFlags_.useMultiple);
}

void MetaGraphic::changeMultipleStepMethod(int method)
{
    multipleStepMethod_ = method;
    raiseRedraw(tyFlags_.useMultiple);
}

void MetaGraphic::changeMultipleReduction(const float* value)
{
    if (!finite(value))
        return;
    multipleReduction_ = factor(*value);
    // The reduction asks for a new extent and not just a redraw, as the offsets and the number of
    // copies do.
    raiseResize(tyFlags_.useMultiple);
}

// ----- Outline -----------------------------------------------------------------------

void MetaGraphic::changeOutWidth(const float* width)
{
    if (!finite(width))
        return;
    outWidth_ = length(*width);
    raiseResize(tyFlags_.useOutline);
}

void MetaGraphic::changeOutEndWidth(const float* width)
{
    if (!finite(width))
        return;
    outEndWidth_ = length(*width);
    // The end width counts only when outline and neon are both on. changeUseOutline always raises
    // the flag and changeUseNeon does so under an outline, so a width set earlier is picked up
    // whichever switch comes last.
    raiseResize(tyFlags_.useOutline && tyFlags_.useNeon);
}

void MetaGraphic::changeOutColor(const Color& color)
{
    outColor_ = color;
    raiseRedraw(tyFlags_.useOutline);
}

void MetaGraphic::changeOutEndColor(const Color& color)
{
    outEndColor_ = color;
    raiseRedraw(tyFlags_.useOutline && tyFlags_.useNeon);
}

void MetaGraphic::changeOutlineNeonStepMethod(int method)
{
    outlineNeonStepMethod_ = method;
    raiseRedraw(tyFlags_.useOutline && tyFlags_.useNeon);
}

void MetaGraphic::changeOutlineNeonNumber(int number)
{
    outlineNeonNumber_ = boundedCount(number);
    raiseResize(tyFlags_.useOutline && tyFlags_.useNeon);
}

// Separate from outlineNeonStepMethod_, though both ask for a redraw under the same condition.
void MetaGraphic::changeOutStepMethod(int method)
{
    outStepMethod_ = method;
    raiseRedraw(tyFlags_.useOutline && tyFlags_.useNeon);
}

// ----- Fill -----------------------------------------------------------------------------

void MetaGraphic::changeFillMethod(int method)
{
    fillMethod_ = method;
    raiseRedraw(tyFlags_.useFill);
}

void MetaGraphic::changeFillDirection(int direction)
{
    fillDirection_ = direction;
    raiseRedraw(tyFlags_.useFill);
}

void MetaGraphic::changeNumFillSteps(int steps)
{
    numFillSteps_ = boundedCount(steps);
    // The setters for fill settings ask only for a redraw, even for counts and widths; it is
    // switching the fill on or off that asks for a new extent.
    raiseRedraw(tyFlags_.useFill);
}

void MetaGraphic::changeFillLineWidth(const float* width)
{
    if (!finite(width))
        return;
    fillLineWidth_ = length(*width);
    raiseRedraw(tyFlags_.useFill);
}

void MetaGraphic::changeFillStartColor(const Color& color)
{
    fillStartColor_ = color;
    raiseRedraw(tyFlags_.useFill);
}

void MetaGraphic::changeFillEndColor(const Color& color)
{
    fillEndColor_ = color;
    raiseRedraw(tyFlags_.useFill);
}

void MetaGraphic::changeFillUnderLineColor(const Color& color)
{
    fillUnderLineColor_ = color;
    raiseRedraw(tyFlags_.useFill);
}

void MetaGraphic::changeFillOffset(const Point* offset)
{
    if (!finite(offset))
        return;
    fillOffset_ = Point(length(offset->x), length(offset->y));
    raiseRedraw(tyFlags_.useFill);
}

// ----- Skew and shadow ------------------------------------------------------------------

void MetaGraphic::changeXShear(const float* shear)
{
    if (!finite(shear))
        return;
    xShear_ = factor(*shear);
    raiseResize(tyFlags_.useSkew);
}

void MetaGraphic::changeYShear(const float* shear)
{
    if (!finite(shear))
        return;
    yShear_ = factor(*shear);
    raiseResize(tyFlags_.useSkew);
}

Point* MetaGraphic::xAndYShearPtr()
{
    metaSharedShears = Point(xShear_, yShear_);
    return &metaSharedShears;
}

// Shears are held by factor, not length, and a point with one bad coordinate leaves both as they
// were.
void MetaGraphic::changeXShearAndY(const Point* shear)
{
    if (!finite(shear))
        return;
    xShear_ = factor(shear->x);
    yShear_ = factor(shear->y);
    raiseResize(tyFlags_.useSkew);
}

void MetaGraphic::changeShadX(const float* value)
{
    if (!finite(value))
        return;
    shadX_ = length(*value);
    raiseResize(tyFlags_.useShadow);
}

void MetaGraphic::changeShadY(const float* value)
{
    if (!finite(value))
        return;
    shadY_ = length(*value);
    raiseResize(tyFlags_.useShadow);
}

Point* MetaGraphic::xAndYShadPtr()
{
    metaSharedShadows = Point(shadX_, shadY_);
    return &metaSharedShadows;
}

void MetaGraphic::changeShadXandY(const Point* value)
{
    if (!finite(value))
        return;
    shadX_ = length(value->x);
    shadY_ = length(value->y);
    raiseResize(tyFlags_.useShadow);
}

void MetaGraphic::changeShadColor(const Color& color)
{
    shadColor_ = color;
    raiseRedraw(tyFlags_.useShadow);
}

void MetaGraphic::changeShadOff(const float* value)
{
    if (!finite(value))
        return;
    shadOff_ = length(*value);
    raiseResize(tyFlags_.useShadow);
}

// ----- Rose and radius ------------------------------------------------------------------

void MetaGraphic::changeRoseStepMethod(int method)
{
    roseStepMethod_ = method;
    raiseRedraw(effect_ == 1);
}

void MetaGraphic::changeNumberRoseCopies(int number)
{
    numRoseCopies_ = boundedCount(number);
    // The rose setters test for layout 1, the only one in which they ask for a drawing; in other
    // layouts the value waits for setEffect to raise the flag.
    raiseRedraw(effect_ == 1);
}

void MetaGraphic::changeRoseAngle(const float* angle)
{
    if (!finite(angle))
        return;
    // Angles have a limit of their own, distinct from those for lengths and factors.
    roseAngle_ = heldWithin(*angle, kLargestEffectAngle);
    raiseRedraw(effect_ == 1);
}

void MetaGraphic::changeRoseStartColor(const Color& color)
{
    roseStartColor_ = color;
    raiseRedraw(effect_ == 1);
}

void MetaGraphic::changeRoseEndColor(const Color& color)
{
    roseEndColor_ = color;
    raiseRedraw(effect_ == 1);
}

// The address of the parameter is good for the length of the call, which is all changeRadius
// needs; the finite test and the range are thus applied in one place.
void MetaGraphic::setRadius(float radius)
{
    changeRadius(&radius);
}

void MetaGraphic::changeRadius(const float* radius)
{
    if (!finite(radius))
        return;
    radius_ = length(*radius);
    raiseResize(isRadialEffect());
}

// ----- Switches ---------------------------------------------------------------------------

void MetaGraphic::changeRESERVED0(bool value)
{
    // Stored without raising either flag, so this switch alone never causes a new drawing.
    tyFlags_.RESERVED0 = value;
}

void MetaGraphic::changeRESERVED1(bool value)
{
    tyFlags_.RESERVED1 = value;
}

// The main effect switches raise the flag without a condition, when turned off as well as on,
// since the extent may shrink as well as grow. The setters that raise theirs only while an effect
// is on depend on this.
void MetaGraphic::changeUseOutline(bool use)
{
    tyFlags_.useOutline = use;
    raiseResize();
}

void MetaGraphic::changeUseFill(bool use)
{
    tyFlags_.useFill = use;
    raiseResize();
}

void MetaGraphic::changeUseMultiple(bool use)
{
    tyFlags_.useMultiple = use;
    raiseResize();
}

void MetaGraphic::changeUseSkew(bool use)
{
    tyFlags_.useSkew = use;
    raiseResize();
}

void MetaGraphic::changeUseShadow(bool use)
{
    tyFlags_.useShadow = use;
    raiseResize();
}

void MetaGraphic::changeUseShadowOffset(bool use)
{
    tyFlags_.useShadowOffset = use;
    // Tested against the shadow switch and not the one just set: the offset choice matters only
    // while there is a shadow.
    raiseResize(tyFlags_.useShadow);
}

void MetaGraphic::changeShadowTopCopy(bool top)
{
    tyFlags_.shadowTopCopy = top;
    raiseResize(tyFlags_.useShadow);
}

void MetaGraphic::changeUseNeon(bool use)
{
    tyFlags_.useNeon = use;
    raiseResize(tyFlags_.useOutline);
}

// This is the same bit that setFill writes and fill reads, so setting it here makes fill answer 2
// unless eofill is set.
void MetaGraphic::changeFillIfNeeded(bool value)
{
    tyFlags_.fillIfNeeded = value;
    raiseRedraw(tyFlags_.useOutline);
}

void MetaGraphic::changeOutlineTopCopy(bool top)
{
    tyFlags_.outlineTopCopy = top;
    // Which copy lies on top matters only when there are both an outline and copies.
    raiseRedraw(tyFlags_.useOutline && tyFlags_.useMultiple);
}

void MetaGraphic::changeFillTopCopy(bool value)
{
    tyFlags_.fillTopCopy = value;
    raiseRedraw(tyFlags_.useFill && tyFlags_.useMultiple);
}

void MetaGraphic::changeUseKern(bool use)
{
    tyFlags_.useKern = use;
    raiseResize(isKindOf("TYGraphic"));
}

void MetaGraphic::changeUseDefaultRadius(bool use)
{
    tyFlags_.useDefaultRadius = use;
    raiseResize(isRadialEffect());
}

void MetaGraphic::changeAutoCenter(bool center)
{
    tyFlags_.autoCenter = center;
    raiseResize(isRadialEffect());
}

void MetaGraphic::changeFillUnderLines(bool value)
{
    ty2Flags_.fillUnderLines = value;
    // Counts only while the lines also clip the fill; changeClipWithLines raises the flag without
    // a condition and so brings in a value set earlier.
    raiseRedraw(tyFlags_.useFill && ty2Flags_.clipWithLines);
}

void MetaGraphic::changeClipWithLines(bool value)
{
    ty2Flags_.clipWithLines = value;
    raiseRedraw();
}

void MetaGraphic::changeUseBgColor(bool use)
{
    ty2Flags_.useBgColor = use;
    raiseRedraw();
}

void MetaGraphic::changeUseLittle(bool use)
{
    ty2Flags_.useLittle = use;
    raiseRedraw();
}

// ----- Fill mode, path, line attributes ---------------------------------------------------

int MetaGraphic::fill() const
{
    // eofill must be tested first: setFill(1) also sets fillIfNeeded, so the test below would
    // answer 2 for a graphic set to mode 1.
    if (gFlags_.eofill)
        return 1;
    // The conditional binds looser than the or, so either bit alone gives 2.
    return gFlags_.fill || tyFlags_.fillIfNeeded ? 2 : 0;
}

// Modes 0, 1 and 2 read back through fill as the same numbers. Modes 1 and 2 each clear the
// other's bit, so fill and eofill are not both left set by this method.
void MetaGraphic::setFill(int mode)
{
    switch (mode) {
    case 0:
        tyFlags_.fillIfNeeded = 0;
        gFlags_.fill = 0;
        gFlags_.eofill = 0;
        break;
    case 1:
        gFlags_.eofill = 1;
        gFlags_.fill = 0;
        tyFlags_.fillIfNeeded = 1;
        break;
    case 2:
        gFlags_.eofill = 0;
        gFlags_.fill = 1;
        tyFlags_.fillIfNeeded = 1;
        break;
    // An unknown mode changes no bit, though the redraw below is still asked for.
    default:
        break;
    }
    raiseRedraw();
}

bool MetaGraphic::closePath() const
{
    return g2Flags_.closepath;
}

void MetaGraphic::changeClosePath(bool close)
{
    g2Flags_.closepath = close ? 1 : 0;
    // Only for these two kinds does closing the path ask for a new extent; for others the bit is
    // just stored.
    raiseResize(isKindOf("MPoly") || isKindOf("MLine"));
}

void MetaGraphic::changeBorderColor(const Color& color)
{
    changeOutColor(color);
}

// The width goes to the outline effect, not to the base class, so it asks for a new extent only
// while useOutline is on.
void MetaGraphic::setLineWidth(const float* width)
{
    changeOutWidth(width);
}

void MetaGraphic::setLineJoin(int join)
{
    Graphic::setLineJoin(join);
    raiseRedraw();
}

void MetaGraphic::setLineCap(int cap)
{
    Graphic::setLineCap(cap);
    raiseRedraw();
}

void MetaGraphic::setDash(int dash)
{
    // Held before the cast, because a negative number would wrap: -1 would turn into 65535. A dash
    // of 12 is stored as 7.
    ty2Flags_.dash = std::uint16_t(std::clamp(dash, 0, 7));
    raiseRedraw();
}

// ----- Pattern fill -------------------------------------------------------------------------

void MetaGraphic::changeUsePattern(bool use)
{
    ty2Flags_.usePattern = use;
    raiseRedraw();
    if (use) {
        // A pattern-filled graphic never keeps a picture.
        freeCache();
        ty2Flags_.dontCache = 1;
    } else {
        // The setting from before the pattern is not remembered but worked out again from the
        // defaults and the zoom. Without an application the zoom counts as 1. With FastZoomAbove
        // at 4, a zoom of exactly 4 already turns caching off.
        const AppKestrin* app = AppKestrin::shared();
        const float zoom = app ? app->zoom() : 1.0f;
        ty2Flags_.dontCache = KNGetDefaultBoolValue(QStringLiteral("Dont_Cache_Graphics"))
            || zoom >= KNGetDefaultFloatValue(QStringLiteral("FastZoomAbove"));
    }
}

// The name is stored in either case; adjust decides whether the switches follow it. A name then
// turns on both fill and pattern, while no name turns off the pattern and leaves useFill as it
// was.
void MetaGraphic::setPatternNameAndFreeAndAdjust(const std::optional<QByteArray>& name, bool adjust)
{
    patternName_ = name;
    if (name) {
        if (adjust) {
            tyFlags_.useFill = 1;
            changeUsePattern(true);
        }
    } else if (adjust) {
        changeUsePattern(false);
    }
}

void MetaGraphic::setPatternName(const QString& name)
{
    // Only a null string means no pattern; an empty string that is not null counts as a name and
    // switches the pattern on.
    setPatternNameAndFreeAndAdjust(name.isNull() ? std::nullopt : std::optional<QByteArray>(name.toUtf8()), true);
}

// Leaves the switches, the cache and the drawing flags alone, so a caller that wants the new
// pattern drawn must ask for it separately.
void MetaGraphic::setPatternNameOnly(const QString& name)
{
    setPatternNameAndFreeAndAdjust(name.isNull() ? std::nullopt : std::optional<QByteArray>(name.toUtf8()), false);
}

QString MetaGraphic::patternName() const
{
    // A graphic without a name answers with the default one, so callers cannot tell the two cases
    // apart by this result.
    return patternName_ ? QString::fromUtf8(*patternName_) : QStringLiteral("Default_Pattern");
}

void MetaGraphic::patternWillBeRemoved(const QString& name)
{
    // Compares the stored name and not the result of patternName, so a graphic that has none is
    // left alone even when the default pattern's name is passed.
    if (patternName_ && QString::fromUtf8(*patternName_) == name)
        setPatternName(QStringLiteral("Default_Pattern"));
}

} // namespace moldra
