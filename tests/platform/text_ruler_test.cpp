// The text ruler over a rich text editor, driven with real mouse events:
// each marker dragged changes the paragraphs of the selection, within the
// text's edges; a click adds a left tab stop, which drags along and off.
#include "platform/rich_text.h"
#include "platform/text_ruler.h"

#include <QAbstractTextDocumentLayout>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <memory>

namespace moldra {
namespace {

// A ruler across the top of a window and, below it, an editor 20 pixels
// from the left, wrapping at 300 points, laid out at zoom 1.
class TextRulerWidget : public ::testing::Test {
protected:
    void SetUp() override
    {
        host = std::make_unique<QWidget>();
        host->resize(400, 200);
        ruler = new TextRuler(host.get());
        ruler->setGeometry(0, 0, 400, ruler->sizeHint().height());
        editor = new QTextEdit(host.get());
        editor->setFrameStyle(QFrame::NoFrame);
        editor->setGeometry(20, 40, 300, 120);
        prepareRichTextDocument(*editor->document(), Font());
        editor->setLineWrapMode(QTextEdit::FixedPixelWidth);
        editor->setLineWrapColumnOrWidth(300);
        editor->document()->setTextWidth(300);
        editor->setPlainText(QStringLiteral("one\ntwo\nthree"));
        ruler->setEditor(editor);
        host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    }

    // A drag on the ruler from one point to another, with a move between.
    void drag(QPoint from, QPoint to)
    {
        QTest::mousePress(ruler, Qt::LeftButton, {}, from);
        QTest::mouseMove(ruler, (from + to) / 2);
        QTest::mouseMove(ruler, to);
        QTest::mouseRelease(ruler, Qt::LeftButton, {}, to);
    }
    QTextBlockFormat paragraph(int n) const { return editor->document()->findBlockByNumber(n).blockFormat(); }
    int x(TextRuler::Marker marker, int tab = 0) const { return *ruler->markerX(marker, tab); }

