/*
 * Turns the pages of a PrintView into one PostScript job and delivers it to a file or to the
 * spooler's standard input. runOperation drives it: the panel may change the operation's own copy
 * of the settings, postScriptJob builds the whole job in memory, and only a complete job is
 * written or spooled. The spooler is either waited for, or left to a self-deleting object that
 * reports a later failure through a callback. The spooler's program name is shared by all
 * operations and guarded by a mutex.
 */
#include "platform/print_operation.h"

#include "platform/files.h"
#include "platform/print_panel.h"
#include "platform/process_runner.h"
#include "platform/ps_context.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <exception>

namespace moldra {

// Makes text fit for one structure comment line. Line breaks and other control characters become
// spaces, so a title cannot begin a line of its own; bytes from 0x80 up, which form the other
// UTF-8 characters, pass unchanged.
QByteArray dscCommentText(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    for (char& c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f)
            c = ' ';
    }
    constexpr qsizetype longest = 200;
    if (bytes.size() > longest) {
        // Cut where a character starts: never inside one (a byte 10xxxxxx
        // continues the character before it).
        qsizetype cut = longest;
        // With 199 ASCII bytes followed by a two-byte character, byte 200 is a continuation, so
        // the cut moves to 199 and the character is dropped whole.
        while (cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80)
            --cut;
        bytes.truncate(cut);
    }
    return bytes;
}

namespace {

const QString defaultSpooler = QStringLiteral("lp");

QMutex& spoolerMutex()
{
    static QMutex mutex;
    return mutex;
}

QString& spoolerSetting()
{
    static QString program;
    return program;
}

// The spooler may wait for a printer queue to answer, but never forever.
constexpr int spoolerTimeoutMs = 120000;

bool isFinite(float v) { return std::isfinite(v); }

// Empty text stays empty, so a hook that draws nothing adds no blank line to the job.
void endLine(QByteArray& text)
{
    if (!text.isEmpty() && !text.endsWith('\n'))
        text += '\n';
}

// What a context received, ending in a line break so that the next
// structure comment starts a line of its own.
QByteArray taken(PSTextContext& context)
{
    QByteArray text = context.takeText();
    endLine(text);
    return text;
}

// The same page in two coordinate systems: rect in the view's own units before scaling, sheet in
// points from the lower left corner of the paper.
struct PlacedPage {
    Rect rect;  // of the view
    Rect sheet; // where it lands on the sheet
};

} // namespace

// --- PrintView -------------------------------------------------------------------

PrintView::~PrintView() = default;

// The hooks do nothing by default, so a view overrides just those it has something to add to.
void PrintView::endHeaderComments(PSContext&) { }
void PrintView::endPrologue(PSContext&) { }
void PrintView::beginTrailer(PSContext&) { }
void PrintView::drawSheetBorderWithSize(Size, PSContext&) { }
void PrintView::beginDocument() { }
void PrintView::endDocument() { }

// --- PrintOperation --------------------------------------------------------------

std::unique_ptr<PrintOperation> PrintOperation::printOperationWithViewPrintInfo(PrintView& view, const PrintInfo& info)
{
    return std::make_unique<PrintOperation>(view, info);
}

// The view is kept by pointer and must outlive the operation. The settings are copied, so what the
// print panel changes does not reach the caller's object.
PrintOperation::PrintOperation(PrintView& view, const PrintInfo& info)
    : view_(&view)
    , info_(std::make_shared<PrintInfo>(info))
{
}

PrintOperation::~PrintOperation() = default;

// An explicit title wins, then the file name of the save path, then "Untitled". A save path ending
// in a slash has no file name and gives an empty title.
QString PrintOperation::jobTitle() const
{
    if (!title_.isEmpty())
        return title_;
    if (!info_->savePath().isEmpty())
        return QFileInfo(info_->savePath()).fileName();
    return QStringLiteral("Untitled");
}

// Returns a copy made under the lock, so another thread may change the setting meanwhile. An empty
// setting means the default, which is also how to return to it.
QString PrintOperation::spoolerProgram()
{
    QMutexLocker lock(&spoolerMutex());
    return spoolerSetting().isEmpty() ? defaultSpooler : spoolerSetting();
}

