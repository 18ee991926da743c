// Speed of pattern fills on a US letter page of 200 effect graphics filled
// with five patterns (each tile ten graphics), on a real GraphicViewKestrin:
//   PatternPage        the whole page rendered into the page cache at 100 %
//                      and 200 %: cold_ms with every picture made anew,
//                      warm_ms with every picture current; procedures_built
//                      counts the patterns' procedures built in the run
//                      (each is built once, when first used: 0 when warm);
//   PatternFillChange  one graphic's pattern changed to another, as the fill
//                      inspector's name field changes it, to the page mended;
//   PatternPalette     a library of 200 pattern files (and the application's
//                      own) read, and the palette made with all its
//                      swatches, as the first "Patterns..." of a launch
//                      makes it and shows it: load_ms reads the files,
//                      swatches_ms lays out the swatches and makes those
//                      the panel shows (swatches_made, in server_jobs
//                      jobs); scroll_to_end_ms makes those that show when
//                      the panel is scrolled to its end (not in the time);
//   PatternSwatchesOneJobEach  the same 200 swatches made one job each, as
//                      Pattern::image makes a single swatch (a yardstick);
//   PatternEditorSave  the pattern editor's Save, under a new name each
//                      time, into the palette of that library: the copy
//                      entered, its file written, its swatch made and shown;
//   PatternPrintToFile a document of 10 pages of 200 effect graphics filled
//                      with 20 patterns printed to a PostScript file
//                      (printGutsToFile); definitions counts the patterns
//                      defined in the job (each once).
// Times are wall-clock (the servers are other processes). The drag of a
// patterned graphic is canvas_bench's PatternDrag.
//
//   bench_pattern_bench [--benchmark_filter=...]
#include "bench/benchmark_main.h"

#include "bench/pattern_page.h"

#include "canvas/graphic_view_kestrin.h"
#include "canvas/graphic_view_selection.h"
#include "graphics/own_picture_role.h"
#include "inspectors/pattern_palette.h"
#include "platform/attribute_value.h"
#include "platform/panel.h"
#include "platform/text_field.h"
#include "platform/window.h"
#include "product/document_typhra.h"
#include "product/document_pages.h"
#include "product/make_pattern.h"

#include <QCoreApplication>
#include <QDir>
#include <QScrollArea>
#include <QScrollBar>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <string>

