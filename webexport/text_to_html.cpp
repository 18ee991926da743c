#include "webexport/text_to_html.h"

#include "webexport/html_record.h"
#include "webexport/html_text.h"
#include "webexport/page_html_record.h"
#include "webexport/text_link_record.h"

#include "framework/defaults_helpers.h"
#include "graphics/text_graphic.h"

#include "platform/font_metrics.h"
#include "platform/font_table.h"
#include "platform/ps_encoding.h"
#include "platform/logging.h"
#include "platform/rich_text.h"
#include "platform/rtf.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

#include <algorithm>
#include <array>
#include <optional>

namespace moldra {

namespace {

const std::array<const char*, 7> fontFamilyPals = { "Times-Roman, Times New Roman", "Arial, Helvetica",
    "Courier, Elite", "Palatino, Book Antigua", "Cursive, Script", "Old English, ITC Zapf Chancery",
    "Symbol, SymbolMT" };

// The characters of the Symbol font's 8-bit encoding, as ranges.
struct Range {
    char32_t first, last;
};
constexpr Range symbolThings[] = { { 0x20, 0x21 }, { 0x23, 0x23 }, { 0x25, 0x26 }, { 0x28, 0x3F }, { 0x5B, 0x5B },
    { 0x5D, 0x5D }, { 0x5F, 0x5F }, { 0x7B, 0x7D }, { 0xAC, 0xAC }, { 0xB0, 0xB1 }, { 0xB7, 0xB7 }, { 0xD7, 0xD7 },
    { 0xF7, 0xF7 }, { 0x192, 0x192 }, { 0x391, 0x3A1 }, { 0x3A3, 0x3A9 }, { 0x3B1, 0x3C9 }, { 0x3D1, 0x3D2 },
    { 0x3D5, 0x3D6 }, { 0x2032, 0x2033 }, { 0x203E, 0x203E }, { 0x2044, 0x2044 }, { 0x2111, 0x2111 },
    { 0x2118, 0x2118 }, { 0x211C, 0x211C }, { 0x2135, 0x2135 }, { 0x2190, 0x2194 }, { 0x21B5, 0x21B5 },
    { 0x21D0, 0x21D4 }, { 0x2200, 0x2200 }, { 0x2202, 0x2203 }, { 0x2205, 0x2205 }, { 0x2207, 0x220B },
    { 0x220D, 0x220D }, { 0x220F, 0x220F }, { 0x2211, 0x2212 }, { 0x2219, 0x221A }, { 0x221D, 0x221E },
    { 0x2220, 0x2220 }, { 0x2223, 0x2223 }, { 0x2227, 0x222B }, { 0x2234, 0x2234 }, { 0x223C, 0x223C },
    { 0x2245, 0x2245 }, { 0x2248, 0x2248 }, { 0x2260, 0x2261 }, { 0x2264, 0x2265 }, { 0x2282, 0x2284 },
    { 0x2286, 0x2287 }, { 0x2295, 0x2295 }, { 0x2297, 0x2297 }, { 0x22A5, 0x22A5 }, { 0x22C0, 0x22C5 },
    { 0x22EF, 0x22EF }, { 0x2320, 0x2321 }, { 0x2329, 0x232A }, { 0x240D, 0x240D }, { 0x2500, 0x2500 },
    { 0x2502, 0x2502 }, { 0x2660, 0x2660 }, { 0x2663, 0x2663 }, { 0x2665, 0x2666 } };

struct Fixed {
    char32_t character;
    int code;
};
constexpr Fixed windowsLatin1[] = { { 0x152, 140 }, { 0x153, 156 }, { 0x192, 131 }, { 0x2C6, 136 }, { 0x2013, 150 },
    { 0x2014, 151 }, { 0x201C, 147 }, { 0x201D, 148 }, { 0x2020, 134 }, { 0x2021, 135 }, { 0x2022, 149 },
    { 0x2026, 133 }, { 0x22EF, 133 }, { 0x2030, 137 }, { 0x2122, 153 } };

bool containsWord(const QString& text, const char* word)
{
    return text.contains(QLatin1String(word), Qt::CaseInsensitive);
}

QString familyOf(const Font& font)
{
    const StandardFont* standard = font.standardFont();
    return standard ? QString::fromLatin1(standard->familyName) : QString();
}

// The walk's writer: the open tags as a stack, each written only once a
// character needs it, so that a tag closed early closes the tags opened
// after it first and opens them again only where text follows.
class Writer {
public:
    enum class Tag { Center, Bold, Italic, Font, Link };

