// Speed of the product as a person meets it:
//   Launch            a real start of Moldra: this program runs itself again
//                     as a child (MOLDRA_BENCH_LAUNCH_CHILD set) that goes
//                     through the program's own start (runMoldra, as
//                     bin/moldra does) and stamps the moment the untitled
//                     document's window is shown. The time is spawn to that
//                     moment; exec_ms is spawn to the child's main, and
//                     painted_ms adds the window's first full paint, which
//                     renders the page through the PostScript servers.
//                     servers_shown / servers_painted count the servers
//                     running then. Every child starts its own servers; the
//                     first start of all (cold caches, fresh home folder) is
//                     made once before the runs and reported as
//                     first_launch_ms / first_painted_ms;
//                     Argument 2 starts the servers first too, with every
//                     art-library folder holding 500 files (the
//                     application's clip art, tutorials and manual, the
//                     user's and the group's art): against argument 1, what
//                     the art menus add to the launch;
//                     MB_with_servers is the program's resident memory and
//                     its servers' once the window is painted;
//   LaunchOpen        a real start with a document of one page of 1,000,
//                     10,000 or 20,000 graphics named on the command line
//                     (second argument), spawn to its window painted:
//                     plain shapes (0), which the program
//                     paints whole in its own process and start no server,
//                     or the mixed page (1), whose groups' pictures the
//                     servers make; with servers_painted and the memory of
//                     the program and its servers then;
//   ArtMenus          the five art menus filled from those folders of 500
//                     files each, in the program's own process (the launch's
//                     step that builds them);
//   ServerStart       one PostScript server started and answering its first
//                     (empty) job, what the first paint of a launch waits for;
//   OpenDecode,       a document of 10 pages with 1,000 mixed graphics each:
//   OpenWindow,       the archive read into a document without a window
//   OpenFile          (loadDocumentFrameSize), read with its window made but
//                     not shown (newFromStreamTitle), and the document folder
//                     opened as the Open command does (newFromFile: the file
//                     read, the window made and brought to the front);
//                     OpenFile's shown_ms adds the window's first full paint;
//   Save              the open document saved to its folder (saveDocument);
//                     archive_ms is the archive made in memory alone;
//   PrintToFile       every page of that document printed to a PostScript
//                     file (printGutsToFile, as Print to a file runs);
//                     MB is the job's size;
//   SaveToTIFF        its first page saved as TIFF (the picture at one
//                     pixel a point, the TIFF written as Save To does);
//   DuplicatePage     its first page duplicated as Duplicate Page does: the
//                     copy made, put after it, and shown (rendered through
//                     the servers); copy_ms is the copy alone (the page
//                     archived and read back).
// Times are wall-clock; the machine's load average is a context line.
//
//   bench_product_bench [--benchmark_filter=...] [--benchmark_repetitions=N]
//
// The server program is found as the application finds it ($MOLDRA_PSD, or
// moldra-psd beside this program).
#include "bench/benchmark_main.h"
#include "bench/mixed_graphics.h"

#include "canvas/graphic_view_kestrin.h"
#include "framework/document_kestrin.h"
#include "platform/archive_objects.h"
#include "platform/archiver.h"
#include "platform/print_info.h"
#include "platform/unarchiver.h"
#include "platform/ps_server_pool.h"
#include "platform/window.h"
#include "product/app_typhra.h"
#include "product/document_typhra.h"
#include "product/document_pages.h"
#include "product/launch.h"
#include "framework/library_directory.h"
#include "platform/menu.h"
#include "platform/string_table.h"
#include "product/art_library_menu.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <utility>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <time.h>

