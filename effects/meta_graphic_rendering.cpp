// MetaGraphic: the PostScript of the effects. The shadow first, then the
// copies from the back one to the front one; each copy gets its stepped (or
// pattern) fill and its outline or neon strokes, through the three outline
// hooks of the subclass, in the graphic's own coordinate system.
//
// Every count that sizes an array here is bounded (kEffectCountLimit), and a
// run with no entries draws nothing; every division by a stored value is
// guarded, so no infinity or NaN reaches the PostScript.

#include "effects/meta_graphic.h"
#include "effects/pattern.h"
#include "effects/meta_graphic_support.h"

#include "effects/step_methods.h"

#include "graphics/ps_wraps.h"

#include "platform/logging.h"
#include "platform/ps_context.h"


#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace moldra {

using namespace effects_detail;

void MetaGraphic::setGraphicsState()
{
    outputNote();
    // The interpreter refuses a miter limit below 1 and would fail the whole
    // job, taking every graphic drawn with it off the page.
    PSSetNewParameters(int(gFlags_.linecap), int(gFlags_.linejoin), outWidth_, flat_, std::max(miterLimit_, 1.0f));
    if (ty2Flags_.dash != 0)
        emitDash();
}

void MetaGraphic::emitDash() const
{
    PSSequence s;
    switch (ty2Flags_.dash) {
    case 1:
        s.op("[2] 0");
        break;
    case 3:
        s.op("[4 3 1 3] 1");
        break;
    case 4:
        s.op("[5 5 1 5] 0");
        break;
    case 5:
        s.op("[3 0 3] 0");
        break;
    case 2:
    case 6:
    case 7:
        s.op("[4] 0");
        break;
    default:
        return;
    }
    s.op("setdash");
    write(s);
}

void MetaGraphic::emitPS()
{
    // 1. The copies and their colours.
    int n = 1;
    float dx = 0, dy = 0;
    std::vector<Color> copyColors;
    if (tyFlags_.useMultiple) {
        n = effects_detail::usableCount(numCopies_);
        const Point step = copyStep();
        dx = step.x;
        dy = step.y;
        copyColors.resize(std::size_t(n));
        fillColorsArrayNumStartEndMethod(copyColors, multipleStartColor_, multipleEndColor_, multipleStepMethod_);
        if (n > 0 && tyFlags_.useOutline && !tyFlags_.useFill && tyFlags_.fillIfNeeded && !tyFlags_.outlineTopCopy)
            copyColors[tyFlags_.useNeon ? std::size_t(n - 1) : 0] = color_;
    } else {
        copyColors = { color_ };
    }
    const float half = float(n - 1) / 2;

    // 3. The fill's colours.
    std::vector<Color> fillColors;
    if (tyFlags_.useFill) {
        fillColors.resize(std::size_t(effects_detail::usableCount(numFillSteps_)));
        fillColorsArrayNumStartEndMethod(fillColors, fillStartColor_, fillEndColor_, fillMethod_);
    }

    // 4. The strokes, widest first.
    std::vector<Color> strokeColors;
    std::vector<float> strokeWidths;
    if (tyFlags_.useNeon) {
        const std::size_t k = std::size_t(effects_detail::usableCount(outlineNeonNumber_));
        strokeColors.resize(k);
        strokeWidths.resize(k);
        fillColorsArrayNumStartEndMethod(strokeColors, outColor_, outEndColor_, outlineNeonStepMethod_);
        fillFloatArrayNumStartEndMethod(strokeWidths, outWidth_, outEndWidth_, 0);
    } else {
        strokeColors = { outColor_ };
        strokeWidths = { outWidth_ };
    }

    doTransforms(half);
    if (tyFlags_.useShadow)
        prepAndDrawShadowDxDy(n, dx, dy);
    Rect fillRect;
    getFillRect(&fillRect);

    for (int i = n - 1; i >= 0; --i) {
        const Color& copyColor = copyColors[std::size_t(i)];
        KNnewpath();
        if (!tyFlags_.useOutline && !tyFlags_.useFill) {
            setColor(copyColor);
            drawPathAndFill();
        } else {
            bool filled = false;
            if (tyFlags_.useFill && (!tyFlags_.fillTopCopy || i == 0) && (ty2Flags_.usePattern || !fillColors.empty())) {
                KNsavenew();
                if (ty2Flags_.usePattern) {
                    // A pattern that cannot be made current (unknown, or
                    // its tile would use itself) fills nothing.
                    if (Pattern::setPatternNamed(patternName()))
                        drawPathAndFill();
                } else {
                    drawPath();
                    clipAndFillRectWith(fillRect, fillColors);
                }
                write(PSSequence().op("grestore"));
                filled = true;
            }
            if (tyFlags_.fillIfNeeded && !tyFlags_.useFill
                && ((i == 0 && !tyFlags_.useNeon) || (i == n - 1 && tyFlags_.useNeon))) {
                setColor(copyColor);
                drawPathAndFill();
            }
            if (tyFlags_.useOutline && (!tyFlags_.outlineTopCopy || i == 0)) {
                // The widest stroke first, the narrowest on top: from the
                // neon end to the outline when the neon is the wider (the
                // usual way), from the outline to the neon end when the
                // outline is, where the other order would cover every
                // stroke with the widest.
                for (const std::size_t j : widestStrokeFirst(strokeWidths)) {
                    KNsetlinewidth(strokeWidths[j]);
                    setColor(strokeColors[j]);
                    drawPathAndStroke();
                }
            } else if (!filled) {
                setColor(copyColor);
                drawPathAndFill();
            }
        }
        KNtranslate(-dx, -dy);
    }
}

