/*
 * Writes a document as web pages into a folder, either all pages in one HTML file or a file per
 * page with an optional contents page. Both ways make the folders and fixed pictures first, then
 * build the text in memory: header, tables laid out by TableInfo, footer. Cell pictures go to
 * background writers, which must be finished before the export counts as done. The first failure,
 * the Stop flag, what was left out and the files made are kept in members, and the end of the
 * export reads them to choose what to take back.
 */
#include "webexport/html_exporter.h"

#include "webexport/html_record.h"
#include "webexport/html_text.h"
#include "webexport/page_html_record.h"
#include "webexport/table_data.h"
#include "webexport/table_info.h"
#include "webexport/text_to_html.h"

#include "canvas/graphic_view_kestrin.h"
#include "canvas/graphic_view_html.h"
#include "canvas/graphic_view_selection.h"
#include "framework/defaults_helpers.h"
#include "framework/time_monitor.h"
#include "graphics/background_image.h"
#include "graphics/text_graphic.h"
#include "product/document_typhra.h"
#include "product/document_pages.h"

#include "platform/alert.h"
#include "platform/application.h"
#include "platform/background_file_writes.h"
#include "platform/files.h"
#include "platform/gif_writer.h"
#include "platform/logging.h"
#include "platform/ps_encoding.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QStringEncoder>

#include <cerrno>
#include <climits>

#include <sys/stat.h>
#include <unistd.h>

