// The HTML menu's commands on documents whose graphics were drawn with the
// tool bar: the table preview over the page, kept current as graphics are
// added, moved, nudged, resized and deleted; Align To Table Cells and its
// undo; taking part in the export and forgetting it; the HTML documents
// that ship.
#include "product/print_fixture.h"
#include "product/document_pages.h"
#include "canvas/graphic_view_html.h"

#include "support/full_render.h"
#include "support/page_drop.h"

#include "framework/defaults_helpers.h"
#include "platform/files.h"
#include "inspectors/typhra_controller.h"
#include "platform/button.h"
#include "platform/color_well.h"
#include "platform/text_field.h"
#include "webexport/html_exporter.h"
#include "webexport/html_inspector.h"
#include "webexport/html_preferences.h"
#include "webexport/html_text.h"
#include "webexport/page_html_options.h"
#include "webexport/html_record.h"
#include "webexport/page_html_record.h"
#include "webexport/table_info.h"

#include "platform/matrix.h"
#include "platform/pasteboard.h"
#include "platform/url_pasteboard.h"
#include "platform/number_field.h"
#include "platform/popup_button.h"
#include "platform/string_table.h"
#include "support/color_pick.h"
#include "support/popup_choice.h"
#include "support/typing.h"
#include "tests/platform/modal_driver.h"

#include <QDir>
#include <QLabel>
#include <QFileInfo>
#include <QDragLeaveEvent>
#include <QMimeData>
#include <QUrl>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>

namespace moldra::test {
namespace {

// A fixture for driving the HTML menu the way a user does: tests draw with the tool bar, choose
// menu items, work the dialogs that come up, then read back records, undo titles and the page's
// cached image. The helpers work on the document member, so it must be set before they are called,
// by emptyDocument or by the test itself. Dialogs block the call that opens them, so the waits
// that will answer them have to be set up before the menu item is chosen.
class HTMLMenuTest : public PrintingTest {
protected:
    // The test's own hold on the document is dropped before the base fixture takes down what it
    // set up, so the document does not outlive its surroundings.
    void TearDown() override
    {
        document.reset();
        PrintingTest::TearDown();
    }

    // Returns nothing because gtest's ASSERT macros need a void function; the new document is
    // handed over through the member instead.
    void emptyDocument(int pages)
    {
        document = shownDocument(pages);
        ASSERT_TRUE(document);
        // pageAt counts from 0 while goToPage counts from 1, here and in the tests below:
        // pageAt(1) and goToPage(2) are the same page.
        for (int i = 0; i < pages; ++i)
            document->pageAt(i)->glist().clear();
        document->pages().goToPage(1);
        // The lists were emptied directly, so the shown page is brought up to date here, before a
        // test reads its cached image.
        document->currentPage()->cleanUpDirt(nullptr);
    }

    // A rectangle drawn with the tool bar, filled so that a press inside
    // takes it.
    GraphicPtr drawFilled(Point from, Point to)
    {
        clickTool(*document, QStringLiteral("MRectangle"));
        drag(*document, from, to);
        GraphicViewKestrin* page = document->currentPage();
        if (page->glist().empty())
            return nullptr;
        // The list runs from front to back, so the graphic just drawn is its first. Tests that
        // draw two overlapping boxes rely on this: the second one drawn is the one in front.
        const GraphicPtr drawn = page->glist().front();
        drawn->setFill(1);
        drawn->setFillColor(Color::calibratedWhite(0.8f));
        page->cleanUpDirt(nullptr);
        // Back to the pointer, so that the test's next drag moves or resizes a graphic instead of
        // drawing another.
        clickTool(*document, QStringLiteral("pointer"));
        return drawn;
    }

    // Whether the page shows the grid's red within a pixel of the point.
    bool redNear(Point p)
    {
        // Takes a point in page coordinates and looks in the cached image rather than rendering
        // afresh, so a line that an edit failed to erase or to redraw shows up here.
        GraphicViewKestrin* page = document->currentPage();
        const QPoint at = page->widgetPointFromPage(p).toPoint();
        const QImage& cache = page->cacheImage();
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const QPoint q = at + QPoint(dx, dy);
                // Pixels outside the image are passed over, so a point off the page simply reads
                // as not red.
                if (!cache.rect().contains(q))
                    continue;
                const QColor c = cache.pixelColor(q);
                // Red must stand out from both green and blue by more than 60. A line blended half
                // into white, about (255, 128, 128), differs by 127 and counts; white and the
                // boxes' grey fill have equal channels, differ by 0 and do not.
                if (c.red() - c.green() > 60 && c.red() - c.blue() > 60)
                    return true;
            }
        return false;
    }

    // The overlap check of an export; counts the alerts it shows (each
    // answered Continue Anyway).
    int overlapAlerts()
    {
        // Handed to whenModal to tie the wait to this call: where the check finds no overlap no
        // alert comes, and the wait should not linger to answer some later window.
        QObject waits;
        // The counter runs on through the whole test, so the result is the difference made by this
        // one check.
        const int before = alertsAnswered;
        whenModal([this](QWidget* alert) {
            ++alertsAnswered;
            QTest::mouseClick(alert->findChild<QAbstractButton*>(QStringLiteral("AlertAlternateButton")), Qt::LeftButton);
        }, 3000, &waits);
        HTMLExporter(*document).noCollisionDetected();
        return alertsAnswered - before;
    }

    // Runs `action` once a modal window of that object name is up (each
    // step of nested modal runs waits for its own window).
    // Document HTML... shows the document's settings first.
    static void cancelSettings(QWidget* settings)
    {
        // Static and without captures, so it can be passed by name wherever a test has to get past
        // the document's settings to reach the panel behind them.
        QTest::mouseClick(settings->findChild<QPushButton*>(QStringLiteral("CancelButton")), Qt::LeftButton);
    }
    // Must be called before the menu choice that opens the window: that call does not return until
    // the modal run ends, and the timer fires inside the run's event loop. Waits for different
    // names may be pending together, since each acts only when its own window is the active modal
    // one. Two for the same name would both answer the first such window, so the later of them has
    // to be set up once the earlier has acted.
    void whenShown(const QString& name, std::function<void(QWidget*)> action)
    {
        auto* timer = new QTimer(&modalWaits);
        // Shared, because the lambda's own captures are constant and the count has to grow from
        // tick to tick.
        auto waited = std::make_shared<int>(0);
        timer->setInterval(10);
        // Time is counted in ticks of 10, not read from a clock: the wait gives up at the 801st
        // tick, when the count reaches 8010.
        QObject::connect(timer, &QTimer::timeout, timer, [timer, waited, name, action] {
            *waited += 10;
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal->isVisible() && modal->objectName() == name) {
                // Stopped before the action runs, because the action may start a nested modal run
                // whose event loop would fire this timer again and repeat it.
                timer->stop();
                timer->deleteLater();
                action(modal);
            } else if (*waited > 8000) {
                // Giving up records no failure here. The test notices through the values its
                // action would have filled in or the changes it would have made.
                timer->stop();
                timer->deleteLater();
            }
        });
        timer->start();
    }