Point MetaGraphic::copyStep() const
{
    return Point(guardedRatio(deltaX_, xscale_), guardedRatio(deltaY_, yscale_));
}

void MetaGraphic::placementMatrix(float* matrix, float ox, float oy) const
{
    const float cx = drawRect_.size.width / 2;
    const float cy = drawRect_.size.height / 2;
    getConcatMatrixScaleRotationTranslationSkewAroundPointUseSkewFlipHFlipV(matrix, xscale_, yscale_, rotation_,
        drawRect_.origin.x - ox, drawRect_.origin.y - oy, xShear_, yShear_, &cx, &cy, tyFlags_.useSkew,
        g2Flags_.flipH, g2Flags_.flipV);
}

Point MetaGraphic::outlinePointOnPage(Point p) const
{
    float m[6];
    placementMatrix(m, 0, 0);
    return Point(m[0] * p.x + m[2] * p.y + m[4], m[1] * p.x + m[3] * p.y + m[5]);
}

Point MetaGraphic::outlineVectorOnPage(Point v) const
{
    float m[6];
    placementMatrix(m, 0, 0);
    return Point(m[0] * v.x + m[2] * v.y, m[1] * v.x + m[3] * v.y);
}

void MetaGraphic::doTransforms(float half)
{
    const Point origin = drawingPicture_ ? pictureOrigin_ : Point();
    float m[6];
    placementMatrix(m, origin.x, origin.y);
    if (half != 0) {
        // Start at the back copy: (n - 1) offsets behind the front one.
        const float cx = drawRect_.size.width / 2;
        const float cy = drawRect_.size.height / 2;
        Point p(2 * half * guardedRatio(deltaX_, xscale_) + cx, 2 * half * guardedRatio(deltaY_, yscale_) + cy);
        transformPointsLengthScaleRotationTranslationSkewAroundPointUseSkewFlipHFlipV(&p, 1, xscale_, yscale_,
            rotation_, 0, 0, xShear_, yShear_, &cx, &cy, tyFlags_.useSkew, g2Flags_.flipH, g2Flags_.flipV);
        m[4] += p.x - cx;
        m[5] += p.y - cy;
    }
    concatMatrix(m);
}

