// Printing a document: one page or every page to a file, the visible part of
// a zoomed page through the print panel, the file name and date on each
// sheet, and a file that cannot be written. Each printed sheet is rendered by
// the PostScript server and compared with a render of the page's graphics
// alone.
#include "product/print_fixture.h"

#include "product/panel_accessory.h"

#include "support/bars_pattern.h"

#include "canvas/graphic_view_typhra.h"
#include "effects/effect_shapes.h"
#include "effects/pattern.h"
#include "framework/defaults_helpers.h"
#include "framework/tiled_scroll_view.h"
#include "platform/print_info.h"
#include "platform/window.h"
#include "tests/platform/modal_driver.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace moldra::test {
namespace {

// A sheet is rendered at one pixel a point. Page coordinates grow upwards from the bottom while
// image rows grow downwards, so a height y becomes row kPaperHeight - y: the line at y 28 stands
// at row 764, inside dateStrip's rows 752 to 771.
constexpr int kPaperWidth = 612;
constexpr int kPaperHeight = 792;

// The rows of a sheet where the file name and the date may stand: the
// 8-point line at y 28 from the bottom.
const QRect dateStrip(0, kPaperHeight - 40, kPaperWidth, 20);

// The expected image of a whole sheet, drawn from the graphics list without going through the
// print job. The page's bounds are the clip, and the empty Point puts them at the sheet's lower
// left corner.
QImage graphicsOfPage(GraphicViewKestrin& page)
{
    return renderGraphicsAlone(page.glist(), page.bounds(), Point(), kPaperWidth, kPaperHeight);
}

// Drives the running print panel: the job goes to `path`; notes whether
// the file-name switch showed `switchShown`.
void printToFileFromPanel(const QString& path, bool* switchShown = nullptr)
{
    // Only registers the handler, so it has to be called before the action that runs the panel.
    // The path is captured by value, but switchShown points into the caller, whose variable must
    // live until the panel has closed.
    whenModal([path, switchShown](QWidget* panel) {
        EXPECT_EQ(panel->objectName(), QStringLiteral("PrintPanel"));
        if (switchShown) {
            // A switch that is missing, hidden or unchecked gives false; only a visible, checked
            // one gives true.
            auto* box = panel->findChild<QCheckBox*>(QStringLiteral("PrintFileSwitch"));
            *switchShown = box && box->isVisible() && box->isChecked();
        }
        // Choosing the file destination comes before the path is typed, and selecting the whole
        // field first makes the typed path replace any text already there.
        QTest::mouseClick(panel->findChild<QAbstractButton*>(QStringLiteral("PrintToFileButton")), Qt::LeftButton);
        auto* edit = panel->findChild<QLineEdit*>(QStringLiteral("PrintFileEdit"));
        edit->selectAll();
        QTest::keyClicks(edit, path);
        QTest::mouseClick(panel->findChild<QAbstractButton*>(QStringLiteral("PrintButton")), Qt::LeftButton);
    });
}

class DocumentPrintTest : public PrintingTest { };

TEST_F(DocumentPrintTest, EveryPagePrintsOnItsOwnSheetAsItsGraphicsAloneAtZoomOne)
{
    for (int pages : { 1, 3 }) {
        SCOPED_TRACE(pages);
        std::shared_ptr<DocumentTyphra> document = documentOfPages(QStringLiteral("Pages%1").arg(pages), pages);
        ASSERT_TRUE(document);
        // Nothing but the graphics prints: no background colour, no grid.
        GraphicViewKestrin* first = document->pageAt(0);
        // Gray background, grid and zoom are set on the first page alone. If any of them reached
        // the job, the comparison with the bare graphics below would count differing pixels.
        first->setBgColor(Color::calibratedWhite(0.8f, 1));
        first->setGridSpacing(12);
        first->setGridVisible(true);
        first->setZoom(2);

        const QString path = this->path(QStringLiteral("pages-%1.ps").arg(pages));
        ASSERT_TRUE(document->printGutsToFile(nullptr, path));
        EXPECT_EQ(first->zoom(), 2.0f) << "the page returns to its zoom";
        const QByteArray job = readFile(path);
        ASSERT_EQ(jobPageCount(job), pages);
        for (int page = 1; page <= pages; ++page) {
            SCOPED_TRACE(page);
            const QImage sheet = renderJobPage(job, page, kPaperWidth, kPaperHeight);
            ASSERT_FALSE(sheet.isNull());
            // Job pages are numbered from 1, the document's pages from 0.
            const QImage alone = graphicsOfPage(*document->pageAt(page - 1));
            EXPECT_EQ(differingPixels(sheet, alone), 0);
            // Two blank images would also compare as equal, so the sheet must hold a fair amount
            // of dark pixels as well.
            EXPECT_GT(darkPixels(sheet, sheet.rect()), 1000);
        }
    }
}

TEST_F(DocumentPrintTest, ThreePagesSharingAPatternDefineItOnceInTheJob)
{
    ASSERT_TRUE(QDir().mkpath(QDir::homePath() + QStringLiteral("/Library")));
    // The pattern table is static and outlives a test, so it is reset here before the pattern is
    // added and again at the end.
    Pattern::resetTable();
    ASSERT_TRUE(Pattern::addPattern(barsPattern(QStringLiteral("Shared"))));
    std::shared_ptr<DocumentTyphra> document = documentOfPages(QStringLiteral("Shared"), 3);
    ASSERT_TRUE(document);
    for (int i = 0; i < 3; ++i) {
        auto shape = std::make_shared<MRectangle>();
        shape->init();
        shape->setDrawRect(Rect(100, 400, 200, 100));
        shape->setBounds(Rect(100, 400, 200, 100));
        shape->changeUseFill(true);
        shape->setPatternName(QStringLiteral("Shared"));
        shape->changeUsePattern(true);
        shape->getReadyToDisplay();
        shape->deselect();
        document->pageAt(i)->insertGraphic(shape);
    }
    const QString path = this->path(QStringLiteral("shared.ps"));
    ASSERT_TRUE(document->printGutsToFile(nullptr, path));
    const QByteArray job = readFile(path);
    ASSERT_EQ(jobPageCount(job), 3);
    // Three shapes on three pages use the pattern, yet its definition may occur once, and before
    // the first page comment. Written per page it would count three times; written inside page 1
    // it would fail the order check.
    EXPECT_EQ(job.count("/Shared exch def"), 1) << "defined once, in the prologue";
    EXPECT_LT(job.indexOf("/Shared exch def"), job.indexOf("%%Page:"));
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        const QImage sheet = renderJobPage(job, page, kPaperWidth, kPaperHeight);
        ASSERT_FALSE(sheet.isNull());
        // The bars show on every sheet: the definition reaches each page.
        const QRect filledArea(104, kPaperHeight - 496, 192, 92);
        // The shape covers x 100 to 300 and y 400 to 500, which is rows 292 to 392; filledArea
        // lies 4 points inside each edge. Of its 17,664 pixels between 2,208 and 8,832 must be
        // dark, so neither an empty area nor a solid fill passes for bars.
        EXPECT_GT(darkPixels(sheet, filledArea), 192 * 92 / 8);
        EXPECT_LT(darkPixels(sheet, filledArea), 192 * 92 / 2);
    }
    Pattern::resetTable();
}

