#include "framework/kv_error.h"

#include "framework/build_variant.h"
#include "framework/kv_exception.h"
#include "platform/format.h"

#include <QByteArray>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <unistd.h>

namespace moldra {

namespace {

constexpr int consoleFd = STDERR_FILENO;
constexpr int maxFrames = 50;

// The table's numbers are this system's: each record is the signal of that
// name. Linux has no EMT signal, so that record is gone; SIGKILL keeps its
// description but is not marked handled, since it cannot be caught. SIGIOT
// and SIGABRT are the same signal here, and the first record wins.
const KVSignalRecord signalRecords[] = {
    {SIGHUP, false, "hangup"},
    {SIGINT, false, "interrupt"},
    {SIGQUIT, true, "quit"},
    {SIGILL, true, "illegal instruction"},
    {SIGTRAP, true, "trace trap"},
    {SIGIOT, true, "IOT instruction"},
    {SIGFPE, true, "floating point exception"},
    {SIGKILL, false, "kill"},
    {SIGBUS, true, "bus error"},
    {SIGABRT, true, "abort"},
    {SIGSEGV, true, "segmentation violation"},
    {SIGSYS, true, "bad arg to syscall"},
    {SIGPIPE, false, "write to pipe with noone to read it"},
    {SIGALRM, false, "alarm clock"},
    {SIGTERM, false, "software termination signal"},
    {SIGURG, false, "urgent condition present on socket"},
    {SIGSTOP, false, "stop"},
    {SIGTSTP, false, "stop from keyboard"},
    {SIGCONT, false, "continue after stop"},
    {SIGCHLD, false, "child status changed"},
    {SIGTTIN, false, "b'ground read attempted from control terminal"},
    {SIGTTOU, false, "b'ground write attempted to control terminal"},
    {SIGIO, false, "i/o is possible on a descriptor"},
    {SIGXCPU, false, "cpu time limit exceeded"},
    {SIGXFSZ, false, "file size limit exceeded"},
    {SIGVTALRM, false, "virtual time alarm"},
    {SIGPROF, false, "profiling time alarm"},
    {SIGWINCH, false, "window size change"},
    {SIGUSR1, false, "User defined signal 1"},
    {SIGUSR2, false, "User defined signal 2"},
    {0, false, nullptr},
};

// Set once a signal is being reported: from then on every line is written
// without allocating and without touching anything a fault may have left
// half-changed.
volatile std::sig_atomic_t inSignalHandler = 0;

// The handler runs on its own stack, so that running out of stack is
// reported like any other fault.
alignas(16) char alternateStack[64 * 1024];

void writeAll(const char* text, std::size_t length)
{
    while (length > 0) {
        const ssize_t n = ::write(consoleFd, text, length);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        text += n;
        length -= static_cast<std::size_t>(n);
    }
}

void writeText(const char* text)
{
    writeAll(text, std::strlen(text));
}

// A printf for the signal handler: no allocation, no locale, no stdio.
// Knows %d, %u, %x and %lx-style conversions with the 0 flag and a width,
// %s and %%; that is all the reporter's own formats use.
struct SafeArg {
    long number = 0;
    const char* text = nullptr;
};

class SafeBuffer {
public:
    void put(char c)
    {
        if (length_ < sizeof(data_) - 1)
            data_[length_++] = c;
    }
    void put(const char* s)
    {
        while (s && *s)
            put(*s++);
    }
    void flush()
    {
        writeAll(data_, length_);
        length_ = 0;
    }
    const char* text()
    {
        data_[length_] = '\0';
        return data_;
    }

private:
    char data_[512];
    std::size_t length_ = 0;
};

void safeNumber(SafeBuffer& out, unsigned long value, bool negative, unsigned base, bool zeroPad, int width)
{
    char digits[24];
    int count = 0;
    do {
        const unsigned digit = static_cast<unsigned>(value % base);
        digits[count++] = static_cast<char>(digit < 10 ? '0' + digit : 'a' + digit - 10);
        value /= base;
    } while (value != 0 && count < 24);
    int length = count + (negative ? 1 : 0);
    if (negative && zeroPad)
        out.put('-');
    for (; length < width; ++length)
        out.put(zeroPad ? '0' : ' ');
    if (negative && !zeroPad)
        out.put('-');
    while (count > 0)
        out.put(digits[--count]);
}

void safeFormat(SafeBuffer& out, const char* format, const SafeArg* args, int argCount)
{
    int next = 0;
    for (const char* p = format; *p; ++p) {
        if (*p != '%') {
            out.put(*p);
            continue;
        }
        ++p;
        if (*p == '%') {
            out.put('%');
            continue;
        }
        bool zeroPad = false;
        int width = 0;
        if (*p == '0') {
            zeroPad = true;
            ++p;
        }
        while (*p >= '0' && *p <= '9')
            width = width * 10 + (*p++ - '0');
        while (*p == 'l')
            ++p;
        if (!*p)
            break;
        const SafeArg arg = next < argCount ? args[next] : SafeArg();
        ++next;
        switch (*p) {
        case 'd':
            safeNumber(out, arg.number < 0 ? 0UL - static_cast<unsigned long>(arg.number) : static_cast<unsigned long>(arg.number),
                arg.number < 0, 10, zeroPad, width);
            break;
        case 'u':
            safeNumber(out, static_cast<unsigned long>(arg.number), false, 10, zeroPad, width);
            break;
        case 'x':
            safeNumber(out, static_cast<unsigned long>(arg.number), false, 16, zeroPad, width);
            break;
        case 's':
            out.put(arg.text ? arg.text : "(null)");
            break;
        default:
            out.put('%');
            out.put(*p);
            break;
        }
    }
}

void installFor(int signalNumber, KVError::SignalHandler handler)
{
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    sigemptyset(&action.sa_mask);
    if (handler) {
        action.sa_handler = handler;
        action.sa_flags = SA_ONSTACK;
    } else {
        action.sa_handler = SIG_DFL;
    }
    sigaction(signalNumber, &action, nullptr);
}

void prepareForSignals()
{
    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;
    stack_t stack;
    std::memset(&stack, 0, sizeof stack);
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    sigaltstack(&stack, nullptr);
    // The first backtrace(3) loads the unwinder, which allocates: do it now,
    // not inside a handler.
    void* frame[1];
    ::backtrace(frame, 1);
}

QString demangled(const char* symbol)
{
    int status = 0;
    char* name = abi::__cxa_demangle(symbol, nullptr, nullptr, &status);
    if (status != 0 || !name)
        return QString::fromUtf8(symbol);
    QString result = QString::fromUtf8(name);
    std::free(name);
    return result;
}

} // namespace

const KVSignalRecord* KVError::signalTable()
{
    return signalRecords;
}

const char* KVError::descriptionOfSignal(int signalNumber)
{
    for (const KVSignalRecord* r = signalRecords; r->signalNumber != 0; ++r)
        if (r->signalNumber == signalNumber)
            return r->description;
    return "Unrecognized Signal";
}

void KVError::setExceptionMessages(const QString& title, const QString& body, const QString& button)
{
    KVException::setExceptionMessages(title, body, button);
}

void KVError::catchUncaughtExceptions(bool flag)
{
    KVException::catchUncaughtExceptions(flag);
}

void KVError::catchAllExceptions(bool flag)
{
    KVException::catchAllExceptions(flag);
}

void KVError::setup()
{
    setSignalHandler(handle_signal);
    catchUncaughtExceptions(true);
    catchAllExceptions(true);
}

void KVError::setSignalHandler(SignalHandler handler)
{
    // The Windows build handles no signals.
    if (buildVariant().isWindows())
        return;
    if (handler)
        prepareForSignals();
    for (const KVSignalRecord* r = signalRecords; r->signalNumber != 0; ++r)
        if (r->handled)
            installFor(r->signalNumber, handler);
}

void KVError::resumeHandlingCrashes()
{
    setSignalHandler(handle_signal);
}

void KVError::stopHandlingCrashes()
{
    setSignalHandler(nullptr);
}

// Not inlined, so that the first frame it skips is its own.
[[gnu::noinline]] void KVError::printBacktrace()
{
    stopHandlingCrashes();
    void* frames[maxFrames + 1];
    const int count = ::backtrace(frames, maxFrames + 1);
    for (int i = 1; i < count; ++i)
        printFunctionFromFP(frames[i]);
}

void KVError::printFunctionFromFP(void* returnAddress)
{
    const auto address = reinterpret_cast<std::uintptr_t>(returnAddress);
    if (inSignalHandler) {
        SafeBuffer line;
        const SafeArg arg{static_cast<long>(address), nullptr};
        line.put("function (");
        safeFormat(line, "0x%06lx", &arg, 1);
        line.put(") ");
        line.flush();
        // Writes "module(symbol+offset) [address]" and the line's end.
        backtrace_symbols_fd(&returnAddress, 1, consoleFd);
        return;
    }
    // The return address may be the first byte after the call's function
    // (a call that does not return), so look up the byte before it.
    Dl_info info;
    std::memset(&info, 0, sizeof info);
    QString where;
    if (address != 0 && dladdr(reinterpret_cast<void*>(address - 1), &info) && info.dli_fname) {
        const QString module = QString::fromUtf8(info.dli_fname);
        if (info.dli_sname && info.dli_saddr) {
            const auto offset = address - reinterpret_cast<std::uintptr_t>(info.dli_saddr);
            where = stringWithFormat(" %@(%@+0x%lx)", module, demangled(info.dli_sname), offset);
        } else {
            const auto offset = address - reinterpret_cast<std::uintptr_t>(info.dli_fbase);
            where = stringWithFormat(" %@(+0x%lx)", module, offset);
        }
    }
    const QByteArray line = (QStringLiteral("function (") + stringWithFormat("0x%06lx", address) + QStringLiteral(")") + where + QLatin1Char('\n')).toUtf8();
    writeAll(line.constData(), static_cast<std::size_t>(line.size()));
}

void KVError::dumpBacktrace(const char* text)
{
    SafeBuffer out;
    const SafeArg arg{0, text};
    safeFormat(out, "\n\n%s\n", &arg, 1);
    out.flush();
    writeText("Here is the backtrace:\n");
    printBacktrace();
}

void KVError::backtrace()
{
    printBacktrace();
    resumeHandlingCrashes();
}

void handle_signal(int signalNumber)
{
    inSignalHandler = 1;
    SafeBuffer line;
    const SafeArg args[] = {{signalNumber, nullptr}, {0, KVError::descriptionOfSignal(signalNumber)}};
    safeFormat(line, "Caught signal #%d \"%s\"", args, 2);
    KVError::dumpBacktrace(line.text());
    // The default action is back in place: the signal raised again is
    // delivered as soon as the handler returns and ends the process, also
    // for a signal such as quit that would not come again by itself.
    std::raise(signalNumber);
}

} // namespace moldra