    // Whether a click the window system delivers to the window reaches it
    // (a window shut out by a modal run takes none).
    static bool pressesReach(QWidget* window)
    {
        // Counts mouse presses while it is installed on the application, where it sees the events
        // of every widget before they are delivered.
        struct Presses : QObject {
            QWidget* window = nullptr;
            int count = 0;
            bool eventFilter(QObject* watched, QEvent* event) override
            {
                // The press passes through the native window object as well, which is no QWidget;
                // the cast leaves that out, and the window comparison leaves out presses that land
                // elsewhere.
                auto* widget = qobject_cast<QWidget*>(watched);
                if (event->type() == QEvent::MouseButtonPress && widget && widget->window() == window)
                    ++count;
                // The event is let through, so the click also has its ordinary effect on whatever
                // lies at that spot.
                return false;
            }
        } presses;
        presses.window = window;
        qApp->installEventFilter(&presses);
        // Sent to the window handle, not the widget: a click given to a widget is delivered to it
        // directly and would get past the modal blocking that is being tested. The window must
        // have been shown already, or it has no handle.
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, QPoint(20, 20));
        qApp->removeEventFilter(&presses);
        return presses.count > 0;
    }

    // Shared by the helpers above. Tests that open documents from the menu assign it themselves,
    // and the helpers then work on that document.
    std::shared_ptr<DocumentTyphra> document;
};

// The steps run in order on one page and build on each other: the drag leaves the box selected for
// the nudges, and the box drawn last is the one that Backspace deletes.
TEST_F(HTMLMenuTest, TablePreviewFollowsEveryEditOfThePage)
{
    emptyDocument(1);
    GraphicViewKestrin* page = document->currentPage();
    const GraphicPtr box = drawFilled(Point(100, 500), Point(200, 600));
    ASSERT_TRUE(box);
    // The box's bounds take in its line.
    const Rect drawn = box->bounds();
    // The line is drawn around the path, so the bounds start a little outside the corner that was
    // dragged from. Later checks therefore use the measured bounds, not the 100 that was asked
    // for.
    ASSERT_NEAR(drawn.minX(), 100, 1.5);

    // The table's top left corner lies at the margins: its left line, its
    // top line, and the box's left edge carried up to the top.
    const std::shared_ptr<PageHtmlRecord> record = document->pageHtmlManager()->recordForView(page);
    // Page coordinates run upwards, so the top of the table is the page's height less the top
    // margin.
    const float left = float(record->leftMargin()), top = page->bounds().height() - float(record->topMargin());
    // The height 700 lies above the box, whose top is near 600, so red found there can only be a
    // grid line carried up to the table's top. Looking first without the preview shows that the
    // red comes from the preview.
    EXPECT_FALSE(redNear(Point(left, 700)));
    ASSERT_TRUE(enabled("HTML", "Show Table Preview"));
    const QString lastStep = undoTitle();
    choose("HTML", "Show Table Preview");
    EXPECT_TRUE(document->showTables());
    EXPECT_TRUE(enabled("HTML", "Hide Table Preview"));
    EXPECT_EQ(undoTitle(), lastStep) << "the preview is no edit";
    EXPECT_TRUE(redNear(Point(left, 700)));
    EXPECT_TRUE(redNear(Point(50, top)));
    EXPECT_TRUE(redNear(Point(drawn.minX(), 700)));
    // The box's bottom is near 500 and it is the lowest graphic, so the table ends there and 400
    // is below it.
    EXPECT_FALSE(redNear(Point(50, 400))) << "nothing below the table";
    // The cached image, redrawn piece by piece, is compared with a complete render of the same
    // page; a difference of 1 is let pass.
    EXPECT_LE(pageCacheDifferenceFromFullRender(*page), 1);

    struct Step {
        const char* what;
        std::function<void()> edit;
    };
    // The first drag goes from (150, 550) to (230, 520), that is 80 to the right and 30 down, the
    // amounts checked after it.
    const Step steps[] = {
        { "moved", [&] { drag(*document, Point(150, 550), Point(230, 520)); } },
        { "nudged", [&] { QTest::keyClick(page, Qt::Key_Right); } },
        { "nudged with Alternate", [&] { QTest::keyClick(page, Qt::Key_Up, Qt::AltModifier); } },
        { "resized", [&] {
             // The bounds are read when the step runs, since the earlier steps have moved the box.
             // Pulling the top right corner 40 across and 60 up resizes it, where a drag from the
             // inside would move it.
             const Rect b = box->bounds();
             drag(*document, Point(b.maxX(), b.maxY()), Point(b.maxX() + 40, b.maxY() + 60));
         } },
        { "added", [&] { drawFilled(Point(300, 200), Point(360, 260)); } },
        { "deleted", [&] { QTest::keyClick(page, Qt::Key_Backspace); } },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const Rect before = box->bounds();
        step.edit();
        EXPECT_LE(pageCacheDifferenceFromFullRender(*page), 1) << "the table redrawn where it was and is";
        // Compared as a string_view because comparing the char pointer with a literal would
        // compare addresses, not text.
        if (std::string_view(step.what) == "moved") {
            EXPECT_EQ(box->bounds().origin, Point(drawn.minX() + 80, drawn.minY() - 30)) << "the drag moved the box";
            // Both places are looked at: the old line could survive if only the new area were
            // redrawn, and the new one could be missing if only the old area were.
            EXPECT_FALSE(redNear(Point(drawn.minX(), 700))) << "the old line is gone";
            EXPECT_TRUE(redNear(Point(drawn.minX() + 80, 700)));
        }
        if (std::string_view(step.what) == "resized")
            EXPECT_NE(box->bounds().size, before.size);
    }
    EXPECT_EQ(page->glist().size(), 1u) << "the added box was deleted";

    choose("HTML", "Hide Table Preview");
    EXPECT_FALSE(document->showTables());
    EXPECT_FALSE(redNear(Point(left, 700)));
    EXPECT_LE(pageCacheDifferenceFromFullRender(*page), 1);
}

