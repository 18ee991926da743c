#include "canvas/in_process_render.h"

#include "graphics/own_picture_role.h"
#include "graphics/ps_init.h"
#include "painter/ps_paint_kept.h"

#include "platform/logging.h"

#include <QPainter>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include <malloc.h>

namespace moldra {

namespace {

// Bands a painting thread takes in turn (paintInBands).
constexpr int kBandsPerThread = 3;
// The fewest pixels a band holds (paintInBands): each mark is painted in
// every band it meets, and on a small raster the marks meet most bands.
constexpr qint64 kMinBandPixels = 64 * 1024;

} // namespace

bool renderingOnServerOnly()
{
    return qEnvironmentVariableIsSet("MOLDRA_RENDER_ON_SERVER");
}

namespace {

std::atomic<double> pixelsPerScreenPixel { 1 };

} // namespace

void setPixelsPerScreenPixel(double pixels)
{
    pixelsPerScreenPixel = pixels;
    setPicturesThinnestLine(pixels * PSPaintInterpreter::kThinnestLine);
}

const PSPaintProcedures& painterProcedures()
{
    static const PSPaintProcedures procedures = PSPaintProcedures::fromText(PSProcedureSetText());
    return procedures;
}

namespace {

// Each kind of refusal is told once: a page redrawn again and again sends
// the same graphics to the server every time.
void logRefusal(const char* what, const PSPaintInterpreter& interpreter)
{
    static std::mutex mutex;
    static std::set<QByteArray> told;
    const QByteArray key = QByteArray(what) + ' ' + interpreter.failedToken() + ' ' + interpreter.failureReason();
    std::lock_guard lock(mutex);
    if (told.size() < 1000 && told.insert(key).second)
        qCInfo(lcRender).nospace() << "A " << what << " goes to the PostScript server: the painter stopped at \""
                                   << interpreter.failedToken().left(40).constData() << "\" ("
                                   << interpreter.failureReason().constData() << ").";
}

} // namespace

namespace {

PSPaintKept::Reading readingOf(QByteArrayView prefix, QByteArrayView text, const QTransform& deviceFromUser,
    const char* what, std::optional<QRect> drawnArea)
{
    // Every graphic, page and picture is read the same way: this is the one
    // place that decides whether the painter paints a graphic's PostScript
    // (it knows every operator of it) or the server renders it.
    PSPaintInterpreter interpreter(deviceFromUser, &painterProcedures());
    const double screenPixel = pixelsPerScreenPixel;
    interpreter.setThinnestLine(screenPixel * PSPaintInterpreter::kThinnestLine);
    interpreter.setFlatteningPixel(screenPixel);
    // At large zooms a paragraph's glyphs mostly fall outside the window:
    // only those that show are drawn.
    if (drawnArea)
        interpreter.setDrawnArea(QRectF(*drawnArea));
    PSPaintKept::Reading reading;
    if (!interpreter.run(prefix) || !interpreter.run(text))
        logRefusal(what, interpreter);
    else
        reading.marks = interpreter.takeMarks();
    reading.leftOutOfDrawnArea = interpreter.leftOutOfDrawnArea();
    reading.cutToDrawnArea = interpreter.cutToDrawnArea();
    return reading;
}

} // namespace

std::optional<PSPaintList> paintListOf(QByteArrayView prefix, QByteArrayView text, const QTransform& deviceFromUser,
    const char* what, std::optional<QRect> drawnArea)
{
    return readingOf(prefix, text, deviceFromUser, what, drawnArea).marks;
}

std::optional<PSPaintList> keptPaintListOf(QByteArrayView prefix, QByteArrayView text,
    const QTransform& deviceFromUser, const char* what, std::optional<QRect> drawnArea)
{
    // Only readings for the screen are kept: one painted finer to stand for
    // it draws its thin lines and cuts its curves otherwise, under a
    // transform a screen render may also use.
    if (pixelsPerScreenPixel != 1)
        return paintListOf(prefix, text, deviceFromUser, what, drawnArea);
    return PSPaintKept::marksOf(prefix, text, deviceFromUser, drawnArea,
        [&] { return readingOf(prefix, text, deviceFromUser, what, drawnArea); });
}

QTransform deviceFromPage(double pageHeight, double scale, const QRect& window)
{
    const double top = std::round(pageHeight * scale * 256.0) / 256.0;
    return QTransform(scale, 0, 0, -scale, -window.x(), top - window.y());
}

void keepHeapBetweenRenders()
{
    constexpr int kKept = 32 * 1024 * 1024;
    ::mallopt(M_TRIM_THRESHOLD, kKept);
    ::mallopt(M_MMAP_THRESHOLD, kKept);
}

int paintThreads()
{
    // Asked of the system once: every render, an export's thousands of
    // one-graphic pictures among them, wants it.
    static const int threads = std::clamp(QThread::idealThreadCount(), 1, kMaxPaintThreads);
    return threads;
}

void sideBySide(std::size_t count, int threads, const std::function<void(std::size_t)>& work)
{
    std::atomic<std::size_t> next { 0 };
    const auto take = [&] {
        for (std::size_t k = next++; k < count; k = next++)
            work(k);
    };
    const std::size_t workers = std::min<std::size_t>(count, std::size_t(std::max(threads, 1)));
    std::vector<std::jthread> helpers;
    for (std::size_t k = 1; k < workers; ++k)
        helpers.emplace_back(take);
    take();
}

namespace {

// How many bands paintInBands cuts `area` into for `threads` threads.
int bandsOf(const QRect& area, int threads)
{
    // A few bands a thread, each thread taking the next band as it finishes
    // one: a page's marks are seldom spread evenly down it, and with one band
    // a thread the render waited on its busiest band (on render_bench's page,
    // lines under a pixel aside, one of two bands took 15 ms of CPU, the other
    // 21-26). Bands of at least 32 rows and kMinBandPixels: thinner or
    // smaller ones pay more in set-up, and in marks painted in several
    // bands, than they save (a page at 25 % painted in six bands on two
    // threads took more wall clock than on one); as many for each thread, so
    // that none is left with one more band than another.
    const int most = int(std::min<qint64>(area.height() / 32, qint64(area.width()) * area.height() / kMinBandPixels));
    return threads <= 1 || most <= 1 ? 1
        : most < threads             ? most
                                     : threads * std::min(kBandsPerThread, most / threads);
}

// Band `index` of `bands` cut from `area`, whole rows; empty for a band of no rows.
QRect bandOf(const QRect& area, int bands, int index)
{
    const int top = area.top() + int(qint64(area.height()) * index / bands);
    const int bottom = area.top() + int(qint64(area.height()) * (index + 1) / bands);
    return QRect(area.left(), top, area.width(), std::max(bottom - top, 0));
}

// A painter on a band's rows of the target alone (clipped to the band, in
// the target's coordinates): a painter of its own per band, never two on
// one image. Made once the target's bits are detached, before any thread
// starts.
class BandPainter {
public:
    BandPainter(uchar* bits, const QImage& target, const QRect& band, bool antialias)
        : rows_(bits + qsizetype(band.top()) * target.bytesPerLine(), target.width(), band.height(),
            target.bytesPerLine(), target.format())
        , painter_(&rows_)
    {
        painter_.setRenderHint(QPainter::Antialiasing, antialias);
        painter_.translate(0, -band.top());
        painter_.setClipRect(band);
    }
    QPainter& painter() { return painter_; }

private:
    QImage rows_;
    QPainter painter_;
};

} // namespace

void paintInBands(QImage& target, const QRect& pixels, bool antialias, int threads,
    const std::function<void(QPainter&, const QRect& band)>& paint)
{
    const QRect area = pixels.intersected(target.rect());
    if (area.isEmpty())
        return;
    const int bands = bandsOf(area, threads);
    uchar* bits = target.bits(); // detaches once, before any thread starts
    const auto paintBand = [&](int index) {
        const QRect band = bandOf(area, bands, index);
        if (band.isEmpty())
            return;
        BandPainter painter(bits, target, band, antialias);
        paint(painter.painter(), band);
    };
    if (bands == 1) {
        paintBand(0);
        return;
    }
    sideBySide(std::size_t(bands), threads, [&](std::size_t index) { paintBand(int(index)); });
}

namespace {

// The fewest layers read and not yet painted that the painting thread
// paints while layers are left to read: fewer would have it take up the
// raster for every layer.
constexpr std::size_t kLayersAPaintingTurn = 8;

// Who reads what and how far the raster is painted (readAndPaintInBands on
// one band), under one lock. Layers are read in order, one a thread at a
// time; one thread paints, as far as the layers read without a gap, and
// reads while too few wait.
class ReadAndPaint {
public:
    explicit ReadAndPaint(std::size_t count)
        : count_(count)
        , read_(count, false)
    {
    }

