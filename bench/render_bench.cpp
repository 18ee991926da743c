// Render speed of whole jobs: one generated US letter page of N mixed
// graphics (filled and stroked rectangles and ovals, Bézier curves, Helvetica
// and Times text, 64-step stepped fills), rendered anti-aliased at 100 % and
// 200 % three ways:
//   pool     the page through the PostScript server pool, as the canvas does:
//            split into bands across servers, each band sent only the
//            graphics whose bounds meet it;
//   gs       the same PostScript through the plain `gs` command to the
//            ppmraw device (24-bit RGB, no compression: the file device
//            closest to the server's display raster), start-up included;
//            "gs-empty" subtracts a run of the same command on the page
//            without graphics, which leaves the drawing alone;
//   damaged  a 100 x 100 pt rectangle in the middle of the page rendered into
//            the kept raster, sent only the graphics that meet it; "moving"
//            shifts the rectangle by a point every run, as a drag does;
//   here     in this process: the floor (the same page drawn with QPainter
//            calls alone, no PostScript), and the painter reading each
//            graphic's PostScript and painting its marks in bands on one and
//            on two threads, as the page renderer does: the same work, text
//            and all, in every column; first with nothing kept from an
//            earlier render (a first render at a zoom), then with each
//            graphic's reading kept from the render before; and the page's
//            text and its stepped fills alone, one server against one
//            painter thread reading them.
// Each figure is the median of --runs runs (default 7) after one warm-up
// (--fastest: the fastest run), in three tables: the wall clock; the CPU time
// of the critical path (the busiest server of a pool render, by the
// scheduler's account, or the gs process), which is what an idle machine's
// wall clock would show and varies less on a machine shared with other work;
// and the CPU time of all servers together. A last table compares the pool's
// page and rectangle with one server's render of the whole page.
//
//   bench_render_bench [--runs=N] [--pool=N] [--sizes=100,1000,5000]
//                      [--zooms=1,2] [--no-gs] [--min-band-pixels=N]
//                      [--max-bands=N] [--fastest] [--here]
//                      [--save-pictures=DIR] [--profile=N]
//                      [--profile-threads=1,2] [--profile-fills] [--profile-kept]
//                      [--one-shot]
//
// --here times the in-process columns alone (the floor and the painter): no
// server is started and gs is not run, for profiling the painter.
// --save-pictures writes the painter's pages (painter-N-zoom.png, and its
// stepped fills alone: painter-fills-N-zoom.png)
// into DIR, to hold a change of the painter to the pixels it painted before.
// --one-shot compares a fresh process's first render of the first size's
// page at the first zoom (the painter as the page renderer runs it, text and
// all, on its painting threads) with gs's whole run of the same PostScript,
// and with the same page without its text: what making the glyphs costs the
// first picture (each text graphic has a size of its own).
// --profile=N paints the first size's page at the first zoom, text and all, N
// times on one thread and N on two (--profile-threads: on each number of
// threads it lists), and nothing else: a run for perf or callgrind to
// sample; it prints the time of reading, painting and freeing the marks, and
// each thread's time at work in reading and painting and when its last piece
// of work began and ended. --profile-fills paints the page's stepped fills
// alone instead. Each of those renders reads every graphic, as a first render
// at a zoom does; --profile-kept keeps the readings from render to render.
//
// The server program is found as the application finds it ($MOLDRA_PSD, or
// moldra-psd beside this program); `gs` is looked up on PATH.
#include "canvas/in_process_render.h"
#include "graphics/ps_init.h"
#include "graphics/ps_wraps.h"
#include "platform/ps_context.h"
#include "platform/font_table.h"
#include "painter/ps_paint_interpreter.h"
#include "painter/ps_paint_kept.h"
#include "platform/ps_server_pool.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>

extern char** environ;

namespace moldra {
namespace {

constexpr double kPageWidth = 612;
constexpr double kPageHeight = 792;
constexpr int kSteps = 64;
// Anti-aliasing touches pixels a little outside a shape's geometry.
constexpr double kFringe = 2;

// Reproducible on every library: mt19937's sequence is fixed by the
// standard, the distributions' are not.
class Random {
public:
    explicit Random(std::uint32_t seed) : engine_(seed) {}
    double uniform(double low, double high) { return low + (high - low) * (engine_() / 4294967296.0); }
    int below(int n) { return int(engine_() % std::uint32_t(n)); }
    float unit() { return float(uniform(0, 1)); }

private:
    std::mt19937 engine_;
};

struct PageGraphic {
    QRectF bounds;
    QByteArray text;
    // The same graphic drawn with QPainter calls alone, in page coordinates
    // (y up): the floor the in-process painter is held to.
    std::function<void(QPainter&)> floor;
    // 0-5 shapes, 6 a curve, 7-8 text, 9 a stepped fill.
    int kind = 0;
};

struct Page {
    std::vector<PageGraphic> graphics;

