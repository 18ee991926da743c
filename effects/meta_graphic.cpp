// MetaGraphic: the flag words, a new graphic's defaults, the defaults of the
// blocks an archive leaves out, and copying effects between graphics.

#include "effects/meta_graphic.h"

#include "graphics/drawing_support.h"
#include "graphics/graphic_roles.h"
#include "graphics/rectangle.h"

#include "framework/app_kestrin.h"
#include "framework/defaults_helpers.h"
#include "framework/flag_words.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(MetaGraphic, Graphic, 420)

// ----- Flag words ----------------------------------------------------------------

namespace {

constexpr FlagLayout<TyFlags, 16> tyFlagsLayout { {
    MOLDRA_FLAG_FIELD(RESERVED0, 0, 1),
    MOLDRA_FLAG_FIELD(useOutline, 1, 1),
    MOLDRA_FLAG_FIELD(useFill, 2, 1),
    MOLDRA_FLAG_FIELD(useMultiple, 3, 1),
    MOLDRA_FLAG_FIELD(useSkew, 4, 1),
    MOLDRA_FLAG_FIELD(useShadow, 5, 1),
    MOLDRA_FLAG_FIELD(useShadowOffset, 6, 1),
    MOLDRA_FLAG_FIELD(shadowTopCopy, 7, 1),
    MOLDRA_FLAG_FIELD(useKern, 8, 1),
    MOLDRA_FLAG_FIELD(useNeon, 9, 1),
    MOLDRA_FLAG_FIELD(fillIfNeeded, 10, 1),
    MOLDRA_FLAG_FIELD(outlineTopCopy, 11, 1),
    MOLDRA_FLAG_FIELD(fillTopCopy, 12, 1),
    MOLDRA_FLAG_FIELD(RESERVED1, 13, 1),
    MOLDRA_FLAG_FIELD(useDefaultRadius, 14, 1),
    MOLDRA_FLAG_FIELD(autoCenter, 15, 1),
} };
static_assert(flagLayoutFillsWord<std::uint16_t>(tyFlagsLayout));

constexpr FlagLayout<Ty2Flags, 13> ty2FlagsLayout { {
    MOLDRA_FLAG_FIELD(clipWithLines, 0, 1),
    MOLDRA_FLAG_FIELD(fillUnderLines, 1, 1),
    MOLDRA_FLAG_FIELD(mustResizeCache, 2, 1),
    MOLDRA_FLAG_FIELD(mustRedrawCache, 3, 1),
    MOLDRA_FLAG_FIELD(useLittle, 4, 1),
    MOLDRA_FLAG_FIELD(wasResized, 5, 1),
    MOLDRA_FLAG_FIELD(useBgColor, 6, 1),
    MOLDRA_FLAG_FIELD(radiusIsRelative, 7, 1),
    MOLDRA_FLAG_FIELD(dontCache, 8, 1),
    MOLDRA_FLAG_FIELD(dash, 9, 3),
    MOLDRA_FLAG_FIELD(usePattern, 12, 1),
    MOLDRA_FLAG_FIELD(creating, 13, 1),
    MOLDRA_FLAG_FIELD(unused, 14, 2),
} };
static_assert(flagLayoutFillsWord<std::uint16_t>(ty2FlagsLayout));

} // namespace

std::uint16_t TyFlags::word() const { return packFlags<std::uint16_t>(*this, tyFlagsLayout); }
TyFlags TyFlags::fromWord(std::uint16_t w) { return unpackFlags(w, tyFlagsLayout); }
std::uint16_t Ty2Flags::word() const { return packFlags<std::uint16_t>(*this, ty2FlagsLayout); }
Ty2Flags Ty2Flags::fromWord(std::uint16_t w) { return unpackFlags(w, ty2FlagsLayout); }

// ----- Life ------------------------------------------------------------------------

MetaGraphic::MetaGraphic() = default;

MetaGraphic::~MetaGraphic()
{
    freeCache();
}

const ClassInfo* MetaGraphic::plainGraphic() const
{
    return &Rectangle::staticClassInfo();
}

bool MetaGraphic::noSpecialEffects() const
{
    return true;
}

