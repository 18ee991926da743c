// The RTF writer. The body is written first, collecting the fonts and
// colours it uses; the header with their tables goes in front of it.
#include "platform/rtf.h"

#include "platform/ps_encoding.h"
#include "platform/rich_text.h"

#include <QList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <optional>

namespace moldra {

namespace {

// The attributes a run of characters is written with.
struct RunFormat {
    int font = 0;
    int halfPoints = 24;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int color = 0; // 0: automatic; else the table's entry
    bool operator==(const RunFormat&) const = default;
};

// The word comes from the standard font's family, not from the font's own name, so a font without
// a standard entry gets "fnil". A standard family not matched below falls through to "fswiss".
const char* familyWordOf(const Font& font)
{
    const StandardFont* entry = font.standardFont();
    if (!entry)
        return "fnil";
    const QByteArray family(entry->familyName);
    if (family == "Times" || family == "Palatino" || family == "New Century Schoolbook" || family == "ITC Bookman")
        return "froman";
    if (family == "Courier")
        return "fmodern";
    if (family == "Symbol")
        return "ftech";
    if (family == "ITC Zapf Dingbats")
        return "fdecor";
    if (family == "ITC Zapf Chancery")
        return "fscript";
    return "fswiss";
}

// Twenty twips make a point, so 12.5 gives 250. Clamping to 10000 points either way keeps the
// result within 200000 twips, and a NaN or infinite length becomes 0 because rounding it to an
// integer has no defined value.
int twips(qreal points)
{
    if (!std::isfinite(points))
        return 0;
    return static_cast<int>(std::lround(std::clamp<qreal>(points, -10000, 10000) * 20));
}

// One object serves one call of write(): the body, both tables and the reader's state build up in
// the members and are not cleared between calls.
class RTFWriter {
public:
    QByteArray write(const QTextDocument& document, int from, int to);

private:
    void writeParagraphFormat(const QTextBlockFormat& format);
    void writeRun(const QTextCharFormat& format, QStringView text);
    void writeRunFormat(const RunFormat& format);
    void writeText(QStringView text, PSEncoding encoding);
    void beginLink(const QString& link);
    void endLink();
    int fontIndex(const Font& font);
    int colorIndex(const QTextCharFormat& format);
    QByteArray header() const;

