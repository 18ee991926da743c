// Many traced paths on one page: what placing them and reopening their
// document costs as their number grows tenfold (1,000, 10,000, 100,000).
// The picture is a black-and-white speckle, one 3 x 3 dot for each path
// wanted, so the tracer makes exactly that many closed paths.
//   PlaceTracedPaths   the picture on a product page, traced through the
//                      Autotrace panel up to its paths on the page
//                      (autotrace_ms); the trace alone of the same bitmap
//                      (trace_ms); what the page's placing added
//                      (place_ms = autotrace_ms - trace_ms); then Undo
//                      (undo_ms) and Redo (redo_ms) of "Autotrace".
//   ReopenTracedPaths  that page saved as a document, then opened again
//                      (open_ms) and up to its first page drawn in its
//                      window (shown_ms); file_mb its size. Also at 36,000
//                      paths, a document of about the size of a traced
//                      speckle photograph.
#include "bench/benchmark_main.h"
#include "bench/traced_page.h"

#include "webexport/tracer_control.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <cmath>

namespace moldra {
namespace {

using bench::Bitmap;
using bench::Clock;
using bench::ms;
using bench::fail;
using bench::greyBitmap;
using bench::kFifteenDegrees;
using bench::pageWithPicture;
using bench::TracedPage;

constexpr int kPitch = 6;

QImage speckle(int dots)
{
    const int columns = int(std::ceil(std::sqrt(double(dots))));
    const int rows = (dots + columns - 1) / columns;
    QImage image(columns * kPitch + kPitch, rows * kPitch + kPitch, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int i = 0; i < dots; ++i) {
        const int x = kPitch + (i % columns) * kPitch, y = kPitch + (i / columns) * kPitch;
        for (int dy = 0; dy < 3; ++dy)
            for (int dx = 0; dx < 3; ++dx)
                image.setPixel(x + dx, y + dy, qRgb(0, 0, 0));
    }
    return image;
}

class PathCounter : public TracerProtocol {
public:
    long long paths = 0;
    bool percentageDone(float) override { return true; }
    void moveTo(float, float) override { }
    void lineTo(float, float) override { }
    void curveTo(float, float, float, float, float, float) override { }
    void stroke() override { ++paths; }
    void closePathAndStroke() override { ++paths; }
    void closePathAndStrokeWithGrayAndFillWithGray(float, float) override { ++paths; }
};

void closeDocument(DocumentTyphra& document)
{
    document.clean(nullptr);
    document.close(nullptr);
    QApplication::processEvents();
}

// Traces the picture on the page through the panel; the time it took, or
// a negative one when it placed nothing.
double autotrace(TracedPage& traced)
{
    const std::size_t before = traced.page->glist().size();
    const Clock::time_point start = Clock::now();
    TracerControl::instance()->traceTIFFIn(traced.document.get());
    const double took = ms(Clock::now() - start);
    return traced.page->glist().size() > before ? took : -1;
}

void BM_PlaceTracedPaths(benchmark::State& state)
{
    const int wanted = int(state.range(0));
    const QImage picture = speckle(wanted);
    const Bitmap grey = greyBitmap(picture, 8);
    double autotraceMs = 0, traceMs = 0, undoMs = 0, redoMs = 0;
    long long paths = 0, placed = 0;
    for (auto _ : state) {
        PathCounter counter;
        const Clock::time_point traceStart = Clock::now();
        TracerGuts::instance().traceImageRepMarginCurveMarginFillItForOwner(grey.bitmap, kFifteenDegrees, 4, false,
            counter);
        traceMs = ms(Clock::now() - traceStart);
        paths = counter.paths;

        TracedPage traced = pageWithPicture(picture);
        if (!traced.image) {
            fail(state, "no picture on the page");
            return;
        }
        const std::size_t before = traced.page->glist().size();
        autotraceMs = autotrace(traced);
        if (autotraceMs < 0) {
            fail(state, "the trace placed nothing");
            return;
        }
        placed = (long long)(traced.page->glist().size() - before);
        state.SetIterationTime(std::max(0.0, autotraceMs - traceMs) / 1000);
        const Clock::time_point undoStart = Clock::now();
        traced.document->undoChange();
        const Clock::time_point redoStart = Clock::now();
        traced.document->redoChange();
        redoMs = ms(Clock::now() - redoStart);
        undoMs = ms(redoStart - undoStart);
        closeDocument(*traced.document);
    }
    state.counters["paths"] = double(paths);
    state.counters["placed"] = double(placed);
    state.counters["autotrace_ms"] = autotraceMs;
    state.counters["trace_ms"] = traceMs;
    state.counters["place_ms"] = autotraceMs - traceMs;
    state.counters["undo_ms"] = undoMs;
    state.counters["redo_ms"] = redoMs;
}
BENCHMARK(BM_PlaceTracedPaths)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

void BM_ReopenTracedPaths(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("Traced.moldra"));
    std::size_t graphics = 0;
    {
        TracedPage traced = pageWithPicture(speckle(int(state.range(0))));
        if (!traced.image || autotrace(traced) < 0 || !traced.document->saveToFile(path)) {
            fail(state, "the traced page was not saved");
            return;
        }
        graphics = traced.page->glist().size();
        closeDocument(*traced.document);
    }
    double openMs = 0, shownMs = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        std::shared_ptr<DocumentTyphra> document = DocumentTyphra::newFromFile(path);
        const double took = ms(Clock::now() - start);
        if (!document || !document->currentPage() || document->currentPage()->glist().size() != graphics) {
            fail(state, "the document did not open with its paths");
            return;
        }
        if (Window* window = document->window(); window && window->widget())
            window->widget()->repaint();
        shownMs = ms(Clock::now() - start);
        state.SetIterationTime(shownMs / 1000);
        openMs = took;
        closeDocument(*document);
    }
    qint64 bytes = 0;
    for (const QFileInfo& file : QDir(path).entryInfoList(QDir::Files))
        bytes += file.size();
    if (QFileInfo(path).isFile())
        bytes = QFileInfo(path).size();
    state.counters["graphics"] = double(graphics);
    state.counters["open_ms"] = openMs;
    state.counters["shown_ms"] = shownMs;
    state.counters["file_mb"] = double(bytes) / (1 << 20);
}
BENCHMARK(BM_ReopenTracedPaths)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(36000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

} // namespace
} // namespace moldra

int main(int argc, char** argv)
{
    using namespace moldra::bench;
    return runBenchmarkProgram(argc, argv,
        { .application = BenchApplication::Product,
            .context = [] { return BenchContext { { "cores", cores() }, { "load average", loadAverage() } }; } });
}
