/*
 * Turns the boxes of a page's graphics into the rows and columns of an HTML table and writes that
 * table as text. The edges of the boxes become boundaries in two ascending lists, one across and
 * one down; two neighbouring boundaries enclose a column or a row, and a span is the distance
 * between a cell's start and end boundary. When images are written, the page is laid out twice,
 * first to learn which graphics find no place and then with the cells that were really made.
 * Layout has to come before output, which reads the boundaries, spans and sorted cells it left.
 * The cells are owned by cells_, and the other lists point into it.
 */
#include "webexport/table_info.h"

#include "webexport/html_record.h"
#include "webexport/page_html_record.h"

#include "canvas/graphic_view_kestrin.h"
#include "graphics/graphic.h"

#include "framework/defaults_helpers.h"

#include <QFile>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace moldra {

namespace {

// The page needs gifs/microdot.gif beside it; stretched to the given size, it holds empty places
// open.
const QString spacer = QStringLiteral("<IMG SRC=\"gifs/microdot.gif\" WIDTH=%1 HEIGHT=%2>");

// Why a graphic stands in no cell of its page's table, for the alert.
QString whyNotInTable(const TableData& cell, const TableData* written, int pageIndex)
{
    // Names the cell that took the place if there is one with a graphic; otherwise only the
    // general sentence can be given.
    const QString name = cell.graphic() ? nameOfGraphic(*cell.graphic()) : QStringLiteral("A graphic");
    if (written && written->graphic())
        return QStringLiteral("%1 on page %2: it starts in the same table cell as %3, and a cell holds one graphic.")
            .arg(name)
            .arg(pageIndex + 1)
            .arg(nameOfGraphic(*written->graphic()));
    return QStringLiteral("%1 on page %2: it has no cell of its own in the page's table.").arg(name).arg(pageIndex + 1);
}

// The top edge of a cell's rectangle, page coordinates (y upward).
float topOf(const TableData* cell)
{
    return cell->gRect().maxY();
}

} // namespace

// --- TableCellInfo ------------------------------------------------------------

TableCellInfo::TableCellInfo(int value, TableData* cell, bool startsHere)
    : value_(value)
{
    // Without a cell the boundary is a bare line, as the one at 0 that layOut begins with.
    if (cell)
        addTableDataStartsHere(cell, startsHere);
}

// Keeps the list from the highest top down. The comparison is strict, so a cell goes behind those
// with the same top: 50 put into 90, 50, 20 lands after the first 50.
void TableCellInfo::insertByTop(std::vector<TableData*>& list, TableData* cell)
{
    const float top = topOf(cell);
    auto at = std::find_if(list.begin(), list.end(), [top](const TableData* other) { return topOf(other) < top; });
    list.insert(at, cell);
}

void TableCellInfo::addTableDataStartsHere(TableData* cell, bool startsHere)
{
    insertByTop(startsHere ? starts_ : ends_, cell);
}

bool TableCellInfo::endsHere(const TableData* cell) const
{
    return std::find(ends_.begin(), ends_.end(), cell) != ends_.end();
}

// Searched from the back, so of several cells starting in the row the one with the lowest top is
// found. The rows must have been numbered by setStartsToIsColumn before.
TableData* TableCellInfo::startForRow(int row) const
{
    for (auto it = starts_.rbegin(); it != starts_.rend(); ++it)
        if ((*it)->row() == row)
            return *it;
    return nullptr;
}

// The index is the boundary's place in its list, which shifts with each insertion before it;
// number the cells only when the list is complete.
void TableCellInfo::setStartsToIsColumn(int index, bool isColumn)
{
    for (TableData* cell : starts_) {
        if (isColumn)
            cell->setColumn(index);
        else
            cell->setRow(index);
    }
}

// --- TableInfo ----------------------------------------------------------------

void TableInfo::layOutView(GraphicView& view, const PageHtmlRecord& record, bool moveThem)
{
    // Plain boxes only: no HTML code and no file is made here. With moveThem the graphics
    // themselves are shifted onto the boundaries they were merged with.
    std::vector<std::shared_ptr<TableData>> cells;
    for (const GraphicPtr& graphic : view.glist())
        cells.push_back(TableData::initForGraphicForViewPRecord(graphic.get(), view));
    layOut(std::move(cells), view.bounds().height(),
        TableLayoutSettings { record.leftMargin(), record.topMargin(), record.gridSize() }, moveThem);
}

