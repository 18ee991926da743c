// Speed of the page canvas on a US letter page of 1,000, 10,000 and 20,000
// mixed graphics (rectangles, ovals, round boxes and groups of them; filled,
// outlined or both, in many colours), placed on a real GraphicViewKestrin:
//   CanvasPage        the whole page rendered into the page cache through the
//                     server pool, at 100 % and 200 % (arguments: graphics,
//                     zoom in per cent);
//   MarkedPageFirst-  a new page of 1,000 graphics rendered the first time
//   Render            with a new pool of two servers (none running): plain
//                     (0), with a date marker (1), with a date marker and a
//                     page number (2); servers_started counts the servers
//                     the render started;
//   QPainterPage      the same shapes drawn in-process with QPainter into a
//                     QImage, anti-aliased, as a yardstick; CanvasPage at
//                     1,000 graphics and 100 % also reports the ratio
//                     canvas / QPainter as the counter "vs_qpainter";
//   DamagedMove       one selected graphic moved by a few points through the
//                     canvas's own move (moveGraphicsByAndDraw), which
//                     re-renders the area it damaged, leaving out what lies
//                     hidden behind opaque graphics (every graphic drawn
//                     with MOLDRA_DRAW_HIDDEN_GRAPHICS set);
//   SelectionCache    the selection cache (cacheSelection) of one graphic;
//   ArchivePage,      the canvas archived as the root object, and read back;
//   UnarchivePage     both skip with a message while the read-back canvas
//                     does not hold as many graphics as the page;
//   ArchiveGraphics,  the page's graphics alone, as an array, written and
//   UnarchiveGraphics read back: the bulk of a canvas archive.
//   MouseDrag         real mouse events posted to a page of 1,000 graphics
//                     shown in a window (offscreen), at 100 % and 200 %: one
//                     selected graphic dragged by 30 moves; down_ms, frame_ms
//                     (and frame_max_ms), up_ms as described there. Its
//                     set-up fails the program when the page after the drag
//                     is not a full render;
//   MouseClickSelect  a click selecting one graphic on 1,000, 10,000, 20,000;
//   GrownPageVisible, pages that grow: 1,000, 10,000 or 20,000 graphics as
//   GrownPageMove     dense as the letter page's 1,000, on a page as many
//                     letter pages large, in a window at 100 %: the part
//                     the window shows (at most a letter page of it)
//                     rendered; one graphic there moved as DamagedMove
//                     moves it;
//   EffectPage,       a page of 200 effect graphics (64-step fill, 8 neon
//   EffectAttribute-  strokes, 10 copies, a shadow): the whole page at 100 %
//   Change,           and 200 % with its pictures made and current, one
//   EffectDrag        graphic's attribute changed, one graphic dragged with
//                     real mouse events; each counts the pictures (server
//                     jobs) it made;
//   InspectorLoad     the inspector panel choosing and loading its inspector
//                     for a selection of all 1,000 graphics of the window's
//                     page (the bay emptied before each run, so the view is
//                     swapped in each time);
//   InspectorChange   one control of the graphic inspector (the line cap)
//                     clicked with real events while the 1,000 graphics are
//                     selected, at 100 %: the undoable change of all of them
//                     and the page mended on screen, until the click returns;
//   EffectInspector-  the drag controls of the effect inspectors (fill
//   Drag              highlight, copies offset, shadow light, skew corner)
//                     dragged with real mouse events, ten effect graphics
//                     selected: each step, and the release mending the page;
//   JPEGPlace         a 6000 x 4000 JPEG read and placed on the product's page,
//                     against djpeg decoding it in the same run;
//   ImageDrag         that picture dragged with real mouse events, at its
//                     natural size and at 10 %;
//   ImagePage         a page of 50 images at 100 % and 400 %: shown, and the
//                     memory its pictures and cache take;
//   GroupPage,        a page of 20 groups of 50 shapes: the whole page with
//   GroupUngroup,     every group's picture made and with all current;
//   GroupDrag,        grouping and ungrouping 500 of the shapes; one group
//   GroupRotate       dragged with real mouse events; one group turned;
//                     each counts the pictures (server jobs) it made;
//   PathPage,         a page of 200 paths with those effects (polylines,
//   PathDrag,         Bézier paths, arcs and stars): the whole page, a path
//   PathAddPoint,     dragged, Add Point mended; a point or handle of a
//   BezierPointDrag,  1,000-segment Bézier path dragged; a freehand line of
//   ScribbleDraw,     2,000 points drawn with its tool and smoothed (a brush
//   BrushDraw,        stroke of 2,000 points painted and outlined); 10,000
//   Smoothing,        points smoothed; undo and redo of Add Point on 10,000
//   AddPointUndo,     points; the animation of 10 Bézier paths, per step;
//   Animate
//   MakeOutlines,     Make Outlines of a 40-character Super Text at 72 points,
//   BindText          to the page shown; Bind Text, Ungroup and the undo of
//                     each on a 200-point path and an 80-character text;
//   BrushPage,        a page of 100 brush strokes of 500 points and 50 texts
//   BrushDrag         on paths: the whole page at 100 %; one stroke dragged
//                     by its body;
//   TextPage,         a page of 200 paragraph texts of 200 words: the whole
//   TextTyping,       page at 100 %; one character typed into a text being
//   TextEndEditing    edited, to the editor shown again; ending the edit, to
//                     the page mended at 100 %;
//   PatternDrag       one graphic dragged with real mouse events on a page of
//                     200 effect graphics filled with five patterns.
//   VideoDrag         one graphic dragged with real mouse events beside a
//                     playing 320 x 240 video (the Video tool module from the
//                     build's Tools folder, on a movie ffmpeg makes), on a page
//                     of 200 graphics; also idle_renders, the page renders
//                     while the movie plays for a second with nothing else
//                     going on, and movie_fps, the frames its view painted then.
// Times are wall-clock (the servers are other processes); the context lines
// at the top give the cores and the pool's size. On a machine busy with other
// work the wall clock of a render split across servers suffers most, so the
// renders also count CPU: critical_cpu_ms is this thread's CPU plus that of
// the busiest server (what an idle machine with a core per server would show),
// servers_cpu_ms all servers' together; vs_qpainter_cpu compares the first
// with QPainter's CPU.
//
//   bench_canvas_bench [--benchmark_filter=...] [--benchmark_repetitions=N]
//
// MOLDRA_BENCH_MAX_BANDS=N caps the bands the pool splits a render into
// (setMaxBands), to compare split and whole renders.
// The server program is found as the application finds it ($MOLDRA_PSD, or
// moldra-psd beside this program).
#include "bench/benchmark_main.h"
#include "bench/mixed_graphics.h"
#include "bench/pattern_page.h"
#include "canvas/graphic_view_kestrin.h"
#include "canvas/graphic_view_pasteboard.h"
#include "canvas/graphic_view_selection.h"
#include "canvas/graphic_view_typhra.h"
#include "graphics/own_picture_role.h"

#include "framework/defaults_helpers.h"

#include "effects/arc.h"
#include "effects/effect_shapes.h"
#include "effects/mbezier.h"
#include "effects/mpoly_bez.h"
#include "effects/mpoly_line.h"
#include "effects/paint_brush.h"
#include "effects/path_text.h"
#include "effects/ty_graphic.h"
#include "effects/star.h"

#include "inspectors/fill_inspector.h"
#include "inspectors/inspector_controller.h"
#include "inspectors/tool_manager.h"
#include "inspectors/multiple_inspector.h"
#include "inspectors/shadow_inspector.h"
#include "inspectors/skew_inspector.h"

#include "graphics/circle.h"
#include "graphics/date_text.h"
#include "graphics/graphic.h"
#include "graphics/group.h"
#include "graphics/image.h"
#include "graphics/page_num_text.h"
#include "graphics/rectangle.h"
#include "graphics/round_box.h"
#include "graphics/text_graphic.h"

#include "inspectors/graphic_inspector.h"
#include "inspectors/typhra_controller.h"

#include "framework/app_kestrin.h"
#include "framework/change_manager.h"
#include "framework/draw_spell_text.h"
#include "framework/defaults_kn.h"
#include "product/defaults_mx.h"

#include "platform/accessors.h"
#include "platform/application.h"
#include "platform/archive_objects.h"
#include "platform/archiver.h"
#include "platform/color.h"
#include "platform/matrix.h"
#include "platform/pasteboard.h"
#include "platform/process_runner.h"
#include "platform/ps_server_pool.h"
#include "platform/qt_application.h"
#include "platform/slider.h"
#include "platform/unarchiver.h"
#include "platform/user_defaults.h"
#include "platform/window.h"
#include "platform/window_delegate.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include <time.h>

