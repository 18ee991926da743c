/*
 * Runs PostScript jobs in a separate server process and brings back their text and pixels over a
 * socket pair. A request makes sure a server is alive, then sends one frame and waits for the one
 * reply to it under a single deadline. A reply that is late, out of turn or unreadable costs the
 * server its life, because the stream could no longer be trusted to be in step. Render pixels come
 * through a shared memory buffer whose mapping outlives the request and is reused until the server
 * replaces it or goes away. The job's geometry methods turn page points into window pixels and
 * back.
 */
#include "platform/ps_server_client.h"

#include "platform/ps_server_protocol.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <sys/eventfd.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <thread>
#include <unistd.h>

// POSIX leaves this declaration to the program. start() hands it to posix_spawn, so the server
// inherits the application's environment.
extern char** environ;

namespace moldra {

using namespace psd_protocol;

// ---------------------------------------------------------------------------
// PSRenderJob

QRect PSRenderJob::pageRaster() const
{
    // A whisker below whole numbers counts as whole: 612 pt at 1.5 is 918 px.
    const int width = int(std::ceil(pageSize.width() * scale - 1e-6));
    // A negative extent is raised to 0 below, which makes the raster empty, and renderRaw refuses
    // an empty window.
    const int height = int(std::ceil(pageSize.height() * scale - 1e-6));
    return QRect(0, 0, std::max(width, 0), std::max(height, 0));
}

// A window that is set is taken as it stands, without clipping to the page raster, so it may reach
// past the page.
QRect PSRenderJob::effectiveWindow() const { return window.isEmpty() ? pageRaster() : window; }

// Page y runs up and raster y runs down, so the rectangle's upper edge gives the top row. For a
// 612 x 792 page at 1.5 with the window at the origin, a rect at (10.5, 20) of 30 x 40 points
// spans x 15.75 to 60.75 and y 1098 to 1158, which rounds out to 45 + 1 = 46 columns from 15 and
// 60 rows from 1098.
QRect PSRenderJob::pixelsToRender() const
{
    const QRect win = effectiveWindow();
    const QRect local(QPoint(0, 0), win.size());
    if (!rect)
        return local;
    // The same rounding the server applies.
    constexpr double slack = 1e-6;
    // The slack pulls each edge inwards before rounding, so floating-point noise adds no extra row
    // or column: 14.9999999 still floors to 15, and 60.0000001 still ceils to 60.
    const double left = std::floor(rect->x() * scale - win.x() + slack);
    const double right = std::ceil((rect->x() + rect->width()) * scale - win.x() - slack);
    const double top = std::floor((pageSize.height() - rect->y() - rect->height()) * scale - win.y() + slack);
    const double bottom = std::ceil((pageSize.height() - rect->y()) * scale - win.y() - slack);
    // Clamping happens in double, before the conversion, because a far-off rectangle could give a
    // value that int cannot hold.
    const int x0 = int(std::clamp(left, 0.0, double(win.width())));
    const int y0 = int(std::clamp(top, 0.0, double(win.height())));
    const int x1 = int(std::clamp(right, 0.0, double(win.width())));
    const int y1 = int(std::clamp(bottom, 0.0, double(win.height())));
    // A rectangle wholly outside the window has both of its edges clamped to the same side, which
    // leaves nothing to render.
    if (x1 <= x0 || y1 <= y0)
        return {};
    return QRect(x0, y0, x1 - x0, y1 - y0);
}

QRectF PSRenderJob::pageArea(const QRect& pixels) const
{
    const QRect win = effectiveWindow();
    return QRectF((pixels.x() + win.x()) / scale, pageSize.height() - (pixels.y() + pixels.height() + win.y()) / scale,
                  pixels.width() / scale, pixels.height() / scale);
}

QByteArray PSRenderJob::textFor(const QRect& pixels) const
{
    return postScriptForArea ? postScriptForArea(pageArea(pixels)) : postScript;
}

// Both formats take four bytes a pixel, and the row copies in render and renderInto count on that.
QImage::Format PSRenderJob::imageFormat() const
{
    return transparent ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
}

// ---------------------------------------------------------------------------
// PSServerClient

struct PSServerClient::Frame {
    // The descriptor is a plain number that no destructor closes. Whoever holds the frame must
    // close it, also after a failed receive, since it may have arrived before the failure.
    FrameHeader header{};
    QByteArray payload;
    int passedFd = -1;
};

// Describes the pixels but does not hold them: they lie at mapped_ and stay readable until the
// buffer is replaced or the server is forgotten.
struct PSServerClient::RenderRaster {
    RasterPayload info{};
};

namespace {

// Copies the object's memory as it lies, so T must be a plain struct without pointers or owning
// members.
template <typename T>
QByteArray bytesOf(const T& value)
{
    return QByteArray(reinterpret_cast<const char*>(&value), sizeof value);
}

// Rounds up, so that a last fraction of a millisecond becomes a wait of 1 and not a poll that
// returns at once. 0.4 ms left gives 0 + 1 = 1; the answer is 0 once the deadline is a full
// millisecond past.
int remainingMs(std::chrono::steady_clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return int(std::max<long long>(left.count() + 1, 0));
}

// What a reply's payload holds, checked against its length.
struct ParsedReply {
    ReplyStatus status = ReplyStatus::Ok;
    RasterPayload raster{};
    bool hasRaster = false;
    QString errorName;
    QByteArray output;
    QByteArray stack;
    QString command;
};

// The payload is a fixed head, then a raster block for a render that ran, then four texts back to
// back in the order read here. A false answer may leave `parsed` half filled, so callers must not
// use it then.
bool parseReply(const QByteArray& payload, bool render, ParsedReply& parsed)
{
    ReplyPayload head{};
    if (payload.size() < qsizetype(sizeof head))
        return false;
    // Copied out instead of cast, because bytes at an offset in the array need not be aligned for
    // the struct.
    std::memcpy(&head, payload.constData(), sizeof head);
    qsizetype offset = sizeof head;
    parsed.status = ReplyStatus(head.status);
    if (parsed.status < ReplyStatus::Ok || parsed.status > ReplyStatus::Fatal)
        return false;
    // A refused or fatal render carries no raster block, so its texts follow the head directly.
    parsed.hasRaster =
        render && (parsed.status == ReplyStatus::Ok || parsed.status == ReplyStatus::PostScriptError);
    if (parsed.hasRaster) {
        if (payload.size() - offset < qsizetype(sizeof parsed.raster))
            return false;
        std::memcpy(&parsed.raster, payload.constData() + offset, sizeof parsed.raster);
        offset += sizeof parsed.raster;
    }
    // Summed in 64 bits so that large lengths cannot wrap round to a small total. The sum has to
    // match the remaining bytes exactly; after that the reads below need no bounds checks of their
    // own.
    const quint64 texts = quint64(head.errorNameLength) + head.outputLength + head.stackLength + head.commandLength;
    if (texts != quint64(payload.size() - offset))
        return false;
    parsed.errorName = QString::fromUtf8(payload.constData() + offset, head.errorNameLength);
    offset += head.errorNameLength;
    parsed.output = payload.mid(offset, head.outputLength);
    offset += head.outputLength;
    parsed.stack = payload.mid(offset, head.stackLength);
    offset += head.stackLength;
    // Latin-1 maps every byte to one character, so a command name with bytes that are not valid
    // UTF-8 survives.
    parsed.command = QString::fromLatin1(payload.mid(offset, head.commandLength));
    return true;
}

// The newline that ends the last line would otherwise yield an extra empty entry: "3\n(a)\n"
// splits into "3", "(a)" and "", and the last is dropped. Empty text gives an empty list.
QByteArrayList stackLines(const QByteArray& text)
{
    QByteArrayList lines = text.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

// Starts no process. The eventfd is non-blocking, so clearing a stop that nobody asked for returns
// at once. If it cannot be made, stopFd_ is -1 and stop requests do nothing.
PSServerClient::PSServerClient(QString serverPath)
    : serverPath_(std::move(serverPath))
    , stopFd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
}

// The server goes first, because the waits inside shutdown still poll stopFd_.
PSServerClient::~PSServerClient()
{
    shutdown();
    if (stopFd_ >= 0)
        ::close(stopFd_);
}

// Touches nothing but the eventfd, which keeps its number for the client's whole life; that is why
// another thread may call it without a lock. Several calls before a wait add up in the counter,
// and one read clears them all.
void PSServerClient::requestStop()
{
    if (stopFd_ < 0)
        return;
    const std::uint64_t one = 1;
    // Only a full counter refuses, and then a stop is asked already.
    [[maybe_unused]] const ssize_t written = ::write(stopFd_, &one, sizeof one);
}

void PSServerClient::clearStopRequest()
{
    if (stopFd_ < 0)
        return;
    std::uint64_t count = 0;
    // Nothing to read (EAGAIN) means no stop was asked.
    [[maybe_unused]] const ssize_t read = ::read(stopFd_, &count, sizeof count);
}

// Called when a send or receive would block, so a request that never has to wait leaves a pending
// stop in place for a later one.
bool PSServerClient::waitForSocket(short events, Clock::time_point deadline, bool& timedOut)
{
    pollfd items[2] = {{socket_, events, 0}, {stopFd_, POLLIN, 0}};
    for (;;) {
        const int ms = remainingMs(deadline);
        if (ms == 0) {
            timedOut = true;
            return false;
        }
        // Without an eventfd only the socket is polled, and the second entry's revents keeps its
        // initial 0.
        const int ready = ::poll(items, stopFd_ >= 0 ? 2 : 1, ms);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0) {
            timedOut = true;
            return false;
        }
        // Looked at before the socket, so a stop wins even when the reply is ready too. It is used
        // up here, or it would stop the next request as well.
        if (ready > 0 && (items[1].revents & POLLIN)) {
            clearStopRequest();
            stopped_ = true;
            return false;
        }
        // Also reached when poll reports a hang-up or an error: the caller repeats its send or
        // receive, and that call tells what is wrong.
        return true;
    }
}

// The server is still busy with the job. Left alive, it would later send an answer that the next
// request would read as its own.
PSJobResult PSServerClient::stoppedResult()
{
    kill();
    return failure(PSJobStatus::Stopped,
                   QStringLiteral("The PostScript job was stopped; its server was ended and will be started again."));
}

QString PSServerClient::defaultServerPath()
{
    const QString fromEnvironment = qEnvironmentVariable("MOLDRA_PSD");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    QString folder;
    // applicationDirPath needs an application object; without one the running program's folder is
    // taken from the link in /proc.
    if (QCoreApplication::instance())
        folder = QCoreApplication::applicationDirPath();
    else
        folder = QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).absolutePath();
    return QDir(folder).filePath(QStringLiteral("moldra-psd"));
}

