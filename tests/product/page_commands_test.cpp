// The page commands of a document, chosen from the Page menu and the zoom
// accessory with real events: pages added, inserted, duplicated, removed,
// reordered in the page sorter and visited, each one undo step by name,
// the page shown matching a full render after the step, its undo and its
// redo; and the slide show, which waits in the event loop and stops at a
// key press.
#include "product/app_fixture.h"
#include "product/document_pages.h"

#include "product/add_page_change.h"
#include "product/page_order.h"
#include "product/zoom_multi_page_accessory.h"

#include "canvas/graphic_view_kestrin.h"
#include "canvas/graphic_view_layers.h"
#include "framework/defaults_helpers.h"
#include "graphics/layer.h"
#include "inspectors/drag_matrix.h"
#include "platform/menu.h"
#include "platform/menu_item.h"
#include "platform/window.h"

#include "support/full_render.h"
#include "support/mouse_events.h"
#include "support/typing.h"
#include "tests/platform/modal_driver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

namespace moldra::test {
namespace {

class PageCommandsTest : public AppTyphraTest {
protected:
    // The pages by the left edge of their rectangle (k x 20 for page k);
    // 0 for a page without one.
    static std::vector<int> order(const DocumentTyphra& document)
    {
        std::vector<int> pages;
        for (int i = 0; i < document.numberPages(); ++i) {
            const GraphicViewKestrin* page = document.pageAt(i);
            pages.push_back(page->isEmpty() ? 0 : int(page->graphics().front()->bounds().minX()) / 20);
        }
        return pages;
    }
    // The page shown is page n, in the window, drawn as a full render.
    static void expectShows(DocumentTyphra& document, int n)
    {
        EXPECT_EQ(document.currentPageNumber(), n);
        GraphicViewKestrin* page = document.currentPage();
        ASSERT_TRUE(page);
        EXPECT_EQ(document.scrollView()->documentView(), static_cast<QWidget*>(page));
        EXPECT_LE(pageCacheDifferenceFromFullRender(*page), 1);
    }
    ZoomMultiPageAccessory* accessory(DocumentTyphra& document)
    {
        return dynamic_cast<ZoomMultiPageAccessory*>(document.scrollView()->zoomAccessory());
    }
    void clickPageButton(DocumentTyphra& document, int column)
    {
        Matrix* buttons = accessory(document)->buttonMatrix();
        QTest::mouseClick(buttons, Qt::LeftButton, Qt::NoModifier, buttons->cellFrameAtRowColumn(0, column).center());
        QApplication::processEvents();
    }
    // The running alert's button of that name pressed with a real click.
    void answerNext(const char* button)
    {
        whenModal(
            [button](QWidget* modal) {
                auto* pressed = modal->findChild<QAbstractButton*>(QString::fromLatin1(button));
                ASSERT_TRUE(pressed) << button;
                QTest::mouseClick(pressed, Qt::LeftButton);
            },
            5000, &modalWaits);
    }
};

TEST_F(PageCommandsTest, AddPageAppendsOnTheLastPageAndElsewhereAsksWhereUndoTakesItAway)
{
    std::shared_ptr<DocumentTyphra> document = shownDocument(2);
    EXPECT_TRUE(enabled("Page", "Next Page"));
    EXPECT_FALSE(enabled("Page", "Previous Page"));

    // On page 1 of 2: "Insert" puts the new page after the current one.
    answerNext("AlertAlternateButton");
    choose("Page", "Add Page");
    EXPECT_EQ(order(*document), std::vector<int>({ 1, 0, 2 }));
    expectShows(*document, 2);
    EXPECT_EQ(undoTitle(), "Undo Add Page");
    // Only the page shown keeps a picture of itself.
    EXPECT_TRUE(document->pageAt(0)->cacheImage().isNull());
    EXPECT_TRUE(document->pageAt(2)->cacheImage().isNull());
    // Cancel changes nothing.
    answerNext("AlertOtherButton");
    choose("Page", "Add Page");
    EXPECT_EQ(document->numberPages(), 3);

    undo();
    EXPECT_EQ(order(*document), std::vector<int>({ 1, 2 }));
    expectShows(*document, 1);
    redo();
    EXPECT_EQ(order(*document), std::vector<int>({ 1, 0, 2 }));
    expectShows(*document, 2);

    // On the last page it appends without asking.
    document->pages().goToPage(3);
    choose("Page", "Add Page");
    EXPECT_EQ(order(*document), std::vector<int>({ 1, 0, 2, 0 }));
    expectShows(*document, 4);
    EXPECT_EQ(document->pageAt(3)->bounds(), document->pageAt(0)->bounds());
}

TEST_F(PageCommandsTest, RemovePageShowsThePageBeforeAndUndoPutsItBackWhereItWas)
{
    std::shared_ptr<DocumentTyphra> document = shownDocument(3);
    document->pages().goToPage(2);
    answerNext("AlertDefaultButton");
    choose("Page", "Remove Page");
    EXPECT_EQ(order(*document), std::vector<int>({ 1, 3 }));
    expectShows(*document, 1);
    EXPECT_EQ(undoTitle(), "Undo Remove Page");
    undo();
    EXPECT_EQ(order(*document), std::vector<int>({ 1, 2, 3 }));
    expectShows(*document, 2);
    redo();
    expectShows(*document, 1);

    // The first page: the new first page shows. Cancel keeps it.
    answerNext("AlertAlternateButton");
    choose("Page", "Remove Page");
    EXPECT_EQ(document->numberPages(), 2);
    answerNext("AlertDefaultButton");
    choose("Page", "Remove Page");
    EXPECT_EQ(order(*document), std::vector<int>({ 3 }));
    expectShows(*document, 1);
    // One page left: nothing more to remove, reorder or show.
    EXPECT_FALSE(enabled("Page", "Remove Page"));
    EXPECT_FALSE(enabled("Page", "Page Order..."));
    EXPECT_FALSE(enabled("Page", "Slide Show"));
}

TEST_F(PageCommandsTest, TheZoomAccessoryVisitsPagesAndAddsOrDuplicatesMissingOnes)
{
    // A new document's accessory: page 1 of 1, both buttons off.
    std::shared_ptr<DocumentTyphra> single = newDocument();
    ZoomMultiPageAccessory* first = accessory(*single);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->pageNumberField()->text(), "1");
    EXPECT_EQ(first->totalPagesField()->text(), "/ 1");
    EXPECT_FALSE(first->buttonMatrix()->cellAtRowColumn(0, 0)->isEnabled());
    EXPECT_FALSE(first->buttonMatrix()->cellAtRowColumn(0, 1)->isEnabled());
    single->window()->close();

