// TYGraphic: the glyph metrics of the text, and the rules that give the
// graphic its size while keeping its centre.
//
// Widths and glyph boxes come from the font's URW face (platform/font_metrics.h),
// measured on the bytes that `show` draws, so they agree with the server.

#include "effects/ty_graphic.h"

#include "framework/defaults_helpers.h"

#include "platform/logging.h"
#include "platform/ps_context.h"
#include "platform/ps_encoding.h"

#include <QHash>
#include <QSet>
#include <QTextBoundaryFinder>

#include <array>
#include <cmath>

namespace moldra {

namespace {

bool extraPrecise()
{
    return KNGetDefaultBoolValue(QStringLiteral("Extra_Precise"));
}

// The glyph box of one code of a font at one point, per font name and
// glyph name: outlines are read once per glyph and font.
QRectF glyphBox(const Font& font, unsigned char code)
{
    static QHash<QString, QHash<QByteArray, QRectF>> boxes;
    const double s = font.pointSize();
    const QByteArray name = font.glyphNameForCode(code);
    QHash<QByteArray, QRectF>& row = boxes[font.fontName()];
    auto found = row.constFind(name);
    if (found == row.constEnd()) {
        QRectF unit;
        if (s > 0) {
            const QRectF r = painterPathOf(font.outlineOfCode(code)).boundingRect();
            unit = QRectF(r.x() / s, r.y() / s, r.width() / s, r.height() / s);
        } else if (const std::optional<Font> sized = font.atSize(1000)) {
            const QRectF r = painterPathOf(sized->outlineOfCode(code)).boundingRect();
            unit = QRectF(r.x() / 1000, r.y() / 1000, r.width() / 1000, r.height() / 1000);
        }
        found = row.insert(name, unit);
    }
    const QRectF& unit = found.value();
    return QRectF(unit.x() * s, unit.y() * s, unit.width() * s, unit.height() * s);
}

// Says once per character that no glyph of the fonts shows it.
void sayMissingGlyph(const Font& font, char32_t c)
{
    static QSet<char32_t> said;
    if (said.contains(c))
        return;
    said.insert(c);
    qCWarning(lcGraphics, "Super Text: %s has no glyph for U+%04X; it is drawn as the font's missing glyph",
        qPrintable(font.fontName()), unsigned(c));
}

} // namespace

// ----- The drawing font ------------------------------------------------------------

const TYGraphic::GlyphPlan& TYGraphic::glyphPlan() const
{
    if (glyphPlan_ && glyphPlan_->string == string_ && glyphPlan_->font == font_)
        return *glyphPlan_;
    auto plan = std::make_shared<GlyphPlan>();
    plan->string = string_;
    plan->font = font_;
    plan->drawing = font_;
    plan->name = font_.fontName().toLatin1();
    const PSEncoding encoding = font_.encoding();
    const bool symbolic = encoding == PSEncoding::Symbol || encoding == PSEncoding::ZapfDingbats;
    std::array<QByteArray, 256> names;
    for (int code = 0; code < 256; ++code) {
        const QByteArray name = font_.glyphNameForCode(static_cast<unsigned char>(code));
        names[std::size_t(code)] = name == ".notdef" ? QByteArray() : name;
    }
    std::vector<std::pair<int, QByteArray>> added;
    int nextFree = 1;
    for (char32_t c : string_.toUcs4()) {
        if (plan->codes.contains(c) || !font_.isValid())
            continue;
        int code = codeForUnicode(encoding, c);
        if (code >= 0 && !names[std::size_t(code)].isEmpty()) {
            plan->codes.insert(c, static_cast<unsigned char>(code));
            continue;
        }
        if (symbolic) {
            // A symbol font shows a character it lacks by its code in the
            // platform's encoding, as typing into such a font does.
            const int typed = codeForUnicode(PSEncoding::NextStep, c);
            plan->codes.insert(c, static_cast<unsigned char>(typed < 0 ? 0 : typed));
            continue;
        }
        const QByteArray name = font_.glyphNameForCharacter(c);
        if (name.isEmpty() || !ps::isSafeName(name)) {
            sayMissingGlyph(font_, c);
            plan->codes.insert(c, 0); // .notdef
            continue;
        }
        // 8-bit text keeps the codes of the platform's encoding; any other
        // text takes the codes the font's encoding leaves free.
        code = isUnicode_ ? -1 : codeForUnicode(PSEncoding::NextStep, c);
        if (code <= 0 || !names[std::size_t(code)].isEmpty()) {
            while (nextFree < 256 && !names[std::size_t(nextFree)].isEmpty())
                ++nextFree;
            code = nextFree < 256 ? nextFree : -1;
        }
        if (code < 0) {
            sayMissingGlyph(font_, c);
            plan->codes.insert(c, 0);
            continue;
        }
        names[std::size_t(code)] = name;
        added.emplace_back(code, name);
        plan->codes.insert(c, static_cast<unsigned char>(code));
    }
    if (!added.empty()) {
        plan->drawing = font_.reencoded(names);
        QByteArray key;
        for (const auto& [code, name] : added)
            key += QByteArray::number(code) + name;
        plan->name = plan->name + "-MX" + QByteArray::number(qHash(key), 16);
        PSSequence definition;
        definition.literalName(plan->name)
            .literalName(font_.fontName().toLatin1())
            .op("findfont dup length dict begin { 1 index /FID ne { def } { pop pop } ifelse } forall")
            .op("/Encoding Encoding 256 array copy def");
        for (const auto& [code, name] : added)
            definition.op("Encoding").integer(code).literalName(name).op("put");
        definition.op("currentdict end definefont pop");
        plan->definition = definition;
    }
    glyphPlan_ = plan;
    return *glyphPlan_;
}

const Font& TYGraphic::drawingFont() const
{
    return glyphPlan().drawing;
}

QByteArray TYGraphic::textBytes(QStringView text) const
{
    const GlyphPlan& plan = glyphPlan();
    QByteArray bytes;
    for (char32_t c : text.toUcs4()) {
        const auto found = plan.codes.constFind(c);
        bytes.append(found != plan.codes.constEnd() ? char(found.value()) : '?');
    }
    return bytes;
}

// ----- Characters ----------------------------------------------------------------------

QString TYGraphic::getNextChar(const QString& text, int index)
{
    if (index < 0 || index >= text.size())
        return {};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(index + 1);
    const int end = finder.isAtBoundary() ? index + 1 : int(finder.toNextBoundary());
    finder.setPosition(index);
    const int start = finder.isAtBoundary() ? index : int(finder.toPreviousBoundary());
    return text.mid(start, end - start);
}

std::vector<TYGraphic::Character> TYGraphic::characters() const
{
    std::vector<Character> list;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, string_);
    int start = 0;
    while (start < string_.size()) {
        int next = int(finder.toNextBoundary());
        if (next <= start)
            next = int(string_.size());
        Character c;
        c.text = string_.mid(start, next - start);
        c.index = start;
        c.bytes = textBytes(c.text);
        c.width = float(drawingFont().widthOfString(c.bytes));
        getBBoxOffsetsForChar(&c.left, &c.right, c);
        list.push_back(std::move(c));
        start = next;
    }
    return list;
}