namespace moldra {
namespace {

using bench::Clock;
using bench::secondsSince;
using bench::fail;

constexpr const char* childVariable = "MOLDRA_BENCH_LAUNCH_CHILD";
constexpr const char* reportTag = "moldra-launch";

// steady_clock is CLOCK_MONOTONIC, one clock for every process of the
// machine, so the child's stamps compare with the parent's.
qint64 stamp(Clock::time_point t)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

double msBetween(qint64 from, qint64 to)
{
    return double(to - from) / 1e6;
}

// ----- The launched child -------------------------------------------------------------

Window* shownDocumentWindow(AppTyphra& app)
{
    for (Window* window : app.windows())
        if (documentTYInWindow(window) && window->isVisible())
            return window;
    return nullptr;
}

// This process's resident memory, in bytes (0 when the system does not
// tell).
qint64 residentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    return 0;
}

constexpr const char* warmVariable = "MOLDRA_BENCH_SERVERS_FIRST";

// Every server of the pool started and answering, side by side.
void startAllServers()
{
    GraphicView::serverPool().startServers();
}

int launchChild(int argc, char** argv)
{
    const qint64 entered = stamp(Clock::now());
    qint64 serversMs = 0;
    if (qEnvironmentVariableIsSet(warmVariable)) {
        startAllServers();
        serversMs = stamp(Clock::now()) - entered;
    }
    return runMoldra(argc, argv, [entered, serversMs](AppTyphra& app) {
        Window* window = shownDocumentWindow(app);
        const qint64 shown = stamp(Clock::now());
        timespec cpu {};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
        const qint64 cpuNs = qint64(cpu.tv_sec) * 1000000000 + cpu.tv_nsec;
        const int serversShown = GraphicView::serverPool().runningServers();
        if (window && window->widget())
            window->widget()->repaint();
        const qint64 painted = stamp(Clock::now());
        std::printf("%s %lld %lld %lld %d %d %d %lld %lld %lld %lld\n", reportTag, static_cast<long long>(entered),
            static_cast<long long>(shown), static_cast<long long>(painted), serversShown,
            GraphicView::serverPool().runningServers(), window ? 1 : 0, static_cast<long long>(serversMs),
            static_cast<long long>(cpuNs), static_cast<long long>(residentBytes()),
            static_cast<long long>(GraphicView::serverPool().memoryInUse()));
        std::fflush(stdout);
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    });
}

// ----- Launching from the parent --------------------------------------------------------

struct LaunchTimes {
    double execMs = 0;
    double shownMs = 0;
    double paintedMs = 0;
    // The servers started before the program's start sequence, when asked.
    double serversMs = 0;
    // The program's own CPU (all its threads, not the servers') until the
    // window was shown: what a busy machine does not inflate.
    double cpuMs = 0;
    int serversShown = 0;
    int serversPainted = 0;
    // Resident memory once the window is painted: the program's own and its
    // servers', in MB.
    double programMB = 0;
    double serversMB = 0;
};

// The child's home: its defaults, library and template folders. One for
// all launches, so only the first makes them.
QTemporaryDir& childHome()
{
    static QTemporaryDir home;
    return home;
}

constexpr int kArtFiles = 500;

// Art folders of kArtFiles files each: a copy of the application's
// resources whose art folders hold them, a home whose library's art folder
// does, and a shared library folder whose group art folder does.
struct ArtFolders {
    QTemporaryDir root;
    QString resources, home, shared, user, group;
    bool ok = false;
};

ArtFolders& artFolders()
{
    static ArtFolders art;
    if (art.ok || !art.resources.isEmpty())
        return art;
    const QDir root(art.root.path());
    art.resources = root.filePath(QStringLiteral("resources"));
    art.home = root.filePath(QStringLiteral("home"));
    art.shared = root.filePath(QStringLiteral("shared"));
    art.group = QDir(art.shared).filePath(QStringLiteral("Kestrin/Moldra/MoldraImages"));
    const QString real = resourceDirectory();
    QDir().mkpath(art.resources);
    QDir().mkpath(QDir(art.home).filePath(QStringLiteral("Library")));
    for (const char* kept : {"strings", "cursors", "images"})
        QFile::link(QDir(real).filePath(QString::fromLatin1(kept)), QDir(art.resources).filePath(QString::fromLatin1(kept)));
    art.user = QDir(userLibraryDirectoryFor(art.home, processName())).filePath(QStringLiteral("MoldraImages"));
    QFile clip(QDir(real).filePath(QStringLiteral("MoldraImages/Sun.moldraImage")));
    QFile lesson(QDir(real).filePath(QStringLiteral("Tutorials/Drawing Shapes.moldra/document.moldra")));
    if (!clip.open(QIODevice::ReadOnly) || !lesson.open(QIODevice::ReadOnly))
        return art;
    const QByteArray clipData = clip.readAll();
    const QByteArray lessonData = lesson.readAll();
    bool ok = true;
    auto write = [&ok](const QString& path, const QByteArray& data) {
        QFile file(path);
        ok = ok && file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
    };
    for (const QString& folder : {QDir(art.resources).filePath(QStringLiteral("MoldraImages")), art.user, art.group}) {
        QDir().mkpath(folder);
        for (int i = 0; i < kArtFiles; ++i)
            write(QDir(folder).filePath(QStringLiteral("Art %1.moldraImage").arg(i, 3, 10, QLatin1Char('0'))), clipData);
    }
    for (const char* kind : {"Tutorials", "Manual"}) {
        const QString folder = QDir(art.resources).filePath(QString::fromLatin1(kind));
        for (int i = 0; i < kArtFiles; ++i) {
            const QString document = QDir(folder).filePath(QStringLiteral("Lesson %1.moldra").arg(i, 3, 10, QLatin1Char('0')));
            QDir().mkpath(document);
            write(QDir(document).filePath(QStringLiteral("document.moldra")), lessonData);
        }
    }
    art.ok = ok;
    return art;
}

// `open`, when given, is a document named on the command line: the
// program then opens it and makes no untitled document.
std::optional<LaunchTimes> launchOnce(bool serversFirst, std::string* error, bool fullArt = false,
    const QString& open = {})
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(childVariable), QStringLiteral("1"));
    environment.insert(QStringLiteral("HOME"), childHome().path());
    if (fullArt) {
        ArtFolders& art = artFolders();
        if (!art.ok) {
            *error = "the art folders could not be made";
            return std::nullopt;
        }
        environment.insert(QStringLiteral("HOME"), art.home);
        environment.insert(QStringLiteral("MOLDRA_RESOURCE_DIR"), art.resources);
        environment.insert(QStringLiteral("MOLDRA_SHARED_LIBRARY"), art.shared);
    }
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        environment.remove(QString::fromLatin1(name));
    if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM")))
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    if (serversFirst)
        environment.insert(QString::fromLatin1(warmVariable), QStringLiteral("1"));
    else
        environment.remove(QString::fromLatin1(warmVariable));

    QProcess child;
    child.setProgram(QCoreApplication::applicationFilePath());
    if (!open.isEmpty())
        child.setArguments({ open });
    child.setProcessEnvironment(environment);
    child.setStandardErrorFile(QProcess::nullDevice());
    const qint64 started = stamp(Clock::now());
    child.start();
    QByteArray line;
    while (!line.startsWith(reportTag)) {
        if (!child.canReadLine() && !child.waitForReadyRead(30000))
            break;
        while (child.canReadLine() && !line.startsWith(reportTag))
            line = child.readLine();
    }
    if (!child.waitForFinished(30000)) {
        child.kill();
        child.waitForFinished();
    }
    const QList<QByteArray> fields = line.trimmed().split(' ');
    if (fields.size() != 11) {
        *error = "the launched program reported nothing";
        return std::nullopt;
    }
    if (fields[6] != "1") {
        *error = open.isEmpty() ? "the launch showed no untitled document window" : "the launch showed no document window";
        return std::nullopt;
    }
    LaunchTimes times;
    times.execMs = msBetween(started, fields[1].toLongLong());
    times.shownMs = msBetween(started, fields[2].toLongLong());
    times.paintedMs = msBetween(started, fields[3].toLongLong());
    times.serversShown = fields[4].toInt();
    times.serversPainted = fields[5].toInt();
    times.serversMs = double(fields[7].toLongLong()) / 1e6;
    times.cpuMs = double(fields[8].toLongLong()) / 1e6;
    times.programMB = double(fields[9].toLongLong()) / 1e6;
    times.serversMB = double(fields[10].toLongLong()) / 1e6;
    return times;
}