    QByteArray body_;
    // Entries are only appended, since the body already refers to them by index.
    QList<Font> fonts_;
    QList<QColor> colors_;
    // Empty means that nothing is known about the reader's state, so the next run writes out each
    // attribute.
    std::optional<RunFormat> written_; // what the reader's state is now
    // The state saved when a link's group opens; closing the group puts the reader back to it.
    std::optional<RunFormat> beforeLink_;
    QString link_;
    double lengthScale_ = 1; // the document's layout dots per point
};

QByteArray RTFWriter::write(const QTextDocument& document, int from, int to)
{
    // The document's character count includes the final paragraph separator, which is left out
    // here. A negative end means the whole document.
    const int end = to < 0 ? document.characterCount() - 1 : std::min(to, document.characterCount() - 1);
    // The inner max keeps the upper bound from falling below 0, as std::clamp needs ordered
    // bounds.
    from = std::clamp(from, 0, std::max(end, 0));
    if (const double scale = paragraphLengthScale(document); scale > 0)
        lengthScale_ = scale;
    bool firstParagraph = true;
    // The end is exclusive for text, but a block starting exactly there is still visited. With
    // "ab" and "cd" as paragraphs, the range 0 to 3 writes "ab", the break and an empty paragraph,
    // so the selected break is kept.
    for (QTextBlock block = document.findBlock(from); block.isValid() && block.position() <= end;
         block = block.next()) {
        if (!firstParagraph) {
            // A link's groups must close before the paragraph ends. If the link goes on in the
            // next paragraph, writeRun() opens a new field there, because link_ is empty again.
            endLink();
            body_.append("\\par\n");
        }
        firstParagraph = false;
        writeParagraphFormat(block.blockFormat());
        bool wroteText = false;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Cuts the fragment to the range: one at position 10 with length 5, in a range from 12
            // to 14, gives start 12 and stop 14, hence two characters from offset 2.
            const int start = std::max(fragment.position(), from);
            const int stop = std::min(fragment.position() + fragment.length(), end);
            if (start >= stop)
                continue;
            const QString text = fragment.text().mid(start - fragment.position(), stop - start);
            writeRun(fragment.charFormat(), text);
            wroteText = true;
        }
        if (!wroteText) {
            // An empty paragraph keeps the size of its line.
            endLink();
            writeRunFormat(RunFormat { fontIndex(fontOfCharFormat(block.charFormat())),
                static_cast<int>(std::lround(fontOfCharFormat(block.charFormat()).pointSize() * 2)),
                isBoldFont(fontOfCharFormat(block.charFormat())), isItalicFont(fontOfCharFormat(block.charFormat())),
                false, 0 });
        }
    }
    endLink();
    // The header can only be built now, when the body has put its last font and colour in the
    // tables. The closing brace ends the group that the header opens.
    return header() + body_ + "}";
}

void RTFWriter::writeParagraphFormat(const QTextBlockFormat& format)
{
    // This resets paragraph attributes only, so written_ stays true across paragraphs.
    body_.append("\\pard");
    const Qt::Alignment alignment = format.alignment() & Qt::AlignHorizontal_Mask;
    if (alignment & Qt::AlignRight)
        body_.append("\\qr");
    else if (alignment & Qt::AlignHCenter)
        body_.append("\\qc");
    else if (alignment & Qt::AlignJustify)
        body_.append("\\qj");
    else
        body_.append("\\ql");
    // The alignment word must stand before the \tx it applies to; a left tab needs none. The
    // positions are already in points and are not divided by the scale.
    for (const QTextOption::Tab& tab : tabStopsInPoints(format, lengthScale_)) {
        if (tab.type == QTextOption::RightTab)
            body_.append("\\tqr");
        else if (tab.type == QTextOption::CenterTab)
            body_.append("\\tqc");
        else if (tab.type == QTextOption::DelimiterTab)
            body_.append("\\tqdec");
        body_.append("\\tx" + QByteArray::number(std::max(twips(tab.position), 0)));
    }
    // Zero lengths can be left out because \pard has just reset them. At 1.5 dots per point, a
    // margin of 30 becomes 20 points, written as 400.
    const auto number = [this](const char* word, qreal length) {
        if (const int value = twips(length / lengthScale_); value != 0)
            body_.append("\\" + QByteArray(word) + QByteArray::number(value));
    };
    number("li", format.leftMargin());
    number("ri", format.rightMargin());
    number("fi", format.textIndent());
    number("sb", format.topMargin());
    number("sa", format.bottomMargin());
    body_.append(' ');
}

void RTFWriter::writeRun(const QTextCharFormat& format, QStringView text)
{
    const QString link = textLinkOf(format);
    // The link is switched before the run's attributes are written, so that these land inside the
    // new result group and are compared with the right state.
    if (link != link_) {
        endLink();
        if (!link.isEmpty())
            beginLink(link);
    }
    const Font font = fontOfCharFormat(format);
    RunFormat run;
    run.font = fontIndex(font);
    // RTF counts sizes in half points, so 10.5 points becomes 21.
    run.halfPoints = static_cast<int>(std::lround(font.pointSize() * 2));
    run.bold = isBoldFont(font);
    run.italic = isItalicFont(font);
    run.underline = format.fontUnderline();
    run.color = colorIndex(format);
    writeRunFormat(run);
    writeText(text, font.encoding());
}

// Writes only what differs from written_, then records the run as the new state. Going from plain
// to bold gives just "\b ", while an unknown state gives all six words.
void RTFWriter::writeRunFormat(const RunFormat& run)
{
    QByteArray words;
    const bool all = !written_.has_value();
    const RunFormat before = written_.value_or(RunFormat());
    if (all || run.font != before.font)
        words += "\\f" + QByteArray::number(run.font);
    if (all || run.halfPoints != before.halfPoints)
        words += "\\fs" + QByteArray::number(run.halfPoints);
    if (all || run.bold != before.bold)
        words += run.bold ? "\\b" : "\\b0";
    if (all || run.italic != before.italic)
        words += run.italic ? "\\i" : "\\i0";
    if (all || run.underline != before.underline)
        words += run.underline ? "\\ul" : "\\ulnone";
    if (all || run.color != before.color)
        words += "\\cf" + QByteArray::number(run.color);
    // The space ends the last control word and is swallowed by the reader. Without it, "\b" before
    // the text "old" would read as "\bold".
    if (!words.isEmpty())
        body_.append(words + ' ');
    written_ = run;
}

void RTFWriter::writeText(QStringView text, PSEncoding fontEncoding)
{
    const bool symbolic = fontEncoding == PSEncoding::Symbol || fontEncoding == PSEncoding::ZapfDingbats;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        switch (c) {
        case u'\t': body_.append("\\tab "); continue;
        case QChar::LineSeparator: body_.append("\\line "); continue;
        case QChar::ParagraphSeparator: body_.append("\\par\n"); continue;
        case 0x00A0: body_.append("\\~"); continue;
        case 0x00AD: body_.append("\\-"); continue;
        case 0x2011: body_.append("\\_"); continue;
        case QChar::ObjectReplacementCharacter: continue;
        default: break;
        }
        // Other control characters are dropped; the tab has been handled above.
        if (c < 0x20)
            continue;
        // Symbol fonts keep their own codes; text fonts the code page's.
        const int code = symbolic ? codeForUnicode(fontEncoding, c)
            : c < 0x80            ? int(c)
                                  : codeForUnicode(PSEncoding::WindowsLatin1, c);
        if (code < 0)
            body_.append("\\u" + QByteArray::number(static_cast<qint16>(c)) + '?');
        else if (code == '\\' || code == '{' || code == '}')
            body_.append('\\').append(static_cast<char>(code));
        else if (code >= 0x20 && code < 0x80)
            body_.append(static_cast<char>(code));
        else
            body_.append("\\'" + QByteArray::number(code, 16).rightJustified(2, '0'));
    }
}

