// TYGraphic: fields, a new graphic's set-up, the text and its encoding, the
// font, the text colour and the kerning array.

#include "effects/ty_graphic.h"

#include "framework/defaults_helpers.h"
#include "framework/font_manager.h"

#include "graphics/graphic_roles.h"

#include "platform/accessors.h"
#include "platform/cursor.h"
#include "platform/logging.h"
#include "platform/ps_encoding.h"
#include "platform/rich_text.h"
#include "platform/string_table.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace moldra {

// The font size as the Super Text inspector's undo record reads and sets it.
MOLDRA_DEFINE_CLASS(TYGraphic, MetaGraphic, 420,
    registerGetter<TYGraphic>(info, "fontSizePtr", &TYGraphic::fontSize);
    registerSetter<TYGraphic>(info, "getNewFontSize:", &TYGraphic::getNewFontSize);)

TYGraphic::TYGraphic() = default;

TYGraphic::~TYGraphic()
{
    // The field editor belongs to the window; it only stops answering to us.
    if (fe_)
        resignFieldEditor();
}

// ----- Set-up and identity ---------------------------------------------------------

Graphic* TYGraphic::init()
{
    MetaGraphic::init();
    if (noSpecialEffects() && !tyFlags_.useNeon) {
        tyFlags_.useOutline = 0;
        gFlags_.isFramed = 0;
    }
    tyFlags_.useDefaultRadius = 1;
    // The font panel's font; the user's Super Text font (Graphic::font)
    // until the user chose one.
    setFont(FontManager::shared()->fontForNewText(Graphic::font()));
    return this;
}

bool TYGraphic::noSpecialEffects() const
{
    return !tyFlags_.useFill && !tyFlags_.useMultiple && !tyFlags_.useSkew && !tyFlags_.useShadow
        && textColor_ == Color::black();
}

void TYGraphic::setInitialBounds()
{
    bounds_.size = Size(48, 24);
}

const ClassInfo* TYGraphic::plainGraphic() const
{
    // The paragraph text, once it exists.
    const ClassInfo* text = ClassRegistry::find("TextGraphic");
    return text && text->canCreate() ? text : nullptr;
}

const GraphicCursor* TYGraphic::cursor() const
{
    return &Cursor::IBeamCursor();
}

QString TYGraphic::title() const
{
    return localizedString(QStringLiteral("kestrinLib"), QStringLiteral("Super Text"));
}

bool TYGraphic::pictureMayBePaintedHere() const
{
    // Measured against the server's picture, pixels more than 32 levels
    // off at 100 % ("Moldra", Times-Bold 28): shown letters 0 % in the
    // straight layout and the rose, 0.1-0.5 % in the radial layouts (their
    // glyphs turned), 0.2 % with letters outside the font's encoding.
    // Its shown letters with a shadow, a skew, a flip across or upside down
    // are within the tolerance where pictureTextMayBePaintedHere says.
    // Scaled, it draws its letters at the scaled size, mostly a size of a
    // fraction of a point: Helvetica 27 and 18 scaled by 0.8, Times-Bold 28
    // by 0.8, Courier 30 by 0.7 and Times-Roman 40 by 1.5 at most 0.37 % at
    // 100-1012.5 % (Helvetica was 3.1 % and 4.5 % before glyphs of straight
    // lines alone were inked as the server inks them); at every zoom a
    // picture's text is painted at too (pictureTextMayBePaintedHere).
    //
    // Filled as paths (charpath, fill if needed) its letters are the
    // server's outlines filled sample by sample as it fills them
    // (PSPaintInterpreter::charPath): "Moldra" in Times-Bold 28 (five
    // layouts) 0-0.1 % at 50-675 %. Upside down or scaled, in Times-Bold
    // 28 (five layouts), Helvetica 18 and Courier 24 (straight and the
    // rose), at every zoom their picture paints its text here, worst of
    // the nine: upside down 0.09 %, scaled by 0.8 0.37 % and by 1.5
    // 0.58 %. Outlined: see pictureMayBePaintedAt; scaled, outlined letters
    // were 1.1-5.4 % off at 75-450 % (Courier 24 by 0.8 at 200 %, a stroke
    // 2.4 pixels wide, 5.3 %), the server's.
    //
    // Filled with a pattern (its tile's PostScript is the server's
    // prologue's), the server's. Filled with steps clipped to the letters:
    // see pictureMayBePaintedAt; with lines stroked in place of the steps,
    // lines along an axis were 2-17 % off at 675 % and 800 % (Courier 24
    // and Times-Bold 28 straight), the server's.
    const bool scaled = xscale_ != 1 || yscale_ != 1;
    const bool fillNotPainted = tyFlags_.useFill && (ty2Flags_.usePattern || ty2Flags_.clipWithLines);
    return !fillNotPainted && !(tyFlags_.useOutline && scaled);
}