// The very first launch of the run: cold caches and a home folder still
// empty.
std::optional<LaunchTimes>& firstLaunch()
{
    static std::optional<LaunchTimes> first;
    return first;
}

// Argument 0: the program as it is, its page's first render starting the
// servers; 1: the servers started first, in the child, and their start left
// out of the time (servers_ms says how long it took).
void BM_Launch(benchmark::State& state)
{
    const bool serversFirst = state.range(0) != 0;
    const bool fullArt = state.range(0) == 2;
    std::string error;
    if (fullArt && !launchOnce(true, &error, true)) {
        fail(state, error); // the art home's first start, left out
        return;
    }
    if (!firstLaunch()) {
        firstLaunch() = launchOnce(false, &error);
        if (!firstLaunch()) {
            fail(state, error);
            return;
        }
    }
    double exec = 0, painted = 0, cpu = 0, servers = 0, serversShown = 0, serversPainted = 0, memory = 0;
    for (auto _ : state) {
        const std::optional<LaunchTimes> times = launchOnce(serversFirst, &error, fullArt);
        if (!times) {
            fail(state, error);
            return;
        }
        state.SetIterationTime((times->shownMs - times->serversMs) / 1000);
        exec += times->execMs;
        painted += times->paintedMs - times->serversMs;
        servers += times->serversMs;
        cpu += times->cpuMs;
        serversShown += times->serversShown;
        serversPainted += times->serversPainted;
        memory += times->programMB + times->serversMB;
    }
    const double n = double(state.iterations());
    state.counters["MB_with_servers"] = memory / n;
    state.counters["exec_ms"] = exec / n;
    state.counters["painted_ms"] = painted / n;
    state.counters["cpu_ms"] = cpu / n;
    if (serversFirst)
        state.counters["servers_ms"] = servers / n;
    state.counters["servers_shown"] = serversShown / n;
    state.counters["servers_painted"] = serversPainted / n;
    if (!serversFirst) {
        state.counters["first_launch_ms"] = firstLaunch()->shownMs;
        state.counters["first_painted_ms"] = firstLaunch()->paintedMs;
    }
}
BENCHMARK(BM_Launch)->Arg(0)->Arg(1)->Arg(2)->Iterations(10)->Unit(benchmark::kMillisecond)->UseManualTime();

