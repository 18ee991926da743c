// TableData: one cell of a page's HTML table: the graphic's tight rectangle
// on the page, its place in the table (row, column, spans, set by the
// layout) and the HTML that stands in the cell.
#pragma once

#include "platform/geometry.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace moldra {

class BackgroundFileWrites;
class DocumentTyphra;
class Graphic;
class GraphicView;
class GraphicViewKestrin;
class PageHtmlRecord;
class TextGraphicsToHTML;
struct PicturePaintedLater;

// Where a page's cells write their image files and what they tell.
struct CellExport {
    // The export folder; images go into its "gifs" folder, which exists.
    QString folder;
    DocumentTyphra* document = nullptr;
    // The page's index, from 0.
    int pageIndex = 0;
    // What could not be written ("<file>: <reason>"), for the alert that
    // names them before the result opens.
    QStringList* leftOut = nullptr;
    // Asked before each graphic's image is made (the progress window's
    // turn, whose Stop ends the page); none goes on to the end.
    std::function<bool()> keepGoing;
    // Where the image files are encoded and written while the next picture
    // is drawn (a writer that goes on after failures); none writes each
    // file before its cell is answered. A cell whose file is on its way
    // stands only once CellsBeingWritten settles it.
    BackgroundFileWrites* writes = nullptr;
    // What converts the export's texts one after another; none converts
    // each on its own.
    TextGraphicsToHTML* texts = nullptr;
    // The files of the user's copied next to the pages (a video's movie),
    // "<file>: <where from>" each, for the same alert.
    QStringList* copied = nullptr;
    // The files the export makes where nothing was, taken back when it
    // fails (noteMadeFile).
    QStringList* made = nullptr;
};

// Notes `file` in `made` when nothing has its name yet: call before writing.
void noteMadeFile(QStringList* made, const QString& file);

// A graphic as the export's alerts name it: its title and identifier
// ("Rectangle 3").
QString nameOfGraphic(const Graphic& graphic);

class TableData {
public:
    // A cell of the graphic's rectangle `gRect` on a page of bounds
    // `viewRect`; the graphic may be none (a thumbnail).
    TableData(Graphic* graphic, const Rect& gRect, const Rect& viewRect);

    // A graphic's cell for the layout alone: its tight box on the page.
    static std::shared_ptr<TableData> initForGraphicForViewPRecord(Graphic* graphic, GraphicView& view);
    // A graphic's cell with its HTML: a text's marked-up text, an alternate
    // image's IMG tag, or the graphic drawn to an image file ("gifs/<document>
    // _<page>_<identifier>.gif" or ".jpg"). None when its image could not be
    // written (named in `target.leftOut`).
    static std::shared_ptr<TableData> initForGraphicInPRecord(Graphic* graphic, const CellExport& target,
        GraphicViewKestrin& view, const PageHtmlRecord& record);
    // The contents' thumbnail of page `number` (from 1), linked to `href`:
    // "gifs/Mini_<number>.gif" or ".jpg". None when it cannot be made.
    static std::shared_ptr<TableData> initForGraphicViewInHrefNumberPRecord(GraphicViewKestrin* view,
        const CellExport& target, const QString& href, int number, const PageHtmlRecord& record);
    // A picture written to the file as GIF (with its transparency) or JPEG
    // at the record's quality; false with the reason in `why`.
    static bool outputImagePathUseGifferPRecord(const QImage& picture, const QString& path, bool gif,
        const PageHtmlRecord& record, QString* why);
    // The picture's bytes as a GIF with its transparency, or as a JPEG at
    // `quality` (0 to 100); null with the reason in `why`.
    static QByteArray imageData(const QImage& picture, bool gif, int quality, QString* why);

    const QString& htmlCode() const { return htmlCode_; }
    void setHtmlCode(const QString& html) { htmlCode_ = html; }
    // The image file written for the cell, when one was.
    const QString& writtenImageFile() const { return imageFile_; }
    const QString& HREF() const { return href_; }
    void setHREF(const QString& href) { href_ = href; }
    Graphic* graphic() const { return graphic_; }
    const Rect& gRect() const { return gRect_; }
    const Rect& drawRect() const { return gRect_; }
    const Rect& viewRect() const { return viewRect_; }

    int row() const { return row_; }
    int column() const { return column_; }
    int rowSpan() const { return rowSpan_; }
    int colSpan() const { return colSpan_; }
    void setRow(int row) { row_ = row; }
    void setColumn(int column) { column_ = column; }
    void setRowSpan(int span) { rowSpan_ = span; }
    void setColSpan(int span) { colSpan_ = span; }

    // row <= r < row + rowSpan and column <= c < column + colSpan.
    bool usesRowAndCol(int r, int c) const;
    QString description() const;

private:
    friend class CellsBeingWritten;
    // What writes the picture's file (`path`): the picture encoded, painted
    // first where `paint` is left for the writer's thread. A painting that
    // needs the PostScript server after all has `settle` draw the picture
    // with `drawnNow` on the view's thread and write it there.
    std::function<QByteArray(QString*)> makerOf(PicturePaintedLater picture,
        std::function<QByteArray(const QImage&, QString*)> encoded, std::function<QImage()> drawnNow,
        const QString& path);
    // Writes the file (`name` in the "gifs" folder) now, or hands it to the
    // target's writer; false when it was not written (noted as left out).
    bool writeImageFile(const CellExport& target, const QString& name, const QString& file,
        std::function<QByteArray(QString*)> make);

    // The image file's write with CellExport::writes and its name, while it
    // may still fail; -1 when none is on its way.
    qsizetype imageWrite_ = -1;
    QString imageName_;
    // An image painted on a writing thread whose graphic turned out to need
    // the PostScript server: the writing thread sets the flag, and `settle`
    // then draws and writes it on the view's thread with `imageWrittenHere_`.
    std::shared_ptr<std::atomic<bool>> imageNeedsViewThread_;
    std::function<bool(QString* why)> imageWrittenHere_;
    QString imageFile_;
    QString htmlCode_;
    QString href_;
    int row_ = 0;
    int column_ = 0;
    int rowSpan_ = 0;
    int colSpan_ = 0;
    Graphic* graphic_ = nullptr;
    Rect viewRect_;
    Rect gRect_;
};

// Cells made while their images are on their way to the disk
// (CellExport::writes), each kept with what it noted as left out, in the
// order they were made: what the page says is settled once the files are
// written, so no cell names an image that failed.
class CellsBeingWritten {
public:
    explicit CellsBeingWritten(const CellExport& target);

    // Keeps the cell `make` answers (none when nothing stands for it); the
    // target it is given notes what was left out with this cell.
    void add(const std::function<std::shared_ptr<TableData>(const CellExport&)>& make);
    // Waits for the images; answers the cells in the order made, none where
    // nothing or no image was written, and adds what each left out to the
    // target's list in that order.
    std::vector<std::shared_ptr<TableData>> settle();

private:
    struct Made {
        std::shared_ptr<TableData> cell;
        QStringList leftOut;
    };
    CellExport target_;
    std::vector<Made> made_;
};

} // namespace moldra