namespace moldra {
namespace {

using bench::Clock;
using bench::ms;
using bench::secondsSince;
using bench::fail;

using bench::kPageHeight;
using bench::kPageWidth;
using bench::makeGraphics;

void putOnPage(GraphicView& view, const GraphicList& graphics)
{
    // Straight into the list: inserting one by one would render each.
    view.glist() = graphics;
    for (const GraphicPtr& g : graphics)
        g->wasAddedTo(&view);
    view.cache(view.bounds());
}

// Exactly these graphics of the page selected; nothing is drawn.
void selectOnlyGraphics(GraphicView& view, const GraphicList& graphics)
{
    for (const GraphicPtr& g : view.glist())
        g->deselect();
    for (const GraphicPtr& g : graphics)
        g->select();
    view.getSelection();
}

// A page of `count` graphics, rendered once through the cache.
struct Page {
    std::shared_ptr<GraphicViewKestrin> view;
    GraphicList graphics; // page order, index 0 frontmost
};

// The page named `key`, made once from the graphics `make` answers.
Page& namedPage(const std::string& key, const std::function<GraphicList()>& make)
{
    static std::map<std::string, Page> pages;
    Page& p = pages[key];
    if (p.view)
        return p;
    p.view = std::make_shared<GraphicViewKestrin>();
    p.view->initWithFrame(Rect(0, 0, kPageWidth, kPageHeight));
    p.graphics = make();
    putOnPage(*p.view, p.graphics);
    return p;
}

Page& page(int count)
{
    return namedPage("mixed " + std::to_string(count), [count] { return makeGraphics(count); });
}

void setZoom(Page& p, int percent)
{
    const float zoom = float(percent) / 100.0f;
    if (p.view->zoom() != zoom)
        p.view->setZoomAndScrollToSelectedNoCacheAbove(zoom, false, 100);
}

// ----- The QPainter yardstick ---------------------------------------------------

// As the shapes draw themselves: an outline alone in the line colour, a fill
// alone in the fill colour, and both with the outline in the gray of the
// line colour.
// A group paints its members in its frame (the mixed pages' groups are
// neither scaled, turned nor mirrored).
void paintShape(QPainter& painter, const Graphic& g)
{
    if (const auto* group = dynamic_cast<const Group*>(&g)) {
        painter.save();
        painter.translate(group->bounds().origin.x, group->bounds().origin.y);
        for (auto it = group->subGraphics().rbegin(); it != group->subGraphics().rend(); ++it)
            paintShape(painter, **it);
        painter.restore();
        return;
    }
    const Rect b = g.bounds();
    const QRectF r(b.origin.x, b.origin.y, b.size.width, b.size.height);
    QPainterPath path;
    if (dynamic_cast<const Circle*>(&g)) {
        path.addEllipse(r);
    } else if (const auto* box = dynamic_cast<const RoundBox*>(&g)) {
        const double radius = std::min(r.width(), r.height()) * box->radius() / 100;
        path.addRoundedRect(r, radius, radius);
    } else {
        path.addRect(r);
    }
    if (g.isFilled())
        painter.fillPath(path, g.fillColor().toQColor());
    if (!g.isFilled() || g.isFramed()) {
        QColor line = g.lineColor().toQColor();
        if (g.isFilled()) {
            const int gray = qGray(line.rgb());
            line = QColor(gray, gray, gray);
        }
        QPen pen(line, g.lineWidth());
        pen.setJoinStyle(Qt::MiterJoin);
        pen.setCapStyle(Qt::FlatCap);
        painter.strokePath(path, pen);
    }
}

void paintPage(QImage& image, const GraphicList& graphics, double zoom)
{
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Page y grows upwards.
    painter.setTransform(QTransform(zoom, 0, 0, -zoom, 0, kPageHeight * zoom));
    for (auto it = graphics.rbegin(); it != graphics.rend(); ++it)
        paintShape(painter, **it);
}

QImage pageImage(double zoom)
{
    return QImage(int(std::ceil(kPageWidth * zoom)), int(std::ceil(kPageHeight * zoom)), QImage::Format_RGB32);
}

// CPU seconds of the calling thread.
double threadCpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// CPU nanoseconds each child process (the servers) has run so far, by the
// scheduler's account: other work on a shared machine delays a server but
// does not add to it.
std::map<int, qint64> serverCpuNanoseconds()
{
    std::map<int, qint64> times;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile children(tasks.filePath(task + QStringLiteral("/children")));
        if (!children.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& pid : children.readAll().split(' ')) {
            if (pid.trimmed().isEmpty())
                continue;
            QFile schedstat(QStringLiteral("/proc/%1/schedstat").arg(QString::fromLatin1(pid.trimmed())));
            if (schedstat.open(QIODevice::ReadOnly))
                times[pid.trimmed().toInt()] = schedstat.readAll().split(' ').value(0).toLongLong();
        }
    }
    return times;
}

// The CPU a render took: this thread's (the graphics written out, the
// results put together) plus that of the busiest server, which is what an
// idle machine with a core per server would show as its wall clock; and
// all servers' together.
struct CpuSample {
    double critical = 0;
    double servers = 0;
    double own = 0; // this thread's alone
};

template <class Work>
CpuSample measureCpu(Work work)
{
    const std::map<int, qint64> before = serverCpuNanoseconds();
    const double mine = threadCpuSeconds();
    work();
    const double mineAfter = threadCpuSeconds();
    CpuSample sample;
    qint64 busiest = 0;
    qint64 total = 0;
    for (const auto& [pid, after] : serverCpuNanoseconds()) {
        const auto found = before.find(pid);
        const qint64 used = after - (found == before.end() ? 0 : found->second);
        busiest = std::max(busiest, used);
        total += used;
    }
    sample.own = mineAfter - mine;
    sample.critical = sample.own + double(busiest) / 1e9;
    sample.servers = double(total) / 1e9;
    return sample;
}

// The mean time of a QPainter page, over at least `minimum` seconds; its
// mean CPU time into `cpu`.
double qpainterSeconds(const GraphicList& graphics, double zoom, double minimum, double* cpu)
{
    QImage image = pageImage(zoom);
    paintPage(image, graphics, zoom);
    int runs = 0;
    const auto start = Clock::now();
    const double startCpu = threadCpuSeconds();
    do {
        paintPage(image, graphics, zoom);
        ++runs;
    } while (secondsSince(start) < minimum);
    *cpu = (threadCpuSeconds() - startCpu) / runs;
    return secondsSince(start) / runs;
}

// ----- Benchmarks ------------------------------------------------------------------

// ---------------------------------------------------------------------------
// Copy and paste of a page of 1,000 mixed graphics: the copy writes only the
// graphics list; EPS and TIFF are rendered when someone reads them.

void copyAllOf(Page& p)
{
    p.view->selectedGraphics() = p.graphics;
    p.view->pasteboard().copy(nullptr);
    p.view->selectedGraphics().clear();
}

void BM_CopyGraphics(benchmark::State& state)
{
    Page& p = page(int(state.range(0)));
    for (auto _ : state)
        copyAllOf(p);
    state.counters["bytes"] =
        double(Pasteboard::generalPasteboard().dataForType(QString::fromLatin1(kGraphicsListPboardType)).size());
}
BENCHMARK(BM_CopyGraphics)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Into another page: the graphics read from the pasteboard and put on the
// page (the native paste), and the whole command with the page's render.
void BM_PasteGraphics(benchmark::State& state)
{
    Page& p = page(int(state.range(0)));
    copyAllOf(p);
    auto other = std::make_shared<GraphicViewKestrin>();
    other->initWithFrame(Rect(0, 0, kPageWidth, kPageHeight));
    const bool command = state.range(1) != 0;
    for (auto _ : state) {
        if (command)
            other->paste(nullptr);
        else
            other->pasteboard().pasteFromPasteboard(Pasteboard::generalPasteboard());
        state.PauseTiming();
        other->selectedGraphics().clear();
        other->glist().clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PasteGraphics)->Args({ 1000, 0 })->Args({ 1000, 1 })->Unit(benchmark::kMillisecond)->UseRealTime();

// EPS (0) or TIFF (1) of the copied graphics, rendered when read.
void BM_PasteboardPicture(benchmark::State& state)
{
    Page& p = page(int(state.range(0)));
    const QString type = QString::fromLatin1(state.range(1) ? kTIFFPboardType : kPostScriptPboardType);
    for (auto _ : state) {
        state.PauseTiming();
        copyAllOf(p);
        state.ResumeTiming();
        const QByteArray picture = QGuiApplication::clipboard()->mimeData()->data(type);
        if (picture.isEmpty())
            state.SkipWithError("no picture");
    }
}
BENCHMARK(BM_PasteboardPicture)->Args({ 1000, 0 })->Args({ 1000, 1 })->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CanvasPage(benchmark::State& state)
{
    Page& p = page(int(state.range(0)));
    setZoom(p, int(state.range(1)));
    double total = 0;
    CpuSample cpu;
    for (auto _ : state) {
        const auto start = Clock::now();
        const CpuSample one = measureCpu([&] { p.view->cache(p.view->bounds()); });
        total += secondsSince(start);
        cpu.critical += one.critical;
        cpu.servers += one.servers;
    }
    const double runs = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["graphics"] = double(p.graphics.size());
    state.counters["drawn"] = double(bench::drawnGraphics(p.graphics));
    state.counters["critical_cpu_ms"] = cpu.critical / runs * 1e3;
    state.counters["servers_cpu_ms"] = cpu.servers / runs * 1e3;
    if (state.range(0) == 1000 && state.range(1) == 100 && state.iterations() > 0) {
        double painterCpu = 0;
        const double painter = qpainterSeconds(p.graphics, 1.0, 0.5, &painterCpu);
        state.counters["qpainter_ms"] = painter * 1e3;
        state.counters["vs_qpainter"] = total / runs / painter;
        // What an idle machine would show.
        state.counters["vs_qpainter_cpu"] = cpu.critical / runs / painterCpu;
    }
}
BENCHMARK(BM_CanvasPage)
    ->ArgsProduct({ { 1000, 10000, 20000 }, { 100, 200 } })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_MarkedPageFirstRender(benchmark::State& state)
{
    const int markers = int(state.range(0));
    PSServerPool& before = GraphicView::serverPool();
    double started = 0;
    for (auto _ : state) {
        state.PauseTiming();
        PSServerPool pool(2);
        GraphicView::setServerPool(&pool);
        auto view = std::make_shared<GraphicViewKestrin>();
        view->initWithFrame(Rect(0, 0, kPageWidth, kPageHeight));
        GraphicList graphics = makeGraphics(1000);
        const auto font = Font::fontWithNameSize(u"Helvetica", 12);
        if (markers >= 1) {
            auto date = std::make_shared<DateText>();
            date->initFrameInFont(Rect(kPageWidth - 224, kPageHeight - 48, 200, 24), view.get(), *font);
            graphics.insert(graphics.begin(), date);
        }
        if (markers >= 2) {
            auto number = std::make_shared<PageNumText>();
            number->initFrameInFontAlignmentColor(Rect(kPageWidth / 2 - 25, 20, 50, 20), view.get(), *font, 0,
                Color::black());
            graphics.insert(graphics.begin(), number);
        }
        view->glist() = graphics;
        for (const GraphicPtr& g : graphics) {
            g->deselect();
            g->wasAddedTo(view.get());
        }
        state.ResumeTiming();
        view->cache(view->bounds());
        state.PauseTiming();
        started += pool.runningServers();
        GraphicView::setServerPool(&before);
        view.reset();
        state.ResumeTiming();
    }
    state.counters["servers_started"] = started / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
}
BENCHMARK(BM_MarkedPageFirstRender)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_QPainterPage(benchmark::State& state)
{
    const Page& p = page(int(state.range(0)));
    const double zoom = double(state.range(1)) / 100;
    QImage image = pageImage(zoom);
    for (auto _ : state)
        paintPage(image, p.graphics, zoom);
    state.counters["graphics"] = double(p.graphics.size());
    state.counters["drawn"] = double(bench::drawnGraphics(p.graphics));
}
BENCHMARK(BM_QPainterPage)
    ->ArgsProduct({ { 1000, 10000, 20000 }, { 100, 200 } })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A plain shape of middling size near the middle of the page, selected.
GraphicPtr selectMiddleShape(GraphicView& view, const GraphicList& graphics)
{
    GraphicPtr chosen;
    double best = 1e9;
    for (const GraphicPtr& g : graphics) {
        if (dynamic_cast<Group*>(g.get()))
            continue;
        const Rect b = g->bounds();
        if (b.size.width < 40 || b.size.width > 80 || b.size.height < 40 || b.size.height > 80)
            continue;
        const double dx = b.origin.x + b.size.width / 2 - kPageWidth / 2;
        const double dy = b.origin.y + b.size.height / 2 - kPageHeight / 2;
        if (dx * dx + dy * dy < best) {
            best = dx * dx + dy * dy;
            chosen = g;
        }
    }
    if (chosen)
        view.selection().selectGraphicAndDraw(chosen, false);
    return chosen;
}

GraphicPtr selectMiddleShape(Page& p)
{
    return selectMiddleShape(*p.view, p.graphics);
}

void BM_DamagedMove(benchmark::State& state)
{
    Page& p = page(int(state.range(0)));
    setZoom(p, int(state.range(1)));
    const GraphicPtr moved = selectMiddleShape(p);
    if (!moved) {
        state.SkipWithError("no graphic to move");
        return;
    }
    // Back and forth, so the page stays as it was.
    int step = 0;
    CpuSample cpu;
    for (auto _ : state) {
        const float d = (step++ % 2) ? -5.0f : 5.0f;
        const CpuSample one = measureCpu([&] { p.view->moveGraphicsByAndDraw(Point(d, -d), true); });
        cpu.critical += one.critical;
        cpu.servers += one.servers;
    }
    state.counters["critical_cpu_ms"] = cpu.critical / double(std::max(step, 1)) * 1e3;
    state.counters["servers_cpu_ms"] = cpu.servers / double(std::max(step, 1)) * 1e3;
    if (step % 2)
        p.view->moveGraphicsByAndDraw(Point(-5, 5), true);
    p.view->deselectAll(p.view.get());
    state.counters["damaged_pt2"] = [&] {
        const Rect b = moved->extendedBounds();
        return double(b.size.width + 5) * double(b.size.height + 5);
    }();
}
BENCHMARK(BM_DamagedMove)
    ->ArgsProduct({ { 1000, 10000, 20000 }, { 100, 200 } })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_SelectionCache(benchmark::State& state)
{
    Page& p = page(int(state.range(0)));
    setZoom(p, int(state.range(1)));
    if (!selectMiddleShape(p)) {
        state.SkipWithError("no graphic to select");
        return;
    }
    for (auto _ : state)
        p.view->cacheSelection();
    p.view->deselectAll(p.view.get());
}
BENCHMARK(BM_SelectionCache)
    ->ArgsProduct({ { 1000, 10000, 20000 }, { 100, 200 } })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// ----- Real mouse events on a page in a window -------------------------------------

// A page canvas that notes when the press reaches it, when each frame it
// shows is painted, and when the press's handler returns. The canvas's
// loops run inside the press's handler and end with the page shown, so the
// return is the moment the page shows the result.
class TimedCanvas : public GraphicViewKestrin {
public:
    using GraphicViewKestrin::flushWindow;

    // The tool a press creates with (none: the selection tool).
    const ClassInfo* currentGraphic() const override { return tool; }
    const ClassInfo* tool = nullptr;

    void mousePressEvent(QMouseEvent* event) override
    {
        pressed = Clock::now();
        shown.clear();
        shownCpu.clear();
        rendering = Clock::duration::zero();
        GraphicViewKestrin::mousePressEvent(event);
        returned = Clock::now();
    }
    // Every render of a page area into the cache comes through here.
    void cacheAndUpdateLinks(const Rect& rect, bool updateLinks) override
    {
        const Clock::time_point start = Clock::now();
        GraphicViewKestrin::cacheAndUpdateLinks(rect, updateLinks);
        rendering += Clock::now() - start;
        ++renders;
    }
    void paintEvent(QPaintEvent* event) override
    {
        GraphicViewKestrin::paintEvent(event);
        shown.push_back(Clock::now());
        shownCpu.push_back(threadCpuSeconds());
    }

    Clock::time_point pressed;
    Clock::time_point returned;
    std::vector<Clock::time_point> shown;
    std::vector<double> shownCpu; // this thread's CPU seconds at each frame
    // Time spent rendering page areas into the cache since the press.
    Clock::duration rendering {};
    // Renders of page areas into the cache, all told.
    long long renders = 0;
};

// A page of graphics shown in a document window through a scroll area, as
// a document shows it; the window's delegate keeps the undo list the move
// records its change in.
constexpr Size kWindowContent(900, 1000);

struct WindowPage {
    WindowPage() = default;
    WindowPage(const WindowPage&) = delete;
    WindowPage& operator=(const WindowPage&) = delete;
    ~WindowPage()
    {
        // The changes go before the page they refer to, and the window's
        // widgets must not delete the canvas held here.
        undoList.reset();
        if (area) {
            area->takeWidget();
            view->setParent(nullptr);
        }
    }

    ChangeManager undoList;
    // With a window on the (offscreen) screen, so the frames are painted.
    Window window { Rect(40, 40, kWindowContent.width, kWindowContent.height),
        TitledWindowMask | ClosableWindowMask | ResizableWindowMask };
    QScrollArea* area = nullptr;
    std::shared_ptr<TimedCanvas> view;
    GraphicList graphics;
    quint64 time = 1'000'000'000;
};

std::map<std::string, std::unique_ptr<WindowPage>>& windowPages()
{
    static std::map<std::string, std::unique_ptr<WindowPage>> pages;
    return pages;
}

// The page named `key`, made once from the graphics `make` answers, a letter
// page or one of `pageSize`.
WindowPage& windowPage(const std::string& key, const std::function<GraphicList()>& make,
    Size pageSize = Size(kPageWidth, kPageHeight))
{
    std::unique_ptr<WindowPage>& made = windowPages()[key];
    if (made)
        return *made;
    made = std::make_unique<WindowPage>();
    WindowPage& p = *made;
    p.view = std::make_shared<TimedCanvas>();
    p.view->initWithFrame(Rect(0, 0, pageSize.width, pageSize.height));
    p.graphics = make();
    p.area = new QScrollArea;
    p.area->setFrameShape(QFrame::NoFrame);
    p.area->setWidgetResizable(false);
    p.area->setWidget(p.view.get());
    p.window.setDelegate(&p.undoList);
    p.window.setContentView(p.area);
    p.window.setContentSize(kWindowContent);
    p.window.orderFront();
    putOnPage(*p.view, p.graphics);
    QApplication::processEvents();
    return p;
}

// A page of `count` mixed graphics.
WindowPage& windowPage(int count)
{
    return windowPage(std::to_string(count), [count] { return makeGraphics(count); });
}

// The page at the zoom, in front, with `shown` in the middle of what the
// window shows.
void showPage(WindowPage& p, int percent, Point shown)
{
    Application* app = Application::shared();
    app->setKeyWindow(&p.window);
    app->setMainWindow(&p.window);
    const float zoom = float(percent) / 100.0f;
    if (p.view->zoom() != zoom)
        p.view->setZoomAndScrollToSelectedNoCacheAbove(zoom, false, 100);
    p.view->scrollPointToCenter(shown);
    QApplication::processEvents();
}

void post(WindowPage& p, QEvent::Type type, Point at, Qt::MouseButton button, Qt::MouseButtons buttons,
    quint64 ms)
{
    const QPointF where = p.view->widgetPointFromPage(at);
    auto* e = new QMouseEvent(type, where, p.view->mapToGlobal(where), button, buttons, Qt::NoModifier);
    e->setTimestamp(ms);
    QCoreApplication::postEvent(p.view.get(), e);
}

// One gesture posted whole before the press is delivered: press at the
// first point, drag through the others, release at the last one (where the
// last drag already was, so the release shows no frame of its own), half a
// second in all. Answers once the queue is empty.
void gesture(WindowPage& p, const std::vector<Point>& points)
{
    // Far apart, so no press makes a double click with the one before.
    p.time += 100'000;
    const quint64 start = p.time;
    post(p, QEvent::MouseButtonPress, points.front(), Qt::LeftButton, Qt::LeftButton, start);
    const std::size_t n = points.size();
    for (std::size_t i = 1; i < n; ++i)
        post(p, QEvent::MouseMove, points[i], Qt::NoButton, Qt::LeftButton, start + 500 * i / n);
    post(p, QEvent::MouseButtonRelease, points.back(), Qt::LeftButton, Qt::NoButton, start + 500);
    QApplication::processEvents();
    QApplication::processEvents();
}

// A drag of `steps` moves of (step, -step) points each, from `from`.
std::vector<Point> dragPath(Point from, int steps, float step)
{
    std::vector<Point> points { from };
    for (int i = 1; i <= steps; ++i)
        points.push_back(Point(from.x + step * float(i), from.y - step * float(i)));
    return points;
}

// The largest difference of one colour channel between two pictures of the
// same size; -1 when their sizes differ.
int largestDifference(const QImage& a, const QImage& b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    if (x.size() != y.size())
        return -1;
    int worst = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* s = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* t = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col)
            worst = std::max({ worst, std::abs(qRed(s[col]) - qRed(t[col])),
                std::abs(qGreen(s[col]) - qGreen(t[col])), std::abs(qBlue(s[col]) - qBlue(t[col])) });
    }
    return worst;
}