bool TableInfo::layOutViewWritingImages(GraphicViewKestrin& view, const CellExport& target,
    const PageHtmlRecord& record)
{
    const TableLayoutSettings settings { record.leftMargin(), record.topMargin(), record.gridSize() };
    // The progress window handles events between graphics: the page's list
    // may change under the loop, the graphics stay alive in this copy.
    const GraphicList graphics = view.glist();
    // Laid out first without files: a graphic the table cannot hold is
    // named in its place among the page's, and no image is made for it.
    std::unordered_map<const Graphic*, QString> crowdedOut;
    {
        std::vector<std::shared_ptr<TableData>> planned;
        for (const GraphicPtr& graphic : graphics)
            planned.push_back(TableData::initForGraphicForViewPRecord(graphic.get(), view));
        // A table of its own, so this object's layout stays untouched. Its cells end with the
        // block; what is kept are the sentences and the addresses of graphics that the copied list
        // holds alive.
        TableInfo plan;
        plan.layOut(std::move(planned), view.bounds().height(), settings, false);
        // A graphic without area is left to its cell, which says so.
        for (const TableData* cell : plan.leftOutOfTable())
            if (cell->gRect().width() > 0 && cell->gRect().height() > 0)
                crowdedOut[cell->graphic()] = whyNotInTable(*cell, plan.writtenCellAt(*cell), target.pageIndex);
    }
    CellsBeingWritten made(target);
    // Texts and links ask for the pages' file names: worked out once a page.
    const HTMLRecord::KeptPageFileNames pageFileNames(target.document);
    for (const GraphicPtr& graphic : graphics) {
        // Stopping returns before settle and layOut, so this object still has the layout it had
        // before the call.
        if (target.keepGoing && !target.keepGoing())
            return false;
        // Messages go to cellTarget's list and not to target's, which keeps them in the order of
        // the graphics even when an image fails late.
        made.add([&](const CellExport& cellTarget) -> std::shared_ptr<TableData> {
            if (const auto out = crowdedOut.find(graphic.get()); out != crowdedOut.end()) {
                if (cellTarget.leftOut)
                    cellTarget.leftOut->append(out->second);
                return nullptr;
            }
            return TableData::initForGraphicInPRecord(graphic.get(), cellTarget, view, record);
        });
    }
    // Only now is it known which images exist. Cells without one are dropped before the layout, so
    // they neither take a place nor add boundaries.
    std::vector<std::shared_ptr<TableData>> cells = made.settle();
    std::erase(cells, nullptr);
    TableLayoutSettings written = settings;
    // From here a start joins a boundary only at exactly the same value, so a cell with a finished
    // image is not drawn into a neighbour's place by nearness.
    written.mergeStarts = false;
    layOut(std::move(cells), view.bounds().height(), written, false);
    // A graphic whose image failed is gone from the table, and the edges of
    // the others may merge otherwise: one that now has no place of its own
    // is named too, and its image taken back.
    for (const TableData* cell : leftOut_) {
        if (target.leftOut)
            target.leftOut->append(whyNotInTable(*cell, writtenCellAt(*cell), target.pageIndex));
        // The writer was finished in settle, so the file is complete and is not written again
        // after its removal.
        if (!cell->writtenImageFile().isEmpty())
            QFile::remove(cell->writtenImageFile());
    }
    return true;
}