    // A reading thread's share: the next layer, until none is left.
    void read(const std::function<bool(std::size_t)>& read)
    {
        std::unique_lock lock(mutex_);
        while (nextToRead_ < count_)
            readNext(lock, read);
    }

    // The painting thread's share: paints as far as every layer is read
    // once a few wait (or nothing is left to read) and reads otherwise,
    // until every layer is read and all it may paint is painted. Answers
    // how many layers, from the first, it painted.
    std::size_t readAndPaint(const std::function<bool(std::size_t)>& read,
        const std::function<void(std::size_t from, std::size_t to)>& paint)
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            const bool leftToRead = nextToRead_ < count_;
            const std::size_t paintable = std::min(readWithoutGap_, refused_);
            if (paintable > painted_ && (!leftToRead || paintable - painted_ >= kLayersAPaintingTurn)) {
                const std::size_t from = painted_;
                lock.unlock();
                paint(from, paintable);
                lock.lock();
                painted_ = paintable;
            } else if (leftToRead) {
                readNext(lock, read);
            } else if (readWithoutGap_ == count_) {
                return painted_;
            } else {
                readChanged_.wait(lock);
            }
        }
    }

private:
    void readNext(std::unique_lock<std::mutex>& lock, const std::function<bool(std::size_t)>& read)
    {
        const std::size_t k = nextToRead_++;
        lock.unlock();
        const bool paintable = read(k);
        lock.lock();
        read_[k] = true;
        if (!paintable)
            refused_ = std::min(refused_, k);
        while (readWithoutGap_ < count_ && read_[readWithoutGap_])
            ++readWithoutGap_;
        readChanged_.notify_one();
    }