TEST_F(DocumentPrintTest, TheFileNameAndDateSwitchMarksEverySheet)
{
    std::shared_ptr<DocumentTyphra> document = documentOfPages(QStringLiteral("Marked"), 3);
    ASSERT_TRUE(document);
    for (bool marked : { false, true }) {
        SCOPED_TRACE(marked);
        KNWriteDefaultBoolValue(QStringLiteral("PrintFileNameAndDate"), marked);
        const QString path = this->path(QStringLiteral("marked-%1.ps").arg(marked));
        ASSERT_TRUE(document->printGutsToFile(nullptr, path));
        const QByteArray job = readFile(path);
        ASSERT_EQ(jobPageCount(job), 3);
        // The name must be in the job when the default is on and absent when it is off, so one
        // line checks both rounds.
        EXPECT_EQ(job.contains("Marked.moldra"), marked);
        for (int page = 1; page <= 3; ++page) {
            const QImage sheet = renderJobPage(job, page, kPaperWidth, kPaperHeight);
            const QImage alone = graphicsOfPage(*document->pageAt(page - 1));
            // The strip is left out of this comparison, since a marked sheet differs from the
            // graphics there. Everywhere else the mark must change nothing.
            EXPECT_EQ(differingPixels(sheet, alone, dateStrip), 0) << page;
            // With the default off the strip must be nearly empty, which also requires that the
            // page's own graphics stay out of it.
            EXPECT_EQ(darkPixels(sheet, dateStrip) > 50, marked) << page;
        }
    }
}