float TYGraphic::stringWidth() const
{
    return float(drawingFont().widthOfString(textBytes(string_)));
}

// ----- Metrics ----------------------------------------------------------------------------

void TYGraphic::getLowestTallest(float* lowest, float* tallest) const
{
    float low = 0, tall = 0;
    if (!font_.isValid()) {
        qCWarning(lcGraphics, "Font is nil in getLowest:tallest:!");
    } else {
        const Font& font = drawingFont();
        for (char byte : textBytes(string_)) {
            const QRectF box = glyphBox(font, static_cast<unsigned char>(byte));
            // Qt's rectangle of a y-up outline: y is the bottom.
            low = std::min(low, float(box.y()));
            tall = std::max(tall, float(box.height()));
        }
    }
    if (lowest)
        *lowest = -low;
    if (tallest)
        *tallest = tall;
}

void TYGraphic::getXYAboveBelowYOff(float* x, float* y, float* above, float* below, float* yOff) const
{
    float low = 0, tall = 0;
    getLowestTallest(&low, &tall);
    const float w = std::ceil(stringWidth() + kernTotal());
    const float h = std::ceil(tall + low);
    if (x)
        *x = w;
    if (y)
        *y = h;
    if (above)
        *above = tall;
    if (below)
        *below = low;
    if (yOff)
        *yOff = -std::floor(h / 2 - low);
}

