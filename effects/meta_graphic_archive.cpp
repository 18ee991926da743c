// MetaGraphic: the archive, class version 420, and every older layout.
//
// The layout: the Graphic part; the two flag words, one byte a flag (before
// version 300 two 16-bit words laid out from the most significant bit); the
// layout number; the block every graphic stores (draw rectangle, text and
// background colours, scales, offsets and counts); flatness and miter limit
// when they differ from 1 and 10; then one block for each effect that is
// switched on (outline, fill, copies, shadow, and the radius or the rose);
// three spare bytes; the pattern name when the pattern fill is on.
//
// A block that was not stored reads back with fixed class defaults. The first
// spare byte carries the rose step method (older archives hold 0 there).

#include "effects/meta_graphic.h"

#include "framework/bit_order.h"
#include "graphics/finite_geometry.h"

#include "platform/archiver.h"
#include "platform/logging.h"
#include "platform/read_repairs.h"
#include "platform/unarchiver.h"

#include <cmath>
#include <string>

namespace moldra {

namespace {

[[noreturn]] void damagedMetaGraphic(const Unarchiver& coder, const std::string& what)
{
    throw ArchiveError(ArchiveErrorKind::Malformed, "MetaGraphic: " + what, coder.offset());
}

void checkMetaGraphicFinite(const Unarchiver& coder, std::initializer_list<float> values)
{
    for (float v : values)
        if (!std::isfinite(v))
            damagedMetaGraphic(coder, "a value that is not a finite number");
}

void checkCount(const Unarchiver& coder, std::int32_t count)
{
    if (count < 0 || count > kEffectCountArchiveLimit)
        damagedMetaGraphic(coder, "a count out of range: " + std::to_string(count));
}

// The three-bit dash field of a reversed flag word comes back with its own
// bits reversed.
std::uint16_t reverseThreeBits(std::uint16_t v)
{
    return std::uint16_t(((v & 1) << 2) | (v & 2) | ((v >> 2) & 1));
}

using C = unsigned char;

} // namespace

int MetaGraphic::versionForStream(const Unarchiver& coder) const
{
    if (auto own = coder.versionForClassName(className()))
        return *own;
    if (auto graphic = coder.versionForClassName("Graphic"))
        return *graphic;
    return 420;
}

void MetaGraphic::encodeWithCoder(Archiver& coder) const
{
    // The Graphic part records whether the miter limit and flatness follow.
    auto* self = const_cast<MetaGraphic*>(this);
    self->g2Flags_.hasMiter = miterLimit_ != 10;
    self->g2Flags_.hasFlat = flat_ != 1;
    Graphic::encodeWithCoder(coder);
    writeinfo(coder);
}

void MetaGraphic::writeinfo(Archiver& coder) const
{
    const std::uint16_t t = tyFlags_.word();
    auto bit = [t](int i) { return C((t >> i) & 1); };
    coder.encodeValuesOfObjCTypes("CCCCCCCCCCCCCCCC", bit(0), bit(1), bit(2), bit(3), bit(4), bit(5), bit(6), bit(7),
        bit(8), bit(9), bit(10), bit(11), bit(12), bit(13), bit(14), bit(15));
    const Ty2Flags& f = ty2Flags_;
    coder.encodeValuesOfObjCTypes("CCCCCCCCCICC", C(f.clipWithLines), C(f.fillUnderLines), C(f.mustResizeCache),
        C(f.mustRedrawCache), C(f.useLittle), C(f.wasResized), C(f.useBgColor), C(f.radiusIsRelative), C(f.dontCache),
        std::uint32_t(f.dash), C(f.usePattern), C(f.creating));
    coder.encodeValuesOfObjCTypes("i", effect_);

    coder.encodeRect(drawRect_);
    coder.encodeColor(textColor_);
    coder.encodeColor(bgColor_);
    coder.encodeValuesOfObjCTypes("ffffffffff", xscale_, yscale_, deltaX_, deltaY_, shadX_, shadY_, xShear_, yShear_,
        translate_.x, translate_.y);
    coder.encodeValuesOfObjCTypes("iiii", numCopies_, outlineNeonNumber_, numFillSteps_, numRoseCopies_);
    if (flat_ != 1)
        coder.encodeValuesOfObjCTypes("f", flat_);
    if (miterLimit_ != 10)
        coder.encodeValuesOfObjCTypes("f", miterLimit_);

    if (tyFlags_.useOutline) {
        coder.encodeValuesOfObjCTypes("ffii", outWidth_, outEndWidth_, outStepMethod_, outlineNeonStepMethod_);
        coder.encodeColor(outColor_);
        coder.encodeColor(outEndColor_);
    }
    if (tyFlags_.useFill) {
        coder.encodeValuesOfObjCTypes("iifff", fillMethod_, fillDirection_, fillLineWidth_, fillOffset_.x,
            fillOffset_.y);
        coder.encodeColor(fillStartColor_);
        coder.encodeColor(fillEndColor_);
        coder.encodeColor(fillUnderLineColor_);
    }
    if (tyFlags_.useMultiple) {
        coder.encodeValuesOfObjCTypes("if", multipleStepMethod_, multipleReduction_);
        coder.encodeColor(multipleStartColor_);
        coder.encodeColor(multipleEndColor_);
    }
    if (tyFlags_.useShadow) {
        coder.encodeValuesOfObjCTypes("f", shadOff_);
        coder.encodeColor(shadColor_);
    }
    if (isRadialEffect()) {
        coder.encodeValuesOfObjCTypes("f", radius_);
    } else if (effect_ == 1) {
        coder.encodeValuesOfObjCTypes("f", roseAngle_);
        coder.encodeColor(roseStartColor_);
        coder.encodeColor(roseEndColor_);
    }
    // The spare bytes; the first keeps the rose step method, which the
    // other step methods' blocks would otherwise leave alone in the archive.
    const auto roseMethod = static_cast<signed char>(roseStepMethod_ >= 0 && roseStepMethod_ <= 127 ? roseStepMethod_ : 0);
    coder.encodeValuesOfObjCTypes("cc", roseMethod, static_cast<signed char>(0));
    coder.encodeValuesOfObjCTypes("c", static_cast<signed char>(0));
    if (ty2Flags_.usePattern)
        coder.encodeValuesOfObjCTypes("*", patternName_);
}

void MetaGraphic::initWithCoder(Unarchiver& coder)
{
    const std::optional<int> metaVersion = coder.versionForClassName("MetaGraphic");
    Graphic::initWithCoder(coder);
    readinfo(coder);
    ty2Flags_.mustResizeCache = 1;
    // Files of versions 301 to 400 stored a top-to-bottom fill with its
    // colours the other way round.
    const int mv = metaVersion.value_or(420);
    if (mv >= 301 && mv <= 400 && tyFlags_.useFill && fillDirection_ == 0)
        std::swap(fillStartColor_, fillEndColor_);
}

void MetaGraphic::readinfo(Unarchiver& coder)
{
    const int v = versionForStream(coder);

    if (v <= 299) {
        std::int16_t first, second;
        std::int32_t effect;
        coder.decodeValuesOfObjCTypes("ssi", first, second, effect);
        tyFlags_ = TyFlags::fromWord(KNSwapShortBitFields(std::uint16_t(first)));
        ty2Flags_ = Ty2Flags::fromWord(KNSwapShortBitFields(std::uint16_t(second)));
        ty2Flags_.dash = reverseThreeBits(ty2Flags_.dash);
        effect_ = effect;
    } else {
        C b[16];
        coder.decodeValuesOfObjCTypes("CCCCCCCCCCCCCCCC", b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9],
            b[10], b[11], b[12], b[13], b[14], b[15]);
        std::uint16_t t = 0;
        for (int i = 0; i < 16; ++i)
            t = std::uint16_t(t | (b[i] & 1) << i);
        tyFlags_ = TyFlags::fromWord(t);
        C f[8], dontCache, usePattern, creating;
        std::uint32_t dash;
        coder.decodeValuesOfObjCTypes("CCCCCCCCCICC", f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], dontCache, dash,
            usePattern, creating);
        std::uint16_t t2 = 0;
        for (int i = 0; i < 8; ++i)
            t2 = std::uint16_t(t2 | (f[i] & 1) << i);
        ty2Flags_ = Ty2Flags::fromWord(t2);
        ty2Flags_.dontCache = dontCache & 1;
        ty2Flags_.dash = std::uint16_t(dash & 7);
        ty2Flags_.usePattern = usePattern & 1;
        ty2Flags_.creating = creating & 1;
        coder.decodeValuesOfObjCTypes("i", effect_);
    }

    auto readColor = [&coder, v]() {
        if (v > 399)
            return coder.decodeColor().value_or(Color::black());
        return coder.decodeLegacyColor();
    };

    // The block every graphic stores.
    drawRect_ = coder.decodeRect();
    checkMetaGraphicFinite(coder, { drawRect_.origin.x, drawRect_.origin.y, drawRect_.size.width, drawRect_.size.height });
    if (v == 2 || v == 3) {
        drawRect_.origin = Point(bounds_.midX() - drawRect_.size.width / 2, bounds_.midY() - drawRect_.size.height / 2);
    }
    textColor_ = readColor();
    bgColor_ = readColor();
    coder.decodeValuesOfObjCTypes("ffffffffff", xscale_, yscale_, deltaX_, deltaY_, shadX_, shadY_, xShear_, yShear_,
        translate_.x, translate_.y);
    checkMetaGraphicFinite(coder, { xscale_, yscale_, deltaX_, deltaY_, shadX_, shadY_, xShear_, yShear_, translate_.x,
                           translate_.y });
    if (v <= 399)
        deltaY_ = -deltaY_;
    coder.decodeValuesOfObjCTypes("iiii", numCopies_, outlineNeonNumber_, numFillSteps_, numRoseCopies_);
    for (std::int32_t count : { numCopies_, outlineNeonNumber_, numFillSteps_, numRoseCopies_ })
        checkCount(coder, count);

    flat_ = 1;
    miterLimit_ = 10;
    if (g2Flags_.hasFlat)
        coder.decodeValuesOfObjCTypes("f", flat_);
    if (g2Flags_.hasMiter)
        coder.decodeValuesOfObjCTypes("f", miterLimit_);
    checkMetaGraphicFinite(coder, { flat_, miterLimit_ });
    if (miterLimit_ == 0)
        miterLimit_ = 10;

    const bool isRadial = isRadialEffect();
    getUnstoredBlockDefaults(!tyFlags_.useOutline, !tyFlags_.useFill, !tyFlags_.useMultiple, !tyFlags_.useShadow,
        effect_ != 1, !isRadial);

    if (tyFlags_.useOutline) {
        coder.decodeValuesOfObjCTypes("ffii", outWidth_, outEndWidth_, outStepMethod_, outlineNeonStepMethod_);
        checkMetaGraphicFinite(coder, { outWidth_, outEndWidth_ });
        outColor_ = readColor();
        outEndColor_ = readColor();
    }
    if (tyFlags_.useFill) {
        coder.decodeValuesOfObjCTypes("iifff", fillMethod_, fillDirection_, fillLineWidth_, fillOffset_.x,
            fillOffset_.y);
        checkMetaGraphicFinite(coder, { fillLineWidth_, fillOffset_.x, fillOffset_.y });
        fillStartColor_ = readColor();
        fillEndColor_ = readColor();
        fillUnderLineColor_ = readColor();
    }
    if (tyFlags_.useMultiple) {
        coder.decodeValuesOfObjCTypes("if", multipleStepMethod_, multipleReduction_);
        checkMetaGraphicFinite(coder, { multipleReduction_ });
        multipleStartColor_ = readColor();
        multipleEndColor_ = readColor();
    }
    if (tyFlags_.useShadow) {
        coder.decodeValuesOfObjCTypes("f", shadOff_);
        checkMetaGraphicFinite(coder, { shadOff_ });
        shadColor_ = readColor();
    }
    if (isRadial) {
        coder.decodeValuesOfObjCTypes("f", radius_);
        checkMetaGraphicFinite(coder, { radius_ });
    } else if (effect_ == 1) {
        coder.decodeValuesOfObjCTypes("f", roseAngle_);
        checkMetaGraphicFinite(coder, { roseAngle_ });
        roseStartColor_ = readColor();
        roseEndColor_ = readColor();
    }
    signed char spare0, spare1, spare2;
    coder.decodeValuesOfObjCTypes("cc", spare0, spare1);
    coder.decodeValuesOfObjCTypes("c", spare2);
    roseStepMethod_ = spare0;
    patternName_.reset();
    if (ty2Flags_.usePattern)
        coder.decodeValuesOfObjCTypes("*", patternName_);

    getDefaultColors();
    repairReadValues();
}