void PrintOperation::setSpoolerProgram(const QString& program)
{
    QMutexLocker lock(&spoolerMutex());
    spoolerSetting() = program;
}

// Checks the settings, measures and places the pages, draws them, and assembles the job last. Any
// failure answers nullopt, with the reason in error when that is given, and the partial text is
// discarded. It does not call beginDocument or endDocument; runOperation puts them around it.
std::optional<QByteArray> PrintOperation::postScriptJob(QString* error)
{
    auto fail = [error](const QString& why) -> std::optional<QByteArray> {
        if (error)
            *error = why;
        return std::nullopt;
    };

    const PrintInfo& info = *info_;
    const float scale = info.scalingFactor();
    if (!isFinite(scale) || scale <= 0)
        return fail(QStringLiteral("The print scale must be a positive number."));
    const float left = info.leftMargin(), right = info.rightMargin();
    const float top = info.topMargin(), bottom = info.bottomMargin();
    if (!isFinite(left) || !isFinite(right) || !isFinite(top) || !isFinite(bottom))
        return fail(QStringLiteral("The print margins are not numbers."));

    const int pages = view_->pageCount();
    if (pages < 1)
        return fail(QStringLiteral("There is nothing to print."));
    // The settings' page range, within the view's pages.
    const int firstPage = std::clamp(info.firstPage() > 0 ? info.firstPage() : 1, 1, pages);
    // Zero means up to the last page, and an end before the start is raised to it: of ten pages, 3
    // to 0 prints 3 to 10, and 5 to 2 prints page 5 alone. Because firstPage is already within 1
    // to pages, the clamp's bounds are in order and count below is at least 1.
    const int lastPage = std::clamp(info.lastPage() > 0 ? info.lastPage() : pages, firstPage, pages);
    if (info.firstPage() > pages)
        return fail(QStringLiteral("The document has no page %1.").arg(info.firstPage()));
    const int count = lastPage - firstPage + 1;

    std::vector<Rect> rects;
    rects.reserve(std::size_t(count));
    for (int page = firstPage; page <= lastPage; ++page) {
        const Rect r = view_->rectForPage(page);
        if (!isFinite(r.origin.x) || !isFinite(r.origin.y) || !isFinite(r.size.width) || !isFinite(r.size.height)
            || r.size.width <= 0 || r.size.height <= 0)
            return fail(QStringLiteral("Page %1 has no area to print.").arg(page));
        rects.push_back(r);
    }

    // Settings read from an old archive may carry no paper: the first page
    // with its margins then is the paper.
    Size paper = info.paperSize();
    // A first page of 468 x 612 at scale 1, with margins of 72 at the sides and 90 above and
    // below, gives paper of 612 x 792.
    if (!info.hasPaperSize())
        paper = Size(rects.front().size.width * scale + left + right, rects.front().size.height * scale + top + bottom);
    if (!isFinite(paper.width) || !isFinite(paper.height) || paper.width <= 0 || paper.height <= 0)
        return fail(QStringLiteral("The paper has no size."));

    // Each page's rectangle hangs from the top-left corner of the area
    // inside the margins.
    std::vector<PlacedPage> placed;
    placed.reserve(rects.size());
    Rect marks;
    for (const Rect& r : rects) {
        const float w = r.size.width * scale, h = r.size.height * scale;
        // PostScript's y axis points up, so the top margin and the scaled height are taken off the
        // paper height. On 792 point paper with a top margin of 90, a page 612 high lands at y =
        // 90; at scale 0.5 it is 306 high and lands at 396.
        const Rect sheet(left, paper.height - top - h, w, h);
        placed.push_back({ r, sheet });
        marks = unionRect(marks, sheet);
    }
    // Pages may reach beyond the sheet, and the bounding box should cover only marks that can
    // appear on it.
    const Rect onPaper = intersectionRect(marks, Rect(0, 0, paper.width, paper.height));

    // All hooks and pages write into this one context. Its text has to be taken after each call,
    // or it would end up in the next section of the job.
    PSTextContext context;
    PSContextScope scope(context);
    QByteArray job;

    try {
        // The prologue before the pages: what it defines (the procedure set,
        // the patterns every page shares) is then defined for each page, and
        // a page defines only what the prologue lacks, inside its own
        // save and restore.
        view_->endPrologue(context);
        const QByteArray prologText = taken(context);
        // Then the pages: the header states what they need, and a page the
        // view abandons must leave nothing behind.
        QByteArray pagesText;
        for (int i = 0; i < count; ++i) {
            const PlacedPage& p = placed[std::size_t(i)];
            const int number = firstPage + i;
            // The first number is the page's label in the document, the second its place in this
            // job: printing pages 3 to 5 gives "3 1", "4 2" and "5 3".
            pagesText += "%%Page: " + ps::formatInteger(number) + ' ' + ps::formatInteger(i + 1) + '\n';
            pagesText += "%%BeginPageSetup\n/pagesave$ save def\n%%EndPageSetup\ngsave\n";
            // PostScript applies the last transformation first: a point is moved by the
            // rectangle's origin, scaled, then moved to its place on the sheet. With a rectangle
            // at (0, 1224), scale 0.5 and a sheet place of (72, 396), the point (0, 1224) becomes
            // (0, 0) and lands at (72, 396).
            pagesText += PSSequence()
                         .real(p.sheet.origin.x)
                         .real(p.sheet.origin.y)
                         .op("translate")
                         .real(scale)
                         .real(scale)
                         .op("scale")
                         .real(-p.rect.origin.x)
                         .real(-p.rect.origin.y)
                         .op("translate")
                         .text();
            // The clip follows the transformations, so it is given in the view's coordinates, the
            // same ones drawPage draws in.
            pagesText += PSSequence()
                         .real(p.rect.origin.x)
                         .real(p.rect.origin.y)
                         .real(p.rect.size.width)
                         .real(p.rect.size.height)
                         .op("rectclip")
                         .text();
            QString why;
            if (!view_->drawPage(number, p.rect, context, &why))
                return fail(why.isEmpty() ? QStringLiteral("Page %1 could not be printed.").arg(number) : why);
            pagesText += taken(context);
            pagesText += "grestore\n";
            // The grestore before this has undone the page's scaling and clip, so the border is
            // drawn in points over the whole sheet.
            view_->drawSheetBorderWithSize(paper, context);
            pagesText += taken(context);
            // Restoring frees what the page defined but leaves its marks, so showpage can still
            // print them afterwards.
            pagesText += "pagesave$ restore\nshowpage\n";
        }

        const QString creator = QCoreApplication::instance() ? QCoreApplication::applicationName() : QString();
        const QString date = creationDate_.isNull()
            ? QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
            : creationDate_;
        // The name goes into the job bare, in a comment and in the feature line, without passing
        // through dscCommentText; one that fails the check is replaced by "Custom".
        const QByteArray paperName = ps::isSafeName(info.paperName().toUtf8()) ? info.paperName().toUtf8()
                                                                                : QByteArray("Custom");
        const QByteArray width = ps::formatReal(paper.width), height = ps::formatReal(paper.height);

        // The header is put together after the pages are drawn, so the hooks run in another order
        // than their text appears: endPrologue, the pages, endHeaderComments, beginTrailer.
        job += "%!PS-Adobe-3.0\n";
        job += "%%Title: " + dscCommentText(jobTitle()) + '\n';
        job += "%%Creator: " + dscCommentText(creator) + '\n';
        job += "%%CreationDate: " + dscCommentText(date) + '\n';
        job += "%%Pages: " + ps::formatInteger(count) + '\n';
        // The comment takes whole numbers for the lower left and upper right corners, hence the
        // edges instead of origin and size.
        const Rect box = integralRect(onPaper);
        job += "%%BoundingBox: " + ps::formatInteger(std::lround(box.minX())) + ' '
            + ps::formatInteger(std::lround(box.minY())) + ' ' + ps::formatInteger(std::lround(box.maxX())) + ' '
            + ps::formatInteger(std::lround(box.maxY())) + '\n';
        job += "%%DocumentMedia: " + paperName + ' ' + width + ' ' + height + " 0 () ()\n";
        job += info.orientation() == PrintInfo::Orientation::Landscape ? "%%Orientation: Landscape\n"
                                                                        : "%%Orientation: Portrait\n";
        job += "%%PageOrder: Ascend\n";
        job += "%%EndComments\n";
        view_->endHeaderComments(context);
        job += taken(context);

        job += "%%BeginProlog\n";
        job += prologText;
        job += "%%EndProlog\n";

        // A printer that cannot take the paper size prints on its own paper
        // rather than failing the job.
        job += "%%BeginSetup\n[{\n%%BeginFeature: *PageSize " + paperName + "\n<< /PageSize [" + width + ' ' + height
            + "] >> setpagedevice\n%%EndFeature\n} stopped cleartomark\n";
        // A file carries its copies; the spooler is told them itself.
        if (info.copies() > 1 && info.jobDisposition() == PrintInfo::JobDisposition::Save)
            job += "[{\n%%BeginFeature: *NumCopies " + ps::formatInteger(info.copies()) + "\n<< /NumCopies "
                + ps::formatInteger(info.copies()) + " >> setpagedevice\n%%EndFeature\n} stopped cleartomark\n";
        job += "%%EndSetup\n";

        job += pagesText;

        job += "%%Trailer\n";
        view_->beginTrailer(context);
        job += taken(context);
        job += "%%EOF\n";
    } catch (const std::exception& e) {
        return fail(QStringLiteral("Printing failed: %1").arg(QString::fromUtf8(e.what())));
    }
    return job;
}

