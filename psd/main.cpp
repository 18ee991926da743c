// moldra-psd: the PostScript server. The application starts it with a
// connected Unix socket as descriptor 3 and talks to it in the protocol of
// platform/ps_server_protocol.h. Nothing a job contains reaches the command
// line: the arguments are fixed here.
//
//   moldra-psd [--memory-limit-mb=N]
//
// N caps the process's address space (default 2048; 0 for no cap), so that a
// job that allocates without end fails with VMerror instead of exhausting
// the machine.
#include "platform/ps_server_protocol.h"
#include "psd/interpreter.h"
#include "psd/server.h"
#include "psd/socket_io.h"

#include <sys/resource.h>
#include <sys/socket.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>
#include <thread>
#include <unistd.h>

using namespace moldra;
using namespace moldra::psd_protocol;

namespace {

// Ends the process as soon as the application's end of the socket closes,
// even while the interpreter is busy in a job that never ends.
void watchPeer(int fd)
{
    for (;;) {
        pollfd item{fd, POLLRDHUP, 0};
        const int ready = ::poll(&item, 1, -1);
        if (ready > 0 && (item.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)))
            std::_Exit(0);
    }
}

// The interpreter reads settings and search paths from the environment;
// none of them may come from outside. TMPDIR points nowhere, so that the
// temporary folder is not among the paths a job may read.
void cleanEnvironment()
{
    for (const char* name : {"GS_OPTIONS", "GS_LIB", "GS_FONTPATH", "GS_DEVICE"})
        ::unsetenv(name);
    ::setenv("TMPDIR", "/nonexistent/moldra-psd", 1);
}

long memoryLimitFromArguments(int argc, char** argv)
{
    long megabytes = 2048;
    const char prefix[] = "--memory-limit-mb=";
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], prefix, sizeof prefix - 1) == 0)
            megabytes = std::strtol(argv[i] + sizeof prefix - 1, nullptr, 10);
    }
    return megabytes;
}

} // namespace

int main(int argc, char** argv)
{
    std::signal(SIGPIPE, SIG_IGN);
    const int fd = kSocketFd;
    int type = 0;
    socklen_t typeLength = sizeof type;
    if (::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &typeLength) != 0 || type != SOCK_STREAM) {
        std::fprintf(stderr, "moldra-psd: descriptor %d is not a stream socket; the application starts this program\n", fd);
        return 2;
    }

    const long megabytes = memoryLimitFromArguments(argc, argv);
    if (megabytes > 0) {
        const rlim_t bytes = rlim_t(megabytes) * 1024 * 1024;
        rlimit limit{bytes, bytes};
        ::setrlimit(RLIMIT_AS, &limit);
    }
    cleanEnvironment();
    std::thread(watchPeer, fd).detach();

    const auto started = std::chrono::steady_clock::now();
    psd::Interpreter interpreter;
    std::string reason;
    if (!interpreter.start(reason)) {
        std::fprintf(stderr, "moldra-psd: %s\n", reason.c_str());
        return 3;
    }
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);

    HelloPayload hello{kVersion, std::int32_t(::getpid()), std::uint64_t(micros.count())};
    if (!psd::writeFrame(fd, MessageType::Hello, std::string(reinterpret_cast<const char*>(&hello), sizeof hello)))
        return 1;

    psd::Server server(fd, interpreter);
    const int code = server.run();
    // Leave without tearing the interpreter down: the process's end frees
    // everything, and a broken interpreter might not survive gsapi_exit.
    std::_Exit(code);
}
