// Rearrangeable and draggable matrices, dragged with real mouse events: a
// Control-drag moves a cell of a list to another row, the cells between
// moving by one; in two dimensions the cells between shift, or two cells
// swap; a drag that ends where it began, or on a disabled cell, changes
// nothing; a plain press on a draggable matrix drags its cell out with the
// data its owner writes.

#include "inspectors/drag_matrix.h"

#include "platform/event_pump.h"

#include "support/action_recorder.h"

#include <QApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollArea>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace moldra::test {
namespace {

class DragMatrixTest : public ::testing::Test {
protected:
    void SetUp() override { EventPump::shared(); }

    // A matrix laid out as a panel would: rows x columns of cells tagged
    // 0, 1, 2 ... row by row, in a scroll area.
    Matrix* laidOut(int rows, int columns)
    {
        ButtonCell prototype;
        prototype.setButtonType(PushOnPushOffButton);
        auto* m = new Matrix(rows, columns, prototype);
        m->setCellSize(QSize(40, 30));
        for (int i = 0; i < rows * columns; ++i) {
            ButtonCell* cell = m->cellAtRowColumn(i / columns, i % columns);
            cell->setTag(i);
            cell->setTitle(QString::number(i));
        }
        scroll.setWidget(m);
        scroll.resize(300, 300);
        scroll.show();
        return m;
    }

    static std::vector<int> tags(const Matrix& m)
    {
        std::vector<int> out;
        for (int i = 0; i < m.cellCount(); ++i)
            out.push_back(m.cellAtRowColumn(i / m.numberOfColumns(), i % m.numberOfColumns())->tag());
        return out;
    }

    // A drag from the centre of one cell to the centre of another, posted
    // whole before the press is delivered: the matrix's loop takes the rest.
    void drag(Matrix& m, int fromRow, int fromColumn, int toRow, int toColumn,
        Qt::KeyboardModifiers keys = Qt::MetaModifier)
    {
        const QPointF a = m.cellFrameAtRowColumn(fromRow, fromColumn).center();
        const QPointF b = m.cellFrameAtRowColumn(toRow, toColumn).center();
        time += 10'000;
        const auto post = [&](QEvent::Type type, QPointF at, int ms) {
            const bool press = type == QEvent::MouseButtonPress, release = type == QEvent::MouseButtonRelease;
            auto* e = new QMouseEvent(type, at, m.mapToGlobal(at), press || release ? Qt::LeftButton : Qt::NoButton,
                release ? Qt::NoButton : Qt::LeftButton, keys);
            e->setTimestamp(time + quint64(ms));
            QCoreApplication::postEvent(&m, e);
        };
        post(QEvent::MouseButtonPress, a, 0);
        post(QEvent::MouseMove, (a + b) / 2, 20);
        post(QEvent::MouseMove, b, 40);
        post(QEvent::MouseButtonRelease, b, 60);
        QApplication::processEvents();
        QApplication::processEvents();
    }

