// The document's window: the tool bar above the page, showing and hiding it,
// the tool chosen on it with real clicks, page titles, layout and units,
// and the menu items.
#include "product/document_typhra_fixture.h"

#include "framework/tiled_scroll_view.h"
#include "platform/matrix.h"
#include "platform/menu_item.h"
#include "platform/modal_driver.h"
#include "platform/print_info.h"
#include "platform/window.h"
#include "product/tool_bar.h"

#include "canvas/change.h"
#include "support/full_render.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace moldra::test {
namespace {

class DocumentWindowTest : public TyphraDocumentTest {
protected:
    void SetUp() override
    {
        TyphraDocumentTest::SetUp();
        document = newDocument();
        document->window()->makeKeyAndOrderFront();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(document->window()->widget()));
    }
    void TearDown() override
    {
        document.reset();
        TyphraDocumentTest::TearDown();
    }

    QWidget* strip() const { return document->tools()->toolsContainer(); }
    int scrollHeight() const { return document->scrollView()->height(); }
    // Clicks the tool cell whose image is `name`; false when there is none.
    bool clickTool(const QString& name)
    {
        Matrix* matrix = document->tools()->tools();
        for (int column = 0; column < matrix->numberOfColumns(); ++column) {
            ButtonCell* cell = matrix->cellAtRowColumn(0, column);
            if (cell && cell->imageName() == name) {
                QTest::mouseClick(matrix, Qt::LeftButton, Qt::NoModifier, matrix->cellFrameAtRowColumn(0, column).center());
                return true;
            }
        }
        return false;
    }
    bool validate(MenuItem& item) { return document->validateMenuItem(item); }

    std::shared_ptr<DocumentTyphra> document;
};

TEST_F(DocumentWindowTest, ToolBarStandsAboveTheScrollViewAndHidesAndShowsByItsHeight)
{
    ASSERT_TRUE(document->tools());
    ASSERT_TRUE(strip());
    const int height = int(std::lround(ToolBar::height()));
    const QPoint stripTop = strip()->mapTo(document->window()->widget(), QPoint(0, 0));
    const QPoint scrollTop = document->scrollView()->mapTo(document->window()->widget(), QPoint(0, 0));
    EXPECT_EQ(strip()->height(), height);
    EXPECT_EQ(scrollTop.y(), stripTop.y() + height);
    EXPECT_EQ(strip()->width(), document->scrollView()->width());
    EXPECT_FALSE(document->toolsHidden());

    MenuItem item(QStringLiteral("Hide Tools"), "showOrHideTools:");
    EXPECT_TRUE(validate(item));
    EXPECT_EQ(item.title(), QStringLiteral("Hide Tools"));

    const int shown = scrollHeight();
    document->performAction("showOrHideTools:", &item);
    QApplication::processEvents();
    EXPECT_TRUE(document->toolsHidden());
    EXPECT_FALSE(strip()->isVisible());
    EXPECT_GE(scrollHeight(), shown);
    EXPECT_TRUE(validate(item));
    EXPECT_EQ(item.title(), QStringLiteral("Show Tools"));
    EXPECT_TRUE(validate(item));
    EXPECT_EQ(item.title(), QStringLiteral("Show Tools"));

    // Showing again shrinks the scroll view by exactly the strip's height.
    const int hidden = scrollHeight();
    document->showOrHideTools(nullptr);
    QApplication::processEvents();
    EXPECT_FALSE(document->toolsHidden());
    EXPECT_TRUE(strip()->isVisible());
    EXPECT_EQ(scrollHeight(), hidden - height);
    // Showing a strip that shows changes nothing.
    document->showTheTools(true);
    EXPECT_FALSE(document->toolsHidden());
    EXPECT_EQ(scrollHeight(), hidden - height);
}

TEST_F(DocumentWindowTest, ContentSizeCountsTheToolBarUnlessItIsHidden)
{
    QWidget* page = document->viewWidget();
    TiledScrollView* scroller = document->scrollView();
    const Size withTools = document->getContentSizeForViewScrollView(page, scroller);
    document->showOrHideTools();
    const Size without = document->getContentSizeForViewScrollView(page, scroller);
    EXPECT_FLOAT_EQ(withTools.height - without.height, ToolBar::height());
    // The strip keeps the window at least as wide as its tools and well.
    EXPECT_FLOAT_EQ(withTools.width, std::max(without.width, ToolBar::width()));
    // Without a scroll view the strip always counts.
    EXPECT_FLOAT_EQ(document->getContentSizeForViewScrollView(page, nullptr).height, withTools.height);
}

