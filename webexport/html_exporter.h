// HTMLExporter: a document written as HTML 3.2 pages into a folder: all its
// pages one after the other in one file, or a file per page with navigation
// bars, contents (a text list or a table of thumbnails) and an "index.html"
// link to the first page. Each page's body is its table (TableInfo).
//
// Everything goes into the chosen folder: names from the document are made
// safe and joined with safeChildPath, every file is written whole through a
// temporary beside it (a link already in the folder is replaced, never
// followed) and flushed to the disk once at the end, and "gifs" must be a
// real folder. Images are encoded and written on threads of their own while
// the next picture is drawn; a page is written once its images are. The first failure stops the
// export with its file and reason; what had to be left out (a graphic, a
// thumbnail) is listed for the alert shown before the result opens.
#pragma once

#include "webexport/table_info.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace moldra {

class BackgroundFileWrites;
class CellsBeingWritten;
class DocumentTyphra;
class GraphicViewKestrin;
class HTMLRecord;
class PageHtmlManager;
class PageHtmlRecord;
class TimeMonitor;

class HTMLExporter {
public:
    explicit HTMLExporter(DocumentTyphra& document);
    ~HTMLExporter();

    // The overlap check of every page, with its alert; false when the
    // export must not go on.
    bool noCollisionDetected();
    bool noCollisionDetectedOnPageCanceled(int index, int* canceled);

    // The two styles. Each answers whether all was written; the file to
    // show is then `fileToOpen`.
    bool htmlOnAPage(const QString& folder, bool readable);
    bool htmlOnMultiPages(const QString& folder, bool readable);

    // What the tables' empty places hold (the accessory's choice); the
    // spacer picture unless set.
    void setEmptyCells(EmptyCells empty) { emptyCells_ = empty; }

    const QString& fileToOpen() const { return fileToOpen_; }
    // Why the export stopped: "<file>: <reason>"; empty when it did not, or
    // when the user stopped it.
    const QString& failure() const { return failure_; }
    bool stoppedByUser() const { return stopped_; }
    // What was left out, "<file>: <reason>" each.
    const QStringList& leftOut() const { return leftOut_; }
    // Files of the user's copied next to the pages, "<file>: <where from>"
    // each.
    const QStringList& copied() const { return copied_; }

    // The progress window, for tests that press its Stop.
    TimeMonitor* monitor() const { return monitor_.get(); }

    // The file's bytes in the encoding "HTMLEncoding" names (3 to 15), else
    // in the default encoding with every character above 127 as a numeric
    // reference.
    static QByteArray encodedPage(const QString& page, int encoding);
    // The folder a chosen name stands for: a name ending in ".html" is a
    // file in its folder, any other name the folder itself.
    static QString folderForChosenPath(const QString& path);

private:
    struct PageEntry {
        QString href;
        QString title;
    };

    bool checkAndCreatePaths(const QString& folder);
    bool writeToFile(const QString& name, const QString& page);
    // False when the user stopped the export while the page's images were
    // made; the gauge moves from `from` to `to` over the page's graphics.
    bool outputView(GraphicViewKestrin& view, int index, QString& stream, const QString& folder,
        const PageHtmlRecord& record, bool readable, float from, float to);
    // The gauge at `fraction`, the window's events handled (its Stop);
    // false once the user stopped.
    bool keepGoingAt(float fraction);
    void outputHTMLHeader(const PageHtmlRecord& record, const QString& title, QString& stream, GraphicViewKestrin* view,
        int index, const QString& folder, bool readable);
    void outputHTMLFooter(const PageHtmlRecord& record, QString& stream, bool readable, bool logo);
    void outputNavigationBar(int current, QString& stream, int total, bool top, bool withTOC, bool readable);
    void outputPageBar(QString& stream, int current, bool readable);
    // The contents, with the pages' thumbnails read as the pages were.
    bool buildTOC(const QString& folder, const PageHtmlRecord& master, bool readable,
        CellsBeingWritten& thumbnailsRead);
    void addKeyTitle(const QString& title, int index, const QString& folder);
    QString bodyStringForView(const PageHtmlRecord& record, GraphicViewKestrin* view, int index,
        const QString& folder);
    bool fail(const QString& file, const QString& why);
    // Every file written flushed to the disk at once; false (the failure
    // kept) when that fails.
    bool finishWrites(const QString& folder);
    // The threads that encode and write the images while the next picture
    // is drawn, for the span of one export.
    void beginImageWrites();
    // Waits for the images handed over, or drops those not yet begun when
    // the export stopped; either way no write is left running.
    void endImageWrites(bool keep);
    // After a failure: the files and folders the export made where nothing
    // was are removed, and the "index.html" link is as it was.
    void takeBackWhatWasMade();
    // The "index.html" link made for the first page goes (that page may
    // never have been written); the one it replaced comes back.
    void takeBackIndexLink();

    DocumentTyphra& document_;
    std::shared_ptr<TimeMonitor> monitor_;
    std::vector<PageEntry> pageList_;
    std::vector<QString> pageNames_;
    QString folder_;
    QString fileToOpen_;
    QString failure_;
    QStringList leftOut_;
    QStringList copied_;
    std::unique_ptr<BackgroundFileWrites> imageWrites_;
    // When the progress window last had its turn between graphics.
    QElapsedTimer lastTurn_;
    static constexpr qint64 kTurnMs = 50;
    // The "index.html" link this export made, if it made one, and where the
    // link it replaced led.
    QString indexLinkMade_;
    QByteArray indexLinkReplaced_;
    // What the export made where nothing was: files, and the two folders.
    QStringList madeFiles_;
    QString madeFolder_;
    QString madeGifsFolder_;
    bool stopped_ = false;
    EmptyCells emptyCells_ = EmptyCells::Spacer;
};

// "Table of Contents" and its file.
inline constexpr char kTOCTitle[] = "Table of Contents";
inline constexpr char kTOCFileName[] = "TOC.html";

} // namespace moldra
