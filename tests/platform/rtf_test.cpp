#include "platform/font_table.h"
#include "platform/rich_text.h"
#include "platform/rtf.h"

#include <QStringList>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace moldra {
namespace {

// A readable account of a document: one line per paragraph with its
// alignment, indents and tabs, then one line per run of equal attributes.
QStringList describe(const QTextDocument& document)
{
    QStringList lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat b = block.blockFormat();
        QString tabs;
        for (const auto& tab : tabStopsInPoints(b, paragraphLengthScale(document)))
            tabs += QStringLiteral(" %1/%2").arg(tab.position).arg(int(tab.type));
        const Qt::Alignment a = b.alignment() & Qt::AlignHorizontal_Mask;
        lines << QStringLiteral("para %1 li %2 ri %3 fi %4 sb %5 sa %6 tabs%7")
                     .arg(a & Qt::AlignRight      ? "right"
                             : a & Qt::AlignHCenter ? "center"
                             : a & Qt::AlignJustify ? "justify"
                                                    : "left")
                     .arg(b.leftMargin())
                     .arg(b.rightMargin())
                     .arg(b.textIndent())
                     .arg(b.topMargin())
                     .arg(b.bottomMargin())
                     .arg(tabs);
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            const Font font = fontOfCharFormat(f);
            QString color = QStringLiteral("auto");
            if (f.hasProperty(QTextFormat::ForegroundBrush))
                color = f.foreground().color().name();
            lines << QStringLiteral("  [%1] %2 %3%4 %5%6")
                         .arg(it.fragment().text(), font.fontName())
                         .arg(font.pointSize())
                         .arg(f.fontUnderline() ? " underline" : "")
                         .arg(color)
                         .arg(textLinkOf(f).isEmpty() ? QString() : " link " + textLinkOf(f));
        }
    }
    return lines;
}

QStringList read(const QByteArray& rtf, RTFReadResult* result = nullptr)
{
    auto document = makeRichTextDocument();
    const RTFReadResult r = readRTF(rtf, *document);
    if (result)
        *result = r;
    return describe(*document);
}

// ---- Round trips ------------------------------------------------------------

// Every attribute the program sets survives writing and reading, and a
// second writing gives the same bytes.
TEST(RTFTest, RoundTripsTheAttributesTheProgramUses)
{
    auto document = makeRichTextDocument();
    QTextCursor cursor(document.get());
    auto run = [&](const char* font, double size, const QString& text, auto&& adjust) {
        QTextCharFormat format = charFormatForFont(*Font::fontWithNameSize(QString::fromLatin1(font), size));
        adjust(format);
        cursor.insertText(text, format);
    };
    const auto plain = [](QTextCharFormat&) {};
    QTextBlockFormat centered;
    centered.setAlignment(Qt::AlignHCenter);
    cursor.setBlockFormat(centered);
    run("Times-Roman", 12, QStringLiteral("Plain {braces} \\ back"), plain);
    run("Times-Bold", 18, QStringLiteral(" bold"), plain);
    run("Helvetica-Oblique", 9.5, QStringLiteral(" oblique"), plain);
    run("Courier", 10, QStringLiteral(" red"), [](QTextCharFormat& f) { f.setForeground(QColor(255, 0, 0)); });
    run("Courier", 10, QStringLiteral(" under"), [](QTextCharFormat& f) { f.setFontUnderline(true); });

    QTextBlockFormat justified;
    justified.setAlignment(Qt::AlignJustify);
    justified.setLeftMargin(36);
    justified.setRightMargin(18);
    justified.setTextIndent(-9);
    justified.setTopMargin(6);
    justified.setBottomMargin(3);
    setTabStopsInPoints(justified, { QTextOption::Tab(72, QTextOption::LeftTab), QTextOption::Tab(144, QTextOption::RightTab) }, 1);
    cursor.insertBlock(justified);
    run("Helvetica", 12, QStringLiteral("Caf\u00e9 \u20ac \u201cquotes\u201d \u4e2d\u6587 tab\there"), plain);
    run("Helvetica", 12, QStringLiteral("line\u2028break"), [](QTextCharFormat& f) { f.setForeground(QColor(0, 128, 255)); });
    run("Helvetica", 12, QStringLiteral(" a link"), [](QTextCharFormat& f) { setTextLink(f, QStringLiteral("http://x.org/\"q\"\\")); });
    run("Helvetica-Bold", 12, QStringLiteral(" still"), [](QTextCharFormat& f) { setTextLink(f, QStringLiteral("http://x.org/\"q\"\\")); });
    run("Helvetica", 12, QStringLiteral(" page"), [](QTextCharFormat& f) { setTextLink(f, QStringLiteral("LOCAL 3")); });

    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    cursor.insertBlock(right);
    cursor.insertBlock(right);
    run("Symbol", 14, QStringLiteral("\u03b1\u03b2\u2200"), plain);
    run("ZapfDingbats", 14, QStringLiteral("\u2701"), plain);

    const QByteArray rtf = writeRTF(*document);
    ASSERT_TRUE(isRTFData(rtf)) << rtf.constData();
    auto back = makeRichTextDocument();
    const RTFReadResult result = readRTF(rtf, *back);
    EXPECT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(describe(*back), describe(*document)) << rtf.constData();
    EXPECT_EQ(back->toPlainText(), document->toPlainText());
    EXPECT_EQ(writeRTF(*back), rtf);
}

