// TYGraphic: the PostScript of the five layouts, the layout's size and the
// copy rectangle (the graphic's size).
//
// Straight and rose draw whole copies of the text: the back copy first,
// each with its fill (stepped per character, clipped to the glyphs), its
// fill-if-needed, its outline or neon strokes, or plain in its copy colour.
// The radial layouts place each composed character on a circle by itself.
// Kerning moves each character by its value before it is drawn.
//
// Counts that size the step arrays are bounded (kEffectCountLimit); a rose
// of no petals and copies of none draw nothing; the radius a radial layout
// divides by is always positive.

#include "effects/pattern.h"
#include "effects/ty_graphic.h"
#include "effects/meta_graphic_support.h"

#include "effects/step_methods.h"

#include "graphics/drawing_support.h"
#include "graphics/ps_wraps.h"

#include "framework/defaults_helpers.h"

#include "platform/ps_context.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace moldra {

using namespace effects_detail;

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kRadiansPerDegree = 0.017453292519943295;

void writeOps(const char* text)
{
    write(PSSequence().op(text));
}

void showBytes(const QByteArray& bytes)
{
    write(PSSequence().string(bytes).op("show"));
}

// PostScript's charpath takes true for a path that will be filled or clipped to and false for one
// that will only be stroked. Like show, it needs a current point and moves it past the string.
void charpathBytes(const QByteArray& bytes, bool flag)
{
    write(PSSequence().string(bytes).op(flag ? "true charpath" : "false charpath"));
}

void rmoveto(float dx, float dy)
{
    write(PSSequence().real(dx).real(dy).op("rmoveto"));
}

// How a skew (or a shadow's shear) c, d widens a rectangle at a rotation
// `degrees`, for glyphs reaching `cap` above and `low` below the baseline.
struct SkewGrowth {
    // F and N are the horizontal growths that come from the glyphs' part above and below the
    // baseline, U and V the vertical ones. They are sizes without a sign; delta and downByCap
    // decide which side each one goes to.
    float F = 0, N = 0, U = 0, V = 0;
    double delta = 0;
    bool downByCap = false;

    // Moves and grows `r`; `extra` is the one point every side gets.
    void apply(Rect& r, float extra) const
    {
        // Only one of the two growths moves the left edge, but the width takes both, so the other
        // one lands on the right. The vertical pair works the same way with downByCap.
        r.origin.x -= std::cos(delta) < 0 ? F : N;
        r.origin.y -= downByCap ? U : V;
        r = Rect(r.origin.x - extra, r.origin.y - extra, r.size.width + F + N + 2 * extra,
            r.size.height + U + V + 2 * extra);
    }
};

SkewGrowth skewGrowth(float c, float d, float degrees, float cap, float low, float xs, float ys, bool turnDirection)
{
    const double l = double(degrees) * kRadiansPerDegree;
    double phi;
    // atan covers only the right half plane and cannot take a ratio over zero, so a zero c gets
    // its quarter turn directly and a negative c gets half a turn added.
    if (c == 0)
        phi = d >= 0 ? kPi / 2 : -kPi / 2;
    else
        phi = std::atan(double(d) / double(c)) + (c < 0 ? kPi : 0);
    // straightCopyRect asks for this half turn when the font's skew has a negative yShear_, so
    // that the shadow's growth goes to the opposite sides.
    if (turnDirection)
        phi += kPi;
    SkewGrowth g;
    g.delta = phi - l;
    const double a = std::fabs(c * std::cos(l)) + std::fabs(d * std::sin(l));
    g.F = float(a * xs * cap);
    g.N = float(a * xs * low);
    // d is a vertical factor for which 1 keeps the height, so a positive one counts by its
    // distance from 1: 1.5 and 0.5 both count 0.5. Zero and negative values count in full.
    const double e = d > 0 ? d - 1 : d;
    const double b = std::fabs(c * std::sin(l)) + std::fabs(e * std::cos(l));
    g.U = float(b * ys * cap);
    g.V = float(b * ys * low);
    const double s = std::sin(g.delta);
    g.downByCap = s > 0 || (s == 0 && d > 0);
    // A growth that overflowed or is no number is dropped, so the rectangle is still usable
    // without it.
    for (float* v : { &g.F, &g.N, &g.U, &g.V })
        if (!std::isfinite(*v))
            *v = 0;
    return g;
}

} // namespace

// The step arrays and measures of one drawing.
struct TYGraphic::Steps {
    // The number of copies, the offset from one copy to the next in the frame before scaling, and
    // half the number of gaps between them. Four copies have three gaps, so half is 1.5.
    int n = 1;
    float dx = 0, dy = 0, half = 0;
    float shadowOffset = 0;
    // Indexed by copy, where 0 is the top copy and n - 1 the back one. strokeColors and
    // strokeWidths share one index and must keep the same length.
    std::vector<Color> copyColors;
    std::vector<Color> fillColors;
    std::vector<Color> strokeColors;
    std::vector<float> strokeWidths;
    std::vector<Color> petalColors;
    std::vector<Character> chars;
    float w = 0, h = 0, above = 0, below = 0, yOff = 0;
    // The text's width without the empty space before the first character and after the last: a
    // width of 100 with bearings of 1 and 2 leaves 97.
    float inkW = 0;
};

// ----- Transforms --------------------------------------------------------------------

void TYGraphic::doTransforms(float)
{
    // After these steps the origin is the centre of the bounds, and the layouts draw about it.
    // frameToPage repeats the same order for glyphPlaces, so a change to one must be made in the
    // other, or the reported places no longer match the ink.
    placeAtBounds();
    KNtranslate(bounds_.size.width / 2, bounds_.size.height / 2);
    if (rotation_ != 0)
        KNrotate(rotation_);
    if (xscale_ != 1 || yscale_ != 1)
        KNscale(xscale_, yscale_);
    if (tyFlags_.useSkew)
        PSshear(xShear_, yShear_);
    // translate_ is measured in the frame before scaling, so it has to come after the scale.
    // straightCopyRect computes it, and only for an unturned graphic with a shadow.
    if (tyFlags_.useShadow && effect_ == Straight)
        KNtranslate(translate_.x, translate_.y);
}