    QScrollArea scroll;
    ActionRecorder target;
    quint64 time = 5'000'000;
};

TEST_F(DragMatrixTest, AControlDragMovesAListRowAndTheRowsBetweenByOne)
{
    Matrix* old = laidOut(3, 1);
    auto* list = new NiftyMatrix();
    list->initFrom(old);
    EXPECT_EQ(scroll.widget(), list) << "it takes the laid-out matrix's place";
    EXPECT_EQ(old->cellCount(), 0);
    list->setTarget(&target);
    list->setAction("rowChosen:");

    // Row 0 dragged below the last row: rows 1 and 2 move up.
    drag(*list, 0, 0, 2, 0);
    EXPECT_EQ(tags(*list), std::vector<int>({ 1, 2, 0 }));
    EXPECT_EQ(list->selectedTag(), 0) << "the dragged cell stays selected";
    EXPECT_EQ(target.actions, std::vector<std::string>({ "rowChosen:", "cellDidMove:" }));
    EXPECT_EQ(list->activeCell(), nullptr);

    // Ending where it began: nothing moves, nobody hears of a move.
    target.clear();
    drag(*list, 1, 0, 1, 0);
    EXPECT_EQ(tags(*list), std::vector<int>({ 1, 2, 0 }));
    EXPECT_EQ(target.actions, std::vector<std::string>({ "rowChosen:" }));

    // Without Control the list is a plain matrix.
    target.clear();
    drag(*list, 0, 0, 2, 0, Qt::NoModifier);
    EXPECT_EQ(tags(*list), std::vector<int>({ 1, 2, 0 }));
}

TEST_F(DragMatrixTest, InTwoDimensionsCellsShiftOrSwapAndDisabledCellsTakeNothing)
{
    auto* m = new Nifty2DMatrix();
    m->initFrom(laidOut(2, 3));
    ASSERT_TRUE(m->shiftCells());
    EXPECT_EQ(m->positionForRowColumn(1, 1), 4);
    int row = 0, column = 0;
    m->getRowAndColForPosition(&row, &column, 5);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(column, 2);

    // Position 4 to position 1: the cells at 1 to 3 move one on.
    drag(*m, 1, 1, 0, 1);
    EXPECT_EQ(tags(*m), std::vector<int>({ 0, 4, 1, 2, 3, 5 }));
    // Swapping: only the two cells change places.
    m->setShiftCells(false);
    drag(*m, 0, 0, 1, 2);
    EXPECT_EQ(tags(*m), std::vector<int>({ 5, 4, 1, 2, 3, 0 }));
    // A disabled destination, or a disabled cell, moves nothing.
    m->cellAtRowColumn(1, 0)->setEnabled(false);
    drag(*m, 0, 1, 1, 0);
    drag(*m, 1, 0, 0, 0);
    EXPECT_EQ(tags(*m), std::vector<int>({ 5, 4, 1, 2, 3, 0 }));
    // Control can be made unnecessary.
    m->setDoesntNeedControl(true);
    drag(*m, 0, 0, 0, 1, Qt::NoModifier);
    EXPECT_EQ(tags(*m), std::vector<int>({ 4, 5, 1, 2, 3, 0 }));
}

class Owner : public DragMatrixOwner {
public:
    QString pasteboardType() const override { return QStringLiteral("text/plain"); }
    bool fillPasteboardForCell(QMimeData& data, const ButtonCell& cell) override
    {
        asked.push_back(cell.tag());
        if (refuse)
            return false;
        data.setText(cell.title());
        return true;
    }
    bool refuse = false;
    std::vector<int> asked;
};

TEST_F(DragMatrixTest, APlainPressDragsTheCellOutWithItsOwnersDataAndControlRearranges)
{
    Owner owner;
    auto* m = new DragMatrix();
    m->initFromForOwner(laidOut(2, 2), &owner);
    EXPECT_EQ(m->owner(), &owner);

    // The press asks the owner for the cell's data and starts the drag;
    // the matrix's tag tells drop targets which cell it is.
    drag(*m, 1, 0, 1, 0, Qt::NoModifier);
    EXPECT_EQ(owner.asked, std::vector<int>({ 2 }));
    EXPECT_EQ(m->tag(), 2);
    EXPECT_FALSE(m->weAreDragging()) << "the drag is over";
    bool filled = false;
    std::unique_ptr<QMimeData> data = m->dragDataForCell(*m->cellAtRowColumn(1, 0), &filled);
    EXPECT_TRUE(filled);
    EXPECT_EQ(data->text(), "2");
    owner.refuse = true;
    data = m->dragDataForCell(*m->cellAtRowColumn(0, 1), &filled);
    EXPECT_FALSE(filled);
    EXPECT_EQ(m->draggingSourceOperationMaskForLocal(true), Qt::CopyAction);
    EXPECT_EQ(m->draggingSourceOperationMaskForLocal(false), Qt::IgnoreAction);

    // Control rearranges, shifting.
    drag(*m, 0, 0, 1, 1);
    EXPECT_EQ(tags(*m), std::vector<int>({ 1, 2, 3, 0 }));
}

} // namespace
} // namespace moldra::test
