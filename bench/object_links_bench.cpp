// Speed of links between documents: a source page of 1,000 mixed graphics
// with 100 of them linked, one link each, into one destination document
// (each destination a picture of its graphic, filled from the source):
//   EditOneLinkedArea   one linked graphic moved on the source page (its
//                       area redrawn as an edit redraws it) until the
//                       destination took the new picture; refreshed counts
//                       the destinations that did (1, more only where
//                       linked graphics overlap the moved one);
//   SaveTouchingAll     the 100 links set to follow saves; the source saved,
//                       until all 100 destinations took their pictures;
//   CurrentSelection    the 1,000 graphics selected one by one: the
//                       selection text written;
//   FindGraphics        that text's graphics found again on the page;
//   OpenDestination/1   the saved destination opened with its 100 links
//                       (the source open, so each link connects);
//   OpenDestination/0   the same destination with its links broken.
// Times are wall-clock; the machine's load average is a context line.
//
//   bench_object_links_bench [--benchmark_filter=...] [--benchmark_repetitions=N]
#include "bench/benchmark_main.h"
#include "bench/mixed_graphics.h"

#include "canvas/graphic_view_kestrin.h"
#include "canvas/graphic_view_links.h"
#include "canvas/graphic_view_selection.h"
#include "graphics/image.h"
#include "platform/data_link.h"
#include "platform/window.h"
#include "product/document_typhra.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <chrono>

