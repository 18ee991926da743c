// Speed of the bitmap tracer and of the Autotrace step on the page:
//   TraceLineArt     a 1000 x 1000 scan of line art (lines, circles, boxes
//                    and strokes of several widths), traced alone, as a
//                    1-bit and as an 8-bit grey bitmap (argument: bits);
//   TracePhotograph  a 1000 x 1000 photograph-like picture (smooth shading
//                    with grain, 8-bit RGB): a contour at nearly every grey
//                    edge;
//   TraceScan        a 4000 x 3000 scan of line art; max_gap_ms is the
//                    longest time between two progress reports (how long
//                    the progress window stands still);
//   Each reports work_bytes_per_pixel: the most memory the trace held beyond
//   the bitmap and before its paths (malloc's own count, sampled at every
//   progress report), over the pixels.
//   AutotracePage    the 1000 x 1000 scan as an image on a product page: the
//                    trace through the panel up to its graphics on the page
//                    (trace_ms), then Undo (undo_ms) and Redo (redo_ms) of
//                    "Autotrace", each until the page is mended; the first
//                    run checks the page against a full render;
//   AutotraceCancel  the photograph traced through the panel, Cancel pressed
//                    in the progress window after 50 ms: cancel_ms from the
//                    press until the trace has returned.
#include "bench/benchmark_main.h"
#include "bench/traced_page.h"

#include "canvas/graphic_view_kestrin.h"
#include "canvas/graphic_view_selection.h"
#include "framework/time_monitor.h"
#include "graphics/image.h"
#include "platform/tiff_writer.h"
#include "platform/window.h"
#include "product/document_typhra.h"
#include "tests/support/full_render.h"
#include "webexport/tracer_control.h"
#include "webexport/tracer_guts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <chrono>
#include <cmath>
#include <malloc.h>
#include <random>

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

// Line art of the size: what a scanned technical drawing holds.
QImage lineArt(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    std::mt19937 random(7);
    const auto pick = [&](int n) { return int(random() % std::uint32_t(n)); };
    const int items = w * h / 8000;
    for (int i = 0; i < items; ++i) {
        painter.setPen(QPen(Qt::black, 1 + pick(4)));
        painter.setBrush(pick(4) == 0 ? QBrush(Qt::black) : QBrush(Qt::NoBrush));
        const int x = pick(w), y = pick(h), s = 10 + pick(w / 10);
        switch (pick(4)) {
        case 0:
            painter.drawLine(x, y, x + pick(2 * s) - s, y + pick(2 * s) - s);
            break;
        case 1:
            painter.drawEllipse(x, y, s, s * (1 + pick(3)) / 2);
            break;
        case 2:
            painter.drawRect(x, y, s, s / 2);
            break;
        default: {
            QPainterPath wave;
            wave.moveTo(x, y);
            wave.cubicTo(x + s, y - s, x + 2 * s, y + s, x + 3 * s, y);
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(wave);
        }
        }
    }
    return image;
}

// Smooth shading with grain, as a photograph gives it.
QImage photograph(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    std::mt19937 random(11);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const double shade = 128 + 60 * std::sin(x * 0.013) * std::cos(y * 0.017) + 40 * std::sin((x + y) * 0.004);
            const int grain = int(random() % 17) - 8;
            const auto c = [&](double k) { return std::clamp(int(shade * k) + grain, 0, 255); };
            row[x] = qRgb(c(1.0), c(0.9), c(0.8));
        }
    }
    return image;
}

Bitmap rgbBitmap(const QImage& image)
{
    Bitmap out;
    const int w = image.width(), h = image.height();
    out.data.reserve(std::size_t(w) * std::size_t(h) * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QRgb p = image.pixel(x, y);
            out.data.insert(out.data.end(), { std::uint8_t(qRed(p)), std::uint8_t(qGreen(p)), std::uint8_t(qBlue(p)) });
        }
    out.bitmap.colorSpace = std::string(kCalibratedRGBColorSpace);
    out.bitmap.pixelsWide = w;
    out.bitmap.pixelsHigh = h;
    out.bitmap.samplesPerPixel = 3;
    out.bitmap.bytesPerRow = w * 3;
    out.bitmap.data = out.data;
    return out;
}

std::size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// Counts what the tracer sends; notes the longest wait between progress
// reports and the most memory in use at one.
class CountingOwner : public TracerProtocol {
public:
    long long operations = 0;
    long long paths = 0;
    double maxGapMs = 0;
    std::size_t baseline = heapInUse();
    std::size_t peak = 0;

    bool percentageDone(float) override
    {
        const Clock::time_point now = Clock::now();
        if (reports_++)
            maxGapMs = std::max(maxGapMs, ms(now - last_));
        last_ = now;
        const std::size_t used = heapInUse();
        if (used > baseline)
            peak = std::max(peak, used - baseline);
        return true;
    }
    void moveTo(float, float) override { ++operations; }
    void lineTo(float, float) override { ++operations; }
    void curveTo(float, float, float, float, float, float) override { ++operations; }
    void stroke() override { ++paths; }
    void closePathAndStroke() override { ++paths; }
    void closePathAndStrokeWithGrayAndFillWithGray(float, float) override { ++paths; }

private:
    int reports_ = 0;
    Clock::time_point last_;
};