    std::unique_ptr<QWidget> host;
    TextRuler* ruler = nullptr;
    QTextEdit* editor = nullptr;
    const int marginRow = 18;
    const int firstLineRow = 9;
};

TEST_F(TextRulerWidget, EachMarkerDraggedChangesItsLengthWithinTheTextsEdges)
{
    struct Case {
        const char* what;
        TextRuler::Marker marker;
        int row;
        int by;
        double leftMargin, textIndent, rightMargin;
    };
    const Case cases[] = {
        { "left margin", TextRuler::Marker::LeftMargin, marginRow, 36, 36, 0, 0 },
        { "left margin left of the text", TextRuler::Marker::LeftMargin, marginRow, -30, 0, 0, 0 },
        // Nine points stay between the margins.
        { "left margin past the right one", TextRuler::Marker::LeftMargin, marginRow, 350, 291, 0, 0 },
        { "first line", TextRuler::Marker::FirstLine, firstLineRow, 18, 0, 18, 0 },
        { "right margin", TextRuler::Marker::RightMargin, marginRow, -50, 0, 0, 50 },
        { "right margin past the text", TextRuler::Marker::RightMargin, marginRow, 40, 0, 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        editor->selectAll();
        QTextBlockFormat plain;
        plain.setLeftMargin(0);
        plain.setTextIndent(0);
        plain.setRightMargin(0);
        editor->textCursor().setBlockFormat(plain);
        editor->moveCursor(QTextCursor::Start);

        const int from = x(c.marker);
        drag(QPoint(from, c.row), QPoint(from + c.by, c.row));
        EXPECT_DOUBLE_EQ(paragraph(0).leftMargin(), c.leftMargin);
        EXPECT_DOUBLE_EQ(paragraph(0).textIndent(), c.textIndent);
        EXPECT_DOUBLE_EQ(paragraph(0).rightMargin(), c.rightMargin);
        EXPECT_DOUBLE_EQ(paragraph(1).leftMargin() + paragraph(1).textIndent() + paragraph(1).rightMargin(), 0)
            << "only the paragraph with the cursor";
    }
}

TEST_F(TextRulerWidget, TheLeftMarginMovesTheFirstLineAlongAndNeverLeftOfTheEdge)
{
    const int left = x(TextRuler::Marker::LeftMargin);
    EXPECT_EQ(left, 20);
    // A hanging first line: the paragraph 30 in, its first line at 10.
    drag(QPoint(left, marginRow), QPoint(left + 30, marginRow));
    drag(QPoint(left + 30, firstLineRow), QPoint(left + 10, firstLineRow));
    EXPECT_DOUBLE_EQ(paragraph(0).leftMargin(), 30);
    EXPECT_DOUBLE_EQ(paragraph(0).textIndent(), -20);
    // The margin dragged to the edge stops where the first line reaches it.
    drag(QPoint(left + 30, marginRow), QPoint(left - 10, marginRow));
    EXPECT_DOUBLE_EQ(paragraph(0).leftMargin(), 20);
    EXPECT_EQ(x(TextRuler::Marker::FirstLine), left);
}

TEST_F(TextRulerWidget, TheSelectionsParagraphsAllTakeTheChange)
{
    QTextCursor cursor(editor->document()->findBlockByNumber(0));
    cursor.setPosition(editor->document()->findBlockByNumber(1).position() + 1, QTextCursor::KeepAnchor);
    editor->setTextCursor(cursor);
    const int left = x(TextRuler::Marker::LeftMargin);
    drag(QPoint(left, marginRow), QPoint(left + 24, marginRow));
    EXPECT_DOUBLE_EQ(paragraph(0).leftMargin(), 24);
    EXPECT_DOUBLE_EQ(paragraph(1).leftMargin(), 24);
    EXPECT_DOUBLE_EQ(paragraph(2).leftMargin(), 0);
}

TEST_F(TextRulerWidget, AClickAddsALeftTabStopThatDragsAlongAndOff)
{
    const int left = x(TextRuler::Marker::LeftMargin);
    QTest::mouseClick(ruler, Qt::LeftButton, {}, QPoint(left + 100, marginRow));
    ASSERT_EQ(paragraph(0).tabPositions().size(), 1);
    EXPECT_DOUBLE_EQ(tabStopsInPoints(paragraph(0), 1)[0].position, 100);
    EXPECT_EQ(paragraph(0).tabPositions()[0].type, QTextOption::LeftTab);
    QTest::mouseClick(ruler, Qt::LeftButton, {}, QPoint(left + 50, marginRow));
    ASSERT_EQ(paragraph(0).tabPositions().size(), 2);
    EXPECT_DOUBLE_EQ(tabStopsInPoints(paragraph(0), 1)[0].position, 50) << "kept in order";

    // The stop at 100 moves to 150; the one at 50 is dragged off the ruler.
    drag(QPoint(x(TextRuler::Marker::Tab, 1), marginRow), QPoint(left + 150, marginRow));
    drag(QPoint(x(TextRuler::Marker::Tab, 0), marginRow), QPoint(left + 50, ruler->height() + 20));
    ASSERT_EQ(paragraph(0).tabPositions().size(), 1);
    EXPECT_DOUBLE_EQ(tabStopsInPoints(paragraph(0), 1)[0].position, 150);

    // A click on the ticks' half adds nothing; the editor's text is untouched.
    QTest::mouseClick(ruler, Qt::LeftButton, {}, QPoint(left + 200, 2));
    EXPECT_EQ(paragraph(0).tabPositions().size(), 1);
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("one\ntwo\nthree"));

    // Tab stops are counted from the paragraph's edge: moving the margin
    // leaves the stop where it stands on the ruler and in the layout.
    drag(QPoint(left, marginRow), QPoint(left + 30, marginRow));
    EXPECT_DOUBLE_EQ(paragraph(0).leftMargin(), 30);
    EXPECT_DOUBLE_EQ(tabStopsInPoints(paragraph(0), 1)[0].position, 150);
    EXPECT_EQ(x(TextRuler::Marker::Tab, 0), left + 150);
    QTextCursor end(editor->document()->begin());
    end.movePosition(QTextCursor::EndOfBlock);
    end.insertText(QStringLiteral("\tx"));
    editor->document()->documentLayout()->documentSize();
    const QTextLine line = editor->document()->begin().layout()->lineAt(0);
    EXPECT_NEAR(line.cursorToX(line.textStart() + 4), 150, 0.1) << "x after the tab";
}

} // namespace
} // namespace moldra