    std::mutex mutex_;
    std::condition_variable readChanged_;
    const std::size_t count_;
    std::size_t nextToRead_ = 0;
    std::vector<bool> read_;
    std::size_t readWithoutGap_ = 0;
    std::size_t refused_ = std::numeric_limits<std::size_t>::max();
    std::size_t painted_ = 0; // the layers painted, from the first
};

} // namespace

bool readAndPaintInBands(QImage& target, const QRect& pixels, bool antialias, int threads, std::size_t count,
    const std::function<bool(std::size_t)>& read,
    const std::function<void(QPainter&, const QRect& band, std::size_t)>& paint)
{
    const QRect area = pixels.intersected(target.rect());
    if (threads <= 1 || area.isEmpty() || bandsOf(area, threads) > 1) {
        // Several bands share the painting out among the threads, each band
        // painted whole by one, its rows in that core's cache (bands painted
        // a few graphics at a time as they were read, on whichever thread
        // was free, took more CPU at large zooms); one thread gains nothing
        // by taking turns. Everything is read first, then painted.
        std::vector<char> paintable(count, 0);
        sideBySide(count, threads, [&](std::size_t k) { paintable[k] = read(k); });
        if (std::find(paintable.begin(), paintable.end(), 0) != paintable.end())
            return false;
        paintInBands(target, area, antialias, threads, [&](QPainter& painter, const QRect& band) {
            for (std::size_t k = 0; k < count; ++k)
                paint(painter, band, k);
        });
        return true;
    }
    // One band: the calling thread paints what the others have read while
    // they read on, and reads too while too little waits. It alone paints,
    // so the raster and its painter stay on its core (the raster painted by
    // whichever thread was free took more CPU).
    std::optional<BandPainter> painter;
    uchar* bits = target.bits(); // detaches once, before any thread starts
    ReadAndPaint work(count);
    std::size_t painted = 0;
    {
        const std::size_t readers = std::min(count, std::size_t(threads));
        std::vector<std::jthread> helpers;
        for (std::size_t k = 1; k < readers; ++k)
            helpers.emplace_back([&] { work.read(read); });
        painted = work.readAndPaint(read, [&](std::size_t from, std::size_t to) {
            if (!painter)
                painter.emplace(bits, target, area, antialias);
            for (std::size_t k = from; k < to; ++k)
                paint(painter->painter(), area, k);
        });
    }
    return painted == count;
}

} // namespace moldra