// A character no code page of the font holds (the menu arrow of the help
// texts, "File \u25b8 Open") comes back itself in each of the standard fonts,
// never as the "?" written after its \u escape for readers without Unicode.
TEST(RTFTest, ACharacterNoCodePageHoldsRoundTripsInEveryFont)
{
    const QString text = QStringLiteral("File \u25b8 Open");
    for (const StandardFont& standard : standardFonts()) {
        SCOPED_TRACE(standard.postScriptName);
        auto document = makeRichTextDocument();
        QTextCursor cursor(document.get());
        cursor.insertText(text, charFormatForFont(*Font::fontWithNameSize(QString::fromLatin1(standard.postScriptName), 12)));
        const QByteArray rtf = writeRTF(*document);
        EXPECT_TRUE(rtf.contains("\\u9656?")) << rtf.constData();
        auto back = makeRichTextDocument();
        EXPECT_TRUE(readRTF(rtf, *back).ok);
        EXPECT_EQ(back->toPlainText(), text) << rtf.constData();
        EXPECT_EQ(writeRTF(*back), rtf);
    }
}

// A paragraph's lengths land where the RTF puts them, in points times the
// zoom the document lays out at: a glyph after a tab stop at 100 points
// stands 100 points from the paragraph's edge, indented or not; an indented
// paragraph's lines start 36 points in; and the RTF written back is the same
// at every zoom.
TEST(RTFTest, TabStopsAndIndentsLandAtTheirPointsAtEveryZoom)
{
    const QByteArray tabbed = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Helvetica;}}\n"
                              "\\pard\\tx2000\\f0\\fs24 a\\tab b\\par\n"
                              "\\pard\\tx2000\\li720 c\\tab d\\par\n"
                              "\\pard\\tx720\\li720\\fi-720 e\\tab f\\par}";
    QByteArray atZoomOne;
    for (const double zoom : { 1.0, 2.0, 1.5, 0.5 }) {
        SCOPED_TRACE(zoom);
        QTextDocument document;
        prepareRichTextDocumentAtZoom(document, zoom);
        ASSERT_TRUE(readRTF(tabbed, document).ok);
        document.setTextWidth(400 * zoom);
        document.documentLayout()->documentSize();
        const QTextLine first = document.begin().layout()->lineAt(0);
        EXPECT_NEAR(first.cursorToX(2), 100 * zoom, 0.1) << "b after the tab";
        const QTextLine indented = document.begin().next().layout()->lineAt(0);
        EXPECT_NEAR(indented.x(), 36 * zoom, 0.01) << "the indented paragraph";
        EXPECT_NEAR(indented.cursorToX(2), 100 * zoom, 0.1) << "d after the tab, from the paragraph's edge";
        const QTextLine hanging = document.begin().next().next().layout()->lineAt(0);
        EXPECT_NEAR(hanging.x(), 0, 0.01) << "the hanging first line";
        EXPECT_NEAR(hanging.cursorToX(2), 36 * zoom, 0.1) << "f after the tab";

        const QByteArray written = writeRTF(document);
        EXPECT_TRUE(written.contains("\\tx2000")) << written.constData();
        EXPECT_TRUE(written.contains("\\li720 ")) << written.constData();
        if (atZoomOne.isEmpty())
            atZoomOne = written;
        EXPECT_EQ(written, atZoomOne) << "the RTF does not depend on the zoom";
        QTextDocument again;
        prepareRichTextDocumentAtZoom(again, zoom);
        readRTF(written, again);
        EXPECT_EQ(writeRTF(again), written) << "read and written again, byte for byte";
    }
}