int configuredMaxBands = 0;

// Renders split into bands across the servers may differ from a render in
// one piece by a step or more of anti-aliasing on the rows where two bands
// meet, wherever the bands happen to be cut. The checks of what the mouse
// leaves on the page compare renders in one piece, so that they see the
// page's own faults and not the split.
class WholeRenders {
public:
    WholeRenders() { GraphicView::serverPool().setMaxBands(1); }
    ~WholeRenders()
    {
        PSServerPool& pool = GraphicView::serverPool();
        pool.setMaxBands(configuredMaxBands > 0 ? configuredMaxBands : pool.size());
    }
    WholeRenders(const WholeRenders&) = delete;
    WholeRenders& operator=(const WholeRenders&) = delete;
};

constexpr int kDragSteps = 30;
constexpr float kDragStep = 2;

// A drag of one selected graphic with real mouse events, at 100 % and
// 200 %: down_ms from the press reaching the canvas to the first frame that
// shows the graphic moved, frame_ms the mean time from one drag frame to the
// next (the loop takes the next queued move, shows the selection's picture
// over the page cache), frame_cpu_ms the CPU this process spends on it
// (the servers do nothing meanwhile), frame_max_ms the longest, up_ms from
// the last drag frame (the release is taken right after it) until the page
// shows the graphic in its new place.
// The drag of `moved`, taken at `centre`, measured as BM_MouseDrag
// describes; answers false (the benchmark failed) when a check of its set-up
// fails.
// With `screenCheck` false the screen is not compared: a playing movie's view
// covers part of it with frames other than the page's still.
bool measureDrag(benchmark::State& state, WindowPage& p, const GraphicPtr& moved, Point centre, int percent,
    bool screenCheck = true)
{
    const Rect b = moved->bounds();
    showPage(p, percent, centre);

    const float reach = kDragStep * kDragSteps;
    // Checked before timing: the drag moves the graphic, and the page then
    // equals a full render, in the cache and on the screen.
    {
        WholeRenders whole;
        p.view->cache(p.view->bounds());
        p.view->flushWindow();
        gesture(p, dragPath(centre, kDragSteps, kDragStep));
        if (!(moved->bounds() == offsetRect(b, reach, -reach))) {
            fail(state, "the drag did not move the graphic");
            return false;
        }
        if (p.view->shown.size() < std::size_t(kDragSteps) + 2) {
            fail(state, "the drag showed " + std::to_string(p.view->shown.size()) + " frames for "
                    + std::to_string(kDragSteps) + " moves");
            return false;
        }
        // The part of the page the cache holds (all of it but zoomed in far).
        const QRect held = p.view->cacheWindow();
        const QImage full = p.view->renderPageArea(p.view->bounds(), false);
        const int cacheDifference = largestDifference(p.view->cacheImage(), full.copy(held));
        if (cacheDifference < 0 || cacheDifference > 1) {
            fail(state, "the page cache after the drag differs from a full render by "
                    + std::to_string(cacheDifference));
            return false;
        }
        const int screenDifference
            = screenCheck ? largestDifference(p.view->screenImage().copy(held), p.view->withKnobsOver(full).copy(held))
                          : 0;
        if (screenDifference < 0 || screenDifference > 1) {
            fail(state,
                "the screen after the drag differs from a full render by " + std::to_string(screenDifference));
            return false;
        }
    }
    // Back and forth, so the page stays as it was.
    gesture(p, dragPath(Point(centre.x + reach, centre.y - reach), kDragSteps, -kDragStep));

    double down = 0, frames = 0, framesCpu = 0, up = 0, longest = 0;
    std::size_t frameCount = 0;
    int runs = 0;
    const long long picturesBefore = ownPicturesRendered();
    for (auto _ : state) {
        const float step = (runs % 2) ? -kDragStep : kDragStep;
        const Point from = (runs % 2) ? Point(centre.x + reach, centre.y - reach) : centre;
        gesture(p, dragPath(from, kDragSteps, step));
        ++runs;
        // From the end: the page after the release, before it one frame for
        // each move, and before those the selection where it was over the
        // page without it (and whatever was waiting to be shown).
        const std::vector<Clock::time_point>& shown = p.view->shown;
        if (shown.size() < std::size_t(kDragSteps) + 2) {
            fail(state, "a drag showed too few frames");
            return false;
        }
        const std::size_t firstMove = shown.size() - 1 - std::size_t(kDragSteps);
        const std::size_t lastMove = shown.size() - 2;
        down += ms(shown[firstMove] - p.view->pressed);
        for (std::size_t i = firstMove + 1; i <= lastMove; ++i) {
            const double one = ms(shown[i] - shown[i - 1]);
            frames += one;
            framesCpu += (p.view->shownCpu[i] - p.view->shownCpu[i - 1]) * 1e3;
            longest = std::max(longest, one);
            ++frameCount;
        }
        up += ms(p.view->returned - shown[lastMove]);
    }
    const long long pictures = ownPicturesRendered() - picturesBefore;
    if (runs % 2)
        gesture(p, dragPath(Point(centre.x + reach, centre.y - reach), kDragSteps, -kDragStep));
    p.view->deselectAll(p.view.get());
    p.view->flushWindow();
    state.counters["down_ms"] = down / std::max(runs, 1);
    state.counters["frame_ms"] = frames / double(std::max<std::size_t>(frameCount, 1));
    state.counters["frame_cpu_ms"] = framesCpu / double(std::max<std::size_t>(frameCount, 1));
    state.counters["frame_max_ms"] = longest;
    state.counters["up_ms"] = up / std::max(runs, 1);
    state.counters["pictures_per_drag"] = double(pictures) / std::max(runs, 1);
    return true;
}

void BM_MouseDrag(benchmark::State& state)
{
    WindowPage& p = windowPage(int(state.range(0)));
    const GraphicPtr moved = selectMiddleShape(*p.view, p.graphics);
    if (!moved) {
        state.SkipWithError("no graphic to drag");
        return;
    }
    const Rect b = moved->bounds();
    measureDrag(state, p, moved, Point(b.midX(), b.midY()), int(state.range(1)));
}
BENCHMARK(BM_MouseDrag)
    ->ArgsProduct({ { 1000 }, { 100, 200 } })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Runs the event loop for `ms` milliseconds.
void runEventsFor(int ms)
{
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < end)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Counts the paints of the control it watches.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(int& paints) : paints_(paints) { }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints_;
        return QObject::eventFilter(watched, event);
    }

private:
    int& paints_;
};

void BM_VideoDrag(benchmark::State& state)
{
    static QTemporaryDir movies;
    const QString movie = movies.filePath(QStringLiteral("bench.mp4"));
    if (!QFileInfo::exists(movie)) {
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"), { "-v", "error", "-y", "-f", "lavfi", "-i",
            "testsrc=duration=60:size=320x240:rate=25", "-c:v", "mpeg4", "-pix_fmt", "yuv420p", movie });
        if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitCode() != 0) {
            fail(state, "ffmpeg could not make the movie");
            return;
        }
    }
    ToolManager::sharedInstance();
    WindowPage& p = windowPage(200);
    const GraphicPtr moved = selectMiddleShape(*p.view, p.graphics);
    if (!moved) {
        state.SkipWithError("no graphic to drag");
        return;
    }
    // The video just above the dragged graphic, clear of the drag's path.
    const Rect b = moved->bounds();
    auto video = std::dynamic_pointer_cast<Graphic>(ClassRegistry::create("Video"));
    if (!video) {
        fail(state, "the Video tool module is not in the Tools folder");
        return;
    }
    video->init();
    video->setBounds(Rect(b.midX() - 160, b.maxY() + 70, 320, 240));
    p.view->insertGraphic(video);
    if (!setAttribute(*video, "setMovieFileTo:", movie)) {
        fail(state, "the video does not take a movie");
        return;
    }
    runEventsFor(1000);
    QWidget* view = p.view->findChild<QWidget*>(QStringLiteral("MovieView"));
    if (!view || !view->isVisible()) {
        fail(state, "the movie shows no view");
        return;
    }
    int painted = 0;
    PaintCounter counter(painted);
    view->installEventFilter(&counter);
    video->performAction("handleDoubleClick:", nullptr);
    const long long rendersBefore = p.view->renders;
    runEventsFor(1000);
    const long long idleRenders = p.view->renders - rendersBefore;
    const int moviePaints = painted;
    p.view->selection().selectGraphicAndDraw(moved, false);
    if (measureDrag(state, p, moved, Point(b.midX(), b.midY()), 100, false)) {
        state.counters["idle_renders"] = double(idleRenders);
        state.counters["movie_fps"] = double(moviePaints);
    }
    view->removeEventFilter(&counter);
    p.view->deselectAll(p.view.get());
    p.view->selection().selectGraphicAndDraw(video, false);
    p.view->delete_(nullptr);
    QApplication::processEvents();
}
BENCHMARK(BM_VideoDrag)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