TEST_F(DocumentPrintTest, TheZoomedPageThroughThePrintPanelPrintsItsVisiblePartOrTheWholePage)
{
    std::shared_ptr<DocumentTyphra> document = documentOfPages(QStringLiteral("Zoomed"), 1);
    ASSERT_TRUE(document);
    Window* window = document->window();
    // A window smaller than the page, together with the zoom of 2, leaves only part of the page
    // visible; otherwise both rounds would print the same.
    window->setContentSize(Size(400, 300));
    window->makeKeyAndOrderFront();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window->widget()));
    auto* page = dynamic_cast<GraphicViewTyphra*>(document->currentPage());
    ASSERT_TRUE(page);
    page->setZoom(2);

    for (bool visibleOnly : { true, false }) {
        SCOPED_TRACE(visibleOnly);
        KNWriteDefaultBoolValue(QStringLiteral("PrintVisibleWhenZoomed"), visibleOnly);
        const QString path = this->path(QStringLiteral("zoomed-%1.ps").arg(visibleOnly));
        bool switchShown = false;
        // Set before the panel runs, so that the switch has a known state to show.
        KNWriteDefaultBoolValue(QStringLiteral("PrintFileNameAndDate"), false);
        printToFileFromPanel(path, &switchShown);
        document->performAction("printDocument:", nullptr);
        EXPECT_FALSE(switchShown) << "the switch shows the default";
        EXPECT_EQ(page->zoom(), 2.0f);
        const QByteArray job = readFile(path);
        ASSERT_EQ(jobPageCount(job), 1);
        const QImage sheet = renderJobPage(job, 1, kPaperWidth, kPaperHeight);
        QImage expected;
        if (visibleOnly) {
            // The visible rectangle, hanging from the sheet's top-left corner.
            const Rect visible = GraphicViewTyphra::zoomRect();
            // zoomRect() is static rather than a member of this page, so it is checked against the
            // page's own visible rectangle before it serves as the expected clip.
            EXPECT_EQ(visible, page->visibleRect());
            EXPECT_LT(visible.width(), 612.0f);
            // The point is the lower left corner of the drawn part. For a part 150 points high it
            // is y 642, which puts the top edge at 792, the top of the sheet.
            expected = renderGraphicsAlone(page->glist(), visible, Point(0, kPaperHeight - visible.height()),
                kPaperWidth, kPaperHeight);
        } else {
            expected = graphicsOfPage(*page);
        }
        EXPECT_EQ(differingPixels(sheet, expected), 0);
    }
}

TEST_F(DocumentPrintTest, ThePanelSwitchFollowsAndSetsTheDefault)
{
    // new_() hands out the one shared accessory, not a fresh object.
    PrintPanelAccessory& accessory = PrintPanelAccessory::new_();
    EXPECT_EQ(&accessory, &PrintPanelAccessory::instance());
    for (bool value : { true, false }) {
        KNWriteDefaultBoolValue(QStringLiteral("PrintFileNameAndDate"), value);
        // Called for its effect, with the result unused: asking for the view brings the switch in
        // line with the default just written.
        accessory.accessoryView();
        EXPECT_EQ(accessory.printFileSwitch()->isChecked(), value);
        // A click on the switch changes the default at once.
        QWidget* view = accessory.accessoryView();
        view->show();
        QTest::mouseClick(accessory.printFileSwitch(), Qt::LeftButton);
        view->hide();
        EXPECT_EQ(KNGetDefaultBoolValue(QStringLiteral("PrintFileNameAndDate")), !value);
    }
}

