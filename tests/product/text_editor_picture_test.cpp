// The in-place editor shows the lines the drawing draws: a paragraph text
// of several lines, wrapped at its width, is put into the editor and then
// rendered as PostScript by the server; the two pictures have the same lines,
// each ending at the same place, at zoom 1 and 2 (at the same heights at 1). The
// pictures are written side by side into the build folder
// ("text-editor-vs-postscript-<zoom>.png") for a look by eye.
#include "product/text_editing_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QPainter>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace moldra::test {
namespace {

struct InkLine {
    int top = 0, bottom = 0, left = 0, right = 0;
};

// The rows holding ink, grouped into lines (a run of rows with ink), each
// with its leftmost and rightmost inked column. A row needs at least
// `least` dark pixels: the tip of a comma's tail is darker in one picture's
// anti-aliasing than in the other's, and is no line.
std::vector<InkLine> inkLines(const QImage& picture, int least)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    std::vector<InkLine> lines;
    bool inLine = false;
    for (int y = 0; y < image.height(); ++y) {
        int left = -1, right = -1, inked = 0;
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 128) {
                if (left < 0)
                    left = x;
                right = x;
                ++inked;
            }
        }
        if (inked < least) {
            inLine = false;
            continue;
        }
        if (!inLine)
            lines.push_back({ y, y, left, right });
        InkLine& line = lines.back();
        line.bottom = y;
        line.left = std::min(line.left, left);
        line.right = std::max(line.right, right);
        inLine = true;
    }
    return lines;
}

class TextEditorPictureTest : public TextEditingTest, public ::testing::WithParamInterface<float> { };

TEST_P(TextEditorPictureTest, TheEditorShowsTheLinesTheDrawingDraws)
{
    const float zoom = GetParam();
    page->setZoom(zoom);
    const Rect bounds(72, 500, 230, 120);
    const auto text = addText(bounds,
        QStringLiteral("Paragraph text is laid out in points with the fonts the server draws, so the lines break "
                       "where they break on paper. Widths, wraps and justification agree."));
    text->setTextAlignment(3);
    // The editor's picture, laid on white.
    doubleClick(Point(80, 600));
    ASSERT_TRUE(text->isBeingEdited());
    DrawSpellText* editor = editorOf(*text);
    editor->setTextCursor(QTextCursor(editor->document()));
    editor->setCursorWidth(0);
    QImage shown(editor->size(), QImage::Format_RGB32);
    shown.fill(Qt::white);
    {
        QPainter painter(&shown);
        editor->viewport()->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    // Where the editor stands, in the canvas's pixels (the editing view
    // covers the canvas from its top-left corner).
    const QRect placed = editor->geometry();
    click(Point(500, 100));
    ASSERT_FALSE(text->isBeingEdited());
    // The drawing's picture of the same rectangle of the page (the render
    // is as large as the canvas, drawn only over the text).
    const QImage drawn = page->renderPageArea(text->bounds(), false).copy(placed);

    QImage both(shown.width() * 2 + 10, shown.height(), QImage::Format_RGB32);
    both.fill(QColor(200, 200, 255));
    {
        QPainter painter(&both);
        painter.drawImage(0, 0, shown);
        painter.drawImage(shown.width() + 10, 0, drawn);
    }
    both.save(QDir(QCoreApplication::applicationDirPath()).filePath(
        QStringLiteral("text-editor-vs-postscript-%1.png").arg(double(zoom))));

    const int least = int(std::ceil(2 * zoom));
    const std::vector<InkLine> editorLines = inkLines(shown, least);
    const std::vector<InkLine> drawnLines = inkLines(drawn, least);
    ASSERT_GE(editorLines.size(), 3u);
    const auto describe = [](const std::vector<InkLine>& lines) {
        std::string out;
        for (const InkLine& l : lines)
            out += " [" + std::to_string(l.top) + "-" + std::to_string(l.bottom) + ", " + std::to_string(l.left) + "-"
                + std::to_string(l.right) + "]";
        return out;
    };
    ASSERT_EQ(editorLines.size(), drawnLines.size()) << "editor" << describe(editorLines) << "\ndrawn" << describe(drawnLines);
    const int slack = int(std::ceil(1.5f * zoom));
    for (std::size_t i = 0; i < editorLines.size(); ++i) {
        SCOPED_TRACE(i);
        // The lines break at the same characters and end at the same place.
        EXPECT_NEAR(editorLines[i].left, drawnLines[i].left, slack);
        EXPECT_NEAR(editorLines[i].right, drawnLines[i].right, slack);
        // At 100 % they stand at the same heights. Zoomed, the editor's font
        // metrics are rounded to the zoomed pixel size, so its lines are up
        // to half a point apart further down each line: only the first is
        // compared.
        if (zoom == 1 || i == 0) {
            EXPECT_NEAR(editorLines[i].top, drawnLines[i].top, slack);
            EXPECT_NEAR(editorLines[i].bottom, drawnLines[i].bottom, slack);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Zooms, TextEditorPictureTest, ::testing::Values(1.0f, 2.0f));

} // namespace
} // namespace moldra::test