// Answers true once the file is written or the spooler has taken the job. On false, either
// cancelled_ is set or error_ holds the reason; both are reset first, so an operation can be run
// again.
bool PrintOperation::runOperation()
{
    error_.clear();
    cancelled_ = false;
    // The panel is shared by all operations, so the folder is set on each run and one left by an
    // earlier document does not linger.
    PrintPanel::shared().setDocumentFolder(documentFolder_);
    if (showsPanel_ && PrintPanel::shared().runModalWithPrintInfo(*info_) != PanelOKButton) {
        cancelled_ = true;
        return false;
    }
    const PrintInfo& info = *info_;
    // Tested after the panel, which may have changed the destination, and before any page is drawn
    // for nothing.
    if (info.jobDisposition() == PrintInfo::JobDisposition::Save && info.savePath().isEmpty()) {
        error_ = QStringLiteral("No file was given to print to.");
        return false;
    }
    QString why;
    std::optional<QByteArray> job;
    {
        // The destructor calls endDocument on every way out, an exception included, and the block
        // closes before the job is written or spooled.
        struct DocumentScope {
            PrintView& view;
            explicit DocumentScope(PrintView& v) : view(v) { view.beginDocument(); }
            ~DocumentScope() { view.endDocument(); }
        } scope(*view_);
        job = postScriptJob(&why);
    }
    if (!job) {
        error_ = why;
        return false;
    }
    if (info.jobDisposition() == PrintInfo::JobDisposition::Save) {
        if (!writeFileAtomically(info.savePath(), *job, &why)) {
            error_ = QStringLiteral("Could not write %1: %2").arg(info.savePath(), why);
            return false;
        }
        return true;
    }
    // In the background, true means that the spooler was started and given the job. Whatever goes
    // wrong after that arrives through backgroundFailure_, not through error_.
    if (backgroundFailure_)
        return spoolInBackground(*job);
    return spool(*job);
}