void TYGraphic::inverseTransforms(float)
{
    // This was the last move doTransforms made, so it is the first one taken back.
    if (tyFlags_.useShadow && effect_ == Straight)
        KNtranslate(-translate_.x, -translate_.y);
    unturnAboutCentre();
    const Point origin = drawingPicture_ ? pictureOrigin_ : Point();
    KNtranslate(origin.x - bounds_.origin.x, origin.y - bounds_.origin.y);
}

void TYGraphic::setTextFont() const
{
    if (!font_.isValid())
        return;
    // The re-encoded font the text's characters need is defined first.
    write(glyphPlan().selection(float(font_.pointSize())));
}

// ----- Kerned text ---------------------------------------------------------------------------

void TYGraphic::kernShow()
{
    const std::vector<Character> chars = characters();
    // Without kerning a single string draws the whole text. With kerning every character needs its
    // own string, because the pen is moved between them. Both ways start at the current point,
    // which the caller must have set.
    if (!kerningActive()) {
        QByteArray all;
        for (const Character& c : chars)
            all += c.bytes;
        showBytes(all);
        return;
    }
    for (const Character& c : chars) {
        rmoveto(kernForWhere(c.index), 0);
        showBytes(c.bytes);
    }
}

void TYGraphic::kernCharpathAndFill(bool charPathFlag)
{
    // Builds the path with the same pen moves as kernShow, so outlines and plain text fall on each
    // other. Nothing is painted here: the caller fills or strokes the path.
    const std::vector<Character> chars = characters();
    if (!kerningActive()) {
        QByteArray all;
        for (const Character& c : chars)
            all += c.bytes;
        charpathBytes(all, charPathFlag);
        return;
    }
    for (const Character& c : chars) {
        rmoveto(kernForWhere(c.index), 0);
        charpathBytes(c.bytes, charPathFlag);
    }
}

void TYGraphic::textPath(bool charPathFlag)
{
    float x = 0, yOff = 0;
    getXYAboveBelowYOff(&x, nullptr, nullptr, nullptr, &yOff);
    // The pen starts half the text's width left of the origin, so the path is centred on it. The
    // caller must already have made the transforms.
    KNmoveto(-x / 2, yOff);
    setTextFont();
    kernCharpathAndFill(charPathFlag);
}

void TYGraphic::drawPath()
{
    textPath(false);
}

void TYGraphic::drawPathAndStroke()
{
    drawPath();
    KNstroke();
}

void TYGraphic::drawPathAndFill()
{
    textPath(true);
    KNfill();
}

// ----- Drawing --------------------------------------------------------------------------------

std::int64_t TYGraphic::drawingWork() const
{
    // Every copy draws each character with its fill steps and strokes.
    const std::int64_t characters = std::max<std::int64_t>(1, string_.size());
    // Only a rose repeats the text by petals; the lower bound of 1 keeps the product from falling
    // to zero for a rose without petals.
    const std::int64_t petals = effect_ == Rose ? std::max(1, effects_detail::usableCount(numRoseCopies_)) : 1;
    return characters * petals * MetaGraphic::drawingWork();
}

void TYGraphic::emitPS()
{
    if (isEmpty() || !font_.isValid())
        return;
    Steps s;
    // Nothing has been written yet, so a drawing without copies or characters can leave here
    // without an open gsave.
    if (!measureSteps(s))
        return;
    if (tyFlags_.useMultiple) {
        s.copyColors.resize(std::size_t(s.n));
        fillColorsArrayNumStartEndMethod(s.copyColors, multipleStartColor_, multipleEndColor_, multipleStepMethod_);
        // With every copy outlined, one copy gets the fill-if-needed: the top one, or the back one
        // under neon strokes. That copy takes the text's colour instead of its stepped one. The
        // index must agree with the test in drawCopy and drawRadial.
        if (s.n > 0 && tyFlags_.useOutline && !tyFlags_.useFill && tyFlags_.fillIfNeeded && !tyFlags_.outlineTopCopy)
            s.copyColors[tyFlags_.useNeon ? std::size_t(s.n - 1) : 0] = textColor_;
    } else {
        s.copyColors = { textColor_ };
    }
    if (tyFlags_.useFill) {
        s.fillColors.resize(std::size_t(effects_detail::usableCount(numFillSteps_)));
        fillColorsArrayNumStartEndMethod(s.fillColors, fillStartColor_, fillEndColor_, fillMethod_);
    }
    if (tyFlags_.useNeon) {
        // Colours and widths are stepped over the same count, so that stroke j takes its colour
        // and its width from the same step.
        const std::size_t k = std::size_t(effects_detail::usableCount(outlineNeonNumber_));
        s.strokeColors.resize(k);
        s.strokeWidths.resize(k);
        fillColorsArrayNumStartEndMethod(s.strokeColors, outColor_, outEndColor_, outlineNeonStepMethod_);
        fillFloatArrayNumStartEndMethod(s.strokeWidths, outWidth_, outEndWidth_, 0);
    } else {
        s.strokeColors = { outColor_ };
        s.strokeWidths = { outWidth_ };
    }
    if (effect_ == Rose) {
        // The length of this array is also the number of petals drawRose draws.
        s.petalColors.resize(std::size_t(effects_detail::usableCount(numRoseCopies_)));
        fillColorsArrayNumStartEndMethod(s.petalColors, roseStartColor_, roseEndColor_, roseStepMethod_);
    }

    writeOps("gsave");
    // The stepped fill's procedures live in a dictionary of the drawing's
    // own, gone with it.
    const bool steppedFill = tyFlags_.useFill && !ty2Flags_.usePattern && !s.fillColors.empty();
    if (steppedFill) {
        writeOps("8 dict begin");
        fillProcedures_.emplace();
    }
    setTextFont();
    doTransforms(0);
    if (ty2Flags_.useBgColor) {
        // The background is drawn after the transforms, so it turns and scales with the text. It
        // is centred with 2 points to spare on each side and 2.5 more at the top: a drawRect_ of
        // 100 by 50 gives a rectangle from (-52, -27), 104 wide and 56.5 high.
        const float bw = drawRect_.size.width + 4, bh = drawRect_.size.height + 4;
        setColor(bgColor_);
        write(PSSequence().real(-bw / 2).real(-bh / 2).real(bw).real(bh + 2.5f).op("rectfill"));
    }
    switch (effect_) {
    case Rose:
        drawRose(s);
        break;
    case FullCircle:
    case InnerArc:
    case OuterArc:
        drawRadial(s);
        break;
    default:
        drawStraight(s);
        break;
    }
    // The record of procedures must go when the dictionary does. If it stayed, the next drawing
    // would call names that are no longer defined.
    if (steppedFill) {
        fillProcedures_.reset();
        writeOps("end");
    }
    writeOps("grestore");
}