QString PSServerClient::serverPath() const { return serverPath_.isEmpty() ? defaultServerPath() : serverPath_; }

PSJobResult PSServerClient::failure(PSJobStatus status, const QString& message)
{
    PSJobResult result;
    result.status = status;
    result.message = message;
    return result;
}

void PSServerClient::unmap()
{
    if (mapped_)
        ::munmap(const_cast<uchar*>(mapped_), mappedSize_);
    mapped_ = nullptr;
    mappedSize_ = 0;
}

// Drops what is known of the server without signalling or reaping it, so the process must have
// been waited for already, or it stays a zombie. The mapping goes too, as the next server shares a
// buffer of its own.
void PSServerClient::forget()
{
    if (socket_ >= 0)
        ::close(socket_);
    socket_ = -1;
    pid_ = 0;
    unmap();
}

void PSServerClient::kill()
{
    // The test matters beyond tidiness: signalling pid 0 would hit the application's own process
    // group. The wait reaps the process and is repeated when a signal interrupts it.
    if (pid_ > 0) {
        ::kill(pid_t(pid_), SIGKILL);
        int status = 0;
        while (::waitpid(pid_t(pid_), &status, 0) < 0 && errno == EINTR) {
        }
    }
    forget();
}

// Needs a running server, and leaves none: it reaps the process and forgets it. A server that has
// not exited after 50 tries of 2 ms, about 100 ms, is killed, and the message then names that
// signal.
QString PSServerClient::describeExit()
{
    // The socket closed: the server is on its way out. Give it a moment to
    // finish, so that its exit status can be told; end it otherwise.
    int status = 0;
    pid_t ended = 0;
    for (int i = 0; i < 50 && ended == 0; ++i) {
        ended = ::waitpid(pid_t(pid_), &status, WNOHANG);
        if (ended == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (ended == 0) {
        ::kill(pid_t(pid_), SIGKILL);
        ::waitpid(pid_t(pid_), &status, 0);
    }
    forget();
    lastWaitStatus_ = status;
    if (WIFSIGNALED(status))
        return QStringLiteral("The PostScript server was ended by signal %1.").arg(WTERMSIG(status));
    return QStringLiteral("The PostScript server exited (status %1).").arg(WEXITSTATUS(status));
}

// Waits at most about 1 s for the reply and 200 ms more (100 tries of 2 ms) for the exit; a server
// that misses either is killed.
void PSServerClient::shutdown()
{
    if (pid_ <= 0)
        return;
    Frame reply;
    FrameHeader header{kMagic, std::uint32_t(MessageType::Shutdown), 0};
    bool timedOut = false;
    const auto deadline = Clock::now() + std::chrono::milliseconds(1000);
    if (sendAll(reinterpret_cast<const char*>(&header), sizeof header, deadline, timedOut)
        && receiveFrame(reply, deadline, timedOut)) {
        if (reply.passedFd >= 0)
            ::close(reply.passedFd);
        int status = 0;
        for (int i = 0; i < 100; ++i) {
            const pid_t ended = ::waitpid(pid_t(pid_), &status, WNOHANG);
            // Either the server was reaped or there is no such child left to wait for; in both
            // cases there is nothing to kill.
            if (ended != 0) {
                forget();
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    kill();
}

// Sends all of the bytes or answers false. The deadline is looked at only when the socket is full,
// and a size of 0 succeeds without a call.
bool PSServerClient::sendAll(const char* bytes, qsizetype size, Clock::time_point deadline, bool& timedOut)
{
    while (size > 0) {
        // MSG_NOSIGNAL turns a write to a dead server into an error; the default SIGPIPE would end
        // the application.
        const ssize_t sent = ::send(socket_, bytes, std::size_t(size), MSG_NOSIGNAL);
        if (sent > 0) {
            bytes += sent;
            size -= sent;
            continue;
        }
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!waitForSocket(POLLOUT, deadline, timedOut))
                return false;
            continue;
        }
        return false;
    }
    return true;
}

// Reads exactly `size` bytes and picks up a descriptor sent along with them. The first one goes to
// *passedFd if that is still negative, and stays there when a later read fails, so the caller has
// to close it either way.
bool PSServerClient::receiveExact(char* bytes, qsizetype size, Clock::time_point deadline, bool& timedOut,
                                  int* passedFd)
{
    while (size > 0) {
        iovec part{bytes, std::size_t(size)};
        // Room for four descriptors, aligned as the control header demands.
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 4)];
        msghdr message{};
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        // Received descriptors are close-on-exec from the start, so a process spawned meanwhile by
        // another thread does not inherit them.
        const ssize_t got = ::recvmsg(socket_, &message, MSG_CMSG_CLOEXEC);
        if (got > 0) {
            for (cmsghdr* item = CMSG_FIRSTHDR(&message); item; item = CMSG_NXTHDR(&message, item)) {
                if (item->cmsg_level != SOL_SOCKET || item->cmsg_type != SCM_RIGHTS)
                    continue;
                // The length counts the header too: with two descriptors, 8 bytes remain after
                // subtracting it, and 8 / 4 = 2.
                const std::size_t count = (item->cmsg_len - CMSG_LEN(0)) / sizeof(int);
                for (std::size_t i = 0; i < count; ++i) {
                    int fd;
                    std::memcpy(&fd, CMSG_DATA(item) + i * sizeof(int), sizeof fd);
                    // Surplus descriptors are already open in this process and would leak unless
                    // closed here.
                    if (passedFd && *passedFd < 0)
                        *passedFd = fd;
                    else
                        ::close(fd);
                }
            }
            bytes += got;
            size -= got;
            continue;
        }
        // The server closed its end before the full count arrived. errno is not set in this case,
        // so it must be told apart before the tests below.
        if (got == 0)
            return false;
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (!waitForSocket(POLLIN, deadline, timedOut))
                return false;
            continue;
        }
        return false;
    }
    return true;
}