namespace moldra {

namespace {

const QString gifsFolder = QStringLiteral("gifs");
const QString makerSite = QStringLiteral("www.kestrin.example");
const QString makerHome = QStringLiteral("http://www.kestrin.example/");
const QString barFont = QStringLiteral("<FONT size=4 FACE=\"HELVETICA, ARIAL, abode helvetica\">");

// Encodings 3 to 15 by their names.
const char* encodingName(int encoding)
{
    switch (encoding) {
    case 3: return "EUC-JP";
    case 4: return "UTF-8";
    case 5: return "ISO-8859-1";
    case 8: return "Shift_JIS";
    case 9: return "ISO-8859-2";
    case 10: return "UTF-16";
    case 11: return "windows-1251";
    case 12: return "windows-1252";
    case 13: return "windows-1253";
    case 14: return "windows-1254";
    case 15: return "windows-1250";
    // Numbers without a name, such as 6 and 7, get null: the header then has no charset line and
    // encodedPage writes plain ASCII with character references.
    default: return nullptr;
    }
}

// Where the link at `path` leads; empty when it is no link.
QByteArray readLinkTarget(const QByteArray& path)
{
    QByteArray target(PATH_MAX, '\0');
    const ssize_t length = ::readlink(path.constData(), target.data(), size_t(target.size()));
    // readlink adds no terminating zero, so the result is cut to the length it returned; a
    // failure, as on a path that is no link, gives an empty array.
    return length > 0 ? target.left(length) : QByteArray();
}

// A link as an export makes "index.html": to an HTML file beside it.
bool isExportsIndexTarget(const QByteArray& target)
{
    return !target.isEmpty() && !target.contains('/') && target != ".." && target.toLower().endsWith(".html");
}

// A page of the document as the export's pages.
GraphicViewKestrin* pageOf(DocumentTyphra& document, int index)
{
    return document.pageAt(index);
}

// The picture of the fixed spacer (one clear pixel) and of the footer's
// logo, drawn here.
QImage microdot()
{
    QImage dot(1, 1, QImage::Format_ARGB32);
    dot.fill(Qt::transparent);
    return dot;
}

QImage logo()
{
    QImage picture(180, 47, QImage::Format_ARGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setPen(QColor(0x33, 0x33, 0x66));
    painter.drawRect(0, 0, 179, 46);
    QFont font = painter.font();
    font.setPixelSize(16);
    painter.setFont(font);
    painter.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("Created with Moldra"));
    return picture;
}

QString address(const QString& fileName)
{
    // A name that starts with # is an anchor in the same file and must keep that sign, so it is
    // not URL-encoded. Both kinds are escaped after that, since the result goes inside a quoted
    // HREF.
    return htmlEscaped(fileName.startsWith(u'#') ? fileName : urlEncodedFileName(fileName));
}

QString removeUnderscores(QString text)
{
    return text.replace(u'_', u' ');
}

// For the span of a one-file export links to pages are anchors in the file.
class PagesAsAnchors {
public:
    PagesAsAnchors() { HTMLRecord::setPagesAsAnchors(true); }
    // The flag belongs to HTMLRecord and not to one export. Clearing it here covers every return
    // from htmlOnAPage; it is set to false and not to its former value, so these spans must not
    // nest.
    ~PagesAsAnchors() { HTMLRecord::setPagesAsAnchors(false); }
    PagesAsAnchors(const PagesAsAnchors&) = delete;
    PagesAsAnchors& operator=(const PagesAsAnchors&) = delete;
};

} // namespace

HTMLExporter::HTMLExporter(DocumentTyphra& document)
    : document_(document)
{
}

HTMLExporter::~HTMLExporter()
{
    endImageWrites(false);
    if (monitor_ && monitor_->inUse())
        monitor_->endTiming(nullptr);
}

QString HTMLExporter::folderForChosenPath(const QString& path)
{
    const QFileInfo info(path);
    // A chosen file stands for its folder: /out/site.html gives /out, while /out/site gives
    // /out/site. The suffix is compared with its case.
    return info.suffix() == QLatin1String("html") ? info.absolutePath() : info.absoluteFilePath();
}

QByteArray HTMLExporter::encodedPage(const QString& page, int encoding)
{
    // An encoding with a name is tried first. When the encoder can't be made, or reports an error
    // on the page, the page falls through to ASCII with references, where é becomes &#233;.
    if (const char* name = encodingName(encoding)) {
        // A UTF-16 page is read by its byte order mark: browsers take no
        // META line for it.
        QStringEncoder encoder(name, encoding == 10 ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
        if (encoder.isValid()) {
            QByteArray bytes = encoder.encode(page);
            if (!encoder.hasError())
                return bytes;
        }
        qCWarning(lcDocuments, "Couldn't write the page with encoding number:%d. Trying to write it another way...",
            encoding);
    }
    QByteArray bytes;
    bytes.reserve(page.size());
    // Goes by whole code points, not UTF-16 units: a character above U+FFFF is two units in the
    // QString but must become one reference, so U+1F600 gives &#128512;.
    for (const char32_t c : page.toUcs4()) {
        if (c < 128)
            bytes.append(char(c));
        else
            bytes.append(QByteArrayLiteral("&#") + QByteArray::number(uint(c)) + ';');
    }
    return bytes;
}

bool HTMLExporter::fail(const QString& file, const QString& why)
{
    // Only the first failure is kept; later ones do not replace it. The result is always false, so
    // a caller can fail and return in one step. Both export methods also test failure_ itself, so
    // a failure counts even where the result is dropped.
    if (failure_.isEmpty())
        failure_ = QStringLiteral("%1: %2").arg(file, why);
    return false;
}

// --- Overlap check ------------------------------------------------------------

bool HTMLExporter::noCollisionDetected()
{
    for (int i = 0; i < document_.numberPages(); ++i) {
        int canceled = 0;
        // False means the export must not go on. True with canceled set means the user chose to go
        // on with an overlap, so the pages after it are not checked.
        if (!noCollisionDetectedOnPageCanceled(i, &canceled))
            return false;
        if (canceled > 0)
            return true;
    }
    return true;
}

bool HTMLExporter::noCollisionDetectedOnPageCanceled(int index, int* canceled)
{
    GraphicViewKestrin* view = pageOf(document_, index);
    if (!view || view->glist().size() < 2)
        return true;
    const std::shared_ptr<PageHtmlRecord> record = document_.pageHtmlManager()->recordForView(view);
    TableInfo table;
    table.layOutView(*view, *record, false);
    // Every graphic, also one the table would leave out: two that start at
    // one place of the table overlap there, whatever their size.
    const std::vector<std::shared_ptr<TableData>>& cells = table.cells();
    for (size_t j = 1; j < cells.size(); ++j)
        for (size_t k = 0; k < j; ++k) {
            const TableData& a = *cells[j];
            const TableData& b = *cells[k];
            const bool sameCell = a.row() == b.row() && a.column() == b.column();
            // Two cells at the same row and column count as overlapping whatever their rectangles.
            // Otherwise b is shrunk by 1 on each side, so that edges which touch or overlap by
            // less than that pass: with a starting at x 100 and b ending at 100.5, b is tested as
            // ending at 99.5.
            if (!sameCell && !intersectsRect(a.drawRect(), insetRect(b.drawRect(), 1, 1)))
                continue;
            const int choice = runAlert(QStringLiteral("Graphics Overlap!"),
                QStringLiteral("Some graphics on page %1 overlap. This will produce incorrect Web pages. "
                               "'Object->Group' overlapping objects, or use 'HTML->Align To Table Cells'. You can "
                               "also change the 'Coalesce Cells' in Document HTML.")
                    .arg(index + 1),
                QStringLiteral("Inspect Page"), QStringLiteral("Continue Anyway"), QStringLiteral("Help"));
            if (choice == AlertDefaultReturn) {
                document_.setShowTables(true);
                document_.pages().goToPage(index + 1);
                if (GraphicViewKestrin* shown = pageOf(document_, index)) {
                    shown->deselectAll(nullptr);
                    if (Graphic* graphic = a.graphic())
                        shown->selection().selectGraphic(std::static_pointer_cast<Graphic>(graphic->shared_from_this()));
                    shown->cleanUpDirt(nullptr);
                }
                return false;
            }
            if (choice == AlertAlternateReturn) {
                // Asked once: the user chose to go on with what overlaps.
                *canceled = 1;
                return true;
            }
            // Help opens the HTML help; the export does not go on.
            if (Application* app = Application::shared())
                app->sendAction("HTMLHelp:", nullptr, nullptr);
            return false;
        }
    return true;
}

// --- Folders and files ----------------------------------------------------------

bool HTMLExporter::checkAndCreatePaths(const QString& folder)
{
    // Sets folder_, on which writeToFile depends, so this must run before any page is written.
    // madeFolder_ and madeGifsFolder_ are set only where a folder was created here, so a folder
    // that stood before is not one that takeBackWhatWasMade tries to remove.
    folder_ = folder;
    if (!QFileInfo(folder).isDir()) {
        if (!QDir().mkpath(folder))
            return fail(folder, systemErrorText(errno ? errno : EACCES));
        madeFolder_ = folder;
    }
    if (!QFileInfo(folder).isDir())
        return fail(folder, QStringLiteral("It is not a folder."));
    const QString gifs = QDir(folder).filePath(gifsFolder);
    struct stat info {};
    // lstat does not follow links, so a link named gifs is refused even when it leads to a folder,
    // and no picture is written somewhere else through it.
    if (::lstat(QFile::encodeName(gifs).constData(), &info) == 0) {
        if (!S_ISDIR(info.st_mode))
            return fail(gifs, QStringLiteral("Something that is not a folder has that name."));
    } else if (::mkdir(QFile::encodeName(gifs).constData(), 0777) != 0) {
        return fail(gifs, systemErrorText(errno));
    } else {
        madeGifsFolder_ = gifs;
    }
    struct Fixed {
        const char* name;
        QImage picture;
    };
    for (const Fixed& fixed : { Fixed { "microdot.gif", microdot() }, Fixed { "Created_With_Moldra.gif", logo() } }) {
        const QString path = QDir(gifs).filePath(QString::fromLatin1(fixed.name));
        QString why;
        const QByteArray data = writeGIFData(sampleBitmapOf(fixed.picture), true, &why);
        // Noted before the result of the write is known, so that a later take-back covers this
        // path also when the write fails.
        noteMadeFile(&madeFiles_, path);
        if (data.isNull() || !writeFileAtomically(path, data, &why))
            return fail(path, why);
    }
    return true;
}

bool HTMLExporter::writeToFile(const QString& name, const QString& page)
{
    const std::optional<QString> path = safeChildPath(folder_, name);
    if (!path)
        return fail(name, QStringLiteral("The name cannot be written in the folder."));
    QString why;
    noteMadeFile(&madeFiles_, *path);
    if (!writeFileAtomically(*path, encodedPage(page, KNGetDefaultIntValue(QStringLiteral("HTMLEncoding"))), &why))
        return fail(*path, why);
    return true;
}

// --- Pieces of a page ---------------------------------------------------------------

QString HTMLExporter::bodyStringForView(const PageHtmlRecord& record, GraphicViewKestrin* view, int index,
    const QString& folder)
{
    BackgroundImage* background = view ? view->backgroundImage() : nullptr;
    if (!background || record.userSetBody())
        return record.bodyString();
    const bool gif = view->html().useGiffer();
    const QString name = QStringLiteral("background_%1.%2").arg(index + 1).arg(gif ? QStringLiteral("gif") : QStringLiteral("jpeg"));
    const std::optional<QString> path = safeChildPath(QDir(folder).filePath(gifsFolder), name);
    QString why;
    if (path)
        noteMadeFile(&madeFiles_, *path);
    // A background that can't be written does not fail the export: it is named in leftOut_ and the
    // BODY line is made with the same colors and no image. When it is written, page index 0 gets
    // gifs/background_1.gif or gifs/background_1.jpeg.
    if (!path || !TableData::outputImagePathUseGifferPRecord(background->dissolvedImage(), *path, gif, record, &why)) {
        leftOut_ << QStringLiteral("%1: %2").arg(name, why);
        return PageHtmlRecord::bodyStringForBGTextLinkAlinkVlinkImageURL(record.bgColor(), record.textColor(),
            record.linkColor(), record.alinkColor(), record.vlinkColor(), QString());
    }
    return PageHtmlRecord::bodyStringForBGTextLinkAlinkVlinkImageURL(record.bgColor(), record.textColor(),
        record.linkColor(), record.alinkColor(), record.vlinkColor(), gifsFolder + u'/' + name);
}

void HTMLExporter::outputHTMLHeader(const PageHtmlRecord& record, const QString& title, QString& stream,
    GraphicViewKestrin* view, int index, const QString& folder, bool readable)
{
    auto r = [&](const char* text) {
        if (readable)
            stream += QLatin1String(text);
    };
    // The contents page is known by its title alone. It has no view, so it takes the record's body
    // as it stands and, when that is empty, black text on white.
    const bool toc = title == QLatin1String(kTOCTitle);
    const QString body = toc ? record.bodyString() : bodyStringForView(record, view, index, folder);
    stream += QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 3.2//EN\">");
    r("\n\n");
    stream += QStringLiteral("<HTML>");
    r("\n");
    stream += QStringLiteral("<HEAD>");
    r("\n");
    stream += QStringLiteral("<TITLE>%1</TITLE>").arg(htmlEscaped(title));
    r("\n");
    stream += QStringLiteral("<META NAME=\"Generator\" CONTENT=\"Moldra 4.2 by Kestrin - %1\">").arg(makerSite);
    r("\n");
    if (const char* charset = encodingName(KNGetDefaultIntValue(QStringLiteral("HTMLEncoding")))) {
        stream += QStringLiteral("<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=%1\">")
                      .arg(QLatin1String(charset));
        r("\n");
    }
    stream += QStringLiteral("</HEAD>");
    r("\n");
    if (!body.isEmpty()) {
        stream += body;
    } else {
        QString text = QStringLiteral("#000000");
        if (!toc && view)
            text = colorStringFor(view->textColor());
        stream += QStringLiteral("<BODY BGCOLOR=\"%1\" TEXT=\"%2\">")
                      .arg(toc ? QStringLiteral("#ffffff") : colorStringFor(record.bgColor() ? &*record.bgColor() : nullptr), text);
    }
    r("\n\n");
    if (!record.header().isEmpty()) {
        r("\n");
        stream += record.header();
        r("\n\n");
    }
}

void HTMLExporter::outputHTMLFooter(const PageHtmlRecord& record, QString& stream, bool readable, bool logo)
{
    if (readable)
        stream += QStringLiteral("\n\n");
    // The record's own footer wins over both others. The logo form serves the one-file export and
    // the contents page, and its picture is one that checkAndCreatePaths writes into gifs; pages
    // in files of their own get the text line with the date as month/day/year.
    if (!record.footer().isEmpty()) {
        stream += record.footer();
    } else if (logo) {
        stream += QStringLiteral("<BR><CENTER><A HREF=\"%1\"> <IMG SRC=\"gifs/Created_With_Moldra.gif\" WIDTH=180 "
                                 "HEIGHT=47 BORDER=0></A></CENTER>")
                      .arg(makerHome);
    } else {
        const QDate today = QDate::currentDate();
        stream += QStringLiteral("<FONT size=1>Created by <A HREF=\"%1\"> Kestrin's Moldra</A> on %2/%3/%4</FONT>")
                      .arg(makerHome)
                      .arg(today.month())
                      .arg(today.day())
                      .arg(today.year());
    }
    stream += readable ? QStringLiteral("\n\n\n\n</BODY>\n</HTML>\n") : QStringLiteral("</BODY></HTML>\n");
}

void HTMLExporter::outputNavigationBar(int current, QString& stream, int total, bool top, bool withTOC, bool)
{
    if (!top)
        stream += QStringLiteral("<HR>\n");
    stream += barFont;
    if (withTOC)
        stream += QStringLiteral("<A HREF=\"%1\">TOC</A> | ").arg(QLatin1String(kTOCFileName));
    // current counts from 1 and is already in pageList_, so the page before it is at current - 2
    // there, and the next one is at current in pageNames_. For page 2 of 3 that is pageList_[0]
    // and pageNames_[2]. The next page is taken from pageNames_ because pageList_ holds just the
    // pages reached so far.
    if (current > 1 && current - 2 < int(pageList_.size()))
        stream += QStringLiteral("<A HREF=\"%1\">PREV</A> | ").arg(address(pageList_[size_t(current - 2)].href));
    else
        stream += QStringLiteral("PREV | ");
    if (total > current && current < int(pageNames_.size()))
        stream += QStringLiteral("<A HREF=\"%1\">NEXT</A>").arg(address(pageNames_[size_t(current)]));
    else
        stream += QStringLiteral("NEXT");
    stream += QStringLiteral("</FONT>\n<BR>\n");
    if (top)
        stream += QStringLiteral("<HR>\n");
}

void HTMLExporter::outputPageBar(QString& stream, int current, bool readable)
{
    stream += QStringLiteral("<CODE>");
    for (size_t i = 0; i < pageList_.size(); ++i) {
        const int number = int(i) + 1;
        // The current page is shown as a plain number without a link. The contents page passes 0,
        // which no page has, so there each number is a link.
        if (number == current)
            stream += QStringLiteral("[%1]").arg(number);
        else
            stream += QStringLiteral("[<A HREF=\"%1\">%2</A>]").arg(address(pageList_[i].href)).arg(number);
    }
    stream += QStringLiteral("</CODE><HR>");
    if (readable)
        stream += u'\n';
}

// Once stopped_ is set, each later call answers false at once without drawing. Between turns the
// answer is true, and fraction is then not shown.
bool HTMLExporter::keepGoingAt(float fraction)
{
    // The window is drawn at each turn: a turn every graphic would cost more
    // than the pictures; one every 50 ms keeps Stop at hand.
    if (stopped_ || (lastTurn_.isValid() && lastTurn_.elapsed() < kTurnMs))
        return !stopped_;
    lastTurn_.start();
    // A Stop handled in this turn counts at once.
    if (monitor_ && (!monitor_->percentageDone(fraction) || monitor_->userCanceled()))
        stopped_ = true;
    return !stopped_;
}

bool HTMLExporter::outputView(GraphicViewKestrin& view, int index, QString& stream, const QString& folder,
    const PageHtmlRecord& record, bool readable, float from, float to)
{
    // An empty page is a success that adds nothing to the stream; leaving here also keeps the
    // division by the graphic count below from meeting zero.
    if (view.glist().empty())
        return true;
    const bool centre = record.centerTable();
    view.deselectAll(nullptr);
    TableInfo table;
    // Stop is answered between graphics: a page of many takes long.
    const float step = (to - from) / float(view.glist().size());
    // Counts the calls of the callback, so that the progress moves in even steps across the page's
    // share: between 0.25 and 0.5 with 5 graphics the step is 0.05 and the calls pass 0.25, 0.30,
    // 0.35 and so on.
    int done = 0;
    TextGraphicsToHTML texts;
    // target points at locals of this method, among them done and texts, so it must not be used
    // after the method returns. leftOut_, copied_ and madeFiles_ are members and gather over all
    // pages.
    CellExport target { folder, &document_, index, &leftOut_,
        [this, from, step, &done] { return keepGoingAt(from + step * float(done++)); }, imageWrites_.get(),
        &texts, &copied_, &madeFiles_ };
    if (!table.layOutViewWritingImages(view, target, record))
        return false;
    if (readable)
        stream += QStringLiteral("\n\n");
    if (centre) {
        stream += QStringLiteral("<TABLE WIDTH=\"100%\" BORDER=0><TR ALIGN=\"CENTER\"><TD>");
        if (readable)
            stream += QStringLiteral("\n\n");
    }
    table.outputToStreamReadable(stream, readable, emptyCells_);
    if (readable)
        stream += u'\n';
    if (centre) {
        stream += QStringLiteral("</TD></TR></TABLE>");
        if (readable)
            stream += QStringLiteral("\n\n");
    }
    return true;
}

// --- The two styles -----------------------------------------------------------------

void HTMLExporter::beginImageWrites()
{
    // Three threads keep up with the pictures drawn here; the few files
    // waiting for them bound the memory in hand to a handful of pictures.
    BackgroundFileWrites::Settings settings;
    settings.threads = 3;
    settings.waiting = 6;
    settings.goOnAfterFailures = true;
    settings.folderOfFiles = true;
    // Each file's write to the disk is left to the flush at the end. Begun
    // as each was written, the flush waited less (15-45 ms against 45-120 at
    // load 10-12), but the writing threads, which set the export's pace,
    // spent a call and a device request on every file: the whole export
    // took longer in most runs.
    imageWrites_ = std::make_unique<BackgroundFileWrites>(settings);
}

// With keep, the writer is told to finish the pictures it holds; without it they are dropped. The
// writer is released in both cases, so a second call does nothing, and the exports can call this
// with false at their end even after finishWrites.
void HTMLExporter::endImageWrites(bool keep)
{
    if (!imageWrites_)
        return;
    if (keep)
        imageWrites_->finish();
    else
        imageWrites_->drop();
    imageWrites_.reset();
}

bool HTMLExporter::finishWrites(const QString& folder)
{
    // The order matters: the picture writers must be done before the folder is finished, or files
    // written later would miss the flush.
    endImageWrites(true);
    if (const int failure = FolderOfFilesWrite::finish(folder))
        return fail(folder, systemErrorText(failure));
    return true;
}

bool HTMLExporter::htmlOnAPage(const QString& folder, bool readable)
{
    PagesAsAnchors anchors;
    FolderOfFilesWrite writes;
    beginImageWrites();
    const int count = document_.numberPages();
    const QString title = HTMLRecord::titleForCountNameDoc(-1, document_.docName(), &document_);
    const QString file = pageFileNames({ title }).front();
    if (!checkAndCreatePaths(folder)) {
        takeBackWhatWasMade();
        return false;
    }
    QString stream;
    stream.reserve(4000);
    const std::shared_ptr<PageHtmlRecord> record = document_.pageHtmlManager()->masterRecord();
    // Each page gets an equal share of the progress, less 0.1 at its end: 4 pages end at 0.15,
    // 0.40, 0.65 and 0.90. A single page gets half, and so ends at 0.4, before the 0.9 that
    // follows the loop.
    const float step = count == 1 ? 0.5f : 1.0f / float(count);
    monitor_ = TimeMonitor::new_();
    monitor_->setWindowTitle(QStringLiteral("HTML Output"));
    monitor_->beginTiming(nullptr);
    monitor_->setTitle(QStringLiteral("Rendering Page %1...").arg(1));
    bool going = monitor_->percentageDone(step);
    // The head and foot come from the master record, but the header is given page 0's view, so the
    // one BODY line can carry the first page's background image.
    outputHTMLHeader(*record, title, stream, pageOf(document_, 0), 0, folder, readable);
    for (int i = 0; going && i < count; ++i) {
        monitor_->setTitle(QStringLiteral("Rendering Page %1...").arg(i + 1));
        stream += QStringLiteral("<A NAME=\"page_%1\"></A>").arg(i + 1);
        // Each page's table as its own record lays it out; the file's head
        // and foot are the document's.
        if (GraphicViewKestrin* view = pageOf(document_, i))
            going = outputView(*view, i, stream, folder, *document_.pageHtmlManager()->recordForView(view), readable,
                step * float(i), step * float(i + 1));
        stream += QStringLiteral("<BR><HR><BR>");
        going = going && monitor_->percentageDone(step * float(i + 1) - 0.1f) && !monitor_->userCanceled();
    }
    // A Stop handled in a turn counts at once, also in the last.
    going = going && monitor_->percentageDone(0.9f) && !monitor_->userCanceled();
    if (going) {
        monitor_->setTitle(QStringLiteral("Opening HTML..."));
        outputHTMLFooter(*record, stream, readable, true);
        // fileToOpen_ is set only when both steps succeed, so a stopped or failed export names no
        // file to open.
        if (writeToFile(file, stream) && finishWrites(folder))
            fileToOpen_ = QDir(folder).filePath(file);
    }
    stopped_ = !going;
    // Does nothing after finishWrites; after a Stop or a failed page write it drops the waiting
    // pictures. It comes before the take-back, so that no waiting picture is written after its
    // file was removed. A failure takes back the files made, while a Stop leaves those already
    // written.
    endImageWrites(false);
    if (!failure_.isEmpty())
        takeBackWhatWasMade();
    monitor_->endTiming(nullptr);
    return going && failure_.isEmpty();
}

void HTMLExporter::addKeyTitle(const QString& title, int index, const QString& folder)
{
    const QString href = pageNames_[size_t(index)];
    if (pageList_.empty()) {
        // The index: a link to the first page, unless something has the
        // name. A link an export made (to a page's file beside it) is the
        // export's own: it leads to the first page as it is named now.
        const QString indexPath = QDir(folder).filePath(QStringLiteral("index.html"));
        const QByteArray encodedPath = QFile::encodeName(indexPath);
        struct stat info {};
        bool free = ::lstat(encodedPath.constData(), &info) != 0;
        // Only a link whose target passes isExportsIndexTarget gives way: one to Home.html is
        // replaced, while one to ../Home.html, and an index.html that is a real file, stay. The
        // old target is kept so that takeBackIndexLink can make the link again.
        if (!free && S_ISLNK(info.st_mode)) {
            const QByteArray target = readLinkTarget(encodedPath);
            if (isExportsIndexTarget(target) && ::unlink(encodedPath.constData()) == 0) {
                indexLinkReplaced_ = target;
                free = true;
            }
        }
        if (free) {
            // The link holds the bare file name, so it still works when the whole folder is moved.
            // A failure is noted in leftOut_ and does not end the export.
            if (::symlink(QFile::encodeName(href).constData(), encodedPath.constData()) == 0)
                indexLinkMade_ = indexPath;
            else
                leftOut_ << QStringLiteral("index.html: %1").arg(systemErrorText(errno));
        }
    }
    pageList_.push_back(PageEntry { href, title });
}

void HTMLExporter::takeBackIndexLink()
{
    // Empty when this export made no link, or when the link was taken back already; an index.html
    // that was not made here is left alone.
    if (indexLinkMade_.isEmpty())
        return;
    const QByteArray encoded = QFile::encodeName(indexLinkMade_);
    ::unlink(encoded.constData());
    if (!indexLinkReplaced_.isEmpty())
        (void)::symlink(indexLinkReplaced_.constData(), encoded.constData());
    indexLinkMade_.clear();
}

void HTMLExporter::takeBackWhatWasMade()
{
    for (const QString& file : std::as_const(madeFiles_)) {
        struct stat info {};
        const QByteArray encoded = QFile::encodeName(file);
        // Only regular files are removed: a link or folder that has a noted name by now stays.
        if (::lstat(encoded.constData(), &info) == 0 && S_ISREG(info.st_mode))
            ::unlink(encoded.constData());
    }
    madeFiles_.clear();
    // The link goes before the folders, since rmdir removes only an empty folder; for the same
    // reason gifs is tried before the folder that holds it.
    takeBackIndexLink();
    // The folders only when nothing else came into them.
    for (const QString& folder : { madeGifsFolder_, madeFolder_ })
        if (!folder.isEmpty())
            ::rmdir(QFile::encodeName(folder).constData());
}

bool HTMLExporter::htmlOnMultiPages(const QString& folder, bool readable)
{
    const int count = document_.numberPages();
    // A document of one page goes the one-file way, and so gets no contents page, navigation bar
    // or index link.
    if (count == 1)
        return htmlOnAPage(folder, readable);
    FolderOfFilesWrite writes;
    beginImageWrites();
    if (!checkAndCreatePaths(folder)) {
        takeBackWhatWasMade();
        return false;
    }
    std::vector<QString> titles;
    for (int i = 0; i < count; ++i)
        titles.push_back(HTMLRecord::titleForCountNameDoc(i, document_.docName(), &document_));
    // All file names are settled before the first page is written, because page 1 already needs
    // the name of page 2 for its NEXT link.
    pageNames_ = pageFileNames(titles);
    PageHtmlManager* manager = document_.pageHtmlManager();
    const std::shared_ptr<PageHtmlRecord> master = manager->masterRecord();
    const float step = 1.0f / float(count);
    // The contents' thumbnails are read as their pages are written, so that
    // the writing threads paint each while the next page's cells are drawn;
    // they are settled, and what they left out named, with the contents.
    const bool withThumbnails = !master->noTOC() && master->textTOC() != 1;
    // The empty member is the callback through which outputView answers Stop; none is given here,
    // and buildTOC asks once after the thumbnails are settled.
    CellsBeingWritten thumbnails(
        CellExport { folder, &document_, 0, &leftOut_, {}, imageWrites_.get(), nullptr, nullptr, &madeFiles_ });
    monitor_ = TimeMonitor::new_();
    monitor_->setWindowTitle(QStringLiteral("HTML Output"));
    monitor_->beginTiming(nullptr);
    monitor_->setTitle(QStringLiteral("Rendering Page %1...").arg(1));
    bool going = monitor_->percentageDone(step / 3);
    // failure_ is tested here because the result of writeToFile below is not used: a page that
    // can't be written ends the loop before the next one.
    for (int i = 0; going && failure_.isEmpty() && i < count; ++i) {
        GraphicViewKestrin* view = pageOf(document_, i);
        const std::shared_ptr<PageHtmlRecord> record = manager->recordForView(view);
        monitor_->setTitle(QStringLiteral("Rendering Page %1...").arg(i + 1));
        // Must come before the navigation bars: it adds this page to pageList_, whose size then is
        // the page's number.
        addKeyTitle(titles[size_t(i)], i, folder);
        const QString prefix = record->pageTitlePrefix();
        const QString fullTitle = prefix.isEmpty() ? titles[size_t(i)] : prefix + u' ' + titles[size_t(i)];
        QString stream;
        stream.reserve(4000);
        outputHTMLHeader(*record, fullTitle, stream, view, i, folder, readable);
        if (record->useNavigationBar())
            outputNavigationBar(int(pageList_.size()), stream, count, true, !master->noTOC(), readable);
        // The break leaves going true, so the test after the loop also looks at stopped_ and
        // failure_.
        if (view && !outputView(*view, i, stream, folder, *record, readable, step * float(i), step * float(i + 1)))
            break;
        if (record->useNavigationBarBelow())
            outputNavigationBar(int(pageList_.size()), stream, count, false, !master->noTOC(), readable);
        outputHTMLFooter(*record, stream, readable, false);
        writeToFile(pageNames_[size_t(i)], stream);
        if (withThumbnails) {
            // Adds one entry per page, as buildTOC reads thumbnail i for page i; a page skipped
            // here would shift those after it. The lambda gets its own copy of the target, in
            // which it sets the page index.
            thumbnails.add([&](CellExport target) {
                target.pageIndex = i;
                return TableData::initForGraphicViewInHrefNumberPRecord(view, target, pageList_[size_t(i)].href,
                    i + 1, *master);
            });
        }
        going = monitor_->percentageDone(step * float(i + 1) - 0.1f) && !monitor_->userCanceled();
    }
    going = going && !stopped_ && failure_.isEmpty() && monitor_->percentageDone(0.85f) && !monitor_->userCanceled();
    if (going) {
        if (master->noTOC()) {
            if (finishWrites(folder))
                fileToOpen_ = QDir(folder).filePath(pageNames_.front());
        } else {
            monitor_->setTitle(QStringLiteral("Creating TOC..."));
            if (buildTOC(folder, *master, readable, thumbnails) && finishWrites(folder))
                fileToOpen_ = QDir(folder).filePath(QLatin1String(kTOCFileName));
            // buildTOC answers false both for a Stop and for a failure; going is cleared only for
            // the Stop, and failure_ carries the other.
            going = !stopped_;
            if (!going)
                fileToOpen_.clear();
        }
    }
    // Ends true only for a Stop without a failure, so a failed export is not taken for one the
    // user stopped.
    stopped_ = failure_.isEmpty() && !going;
    endImageWrites(false);
    // Stopped or failed: the index link made for the first page goes, as
    // that page may never have been written; a failure takes back all the
    // export made.
    if (!failure_.isEmpty())
        takeBackWhatWasMade();
    else if (!going)
        takeBackIndexLink();
    monitor_->endTiming(nullptr);
    return going && failure_.isEmpty();
}

bool HTMLExporter::buildTOC(const QString& folder, const PageHtmlRecord& master, bool readable,
    CellsBeingWritten& thumbnailsRead)
{
    auto r = [&](QString& stream, const char* text) {
        if (readable)
            stream += QLatin1String(text);
    };
    QString stream;
    outputHTMLHeader(master, QLatin1String(kTOCTitle), stream, nullptr, 0, folder, readable);
    stream += QStringLiteral("<CENTER><FONT size=\"5\" FACE=\"HELVETICA, ARIAL, abode helvetica\">%1: Table of "
                             "Contents</FONT></CENTER><HR><P>")
                  .arg(htmlEscaped(removeUnderscores(HTMLRecord::titleForCountNameDoc(-1, document_.docName(), &document_))));
    r(stream, "\n\n");
    const int entries = int(pageList_.size());
    if (master.textTOC() == 1) {
        stream += QStringLiteral("<UL>");
        r(stream, "\n");
        for (const PageEntry& entry : pageList_) {
            stream += QStringLiteral("<LI><A HREF=\"%1\">%2</A>").arg(address(entry.href), htmlEscaped(entry.title));
            r(stream, "\n");
        }
        stream += QStringLiteral("</UL><P>");
        r(stream, "\n");
    } else {
        // The contents name the thumbnails written.
        const std::vector<std::shared_ptr<TableData>> thumbnails = thumbnailsRead.settle();
        stream += QStringLiteral("<CENTER><TABLE BORDER=0>");
        for (int i = 0; i < entries; ++i) {
            const PageEntry& entry = pageList_[size_t(i)];
            const bool last = i == entries - 1;
            const std::shared_ptr<TableData>& thumbnail = thumbnails[size_t(i)];
            // Three entries go to a row. When the last entry would start a row, an empty cell goes
            // before it and puts it in the middle column: with 4 pages, the second row is an empty
            // cell and then page 4. With 5, pages 4 and 5 take the first two columns.
            if (i % 3 == 0) {
                stream += QStringLiteral("<TR>");
                r(stream, "\n");
                if (last)
                    stream += QStringLiteral("<TD></TD>");
            }
            stream += QStringLiteral("<TD ALIGN=CENTER VALIGN=TOP><A HREF=\"%1\">%2</A><BR>%3</TD>")
                          .arg(address(entry.href), htmlEscaped(entry.title), thumbnail ? thumbnail->htmlCode() : QString());
            r(stream, "\n");
            if (i % 3 == 2 || last) {
                r(stream, "\n");
                stream += QStringLiteral("</TR><TR><TD> <TD> <TD> </TR>");
                r(stream, "\n");
            }
        }
        stream += readable ? QStringLiteral("</TABLE></CENTER>\n\n<BR><HR>\n") : QStringLiteral("</TABLE></CENTER><BR><HR>");
    }
    outputPageBar(stream, 0, readable);
    outputHTMLFooter(master, stream, readable, true);
    // Stop pressed while the thumbnails were made ends the export here,
    // without contents: the window has its turn whatever the time since the
    // last.
    lastTurn_.invalidate();
    if (!keepGoingAt(0.95f))
        return false;
    return writeToFile(QLatin1String(kTOCFileName), stream);
}

} // namespace moldra