TEST(RTFTest, AnEmptyDocumentRoundTripsToOneEmptyParagraph)
{
    auto document = makeRichTextDocument();
    const QByteArray rtf = writeRTF(*document);
    auto back = makeRichTextDocument();
    EXPECT_TRUE(readRTF(rtf, *back).ok);
    EXPECT_TRUE(back->isEmpty());
    EXPECT_EQ(back->blockCount(), 1);
}

TEST(RTFTest, WritesARangeOfCharacters)
{
    auto document = makeRichTextDocument();
    QTextCursor cursor(document.get());
    cursor.insertText(QStringLiteral("first"), charFormatForFont(*Font::fontWithNameSize(u"Times-Roman", 20)));
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("second"), charFormatForFont(*Font::fontWithNameSize(u"Courier", 9)));
    auto back = makeRichTextDocument();
    ASSERT_TRUE(readRTF(writeRTF(*document, 2, 9), *back).ok);
    EXPECT_EQ(back->toPlainText(), QStringLiteral("rst\nsec"));
    EXPECT_EQ(describe(*back).at(1), QStringLiteral("  [rst] Times-Roman 20 auto"));
    EXPECT_EQ(describe(*back).at(3), QStringLiteral("  [sec] Courier 9 auto"));
}

// ---- RTF written by other programs ------------------------------------------

// As a current word processor on one platform writes it: code page 1252,
// font names with traits, a colour table whose first entry is automatic,
// expanded colour tables and settings the reader does not know, a hyperlink
// field.
TEST(RTFTest, ReadsRTFOfAModernEditor)
{
    const QByteArray rtf = R"({\rtf1\ansi\ansicpg1252\cocoartf2639
\cocoatextscaling0\cocoaplatform0{\fonttbl\f0\fswiss\fcharset0 Helvetica;\f1\froman\fcharset0 Times-Bold;}
{\colortbl;\red255\green255\blue255;\red251\green2\blue7;}
{\*\expandedcolortbl;;\cssrgb\c100000\c14913\c0;}
\paperw11900\paperh16840\margl1440\margr1440\vieww11520\viewh8400\viewkind0
\pard\tx566\tx1133\pardirnatural\qc\partightenfactor0

\f0\fs24 \cf0 Centered \cf2 red\
\pard\pardirnatural\partightenfactor0

\f1\b\fs36 \cf0 Bold caf\'e9 \uc0\u8364 
{\field{\*\fldinst{HYPERLINK "http://example.com/"}}{\fldrslt link}} after}
)";
    RTFReadResult result;
    EXPECT_EQ(read(rtf, &result),
        QStringList({
            "para center li 0 ri 0 fi 0 sb 0 sa 0 tabs 28.3/0 56.65/0",
            "  [Centered ] Helvetica 12 auto",
            "  [red] Helvetica 12 #fb0207",
            "para left li 0 ri 0 fi 0 sb 0 sa 0 tabs",
            "  [Bold caf\u00e9 \u20ac] Times-Bold 18 auto",
            "  [link] Times-Bold 18 auto link http://example.com/",
            "  [ after] Times-Bold 18 auto",
        }));
    EXPECT_TRUE(result.ok) << result.error.toStdString();
}