// A click that selects one unselected graphic (and so deselects the one
// selected before), on a page of 1,000 and 10,000 graphics at 100 %: click_ms
// from the press reaching the canvas until the page shows the new
// selection; of that, render_ms renders the two graphics' areas again (the
// knobs go with the graphics into the page cache) and select_ms is the rest:
// finding the graphic, changing the selection, showing the page.
void BM_MouseClickSelect(benchmark::State& state)
{
    WindowPage& p = windowPage(int(state.range(0)));
    // Two graphics near the middle, clicked in turn; a click selects the
    // frontmost graphic under the mouse, whichever that is.
    GraphicPtr first = selectMiddleShape(*p.view, p.graphics);
    if (!first) {
        state.SkipWithError("no graphic to click");
        return;
    }
    const Point a(first->bounds().midX(), first->bounds().midY());
    const Point b(a.x + 100, a.y + 100);
    auto frontmostAt = [&](Point at) -> GraphicPtr {
        for (const GraphicPtr& g : p.graphics) {
            if (g->hit(at))
                return g;
        }
        return nullptr;
    };
    p.view->deselectAll(p.view.get());
    showPage(p, 100, a);
    const GraphicPtr atA = frontmostAt(a);
    const GraphicPtr atB = frontmostAt(b);
    if (!atA || !atB || atA == atB) {
        state.SkipWithError("no two graphics to click");
        return;
    }
    {
        WholeRenders whole;
        p.view->cache(p.view->bounds());
        p.view->flushWindow();
        gesture(p, { a });
        gesture(p, { b });
        if (p.view->selectedGraphics() != GraphicList { atB }) {
            fail(state, "a click did not select the graphic under the mouse");
            return;
        }
        const int difference
            = largestDifference(p.view->cacheImage(), p.view->renderPageArea(p.view->bounds(), false).copy(p.view->cacheWindow()));
        if (difference < 0 || difference > 1) {
            fail(state, "the page cache after a click differs from a full render by " + std::to_string(difference));
            return;
        }
    }

    double total = 0, rendering = 0;
    int runs = 0;
    for (auto _ : state) {
        gesture(p, { (runs % 2) ? b : a });
        total += ms(p.view->returned - p.view->pressed);
        rendering += ms(p.view->rendering);
        ++runs;
    }
    p.view->deselectAll(p.view.get());
    p.view->flushWindow();
    state.counters["click_ms"] = total / std::max(runs, 1);
    state.counters["render_ms"] = rendering / std::max(runs, 1);
    state.counters["select_ms"] = (total - rendering) / std::max(runs, 1);
}
BENCHMARK(BM_MouseClickSelect)->Arg(1000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();

// A page that grows with its graphics: `count` mixed graphics as dense as
// the letter page's 1,000, on a page of count / 1,000 letter pages side by
// side, in a window at 100 % showing its middle.
WindowPage& grownPage(int count)
{
    const int tiles = std::max(count / 1000, 1);
    const int columns = int(std::ceil(std::sqrt(double(tiles))));
    const int rows = (tiles + columns - 1) / columns;
    const Size size(kPageWidth * float(columns), kPageHeight * float(rows));
    WindowPage& p = windowPage("grown " + std::to_string(count),
        [count, tiles, columns] {
            GraphicList graphics;
            bench::Random random(20240601u + std::uint32_t(count));
            for (int i = 0; i < count; ++i) {
                const int tile = i % tiles;
                GraphicPtr g = bench::makeGraphic(random);
                const Point by(kPageWidth * float(tile % columns), kPageHeight * float(tile / columns));
                g->moveBy(&by);
                graphics.push_back(g);
            }
            return graphics;
        },
        size);
    showPage(p, 100, Point(size.width / 2, size.height / 2));
    return p;
}

// What the window shows of the page, at most a letter page's size about
// its middle: every size renders as much of its page.
Rect shownPart(WindowPage& p)
{
    const Rect visible = p.view->visibleRect();
    const float width = std::min(visible.size.width, kPageWidth);
    const float height = std::min(visible.size.height, kPageHeight);
    return Rect(visible.midX() - width / 2, visible.midY() - height / 2, width, height);
}

void BM_GrownPageVisible(benchmark::State& state)
{
    WindowPage& p = grownPage(int(state.range(0)));
    const Rect visible = shownPart(p);
    for (auto _ : state)
        p.view->cache(visible);
    state.counters["graphics"] = double(p.graphics.size());
    state.counters["visible_pt2"] = double(visible.size.width) * double(visible.size.height);
}
BENCHMARK(BM_GrownPageVisible)->Arg(1000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GrownPageMove(benchmark::State& state)
{
    WindowPage& p = grownPage(int(state.range(0)));
    const Rect visible = shownPart(p);
    GraphicList shown;
    for (const GraphicPtr& g : p.graphics) {
        if (containsRect(visible, g->bounds()))
            shown.push_back(g);
    }
    const GraphicPtr moved = selectMiddleShape(*p.view, shown);
    if (!moved) {
        state.SkipWithError("no graphic to move");
        return;
    }
    int step = 0;
    for (auto _ : state) {
        const float d = (step++ % 2) ? -5.0f : 5.0f;
        p.view->moveGraphicsByAndDraw(Point(d, -d), true);
    }
    if (step % 2)
        p.view->moveGraphicsByAndDraw(Point(-5, 5), true);
    p.view->deselectAll(p.view.get());
}
BENCHMARK(BM_GrownPageMove)->Arg(1000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();

// ----- Effect graphics ---------------------------------------------------------------

// A page of `count` effect graphics (rectangles, round boxes and ovals in
// turn), each with a 64-step fill (the four directions in turn), 8 neon
// strokes, 10 copies and a shadow, in a grid over the page.
// The effects of the benchmark pages: a 64-step fill (the four directions
// in turn), 8 neon strokes, 10 copies and a shadow.
void giveEffects(MetaGraphic& g, bench::Random& random, int i)
{
    const float radius = 8, width = 1, endWidth = 5;
    if (dynamic_cast<MRoundBox*>(&g))
        g.changeRadius(&radius);
    g.changeUseFill(true);
    g.changeNumFillSteps(64);
    g.changeFillDirection(i % 4);
    g.changeFillStartColor(random.color());
    g.changeFillEndColor(random.color());
    g.changeUseNeon(true);
    g.changeOutlineNeonNumber(8);
    g.changeOutWidth(&width);
    g.changeOutEndWidth(&endWidth);
    g.changeOutColor(random.color());
    g.changeOutEndColor(random.color());
    g.changeUseMultiple(true);
    g.changeNumber(10);
    g.changeUseShadow(true);
}

GraphicList makeEffectGraphics(int count)
{
    bench::Random random(420);
    GraphicList out;
    constexpr int columns = 10;
    for (int i = 0; i < count; ++i) {
        const Rect r(20 + float(i % columns) * 58, 20 + float(i / columns) * 38, 40, 28);
        std::shared_ptr<MetaGraphic> g;
        if (i % 3 == 0)
            g = std::make_shared<MRectangle>();
        else if (i % 3 == 1)
            g = std::make_shared<MRoundBox>();
        else
            g = std::make_shared<MCircle>();
        g->init();
        g->setDrawRect(r);
        giveEffects(*g, random, i);
        g->getReadyToDisplay();
        g->deselect();
        out.push_back(g);
    }
    return out;
}

constexpr int kEffectGraphics = 200;

Page& effectPage()
{
    return namedPage("effects", [] { return makeEffectGraphics(kEffectGraphics); });
}

// The graphic nearest the middle of the page.
GraphicPtr middleGraphic(const GraphicList& graphics)
{
    GraphicPtr chosen;
    double best = 1e18;
    for (const GraphicPtr& g : graphics) {
        const Rect b = g->bounds();
        const double dx = b.midX() - kPageWidth / 2, dy = b.midY() - kPageHeight / 2;
        if (dx * dx + dy * dy < best) {
            best = dx * dx + dy * dy;
            chosen = g;
        }
    }
    return chosen;
}

// The whole page of effect graphics rendered into the page cache, at 100 %
// and 200 %: cold_ms with every picture made anew (the page as it first
// shows at the zoom; pictures_cold server jobs for the pictures), warm_ms
// with every picture current (pictures_warm should be 0: a graphic whose
// settings did not change is not rendered again).
// The whole page rendered into the page cache with every picture made
// anew, then again with every picture current; each counted in server jobs,
// the second also in critical CPU (see measureCpu). Of the cold render,
// cold_own_cpu_ms is this thread's CPU (the graphics written out, the
// pictures and the page put together), cold_busiest_server_cpu_ms the
// busiest server's and cold_servers_cpu_ms all servers' together.
void measureWholePage(benchmark::State& state, Page& p)
{
    double cold = 0, warm = 0, warmCpu = 0;
    CpuSample coldCpu;
    long long coldPictures = 0, warmPictures = 0;
    for (auto _ : state) {
        for (const GraphicPtr& g : p.graphics)
            g->freeCache();
        long long before = ownPicturesRendered();
        const CpuSample first = measureCpu([&] {
            const auto start = Clock::now();
            p.view->cache(p.view->bounds());
            cold += secondsSince(start);
        });
        coldCpu.own += first.own;
        coldCpu.critical += first.critical;
        coldCpu.servers += first.servers;
        coldPictures += ownPicturesRendered() - before;
        before = ownPicturesRendered();
        const CpuSample one = measureCpu([&] {
            const auto start = Clock::now();
            p.view->cache(p.view->bounds());
            warm += secondsSince(start);
        });
        warmCpu += one.critical;
        warmPictures += ownPicturesRendered() - before;
    }
    const double runs = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["warm_critical_cpu_ms"] = warmCpu / runs * 1e3;
    state.counters["graphics"] = double(p.graphics.size());
    state.counters["cold_ms"] = cold / runs * 1e3;
    state.counters["cold_own_cpu_ms"] = coldCpu.own / runs * 1e3;
    state.counters["cold_busiest_server_cpu_ms"] = (coldCpu.critical - coldCpu.own) / runs * 1e3;
    state.counters["cold_servers_cpu_ms"] = coldCpu.servers / runs * 1e3;
    state.counters["warm_ms"] = warm / runs * 1e3;
    state.counters["pictures_cold"] = double(coldPictures) / runs;
    state.counters["pictures_warm"] = double(warmPictures) / runs;
}

void BM_EffectPage(benchmark::State& state)
{
    Page& p = effectPage();
    setZoom(p, int(state.range(0)));
    measureWholePage(state, p);
}
BENCHMARK(BM_EffectPage)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

// One attribute of one effect graphic changed as an inspector changes it
// (its fill start colour, sent to the selection), at 100 %: change_ms from
// the setter to the page mended, pictures_per_change the pictures made
// again (only the changed graphic's). Its set-up fails the program when the
// mended page is not a full render or other pictures were made.
void BM_EffectAttributeChange(benchmark::State& state)
{
    Page& p = effectPage();
    setZoom(p, 100);
    const GraphicPtr chosen = middleGraphic(p.graphics);
    p.view->selection().selectGraphicAndDraw(chosen, false);
    p.view->cache(p.view->bounds());
    const Color colours[2] = { Color::calibratedRGB(0.9f, 0.1f, 0.1f), Color::calibratedRGB(0.1f, 0.2f, 0.9f) };
    {
        WholeRenders whole;
        const long long before = ownPicturesRendered();
        p.view->graphicsPerformWith("changeFillStartColor:", AttributeValue(colours[0]));
        if (ownPicturesRendered() - before != 1) {
            fail(state, "a change of one graphic made " + std::to_string(ownPicturesRendered() - before)
                    + " pictures");
            return;
        }
        const int difference = largestDifference(p.view->cacheImage(), p.view->renderPageArea(p.view->bounds(), false).copy(p.view->cacheWindow()));
        if (difference < 0 || difference > 1) {
            fail(state, "the page mended after the change differs from a full render by " + std::to_string(difference));
            return;
        }
    }
    double total = 0;
    long long pictures = 0;
    int runs = 0;
    for (auto _ : state) {
        const long long before = ownPicturesRendered();
        const auto start = Clock::now();
        p.view->graphicsPerformWith("changeFillStartColor:", AttributeValue(colours[++runs % 2]));
        total += secondsSince(start);
        pictures += ownPicturesRendered() - before;
    }
    p.view->deselectAll(p.view.get());
    state.counters["change_ms"] = total / std::max(runs, 1) * 1e3;
    state.counters["pictures_per_change"] = double(pictures) / std::max(runs, 1);
}
BENCHMARK(BM_EffectAttributeChange)->Unit(benchmark::kMillisecond)->UseRealTime();

// A drag of one effect graphic on the page of effect graphics with real mouse
// events, at 100 % and 200 %, measured as BM_MouseDrag is; pictures_per_drag
// counts the pictures made during a drag (none: a move by whole device
// pixels keeps the graphic's picture).
void BM_EffectDrag(benchmark::State& state)
{
    WindowPage& p = windowPage("effects", [] { return makeEffectGraphics(kEffectGraphics); });
    const GraphicPtr moved = middleGraphic(p.graphics);
    p.view->selection().selectGraphicAndDraw(moved, false);
    // Taken by its outline, which is where an effect graphic is hit.
    const Rect outline = std::static_pointer_cast<MetaGraphic>(moved)->drawRect();
    measureDrag(state, p, moved, Point(outline.midX(), outline.midY()), int(state.range(0)));
}
BENCHMARK(BM_EffectDrag)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

// A drag of one graphic on a page of 200 effect graphics filled with five
// patterns (tiles of ten graphics) with real mouse events, at 100 % and
// 200 %, measured as BM_MouseDrag is.
void BM_PatternDrag(benchmark::State& state)
{
    WindowPage& p = windowPage("patterns", [] { return bench::patternedGraphics(kEffectGraphics, 5); });
    const GraphicPtr moved = middleGraphic(p.graphics);
    p.view->selection().selectGraphicAndDraw(moved, false);
    const Rect outline = std::static_pointer_cast<MetaGraphic>(moved)->drawRect();
    measureDrag(state, p, moved, Point(outline.midX(), outline.midY()), int(state.range(0)));
}
BENCHMARK(BM_PatternDrag)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();
// ----- Pictures ----------------------------------------------------------------------

// A picture like a photograph, `width` x `height` pixels: smooth gradients
// under fine noise (what makes JPEG decoding work), written as a JPEG of
// quality 90 into the benchmark's folder.
QString photoJPEG(int width, int height)
{
    static QTemporaryDir folder;
    const QString path = folder.path() + QStringLiteral("/photo_%1x%2.jpg").arg(width).arg(height);
    if (QFileInfo::exists(path))
        return path;
    QImage photo(width, height, QImage::Format_RGB32);
    std::mt19937 noise(7);
    std::uniform_int_distribution<int> grain(-24, 24);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int r = 255 * x / width + grain(noise), g = 255 * y / height + grain(noise);
            const int b = 128 + int(100 * std::sin(double(x + y) / 97)) + grain(noise);
            row[x] = qRgb(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
        }
    }
    photo.save(path, "JPEG", 90);
    return path;
}

// The product's page, which imports JPEG and GIF files.
std::shared_ptr<GraphicViewTyphra> productPage()
{
    auto view = std::make_shared<GraphicViewTyphra>();
    view->initWithFrame(Rect(0, 0, kPageWidth, kPageHeight));
    view->cache(view->bounds());
    return view;
}

// A JPEG of 6000 x 4000 pixels read and placed on a page as a dropped or
// imported file is (read, decoded with the gamma default, made an image,
// placed with its undo record and the page area rendered): place_ms, the
// time of the benchmark; djpeg_ms, djpeg decoding the same file in the same
// run (to /dev/null, the process start included); vs_djpeg their ratio.
void BM_JPEGPlace(benchmark::State& state)
{
    const QString path = photoJPEG(6000, 4000);
    const std::shared_ptr<GraphicViewTyphra> view = productPage();
    // Larger than the page: placed at its natural size, without the
    // question whether to scale it.
    KNWriteDefaultIntValue(QStringLiteral("ScaleImages"), 1);
    const Point centre(kPageWidth / 2, kPageHeight / 2);
    double place = 0, djpeg = 0;
    int runs = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        const ProcessResult decoded = runProcess(ProcessRequest(QStringLiteral("djpeg"),
            { QStringLiteral("-outfile"), QStringLiteral("/dev/null"), path }));
        const Clock::time_point decodedAt = Clock::now();
        if (!decoded.succeeded()) {
            fail(state, "djpeg did not decode the picture: " + decoded.errorText.toStdString());
            return;
        }
        if (view->loadFileExtensionDoLinkAtIcon(path, QStringLiteral("jpg"), false, centre) != 1) {
            fail(state, "the picture was not placed");
            return;
        }
        const Clock::time_point placedAt = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(placedAt - decodedAt).count());
        djpeg += ms(decodedAt - start);
        place += ms(placedAt - decodedAt);
        ++runs;
        view->removeGraphic(view->glist().front());
    }
    state.counters["place_ms"] = place / std::max(runs, 1);
    state.counters["djpeg_ms"] = djpeg / std::max(runs, 1);
    state.counters["vs_djpeg"] = djpeg > 0 ? place / djpeg : 0;
}
BENCHMARK(BM_JPEGPlace)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// The image of the 6000 x 4000 JPEG, at `percent` of its natural size,
// centred on the page.
std::shared_ptr<Image> photoImage(int percent)
{
    const auto image
        = std::dynamic_pointer_cast<Image>(productPage()->graphicForImageFileIsLink(photoJPEG(6000, 4000), false));
    if (!image)
        return nullptr;
    const float scale = float(percent) / 100.0f;
    image->changeXscaleAndYscale(Point(scale, scale));
    const Rect b = image->bounds();
    const Point by(kPageWidth / 2 - b.midX(), kPageHeight / 2 - b.midY());
    image->moveBy(&by);
    return image;
}

// The 6000 x 4000 JPEG dragged with real mouse events at 100 %, measured as
// BM_MouseDrag is: at its natural size (larger than the page, painted
// straight from the bitmap) and at 10 % (a kept picture of 600 x 400).
void BM_ImageDrag(benchmark::State& state)
{
    const int percent = int(state.range(0));
    WindowPage& p = windowPage("photo" + std::to_string(percent), [percent] {
        const std::shared_ptr<Image> image = photoImage(percent);
        return image ? GraphicList { image } : GraphicList {};
    });
    if (p.graphics.empty()) {
        fail(state, "the picture was not read");
        return;
    }
    const GraphicPtr moved = p.graphics.front();
    p.view->selection().selectGraphicAndDraw(moved, false);
    measureDrag(state, p, moved, Point(kPageWidth / 2, kPageHeight / 2), 100);
}
BENCHMARK(BM_ImageDrag)->Arg(100)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();

