// The document tool bar: its strip and built-in cells, its cached height,
// tool choices routed to the document of the window that holds the matrix
// (real clicks on real document windows), and the buttons of tool plug-ins
// built as real shared modules (tests/plugins/).
#include "product/document_typhra_fixture.h"

#include "framework/app_roles.h"
#include "framework/tool_cell.h"
#include "graphics/graphic.h"
#include "inspectors/tool_manager.h"
#include "inspectors/tool_matrix.h"
#include "platform/matrix.h"
#include "platform/window.h"
#include "product/mx_data_well.h"
#include "product/tool_bar.h"

#include <QCoreApplication>
#include <QDir>
#include <QHelpEvent>
#include <QScrollArea>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace moldra::test {
namespace {

// The path is built from the folder of the test program, one level up and then into
// tests/tool-sets, so it does not depend on the directory the tests are started from; cleanPath
// folds the ".." away.
QString toolSet(const QString& name)
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../tests/tool-sets/") + name);
}

// Clicks the cell of `matrix` at the place.
void clickCell(Matrix* matrix, int row, int column)
{
    // The click goes in at the cell's centre in the matrix's own coordinates, so the matrix has to
    // find the cell from the point and send its action itself, as it would for a user.
    QTest::mouseClick(matrix, Qt::LeftButton, Qt::NoModifier, matrix->cellFrameAtRowColumn(row, column).center());
}

// The column in row 0 that holds a built-in tool, which is the tool's place in the list of names.
// A name not in the list gives -1, which is no column, so pass only built-in names; plug-in cells
// are reached by their index instead.
int columnOf(const QString& name)
{
    return int(ToolMatrix::builtInToolNames().indexOf(name));
}

TEST(ToolBar, StripHoldsTheBuiltInToolsUnderTheToolCellContract)
{
    ToolBar bar;
    ASSERT_TRUE(bar.toolsContainer());
    Matrix* matrix = bar.tools();
    ASSERT_TRUE(matrix);
    EXPECT_EQ(matrix->parentWidget(), bar.toolsContainer());
    ASSERT_TRUE(bar.dataWell());
    EXPECT_EQ(bar.dataWell()->parentWidget(), bar.toolsContainer());
    // The cast goes down to Object first, so that the role is looked up in the object at run time
    // and not settled by the static type Matrix.
    EXPECT_TRUE(dynamic_cast<ToolMatrixRole*>(static_cast<Object*>(matrix)));
    // The matrix sends its action to its own bar, not to a document; the bar then has to find the
    // document, which the tests on open windows below check.
    EXPECT_EQ(matrix->target(), &bar);
    EXPECT_EQ(matrix->action(), "setCurrentGraphic:");
    EXPECT_FALSE(matrix->acceptsFirstResponder());

    EXPECT_EQ(matrix->cellAtRowColumn(0, 0)->imageName(), QStringLiteral("pointer"));
    EXPECT_EQ(matrix->selectedCell(), matrix->cellAtRowColumn(0, 0));
    // Column 0, the pointer, is checked above. Each other cell must have an image and lead to a
    // class, for the image name is the key by which a click finds the class to make.
    for (int column = 1; column < matrix->numberOfColumns(); ++column) {
        const ButtonCell* cell = matrix->cellAtRowColumn(0, column);
        SCOPED_TRACE(cell->imageName().toStdString());
        EXPECT_FALSE(cell->image().isNull());
        if (cell->tag() == ToolMatrix::paraTextTag)
            EXPECT_EQ(cell->imageName(), QStringLiteral("TextGraphic"));
        if (cell->tag() == ToolMatrix::metaTextTag)
            EXPECT_EQ(cell->imageName(), QStringLiteral("TYGraphic"));
        EXPECT_TRUE(cell->isEnabled());
        const ClassInfo* tool = toolClassForImageName(cell->imageName());
        ASSERT_TRUE(tool);
        EXPECT_EQ(QString::fromStdString(tool->name()), cell->imageName());
    }
    // The tag checks in the loop pass silently when no cell has the tag, so the two text cells are
    // also asked for outright.
    EXPECT_TRUE(matrix->cellWithTag(ToolMatrix::paraTextTag));
    EXPECT_TRUE(matrix->cellWithTag(ToolMatrix::metaTextTag));
}