TEST_F(DocumentWindowTest, ClickedToolCellsChooseTheDocumentsTool)
{
    ASSERT_TRUE(clickTool(QStringLiteral("MRectangle")));
    ASSERT_TRUE(document->currentGraphic());
    EXPECT_EQ(document->currentGraphic()->name(), "MRectangle");
    ASSERT_TRUE(clickTool(QStringLiteral("MCircle")));
    ASSERT_TRUE(document->currentGraphic());
    EXPECT_EQ(document->currentGraphic()->name(), "MCircle");

    ASSERT_TRUE(clickTool(QStringLiteral("pointer")));
    EXPECT_EQ(document->currentGraphic(), nullptr);

    // No sender: the selection tool, its cell selected.
    clickTool(QStringLiteral("MRectangle"));
    document->setCurrentGraphic(nullptr);
    EXPECT_EQ(document->currentGraphic(), nullptr);
    EXPECT_EQ(document->tools()->tools()->selectedCell(), document->tools()->tools()->cellAtRowColumn(0, 0));
}

TEST_F(DocumentWindowTest, PageTitlesAreUniqueAndNoneOutsideTheList)
{
    std::shared_ptr<DocumentTyphra> book = open(writeDocument(QStringLiteral("Titles"),
        archive(ArchiveSpec { 6, { { { 612, 792 }, "Intro", 0 }, { { 612, 792 }, "", 0 }, { { 612, 792 }, "Intro", 0 } } })));
    ASSERT_TRUE(book);
    EXPECT_EQ(book->titleForPage(0), QStringLiteral("Intro"));
    EXPECT_TRUE(book->titleForPage(1).isNull());
    EXPECT_FALSE(book->titleForPage(2).isEmpty());
    EXPECT_NE(book->titleForPage(2), QStringLiteral("Intro"));
    EXPECT_TRUE(book->titleForPage(-1).isNull());
    EXPECT_TRUE(book->titleForPage(3).isNull());
    EXPECT_EQ(book->titleForPage(static_cast<Object*>(book->pageAt(2))), book->titleForPage(2));
}

TEST_F(DocumentWindowTest, LayoutChangesReachEveryPageAndMarkTheDocument)
{
    std::shared_ptr<DocumentTyphra> book = open(writeDocument(QStringLiteral("Layout"),
        archive(ArchiveSpec { 6, { PageSpec(), PageSpec(), PageSpec() }, 1 })));
    ASSERT_TRUE(book);
    EXPECT_FALSE(book->isDirty());
    book->doLayoutChangesAndUnits(Size(400, 300), 2);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(book->pageAt(i)->width(), 400);
        EXPECT_EQ(book->pageAt(i)->height(), 300);
        EXPECT_EQ(book->pageAt(i)->units(), 2);
    }
    EXPECT_TRUE(book->isDirty());

    Size size;
    int units = -1;
    PrintInfo letter;
    book->getViewSizeUnitsPrintInfo(&size, &units, letter);
    EXPECT_EQ(units, 2);
    EXPECT_EQ(size, calcFrame(letter).size);

    book->updateUnits(1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(book->pageAt(i)->units(), 1);
}