bool TYGraphic::pictureMayBePaintedAt(float zoom) const
{
    // Outlined letters (a stroke along their outlines, sampled as the
    // server samples it: PSPaintInterpreter::stroke), measured on "Moldra"
    // in Times-Bold 28, Helvetica 18 and Courier 24, in the five layouts
    // and, straight and in the rose, flipped across and upside down, at
    // every menu zoom: pixels more than 32 levels off the server's
    // picture, worst of those pictures. Where the stroke's width is not a
    // whole number of samples the interpreter refuses it anyway
    // (glyphStrokeKeepsToServer); the zooms below are those where every
    // measured width it takes kept to the tolerance.
    //
    // At 1.5 points or more: 50 % at most 0.70 %, 100 % 0.86 % (1.75 to 6
    // points 0.88 %), 150 % 0.55 % but flipped across 1.35 %, 200 % 0.35 %,
    // 400 % 0.63 %, 450 % 0.65 %, 800 % 0.35 %. At 300 % the server's
    // (Times-Bold straight flipped across 1.48 %, 2 points in the full
    // circle 1.16 %, Courier along the outer arc 3 points 1.05 %).
    //
    // Thinner outlines run along the letters' curves over fewer samples,
    // so a chord's row off weighs more. A point wide (the inspector's
    // default): at 100 % Courier in the rose 1.39 %, 125 % 1.29 %, 300 %
    // 1.53 %, 450 % 1.13 %; kept to it at 50 % (0.58 %), 75 % (0.26 %, but
    // flipped across 2.46 %), 200 % (0.78 %), 675 % (0.61 %) and 800 %
    // (0.37 %). Under a point the server's at every zoom: half a point was
    // 1.28 % at 100 % (Courier, rose), 1.07 % at 150 %, 2.13 % at 200 %
    // (Helvetica, full circle), 1.35 % at 400 %, 1.31 % at 800 % (outer
    // arc), and at 50, 75 and 675 % falls between whole samples.
    //
    // Filled with steps clipped to the letters (the clip the samples of
    // their outlines' fill, as the server clips to them): "Moldra" in
    // Times-Bold 28, Helvetica 18 and Courier 24, five layouts, steps in
    // each of the four directions, at most 0.41 % off at the menus' and
    // the steps' zooms from 100 % to 1012.5 % and 0.58 % at custom zooms
    // from 105 % to 1600 %; flipped either way, scaled by 0.8 or 1.5, with
    // a shadow or outlined as well at most 0.75 %. Under 100 % the few
    // pixels the clip keeps otherwise than the server's weigh more: 1.4 %
    // at 50 %, 1.7 % at 75 %, 4.7 % at 25 % (Helvetica 18 along the arcs),
    // the server's.
    if (!pictureMayBePaintedHere() || (tyFlags_.useFill && zoom < 1.0f))
        return false;
    if (!tyFlags_.useOutline)
        return true;
    const float thinnest = tyFlags_.useNeon ? std::min(outWidth_, outEndWidth_) : outWidth_;
    const bool flippedAcross = g2Flags_.flipH;
    if (thinnest >= 1.5f)
        return zoom == 0.5f || zoom == 1.0f || zoom == 2.0f || zoom == 4.0f || zoom == 4.5f || zoom == 8.0f
            || (zoom == 1.5f && !flippedAcross);
    if (thinnest >= 1.0f)
        return zoom == 0.5f || zoom == 2.0f || zoom == 6.75f || zoom == 8.0f || (zoom == 0.75f && !flippedAcross);
    return false;
}

