// One connection to one PostScript server process (moldra-psd).
//
// The client starts the server on first use, hands it requests, waits for
// each answer no longer than the request's time limit, and ends a server
// that overruns it or dies; the next request starts a fresh one and sends it
// the prologue again. No failure of the server or of a job throws: every call
// answers a result whose status says what happened.
//
// A client serves one thread at a time.
#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

namespace moldra {

enum class PSJobStatus {
    Ok,
    // The job raised a PostScript error: `errorName` names it. Whatever the
    // job drew before the error is in the raster; the server stays usable.
    PostScriptError,
    // The job did not finish within its time limit; its server was ended and
    // a new one starts with the next request.
    Timeout,
    // The server could not be started, died, or answered nonsense.
    ServerFailed,
    // The request itself is unusable (empty page, huge raster, ...);
    // nothing was run.
    BadRequest,
    // Another thread stopped the request (requestStop): its server was
    // ended at once and a new one starts with the next request.
    Stopped,
};

struct PSJobResult {
    PSJobStatus status = PSJobStatus::Ok;
    // The PostScript error's name ("undefined", "typecheck"), when status is
    // PostScriptError.
    QString errorName;
    // The command that raised it, as the interpreter writes it ("moveto",
    // a name the job used); empty when it is not known.
    QString offendingCommand;
    // What went wrong, in words, for every status but Ok.
    QString message;
    // What the job printed.
    QByteArray output;
    // For queries that ask for it: the objects the job left on the operand
    // stack, topmost first, each in the interpreter's "==" form ("-7000",
    // "3.5", "/name", "(text)").
    QByteArrayList operandStack;

    bool ok() const { return status == PSJobStatus::Ok; }
};

// A PostScript job to render.
//
// The page raster of a page at a scale has its origin at the page's top-left
// corner: page point (x, y) (points, y up) lies at raster pixel
// (x * scale, (pageHeight - y) * scale). A render produces the `window` of
// that raster: the whole page, a band of it, or the visible part of a view.
struct PSRenderJob {
    QByteArray postScript;
    // When set, it is asked for the text to render instead of `postScript`,
    // once for each window a server renders (a band, a damaged rectangle),
    // with that window's extent in page coordinates; it should answer only
    // the graphics whose bounds (with their line widths) meet it, as most
    // of a job's time goes into graphics whether they land on the raster or
    // not. It may be called from several threads at once.
    std::function<QByteArray(const QRectF& pageArea)> postScriptForArea;
    QSizeF pageSize;            // points
    double scale = 1.0;         // device pixels per point: the zoom
    QRect window;               // empty: the whole page raster
    // When set, only this rectangle of the page (page coordinates) is
    // rendered: the whole pixels it touches are cleared to the ground and
    // drawn; every other pixel keeps what the last render of the same
    // geometry and kind left there.
    std::optional<QRectF> rect;
    // A transparent job comes back as premultiplied ARGB with alpha where
    // nothing was drawn; an opaque one as RGB on white.
    bool transparent = false;
    bool antialias = true;
    // The job draws colours with alpha (PSContext::usesAlpha): the server
    // runs it inside its transparency compositor, which a job without alpha
    // is spared.
    bool usesAlpha = false;
    // The pool splits the job into no more bands than this (0: as many as
    // it sees fit); many small jobs rendered side by side keep one each.
    int maxBands = 0;
    // Milliseconds; 0 takes the client's (or pool's) default.
    int timeoutMs = 0;

    // The page raster's extent: ceil(width * scale) by ceil(height * scale).
    QRect pageRaster() const;
    // `window`, or the page raster when `window` is empty.
    QRect effectiveWindow() const;
    // The pixels of the window that `rect` touches (rounded out), or the
    // whole window; in window coordinates, clipped to it.
    QRect pixelsToRender() const;
    // The page coordinates of window pixels (window coordinates).
    QRectF pageArea(const QRect& pixels) const;
    // The text to render for window pixels: postScriptForArea's answer, or
    // postScript.
    QByteArray textFor(const QRect& pixels) const;
    // QImage::Format_ARGB32_Premultiplied for transparent jobs,
    // QImage::Format_RGB32 for opaque ones.
    QImage::Format imageFormat() const;
};

struct PSRenderResult : PSJobResult {
    // The server's raster for the window (its kept raster): window-sized, in
    // the job's imageFormat(). Null when nothing was rendered.
    QImage image;
    // The pixels this job rendered, in image coordinates.
    QRect changed;
};

// Where a render's pixels go: rows of 32-bit words, in the job's format. The
// pool hands several servers one target so that each fills its own band.
struct PSRasterTarget {
    uchar* bits = nullptr;
    qsizetype bytesPerLine = 0;
    QSize size;
    QImage::Format format = QImage::Format_Invalid;
};

class PSServerClient {
public:
    // `serverPath` empty: defaultServerPath().
    explicit PSServerClient(QString serverPath = {});
    ~PSServerClient();
    PSServerClient(const PSServerClient&) = delete;
    PSServerClient& operator=(const PSServerClient&) = delete;

    // $MOLDRA_PSD when set; otherwise "moldra-psd" in the folder of the
    // running program.
    static QString defaultServerPath();