// The five art menus, each a new submenu with the fixed items the main menu
// gives it, filled from folders of kArtFiles files.
void BM_ArtMenus(benchmark::State& state)
{
    ArtFolders& art = artFolders();
    if (!art.ok) {
        fail(state, "the art folders could not be made");
        return;
    }
    const Effects::OpenAction none = [](const QString&) { };
    const QString clipArt = QDir(art.resources).filePath(QStringLiteral("MoldraImages"));
    const QString tutorials = QDir(art.resources).filePath(QStringLiteral("Tutorials"));
    const QString manual = QDir(art.resources).filePath(QStringLiteral("Manual"));
    int listed = 0;
    for (auto _ : state) {
        std::vector<std::unique_ptr<Menu>> menus;
        std::vector<std::unique_ptr<Effects>> effects;
        const auto start = Clock::now();
        struct Fill {
            const QString& folder;
            const char* kind;
            int fixed;
        };
        for (const Fill& fill : {Fill {clipArt, "moldraImage", 2}, Fill {tutorials, "moldra", 0}, Fill {manual, "moldra", 0},
                 Fill {art.user, "moldraImage", 4}, Fill {art.group, "moldraImage", 4}}) {
            menus.push_back(std::make_unique<Menu>(QStringLiteral("Art")));
            effects.push_back(std::make_unique<Effects>());
            for (int i = 0; i < fill.fixed; ++i)
                menus.back()->addItemWithTitleActionKeyEquivalent(QStringLiteral("Fixed"), "openAll:", QString());
            effects.back()->setMenu(menus.back().get());
            effects.back()->buildEffectsListInKindUsing(nullptr, fill.folder, QString::fromLatin1(fill.kind), none);
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        listed = 0;
        for (const auto& e : effects)
            listed += e->listedCount();
    }
    state.counters["listed"] = listed;
}
BENCHMARK(BM_ArtMenus)->Iterations(10)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_ServerStart(benchmark::State& state)
{
    for (auto _ : state) {
        PSServerPool pool(1);
        const auto start = Clock::now();
        const PSJobResult answer = pool.query(QByteArray());
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (answer.status != PSJobStatus::Ok) {
            fail(state, "the PostScript server did not start: " + answer.message.toStdString());
            return;
        }
    }
}
BENCHMARK(BM_ServerStart)->Iterations(10)->Unit(benchmark::kMillisecond)->UseManualTime();

// ----- Opening and saving ---------------------------------------------------------------

constexpr int kPages = 10;
constexpr int kGraphicsPerPage = 1000;

// A page of the product's page class holding `graphics`.
ObjectPtr makePage(GraphicList graphics)
{
    auto page = std::dynamic_pointer_cast<GraphicViewKestrin>(ClassRegistry::create("GraphicViewTyphra"));
    if (!page)
        return nullptr;
    page->initWithFrame(Rect(0, 0, bench::kPageWidth, bench::kPageHeight));
    // Straight into the list: inserting one by one would render each.
    page->glist() = std::move(graphics);
    for (const GraphicPtr& g : page->glist())
        g->wasAddedTo(page.get());
    return page;
}

// The document's archive in the layout the document writes (version 6);
// reading it and saving it again gives the file the benchmarks open.
QByteArray archiveOfPages(const std::vector<ObjectPtr>& pages)
{
    Archiver coder;
    coder.encodeValuesOfObjCTypes("i", DocumentTyphra::archiveVersion);
    coder.encodeRootObject(std::make_shared<PrintInfo>());
    coder.encodeRect(Rect(100, 100, 700, 600));
    coder.encodeValuesOfObjCTypes("i", 0);
    coder.encodeRootObject(std::make_shared<ArrayObject>(pages));
    coder.encodeObject(ObjectPtr());
    coder.encodeValuesOfObjCTypes("i", Graphic::currentGraphicIdentifier());
    return coder.archiverData();
}

QByteArray tenPageArchive()
{
    std::vector<ObjectPtr> pages;
    for (int i = 0; i < kPages; ++i)
        pages.push_back(makePage(bench::makeGraphics(kGraphicsPerPage)));
    return archiveOfPages(pages);
}

bool holdsAllGraphics(const DocumentTyphra& document)
{
    if (document.numberPages() != kPages)
        return false;
    for (int i = 0; i < kPages; ++i)
        if (!document.pageAt(i) || int(document.pageAt(i)->glist().size()) != kGraphicsPerPage)
            return false;
    return true;
}

// Closes a document, through its window when it has one, and turns the
// event loop once: a closed document is let go only then, and until then
// keeps itself and its pages alive.
void closeDocument(const std::shared_ptr<DocumentTyphra>& document)
{
    if (document && document->window())
        document->window()->close();
    else if (document)
        document->close();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The document saved by the product once, in a folder of the temporary
// directory; its folder and archive.
struct SavedDocument {
    QTemporaryDir directory;
    QString folder;
    QByteArray data;
    bool ok = false;
};

SavedDocument& savedDocument()
{
    static SavedDocument saved;
    if (saved.ok || !saved.folder.isEmpty())
        return saved;
    saved.folder = QDir(saved.directory.path()).filePath(QStringLiteral("Pages.moldra"));
    std::shared_ptr<DocumentTyphra> document =
        DocumentTyphra::newFromStreamTitle(tenPageArchive(), QStringLiteral("Pages.moldra"));
    if (!document || !holdsAllGraphics(*document))
        return saved;
    document->setName(saved.folder);
    const bool written = document->saveDocument();
    closeDocument(document);
    QFile file(QDir(saved.folder).filePath(QStringLiteral("document.moldra")));
    if (written && file.open(QIODevice::ReadOnly))
        saved.data = file.readAll();
    saved.ok = !saved.data.isEmpty();
    return saved;
}

void BM_OpenDecode(benchmark::State& state)
{
    SavedDocument& saved = savedDocument();
    if (!saved.ok) {
        fail(state, "the document of 10 pages could not be made and saved");
        return;
    }
    for (auto _ : state) {
        std::shared_ptr<DocumentTyphra> document = DocumentKestrin::newNoWindow<DocumentTyphra>();
        Rect frame;
        const auto start = Clock::now();
        const bool read = document->loadDocumentFrameSize(saved.data, &frame);
        state.SetIterationTime(secondsSince(start));
        if (!read || !holdsAllGraphics(*document)) {
            fail(state, "the saved document did not read back whole");
            return;
        }
        closeDocument(document);
    }
    state.counters["MB"] = double(saved.data.size()) / 1e6;
}
BENCHMARK(BM_OpenDecode)->Iterations(10)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_OpenWindow(benchmark::State& state)
{
    SavedDocument& saved = savedDocument();
    if (!saved.ok) {
        fail(state, "the document of 10 pages could not be made and saved");
        return;
    }
    for (auto _ : state) {
        const auto start = Clock::now();
        std::shared_ptr<DocumentTyphra> document =
            DocumentTyphra::newFromStreamTitle(saved.data, QStringLiteral("Pages.moldra"));
        state.SetIterationTime(secondsSince(start));
        if (!document || !holdsAllGraphics(*document)) {
            fail(state, "the saved document did not read back whole");
            return;
        }
        closeDocument(document);
    }
}
BENCHMARK(BM_OpenWindow)->Iterations(10)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_OpenFile(benchmark::State& state)
{
    SavedDocument& saved = savedDocument();
    if (!saved.ok) {
        fail(state, "the document of 10 pages could not be made and saved");
        return;
    }
    double shown = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        std::shared_ptr<DocumentTyphra> document = DocumentTyphra::newFromFile(saved.folder);
        state.SetIterationTime(secondsSince(start));
        if (!document || !holdsAllGraphics(*document)) {
            fail(state, "the saved document did not open whole");
            return;
        }
        if (Window* window = document->window(); window && window->widget())
            window->widget()->repaint();
        shown += secondsSince(start) * 1000;
        closeDocument(document);
    }
    state.counters["shown_ms"] = shown / double(state.iterations());
}
BENCHMARK(BM_OpenFile)->Iterations(10)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_Save(benchmark::State& state)
{
    SavedDocument& saved = savedDocument();
    std::shared_ptr<DocumentTyphra> document = saved.ok ? DocumentTyphra::newFromFile(saved.folder) : nullptr;
    if (!document || !holdsAllGraphics(*document)) {
        fail(state, "the document of 10 pages could not be opened");
        return;
    }
    double archive = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        const bool written = document->saveDocument();
        state.SetIterationTime(secondsSince(start));
        if (!written) {
            fail(state, "the document could not be saved");
            break;
        }
        const auto archiveStart = Clock::now();
        benchmark::DoNotOptimize(document->archiveData());
        archive += secondsSince(archiveStart) * 1000;
    }
    state.counters["archive_ms"] = archive / double(state.iterations());
    closeDocument(document);
}
BENCHMARK(BM_Save)->Iterations(10)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_PrintToFile(benchmark::State& state)
{
    SavedDocument& saved = savedDocument();
    std::shared_ptr<DocumentTyphra> document = saved.ok ? DocumentTyphra::newFromFile(saved.folder) : nullptr;
    if (!document || !holdsAllGraphics(*document)) {
        fail(state, "the document of 10 pages could not be opened");
        return;
    }
    const QString job = QDir(saved.directory.path()).filePath(QStringLiteral("Pages.ps"));
    for (auto _ : state) {
        const auto start = Clock::now();
        const bool printed = document->printGutsToFile(nullptr, job);
        state.SetIterationTime(secondsSince(start));
        if (!printed) {
            fail(state, "the document could not be printed");
            break;
        }
    }
    QFile file(job);
    if (!file.open(QIODevice::ReadOnly) || file.readAll().count("%%Page: ") != kPages)
        fail(state, "the job does not hold every page");
    state.counters["MB"] = double(QFileInfo(job).size()) / 1e6;
    closeDocument(document);
}
BENCHMARK(BM_PrintToFile)->Iterations(10)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_SaveToTIFF(benchmark::State& state)
{
    SavedDocument& saved = savedDocument();
    std::shared_ptr<DocumentTyphra> document = saved.ok ? DocumentTyphra::newFromFile(saved.folder) : nullptr;
    if (!document || !holdsAllGraphics(*document)) {
        fail(state, "the document of 10 pages could not be opened");
        return;
    }
    GraphicViewKestrin* page = document->currentPage();
    const QString path = QDir(saved.directory.path()).filePath(QStringLiteral("Page.tiff"));
    for (auto _ : state) {
        const auto start = Clock::now();
        const QByteArray data = page->dataForTIFFUsingList(page->glist());
        const bool written =
            !data.isNull() && document->saveToUsingSelection(path, [&data](bool) { return data; }, false);
        state.SetIterationTime(secondsSince(start));
        if (!written) {
            fail(state, "the page could not be saved as TIFF: " + GraphicView::exportError().toStdString());
            break;
        }
    }
    state.counters["MB"] = double(QFileInfo(path).size()) / 1e6;
    closeDocument(document);
}
BENCHMARK(BM_SaveToTIFF)->Iterations(10)->Unit(benchmark::kMillisecond)->UseManualTime();