bool PSServerClient::receiveFrame(Frame& frame, Clock::time_point deadline, bool& timedOut)
{
    if (!receiveExact(reinterpret_cast<char*>(&frame.header), sizeof frame.header, deadline, timedOut,
                      &frame.passedFd))
        return false;
    // Checked before the resize, so a garbled length never becomes a huge allocation.
    if (frame.header.magic != kMagic || frame.header.length > kMaxPayload)
        return false;
    frame.payload.resize(qsizetype(frame.header.length));
    return receiveExact(frame.payload.data(), frame.payload.size(), deadline, timedOut, &frame.passedFd);
}

// Spawns the server, waits for its greeting, then sends the prologue. On a failed start or
// greeting no process is left behind; a prologue that raises an error leaves the server running,
// which ensureStarted relies on.
PSJobResult PSServerClient::start()
{
    if (isRunning())
        return {};
    const QString path = serverPath();
    const QFileInfo info(path);
    if (!info.isFile() || !info.isExecutable())
        return failure(PSJobStatus::ServerFailed,
                       QStringLiteral("The PostScript server program %1 was not found or cannot be run.").arg(path));

    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return failure(PSJobStatus::ServerFailed,
                       QStringLiteral("No socket for the PostScript server: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
    // The child's end must not already be descriptor 3: dup2 onto itself
    // would keep its close-on-exec flag.
    if (ends[1] == kSocketFd) {
        // Takes a free number from 10 upwards, clear of the descriptor the child is to get.
        const int moved = ::fcntl(ends[1], F_DUPFD_CLOEXEC, 10);
        ::close(ends[1]);
        ends[1] = moved;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The server gets no input and its standard output is discarded, since answers travel over the
    // socket. Descriptor 2 is not redirected.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // The copy made by dup2 lacks the close-on-exec flag, so this one end of the pair survives
    // into the server program.
    posix_spawn_file_actions_adddup2(&actions, ends[1], kSocketFd);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    // Nothing else of the application's reaches the interpreter's process.
    posix_spawn_file_actions_addclosefrom_np(&actions, kSocketFd + 1);
#endif
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Blocked and ignored signals carry over into a spawned program. An empty mask and default
    // actions give the server the same start whatever the calling thread has set.
    sigset_t none;
    sigemptyset(&none);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    const QByteArray program = QFile::encodeName(path);
    // argv points into `program` and `limit`, so both must live until posix_spawn returns. A limit
    // of 512 gives "--memory-limit-mb=512"; at 0 the null takes its place and ends the list early.
    QByteArray limit = "--memory-limit-mb=" + QByteArray::number(memoryLimitMB_);
    char* argv[] = {const_cast<char*>(program.constData()), memoryLimitMB_ > 0 ? limit.data() : nullptr, nullptr};
    pid_t pid = 0;
    const auto started = Clock::now();
    const int spawned = ::posix_spawn(&pid, program.constData(), &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(ends[1]);
    // The child's end is closed on this side by now; kept open, it would hide the server's death,
    // as the socket would never report end of file. posix_spawn returns its error number instead
    // of setting errno.
    if (spawned != 0) {
        ::close(ends[0]);
        return failure(PSJobStatus::ServerFailed, QStringLiteral("The PostScript server %1 could not be started: %2")
                                                      .arg(path, QString::fromLocal8Bit(std::strerror(spawned))));
    }
    pid_ = pid;
    // Non-blocking, so that sends and receives come back to waitForSocket, where the deadline and
    // the stop are watched. The flag belongs to this end alone; the server's end is unaffected.
    socket_ = ends[0];
    ::fcntl(socket_, F_SETFL, ::fcntl(socket_, F_GETFL) | O_NONBLOCK);
    ++startCount_;

    Frame hello;
    bool timedOut = false;
    stopped_ = false;
    // The limit counts from before the spawn, so process creation is part of it.
    if (!receiveFrame(hello, started + std::chrono::milliseconds(startTimeout_), timedOut)) {
        if (hello.passedFd >= 0)
            ::close(hello.passedFd);
        if (stopped_)
            return stoppedResult();
        const QString why = timedOut ? QStringLiteral("it did not become ready within %1 ms.").arg(startTimeout_)
                                     : describeExit();
        // Ends a server that was merely slow. After describeExit the pid is already 0 and this
        // changes nothing.
        kill();
        return failure(PSJobStatus::ServerFailed, QStringLiteral("The PostScript server did not start: %1").arg(why));
    }
    HelloPayload payload{};
    if (hello.passedFd >= 0)
        ::close(hello.passedFd);
    if (hello.header.type != std::uint32_t(MessageType::Hello) || hello.payload.size() != qsizetype(sizeof payload)) {
        kill();
        return failure(PSJobStatus::ServerFailed, QStringLiteral("The PostScript server's greeting was not understood."));
    }
    std::memcpy(&payload, hello.payload.constData(), sizeof payload);
    if (payload.version != kVersion) {
        kill();
        return failure(PSJobStatus::ServerFailed,
                       QStringLiteral("The PostScript server speaks protocol %1, not %2.").arg(payload.version).arg(kVersion));
    }
    lastStartMicros_ = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - started).count();
    lastInitMicros_ = qint64(payload.initMicros);

    // Goes straight to exchange, which never starts a server, so no recursion arises. The prologue
    // has its own time limit, apart from that of the request that caused the start.
    if (prologue_.isEmpty())
        return {};
    Frame reply;
    return exchange(std::uint32_t(MessageType::SetPrologue), prologue_, defaultTimeout_, reply);
}

PSJobResult PSServerClient::ensureStarted()
{
    // A server that died while idle is replaced before it is asked anything.
    if (isRunning()) {
        int status = 0;
        if (::waitpid(pid_t(pid_), &status, WNOHANG) == 0)
            return {};
        // waitpid has reaped the process, so its pid may soon belong to another; it is forgotten,
        // not killed.
        lastWaitStatus_ = status;
        forget();
    }
    PSJobResult started = start();
    // A prologue with an error still leaves a usable server.
    if (started.status == PSJobStatus::PostScriptError)
        return {};
    return started;
}

// One request and its reply, on a server that must already run. A descriptor in `reply` is left
// open for a render alone, and then the caller closes it. Timeout, stop and protocol failures
// leave no server; PostScript errors and refusals keep it.
PSJobResult PSServerClient::exchange(std::uint32_t type, const QByteArray& payload, int timeoutMs, Frame& reply)
{
    // Cleared for every request; renderRaw fills it in again after a render that reports it.
    lastResidentBytes_ = -1;
    const int limit = timeoutMs > 0 ? timeoutMs : defaultTimeout_;
    // One deadline spans sending and receiving, so a slow send leaves less time for the job.
    const auto deadline = Clock::now() + std::chrono::milliseconds(limit);
    FrameHeader header{kMagic, type, std::uint64_t(payload.size())};
    bool timedOut = false;
    stopped_ = false;
    const bool exchanged = sendAll(reinterpret_cast<const char*>(&header), sizeof header, deadline, timedOut)
        && sendAll(payload.constData(), payload.size(), deadline, timedOut) && receiveFrame(reply, deadline, timedOut);
    if (!exchanged) {
        if (reply.passedFd >= 0)
            ::close(reply.passedFd);
        reply.passedFd = -1;
        if (stopped_)
            return stoppedResult();
        if (timedOut) {
            kill();
            return failure(PSJobStatus::Timeout,
                           QStringLiteral("The PostScript job did not finish within %1 ms; its server was ended "
                                          "and will be started again.")
                               .arg(limit));
        }
        return failure(PSJobStatus::ServerFailed, describeExit());
    }
    // A reply repeats the type of its request. Another type means the two sides are out of step,
    // and a fresh server is the way back.
    if (reply.header.type != type) {
        if (reply.passedFd >= 0)
            ::close(reply.passedFd);
        reply.passedFd = -1;
        kill();
        return failure(PSJobStatus::ServerFailed, QStringLiteral("The PostScript server answered out of turn."));
    }

    const bool render = type == std::uint32_t(MessageType::Render);
    if (!render && reply.passedFd >= 0) {
        ::close(reply.passedFd);
        reply.passedFd = -1;
    }
    ParsedReply parsed;
    if (!parseReply(reply.payload, render, parsed)) {
        kill();
        return failure(PSJobStatus::ServerFailed, QStringLiteral("The PostScript server's answer was not understood."));
    }
    PSJobResult result;
    result.output = parsed.output;
    result.operandStack = stackLines(parsed.stack);
    switch (parsed.status) {
    case ReplyStatus::Ok:
        break;
    case ReplyStatus::PostScriptError:
        result.status = PSJobStatus::PostScriptError;
        result.errorName = parsed.errorName;
        result.offendingCommand = parsed.command;
        result.message = parsed.command.isEmpty()
            ? QStringLiteral("PostScript error: %1").arg(parsed.errorName)
            : QStringLiteral("PostScript error: %1; OffendingCommand: %2").arg(parsed.errorName, parsed.command);
        break;
    case ReplyStatus::BadRequest:
    case ReplyStatus::ResourceError:
        result.status = PSJobStatus::BadRequest;
        result.message = QStringLiteral("The PostScript server refused the request: %1").arg(parsed.errorName);
        break;
    // The server is finished after this reply, so it is reaped here and its exit added to the
    // message.
    case ReplyStatus::Fatal: {
        const QString ended = describeExit();
        result.status = PSJobStatus::ServerFailed;
        result.message = QStringLiteral("The PostScript interpreter became unusable (%1). %2").arg(parsed.errorName, ended);
        break;
    }
    }
    return result;
}

// Stored first, so that a server started later gets it. Here a server that died while idle is not
// replaced: the call answers ServerFailed, and the next query or render starts one with the new
// prologue.
PSJobResult PSServerClient::setPrologue(const QByteArray& text)
{
    prologue_ = text;
    if (!isRunning())
        return {};
    if (text.size() > qsizetype(kMaxPayload))
        return failure(PSJobStatus::BadRequest, QStringLiteral("The prologue is too long."));
    Frame reply;
    return exchange(std::uint32_t(MessageType::SetPrologue), text, defaultTimeout_, reply);
}

PSJobResult PSServerClient::query(const QByteArray& text, bool withOperandStack, int timeoutMs)
{
    if (text.size() > qsizetype(kMaxPayload))
        return failure(PSJobStatus::BadRequest, QStringLiteral("The PostScript query is too long."));
    PSJobResult started = ensureStarted();
    if (!started.ok())
        return started;
    // The parameters go in front of the text in one payload.
    QueryParams params{withOperandStack ? std::uint32_t(kQueryOperandStack) : 0u, 0};
    Frame reply;
    return exchange(std::uint32_t(MessageType::Query), bytesOf(params) + text, timeoutMs, reply);
}

// Checks the job, runs it and leaves the pixels at mapped_, with their description in `raster`.
// Both are valid only when the status is Ok or PostScriptError.
PSJobResult PSServerClient::renderRaw(const PSRenderJob& job, RenderRaster& raster)
{
    const QRect window = job.effectiveWindow();
    // Written as !(x > 0) so that NaN, which fails every comparison, is refused too.
    if (!(job.pageSize.width() > 0) || !(job.pageSize.height() > 0) || !(job.scale > 0) || !std::isfinite(job.scale)
        || window.isEmpty())
        return failure(PSJobStatus::BadRequest, QStringLiteral("The render has no page or an empty window."));
    // The product is taken in 64 bits: 50000 x 50000 is 2.5 billion, more than an int holds.
    if (window.width() > kMaxRasterSide || window.height() > kMaxRasterSide
        || qint64(window.width()) * window.height() > kMaxRasterPixels)
        return failure(PSJobStatus::BadRequest,
                       QStringLiteral("A raster of %1 x %2 pixels is too large.").arg(window.width()).arg(window.height()));
    // Built before the server is started, so an overlong job costs no process. The text covers
    // just the pixels that will be drawn.
    const QByteArray text = job.textFor(job.pixelsToRender());
    if (text.size() > qsizetype(kMaxPayload))
        return failure(PSJobStatus::BadRequest, QStringLiteral("The PostScript job is too long."));
    PSJobResult started = ensureStarted();
    if (!started.ok())
        return started;

    RenderParams params{};
    params.pageWidth = job.pageSize.width();
    params.pageHeight = job.pageSize.height();
    params.scale = job.scale;
    params.windowX = window.x();
    params.windowY = window.y();
    params.windowWidth = window.width();
    params.windowHeight = window.height();
    if (job.rect) {
        params.flags |= kRenderClip;
        params.clipX = job.rect->x();
        params.clipY = job.rect->y();
        params.clipWidth = job.rect->width();
        params.clipHeight = job.rect->height();
    }
    if (job.transparent)
        params.flags |= kRenderTransparent;
    if (job.antialias)
        params.flags |= kRenderAntialias;
    if (job.usesAlpha)
        params.flags |= kRenderAlpha;

    Frame reply;
    PSJobResult result = exchange(std::uint32_t(MessageType::Render), bytesOf(params) + text, job.timeoutMs, reply);
    // A job that failed with a PostScript error goes on, because what it drew before the error is
    // in the raster.
    if (result.status != PSJobStatus::Ok && result.status != PSJobStatus::PostScriptError) {
        if (reply.passedFd >= 0)
            ::close(reply.passedFd);
        return result;
    }
    ParsedReply parsed;
    // exchange has parsed these same bytes successfully, so the answer needs no second check.
    parseReply(reply.payload, true, parsed);
    const RasterPayload& info = parsed.raster;

    if (info.newBuffer) {
        // The old mapping goes first. If the new buffer turns out unusable, mapped_ stays null and
        // the consistency test below fails.
        unmap();
        bool usable = reply.passedFd >= 0;
        struct stat status {};
        if (usable)
            usable = ::fstat(reply.passedFd, &status) == 0 && quint64(status.st_size) >= info.bufferSize
                && (::fcntl(reply.passedFd, F_GET_SEALS) & F_SEAL_SHRINK) && info.bufferSize > 0;
        if (usable) {
            void* mapped = ::mmap(nullptr, info.bufferSize, PROT_READ, MAP_SHARED, reply.passedFd, 0);
            if (mapped != MAP_FAILED) {
                mapped_ = static_cast<const uchar*>(mapped);
                mappedSize_ = info.bufferSize;
            }
        }
    }
    // A mapping outlives its descriptor, so this can be closed whether or not the buffer was
    // mapped.
    if (reply.passedFd >= 0)
        ::close(reply.passedFd);

    const QRect changed(info.changedX, info.changedY, info.changedWidth, info.changedHeight);
    // The copies in render and renderInto index mapped_ without further checks and rest on this
    // test. A 918 x 1188 window needs a stride of at least 918 * 4 = 3672 bytes, and at that
    // stride 3672 * 1188 = 4362336 mapped bytes.
    const bool consistent = mapped_ && info.width == window.width() && info.height == window.height()
        && info.stride >= info.width * 4 && quint64(info.stride) * quint64(info.height) <= mappedSize_
        && info.format == std::uint32_t(job.transparent ? PixelFormat::Argb32Premultiplied : PixelFormat::Rgb32)
        && (changed.isEmpty() || QRect(0, 0, info.width, info.height).contains(changed));
    if (!consistent) {
        kill();
        return failure(PSJobStatus::ServerFailed, QStringLiteral("The PostScript server's raster does not fit the request."));
    }
    raster.info = info;
    if (info.residentMB >= 0)
        lastResidentBytes_ = qint64(info.residentMB) * 1024 * 1024;
    return result;
}

PSRenderResult PSServerClient::render(const PSRenderJob& job)
{
    PSRenderResult rendered;
    RenderRaster raster;
    // Fills the base part of the result; image and changed stay empty if the render failed.
    static_cast<PSJobResult&>(rendered) = renderRaw(job, raster);
    if (rendered.status != PSJobStatus::Ok && rendered.status != PSJobStatus::PostScriptError)
        return rendered;
    const RasterPayload& info = raster.info;
    QImage image(info.width, info.height, job.imageFormat());
    if (image.isNull()) {
        rendered.status = PSJobStatus::BadRequest;
        rendered.message = QStringLiteral("No memory for a raster of %1 x %2 pixels.").arg(info.width).arg(info.height);
        return rendered;
    }
    // Row by row, because the server's stride and the image's may differ. All rows are copied, not
    // just the changed ones, as the image starts out uninitialised.
    for (int y = 0; y < info.height; ++y)
        std::memcpy(image.scanLine(y), mapped_ + qsizetype(y) * info.stride, std::size_t(info.width) * 4);
    rendered.image = image;
    rendered.changed = QRect(info.changedX, info.changedY, info.changedWidth, info.changedHeight);
    return rendered;
}

PSJobResult PSServerClient::renderInto(const PSRenderJob& job, QImage& target, QPoint at, QRect* changed,
                                       QRect copyArea)
{
    PSRasterTarget raw;
    raw.format = target.format();
    raw.size = target.size();
    raw.bytesPerLine = target.bytesPerLine();
    // bits() detaches an image that shares its data, so the pixels written do not show up in
    // copies of it.
    raw.bits = target.isNull() ? nullptr : target.bits();
    return renderInto(job, raw, at, changed, copyArea);
}

PSJobResult PSServerClient::renderInto(const PSRenderJob& job, const PSRasterTarget& target, QPoint at, QRect* changed,
                                       QRect copyArea)
{
    const QRect window(QPoint(0, 0), job.effectiveWindow().size());
    const QRect copied = copyArea.isEmpty() ? window : copyArea & window;
    // Tested before the render, so a target that does not fit costs no server time.
    if (!target.bits || target.format != job.imageFormat()
        || !QRect(QPoint(0, 0), target.size).contains(copied.translated(at)))
        return failure(PSJobStatus::BadRequest,
                       QStringLiteral("The render's target image has the wrong format or no room for the window."));
    RenderRaster raster;
    PSJobResult result = renderRaw(job, raster);
    if (result.status != PSJobStatus::Ok && result.status != PSJobStatus::PostScriptError)
        return result;
    const RasterPayload& info = raster.info;
    const QRect done(info.changedX, info.changedY, info.changedWidth, info.changedHeight);
    const QRect part = done & copied;
    for (int y = part.top(); y < part.top() + part.height(); ++y) {
        // With `at` (10, 20), part.x() 5 and y 3, the row goes to byte 23 * bytesPerLine + 60 of
        // the target and comes from byte 3 * stride + 20 of the buffer.
        std::memcpy(target.bits + qsizetype(at.y() + y) * target.bytesPerLine + qsizetype(at.x() + part.x()) * 4,
                    mapped_ + qsizetype(y) * info.stride + qsizetype(part.x()) * 4, std::size_t(part.width()) * 4);
    }
    // Reports all the pixels the job rendered, including those that copyArea kept out of the
    // target.
    if (changed)
        *changed = done;
    return result;
}

} // namespace moldra