// As an older word processor writes it: font groups with alternative names,
// document information, a style sheet and a picture (none of which is text),
// \u with its fallback, spacing and indents in twips.
TEST(RTFTest, ReadsRTFOfAWordProcessor)
{
    const QByteArray rtf = R"({\rtf1\ansi\ansicpg1252\deff0\deflang1033{\fonttbl{\f0\froman\fprq2\fcharset0 Times New Roman;}{\f1\fswiss\fprq2\fcharset0 Arial{\*\falt Helvetica};}{\f2\fmodern\fcharset0 Courier New;}}
{\colortbl ;\red0\green0\blue255;}
{\*\generator Riched20 10.0.19041}{\info{\title Secret}{\author Somebody}}
{\stylesheet{ Normal;}}
\viewkind4\uc1 
\pard\sa200\sl276\slmult1\qj\f0\fs22 Justified \i italic\i0  and \b bold\b0 .\par
\pard\li720\ri360\fi-360\f1\fs20 Arial \cf1 blue\cf0  \ul under\ulnone\par
{\pict\wmetafile8\picw100\pich100 0123456789abcdef}
\f2 mono \u8220?quoted\u8221?\par
}
)";
    EXPECT_EQ(read(rtf),
        QStringList({
            "para justify li 0 ri 0 fi 0 sb 0 sa 10 tabs",
            "  [Justified ] Times-Roman 11 auto",
            "  [italic] Times-Italic 11 auto",
            "  [ and ] Times-Roman 11 auto",
            "  [bold] Times-Bold 11 auto",
            "  [.] Times-Roman 11 auto",
            "para left li 36 ri 18 fi -18 sb 0 sa 0 tabs",
            "  [Arial ] Helvetica 10 auto",
            "  [blue] Helvetica 10 #0000ff",
            "  [ ] Helvetica 10 auto",
            "  [under] Helvetica 10 underline auto",
            "para left li 36 ri 18 fi -18 sb 0 sa 0 tabs",
            "  [mono \u201cquoted\u201d] Courier 10 auto",
            "para left li 36 ri 18 fi -18 sb 0 sa 0 tabs",
        }));
}

// As the original platform wrote it: version 0, PostScript font names in a
// table without groups, a symbol font, a line break written as a backslash
// at the end of a line, and an attached picture that names a file (which is
// skipped, never opened).
TEST(RTFTest, ReadsRTFOfTheOriginalPlatform)
{
    const QByteArray rtf = R"({\rtf0\ansi{\fonttbl\f0\fnil Times-Roman;\f1\fswiss Helvetica;\f2\ftech Symbol;}
\paperw9840
\paperh8400
\margl120
\margr120
{\colortbl;\red0\green0\blue0;}
\pard\tx1152\tx2304\f0\b0\i0\ulnone\fs24\fc0\cf0 Old text\tab tabbed\
\f2 abg\f1\fs48 \
{{\NeXTGraphic picture.tiff \width1280 \height1280
}
}\
\f2\fs24\'a3
}
)";
    EXPECT_EQ(read(rtf),
        QStringList({
            "para left li 0 ri 0 fi 0 sb 0 sa 0 tabs 57.6/0 115.2/0",
            "  [Old text\ttabbed] Times-Roman 12 auto",
            "para left li 0 ri 0 fi 0 sb 0 sa 0 tabs 57.6/0 115.2/0",
            "  [\u03b1\u03b2\u03b3] Symbol 12 auto",
            "para left li 0 ri 0 fi 0 sb 0 sa 0 tabs 57.6/0 115.2/0",
            "para left li 0 ri 0 fi 0 sb 0 sa 0 tabs 57.6/0 115.2/0",
            "  [\u2264] Symbol 12 auto",
        }));
}