bool showsFullRender(GraphicView& page)
{
    const QImage cache = page.cacheImage().convertToFormat(QImage::Format_RGB32);
    const QImage full
        = page.renderPageArea(page.bounds(), false).copy(page.cacheWindow()).convertToFormat(QImage::Format_RGB32);
    if (cache.size() != full.size())
        return false;
    qint64 off = 0;
    for (int y = 0; y < cache.height(); ++y)
        for (int x = 0; x < cache.width(); ++x) {
            const QRgb a = cache.pixel(x, y), b = full.pixel(x, y);
            if (std::abs(qRed(a) - qRed(b)) > 1 || std::abs(qGreen(a) - qGreen(b)) > 1 || std::abs(qBlue(a) - qBlue(b)) > 1)
                ++off;
        }
    return off * 2000 <= qint64(cache.width()) * cache.height();
}

void BM_DuplicatePage(benchmark::State& state)
{
    SavedDocument& saved = savedDocument();
    std::shared_ptr<DocumentTyphra> document = saved.ok ? DocumentTyphra::newFromFile(saved.folder) : nullptr;
    if (!document || !holdsAllGraphics(*document)) {
        fail(state, "the document of 10 pages could not be opened");
        return;
    }
    double copy = 0;
    int checked = 0;
    for (auto _ : state) {
        const int before = document->numberPages();
        const auto start = Clock::now();
        document->pages().duplicatePage(nullptr);
        state.SetIterationTime(secondsSince(start));
        if (document->numberPages() != before + 1 || document->currentPageNumber() != 2
            || int(document->currentPage()->glist().size()) != kGraphicsPerPage) {
            fail(state, "the page was not duplicated after itself");
            break;
        }
        // Once: the copy shows what a render of it in one piece gives (to
        // one step a channel, but for the odd pixel where render bands meet).
        if (!checked++ && !showsFullRender(*document->currentPage())) {
            fail(state, "the copy shown differs from a full render of it");
            break;
        }
        // The copy alone, as the command makes it before it shows it.
        const auto copyStart = Clock::now();
        const QByteArray data = Archiver::archivedDataWithRootObject(document->viewObject());
        benchmark::DoNotOptimize(Unarchiver::unarchiveObjectWithData(data));
        copy += secondsSince(copyStart) * 1000;
        document->undoChange();
    }
    state.counters["copy_ms"] = copy / double(state.iterations());
    closeDocument(document);
}
BENCHMARK(BM_DuplicatePage)->Iterations(10)->Unit(benchmark::kMillisecond)->UseManualTime();

