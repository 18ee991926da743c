#include "platform/text_postscript.h"

#include "platform/ps_context.h"
#include "platform/ps_encoding.h"
#include "platform/rich_text.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainterPath>
#include <QRawFont>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextLine>

#include <algorithm>
#include <cmath>
#include <vector>

namespace moldra {

namespace {

// The layout's x of every position from `from` to `to` (both included) on
// the line. Asking the line for each position shapes the whole line each
// time; the glyph run of the stretch gives them all at once where each
// character is one glyph in logical order (left-to-right text below the
// Hebrew block, no surrogates or controls), else the line is asked.
std::vector<qreal> positionsOnLine(const QTextLine& line, const QString& text, int from, int to)
{
    std::vector<qreal> xs(std::size_t(to - from + 1));
    bool oneGlyphEach = true;
    for (int k = from; k < to && oneGlyphEach; ++k) {
        const char16_t c = text[k].unicode();
        oneGlyphEach = c >= 0x20 && c < 0x0590 && c != 0x00AD && c != 0x007F;
    }
    if (oneGlyphEach && to > from) {
        // Blanks that end the line have no glyph.
        int shown = to;
        if (to == line.textStart() + line.textLength()) {
            while (shown > from && text[shown - 1].isSpace())
                --shown;
        }
        const QList<QGlyphRun> runs = shown > from ? line.glyphRuns(from, shown - from) : QList<QGlyphRun>();
        if (runs.size() == 1 && runs.front().positions().size() == shown - from) {
            const QList<QPointF> positions = runs.front().positions();
            for (int k = from; k < shown; ++k)
                xs[std::size_t(k - from)] = positions[k - from].x();
            for (int k = shown; k <= to; ++k)
                xs[std::size_t(k - from)] = line.cursorToX(k);
            return xs;
        }
    }
    for (int k = from; k <= to; ++k)
        xs[std::size_t(k - from)] = line.cursorToX(k);
    return xs;
}

// Writes one line's glyphs; keeps the font and colour already set.
class TextPainter {
public:
    TextPainter(PSContext& context, QPointF topLeft)
        : context_(context)
        , topLeft_(topLeft)
    {
    }

    // `fragment` walks the block's fragments across its lines: each line
    // starts where the one before ended, so a block is walked once.
    void drawLine(const QTextBlock& block, QTextBlock::iterator& fragment, const QTextLine& line, bool lastLine);

private:
    // A run of glyphs shown with one xshow.
    struct Run {
        QPointF start;
        QByteArray codes;
        std::vector<float> displacements;
    };

    void selectFormat(const QTextCharFormat& format, const Font& font);
    void flush();
    void glyphByName(QPointF origin, const char* name);
    void glyphOutlines(const QTextLine& line, QPointF layoutOrigin, int from, int length);
    void underline(const Font& font, float from, float to, float baseline);