bool TYGraphic::measureSteps(Steps& s) const
{
    s.shadowOffset = tyFlags_.useShadowOffset ? shadOff_ : 0;
    if (tyFlags_.useMultiple) {
        s.n = effects_detail::usableCount(numCopies_);
        // doTransforms scales everything drawn later, so the offset is divided by the scale first.
        // A deltaX_ of 6 at a scale of 2 becomes 3, and the copies still stand 6 points apart on
        // the page.
        s.dx = guardedRatio(deltaX_, xscale_);
        s.dy = guardedRatio(deltaY_, yscale_);
    }
    if (s.n < 1)
        return false;
    s.half = float(s.n - 1) / 2;
    s.chars = characters();
    // The line for inkW and the drawing methods take the first and last character without asking,
    // so an empty list must stop here.
    if (s.chars.empty())
        return false;
    getXYAboveBelowYOff(&s.w, &s.h, &s.above, &s.below, &s.yOff);
    s.inkW = s.w - s.chars.front().left - s.chars.back().right;
    return true;
}

void TYGraphic::clipAndFillRectWith(const Rect& r, const std::vector<Color>& colors)
{
    const float w = r.size.width;
    // Without the drawing's dictionary there is nowhere to define a procedure, and a width that is
    // zero, negative, infinite or no number cannot be scaled to. Such fills are written out in
    // full. The negated test also catches a width that is no number.
    if (!fillProcedures_ || !(w > 0) || !std::isfinite(w)) {
        MetaGraphic::clipAndFillRectWith(r, colors);
        return;
    }
    // Steps that only divide the rectangle (no lines, top to bottom or left
    // to right) stretch with it: one procedure for a width of 1 serves every
    // width. Any other fill has one for each width.
    const bool stretches = !ty2Flags_.clipWithLines && fillDirection_ != 2 && fillDirection_ != 3;
    // The stretch works only across, so y and height stay part of the key. They are compared
    // exactly: a tiny difference costs one more procedure but never picks a wrong one.
    const FillProcedure wanted { r.origin.y, r.size.height, stretches ? 1.0f : w };
    std::vector<FillProcedure>& procedures = *fillProcedures_;
    const auto found = std::find_if(procedures.begin(), procedures.end(), [&](const FillProcedure& p) {
        return p.y == wanted.y && p.height == wanted.height && p.width == wanted.width;
    });
    // When nothing was found this is the current length, which is the next free number. The names
    // rest on the positions in the vector, so entries may only be added at its end.
    const std::size_t index = std::size_t(found - procedures.begin());
    const QByteArray name = "MXf" + QByteArray::number(qulonglong(index));
    if (found == procedures.end()) {
        write(PSSequence().literalName(name).op("{"));
        // Whatever the base class writes here stands between the braces and becomes the body of
        // the procedure. The rectangle starts at x = 0, because the place across is given by the
        // translation at each use.
        MetaGraphic::clipAndFillRectWith(Rect(0, wanted.y, wanted.width, wanted.height), colors);
        writeOps("} bind def");
        procedures.push_back(wanted);
    }
    // The move comes before the scale so that it is still measured in points. Neither is undone
    // here: the callers write a grestore straight after the call.
    KNtranslate(r.origin.x, 0);
    if (stretches)
        KNscale(w, 1);
    writeOps(name.constData());
}

void TYGraphic::drawCopy(const Steps& s, int c, const Color* petalColor)
{
    const Color& copyColor = s.copyColors[std::size_t(c)];
    const bool rose = petalColor != nullptr;
    // A plain petal of the top copy takes the petal's colour.
    const Color& plainColor = rose && c == 0 ? *petalColor : copyColor;
    if (!tyFlags_.useOutline && !tyFlags_.useFill) {
        setColor(plainColor);
        KNmoveto(0, 0);
        kernShow();
        return;
    }
    bool filled = false;
    // fillTopCopy limits the fill to copy 0. The other copies then keep filled at false and go on
    // to their outline or plain colour.
    if (tyFlags_.useFill && (c == 0 || !tyFlags_.fillTopCopy)) {
        if (ty2Flags_.usePattern) {
            // A pattern that cannot be made current fills nothing.
            writeOps("gsave");
            if (!Pattern::setPatternNamed(patternName())) {
                // nothing to fill with
            } else if (!rose) {
                // The pen already stands at the start of the copy, put there by drawStraight, so
                // the path can be built at once.
                kernCharpathAndFill(true);
                KNfill();
            } else {
                float x = s.chars.empty() ? 0 : kernForWhere(s.chars.front().index);
                for (std::size_t i = 0; i < s.chars.size(); ++i) {
                    KNsavenewmove(x, 0);
                    charpathBytes(s.chars[i].bytes, true);
                    writeOps("fill grestore");
                    x += s.chars[i].width + (i + 1 < s.chars.size() ? kernForWhere(s.chars[i + 1].index) : 0);
                }
            }
            writeOps("grestore");
            KNmoveto(0, 0);
        } else if (!s.fillColors.empty()) {
            // Each character gets its own saved state, so the pen's place is counted here instead
            // of by show. It must match kernShow: with kerns 0 and -1 and a first width of 10, the
            // characters start at 0 and 9.
            float x = kernForWhere(s.chars.front().index);
            for (std::size_t i = 0; i < s.chars.size(); ++i) {
                const Character& ch = s.chars[i];
                // The rectangle covers the character's ink across and a point more than the text's
                // height below and above. With below at 3 and h at 12 it runs from -4 to 10.
                const Rect r(x + ch.left, -s.below - 1, ch.width - ch.left - ch.right, s.h + 2);
                KNsavenewmove(x, 0);
                charpathBytes(ch.bytes, true);
                clipAndFillRectWith(r, s.fillColors);
                writeOps("grestore");
                x += ch.width + (i + 1 < s.chars.size() ? kernForWhere(s.chars[i + 1].index) : 0);
            }
        }
        // The copy counts as filled even when no pattern could be set or there are no fill
        // colours, so the plain text is not shown in its place.
        filled = true;
    }
    // One copy only is filled: the top one, or with neon the back one, which is drawn first.
    if (tyFlags_.fillIfNeeded && !tyFlags_.useFill
        && ((c == 0 && !tyFlags_.useNeon) || (c == s.n - 1 && tyFlags_.useNeon))) {
        setColor(rose ? *petalColor : copyColor);
        KNmoveto(0, 0);
        kernCharpathAndFill(true);
        KNfill();
        KNmoveto(0, 0);
    }
    if (tyFlags_.useOutline && (!tyFlags_.outlineTopCopy || c == 0)) {
        // The widest stroke first, each narrower one on top.
        for (const std::size_t j : widestStrokeFirst(s.strokeWidths)) {
            KNsetlinewidth(s.strokeWidths[j]);
            setColor(s.strokeColors[j]);
            // stroke uses up the path, so it is built anew for each width.
            KNnewmove(0, 0);
            kernCharpathAndFill(false);
            KNstroke();
        }
    } else if (!filled) {
        setColor(plainColor);
        KNmoveto(0, 0);
        kernShow();
    }
}