class ToolBarDocumentTest : public TyphraDocumentTest {
protected:
    void TearDown() override
    {
        // The documents and their windows go before the base fixture is torn down. The tools
        // folder is set by a static call and outlives a test, so it is reset here, or the next
        // test's tool bars could pick up this one's plug-ins.
        documents.clear();
        ToolManager::setToolsFolder(QString());
        TyphraDocumentTest::TearDown();
    }

    // Opens a document and makes its window key, so the window opened last is in front. The
    // pointer returned is borrowed: the fixture's vector owns the document until TearDown, and
    // growing the vector moves only the shared pointers, not the documents.
    DocumentTyphra* openWindow()
    {
        documents.push_back(newDocument());
        DocumentTyphra* document = documents.back().get();
        document->window()->makeKeyAndOrderFront();
        return document;
    }

    std::vector<std::shared_ptr<DocumentTyphra>> documents;
};

TEST_F(ToolBarDocumentTest, HeightIsTheStripLessOnePointOnEveryCall)
{
    // Asked before this test builds a bar of its own, so the height must be right without one at
    // hand.
    const float height = ToolBar::height();
    ToolBar bar;
    EXPECT_FLOAT_EQ(height, float(bar.toolsContainer()->height()) - 1.0f);
    EXPECT_GT(height, 0.0f);

    DocumentTyphra* document = openWindow();
    Window* window = document->window();
    // A wider and taller window must leave the height alone. The comparison below is exact, not
    // approximate, because the same stored value has to come back.
    window->setContentSize(Size(window->contentSize().width + 120, window->contentSize().height + 80));
    QCoreApplication::processEvents();
    EXPECT_EQ(ToolBar::height(), height);
}

TEST_F(ToolBarDocumentTest, ToolsGoToTheDocumentOfTheWindowHoldingTheMatrix)
{
    DocumentTyphra* first = openWindow();
    DocumentTyphra* second = openWindow();
    // The second window is the main one while the first one's matrix is clicked, so a bar that
    // sent its tool to the main window's document would fail the checks below.
    ASSERT_TRUE(second->window()->isMainWindow());

    Matrix* firstTools = first->tools()->tools();
    clickCell(firstTools, 0, columnOf(QStringLiteral("MRectangle")));
    ASSERT_TRUE(first->currentGraphic());
    EXPECT_EQ(first->currentGraphic()->name(), "MRectangle");
    EXPECT_EQ(second->currentGraphic(), nullptr);

    clickCell(second->tools()->tools(), 0, columnOf(QStringLiteral("Scribble")));
    ASSERT_TRUE(second->currentGraphic());
    EXPECT_EQ(second->currentGraphic()->name(), "Scribble");
    // The choice in the second window must not disturb the tool already held by the first: each
    // document keeps its own.
    EXPECT_EQ(first->currentGraphic()->name(), "MRectangle");

    clickCell(firstTools, 0, 0);
    EXPECT_EQ(first->currentGraphic(), nullptr);
}

