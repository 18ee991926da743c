// Speed of page-number markers and of the export well on a document of 100
// pages of 200 mixed graphics each, shown in its window:
//   InsertPageNumber  Insert Page Number: a marker made and inserted on
//                     every page, each page's insertion one undo step;
//   MoveMarker        the marker of the page shown moved as a drag ends
//                     (the selection moved as one "Move" step): its 99 twins
//                     move with it and the page's picture is mended;
//                     other_pages_rendered counts the pages that are not
//                     shown but hold a picture afterwards (0 expected);
//   ExportWell/<type> a press on the tool bar's export well until the drag
//                     has begun: 1,000 selected graphics of a page written
//                     as EPS (0), TIFF (1) or clip art (2), or the whole
//                     100-page document printed to PostScript (3).
// Times are wall-clock; the machine's load average is a context line.
//
//   bench_page_numbers_bench [--benchmark_filter=...] [--benchmark_repetitions=N]
#include "bench/mixed_graphics.h"

#include "canvas/graphic_view_kestrin.h"
#include "canvas/graphic_view_selection.h"
#include "graphics/page_num_text.h"
#include "platform/pasteboard.h"
#include "platform/popup_button.h"
#include "platform/qt_application.h"
#include "platform/user_defaults.h"
#include "platform/window.h"
#include "product/app_typhra.h"
#include "product/document_typhra.h"
#include "product/document_pages.h"
#include "product/mx_data_well.h"
#include "product/tool_bar.h"

#include <QCoreApplication>
#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QUrl>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace moldra {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kPages = 100;
constexpr int kGraphicsPerPage = 200;
bool failed = false;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void fail(benchmark::State& state, const std::string& message)
{
    failed = true;
    state.SkipWithError(message.c_str());
}

// The document shown in its window, page 1 current and drawn.
std::shared_ptr<DocumentTyphra> makeDocument(int pages = kPages, int graphicsPerPage = kGraphicsPerPage)
{
    std::shared_ptr<DocumentTyphra> document = DocumentTyphra::createDoc();
    document->window()->makeKeyAndOrderFront();
    bench::Random random(38);
    for (int p = 0; p < pages; ++p) {
        if (p > 0)
            document->pages().addAPage(-1);
        GraphicViewKestrin* page = document->pageAt(p);
        for (int g = 0; g < graphicsPerPage; ++g)
            page->insertGraphic(bench::makeGraphic(random));
        page->deselectAll(nullptr);
    }
    document->pages().goToPage(1);
    document->currentPage()->cleanUpDirt(nullptr);
    document->reset();
    QCoreApplication::processEvents();
    return document;
}

void removeMarkers(DocumentTyphra& document)
{
    for (int p = 0; p < document.numberPages(); ++p) {
        GraphicList& list = document.pageAt(p)->glist();
        list.erase(std::remove_if(list.begin(), list.end(),
                       [](const GraphicPtr& g) { return dynamic_cast<PageNumText*>(g.get()); }),
            list.end());
    }
    document.reset();
}

int otherPagesRendered(const DocumentTyphra& document)
{
    int rendered = 0;
    for (int p = 0; p < document.numberPages(); ++p)
        if (document.pageAt(p) != document.currentPage() && !document.pageAt(p)->cacheImage().isNull())
            ++rendered;
    return rendered;
}