void TYGraphic::beginShadow(const Steps& s)
{
    // The shadow stands under the bottom copy, or under the top one.
    const float k = tyFlags_.shadowTopCopy ? float(s.n - 1) : 0;
    // The caller must write the matching grestore. It also brings back the unsheared font and the
    // back copy's origin, which the copies drawn next rely on.
    writeOps("gsave");
    KNtranslate(-k * s.dx, -k * s.dy);
    setColor(shadColor_);
    PSshear(shadX_, shadY_);
}

void TYGraphic::drawStraight(const Steps& s)
{
    // Puts the origin at the start of the back copy. Every copy then moves it by (-dx, -dy), so
    // the whole set is centred: three copies with dx 4 stand at +4, 0 and -4 from the middle.
    KNtranslate(-s.w / 2 + s.half * s.dx, s.yOff + s.half * s.dy);
    if (tyFlags_.useShadow) {
        beginShadow(s);
        if (tyFlags_.useOutline) {
            // The widest stroke casts the shadow.
            KNsetlinewidth(tyFlags_.useNeon ? std::max(outEndWidth_, outWidth_) : outWidth_);
            KNnewmove(0, -s.shadowOffset);
            kernCharpathAndFill(false);
            KNstroke();
        }
        // An outline without any fill casts only the shadow of its stroke; in the other cases the
        // shadow's letters are solid.
        if (!(tyFlags_.useOutline && !tyFlags_.useFill && !tyFlags_.fillIfNeeded)) {
            KNnewmove(0, -s.shadowOffset);
            kernShow();
        }
        writeOps("grestore");
    }
    // Runs from the back copy to the top one, so that later copies cover earlier ones.
    for (int c = s.n - 1; c >= 0; --c) {
        KNnewmove(0, 0);
        drawCopy(s, c, nullptr);
        KNtranslate(-s.dx, -s.dy);
    }
}

float TYGraphic::roseStep(float angle, int petals)
{
    if (petals <= 0)
        return 0;
    const float m = float(petals);
    // On a full circle the last petal would fall on the first if both ends had one, so the angle
    // is shared by the number of petals: 360 with 6 gives 60. Leaving early for one petal also
    // keeps the last line from dividing by zero.
    if (angle == 360 || angle == -360 || petals == 1)
        return angle / m;
    if (std::fabs(angle) > 180 && petals > 4)
        return angle / m;
    // A smaller spread has a petal at both ends, so there is one gap less than there are petals:
    // 90 with 4 gives 30.
    return angle / (m - 1);
}

void TYGraphic::drawRose(const Steps& s)
{
    const int m = int(s.petalColors.size());
    if (m < 1)
        return; // a rose of no petals shows nothing
    const float step = roseStep(roseAngle_, m);
    KNtranslate(s.half * s.dx, s.half * s.dy);
    if (tyFlags_.useShadow) {
        const float k = tyFlags_.shadowTopCopy ? float(s.n - 1) : 0;
        writeOps("gsave");
        setColor(shadColor_);
        PSshear(shadX_, shadY_);
        KNtranslate(-k * s.dx, -k * s.dy);
        // Turns back by all the steps at once, and each petal then turns forward by one before it
        // is drawn. The first stands at -(m - 1) steps and the last one upright at 0.
        KNrotate(-step * float(m));
        for (int j = 0; j < m; ++j) {
            KNrotate(step);
            KNmoveto(0, -s.shadowOffset);
            kernShow();
            KNmoveto(0, 0);
        }
        writeOps("grestore");
    }
    for (int c = s.n - 1; c >= 0; --c) {
        KNnewmoverotate(0, 0, -step * float(m));
        for (int j = m - 1; j >= 0; --j) {
            KNmoveto(0, 0);
            KNrotate(step);
            // The colours run against the drawing order: the upright petal is drawn last, lies on
            // top and takes petal colour 0.
            drawCopy(s, c, &s.petalColors[std::size_t(j)]);
        }
        // The m steps have cancelled the turn made before them, so this offset is along the
        // unturned axes. drawCopy must leave the coordinates as it found them for that to hold.
        KNtranslate(-s.dx, -s.dy);
    }
}

float TYGraphic::layoutRadius(float ink) const
{
    float r = radius_;
    // The default radius makes the text go exactly once round the full circle, or once along half
    // a circle for the arcs. Ink of 314.16 gives a radius of 50 for the circle and 100 for an arc.
    if (tyFlags_.useDefaultRadius)
        r = float(effect_ == FullCircle ? ink / (2 * kPi) : ink / kPi);
    // The layouts divide by the radius: one that is no positive number
    // (an archive's, or a text without ink) draws on a circle of 1 point; a
    // small one as given (down to a hundredth of a point).
    if (!std::isfinite(r) || r <= 0)
        return 1.0f;
    return std::max(r, 0.01f);
}