    explicit Writer(const TextToHTMLSettings& settings)
        : settings_(settings)
    {
        html_.reserve(200);
    }

    bool isOpen(Tag tag) const { return find(tag) >= 0; }

    void open(Tag tag, const QString& text)
    {
        if (tag == Tag::Center) {
            // A block: every inline tag goes inside it.
            closeWrittenFrom(0);
            stack_.insert(stack_.begin(), Entry { tag, text, false });
            unwritten_ = true;
            return;
        }
        stack_.push_back(Entry { tag, text, false });
        unwritten_ = true;
    }

    void close(Tag tag)
    {
        const int at = find(tag);
        if (at < 0)
            return;
        closeWrittenFrom(at);
        stack_.erase(stack_.begin() + at);
    }

    void closeAll()
    {
        closeWrittenFrom(0);
        stack_.clear();
    }

    void put(QStringView text)
    {
        if (text.isEmpty())
            return;
        writePending();
        html_ += text;
    }

    void putCharacter(char32_t c)
    {
        switch (c) {
        case '\t': put(u"&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;"); return;
        case '\n': put(u"<BR>\n"); return;
        case '"': put(u"&quot;"); return;
        case '&': put(u"&amp;"); return;
        case '<': put(u"&lt;"); return;
        case '>': put(u"&gt;"); return;
        default: break;
        }
        if (c < 0x20)
            return;
        writePending();
        if (c <= 127 || settings_.encoding > 2) {
            if (QChar::requiresSurrogates(c)) {
                html_ += QChar(QChar::highSurrogate(c));
                html_ += QChar(QChar::lowSurrogate(c));
            } else {
                html_ += QChar(char16_t(c));
            }
            return;
        }
        const int code = TextToHTML::ISOCharForUnichar(c);
        html_ += u"&#";
        html_ += QString::number(code ? code : int(c));
        html_ += u';';
    }

    QString result() { return std::move(html_); }

private:
    struct Entry {
        Tag tag;
        QString text;
        bool written;
    };

    static const char* closing(Tag tag)
    {
        switch (tag) {
        case Tag::Center: return "</CENTER>";
        case Tag::Bold: return "</B>";
        case Tag::Italic: return "</I>";
        case Tag::Font: return "</FONT>";
        case Tag::Link: return "</A>";
        }
        return "";
    }

    int find(Tag tag) const
    {
        for (int i = int(stack_.size()) - 1; i >= 0; --i)
            if (stack_[size_t(i)].tag == tag)
                return i;
        return -1;
    }

    // The open tags not yet written, before the text that needs them.
    void writePending()
    {
        if (!unwritten_)
            return;
        for (Entry& entry : stack_)
            if (!entry.written) {
                html_ += entry.text;
                entry.written = true;
            }
        unwritten_ = false;
    }

    // Closes the written tags from the top of the stack down to `from`;
    // they stay on the stack, to be written again where text follows.
    void closeWrittenFrom(int from)
    {
        for (int i = int(stack_.size()) - 1; i >= from; --i) {
            Entry& entry = stack_[size_t(i)];
            if (entry.written)
                html_ += QLatin1String(closing(entry.tag));
            entry.written = false;
            unwritten_ = true;
        }
    }

    const TextToHTMLSettings& settings_;
    QString html_;
    std::vector<Entry> stack_;
    // Some entry of the stack may not be written yet.
    bool unwritten_ = false;
};

class Walk {
public:
    explicit Walk(const TextToHTMLSettings& settings)
        : settings_(settings)
        , writer_(settings)
        , colour_(settings.textColor)
    {
    }

    // The characters of a run of one format and alignment. The tags change
    // at the run's first character written: for the others they would not.
    void run(QStringView text, const QTextCharFormat& format, Qt::Alignment alignment)
    {
        bool formatted = false;
        for (qsizetype i = 0; i < text.size(); ++i) {
            char32_t c = text[i].unicode();
            if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                c = QChar::surrogateToUcs4(text[i].unicode(), text[i + 1].unicode());
                ++i;
            } else if (QChar::isSurrogate(c)) {
                c = QChar::ReplacementCharacter;
            }
            if (c == QChar::ObjectReplacementCharacter)
                continue;
            if (!formatted) {
                changeTo(format, alignment);
                formatted = true;
            }
            writer_.putCharacter(c == QChar::LineSeparator ? U'\n' : c);
        }
    }