    void setServerPath(const QString& path) { serverPath_ = path; }
    QString serverPath() const;
    // Time limit of a request that names none, in milliseconds.
    void setDefaultTimeout(int milliseconds) { defaultTimeout_ = milliseconds; }
    int defaultTimeout() const { return defaultTimeout_; }
    // Time a new server may take to come up.
    void setStartTimeout(int milliseconds) { startTimeout_ = milliseconds; }
    // The address space a server started from now on may take, in
    // megabytes; 0 leaves the server's own default (2048). A job that
    // allocates past it fails with VMerror.
    void setMemoryLimitMB(int megabytes) { memoryLimitMB_ = megabytes; }
    int memoryLimitMB() const { return memoryLimitMB_; }

    // Starts the server unless it runs, and sends it the prologue. Status
    // ServerFailed when it cannot start; PostScriptError when the prologue
    // raised an error (the server then runs without one).
    PSJobResult start();
    bool isRunning() const { return pid_ > 0; }
    qint64 processId() const { return pid_; }
    // How many server processes this client has started so far.
    int startCount() const { return startCount_; }
    // Microseconds the last server took from start to ready: in all, and
    // inside the interpreter's set-up.
    qint64 lastStartMicros() const { return lastStartMicros_; }
    qint64 lastInitMicros() const { return lastInitMicros_; }
    // The server's resident memory after the last render, in bytes, as it
    // reported it; -1 after any other request or when it did not tell.
    qint64 lastResidentBytes() const { return lastResidentBytes_; }

    // The prologue: PostScript that every job runs above (the procedure set,
    // the pattern procedures). It is kept here and sent again to every new
    // server. The answer is the server's, or Ok when no server runs yet.
    PSJobResult setPrologue(const QByteArray& text);
    QByteArray prologue() const { return prologue_; }

    // Renders and answers a copy of the whole window raster.
    PSRenderResult render(const PSRenderJob& job);
    // Renders and copies the pixels the job changed into `target`, the
    // window's pixel (0, 0) going to `at`; with a non-empty `copyArea`
    // (window coordinates), only the changed pixels inside it. The target
    // must have the job's imageFormat() and room for what is copied.
    // `changed` receives the window pixels the job rendered.
    PSJobResult renderInto(const PSRenderJob& job, QImage& target, QPoint at = {}, QRect* changed = nullptr,
                           QRect copyArea = {});
    PSJobResult renderInto(const PSRenderJob& job, const PSRasterTarget& target, QPoint at,
                           QRect* changed = nullptr, QRect copyArea = {});

    // Runs `text` and answers what it printed (results arrive only once the
    // text flushes, or when it ends) and, when asked, its operand stack.
    PSJobResult query(const QByteArray& text, bool withOperandStack = false, int timeoutMs = 0);

    // Stops the request in progress on the client's thread, from any
    // thread: its server is ended at once and the request answers Stopped.
    // A stop asked while no request runs stops the next wait for the
    // server (a request or a start) unless clearStopRequest comes first.
    void requestStop();
    // Forgets a stop that was asked and has not stopped anything yet. On
    // the client's thread.
    void clearStopRequest();

    // Asks the server to exit, and ends it when it does not.
    void shutdown();
    // Ends the server process at once.
    void kill();

private:
    using Clock = std::chrono::steady_clock;
    struct Frame;
    struct RenderRaster;

    PSJobResult ensureStarted();
    PSJobResult exchange(std::uint32_t type, const QByteArray& payload, int timeoutMs, Frame& reply);
    bool sendAll(const char* bytes, qsizetype size, Clock::time_point deadline, bool& timedOut);
    bool receiveFrame(Frame& frame, Clock::time_point deadline, bool& timedOut);
    bool receiveExact(char* bytes, qsizetype size, Clock::time_point deadline, bool& timedOut, int* passedFd);
    PSJobResult failure(PSJobStatus status, const QString& message);
    // Waits until the socket is ready for `events` or the deadline passes;
    // false when the time ran out (timedOut) or a stop was asked (stopped_).
    bool waitForSocket(short events, Clock::time_point deadline, bool& timedOut);
    PSJobResult stoppedResult();
    QString describeExit();
    void forget();
    void unmap();
    PSJobResult renderRaw(const PSRenderJob& job, RenderRaster& raster);

    QString serverPath_;
    QByteArray prologue_;
    int defaultTimeout_ = 10000;
    int startTimeout_ = 10000;
    int memoryLimitMB_ = 0;

    qint64 pid_ = 0;
    int socket_ = -1;
    int startCount_ = 0;
    qint64 lastStartMicros_ = 0;
    qint64 lastInitMicros_ = 0;
    qint64 lastResidentBytes_ = -1;
    // Exit status of the last server that ended on its own, for messages.
    int lastWaitStatus_ = 0;

    // An eventfd that requestStop signals, and whether the wait in progress
    // ended because of it.
    int stopFd_ = -1;
    bool stopped_ = false;

    // The server's shared raster buffer, mapped read-only.
    const uchar* mapped_ = nullptr;
    std::size_t mappedSize_ = 0;
};

} // namespace moldra