void MetaGraphic::inverseTransforms(float half)
{
    float tx = drawRect_.size.width / 2 - half * guardedRatio(deltaX_, xscale_);
    float ty = drawRect_.size.height / 2 - half * guardedRatio(deltaY_, yscale_);
    if (tyFlags_.useShadow) {
        tx -= translate_.x;
        ty -= translate_.y;
    }
    KNtranslate(tx, ty);
    if (tyFlags_.useSkew)
        PSinvertshear2(-xShear_, yShear_ != 0 ? yShear_ : 1);
    unturnAboutCentre();
    if (ty2Flags_.dontCache)
        KNtranslate(-bounds_.origin.x, -bounds_.origin.y);
}

void MetaGraphic::placeAtBounds()
{
    const Point origin = drawingPicture_ ? pictureOrigin_ : Point();
    KNtranslate(bounds_.origin.x - origin.x, bounds_.origin.y - origin.y);
    if (g2Flags_.flipH)
        PSfliph(bounds_.size.width);
    if (g2Flags_.flipV)
        PSflipv(bounds_.size.height);
}

void MetaGraphic::unplaceFromBounds()
{
    if (g2Flags_.flipV)
        PSflipv(bounds_.size.height);
    if (g2Flags_.flipH)
        PSfliph(bounds_.size.width);
    const Point origin = drawingPicture_ ? pictureOrigin_ : Point();
    KNtranslate(origin.x - bounds_.origin.x, origin.y - bounds_.origin.y);
}

void MetaGraphic::unturnAboutCentre()
{
    if ((xscale_ != 1 || yscale_ != 1) && xscale_ != 0 && yscale_ != 0)
        KNscale(1 / xscale_, 1 / yscale_);
    if (rotation_ != 0)
        KNrotate(-rotation_);
    KNtranslate(-bounds_.size.width / 2, -bounds_.size.height / 2);
    if (g2Flags_.flipV)
        PSflipv(bounds_.size.height);
    if (g2Flags_.flipH)
        PSfliph(bounds_.size.width);
}

void MetaGraphic::prepAndDrawShadowDxDy(int copies, float dx, float dy)
{
    const float off = tyFlags_.useShadowOffset ? shadOff_ : 0;
    const float m = tyFlags_.shadowTopCopy ? float(copies - 1) : 0;
    write(PSSequence().op("gsave"));
    KNtranslate(-m * dx, -m * dy - off);
    setColor(shadColor_);
    PSshear2(shadX(), shadY_);
    drawShadow();
    write(PSSequence().op("grestore"));
}

void MetaGraphic::drawShadow()
{
    if (tyFlags_.useOutline) {
        // The widest stroke casts the shadow, whichever end of the neon it is.
        const float w = tyFlags_.useNeon ? std::max(outEndWidth_, outWidth_) : outWidth_;
        KNsetlinewidth(w);
        KNtranslate(w / 2 * shadX(), 0);
        drawPathAndStroke();
    }
    // An outline-only graphic casts the shadow of its outline alone.
    if (!(tyFlags_.useOutline && !tyFlags_.useFill && !tyFlags_.fillIfNeeded))
        drawPathAndFill();
}

void MetaGraphic::getFillRect(Rect* rect) const
{
    if (rect)
        *rect = Rect(0, 0, drawRect_.size.width, drawRect_.size.height);
}