    QString finish()
    {
        writer_.closeAll();
        return writer_.result();
    }

private:
    void changeTo(const QTextCharFormat& format, Qt::Alignment alignment)
    {
        const QString link = textLinkOf(format);
        const Font font = fontOfCharFormat(format);
        const QString colour = format.hasProperty(QTextFormat::ForegroundBrush)
            ? colorStringForRGB(format.foreground().color().red(), format.foreground().color().green(),
                  format.foreground().color().blue())
            : settings_.textColor;
        bool colourChanged = false;
        if (colour != colour_) {
            colour_ = colour;
            colourChanged = true;
        }

        const bool centred = (alignment & Qt::AlignHorizontal_Mask) == Qt::AlignHCenter;
        if (centred && !writer_.isOpen(Writer::Tag::Center))
            writer_.open(Writer::Tag::Center, QStringLiteral("<CENTER>"));
        else if (!centred && writer_.isOpen(Writer::Tag::Center))
            writer_.close(Writer::Tag::Center);

        bool fontChanged = false;
        if (!lastFont_ || !(*lastFont_ == font)) {
            toggle(Writer::Tag::Bold, TextToHTML::isBold(font), QStringLiteral("<B>"));
            toggle(Writer::Tag::Italic, TextToHTML::isOblique(font), QStringLiteral("<I>"));
            fontChanged = !lastFont_
                || TextToHTML::htmlFontSizeForPointSize(float(lastFont_->pointSize()))
                    != TextToHTML::htmlFontSizeForPointSize(float(font.pointSize()))
                || familyOf(*lastFont_) != familyOf(font);
            lastFont_ = font;
        }

        const QString address = link.isEmpty() ? QString() : (settings_.address ? settings_.address(link) : link);
        const bool linked = !address.isEmpty();
        bool linkOpen = writer_.isOpen(Writer::Tag::Link);
        bool fontStarted = false;
        if (linkOpen && (!linked || address != openAddress_)) {
            // A new FONT tag always follows a closed link.
            writer_.close(Writer::Tag::Link);
            openAddress_.clear();
            linkOpen = false;
            if (!linked) {
                startFont(font, colour_);
                fontStarted = true;
            }
        } else if (linkOpen && fontChanged) {
            startFont(font, settings_.linkColor);
        }
        if (!linkOpen) {
            if (linked) {
                startFont(font, settings_.linkColor);
                writer_.open(Writer::Tag::Link, QStringLiteral("<A HREF=\"%1\">").arg(htmlEscaped(address)));
                openAddress_ = address;
            } else if (!fontStarted && (fontChanged || colourChanged)) {
                startFont(font, colour_);
            }
        }
    }

    void toggle(Writer::Tag tag, bool wanted, const QString& text)
    {
        if (wanted && !writer_.isOpen(tag))
            writer_.open(tag, text);
        else if (!wanted && writer_.isOpen(tag))
            writer_.close(tag);
    }

    void startFont(const Font& font, const QString& colour)
    {
        writer_.close(Writer::Tag::Font);
        writer_.open(Writer::Tag::Font, QStringLiteral("<FONT SIZE=\"%1\" FACE=\"%2\" COLOR=\"%3\">")
                                            .arg(QString::number(TextToHTML::htmlFontSizeForPointSize(float(font.pointSize()))),
                                                htmlEscaped(TextToHTML::faceStringForFont(font)), colour));
    }

    const TextToHTMLSettings& settings_;
    Writer writer_;
    QString colour_;
    std::optional<Font> lastFont_;
    QString openAddress_;
};

// The walk reads a text's blocks and fragments, never where they would be
// drawn: a layout that lays nothing out spares laying out each text as it is
// read, which cost more than reading it.
class NoLayout final : public QAbstractTextDocumentLayout {
public:
    explicit NoLayout(QTextDocument* document)
        : QAbstractTextDocumentLayout(document)
    {
    }
    void draw(QPainter*, const PaintContext&) override { }
    int hitTest(const QPointF&, Qt::HitTestAccuracy) const override { return -1; }
    int pageCount() const override { return 1; }
    QSizeF documentSize() const override { return {}; }
    QRectF frameBoundingRect(QTextFrame*) const override { return {}; }
    QRectF blockBoundingRect(const QTextBlock&) const override { return {}; }

protected:
    void documentChanged(int, int, int) override { }
};

// A rich-text document as makeRichTextDocument prepares it (its device, the
// lengths the RTF's are read in, its default font), without a layout and
// without undo.
std::unique_ptr<QTextDocument> unlaidRichTextDocument()
{
    auto document = std::make_unique<QTextDocument>();
    document->setDocumentLayout(new NoLayout(document.get()));
    prepareRichTextDocument(*document);
    document->setUndoRedoEnabled(false);
    return document;
}

} // namespace

