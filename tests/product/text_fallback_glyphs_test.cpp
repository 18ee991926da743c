// Characters the page's text fonts lack, typed into a paragraph text with
// the keyboard: the page and the EPS draw each with the glyph of the face
// the layout fell back to (an arrowhead from DejaVu, Chinese from a CJK
// face), where it was measured, never as "?".
#include "product/text_editing_fixture.h"

#include "canvas/graphic_view_kestrin.h"
#include "canvas/graphic_view_pasteboard.h"
#include "platform/rich_text.h"

#include "support/typing.h"

#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace moldra::test {
namespace {

constexpr float kZoom = 4;

// A glyph's ink: the box of a run of columns holding ink, separated from
// the next by a blank column.
struct Ink {
    int left = 0, right = 0, top = 0, bottom = 0;
};

std::vector<Ink> inkOf(const QImage& picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_Grayscale8);
    std::vector<Ink> glyphs;
    bool inGlyph = false;
    for (int x = 0; x < image.width(); ++x) {
        int top = -1, bottom = -1;
        for (int y = 0; y < image.height(); ++y) {
            if (image.constScanLine(y)[x] < 128) {
                if (top < 0)
                    top = y;
                bottom = y;
            }
        }
        if (top < 0) {
            inGlyph = false;
            continue;
        }
        if (!inGlyph)
            glyphs.push_back({ x, x, top, bottom });
        Ink& glyph = glyphs.back();
        glyph.right = x;
        glyph.top = std::min(glyph.top, top);
        glyph.bottom = std::max(glyph.bottom, bottom);
        inGlyph = true;
    }
    return glyphs;
}

// Each glyph's box from the first glyph's left edge and bottom (the first
// character sits on the baseline), so pictures of different origins
// compare.
std::vector<Ink> fromFirst(std::vector<Ink> glyphs)
{
    if (glyphs.empty())
        return glyphs;
    const Ink first = glyphs.front();
    for (Ink& g : glyphs)
        g = { g.left - first.left, g.right - first.left, g.top - first.bottom, g.bottom - first.bottom };
    return glyphs;
}

std::string describe(const std::vector<Ink>& glyphs)
{
    std::ostringstream out;
    for (const Ink& g : glyphs)
        out << "[" << g.left << ".." << g.right << " x " << g.top << ".." << g.bottom << "] ";
    return out.str();
}

// Every glyph within `slack` pixels of the reference's, edge by edge.
void expectSameGlyphs(const std::vector<Ink>& shown, const std::vector<Ink>& reference, int slack, const char* where)
{
    ASSERT_EQ(shown.size(), reference.size())
        << where << ": " << describe(shown) << " against " << describe(reference);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const Ink& a = shown[i];
        const Ink& b = reference[i];
        EXPECT_TRUE(std::abs(a.left - b.left) <= slack && std::abs(a.right - b.right) <= slack
            && std::abs(a.top - b.top) <= slack && std::abs(a.bottom - b.bottom) <= slack)
            << where << ", glyph " << i << ": " << describe({ a }) << " against " << describe({ b });
    }
}

// The text in the font, laid out and drawn by Qt at the zoom: each
// character from the face Qt's layout takes it from.
QImage drawnByQt(const QString& text, const Font& font)
{
    auto document = makeRichTextDocument();
    QTextCursor(document.get()).insertText(text, charFormatForFont(font));
    document->setTextWidth(400);
    QImage image(int(420 * kZoom), int(40 * kZoom), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(kZoom, kZoom);
    painter.translate(10, 10);
    document->drawContents(&painter);
    return image;
}

// The EPS of the selection rendered by gs at the zoom; null where gs fails.
QImage epsAsGsRendersIt(const QString& eps, const QString& folder)
{
    const QString ppm = folder + QStringLiteral("/text.ppm");
    QProcess gs;
    gs.start(QStringLiteral("gs"),
        { QStringLiteral("-q"), QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"), QStringLiteral("-dNOPAUSE"),
            QStringLiteral("-dEPSCrop"), QStringLiteral("-r%1").arg(72 * kZoom), QStringLiteral("-dGraphicsAlphaBits=4"),
            QStringLiteral("-dTextAlphaBits=4"), QStringLiteral("-sDEVICE=ppmraw"), QStringLiteral("-sOutputFile=") + ppm,
            eps });
    if (!gs.waitForFinished(60000) || gs.exitCode() != 0)
        return {};
    return QImage(ppm);
}

using TextFallbackGlyphsTest = TextEditingTest;

TEST_F(TextFallbackGlyphsTest, CharactersTheFontLacksAreDrawnFromTheFallbackFaceOnThePageAndInTheEPS)
{
    // An arrowhead no URW face has, and Chinese, between letters that show
    // where each glyph begins and how far it advanced.
    const QString typed = QStringLiteral("x\u25b8x\u4e2d\u6587x");
    clickTool(*document, QStringLiteral("TextGraphic"));
    drag(*document, Point(100, 500), Point(100, 500));
    ASSERT_EQ(page->graphics().size(), 1u);
    auto* text = dynamic_cast<TextGraphic*>(page->graphics().front().get());
    ASSERT_TRUE(text && text->fieldEditor());
    typeAsKeyboard(text->fieldEditor(), typed);
    clickTool(*document, QStringLiteral("pointer"));
    ASSERT_EQ(text->stringValue(), typed);

    const std::vector<Ink> reference = fromFirst(inkOf(drawnByQt(typed, text->font())));
    ASSERT_EQ(reference.size(), 6u) << "one glyph a character: " << describe(reference);

    page->setZoomAndScrollToSelectedNoCacheAbove(kZoom, false, 100);
    const GraphicList only { page->graphics().front() };
    const QImage shown = page->renderPageArea(text->extendedBounds(), false, &only);
    expectSameGlyphs(fromFirst(inkOf(shown)), reference, 2, "on the page");

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    page->deselectAll(nullptr);
    text->select();
    page->getSelection();
    const QString eps = folder.filePath(QStringLiteral("text.eps"));
    ASSERT_TRUE(page->pasteboard().writeEPSOrTIFFToFileIsTiffJustSelection(eps, false, true));
    const QImage printed = epsAsGsRendersIt(eps, folder.path());
    ASSERT_FALSE(printed.isNull());
    expectSameGlyphs(fromFirst(inkOf(printed)), reference, 2, "in the EPS");
}

} // namespace
} // namespace moldra::test