TEST_F(ToolBarDocumentTest, EachCellNamesItsToolInATooltip)
{
    DocumentTyphra* document = openWindow();
    // A tooltip is placed on the screen, so the window has to be exposed before one is asked for.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(document->window()->widget()));
    Matrix* matrix = document->tools()->tools();
    // Sends the tooltip event straight to the matrix, which spares the test the hover delay. The
    // event carries the point twice, in the matrix's coordinates to find the cell and in the
    // screen's to place the tip. An empty string means that no tip came up.
    auto tipAt = [matrix](int column) {
        const QPoint at = matrix->cellFrameAtRowColumn(0, column).center();
        QHelpEvent help(QEvent::ToolTip, at, matrix->mapToGlobal(at));
        QCoreApplication::sendEvent(matrix, &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(tipAt(0), QStringLiteral("Select"));
    // The names a user reads, never a class's, and no two alike: the cells
    // whose graphics share a title with another cell's have names of their
    // own.
    const std::map<QString, QString> read {
        { "MRectangle", "Rectangle" }, { "MRoundBox", "Round Box" }, { "MCircle", "Circle" }, { "MLine", "Line" },
        { "StraightLine", "Straight Line" }, { "MCurve", "Curve" }, { "CurveUp", "Curve Up" }, { "Scribble", "Scribble" },
        { "Polygon", "Polygon" }, { "BoxGraphic", "Box" }, { "TextGraphic", "Text" }, { "TYGraphic", "Super Text" },
        { "MPolyLine", "Poly Line" }, { "MScribble", "Freehand Line" }, { "PaintBrush", "Paint Brush" }, { "MBezier", "Spline" }, { "MPolyBez", "Poly Spline" },
        { "Arc", "Arc" }, { "Star", "Star" },
    };
    // These cells read differently from the title of the graphic they make, so they are left out
    // of the title comparison at the end of the loop; their tips are still checked against the
    // table and for being unique.
    const std::set<QString> ownNames { "CurveUp", "MScribble" };
    std::map<QString, QString> cellOfTip;
    for (const QString& name : ToolMatrix::builtInToolNames()) {
        if (name == u"pointer")
            continue;
        SCOPED_TRACE(name.toStdString());
        const QString tip = tipAt(columnOf(name));
        EXPECT_FALSE(tip.isEmpty());
        ASSERT_TRUE(read.count(name));
        EXPECT_EQ(tip, read.at(name));
        // When the tip is already taken, emplace inserts nothing and returns the earlier entry, so
        // the failure message can name both cells.
        const auto [other, fresh] = cellOfTip.emplace(tip, name);
        EXPECT_TRUE(fresh) << "the cells " << other->second.toStdString() << " and " << name.toStdString()
                           << " both read " << tip.toStdString();
        // The title of the class the cell makes, where the class exists.
        if (ownNames.count(name))
            continue;
        if (const ClassInfo* tool = toolClassForImageName(name)) {
            auto graphic = std::dynamic_pointer_cast<Graphic>(tool->create());
            ASSERT_TRUE(graphic);
            EXPECT_EQ(tip, graphic->title());
        }
    }
    // The tip belongs to the whole application and would otherwise stay up into the next test.
    QToolTip::hideText();
}

TEST_F(ToolBarDocumentTest, SelectEndsInTheSelectionToolAndTheTextToolsAreChosenByCellOrAction)
{
    DocumentTyphra* document = openWindow();
    ToolBar* bar = document->tools();
    Matrix* matrix = bar->tools();
    for (const char* action : { "select:" }) {
        SCOPED_TRACE(action);
        clickCell(matrix, 0, columnOf(QStringLiteral("Polygon")));
        // A tool must be held first, or the null graphic after the action would prove nothing.
        ASSERT_TRUE(document->currentGraphic());
        ASSERT_TRUE(bar->performAction(action, nullptr));
        EXPECT_EQ(document->currentGraphic(), nullptr);
        EXPECT_EQ(matrix->selectedCell(), matrix->cellAtRowColumn(0, 0));
    }
    // The paragraph text tool is chosen like any other, by its cell or by
    // editParaText:.
    clickCell(matrix, 0, columnOf(QStringLiteral("TextGraphic")));
    ASSERT_TRUE(document->currentGraphic());
    EXPECT_EQ(document->currentGraphic()->name(), "TextGraphic");
    // Back to the pointer, so that the text tool found next can only have come from the action and
    // not from the click before it.
    clickCell(matrix, 0, 0);
    ASSERT_TRUE(bar->performAction("editParaText:", nullptr));
    ASSERT_TRUE(document->currentGraphic());
    EXPECT_EQ(document->currentGraphic()->name(), "TextGraphic");
    clickCell(matrix, 0, 0);
    // Super Text edits in place: its mode chooses its tool.
    ASSERT_TRUE(bar->performAction("editMetaText:", nullptr));
    ASSERT_TRUE(document->currentGraphic());
    EXPECT_EQ(document->currentGraphic()->name(), "TYGraphic");
    // Choosing by action must move the matrix's selection too, so that the strip shows the tool in
    // use.
    EXPECT_EQ(matrix->selectedCell(), matrix->cellWithTag(ToolMatrix::metaTextTag));
}

TEST_F(ToolBarDocumentTest, APluginAddsItsButtonAndItsGraphicClass)
{
    // The folder is set before the window opens, so that the document's tool bar is built with
    // this set.
    ToolManager::setToolsFolder(toolSet(QStringLiteral("one")));
    DocumentTyphra* document = openWindow();
    Matrix* matrix = document->tools()->tools();
    const int last = matrix->numberOfColumns() - 1;
    // The built-in cells fill columns 0 to n - 1 for n names, so a single plug-in's button stands
    // at column n, still in the first row.
    ASSERT_EQ(last, ToolMatrix::builtInToolNames().size());
    EXPECT_EQ(matrix->cellAtRowColumn(0, last)->imageName(), QStringLiteral("OneToolA"));

    clickCell(matrix, 0, last);
    ASSERT_TRUE(document->currentGraphic());
    EXPECT_EQ(document->currentGraphic()->name(), "OneToolA");
    // The current graphic serves as the pattern for new ones. Making one from it shows that the
    // class from the loaded module can be instantiated and descends from the program's own
    // Graphic.
    ObjectPtr made = document->currentGraphic()->create();
    ASSERT_TRUE(made);
    EXPECT_TRUE(made->isKindOf("Graphic"));

    // Every later tool bar gets the same button.
    ToolBar another;
    EXPECT_EQ(another.tools()->cellAtRowColumn(0, last)->imageName(), QStringLiteral("OneToolA"));
}

TEST_F(ToolBarDocumentTest, APluginWhoseImageNamesNoClassFallsBackToTheSelectionTool)
{
    ToolManager::setToolsFolder(toolSet(QStringLiteral("misnamed")));
    DocumentTyphra* document = openWindow();
    Matrix* matrix = document->tools()->tools();
    const int last = matrix->numberOfColumns() - 1;
    ASSERT_EQ(matrix->cellAtRowColumn(0, last)->imageName(), QStringLiteral("NoSuchTool"));
    // A working tool is chosen first, so the click on the misnamed cell has something to clear;
    // the selection must also leave that cell and return to the pointer.
    clickCell(matrix, 0, columnOf(QStringLiteral("MCircle")));
    ASSERT_TRUE(document->currentGraphic());

    clickCell(matrix, 0, last);
    EXPECT_EQ(document->currentGraphic(), nullptr);
    EXPECT_EQ(matrix->selectedCell(), matrix->cellAtRowColumn(0, 0));
}

TEST_F(ToolBarDocumentTest, FourPluginsKeepTheStripsHeightAndScrollToTheirRow)
{
    // Taken before the plug-in folder is set, to compare with the height once the matrix has grown
    // to two rows.
    const float height = ToolBar::height();
    ToolManager::setToolsFolder(toolSet(QStringLiteral("four")));
    DocumentTyphra* document = openWindow();
    ToolBar* bar = document->tools();
    auto* scroll = bar->toolsContainer()->findChild<QScrollArea*>(QStringLiteral("ToolScrollView"));
    ASSERT_TRUE(scroll);
    Matrix* matrix = bar->tools();
    EXPECT_EQ(matrix->numberOfRows(), 2);
    EXPECT_EQ(ToolBar::height(), height);

    // The plug-in row, scrolled into view and clicked.
    scroll->ensureVisible(0, matrix->cellFrameAtRowColumn(1, 0).bottom());
    // Lets the scrolling take effect before the click.
    QCoreApplication::processEvents();
    clickCell(matrix, 1, 0);
    ASSERT_TRUE(document->currentGraphic());
    // The expected name is read from the cell itself, so the test does not depend on the order in
    // which the four plug-ins are loaded.
    EXPECT_EQ(QString::fromStdString(document->currentGraphic()->name()), matrix->cellAtRowColumn(1, 0)->imageName());
    // A second-row cell without a plug-in is the selection tool.
    clickCell(matrix, 1, 5);
    EXPECT_EQ(document->currentGraphic(), nullptr);
}

} // namespace
} // namespace moldra::test
