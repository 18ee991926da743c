// The HTML table of one page. Every graphic becomes one cell (TableData);
// the table's column and row boundaries come from the edges of the cells'
// rectangles, edges that lie within the grid size of each other merged. The
// same layout, made without image files, serves the overlap check of an
// export.
//
// Columns are measured rightward from the left margin, rows downward from
// the top margin, in whole points.
#pragma once

#include "webexport/table_data.h"

#include <QString>

#include <memory>
#include <vector>

namespace moldra {

// One boundary of the table on one axis: the cells whose start edge (left or
// top) and whose end edge (right or bottom) lie on it, each list ordered by
// the top edge of the cell's rectangle, highest first (equal ones in the
// order they came).
class TableCellInfo {
public:
    // Adds the cell, when given, to the start or the end list.
    TableCellInfo(int value, TableData* cell, bool startsHere);

    int value() const { return value_; }
    void addTableDataStartsHere(TableData* cell, bool startsHere);
    bool hasStart() const { return !starts_.empty(); }
    int numberStarts() const { return int(starts_.size()); }
    const std::vector<TableData*>& startTableDataList() const { return starts_; }
    bool endsHere(const TableData* cell) const;
    // The last cell of the start list on that row; none when there is none.
    TableData* startForRow(int row) const;
    // The column (or row) of every cell that starts here.
    void setStartsToIsColumn(int index, bool isColumn);

private:
    static void insertByTop(std::vector<TableData*>& list, TableData* cell);

    int value_;
    std::vector<TableData*> starts_;
    std::vector<TableData*> ends_;
};

// What an empty place of the table holds: the spacer picture of its
// column's width and its row's height, or nothing.
enum class EmptyCells { Spacer, Empty };

struct TableLayoutSettings {
    int leftMargin = 10;
    int topMargin = 10;
    // The distance within which edges merge; never negative.
    int gridSize = 3;
    // Whether a start edge merges too. The table an export writes keeps
    // each start where its graphic starts: a cell's picture stands at its
    // cell's start, and a start merged a few points away would show the
    // graphic that far from its place. Which graphics share a place is
    // decided with starts merged.
    bool mergeStarts = true;
};

class GraphicView;
class GraphicViewKestrin;
class PageHtmlRecord;

class TableInfo {
public:
    // The page's layout without image files: one cell a graphic (its tight
    // box), front to back, with the record's margins and grid. With
    // `moveThem` every graphic moves onto the merged edges.
    void layOutView(GraphicView& view, const PageHtmlRecord& record, bool moveThem);
    // The page's layout with each cell's HTML, image files written into the
    // folder's "gifs"; a graphic whose image fails is left out (and named).
    // With `target.writes` the images are encoded and written while the
    // next graphics are drawn, and the layout waits for them. False, nothing
    // laid out, when `target.keepGoing` answers no (what was handed to
    // `target.writes` is the caller's to finish or drop).
    bool layOutViewWritingImages(GraphicViewKestrin& view, const CellExport& target, const PageHtmlRecord& record);

    // Lays the cells out on a page of `viewHeight` points. With `moveThem`
    // each cell's graphic is moved onto the merged edges. The cells are kept
    // in the order given (front to back) until sorted; no cells make an
    // empty table. Where several cells start at one place of the table only
    // the frontmost is written; the others are `leftOutOfTable`.
    void layOut(std::vector<std::shared_ptr<TableData>> cells, float viewHeight, const TableLayoutSettings& settings,
        bool moveThem);

    // Appends the table's HTML; `readable` adds line breaks and comments.
    // Nothing for a table without cells.
    bool outputToStreamReadable(QString& stream, bool readable, EmptyCells empty = EmptyCells::Empty) const;

    // The cells written, row by row and column by column.
    const std::vector<TableData*>& sortedTableItems() const { return sorted_; }
    // The cells the table cannot hold, in the order given: each starts
    // where a cell in front of it starts (or at no place of the table).
    const std::vector<TableData*>& leftOutOfTable() const { return leftOut_; }
    // The written cell that starts where `cell` does; none when none does.
    TableData* writtenCellAt(const TableData& cell) const;
    const std::vector<std::shared_ptr<TableData>>& cells() const { return cells_; }
    int width() const { return columns_.empty() ? 0 : columns_.back().value(); }
    int height() const { return rows_.empty() ? 0 : rows_.back().value(); }
    int numberColumns() const { return columns_.empty() ? 0 : int(columns_.size()) - 1; }
    int columnWidth(int column) const { return columns_[size_t(column) + 1].value() - columns_[size_t(column)].value(); }
    int numberRows() const { return rows_.empty() ? 0 : int(rows_.size()) - 1; }
    const std::vector<TableCellInfo>& columnList() const { return columns_; }
    const std::vector<TableCellInfo>& rowList() const { return rows_; }

    // The spacer image's width: the table's, plus the default
    // "OmniVerticalBug" when that is not 0 and the width is even.
    int gifWidthForTableWidth(int width) const;
    // Text made safe inside an HTML comment: every character above 127,
    // "!" and ">" becomes "_", or is removed in the last place; a text of one
    // such character becomes " ".
    static QString browserSafeComment(const QString& text);
    bool isTotallyEmptyMaxCol(int row, int columns) const;
    // The grid in red, one point wide, into the current PostScript context:
    // a line down from `top` for each column boundary and one rightward
    // from `left` for each row boundary (table_info_drawing.cpp).
    void drawTableCellsTopLeft(int top, int left) const;

private:
    void findStartsAndStops(TableData& cell, int height, int leftMargin, bool move, int fudge, bool mergeStarts);
    // Enters a cell's start and end on one axis; answers how far its start
    // moved. An end merges onto a boundary up to `coalesce` beyond it; a
    // start onto one within `coalesce` either way only with `mergeStart`.
    static int startsAndStopsIntoList(TableData* cell, std::vector<TableCellInfo>& list, int start, int end,
        int coalesce, bool mergeStart);
    void outputTopRow(QString& stream, bool readable, int height) const;

    std::vector<std::shared_ptr<TableData>> cells_;
    std::vector<TableData*> sorted_;
    std::vector<TableData*> leftOut_;
    std::vector<TableCellInfo> columns_;
    std::vector<TableCellInfo> rows_;
    bool laidOut_ = false;
};

// No cell of the list covers that row and column.
bool isEmptyRowCol(const std::vector<TableData*>& cells, int row, int column);

} // namespace moldra
