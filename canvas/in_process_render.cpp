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
#include <mutex>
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

void paintInBands(QImage& target, const QRect& pixels, bool antialias, int threads,
    const std::function<void(QPainter&, const QRect& band)>& paint)
{
    const QRect area = pixels.intersected(target.rect());
    if (area.isEmpty())
        return;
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
    const int bands = threads <= 1 || most <= 1 ? 1
        : most < threads                        ? most
                                                : threads * std::min(kBandsPerThread, most / threads);
    uchar* bits = target.bits(); // detaches once, before any thread starts
    const qsizetype bytesPerLine = target.bytesPerLine();
    const auto paintBand = [&](int index) {
        const int top = area.top() + int(qint64(area.height()) * index / bands);
        const int bottom = area.top() + int(qint64(area.height()) * (index + 1) / bands);
        if (bottom <= top)
            return;
        // A picture of the band's rows alone: a painter of its own per
        // thread, never two on one image.
        QImage rows(bits + qsizetype(top) * bytesPerLine, target.width(), bottom - top, bytesPerLine, target.format());
        QPainter painter(&rows);
        painter.setRenderHint(QPainter::Antialiasing, antialias);
        painter.translate(0, -top);
        const QRect band(area.left(), top, area.width(), bottom - top);
        painter.setClipRect(band);
        paint(painter, band);
    };
    if (bands == 1) {
        paintBand(0);
        return;
    }
    sideBySide(std::size_t(bands), threads, [&](std::size_t index) { paintBand(int(index)); });
}

} // namespace moldra
