// Speed of pattern fills on a US letter page of 200 effect graphics filled
// with five patterns (each tile ten graphics), on a real GraphicViewKestrin:
//   PatternPage        the whole page rendered into the page cache at 100 %
//                      and 200 %: cold_ms with every picture made anew,
//                      warm_ms with every picture current; procedures_built
//                      counts the patterns' procedures built in the run
//                      (each is built once, when first used: 0 when warm);
//   PatternFillChange  one graphic's pattern changed to another, as the fill
//                      inspector's name field changes it, to the page mended;
//   PatternLibrary     a library of 200 patterns entered and their 28-point
//                      swatches made, as the palette shows them.
// Times are wall-clock (the servers are other processes).
//
//   bench_pattern_bench [--benchmark_filter=...]
#include "bench/benchmark_main.h"

#include "canvas/graphic_view_kestrin.h"
#include "effects/effect_shapes.h"
#include "effects/pattern.h"
#include "platform/attribute_value.h"

#include <chrono>

namespace moldra {
namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

constexpr float kPageWidth = 612, kPageHeight = 792;
constexpr int kPatterns = 5;

std::shared_ptr<MRectangle> filled(const Rect& r, const Color& colour)
{
    auto g = std::make_shared<MRectangle>();
    g->init();
    g->setDrawRect(r);
    g->setBounds(r);
    g->changeUseFill(true);
    g->changeFillStartColor(colour);
    g->changeFillEndColor(colour);
    g->getReadyToDisplay();
    g->deselect();
    return g;
}

// A 20 x 20 tile of ten small squares, in a grey of its own.
std::shared_ptr<Pattern> tilePattern(const QString& name, int seed)
{
    GraphicList tile;
    for (int i = 0; i < 10; ++i)
        tile.push_back(filled(Rect(float((i * 7 + seed) % 16), float((i * 3 + seed * 5) % 16), 3, 3),
            Color::calibratedWhite(float(seed % 5) / 6.0f)));
    return std::make_shared<Pattern>(name, std::array<float, 4> { 0, 0, 20, 20 }, 1, 20, 20, tile);
}

QString patternName(int i)
{
    return QStringLiteral("Bench_%1").arg(i);
}

struct PatternPage {
    std::shared_ptr<GraphicViewKestrin> view;
    GraphicList graphics;
};

PatternPage& patternPage()
{
    static PatternPage p;
    if (p.view)
        return p;
    for (int i = 0; i < kPatterns; ++i)
        Pattern::enterIntoTable(tilePattern(patternName(i), i));
    p.view = std::make_shared<GraphicViewKestrin>();
    p.view->initWithFrame(Rect(0, 0, kPageWidth, kPageHeight));
    for (int i = 0; i < 200; ++i) {
        const Rect r(20 + float(i % 10) * 58, 20 + float(i / 10) * 38, 40, 28);
        auto g = filled(r, Color::white());
        g->setPatternName(patternName(i % kPatterns));
        g->changeUsePattern(true);
        g->getReadyToDisplay();
        p.graphics.push_back(g);
    }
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
    p.view->selectGraphicAndDraw(chosen, false);
    p.view->cache(p.view->bounds());
    int runs = 0;
    double total = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        p.view->graphicsPerformWith("setPatternName:", AttributeValue(patternName(++runs % kPatterns)));
        total += secondsSince(start);
    }
    p.view->deselectAll(p.view.get());
    state.counters["change_ms"] = total / std::max(runs, 1) * 1e3;
}
BENCHMARK(BM_PatternFillChange)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PatternLibrary(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Pattern::resetTable();
        std::vector<std::shared_ptr<Pattern>> library;
        for (int i = 0; i < 200; ++i)
            library.push_back(tilePattern(QStringLiteral("Library_%1").arg(i), i));
        state.ResumeTiming();
        for (const auto& pattern : library) {
            Pattern::enterIntoTable(pattern);
            pattern->image();
        }
    }
    Pattern::resetTable();
}
BENCHMARK(BM_PatternLibrary)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
} // namespace moldra

int main(int argc, char** argv)
{
    using namespace moldra::bench;
    return runBenchmarkProgram(argc, argv,
        { .application = BenchApplication::Framework,
            .context = [] { return BenchContext { { "cores", cores() }, { "load average", loadAverage() } }; } });
}