// 8-bit characters are read in the code page the RTF names, a symbol
// font's in its own encoding.
TEST(RTFTest, ReadsEightBitCharactersInTheirCodePage)
{
    const struct {
        QByteArray rtf;
        QString text;
    } cases[] = {
        { R"({\rtf1\ansi \'80\'93\'e9\'9f})", QStringLiteral("\u20ac\u201c\u00e9\u0178") },
        { R"({\rtf1\mac \'8e\'a5\'d2\'db})", QStringLiteral("\u00e9\u2022\u201c\u20ac") },
        { R"({\rtf1\ansi\ansicpg10000 \'8e})", QStringLiteral("\u00e9") },
        { R"({\rtf1\ansi{\fonttbl\f0\fnil\fcharset77 Geneva;}\f0 \'8e})", QStringLiteral("\u00e9") },
        { R"({\rtf1\ansi{\fonttbl\f0\fnil\fcharset2 Wingdings;}\f0 a\u-3999?})", QStringLiteral("\u03b1\u03b1") },
        { "{\\rtf1\\ansi caf\xe9}", QStringLiteral("caf\u00e9") },
    };
    for (const auto& c : cases) {
        auto document = makeRichTextDocument();
        EXPECT_TRUE(readRTF(c.rtf, *document).ok) << c.rtf.constData();
        EXPECT_EQ(document->toPlainText(), c.text) << c.rtf.constData();
    }
}

// Fields that name files or other documents show their result and nothing
// else; links with empty targets are none.
TEST(RTFTest, FieldsOtherThanLinksKeepOnlyTheirResult)
{
    const QByteArray rtf = R"({\rtf1{\fonttbl\f0 Helvetica;}\f0 )"
                           R"({\field{\*\fldinst INCLUDEPICTURE "/etc/passwd" \\d}{\fldrslt pic}})"
                           R"({\field{\*\fldinst{INCLUDETEXT "file:///etc/hosts"}}{\fldrslt text}})"
                           R"({\field{\*\fldinst{HYPERLINK ""}}{\fldrslt none}})"
                           R"({\field{\*\fldinst{ HYPERLINK page.html }}{\fldrslt bare}})"
                           R"({\field{\*\fldinst{HYPERLINK \\l "_Toc1" \\o "tip"}}{\fldrslt toc}})"
                           R"({\field{\*\fldinst{HYPERLINK \\o "tip" "http://a.b/c d"}}{\fldrslt tip}}})";
    EXPECT_EQ(read(rtf),
        QStringList({
            "para left li 0 ri 0 fi 0 sb 0 sa 0 tabs",
            "  [pictextnone] Helvetica 12 auto",
            "  [bare] Helvetica 12 auto link page.html",
            "  [toc] Helvetica 12 auto link #_Toc1",
            "  [tip] Helvetica 12 auto link http://a.b/c d",
        }));
}

// ---- Damaged input ----------------------------------------------------------