Graphic* MetaGraphic::init()
{
    Graphic::init();
    getDefaultValues();
    // The values the user last chose in the inspectors win over the defaults.
    InspectorControllerRole* controller = inspectorController();
    if (controller) {
        controller->setCurrTYG(this);
        controller->loadValuesIntoTYG(this);
    }
    if (noSpecialEffects()) {
        tyFlags_.useOutline = 1;
    } else {
        tyFlags_.useOutline = 0;
        gFlags_.isFramed = 0;
    }
    ty2Flags_.mustRedrawCache = 0;
    ty2Flags_.mustResizeCache = 0;
    if (controller)
        controller->setInspectorsOf(this);
    return this;
}

void MetaGraphic::getDefaultValues()
{
    freeCache();
    flat_ = 1;
    miterLimit_ = 10;
    xscale_ = 1;
    yscale_ = 1;
    numCopies_ = 4;
    deltaX_ = 1;
    deltaY_ = -1;
    outlineNeonNumber_ = 4;
    numFillSteps_ = 50;
    fillLineWidth_ = 0.15f;
    fillOffset_ = Point(0.3f, 0.25f);
    tyFlags_.fillTopCopy = 1;
    tyFlags_.outlineTopCopy = 1;
    ty2Flags_.dontCache = KNGetDefaultBoolValue(QStringLiteral("Dont_Cache_Graphics"))
        || drawing_detail::zoomAsSet() >= KNGetDefaultFloatValue(QStringLiteral("FastZoomAbove"));
    outWidth_ = KNGetDefaultFloatValue(QStringLiteral("LineWidth"));
    linewidth_ = outWidth_;
    outEndWidth_ = 4;
    xShear_ = 0;
    yShear_ = 1;
    shadX_ = 1;
    shadY_ = 1;
    numRoseCopies_ = 5;
    roseAngle_ = 360;
    radius_ = 100;
    getMetaColors();
}

void MetaGraphic::getMetaColors()
{
    auto colour = [](const char* key) { return KNGetDefaultColorValue(QString::fromLatin1(key)); };
    textColor_ = Color::black();
    bgColor_ = Color::white();
    outColor_ = colour("InitialOutlineColor");
    outEndColor_ = colour("InitialNeonColor");
    fillStartColor_ = colour("InitialFillStartColor");
    fillEndColor_ = colour("InitialFillEndColor");
    fillUnderLineColor_ = Color::white();
    multipleStartColor_ = colour("InitialMultipleStartColor");
    multipleEndColor_ = colour("InitialMultipleEndColor");
    roseStartColor_ = colour("InitialMultipleStartColor");
    roseEndColor_ = colour("InitialMultipleEndColor");
    shadColor_ = colour("InitialShadowColor");
}

void MetaGraphic::getDefaultColors()
{
    if (!tyFlags_.useOutline) {
        outColor_ = Color::black();
        outEndColor_ = Color::white();
    }
    if (!tyFlags_.useFill) {
        fillStartColor_ = Color::black();
        fillEndColor_ = Color::white();
        fillUnderLineColor_ = Color::white();
    }
    if (!tyFlags_.useMultiple) {
        multipleStartColor_ = Color::black();
        multipleEndColor_ = Color::lightGray();
    }
    if (!tyFlags_.useShadow)
        shadColor_ = Color::lightGray();
    if (effect_ != 1) {
        roseStartColor_ = Color::black();
        roseEndColor_ = Color::lightGray();
    }
}

void MetaGraphic::getUnstoredBlockDefaults(bool outline, bool fill, bool multiple, bool shadow, bool rose,
    bool radius)
{
    // Fixed values, never the user's defaults or the inspectors' current
    // values: a file reads the same for everyone. A radial layout divides
    // by the radius, so it must never read back as 0.
    if (outline) {
        outWidth_ = 1;
        outEndWidth_ = 4;
        outStepMethod_ = 0;
        outlineNeonStepMethod_ = 0;
    }
    if (fill) {
        fillMethod_ = 0;
        fillDirection_ = 0;
        fillLineWidth_ = 0.15f;
        fillOffset_ = Point(0.3f, 0.25f);
    }
    if (multiple) {
        multipleStepMethod_ = 0;
        multipleReduction_ = 0;
    }
    if (shadow)
        shadOff_ = 0;
    if (rose)
        roseAngle_ = 360;
    if (radius)
        radius_ = 100;
}

void MetaGraphic::setDrawRect(const Rect& rect)
{
    drawRect_ = rect;
    raiseResize();
}