TEST_F(DocumentPrintTest, AFileThatCannotBeWrittenIsReportedAndNothingIsLeftThere)
{
    // Both a single page and several are tried, so that neither kind of job escapes the check.
    for (int pages : { 1, 2 }) {
        SCOPED_TRACE(pages);
        std::shared_ptr<DocumentTyphra> document = documentOfPages(QStringLiteral("Locked%1").arg(pages), pages);
        ASSERT_TRUE(document);

        // A folder that does not exist.
        const QString missing = path(QStringLiteral("missing/job.ps"));
        // The answer is arranged before the call because the alert is modal and printGutsToFile
        // returns only after it is dismissed.
        answerAlert("AlertDefaultButton");
        EXPECT_FALSE(document->printGutsToFile(nullptr, missing));
        EXPECT_EQ(alertTitle, QStringLiteral("Print"));
        EXPECT_TRUE(alertMessage.contains(missing)) << alertMessage.toStdString();
        EXPECT_FALSE(QFileInfo::exists(missing));

        // A folder the user may not write to keeps its old file whole.
        const QString locked = path(QStringLiteral("locked%1").arg(pages));
        ASSERT_TRUE(QDir().mkdir(locked));
        const QString old = QDir(locked).filePath(QStringLiteral("job.ps"));
        {
            // The inner block closes the file, and so flushes it, before the permissions change.
            QFile file(old);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("old job");
        }
        // Qt's permission digits are hexadecimal, for owner, current user, group and others.
        // 0x7755 lets other users pass through the temporary folder; 0x5555 below takes the write
        // right on the locked folder from everyone.
        ASSERT_TRUE(QFile::setPermissions(temp.path(), QFile::Permissions(0x7755)));
        ASSERT_TRUE(QFile::setPermissions(locked, QFile::Permissions(0x5555)));
        {
            // Permission bits do not stop root, so the refusal has to be provoked as another user.
            // The block keeps that to the print call alone.
            AsUnprivilegedUser nobody;
            answerAlert("AlertDefaultButton");
            EXPECT_FALSE(document->printGutsToFile(nullptr, old));
        }
        EXPECT_EQ(alertTitle, QStringLiteral("Print"));
        EXPECT_EQ(readFile(old), "old job");
        // Hidden entries are listed too, so a partly written temporary file left beside the old
        // job would show.
        EXPECT_EQ(QDir(locked).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList { QStringLiteral("job.ps") });
        // Entries can be deleted only from a writable folder, so the right is given back for the
        // cleanup of the temporary folder.
        QFile::setPermissions(locked, QFile::Permissions(0x7755));
    }
}

TEST_F(DocumentPrintTest, ACancelledPrintPanelPrintsNothingAndSaysNothing)
{
    std::shared_ptr<DocumentTyphra> document = documentOfPages(QStringLiteral("Cancelled"), 2);
    ASSERT_TRUE(document);
    whenModal([](QWidget* panel) {
        QTest::mouseClick(panel->findChild<QAbstractButton*>(QStringLiteral("PrintCancelButton")), Qt::LeftButton);
    });
    // The count is taken just before the action, so alerts answered earlier do not matter:
    // cancelling must add none.
    const int alerts = alertsAnswered;
    document->performAction("printDocument:", nullptr);
    EXPECT_EQ(alertsAnswered, alerts);
    EXPECT_EQ(QDir(temp.path()).entryList(QStringList { QStringLiteral("*.ps") }), QStringList());
}

} // namespace
} // namespace moldra::test