// Landscape makes a letter page 180 points lower: graphics wholly above the
// new top come back onto the page by the least move, those still on it stay.
TEST_F(DocumentWindowTest, APageMadeSmallerLeavesNoGraphicOutOfReach)
{
    GraphicViewKestrin* page = document->currentPage();
    ASSERT_EQ(page->bounds().size, Size(612, 792));
    struct Case {
        Rect before, after;
    };
    const Case cases[] = {
        { Rect(100, 700, 80, 40), Rect(100, 572, 80, 40) },  // near the top: now at the new top
        { Rect(300, 600, 50, 50), Rect(300, 600, 50, 50) },  // across the new top: reachable, stays
        { Rect(200, 100, 60, 60), Rect(200, 100, 60, 60) },  // low on the page: stays
        { Rect(20, 620, 900, 700), Rect(0, -88, 900, 700) }, // larger than the page: top left on the page's
    };
    std::vector<GraphicPtr> graphics;
    for (const Case& c : cases) {
        graphics.push_back(rectangle(c.before));
        page->insertGraphic(graphics.back());
    }

    whenModal([](QWidget* panel) {
        QTest::mouseClick(panel->findChild<QAbstractButton*>(QStringLiteral("LandscapeButton")), Qt::LeftButton);
        QTest::mouseClick(panel->findChild<QAbstractButton*>(QStringLiteral("OKButton")), Qt::LeftButton);
    });
    ASSERT_TRUE(document->performAction("changeLayout:", nullptr));
    const auto expectLandscape = [&] {
        ASSERT_EQ(page->bounds().size, Size(792, 612));
        EXPECT_EQ(document->printInfo()->orientation(), PrintInfo::Orientation::Landscape);
        ASSERT_EQ(page->glist().size(), std::size(cases));
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            const Rect after = graphics[i]->bounds();
            EXPECT_EQ(after, cases[i].after) << i << ": " << after.minX() << "," << after.minY();
            EXPECT_TRUE(intersectsRect(after, page->bounds())) << i;
        }
    };
    expectLandscape();

    // The new layout and the moves it made are one step, undone and redone
    // through the Edit menu's commands.
    ASSERT_TRUE(document->lastChange());
    EXPECT_EQ(document->lastChange()->changeName(), QStringLiteral("Page Layout"));
    ASSERT_TRUE(document->performAction("undoChange:", nullptr));
    EXPECT_EQ(page->bounds().size, Size(612, 792));
    EXPECT_EQ(document->printInfo()->orientation(), PrintInfo::Orientation::Portrait);
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(graphics[i]->bounds(), cases[i].before) << i;
    EXPECT_LE(pageCacheDifferenceFromFullRender(*page), 1) << "the page shows the graphics where they are back";
    ASSERT_TRUE(document->performAction("redoChange:", nullptr));
    expectLandscape();
    EXPECT_LE(pageCacheDifferenceFromFullRender(*page), 1);
}

TEST_F(DocumentWindowTest, MenuItemsFollowThePagesAndWhatExists)
{
    const auto enabled = [](std::shared_ptr<DocumentTyphra>& doc, const char* action) {
        MenuItem item(QStringLiteral("x"), action);
        return doc->validateMenuItem(item);
    };
    // An empty page: nothing to save a copy of.
    EXPECT_FALSE(enabled(document, "saveTo:"));
    EXPECT_FALSE(enabled(document, "saveAs:"));
    EXPECT_TRUE(enabled(document, "saveTemplate:"));
    EXPECT_FALSE(enabled(document, "prepareForMailing:"));
    document->currentPage()->insertGraphic(rectangle(Rect(1, 1, 5, 5)));
    EXPECT_TRUE(enabled(document, "saveTo:"));
    EXPECT_TRUE(enabled(document, "saveAs:"));

    // Commands that later work brings stay off until they exist.
    std::shared_ptr<DocumentTyphra> book = open(writeDocument(QStringLiteral("Menu"),
        archive(ArchiveSpec { 6, { PageSpec(), PageSpec() }, 0 })));
    ASSERT_TRUE(book);
    EXPECT_FALSE(enabled(book, "saveImage:"));
    // Export as HTML works on any page.
    EXPECT_TRUE(enabled(book, "saveHTML:"));
    // Pages without a page number.
    EXPECT_TRUE(enabled(book, "insertPageNum:"));
    EXPECT_TRUE(enabled(book, "changeIsHTML:"));
    // Paste Page waits for the program's graphics on the clipboard.
    QGuiApplication::clipboard()->clear();
    EXPECT_FALSE(enabled(book, "pastePage:"));
    // Two pages, the first shown.
    for (const char* action : { "nextPage:", "removeCurrentPage:", "reorderPages:", "animatePages:", "addPage:" })
        EXPECT_TRUE(enabled(book, action)) << action;
    EXPECT_FALSE(enabled(book, "previousPage:"));

    MenuItem html(QStringLiteral("x"), "changeIsHTML:");
    book->validateMenuItem(html);
    EXPECT_EQ(html.title(), QStringLiteral("Forget HTML"));
}

} // namespace
} // namespace moldra::test
