#include "platform/ps_context.h"
#include "platform/rich_text.h"
#include "platform/text_postscript.h"

#include "support/kept_pictures.h"
#include "support/ps_interpreter.h"

#include <QPainter>
#include <QRect>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace moldra {
namespace {

constexpr int kPageWidth = 300;
constexpr int kPageHeight = 220;
constexpr double kScale = 2.0;
const QPointF kTopLeft(12, kPageHeight - 10); // in PostScript's user space

// Three paragraphs in several fonts, sizes and alignments, wrapped at 260
// points: long enough to break into several lines each.
std::unique_ptr<QTextDocument> sampleDocument()
{
    auto document = makeRichTextDocument();
    QTextCursor cursor(document.get());
    auto format = [](const char* name, double size) {
        return charFormatForFont(*Font::fontWithNameSize(QString::fromLatin1(name), size));
    };
    cursor.insertText(QStringLiteral("The quick brown fox jumps over the lazy dog; "), format("Times-Roman", 14));
    cursor.insertText(QStringLiteral("bold words "), format("Times-Bold", 14));
    cursor.insertText(QStringLiteral("and a larger tail that wraps."), format("Helvetica", 18));
    QTextBlockFormat centered;
    centered.setAlignment(Qt::AlignHCenter);
    cursor.insertBlock(centered);
    QTextCharFormat red = format("Helvetica-Oblique", 12);
    red.setForeground(QColor(200, 0, 0));
    cursor.insertText(QStringLiteral("Centred caf\u00e9 with \u20ac and \u201cquotes\u201d, then some more words"), red);
    QTextBlockFormat justified;
    justified.setAlignment(Qt::AlignJustify);
    cursor.insertBlock(justified);
    QTextCharFormat underlined = format("Courier", 11);
    underlined.setFontUnderline(true);
    cursor.insertText(QStringLiteral("Justified mono text"), underlined);
    cursor.insertText(QStringLiteral(" then Palatino in a justified paragraph that runs over two lines at least."),
        format("Palatino-Roman", 13));
    document->setTextWidth(260);
    return document;
}

QImage renderedPostScript(const QTextDocument& document)
{
    PSTextContext context;
    drawTextDocument(context, document, kTopLeft);
    PSRenderJob job;
    job.postScript = context.takeText();
    job.pageSize = QSizeF(kPageWidth, kPageHeight);
    job.scale = kScale;
    job.antialias = true;
    const PSRenderResult answer = test::testServerPool().render(job);
    EXPECT_TRUE(answer.ok()) << answer.errorName.toStdString() << " " << answer.message.toStdString();
    return answer.image.convertToFormat(QImage::Format_Grayscale8);
}

// The same document painted by Qt's own text drawing from its layout.
QImage paintedByQt(QTextDocument& document)
{
    QImage image(int(kPageWidth * kScale), int(kPageHeight * kScale), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(kScale, kScale);
        painter.translate(kTopLeft.x(), kPageHeight - kTopLeft.y());
        document.drawContents(&painter);
    }
    return image.convertToFormat(QImage::Format_Grayscale8);
}

// The rows with ink, as bands (the lines of text).
struct InkBand {
    int top = 0, bottom = 0;
};

std::vector<InkBand> inkBands(const QImage& image)
{
    std::vector<InkBand> bands;
    bool inBand = false;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* row = image.constScanLine(y);
        const bool ink = std::any_of(row, row + image.width(), [](uchar gray) { return gray < 128; });
        if (ink && !inBand)
            bands.push_back({ y, y });
        else if (ink)
            bands.back().bottom = y;
        inBand = ink;
    }
    return bands;
}

// The ink in a box of the picture: its amount and its centre.
struct Ink {
    double mass = 0;
    QPointF centre;
};

Ink inkIn(const QImage& image, const QRect& box)
{
    Ink ink;
    double sx = 0, sy = 0;
    const QRect r = box.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const uchar* row = image.constScanLine(y);
        for (int x = r.left(); x <= r.right(); ++x) {
            const double w = 255 - row[x];
            ink.mass += w;
            sx += w * x;
            sy += w * y;
        }
    }
    if (ink.mass > 0)
        ink.centre = QPointF(sx / ink.mass, sy / ink.mass);
    return ink;
}

// Each word's box in the pictures, from the layout.
std::vector<QRect> wordBoxes(const QTextDocument& document)
{
    std::vector<QRect> boxes;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        const QString text = block.text();
        for (int n = 0; n < layout->lineCount(); ++n) {
            const QTextLine line = layout->lineAt(n);
            const int end = line.textStart() + line.textLength();
            for (int i = line.textStart(); i < end;) {
                while (i < end && text[i].isSpace())
                    ++i;
                int j = i;
                while (j < end && !text[j].isSpace())
                    ++j;
                if (j > i) {
                    const double left = kTopLeft.x() + layout->position().x() + line.cursorToX(i);
                    const double right = kTopLeft.x() + layout->position().x() + line.cursorToX(j);
                    const double top = kPageHeight - kTopLeft.y() + layout->position().y() + line.y();
                    boxes.emplace_back(QPoint(int(left * kScale) - 2, int(top * kScale)),
                        QPoint(int(right * kScale) + 2, int((top + line.height()) * kScale)));
                }
                i = j;
            }
        }
    }
    return boxes;
}