TEST(RTFTest, DamagedInputKeepsWhatWasReadAndSaysWhatWasWrong)
{
    struct Case {
        const char* name;
        QByteArray rtf;
        bool ok;
        QString text;
    };
    QByteArray deep = "{\\rtf1 a";
    for (int i = 0; i < 100000; ++i)
        deep += "{";
    deep += "b";
    for (int i = 0; i < 100000; ++i)
        deep += "}";
    deep += "c}";
    const Case cases[] = {
        { "not RTF", "{\\RTF1 text}", false, "" },
        { "plain text", "hello", false, "" },
        { "empty", "", false, "" },
        { "only the header", "{\\rtf", false, "" },
        { "truncated", "{\\rtf1 abc{\\b de", false, "abcde" },
        { "a backslash at the end", "{\\rtf1 abc\\", false, "abc" },
        { "text after the end", "{\\rtf1 abc}def", true, "abc" },
        { "closing too often", "{\\rtf1 a}}}b", true, "a" },
        { "huge numbers", "{\\rtf1\\fs99999999999999999999 a\\f-99999999999 b\\cf77777777 c\\u99999999 ?d}", true, "abcd" },
        { "a bad hex escape", "{\\rtf1 a\\'zzb\\'4}", true, "azzb" },
        { "binary data", "{\\rtf1 a{\\*\\blipuid \\bin5 }}}}}b}c}", true, "ac" },
        { "a binary length past the end", "{\\rtf1 a\\bin99999999 bcd}", false, "a" },
        { "a negative binary length", "{\\rtf1 a\\bin-5 b}", true, "ab" },
        { "a long control word", "{\\rtf1 a\\" + QByteArray(5000, 'x') + " b}", true, "ab" },
        { "unicode fallback ending at a group", "{\\rtf1\\uc3 \\u8364{x}yz}", true, "\u20acxyz" },
        { "a lone surrogate", "{\\rtf1 \\u-10179?a}", true, QString(QChar(0xD83D)) + QLatin1Char('a') },
        { "deep nesting", deep, true, "abc" },
    };
    for (const Case& c : cases) {
        auto document = makeRichTextDocument();
        const RTFReadResult result = readRTF(c.rtf, *document);
        EXPECT_EQ(result.ok, c.ok) << c.name;
        EXPECT_EQ(result.ok, result.error.isEmpty()) << c.name;
        EXPECT_EQ(document->toPlainText(), c.text) << c.name;
    }
}

// A reader told how many characters a box shows stops after them, at the
// smallest size read so far: a smaller size later in the text lets more
// through, and a text that fits is read whole.
TEST(RTFTest, ReadingStopsAfterTheCharactersThatCanShow)
{
    struct Case {
        const char* name;
        QByteArray rtf;
        QString text;
        bool rest;
        std::vector<double> sizesAsked;
    };
    // 2 characters a point below 12 points, 1 from there on.
    const auto shown = [](double size) { return size < 12 ? 2 * size : size; };
    const Case cases[] = {
        { "stops at 12", "{\\rtf1\\fs24 abcdefghijklmnopq}", "abcdefghijkl", true, { 12 } },
        { "fits", "{\\rtf1\\fs24 abc}", "abc", false, { 12 } },
        { "a paragraph break counts", "{\\rtf1\\fs4 ab\\par cd}", "ab\nc", true, { 2 } },
        { "a smaller size lets more through", "{\\rtf1\\fs24 abcdef{\\fs20 ghijklmnopqrstuvwxyz}}",
            "abcdefghijklmnopqrst", true, { 12, 10 } },
        { "a larger size changes nothing", "{\\rtf1\\fs8 abc{\\fs40 defghi}}", "abcdefgh", true, { 4 } },
    };
    for (const Case& c : cases) {
        auto document = makeRichTextDocument();
        std::vector<double> asked;
        const RTFReadResult result = readRTF(c.rtf, *document, [&](double size) {
            asked.push_back(size);
            return shown(size);
        });
        EXPECT_TRUE(result.ok) << c.name;
        EXPECT_FALSE(result.cut) << c.name;
        EXPECT_EQ(result.rest, c.rest) << c.name;
        EXPECT_EQ(document->toPlainText(), c.text) << c.name;
        EXPECT_EQ(asked, c.sizesAsked) << c.name;
    }
}

} // namespace
} // namespace moldra

