// The matrix of button cells: cells kept in place when the matrix is
// renewed, radio selection, and real clicks that select a cell and send the
// matrix's action with the matrix as sender.
#include "platform/application.h"
#include "platform/matrix.h"
#include "platform/window.h"
#include "support/action_recorder.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace moldra {
namespace {

using test::ActionRecorder;

// Sets the tag and button type by which the tests recognise a cell that came from the prototype:
// after a renewal, a cell showing the tag given here is new, while one with a tag set later is an
// old one that was kept.
ButtonCell prototypeWithTag(int tag)
{
    ButtonCell cell;
    cell.setTag(tag);
    cell.setTitle(QStringLiteral("p"));
    cell.setButtonType(PushOnPushOffButton);
    return cell;
}

TEST(Matrix, RenewKeepsCellsInPlaceAndMakesNewOnesFromThePrototype)
{
    // All three cells start with tag 7, and the loop renumbers them 0, 1 and 2, so a 7 seen later
    // can only come from the prototype.
    Matrix matrix(1, 3, prototypeWithTag(7));
    for (int column = 0; column < 3; ++column)
        matrix.cellAtRowColumn(0, column)->setTag(column);
    // The pointer is remembered rather than the tag because the test is about identity: the very
    // same cell object has to survive the renewal.
    ButtonCell* kept = matrix.cellAtRowColumn(0, 2);
    matrix.selectCellAtRowColumn(0, 2);

    // Growing from 1 by 3 to 2 by 3 keeps the three cells of row 0 and makes three more for row 1,
    // six in all.
    matrix.renewRowsColumns(2, 3);
    EXPECT_EQ(matrix.numberOfRows(), 2);
    EXPECT_EQ(matrix.cellCount(), 6);
    EXPECT_EQ(matrix.cellAtRowColumn(0, 2), kept);
    EXPECT_EQ(matrix.selectedCell(), kept);
    for (int column = 0; column < 3; ++column) {
        EXPECT_EQ(matrix.cellAtRowColumn(1, column)->tag(), 7);
        EXPECT_EQ(matrix.cellAtRowColumn(1, column)->buttonType(), PushOnPushOffButton);
        // A new cell must also name this matrix as its control view, not just repeat the
        // prototype's tag and type.
        EXPECT_EQ(matrix.cellAtRowColumn(1, column)->controlView(), &matrix);
    }

    // A selection whose cell goes is gone too.
    matrix.renewRowsColumns(2, 2);
    EXPECT_EQ(matrix.selectedCell(), nullptr);
    EXPECT_EQ(matrix.selectedRow(), -1);
    EXPECT_EQ(matrix.cellAtRowColumn(0, 2), nullptr);

    // Column 2 comes back with new cells: its tag is 7 again and not the 2 set above, so the cell
    // dropped by the shrink is not revived.
    matrix.addColumn();
    EXPECT_EQ(matrix.numberOfColumns(), 3);
    EXPECT_EQ(matrix.cellAtRowColumn(0, 2)->tag(), 7);
    // A negative row count leaves the matrix empty, whatever the column count: no cells, not four.
    matrix.renewRowsColumns(-1, 4);
    EXPECT_EQ(matrix.cellCount(), 0);
}

TEST(Matrix, SelectionIsOneCellAtATime)
{
    Matrix matrix(2, 2, prototypeWithTag(0));
    // The other cells keep tag 0, so tag 10 can only mean the cell at row 1, column 0.
    matrix.cellAtRowColumn(1, 0)->setTag(10);
    matrix.selectCellAtRowColumn(0, 1);
    // Selecting by tag moves the selection from (0, 1) to (1, 0). The old cell's state has to fall
    // to 0 as the new one's rises to 1.
    ASSERT_TRUE(matrix.selectCellWithTag(10));
    EXPECT_EQ(matrix.selectedRow(), 1);
    EXPECT_EQ(matrix.selectedColumn(), 0);
    EXPECT_EQ(matrix.cellAtRowColumn(1, 0)->state(), 1);
    EXPECT_EQ(matrix.cellAtRowColumn(0, 1)->state(), 0);

    // A tag that no cell has returns false and leaves the selection alone, unlike a position
    // outside the matrix, which clears it below.
    EXPECT_FALSE(matrix.selectCellWithTag(99));
    EXPECT_EQ(matrix.selectedRow(), 1);

    matrix.selectCellAtRowColumn(5, 5);
    EXPECT_EQ(matrix.selectedCell(), nullptr);
    EXPECT_EQ(matrix.cellAtRowColumn(1, 0)->state(), 0);
}

TEST(Matrix, SizeToCellsCoversCellsAndSpacing)
{
    Matrix matrix(2, 3, ButtonCell());
    matrix.setCellSize(QSize(20, 10));
    matrix.setIntercellSpacing(QSize(2, 1));
    matrix.sizeToCells();
    // Spacing lies only between cells, not round the edge: three widths of 20 and two gaps of 2
    // make 64, two heights of 10 and one gap of 1 make 21.
    EXPECT_EQ(matrix.size(), QSize(3 * 20 + 2 * 2, 2 * 10 + 1));
    // Column 2 starts after two cells and two gaps, 2 * (20 + 2) = 44, and row 1 at 10 + 1 = 11.
    // Its right side then falls at 44 + 20 = 64, the full width.
    EXPECT_EQ(matrix.cellFrameAtRowColumn(1, 2), QRect(44, 11, 20, 10));
}

// Puts a 2 by 3 matrix and a line edit in a shown key window, so that tests can send Qt mouse
// events and watch the keyboard focus. The member order matters: app is constructed before window
// and destroyed after it, since Qt needs its application object before any widget.
struct MatrixWindow {
    MatrixWindow()
        : window(Rect(100, 100, 300, 100), TitledWindowMask)
    {
        auto* content = new QWidget;
        matrix = new Matrix(2, 3, prototypeWithTag(0), content);
        matrix->setAction("chooseTool:");
        edit = new QLineEdit(content);
        edit->setGeometry(0, 70, 200, 24);
        window.setContentView(content);
        window.makeKeyAndOrderFront();
    }
    // The result is in the matrix's own coordinates, which is what QTest's mouse functions expect
    // for the widget they are given.
    QPoint centreOf(int row, int column) const { return matrix->cellFrameAtRowColumn(row, column).center(); }

