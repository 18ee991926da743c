// What Export as HTML makes of a page's table, chosen through the HTML menu
// on graphics drawn with the tool bar: graphics that start at one place of
// the table (an overlap, asked once; the one left out named, no image of it
// written), the empty places as the accessory's choice says, the one-file
// export with each page's own settings, titles longer than a file name, a
// graphic without area named for what is wrong, and a disk that fills up
// taking back what the export wrote.
#include "product/html_export_fixture.h"
#include "product/document_pages.h"

#include "canvas/graphic_view_kestrin.h"
#include "support/full_disk.h"
#include "webexport/page_html_record.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace moldra::test {
namespace {

// Every file under the folder, by its path from the folder.
QStringList filesIn(const QString& folder)
{
    QStringList found;
    for (QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories); it.hasNext();)
        found << QDir(folder).relativeFilePath(it.next());
    return found;
}

QString imageOf(const GraphicPtr& graphic, int pageIndex)
{
    return QStringLiteral("_%1_%2.gif").arg(pageIndex).arg(graphic->identifier());
}

TEST_F(HTMLExportTest, GraphicsStartingAtOnePlaceAreAnOverlapAskedOnceAndTheOneLeftOutIsNamed)
{
    KNWriteDefaultBoolValue(QStringLiteral("useGifs"), true);
    emptyDocument(2);
    document->pages().goToPage(1);
    // A label on a box and a badge on another, each at its box's top-left
    // corner and in front of it: two overlaps on the page.
    const GraphicPtr labelled = draw(QStringLiteral("MRectangle"), Point(100, 500), Point(300, 600));
    ASSERT_TRUE(labelled);
    addText(Rect(100, 570, 150, 30), { { QStringLiteral("Label"), QString() } });
    const GraphicPtr badged = draw(QStringLiteral("MRectangle"), Point(100, 200), Point(300, 300));
    const GraphicPtr badge = draw(QStringLiteral("MCircle"), Point(100, 260), Point(140, 300));
    ASSERT_TRUE(badged && badge);
    document->currentPage()->deselectAll(nullptr);

    answerAlerts({ { QStringLiteral("Graphics Overlap!"), "AlertAlternateButton" } });
    const QString site = path(QStringLiteral("Site"));
    exportAs(2, site);
    EXPECT_EQ(alertsTitled(QStringLiteral("Graphics Overlap!")).size(), 1u) << "Continue Anyway is asked once";

    // The front graphics stand in the page; the boxes are named, and no
    // image of theirs is written.
    const QStringList told = alertsTitled(QStringLiteral("Export as HTML"));
    ASSERT_EQ(told.size(), 1);
    for (const GraphicPtr& box : { labelled, badged }) {
        SCOPED_TRACE(box->identifier());
        EXPECT_TRUE(told.front().contains(QStringLiteral("%1 %2 on page 1: it starts in the same table cell as")
                                              .arg(box->title())
                                              .arg(box->identifier())))
            << told.front().toStdString();
    }
    const QStringList pages = QDir(site).entryList({ QStringLiteral("*.html") }, QDir::Files);
    QString html;
    for (const QString& page : pages)
        html += read(QDir(site).filePath(page));
    EXPECT_TRUE(html.contains(QStringLiteral(">Label</FONT>"))) << html.toStdString();
    EXPECT_TRUE(html.contains(imageOf(badge, 0)));
    // Every image written is one a page shows.
    for (const QString& file : filesIn(QDir(site).filePath(QStringLiteral("gifs"))))
        EXPECT_TRUE(html.contains(QStringLiteral("gifs/") + file)) << file.toStdString();
    for (const GraphicPtr& box : { labelled, badged })
        EXPECT_FALSE(html.contains(imageOf(box, 0)));
}

TEST_F(HTMLExportTest, EmptyPlacesOfTheTableHoldWhatTheAccessoryChose)
{
    KNWriteDefaultBoolValue(QStringLiteral("HTMLCompactOutput"), true);
    emptyDocument(1);
    // Right of the margin: the table's first column is empty beside it.
    ASSERT_TRUE(draw(QStringLiteral("MRectangle"), Point(100, 500), Point(200, 600)));
    document->currentPage()->deselectAll(nullptr);
    const QRegularExpression spacer(QStringLiteral("<TD><IMG SRC=\"gifs/microdot.gif\" WIDTH=\\d+ HEIGHT=\\d+></TD>"
                                                   "<TD ROWSPAN=1 COLSPAN=1>"));
    struct Case {
        int method;
        bool spacers;
    };
    for (const Case c : { Case { 0, true }, Case { 1, false } }) {
        SCOPED_TRACE(c.method);
        const QString site = path(QStringLiteral("Site%1").arg(c.method));
        exportAs(2, site, c.method);
        const QStringList pages = QDir(site).entryList({ QStringLiteral("*.html") }, QDir::Files);
        ASSERT_EQ(pages.size(), 1);
        const QString html = read(QDir(site).filePath(pages.front()));
        EXPECT_EQ(html.contains(spacer), c.spacers) << html.toStdString();
        EXPECT_EQ(html.contains(QStringLiteral("<TD></TD><TD ROWSPAN=1 COLSPAN=1>")), !c.spacers);
    }
}