namespace moldra {
namespace {

// Links come from archives and other programs' data: ranges past the text
// are clamped, empty ones and empty links ignored; reading them back merges
// a link's runs and leaves out characters without one.
TEST(TextLinksTest, LinksOverRangesAreClampedAndReadBackWhole)
{
    auto document = makeRichTextDocument();
    QTextCursor cursor(document.get());
    cursor.insertText(QStringLiteral("Hello "), charFormatForFont(*Font::fontWithNameSize(u"Times-Roman", 12)));
    cursor.insertText(QStringLiteral("bold"), charFormatForFont(*Font::fontWithNameSize(u"Times-Bold", 12)));
    cursor.insertText(QStringLiteral(" world"), charFormatForFont(*Font::fontWithNameSize(u"Times-Roman", 12)));

    EXPECT_TRUE(applyTextLink(*document, 2, 6, QStringLiteral("a.html"))); // across two runs
    EXPECT_TRUE(applyTextLink(*document, 12, 1000, QStringLiteral("LOCAL 2"))); // past the end
    EXPECT_FALSE(applyTextLink(*document, 40, 5, QStringLiteral("far"))); // wholly past the end
    EXPECT_FALSE(applyTextLink(*document, -9, 3, QStringLiteral("before")));
    EXPECT_FALSE(applyTextLink(*document, 1, 0, QStringLiteral("empty")));
    EXPECT_FALSE(applyTextLink(*document, 1, 2, QString()));
    EXPECT_FALSE(applyTextLink(*document, 1, std::numeric_limits<qint64>::max(), QString()));
    constexpr qint64 huge = std::numeric_limits<qint64>::max();
    EXPECT_FALSE(applyTextLink(*document, huge - 1, huge, QStringLiteral("x")));
    EXPECT_FALSE(applyTextLink(*document, -huge, 3, QStringLiteral("x")));

    EXPECT_EQ(textLinksInRange(*document, 0, 16),
        std::vector<TextLinkRange>({ { 2, 6, QStringLiteral("a.html") }, { 12, 4, QStringLiteral("LOCAL 2") } }));
    // Counted from the stretch asked for, and cut to it.
    EXPECT_EQ(textLinksInRange(*document, 4, 10),
        std::vector<TextLinkRange>({ { 0, 4, QStringLiteral("a.html") }, { 8, 2, QStringLiteral("LOCAL 2") } }));
    EXPECT_TRUE(textLinksInRange(*document, 100, 5).empty());
    EXPECT_EQ(textLinksInRange(*document, 14, std::numeric_limits<int>::max()).size(), 1u);

    // Typing two characters in front moves them along.
    QTextCursor(document.get()).insertText(QStringLiteral("**"));
    EXPECT_EQ(textLinksInRange(*document, 0, 100).front(), (TextLinkRange { 4, 6, QStringLiteral("a.html") }));
}

// A text holds at most kTextCharacterLimit characters, paragraph breaks
// counted: reading stops there and says the text was cut.
TEST(RTFTest, ReadingStopsAtTheCharacterLimitAndSaysTheTextWasCut)
{
    const struct {
        const char* name;
        int characters;
        bool paragraphs; // every tenth character a paragraph break
    } cases[] = {
        { "at the limit", kTextCharacterLimit, false },
        { "one more", kTextCharacterLimit + 1, false },
        { "far beyond, in paragraphs", 3 * kTextCharacterLimit, true },
    };
    for (const auto& c : cases) {
        QByteArray rtf = "{\\rtf1\\ansi ";
        for (int i = 0; i < c.characters; ++i)
            rtf += c.paragraphs && i % 10 == 9 ? "\\par " : "a";
        rtf += "}";
        QTextDocument document;
        const RTFReadResult result = readRTF(rtf, document);
        EXPECT_TRUE(result.ok) << c.name;
        EXPECT_EQ(result.cut, c.characters > kTextCharacterLimit) << c.name;
        EXPECT_EQ(document.toPlainText().size(), std::min(c.characters, kTextCharacterLimit)) << c.name;
    }
}

} // namespace
} // namespace moldra