// ----- Launching with a document --------------------------------------------------------

// A document of one page of `count` graphics, saved by the product: plain
// shapes (painted whole in the program's process) or the mixed page (its
// groups draw through pictures the servers make).
struct OnePageDocument {
    QTemporaryDir directory;
    QString folder;
    bool ok = false;
};

OnePageDocument& onePageDocument(bool mixed, int count)
{
    static std::map<std::pair<bool, int>, OnePageDocument> documents;
    OnePageDocument& saved = documents[{ mixed, count }];
    if (saved.ok || !saved.folder.isEmpty())
        return saved;
    saved.folder = QDir(saved.directory.path()).filePath(QStringLiteral("Page.moldra"));
    const GraphicList graphics = mixed ? bench::makeGraphics(count) : bench::makePlainShapes(count);
    std::shared_ptr<DocumentTyphra> document
        = DocumentTyphra::newFromStreamTitle(archiveOfPages({ makePage(graphics) }), QStringLiteral("Page.moldra"));
    if (!document || document->numberPages() != 1)
        return saved;
    document->setName(saved.folder);
    saved.ok = document->saveDocument();
    closeDocument(document);
    return saved;
}

// A real start of the program with a document of one page of 1,000, 10,000
// or 20,000 graphics (the second argument) named on its command line, to its
// window painted (the time is spawn to the first full paint). First
// argument 0: plain shapes, which start no server; 1: the mixed page.
// MB_with_servers is the program's resident memory and its servers' then.
void BM_LaunchOpen(benchmark::State& state)
{
    const bool mixed = state.range(0) != 0;
    OnePageDocument& document = onePageDocument(mixed, int(state.range(1)));
    if (!document.ok) {
        fail(state, "the document of one page could not be made and saved");
        return;
    }
    std::string error;
    double shown = 0, serversPainted = 0, program = 0, servers = 0;
    for (auto _ : state) {
        const std::optional<LaunchTimes> times = launchOnce(false, &error, false, document.folder);
        if (!times) {
            fail(state, error);
            return;
        }
        state.SetIterationTime(times->paintedMs / 1000);
        shown += times->shownMs;
        serversPainted += times->serversPainted;
        program += times->programMB;
        servers += times->serversMB;
    }
    const double n = double(state.iterations());
    state.counters["shown_ms"] = shown / n;
    state.counters["servers_painted"] = serversPainted / n;
    state.counters["MB_program"] = program / n;
    state.counters["MB_servers"] = servers / n;
    state.counters["MB_with_servers"] = (program + servers) / n;
}
BENCHMARK(BM_LaunchOpen)
    ->ArgsProduct({ { 0, 1 }, { kGraphicsPerPage, 10000, 20000 } })
    ->Iterations(5)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace
} // namespace moldra

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet(moldra::childVariable))
        return moldra::launchChild(argc, argv);
    using namespace moldra::bench;
    return runBenchmarkProgram(argc, argv,
        { .application = BenchApplication::Product,
            .context =
                [] {
                    return BenchContext { { "cores", cores() }, { "load average", loadAverage() },
                        { "server pool", std::to_string(moldra::GraphicView::serverPool().size()) + " servers" },
                        { "mixed pages", kGroupsNote } };
                } });
}