// Each edit moves only some of the grid's lines, or the table's far edges:
// the page, redrawn only where the edit changed it, still equals a full
// render.
TEST_F(HTMLMenuTest, TablePreviewFollowsEditsThatMoveSomeOfItsLines)
{
    // The four boxes give the table edges of different kinds: some lines that are inner ones, and
    // a far box that alone sets the table's right and bottom edges. Each step then disturbs a
    // known part of the table.
    emptyDocument(1);
    GraphicViewKestrin* page = document->currentPage();
    const GraphicPtr left = drawFilled(Point(100, 500), Point(200, 600));
    const GraphicPtr inner = drawFilled(Point(300, 500), Point(400, 600));
    const GraphicPtr below = drawFilled(Point(120, 300), Point(180, 360));
    const GraphicPtr far = drawFilled(Point(500, 200), Point(560, 260));
    ASSERT_TRUE(left && inner && below && far);
    choose("HTML", "Show Table Preview");
    ASSERT_TRUE(document->showTables());
    const std::shared_ptr<PageHtmlRecord> record = document->pageHtmlManager()->recordForView(page);
    // Lays the table out afresh from the page as it stands, apart from the preview's drawing, so
    // the values before and after a step differ through the edit alone.
    const auto table = [&] {
        TableInfo laidOut;
        laidOut.layOutView(*page, *record, false);
        return laidOut;
    };
    const auto centre = [](const GraphicPtr& graphic) {
        const Rect b = graphic->bounds();
        return Point(b.minX() + b.width() / 2, b.minY() + b.height() / 2);
    };
    // Presses at the centre, which the fill makes sensitive; a press on a corner would resize the
    // graphic instead.
    const auto dragBy = [&](const GraphicPtr& graphic, float dx, float dy) {
        const Point from = centre(graphic);
        drag(*document, from, Point(from.x + dx, from.y + dy));
    };

    // The three flags are claims in both directions: false means that the value must stay the
    // same, not that it goes unchecked.
    struct Step {
        const char* what;
        std::function<void()> edit;
        // What the step changes of the table: its column count, its width,
        // its height.
        bool columns, width, height;
    };
    // Taken before the steps, the first of which moves this box by 30; the final checks look for
    // its line at the old place and 30 further on.
    const float innerLeft = inner->bounds().minX();
    // The order matters, since far stays selected for the nudge and the deletion. Two steps by
    // numbers: moving below by -19 takes its left edge from 120 to 101, a point from left's edge
    // at 100, which is close enough to change the column count. Moving far by (-100, 100) takes
    // its right edge from 560 to 460 and its bottom from 200 to 300, so the table shrinks both
    // ways. The undo is expected to change the height too, which a nudge to the right does not, so
    // it reaches back beyond the nudge.
    const Step steps[] = {
        { "an inner graphic moved, two column lines with it", [&] { dragBy(inner, 30, 0); }, false, false, false },
        { "its left edge moved onto another's line", [&] { dragBy(below, -19, 0); }, true, false, false },
        { "the far graphic moved in", [&] { dragBy(far, -100, 100); }, false, true, true },
        { "the far graphic moved out", [&] { dragBy(far, 150, -150); }, false, true, true },
        { "the far graphic nudged", [&] { QTest::keyClick(page, Qt::Key_Right); }, false, true, false },
        { "the far graphic's last move undone", [&] { undo(); }, false, true, true },
        { "the far graphic deleted", [&] { QTest::keyClick(page, Qt::Key_Backspace); }, true, true, true },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const TableInfo before = table();
        step.edit();
        const TableInfo after = table();
        // Comparing "has changed" with the flag catches both a missing change and an unexpected
        // one.
        EXPECT_EQ(after.numberColumns() != before.numberColumns(), step.columns);
        EXPECT_EQ(after.width() != before.width(), step.width);
        EXPECT_EQ(after.height() != before.height(), step.height);
        EXPECT_LE(pageCacheDifferenceFromFullRender(*page), 1) << "the table redrawn where it changed";
    }
    EXPECT_FALSE(redNear(Point(innerLeft, 700))) << "the inner graphic's old line is gone";
    EXPECT_TRUE(redNear(Point(innerLeft + 30, 700)));
    EXPECT_EQ(page->glist().size(), 3u);
}

// Follows one small overlap through the export's check, the alignment, undo and redo. The
// alignment has to end the overlap by moving one box and leaving everything else alone.
TEST_F(HTMLMenuTest, AlignToTableCellsIsOneStepAndLeavesNoOverlap)
{
    emptyDocument(1);
    // The second box, in front, overlaps the first by a little (their lines
    // overlap): within the grid of 3 points, so the first moves onto the
    // second's edge.
    const GraphicPtr back = drawFilled(Point(200, 500), Point(300, 600));
    const GraphicPtr front = drawFilled(Point(100, 500), Point(200, 600));
    ASSERT_TRUE(back && front);
    const Rect backBefore = back->bounds(), frontBefore = front->bounds();
    // These two make sure that the overlap exists and is small enough for the alignment to close.
    // The boxes were dragged to meet at 200, and it is their lines that overlap: with half a point
    // of line on each side, the edges would be at 200.5 and 199.5, an overlap of 1.
    ASSERT_GT(frontBefore.maxX(), backBefore.minX());
    ASSERT_LE(frontBefore.maxX() - backBefore.minX(), 3);
    EXPECT_EQ(overlapAlerts(), 1);
    // The overlap check by itself must not switch the preview on; the alignment below does that.
    EXPECT_FALSE(document->showTables());

    ASSERT_TRUE(enabled("HTML", "Align To Table Cells"));
    choose("HTML", "Align To Table Cells");
    EXPECT_TRUE(document->showTables()) << "the preview shows what the table became";
    // The back box's left edge lands exactly on the front one's right edge. Only its position may
    // change, so its size is compared as well.
    EXPECT_EQ(back->bounds().minX(), frontBefore.maxX());
    EXPECT_EQ(back->bounds().size, backBefore.size);
    EXPECT_EQ(front->bounds(), frontBefore);
    // The same check that gave one alert before now gives none, which ties the alignment to what
    // the export looks for.
    EXPECT_EQ(overlapAlerts(), 0);
    EXPECT_EQ(undoTitle(), QStringLiteral("Undo Align to Table"));
    EXPECT_LE(pageCacheDifferenceFromFullRender(*document->currentPage()), 1);

    // A single undo brings back both boxes' bounds. The preview was switched on by the same
    // command but is no part of the step, so it stays.
    undo();
    EXPECT_EQ(back->bounds(), backBefore);
    EXPECT_EQ(front->bounds(), frontBefore);
    EXPECT_TRUE(document->showTables()) << "undo leaves the preview on";
    EXPECT_LE(pageCacheDifferenceFromFullRender(*document->currentPage()), 1);
    redo();
    EXPECT_EQ(back->bounds().minX(), frontBefore.maxX());
}

// Goes from HTML to not HTML and back by way of undo, redo and the opposite command, checking at
// each stage what the menu offers.
TEST_F(HTMLMenuTest, ForgetAndMakeDocHTMLAreUndoneAndNameThemselves)
{
    emptyDocument(1);
    drawFilled(Point(100, 500), Point(200, 600));
    document->currentPage()->deselectAll(nullptr);
    ASSERT_TRUE(document->isHTML());
    ASSERT_TRUE(enabled("HTML", "Forget HTML"));
    choose("HTML", "Forget HTML");
    EXPECT_FALSE(document->isHTML());
    // Forgetting HTML changes no graphic, yet it counts as an edit of the document, which
    // therefore needs saving.
    EXPECT_TRUE(document->currentPage()->isDirty());
    EXPECT_EQ(undoTitle(), QStringLiteral("Undo Forget HTML"));
    for (const char* item : { "Export as HTML...", "Align To Table Cells", "Show Table Preview" })
        EXPECT_FALSE(enabled("HTML", item)) << item;
    EXPECT_TRUE(enabled("HTML", "Make Doc HTML"));

    undo();
    EXPECT_TRUE(document->isHTML());
    EXPECT_TRUE(enabled("HTML", "Export as HTML..."));
    // The redo puts the document back in the state without HTML, so that the opposite command can
    // be chosen from there.
    redo();
    EXPECT_FALSE(document->isHTML());
    choose("HTML", "Make Doc HTML");
    EXPECT_TRUE(document->isHTML());
    EXPECT_EQ(undoTitle(), QStringLiteral("Undo Make Doc HTML"));
}