// The cells come front to back, an order that decides below who keeps a contested place. It also
// shapes the boundaries: earlier cells set them, later ones join them.
void TableInfo::layOut(std::vector<std::shared_ptr<TableData>> cells, float viewHeight,
    const TableLayoutSettings& settings, bool moveThem)
{
    cells_ = std::move(cells);
    sorted_.clear();
    leftOut_.clear();
    columns_.clear();
    rows_.clear();
    // Without cells the lists stay empty, and outputToStreamReadable writes nothing.
    laidOut_ = !cells_.empty();
    if (!laidOut_)
        return;
    // Both lists begin at 0, so a graphic 100 points from the left has an empty column 100 wide
    // before it.
    columns_.emplace_back(0, nullptr, false);
    rows_.emplace_back(0, nullptr, false);
    const int height = int(viewHeight - float(settings.topMargin));
    const int fudge = std::max(0, settings.gridSize);
    // Moving implies merging the starts: the distance to move is the offset that such a merge
    // gives.
    for (const auto& cell : cells_)
        findStartsAndStops(*cell, height, settings.leftMargin, moveThem, fudge, settings.mergeStarts || moveThem);

    // Done after the last cell, as each new boundary would shift the indices behind it.
    for (size_t i = 0; i < columns_.size(); ++i)
        columns_[i].setStartsToIsColumn(int(i), true);
    for (size_t j = 0; j < rows_.size(); ++j)
        rows_[j].setStartsToIsColumn(int(j), false);

    // A cell that starts at boundary 1 and ends at boundary 3 spans 2. The search begins behind
    // the start, so a cell that ends on its own start boundary keeps the span it had.
    auto spans = [](const std::vector<TableCellInfo>& list, bool isColumn) {
        for (size_t i = 0; i < list.size(); ++i)
            for (TableData* cell : list[i].startTableDataList())
                for (size_t k = i + 1; k < list.size(); ++k)
                    if (list[k].endsHere(cell)) {
                        if (isColumn)
                            cell->setColSpan(int(k - i));
                        else
                            cell->setRowSpan(int(k - i));
                        break;
                    }
    };
    spans(columns_, true);
    spans(rows_, false);

    // A place holds one cell: the frontmost of those that start there, the
    // one a user sees on top. The others are left out, to be named.
    std::unordered_map<const TableData*, size_t> order;
    // The index stands for the depth, 0 being the frontmost; the lists of starts are sorted by top
    // and no longer show it.
    for (size_t i = 0; i < cells_.size(); ++i)
        order[cells_[i].get()] = i;
    std::unordered_set<const TableData*> written;
    for (int r = 0; r < numberRows(); ++r)
        for (int c = 0; c < numberColumns(); ++c) {
            TableData* front = nullptr;
            for (TableData* cell : columns_[size_t(c)].startTableDataList())
                if (cell->row() == r && (!front || order[cell] < order[front]))
                    front = cell;
            if (front) {
                // Filled row by row and from left to right, the order in which the table is
                // written.
                sorted_.push_back(front);
                written.insert(front);
            }
        }
    for (const auto& cell : cells_)
        if (!written.contains(cell.get()))
            leftOut_.push_back(cell.get());
}

// Compares the start place only, not the places a span covers, and needs the rows and columns set
// by layOut.
TableData* TableInfo::writtenCellAt(const TableData& cell) const
{
    for (TableData* kept : sorted_)
        if (kept->row() == cell.row() && kept->column() == cell.column())
            return kept;
    return nullptr;
}

// Page coordinates grow upward and rows downward, so the top edge becomes the row start. With a
// view 800 high and a top margin of 20, height is 780, and a box from 600 to 700 gives rows from
// 80 to 180. A start beyond the margin, or one that is no number, becomes 0.
void TableInfo::findStartsAndStops(TableData& cell, int height, int leftMargin, bool move, int fudge,
    bool mergeStarts)
{
    const Rect& r = cell.gRect();
    float columnStart = r.minX() - float(leftMargin);
    if (!(columnStart > 0))
        columnStart = 0;
    const float columnEnd = r.maxX() - float(leftMargin);
    float rowStart = float(height) - r.maxY();
    if (!(rowStart > 0))
        rowStart = 0;
    const float rowEnd = float(height) - r.minY();
    const int dx = startsAndStopsIntoList(&cell, columns_, int(columnStart), int(columnEnd), fudge, mergeStarts);
    // Negated because a start pushed down the table lies lower on the page: an offset of 3 down is
    // -3 in y.
    const int dy = -startsAndStopsIntoList(&cell, rows_, int(rowStart), int(rowEnd), fudge, mergeStarts);
    if (move && (dx != 0 || dy != 0) && cell.graphic()) {
        const Point delta { float(dx), float(dy) };
        Graphic::ExactMoves exact;
        cell.graphic()->moveBy(&delta);
    }
}

// Returns how far the start was shifted to meet a boundary, 0 if it was not. With a reach of 8 and
// a boundary at 100, a box from 95 to 200 joins it when starts merge: the offset is 5 and the end
// becomes 205.
int TableInfo::startsAndStopsIntoList(TableData* cell, std::vector<TableCellInfo>& list, int start, int end,
    int coalesce, bool mergeStart)
{
    // A box narrower than twice the reach could have both edges caught by one boundary and lose
    // its width. With a reach of 8, one 10 wide is therefore matched exactly.
    if (end - start < 2 * coalesce)
        coalesce = 0;
    const int startReach = mergeStart ? coalesce : 0;
    int offset = 0;
    // Takes the first boundary within reach, which need not be the nearest. Inserting before the
    // one found keeps the list ascending, as the searches and widths rely on.
    auto at = std::find_if(list.begin(), list.end(),
        [&](const TableCellInfo& boundary) { return boundary.value() >= start - startReach; });
    if (at == list.end()) {
        list.emplace_back(start, cell, true);
    } else if (at->value() > start + startReach) {
        list.insert(at, TableCellInfo(start, cell, true));
    } else {
        at->addTableDataStartsHere(cell, true);
        offset = at->value() - start;
    }
    end += offset;
    // Searched afresh because the insertion above may have made the old position invalid. Only
    // boundaries at or beyond the end are considered, so a cell can grow but is not cut: with the
    // end at 205 and a reach of 8, one at 210 is joined and one at 203 is not.
    at = std::find_if(list.begin(), list.end(), [&](const TableCellInfo& boundary) { return boundary.value() >= end; });
    if (at == list.end())
        list.emplace_back(end, cell, false);
    else if (at->value() > end + coalesce)
        list.insert(at, TableCellInfo(end, cell, false));
    else
        at->addTableDataStartsHere(cell, false);
    return offset;
}

