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
#include "graphics/drawing_support.h"

#include <QHash>
#include <QTextBoundaryFinder>

#include <array>
#include <cmath>

namespace moldra {

namespace {

// The glyph box of one code of a font at one point, per font name and
// glyph name: outlines are read once per glyph and font.
QRectF glyphBox(const Font& font, unsigned char code)
{
    // Boxes are kept for a size of one point and scaled on return: a glyph 6 wide at 12 points is
    // stored as 0.5 and comes back as 12 at 24 points. The table is shared by all callers and
    // lives until the program ends.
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
            // A font of size 0 gives nothing to divide by, so the outline is read at 1000 points.
            // This call still returns an empty box, but the cached one is right for later sizes.
            const QRectF r = painterPathOf(sized->outlineOfCode(code)).boundingRect();
            unit = QRectF(r.x() / 1000, r.y() / 1000, r.width() / 1000, r.height() / 1000);
        }
        found = row.insert(name, unit);
    }
    const QRectF& unit = found.value();
    return QRectF(unit.x() * s, unit.y() * s, unit.width() * s, unit.height() * s);
}

} // namespace

// ----- The drawing font ------------------------------------------------------------

const GlyphEncoding& TYGraphic::glyphPlan() const
{
    // The plan is rebuilt lazily, when the font or the text is no longer the one it was made for.
    // References taken from it, drawingFont() included, hold only until then.
    if (!glyphPlan_ || !glyphPlan_->isFor(font_, string_))
        glyphPlan_ = GlyphEncoding::make(font_, string_, !isUnicode_);
    return *glyphPlan_;
}

const Font& TYGraphic::drawingFont() const
{
    return glyphPlan().drawing;
}

// The bytes are codes of drawingFont(), which need not be font_, so they must be measured with
// that font.
QByteArray TYGraphic::textBytes(QStringView text) const
{
    return glyphPlan().bytesOf(text);
}

// ----- Characters ----------------------------------------------------------------------

QString TYGraphic::getNextChar(const QString& text, int index)
{
    if (index < 0 || index >= text.size())
        return {};
    // Any index inside a grapheme gives the whole of it: for an "e" followed by a combining
    // accent, index 0 and index 1 both return the two units.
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
        // The finder answers -1 when it has no further boundary; taking the rest of the text then
        // keeps the loop moving forward.
        if (next <= start)
            next = int(string_.size());
        Character c;
        c.text = string_.mid(start, next - start);
        c.index = start;
        c.bytes = textBytes(c.text);
        c.width = float(drawingFont().widthOfString(c.bytes));
        // Reads c.bytes, so the bytes must be filled in first.
        getBBoxOffsetsForChar(&c.left, &c.right, c);
        list.push_back(std::move(c));
        start = next;
    }
    return list;
}

// Kerning is not included; getXYAboveBelowYOff adds kernTotal() itself.
float TYGraphic::stringWidth() const
{
    return float(drawingFont().widthOfString(textBytes(string_)));
}

// ----- Metrics ----------------------------------------------------------------------------

void TYGraphic::getLowestTallest(float* lowest, float* tallest) const
{
    // Starting at 0 makes lowest a depth of 0 or more below the baseline. Tallest is the greatest
    // full box height, descender included: boxes with bottom -3 and height 9, and bottom 0 and
    // height 8, give lowest 3 and tallest 9. Empty text or an invalid font gives 0 for both.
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
    // The baseline's place relative to the middle of the height, in whole units: with low 3 and
    // tall 9, h is 12 and yOff is -3.
    if (yOff)
        *yOff = -std::floor(h / 2 - low);
}

// Left is where the ink starts from the pen, right is how far it passes the advance. Ink from 1 to
// 8 in an advance of 10 gives left 1 and right -2.
void TYGraphic::getBBoxOffsetsForChar(float* left, float* right, const Character& character) const
{
    QRectF box;
    double x = 0;
    const Font& font = drawingFont();
    for (char byte : character.bytes) {
        const QRectF b = glyphBox(font, static_cast<unsigned char>(byte));
        // A glyph without width, such as a space, adds no ink but still moves the pen for the
        // bytes after it.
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
    // The centre is read before the rectangle is replaced, so only the size changes.
    const float cx = drawRect_.midX(), cy = drawRect_.midY();
    drawRect_ = Rect(cx - size.width / 2, cy - size.height / 2, size.width, size.height);
}

void TYGraphic::getDrawRectFromScratch()
{
    // Only bounds with neither width nor height take the copy rectangle's size; their origin
    // stays, and the draw rectangle is then centred on them.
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
    // A translation of (4, 2) with xscale_ 2, yscale_ 1 and flipH gives (-8, 2).
    const float x = translate_.x * xscale_, y = translate_.y * yscale_;
    const Point offset(g2Flags_.flipH ? -x : x, g2Flags_.flipV ? -y : y);
    return std::isfinite(offset.x) && std::isfinite(offset.y) ? offset : Point();
}

void TYGraphic::placeDrawRectOnTheText()
{
    // Needs the final bounds_, since the text is placed from their centre; drawRect_ keeps its
    // size.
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
        // Taking the offset off here and adding it again in placeDrawRectOnTheText keeps repeated
        // calls from drifting. With the text's centre at x 105, an offset of 5 and a copy width of
        // 40, the bounds start at 80 and the text returns to 105.
        bounds_.origin = Point(cx - copyRect_.size.width / 2, cy - copyRect_.size.height / 2);
    } else {
        // With no draw rectangle there is no centre to keep, so bounds_ holds its origin.
        getDrawRectFromScratch();
        getCopyRect();
    }
    bounds_.size = copyRect_.size;
    outerBounds_ = bounds_;
    placeDrawRectOnTheText();
}

void TYGraphic::getReadyToDisplay()
{
    const bool precise = drawing_detail::extraPrecise();
    auto half = [precise](float v) { return precise ? v / 2 : std::floor(v / 2); };
    // The old halves must be taken before bounds_ gets its new size. Growing from 21 to 30 wide
    // moves the origin by 10 - 15 = -5, or by -4.5 when precise; flooring keeps a whole origin
    // whole.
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
    // The larger scale wins unless it is exactly 1, when the smaller one applies: 2 and 0.5 give
    // 2, while 1 and 0.5 turn 12 points into 6.
    const float factor = larger == 1 ? std::min(xscale_, yscale_) : larger;
    // Reset before the layout below, because textOffset() multiplies by these scales.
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
    // The whole bounds count as a hit, gaps between the glyphs included.
    return pointInRect(p, bounds_);
}

} // namespace moldra
