// The HTML table of a page: boundaries from the edges of the graphics'
// rectangles, edges within the grid size merged (starts both ways, ends only
// forward), spans, the spacer row, duplicate starts dropped, and the table's
// HTML byte for byte, readable and compact, with graphic titles and notes
// made safe inside comments.
#include "webexport/page_html_record.h"
#include "webexport/table_info.h"

#include "canvas/graphic_view_kestrin.h"

#include "framework/defaults_helpers.h"
#include "graphics/rectangle.h"

#include "support/private_defaults.h"

#include <gtest/gtest.h>

namespace moldra {
namespace {

// A page of 792 points with margins of 10: a graphic's top at y = 782 lies on
// the top margin.
constexpr float pageHeight = 792;
constexpr float top = 782;

class TableLayoutTest : public ::testing::Test {
protected:
    void SetUp() override { defaults.setUp(test::PrivateDefaults::Table::Product); }
    void TearDown() override { defaults.tearDown(); }

    // One cell a rectangle, its HTML "G<index>".
    TableInfo layOut(const std::vector<Rect>& rects, int grid = 3, bool move = false,
        std::vector<std::shared_ptr<Graphic>>* graphics = nullptr)
    {
        std::vector<std::shared_ptr<TableData>> cells;
        for (size_t i = 0; i < rects.size(); ++i) {
            Graphic* graphic = graphics ? (*graphics)[i].get() : nullptr;
            auto cell = std::make_shared<TableData>(graphic, rects[i], Rect(0, 0, 612, pageHeight));
            cell->setHtmlCode(QStringLiteral("G%1").arg(i));
            cells.push_back(cell);
        }
        TableInfo table;
        table.layOut(std::move(cells), pageHeight, TableLayoutSettings { 10, 10, grid }, move);
        return table;
    }

    static std::vector<int> values(const std::vector<TableCellInfo>& list)
    {
        std::vector<int> v;
        for (const TableCellInfo& b : list)
            v.push_back(b.value());
        return v;
    }

    static QString html(const TableInfo& table, bool readable = false)
    {
        QString out;
        table.outputToStreamReadable(out, readable);
        return out;
    }