// The server draws each glyph where the layout put it: the same lines at the
// same heights, the same words at the same places, as Qt's own drawing of
// the layout (to within the two rasterisers' anti-aliasing).
TEST(TextPostScriptTest, GlyphsLieWhereTheLayoutPutThem)
{
    const auto document = sampleDocument();
    int lines = 0;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        lines += block.layout()->lineCount();
    ASSERT_GE(lines, 6);

    const QImage printed = renderedPostScript(*document);
    const QImage painted = paintedByQt(*document);
    ASSERT_FALSE(printed.isNull());
    if (qEnvironmentVariableIsSet("MOLDRA_KEEP_TEXT_PICTURES"))
        test::keepPictures({ { QStringLiteral("text-printed.png"), printed }, { QStringLiteral("text-painted.png"), painted } });
    const std::vector<InkBand> a = inkBands(printed);
    const std::vector<InkBand> b = inkBands(painted);
    auto rows = [](const std::vector<InkBand>& bands) {
        std::string out;
        for (const InkBand& band : bands)
            out += std::to_string(band.top) + "-" + std::to_string(band.bottom) + " ";
        return out;
    };
    ASSERT_EQ(a.size(), b.size()) << "printed " << rows(a) << "\npainted " << rows(b);
    // Accents and underlines can join bands; never fewer bands than lines.
    EXPECT_GE(int(a.size()), lines - 1);
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_NEAR(a[i].top, b[i].top, 2) << "band " << i;
        EXPECT_NEAR(a[i].bottom, b[i].bottom, 2) << "band " << i;
    }
    // Every word of the layout: its ink in the same place in both pictures,
    // to within a pixel (half a point).
    const std::vector<QRect> words = wordBoxes(*document);
    ASSERT_GE(words.size(), 40u);
    for (std::size_t w = 0; w < words.size(); ++w) {
        const Ink p = inkIn(printed, words[w]);
        const Ink q = inkIn(painted, words[w]);
        ASSERT_GT(q.mass, 0) << "word " << w;
        EXPECT_NEAR(p.mass / q.mass, 1.0, 0.35) << "word " << w;
        EXPECT_NEAR(p.centre.x(), q.centre.x(), 1.0) << "word " << w;
        EXPECT_NEAR(p.centre.y(), q.centre.y(), 1.0) << "word " << w;
    }
}

// Each line's first glyph starts at the layout's position for it, and the
// text of the line is what the layout put on it.
TEST(TextPostScriptTest, WritesEachLineAtItsBaseline)
{
    auto document = makeRichTextDocument();
    QTextCursor cursor(document.get());
    cursor.insertText(QStringLiteral("one two three four five six seven"),
        charFormatForFont(*Font::fontWithNameSize(u"Helvetica", 10)));
    document->setTextWidth(60);
    PSTextContext context;
    drawTextDocument(context, *document, QPointF(100, 500));
    const QByteArray text = context.takeText();
    const QTextLayout* layout = document->begin().layout();
    ASSERT_GE(layout->lineCount(), 3);
    qsizetype from = 0;
    for (int n = 0; n < layout->lineCount(); ++n) {
        const QTextLine line = layout->lineAt(n);
        const QByteArray moveto = ps::formatReal(float(100 + line.cursorToX(line.textStart()))) + ' '
            + ps::formatReal(float(500 - (line.y() + line.ascent()))) + " moveto";
        const qsizetype at = text.indexOf(moveto, from);
        ASSERT_GE(at, 0) << "line " << n << ": " << moveto.constData() << "\n" << text.constData();
        const QString words = document->begin().text().mid(line.textStart(), line.textLength()).trimmed();
        EXPECT_GT(text.indexOf(ps::formatString(words.toLatin1()).chopped(1), at), at) << words.toStdString();
        from = at + 1;
    }
    EXPECT_TRUE(text.startsWith("gsave"));
    EXPECT_TRUE(text.trimmed().endsWith("grestore"));
}

// Drawn by the server, the glyph after a tab stop at 100 points starts at
// 100 points from the text's left edge (the picture is at twice the size).
TEST(TextPostScriptTest, AGlyphAfterATabStopStandsAtTheStop)
{
    auto document = makeRichTextDocument();
    QTextCursor cursor(document.get());
    QTextBlockFormat tabbed;
    setTabStopsInPoints(tabbed, { QTextOption::Tab(100, QTextOption::LeftTab) }, 1);
    cursor.setBlockFormat(tabbed);
    cursor.insertText(QStringLiteral("a\tl"), charFormatForFont(*Font::fontWithNameSize(u"Helvetica", 12)));
    document->setTextWidth(260);
    const QImage printed = renderedPostScript(*document);
    ASSERT_FALSE(printed.isNull());
    // The leftmost ink right of the "a": the stem of the "l", whose left
    // side bearing is under a point.
    int leftmost = -1;
    for (int x = int((kTopLeft.x() + 40) * kScale); x < printed.width() && leftmost < 0; ++x)
        for (int y = 0; y < printed.height() && leftmost < 0; ++y)
            if (printed.pixelColor(x, y).value() < 128)
                leftmost = x;
    EXPECT_NEAR(leftmost / kScale, kTopLeft.x() + 100 + 1, 1.0);
}

TEST(TextPostScriptTest, AnEmptyDocumentWritesNothing)
{
    auto document = makeRichTextDocument();
    PSTextContext context;
    drawTextDocument(context, *document, QPointF(0, 0));
    EXPECT_TRUE(context.takeText().isEmpty());
}

} // namespace
} // namespace moldra