// A job titled Report for printer office in 3 copies gives -t Report -d office -n 3. Options at
// their defaults are left out.
QStringList PrintOperation::spoolerArguments() const
{
    QStringList arguments;
    // The title is one argument after -t, never read as options.
    const QString title = QString::fromUtf8(dscCommentText(jobTitle()));
    if (!title.isEmpty())
        arguments << QStringLiteral("-t") << title;
    if (!info_->printerName().isEmpty())
        arguments << QStringLiteral("-d") << info_->printerName();
    if (info_->copies() > 1)
        arguments << QStringLiteral("-n") << QString::number(info_->copies());
    return arguments;
}

namespace {

// The spooler of a job handed over in the background: it reports how the
// spooler ended and then goes.
class BackgroundSpool : public QObject {
public:
    // The application object is the parent, so a spooler still waiting at exit is destroyed with
    // it. The finished signal and the timer need a running event loop.
    BackgroundSpool(QString program, std::function<void(const QString&)> report)
        : QObject(QCoreApplication::instance())
        , program_(std::move(program))
        , report_(std::move(report))
    {
        process_.setProcessChannelMode(QProcess::SeparateChannels);
        QObject::connect(&process_, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
            finished(code, status);
        });
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] {
            // The flag is set before the kill, since killing also ends in finished(), which must
            // tell a timeout from a crash.
            timedOut_ = true;
            process_.kill();
        });
    }

    // Waits up to five seconds for the program to start, but not for it to end. On false, error is
    // filled in and the caller still owns the object; on true it deletes itself later.
    bool start(const QStringList& arguments, const QByteArray& job, QString* error)
    {
        QString path = program_;
        // A bare name is looked up in the search path; a name with a slash is used as it stands.
        if (!path.contains(QLatin1Char('/')))
            path = QStandardPaths::findExecutable(program_);
        if (!path.isEmpty())
            process_.start(path, arguments);
        if (path.isEmpty() || !process_.waitForStarted(5000)) {
            *error = QStringLiteral("The print spooler \"%1\" could not be started (%2). Is CUPS installed?")
                         .arg(program_, path.isEmpty() ? QStringLiteral("not found") : process_.errorString());
            return false;
        }
        // The data is buffered and sent from the event loop. Closing the channel takes effect once
        // all of it is written, which gives the spooler its end of input.
        process_.write(job);
        process_.closeWriteChannel();
        timer_.start(spoolerTimeoutMs);
        return true;
    }