void TYGraphic::getBBoxOffsetsForChar(float* left, float* right, const Character& character) const
{
    QRectF box;
    double x = 0;
    const Font& font = drawingFont();
    for (char byte : character.bytes) {
        const QRectF b = glyphBox(font, static_cast<unsigned char>(byte));
        if (b.width() > 0)
            box = box.isNull() ? b.translated(x, 0) : box.united(b.translated(x, 0));
        x += font.widthOfCode(static_cast<unsigned char>(byte));
    }
    const bool inked = box.width() > 0;
    if (left)
        *left = inked ? float(box.x()) : 0;
    if (right)
        *right = inked ? float(box.x() + box.width() - x) : 0;
}

float TYGraphic::baseline() const
{
    float low = 0;
    getLowestTallest(&low, nullptr);
    return low;
}

// ----- Size and centre -----------------------------------------------------------------------

void TYGraphic::getDrawRect()
{
    Size size;
    getEffectedSize(&size);
    const float cx = drawRect_.midX(), cy = drawRect_.midY();
    drawRect_ = Rect(cx - size.width / 2, cy - size.height / 2, size.width, size.height);
}

void TYGraphic::getDrawRectFromScratch()
{
    if (bounds_.size.width == 0 && bounds_.size.height == 0) {
        getCopyRect();
        bounds_.size = copyRect_.size;
    }
    drawRect_ = bounds_;
    getDrawRect();
}

Point TYGraphic::textOffset() const
{
    // drawStraight's text stands `translate_` from the centre in the
    // graphic's frame, scaled and flipped with it (it is set only unturned).
    if (!tyFlags_.useShadow || effect_ != Straight)
        return Point();
    const float x = translate_.x * xscale_, y = translate_.y * yscale_;
    const Point offset(g2Flags_.flipH ? -x : x, g2Flags_.flipV ? -y : y);
    return std::isfinite(offset.x) && std::isfinite(offset.y) ? offset : Point();
}

void TYGraphic::placeDrawRectOnTheText()
{
    const Point offset = textOffset();
    drawRect_.origin = Point(bounds_.midX() + offset.x - drawRect_.size.width / 2,
        bounds_.midY() + offset.y - drawRect_.size.height / 2);
}

void TYGraphic::fixUpRects()
{
    if (drawRect_.size.width != 0 || drawRect_.size.height != 0) {
        // The graphic's centre: where the text stands, less its offset.
        const Point offset = textOffset();
        getDrawRect();
        const float cx = drawRect_.midX() - offset.x, cy = drawRect_.midY() - offset.y;
        getCopyRect();
        bounds_.origin = Point(cx - copyRect_.size.width / 2, cy - copyRect_.size.height / 2);
    } else {
        getDrawRectFromScratch();
        getCopyRect();
    }
    bounds_.size = copyRect_.size;
    outerBounds_ = bounds_;
    placeDrawRectOnTheText();
}

void TYGraphic::getReadyToDisplay()
{
    const bool precise = extraPrecise();
    auto half = [precise](float v) { return precise ? v / 2 : std::floor(v / 2); };
    const float oldHalfW = half(bounds_.size.width);
    const float oldHalfH = half(bounds_.size.height);
    getDrawRect();
    getCopyRect();
    bounds_.size = copyRect_.size;
    bounds_.origin.x += oldHalfW - half(bounds_.size.width);
    bounds_.origin.y += oldHalfH - half(bounds_.size.height);
    outerBounds_ = bounds_;
    placeDrawRectOnTheText();
}

void TYGraphic::updateScaleAfterResize()
{
    // The layout's rectangle is what the scales stretch, as for every
    // effect graphic.
    MetaGraphic::updateScaleAfterResize();
}

void TYGraphic::unscale(GraphicView*)
{
    if (xscale_ == 1 && yscale_ == 1)
        return;
    const float larger = std::max(xscale_, yscale_);
    const float factor = larger == 1 ? std::min(xscale_, yscale_) : larger;
    xscale_ = 1;
    yscale_ = 1;
    const float size = fontSize() * factor;
    getNewFontSize(&size);
    getReadyToDisplay();
    ty2Flags_.mustResizeCache = 1;
}

bool TYGraphic::hit(Point p) const
{
    if (!gFlags_.active || gFlags_.locked || g2Flags_.hidden)
        return false;
    return pointInRect(p, bounds_);
}

} // namespace moldra