void RTFWriter::beginLink(const QString& link)
{
    // A link is a HYPERLINK field; its result is a group of its own, so the
    // attributes written inside it end with it.
    QString escaped;
    // This escapes for the field instruction; writeText() then escapes again for RTF. A quote in
    // the link becomes \" here and \\" in the file.
    for (const QChar c : link) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('"'))
            escaped.append(QLatin1Char('\\'));
        escaped.append(c);
    }
    body_.append("{\\field{\\*\\fldinst{HYPERLINK \"");
    writeText(escaped, PSEncoding::Standard);
    body_.append("\"}}{\\fldrslt ");
    // Saved before any attribute is written inside the group. If the link comes first in the
    // document this is empty, and the run after it writes everything again.
    beforeLink_ = written_;
    link_ = link;
}

void RTFWriter::endLink()
{
    // Does nothing when no link is open, so callers need not check.
    if (link_.isEmpty())
        return;
    body_.append("}}");
    written_ = beforeLink_;
    link_.clear();
}

int RTFWriter::fontIndex(const Font& font)
{
    // Fonts are matched by name alone; sizes of one font share an entry, as the size is written
    // with the run.
    for (qsizetype i = 0; i < fonts_.size(); ++i) {
        if (fonts_[i].fontName() == font.fontName())
            return static_cast<int>(i);
    }
    fonts_.append(font);
    return static_cast<int>(fonts_.size() - 1);
}

int RTFWriter::colorIndex(const QTextCharFormat& format)
{
    if (!format.hasProperty(QTextFormat::ForegroundBrush) || format.foreground().style() == Qt::NoBrush)
        return 0;
    const QColor color = format.foreground().color().toRgb();
    // Rebuilding the colour from its three parts drops the alpha, so colours differing only in
    // transparency share an entry.
    const QColor stored(color.red(), color.green(), color.blue());
    const qsizetype found = colors_.indexOf(stored);
    // Entry 0 of the table is the automatic colour, so the list's first colour is number 1.
    if (found >= 0)
        return static_cast<int>(found + 1);
    colors_.append(stored);
    return static_cast<int>(colors_.size());
}

QByteArray RTFWriter::header() const
{
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0\n{\\fonttbl";
    // Keeps the table from being empty, since \deff0 refers to entry 0.
    const QList<Font> fonts = fonts_.isEmpty() ? QList<Font> { defaultTextFont() } : fonts_;
    for (qsizetype i = 0; i < fonts.size(); ++i) {
        // Must agree with the test in writeText(): charset 2 tells the reader that the codes are
        // the font's own.
        const bool symbolic = fonts[i].encoding() == PSEncoding::Symbol
            || fonts[i].encoding() == PSEncoding::ZapfDingbats;
        out += "{\\f" + QByteArray::number(i) + '\\' + familyWordOf(fonts[i]) + "\\fcharset"
            + (symbolic ? "2 " : "0 ") + fonts[i].fontName().toLatin1() + ";}";
    }
    // The semicolon straight after the word is the empty entry 0, the automatic colour.
    out += "}\n{\\colortbl;";
    for (const QColor& color : colors_) {
        out += "\\red" + QByteArray::number(color.red()) + "\\green" + QByteArray::number(color.green()) + "\\blue"
            + QByteArray::number(color.blue()) + ';';
    }
    out += "}\n";
    return out;
}

} // namespace

// Positions are the document's character positions; a negative end writes through to the end of
// the document.
QByteArray writeRTF(const QTextDocument& document, int from, int to)
{
    RTFWriter writer;
    return writer.write(document, from, to);
}

} // namespace moldra