std::vector<double> TYGraphic::radialCentres(const Steps& s, float R) const
{
    const bool outer = effect_ == OuterArc;
    const float firstKern = kernForWhere(s.chars.front().index);
    double theta0;
    // Centring starts the text after half the free arc. With R 100 and ink 200, half the free
    // length is 57.08, which is 32.70 degrees. The text then runs from 212.70 to 327.30, evenly
    // about 270. The outer arc counts downwards instead, from 147.30 to 32.70, about 90.
    if (effect_ == InnerArc) {
        theta0 = tyFlags_.autoCenter ? 180 + (kPi * R - s.inkW) / (2 * R) * kDegreesPerRadian
                                     : 180 + firstKern / R * kDegreesPerRadian;
    } else if (outer) {
        theta0 = tyFlags_.autoCenter && !tyFlags_.useDefaultRadius
            ? 180 - (kPi * R - s.inkW) / (2 * R) * kDegreesPerRadian
            : 180 - firstKern / R * kDegreesPerRadian;
    } else {
        theta0 = tyFlags_.autoCenter && !tyFlags_.useDefaultRadius
            ? 90 + (2 * kPi * R - s.inkW) / (2 * R) * kDegreesPerRadian
            : 180 + firstKern / R * kDegreesPerRadian;
    }
    std::vector<double> centres;
    double theta = theta0;
    for (std::size_t i = 0; i < s.chars.size(); ++i) {
        const Character& ch = s.chars[i];
        const float hw = ch.width / 2;
        // The angle is kept for the middle of the character's width, since each one is turned
        // about that point. With R 100 a width of 10 covers 5.73 degrees, so its middle lies 2.86
        // degrees past the pen. The outer arc goes the other way round.
        centres.push_back(outer ? theta - hw / R * kDegreesPerRadian : theta + hw / R * kDegreesPerRadian);
        const float nextKern = i + 1 < s.chars.size() ? kernForWhere(s.chars[i + 1].index) : 0;
        const double advance = (ch.width + nextKern) / R * kDegreesPerRadian;
        theta = outer ? theta - advance : theta + advance;
    }
    return centres;
}

float TYGraphic::radialShift(const Steps& s, float R) const
{
    // An arc fills only one half of its circle, from the centre out to R + above. Moving it by
    // half that reach centres it on the origin: R 80 and above 20 move it by 50.
    if (effect_ == InnerArc)
        return -(R + s.above) / 2;
    if (effect_ == OuterArc)
        return (R + s.above) / 2;
    return 0;
}

void TYGraphic::drawRadial(const Steps& s)
{
    const float R = layoutRadius(s.inkW);
    const bool outer = effect_ == OuterArc;
    const std::vector<double> centres = radialCentres(s, R);
    KNtranslate(s.half * s.dx, s.half * s.dy + radialShift(s, R));

    // Walks the characters round the circle: `draw` gets each one placed.
    auto walk = [&](float r, auto&& draw) {
        // Every character is placed from the same origin and restored after it, so an error in one
        // place is not carried on to the next.
        for (std::size_t i = 0; i < s.chars.size(); ++i) {
            const Character& ch = s.chars[i];
            const float hw = ch.width / 2;
            const float centre = float(centres[i]);
            KNsavenew();
            if (outer)
                PSoutermoveto(hw, r, centre);
            else
                PSinnermoveto(hw, r, centre);
            draw(ch, hw);
            if (outer)
                PSoutercomeback(r, centre);
            else
                PSinnercomeback(r, centre);
            writeOps("grestore");
        }
    };
    const float r = radialPenRadius(s, R);

    if (tyFlags_.useShadow) {
        beginShadow(s);
        // The pen already stands at the character's start, so the bytes can be shown directly.
        // Taking the offset from the radius moves the shadow towards the circle's centre.
        walk(r - s.shadowOffset, [&](const Character& ch, float) { showBytes(ch.bytes); });
        writeOps("grestore");
    }

    for (int c = s.n - 1; c >= 0; --c) {
        const Color& copyColor = s.copyColors[std::size_t(c)];
        walk(r, [&](const Character& ch, float hw) {
            bool filled = false;
            if (tyFlags_.useFill && (c == 0 || !tyFlags_.fillTopCopy)) {
                if (ty2Flags_.usePattern) {
                    KNsavenewmove(-hw, 0);
                    if (Pattern::setPatternNamed(patternName())) {
                        charpathBytes(ch.bytes, true);
                        writeOps("fill grestore");
                    } else {
                        writeOps("grestore");
                    }
                } else if (!s.fillColors.empty()) {
                    const Rect rect(-hw + ch.left, -s.below, ch.width + outWidth_ - ch.left - ch.right + 2, s.h);
                    KNsavenewmove(-hw, 0);
                    charpathBytes(ch.bytes, true);
                    clipAndFillRectWith(rect, s.fillColors);
                    writeOps("grestore");
                }
                filled = true;
            }
            if (tyFlags_.fillIfNeeded && !tyFlags_.useFill
                && ((c == 0 && !tyFlags_.useNeon) || (c == s.n - 1 && tyFlags_.useNeon))) {
                setColor(copyColor);
                // The origin is now on the baseline at the middle of the character, so its pen
                // starts half a width to the left.
                KNnewmove(-hw, 0);
                charpathBytes(ch.bytes, true);
                KNfill();
                // The letter is inked once: shown again in the same colour
                // it adds nothing on paper, and on the screen its edge
                // pixels would take their coverage twice.
                filled = true;
            }
            if (tyFlags_.useOutline && (!tyFlags_.outlineTopCopy || c == 0)) {
                for (const std::size_t j : widestStrokeFirst(s.strokeWidths)) {
                    KNsetlinewidth(s.strokeWidths[j]);
                    setColor(s.strokeColors[j]);
                    KNnewmove(-hw, 0);
                    charpathBytes(ch.bytes, false);
                    KNstroke();
                }
            } else if (!filled) {
                setColor(copyColor);
                KNnewmove(-hw, 0);
                showBytes(ch.bytes);
            }
        });
        KNtranslate(-s.dx, -s.dy);
    }
}

float TYGraphic::radialPenRadius(const Steps& s, float R) const
{
    // On the outer arc the letters' tops point at the centre. The baseline therefore lies farther
    // out by their height, and the tops reach in to R: R 80 and above 20 put the pen at 100.
    return effect_ == OuterArc ? R + s.above : R;
}

// ----- Where the glyphs stand -------------------------------------------------------------------