QString TextToHTML::HTMLForDocument(const QTextDocument& text, const TextToHTMLSettings& settings)
{
    Walk walk(settings);
    for (QTextBlock block = text.begin(); block.isValid(); block = block.next()) {
        const Qt::Alignment alignment = block.blockFormat().alignment();
        QTextCharFormat last = block.charFormat();
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            last = fragment.charFormat();
            walk.run(fragment.text(), last, alignment);
        }
        if (block.next().isValid())
            walk.run(u"\n", last, alignment);
    }
    return walk.finish();
}

QString TextToHTML::HTMLForTextGraphic(const TextGraphic& text, const PageHtmlRecord& record,
    const DocumentTyphra* document)
{
    return TextGraphicsToHTML().htmlFor(text, record, document);
}

TextGraphicsToHTML::TextGraphicsToHTML()
    : encoding_(KNGetDefaultIntValue(QStringLiteral("HTMLEncoding")))
{
}

TextGraphicsToHTML::~TextGraphicsToHTML() = default;

QString TextGraphicsToHTML::htmlFor(const TextGraphic& text, const PageHtmlRecord& record,
    const DocumentTyphra* document)
{
    // A text drawn whole was read already; else its RTF is read here, into
    // the document read into for the text before (the reading empties it).
    const QTextDocument* read = text.wholeTextAsDrawn();
    if (!read) {
        if (!rich_)
            rich_ = unlaidRichTextDocument();
        if (text.richTextData().isEmpty() || !readRTF(text.richTextData(), *rich_).ok) {
            qCWarning(lcDocuments, "TextToHTML: could not create an attributed string.");
            return QString();
        }
        read = rich_.get();
    }
    TextToHTMLSettings settings;
    settings.textColor = colorStringFor(record.textColor() ? &*record.textColor() : nullptr);
    settings.linkColor = colorStringFor(record.linkColor() ? &*record.linkColor() : nullptr);
    settings.encoding = encoding_;
    // The pages' names are looked up only for a text that links to a page.
    std::optional<std::vector<QString>> pages;
    settings.address = [&pages, document](const QString& link) {
        if (!TextLinkRecord::isLocal(link))
            return link;
        if (!pages)
            pages = HTMLRecord::pageFileNamesForDoc(document);
        const int page = TextLinkRecord::pageNumberForLink(link);
        return page >= 1 && page <= int(pages->size()) ? (*pages)[size_t(page - 1)] : QString();
    };
    return TextToHTML::HTMLForDocument(*read, settings);
}

int TextToHTML::htmlFontSizeForPointSize(float size)
{
    if (size <= 10)
        return 1;
    if (size <= 12)
        return 2;
    if (size <= 14)
        return 3;
    if (size <= 18)
        return 4;
    if (size <= 24)
        return 5;
    if (size <= 32)
        return 6;
    return 7;
}

bool TextToHTML::isBold(const Font& font)
{
    const StandardFont* standard = font.standardFont();
    return standard && standard->weight > 8;
}

bool TextToHTML::isOblique(const Font& font)
{
    const StandardFont* standard = font.standardFont();
    return standard && standard->italic;
}

QString TextToHTML::otherFontsForFont(const Font& font)
{
    const QString family = familyOf(font);
    size_t row = 1;
    if (containsWord(family, "Ohlfs") || containsWord(family, "Courier"))
        row = 2;
    else if (containsWord(family, "Palatino"))
        row = 3;
    else if (containsWord(family, "Times") || containsWord(family, "Garamond"))
        row = 0;
    else if (containsWord(family, "Polo-SemiScript") || containsWord(family, "Lefty"))
        row = 4;
    return QString::fromLatin1(fontFamilyPals[row]);
}

QString TextToHTML::faceStringForFont(const Font& font)
{
    return QStringLiteral("%1, %2").arg(familyOf(font), otherFontsForFont(font));
}

bool TextToHTML::isSymbol(char32_t character)
{
    return std::any_of(std::begin(symbolThings), std::end(symbolThings),
        [character](const Range& r) { return r.first <= character && character <= r.last; });
}

int TextToHTML::ISOCharForUnichar(char32_t character)
{
    if (character <= 255)
        return int(character);
    for (const Fixed& fixed : windowsLatin1)
        if (fixed.character == character)
            return fixed.code;
    if (isSymbol(character)) {
        const int code = codeForUnicode(PSEncoding::Symbol, character);
        return code > 0 ? code & 0xFF : 0;
    }
    return 0;
}

} // namespace moldra