    Application app;
    Window window;
    Matrix* matrix = nullptr;
    QLineEdit* edit = nullptr;
};

TEST(Matrix, ClickSelectsTheCellAndSendsTheActionToTheTarget)
{
    MatrixWindow w;
    ActionRecorder target;
    w.matrix->setTarget(&target);

    QTest::mouseClick(w.matrix, Qt::LeftButton, {}, w.centreOf(1, 2));
    EXPECT_EQ(w.matrix->selectedRow(), 1);
    EXPECT_EQ(w.matrix->selectedColumn(), 2);
    // This has to be an ASSERT: the lines below index the recorded actions and senders, and an
    // EXPECT would carry on into an empty list.
    ASSERT_EQ(target.actions.size(), 1u);
    EXPECT_EQ(target.actions[0], "chooseTool:");
    EXPECT_EQ(target.senders[0], w.matrix);
    // The answer is the platform Window object, not the top-level QWidget that plain
    // QWidget::window() would give.
    EXPECT_EQ(w.matrix->window(), &w.window);
}

TEST(Matrix, ReleaseOffThePressedCellOrOnADisabledCellChoosesNothing)
{
    MatrixWindow w;
    ActionRecorder target;
    w.matrix->setTarget(&target);
    // A known starting selection lets the checks at the end show that neither gesture moved it.
    w.matrix->selectCellAtRowColumn(0, 0);
    w.matrix->cellAtRowColumn(0, 1)->setEnabled(false);

    // The press lands on (1, 1) but the release on (1, 2), so neither cell is chosen. The full
    // click that follows goes to the disabled cell at (0, 1).
    QTest::mousePress(w.matrix, Qt::LeftButton, {}, w.centreOf(1, 1));
    QTest::mouseMove(w.matrix, w.centreOf(1, 2));
    QTest::mouseRelease(w.matrix, Qt::LeftButton, {}, w.centreOf(1, 2));
    QTest::mouseClick(w.matrix, Qt::LeftButton, {}, w.centreOf(0, 1));

    EXPECT_TRUE(target.actions.empty());
    EXPECT_EQ(w.matrix->selectedRow(), 0);
    EXPECT_EQ(w.matrix->selectedColumn(), 0);
}

TEST(Matrix, WithoutTargetTheActionGoesAlongTheResponderChain)
{
    MatrixWindow w;
    ActionRecorder delegate;
    w.window.setDelegate(&delegate);
    // The delegate is expected to be found through the key window, so that condition is checked
    // before the click.
    ASSERT_EQ(Application::shared()->keyWindow(), &w.window);

    QTest::mouseClick(w.matrix, Qt::LeftButton, {}, w.centreOf(0, 2));
    ASSERT_EQ(delegate.actions.size(), 1u);
    EXPECT_EQ(delegate.senders[0], w.matrix);

    // No action, nothing sent.
    w.matrix->setAction({});
    QTest::mouseClick(w.matrix, Qt::LeftButton, {}, w.centreOf(0, 1));
    EXPECT_EQ(delegate.actions.size(), 1u);
}

TEST(Matrix, CellsThatRefuseFirstResponderLeaveTheKeyboardWhereItWas)
{
    MatrixWindow w;
    // Qt reports focus only in the active window, so without this the line edit's hasFocus() could
    // be false before the matrix is even tried.
    QApplication::setActiveWindow(w.window.widget());
    w.edit->setFocus();
    ASSERT_TRUE(w.edit->hasFocus());
    ASSERT_TRUE(w.matrix->acceptsFirstResponder());
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column)
            w.matrix->cellAtRowColumn(row, column)->setRefusesFirstResponder(true);
    // The matrix accepted first responder while its cells did. Once all six refuse, the matrix
    // refuses as well.
    EXPECT_FALSE(w.matrix->acceptsFirstResponder());