QTransform TYGraphic::frameToPage() const
{
    // doTransforms, on the page.
    QTransform t;
    // QTransform's translate, rotate and scale act in the current frame, as PostScript's do, so
    // the calls can follow the drawing's order. The skew is left out because it belongs to the
    // font; glyphPlaces applies it to each glyph.
    t.translate(bounds_.origin.x, bounds_.origin.y);
    if (g2Flags_.flipH) {
        // Moving by the width before mirroring maps the bounds onto themselves; the mirror alone
        // would throw the graphic to the other side of its origin.
        t.translate(bounds_.size.width, 0);
        t.scale(-1, 1);
    }
    if (g2Flags_.flipV) {
        t.translate(0, bounds_.size.height);
        t.scale(1, -1);
    }
    t.translate(bounds_.size.width / 2, bounds_.size.height / 2);
    if (rotation_ != 0)
        t.rotate(rotation_);
    if (xscale_ != 1 || yscale_ != 1)
        t.scale(drawing_detail::usableScale(xscale_), drawing_detail::usableScale(yscale_));
    if (tyFlags_.useShadow && effect_ == Straight)
        t.translate(translate_.x, translate_.y);
    return t;
}

std::vector<TYGraphic::GlyphPlace> TYGraphic::glyphPlaces() const
{
    std::vector<GlyphPlace> places;
    Steps s;
    if (isEmpty() || !font_.isValid() || !measureSteps(s))
        return places;
    // The font's shear (doTransforms) slants each glyph about its pen.
    const QTransform shear = tyFlags_.useSkew ? QTransform(1, 0, xShear_, yShear_, 0, 0) : QTransform();
    const QTransform page = frameToPage();
    // The top copy: the copies before it moved the pen back by (dx, dy)
    // each.
    QTransform copy;
    // drawStraight and its fellows start at +half offsets and move back n - 1 times, which ends at
    // -half.
    copy.translate(-s.half * s.dx, -s.half * s.dy);
    // Straight and rose: the text runs from its start along x, each
    // character after the kern before it.
    auto along = [&](const QTransform& start) {
        float x = 0;
        for (const Character& ch : s.chars) {
            x += kernForWhere(ch.index);
            // Qt applies the leftmost matrix first: the glyph is slanted at its own pen, moved
            // along the baseline, put into its copy or petal, and only then taken to the page.
            places.push_back({ ch, shear * QTransform::fromTranslate(x, 0) * start * page });
            x += ch.width;
        }
    };
    switch (effect_) {
    case Rose: {
        const int m = effects_detail::usableCount(numRoseCopies_);
        const float step = roseStep(roseAngle_, m);
        for (int k = 0; k < m; ++k) {
            QTransform petal = copy;
            // The same angles as in drawRose: with m petals they run from -(m - 1) steps to 0.
            petal.rotate(-step * float(m) + step * float(k + 1));
            along(petal);
        }
        break;
    }
    case FullCircle:
    case InnerArc:
    case OuterArc: {
        const float R = layoutRadius(s.inkW);
        const std::vector<double> centres = radialCentres(s, R);
        const float r = radialPenRadius(s, R);
        copy.translate(0, radialShift(s, R));
        for (std::size_t i = 0; i < s.chars.size(); ++i) {
            // PSinnermoveto and PSoutermoveto.
            QTransform at = copy;
            at.rotate(-float(centres[i]));
            at.translate(r, 0);
            at.rotate(effect_ == OuterArc ? 90 : -90);
            at.translate(-s.chars[i].width / 2, 0);
            places.push_back({ s.chars[i], shear * at * page });
        }
        break;
    }
    default:
        copy.translate(-s.w / 2, s.yOff);
        along(copy);
        break;
    }
    return places;
}

// ----- Sizes ----------------------------------------------------------------------------------

void TYGraphic::getBasicSizeCapHeightAndAdjust(Size* size, float* capHeight, float* adjust) const
{
    Size result;
    float cap = 0, adj = 0;
    if (!isEmpty()) {
        float low = 0, tall = 0;
        getLowestTallest(&low, &tall);
        result = Size(stringWidth() + kernTotal(), low + tall);
        cap = tall;
        const std::vector<Character> chars = characters();
        if (!chars.empty()) {
            // A negative bearing means that ink sticks out past the text's width. Twice the larger
            // overhang is added, so that the centred text has room on both sides: bearings of -2
            // and 1 give 4.
            const float smaller = std::min(chars.front().left, chars.back().right);
            if (smaller < 0) {
                adj = 2 * std::fabs(smaller);
                result.width += adj;
            }
        }
    }
    if (size)
        *size = result;
    if (capHeight)
        *capHeight = cap;
    if (adjust)
        *adjust = adj;
}

void TYGraphic::getEffectedSize(Size* size) const
{
    if (!size)
        return;
    Size basic;
    float cap = 0, adjust = 0;
    getBasicSizeCapHeightAndAdjust(&basic, &cap, &adjust);
    if (isEmpty()) {
        *size = Size();
        return;
    }
    switch (effect_) {
    case Rose: {
        // hypot: the squares of a long text's sizes pass a float's range.
        const float side = 2 * std::hypot(basic.width, basic.height);
        *size = Size(side, side);
        break;
    }
    case FullCircle: {
        const float r = layoutRadius(basic.width);
        *size = Size(2 * (r + cap), 2 * (r + cap));
        break;
    }
    case InnerArc:
    case OuterArc: {
        const float r = layoutRadius(basic.width);
        *size = Size(2 * (r + cap), r + cap + adjust + 0.1f * fontSize());
        break;
    }
    default:
        *size = basic;
        break;
    }
}