// Drops a file where two graphics overlap. The link must go to the front one and must not depend
// on the document having a folder or on an export folder being set.
TEST_F(HTMLMenuTest, AnHTMLFileDroppedOnAGraphicLinksItsFileWhateverTheExportFolder)
{
    emptyDocument(1);
    GraphicViewKestrin* page = document->currentPage();
    const GraphicPtr back = drawFilled(Point(100, 400), Point(300, 600));
    const GraphicPtr front = drawFilled(Point(150, 450), Point(250, 550));
    ASSERT_TRUE(back && front);
    const QString site = path(QStringLiteral("web/site"));
    const QString report = path(QStringLiteral("web/docs/report.htm"));
    ASSERT_TRUE(QDir().mkpath(site) && QDir().mkpath(QFileInfo(report).path()));
    ASSERT_TRUE(writeFileAtomically(report, "<HTML></HTML>"));
    // The helper returns a bare pointer, so it is taken into a unique_ptr here and outlives both
    // drops.
    const std::unique_ptr<QMimeData> files(filesData({ report }));

    // Never saved, no folder in the defaults: the file is linked by its own
    // address all the same (each export writes it relative to its pages).
    // The frontmost of the two under the point takes the link, one step.
    document->noLongerHaveSaved();
    document->setNameAndDirectory(QString(), QString());
    // The default is emptied so that a folder left over from elsewhere cannot supply the path that
    // the drop should do without.
    KNWriteDefaultStringValue(QStringLiteral("HTMLDestinationDirectory"), QString());
    const std::size_t graphics = page->glist().size();
    // The point (200, 500) lies inside both boxes, 100 to 300 by 400 to 600 and 150 to 250 by 450
    // to 550, so the stacking order decides.
    dropOnPage(page, *files, Point(200, 500));
    ASSERT_TRUE(front->htmlRecord());
    EXPECT_EQ(front->htmlRecord()->HREF(), QUrl::fromLocalFile(report).toString(QUrl::FullyEncoded));
    EXPECT_FALSE(back->htmlRecord());
    EXPECT_EQ(page->glist().size(), graphics) << "the file is no new graphic";
    EXPECT_EQ(undoTitle(), QStringLiteral("Undo URL change"));
    undo();
    // The box had no record before the drop, so undo removes the record as a whole, not just its
    // address.
    EXPECT_FALSE(front->htmlRecord());
    redo();
    EXPECT_TRUE(front->htmlRecord());

    // Link Inspector... shows the link of the selection.
    ASSERT_TRUE(enabled("HTML", "Link Inspector..."));
    choose("HTML", "Link Inspector...");
    auto* controller = dynamic_cast<TyphraController*>(typhra->typhraController());
    ASSERT_TRUE(controller);
    auto* inspector = dynamic_cast<HTMLInspector*>(controller->inspectorInBay(0));
    ASSERT_TRUE(inspector);
    // The inspector is read through its controls, to show that it picked up the record made by the
    // drop and not just that it opened.
    EXPECT_EQ(inspector->hasHTMLRecordSwitch()->state(), 1);
    EXPECT_EQ(inspector->urlField()->stringValue(), front->htmlRecord()->HREF());

    // Empty space: refused, nothing placed.
    dropOnPage(page, *files, Point(500, 100));
    EXPECT_EQ(page->glist().size(), graphics);
    EXPECT_FALSE(back->htmlRecord());
}

// The data another program drags with an address: Vannet's URL types, or a
// browser's link.
QMimeData* urlData(const QByteArray& address, const QByteArray& title)
{
    // Here and in browserLinkData the caller owns the result and has to delete it.
    auto* data = new QMimeData;
    data->setData(pasteboardMimeType(QString::fromLatin1(kURLPboardType)), address);
    // A null title leaves the title type out altogether, whereas an empty but non-null one would
    // still be added. The odd-address cases use this to drag an address without a title.
    if (!title.isNull())
        data->setData(pasteboardMimeType(QString::fromLatin1(kURLTitlePboardType)), title);
    return data;
}

QMimeData* browserLinkData(const QByteArray& address, const QByteArray& title)
{
    auto* data = new QMimeData;
    // The entries of a uri-list end with a carriage return and line feed.
    data->setData(QStringLiteral("text/uri-list"), address + "\r\n");
    data->setData(QStringLiteral("_NETSCAPE_URL"), address + "\n" + title);
    // Browsers offer the address as plain text as well. It is included so that a test can tell
    // whether the page wrongly places it as a text graphic.
    data->setData(QStringLiteral("text/plain"), address);
    return data;
}