private:
    void finished(int code, QProcess::ExitStatus status)
    {
        timer_.stop();
        QString error;
        // A killed process does not exit normally either, so the timeout has to be tested first.
        if (timedOut_)
            error = QStringLiteral("The print spooler \"%1\" did not answer in time.").arg(program_);
        else if (status != QProcess::NormalExit)
            error = QStringLiteral("The print spooler \"%1\" ended abnormally.").arg(program_);
        else if (code != 0) {
            const QString said = QString::fromLocal8Bit(process_.readAllStandardError()).trimmed();
            error = QStringLiteral("The print spooler \"%1\" refused the job (status %2)%3")
                        .arg(program_)
                        .arg(code)
                        .arg(said.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + said);
        }
        if (!error.isEmpty() && report_)
            report_(error);
        // The call comes from inside a signal of process_, a member of this object, so deleting at
        // once would destroy the process while it is still emitting.
        deleteLater();
    }

    QString program_;
    std::function<void(const QString&)> report_;
    QProcess process_;
    QTimer timer_;
    bool timedOut_ = false;
};

} // namespace

bool PrintOperation::spoolInBackground(const QByteArray& job)
{
    auto* spooler = new BackgroundSpool(spoolerProgram(), backgroundFailure_);
    // After a successful start the pointer is let go, as the spooler then owns itself; after a
    // failed one finished() is not relied on, and it is deleted here.
    if (!spooler->start(spoolerArguments(), job, &error_)) {
        delete spooler;
        return false;
    }
    return true;
}

// Blocks until the spooler ends or the time limit passes, and leaves the reason for a failure in
// error_.
bool PrintOperation::spool(const QByteArray& job)
{
    const QString program = spoolerProgram();
    ProcessRequest request(program);
    // The job comes on standard input: no file name, and no temporary file.
    request.arguments = spoolerArguments();
    request.inputData = job;
    request.timeoutMs = spoolerTimeoutMs;
    const ProcessResult result = runProcess(request);
    if (result.succeeded())
        return true;
    // The exit code says something only about a spooler that started and ended by itself, so the
    // other cases are ruled out first. What it wrote to standard error, if anything, completes the
    // message.
    if (!result.started)
        error_ = QStringLiteral("The print spooler \"%1\" could not be started (%2). Is CUPS installed?")
                     .arg(program, result.errorText);
    else if (result.timedOut)
        error_ = QStringLiteral("The print spooler \"%1\" did not answer in time.").arg(program);
    else if (result.crashed)
        error_ = QStringLiteral("The print spooler \"%1\" ended abnormally.").arg(program);
    else {
        const QString said = QString::fromLocal8Bit(result.standardError).trimmed();
        error_ = QStringLiteral("The print spooler \"%1\" refused the job (status %2)%3")
                     .arg(program)
                     .arg(result.exitCode)
                     .arg(said.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + said);
    }
    return false;
}

} // namespace moldra