Rect TYGraphic::straightCopyRect(float W, float tallest, float lowest, float dx, float dy, int n)
{
    const float H = tallest + lowest;
    const double a = double(rotation_) * kRadiansPerDegree;
    // The size of the box that holds the turned text, before the scale. A text of 100 by 20 turned
    // by 90 degrees needs 20 by 100.
    const float rW = float((std::fabs(std::cos(a) * W) + std::fabs(std::sin(a) * H)) * xscale_);
    const float rH = float((std::fabs(std::sin(a) * W) + std::fabs(std::cos(a) * H)) * yscale_);
    // The copies' spread: the scaled offset turned by the rotation.
    const double sx = dx * xscale_, sy = dy * yscale_;
    const double length = std::sqrt(sx * sx + sy * sy) * std::max(n - 1, 0);
    const double direction = std::atan2(sy, sx) + a;
    float ox = float(length * std::cos(direction)), oy = float(length * std::sin(direction));
    if (!std::isfinite(ox))
        ox = 0;
    if (!std::isfinite(oy))
        oy = 0;
    // The spread of the copies goes left or down only where it is negative, but it always adds to
    // the size. One point is left free on each side.
    Rect r(std::min(ox, 0.0f) - 1, std::min(oy, 0.0f) - 1, std::fabs(ox) + std::fabs(rW) + 2,
        std::fabs(oy) + std::fabs(rH) + 2);

    float c = -xShear_, d = yShear_;
    if (tyFlags_.useSkew)
        skewGrowth(c, d, rotation_, tallest, lowest, xscale_, yscale_, false).apply(r, 1);
    // Cleared on every call, so that a graphic that has lost its shadow or has been turned does
    // not keep an old shift. doTransforms, inverseTransforms and frameToPage read it, so this must
    // run before they do.
    translate_ = Point();
    if (tyFlags_.useShadow) {
        float c2 = -shadX_, d2 = shadY_;
        bool turned = false;
        if (tyFlags_.useSkew) {
            if (d > 1)
                d2 = shadY_ > 0 ? d + shadY_ - 1 : shadY_ + 1 - d;
            else if (d >= 0)
                d2 = d;
            else if (d >= -1)
                d2 = shadY_;
            else
                d2 = shadY_ >= 0 ? shadY_ : shadY_ + 1 + d;
            if (d < 0) {
                c = xShear_;
                turned = true;
            }
            // The two slants add up only when they lean the same way; otherwise the shadow's own
            // is used. With -shadX_ at 0.5, a c of 0.25 gives 0.75 and a c of -0.25 leaves 0.5.
            c2 = ((-shadX_ > 0 && c > 0) || (-shadX_ < 0 && c < 0)) ? -shadX_ + c : -shadX_;
        }
        const SkewGrowth g = skewGrowth(c2, d2, rotation_, tallest, lowest, xscale_, yscale_, turned);
        r.origin.x -= std::cos(g.delta) < 0 ? g.F : g.N;
        r.origin.y -= g.downByCap ? g.U : g.V;
        const float off = tyFlags_.useShadowOffset ? shadOff_ : 0;
        // The shadow's offset goes a quarter turn clockwise from the text's direction, which is
        // straight down when the text is not turned.
        const float ox2 = float(std::cos(a - kPi / 2) * off * xscale_);
        const float oy2 = float(std::sin(a - kPi / 2) * off * yscale_);
        if (ox2 < 0)
            r.origin.x += ox2;
        if (oy2 < 0)
            r.origin.y += oy2;
        const float growW = g.F + g.N + std::fabs(ox2), growH = g.U + g.V + std::fabs(oy2);
        r.size.width += growW;
        r.size.height += growH;
        if (rotation_ == 0) {
            // The text moves so that it and its shadow together stand
            // centred in the bounds, and the bounds hold them both.
            const Rect both = textAndShadowBox(W, tallest, lowest, dx, dy, n);
            translate_ = Point(-both.midX(), -both.midY());
            const float needW = both.size.width * std::fabs(xscale_) + 2;
            const float needH = both.size.height * std::fabs(yscale_) + 2;
            // The rectangle is only ever enlarged here, by the same amount on both sides, so its
            // middle stays where it was.
            if (r.size.width < needW) {
                r.origin.x -= (needW - r.size.width) / 2;
                r.size.width = needW;
            }
            if (r.size.height < needH) {
                r.origin.y -= (needH - r.size.height) / 2;
                r.size.height = needH;
            }
        }
    }
    if (!drawing_detail::extraPrecise())
        r = integralRect(r);
    return r;
}

Rect TYGraphic::textAndShadowBox(float W, float tallest, float lowest, float dx, float dy, int n) const
{
    // The copies' text boxes, centred on the origin as drawStraight places
    // them, in the graphic's unscaled frame; skew and shadow shear the
    // glyphs about their baseline as font transforms do.
    const auto sheared = [](const Rect& box, float kx, float ky) {
        // The x of a corner depends on its height, so all four have to be compared; the y is only
        // multiplied, and a negative factor swaps top and bottom.
        const float xs[4] = { box.minX() + kx * box.minY(), box.maxX() + kx * box.minY(), box.minX() + kx * box.maxY(),
            box.maxX() + kx * box.maxY() };
        const float y0 = ky * box.minY(), y1 = ky * box.maxY();
        const float left = *std::min_element(xs, xs + 4), right = *std::max_element(xs, xs + 4);
        return Rect(left, std::min(y0, y1), right - left, std::fabs(y1 - y0));
    };
    Rect glyphs(0, -lowest, W, tallest + lowest);
    if (tyFlags_.useSkew)
        glyphs = sheared(glyphs, xShear_, yShear_);
    float yOff = 0;
    getXYAboveBelowYOff(nullptr, nullptr, nullptr, nullptr, &yOff);
    const float half = float(std::max(n - 1, 0)) / 2;
    const Point back(-W / 2 + half * dx, yOff + half * dy);
    const Rect backCopy = offsetRect(glyphs, back.x, back.y);
    // The copies between the back and the top one lie on the straight line from one to the other,
    // so these two boxes cover them all.
    Rect both = unionRect(backCopy, offsetRect(glyphs, back.x - 2 * half * dx, back.y - 2 * half * dy));
    const float k = tyFlags_.shadowTopCopy ? float(std::max(n - 1, 0)) : 0;
    const float off = tyFlags_.useShadowOffset ? shadOff_ : 0;
    // The box sheared here already has the skew in it, because the shadow is cast by the slanted
    // letters.
    const Rect shadow = sheared(glyphs, shadX_, shadY_);
    both = unionRect(both, offsetRect(shadow, back.x - k * dx, back.y - k * dy - off));
    return isFiniteRect(both) ? both : Rect();
}