// Whether the page shows it would take the drag at the point: entered
// there, then moved there.
bool takesDragAt(GraphicView* page, const QMimeData& data, Point at)
{
    const QPoint where = page->widgetPointFromPage(at).toPoint();
    const Qt::DropActions offered = Qt::CopyAction | Qt::LinkAction;
    // A widget gets moves only after accepting the enter, so a refusal here already settles the
    // answer.
    QDragEnterEvent enter(where, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(page, &enter);
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent moved(where, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(page, &moved);
    // Ends the drag without a drop, so that nothing of it is left on the page for the next drag.
    QDragLeaveEvent left;
    QApplication::sendEvent(page, &left);
    // Both conditions are needed: a move event can be accepted while its action is IgnoreAction,
    // and the user would then be shown that no drop is possible.
    return moved.isAccepted() && moved.dropAction() != Qt::IgnoreAction;
}

// Checks the drag's feedback and the drop separately, over empty page, over two graphics and over
// one, with two ways of carrying an address.
TEST_F(HTMLMenuTest, AnAddressDraggedFromAnotherProgramLinksTheFrontmostGraphicUnderIt)
{
    emptyDocument(1);
    GraphicViewKestrin* page = document->currentPage();
    const GraphicPtr back = drawFilled(Point(100, 400), Point(300, 600));
    const GraphicPtr front = drawFilled(Point(150, 450), Point(250, 550));
    ASSERT_TRUE(back && front);
    const std::unique_ptr<QMimeData> titled(urlData("https://example.org/news", "The News"));

    // Over empty page the drag shows no operation and its drop is refused.
    EXPECT_FALSE(takesDragAt(page, *titled, Point(500, 100)));
    EXPECT_TRUE(takesDragAt(page, *titled, Point(200, 500)));
    // The point (500, 100) is to the right of both boxes and below them, so there is nothing to
    // take the link.
    EXPECT_FALSE(dropOnPage(page, *titled, Point(500, 100)));
    EXPECT_FALSE(back->htmlRecord() || front->htmlRecord());
    const QString before = undoTitle();

    // Of two graphics under the point the frontmost takes it, as one step.
    const std::size_t graphics = page->glist().size();
    EXPECT_TRUE(dropOnPage(page, *titled, Point(200, 500)));
    ASSERT_TRUE(front->htmlRecord());
    EXPECT_EQ(front->htmlRecord()->HREF(), QStringLiteral("https://example.org/news"));
    EXPECT_EQ(front->htmlRecord()->comment(), QStringLiteral("The News"));
    EXPECT_FALSE(back->htmlRecord());
    EXPECT_EQ(page->glist().size(), graphics) << "the address is no new graphic";
    EXPECT_EQ(undoTitle(), QStringLiteral("Undo URL change"));
    undo();
    EXPECT_FALSE(front->htmlRecord());
    // The title from before the drop is back after one undo, which shows that the address and its
    // comment went in as one step and that the refused drop left none.
    EXPECT_EQ(undoTitle(), before);
    redo();
    ASSERT_TRUE(front->htmlRecord());
    EXPECT_EQ(front->htmlRecord()->HREF(), QStringLiteral("https://example.org/news"));

    // Where only the back one lies, it takes a browser's link with the
    // link's text as its comment.
    const std::unique_ptr<QMimeData> browser(browserLinkData("https://example.net/a?b=1", "A and B"));
    // The point (120, 420) is inside the back box but outside the front one, which begins at 150
    // by 450.
    EXPECT_TRUE(dropOnPage(page, *browser, Point(120, 420)));
    ASSERT_TRUE(back->htmlRecord());
    EXPECT_EQ(back->htmlRecord()->HREF(), QStringLiteral("https://example.net/a?b=1"));
    EXPECT_EQ(back->htmlRecord()->comment(), QStringLiteral("A and B"));
    EXPECT_EQ(page->glist().size(), graphics) << "the browser's text is not placed";
}

// Each case starts with a box that has no link. A refused address has to leave no record and no
// undo step, and an accepted one has to be kept byte for byte.
TEST_F(HTMLMenuTest, OddAddressesDroppedOnAGraphicAreStoredAsGivenOrRefused)
{
    emptyDocument(1);
    GraphicViewKestrin* page = document->currentPage();
    const GraphicPtr box = drawFilled(Point(100, 400), Point(300, 600));
    ASSERT_TRUE(box);
    struct Case {
        const char* what;
        QMimeData* data;
        bool linked;
    };
    const Case cases[] = {
        // Addresses a page may link to are kept as given: never opened
        // here, escaped when exported. Scripts and data are refused, in
        // whatever case and with whatever spaces a browser would overlook.
        { "script address", urlData("javascript:alert(\"x\")", QByteArray()), false },
        { "script in capitals after a blank", urlData(" JavaScript:alert(1)", QByteArray()), false },
        { "data address", urlData("data:text/html,<script>alert(1)</script>", "Data"), false },
        { "vbscript address", urlData("vbscript:msgbox(1)", QByteArray()), false },
        { "no title type", urlData("mailto:someone@example.org", QByteArray()), true },
        { "relative address", urlData("pages/next.html#top", QByteArray()), true },
        { "tab in the address", urlData("https://example.org/\tx", "Tab"), false },
        { "escape in the address", urlData("https://example.org/\x1b[2J", "Escape"), false },
        { "line break in the address", urlData("https://example.org/\nfile:///etc", "Break"), false },
        { "empty address", urlData("", "Empty"), false },
        { "title alone", [] {
              // The title type without any address type: there is nothing to link to, so the title
              // must not make a record on its own.
              auto* data = new QMimeData;
              data->setData(pasteboardMimeType(QString::fromLatin1(kURLTitlePboardType)), "Only a title");
              return data;
          }(),
            false },
    };
    for (const Case& c : cases) {
        // The table's entries are bare pointers made when the array is built; each is taken over
        // here and deleted at the end of its turn.
        const std::unique_ptr<QMimeData> data(c.data);
        // Clears what an accepted case left behind, so that a record found after the drop can only
        // come from that drop. The undo title is read after this for the same reason.
        box->setHtmlRecord(nullptr);
        const QString step = undoTitle();
        const bool taken = dropOnPage(page, *data, Point(200, 500));
        EXPECT_EQ(taken, c.linked) << c.what;
        if (!c.linked) {
            EXPECT_FALSE(box->htmlRecord()) << c.what;
            EXPECT_EQ(undoTitle(), step) << c.what;
            continue;
        }
        ASSERT_TRUE(box->htmlRecord()) << c.what;
        // Compared with the bytes that were put into the drag, so any trimming, escaping or
        // completing of the address would show.
        EXPECT_EQ(box->htmlRecord()->HREF().toUtf8(),
            data->data(pasteboardMimeType(QString::fromLatin1(kURLPboardType)))) << c.what;
        // Neither of the two accepted cases carries a title, so an empty comment is right for
        // both.
        EXPECT_TRUE(box->htmlRecord()->comment().isEmpty()) << c.what;
    }
    EXPECT_EQ(page->glist().size(), 1u) << "no drop placed anything";
}

TEST_F(HTMLMenuTest, TheLinkInspectorRefusesAnAddressAPageMayNotLinkTo)
{
    emptyDocument(1);
    const GraphicPtr box = drawFilled(Point(100, 400), Point(300, 600));
    ASSERT_TRUE(box);
    // A drag that ends where it began is a plain click; it selects the box, whose link the
    // inspector then edits.
    drag(*document, Point(200, 500), Point(200, 500));
    choose("HTML", "Link Inspector...");
    auto* controller = dynamic_cast<TyphraController*>(typhra->typhraController());
    ASSERT_TRUE(controller);
    auto* inspector = dynamic_cast<HTMLInspector*>(controller->inspectorInBay(0));
    ASSERT_TRUE(inspector);
    QTest::mouseClick(inspector->hasHTMLRecordSwitch(), Qt::LeftButton);
    Matrix* matrix = inspector->thisDocOrURLMatrix();
    // The cell is found by its tag and not by its column, so the test does not depend on the order
    // in which the choices are laid out.
    for (int column = 0; column < matrix->numberOfColumns(); ++column)
        if (matrix->cellAtRowColumn(0, column)->tag() == 1)
            QTest::mouseClick(matrix, Qt::LeftButton, {}, matrix->cellFrameAtRowColumn(0, column).center());
    typeAndReturn(inspector->urlField(), QStringLiteral("https://example.org/"));
    ASSERT_TRUE(box->htmlRecord());
    ASSERT_EQ(box->htmlRecord()->HREF(), QStringLiteral("https://example.org/"));

    // Each refused with a word, the link kept as it was and shown again.
    for (const char* address : { "javascript:alert(1)", "data:text/html,x", " VBScript:x" }) {
        SCOPED_TRACE(address);
        const QString step = undoTitle();
        // Set up before the typing, because the alert runs modally inside the Return that ends it.
        answerAlert("AlertDefaultButton");
        typeAndReturn(inspector->urlField(), QString::fromLatin1(address));
        EXPECT_TRUE(alertMessage.contains(QStringLiteral("cannot be a link"))) << alertMessage.toStdString();
        EXPECT_EQ(box->htmlRecord()->HREF(), QStringLiteral("https://example.org/"));
        // The field must go back to the stored link; otherwise it would go on showing an address
        // that the record does not hold.
        EXPECT_EQ(inspector->urlField()->stringValue(), QStringLiteral("https://example.org/"));
        EXPECT_EQ(undoTitle(), step);
        // Emptied so that the message of one address cannot satisfy the check for the next.
        alertMessage.clear();
    }
}

// A record that takes its background from the page has to follow when the page's colour is changed
// in another inspector, and has to go back with the same undo.
TEST_F(HTMLMenuTest, APagesColourFromThePageInspectorReachesItsOwnHTMLRecord)
{
    emptyDocument(2);
    // Page 2 follows its page's colour in a record of its own.
    auto own = std::make_shared<PageHtmlRecord>();
    PageHtmlRecord::Settings settings;
    settings.bgColor = Color::white();
    // This flag makes the record follow the page. The white above is its starting colour, which
    // undo must bring back.
    settings.bgColorIsFromView = true;
    own->initWithSettings(settings);
    // Index 1 is page 2. Page 1 has no record of its own, so the master record can be watched for
    // unwanted changes.
    document->pageHtmlManager()->setRecordForPage(own, 1);
    const std::shared_ptr<PageHtmlRecord> master = document->pageHtmlManager()->masterRecord();
    const QString masterBody = master->bodyString();
    // The inspector works on the current page, so page 2 has to be shown before a swatch is
    // clicked.
    document->pages().goToPage(2);

    auto* controller = dynamic_cast<TyphraController*>(typhra->typhraController());
    ASSERT_TRUE(controller);
    choose("Page", "Grid...");
    ASSERT_TRUE(controller->inspectorInBay(0));
    ASSERT_EQ(controller->inspectorInBay(0)->className(), "ViewInspector");
    auto* swatches = controller->inspectorInBay(0)->view()->findChild<Matrix*>(QStringLiteral("bgGrayMatrix"));
    ASSERT_TRUE(swatches);
    QTest::mouseClick(swatches, Qt::LeftButton, {}, swatches->cellFrameAtRowColumn(0, 1).center());
    EXPECT_EQ(undoTitle(), QStringLiteral("Undo Page Color"));
    ASSERT_TRUE(own->bgColor());
    // Both are compared in the form written to HTML, which is what has to agree in the exported
    // page.
    EXPECT_EQ(colorStringFor(*own->bgColor()), colorStringFor(document->pageAt(1)->bgColor()));
    // Without this the comparison above would also pass if the click had done nothing and both
    // colours were still white.
    EXPECT_NE(colorStringFor(*own->bgColor()), QStringLiteral("#FFFFFF"));
    EXPECT_TRUE(own->bodyString().contains(QStringLiteral("BGCOLOR=\"%1\"").arg(colorStringFor(*own->bgColor()))))
        << own->bodyString().toStdString();
    EXPECT_EQ(master->bodyString(), masterBody) << "the document's record keeps its own";
    undo();
    EXPECT_EQ(colorStringFor(*own->bgColor()), QStringLiteral("#FFFFFF"));
}

// Goes through the dialog three times: cancelled, with custom values, and opened again to see
// them. Between the runs it checks that the page's record and the document's stay apart.
TEST_F(HTMLMenuTest, TheDocumentHTMLDialogGivesAPageItsOwnRecordAsOneStep)
{
    emptyDocument(2);
    PageHtmlManager* manager = document->pageHtmlManager();
    const std::shared_ptr<PageHtmlRecord> master = manager->masterRecord();
    ASSERT_FALSE(document->pageAt(1)->html().pageHtmlRecord());

    // Runs the dialog: page 2 chosen in the pop-up, `edit` done in the
    // settings window, then Done.
    int shownLeftMargin = -1;
    bool marginEnabledAtFirst = true;
    // The windows come in turn: the document's settings are cancelled, the panel behind them
    // becomes the active modal window, and choosing page 2 there opens the settings again for that
    // page.
    const auto runDialog = [&](const std::function<void(QWidget*)>& edit) {
        whenShown(QStringLiteral("PageHTMLSettings"), cancelSettings);
        whenShown(QStringLiteral("PageHTMLPanel"), [&, edit](QWidget* panel) {
            // Set up only now, inside the panel's action: had it been pending from the start, it
            // would have answered the document's settings, which carry the same object name.
            whenShown(QStringLiteral("PageHTMLSettings"), [&, edit](QWidget* settings) {
                // Read before the edit, so these hold what the window showed on opening.
                shownLeftMargin = settings->findChild<NumberField*>(QStringLiteral("leftMarginField"))->intValue();
                marginEnabledAtFirst = settings->findChild<NumberField*>(QStringLiteral("leftMarginField"))->isEnabled();
                edit(settings);
            });
            choosePopUpItem(panel->findChild<PopUpButton*>(QStringLiteral("pagePopUp")), 2);
            QTest::mouseClick(panel->findChild<QPushButton*>(QStringLiteral("DoneButton")), Qt::LeftButton);
        });
        choose("HTML", "Document HTML...");
    };
    const auto press = [](QWidget* window, const char* button) {
        QTest::mouseClick(window->findChild<QPushButton*>(QLatin1String(button)), Qt::LeftButton);
    };

    // Cancel: nothing changes.
    runDialog([&](QWidget* settings) { press(settings, "CancelButton"); });
    EXPECT_EQ(shownLeftMargin, master->leftMargin()) << "a page without a record shows the document's";
    EXPECT_FALSE(document->pageAt(1)->html().pageHtmlRecord());
    // The same object, not merely equal values: cancelling must not put a fresh copy in place of
    // the document's record.
    EXPECT_EQ(manager->masterRecord(), master);

    // Custom settings typed: the page's own record, one step.
    runDialog([&](QWidget* settings) {
        auto* matrix = settings->findChild<Matrix*>(QStringLiteral("useDefaultOrCustomMatrix"));
        const QRect custom = matrix->cellFrameAtRowColumn(0, 1);
        // A page without a record starts out on the document's settings, so Custom has to be
        // chosen before the fields are typed in.
        QTest::mouseClick(matrix, Qt::LeftButton, {}, custom.center());
        typeAndReturn(settings->findChild<NumberField*>(QStringLiteral("leftMarginField")), QStringLiteral("20"));
        typeAndReturn(settings->findChild<NumberField*>(QStringLiteral("factorField")), QStringLiteral("60"));
        press(settings, "OKButton");
    });
    const std::shared_ptr<PageHtmlRecord> own = document->pageAt(1)->html().pageHtmlRecord();
    ASSERT_TRUE(own);
    EXPECT_FALSE(own->useMaster());
    EXPECT_EQ(own->leftMargin(), 20);
    EXPECT_EQ(own->compressionFactor(), 60);
    EXPECT_TRUE(own->storedGifsHaveAlpha());
    // With a record of its own the page is no longer answered with the document's record.
    EXPECT_EQ(manager->recordForPage(1), own);
    EXPECT_EQ(manager->masterRecord(), master);
    EXPECT_EQ(master->leftMargin(), shownLeftMargin) << "the document's record stays";
    EXPECT_EQ(undoTitle(), QStringLiteral("Undo Page HTML"));
    undo();
    EXPECT_FALSE(document->pageAt(1)->html().pageHtmlRecord());
    redo();
    // Redo brings back the very record that undo took away, not a new one with the same values.
    EXPECT_EQ(document->pageAt(1)->html().pageHtmlRecord(), own);

    // The page's own record is shown the next time, its controls in use.
    runDialog([&](QWidget* settings) { press(settings, "CancelButton"); });
    EXPECT_EQ(shownLeftMargin, 20);
    EXPECT_TRUE(marginEnabledAtFirst);
}

// Covers the document's own settings, where there is nothing to fall back on, and the two sources
// of the BODY tag: text typed by the user and the colours of the wells.
TEST_F(HTMLMenuTest, TheDocumentsRecordIsAllCustomAndAColourWellReplacesATypedBodyTag)
{
    emptyDocument(1);
    PageHtmlManager* manager = document->pageHtmlManager();
    const std::shared_ptr<PageHtmlRecord> master = manager->masterRecord();
    // The onload attribute is nothing that a colour well produces, so finding it again shows that
    // the typed text was kept word for word.
    const QString typed = QStringLiteral("<BODY BGCOLOR=\"#102030\" onload=x>");
    // The document's settings show at once; Done after them.
    const auto runDialog = [&](std::function<void(QWidget*)> edit) {
        // Just one wait for the settings is needed here, because the document's settings are the
        // ones to be edited and they come first.
        whenShown(QStringLiteral("PageHTMLSettings"), edit);
        whenShown(QStringLiteral("PageHTMLPanel"), [](QWidget* panel) {
            QTest::mouseClick(panel->findChild<QPushButton*>(QStringLiteral("DoneButton")), Qt::LeftButton);
        });
        choose("HTML", "Document HTML...");
    };
    const auto typeBody = [&](QWidget* settings) {
        auto* body = settings->findChild<TextField*>(QStringLiteral("bodyStringField"));
        body->setFocus();
        body->selectAll();
        // Typed without a Return, so the text is still being edited when the next control is
        // clicked; the settings must take it all the same.
        typeAsKeyboard(body, typed);
    };
    const auto ok = [](QWidget* settings) {
        QTest::mouseClick(settings->findChild<QPushButton*>(QStringLiteral("OKButton")), Qt::LeftButton);
    };

    // The document's own record: no "use the document's settings" for it,
    // every control in use; a typed BODY tag is kept as typed.
    bool matrixEnabled = true, marginEnabled = false, bodyEnabled = false;
    // These start as the opposite of what is expected, so the checks also fail if the window never
    // came up and the callback did not run.
    bool titlesFit = false, emptyCellsLabelShown = true;
    runDialog([&](QWidget* settings) {
        auto* matrix = settings->findChild<Matrix*>(QStringLiteral("useDefaultOrCustomMatrix"));
        matrixEnabled = matrix->isEnabled();
        // Its cells hold their titles whole; the empty cells' choice is the
        // preferences' alone, and its label goes with it.
        titlesFit = matrix->cellFrameAtRowColumn(0, 0).width()
            > matrix->fontMetrics().horizontalAdvance(QStringLiteral("Document Settings"));
        for (const QLabel* label : settings->findChildren<QLabel*>()) {
            if (label->text() == QStringLiteral("Empty cells:"))
                emptyCellsLabelShown = label->isVisible();
        }
        marginEnabled = settings->findChild<NumberField*>(QStringLiteral("leftMarginField"))->isEnabled();
        bodyEnabled = settings->findChild<TextField*>(QStringLiteral("bodyStringField"))->isEnabled();
        typeBody(settings);
        ok(settings);
    });
    EXPECT_FALSE(matrixEnabled);
    EXPECT_TRUE(titlesFit);
    EXPECT_FALSE(emptyCellsLabelShown);
    EXPECT_TRUE(marginEnabled);
    EXPECT_TRUE(bodyEnabled);
    const std::shared_ptr<PageHtmlRecord> typedRecord = manager->masterRecord();
    // OK puts a new record in place of the old one instead of changing it. That is why undo and
    // redo can be checked below by comparing pointers.
    ASSERT_NE(typedRecord, master);
    EXPECT_TRUE(typedRecord->userSetBody());
    EXPECT_EQ(typedRecord->bodyString(), typed);
    EXPECT_EQ(undoTitle(), QStringLiteral("Undo Document HTML"));
    undo();
    EXPECT_EQ(manager->masterRecord(), master);
    redo();
    EXPECT_EQ(manager->masterRecord(), typedRecord);

    // A tag typed, then the text colour picked: the wells' tag replaces it.
    QString shownBody;
    bool panelTakesClicks = false;
    runDialog([&](QWidget* settings) {
        typeBody(settings);
        auto* well = settings->findChild<ColorWell*>(QStringLiteral("textColorWell"));
        QTest::mouseClick(well, Qt::LeftButton);
        // The panel takes the window system's clicks while the settings
        // window runs modally (a modal run shuts every other window out).
        panelTakesClicks = pressesReach(ColorPanel::shared().widget());
        pickInPanel(QStringLiteral("#ff0000"));
        // The shared panel is put away before the settings close, so it does not stay on screen
        // for what follows.
        ColorPanel::shared().orderOut();
        shownBody = settings->findChild<TextField*>(QStringLiteral("bodyStringField"))->stringValue();
        ok(settings);
    });
    EXPECT_TRUE(panelTakesClicks) << "the colour panel shut out by the settings window";
    EXPECT_TRUE(shownBody.contains(QLatin1String("TEXT=\"#ff0000\""), Qt::CaseInsensitive)) << shownBody.toStdString();
    EXPECT_FALSE(shownBody.contains(QLatin1String("#102030")));
    const std::shared_ptr<PageHtmlRecord> fromWells = manager->masterRecord();
    // Picking a colour hands the tag back to the wells: the record no longer counts as typed, and
    // the typed background is gone from it.
    EXPECT_FALSE(fromWells->userSetBody());
    EXPECT_EQ(fromWells->textColor(), std::optional<Color>(Color::calibratedRGB(1, 0, 0)));
    EXPECT_EQ(fromWells->bodyString(), shownBody);
}

// Turning the switch on shows the page's colour in the well, and turning it off brings back the
// record's own. The document's record belongs to no single page, so for it the switch gives white.
TEST_F(HTMLMenuTest, TheBackgroundFromThePageSwitchTakesThePagesColour)
{
    emptyDocument(2);
    const Color pageColour = Color::calibratedRGB(0.2f, 0.4f, 0.6f);
    document->pageAt(1)->setBgColor(pageColour);
    const std::optional<Color> recordColour = document->pageHtmlManager()->masterRecord()->bgColor();
    // The two colours must differ at the outset, or the well would look the same with the switch
    // on and off.
    ASSERT_NE(recordColour, std::optional<Color>(pageColour));

    // For each item of the pop-up: the well and the BODY tag after the
    // switch is turned on, then off again.
    struct Seen {
        Color on, off;
        QString bodyOn;
    };
    // Item 0 stands for the document's settings and item 2 for page 2. The settings are cancelled
    // at the end, so one run leaves nothing behind for the next.
    const auto run = [&](int item) {
        Seen seen;
        const auto look = [&](QWidget* settings) {
            auto* matrix = settings->findChild<Matrix*>(QStringLiteral("useDefaultOrCustomMatrix"));
            // The page's controls come into use once Custom is chosen. For the document's record
            // the matrix is disabled and there is nothing to choose.
            if (matrix->isEnabled())
                QTest::mouseClick(matrix, Qt::LeftButton, {}, matrix->cellFrameAtRowColumn(0, 1).center());
            auto* dynamic = settings->findChild<Button*>(QStringLiteral("dynamicBGSwitch"));
            auto* well = settings->findChild<ColorWell*>(QStringLiteral("bgColorWell"));
            // Switched off first if it was on, so that the next click is sure to turn it on.
            if (dynamic->state() == 1)
                QTest::mouseClick(dynamic, Qt::LeftButton);
            QTest::mouseClick(dynamic, Qt::LeftButton);
            seen.on = well->color();
            seen.bodyOn = settings->findChild<TextField*>(QStringLiteral("bodyStringField"))->stringValue();
            QTest::mouseClick(dynamic, Qt::LeftButton);
            seen.off = well->color();
            QTest::mouseClick(settings->findChild<QPushButton*>(QStringLiteral("CancelButton")), Qt::LeftButton);
        };
        // The document's settings show first.
        whenShown(QStringLiteral("PageHTMLSettings"), item == 0 ? std::function<void(QWidget*)>(look) : cancelSettings);
        // For item 0 the window to look at has already been dealt with when the panel becomes
        // active, so the panel is just closed. For a page the second wait is set up here, before
        // the pop-up opens its settings.
        whenShown(QStringLiteral("PageHTMLPanel"), [&, item](QWidget* panel) {
            if (item != 0) {
                whenShown(QStringLiteral("PageHTMLSettings"), look);
                choosePopUpItem(panel->findChild<PopUpButton*>(QStringLiteral("pagePopUp")), item);
            }
            QTest::mouseClick(panel->findChild<QPushButton*>(QStringLiteral("DoneButton")), Qt::LeftButton);
        });
        choose("HTML", "Document HTML...");
        // Filled in by now: choosing the menu item returned only after the modal windows were
        // done.
        return seen;
    };

    const Seen page = run(2);
    EXPECT_EQ(page.on, pageColour);
    EXPECT_TRUE(page.bodyOn.contains(colorStringFor(pageColour), Qt::CaseInsensitive)) << page.bodyOn.toStdString();
    EXPECT_EQ(page.off, recordColour.value_or(Color::white()));
    const Seen documentRecord = run(0);
    EXPECT_EQ(documentRecord.on, Color::white());
    EXPECT_EQ(documentRecord.off, recordColour.value_or(Color::white()));
}

// The adjustment must not leave an undo step that does nothing, so it is tried with an equal grid,
// with a different one and with one that is equal after rounding.
TEST_F(HTMLMenuTest, AdjustingThePageGridToTheCellGridIsOneStepOnlyWhenItDiffers)
{
    emptyDocument(1);
    GraphicViewKestrin* page = document->currentPage();
    const float spacing = page->gridSpacingRegardless();
    const QString before = undoTitle();
    PageHTMLOptions::adjustGridTo(*page, int(std::lround(spacing)));
    EXPECT_EQ(undoTitle(), before) << "the same grid: no step";
    PageHTMLOptions::adjustGridTo(*page, 12);
    EXPECT_FLOAT_EQ(page->gridSpacingRegardless(), 12);
    // Also shows that the page's spacing was not 12 to begin with; otherwise no step would have
    // been made.
    EXPECT_NE(undoTitle(), before);
    undo();
    EXPECT_FLOAT_EQ(page->gridSpacingRegardless(), spacing);
    // Compared rounded: 8.4 is a grid of 8.
    page->setGridSpacing(8.4f);
    // 8.4 rounds to 8, the value asked for, so the spacing keeps its fraction and is not set to 8.
    PageHTMLOptions::adjustGridTo(*page, 8);
    EXPECT_FLOAT_EQ(page->gridSpacingRegardless(), 8.4f);
}

// The dialog is run twice with the same input, cancelled and then confirmed. The hard space choice
// is written as soon as it is clicked, while the margin waits for OK.
TEST_F(HTMLMenuTest, TheHTMLPreferencesKeepOnlyTheHardSpaceChoiceWhenCancelled)
{
    emptyDocument(1);
    const int margin = KNGetDefaultIntValue(QStringLiteral("HTMLLeftTableMargin"));
    // The test types 12, so the default has to be something else for a change to be seen.
    ASSERT_NE(margin, 12);
    const std::shared_ptr<PageHtmlRecord> master = document->pageHtmlManager()->masterRecord();
    const auto run = [&](const char* button) {
        whenShown(QStringLiteral("PageHTMLSettings"), [button](QWidget* settings) {
            typeAndReturn(settings->findChild<NumberField*>(QStringLiteral("leftMarginField")), QStringLiteral("12"));
            auto* blank = settings->findChild<Matrix*>(QStringLiteral("blankDataMatrix"));
            QTest::mouseClick(blank, Qt::LeftButton, {}, blank->cellFrameAtRowColumn(0, 1).center());
            QTest::mouseClick(settings->findChild<QPushButton*>(QLatin1String(button)), Qt::LeftButton);
        });
        choose("HTML", "HTML Preferences...");
    };
    // Set to a value other than the 2 that the clicked cell writes, so that the write can be
    // noticed.
    KNWriteDefaultIntValue(QStringLiteral("HTMLHardSpace"), 3);
    run("CancelButton");
    EXPECT_EQ(KNGetDefaultIntValue(QStringLiteral("HTMLLeftTableMargin")), margin);
    EXPECT_EQ(KNGetDefaultIntValue(QStringLiteral("HTMLHardSpace")), 2) << "written as soon as chosen";
    run("OKButton");
    EXPECT_EQ(KNGetDefaultIntValue(QStringLiteral("HTMLLeftTableMargin")), 12);
    EXPECT_EQ(HTMLPreferences::defaultPageRecord()->leftMargin(), 12) << "new documents' records";
    // The preferences are for documents still to be made; the open one keeps its record object and
    // its margin.
    EXPECT_EQ(document->pageHtmlManager()->masterRecord(), master);
    EXPECT_EQ(master->leftMargin(), margin) << "no document changes";
}

TEST_F(HTMLMenuTest, TheTemplateHelpAndSampleOpenAsNewHTMLDocumentsThatExportCleanly)
{
    for (const char* item : { "New HTML Document", "HTML Help", "HTML Sample" }) {
        SCOPED_TRACE(item);
        const std::size_t before = openDocuments().size();
        choose("HTML", item);
        ASSERT_EQ(openDocuments().size(), before + 1);
        // The newest document is first in the list. Storing it in the member makes overlapAlerts
        // and the other helpers work on it, and lets go of the one before.
        document = std::dynamic_pointer_cast<DocumentTyphra>(openDocuments().front()->shared_from_this());
        ASSERT_TRUE(document);
        EXPECT_TRUE(document->isHTML());
        EXPECT_FALSE(document->haveSavedDocument()) << "an untitled copy";
        EXPECT_FALSE(document->currentPage()->isEmpty());
        EXPECT_EQ(overlapAlerts(), 0);
        EXPECT_TRUE(enabled("HTML", "Export as HTML..."));
    }
    // The sample's graphics lead to its other page and outside.
    GraphicViewKestrin* first = document->pageAt(0);
    // The loop leaves the member holding the last item's document, so HTML Sample has to stay at
    // the end of the list.
    ASSERT_EQ(document->numberPages(), 2);
    int links = 0;
    for (const GraphicPtr& graphic : first->glist())
        if (graphic->htmlRecord())
            ++links;
    EXPECT_EQ(links, 2);
}

// Points the program at a resource folder without the HTML documents and checks that each menu
// item names the file it missed.
TEST_F(HTMLMenuTest, AMissingHTMLDocumentIsNamedInTheOnlineManualAlert)
{
    const QString real = resourceDirectory();
    const QString empty = temp.filePath(QStringLiteral("resources"));
    // Tutorials exists but is empty, while Manual is not made at all, so both a missing file and a
    // missing folder are tried.
    ASSERT_TRUE(QDir().mkpath(empty + QStringLiteral("/Tutorials")));
    // The strings are linked in from the real folder, so that looking up the alert's text does not
    // fail along with the documents.
    QFile::link(QDir(real).filePath(QStringLiteral("strings")), QDir(empty).filePath(QStringLiteral("strings")));
    setResourceDirectory(empty);
    const std::size_t before = openDocuments().size();
    struct Case {
        const char* item;
        const char* name;
    };
    for (const Case& c : { Case { "New HTML Document", "Tutorials/99_HTMLTemplate" },
             Case { "HTML Help", "Manual/08_HTML_Help" }, Case { "HTML Sample", "Tutorials/14_HTML_Sample" } }) {
        SCOPED_TRACE(c.item);
        answerAlert("AlertDefaultButton");
        choose("HTML", c.item);
        EXPECT_EQ(alertTitle, QStringLiteral("Online Manual"));
        EXPECT_EQ(alertMessage, QStringLiteral("Couldn't find HTML file:  %1.moldra").arg(QLatin1String(c.name)));
    }
    EXPECT_EQ(openDocuments().size(), before);
    // The resource folder is a setting of the whole program, so it is put back for whatever runs
    // afterwards.
    setResourceDirectory(real);
}

} // namespace
} // namespace moldra::test
