// Rich text as HTML: FONT tags with their SIZE, FACE and COLOR where font
// or colour change, B, I and CENTER, links where characters carry a text
// link (an address, or a page through the resolver), reserved characters
// escaped, characters above 127 as references in the default encoding and as
// they are in a wider one; and tags always properly nested, whatever order
// the changes come in.
#include "webexport/text_to_html.h"

#include "graphics/text_graphic.h"
#include "platform/font_metrics.h"
#include "platform/rich_text.h"
#include "platform/rtf.h"
#include "webexport/page_html_record.h"

#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace moldra {
namespace {

struct TextRun {
    QString text;
    const char* font = "Helvetica";
    double size = 12;
    QColor colour = QColor();
    QString link = QString();
    Qt::Alignment alignment = Qt::AlignLeft;
};

std::unique_ptr<QTextDocument> textOf(const std::vector<TextRun>& runs)
{
    std::unique_ptr<QTextDocument> text = makeRichTextDocument();
    QTextCursor cursor(text.get());
    for (const TextRun& run : runs) {
        QTextCharFormat format = charFormatForFont(*Font::fontWithNameSize(QString::fromLatin1(run.font), run.size));
        if (run.colour.isValid())
            format.setForeground(run.colour);
        setTextLink(format, run.link);
        QTextBlockFormat block;
        block.setAlignment(run.alignment);
        cursor.mergeBlockFormat(block);
        cursor.insertText(run.text, format);
    }
    return text;
}

QString html(const std::vector<TextRun>& runs, int encoding = 2)
{
    TextToHTMLSettings settings;
    settings.textColor = QStringLiteral("#000000");
    settings.linkColor = QStringLiteral("#0000FF");
    settings.encoding = encoding;
    settings.address = [](const QString& link) {
        return link.startsWith(QLatin1String("LOCAL ")) ? QStringLiteral("Page_%1.html").arg(link.mid(6)) : link;
    };
    return TextToHTML::HTMLForDocument(*textOf(runs), settings);
}

const QString helvetica12 = QStringLiteral(
    "<FONT SIZE=\"2\" FACE=\"Nimbus Sans, Helvetica, Arial, Helvetica\" COLOR=\"%1\" STYLE=\"font-size:12px\">");

// Every tag closed in the reverse order of opening, none left open.
bool properlyNested(const QString& markup)
{
    std::vector<QString> open;
    static const QRegularExpression tag(QStringLiteral("<(/?)([A-Z]+)[^>]*>"));
    for (auto it = tag.globalMatch(markup); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString name = m.captured(2);
        if (name == QLatin1String("BR"))
            continue;
        if (m.captured(1).isEmpty()) {
            open.push_back(name);
        } else {
            if (open.empty() || open.back() != name)
                return false;
            open.pop_back();
        }
    }
    return open.empty();
}

TEST(TextToHTML, TheMarkupOfRunsByteForByte)
{
    const QString black = helvetica12.arg(QLatin1String("#000000"));
    const QString blue = helvetica12.arg(QLatin1String("#0000FF"));
    struct Case {
        const char* name;
        std::vector<TextRun> runs;
        QString want;
    };
    const std::vector<Case> cases = {
        { "escaped", { { "a<b\"&>" } }, black + "a&lt;b&quot;&amp;&gt;</FONT>" },
        { "bold to plain", { { "ab", "Helvetica-Bold" }, { "cd" } },
            "<B>" + black + "ab</FONT></B>" + black + "cd</FONT>" },
        { "italic inside bold", { { "a", "Times-Bold" }, { "b", "Times-BoldItalic" }, { "c", "Times-Roman" } },
            "<B><FONT SIZE=\"2\" FACE=\"Nimbus Roman, Times, Times-Roman, Times New Roman\" COLOR=\"#000000\" "
            "STYLE=\"font-size:12px\">a<I>b</I></FONT></B>"
            "<FONT SIZE=\"2\" FACE=\"Nimbus Roman, Times, Times-Roman, Times New Roman\" COLOR=\"#000000\" "
            "STYLE=\"font-size:12px\">c</FONT>" },
        { "centred then left", { { "ab\n", "Helvetica", 12, {}, {}, Qt::AlignHCenter }, { "cd" } },
            "<CENTER>" + black + "ab<BR>\n</FONT></CENTER>" + black + "cd</FONT>" },
        { "a link to an address", { { "x" }, { "yz", "Helvetica", 12, {}, "http://a.example/?q=1&r=\"2\"" }, { "w" } },
            black + "x</FONT>" + blue + "<A HREF=\"http://a.example/?q=1&amp;r=&quot;2&quot;\">yz</A></FONT>" + black
                + "w</FONT>" },
        { "a link to a page, then another", { { "p", "Helvetica", 12, {}, "LOCAL 2" }, { "q", "Helvetica", 12, {}, "LOCAL 3" } },
            blue + "<A HREF=\"Page_2.html\">p</A></FONT>" + blue + "<A HREF=\"Page_3.html\">q</A></FONT>" },
        { "colour change", { { "a" }, { "b", "Helvetica", 12, QColor(255, 0, 0) } },
            black + "a</FONT>" + helvetica12.arg(QLatin1String("#FF0000")) + "b</FONT>" },
        { "size and family", { { "a", "Courier", 33 }, { "b", "Palatino-Roman", 10.5 } },
            "<FONT SIZE=\"7\" FACE=\"Nimbus Mono PS, Courier, Courier, Elite\" COLOR=\"#000000\" "
            "STYLE=\"font-size:33px\">a</FONT>"
            "<FONT SIZE=\"2\" FACE=\"P052, Palatino, Palatino, Book Antigua\" COLOR=\"#000000\" "
            "STYLE=\"font-size:10.5px\">b</FONT>" },
        // One of the seven sizes for both, yet each laid at its own size.
        { "sizes of one HTML size", { { "a" }, { "b", "Helvetica", 11 } },
            black + "a</FONT>"
                + "<FONT SIZE=\"2\" FACE=\"Nimbus Sans, Helvetica, Arial, Helvetica\" COLOR=\"#000000\" "
                  "STYLE=\"font-size:11px\">b</FONT>" },
        { "tab and line break", { { QStringLiteral("a\tb") + QChar(QChar::LineSeparator) + "c" } },
            black + "a&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;b<BR>\nc</FONT>" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString got = html(c.runs);
        EXPECT_EQ(got, c.want);
        EXPECT_TRUE(properlyNested(got));
    }
}

TEST(TextToHTML, CharactersAbove127AreReferencesOfTheirCodePointsInTheDefaultEncodingOnly)
{
    // Accents, a dash, Greek and mathematical characters (which a Symbol
    // font's bytes would turn into other letters), curly quotes, CJK and a
    // character beyond the BMP: each its own code point.
    const QString text = QString::fromUtf8("é—α≤∞→“”中😀");
    const QString black = helvetica12.arg(QLatin1String("#000000"));
    EXPECT_EQ(html({ { text } }),
        black + "&#233;&#8212;&#945;&#8804;&#8734;&#8594;&#8220;&#8221;&#20013;&#128512;</FONT>");
    EXPECT_EQ(html({ { text } }, 4), black + text + "</FONT>");
    EXPECT_EQ(TextToHTML::htmlFontSizeForPointSize(10), 1);
    EXPECT_EQ(TextToHTML::htmlFontSizeForPointSize(10.5f), 2);
    EXPECT_EQ(TextToHTML::htmlFontSizeForPointSize(32), 6);
    EXPECT_EQ(TextToHTML::htmlFontSizeForPointSize(33), 7);
}

TEST(TextToHTML, TagsStayNestedWhateverOrderTheChangesComeIn)
{
    // Every pairing of bold, italic, centring, colour and link changes over
    // four runs.
    const char* fonts[] = { "Helvetica", "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique" };
    const QColor colours[] = { QColor(), QColor(0, 128, 0) };
    const QString links[] = { QString(), QStringLiteral("http://a.example/"), QStringLiteral("LOCAL 1") };
    for (int mask = 0; mask < 4 * 4 * 2 * 3; ++mask) {
        std::vector<TextRun> runs;
        for (int i = 0; i < 4; ++i) {
            const int m = (mask + i * 7) % (4 * 4 * 2 * 3);
            TextRun run { QStringLiteral("t%1").arg(i) };
            run.font = fonts[m % 4];
            run.colour = colours[(m / 4) % 2];
            run.link = links[(m / 8) % 3];
            if ((m / 24) % 2)
                run.text += QLatin1Char('\n');
            run.alignment = (m / 2) % 2 ? Qt::AlignHCenter : Qt::AlignLeft;
            runs.push_back(run);
        }
        const QString got = html(runs);
        ASSERT_TRUE(properlyNested(got)) << got.toStdString();
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(got.contains(QStringLiteral("t%1").arg(i)));
    }
}

// The export converts a page's texts one after another, reading each into
// the same document: each text must come out as it does converted alone,
// whatever text came before it (a longer one, a centred link, an unreadable
// one).
TEST(TextToHTML, TextsConvertedOneAfterAnotherEachComeOutAsAlone)
{
    const auto textGraphic = [](const QByteArray& rtf) {
        auto text = std::make_shared<TextGraphic>();
        text->init();
        text->setRichTextData(rtf);
        return text;
    };
    const auto rtfOf = [](const std::vector<TextRun>& runs) { return writeRTF(*textOf(runs)); };
    const std::vector<std::shared_ptr<TextGraphic>> texts = {
        textGraphic(rtfOf({ { "a centred link\n", "Helvetica-Bold", 24, {}, "http://a.example/", Qt::AlignHCenter },
            { "then plain text, longer than the next one", "Times-Italic", 9, QColor(0, 128, 0) } })),
        textGraphic(rtfOf({ { "short" } })),
        textGraphic("{\\rtf1\\ansi {\\b cut short"),
        textGraphic(rtfOf({ { QString::fromUtf8("caf\u00e9\tand\n"), "Courier", 12 }, { "page 2", "Helvetica", 12, {}, "LOCAL 2" } })),
        textGraphic(QByteArray()),
        textGraphic(rtfOf({ { "plain after all" } })),
    };
    PageHtmlRecord record;
    record.setLinkColor(Color::red());
    TextGraphicsToHTML converter;
    for (size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(i);
        const QString alone = TextToHTML::HTMLForTextGraphic(*texts[i], record, nullptr);
        EXPECT_EQ(converter.htmlFor(*texts[i], record, nullptr), alone);
        // The readable texts say something; the unreadable ones nothing.
        EXPECT_EQ(alone.isEmpty(), i == 2 || i == 4) << alone.toStdString();
    }
    // The first text's markup, as a check on what "alone" gives.
    EXPECT_TRUE(TextToHTML::HTMLForTextGraphic(*texts[0], record, nullptr)
                    .startsWith(QStringLiteral("<CENTER><B><FONT SIZE=\"5\" FACE=\"Nimbus Sans, Helvetica, Arial, Helvetica\" "
                                               "COLOR=\"#FF0000\" STYLE=\"font-size:24px\"><A HREF=\"http://a.example/\">a centred link<BR>\n")));
}

} // namespace
} // namespace moldra
