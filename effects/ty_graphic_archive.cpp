// TYGraphic: the archive (class version 420), the layout of versions below
// 400, and the earlier product's Super Text record (its image files and the
// legacy graphic that embeds one).
//
// Version 420, after the effect graphic's archive: the text and the font's
// name as string objects, the point size ("f"), and when kerning is on one
// "f" per 16-bit unit of the text. Below 400: "fiii" (size, two unused
// integers, text length m), m bytes of 8-bit text, "iii" (font traits,
// weight, family-name length k), k bytes of family name, and m kerning
// values when kerning is on.
//
// Every length read sizes nothing before it is checked against what is left
// in the stream, and a record that does not hold up is an ArchiveError, the
// archiver's typed error.

#include "effects/ty_graphic.h"

#include "framework/defaults_helpers.h"
#include "graphics/finite_geometry.h"

#include "platform/alert.h"
#include "platform/archiver.h"
#include "platform/files.h"
#include "platform/logging.h"
#include "platform/ps_encoding.h"
#include "platform/read_repairs.h"
#include "platform/string_table.h"
#include "platform/unarchiver.h"
#include "effects/meta_graphic_support.h"

#include <cmath>
#include <string>

namespace moldra {

namespace {

[[noreturn]] void damagedTyGraphic(const Unarchiver& coder, const std::string& what)
{
    throw ArchiveError(ArchiveErrorKind::Malformed, "TYGraphic: " + what, coder.offset());
}

void checkTyGraphicFinite(const Unarchiver& coder, std::initializer_list<float> values)
{
    for (float v : values)
        if (!std::isfinite(v))
            damagedTyGraphic(coder, "a value that is not a finite number");
}

std::int32_t checkedCount(const Unarchiver& coder, std::int32_t count)
{
    if (count < 0 || count > kEffectCountArchiveLimit)
        damagedTyGraphic(coder, "a count out of range: " + std::to_string(count));
    return count;
}

// `count` kerning values as one "f" array, each held within the largest
// length an effect keeps (`repaired` set where one is not): a text's kerns
// add up to its width, and a few huge ones would make it no finite number,
// which the graphic would then save and could not read back.
std::vector<float> readKerns(Unarchiver& coder, std::size_t count, bool& repaired)
{
    std::vector<float> kerns;
    coder.decodeArrayOfObjCType("f", count, kerns);
    for (float& v : kerns) {
        if (!std::isfinite(v))
            damagedTyGraphic(coder, "a kerning value that is not a finite number");
        v = finiteWithin(v, kLargestEffectLength, 0.0f, repaired);
    }
    return kerns;
}

// The standard font of a family with the traits (1 italic, 2 bold) and the
// weight nearest to the one asked for; none when the family has no face of
// that slant. A PostScript name stands for its own family.
std::optional<Font> fontOfFamily(const QString& family, std::int32_t traits, std::int32_t weight, float size)
{
    QString familyName = family;
    if (const StandardFont* named = findStandardFont(family))
        familyName = QString::fromLatin1(named->familyName);
    const bool italic = traits & 1;
    const int wanted = (traits & 2) ? 9 : (weight > 0 ? weight : 5);
    const StandardFont* best = nullptr;
    for (const StandardFont& f : standardFonts()) {
        if (familyName != QLatin1String(f.familyName) || f.italic != italic)
            continue;
        if (!best || std::abs(f.weight - wanted) < std::abs(best->weight - wanted))
            best = &f;
    }
    if (!best)
        return std::nullopt;
    return Font::fontWithNameSize(QString::fromLatin1(best->postScriptName), size);
}

Font userFontOfSize(float size)
{
    return Font::fontWithNameSize(u"Helvetica", size).value_or(Font());
}

Color grey(float white)
{
    return Color::calibratedWhite(white, 1);
}

bool flag(signed char c)
{
    return c != 0;
}

// A point size read from a file, held to what a Super Text takes.
float pointSizeRead(float size, bool& damagedTyGraphic)
{
    const float held = TYGraphic::heldPointSize(size);
    if (held != size)
        damagedTyGraphic = true;
    return held;
}

} // namespace

// ----- Archive ----------------------------------------------------------------------------

void TYGraphic::encodeWithCoder(Archiver& coder) const
{
    auto* self = const_cast<TYGraphic*>(this);
    if (!kernArray_)
        self->tyFlags_.useKern = 0;
    MetaGraphic::encodeWithCoder(coder);
    coder.encodeString(string_.isNull() ? QString(u""_qs) : string_);
    coder.encodeString(font_.fontName());
    coder.encodeValuesOfObjCTypes("f", float(font_.pointSize()));
    if (tyFlags_.useKern) {
        // Exactly one value per 16-bit unit of the text, as the reader expects.
        std::vector<float> kerns = *kernArray_;
        kerns.resize(std::size_t(string_.size()), 0.0f);
        coder.encodeArrayOfObjCType("f", kerns.size(), kerns.data());
    }
}

void TYGraphic::initWithCoder(Unarchiver& coder)
{
    MetaGraphic::initWithCoder(coder);
    const int version = coder.versionForClassName("TYGraphic").value_or(420);
    bool damagedTyGraphic = false;
    if (version >= 400) {
        const QString text = coder.decodeString();
        const QString fontName = coder.decodeString();
        float size = 0;
        coder.decodeValuesOfObjCTypes("f", size);
        checkTyGraphicFinite(coder, { size });
        size = pointSizeRead(size, damagedTyGraphic);
        string_ = text.isNull() ? QString() : text;
        std::optional<Font> font;
        if (tyFlags_.RESERVED0 && !note_.isEmpty())
            font = Font::fontWithNameSize(note_, size);
        if (!font)
            font = Font::fontWithNameSize(fontName, size);
        if (!font) {
            qCWarning(lcGraphicFiles, "%s: font not found, using your default font", qUtf8Printable(fontName));
            if (note_.isEmpty()) {
                note_ = fontName;
                tyFlags_.RESERVED0 = 1;
            }
            font = userFontOfSize(size);
        }
        font_ = *font;
        kernArray_.reset();
        if (tyFlags_.useKern)
            kernArray_ = readKerns(coder, std::size_t(string_.size()), damagedTyGraphic);
    } else {
        float size = 0;
        std::int32_t unused1 = 0, unused2 = 0, length = 0;
        coder.decodeValuesOfObjCTypes("fiii", size, unused1, unused2, length);
        checkTyGraphicFinite(coder, { size });
        size = pointSizeRead(size, damagedTyGraphic);
        string_ = decodeText(PSEncoding::NextStep, effects_detail::readBytes(coder, length));
        std::int32_t traits = 0, weight = 0, familyLength = 0;
        coder.decodeValuesOfObjCTypes("iii", traits, weight, familyLength);
        const QString family = QString::fromLatin1(effects_detail::readBytes(coder, familyLength));
        std::optional<Font> font = fontOfFamily(family, traits, weight, size);
        if (!font) {
            font = userFontOfSize(size);
            qCWarning(lcGraphicFiles, "Requested font in family '%s' not available, using '%s'\n",
                qUtf8Printable(family), qUtf8Printable(font->fontName()));
        }
        font_ = *font;
        kernArray_.reset();
        if (tyFlags_.useKern)
            kernArray_ = readKerns(coder, std::size_t(length), damagedTyGraphic);
        if (version <= 309) {
            reestablishVars();
            getDrawRectFromScratch();
        }
    }
    // The array is the text's length from here on, whatever the stream held.
    if (kernArray_)
        kernArray_->resize(std::size_t(string_.size()), 0.0f);
    if (string_.isEmpty())
        kernArray_.reset();
    if (std::fabs(radius_) > largestRadius) {
        radius_ = std::copysign(largestRadius, radius_);
        damagedTyGraphic = true;
    }
    if (damagedTyGraphic)
        reportDamagedGeometry(*this);
    reestablishVars();
    getReadyToDisplay();
}

// ----- The earlier product's record ---------------------------------------------------------------

void TYGraphic::readFontOfFamily(const QByteArray& familyBytes, std::int32_t traits, std::int32_t weight, float size,
    bool alertWhenMissing)
{
    const QString family = QString::fromLatin1(familyBytes);
    std::optional<Font> font = fontOfFamily(family, traits, weight, size);
    if (!font) {
        if (alertWhenMissing) {
            auto text = [](const char* s) { return localizedString(QStringLiteral("kestrinLib"), QString::fromLatin1(s)); };
            runAlert(text("Fonts"), text("Font was not found, using Times-Roman..."), text("Ok"));
        }
        font = fontOfFamily(QStringLiteral("Times-Roman"), traits, weight, size);
        if (!font)
            font = Font::fontWithNameSize(u"Times-Roman", size);
    }
    font_ = font.value_or(Font());
}

void TYGraphic::readTYGinfo(Unarchiver& reader)
{
    float xPercent = 0, yPercent = 0;
    std::int32_t innerLength = 0;
    reader.decodeValuesOfObjCTypes("ffi", xPercent, yPercent, innerLength);
    checkTyGraphicFinite(reader, { xPercent, yPercent });
    if (xPercent == 0 || yPercent == 0)
        damagedTyGraphic(reader, "a scale of 0");
    bool repaired = false;
    xscale_ = finiteScale(xPercent / 100, repaired);
    yscale_ = finiteScale(yPercent / 100, repaired);
    const QByteArray innerBytes = effects_detail::readBytes(reader, innerLength);
    Unarchiver inner(innerBytes);

    float rotation = 0, size = 0, textGrey = 0, backGrey = 0;
    std::int32_t unused1 = 0, unused2 = 0, layout = 0, length = 0;
    inner.decodeValuesOfObjCTypes("ffffiiii", rotation, size, textGrey, backGrey, unused1, unused2, layout, length);
    checkTyGraphicFinite(inner, { rotation, size, textGrey, backGrey });
    rotation_ = -rotation;
    g2Flags_.rotationSet = rotation_ != 0;
    if (layout < Straight || layout > OuterArc) {
        qCWarning(lcGraphicFiles, "Super Text record: layout %d is out of range; the straight layout is used", int(layout));
        ReadRepairs::note(this, RepairKind::Layout);
    }
    effect_ = std::clamp(layout, int(Straight), int(OuterArc));
    if (backGrey != 1.0f) {
        ty2Flags_.useBgColor = 1;
        bgColor_ = grey(backGrey);
    }
    textColor_ = grey(textGrey);
    string_ = decodeText(PSEncoding::NextStep, effects_detail::readBytes(inner, length));

    std::int32_t traits = 0, weight = 0, familyLength = 0;
    inner.decodeValuesOfObjCTypes("iii", traits, weight, familyLength);
    readFontOfFamily(effects_detail::readBytes(inner, familyLength), traits, weight, pointSizeRead(size, repaired), true);
    reestablishVars();

    signed char kernOn = 0;
    std::int32_t kernCount = 0;
    inner.decodeValuesOfObjCTypes("ci", kernOn, kernCount);
    kernArray_.reset();
    tyFlags_.useKern = 0;
    if (kernOn) {
        // The count need not be the text's length: the array is, and the
        // values beyond the text are read and dropped.
        inner.checkCount(kernCount, effects_detail::valueRecordBytes(4));
        tyFlags_.useKern = 1;
        std::vector<float> kerns(std::size_t(string_.size()), 0.0f);
        for (std::int32_t i = 0; i < kernCount; ++i) {
            float v = 0;
            inner.decodeValuesOfObjCTypes("f", v);
            checkTyGraphicFinite(inner, { v });
            if (std::size_t(i) < kerns.size())
                kerns[std::size_t(i)] = finiteWithin(v, kLargestEffectLength, 0.0f, repaired);
        }
        if (!kerns.empty())
            kernArray_ = std::move(kerns);
    }

    float outGrey = 0, fillStart = 0, fillEnd = 0, outlineWidth = 0, lineWidth = 0;
    signed char useFill = 0, useOutline = 0, topCopy = 0, clipLines = 0;
    std::int32_t direction = 0, steps = 0;
    inner.decodeValuesOfObjCTypes("fffffcccc" "ii", outGrey, fillStart, fillEnd, outlineWidth, lineWidth, useFill,
        useOutline, topCopy, clipLines, direction, steps);
    checkTyGraphicFinite(inner, { outGrey, fillStart, fillEnd, outlineWidth, lineWidth });
    outColor_ = grey(outGrey);
    fillStartColor_ = grey(fillStart);
    fillEndColor_ = grey(fillEnd);
    outWidth_ = outlineWidth;
    fillLineWidth_ = lineWidth;
    tyFlags_.useFill = flag(useFill);
    tyFlags_.useOutline = flag(useOutline);
    tyFlags_.outlineTopCopy = flag(topCopy);
    tyFlags_.fillTopCopy = flag(topCopy);
    ty2Flags_.clipWithLines = flag(clipLines);
    fillDirection_ = direction;
    numFillSteps_ = checkedCount(inner, steps);
    fillUnderLineColor_ = Color::white();
    ty2Flags_.fillUnderLines = 1;
    if (!tyFlags_.useFill && tyFlags_.useOutline)
        tyFlags_.fillIfNeeded = 1;

    signed char useMultiple = 0;
    float multipleStart = 0, multipleEnd = 0, dx = 0, dy = 0;
    std::int32_t copies = 0;
    inner.decodeValuesOfObjCTypes("cffffi", useMultiple, multipleStart, multipleEnd, dx, dy, copies);
    checkTyGraphicFinite(inner, { multipleStart, multipleEnd, dx, dy });
    tyFlags_.useMultiple = flag(useMultiple);
    multipleStartColor_ = grey(multipleStart);
    multipleEndColor_ = grey(multipleEnd);
    deltaX_ = dx / xscale_;
    deltaY_ = -dy / yscale_;
    numCopies_ = checkedCount(inner, copies);

    float shadowGrey = 0, shadowX = 0, shadowY = 0, shadowOffset = 0;
    signed char useShadow = 0, useShadowOffset = 0;
    inner.decodeValuesOfObjCTypes("ffffcc", shadowGrey, shadowX, shadowY, shadowOffset, useShadow, useShadowOffset);
    checkTyGraphicFinite(inner, { shadowGrey, shadowX, shadowY, shadowOffset });
    shadColor_ = grey(shadowGrey);
    shadX_ = -shadowX;
    shadY_ = shadowY;
    shadOff_ = shadowOffset;
    tyFlags_.useShadow = flag(useShadow);
    tyFlags_.useShadowOffset = flag(useShadowOffset);
    tyFlags_.shadowTopCopy = 1;

    signed char useSkew = 0;
    float xShear = 0, yShear = 0;
    inner.decodeValuesOfObjCTypes("cff", useSkew, xShear, yShear);
    checkTyGraphicFinite(inner, { xShear, yShear });
    tyFlags_.useSkew = flag(useSkew);
    xShear_ = xShear;
    yShear_ = yShear;

    signed char autoCenter = 0, defaultRadius = 0;
    float radius = 0;
    inner.decodeValuesOfObjCTypes("ccf", autoCenter, defaultRadius, radius);
    checkTyGraphicFinite(inner, { radius });
    tyFlags_.autoCenter = flag(autoCenter);
    tyFlags_.useDefaultRadius = flag(defaultRadius);
    radius_ = finiteWithin(radius, largestRadius, 0.0f, repaired);

    std::int32_t roseCopies = 0;
    float roseStart = 0, roseEnd = 0, roseAngle = 0;
    inner.decodeValuesOfObjCTypes("ifff", roseCopies, roseStart, roseEnd, roseAngle);
    checkTyGraphicFinite(inner, { roseStart, roseEnd, roseAngle });
    numRoseCopies_ = checkedCount(inner, roseCopies);
    roseStartColor_ = grey(roseStart);
    roseEndColor_ = grey(roseEnd);
    roseAngle_ = roseAngle;
    // Numbers beyond what can be drawn are held to the ranges the setters
    // keep: derived from them, sizes and radii stay finite, and the graphic
    // saves as it reads back.
    repairReadValues();
    if (repaired)
        reportDamagedGeometry(*this);

    getDrawRectFromScratch();
    getCopyRect();
    bounds_.size = copyRect_.size;
    drawRect_ = bounds_;
    recalcOuterBounds();
    getReadyToDisplay();
}

std::shared_ptr<TYGraphic> TYGraphic::newTYGfromTYImageDataAt(const QByteArray& data, Point at)
{
    auto graphic = std::make_shared<TYGraphic>();
    graphic->init();
    try {
        Unarchiver reader(data);
        std::int32_t fileVersion = 0;
        reader.decodeValuesOfObjCTypes("i", fileVersion);
        if (fileVersion > 1) {
            qCWarning(lcGraphicFiles, "Super Text image file of version %d refused", int(fileVersion));
            return nullptr;
        }
        graphic->readTYGinfo(reader);
    } catch (const ArchiveError& error) {
        qCWarning(lcGraphicFiles, "Super Text image file not read: %s", error.what());
        return nullptr;
    }
    graphic->centerAt(at);
    return graphic;
}

std::shared_ptr<TYGraphic> TYGraphic::newTYGfromTYImageFileAt(const QString& path, Point at)
{
    // An image file holds one line of text and its settings.
    constexpr qint64 largestImageFile = 16 * 1024 * 1024;
    const RegularFileRead file = readRegularFile(path, largestImageFile);
    if (!file.ok())
        return nullptr;
    return newTYGfromTYImageDataAt(file.data, at);
}

std::shared_ptr<TYGraphic> TYGraphic::newFromTyphraGraphic(const QByteArray& bytes, int length, float, float)
{
    if (length < 0 || length > bytes.size())
        throw ArchiveError(ArchiveErrorKind::BadLength, "TYGraphic: a legacy record longer than its bytes");
    auto graphic = std::make_shared<TYGraphic>();
    graphic->init();
    Unarchiver reader(bytes.left(length));
    graphic->readTYGinfo(reader);
    return graphic;
}

} // namespace moldra