void traceAlone(benchmark::State& state, const TraceBitmap& bitmap)
{
    CountingOwner last;
    for (auto _ : state) {
        CountingOwner owner;
        if (TracerGuts::instance().traceImageRepMarginCurveMarginFillItForOwner(bitmap, kFifteenDegrees, 4, false,
                owner)
            != TraceOutcome::Finished) {
            fail(state, "the trace did not finish");
            return;
        }
        last = owner;
    }
    state.counters["paths"] = double(last.paths);
    state.counters["operations"] = double(last.operations);
    state.counters["max_gap_ms"] = last.maxGapMs;
    state.counters["work_bytes_per_pixel"] = double(last.peak) / (double(bitmap.pixelsWide) * bitmap.pixelsHigh);
}

void BM_TraceLineArt(benchmark::State& state)
{
    static const QImage art = lineArt(1000, 1000);
    const Bitmap bitmap = greyBitmap(art, int(state.range(0)));
    traceAlone(state, bitmap.bitmap);
}
BENCHMARK(BM_TraceLineArt)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_TracePhotograph(benchmark::State& state)
{
    const Bitmap bitmap = rgbBitmap(photograph(1000, 1000));
    traceAlone(state, bitmap.bitmap);
}
BENCHMARK(BM_TracePhotograph)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_TraceScan(benchmark::State& state)
{
    const Bitmap bitmap = greyBitmap(lineArt(4000, 3000), 8);
    traceAlone(state, bitmap.bitmap);
}
BENCHMARK(BM_TraceScan)->Unit(benchmark::kMillisecond)->Iterations(3);

// ----- Through the panel, on a page ------------------------------------------------------------

void BM_AutotracePage(benchmark::State& state)
{
    TracedPage traced = pageWithPicture(lineArt(1000, 1000));
    TracerControl* tracer = TracerControl::instance();
    if (!traced.image || !tracer) {
        fail(state, "no picture on the page");
        return;
    }
    double trace = 0, undo = 0, redo = 0;
    int runs = 0;
    for (auto _ : state) {
        traced.page->deselectAll(nullptr);
        traced.page->selection().selectGraphic(traced.image);
        const std::size_t before = traced.page->glist().size();
        const Clock::time_point start = Clock::now();
        tracer->traceTIFFIn(traced.document.get());
        const Clock::time_point placed = Clock::now();
        if (traced.page->glist().size() <= before) {
            fail(state, "the trace added nothing");
            return;
        }
        traced.document->undoChange();
        const Clock::time_point undone = Clock::now();
        traced.document->redoChange();
        const Clock::time_point redone = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(placed - start).count());
        if (!runs && test::pageCacheDifferenceFromFullRender(*traced.page) > 1) {
            fail(state, "the page after redo differs from a full render");
            return;
        }
        trace += ms(placed - start);
        undo += ms(undone - placed);
        redo += ms(redone - undone);
        ++runs;
        traced.document->undoChange();
    }
    state.counters["trace_ms"] = trace / std::max(runs, 1);
    state.counters["undo_ms"] = undo / std::max(runs, 1);
    state.counters["redo_ms"] = redo / std::max(runs, 1);
}
BENCHMARK(BM_AutotracePage)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_AutotraceCancel(benchmark::State& state)
{
    TracedPage traced = pageWithPicture(photograph(1000, 1000));
    TracerControl* tracer = TracerControl::instance();
    if (!traced.image || !tracer) {
        fail(state, "no picture on the page");
        return;
    }
    double cancel = 0;
    int runs = 0;
    for (auto _ : state) {
        traced.page->deselectAll(nullptr);
        traced.page->selection().selectGraphic(traced.image);
        const std::size_t before = traced.page->glist().size();
        Clock::time_point pressed {};
        QTimer::singleShot(50, [&] {
            if (TimeMonitor* monitor = tracer->timeMonitor())
                if (Window* window = monitor->window())
                    if (auto* button = window->widget()->findChild<QAbstractButton*>(QStringLiteral("CancelButton"))) {
                        pressed = Clock::now();
                        button->click();
                    }
        });
        tracer->traceTIFFIn(traced.document.get());
        const Clock::time_point returned = Clock::now();
        if (pressed == Clock::time_point {}) {
            fail(state, "the trace ended before Cancel was pressed");
            return;
        }
        if (traced.page->glist().size() != before) {
            fail(state, "a cancelled trace added graphics");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(returned - pressed).count());
        cancel += ms(returned - pressed);
        ++runs;
    }
    state.counters["cancel_ms"] = cancel / std::max(runs, 1);
}
BENCHMARK(BM_AutotraceCancel)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace
} // namespace moldra

int main(int argc, char** argv)
{
    using namespace moldra::bench;
    return runBenchmarkProgram(argc, argv,
        { .application = BenchApplication::Product,
            .context = [] { return BenchContext { { "cores", cores() }, { "load average", loadAverage() } }; } });
}
