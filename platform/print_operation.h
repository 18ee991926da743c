// Printing: a view's pages as one PostScript job that follows the document
// structuring conventions, written to a file or handed to the print spooler.
//
// The job:
//
//   %!PS-Adobe-3.0
//   %%Title, %%Creator, %%CreationDate, %%Pages, %%BoundingBox,
//   %%DocumentMedia, %%Orientation, %%PageOrder
//   %%EndComments
//   %%BeginProlog      the view's endPrologue hook (procedure sets) ...
//   %%EndProlog
//   %%BeginSetup       the paper size, as a feature a printer may refuse
//   %%EndSetup
//   %%Page: n n        for each page: the page's rectangle of the view
//                      placed at the paper's top-left margins, scaled and
//                      clipped, the view's drawing, the sheet border hook,
//                      showpage; each page inside its own save/restore
//   %%Trailer          the view's beginTrailer hook
//   %%EOF
//
// The view writes each page into a PostScript text context that is the
// current context (PSContext::current()) while it draws, so the drawing
// functions that write into the current context work unchanged.
//
// Where the job goes follows the print settings' job disposition: Save
// writes it to the settings' save path, replacing the file atomically (a
// failed write leaves the old file as it was); Spool runs the spooler
// ("lp" by default, found through PATH) with an argument list, no shell,
// and the job on its standard input. The job holds the settings' page range
// only; several copies are a feature of the job's setup in a file, and the
// spooler's "-n" when spooled.
#pragma once

#include "platform/geometry.h"
#include "platform/print_info.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

#include <memory>
#include <optional>

namespace moldra {

class PSContext;

// Text for a header comment of PostScript (a title, a creator): one line of
// printable characters, so nothing in it can end the comment and start
// PostScript of its own, and at most 200 bytes of UTF-8 cut between two
// characters (comment lines are at most 255 bytes long).
QByteArray dscCommentText(const QString& text);

// What a print job prints. Page numbers start at 1.
class PrintView {
public:
    virtual ~PrintView();

    // How many pages the view prints; a job needs at least one.
    virtual int pageCount() const { return 1; }
    // The part of the view (its coordinates, y upwards) that page `page`
    // prints.
    virtual Rect rectForPage(int page) const = 0;
    // Writes the PostScript of `rect` of the view, in the view's own
    // coordinates; the job has placed, scaled and clipped it on the sheet.
    // Answers false (with a reason in `error`) to abandon the whole job.
    virtual bool drawPage(int page, const Rect& rect, PSContext& context, QString* error) = 0;

    // Hooks into the job's structure; each writes into `context`, which is
    // also the current context. The default writes nothing.
    //
    // Right after the header comments: comment lines of the view's own.
    virtual void endHeaderComments(PSContext& context);
    // At the end of the prologue: procedure sets and definitions the
    // pages use.
    virtual void endPrologue(PSContext& context);
    // At the start of the trailer.
    virtual void beginTrailer(PSContext& context);
    // After each page's drawing, in the sheet's default coordinates (points
    // from its bottom-left corner), for marks on the sheet itself.
    virtual void drawSheetBorderWithSize(Size paperSize, PSContext& context);

    // Around the making of a job that runOperation sends (after the print
    // panel, when one is shown): a view gets ready to print (a page goes to
    // zoom 1) and comes back. endDocument runs however the job ended.
    virtual void beginDocument();
    virtual void endDocument();
};

class PrintOperation {
public:
    // A job for the view with a copy of the settings: changing the
    // operation's settings leaves the caller's alone. The view must outlive
    // the operation.
    static std::unique_ptr<PrintOperation> printOperationWithViewPrintInfo(PrintView& view, const PrintInfo& info);

    PrintOperation(PrintView& view, const PrintInfo& info);
    virtual ~PrintOperation();
    PrintOperation(const PrintOperation&) = delete;
    PrintOperation& operator=(const PrintOperation&) = delete;

    PrintView& view() const { return *view_; }
    PrintInfo& printInfo() { return *info_; }
    const PrintInfo& printInfo() const { return *info_; }

    // The title in the job's header and the spooler's job title; by
    // default the save path's file name, else "Untitled".
    QString jobTitle() const;
    void setJobTitle(const QString& title) { title_ = title; }

    // The text of %%CreationDate; by default the time the job is made.
    void setCreationDate(const QString& date) { creationDate_ = date; }

    // Makes the whole job. Nullopt, with the reason in `error`, when the
    // settings cannot be printed (no pages, a paper or scale that is not a
    // positive size) or the view abandoned a page.
    std::optional<QByteArray> postScriptJob(QString* error = nullptr);

    // Whether runOperation first shows the print panel (off by default).
    // The panel chooses where the job goes; it writes into the operation's
    // own settings.
    bool showsPrintPanel() const { return showsPanel_; }
    void setShowsPrintPanel(bool shows) { showsPanel_ = shows; }

    // Shows the panel when asked to, then makes the job and sends it where
    // the settings say. Answers whether it got there; errorText() tells why
    // not, and is empty when the user cancelled the panel (wasCancelled()).
    // Nothing is written or spooled when making the job failed, and a file
    // that cannot be written is left as it was (or not made at all).
    bool runOperation();
    const QString& errorText() const { return error_; }
    bool wasCancelled() const { return cancelled_; }

    // Spooling in the background: the job is handed to the spooler and the
    // operation answers as soon as the spooler started; how the spooler
    // ended is reported afterwards, a failure through `reportFailure` (the
    // program shows it in an alert). Off by default: runOperation then
    // waits for the spooler's answer.
    void setSpoolsInBackground(std::function<void(const QString& error)> reportFailure)
    {
        backgroundFailure_ = std::move(reportFailure);
    }

    // The folder a relative file name typed in the print panel is taken in
    // (the document's); empty: the user's home folder.
    void setDocumentFolder(const QString& folder) { documentFolder_ = folder; }

    // The spooler program for the Spool disposition: a path, or a name
    // looked up in PATH. Process-wide; an empty text restores "lp". It is
    // given "-t title", "-d printer" for a chosen printer and "-n copies"
    // for more than one copy.
    static QString spoolerProgram();
    static void setSpoolerProgram(const QString& program);

private:
    bool spool(const QByteArray& job);
    QStringList spoolerArguments() const;
    bool spoolInBackground(const QByteArray& job);

    PrintView* view_;
    std::shared_ptr<PrintInfo> info_;
    QString title_;
    QString creationDate_;
    QString error_;
    bool showsPanel_ = false;
    bool cancelled_ = false;
    std::function<void(const QString&)> backgroundFailure_;
    QString documentFolder_;
};

} // namespace moldra