    QByteArray all() const
    {
        QByteArray text;
        for (const PageGraphic& graphic : graphics)
            text += graphic.text;
        return text;
    }
    // What the canvas sends for an area: the graphics whose bounds meet it,
    // in page order.
    QByteArray meeting(const QRectF& area) const
    {
        QByteArray text;
        for (const PageGraphic& graphic : graphics) {
            if (graphic.bounds.intersects(area))
                text += graphic.text;
        }
        return text;
    }
    int countMeeting(const QRectF& area) const
    {
        return int(std::count_if(graphics.begin(), graphics.end(),
                                 [&](const PageGraphic& graphic) { return graphic.bounds.intersects(area); }));
    }
};

QColor setColor(float r, float g, float b)
{
    PSSequence seq;
    seq.real(r).real(g).real(b).op("setrgbcolor");
    PSContext::current()->writeSequence(seq);
    return QColor::fromRgbF(r, g, b);
}

QColor setRandomColor(Random& random)
{
    const float r = random.unit();
    const float g = random.unit();
    const float b = random.unit();
    return setColor(r, g, b);
}

QColor grayOf(float g) { return QColor::fromRgbF(g, g, g); }

const char* const kWords[] = {"Moldra", "page", "layout", "quick", "brown", "fox", "jumps", "over", "the", "lazy",
                              "dog", "graphics", "WAVE", "Typhra", "effects", "stepped", "fill", "0123456789",
                              "kerning", "AVAVA", "Tiles", "band"};

// One graphic as Graphic::draw writes it: the graphics state (which saves
// it), the colour, the shape, and the matching restore.
PageGraphic makeGraphic(Random& random)
{
    PSTextContext context;
    PSContextScope scope(context);
    PageGraphic graphic;

    const int kind = random.below(10);
    graphic.kind = kind;
    const float lineWidth = float(random.uniform(0.5, 4));
    const int cap = random.below(3);
    const int join = random.below(3);
    PSSetNewParameters(cap, join, lineWidth, 1.0f, 10.0f);
    const QColor color = setRandomColor(random);
    const auto pen = [=](const QColor& of) {
        QPen p(of, lineWidth);
        p.setCapStyle(cap == 1 ? Qt::RoundCap : cap == 2 ? Qt::SquareCap : Qt::FlatCap);
        p.setJoinStyle(join == 1 ? Qt::RoundJoin : join == 2 ? Qt::BevelJoin : Qt::MiterJoin);
        p.setMiterLimit(5);
        return p;
    };

    const float w = float(random.uniform(8, 160));
    const float h = float(random.uniform(8, 160));
    const float x = float(random.uniform(-20, kPageWidth - w + 20));
    const float y = float(random.uniform(-20, kPageHeight - h + 20));
    const QRectF shape(x, y, w, h);
    // Mitre joins of right angles reach half the line width out.
    const double half = lineWidth / 2.0;
    const QRectF stroked = shape.adjusted(-half, -half, half, half);

    switch (kind) {
    case 0:
        PSFilledRectangle(x, y, w, h);
        graphic.bounds = shape;
        graphic.floor = [=](QPainter& p) { p.fillRect(shape, color); };
        break;
    case 1:
        PSFramedRectangle(x, y, w, h);
        graphic.bounds = stroked;
        graphic.floor = [=](QPainter& p) {
            p.setPen(pen(color));
            p.setBrush(Qt::NoBrush);
            p.drawRect(shape);
        };
        break;
    case 2: {
        const float g = random.unit();
        PSRectangle2(g, x, y, w, h);
        graphic.bounds = stroked;
        graphic.floor = [=](QPainter& p) {
            p.fillRect(shape, color);
            p.setPen(pen(grayOf(g)));
            p.setBrush(Qt::NoBrush);
            p.drawRect(shape);
        };
        break;
    }
    case 3:
        PSFilledOval(x, y, w, h);
        graphic.bounds = shape;
        graphic.floor = [=](QPainter& p) {
            p.setPen(Qt::NoPen);
            p.setBrush(color);
            p.drawEllipse(shape);
        };
        break;
    case 4:
        PSFramedOval(x, y, w, h);
        graphic.bounds = stroked;
        graphic.floor = [=](QPainter& p) {
            p.setPen(pen(color));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(shape);
        };
        break;
    case 5: {
        const float g = random.unit();
        PSOval2(g, x, y, w, h);
        graphic.bounds = stroked;
        graphic.floor = [=](QPainter& p) {
            p.setPen(pen(grayOf(g)));
            p.setBrush(color);
            p.drawEllipse(shape);
        };
        break;
    }
    case 6: {
        // The curve lies inside its control points' hull; a square cap
        // reaches half the line width past an end in any direction.
        float p[8];
        for (int i = 0; i < 8; i += 2) {
            p[i] = float(random.uniform(x, x + w));
            p[i + 1] = float(random.uniform(y, y + h));
        }
        PSCurve(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
        graphic.bounds = shape.adjusted(-lineWidth, -lineWidth, lineWidth, lineWidth);
        QPainterPath curve(QPointF(p[0], p[1]));
        curve.cubicTo(p[2], p[3], p[4], p[5], p[6], p[7]);
        graphic.floor = [=](QPainter& painter) { painter.strokePath(curve, pen(color)); };
        break;
    }
    case 7:
    case 8: {
        const float size = float(random.uniform(7, 28));
        QByteArray words;
        const int count = 1 + random.below(6);
        for (int i = 0; i < count; ++i) {
            if (i)
                words += ' ';
            words += kWords[random.below(int(std::size(kWords)))];
        }
        PSSequence font;
        font.literalName(kind == 7 ? "Helvetica" : "Times-Roman").op("findfont").real(size).op("scalefont setfont");
        PSContext::current()->writeSequence(font);
        KNmoveto(x, y);
        PSSequence show;
        show.string(words).op("show");
        PSContext::current()->writeSequence(show);
        // No glyph of either face is wider than its size, rises above it or
        // falls below a third of it.
        graphic.bounds = QRectF(x, y - size / 3.0, size * words.size(), size * 4.0 / 3.0);
        QFont face = qFontForPostScriptName(kind == 7 ? u"Helvetica" : u"Times-Roman", size).value_or(QFont());
        face.setHintingPreference(QFont::PreferNoHinting);
        face.setKerning(false);
        const QString string = QString::fromLatin1(words);
        graphic.floor = [=](QPainter& p) {
            p.save();
            p.translate(x, y);
            p.scale(1, -1);
            p.setFont(face);
            p.setPen(color);
            p.drawText(QPointF(0, 0), string);
            p.restore();
        };
        break;
    }
    default: {
        // A stepped fill as an effect graphic draws it: clip to the outline,
        // 64 bands from top to bottom in interpolated colours, then the
        // outline.
        const bool oval = random.below(2);
        float from[3], to[3];
        for (float& c : from)
            c = random.unit();
        for (float& c : to)
            c = random.unit();
        std::vector<QColor> steps;
        KNsavenew();
        if (oval)
            PSovalpath(x, y, w, h);
        else
            PSrectpath(x, y, w, h);
        PSContext::current()->writeOperator("clip");
        KNnewpath();
        KNsetlinewidth(0);
        const float step = h / kSteps;
        for (int k = 0; k < kSteps; ++k) {
            const float t = float(k) / (kSteps - 1);
            steps.push_back(setColor(from[0] + (to[0] - from[0]) * t, from[1] + (to[1] - from[1]) * t,
                from[2] + (to[2] - from[2]) * t));
            PSFilledRectangle(x, y + h - (k + 1) * step, w, step);
        }
        PSContext::current()->writeRaw("grestore\n");
        const QColor outline = setRandomColor(random);
        if (oval)
            PSFramedOval(x, y, w, h);
        else
            PSFramedRectangle(x, y, w, h);
        graphic.bounds = stroked;
        graphic.floor = [=](QPainter& p) {
            QPainterPath area;
            if (oval)
                area.addEllipse(shape);
            else
                area.addRect(shape);
            p.save();
            p.setClipPath(area, Qt::IntersectClip);
            for (int k = 0; k < kSteps; ++k)
                p.fillRect(QRectF(x, y + h - (k + 1) * step, w, step), steps[std::size_t(k)]);
            p.restore();
            p.strokePath(area, pen(outline));
        };
        break;
    }
    }
    PSContext::current()->writeRaw("grestore\n");
    graphic.bounds.adjust(-kFringe, -kFringe, kFringe, kFringe);
    graphic.text = context.takeText();
    return graphic;
}

Page makePage(int count)
{
    Random random(20240601u + std::uint32_t(count));
    Page page;
    page.graphics.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i)
        page.graphics.push_back(makeGraphic(random));
    return page;
}

using Clock = std::chrono::steady_clock;

// One timed run: wall-clock milliseconds and the CPU milliseconds of the
// critical path (the busiest server of a pool render, the gs process).
struct Sample {
    double wall = 0;
    double cpu = 0;
    // All servers together (the gs process alone).
    double cpuTotal = 0;
};

struct Figures {
    double wall = -1;
    double cpu = -1;
    double cpuTotal = -1;
};

// On a machine shared with other work the fastest run says more about the
// code than the median does; --fastest reports it instead.
bool gFastest = false;

double pick(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    if (gFastest)
        return values.front();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// One warm-up, then the median (or the fastest) of `runs`, wall and CPU
// each on its own.
Figures measure(int runs, const std::function<Sample()>& work)
{
    work();
    std::vector<double> walls;
    std::vector<double> cpus;
    std::vector<double> totals;
    for (int i = 0; i < runs; ++i) {
        const Sample sample = work();
        walls.push_back(sample.wall);
        cpus.push_back(sample.cpu);
        totals.push_back(sample.cpuTotal);
    }
    return {pick(walls), pick(cpus), pick(totals)};
}

// CPU nanoseconds each child process of ours (the servers) has run so far,
// from the scheduler's own account: other work on the machine delays a
// server but does not add to it.
std::map<int, qint64> childCpuNanoseconds()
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

// Times a render on the pool: the CPU figure is the largest share one server
// took, what the render would cost on a machine with a core for each.
Sample timePool(const std::function<void()>& render)
{
    const std::map<int, qint64> before = childCpuNanoseconds();
    const auto start = Clock::now();
    render();
    const double wall = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    qint64 busiest = 0;
    qint64 total = 0;
    for (const auto& [pid, after] : childCpuNanoseconds()) {
        const auto found = before.find(pid);
        const qint64 used = after - (found == before.end() ? 0 : found->second);
        busiest = std::max(busiest, used);
        total += used;
    }
    return {wall, busiest / 1e6, total / 1e6};
}

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    const QList<QByteArray> fields = file.readAll().split(' ');
    return fields.size() >= 3 ? QString::fromLatin1(fields[0] + ' ' + fields[1] + ' ' + fields[2]) : QStringLiteral("?");
}

// Runs a program (looked up on PATH) and times it, wall clock and the CPU it
// used, its output going to `output`; an empty answer when it cannot be run
// or fails.
std::optional<Sample> runProgram(std::vector<std::string> args, const char* output = "/dev/null")
{
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, output, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const auto start = Clock::now();
    const int spawned = ::posix_spawnp(&pid, argv.front(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return std::nullopt;
    int status = 0;
    rusage usage{};
    while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    const double wall = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    const auto ms = [](const timeval& time) { return time.tv_sec * 1e3 + time.tv_usec / 1e3; };
    const double cpu = ms(usage.ru_utime) + ms(usage.ru_stime);
    return Sample{wall, cpu, cpu};
}

// Runs gs on a file and times it, as runProgram.
std::optional<Sample> runGs(const QString& file, double scale)
{
    const std::string resolution = "-r" + std::to_string(int(std::lround(72 * scale)));
    const std::string input = QFile::encodeName(file).toStdString();
    return runProgram({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=ppmraw", "-dDEVICEWIDTHPOINTS=612",
        "-dDEVICEHEIGHTPOINTS=792", resolution, "-dTextAlphaBits=4", "-dGraphicsAlphaBits=4", "-o", "/dev/null",
        input});
}

bool writeFile(const QString& path, const QByteArray& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// Largest channel difference between two images of one size inside `area`,
// and how many pixels differ by more than one step.
std::pair<int, qint64> compare(const QImage& a, const QImage& b, const QRect& area)
{
    int worst = 0;
    qint64 count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const QRgb* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const QRgb* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = area.left(); x <= area.right(); ++x) {
            int pixel = 0;
            for (int shift = 0; shift < 24; shift += 8)
                pixel = std::max(pixel, std::abs(int((p[x] >> shift) & 0xff) - int((q[x] >> shift) & 0xff)));
            worst = std::max(worst, pixel);
            count += pixel > 1;
        }
    }
    return {worst, count};
}

// CPU milliseconds this process has used so far, all its threads.
double processCpuMs()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& time) { return time.tv_sec * 1e3 + time.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Times work done in this process: the wall clock and the process's CPU.
Sample timeHere(const std::function<void()>& work)
{
    const double cpu = processCpuMs();
    const auto start = Clock::now();
    work();
    const double wall = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    const double used = processCpuMs() - cpu;
    return {wall, used, used};
}

// Wall clock ms of a render's phases, summed over renders, and for the
// reading and painting each thread's time at work and when it took its last
// piece of work up and finished it (ms after the phase began): a thread that
// finishes early waits for the other.
struct Phases {
    double read = 0, paint = 0, free = 0;
    struct Thread {
        double busy = 0, cpu = 0, lastStart = 0, lastEnd = 0;
    };
    // The calling thread first, then the helper.
    Thread reading[2], painting[2];
};

namespace {

// CPU ms the calling thread has used so far.
double threadCpuMs()
{
    timespec time{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return time.tv_sec * 1e3 + time.tv_nsec / 1e6;
}

// Notes in `of` the time a piece of work took on this thread. Without
// `cpu` (a piece too small to ask the system for the thread's CPU, a
// graphic painted), its time at work counts as CPU.
class WorkTimer {
public:
    WorkTimer(Phases::Thread* of, std::mutex* mutex, Clock::time_point phaseStart, bool cpu = true)
        : of_(of), mutex_(mutex), phaseStart_(phaseStart), start_(of ? Clock::now() : Clock::time_point()),
          cpu_(of && cpu ? threadCpuMs() : -1)
    {
    }
    ~WorkTimer()
    {
        if (!of_)
            return;
        const auto end = Clock::now();
        const double cpu = cpu_ < 0 ? std::chrono::duration<double, std::milli>(end - start_).count()
                                    : threadCpuMs() - cpu_;
        const auto ms = [](auto d) { return std::chrono::duration<double, std::milli>(d).count(); };
        std::lock_guard lock(*mutex_);
        of_->busy += ms(end - start_);
        of_->cpu += cpu;
        of_->lastStart = std::max(of_->lastStart, ms(start_ - phaseStart_));
        of_->lastEnd = std::max(of_->lastEnd, ms(end - phaseStart_));
    }

private:
    Phases::Thread* of_;
    std::mutex* mutex_;
    Clock::time_point phaseStart_, start_;
    double cpu_;
};

} // namespace

// The page painted in this process as the page renderer paints it: each
// graphic's PostScript read by the painter and its marks painted in bands
// as the graphics before it are read too (readAndPaintInBands), on
// `threads` threads: the same page the floor draws, text and all.
// What an earlier render read is kept (keptPaintListOf) as the page
// renderer keeps it; the callers forget it first (forgetReadings) to time a
// first reading.
// Answers how many graphics it refused. `phases`, when given, gains the time
// of each phase.
int paintHere(const std::vector<const PageGraphic*>& graphics, const QTransform& device, int threads, QImage& image,
    Phases* phases = nullptr)
{
    const auto start = Clock::now();
    image.fill(Qt::white);
    std::vector<std::optional<PSPaintList>> read(graphics.size());
    const std::thread::id caller = std::this_thread::get_id();
    std::mutex timesMutex;
    Phases::Thread reading[2], painting[2];
    const auto timesOf = [&](Phases::Thread* of) {
        return phases ? of + (std::this_thread::get_id() == caller ? 0 : 1) : nullptr;
    };
    const auto readFrom = Clock::now();
    std::atomic<std::size_t> readsLeft { graphics.size() };
    std::optional<Clock::time_point> readAt;
    // The last reading done ends the reading phase: what is painted after
    // it is the painting that waited for it.
    readAndPaintInBands(image, image.rect(), true, threads, graphics.size(),
        [&](std::size_t k) {
            {
                const WorkTimer timer(timesOf(reading), &timesMutex, readFrom);
                read[k] = keptPaintListOf({}, graphics[k]->text, device, "benchmark graphic", image.rect());
            }
            if (--readsLeft == 0)
                readAt = Clock::now();
            return true;
        },
        [&](QPainter& painter, const QRect& band, std::size_t k) {
            const WorkTimer timer(timesOf(painting), &timesMutex, readFrom, false);
            if (read[k])
                read[k]->paint(painter, band, threads > 1);
        });
    const auto paintedAt = Clock::now();
    if (!readAt)
        readAt = readFrom;
    const int refused = int(std::count(read.begin(), read.end(), std::nullopt));
    for (std::optional<PSPaintList>& marks : read)
        marks.reset();
    if (phases) {
        phases->read += std::chrono::duration<double, std::milli>(*readAt - start).count();
        phases->paint += std::chrono::duration<double, std::milli>(paintedAt - *readAt).count();
        phases->free += std::chrono::duration<double, std::milli>(Clock::now() - paintedAt).count();
        for (int k = 0; k < 2; ++k) {
            for (auto [sum, one] : {std::pair(phases->reading + k, reading + k), std::pair(phases->painting + k, painting + k)}) {
                sum->busy += one->busy;
                sum->cpu += one->cpu;
                sum->lastStart += one->lastStart;
                sum->lastEnd += one->lastEnd;
            }
        }
    }
    return refused;
}

// Forgets what earlier renders read: the next paintHere reads every
// graphic, as the first render at a zoom or window does.
void forgetReadings()
{
    PSPaintKept::clear();
}

// Pixels more than 32 levels apart, over the pixels either colours.
double farShare(const QImage& a, const QImage& b)
{
    qint64 coloured = 0;
    qint64 far = 0;
    for (int y = 0; y < a.height(); ++y) {
        const QRgb* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const QRgb* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            if ((p[x] & 0xffffff) != 0xffffff || (q[x] & 0xffffff) != 0xffffff)
                ++coloured;
            int pixel = 0;
            for (int shift = 0; shift < 24; shift += 8)
                pixel = std::max(pixel, std::abs(int((p[x] >> shift) & 0xff) - int((q[x] >> shift) & 0xff)));
            far += pixel > 32;
        }
    }
    return coloured ? double(far) / double(coloured) : 0;
}

struct Options {
    int runs = 7;
    int poolSize = PSServerPool::defaultSize();
    std::vector<int> sizes = {100, 1000, 5000};
    std::vector<double> zooms = {1.0, 2.0};
    bool withGs = true;
    bool hereOnly = false;
    int profileRuns = 0;
    std::vector<int> profileThreads = {1, 2};
    bool profileFills = false;
    bool profileKept = false;
    QString savePictures;
    // --one-shot, and its child's page file and spawn time (steady clock ns).
    bool oneShot = false;
    QString oneShotChild;
    qint64 spawnedAt = 0;
    qint64 minBandPixels = -1;
    int maxBands = -1;
};

Options parseOptions(const QStringList& arguments)
{
    Options options;
    for (const QString& argument : arguments.mid(1)) {
        const QString value = argument.section(QLatin1Char('='), 1);
        if (argument.startsWith(QLatin1String("--runs=")))
            options.runs = std::max(value.toInt(), 1);
        else if (argument.startsWith(QLatin1String("--pool=")))
            options.poolSize = std::max(value.toInt(), 1);
        else if (argument.startsWith(QLatin1String("--sizes="))) {
            options.sizes.clear();
            for (const QString& size : value.split(QLatin1Char(',')))
                options.sizes.push_back(size.toInt());
        } else if (argument.startsWith(QLatin1String("--zooms="))) {
            options.zooms.clear();
            for (const QString& zoom : value.split(QLatin1Char(',')))
                options.zooms.push_back(zoom.toDouble());
        } else if (argument.startsWith(QLatin1String("--min-band-pixels=")))
            options.minBandPixels = value.toLongLong();
        else if (argument.startsWith(QLatin1String("--max-bands=")))
            options.maxBands = value.toInt();
        else if (argument == QLatin1String("--fastest"))
            gFastest = true;
        else if (argument == QLatin1String("--no-gs"))
            options.withGs = false;
        else if (argument == QLatin1String("--here"))
            options.hereOnly = true;
        else if (argument.startsWith(QLatin1String("--profile=")))
            options.profileRuns = std::max(value.toInt(), 1);
        else if (argument.startsWith(QLatin1String("--profile-threads="))) {
            options.profileThreads.clear();
            for (const QString& threads : value.split(QLatin1Char(',')))
                options.profileThreads.push_back(std::max(threads.toInt(), 1));
        } else if (argument == QLatin1String("--profile-fills"))
            options.profileFills = true;
        else if (argument == QLatin1String("--profile-kept"))
            options.profileKept = true;
        else if (argument.startsWith(QLatin1String("--save-pictures=")))
            options.savePictures = value;
        else if (argument == QLatin1String("--one-shot"))
            options.oneShot = true;
        else if (argument.startsWith(QLatin1String("--one-shot-child=")))
            options.oneShotChild = value;
        else if (argument.startsWith(QLatin1String("--spawned-at=")))
            options.spawnedAt = value.toLongLong();
        else
            std::fprintf(stderr, "render_bench: ignoring %s\n", qPrintable(argument));
    }
    return options;
}

// One line of the tables: a page size at a zoom.
struct Row {
    int count = 0;
    double zoom = 1;
    Figures pool, gs, empty, damaged, moving;
    // In this process: QPainter calls alone, and the painter on one and on
    // two threads: reading the PostScript first (first1, first2), and
    // again with each graphic's reading kept from the render before.
    Figures floor, first1, first2, painter1, painter2;
    // What the page's readings kept hold, MB (about).
    double keptMegabytes = 0;
    // One server against one painter thread on the text and on the stepped
    // fills of the page alone.
    Figures serverText, painterText, serverSteps, painterSteps;
    // Pixels of the painter's page more than 32 levels off the server's, in
    // thousandths of the pixels either colours.
    double farShare = -1;
    int refused = 0;
    int inRect = 0;
    std::pair<int, qint64> pageCheck{-1, -1};
    std::pair<int, qint64> rectCheck{-1, -1};
};

QString number(double value) { return value >= 0 ? QString::number(value, 'f', 1) : QStringLiteral("-"); }
QString ratio(double over, double under)
{
    return over >= 0 && under > 0 ? QString::number(over / under, 'f', 2) : QStringLiteral("-");
}

void printTable(const char* title, const std::vector<Row>& rows, double Figures::*figure)
{
    std::printf("\n%s\n", title);
    std::printf("%6s %5s %9s %9s %9s %9s %8s %8s %9s %9s\n", "N", "zoom", "pool", "gs", "gs-empty", "empty",
                "gs/pool", "(g-e)/p", "damaged", "moving");
    for (const Row& row : rows) {
        const double gs = row.gs.*figure;
        const double empty = row.empty.*figure;
        const double net = gs >= 0 && empty >= 0 ? gs - empty : -1;
        std::printf("%6d %4.0f%% %9s %9s %9s %9s %8s %8s %9s %9s\n", row.count, row.zoom * 100,
                    qPrintable(number(row.pool.*figure)), qPrintable(number(gs)), qPrintable(number(net)),
                    qPrintable(number(empty)), qPrintable(ratio(gs, row.pool.*figure)),
                    qPrintable(ratio(net, row.pool.*figure)), qPrintable(number(row.damaged.*figure)),
                    qPrintable(number(row.moving.*figure)));
    }
}

// Paints the page as --profile asks, and nothing else.
int profile(const Options& options)
{
    const Page page = makePage(options.sizes.front());
    const double zoom = options.zooms.front();
    PSRenderJob job;
    job.pageSize = QSizeF(kPageWidth, kPageHeight);
    job.scale = zoom;
    const QRect window = job.pageRaster();
    const QTransform device = deviceFromPage(kPageHeight, zoom, window);
    QImage here(window.size(), QImage::Format_RGB32);
    here.setDotsPerMeterX(2835);
    here.setDotsPerMeterY(2835);
    std::vector<const PageGraphic*> everything;
    for (const PageGraphic& graphic : page.graphics) {
        if (!options.profileFills || graphic.kind == 9)
            everything.push_back(&graphic);
    }
    for (const int threads : options.profileThreads) {
        Phases phases;
        const double cpu = processCpuMs();
        for (int k = 0; k < options.profileRuns; ++k) {
            if (!options.profileKept)
                forgetReadings();
            paintHere(everything, device, threads, here, &phases);
        }
        std::printf("%d thread(s), ms a render: reading %.1f, painting %.1f, freeing %.1f, CPU %.1f\n", threads,
            phases.read / options.profileRuns, phases.paint / options.profileRuns, phases.free / options.profileRuns,
            (processCpuMs() - cpu) / options.profileRuns);
        for (int k = 0; k < threads; ++k) {
            const auto at = [&](const Phases::Thread& t) {
                return QStringLiteral("busy %1 (CPU %4), last piece %2-%3").arg(t.busy / options.profileRuns, 0, 'f', 1)
                    .arg(t.lastStart / options.profileRuns, 0, 'f', 1).arg(t.lastEnd / options.profileRuns, 0, 'f', 1).arg(t.cpu / options.profileRuns, 0, 'f', 1);
            };
            std::printf("  thread %d, ms a render: reading %s; painting %s\n", k, qPrintable(at(phases.reading[k])),
                qPrintable(at(phases.painting[k])));
        }
    }
    return 0;
}

// The line before each graphic in --one-shot's page files: a comment to gs.
constexpr char kGraphicMark[] = "% graphic\n";

// --one-shot's child, a fresh process: reads the page file's graphics and
// paints them twice as the page renderer does, on its painting threads, and
// prints the ms from its spawn to the first render's start, the first
// render's and the second's (wall clock, then the process's CPU), and how
// many graphics the painter refused.
int oneShotChild(const Options& options)
{
    const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    const Clock::time_point spawned { Clock::duration(options.spawnedAt) };
    QFile file(options.oneShotChild);
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    QByteArray all = file.readAll();
    if (all.endsWith("showpage\n"))
        all.chop(int(sizeof "showpage\n") - 1);
    std::vector<PageGraphic> graphics;
    const QByteArrayView mark(kGraphicMark);
    for (qsizetype at = all.indexOf(mark); at >= 0;) {
        const qsizetype next = all.indexOf(mark, at + mark.size());
        graphics.emplace_back().text = all.mid(at + mark.size(), next < 0 ? -1 : next - at - mark.size());
        at = next;
    }
    std::vector<const PageGraphic*> everything;
    for (const PageGraphic& graphic : graphics)
        everything.push_back(&graphic);
    const double zoom = options.zooms.front();
    PSRenderJob job;
    job.pageSize = QSizeF(kPageWidth, kPageHeight);
    job.scale = zoom;
    const QRect window(QPoint(0, 0), job.pageRaster().size());
    const QTransform device = deviceFromPage(kPageHeight, zoom, window);
    QImage here(window.size(), QImage::Format_RGB32);
    const double ready = ms(Clock::now() - spawned);
    int refused = 0;
    const Sample first = timeHere([&] { refused = paintHere(everything, device, paintThreads(), here); });
    forgetReadings(); // the second render reads as the first did: it times the glyphs made
    const Sample second = timeHere([&] { paintHere(everything, device, paintThreads(), here); });
    std::printf("%.3f %.3f %.3f %.3f %.3f %d\n", ready, first.wall, second.wall, first.cpu, second.cpu, refused);
    return 0;
}

// A fresh process's first render of the page at the first zoom against gs's
// whole run of the same PostScript, and the same without the page's text.
int oneShot(const Options& options)
{
    const int count = options.sizes.front();
    const double zoom = options.zooms.front();
    const Page page = makePage(count);
    QTemporaryDir folder;
    const QString withText = folder.filePath(QStringLiteral("page.ps"));
    const QString withoutText = folder.filePath(QStringLiteral("plain.ps"));
    const QString answer = folder.filePath(QStringLiteral("answer.txt"));
    for (const bool text : {true, false}) {
        QByteArray all = "%!PS\n" + PSProcedureSetText();
        for (const PageGraphic& graphic : page.graphics) {
            if (text || (graphic.kind != 7 && graphic.kind != 8))
                all += kGraphicMark + graphic.text;
        }
        if (!writeFile(text ? withText : withoutText, all + "showpage\n"))
            return 1;
    }
    const std::string program = QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString();
    // One child's figures: its whole run, and what it printed.
    struct Child {
        double whole = -1, ready = -1, first = -1, second = -1, firstCpu = -1, secondCpu = -1;
        int refused = 0;
    };
    const auto child = [&](const QString& file) {
        const auto spawned = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch());
        const std::optional<Sample> run = runProgram({program, "--one-shot-child=" + file.toStdString(),
            "--zooms=" + std::to_string(zoom), "--spawned-at=" + std::to_string(spawned.count())},
            QFile::encodeName(answer).constData());
        Child figures;
        QFile printed(answer);
        if (!run || !printed.open(QIODevice::ReadOnly)
            || std::sscanf(printed.readAll().constData(), "%lf %lf %lf %lf %lf %d", &figures.ready, &figures.first,
                   &figures.second, &figures.firstCpu, &figures.secondCpu, &figures.refused) != 6)
            return Child {};
        figures.whole = run->wall;
        return figures;
    };
    std::printf("render_bench --one-shot: N = %d at %.0f %%, %s of %d runs after one warm-up, taken in turn\n", count,
        zoom * 100, gFastest ? "fastest" : "median", options.runs);
    std::printf("load average at start: %s\n", qPrintable(loadAverage()));
    std::fflush(stdout);
    std::vector<double> gs, gsCpu, whole, ready, first, second, toPicture, plainFirst, plainSecond;
    std::vector<double> firstCpu, secondCpu, plainFirstCpu, plainSecondCpu;
    int refused = 0;
    for (int k = 0; k <= options.runs; ++k) {
        const std::optional<Sample> gsRun = runGs(withText, zoom);
        const Child text = child(withText);
        const Child plain = child(withoutText);
        if (!gsRun || text.first < 0 || plain.first < 0) {
            std::fprintf(stderr, "render_bench: gs or a child failed\n");
            return 1;
        }
        if (k == 0)
            continue; // the warm-up
        gs.push_back(gsRun->wall);
        gsCpu.push_back(gsRun->cpu);
        firstCpu.push_back(text.firstCpu);
        secondCpu.push_back(text.secondCpu);
        plainFirstCpu.push_back(plain.firstCpu);
        plainSecondCpu.push_back(plain.secondCpu);
        whole.push_back(text.whole);
        ready.push_back(text.ready);
        first.push_back(text.first);
        second.push_back(text.second);
        toPicture.push_back(text.ready + text.first);
        plainFirst.push_back(plain.first);
        plainSecond.push_back(plain.second);
        refused = text.refused;
    }
    const double gsWall = pick(gs);
    std::printf("\nWall clock, ms\n");
    std::printf("%-52s %8.1f\n", "gs, whole run", gsWall);
    std::printf("%-52s %8.1f\n", "one-shot process, whole run (two renders)", pick(whole));
    std::printf("%-52s %8.1f\n", "  spawn to the first render's start", pick(ready));
    std::printf("%-52s %8.1f\n", "  first render", pick(first));
    std::printf("%-52s %8.1f\n", "  second render", pick(second));
    std::printf("%-52s %8.1f\n", "  spawn to the first picture", pick(toPicture));
    std::printf("%-52s %8.1f\n", "without the text: first render", pick(plainFirst));
    std::printf("%-52s %8.1f\n", "without the text: second render", pick(plainSecond));
    std::printf("\n%-52s %8.2f\n", "first render / gs", pick(first) / gsWall);
    std::printf("%-52s %8.2f\n", "spawn to the first picture / gs", pick(toPicture) / gsWall);
    std::printf("%-52s %8.1f\n", "first render - second render", pick(first) - pick(second));
    std::printf("%-52s %8.1f\n", "the text's cost, first render", pick(first) - pick(plainFirst));
    std::printf("%-52s %8.1f\n", "the text's cost, second render", pick(second) - pick(plainSecond));
    std::printf("\nCPU, ms (the gs process; the one-shot process during each render, all its threads)\n");
    std::printf("%-52s %8.1f\n", "gs, whole run", pick(gsCpu));
    std::printf("%-52s %8.1f\n", "first render", pick(firstCpu));
    std::printf("%-52s %8.1f\n", "second render", pick(secondCpu));
    std::printf("%-52s %8.1f\n", "without the text: first render", pick(plainFirstCpu));
    std::printf("%-52s %8.1f\n", "without the text: second render", pick(plainSecondCpu));
    std::printf("%-52s %8.1f\n", "the text's cost, first render", pick(firstCpu) - pick(plainFirstCpu));
    std::printf("%-52s %8.1f\n", "the text's cost, second render", pick(secondCpu) - pick(plainSecondCpu));
    std::printf("\ngraphics refused by the painter: %d; painting threads: %d\n", refused, paintThreads());
    std::printf("load average at end: %s\n", qPrintable(loadAverage()));
    return 0;
}

int run(const Options& options)
{
    if (options.profileRuns > 0)
        return profile(options);
    if (!options.oneShotChild.isEmpty())
        return oneShotChild(options);
    if (options.oneShot)
        return oneShot(options);
    std::printf("render_bench: US letter page, anti-aliased; %s of %d runs after one warm-up\n",
                gFastest ? "fastest" : "median", options.runs);
    std::printf("cores: std::thread::hardware_concurrency %u; pool size %d (default %d)\n",
                std::thread::hardware_concurrency(), options.poolSize, PSServerPool::defaultSize());
    std::printf("gs: -sDEVICE=ppmraw -o /dev/null, start-up included\n");
    std::printf("load average at start: %s\n", qPrintable(loadAverage()));
    std::fflush(stdout);

    PSServerPool pool(options.poolSize);
    if (options.minBandPixels >= 0)
        pool.setMinBandPixels(options.minBandPixels);
    if (options.maxBands > 0)
        pool.setMaxBands(options.maxBands);
    const bool servers = !options.hereOnly;
    if (servers) {
        PSJobResult prologue = pool.setPrologue(PSProcedureSetText());
        if (!prologue.ok()) {
            std::fprintf(stderr, "render_bench: the server pool did not start: %s\n", qPrintable(prologue.message));
            return 1;
        }
        // The pool as it renders once it has grown: every server running.
        pool.startServers();
    }
    PSServerClient single;
    if (servers)
        single.setPrologue(PSProcedureSetText());

    QTemporaryDir folder;
    const QString pageFile = folder.filePath(QStringLiteral("page.ps"));
    const QString emptyFile = folder.filePath(QStringLiteral("empty.ps"));
    const QByteArray header = "%!PS\n" + PSProcedureSetText();
    bool withGs = servers && options.withGs && writeFile(emptyFile, header + "showpage\n") && runGs(emptyFile, 1.0);
    if (options.withGs && !withGs)
        std::fprintf(stderr, "render_bench: gs cannot be run; its columns stay empty\n");

    const QRectF damaged(kPageWidth / 2 - 50, kPageHeight / 2 - 50, 100, 100);
    std::vector<Row> rows;
    bool failed = false;
    for (int count : options.sizes) {
        const Page page = makePage(count);
        const QByteArray all = page.all();
        if (withGs && !writeFile(pageFile, header + all + "showpage\n")) {
            std::fprintf(stderr, "render_bench: cannot write %s\n", qPrintable(pageFile));
            return 1;
        }
        for (double zoom : options.zooms) {
            Row row;
            row.count = count;
            row.zoom = zoom;
            row.inRect = page.countMeeting(damaged);
            std::fprintf(stderr, "render_bench: %d graphics at %.0f %%\n", count, zoom * 100);

            PSRenderJob job;
            job.pageSize = QSizeF(kPageWidth, kPageHeight);
            job.scale = zoom;
            job.antialias = true;
            job.timeoutMs = 60000;
            job.postScriptForArea = [&page](const QRectF& area) { return page.meeting(area); };

            // The whole page, as the canvas renders it into its kept raster.
            QImage raster;
            bool ok = true;
            if (servers) {
                row.pool = measure(options.runs, [&] {
                    return timePool([&] { ok = pool.renderInto(job, raster).ok() && ok; });
                });
            }

            // The same page in one piece on one server, every graphic sent:
            // what the pool's tiles must add up to.
            PSRenderJob whole = job;
            whole.postScriptForArea = nullptr;
            whole.postScript = all;
            const PSRenderResult reference = servers ? single.render(whole) : PSRenderResult{};
            if (reference.ok() && !raster.isNull())
                row.pageCheck = compare(raster, reference.image, raster.rect());

            // In this process: the floor, then the painter.
            const QRect window(QPoint(0, 0), job.pageRaster().size());
            const QTransform device = deviceFromPage(kPageHeight, zoom, window);
            QImage here(window.size(), QImage::Format_RGB32);
            here.setDotsPerMeterX(2835); // 72 dpi: a font's points are the page's
            here.setDotsPerMeterY(2835);
            row.floor = measure(options.runs, [&] {
                return timeHere([&] {
                    here.fill(Qt::white);
                    QPainter painter(&here);
                    painter.setRenderHint(QPainter::Antialiasing);
                    painter.setTransform(device);
                    for (const PageGraphic& graphic : page.graphics)
                        graphic.floor(painter);
                });
            });
            std::vector<const PageGraphic*> everything;
            for (const PageGraphic& graphic : page.graphics)
                everything.push_back(&graphic);
            // First readings (nothing kept), then renders that find each
            // graphic's reading kept from the one before.
            for (const int threads : {1, 2}) {
                (threads == 1 ? row.first1 : row.first2) = measure(options.runs, [&] {
                    forgetReadings();
                    return timeHere([&] { row.refused = paintHere(everything, device, threads, here); });
                });
                (threads == 1 ? row.painter1 : row.painter2) = measure(options.runs, [&] {
                    return timeHere([&] { paintHere(everything, device, threads, here); });
                });
            }
            row.keptMegabytes = double(PSPaintKept::bytes()) / (1 << 20);
            const auto save = [&](const char* what) {
                if (!options.savePictures.isEmpty())
                    here.save(QDir(options.savePictures).filePath(
                        QStringLiteral("%1-%2-%3.png").arg(QLatin1String(what)).arg(count).arg(zoom * 100)));
            };
            save("painter");
            if (reference.ok() && !reference.image.isNull())
                row.farShare = farShare(here, reference.image) * 1000;

            // Text and stepped fills alone: one server against one thread.
            for (const bool text : {true, false}) {
                std::vector<const PageGraphic*> some;
                QByteArray someText;
                for (const PageGraphic& graphic : page.graphics) {
                    if (text ? (graphic.kind == 7 || graphic.kind == 8) : graphic.kind == 9) {
                        some.push_back(&graphic);
                        someText += graphic.text;
                    }
                }
                PSRenderJob alone = whole;
                alone.postScript = someText;
                Figures server;
                if (servers) {
                    server = measure(options.runs, [&] {
                        return timePool([&] { ok = single.render(alone).ok() && ok; });
                    });
                }
                Figures painter = measure(options.runs, [&] {
                    forgetReadings();
                    return timeHere([&] { paintHere(some, device, 1, here); });
                });
                if (!text)
                    save("painter-fills");
                (text ? row.serverText : row.serverSteps) = server;
                (text ? row.painterText : row.painterSteps) = painter;
            }

            if (withGs) {
                bool gsOk = true;
                const auto gsRun = [&](const QString& file) {
                    const std::optional<Sample> sample = runGs(file, zoom);
                    gsOk = gsOk && sample;
                    return sample.value_or(Sample{});
                };
                row.gs = measure(options.runs, [&] { return gsRun(pageFile); });
                row.empty = measure(options.runs, [&] { return gsRun(emptyFile); });
                if (!gsOk) {
                    std::fprintf(stderr, "render_bench: gs failed\n");
                    row.gs = row.empty = Figures{};
                }
            }

            // The damaged rectangle, into the raster the page render left,
            // and the same rectangle moving a little every time.
            if (!servers) {
                rows.push_back(row);
                continue;
            }
            PSRenderJob patch = job;
            patch.rect = damaged;
            row.damaged = measure(options.runs, [&] {
                return timePool([&] { ok = pool.renderInto(patch, raster).ok() && ok; });
            });
            int shift = 0;
            row.moving = measure(options.runs, [&] {
                shift = (shift + 1) % 4;
                patch.rect = damaged.translated(shift, -shift);
                return timePool([&] { ok = pool.renderInto(patch, raster).ok() && ok; });
            });
            // After all of them the rectangle still matches the page.
            patch.rect = damaged;
            QRect changed;
            ok = pool.renderInto(patch, raster, &changed).ok() && ok;
            if (reference.ok() && !raster.isNull())
                row.rectCheck = compare(raster, reference.image, changed);
            if (!ok) {
                std::fprintf(stderr, "render_bench: a pool render failed\n");
                failed = true;
            }
            rows.push_back(row);
        }
    }

    printTable("Wall clock, ms", rows, &Figures::wall);
    printTable("CPU of the critical path, ms (busiest server; the gs process): the wall clock of an idle machine",
               rows, &Figures::cpu);
    printTable("CPU in all, ms (all servers; the gs process): what a machine busy with other work pays", rows,
               &Figures::cpuTotal);
    std::printf("\n%6s %5s %8s  %s\n", "N", "zoom", "in rect", "pool vs one server: max difference, pixels > 1 (page; rect)");
    for (const Row& row : rows)
        std::printf("%6d %4.0f%% %8d  %d, %lld; %d, %lld\n", row.count, row.zoom * 100, row.inRect, row.pageCheck.first,
                    (long long)row.pageCheck.second, row.rectCheck.first, (long long)row.rectCheck.second);
    std::printf("\nIn this process, wall clock ms (CPU of the process ms): QPainter calls alone (floor), the painter on\n"
                "1 and 2 threads reading the PostScript first (first 1, first 2: nothing kept from an earlier render)\n"
                "and with each graphic's reading kept from the render before (painter 1, painter 2); pool wall clock\n"
                "beside; far: pixels > 32 levels off the server's, per mille of the pixels coloured; refused: graphics\n"
                "the painter left to the server; kept: MB the page's readings kept hold (about)\n");
    std::printf("%6s %5s %15s %15s %15s %15s %15s %9s %8s %8s %8s %8s %6s %8s %6s\n", "N", "zoom", "floor", "first 1",
                "first 2", "painter 1", "painter 2", "pool", "f1/floor", "f2/floor", "p1/floor", "p2/floor", "far",
                "refused", "kept");
    const auto both = [](const Figures& f) {
        return QStringLiteral("%1 (%2)").arg(number(f.wall), number(f.cpu));
    };
    for (const Row& row : rows)
        std::printf("%6d %4.0f%% %15s %15s %15s %15s %15s %9s %8s %8s %8s %8s %6.2f %8d %6.1f\n", row.count, row.zoom * 100,
                    qPrintable(both(row.floor)), qPrintable(both(row.first1)), qPrintable(both(row.first2)),
                    qPrintable(both(row.painter1)), qPrintable(both(row.painter2)), qPrintable(number(row.pool.wall)),
                    qPrintable(ratio(row.first1.wall, row.floor.wall)), qPrintable(ratio(row.first2.wall, row.floor.wall)),
                    qPrintable(ratio(row.painter1.wall, row.floor.wall)),
                    qPrintable(ratio(row.painter2.wall, row.floor.wall)), row.farShare, row.refused, row.keptMegabytes);
    std::printf("\nText and stepped fills of the page alone, CPU ms: one server (its CPU) against one painter thread\n");
    std::printf("%6s %5s %9s %9s %8s %9s %9s %8s\n", "N", "zoom", "srv text", "pnt text", "ratio", "srv fill",
                "pnt fill", "ratio");
    for (const Row& row : rows)
        std::printf("%6d %4.0f%% %9s %9s %8s %9s %9s %8s\n", row.count, row.zoom * 100,
                    qPrintable(number(row.serverText.cpu)), qPrintable(number(row.painterText.cpu)),
                    qPrintable(ratio(row.serverText.cpu, row.painterText.cpu)), qPrintable(number(row.serverSteps.cpu)),
                    qPrintable(number(row.painterSteps.cpu)), qPrintable(ratio(row.serverSteps.cpu, row.painterSteps.cpu)));
    std::printf("\nservers running: %d; load average at end: %s\n", pool.runningServers(), qPrintable(loadAverage()));
    std::printf("gs/pool: how many times the pool is faster than the plain command; (g-e)/p: the same without gs's "
                "start-up and empty page.\n");
    return failed ? 1 : 0;
}

} // namespace
} // namespace moldra

int main(int argc, char** argv)
{
    // QPainter draws the floor's text with the fonts of a GUI application.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    moldra::keepHeapBetweenRenders();
    QGuiApplication app(argc, argv);
    return moldra::run(moldra::parseOptions(QCoreApplication::arguments()));
}
