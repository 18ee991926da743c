// Speed of the PostScript windows, from a real click on a button to the
// picture painted in the output view with the time (or what ended the run)
// in the output window's title:
//   FirstRun     the program's first run (once per process, so one
//                iteration), timed from its Execute: the windows are
//                opened first and given the time a user takes to type
//                code, in which their server starts in the background
//                (ready_ms: from the opening to that server ready);
//   SmallRun     a small program (a few hundred path operators and a line
//                of text) with a server waiting, as after any earlier run;
//   LargeOutput  the same on an output of 1728 x 1728 points;
//   Stop         "{} loop" running, the Stop button clicked: stop_ms is the
//                click to the title "Stopped", next_ms the next Execute's
//                click to its picture, clicked at once (it waits for the
//                server started when the stopped run ended).
// Times are wall-clock; the machine's load average is a context line.
//
//   bench_yap_bench [--benchmark_filter=...] [--benchmark_repetitions=N]
#include "bench/benchmark_main.h"

#include "platform/application.h"
#include "platform/button.h"
#include "platform/print_info.h"
#include "platform/window.h"
#include "product/ps_text.h"
#include "product/user_code_server.h"
#include "product/yap_control.h"
#include "product/yap_document.h"
#include "product/yap_output.h"

#include <QApplication>
#include <QMouseEvent>
#include <QThread>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

namespace moldra {
namespace {

using bench::Clock;

bool failed = false;

// Three hundred path operators and a line of text.
QString smallProgram()
{
    QString code = QStringLiteral("0.2 0.3 0.8 setrgbcolor newpath 20 20 moveto\n");
    for (int i = 0; i < 100; ++i)
        code += QStringLiteral("%1 %2 lineto %3 %4 lineto %1 %4 moveto\n").arg(20 + i * 4).arg(20 + (i % 7) * 30).arg(24 + i * 4).arg(200 - (i % 5) * 20);
    code += QStringLiteral("stroke /Helvetica findfont 14 scalefont setfont 0 setgray 40 260 moveto (A line of text) show\n");
    return code;
}

// Counts the paints of a widget made while no run is in progress: the
// picture of a run is painted once the run has ended.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !YapOutput::isExecuting())
            ++paints;
        return false;
    }
};

struct Windows {
    YapControl* control = nullptr;
    std::shared_ptr<YapDocument> source;
    PaintCounter painted;
};

Windows& windows()
{
    static Windows w;
    if (!w.control) {
        w.control = YapControl::new_();
        w.source = YapDocument::initForController(w.control);
        w.control->outputView()->installEventFilter(&w.painted);
    }
    return w;
}

void setOutputSize(float width, float height)
{
    Windows& w = windows();
    w.control->printInfo()->setPaperSize(Size(width, height));
    w.control->setPageSizeFromPrintInfo(nullptr);
}

// A real click: press and release on the button.
void click(QAbstractButton* button)
{
    const QPointF at(button->width() / 2.0, button->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, button->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(button, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, button->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(button, &release);
}

QAbstractButton* sourceButton(const char* name)
{
    return windows().source->window()->contentView()->findChild<QAbstractButton*>(QString::fromLatin1(name));
}

// Clicks the button, then runs the event loop until the run it started has
// ended and the view has painted since; false after a minute.
bool clickAndWaitForPicture(QAbstractButton* button)
{
    Windows& w = windows();
    click(button);
    // Execute shows the output window (a paint) before its run starts.
    const int before = w.painted.paints;
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (YapOutput::isExecuting() || w.painted.paints == before) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        if (Clock::now() > deadline)
            return false;
    }
    return true;
}

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

QString outputTitle()
{
    return windows().control->outputWindow()->title();
}

bool titleIsTime()
{
    return outputTitle().startsWith(QStringLiteral("Postscript Output (Execution Time"));
}

// Skips the benchmark with `why` and the output window's title.
void fail(benchmark::State& state, const char* why)
{
    failed = true;
    state.SkipWithError((std::string(why) + ": " + outputTitle().toStdString()).c_str());
}

// One Execute with the server waiting; the time from the click to the
// picture.
void timedRuns(benchmark::State& state)
{
    Windows& w = windows();
    w.source->text()->setPlainText(smallProgram());
    for (auto _ : state) {
        state.PauseTiming();
        if (!UserCodeServer::shared().waitUntilReady(20000)) {
            fail(state, "no server became ready");
            return;
        }
        state.ResumeTiming();
        if (!clickAndWaitForPicture(sourceButton("ExecuteButton")) || !titleIsTime()) {
            fail(state, "the run did not end with its time");
            return;
        }
    }
}

void BM_FirstRun(benchmark::State& state)
{
    static bool done = false;
    for (auto _ : state) {
        if (done) {
            state.SkipWithError("the first run happens once per process");
            return;
        }
        done = true;
        const auto opened = Clock::now();
        setOutputSize(612, 792);
        windows().source->text()->setPlainText(smallProgram());
        if (!UserCodeServer::shared().waitUntilReady(20000)) {
            fail(state, "no server became ready");
            return;
        }
        state.counters["ready_ms"] = msSince(opened);
        const auto start = Clock::now();
        if (!clickAndWaitForPicture(sourceButton("ExecuteButton")) || !titleIsTime()) {
            fail(state, "the first run did not end with its time");
            return;
        }
        state.SetIterationTime(msSince(start) / 1000.0);
    }
}
BENCHMARK(BM_FirstRun)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SmallRun(benchmark::State& state)
{
    setOutputSize(612, 792);
    timedRuns(state);
}
BENCHMARK(BM_SmallRun)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_LargeOutput(benchmark::State& state)
{
    setOutputSize(1728, 1728);
    timedRuns(state);
    setOutputSize(612, 792);
}
BENCHMARK(BM_LargeOutput)->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_Stop(benchmark::State& state)
{
    Windows& w = windows();
    setOutputSize(612, 792);
    double stopMs = 0;
    double nextMs = 0;
    for (auto _ : state) {
        if (!UserCodeServer::shared().waitUntilReady(20000)) {
            fail(state, "no server became ready");
            return;
        }
        w.source->text()->setPlainText(QStringLiteral("{} loop"));
        click(sourceButton("ExecuteButton"));
        // Well into the loop.
        const auto busy = Clock::now() + std::chrono::milliseconds(200);
        while (Clock::now() < busy)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        const auto stopped = Clock::now();
        if (!clickAndWaitForPicture(w.control->stopButton()) || w.control->outputWindow()->title() != QStringLiteral("Stopped")) {
            fail(state, "Stop did not end the run");
            return;
        }
        const double stop = msSince(stopped);
        w.source->text()->setPlainText(smallProgram());
        const auto next = Clock::now();
        if (!clickAndWaitForPicture(sourceButton("ExecuteButton")) || !titleIsTime()) {
            fail(state, "the run after Stop did not end with its time");
            return;
        }
        const double after = msSince(next);
        state.SetIterationTime((stop + after) / 1000.0);
        stopMs += stop;
        nextMs += after;
    }
    state.counters["stop_ms"] = stopMs / double(state.iterations());
    state.counters["next_ms"] = nextMs / double(state.iterations());
}
BENCHMARK(BM_Stop)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
} // namespace moldra

int main(int argc, char** argv)
{
    using namespace moldra::bench;
    return runBenchmarkProgram(argc, argv,
        { .application = BenchApplication::Product,
            .context = [] { return BenchContext { { "cores", cores() }, { "load average", loadAverage() } }; },
            .failed = &moldra::failed });
}