void MetaGraphic::clipAndFillRectWith(const Rect& r, const std::vector<Color>& colors)
{
    const int steps = int(colors.size());
    if (steps < 1)
        return;
    const float x = r.origin.x, y = r.origin.y, w = r.size.width, h = r.size.height;
    const bool lines = ty2Flags_.clipWithLines;
    write(PSSequence().op("clip"));
    if (lines && ty2Flags_.fillUnderLines) {
        KNsetlinewidth(0);
        setColor(fillUnderLineColor_);
        write(PSSequence().real(x).real(y).real(w).real(h).op("rectfill"));
    }
    KNnewpath();
    KNsetlinewidth(lines ? fillLineWidth_ : 0);
    const float s = float(steps);
    // The far corner's distance from the rings' centre (from the outside in).
    const float cx = fillOffset_.x * w;
    const float cy = fillOffset_.y * h;
    const float rx = w / 2 > cx ? w - cx : cx;
    const float ry = h / 2 > cy ? h - cy : cy;
    const float radius = std::sqrt(rx * rx + ry * ry);
    // The quarter turn's reach about the top left corner.
    const float diagonal = std::sqrt(w * w + h * h);

    // Without lines, step k is filled from where it begins to the far end
    // of the fill, over the steps before it, and the next step is laid over
    // it. Steps that merely met would each cover only part of a pixel their
    // edge crosses, and an anti-aliased render (the screen, or the printed
    // page rasterised) would show the ground through it: a pale line at
    // every such edge. Laid over one another, an edge pixel mixes the two
    // steps' colours alone. A step of the colour of the one before adds
    // nothing, so one colour to the same colour is a single flat fill.
    const auto fillFrom = [&](int k) {
        switch (fillDirection_) {
        case 1: { // left to right
            const float from = x + float(k) * (w / s);
            write(PSSequence().real(from).real(y).real(x + w - from).real(h).op("rectfill"));
            break;
        }
        case 2: // a quarter turn about the top left corner
            write(PSSequence().real(x).real(y + h).op("moveto").real(x).real(y + h).real(diagonal).real(-90)
                      .real(-float(k) * (90 / s)).op("arc closepath fill"));
            break;
        case 3: { // from the outside in
            const float kg = float(k) * (radius / s);
            write(PSSequence().op("gsave"));
            PSFilledOval(x + cx - radius + kg, y + cy - radius + kg, 2 * radius - 2 * kg, 2 * radius - 2 * kg);
            write(PSSequence().op("grestore"));
            break;
        }
        default: // top to bottom; a direction the program does not know fills so too
            write(PSSequence().real(x).real(y).real(w).real(h - float(k) * (h / s)).op("rectfill"));
            break;
        }
    };
    // With lines, step k is one line of its colour across the fill.
    const auto lineOf = [&](int k) {
        switch (fillDirection_) {
        case 1: {
            const float lx = x + fillLineWidth_ / 2 + float(k) * (w / s);
            KNmovelinestroke(lx, y, lx, y + h);
            break;
        }
        case 2: {
            const float a = float(k) * float(-(std::numbers::pi / 2) / double(steps));
            const float ax = x - fillLineWidth_ / 2;
            const float ay = y + h + fillLineWidth_ / 2;
            KNmovelinestroke(ax, ay, ax + diagonal * std::cos(a), ay + diagonal * std::sin(a));
            break;
        }
        case 3: {
            const float kg = float(k) * (radius / s);
            write(PSSequence().op("gsave"));
            PSFramedOval(x + cx - radius + kg, y + cy - radius + kg, 2 * radius - 2 * kg, 2 * radius - 2 * kg);
            write(PSSequence().op("grestore"));
            break;
        }
        default: {
            const float g = h / s;
            const float ly = y + h - g / 2 - float(k) * g;
            KNmovelinestroke(x, ly, x + w, ly);
            break;
        }
        }
    };

    const bool saved = lines && fillDirection_ != 3;
    if (saved)
        write(PSSequence().op("gsave"));
    for (int k = 0; k < steps; ++k) {
        const Color& colour = colors[std::size_t(k)];
        if (!lines && k > 0 && colour == colors[std::size_t(k - 1)])
            continue;
        setColor(colour);
        if (lines)
            lineOf(k);
        else
            fillFrom(k);
    }
    if (saved)
        write(PSSequence().op("grestore"));
    KNnewpath();
}

// Each shape draws its own outline; the base only says so.
void MetaGraphic::drawPath()
{
    qCWarning(lcGraphics, "Each graphic must draw itself in -drawPath MetaGraphic doen't");
}

void MetaGraphic::drawPathAndStroke()
{
    qCWarning(lcGraphics, "Each graphic must draw itself in -drawPathAndStroke MetaGraphic doen't");
}

void MetaGraphic::drawPathAndFill()
{
    qCWarning(lcGraphics, "Each graphic must draw itself in -drawPathAndFill MetaGraphic doen't");
}

} // namespace moldra