bool TYGraphic::pictureTextMayBePaintedHere(float) const
{
    // Measured on "Moldra" in Times-Bold 28 (five layouts), Helvetica 18
    // and 27, Times-Roman 40, Courier 24 and 36, Times-Italic 14 and
    // Helvetica-Bold 10 (straight and the rose): pixels more than 32 levels
    // off the server's picture, worst of those 19 pictures, at the menus'
    // zooms (100, 125, 150, 200, 300, 400, 450, 675, 800, 1012.5 %). Plain
    // at most 0.21 %, with its shadow 0.13 %, skewed
    // (0.3 across) 0.22 %, scaled by 0.8 0.38 %, by 0.7 0.31 %: painted here
    // at every one of them.
    //
    // Flipped across (its glyphs mirrored, or turned half round when upside
    // down as well) at most 0.29 %, upside down 0.32 %, with its shadow
    // 0.13 %, skewed as well 0.27 % (5.06 %, 3.10 % and 2.19 % at 150 %
    // while ps_paint_glyphs.cpp moved only upright glyphs of straight lines
    // alone off their stems' ties): at every one of them too.
    //
    // Scaled by 0.6-2, mirrored and scaled, mirrored and skewed, scaled
    // and skewed or with its shadow at most 0.70 %: at every one of them
    // too. Scaled by 1.5, Courier 36 in the rose was once 2.80 % off at
    // 125 %: its M's advance, 40.5 pixels (10368 256ths, whole on the
    // server's fixed point), came out a hair short in double precision and
    // was cut to 10367, so the o after it stood at 304.496 pixels where the
    // server's stands at 304.5, on the other side of the half pixel that
    // decides its pixel; widths whole on the fixed point are kept whole
    // (ps_paint_interpreter.cpp), and it is 0.03 % off.
    //
    // At custom zooms too: 18 pictures (the five layouts in Times-Bold 28,
    // the rose in Helvetica 18 and Times-Italic 14, Helvetica-Bold 10, with
    // a shadow, skewed, flipped either way and both, scaled by 0.8 and 1.5)
    // at 57 zooms from 48.7 % to 6400 %, whole in dpi or not (52, 55, 66,
    // 85, 105, 110, 133, 135, 175, 180, 220, 275, 333, 370, 550, 750, 900,
    // 1100, 2500 % among them), at most 0.85 % (Helvetica-Bold 10 flipped
    // across at 180 %): at every zoom pictureTextPaintedAt names.
    return true;
}


bool TYGraphic::canBeEditedBy(GraphicView* view) const
{
    const std::unique_ptr<TextEditingCanvasRole> canvas = textEditingCanvas(view);
    const ClassInfo* tool = canvas ? canvas->currentTool() : nullptr;
    return tool && std::string_view(tool->name()) == "TextGraphic";
}

void TYGraphic::takeEffectsFrom(const Graphic* other)
{
    const float keptRadius = radius_;
    const bool keptDefaultRadius = tyFlags_.useDefaultRadius;
    MetaGraphic::takeEffectsFrom(other);
    if (const auto* source = dynamic_cast<const TYGraphic*>(other))
        effect_ = source->effect_;
    radius_ = keptRadius;
    tyFlags_.useDefaultRadius = keptDefaultRadius;
    // The flag words came along; the kerning is this graphic's own.
    tyFlags_.useKern = kernArray_.has_value() && tyFlags_.useKern;
    ty2Flags_.mustResizeCache = 1;
}

// ----- Text -------------------------------------------------------------------------

void TYGraphic::setStringValue(const QString& string)
{
    setStringValueAndFree(string, true);
}