    std::shared_ptr<DocumentTyphra> document = shownDocument(3);
    ZoomMultiPageAccessory* pages = accessory(*document);
    ASSERT_TRUE(pages);
    Matrix* buttons = pages->buttonMatrix();
    EXPECT_EQ(pages->pageNumberField()->text(), "1");
    EXPECT_EQ(pages->totalPagesField()->text(), "/ 3");
    EXPECT_FALSE(buttons->cellAtRowColumn(0, 0)->isEnabled());
    EXPECT_TRUE(buttons->cellAtRowColumn(0, 1)->isEnabled());

    clickPageButton(*document, 1);
    expectShows(*document, 2);
    EXPECT_TRUE(buttons->cellAtRowColumn(0, 0)->isEnabled());
    EXPECT_TRUE(buttons->cellAtRowColumn(0, 1)->isEnabled());
    EXPECT_EQ(undoTitle(), "Undo Page Change");
    clickPageButton(*document, 1);
    expectShows(*document, 3);
    EXPECT_FALSE(buttons->cellAtRowColumn(0, 1)->isEnabled());
    EXPECT_EQ(document->window()->firstResponder(), static_cast<Responder*>(document->currentPage()));
    undo();
    expectShows(*document, 2);
    redo();
    expectShows(*document, 3);

    // A typed page and Return; 0 is page 1; Tab leaves the page alone.
    typeAndReturn(pages->pageNumberField(), QStringLiteral("2"));
    expectShows(*document, 2);
    typeAndReturn(pages->pageNumberField(), QStringLiteral("0"));
    expectShows(*document, 1);
    pages->pageNumberField()->setFocus();
    pages->pageNumberField()->selectAll();
    QTest::keyClicks(pages->pageNumberField(), QStringLiteral("3"));
    QTest::keyClick(pages->pageNumberField(), Qt::Key_Tab);
    expectShows(*document, 1);

