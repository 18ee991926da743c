// The Animator module, loaded as the program loads it (Tools > Animator...),
// on a page of 200 mixed graphics that all move, scale and turn in a frame
// box of 612 x 792 points (the whole page):
//   BM_AnimatorSaveFrames  100 frames saved as TIFF files; frame_ms beside
//                          render_ms, one render of the box of the same
//                          graphics, and the growth of the resident memory
//                          over the run;
//   BM_AnimatorPlay        the same run played in the page at 100 %, in
//                          frames a second.
#include "bench/benchmark_main.h"
#include "bench/mixed_graphics.h"

#include "canvas/graphic_view_kestrin.h"
#include "canvas/page_renderer.h"
#include "platform/number_field.h"
#include "platform/ps_server_pool.h"
#include "platform/window.h"
#include "product/app_typhra.h"
#include "product/document_typhra.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <unistd.h>

namespace moldra {
namespace {

using bench::Clock;
using bench::secondsSince;
using bench::fail;

constexpr int kGraphics = 200;
constexpr int kFrames = 100;

// Resident memory in MB.
double residentMB()
{
    FILE* file = std::fopen("/proc/self/statm", "r");
    if (!file)
        return 0;
    long pages = 0, resident = 0;
    const int read = std::fscanf(file, "%ld %ld", &pages, &resident);
    std::fclose(file);
    return read == 2 ? double(resident) * double(::sysconf(_SC_PAGESIZE)) / 1e6 : 0;
}

struct Scene {
    std::shared_ptr<DocumentTyphra> document;
    QWidget* panel = nullptr;
    GraphicViewKestrin* page() const { return document->currentPage(); }
};

QWidget* animatorPanel()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == u"AnimatorPanel")
            return widget;
    return nullptr;
}

template <class T>
T* control(QWidget* panel, const char* name)
{
    return panel->findChild<T*>(QLatin1String(name));
}

// The document of 200 graphics in front, all selected, and the Animator's
// panel set for the run: the whole page as the frame, 100 frames, scale 100
// % to 60 %, 200 points right and 100 down, a half turn.
Scene& scene()
{
    static Scene made;
    if (made.document)
        return made;
    AppTyphra* app = AppTyphra::shared();
    made.document = DocumentTyphra::newDocument();
    made.document->window()->makeKeyAndOrderFront();
    GraphicViewKestrin* page = made.page();
    for (const GraphicPtr& graphic : bench::makeGraphics(kGraphics))
        page->insertGraphic(graphic);
    page->cleanUpDirt(nullptr);
    QApplication::processEvents();
    app->loadAnimator(app);
    // The document stays the main window: the Animator works on its page.
    made.document->window()->makeMainWindow();
    QApplication::processEvents();
    made.panel = animatorPanel();
    if (!made.panel)
        return made;
    auto set = [&](const char* name, double value) {
        if (auto* field = control<NumberField>(made.panel, name))
            field->setDoubleValue(value);
    };
    set("FrameX", 0);
    set("FrameY", 0);
    set("FrameWidth", bench::kPageWidth);
    set("FrameHeight", bench::kPageHeight);
    set("NumberFrames", kFrames);
    set("StartNumber", 1);
    set("ScaleStartX", 100);
    set("ScaleStartY", 100);
    set("ScaleEndX", 60);
    set("ScaleEndY", 60);
    set("TransStartX", 0);
    set("TransStartY", 0);
    set("TransEndX", 200);
    set("TransEndY", -100);
    set("RotationStart", 0);
    set("RotationEnd", 180);
    if (auto* continuous = control<QCheckBox>(made.panel, "ContinuousSwitch"))
        continuous->setChecked(false);
    page->selectAll(nullptr);
    return made;
}

// Answers the save panel that comes next with `path`.
void answerSavePanel(const QString& path)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, timer, [timer, path] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog) {
            // Anything else (an alert that the run was refused) is closed,
            // so that the benchmark ends and reports the missing frames.
            if (auto* other = qobject_cast<QDialog*>(modal)) {
                timer->stop();
                timer->deleteLater();
                other->reject();
            }
            return;
        }
        timer->stop();
        timer->deleteLater();
        dialog->setDirectory(QFileInfo(path).path());
        if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            name->setText(QFileInfo(path).fileName());
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    });
    timer->start(5);
}

void BM_AnimatorSaveFrames(benchmark::State& state)
{
    Scene& s = scene();
    if (!s.panel) {
        fail(state, "the Animator did not load");
        return;
    }
    // One render of the box of the same graphics at one pixel a point, as
    // a frame is rendered.
    double render = 0;
    for (int i = 0; i < 3; ++i) {
        const auto start = Clock::now();
        PageRenderer renderer(GraphicView::serverPool(), Rect(0, 0, bench::kPageWidth, bench::kPageHeight), 1.0f);
        benchmark::DoNotOptimize(renderer.render(s.page()->glist()));
        render += secondsSince(start) * 1000 / 3;
    }
    double growth = 0, total = 0;
    int runs = 0;
    for (auto _ : state) {
        QTemporaryDir folder;
        answerSavePanel(QDir(folder.path()).filePath(QStringLiteral("walk.anim")));
        const double before = residentMB();
        const auto start = Clock::now();
        control<QAbstractButton>(s.panel, "SaveFramesButton")->click();
        const double seconds = secondsSince(start);
        state.SetIterationTime(seconds);
        total += seconds;
        growth += residentMB() - before;
        ++runs;
        const QStringList frames = QDir(folder.filePath(QStringLiteral("walk.anim"))).entryList(QDir::Files);
        if (frames.size() != kFrames) {
            fail(state, "not every frame was written");
            break;
        }
    }
    if (runs == 0)
        return;
    state.counters["frame_ms"] = total * 1000 / (double(kFrames) * runs);
    state.counters["render_ms"] = render;
    state.counters["rss_growth_mb"] = growth / runs;
}
BENCHMARK(BM_AnimatorSaveFrames)->Iterations(2)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_AnimatorPlay(benchmark::State& state)
{
    Scene& s = scene();
    if (!s.panel) {
        fail(state, "the Animator did not load");
        return;
    }
    double total = 0;
    for (auto _ : state) {
        s.page()->selectAll(nullptr);
        const auto start = Clock::now();
        control<QAbstractButton>(s.panel, "PlayButton")->click();
        const double seconds = secondsSince(start);
        state.SetIterationTime(seconds);
        total += seconds;
    }
    if (total > 0)
        state.counters["fps"] = double(kFrames) * double(state.iterations()) / total;
}
BENCHMARK(BM_AnimatorPlay)->Iterations(3)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace
} // namespace moldra

int main(int argc, char** argv)
{
    using namespace moldra::bench;
    return runBenchmarkProgram(argc, argv,
        { .application = BenchApplication::Product,
            .context =
                [] {
                    return BenchContext { { "cores", cores() }, { "load average", loadAverage() },
                        { "server pool", std::to_string(moldra::GraphicView::serverPool().size()) + " servers" },
                        { "page", std::to_string(moldra::kGraphics) + " mixed graphics, all animated" },
                        { "mixed pages", kGroupsNote } };
                } });
}