// Even widths alone are widened: with the default at 1, 600 becomes 601 and 601 stays. At 0
// nothing changes.
int TableInfo::gifWidthForTableWidth(int width) const
{
    const int bug = KNGetDefaultIntValue(QStringLiteral("OmniVerticalBug"));
    return bug != 0 && width % 2 == 0 ? width + bug : width;
}

// Each character outside ASCII, and each "!" or ">", becomes "_", but at the very end it is
// dropped: "Été!" gives "_t_". A text of one such character becomes a blank, so that the comment
// does not end up empty.
QString TableInfo::browserSafeComment(const QString& text)
{
    auto unsafe = [](QChar c) { return c.unicode() > 127 || c == QLatin1Char('!') || c == QLatin1Char('>'); };
    if (text.size() == 1 && unsafe(text[0]))
        return QStringLiteral(" ");
    QString safe;
    safe.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!unsafe(text[i]))
            safe += text[i];
        else if (i + 1 < text.size())
            safe += QLatin1Char('_');
    }
    return safe;
}

// Searches all written cells for each place of the row, which is why outputToStreamReadable keeps
// its own map instead.
bool TableInfo::isTotallyEmptyMaxCol(int row, int columns) const
{
    for (int c = 0; c < columns; ++c)
        if (!isEmptyRowCol(sorted_, row, c))
            return false;
    return true;
}

bool isEmptyRowCol(const std::vector<TableData*>& cells, int row, int column)
{
    return std::none_of(cells.begin(), cells.end(), [&](const TableData* cell) { return cell->usesRowAndCol(row, column); });
}

void TableInfo::outputTopRow(QString& stream, bool readable, int height) const
{
    const int columns = numberColumns();
    if (readable) {
        stream += QStringLiteral("\n<!-- these are the column widths: -->\n<!-- ");
        for (int i = 0; i < columns; ++i)
            stream += QStringLiteral("%1 : ").arg(columnWidth(i));
        stream += QStringLiteral(" -->");
        stream += QStringLiteral("\n<!-- these are the row heights: -->\n<!-- ");
        for (int i = 0; i < numberRows(); ++i)
            stream += QStringLiteral("%1 : ").arg(rows_[size_t(i) + 1].value() - rows_[size_t(i)].value());
        stream += QStringLiteral(" -->\n\n");
    }
    // A spacer a column: a browser gives a column no width of its own when
    // only cells spanning it (or none) hold pictures, and a graphic with
    // nothing to its left would move to the table's edge. The last spacer
    // takes the browser workaround's extra point, so the row is as wide as
    // one spacer over the whole table was.
    stream += QStringLiteral("<TR>");
    // With columns of 100 and 200 and a workaround of 1, the table's 300 becomes 301, and the last
    // spacer is 201 wide.
    const int extra = gifWidthForTableWidth(width()) - width();
    for (int i = 0; i < columns; ++i) {
        const int spacerWidth = columnWidth(i) + (i + 1 == columns ? extra : 0);
        stream += QStringLiteral("<TD COLSPAN=1>") + spacer.arg(spacerWidth).arg(height) + QStringLiteral("</TD>");
    }
    stream += QStringLiteral("</TR>");
    if (readable)
        stream += QStringLiteral("\n\n");
}

