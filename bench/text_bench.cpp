// Texts at their limits, drawn as the page draws them (the PostScript each
// graphic writes, then rendered by the server where it says so):
//
//   SuperTextAtCaps      a rose Super Text of 1,000 characters with copies,
//                        neon strokes, fill steps and petals all at 1,000:
//                        its PostScript written and rendered (past the
//                        drawing budget, its outline alone). Goal: under 1 s.
//   ParagraphOfRuns      one paragraph of 20,000 runs (every word its own
//                        colour and face, 60,000 characters), laid out and
//                        drawn. Goal: under 1 s.
//   SuperTextPageEPS     100 Super Texts with a fill, an outline, copies and a
//                        shadow, written as EPS (the bytes are reported).
//                        Goal: under 300 ms.
#include "bench/benchmark_main.h"

#include "canvas/graphic_view_kestrin.h"
#include "effects/ty_graphic.h"
#include "graphics/ps_init.h"
#include "graphics/text_graphic.h"
#include "platform/ps_context.h"
#include "platform/ps_server_pool.h"
#include "platform/rtf.h"

#include "tests/support/super_text_at_caps.h"

#include <benchmark/benchmark.h>

namespace moldra {
namespace {

std::shared_ptr<TYGraphic> superTextAtCaps()
{
    auto g = std::make_shared<TYGraphic>();
    g->init();
    g->setFont(*Font::fontWithNameSize(u"Helvetica", 12));
    g->setStringValue(QString(1000, QLatin1Char('W')));
    g->setEffect(TYGraphic::Rose);
    test::setEveryCountAtItsCap(*g);
    g->centerAt(Point(300, 400));
    return g;
}

QByteArray postScriptOf(Graphic& g)
{
    PSScreenContext context;
    PSContextScope scope(context);
    g.draw(Rect());
    return context.takeJob();
}

void BM_SuperTextAtCaps(benchmark::State& state)
{
    auto g = superTextAtCaps();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const QByteArray job = postScriptOf(*g);
        bytes = std::size_t(job.size());
        PSRenderJob render;
        render.postScript = job;
        render.pageSize = QSizeF(612, 792);
        benchmark::DoNotOptimize(GraphicView::serverPool().render(render));
    }
    state.counters["postscript_bytes"] = double(bytes);
    state.counters["work"] = double(g->drawingWork());
}
BENCHMARK(BM_SuperTextAtCaps)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

QByteArray paragraphOfRuns(int runs)
{
    QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl\\f0\\fswiss Helvetica;\\f1\\froman Times;}"
                     "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\\pard\\f0\\fs24 ";
    for (int i = 0; i < runs; ++i)
        rtf += "{\\f" + QByteArray::number(i % 2) + "\\cf" + QByteArray::number(1 + i % 2) + (i % 3 ? "" : "\\b")
            + " w" + QByteArray::number(i % 10) + "}";
    rtf += "}";
    return rtf;
}

void BM_ParagraphOfRuns(benchmark::State& state)
{
    const QByteArray rtf = paragraphOfRuns(int(state.range(0)));
    for (auto _ : state) {
        auto text = std::make_shared<TextGraphic>();
        text->initFromData(&rtf);
        text->setBounds(Rect(36, 36, 540, 720));
        benchmark::DoNotOptimize(postScriptOf(*text));
    }
}
BENCHMARK(BM_ParagraphOfRuns)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SuperTextPageEPS(benchmark::State& state)
{
    GraphicViewKestrin page;
    page.initWithFrame(Rect(0, 0, 612, 792));
    const float off = 3;
    for (int i = 0; i < 100; ++i) {
        auto g = std::make_shared<TYGraphic>();
        g->init();
        g->setFont(*Font::fontWithNameSize(u"Times-Bold", 18));
        g->setStringValue(QStringLiteral("Super Text %1").arg(i));
        g->changeUseFill(true);
        g->changeNumFillSteps(32);
        g->changeUseOutline(true);
        g->changeUseMultiple(true);
        g->changeNumber(6);
        g->changeUseShadow(true);
        g->changeShadOff(&off);
        g->getReadyToDisplay();
        g->centerAt(Point(60 + float(i % 5) * 120, 40 + float(i / 5) * 38));
        g->deselect();
        page.insertGraphic(g);
    }
    std::size_t bytes = 0;
    for (auto _ : state) {
        const QByteArray eps = page.dataWithEPSInsideRect(page.bounds());
        bytes = std::size_t(eps.size());
    }
    state.counters["eps_bytes"] = double(bytes);
}
BENCHMARK(BM_SuperTextPageEPS)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace moldra

int main(int argc, char** argv)
{
    using namespace moldra::bench;
    return runBenchmarkProgram(argc, argv,
        { .application = BenchApplication::Framework,
            .prepare = [] { moldra::GraphicView::serverPool().startServers(); } });
}