    // Past the last page: asked; Cancel puts the current page back.
    answerNext("AlertOtherButton");
    typeAndReturn(pages->pageNumberField(), QStringLiteral("7"));
    EXPECT_EQ(document->numberPages(), 3);
    EXPECT_EQ(pages->pageNumberField()->text(), "1");
    // "Add" appends the missing pages and shows the last.
    answerNext("AlertDefaultButton");
    typeAndReturn(pages->pageNumberField(), QStringLiteral("5"));
    EXPECT_EQ(order(*document), std::vector<int>({ 1, 2, 3, 0, 0 }));
    expectShows(*document, 5);
    EXPECT_EQ(pages->totalPagesField()->text(), "/ 5");
    EXPECT_EQ(undoTitle(), "Undo Add Page");
}

TEST_F(PageCommandsTest, ALargeTypedPageNumberNeedsAClickToAddAndAddsUnderAProgressWindowThatStops)
{
    std::shared_ptr<DocumentTyphra> document = shownDocument(3);
    ZoomMultiPageAccessory* pages = accessory(*document);
    ASSERT_TRUE(pages);

    // Return in the field, then Return in the alert: nothing is added.
    whenModal(
        [](QWidget* modal) {
            auto* defaultButton = modal->findChild<QAbstractButton*>(QStringLiteral("AlertDefaultButton"));
            ASSERT_TRUE(defaultButton);
            EXPECT_EQ(defaultButton->text(), "Cancel");
            QTest::keyClick(modal, Qt::Key_Return);
        },
        5000, &modalWaits);
    typeAndReturn(pages->pageNumberField(), QStringLiteral("100000"));
    EXPECT_EQ(document->numberPages(), 3);
    EXPECT_EQ(pages->pageNumberField()->text(), "1");

    // Add, clicked: the pages come under a progress window, which handles
    // its events between pages; its Cancel keeps the pages added so far.
    answerNext("AlertAlternateButton");
    int pagesWhenStopped = 0;
    whenModal(
        [&](QWidget* modal) {
            ASSERT_EQ(modal->objectName(), "TimeMonitor");
            auto* cancel = modal->findChild<QAbstractButton*>(QStringLiteral("CancelButton"));
            ASSERT_TRUE(cancel);
            // A few pages in, the button is clicked (from a timer: the
            // pages are added between the window's events).
            auto* watch = new QTimer(modal);
            QObject::connect(watch, &QTimer::timeout, watch, [&, watch, cancel] {
                if (document->numberPages() < 20)
                    return;
                watch->stop();
                pagesWhenStopped = document->numberPages();
                QTest::mouseClick(cancel, Qt::LeftButton);
            });
            watch->start(0);
        },
        5000, &modalWaits);
    typeAndReturn(pages->pageNumberField(), QStringLiteral("100000"));
    EXPECT_GE(pagesWhenStopped, 20);
    EXPECT_LT(document->numberPages(), 100000);
    EXPECT_LE(document->numberPages(), pagesWhenStopped + 1);
    expectShows(*document, document->numberPages());
    EXPECT_EQ(undoTitle(), "Undo Add Page");

    // A few extra pages keep Add as the default.
    answerNext("AlertDefaultButton");
    const int before = document->numberPages();
    typeAndReturn(pages->pageNumberField(), QString::number(before + 2));
    EXPECT_EQ(document->numberPages(), before + 2);
}

TEST_F(PageCommandsTest, DuplicatingPageTwoOfFiveThreeTimesInsertsTitledCopiesAfterIt)
{
    std::shared_ptr<DocumentTyphra> document = shownDocument(5);
    document->pageAt(1)->setPageTitle(QStringLiteral("Cover"));
    document->pages().goToPage(2);
    document->reset();
    ZoomMultiPageAccessory* pages = accessory(*document);
    answerNext("AlertAlternateButton");
    typeAndReturn(pages->pageNumberField(), QStringLiteral("8"));
    EXPECT_EQ(order(*document), std::vector<int>({ 1, 2, 2, 2, 2, 3, 4, 5 }));
    expectShows(*document, 5);
    std::vector<QString> titles;
    for (int i = 1; i <= 4; ++i)
        titles.push_back(document->pageAt(i)->pageTitle());
    EXPECT_EQ(titles, std::vector<QString>({ "Cover", "Cover-2", "Cover-3", "Cover-4" }));
    // The copies are pages of their own.
    EXPECT_NE(document->pageAt(2)->graphics().front(), document->pageAt(1)->graphics().front());

    EXPECT_EQ(undoTitle(), "Undo Duplicate Page");
    undo();
    EXPECT_EQ(document->numberPages(), 7);
    expectShows(*document, 4);
    redo();
    EXPECT_EQ(document->numberPages(), 8);
    expectShows(*document, 5);

    // From the menu: one copy after the current page.
    document->pages().goToPage(8);
    choose("Page", "Duplicate Page");
    EXPECT_EQ(order(*document).back(), 5);
    expectShows(*document, 9);
}

// A copy of a page holding a page number shows its own number at once.
TEST_F(PageCommandsTest, ADuplicatedPageShowsItsOwnPageNumberAtOnce)
{
    std::shared_ptr<DocumentTyphra> document = shownDocument(2);
    choose("Page", "Insert Page Number");
    ASSERT_TRUE(document->pages().pageMarkerFor(document->currentPage()));
    choose("Page", "Duplicate Page");
    ASSERT_EQ(document->numberPages(), 3);
    expectShows(*document, 2);
    EXPECT_EQ(undoTitle(), "Undo Duplicate Page");
}

TEST_F(PageCommandsTest, CopyPageAndPastePageMakeANewLastPageOfTheGraphicsOnLayerZero)
{
    std::shared_ptr<DocumentTyphra> document = shownDocument(2);
    // Text from elsewhere on the clipboard: no page to paste.
    QGuiApplication::clipboard()->setText(QStringLiteral("not graphics"));
    EXPECT_FALSE(enabled("Page", "Paste Page"));

    // Page 2's rectangle on a layer of its own, and a second rectangle on a
    // hidden, locked layer.
    GraphicViewKestrin* second = document->pageAt(1);
    second->layers().addLayerWith(QStringLiteral("Layer"), second->graphics());
    const GraphicPtr hidden = rectangle(Rect(50, 300, 50, 50));
    second->insertGraphic(hidden);
    second->deselectAll(nullptr);
    const int hiddenLayer = second->layers().addLayerWith(QStringLiteral("Layer"), { hidden })->number();
    second->layers().lockLayer(hiddenLayer);
    second->layers().hideLayer(hiddenLayer);
    ASSERT_FALSE(hidden->isVisible());
    document->pages().goToPage(2);
    // Copying records nothing.
    const QString lastStep = undoTitle();
    choose("Page", "Copy Page");
    EXPECT_EQ(undoTitle(), lastStep);
    ASSERT_TRUE(enabled("Page", "Paste Page"));

    // Into another document: a new last page holding the copies, on the
    // default layer (the new page has no other), which they take the
    // visibility and lock of: nothing pasted is out of the user's reach.
    std::shared_ptr<DocumentTyphra> other = shownDocument(1);
    choose("Page", "Paste Page");
    EXPECT_EQ(order(*other), std::vector<int>({ 1, 2 }));
    expectShows(*other, 2);
    ASSERT_EQ(other->currentPage()->graphics().size(), 2u);
    for (const GraphicPtr& pasted : other->currentPage()->graphics()) {
        EXPECT_EQ(pasted->layerNumber(), 0);
        EXPECT_TRUE(pasted->isVisible());
        EXPECT_FALSE(pasted->isLocked());
    }
    EXPECT_EQ(other->currentPage()->layers().layerList().size(), 1u);
    EXPECT_NE(other->currentPage()->graphics().front(), second->graphics().front());
    EXPECT_EQ(other->currentPage()->bounds(), second->bounds());
    EXPECT_EQ(undoTitle(), "Undo Paste Page");
    undo();
    EXPECT_EQ(order(*other), std::vector<int>({ 1 }));
    expectShows(*other, 1);
    redo();
    EXPECT_EQ(order(*other), std::vector<int>({ 1, 2 }));
    expectShows(*other, 2);
}

TEST_F(PageCommandsTest, ThePageSorterReordersByDraggingThumbnailsAndCancelChangesNothing)
{
    std::shared_ptr<DocumentTyphra> document = shownDocument(7);
    PageOrder& sorter = PageOrder::shared();

    // Cancel: nothing changes, nothing is recorded. Seven pages give three
    // rows, the last two cells empty and disabled.
    int rows = 0;
    std::vector<int> tags;
    bool lastEnabled = true, choiceEnabled = false;
    whenModal(
        [&](QWidget* modal) {
            Nifty2DMatrix* grid = sorter.pageMatrix();
            rows = grid->numberOfRows();
            for (int k = 0; k < grid->cellCount(); ++k)
                tags.push_back(grid->cellAtRowColumn(k / 3, k % 3)->tag());
            lastEnabled = grid->cellAtRowColumn(2, 2)->isEnabled();
            choiceEnabled = sorter.swapOrSlideMatrix()->cellAtRowColumn(0, 0)->isEnabled();
            QTest::mouseClick(modal->findChild<QAbstractButton*>(QStringLiteral("CancelButton")), Qt::LeftButton);
        },
        5000, &modalWaits);
    choose("Page", "Page Order...");
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(tags, std::vector<int>({ 0, 1, 2, 3, 4, 5, 6, -1, -1 }));
    EXPECT_FALSE(lastEnabled);
    EXPECT_TRUE(choiceEnabled);
    EXPECT_EQ(order(*document), std::vector<int>({ 1, 2, 3, 4, 5, 6, 7 }));
    EXPECT_FALSE(document->canUndo());

    // The third thumbnail dragged onto the first, no key held: it slides
    // in front, then OK.
    whenModal(
        [&](QWidget* modal) {
            Nifty2DMatrix* grid = sorter.pageMatrix();
            postDrag(grid, grid->cellFrameAtRowColumn(0, 2).center(), grid->cellFrameAtRowColumn(0, 0).center(),
                Qt::NoModifier, time += 10'000);
            QTimer::singleShot(200, modal, [modal] {
                QTest::mouseClick(modal->findChild<QAbstractButton*>(QStringLiteral("OKButton")), Qt::LeftButton);
            });
        },
        5000, &modalWaits);
    choose("Page", "Page Order...");
    EXPECT_EQ(order(*document), std::vector<int>({ 3, 1, 2, 4, 5, 6, 7 }));
    expectShows(*document, 2);
    EXPECT_EQ(undoTitle(), "Undo Page Order");
    undo();
    EXPECT_EQ(order(*document), std::vector<int>({ 1, 2, 3, 4, 5, 6, 7 }));
    expectShows(*document, 1);
    redo();
    EXPECT_EQ(order(*document), std::vector<int>({ 3, 1, 2, 4, 5, 6, 7 }));
}

TEST_F(PageCommandsTest, APageAddedWhileNothingRecordsStaysWhereItWasPut)
{
    std::shared_ptr<DocumentTyphra> document = shownDocument(1);
    document->disableChanges();
    auto change = std::make_shared<AddPageChange>(document.get());
    change->startChange();
    EXPECT_TRUE(change->endChange()) << "an addition nobody records still ends well";
    document->enableChanges();
    EXPECT_FALSE(document->canUndo());
    EXPECT_FALSE(change->changeInProgress());
}

TEST_F(PageCommandsTest, TwoPagesOfferNoChoiceBetweenSwapAndSlide)
{
    std::shared_ptr<DocumentTyphra> document = shownDocument(2);
    bool choiceEnabled = true;
    whenModal(
        [&](QWidget* modal) {
            choiceEnabled = PageOrder::shared().swapOrSlideMatrix()->cellAtRowColumn(0, 1)->isEnabled();
            QTest::mouseClick(modal->findChild<QAbstractButton*>(QStringLiteral("OKButton")), Qt::LeftButton);
        },
        5000, &modalWaits);
    choose("Page", "Page Order...");
    EXPECT_FALSE(choiceEnabled);
    // OK with the grid as it was changes nothing and records nothing.
    EXPECT_EQ(order(*document), std::vector<int>({ 1, 2 }));
    EXPECT_FALSE(document->canUndo());
}

// Escape ends the page sorter as Cancel does: a thumbnail dragged to the
// front is forgotten, and nothing is recorded.
TEST_F(PageCommandsTest, EscapeEndsThePageSorterLeavingThePagesAsTheyWere)
{
    std::shared_ptr<DocumentTyphra> document = shownDocument(3);
    PageOrder& sorter = PageOrder::shared();
    QString cancelTitle;
    whenModal(
        [&](QWidget* modal) {
            auto* cancel = modal->findChild<QAbstractButton*>(QStringLiteral("CancelButton"));
            ASSERT_TRUE(cancel);
            cancelTitle = cancel->text();
            Nifty2DMatrix* grid = sorter.pageMatrix();
            postDrag(grid, grid->cellFrameAtRowColumn(0, 2).center(), grid->cellFrameAtRowColumn(0, 0).center(),
                Qt::NoModifier, time += 10'000);
            QTimer::singleShot(200, modal, [modal] { QTest::keyClick(modal, Qt::Key_Escape); });
        },
        5000, &modalWaits);
    choose("Page", "Page Order...");
    EXPECT_EQ(cancelTitle, QStringLiteral("Cancel"));
    EXPECT_FALSE(sorter.window()->isVisible());
    EXPECT_EQ(order(*document), std::vector<int>({ 1, 2, 3 }));
    EXPECT_FALSE(document->canUndo());
}

TEST_F(PageCommandsTest, ThumbnailsFitAHundredPointsAndTallPagesShowTheirTop)
{
    struct Case {
        QSizeF picture;
        QSize thumbnail;
        int scaledHeight;
    };
    for (const Case& c : std::initializer_list<Case> {
             { { 612, 792 }, { 77, 100 }, 100 },
             { { 792, 612 }, { 100, 77 }, 77 },
             { { 200, 1000 }, { 100, 100 }, 500 },
             { { 300, 300 }, { 100, 100 }, 100 },
         }) {
        int scaled = 0;
        EXPECT_EQ(PageOrder::thumbnailSizeFor(c.picture, 100, 100, &scaled), c.thumbnail) << c.picture.width();
        EXPECT_EQ(scaled, c.scaledHeight) << c.picture.width();
    }

    // An empty page is its ground; a page's graphics fill their thumbnail.
    std::shared_ptr<DocumentTyphra> document = shownDocument(2);
    document->pages().addAPage(-1);
    const QImage empty = PageOrder::shared().getImageFromView(document->pageAt(2));
    EXPECT_EQ(empty.size(), QSize(100, 100));
    EXPECT_EQ(empty.pixelColor(50, 50), QColor(Qt::white));
    const QImage drawn = PageOrder::shared().getImageFromView(document->pageAt(0));
    EXPECT_EQ(drawn.width(), 100);
    EXPECT_LE(drawn.height(), 100);
}

TEST_F(PageCommandsTest, TheSlideShowRunsInTheEventLoopUntilAKeyAndItsUndoReturnsToTheFirstPage)
{
    std::shared_ptr<DocumentTyphra> document = shownDocument(3);
    document->pages().goToPage(2);
    document->reset();
    // The pages shown, seen from a timer: it only fires while the show
    // waits in the event loop.
    // A key press in the page's window once four pages showed.
    std::vector<int> seen { document->currentPageNumber() };
    bool pressed = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (document->currentPageNumber() != seen.back())
            seen.push_back(document->currentPageNumber());
        if (seen.size() >= 4 && !pressed) {
            pressed = true;
            QCoreApplication::postEvent(document->currentPage(),
                new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" ")));
        }
    });
    watch.start(5);
    // Every page deselects.
    document->pageAt(0)->selectAll(nullptr);
    document->pages().animatePagesWithTime(0.1);
    watch.stop();
    ASSERT_GE(seen.size(), 4u);
    EXPECT_EQ(std::vector<int>(seen.begin(), seen.begin() + 4), std::vector<int>({ 2, 3, 1, 2 }));
    EXPECT_LE(seen.size(), 5u) << "the key ends the show at once";
    EXPECT_TRUE(document->pageAt(0)->selectedGraphics().empty());
    const int ended = document->currentPageNumber();
    expectShows(*document, ended);

    EXPECT_EQ(undoTitle(), "Undo Page Change");
    undo();
    expectShows(*document, 2);
    redo();
    expectShows(*document, ended);
}

TEST_F(PageCommandsTest, TheSlideShowFromTheMenuStopsAtAClickAndANegativeIntervalShowsNothing)
{
    std::shared_ptr<DocumentTyphra> document = shownDocument(2);
    KNWriteDefaultIntValue(QStringLiteral("DemoTimeInterval"), 1);
    // A click on the page during the first second.
    GraphicViewKestrin* page = document->currentPage();
    QTimer::singleShot(300, page, [page] {
        auto* press = new QMouseEvent(QEvent::MouseButtonPress, QPointF(30, 30), page->mapToGlobal(QPointF(30, 30)),
            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::postEvent(page, press);
    });
    QElapsedTimer took;
    took.start();
    choose("Page", "Slide Show");
    EXPECT_LT(took.elapsed(), 900) << "the click ends the wait at once";
    expectShows(*document, 1);

    document->pages().animatePagesWithTime(-1);
    expectShows(*document, 1);
}

} // namespace
} // namespace moldra::test