// ----- Copying effects ---------------------------------------------------------------

void MetaGraphic::takeEffectsFrom(const Graphic* other)
{
    // The flag words carry the look (fill, line cap and join, arrows) but
    // also where the graphic stands and how the page holds it: those stay
    // this graphic's own, or pasting would turn a line over, mirror or hide
    // a graphic, or lock it.
    const GFlags ownFlags = gFlags_;
    const G2Flags ownFlags2 = g2Flags_;
    const bool creating = ty2Flags_.creating;
    const bool ownCacheable = !ty2Flags_.dontCache;
    Graphic::takeEffectsFrom(other);
    gFlags_.selected = ownFlags.selected;
    gFlags_.active = ownFlags.active;
    gFlags_.locked = ownFlags.locked;
    gFlags_.downhill = ownFlags.downhill;
    g2Flags_.rotationSet = ownFlags2.rotationSet;
    g2Flags_.flipH = ownFlags2.flipH;
    g2Flags_.flipV = ownFlags2.flipV;
    g2Flags_.hidden = ownFlags2.hidden;
    g2Flags_.layerNotZero = ownFlags2.layerNotZero;
    g2Flags_.cantMove = ownFlags2.cantMove;
    g2Flags_.lockDrawsMinimum = ownFlags2.lockDrawsMinimum;
    const auto* source = dynamic_cast<const MetaGraphic*>(other);
    if (source) {
        tyFlags_ = source->tyFlags_;
        ty2Flags_ = source->ty2Flags_;
        miterLimit_ = source->miterLimit_;
        flat_ = source->flat_;
        textColor_ = source->textColor_;
        bgColor_ = source->bgColor_;
        numCopies_ = source->number();
        multipleStepMethod_ = source->multipleStepMethod_;
        // In the sign the inspectors show, which both graphics read and
        // take alike whatever they store (a line keeps its offsets negated).
        const float dx = source->deltaX(), dy = source->deltaY();
        changeDeltaX(&dx);
        changeDeltaY(&dy);
        multipleReduction_ = source->multipleReduction_;
        multipleEndColor_ = source->multipleEndColor_;
        multipleStartColor_ = source->multipleStartColor_;
        outStepMethod_ = source->outStepMethod_;
        outlineNeonNumber_ = source->outlineNeonNumber_;
        outlineNeonStepMethod_ = source->outlineNeonStepMethod_;
        outWidth_ = source->outWidth_;
        outEndWidth_ = source->outEndWidth_;
        outColor_ = source->outColor_;
        outEndColor_ = source->outEndColor_;
        fillMethod_ = source->fillMethod_;
        fillDirection_ = source->fillDirection_;
        numFillSteps_ = source->numFillSteps_;
        changeFillOffset(&source->fillOffset_);
        fillLineWidth_ = source->fillLineWidth_;
        fillStartColor_ = source->fillStartColor_;
        fillEndColor_ = source->fillEndColor_;
        fillUnderLineColor_ = source->fillUnderLineColor_;
        changeXShear(&source->xShear_);
        changeYShear(&source->yShear_);
        // In the sign the inspector shows: a path stores its own negated.
        const float shadowX = source->shadX();
        changeShadX(&shadowX);
        changeShadY(&source->shadY_);
        shadColor_ = source->shadColor_;
        shadOff_ = source->shadOff_;
        roseStepMethod_ = source->roseStepMethod_;
        if (source->ty2Flags_.usePattern)
            setPatternNameAndFreeAndAdjust(source->patternName_, true);
        // The picture is this graphic's own; the flags it copied do not
        // describe it.
        ty2Flags_.mustRedrawCache = 0;
        ty2Flags_.creating = creating ? 1 : 0;
        // Whether it keeps a picture is this graphic's too (the preference
        // and zoom it was drawn under), unless it now fills with a pattern.
        setCacheable(ownCacheable);
    }
    ty2Flags_.mustResizeCache = 1;
}

void MetaGraphic::becomeLike(const Graphic* other)
{
    Graphic::becomeLike(other);
    rotation_ = 0;
    g2Flags_.rotationSet = 0;
    xscale_ = 1;
    yscale_ = 1;
    // Unscaled, the outline fills the frame it took over.
    drawRect_ = bounds_;
    raiseResize();
}

} // namespace moldra