// A table that was not laid out writes nothing and still counts as success.
bool TableInfo::outputToStreamReadable(QString& stream, bool readable, EmptyCells empty) const
{
    if (!laidOut_)
        return true;
    const int columns = numberColumns();
    const int rows = numberRows();
    stream += QStringLiteral("<TABLE BORDER=0 CELLPADDING=0 CELLSPACING=0 WIDTH=%1>").arg(width());
    if (readable)
        stream += QStringLiteral("\n\n");
    int firstRow = 0;
    // When no cell starts at the top, the spacer row takes the height of that first empty row and
    // stands for it. Otherwise it is an extra row 1 high.
    if (!rows_.front().hasStart() && rows_.size() > 1) {
        outputTopRow(stream, readable, rows_[1].value());
        firstRow = 1;
    } else {
        outputTopRow(stream, readable, 1);
    }
    // Where each written cell starts and which places it covers, row by
    // row: the walk below asks for every place.
    std::vector<const TableData*> starts(size_t(rows) * size_t(columns), nullptr);
    std::vector<char> covered(size_t(rows) * size_t(columns), 0);
    std::vector<int> lastColumn(size_t(rows), -1);
    for (const TableData* cell : sorted_) {
        // Guards the indexing below, where a place is row times columns plus column: row 2, column
        // 1 of 4 columns is 9. Spans are cut at the table's edge for the same reason.
        if (cell->row() < 0 || cell->row() >= rows || cell->column() < 0 || cell->column() >= columns)
            continue;
        starts[size_t(cell->row()) * size_t(columns) + size_t(cell->column())] = cell;
        lastColumn[size_t(cell->row())] = std::max(lastColumn[size_t(cell->row())], cell->column());
        for (int r = cell->row(); r < std::min(rows, cell->row() + cell->rowSpan()); ++r)
            for (int c = cell->column(); c < std::min(columns, cell->column() + cell->colSpan()); ++c)
                covered[size_t(r) * size_t(columns) + size_t(c)] = 1;
    }
    size_t written = 0;
    // Ends when the last cell is written, so empty rows below it are left out.
    for (int row = firstRow; row < rows && written < sorted_.size(); ++row) {
        const size_t rowStart = size_t(row) * size_t(columns);
        const int rowHeight = rows_[size_t(row) + 1].value() - rows_[size_t(row)].value();
        // One spacer across the whole width holds the height of a row that nothing touches.
        if (std::none_of(covered.begin() + qsizetype(rowStart), covered.begin() + qsizetype(rowStart + size_t(columns)),
                [](char c) { return c != 0; })) {
            stream += QStringLiteral("<TR><TD COLSPAN=%1>").arg(columns)
                + spacer.arg(gifWidthForTableWidth(width())).arg(rowHeight) + QStringLiteral("</TD></TR>");
            if (readable)
                stream += QStringLiteral("\n\n");
            continue;
        }
        // A row where no cell starts (a taller cell beside it ends lower
        // than one in front of it) still holds its empty places: a row
        // without a cell is no row to a validator.
        int lastPlace = lastColumn[size_t(row)];
        // Elsewhere a row is written only as far as its last starting cell. Without one, it goes
        // on to the last place not covered from above.
        if (lastPlace < 0) {
            for (int c = 0; c < columns; ++c)
                if (!covered[rowStart + size_t(c)])
                    lastPlace = c;
        }
        if (lastPlace < 0) {
            // Cells from above fill the whole row. It must still be there, since their ROWSPAN
            // counts it.
            stream += QStringLiteral("<TR></TR>");
            continue;
        }
        stream += QStringLiteral("<TR VALIGN=\"top\" ALIGN=\"left\">");
        for (int c = 0; c <= lastPlace; ++c) {
            // A place that is covered but starts no cell writes nothing: the spanning cell already
            // occupies it, and another TD would push the rest of the row to the right.
            if (const TableData* cell = starts[rowStart + size_t(c)]) {
                if (readable && cell->graphic()) {
                    const Graphic* graphic = cell->graphic();
                    stream += QStringLiteral("\n\n<!-- %1 %2 -->\n")
                                  .arg(browserSafeComment(graphic->title()), QString::number(graphic->identifier()));
                    if (!graphic->note().isEmpty())
                        stream += QStringLiteral("<!-- %1 -->\n").arg(browserSafeComment(graphic->note()));
                }
                stream += QStringLiteral("<TD ROWSPAN=%1 COLSPAN=%2>").arg(cell->rowSpan()).arg(cell->colSpan())
                    + cell->htmlCode() + QStringLiteral("</TD>");
                ++written;
            } else if (!covered[rowStart + size_t(c)]) {
                stream += empty == EmptyCells::Spacer
                    ? QStringLiteral("<TD>") + spacer.arg(columnWidth(c)).arg(rowHeight) + QStringLiteral("</TD>")
                    : QStringLiteral("<TD></TD>");
            }
        }
        stream += QStringLiteral("</TR>");
        if (readable)
            stream += QStringLiteral("\n\n");
    }
    stream += QStringLiteral("</TABLE>");
    if (readable)
        stream += QStringLiteral("\n\n");
    return true;
}

} // namespace moldra