void TYGraphic::setStringValueAndFree(const QString& string, bool)
{
    if (string.isNull()) {
        ty2Flags_.mustResizeCache = 1;
        return;
    }
    oldRect_ = bounds_;
    string_ = string;
    checkIfUnicode();
    if (!isUnicode_)
        checkForBadChars();
    getNumCharsInString();
    if (tyFlags_.useKern && !kernArray_)
        getKernArray();
    else
        fitKernArrayToString();
    fixUpRects();
    ty2Flags_.mustResizeCache = 1;
}

bool TYGraphic::isEmpty() const
{
    return string_.isEmpty();
}

int TYGraphic::getNumCharsInString()
{
    int count = 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, string_);
    while (finder.toNextBoundary() > 0)
        ++count;
    numChars_ = count;
    return numChars_;
}

void TYGraphic::reestablishVars()
{
    checkIfUnicode();
    getNumCharsInString();
}

void TYGraphic::checkIfUnicode()
{
    isUnicode_ = !string_.isEmpty() && !encodeText(PSEncoding::NextStep, string_).has_value();
}

void TYGraphic::checkForBadChars()
{
    // One line of text: tabs and line feeds show as spaces.
    QString cleaned = string_;
    for (QChar& c : cleaned)
        if (c == u'\t' || c == u'\n')
            c = u' ';
    if (cleaned != string_)
        string_ = cleaned;
}

QByteArray TYGraphic::eightBitString() const
{
    return encodeTextLossy(PSEncoding::NextStep, string_);
}

int TYGraphic::numBytesInChar(const char*) const
{
    const QString name = font_.fontName();
    return !name.isEmpty() && KNGetDefaultBoolValue(name) ? 2 : 1;
}

void TYGraphic::writeASCIIToData(QByteArray& data)
{
    if (string_.isNull())
        return;
    data += eightBitString();
    data += '\n';
}

// ----- Font and colour ------------------------------------------------------------------

float* TYGraphic::fontSizePtr() const
{
    static float shared = 0;
    shared = fontSize();
    return &shared;
}

float TYGraphic::heldPointSize(float size)
{
    return std::clamp(size, smallestPointSize, largestPointSize);
}

void TYGraphic::setFont(const Font& font)
{
    font_ = font;
    if (font_.isValid() && float(font_.pointSize()) != heldPointSize(float(font_.pointSize())))
        font_ = Font::fontWithNameSize(font_.fontName(), heldPointSize(float(font_.pointSize()))).value_or(font_);
    reestablishVars();
    ty2Flags_.mustResizeCache = 1;
}

void TYGraphic::getNewFontSize(const float* size)
{
    if (!size || !std::isfinite(*size) || *size <= 0 || !font_.isValid())
        return;
    const float old = fontSize();
    const float held = heldPointSize(*size);
    const std::optional<Font> resized = Font::fontWithNameSize(font_.fontName(), held);
    if (!resized)
        return;
    font_ = *resized;
    if (tyFlags_.useKern && old > 0) {
        const float factor = held / old;
        factorKernArray(&factor);
    }
    ty2Flags_.mustResizeCache = 1;
}

void TYGraphic::changeFont(Object* sender)
{
    // The font panel's (or the Text menu's) conversion of this graphic's
    // font: a new face, a trait added, a size step.
    oldRect_ = bounds_;
    if (const auto* converter = dynamic_cast<const FontConversionRole*>(sender)) {
        const Font converted = converter->convertFont(font_);
        if (converted.isValid() && !(converted == font_))
            setFont(converted);
    }
    getDrawRect();
    getReadyToDisplay();
    // The Super Text inspector's size control follows.
    if (InspectorControllerRole* controller = inspectorController())
        controller->updateFontSize(fontSize());
}

void TYGraphic::setTextColor(const Color& color)
{
    textColor_ = color;
    raiseRedraw(!tyFlags_.useFill);
}

void TYGraphic::setEffect(int effect)
{
    effect_ = std::clamp(effect, int(Straight), int(OuterArc));
    ty2Flags_.mustResizeCache = 1;
}

void TYGraphic::changeRadius(const float* radius)
{
    if (!radius || !std::isfinite(*radius) || *radius <= 0)
        return;
    const float held = std::min(*radius, largestRadius);
    MetaGraphic::changeRadius(&held);
}

