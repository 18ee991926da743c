// TYGraphic: the glyph metrics of the text, and the rules that give the
// graphic its size while keeping its centre.
//
// Widths and glyph boxes come from the font's URW face (platform/font_metrics.h),
// measured on the bytes that `show` draws, so they agree with the server.

#include "effects/ty_graphic.h"

#include "framework/defaults_helpers.h"

#include "platform/logging.h"
#include "platform/ps_encoding.h"

#include <QHash>
#include <QTextBoundaryFinder>

#include <array>
#include <cmath>

namespace moldra {

namespace {

bool extraPrecise()
{
    return KNGetDefaultBoolValue(QStringLiteral("Extra_Precise"));
}

// The bytes that show the text in the font: each character in the font's
// own encoding; in a font with a vector of its own (Symbol, ZapfDingbats) a
// character it does not hold takes its code in the platform's encoding, as
// typing into such a font does; anything else shows as '?'.
QByteArray fontBytes(const Font& font, QStringView text)
{
    const PSEncoding encoding = font.encoding();
    QByteArray bytes;
    for (char32_t c : text.toUcs4()) {
        int code = codeForUnicode(encoding, c);
        if (code < 0 && encoding != PSEncoding::Standard)
            code = codeForUnicode(PSEncoding::NextStep, c);
        bytes.append(code < 0 ? '?' : char(code));
    }
    return bytes;
}

// The box of one byte's glyph at one point, per font name: outlines are
// read once per glyph and font.
const QRectF& unitGlyphBox(const Font& font, unsigned char code)
{
    static QHash<QString, std::array<std::optional<QRectF>, 256>> boxes;
    auto& row = boxes[font.fontName()];
    std::optional<QRectF>& box = row[code];
    if (!box) {
        const std::optional<Font> unit = Font::fontWithNameSize(font.fontName(), 1000);
        const QRectF r = unit ? painterPathOf(unit->outlineOfCode(code)).boundingRect() : QRectF();
        box = QRectF(r.x() / 1000, r.y() / 1000, r.width() / 1000, r.height() / 1000);
    }
    return *box;
}

QRectF glyphBox(const Font& font, unsigned char code)
{
    const QRectF& unit = unitGlyphBox(font, code);
    const double s = font.pointSize();
    return QRectF(unit.x() * s, unit.y() * s, unit.width() * s, unit.height() * s);
}

} // namespace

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
        c.bytes = fontBytes(font_, c.text);
        c.width = float(font_.widthOfString(c.bytes));
        getBBoxOffsetsForChar(&c.left, &c.right, c);
        list.push_back(std::move(c));
        start = next;
    }
    return list;
}

float TYGraphic::stringWidth() const
{
    return float(font_.widthOfString(fontBytes(font_, string_)));
}

// ----- Metrics ----------------------------------------------------------------------------

void TYGraphic::getLowestTallest(float* lowest, float* tallest) const
{
    float low = 0, tall = 0;
    if (!font_.isValid()) {
        qCWarning(lcGraphics, "Font is nil in getLowest:tallest:!");
    } else {
        for (char byte : fontBytes(font_, string_)) {
            const QRectF box = glyphBox(font_, static_cast<unsigned char>(byte));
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
    for (char byte : character.bytes) {
        const QRectF b = glyphBox(font_, static_cast<unsigned char>(byte));
        if (b.width() > 0)
            box = box.isNull() ? b.translated(x, 0) : box.united(b.translated(x, 0));
        x += font_.widthOfCode(static_cast<unsigned char>(byte));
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

void TYGraphic::fixUpRects()
{
    if (drawRect_.size.width != 0 || drawRect_.size.height != 0) {
        getDrawRect();
        const float cx = drawRect_.midX(), cy = drawRect_.midY();
        getCopyRect();
        bounds_.origin = Point(cx - copyRect_.size.width / 2, cy - copyRect_.size.height / 2);
    } else {
        getDrawRectFromScratch();
        getCopyRect();
    }
    bounds_.size = copyRect_.size;
    outerBounds_ = bounds_;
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