// Fifty images on a page, in a grid of 5 x 10 cells of about 110 x 72
// points: photographs of 640 x 480 pixels read from JPEG, every fifth turned
// by 15 degrees. At 100 % and 400 %, each run shows the window's part of the
// page with every picture made again (the pictures freed first);
// again_ms shows it once more with the pictures kept. Memory after the
// runs: pictures_mb the pictures the images keep, cache_mb the page cache,
// bitmaps_mb the decoded bitmaps, visible_mb what the window's pixels need
// (4 bytes a pixel), page_mb what the whole page needs at the zoom;
// pictures_vs_visible and page_vs_visible (the page cache and the pictures)
// compare them.
void BM_ImagePage(benchmark::State& state)
{
    const int percent = int(state.range(0));
    WindowPage& p = windowPage("images", [] {
        GraphicList images;
        QFile file(photoJPEG(640, 480));
        const QByteArray data = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        for (int i = 0; i < 50; ++i) {
            auto image = std::make_shared<Image>();
            if (!image->initWithData(data))
                return GraphicList {};
            const float cellWidth = kPageWidth / 5, cellHeight = kPageHeight / 10;
            const float scale = std::min((cellWidth - 12) / 640, (cellHeight - 12) / 480);
            image->changeXscaleAndYscale(Point(scale, scale));
            const Rect b = image->bounds();
            const Point by(cellWidth * float(i % 5 + 0.5) - b.midX(), cellHeight * float(i / 5 + 0.5) - b.midY());
            image->moveBy(&by);
            if (i % 5 == 2)
                image->setRotation(15);
            images.push_back(image);
        }
        return images;
    });
    if (p.graphics.size() != 50) {
        fail(state, "the pictures were not read");
        return;
    }
    showPage(p, percent, Point(kPageWidth / 2, kPageHeight / 2));
    const Rect visible = p.view->visibleRect();
    for (auto _ : state) {
        for (const GraphicPtr& g : p.graphics)
            g->freeCache();
        p.view->cache(visible);
    }
    const Clock::time_point again = Clock::now();
    p.view->cache(visible);
    state.counters["again_ms"] = ms(Clock::now() - again);

    const auto mb = [](double bytes) { return bytes / (1024.0 * 1024.0); };
    double pictures = 0, bitmaps = 0;
    for (const GraphicPtr& g : p.graphics) {
        const auto& image = static_cast<const Image&>(*g);
        pictures += double(image.keptPictureBytes());
        bitmaps += double(image.image()->bitmap()->pixels().sizeInBytes());
    }
    const float zoom = p.view->zoom();
    const double visiblePixels = 4.0 * std::round(visible.size.width * zoom) * std::round(visible.size.height * zoom);
    const double pagePixels = 4.0 * std::round(kPageWidth * zoom) * std::round(kPageHeight * zoom);
    const double cache = double(p.view->cacheImage().sizeInBytes());
    state.counters["pictures_mb"] = mb(pictures);
    state.counters["cache_mb"] = mb(cache);
    state.counters["bitmaps_mb"] = mb(bitmaps);
    state.counters["visible_mb"] = mb(visiblePixels);
    state.counters["page_mb"] = mb(pagePixels);
    state.counters["pictures_vs_visible"] = pictures / visiblePixels;
    state.counters["page_vs_visible"] = (pictures + cache) / visiblePixels;
}
BENCHMARK(BM_ImagePage)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond)->UseRealTime();

// ----- Groups ----------------------------------------------------------------------

// A page of 20 groups of 50 mixed shapes each (1,000 graphics), one group to
// a cell of a 4 x 5 grid over the page; each group keeps its picture.
constexpr int kGroups = 20;
constexpr int kGroupMembers = 50;

GraphicList makeGroupGraphics()
{
    bench::Random random(3030);
    GraphicList out;
    const float cellWidth = kPageWidth / 4, cellHeight = kPageHeight / 5;
    for (int i = 0; i < kGroups; ++i) {
        const Rect cell(float(i % 4) * cellWidth + 8, float(i / 4) * cellHeight + 8, cellWidth - 16, cellHeight - 16);
        GraphicList members;
        for (int m = 0; m < kGroupMembers; ++m) {
            const float w = std::round(random.uniform(8, 50));
            const float h = std::round(random.uniform(8, 50));
            const float x = cell.origin.x + std::round(random.uniform(0, cell.size.width - w));
            const float y = cell.origin.y + std::round(random.uniform(0, cell.size.height - h));
            members.push_back(bench::plainShape(random, Rect(x, y, w, h)));
        }
        auto group = std::make_shared<Group>();
        group->init();
        group->initListBounds(members, GraphicView::getBBoxOfArrayExtended(members, false));
        group->deselect();
        out.push_back(group);
    }
    return out;
}

WindowPage& groupWindowPage()
{
    return windowPage("groups", [] { return makeGroupGraphics(); });
}

// The page of 20 groups of 50 rendered whole, at 100 % and 200 %, as
// BM_EffectPage: cold with every group's picture made (20 jobs), warm with
// every picture current (0 jobs: a group whose members did not change is
// not rendered again).
void BM_GroupPage(benchmark::State& state)
{
    Page& p = namedPage("groups", [] { return makeGroupGraphics(); });
    setZoom(p, int(state.range(0)));
    measureWholePage(state, p);
}
BENCHMARK(BM_GroupPage)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

// Grouping and ungrouping 500 graphics at 100 %: ten of the page's groups
// ungrouped into 500 shapes, which are then grouped and ungrouped again by
// the page's commands, each one undo step with the page mended: group_ms
// and ungroup_ms to the page mended. Its set-up fails the program when the
// page after either differs from a full render.
void BM_GroupUngroup(benchmark::State& state)
{
    WindowPage& p = groupWindowPage();
    showPage(p, 100, Point(kPageWidth / 2, kPageHeight / 2));
    GraphicView& view = *p.view;
    const GraphicList half(view.glist().begin(), view.glist().begin() + kGroups / 2);
    selectOnlyGraphics(view, half);
    view.ungroup(&view);
    if (view.selectedGraphics().size() != std::size_t(kGroups / 2 * kGroupMembers)) {
        fail(state, "ungrouping ten groups gave " + std::to_string(view.selectedGraphics().size()) + " graphics");
        return;
    }
    {
        // Ungrouping selects what takes the group's place.
        WholeRenders whole;
        view.group(&view);
        view.ungroup(&view);
        view.cache(view.bounds());
        const int difference = largestDifference(view.cacheImage(), view.renderPageArea(view.bounds(), false).copy(view.cacheWindow()));
        if (difference < 0 || difference > 1) {
            fail(state, "the page after grouping and ungrouping differs from a full render by "
                    + std::to_string(difference));
            return;
        }
    }
    const std::size_t shapes = view.selectedGraphics().size();
    double grouping = 0, ungrouping = 0;
    int runs = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        view.group(&view);
        grouping += secondsSince(start);
        start = Clock::now();
        view.ungroup(&view);
        ungrouping += secondsSince(start);
        ++runs;
    }
    state.counters["graphics"] = double(shapes);
    state.counters["group_ms"] = grouping / std::max(runs, 1) * 1e3;
    state.counters["ungroup_ms"] = ungrouping / std::max(runs, 1) * 1e3;
    // The page as it was: the 500 shapes grouped back in tens of 50.
    p.undoList.reset();
    windowPages().erase("groups");
}
BENCHMARK(BM_GroupUngroup)->Unit(benchmark::kMillisecond)->UseRealTime();

// The group nearest the middle of the page of groups, selected.
GraphicPtr selectMiddleGroup(WindowPage& p)
{
    GraphicPtr chosen = middleGraphic(p.graphics);
    if (chosen)
        p.view->selection().selectGraphicAndDraw(chosen, false);
    return chosen;
}

// A drag of one group of 50 on the page of 20 groups with real mouse
// events, at 100 % and 200 %, measured as BM_MouseDrag is;
// pictures_per_drag counts the pictures made (none: the group's members did
// not change and it moves by whole device pixels).
void BM_GroupDrag(benchmark::State& state)
{
    WindowPage& p = groupWindowPage();
    const GraphicPtr moved = selectMiddleGroup(p);
    if (!moved) {
        state.SkipWithError("no group to drag");
        return;
    }
    // Taken by a member, where the group is hit.
    auto group = std::static_pointer_cast<Group>(moved);
    const Rect frame = group->bounds();
    const Rect first = group->subGraphics().front()->bounds();
    const Point at(frame.origin.x + first.midX(), frame.origin.y + first.midY());
    measureDrag(state, p, moved, at, int(state.range(0)));
}
BENCHMARK(BM_GroupDrag)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

// One group of 50 turned by 15 degrees more through the page's command from
// a control (takeRotationValueFrom:, one undo step), at 100 %: rotate_ms to
// the page mended, pictures_per_turn the pictures made (the turned group's
// alone). Its set-up fails the program when the mended page is not a full
// render.
void BM_GroupRotate(benchmark::State& state)
{
    WindowPage& p = groupWindowPage();
    showPage(p, 100, Point(kPageWidth / 2, kPageHeight / 2));
    const GraphicPtr turned = selectMiddleGroup(p);
    if (!turned) {
        state.SkipWithError("no group to turn");
        return;
    }
    Slider angle;
    angle.setMinValue(-360);
    angle.setMaxValue(360);
    {
        WholeRenders whole;
        angle.setDoubleValue(15);
        p.view->takeRotationValueFrom(&angle);
        const int difference
            = largestDifference(p.view->cacheImage(), p.view->renderPageArea(p.view->bounds(), false).copy(p.view->cacheWindow()));
        if (difference < 0 || difference > 1) {
            fail(state, "the page after a turn differs from a full render by " + std::to_string(difference));
            return;
        }
    }
    double total = 0;
    long long pictures = 0;
    int runs = 0;
    for (auto _ : state) {
        angle.setDoubleValue(double(15 * (runs % 24 + 2)));
        const long long before = ownPicturesRendered();
        const auto start = Clock::now();
        p.view->takeRotationValueFrom(&angle);
        total += secondsSince(start);
        pictures += ownPicturesRendered() - before;
        ++runs;
    }
    angle.setDoubleValue(0);
    p.view->takeRotationValueFrom(&angle);
    p.view->deselectAll(p.view.get());
    state.counters["rotate_ms"] = total / std::max(runs, 1) * 1e3;
    state.counters["pictures_per_turn"] = double(pictures) / std::max(runs, 1);
}
BENCHMARK(BM_GroupRotate)->Unit(benchmark::kMillisecond)->UseRealTime();

// ----- Point paths -----------------------------------------------------------------

// A page of `count` paths with the effects of the effect page (64-step
// fill, 8 neon strokes, 10 copies, a shadow): polylines, Bézier paths, arcs
// and stars in turn, in the same grid.
GraphicList makePathGraphics(int count)
{
    bench::Random random(35);
    GraphicList out;
    constexpr int columns = 10;
    for (int i = 0; i < count; ++i) {
        const Rect r(20 + float(i % columns) * 58, 20 + float(i / columns) * 38, 40, 28);
        std::shared_ptr<MetaGraphic> g;
        switch (i % 4) {
        case 0: {
            auto p = std::make_shared<MPolyLine>();
            p->init();
            std::vector<PointOp> zigzag;
            for (int k = 0; k < 5; ++k)
                zigzag.push_back({ MPoly::LineToOp, { Point(r.origin.x + 10 * float(k), r.origin.y + (k % 2 ? 28 : 0)) } });
            p->initPointsList(zigzag);
            g = p;
            break;
        }
        case 1: {
            auto b = std::make_shared<MBezier>();
            b->init();
            const float x = r.origin.x, y = r.origin.y;
            const float pts[] = { x - 5, y, x, y, x + 5, y + 20, x + 15, y + 28, x + 20, y + 28, x + 25, y + 28, x + 35,
                y + 20, x + 40, y, x + 45, y - 10 };
            const std::uint8_t ops[] = { 1, 5, 5 };
            b->setLengthPointsOps(2, pts, ops);
            g = b;
            break;
        }
        case 2: {
            auto a = std::make_shared<Arc>();
            a->init();
            a->updateRadiusCenterXCenterY(14, r.midX(), r.midY());
            a->setStartAngle(20);
            a->setEndAngle(250);
            a->changeClosePath(true);
            g = a;
            break;
        }
        default: {
            auto s = std::make_shared<Star>();
            s->init();
            s->setBounds(Rect(r.origin, Size(0, 0)));
            s->setInitialBounds();
            s->setBounds(Rect(r.origin.x + 6, r.origin.y, 28, 28));
            s->afterConstrainInResize();
            s->isValid();
            g = s;
            break;
        }
        }
        giveEffects(*g, random, i);
        g->getReadyToDisplay();
        g->deselect();
        out.push_back(g);
    }
    return out;
}

Page& pathPage()
{
    return namedPage("paths", [] { return makePathGraphics(kEffectGraphics); });
}

WindowPage& pathWindowPage()
{
    return windowPage("paths", [] { return makePathGraphics(kEffectGraphics); });
}

// The path of the class nearest the middle of the page.
template <class T>
std::shared_ptr<T> middleOf(const GraphicList& graphics)
{
    std::shared_ptr<T> chosen;
    double best = 1e18;
    for (const GraphicPtr& g : graphics) {
        auto t = std::dynamic_pointer_cast<T>(g);
        if (!t || (std::is_same_v<T, MPolyLine> && dynamic_cast<Star*>(g.get())))
            continue;
        const Rect b = g->bounds();
        const double dx = b.midX() - kPageWidth / 2, dy = b.midY() - kPageHeight / 2;
        if (dx * dx + dy * dy < best) {
            best = dx * dx + dy * dy;
            chosen = t;
        }
    }
    return chosen;
}

// The whole page of paths rendered into the page cache, as BM_EffectPage
// measures the page of effect graphics.
void BM_PathPage(benchmark::State& state)
{
    Page& p = pathPage();
    setZoom(p, int(state.range(0)));
    measureWholePage(state, p);
}
BENCHMARK(BM_PathPage)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

// A polyline near the middle of the page of paths dragged with real mouse
// events, as BM_MouseDrag measures a drag.
void BM_PathDrag(benchmark::State& state)
{
    WindowPage& p = pathWindowPage();
    const auto moved = middleOf<MPolyLine>(p.graphics);
    p.view->selection().selectGraphicAndDraw(moved, false);
    const Rect b = moved->bounds();
    // Taken between its points.
    measureDrag(state, p, moved, Point(b.midX() + 3, b.midY()), int(state.range(0)));
}
BENCHMARK(BM_PathDrag)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

// Add Point on a polyline of the page of paths, as its menu item sends it:
// add_ms from the command to the page mended (one undo step recorded);
// each run is undone untimed.
void BM_PathAddPoint(benchmark::State& state)
{
    WindowPage& p = pathWindowPage();
    showPage(p, 100, Point(kPageWidth / 2, kPageHeight / 2));
    const auto path = middleOf<MPolyLine>(p.graphics);
    p.view->selection().selectGraphicAndDraw(path, false);
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        p.view->addPoint(nullptr);
        total += secondsSince(start);
        ++runs;
        state.PauseTiming();
        p.undoList.undoChange();
        state.ResumeTiming();
    }
    p.view->deselectAll(p.view.get());
    state.counters["add_ms"] = total / std::max(runs, 1) * 1e3;
}
BENCHMARK(BM_PathAddPoint)->Unit(benchmark::kMillisecond)->UseRealTime();