// ----- Kerning ------------------------------------------------------------------------------

void TYGraphic::fitKernArrayToString()
{
    if (!kernArray_)
        return;
    if (string_.isEmpty())
        kernArray_.reset();
    else
        kernArray_->resize(std::size_t(string_.size()), 0.0f);
}

void TYGraphic::getKernArray()
{
    kernArray_.reset();
    if (!string_.isEmpty())
        kernArray_.emplace(std::size_t(string_.size()), 0.0f);
}

void TYGraphic::newKernArray(int count)
{
    kernArray_.emplace(std::size_t(std::max(count, 0)), 0.0f);
    fitKernArrayToString();
}

void TYGraphic::growKernArrayToSize(int count)
{
    if (!kernArray_) {
        newKernArray(count);
        return;
    }
    if (count > int(kernArray_->size()))
        kernArray_->resize(std::size_t(count), 0.0f);
    fitKernArrayToString();
}

void TYGraphic::setKernArray(const std::vector<float>& values)
{
    kernArray_ = values;
    for (float& v : *kernArray_)
        if (!std::isfinite(v))
            v = 0;
    fitKernArrayToString();
    if (!kernArray_ || kernArray_->empty())
        kernArray_.reset();
    ty2Flags_.mustResizeCache = 1;
}

void TYGraphic::restoreKerning(bool use, const std::optional<std::vector<float>>& values)
{
    kernArray_.reset();
    if (values)
        setKernArray(*values);
    tyFlags_.useKern = use;
    ty2Flags_.mustResizeCache = 1;
}

void TYGraphic::changeUseKern(bool use)
{
    const bool was = tyFlags_.useKern;
    if (!use)
        kernArray_.reset();
    // Off, or on from off: a fresh array of zeros. On while on keeps the
    // values.
    if ((!was && use) || !kernArray_)
        getKernArray();
    tyFlags_.useKern = use;
    ty2Flags_.mustResizeCache = 1;
}

float TYGraphic::kernForWhere(int index) const
{
    if (!tyFlags_.useKern || !kernArray_ || index < 0 || index >= int(kernArray_->size()))
        return 0;
    return (*kernArray_)[std::size_t(index)];
}

namespace {

// The range clamped to the text: both ends within 0 .. length - 1; none for
// an empty text or no range.
std::optional<std::pair<int, int>> clampedRange(const KernRange* range, int length)
{
    if (!range || length <= 0 || range->start < 0)
        return std::nullopt;
    const int first = std::min(range->start, length - 1);
    const int last = range->end < length ? std::max(range->end, first) : length - 1;
    return std::make_pair(first, last);
}

} // namespace

void TYGraphic::kernBy(const KernRange* range)
{
    setKernOver(range, true);
}

void TYGraphic::kernTo(const KernRange* range)
{
    setKernOver(range, false);
}

void TYGraphic::setKernOver(const KernRange* range, bool add)
{
    const auto r = clampedRange(range, int(string_.size()));
    if (!r || !std::isfinite(range->amount))
        return;
    if (!kerningActive())
        changeUseKern(true);
    for (int i = r->first; i <= r->second; ++i) {
        float& value = (*kernArray_)[std::size_t(i)];
        value = add ? value + range->amount : range->amount;
    }
    ty2Flags_.mustResizeCache = 1;
}

void TYGraphic::factorKernArray(const float* factor)
{
    if (!factor || !std::isfinite(*factor) || !kernArray_)
        return;
    for (float& v : *kernArray_) {
        v *= *factor;
        if (!std::isfinite(v))
            v = 0;
    }
    ty2Flags_.mustResizeCache = 1;
}

float TYGraphic::kernTotal() const
{
    if (!kerningActive())
        return 0;
    float total = 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, string_);
    int start = 0;
    while (start < string_.size()) {
        total += kernForWhere(start);
        const int next = int(finder.toNextBoundary());
        if (next <= start)
            break;
        start = next;
    }
    return total;
}

} // namespace moldra