    // Refusing the keyboard does not stop the mouse: the click still selects column 1 while the
    // line edit keeps its focus.
    QTest::mouseClick(w.matrix, Qt::LeftButton, {}, w.centreOf(0, 1));
    EXPECT_EQ(w.matrix->selectedColumn(), 1);
    EXPECT_TRUE(w.edit->hasFocus());
}

// Step buttons, nudge arrows and OK/Cancel: the action reads the clicked
// cell's tag, and a momentary cell springs back out once the mouse is up,
// while a push-on/push-off cell stays pushed in.
TEST(Matrix, MomentaryCellsTellTheirTagAndSpringBack)
{
    // Each button type gets a fixture of its own, so no selection, state or recorded action
    // carries over from the first pass.
    for (const ButtonType type : { MomentaryPushButton, PushOnPushOffButton }) {
        MatrixWindow w;
        ActionRecorder target;
        w.matrix->setTarget(&target);
        for (int column = 0; column < 3; ++column) {
            w.matrix->cellAtRowColumn(0, column)->setButtonType(type);
            w.matrix->cellAtRowColumn(0, column)->setTag(10 + column);
        }
        // The picture is taken before the click and again after the release. Equal pictures mean
        // the cell is drawn as if it had never been pushed.
        const QImage before = w.matrix->grab().toImage();
        QTest::mouseClick(w.matrix, Qt::LeftButton, {}, w.centreOf(0, 2));
        ASSERT_EQ(target.count(), 1u);
        EXPECT_EQ(w.matrix->selectedTag(), 12);
        const QImage after = w.matrix->grab().toImage();
        // One check covers both types: the pictures must be equal for the momentary cell and must
        // differ for the push-on/push-off cell, which stays in.
        EXPECT_EQ(before == after, type == MomentaryPushButton) << "button type " << type;
    }
}

TEST(Matrix, ClickingACellFromTheProgramDoesWhatTheMouseDoes)
{
    MatrixWindow w;
    ActionRecorder target;
    w.matrix->setTarget(&target);
    w.matrix->cellAtRowColumn(1, 1)->setTag(5);
    w.matrix->cellAtRowColumn(1, 2)->setEnabled(false);

    EXPECT_TRUE(w.matrix->performClickOnCellAtRowColumn(1, 1));
    EXPECT_EQ(w.matrix->selectedTag(), 5);
    // Row 1, column 2 is disabled and row 4 does not exist. Both calls return false, send nothing
    // and leave the selection on tag 5, so the count stays at the one action from the first click.
    EXPECT_FALSE(w.matrix->performClickOnCellAtRowColumn(1, 2));
    EXPECT_FALSE(w.matrix->performClickOnCellAtRowColumn(4, 0));
    EXPECT_EQ(target.count(), 1u);
    EXPECT_EQ(w.matrix->selectedTag(), 5);
    w.matrix->deselectAllCells();
    // With nothing selected the tag reads -1.
    EXPECT_EQ(w.matrix->selectedTag(), -1);
}

} // namespace
} // namespace moldra