TEST_F(HTMLExportTest, OneFileLaysEachPageOutWithItsOwnRecord)
{
    emptyDocument(2);
    // The same box on both pages; page 2 has a record of its own without
    // margins.
    for (int page = 1; page <= 2; ++page) {
        document->pages().goToPage(page);
        ASSERT_TRUE(draw(QStringLiteral("MRectangle"), Point(100, 500), Point(200, 600)));
        document->currentPage()->deselectAll(nullptr);
    }
    PageHtmlRecord::Settings withoutMargins;
    withoutMargins.leftMargin = 0;
    withoutMargins.topMargin = 0;
    auto own = std::make_shared<PageHtmlRecord>();
    own->initWithSettings(withoutMargins);
    document->pageHtmlManager()->setRecordForPage(own, 1);

    const QString site = path(QStringLiteral("One"));
    exportAs(0, site);
    const QString html = read(QDir(site).filePath(QFileInfo(document->docName()).completeBaseName() + QStringLiteral(".html")));
    // The first column's width, page by page: the box's distance from the
    // page's own margin.
    const QRegularExpression widths(QStringLiteral("these are the column widths: -->\\n<!-- (\\d+) : "));
    QList<int> first;
    for (auto it = widths.globalMatch(html); it.hasNext();)
        first << it.next().captured(1).toInt();
    ASSERT_EQ(first.size(), 2) << html.toStdString();
    EXPECT_EQ(first[1] - first[0], document->pageHtmlManager()->masterRecord()->leftMargin());
}

TEST_F(HTMLExportTest, TitlesLongerThanAFileNameAreCutAndKeptApart)
{
    emptyDocument(3);
    const QString title = QString(300, QLatin1Char('x'));
    // Two pages of one long title, one of a long title in letters of two
    // and four bytes.
    document->pageAt(0)->setPageTitle(title);
    document->pageAt(1)->setPageTitle(title);
    document->pageAt(2)->setPageTitle(QString::fromUtf8("\u00e9\U0001F600").repeated(60));
    document->pageHtmlManager()->masterRecord()->setTextTOC(1);
    answerAlerts();
    const QString site = path(QStringLiteral("Site"));
    exportAs(2, site);
    EXPECT_TRUE(alertsTitled(QStringLiteral("Export as HTML")).isEmpty())
        << alertsTitled(QStringLiteral("Export as HTML")).join(u'\n').toStdString();
    QStringList pages = QDir(site).entryList({ QStringLiteral("*.html") }, QDir::Files);
    pages.removeAll(QStringLiteral("TOC.html"));
    pages.removeAll(QStringLiteral("index.html"));
    ASSERT_EQ(pages.size(), 3) << pages.join(u' ').toStdString();
    for (const QString& page : pages)
        EXPECT_LE(QFile::encodeName(page).size(), 255) << page.toStdString();
    // The contents lead to each of them.
    const QString contents = read(QDir(site).filePath(QStringLiteral("TOC.html")));
    for (const QString& local : localAddresses(contents))
        EXPECT_TRUE(QFileInfo::exists(QDir(site).filePath(local))) << local.toStdString();
    EXPECT_EQ(opened(), QStringList { QDir(site).filePath(QStringLiteral("TOC.html")) });
}

TEST_F(HTMLExportTest, AGraphicWithoutAreaIsNamedForWhatIsWrong)
{
    emptyDocument(1);
    const GraphicPtr box = draw(QStringLiteral("MRectangle"), Point(100, 500), Point(200, 600));
    ASSERT_TRUE(box);
    box->setLineWidth(0);
    box->setBounds(Rect(100, 500, 0, 0));
    document->currentPage()->deselectAll(nullptr);
    answerAlerts();
    exportAs(2, path(QStringLiteral("Site")));
    const QStringList told = alertsTitled(QStringLiteral("Export as HTML"));
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told.front().contains(
        QStringLiteral("%1 %2 on page 1: its box is 0 x 0 points, so it has nothing to show.").arg(box->title()).arg(box->identifier())))
        << told.front().toStdString();
    EXPECT_FALSE(told.front().contains(QStringLiteral("too large")));
}

TEST_F(HTMLExportTest, ADiskThatFillsUpTakesBackWhatTheExportWrote)
{
    KNWriteDefaultBoolValue(QStringLiteral("useGifs"), true);
    emptyDocument(2);
    for (int page = 1; page <= 2; ++page) {
        document->pages().goToPage(page);
        ASSERT_TRUE(draw(QStringLiteral("MRectangle"), Point(100, 500), Point(200, 600)));
    }
    // Pictures fit, the first page does not.
    document->pageHtmlManager()->masterRecord()->setHeader(QString(20000, QLatin1Char('h')));
    answerAlerts();
    const QString site = path(QStringLiteral("Site"));
    {
        FullDisk full(8000);
        exportAs(2, site);
    }
    const QStringList told = alertsTitled(QStringLiteral("Export as HTML"));
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told.front().contains(QLatin1String("File too large"))) << told.front().toStdString();
    EXPECT_TRUE(!QFileInfo::exists(site) || filesIn(site).isEmpty()) << filesIn(site).join(u' ').toStdString();
    EXPECT_FALSE(QFileInfo::exists(site)) << "the folder the export made goes with it";
    EXPECT_TRUE(opened().isEmpty());
}

} // namespace
} // namespace moldra::test