void MetaGraphic::repairReadValues()
{
    // Finite but beyond anything that can be drawn (a shear of 1e30 costs
    // the server its whole time limit on every render): held to the ranges
    // the setters keep, as the plain graphic's geometry is.
    bool damagedMetaGraphic = false;
    drawRect_ = finiteRect(drawRect_, damagedMetaGraphic);
    xscale_ = finiteScale(xscale_, damagedMetaGraphic);
    yscale_ = finiteScale(yscale_, damagedMetaGraphic);
    for (float* length : { &deltaX_, &deltaY_, &shadX_, &shadY_, &translate_.x, &translate_.y, &outWidth_,
             &outEndWidth_, &fillLineWidth_, &fillOffset_.x, &fillOffset_.y, &shadOff_, &radius_, &flat_,
             &miterLimit_ })
        *length = finiteWithin(*length, kLargestEffectLength, 0.0f, damagedMetaGraphic);
    for (float* factor : { &xShear_, &yShear_, &multipleReduction_ })
        *factor = finiteWithin(*factor, kLargestEffectFactor, 0.0f, damagedMetaGraphic);
    roseAngle_ = finiteWithin(roseAngle_, kLargestEffectAngle, 0.0f, damagedMetaGraphic);
    if (damagedMetaGraphic)
        reportDamagedGeometry(*this);
    // A layout this program does not know would be kept and written back.
    if (effectIsLayout() && (effect_ < 0 || effect_ > kLastEffectLayout)) {
        qCWarning(lcGraphicFiles, "%s: layout %d is out of range; the plain layout is used", className().c_str(),
            int(effect_));
        effect_ = 0;
        ReadRepairs::note(this, RepairKind::Layout);
    }
}

} // namespace moldra