    PSContext& context_;
    QPointF topLeft_;
    QString fontName_;
    double fontSize_ = 0;
    QColor color_;
    bool colorSet_ = false;
    Run run_;
};

void TextPainter::selectFormat(const QTextCharFormat& format, const Font& font)
{
    const QColor color = format.hasProperty(QTextFormat::ForegroundBrush) ? format.foreground().color().toRgb()
                                                                         : QColor(Qt::black);
    if (!colorSet_ || color != color_) {
        flush();
        context_.setColor(Color::calibratedRGB(float(color.redF()), float(color.greenF()), float(color.blueF())));
        color_ = color;
        colorSet_ = true;
    }
    if (font.fontName() != fontName_ || font.pointSize() != fontSize_) {
        flush();
        context_.writeSequence(
            PSSequence().literalName(font.fontName().toLatin1()).real(float(font.pointSize())).op("selectfont"));
        fontName_ = font.fontName();
        fontSize_ = font.pointSize();
    }
}

void TextPainter::flush()
{
    if (run_.codes.isEmpty())
        return;
    PSSequence sequence;
    sequence.real(float(run_.start.x())).real(float(run_.start.y())).op("moveto").string(run_.codes).op("[");
    for (const float d : run_.displacements)
        sequence.real(d);
    sequence.op("] xshow");
    context_.writeSequence(sequence);
    run_ = Run();
}

void TextPainter::glyphByName(QPointF origin, const char* name)
{
    flush();
    context_.writeSequence(
        PSSequence().real(float(origin.x())).real(float(origin.y())).op("moveto").literalName(name).op("glyphshow"));
}

// Characters the standard fonts cannot show are drawn as the outlines of the
// glyphs the layout measured them with: those of the face Qt fell back to
// (DejaVu for arrows and geometric shapes, a CJK face for Chinese), at the
// layout's own positions, so the page shows what an editor shows and the
// text advances as it was measured. `layoutOrigin` is where the layout's
// origin lies in user space.
void TextPainter::glyphOutlines(const QTextLine& line, QPointF layoutOrigin, int from, int length)
{
    flush();
    const QList<QGlyphRun> runs = line.glyphRuns(from, length);
    for (const QGlyphRun& run : runs) {
        const QRawFont face = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype k = 0; k < glyphs.size() && k < positions.size(); ++k) {
            const QPainterPath outline = face.pathForGlyph(glyphs[k]);
            if (outline.isEmpty())
                continue;
            // The layout's y runs down, PostScript's up.
            const auto at = [&](const QPointF& p) {
                return QPointF(layoutOrigin.x() + positions[k].x() + p.x(),
                    layoutOrigin.y() - (positions[k].y() + p.y()));
            };
            PSSequence sequence;
            sequence.op("newpath");
            for (int e = 0; e < outline.elementCount(); ++e) {
                const QPainterPath::Element element = outline.elementAt(e);
                if (element.isCurveTo() && e + 2 < outline.elementCount()) {
                    for (int c = 0; c < 3; ++c) {
                        const QPointF p = at(outline.elementAt(e + c));
                        sequence.real(float(p.x())).real(float(p.y()));
                    }
                    sequence.op("curveto");
                    e += 2;
                    continue;
                }
                const QPointF p = at(element);
                sequence.real(float(p.x())).real(float(p.y())).op(element.isMoveTo() ? "moveto" : "lineto");
            }
            // Glyph outlines wind as the nonzero rule fills them.
            sequence.op("fill");
            context_.writeSequence(sequence);
        }
    }
}

void TextPainter::underline(const Font& font, float from, float to, float baseline)
{
    flush();
    const QFontMetricsF metrics(charFormatForFont(font).font(), pointLayoutDevice());
    // Where Qt's own text drawing puts it, so that an editor showing the
    // text underlines it alike: the offset rounded up to a whole point and
    // half a point more, but within the descent.
    qreal offset = std::ceil(metrics.underlinePos()) + 0.5;
    if (metrics.underlinePos() <= metrics.descent())
        offset = std::min(offset, metrics.descent() - 0.5);
    const float y = baseline - float(offset);
    context_.writeSequence(PSSequence()
            .real(float(metrics.lineWidth()))
            .op("setlinewidth 0 setlinecap")
            .real(from)
            .real(y)
            .op("moveto")
            .real(to)
            .real(y)
            .op("lineto stroke"));
}

void TextPainter::drawLine(const QTextBlock& block, QTextBlock::iterator& fragmentIt, const QTextLine& line,
    bool lastLine)
{
    const QTextLayout* layout = block.layout();
    const QString text = block.text();
    const int start = line.textStart();
    const int end = start + line.textLength();
    const QPointF blockOrigin = layout->position();
    const float baseline = float(topLeft_.y() - (blockOrigin.y() + line.y() + line.ascent()));

    // Underlined stretches, drawn after their glyphs.
    struct Stretch {
        Font font;
        float from, to;
    };
    std::vector<Stretch> underlines;

    for (int i = start; i < end;) {
        const int blockPosition = block.position();
        while (!fragmentIt.atEnd()
            && fragmentIt.fragment().position() + fragmentIt.fragment().length() <= blockPosition + i)
            ++fragmentIt;
        if (fragmentIt.atEnd())
            break;
        const QTextCharFormat format = fragmentIt.fragment().charFormat();
        const Font font = fontOfCharFormat(format);
        const int fragmentEnd = std::min(end, fragmentIt.fragment().position() + fragmentIt.fragment().length()
                - blockPosition);
        selectFormat(format, font);
        const bool symbolic = font.encoding() == PSEncoding::Symbol || font.encoding() == PSEncoding::ZapfDingbats;
        const std::vector<qreal> xs = positionsOnLine(line, text, i, fragmentEnd);
        auto xOf = [&](int position) { return float(topLeft_.x() + blockOrigin.x() + xs[position - i]); };
        const float runStartX = xOf(i);
        for (int j = i; j < fragmentEnd;) {
            char32_t c = text[j].unicode();
            int next = j + 1;
            if (QChar::isHighSurrogate(c) && next < fragmentEnd && text[next].isLowSurrogate()) {
                c = QChar::surrogateToUcs4(text[j], text[next]);
                ++next;
            }
            const float x = xOf(j);
            const float advance = xOf(next) - x;
            const QPointF origin(x, baseline);
            if (c == 0x00AD) {
                // A soft hyphen shows only where it breaks the line.
                if (!(next == end && !lastLine))
                    c = 0;
                else
                    c = u'-';
            }
            int code = -1;
            const char* name = nullptr;
            bool outline = false;
            if (c == 0 || c == u'\t' || c == QChar::LineSeparator || c == QChar::ObjectReplacementCharacter
                || QChar::category(c) == QChar::Other_Control || QChar::category(c) == QChar::Other_Format) {
                // Nothing to draw.
            } else if (symbolic) {
                code = codeForUnicode(font.encoding(), c);
                outline = code < 0;
            } else {
                code = codeForUnicode(PSEncoding::Standard, c);
                if (code < 0) {
                    name = latinGlyphNameForUnicode(c);
                    outline = !name;
                }
            }
            if (outline) {
                glyphOutlines(line, QPointF(topLeft_.x() + blockOrigin.x(), topLeft_.y() - blockOrigin.y()), j,
                    next - j);
            } else if (name) {
                glyphByName(origin, name);
            } else if (code >= 0) {
                if (run_.codes.isEmpty())
                    run_.start = origin;
                run_.codes.append(static_cast<char>(code));
                run_.displacements.push_back(advance);
            } else {
                flush();
            }
            j = next;
        }
        if (format.fontUnderline())
            underlines.push_back({ font, runStartX, xOf(fragmentEnd) });
        i = fragmentEnd;
    }
    flush();
    for (const Stretch& stretch : underlines)
        underline(stretch.font, stretch.from, stretch.to, baseline);
}

} // namespace

void drawTextDocument(PSContext& context, const QTextDocument& document, QPointF topLeft)
{
    if (document.isEmpty())
        return;
    (void)document.size(); // lays the whole document out
    context.writeOperator("gsave");
    TextPainter painter(context, topLeft);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        if (!layout || !block.isVisible())
            continue;
        const bool lastBlock = !block.next().isValid();
        QTextBlock::iterator fragment = block.begin();
        for (int n = 0; n < layout->lineCount(); ++n)
            painter.drawLine(block, fragment, layout->lineAt(n), lastBlock && n == layout->lineCount() - 1);
    }
    context.writeOperator("grestore");
}

} // namespace moldra