// A Bézier path of 1,000 segments across the page of paths (a wave of
// anchors 0.5 points apart in x, its handles a third of the way to its
// neighbours).
std::shared_ptr<MBezier> longBezier()
{
    auto b = std::make_shared<MBezier>();
    b->init();
    std::vector<float> pts;
    std::vector<std::uint8_t> ops(1001, MPoly::CurveToOp);
    for (int i = 0; i <= 1000; ++i) {
        const float x = 40 + 0.53f * float(i), y = 400 + 120 * std::sin(float(i) / 40);
        pts.insert(pts.end(), { x - 0.2f, y, x, y, x + 0.2f, y });
    }
    b->setLengthPointsOps(1000, pts.data(), ops.data());
    b->changeUseOutline(true);
    const float width = 2;
    b->changeOutWidth(&width);
    b->getReadyToDisplay();
    b->deselect();
    return b;
}

// The frames of the last gesture between its first and its last move, and
// the time from the last move's frame to the page shown after the release.
struct Frames {
    double mean = 0, longest = 0, up = 0;
    bool enough = false;
};

Frames framesOf(const TimedCanvas& view, int moves)
{
    Frames f;
    const std::vector<Clock::time_point>& shown = view.shown;
    if (shown.size() < std::size_t(moves) + 2)
        return f;
    f.enough = true;
    const std::size_t firstMove = shown.size() - 1 - std::size_t(moves);
    const std::size_t lastMove = shown.size() - 2;
    double sum = 0;
    for (std::size_t i = firstMove + 1; i <= lastMove; ++i) {
        const double one = ms(shown[i] - shown[i - 1]);
        sum += one;
        f.longest = std::max(f.longest, one);
    }
    f.mean = sum / double(std::max<std::size_t>(lastMove - firstMove, 1));
    f.up = ms(view.returned - shown[lastMove]);
    return f;
}

// An anchor (range 1: 0) or a handle (1) of a 1,000-segment Bézier path on
// the page of paths dragged with real mouse events, at 100 % and 200 %:
// frame_ms and frame_max_ms between drag frames, up_ms from the last frame
// to the page shown after the release (one undo step). Each run is undone
// untimed. Its set-up fails the program when the page after the drag is not
// a full render.
void BM_BezierPointDrag(benchmark::State& state)
{
    WindowPage& p = windowPage("paths and a long spline", [] {
        GraphicList graphics = makePathGraphics(kEffectGraphics);
        graphics.insert(graphics.begin(), longBezier());
        return graphics;
    });
    const auto spline = std::static_pointer_cast<MBezier>(p.graphics.front());
    const bool handle = state.range(1) == 1;
    const int anchor = 500;
    Point at;
    spline->getHotPointOfIndex(&at, spline->knobForPoint(anchor));
    at = spline->convertPointToView(at);
    showPage(p, int(state.range(0)), at);
    p.view->selection().selectGraphicAndDraw(spline, true);
    // A click on the anchor makes it active (and records nothing).
    gesture(p, { at });
    Point grab = at;
    if (handle) {
        std::array<float, 4> handles {};
        spline->getHotPointsOfIndex(&handles, spline->knobForPoint(anchor));
        // Pulled out of the anchor first, so that it can be taken apart
        // from it.
        const Point out = spline->convertPointToView(Point(handles[2], handles[3]));
        gesture(p, { out, Point(out.x + 10, out.y + 10), Point(out.x + 20, out.y + 20) });
        grab = Point(out.x + 20, out.y + 20);
    }
    auto drag = [&](int run) {
        const float step = (run % 2) ? -kDragStep : kDragStep;
        const Point from = (run % 2) ? Point(grab.x + kDragStep * kDragSteps, grab.y - kDragStep * kDragSteps) : grab;
        gesture(p, dragPath(from, kDragSteps, step));
    };
    {
        WholeRenders whole;
        drag(0);
        const QImage full = p.view->renderPageArea(p.view->bounds(), false).copy(p.view->cacheWindow());
        const int difference = largestDifference(p.view->cacheImage(), full);
        if (difference < 0 || difference > 1) {
            fail(state, "the page after a point drag differs from a full render by " + std::to_string(difference));
            return;
        }
        p.undoList.undoChange();
    }
    double frames = 0, longest = 0, up = 0;
    int runs = 0;
    for (auto _ : state) {
        drag(0);
        const Frames f = framesOf(*p.view, kDragSteps);
        if (!f.enough) {
            fail(state, "a point drag showed too few frames");
            return;
        }
        frames += f.mean;
        longest = std::max(longest, f.longest);
        up += f.up;
        ++runs;
        state.PauseTiming();
        p.undoList.undoChange();
        state.ResumeTiming();
    }
    if (handle)
        p.undoList.undoChange();
    p.view->deselectAll(p.view.get());
    p.view->flushWindow();
    state.counters["frame_ms"] = frames / std::max(runs, 1);
    state.counters["frame_max_ms"] = longest;
    state.counters["up_ms"] = up / std::max(runs, 1);
}
BENCHMARK(BM_BezierPointDrag)
    ->ArgsProduct({ { 100, 200 }, { 0, 1 } })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A spiral of `count` points 5 points apart round the middle of the page.
std::vector<Point> spiral(int count)
{
    std::vector<Point> points;
    const Point c(kPageWidth / 2, kPageHeight / 2);
    double radius = 20, angle = 0;
    for (int i = 0; i < count; ++i) {
        points.push_back(Point(float(c.x + radius * std::cos(angle)), float(c.y + radius * std::sin(angle))));
        angle += 5 / radius;
        radius += 130.0 / count;
    }
    return points;
}

// A 2,000-point spiral drawn with `tool` at 100 % with real mouse events,
// each run undone untimed: frame_ms and frame_max_ms over the drag, up_ms
// from the last frame to the result shown. `drawn` judges the page's front
// graphic; a run that made no such graphic frame by frame fails the
// benchmark with `failure`.
template <typename Drawn>
void drawSpiralWithTool(benchmark::State& state, const ClassInfo& tool, Drawn drawn, const char* failure)
{
    WindowPage& p = pathWindowPage();
    const std::vector<Point> points = spiral(2000);
    showPage(p, 100, Point(kPageWidth / 2, kPageHeight / 2));
    p.view->deselectAll(p.view.get());
    p.view->tool = &tool;
    double frames = 0, longest = 0, up = 0;
    int runs = 0;
    for (auto _ : state) {
        const std::size_t before = p.view->glist().size();
        gesture(p, points);
        const Frames f = framesOf(*p.view, int(points.size()) - 2);
        if (!f.enough || p.view->glist().size() != before + 1 || !drawn(*p.view->glist().front())) {
            p.view->tool = nullptr;
            fail(state, failure);
            return;
        }
        frames += f.mean;
        longest = std::max(longest, f.longest);
        up += f.up;
        ++runs;
        state.PauseTiming();
        p.undoList.undoChange();
        state.ResumeTiming();
    }
    p.view->tool = nullptr;
    state.counters["frame_ms"] = frames / std::max(runs, 1);
    state.counters["frame_max_ms"] = longest;
    state.counters["up_ms"] = up / std::max(runs, 1);
    state.counters["paths_made"] = double(runs);
}

// A freehand line of 2,000 points drawn with its tool on the page of paths
// at 100 %, with real mouse events: frame_ms and frame_max_ms over the drag
// (the later frames show a line of nearly 2,000 points), up_ms from the
// last frame to the smoothed path shown. Each run is undone untimed.
void BM_ScribbleDraw(benchmark::State& state)
{
    drawSpiralWithTool(state, MScribble::staticClassInfo(), [](const Graphic&) { return true; },
        "the freehand line was not drawn frame by frame");
}
BENCHMARK(BM_ScribbleDraw)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// A brush stroke of 2,000 points painted with its tool at 100 %, with real
// mouse events, "BrushIsBlobby" off: frame_ms and frame_max_ms over the
// drag, up_ms from the last frame to its outline shown. Each run is undone
// untimed.
void BM_BrushDraw(benchmark::State& state)
{
    const bool blobby = KNGetDefaultBoolValue(QStringLiteral("BrushIsBlobby"));
    KNWriteDefaultBoolValue(QStringLiteral("BrushIsBlobby"), false);
    drawSpiralWithTool(state, PaintBrush::staticClassInfo(),
        [](const Graphic& front) { return front.isKindOf("MScribble") && !front.isKindOf("PaintBrush"); },
        "the brush stroke was not painted frame by frame and outlined");
    KNWriteDefaultBoolValue(QStringLiteral("BrushIsBlobby"), blobby);
}
BENCHMARK(BM_BrushDraw)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The smoothing of a freehand line of 10,000 points (a rough walk) into a
// Bézier path.
void BM_Smoothing(benchmark::State& state)
{
    auto scribble = std::make_shared<MScribble>();
    scribble->init();
    bench::Random random(10);
    std::vector<PointOp> walk { { MPoly::MoveToOp, { Point(0, 0) } } };
    for (int i = 1; i < 10000; ++i) {
        const Point last = walk.back().points[0];
        walk.push_back({ MPoly::LineToOp, { Point(last.x + random.uniform(-3, 9), last.y + random.uniform(-4, 6)) } });
    }
    scribble->initPointsList(walk);
    int anchors = 0;
    for (auto _ : state) {
        MBezier spline;
        spline.interpolateBezierFrom(*scribble);
        anchors = spline.length() + 1;
    }
    state.counters["anchors"] = anchors;
}
BENCHMARK(BM_Smoothing)->Unit(benchmark::kMillisecond)->UseRealTime();

// Undo and redo of Add Point on a polyline of 10,000 points on the page of
// paths, at 100 %: undo_ms and redo_ms from the undo list's step to the page
// mended.
void BM_AddPointUndo(benchmark::State& state)
{
    WindowPage& p = windowPage("paths and a long polyline", [] {
        GraphicList graphics = makePathGraphics(kEffectGraphics);
        auto line = std::make_shared<MPolyLine>();
        line->init();
        std::vector<PointOp> records;
        for (const Point& at : spiral(10000))
            records.push_back({ MPoly::LineToOp, { at } });
        line->initPointsList(records);
        line->getReadyToDisplay();
        line->deselect();
        graphics.insert(graphics.begin(), line);
        return graphics;
    });
    showPage(p, 100, Point(kPageWidth / 2, kPageHeight / 2));
    const GraphicPtr line = p.graphics.front();
    p.view->selection().selectGraphicAndDraw(line, true);
    p.view->addPoint(nullptr);
    double undo = 0, redo = 0;
    int runs = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        p.undoList.undoChange();
        undo += secondsSince(start);
        start = Clock::now();
        p.undoList.redoChange();
        redo += secondsSince(start);
        ++runs;
    }
    p.undoList.undoChange();
    p.view->deselectAll(p.view.get());
    state.counters["undo_ms"] = undo / std::max(runs, 1) * 1e3;
    state.counters["redo_ms"] = redo / std::max(runs, 1) * 1e3;
}
BENCHMARK(BM_AddPointUndo)->Unit(benchmark::kMillisecond)->UseRealTime();

// The animation of 10 Bézier paths of the page of paths, at 100 %, ended by
// a key press after about half a second: step_ms the time of one step
// (loosen, the page mended and shown), from the steps the animation made.
void BM_Animate(benchmark::State& state)
{
    WindowPage& p = pathWindowPage();
    showPage(p, 100, Point(kPageWidth / 2, kPageHeight / 2));
    GraphicList paths;
    for (const GraphicPtr& g : p.graphics)
        if (dynamic_cast<MBezier*>(g.get()) && paths.size() < 10)
            paths.push_back(g);
    p.view->deselectAll(p.view.get());
    for (const GraphicPtr& g : paths)
        g->select();
    p.view->getSelection();
    double total = 0;
    std::size_t steps = 0;
    for (auto _ : state) {
        p.view->shown.clear();
        QTimer::singleShot(500, p.view.get(), [&p] {
            QCoreApplication::postEvent(p.view.get(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier,
                                                          QStringLiteral(" ")));
        });
        const auto start = Clock::now();
        p.view->animate(nullptr);
        total += secondsSince(start);
        steps += p.view->shown.size();
        state.PauseTiming();
        p.undoList.undoChange();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    p.view->deselectAll(p.view.get());
    state.counters["step_ms"] = total / double(std::max<std::size_t>(steps, 1)) * 1e3;
    state.counters["steps"] = double(steps) / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
}
BENCHMARK(BM_Animate)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// ----- The inspector panel ----------------------------------------------------------

std::shared_ptr<TyphraController>& inspectorPanelHolder()
{
    static std::shared_ptr<TyphraController> controller;
    return controller;
}

TyphraController& inspectorPanel()
{
    std::shared_ptr<TyphraController>& controller = inspectorPanelHolder();
    if (!controller)
        controller = TyphraController::create(nullptr, nullptr);
    return *controller;
}

void BM_InspectorLoad(benchmark::State& state)
{
    WindowPage& p = windowPage(int(state.range(0)));
    showPage(p, 100, Point(kPageWidth / 2, kPageHeight / 2));
    p.view->selectAll(p.view.get());
    TyphraController& controller = inspectorPanel();
    controller.setGraphicView(p.view.get());
    Inspector* chosen = InspectorContGV::asInspector(p.view->selectedGraphics().front()->firstInspector());
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        controller.emptyBay(0);
        state.ResumeTiming();
        const Clock::time_point start = Clock::now();
        controller.loadInspectorsIn(p.view->selectedGraphics(), p.view.get());
        total += ms(Clock::now() - start);
        ++runs;
    }
    if (!chosen || controller.inspectorInBay(0) != chosen)
        fail(state, "the panel did not show the inspector of the selection");
    state.counters["load_ms"] = total / std::max(runs, 1);
    p.view->deselectAll(p.view.get());
}
BENCHMARK(BM_InspectorLoad)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_InspectorChange(benchmark::State& state)
{
    WindowPage& p = windowPage(int(state.range(0)));
    showPage(p, 100, Point(kPageWidth / 2, kPageHeight / 2));
    p.view->selectAll(p.view.get());
    TyphraController& controller = inspectorPanel();
    controller.setGraphicView(p.view.get());
    auto* line = dynamic_cast<GraphicInspector*>(controller.lineInspector());
    controller.loadInspector(line);
    Matrix* caps = line ? line->lineCapButton() : nullptr;
    if (!caps) {
        fail(state, "the graphic inspector has no line cap control");
        return;
    }
    auto click = [caps](int column) {
        const QPointF at = caps->cellFrameAtRowColumn(0, column).center();
        for (const auto type : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease }) {
            QMouseEvent event(type, at, caps->mapToGlobal(at), Qt::LeftButton,
                type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(caps, &event);
        }
    };
    double total = 0, rendering = 0;
    int runs = 0;
    for (auto _ : state) {
        const int cap = 1 + runs % 2;
        p.view->rendering = Clock::duration::zero();
        const Clock::time_point start = Clock::now();
        click(cap);
        total += ms(Clock::now() - start);
        rendering += ms(p.view->rendering);
        ++runs;
        const auto plain = std::find_if(p.graphics.begin(), p.graphics.end(),
            [](const GraphicPtr& g) { return !dynamic_cast<Group*>(g.get()); });
        if (plain == p.graphics.end() || (*plain)->lineCap() != cap) {
            fail(state, "the click did not change the selection");
            break;
        }
    }
    state.counters["change_ms"] = total / std::max(runs, 1);
    state.counters["render_ms"] = rendering / std::max(runs, 1);
    p.view->deselectAll(p.view.get());
    p.view->flushWindow();
}
BENCHMARK(BM_InspectorChange)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// ----- The drag controls of the effect inspectors ------------------------------------

