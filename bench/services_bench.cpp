// Speed of the services as another program meets them: this program runs
// Moldra (launched as the program launches, which offers the services on
// the session bus) and starts itself again as a second process, the caller
// (MOLDRA_BENCH_SERVICE_CALLER set). For every iteration the caller makes
// one call over the bus and times it until the reply, which the program
// sends once the result is on the page and the window painted. Before each
// call the page is emptied, so that every call meets the same page:
//   TextBlock   createTextBlock with a paragraph of RTF;
//   TextEffect  textEffect with a word (a Super Text on a circle);
//   EPS         getEPS with an EPS of a filled square;
//   Graphics    getEPS with a graphics list of 20 rectangles;
//   Autotrace   autotrace with a 200 x 150 picture of a disc and a bar
//               (the picture placed, then traced into two paths).
//
//   bench_services_bench [--benchmark_filter=...]
//
// The program runs itself under dbus-run-session, on a bus of its own.
//
// Times are wall-clock; the machine's load average is a context line.
#include "bench/benchmark_main.h"

#include "canvas/graphic_view_kestrin.h"
#include "graphics/graphics_list.h"
#include "graphics/rectangle.h"
#include "platform/service_provider.h"
#include "platform/tiff_writer.h"
#include "product/app_delegate_moldra.h"
#include "product/app_typhra.h"
#include "platform/window.h"
#include "product/document_typhra.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace moldra {
namespace {

using bench::Clock;

constexpr const char* callerVariable = "MOLDRA_BENCH_SERVICE_CALLER";
// Set once the program runs on a bus of its own.
constexpr const char* ownBusVariable = "MOLDRA_BENCH_OWN_SESSION_BUS";

bool failed = false;

// ----- The caller ------------------------------------------------------------------------

// Arguments: <method> [<type> <file>]...; one call for every line read,
// answered with "ok <nanoseconds>" or "error <name>".
int caller(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (arguments.size() < 2 || !bus.isConnected())
        return 2;
    const QString busName = AppTyphra::servicesBusName();
    QDBusArgument pasteboard;
    pasteboard.beginMap(QMetaType::fromType<QString>(), QMetaType::fromType<QByteArray>());
    for (qsizetype i = 2; i + 1 < arguments.size(); i += 2) {
        QFile file(arguments.at(i + 1));
        if (!file.open(QIODevice::ReadOnly))
            return 2;
        pasteboard.beginMapEntry();
        pasteboard << arguments.at(i) << file.readAll();
        pasteboard.endMapEntry();
    }
    pasteboard.endMap();
    QDBusMessage call = QDBusMessage::createMethodCall(busName, QString::fromLatin1(services::kServicesObjectPath),
        services::servicesInterface(busName), arguments.at(1));
    call << QVariant::fromValue(pasteboard);
    std::string line;
    while (std::getline(std::cin, line)) {
        const Clock::time_point start = Clock::now();
        const QDBusMessage reply = bus.call(call, QDBus::Block, 60'000);
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count();
        if (reply.type() == QDBusMessage::ErrorMessage)
            std::printf("error %s\n", qPrintable(reply.errorName()));
        else
            std::printf("ok %lld\n", static_cast<long long>(ns));
        std::fflush(stdout);
    }
    return 0;
}

// ----- The program -----------------------------------------------------------------------

QTemporaryDir& payloadFolder()
{
    static QTemporaryDir folder;
    return folder;
}

QString payloadFile(const char* name, const QByteArray& data)
{
    const QString path = payloadFolder().filePath(QString::fromLatin1(name));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        failed = true;
    return path;
}

QByteArray epsSquare()
{
    return "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 10 20 110 120\n%%EndComments\n"
           "1 0 0 setrgbcolor 10 20 100 100 rectfill\n%%EOF\n";
}

QByteArray twentyRectangles()
{
    GraphicList list;
    for (int i = 0; i < 20; ++i) {
        auto box = std::make_shared<Rectangle>();
        box->init();
        box->setBounds(Rect(20 + 10 * i, 300 + 5 * i, 60, 40));
        box->setFill(2);
        list.push_back(box);
    }
    return graphicsListArchive(list, {});
}

QByteArray discAndBar()
{
    QImage picture(200, 150, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawEllipse(QRect(20, 20, 80, 80));
    painter.drawRect(QRect(120, 30, 60, 20));
    painter.end();
    TIFFSettings settings;
    settings.alpha = false;
    return tiffRepresentation(picture, settings);
}

// Every call finds the same page: the front document's page emptied and
// shown again (outside the time: the caller's clock runs only during its
// call).
void clearFrontPage()
{
    AppTyphra* app = AppTyphra::shared();
    DocumentTyphra* document = app ? documentTYInWindow(app->topDocument()) : nullptr;
    if (!document)
        return;
    GraphicViewKestrin* page = document->currentPage();
    page->selectAll(nullptr);
    page->delete_(nullptr);
    document->window()->display();
    QCoreApplication::processEvents();
}

// Times calls of `method` with the payload, one each iteration, from a
// caller process started for the run.
void timeService(benchmark::State& state, const char* method, const QStringList& payload)
{
    if (!services::servicesOffered()) {
        failed = true;
        state.SkipWithError("the services are not offered (run under dbus-run-session)");
        return;
    }
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(callerVariable), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments(QStringList { QString::fromLatin1(method) } + payload);
    child.start();
    if (!child.waitForStarted()) {
        failed = true;
        state.SkipWithError("the caller did not start");
        return;
    }
    // While the caller waits for its reply this process serves the bus.
    QEventLoop loop;
    QObject::connect(&child, &QProcess::readyReadStandardOutput, &loop, &QEventLoop::quit);
    QObject::connect(&child, &QProcess::finished, &loop, &QEventLoop::quit);
    int calls = 0;
    for (auto _ : state) {
        clearFrontPage();
        child.write("call\n");
        while (!child.canReadLine() && child.state() == QProcess::Running)
            loop.exec();
        const QByteArray line = child.readLine().trimmed();
        if (!line.startsWith("ok ")) {
            failed = true;
            state.SkipWithError(("the call failed: " + line.toStdString()).c_str());
            break;
        }
        state.SetIterationTime(double(line.mid(3).toLongLong()) / 1e9);
        ++calls;
    }
    child.closeWriteChannel();
    if (!child.waitForFinished(10'000))
        child.kill();
    state.counters["calls"] = calls;
    if (AppTyphra* app = AppTyphra::shared())
        if (DocumentTyphra* document = documentTYInWindow(app->topDocument()))
            state.counters["graphics_on_page"] = double(document->currentPage()->glist().size());
}

void BM_TextBlock(benchmark::State& state)
{
    timeService(state, "createTextBlock",
        { QStringLiteral("text/rtf"),
            payloadFile("block.rtf",
                "{\\rtf1\\ansi{\\fonttbl\\f0\\fswiss Helvetica;}\\f0\\fs24 A paragraph handed over by "
                "another program, with {\\b bold} and {\\i italic} words in it.}") });
}
BENCHMARK(BM_TextBlock)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_TextEffect(benchmark::State& state)
{
    timeService(state, "textEffect", { QStringLiteral("text/plain"), payloadFile("effect.txt", "Moldra") });
}
BENCHMARK(BM_TextEffect)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_EPS(benchmark::State& state)
{
    timeService(state, "getEPS", { QStringLiteral("application/postscript"), payloadFile("square.eps", epsSquare()) });
}
BENCHMARK(BM_EPS)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_Graphics(benchmark::State& state)
{
    timeService(state, "getEPS",
        { QStringLiteral("application/x-kestrin-graphic-list"), payloadFile("boxes.list", twentyRectangles()) });
}
BENCHMARK(BM_Graphics)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_Autotrace(benchmark::State& state)
{
    timeService(state, "autotrace", { QStringLiteral("image/tiff"), payloadFile("disc.tiff", discAndBar()) });
}
BENCHMARK(BM_Autotrace)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

// The program starts itself again under a session bus of its own, as the
// services tests run: the user's bus may have a Moldra holding the name, or
// there may be none. Without dbus-run-session it goes on where it is (and
// says why when the services are not offered).
void runOnABusOfItsOwn(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet(ownBusVariable))
        return;
    std::error_code error;
    const std::string self = std::filesystem::read_symlink("/proc/self/exe", error).string();
    if (error)
        return;
    setenv(ownBusVariable, "1", 1);
    std::vector<char*> arguments { const_cast<char*>("dbus-run-session"), const_cast<char*>("--"),
        const_cast<char*>(self.c_str()) };
    for (int i = 1; i < argc; ++i)
        arguments.push_back(argv[i]);
    arguments.push_back(nullptr);
    execvp("dbus-run-session", arguments.data());
    std::fprintf(stderr, "bench_services_bench: dbus-run-session cannot be run (%s): using the session bus there is\n",
        std::strerror(errno));
}

} // namespace moldra

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet(moldra::callerVariable))
        return moldra::caller(argc, argv);
    moldra::runOnABusOfItsOwn(argc, argv);
    moldra::bench::BenchmarkProgram program;
    program.application = moldra::bench::BenchApplication::Product;
    program.prepare = [] {
        // Launched as the program launches: the services are offered at its
        // end.
        if (auto* app = moldra::AppTyphra::shared())
            if (auto* delegate = dynamic_cast<moldra::AppDelegateMoldra*>(app->delegate()))
                delegate->initApp(app);
    };
    program.context = [] {
        return moldra::bench::BenchContext {
            { "load_average", moldra::bench::loadAverage() },
            { "cores", moldra::bench::cores() },
        };
    };
    program.failed = &moldra::failed;
    return moldra::bench::runBenchmarkProgram(argc, argv, program);
}