void BM_InsertPageNumber(benchmark::State& state)
{
    std::shared_ptr<DocumentTyphra> document = makeDocument();
    for (auto _ : state) {
        const auto start = Clock::now();
        document->pages().insertPageNum(nullptr);
        state.SetIterationTime(secondsSince(start));
        if (document->pages().canUsePageNumMarker()) {
            fail(state, "a page was left without a marker");
            break;
        }
        state.PauseTiming();
        removeMarkers(*document);
        state.ResumeTiming();
    }
    document->window()->close();
}
BENCHMARK(BM_InsertPageNumber)->Iterations(10)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_MoveMarker(benchmark::State& state)
{
    std::shared_ptr<DocumentTyphra> document = makeDocument();
    document->pages().insertPageNum(nullptr);
    GraphicViewKestrin* page = document->currentPage();
    PageNumText* marker = document->pages().pageMarkerFor(page);
    page->selection().selectGraphic(std::dynamic_pointer_cast<Graphic>(marker->shared_from_this()));
    document->reset();
    const Rect twinBefore = document->pages().pageMarkerFor(document->pageAt(kPages - 1))->bounds();
    float step = 5;
    for (auto _ : state) {
        const auto start = Clock::now();
        page->moveGraphicsByAndDraw(Point(step, 0), false);
        state.SetIterationTime(secondsSince(start));
        step = -step;
    }
    const Rect twinAfter = document->pages().pageMarkerFor(document->pageAt(kPages - 1))->bounds();
    const bool movedTogether = (state.iterations() % 2 == 0) ? twinAfter == twinBefore
                                                             : twinAfter.origin.x == twinBefore.origin.x + 5;
    if (!movedTogether)
        fail(state, "the last page's marker did not follow");
    state.counters["other_pages_rendered"] = otherPagesRendered(*document);
    document->window()->close();
}
BENCHMARK(BM_MoveMarker)->Iterations(30)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_ExportWell(benchmark::State& state)
{
    const int type = int(state.range(0));
    // The graphics types: one page of 1,000, all selected; PostScript: the
    // whole document, each page with its marker.
    std::shared_ptr<DocumentTyphra> document = type == MXDataWell::PS ? makeDocument() : makeDocument(1, 1000);
    if (type == MXDataWell::PS)
        document->pages().insertPageNum(nullptr);
    else
        document->currentPage()->selectAll(nullptr);
    MXDataWell* well = document->tools()->dataWell();
    well->popupList()->selectItemAtIndex(type);
    well->changeType(well->popupList());
    Pasteboard& drag = MXDataWell::dragPasteboard();
    const QPointF at = QRectF(well->rect()).center();
    for (auto _ : state) {
        const int before = drag.changeCount();
        const auto start = Clock::now();
        QMouseEvent press(QEvent::MouseButtonPress, at, well->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
            Qt::NoModifier);
        QApplication::sendEvent(well, &press);
        state.SetIterationTime(secondsSince(start));
        QMouseEvent release(QEvent::MouseButtonRelease, at, well->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
            Qt::NoModifier);
        QApplication::sendEvent(well, &release);
        const QList<QUrl> urls = drag.changeCount() == before ? QList<QUrl>() : drag.mimeData()->urls();
        if (urls.size() != 1 || QFile(urls[0].toLocalFile()).size() == 0) {
            fail(state, "nothing was dragged");
            break;
        }
        state.counters["bytes"] = double(QFile(urls[0].toLocalFile()).size());
        QFile::remove(urls[0].toLocalFile());
    }
    document->window()->close();
}
BENCHMARK(BM_ExportWell)->DenseRange(0, 3)->Iterations(5)->Unit(benchmark::kMillisecond)->UseManualTime();

std::string loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return "unknown";
    const QList<QByteArray> fields = file.readAll().split(' ');
    return fields.size() >= 3 ? (fields[0] + " " + fields[1] + " " + fields[2]).toStdString() : "unknown";
}

} // namespace
} // namespace moldra

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    moldra::UserDefaults::useStorageFile(home.path() + "/defaults.ini");

    moldra::QtApplication qtApplication(argc, argv);
    moldra::AppTyphra application;
    if (!application.init())
        return 1;

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::AddCustomContext("cores", std::to_string(std::thread::hardware_concurrency()));
    benchmark::AddCustomContext("load average", moldra::loadAverage());
    benchmark::AddCustomContext("document", "100 pages of 200 mixed graphics");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return moldra::failed ? 1 : 0;
}