// The four controls whose drags the effect inspectors follow, each in its
// inspector shown in a window of its own, inspecting the page's canvas.
struct InspectorWindow {
    InspectorWindow() = default;
    InspectorWindow(const InspectorWindow&) = delete;
    InspectorWindow& operator=(const InspectorWindow&) = delete;

    InspectorController controller;
    std::shared_ptr<EffectInspector> inspector;
    std::unique_ptr<QWidget> window;
    QWidget* control = nullptr;
    // Paints of the control.
    int paints = 0;
    // Drags made, there and back in turn, so every release changes the
    // graphics, whichever run it belongs to.
    int drags = 0;
};

struct DragControl {
    const char* name;
    std::function<std::shared_ptr<EffectInspector>()> make;
    std::function<QWidget*(EffectInspector&)> control;
    // The path of a drag, in the control's widget pixels.
    QPointF from, to;
};

const DragControl& dragControl(int index)
{
    static const DragControl controls[] = {
        { "fill highlight", [] { return std::make_shared<FillInspector>(); },
            [](EffectInspector& i) -> QWidget* { return static_cast<FillInspector&>(i).fillOffsetView(); },
            { 8, 8 }, { 56, 56 } },
        { "copies offset", [] { return std::make_shared<MultipleInspector>(); },
            [](EffectInspector& i) -> QWidget* { return static_cast<MultipleInspector&>(i).multipleView(); },
            { 30, 30 }, { 90, 90 } },
        { "shadow light", [] { return std::make_shared<ShadowInspector>(); },
            [](EffectInspector& i) -> QWidget* { return static_cast<ShadowInspector&>(i).shadowView(); },
            { 40, 30 }, { 140, 90 } },
        { "skew corner", [] { return std::make_shared<SkewInspector>(); },
            [](EffectInspector& i) -> QWidget* { return static_cast<SkewInspector&>(i).skewView(); },
            { 40, 30 }, { 120, 90 } },
    };
    return controls[index];
}

InspectorWindow& inspectorWindow(int index, GraphicView& view)
{
    // Kept for the program's life: widgets must not outlive the application
    // in static destructors.
    static auto* windows = new std::map<int, std::unique_ptr<InspectorWindow>>;
    std::unique_ptr<InspectorWindow>& made = (*windows)[index];
    if (made)
        return *made;
    made = std::make_unique<InspectorWindow>();
    const DragControl& d = dragControl(index);
    made->controller.setGraphicView(&view);
    made->inspector = d.make();
    made->inspector->setController(&made->controller);
    made->window = std::make_unique<QWidget>();
    made->inspector->view()->setParent(made->window.get());
    made->inspector->view()->show();
    made->window->resize(made->inspector->view()->sizeHint());
    made->window->show();
    for (int wait = 0; wait < 100 && !(made->window->windowHandle() && made->window->windowHandle()->isExposed());
         ++wait)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    made->control = d.control(*made->inspector);
    // The highlight shows for radial fills, as the ten selected have.
    if (auto* fill = dynamic_cast<FillInspector*>(made->inspector.get()))
        fill->hideShowOffsetView(true);
    made->control->installEventFilter(new PaintCounter(made->paints));
    QApplication::processEvents();
    return *made;
}

void sendMouse(QWidget* widget, QEvent::Type type, QPointF at, Qt::MouseButtons held)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// The page of effect graphics with the skew on too, so that every control
// changes what the graphics draw; ten graphics near its middle selected.
WindowPage& inspectedPage()
{
    WindowPage& p = windowPage("effect inspectors", [] {
        GraphicList graphics = makeEffectGraphics(kEffectGraphics);
        for (const GraphicPtr& g : graphics)
            g->changeUseSkew(true);
        return graphics;
    });
    if (p.view->selectedGraphics().size() != 10) {
        p.view->deselectAll(p.view.get());
        GraphicList byDistance = p.graphics;
        auto distance = [](const GraphicPtr& g) {
            const Rect b = g->bounds();
            const double dx = b.midX() - kPageWidth / 2, dy = b.midY() - kPageHeight / 2;
            return dx * dx + dy * dy;
        };
        std::sort(byDistance.begin(), byDistance.end(),
            [&](const GraphicPtr& a, const GraphicPtr& b) { return distance(a) < distance(b); });
        for (int i = 0; i < 10; ++i) {
            // Filled about the highlight, so that the highlight shows.
            byDistance[std::size_t(i)]->changeFillDirection(3);
            byDistance[std::size_t(i)]->select();
        }
        p.view->getSelection();
        p.view->cache(p.view->bounds());
    }
    return p;
}

// What the selected graphics hold that the controls change.
QByteArray settingsOf(const GraphicList& graphics)
{
    QByteArray out;
    for (const GraphicPtr& g : graphics)
        out += QByteArray::number(g->fillOffset()->x) + ' ' + QByteArray::number(g->fillOffset()->y) + ' '
            + QByteArray::number(g->deltaX()) + ' ' + QByteArray::number(g->deltaY()) + ' '
            + QByteArray::number(g->shadX()) + ' ' + QByteArray::number(g->shadY()) + ' '
            + QByteArray::number(g->xShear()) + ' ' + QByteArray::number(g->yShear()) + ';';
    return out;
}

// A drag of each effect inspector's drag control (argument: fill highlight,
// copies offset, shadow light, skew corner) with ten effect graphics of the
// page of 200 selected, at 100 %, with real mouse events sent to the
// control: step_ms the mean time from a move reaching the control until the
// control and the inspector's fields are painted (step_cpu_ms this
// process's CPU for it), step_max_ms the longest, release_ms from the
// release reaching the control until the page shows the ten graphics
// changed (pictures_per_release pictures made again), with its CPU as the
// renders count it (release_critical_cpu_ms this thread's and the busiest
// server's, release_servers_cpu_ms all servers'). Its set-up fails the
// program when a drag step paints the page, makes a picture or changes a
// graphic, when the release does not change them, or when the page after it
// is not a full render.
void BM_EffectInspectorDrag(benchmark::State& state)
{
    WindowPage& p = inspectedPage();
    showPage(p, 100, Point(kPageWidth / 2, kPageHeight / 2));
    InspectorWindow& w = inspectorWindow(int(state.range(0)), *p.view);
    const DragControl& d = dragControl(int(state.range(0)));
    state.SetLabel(d.name);
    const GraphicList selected = p.view->selectedGraphics();
    constexpr int steps = 30;

    // One drag, there or back; answers false when a check fails.
    double stepTotal = 0, stepCpu = 0, stepLongest = 0, release = 0, releaseCpu = 0, releaseServers = 0;
    long long pictures = 0;
    int stepCount = 0;
    int& drags = w.drags;
    auto dragOnce = [&](bool check) {
        const QPointF from = drags % 2 ? d.to : d.from;
        const QPointF to = drags % 2 ? d.from : d.to;
        ++drags;
        const QByteArray before = settingsOf(selected);
        const std::size_t pagePaints = p.view->shown.size();
        const long long picturesBefore = ownPicturesRendered();
        const int controlPaints = w.paints;
        sendMouse(w.control, QEvent::MouseButtonPress, from, Qt::LeftButton);
        QApplication::processEvents();
        for (int i = 1; i <= steps; ++i) {
            const QPointF at = from + (to - from) * (double(i) / steps);
            const Clock::time_point start = Clock::now();
            const double cpu = threadCpuSeconds();
            sendMouse(w.control, QEvent::MouseMove, at, Qt::LeftButton);
            QApplication::processEvents();
            const double one = ms(Clock::now() - start);
            stepTotal += one;
            stepCpu += (threadCpuSeconds() - cpu) * 1e3;
            stepLongest = std::max(stepLongest, one);
            ++stepCount;
        }
        if (check) {
            if (p.view->shown.size() != pagePaints || ownPicturesRendered() != picturesBefore) {
                fail(state, std::string(d.name) + ": a drag step drew the page");
                return false;
            }
            if (w.paints - controlPaints < steps) {
                fail(state, std::string(d.name) + ": the control did not follow every step");
                return false;
            }
            if (settingsOf(selected) != before) {
                fail(state, std::string(d.name) + ": the selection changed before the release");
                return false;
            }
        }
        const long long atRelease = ownPicturesRendered();
        const Clock::time_point start = Clock::now();
        const CpuSample cpu = measureCpu([&] {
            sendMouse(w.control, QEvent::MouseButtonRelease, to, Qt::NoButton);
            QApplication::processEvents();
        });
        release += ms(Clock::now() - start);
        releaseCpu += cpu.critical * 1e3;
        releaseServers += cpu.servers * 1e3;
        pictures += ownPicturesRendered() - atRelease;
        if (check && settingsOf(selected) == before) {
            fail(state, std::string(d.name) + ": the release did not change the selection");
            return false;
        }
        return true;
    };

    {
        WholeRenders whole;
        if (!dragOnce(true))
            return;
        const int difference = largestDifference(p.view->cacheImage(), p.view->renderPageArea(p.view->bounds(), false).copy(p.view->cacheWindow()));
        if (difference < 0 || difference > 1) {
            fail(state, std::string(d.name) + ": the page after the release differs from a full render by "
                    + std::to_string(difference));
            return;
        }
    }
    stepTotal = stepCpu = stepLongest = release = releaseCpu = releaseServers = 0;
    pictures = 0;
    stepCount = 0;
    const int warmDrags = drags;
    for (auto _ : state) {
        if (!dragOnce(false))
            return;
    }
    const int runs = std::max(drags - warmDrags, 1);
    state.counters["step_ms"] = stepTotal / std::max(stepCount, 1);
    state.counters["step_cpu_ms"] = stepCpu / std::max(stepCount, 1);
    state.counters["step_max_ms"] = stepLongest;
    state.counters["release_ms"] = release / runs;
    state.counters["release_critical_cpu_ms"] = releaseCpu / runs;
    state.counters["release_servers_cpu_ms"] = releaseServers / runs;
    state.counters["pictures_per_release"] = double(pictures) / runs;
}
BENCHMARK(BM_EffectInspectorDrag)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();

// ----- Paragraph texts ---------------------------------------------------------------

// 200 paragraph texts of 200 words each (Helvetica 12, four justified),
// one in each cell of a 10 x 20 grid over the page, clipped to its cell.
GraphicList makeTextGraphics(int count, int words)
{
    static const char* const vocabulary[] = { "page", "layout", "text", "moves", "with", "the", "lines", "of",
        "paragraph", "drawing", "and", "every", "word", "breaks", "where", "paper", "says", "so", "quickly", "here" };
    bench::Random random(161);
    GraphicList out;
    constexpr int columns = 10;
    for (int i = 0; i < count; ++i) {
        QString string;
        for (int w = 0; w < words; ++w) {
            if (w > 0)
                string += u' ';
            string += QString::fromLatin1(vocabulary[random.below(20)]);
        }
        auto text = std::make_shared<TextGraphic>();
        text->init();
        const Rect cell(16 + float(i % columns) * 58, 16 + float(i / columns) * 38, 56, 36);
        text->setBounds(cell);
        text->setTextFont(string, nullptr);
        text->setBounds(cell);
        if (i % 4 == 0)
            text->setTextAlignment(3);
        text->deselect();
        out.push_back(text);
    }
    return out;
}

constexpr int kTextGraphics = 200;
constexpr int kTextWords = 200;

// The undo list of the text page's window, which lends texts the editor a
// document gives them.
class EditingUndoList : public ChangeManager, public WindowDelegate {
public:
    ~EditingUndoList() override { delete editor; }
    QTextEdit* windowWillReturnFieldEditorToObject(Window&, Object*) override
    {
        if (!editor)
            editor = new DrawSpellText(nullptr);
        return editor;
    }
    QPointer<QTextEdit> editor;
};

struct TextPage {
    TextPage() = default;
    TextPage(const TextPage&) = delete;
    TextPage& operator=(const TextPage&) = delete;
    ~TextPage()
    {
        if (text)
            text->resignFieldEditor();
        if (area) {
            area->takeWidget();
            view->setParent(nullptr);
        }
    }

    EditingUndoList undoList;
    Window window { Rect(40, 40, kWindowContent.width, kWindowContent.height),
        TitledWindowMask | ClosableWindowMask | ResizableWindowMask };
    QScrollArea* area = nullptr;
    std::shared_ptr<GraphicViewKestrin> view;
    GraphicList graphics;
    std::shared_ptr<TextGraphic> text; // the one edited
};

// Emptied before main returns: its texts must go while the fonts they hold
// and the application still exist (static destructors run after both).
std::unique_ptr<TextPage>& textPageHolder()
{
    static std::unique_ptr<TextPage> made;
    return made;
}

TextPage& textPage()
{
    std::unique_ptr<TextPage>& made = textPageHolder();
    if (made)
        return *made;
    made = std::make_unique<TextPage>();
    TextPage& p = *made;
    p.view = std::make_shared<GraphicViewKestrin>();
    p.view->initWithFrame(Rect(0, 0, kPageWidth, kPageHeight));
    p.graphics = makeTextGraphics(kTextGraphics, kTextWords);
    p.area = new QScrollArea;
    p.area->setFrameShape(QFrame::NoFrame);
    p.area->setWidgetResizable(false);
    p.area->setWidget(p.view.get());
    p.window.setDelegate(&p.undoList);
    p.window.setContentView(p.area);
    p.window.setContentSize(kWindowContent);
    p.window.orderFront();
    Application::shared()->setKeyWindow(&p.window);
    Application::shared()->setMainWindow(&p.window);
    putOnPage(*p.view, p.graphics);
    p.text = std::static_pointer_cast<TextGraphic>(middleGraphic(p.graphics));
    p.view->scrollPointToCenter(Point(p.text->bounds().midX(), p.text->bounds().midY()));
    QApplication::processEvents();
    return p;
}

// The whole text page rendered into the page cache at 100 %.
void BM_TextPage(benchmark::State& state)
{
    TextPage& p = textPage();
    double total = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        p.view->cache(p.view->bounds());
        total += secondsSince(start);
    }
    state.counters["graphics"] = double(p.graphics.size());
    state.counters["page_ms"] = total / double(std::max<benchmark::IterationCount>(state.iterations(), 1)) * 1e3;
}
BENCHMARK(BM_TextPage)->Unit(benchmark::kMillisecond)->UseRealTime();

