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

namespace {

// A kerning value as the text keeps it: within the largest length an effect
// keeps, 0 for no finite number. The kerns add up to the text's width, and
// a few huge ones would make it no finite number, which the graphic would
// save and could not read back.
float keptKern(float value)
{
    return std::isfinite(value) ? std::clamp(value, -kLargestEffectLength, kLargestEffectLength) : 0.0f;
}

} // namespace

void TYGraphic::setKernArray(const std::vector<float>& values)
{
    kernArray_ = values;
    for (float& v : *kernArray_)
        v = keptKern(v);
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
        value = keptKern(add ? value + range->amount : range->amount);
    }
    ty2Flags_.mustResizeCache = 1;
}

void TYGraphic::factorKernArray(const float* factor)
{
    if (!factor || !std::isfinite(*factor) || !kernArray_)
        return;
    for (float& v : *kernArray_)
        v = keptKern(v * *factor);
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