namespace moldra {
namespace {

using bench::Clock;
using bench::secondsSince;

constexpr int kGraphics = 1000;
constexpr int kLinks = 100;
bool failed = false;
QTemporaryDir* folder = nullptr;

struct LinkedPair {
    std::shared_ptr<DocumentTyphra> source;
    std::shared_ptr<DocumentTyphra> destination;
    std::vector<Image*> destinations;
};

// The source saved under the name, every tenth graphic linked into the
// destination.
LinkedPair makePair(const QString& name)
{
    LinkedPair pair;
    pair.source = DocumentTyphra::createDoc();
    pair.source->window()->makeKeyAndOrderFront();
    GraphicViewKestrin* page = pair.source->currentPage();
    bench::Random random(40);
    for (int g = 0; g < kGraphics; ++g)
        page->insertGraphic(bench::makeGraphic(random));
    page->deselectAll(nullptr);
    page->cleanUpDirt(nullptr);
    pair.source->setName(QDir(folder->path()).filePath(name));
    pair.source->saveDocument();
    pair.destination = DocumentTyphra::createDoc();
    // Its page joins the document's link manager as its window becomes key.
    pair.destination->window()->makeKeyAndOrderFront();
    QCoreApplication::processEvents();
    GraphicViewKestrin* target = pair.destination->currentPage();
    for (int i = 0; i < kLinks; ++i) {
        page->selection().selectGraphic(page->glist()[std::size_t(i * (kGraphics / kLinks))]);
        const std::shared_ptr<DataLink> link = page->linkToCurrentSelection();
        const Point at(30 + float(i % 10) * 55, 30 + float(i / 10) * 70);
        if (!link || !target->links().addLinkToGraphicAtUpdate(link, nullptr, at, 1)) {
            failed = true;
            return pair;
        }
        pair.destinations.push_back(dynamic_cast<Image*>(target->glist().front().get()));
    }
    page->deselectAll(nullptr);
    pair.source->reset();
    pair.destination->reset();
    QCoreApplication::processEvents();
    return pair;
}

int refreshedSince(const LinkedPair& pair, const std::vector<RotImage*>& before)
{
    int refreshed = 0;
    for (std::size_t i = 0; i < pair.destinations.size(); ++i)
        refreshed += pair.destinations[i]->image() != before[i] ? 1 : 0;
    return refreshed;
}

std::vector<RotImage*> pictures(const LinkedPair& pair)
{
    std::vector<RotImage*> shown;
    for (Image* image : pair.destinations)
        shown.push_back(image->image());
    return shown;
}

void BM_EditOneLinkedArea(benchmark::State& state)
{
    LinkedPair pair = makePair(QStringLiteral("Edit.moldra"));
    GraphicViewKestrin* page = pair.source->currentPage();
    const GraphicPtr linked = page->glist()[500];
    int refreshed = 0;
    for (auto _ : state) {
        const std::vector<RotImage*> before = pictures(pair);
        page->selection().selectGraphic(linked);
        const auto start = Clock::now();
        page->graphicsPerformAndDraw([](Graphic& g) { const Point step(1, 0); g.moveBy(&step); }, true);
        // The links hear of the edit in the next turns of the event loop.
        for (int turn = 0; turn < 10 && refreshedSince(pair, before) == 0; ++turn)
            QCoreApplication::processEvents();
        state.SetIterationTime(secondsSince(start));
        refreshed = refreshedSince(pair, before);
        if (refreshed < 1) {
            failed = true;
            state.SkipWithError("the destination was not refreshed");
            break;
        }
    }
    state.counters["refreshed"] = refreshed;
    pair.destination->window()->close();
    pair.source->window()->close();
}
BENCHMARK(BM_EditOneLinkedArea)->Iterations(20)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_SaveTouchingAll(benchmark::State& state)
{
    LinkedPair pair = makePair(QStringLiteral("Save.moldra"));
    for (Image* image : pair.destinations)
        dynamic_cast<DataLink*>(image->link().get())->setUpdateMode(DataLink::UpdateWhenSourceSaved);
    GraphicViewKestrin* page = pair.source->currentPage();
    for (auto _ : state) {
        page->selectAll(nullptr);
        page->graphicsPerformAndDraw([](Graphic& g) { const Point step(0, 1); g.moveBy(&step); }, true);
        QCoreApplication::processEvents();
        const std::vector<RotImage*> before = pictures(pair);
        const auto start = Clock::now();
        pair.source->saveDocument();
        pair.source->linkManager()->performAction("noteDocumentSaved", pair.source.get());
        state.SetIterationTime(secondsSince(start));
        if (refreshedSince(pair, before) != kLinks) {
            failed = true;
            state.SkipWithError("not every destination was refreshed");
            break;
        }
    }
    pair.destination->window()->close();
    pair.source->window()->close();
}
BENCHMARK(BM_SaveTouchingAll)->Iterations(5)->Unit(benchmark::kMillisecond)->UseManualTime();

// A page of 1,000 graphics, each selected one by one (not by Select All).
std::shared_ptr<DocumentTyphra> everyGraphicSelected()
{
    std::shared_ptr<DocumentTyphra> document = DocumentTyphra::createDoc();
    GraphicViewKestrin* page = document->currentPage();
    for (const GraphicPtr& g : bench::makeGraphics(kGraphics))
        page->insertGraphic(g);
    page->deselectAll(nullptr);
    for (const GraphicPtr& g : page->glist()) {
        g->select();
        page->selectedGraphics().push_back(g);
    }
    return document;
}

void BM_CurrentSelection(benchmark::State& state)
{
    std::shared_ptr<DocumentTyphra> document = everyGraphicSelected();
    GraphicViewKestrin* page = document->currentPage();
    for (auto _ : state)
        benchmark::DoNotOptimize(page->links().currentSelection());
    document->window()->close();
}
BENCHMARK(BM_CurrentSelection)->Unit(benchmark::kMicrosecond);

void BM_FindGraphics(benchmark::State& state)
{
    std::shared_ptr<DocumentTyphra> document = everyGraphicSelected();
    GraphicViewKestrin* page = document->currentPage();
    const QByteArray text = page->links().currentSelection();
    std::size_t found = 0;
    for (auto _ : state)
        found = page->links().findGraphicsInSelection(text).size();
    if (found != std::size_t(kGraphics)) {
        failed = true;
        state.SkipWithError("the selection did not name every graphic");
    }
    document->window()->close();
}
BENCHMARK(BM_FindGraphics)->Unit(benchmark::kMicrosecond);

void BM_OpenDestination(benchmark::State& state)
{
    const bool linked = state.range(0) == 1;
    LinkedPair pair = makePair(linked ? QStringLiteral("OpenLinked.moldra") : QStringLiteral("OpenPlain.moldra"));
    if (!linked)
        dynamic_cast<DataLinkManager*>(pair.destination->linkManager())->breakAllLinks(nullptr);
    const QString saved = QDir(folder->path()).filePath(linked ? "Linked.moldra" : "Plain.moldra");
    pair.destination->setName(saved);
    pair.destination->saveDocument();
    pair.destination->window()->close();
    for (auto _ : state) {
        const auto start = Clock::now();
        std::shared_ptr<DocumentTyphra> opened = DocumentTyphra::newFromFile(saved);
        QCoreApplication::processEvents();
        state.SetIterationTime(secondsSince(start));
        if (!opened) {
            failed = true;
            state.SkipWithError("the destination did not open");
            break;
        }
        opened->window()->close();
        QCoreApplication::processEvents();
    }
    pair.source->window()->close();
}
BENCHMARK(BM_OpenDestination)->Arg(0)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace
} // namespace moldra

int main(int argc, char** argv)
{
    QTemporaryDir files;
    moldra::folder = &files;
    moldra::bench::BenchmarkProgram program;
    program.application = moldra::bench::BenchApplication::Product;
    program.context = [] {
        return moldra::bench::BenchContext { { "cores", moldra::bench::cores() },
            { "load average", moldra::bench::loadAverage() },
            { "source", "1,000 mixed graphics, 100 linked into one destination" } };
    };
    program.failed = &moldra::failed;
    return moldra::bench::runBenchmarkProgram(argc, argv, program);
}