// Notes when a widget has painted.
class PaintWatch : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
    bool painted = false;
};

// One character typed into the middle text while it is edited: type_ms from
// the key press to the editor painted again with it.
void BM_TextTyping(benchmark::State& state)
{
    TextPage& p = textPage();
    if (!p.text->isBeingEdited())
        p.text->editIn(nullptr, p.view.get());
    QTextEdit* editor = p.text->fieldEditor();
    if (!editor) {
        fail(state, "the text did not open in the editor");
        return;
    }
    PaintWatch watch;
    editor->viewport()->installEventFilter(&watch);
    double total = 0, worst = 0;
    int runs = 0;
    for (auto _ : state) {
        watch.painted = false;
        const auto start = Clock::now();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QApplication::sendEvent(editor, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QApplication::sendEvent(editor, &release);
        while (!watch.painted)
            QApplication::processEvents();
        const double seconds = secondsSince(start);
        total += seconds;
        worst = std::max(worst, seconds);
        ++runs;
    }
    editor->viewport()->removeEventFilter(&watch);
    state.counters["type_ms"] = total / std::max(runs, 1) * 1e3;
    state.counters["type_max_ms"] = worst * 1e3;
}
BENCHMARK(BM_TextTyping)->Unit(benchmark::kMillisecond)->UseRealTime();

// Ending the edit of the middle text, as a click beside it ends it (the page
// becomes first responder): end_ms to the page mended at 100 %. Its set-up
// fails the program when the mended page is not a full render.
void BM_TextEndEditing(benchmark::State& state)
{
    TextPage& p = textPage();
    const auto open = [&p] {
        if (!p.text->isBeingEdited())
            p.text->editIn(nullptr, p.view.get());
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Y, Qt::NoModifier, QStringLiteral("y"));
        QApplication::sendEvent(p.text->fieldEditor(), &press);
    };
    open();
    p.window.makeFirstResponder(p.view.get());
    const int difference = largestDifference(p.view->cacheImage(), p.view->renderPageArea(p.view->bounds(), false).copy(p.view->cacheWindow()));
    if (difference < 0 || difference > 1) {
        fail(state, "the page mended after editing differs from a full render by " + std::to_string(difference));
        return;
    }
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        open();
        QApplication::processEvents();
        state.ResumeTiming();
        const auto start = Clock::now();
        p.window.makeFirstResponder(p.view.get());
        total += secondsSince(start);
        ++runs;
    }
    state.counters["end_ms"] = total / std::max(runs, 1) * 1e3;
}
BENCHMARK(BM_TextEndEditing)->Unit(benchmark::kMillisecond)->UseRealTime();

// The number of graphics of a canvas read back, -1 when it is no canvas.
int graphicsReadBack(const ObjectPtr& object)
{
    const auto* view = dynamic_cast<const GraphicView*>(object.get());
    return view ? int(view->glist().size()) : -1;
}

bool canvasArchiveComplete(benchmark::State& state, const Page& p, const QByteArray& data)
{
    const int read = graphicsReadBack(Unarchiver::unarchiveObjectWithData(data));
    if (read == int(p.graphics.size()))
        return true;
    const std::string message = "the canvas archive read back " + std::to_string(read) + " of "
        + std::to_string(p.graphics.size()) + " graphics";
    state.SkipWithError(message.c_str());
    return false;
}

void BM_ArchivePage(benchmark::State& state)
{
    Page& p = page(int(state.range(0)));
    setZoom(p, 100);
    QByteArray data = Archiver::archivedDataWithRootObject(p.view);
    if (!canvasArchiveComplete(state, p, data))
        return;
    for (auto _ : state)
        data = Archiver::archivedDataWithRootObject(p.view);
    state.counters["bytes"] = double(data.size());
}
BENCHMARK(BM_ArchivePage)->Arg(1000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UnarchivePage(benchmark::State& state)
{
    Page& p = page(int(state.range(0)));
    setZoom(p, 100);
    const QByteArray data = Archiver::archivedDataWithRootObject(p.view);
    if (!canvasArchiveComplete(state, p, data))
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(Unarchiver::unarchiveObjectWithData(data));
    state.counters["bytes"] = double(data.size());
}
BENCHMARK(BM_UnarchivePage)->Arg(1000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();

std::shared_ptr<ArrayObject> graphicsArray(const Page& p)
{
    return std::make_shared<ArrayObject>(std::vector<ObjectPtr>(p.graphics.begin(), p.graphics.end()));
}

void BM_ArchiveGraphics(benchmark::State& state)
{
    const auto array = graphicsArray(page(int(state.range(0))));
    QByteArray data;
    for (auto _ : state)
        data = Archiver::archivedDataWithRootObject(array);
    state.counters["bytes"] = double(data.size());
}
BENCHMARK(BM_ArchiveGraphics)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UnarchiveGraphics(benchmark::State& state)
{
    const Page& p = page(int(state.range(0)));
    const QByteArray data = Archiver::archivedDataWithRootObject(graphicsArray(p));
    const auto back = std::dynamic_pointer_cast<ArrayObject>(Unarchiver::unarchiveObjectWithData(data));
    if (!back || back->elements().size() != p.graphics.size()) {
        state.SkipWithError("the graphics did not read back");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(Unarchiver::unarchiveObjectWithData(data));
    state.counters["bytes"] = double(data.size());
}
BENCHMARK(BM_UnarchiveGraphics)->Arg(1000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();

// ----- Outlines and text on paths ---------------------------------------------------------

std::shared_ptr<TYGraphic> benchText(int characters, float size, Point centre)
{
    QString string;
    const QString words = QStringLiteral("Moldra sets a line of text along a path ");
    while (string.size() < characters)
        string += words;
    auto text = std::make_shared<TYGraphic>();
    text->init();
    text->setFont(*Font::fontWithNameSize(u"Helvetica", size));
    text->setStringValue(string.left(characters));
    text->getReadyToDisplay();
    text->centerAt(centre);
    text->deselect();
    return text;
}

// Make Outlines of a 40-character Super Text at 72 points, to the page
// mended (ms, the step undone between runs, untimed).
void BM_MakeOutlines(benchmark::State& state)
{
    const auto text = benchText(40, 72, Point(kPageWidth / 2, kPageHeight / 2));
    WindowPage& p = windowPage("outlines", [&text] { return GraphicList { text }; });
    showPage(p, 100, Point(kPageWidth / 2, kPageHeight / 2));
    std::size_t made = 0;
    for (auto _ : state) {
        selectOnlyGraphics(*p.view, { text });
        p.view->makeOutline(p.view.get());
        made = p.view->glist().size();
        state.PauseTiming();
        p.undoList.undoChange();
        state.ResumeTiming();
    }
    state.counters["outlines"] = double(made);
    p.undoList.reset();
    windowPages().erase("outlines");
}
BENCHMARK(BM_MakeOutlines)->Unit(benchmark::kMillisecond)->UseRealTime();

// Bind Text, Ungroup and the undo of each on a 200-point poly-spline and an
// 80-character text, each to the page mended (ms each).
void BM_BindText(benchmark::State& state)
{
    std::vector<PointOp> records;
    for (int i = 0; i < 200; ++i) {
        const Point a(60 + float(i) * 2.5f, 300 + 80 * std::sin(float(i) / 15));
        records.push_back({ MPoly::CurveToOp, { Point(a.x - 1, a.y), a, Point(a.x + 1, a.y) } });
    }
    auto path = std::make_shared<MPolyBez>();
    path->init();
    path->initPointsList(records);
    path->getReadyToDisplay();
    path->deselect();
    const auto text = benchText(80, 10, Point(300, 150));
    WindowPage& p = windowPage("bindText", [&] { return GraphicList { text, path }; });
    showPage(p, 100, Point(kPageWidth / 2, kPageHeight / 2));
    double bind = 0, bindUndo = 0, ungroup = 0, ungroupUndo = 0;
    int runs = 0;
    auto timed = [](double& total, const std::function<void()>& step) {
        const auto start = Clock::now();
        step();
        total += secondsSince(start);
    };
    for (auto _ : state) {
        selectOnlyGraphics(*p.view, { text, path });
        timed(bind, [&] { p.view->bindText(p.view.get()); });
        timed(ungroup, [&] { p.view->ungroup(p.view.get()); });
        timed(ungroupUndo, [&] { p.undoList.undoChange(); });
        timed(bindUndo, [&] { p.undoList.undoChange(); });
        ++runs;
    }
    const double n = std::max(runs, 1);
    state.counters["bind_ms"] = bind / n * 1e3;
    state.counters["ungroup_ms"] = ungroup / n * 1e3;
    state.counters["ungroup_undo_ms"] = ungroupUndo / n * 1e3;
    state.counters["bind_undo_ms"] = bindUndo / n * 1e3;
    p.undoList.reset();
    windowPages().erase("bindText");
}
BENCHMARK(BM_BindText)->Unit(benchmark::kMillisecond)->UseRealTime();

// A page of 100 brush strokes of 500 points and 50 texts on paths.
GraphicList makeBrushGraphics()
{
    GraphicList out;
    for (int i = 0; i < 100; ++i) {
        const Point origin(float(20 + (i % 10) * 58), float(60 + (i / 10) * 72));
        auto brush = std::make_shared<PaintBrush>();
        brush->init();
        std::vector<PointOp> records;
        std::vector<float> widths;
        for (int k = 0; k < 500; ++k) {
            const float t = float(k) / 499;
            const Point at(origin.x + 50 * t, origin.y + 14 * std::sin(t * 25 + float(i)));
            records.push_back({ MPoly::LineToOp, { at, at, at } });
            widths.push_back(float(1 + (k / 4) % 8));
        }
        brush->initPointsList(records);
        brush->setWeights(widths.data());
        brush->getReadyToDisplay();
        brush->deselect();
        out.push_back(brush);
    }
    for (int i = 0; i < 50; ++i) {
        const Point origin(float(20 + (i % 5) * 116), float(40 + (i / 5) * 72));
        std::vector<PointOp> records;
        for (int k = 0; k < 12; ++k) {
            const Point a(origin.x + float(k) * 9, origin.y + 10 * std::sin(float(k) / 2));
            records.push_back({ MPoly::CurveToOp, { Point(a.x - 2, a.y), a, Point(a.x + 2, a.y) } });
        }
        MPolyBez path;
        path.init();
        path.initPointsList(records);
        const auto text = benchText(16, 9, origin);
        auto onPath = std::make_shared<PathText>();
        onPath->initFromTextAndPath(*text, path);
        onPath->getReadyToDisplay();
        onPath->deselect();
        out.push_back(onPath);
    }
    return out;
}

// The page of brush strokes and texts on paths rendered into the page
// cache at 100 % (cold: no kept pictures; warm: again), as BM_EffectPage.
void BM_BrushPage(benchmark::State& state)
{
    Page& p = namedPage("brushes", makeBrushGraphics);
    setZoom(p, 100);
    measureWholePage(state, p);
}
BENCHMARK(BM_BrushPage)->Unit(benchmark::kMillisecond)->UseRealTime();

// A page point where a press on the stroke takes its body, not a point's
// knob: on the painted stroke (within half the width of the segment there)
// but beyond a knob's reach (either way) from every point; the one nearest
// the stroke's centre. None when the stroke has no such place.
std::optional<Point> bodyPressPoint(const PaintBrush& stroke, float knobReach)
{
    const std::vector<float>& p = stroke.points();
    const std::vector<float>& widths = stroke.weights();
    const Rect b = stroke.bounds();
    std::optional<Point> best;
    float bestDistance = 1e9f;
    for (float y = b.minY(); y <= b.maxY(); y += 0.25f)
        for (float x = b.minX(); x <= b.maxX(); x += 0.25f) {
            const Point q = stroke.convertPointFromView(Point(x, y));
            // A knob takes a press within its reach each way.
            float nearest = 1e9f, nearestKnob = 1e9f;
            std::size_t at = 0;
            for (std::size_t i = 0; 2 * i + 1 < p.size(); ++i) {
                const float dx = std::fabs(p[2 * i] - q.x), dy = std::fabs(p[2 * i + 1] - q.y);
                nearestKnob = std::min(nearestKnob, std::max(dx, dy));
                const float d = std::hypot(dx, dy);
                if (d < nearest)
                    nearest = d, at = i;
            }
            if (nearestKnob <= knobReach + 0.25f || at == 0 || at >= widths.size()
                || nearest >= widths[at] / 2 - 0.25f)
                continue;
            const float fromCentre = std::hypot(x - b.midX(), y - b.midY());
            if (fromCentre < bestDistance) {
                bestDistance = fromCentre;
                best = Point(x, y);
            }
        }
    return best;
}

// A brush stroke near the middle of that page dragged by its body with real
// mouse events, as BM_MouseDrag measures a drag.
void BM_BrushDrag(benchmark::State& state)
{
    WindowPage& p = windowPage("brushes", makeBrushGraphics);
    const auto moved = middleOf<PaintBrush>(p.graphics);
    // The knobs take presses within 3 points at 100 %.
    const std::optional<Point> at = bodyPressPoint(*moved, 3);
    if (!at) {
        fail(state, "the stroke has no place to take it by its body");
        return;
    }
    showPage(p, 100, *at);
    p.view->selection().selectGraphicAndDraw(moved, false);
    if (moved->knobHit(*at) > 0 || !moved->hit(*at)) {
        fail(state, "the press would not take the stroke by its body");
        return;
    }
    measureDrag(state, p, moved, *at, 100);
}
BENCHMARK(BM_BrushDrag)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace moldra

int main(int argc, char** argv)
{
    using namespace moldra::bench;
    const int maxBands = qEnvironmentVariableIntValue("MOLDRA_BENCH_MAX_BANDS");
    return runBenchmarkProgram(argc, argv,
        { .application = BenchApplication::Framework,
            .prepare =
                [maxBands] {
                    moldra::configuredMaxBands = maxBands;
                    if (maxBands > 0)
                        moldra::GraphicView::serverPool().setMaxBands(maxBands);
                    // The pool as it renders once it has grown: every server running.
                    moldra::GraphicView::serverPool().startServers();
                },
            .context =
                [maxBands] {
                    return BenchContext { { "cores", cores() }, { "mixed pages", kGroupsNote },
                        { "server pool",
                            std::to_string(moldra::GraphicView::serverPool().size()) + " servers"
                                + (maxBands > 0 ? ", at most " + std::to_string(maxBands) + " bands"
                                                : std::string()) } };
                },
            // The windows go while the application still runs.
            .finish =
                [] {
                    moldra::inspectorPanelHolder().reset();
                    moldra::windowPages().clear();
                    moldra::textPageHolder().reset();
                } });
}