namespace moldra {
namespace {

using bench::Clock;
using bench::secondsSince;
using bench::fail;

constexpr float kPageWidth = 612, kPageHeight = 792;
constexpr int kPatterns = 5;
constexpr int kLibrary = 200;

struct PatternPage {
    std::shared_ptr<GraphicViewKestrin> view;
    GraphicList graphics;
};

PatternPage& patternPage()
{
    static PatternPage p;
    if (p.view)
        return p;
    p.view = std::make_shared<GraphicViewKestrin>();
    p.view->initWithFrame(Rect(0, 0, kPageWidth, kPageHeight));
    p.graphics = bench::patternedGraphics(200, kPatterns);
    p.view->glist() = p.graphics;
    for (const GraphicPtr& g : p.graphics)
        g->wasAddedTo(p.view.get());
    p.view->cache(p.view->bounds());
    return p;
}

void BM_PatternPage(benchmark::State& state)
{
    PatternPage& p = patternPage();
    const float zoom = float(state.range(0)) / 100.0f;
    if (p.view->zoom() != zoom)
        p.view->setZoomAndScrollToSelectedNoCacheAbove(zoom, false, 100);
    double cold = 0, warm = 0;
    quint64 built = 0;
    for (auto _ : state) {
        for (const GraphicPtr& g : p.graphics)
            g->freeCache();
        const quint64 before = Pattern::proceduresBuilt();
        auto start = Clock::now();
        p.view->cache(p.view->bounds());
        cold += secondsSince(start);
        start = Clock::now();
        p.view->cache(p.view->bounds());
        warm += secondsSince(start);
        built += Pattern::proceduresBuilt() - before;
    }
    const double runs = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["cold_ms"] = cold / runs * 1e3;
    state.counters["warm_ms"] = warm / runs * 1e3;
    state.counters["procedures_built"] = double(built) / runs;
}
BENCHMARK(BM_PatternPage)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PatternFillChange(benchmark::State& state)
{
    PatternPage& p = patternPage();
    if (p.view->zoom() != 1.0f)
        p.view->setZoomAndScrollToSelectedNoCacheAbove(1.0f, false, 100);
    const GraphicPtr chosen = p.graphics[95];
    p.view->selection().selectGraphicAndDraw(chosen, false);
    p.view->cache(p.view->bounds());
    int runs = 0;
    double total = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        p.view->graphicsPerformWith("setPatternName:", AttributeValue(bench::benchPatternName(++runs % kPatterns)));
        total += secondsSince(start);
    }
    p.view->deselectAll(p.view.get());
    state.counters["change_ms"] = total / std::max(runs, 1) * 1e3;
}
BENCHMARK(BM_PatternFillChange)->Unit(benchmark::kMillisecond)->UseRealTime();

// The library's 200 pattern files in the user's folder, written once.
bool writeLibraryFiles()
{
    static const bool written = [] {
        // The user's pattern folder lies in ~/Library, as on a user's system.
        if (!QDir().mkpath(QDir::homePath() + QStringLiteral("/Library")) || !QDir().mkpath(Pattern::getPatternDir()))
            return false;
        for (int i = 0; i < kLibrary; ++i) {
            const std::shared_ptr<Pattern> pattern = bench::tilePattern(QStringLiteral("Library_%1").arg(i), i);
            if (!Pattern::writePatternToOwnFile(*pattern))
                return false;
        }
        return true;
    }();
    return written;
}

// The table forgotten and read again from the folders; answers the seconds
// it took, or a negative number when the library did not read whole.
double reloadLibrary()
{
    Pattern::resetTable();
    const auto start = Clock::now();
    Pattern::initializeHash();
    const double seconds = secondsSince(start);
    return Pattern::patternCount() >= kLibrary ? seconds : -1;
}

void BM_PatternPalette(benchmark::State& state)
{
    if (!writeLibraryFiles()) {
        fail(state, "the library's files could not be written");
        return;
    }
    double load = 0, swatches = 0, scrolled = 0;
    long long jobs = 0, made = 0;
    for (auto _ : state) {
        const double read = reloadLibrary();
        if (read < 0) {
            fail(state, "the library did not read whole");
            return;
        }
        PatternPalette palette;
        const long long before = ownPicturesRendered();
        const auto start = Clock::now();
        palette.loadNib();
        palette.loadMatrix();
        palette.doWindowStuff();
        QCoreApplication::processEvents();
        swatches += secondsSince(start);
        jobs += ownPicturesRendered() - before;
        load += read;
        state.SetIterationTime(read + secondsSince(start));
        for (const std::shared_ptr<Pattern>& pattern : Pattern::patterns())
            made += pattern->hasImage() ? 1 : 0;
        // The rest made as the scroll view scrolls to the end.
        auto* scroll = palette.window()->widget()->findChild<QScrollArea*>(QStringLiteral("PatternScrollView"));
        const auto scrollStart = Clock::now();
        if (scroll)
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        QCoreApplication::processEvents();
        scrolled += secondsSince(scrollStart);
        const int lastIndex = Pattern::patternCount() - 1;
        const ButtonCell* last = palette.matrix()->cellAtRowColumn(lastIndex / palette.numberColumns(),
            lastIndex % palette.numberColumns());
        if (!last || !palette.patternOfCell(*last) || last->image().isNull()) {
            fail(state, "the palette does not show every swatch");
            return;
        }
    }
    const double runs = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["load_ms"] = load / runs * 1e3;
    state.counters["swatches_ms"] = swatches / runs * 1e3;
    state.counters["server_jobs"] = double(jobs) / runs;
    state.counters["swatches_made"] = double(made) / runs;
    state.counters["scroll_to_end_ms"] = scrolled / runs * 1e3;
    Pattern::resetTable();
}
BENCHMARK(BM_PatternPalette)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_PatternSwatchesOneJobEach(benchmark::State& state)
{
    if (!writeLibraryFiles()) {
        fail(state, "the library's files could not be written");
        return;
    }
    for (auto _ : state) {
        if (reloadLibrary() < 0) {
            fail(state, "the library did not read whole");
            return;
        }
        const auto start = Clock::now();
        for (const std::shared_ptr<Pattern>& pattern : Pattern::patterns())
            pattern->image();
        state.SetIterationTime(secondsSince(start));
    }
    Pattern::resetTable();
}
BENCHMARK(BM_PatternSwatchesOneJobEach)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_PatternEditorSave(benchmark::State& state)
{
    if (!writeLibraryFiles() || reloadLibrary() < 0) {
        fail(state, "the library could not be read");
        return;
    }
    PatternPalette* palette = PatternPalette::palette();
    MakePattern* editor = MakePattern::new_();
    if (!palette || !editor || !editor->nameField()) {
        fail(state, "the palette or the editor could not be made");
        return;
    }
    editor->editPattern(bench::tilePattern(QStringLiteral("Edited"), 3));
    // The palette shown with its first rows of swatches, as the user sees it.
    QCoreApplication::processEvents();
    int saved = 0;
    double slowest = 0;
    for (auto _ : state) {
        const QString name = QStringLiteral("Saved_%1").arg(++saved);
        editor->nameField()->setStringValue(name);
        editor->changePatternName(editor);
        const auto start = Clock::now();
        editor->savePattern(editor);
        // The palette shows the new swatch.
        QCoreApplication::processEvents();
        const double seconds = secondsSince(start);
        state.SetIterationTime(seconds);
        slowest = std::max(slowest, seconds);
        const std::shared_ptr<Pattern> pattern = Pattern::patternForName(name);
        if (!pattern || !pattern->hasImage()) {
            fail(state, "the saved pattern is not in the library with its swatch");
            return;
        }
    }
    // The first Save scrolls the palette to its last row, whose swatches
    // are made then.
    state.counters["slowest_ms"] = slowest * 1e3;
}
BENCHMARK(BM_PatternEditorSave)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

void BM_PatternPrintToFile(benchmark::State& state)
{
    constexpr int pages = 10, patterns = 20;
    std::shared_ptr<DocumentTyphra> document = DocumentTyphra::createDoc();
    if (!document) {
        fail(state, "no document");
        return;
    }
    for (int k = 1; k < pages; ++k)
        document->pages().addAPage(-1);
    for (int k = 0; k < pages; ++k) {
        GraphicViewKestrin* page = document->pageAt(k);
        page->glist() = bench::patternedGraphics(200, patterns);
        for (const GraphicPtr& g : page->glist())
            g->wasAddedTo(page);
    }
    QTemporaryDir folder;
    const QString job = QDir(folder.path()).filePath(QStringLiteral("Patterns.ps"));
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
    const QByteArray text = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    if (text.count("%%Page: ") != pages)
        fail(state, "the job does not hold every page");
    state.counters["definitions"] = double(text.count("makepattern /Bench_"));
    state.counters["MB"] = double(text.size()) / 1e6;
    if (document->window())
        document->window()->close();
}
BENCHMARK(BM_PatternPrintToFile)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

} // namespace
} // namespace moldra

int main(int argc, char** argv)
{
    using namespace moldra::bench;
    return runBenchmarkProgram(argc, argv,
        { .application = BenchApplication::Product,
            .context = [] { return BenchContext { { "cores", cores() }, { "load average", loadAverage() } }; } });
}
