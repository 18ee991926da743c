#include "webexport/text_to_html.h"

#include "webexport/html_record.h"
#include "webexport/html_text.h"
#include "webexport/link_address.h"
#include "webexport/page_html_record.h"
#include "webexport/text_link_record.h"

#include "framework/defaults_helpers.h"
#include "graphics/text_graphic.h"

#include "platform/font_metrics.h"
#include "platform/font_table.h"
#include "platform/logging.h"
#include "platform/rich_text.h"
#include "platform/rtf.h"

#include <QAbstractTextDocumentLayout>
#include <QSet>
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
        // The character's own code point: a reference a browser reads as
        // that character whatever the page's encoding (the numbers of
        // Windows Latin-1 or of the Symbol font name other characters).
        html_ += u"&#";
        html_ += QString::number(uint(c));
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
            fontChanged = !lastFont_ || lastFont_->pointSize() != font.pointSize()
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
        // SIZE is one of seven steps (12 points are a browser's 13 pixels);
        // the style gives the size itself, a pixel a point as the page's
        // pictures have it, so that lines break where the page breaks them.
        writer_.open(Writer::Tag::Font,
            QStringLiteral("<FONT SIZE=\"%1\" FACE=\"%2\" COLOR=\"%3\" STYLE=\"font-size:%4px\">")
                .arg(QString::number(TextToHTML::htmlFontSizeForPointSize(float(font.pointSize()))),
                    htmlEscaped(TextToHTML::faceStringForFont(font)), colour, QString::number(font.pointSize())));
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
    const DocumentTyphra* document, const ExportedLinks& links)
{
    return TextGraphicsToHTML().htmlFor(text, record, document, links);
}

TextGraphicsToHTML::TextGraphicsToHTML()
    : encoding_(KNGetDefaultIntValue(QStringLiteral("HTMLEncoding")))
{
}

TextGraphicsToHTML::~TextGraphicsToHTML() = default;

QString TextGraphicsToHTML::htmlFor(const TextGraphic& text, const PageHtmlRecord& record,
    const DocumentTyphra* document, const ExportedLinks& links)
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
    // Each link the words cannot have is told once.
    QSet<QString> told;
    settings.address = [&](const QString& link) {
        const ExportedLink exported = exportedTextLink(link, document, links.folder);
        if (!exported.problem.isEmpty() && links.leftOut && !told.contains(exported.problem)) {
            told.insert(exported.problem);
            links.leftOut(exported.problem);
        }
        return exported.href;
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
    // The face the program installs for the font comes first: its widths
    // are the font's, so a browser that has it breaks the lines where the
    // page does; a substitute of other widths wraps text sized for the font.
    const StandardFont* standard = font.standardFont();
    const QString face = QStringLiteral("%1, %2").arg(familyOf(font), otherFontsForFont(font));
    return standard ? QString::fromLatin1(standard->qtFamily) + QStringLiteral(", ") + face : face;
}

} // namespace moldra