    test::PrivateDefaults defaults;
};

TEST_F(TableLayoutTest, OneGraphicOnTheMarginsIsOneCellUnderASpacerRowOfHeightOne)
{
    const TableInfo table = layOut({ Rect(10, top - 50, 100, 50) });
    EXPECT_EQ(values(table.columnList()), (std::vector<int> { 0, 100 }));
    EXPECT_EQ(values(table.rowList()), (std::vector<int> { 0, 50 }));
    EXPECT_EQ(html(table),
        "<TABLE BORDER=0 CELLPADDING=0 CELLSPACING=0 WIDTH=100><TR><TD COLSPAN=1><IMG SRC=\"gifs/microdot.gif\" "
        "WIDTH=100 HEIGHT=1></TD></TR><TR VALIGN=\"top\" ALIGN=\"left\"><TD ROWSPAN=1 COLSPAN=1>G0</TD></TR></TABLE>");

    // Nothing at all for a page without graphics.
    EXPECT_TRUE(html(layOut({})).isEmpty());
}

TEST_F(TableLayoutTest, AGraphicBelowTheTopMarginMakesTheSpacerRowItsDistance)
{
    const TableInfo table = layOut({ Rect(10, top - 20 - 50, 100, 50) });
    EXPECT_EQ(values(table.rowList()), (std::vector<int> { 0, 20, 70 }));
    EXPECT_EQ(html(table),
        "<TABLE BORDER=0 CELLPADDING=0 CELLSPACING=0 WIDTH=100><TR><TD COLSPAN=1><IMG SRC=\"gifs/microdot.gif\" "
        "WIDTH=100 HEIGHT=20></TD></TR><TR VALIGN=\"top\" ALIGN=\"left\"><TD ROWSPAN=1 COLSPAN=1>G0</TD></TR></TABLE>");
}

TEST_F(TableLayoutTest, EdgesMergeWithinTheGridSize)
{
    struct Case {
        const char* name;
        std::vector<Rect> rects;
        std::vector<int> columns;
    };
    const Case cases[] = {
        // Left edges 2 apart share a boundary; the second's right edge moves
        // with it (52 - 2: the first's end).
        { "starts 2 apart", { Rect(10, top - 50, 50, 50), Rect(12, top - 150, 50, 50) }, { 0, 50 } },
        // 5 points wide is less than twice the grid: no merging.
        { "narrow", { Rect(10, top - 50, 50, 50), Rect(12, top - 150, 5, 50) }, { 0, 2, 7, 50 } },
        // An end 1 short of a boundary snaps forward onto it; 1 beyond does not.
        { "end short", { Rect(10, top - 50, 50, 50), Rect(30, top - 150, 29, 50) }, { 0, 20, 50 } },
        { "end beyond", { Rect(10, top - 50, 50, 50), Rect(30, top - 150, 31, 50) }, { 0, 20, 50, 51 } },
        // Out on the left: starts at 0, its end measured from the margin.
        { "left of the margin", { Rect(-20, top - 50, 50, 50) }, { 0, 20 } },
        // Zero width: no column span.
        { "zero width", { Rect(10, top - 50, 50, 50), Rect(30, top - 150, 0, 50) }, { 0, 20, 50 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TableInfo table = layOut(c.rects);
        EXPECT_EQ(values(table.columnList()), c.columns);
    }
    const TableInfo zero = layOut(cases[5].rects);
    EXPECT_EQ(zero.cells()[1]->colSpan(), 0);
    EXPECT_EQ(zero.cells()[0]->colSpan(), 2);
}

TEST_F(TableLayoutTest, TheTableAnExportWritesKeepsEachStartWhereItsGraphicStarts)
{
    // Left edges 2 apart, tops 2 apart: each cell starts where its graphic
    // does; the second's right edge, 1 short of the first's, still merges.
    std::vector<std::shared_ptr<TableData>> cells;
    for (const Rect& r : { Rect(10, top - 50, 50, 50), Rect(12, top - 2 - 60, 47, 60) })
        cells.push_back(std::make_shared<TableData>(nullptr, r, Rect(0, 0, 612, pageHeight)));
    TableLayoutSettings settings { 10, 10, 3 };
    settings.mergeStarts = false;
    TableInfo table;
    table.layOut(std::move(cells), pageHeight, settings, false);
    EXPECT_EQ(values(table.columnList()), (std::vector<int> { 0, 2, 50 }));
    EXPECT_EQ(values(table.rowList()), (std::vector<int> { 0, 2, 50, 62 }));
    EXPECT_TRUE(table.leftOutOfTable().empty());
}

TEST_F(TableLayoutTest, TheMoveFlagPutsEachGraphicOnTheMergedEdges)
{
    std::vector<std::shared_ptr<Graphic>> graphics;
    const std::vector<Rect> rects { Rect(10, top - 50, 50, 50), Rect(12, top - 151, 50, 50) };
    for (const Rect& r : rects) {
        auto shape = std::make_shared<Rectangle>();
        shape->init();
        shape->setBounds(r);
        graphics.push_back(shape);
    }
    layOut(rects, 3, true, &graphics);
    EXPECT_EQ(graphics[0]->bounds().origin, Point(10, top - 50));
    // Left by 2; its top (row start 101) snaps to no boundary, its bottom
    // stays where it was.
    EXPECT_EQ(graphics[1]->bounds().origin, Point(10, top - 151));
    graphics[1]->setBounds(Rect(12, top - 52, 50, 50));
    layOut({ Rect(10, top - 50, 50, 50), Rect(12, top - 52, 50, 50) }, 3, true, &graphics);
    // Both edges of the second within 2: it moves onto the first.
    EXPECT_EQ(graphics[1]->bounds().origin, Point(10, top - 50));
}

TEST_F(TableLayoutTest, RowsAndColumnsWithSpansHolesAndADuplicateStart)
{
    // A wide graphic over two narrow ones, a gap row, and a graphic that
    // starts where one in front of it does (left out of the table, the
    // front one kept). The top row holds a
    // spacer of each column's width: a column only spanned, or empty before
    // a graphic, keeps its width in a browser.
    const TableInfo table = layOut({ Rect(10, top - 40, 200, 40), Rect(10, top - 100, 90, 60),
        Rect(110, top - 100, 100, 60), Rect(10, top - 160, 100, 30), Rect(10, top - 160, 60, 30) });
    EXPECT_EQ(values(table.columnList()), (std::vector<int> { 0, 60, 90, 100, 200 }));
    EXPECT_EQ(values(table.rowList()), (std::vector<int> { 0, 40, 100, 130, 160 }));
    EXPECT_EQ(table.sortedTableItems().size(), 4u);
    ASSERT_EQ(table.leftOutOfTable().size(), 1u);
    EXPECT_EQ(table.leftOutOfTable().front()->htmlCode(), QStringLiteral("G4"));
    EXPECT_EQ(table.writtenCellAt(*table.leftOutOfTable().front())->htmlCode(), QStringLiteral("G3"));
    EXPECT_EQ(html(table),
        "<TABLE BORDER=0 CELLPADDING=0 CELLSPACING=0 WIDTH=200>"
        "<TR><TD COLSPAN=1><IMG SRC=\"gifs/microdot.gif\" WIDTH=60 HEIGHT=1></TD>"
        "<TD COLSPAN=1><IMG SRC=\"gifs/microdot.gif\" WIDTH=30 HEIGHT=1></TD>"
        "<TD COLSPAN=1><IMG SRC=\"gifs/microdot.gif\" WIDTH=10 HEIGHT=1></TD>"
        "<TD COLSPAN=1><IMG SRC=\"gifs/microdot.gif\" WIDTH=100 HEIGHT=1></TD></TR>"
        "<TR VALIGN=\"top\" ALIGN=\"left\"><TD ROWSPAN=1 COLSPAN=4>G0</TD></TR>"
        "<TR VALIGN=\"top\" ALIGN=\"left\"><TD ROWSPAN=1 COLSPAN=2>G1</TD><TD></TD><TD ROWSPAN=1 COLSPAN=1>G2</TD></TR>"
        "<TR><TD COLSPAN=4><IMG SRC=\"gifs/microdot.gif\" WIDTH=200 HEIGHT=30></TD></TR>"
        "<TR VALIGN=\"top\" ALIGN=\"left\"><TD ROWSPAN=1 COLSPAN=3>G3</TD></TR>"
        "</TABLE>");
    // With spacers for empty places, the hole holds its column's width and
    // its row's height.
    QString spaced;
    table.outputToStreamReadable(spaced, false, EmptyCells::Spacer);
    EXPECT_TRUE(spaced.contains(QStringLiteral("COLSPAN=2>G1</TD><TD><IMG SRC=\"gifs/microdot.gif\" WIDTH=10 "
                                               "HEIGHT=60></TD><TD ROWSPAN=1 COLSPAN=1>G2</TD>")))
        << spaced.toStdString();
    EXPECT_FALSE(spaced.contains(QStringLiteral("<TD></TD>")));
}

TEST_F(TableLayoutTest, ReadableOutputCarriesSizesTitlesAndSafeNotes)
{
    auto shape = std::make_shared<Rectangle>();
    shape->init();
    shape->setBounds(Rect(10, top - 50, 100, 50));
    shape->setNote(QStringLiteral("!--x>"));
    std::vector<std::shared_ptr<Graphic>> graphics { shape };
    const TableInfo table = layOut({ shape->bounds() }, 3, false, &graphics);
    EXPECT_EQ(html(table, true),
        QStringLiteral("<TABLE BORDER=0 CELLPADDING=0 CELLSPACING=0 WIDTH=100>\n\n"
                       "\n<!-- these are the column widths: -->\n<!-- 100 :  -->"
                       "\n<!-- these are the row heights: -->\n<!-- 50 :  -->\n\n"
                       "<TR><TD COLSPAN=1><IMG SRC=\"gifs/microdot.gif\" WIDTH=100 HEIGHT=1></TD></TR>\n\n"
                       "<TR VALIGN=\"top\" ALIGN=\"left\">\n\n<!-- %1 %2 -->\n<!-- _--x -->\n"
                       "<TD ROWSPAN=1 COLSPAN=1>G0</TD></TR>\n\n</TABLE>\n\n")
            .arg(shape->title())
            .arg(shape->identifier()));

    struct Case {
        const char* text;
        const char* safe;
    };
    for (const Case& c : { Case { "!--x>", "_--x" }, Case { ">", " " }, Case { "a-->b", "a--_b" },
             Case { "<script>", "<script" }, Case { "Über!", "_ber" } })
        EXPECT_EQ(TableInfo::browserSafeComment(QString::fromUtf8(c.text)), QString::fromUtf8(c.safe)) << c.text;
}

TEST_F(TableLayoutTest, APageIsLaidOutWithItsRecordsMarginsAndGrid)
{
    auto view = std::make_shared<GraphicViewKestrin>();
    view->initWithFrame(Rect(0, 0, 612, 792));
    GraphicViewKestrin& page = *view;
    for (const Rect& r : { Rect(30, 600, 100, 50), Rect(33, 500, 100, 50) }) {
        auto shape = std::make_shared<Rectangle>();
        shape->init();
        shape->setBounds(r);
        page.glist().push_back(shape);
    }
    PageHtmlRecord::Settings settings;
    settings.leftMargin = 30;
    settings.topMargin = 92;
    settings.gridSize = 4;
    PageHtmlRecord record;
    record.initWithSettings(settings);
    TableInfo table;
    table.layOutView(page, record, true);
    ASSERT_EQ(table.cells().size(), 2u);
    // The top margin at 700: the first graphic about 50 below it (its tight
    // box holds its stroke).
    EXPECT_NEAR(values(table.rowList()).at(1), 50, 1);
    // Within the grid of 4: the second graphic moved onto the first's left
    // edge, and only sideways.
    EXPECT_EQ(page.glist()[1]->bounds().minX(), page.glist()[0]->bounds().minX());
    EXPECT_NEAR(page.glist()[1]->bounds().minX(), 30, 1);
    EXPECT_EQ(page.glist()[1]->bounds().minY(), 500);
}

TEST_F(TableLayoutTest, TheSpacerWidthTakesTheBrowserWorkaround)
{
    KNWriteDefaultIntValue(QStringLiteral("OmniVerticalBug"), 1);
    TableInfo table;
    EXPECT_EQ(table.gifWidthForTableWidth(400), 401);
    EXPECT_EQ(table.gifWidthForTableWidth(401), 401);
    // The top row's last spacer takes the extra point: a graphic with
    // nothing to its left, columns of 90 and 100.
    EXPECT_EQ(html(layOut({ Rect(100, top - 50, 100, 50) })),
        "<TABLE BORDER=0 CELLPADDING=0 CELLSPACING=0 WIDTH=190><TR>"
        "<TD COLSPAN=1><IMG SRC=\"gifs/microdot.gif\" WIDTH=90 HEIGHT=1></TD>"
        "<TD COLSPAN=1><IMG SRC=\"gifs/microdot.gif\" WIDTH=101 HEIGHT=1></TD></TR>"
        "<TR VALIGN=\"top\" ALIGN=\"left\"><TD></TD><TD ROWSPAN=1 COLSPAN=1>G0</TD></TR></TABLE>");
    KNWriteDefaultIntValue(QStringLiteral("OmniVerticalBug"), 0);
    EXPECT_EQ(table.gifWidthForTableWidth(400), 400);
}

} // namespace
} // namespace moldra