Rect TYGraphic::radialCopyRect(float W, float tallest, float lowest, float adjust, float dx, float dy, int n) const
{
    const float ps = fontSize();
    const bool shadow = tyFlags_.useShadow;
    const float off = tyFlags_.useShadowOffset ? shadOff_ : 0;
    float R = layoutRadius(W);
    Size size;
    const float spreadX = std::fabs(float(n - 1) * dx), spreadY = std::fabs(float(n - 1) * dy);
    if (effect_ == FullCircle) {
        if (shadow) {
            // A shadow taller than its letters reaches out by the excess upwards and the slant
            // sideways, taken together as a diagonal. With tallest 20, shadY_ 1.3 and shadX_ 0.4
            // the factor is 0.5 and R grows by 10.
            if (shadY_ > 1)
                R += tallest * std::sqrt((shadY_ - 1) * (shadY_ - 1) + shadX_ * shadX_);
            else if (shadY_ > 0)
                R += std::fabs(shadX_ * tallest);
            if (off > 0)
                R += off;
        }
        size = Size(2 * (R + tallest), 2 * (R + tallest));
    } else {
        const bool outer = effect_ == OuterArc;
        if (shadow) {
            if (shadY_ > 1)
                R += ps * std::sqrt((shadY_ - 1) * (shadY_ - 1) + shadX_ * shadX_);
            else if (shadY_ < -1)
                R += outer ? ps * std::sqrt(shadY_ * shadY_ + shadX_ * shadX_)
                           : ps * std::sqrt((shadY_ + 1) * (shadY_ + 1) + shadX_ * shadX_);
            else
                R += std::fabs(ps * shadX_);
            if (off > 0)
                R += outer ? -off : off;
        }
        // On the outer arc the parts below the baseline point outwards, so they add to the reach;
        // on the inner arc they point at the centre.
        const float reach = outer ? tallest + lowest : tallest;
        size = Size(2 * (R + reach), R + reach + adjust + 0.1f * ps);
        if (!outer && shadow && off > 0)
            size.height += off + 0.05f * std::fabs(shadY_) * ps;
        // A half circle is about twice as wide as it is high, so a turned one gets a box that is
        // nearly square.
        if (std::fabs(rotation_) > 1)
            size.height *= 2;
    }
    size.width += spreadX + 2;
    size.height += spreadY + 2;
    Rect r(0, 0, size.width, size.height);
    if (tyFlags_.useSkew) {
        float g;
        if (yShear_ > 1)
            g = tallest * std::sqrt((yShear_ - 1) * (yShear_ - 1) + xShear_ * xShear_);
        else if (effect_ != OuterArc && yShear_ < -1)
            g = tallest * std::sqrt((yShear_ + 1) * (yShear_ + 1) + xShear_ * xShear_);
        else if (effect_ == OuterArc && yShear_ < 0)
            g = tallest * std::sqrt(yShear_ * yShear_ + xShear_ * xShear_);
        else
            g = std::fabs(xShear_ * tallest);
        r = insetRect(r, -g, -g);
    }
    const bool precise = drawing_detail::extraPrecise();
    if (!precise)
        r = integralRect(r);
    getRotRect(&r);
    // This rectangle is placed about the middle of the current bounds, whereas the straight and
    // rose ones are laid out from the origin.
    Rect centred(bounds_.midX() - r.size.width / 2, bounds_.midY() - r.size.height / 2, r.size.width,
        r.size.height);
    if (!precise)
        centred = integralRect(centred);
    return centred;
}

Rect TYGraphic::roseCopyRect(float W, float tallest, float dx, float dy, int n) const
{
    Rect box(0, 0, W, tallest);
    if (tyFlags_.useSkew) {
        Rect skewed;
        getSkewedRectOfIntoSkewXSkewY(box, &skewed, xShear_, yShear_);
        box = skewed;
    }
    if (tyFlags_.useShadow) {
        Rect shadow;
        getSkewedRectOfIntoSkewXSkewY(box, &shadow, shadX_, shadY_);
        box = unionRect(box, shadow);
        const float off = tyFlags_.useShadowOffset ? std::fabs(shadOff_) : 0;
        box = insetRect(box, -2 * off, -2 * off);
    }
    float margin = 2;
    // The margin is at least 2 points and never less than the widest stroke, rounded up to whole
    // points.
    if (tyFlags_.useOutline)
        margin = std::ceil(tyFlags_.useNeon ? std::max({ 2.0f, outWidth_, outEndWidth_ }) : std::max(2.0f, outWidth_));
    box = insetRect(box, -margin, -margin);
    const float sx = float(n) * dx, sy = float(n) * dy;
    if (sx < 0)
        box.origin.x += sx;
    box.size.width += std::fabs(sx);
    if (sy < 0)
        box.origin.y += sy;
    box.size.height += std::fabs(sy);
    // A scaled rose reaches as far as its larger scale takes it.
    const float scale = std::max({ std::fabs(xscale_), std::fabs(yscale_), 1e-6f });
    float side = 2 * std::sqrt(box.size.width * box.size.width + box.size.height * box.size.height) * scale;
    // The squares can overflow for a very long text; the side then becomes 0 instead of infinite.
    if (!std::isfinite(side))
        side = 0;
    Rect r(-side / 2, -side / 2, side, side);
    if (!drawing_detail::extraPrecise())
        r = integralRect(r);
    return r;
}

void TYGraphic::getCopyRect()
{
    if (isEmpty() || !font_.isValid())
        return;
    float lowest = 0, tallest = 0;
    getLowestTallest(&lowest, &tallest);
    float adjust = 0;
    getBasicSizeCapHeightAndAdjust(nullptr, nullptr, &adjust);
    float W = stringWidth() + kernTotal() + adjust;
    if (tyFlags_.useOutline) {
        const float ow = tyFlags_.useNeon ? std::max(outEndWidth_, outWidth_) : outWidth_;
        // A stroke lies half inside and half outside its path, so adding its full width on every
        // side leaves some room. Neon strokes are measured by the wider end of their range.
        tallest += ow;
        lowest += ow;
        W += 2 * ow;
    }
    int n = 1;
    float dx = 0, dy = 0;
    if (tyFlags_.useMultiple) {
        n = effects_detail::usableCount(numCopies_);
        dx = guardedRatio(deltaX_, xscale_);
        dy = guardedRatio(deltaY_, yscale_);
    }
    Rect r;
    switch (effect_) {
    case Rose:
        r = roseCopyRect(W, tallest, dx, dy, n);
        break;
    case FullCircle:
    case InnerArc:
    case OuterArc:
        r = radialCopyRect(W, tallest, lowest, adjust, dx, dy, n);
        break;
    default:
        r = straightCopyRect(W, tallest, lowest, dx, dy, n);
        break;
    }
    // A result that is not finite is dropped, and the graphic keeps the copy rectangle it had.
    if (isFiniteRect(r))
        copyRect_ = r;
}

} // namespace moldra
