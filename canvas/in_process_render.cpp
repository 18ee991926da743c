#include "canvas/in_process_render.h"

#include "graphics/ps_init.h"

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

} // namespace

bool renderingOnServerOnly()
{
    return qEnvironmentVariableIsSet("MOLDRA_RENDER_ON_SERVER");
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

std::optional<PSPaintList> paintListOf(QByteArrayView prefix, QByteArrayView text, const QTransform& deviceFromUser,
    const char* what, PSPaintInterpreter::WideDashes wideDashes, PSPaintInterpreter::ThinCurves thinCurves,
    bool withText, std::optional<QRect> drawnArea)
{
    PSPaintInterpreter interpreter(deviceFromUser, &painterProcedures());
    // At large zooms a paragraph's glyphs mostly fall outside the window:
    // only those that show are drawn.
    if (drawnArea)
        interpreter.setDrawnArea(QRectF(*drawnArea));
    // The page is painted here only where the painter's picture keeps to
    // the server's within the tolerance (in_process_render_test): text but
    // at the zooms textPaintedAt names differs more, and graphics with it
    // stay the server's (lines thinner than a pixel are drawn sample by
    // sample as the server draws them, along its chords of curves; they are
    // refused only where curves are not cut so). A picture paints its text
    // here only where its graphic was measured to allow it, at the zooms a
    // page's text is painted at (OwnPictureJob::textMayBePaintedHere): a
    // picture is made at the zoom it is shown at, and kept while that zoom
    // lasts. glyphshow draws its glyph as show does, and goes with it.
    if (!withText)
        interpreter.setRefused({ "show", "xshow", "glyphshow" }, true);
    else
        interpreter.setRefused({}, true);
    // Dashed strokes of a pixel or more and thin lines along curves as the
    // caller asks (a picture as its graphic was measured:
    // OwnPictureRole::pictureThinCurves, pictureSamplesWideDashes).
    interpreter.setWideDashes(wideDashes);
    interpreter.setThinCurves(thinCurves);
    if (!interpreter.run(prefix) || !interpreter.run(text)) {
        logRefusal(what, interpreter);
        return std::nullopt;
    }
    return interpreter.takeMarks();
}

namespace {

// The resolution the server renders a page at `zoom` in: 72 dpi times the
// zoom, cut to whole dots per inch (its glyphs' sizes follow it); 0 for no
// zoom at all.
double serverDotsPerInch(float zoom)
{
    if (!(zoom > 0) || !std::isfinite(zoom))
        return 0;
    return std::floor(72.0 * double(zoom) + 1e-6);
}

} // namespace

bool textPaintedAt(float zoom)
{
    // Glyphs are drawn as the server's glyph cache draws them
    // (ps_paint_glyphs.h): from the outlines FreeType scales for it, whose
    // size depends on the server's resolution (72 dpi times the zoom, cut
    // to whole dots per inch). Measured on paragraphs of Times, Helvetica
    // and Courier, roman, bold and italic, 8 to 24 points (Helvetica and
    // Helvetica-Bold at 10.5-22.5 points too), pixels more than 32 levels
    // off the server's: at most 0.21 % at 49-95 % (custom zooms whose dpi
    // is not whole among them: 49, 60, 66, 80, 90, 95 %), 0.21 % at
    // 100-1012.5 % (the menus' and the steps' zooms, and 105, 110, 120,
    // 133, 140, 160, 175, 220, 250, 275, 333, 370, 500, 700 and 900 %),
    // 0.03 % at 1200-6400 % drawn from masks, 0.38 % filled as paths (24
    // points at 6400 %, glyphs past the masks' 1000 pixels); within the
    // tolerance of 1 %. Past 6400 % the server draws no page at all (it
    // refuses the resolution), so the text is painted here by the same
    // rule. Below 35 dpi (48.6 %), where the server scales glyphs from a
    // larger size: at 8-34 dpi (11.1 %, Zoom Out's step past 16.7 %, to
    // 48.6 %) at most 0.88 % (12.5, 13.9, 15, 16.7, 17, 18, 18.5, 19, 21,
    // 22, 23, 25, 26, 30, 33, 35, 40, 45, 47 %; every whole dpi from 8 to 34
    // at most 0.64 %), at 14 dpi (19.4-20.8 %) 0.28 % since its upright
    // glyphs with curves are moved off their ties as the server inks them
    // there (ps_paint_glyphs.cpp; Helvetica-Oblique was 1.15 %). Below 8
    // dpi (7-11 %, Zoom Out's 7.4 % among them) a paragraph is a hundred
    // pixels or so and one or two of them 80-110 levels off make 1.0-2.4 %
    // at 6 and 7 dpi, 2.4-5.4 % below (at 4 dpi one away from every edge):
    // those stay the server's.
    return serverDotsPerInch(zoom) >= 8;
}

bool turnedTextPaintedAt(float zoom)
{
    // Paragraph text turned with its group or mirrored with it (two lines
    // in five faces at 10 and 18 points, turned 0-330 degrees or mirrored
    // across or up and down; 22 groups), pixels more than 32 levels off the
    // server's, at 94 zooms from 11.1 % to 6400 % (custom zooms whose dpi
    // is not whole among them), every pixel off within a pixel of a glyph's
    // outline: at most 0.72 % at 72-74 dpi (100-104 %), 0.92 % at 76-80
    // dpi (105.6-111 %) and 0.84 % above (0.46 % at 6400 %). Since glyphs
    // turned off the axes count the samples on their edges that the server
    // inks either way half (ps_paint_glyphs.cpp), measured again on 23
    // groups (Helvetica-Bold 10 at 45 and Times-Roman 18 at 225 degrees
    // too): at 75 dpi (104.2-105.5 %) at most 0.32 % (Helvetica-Bold 10
    // turned 135 degrees was 1.07-1.08 %, two or three samples of 16 each
    // along its diagonal edges), and at every whole dpi from 43 to 71
    // (59.7-99 %) and 24 zooms between at most 0.85 % (Times-Roman 10 at 45
    // degrees at 56 and 57 dpi; it was 1.10 % at 99 %). Below 43 dpi
    // single pixels of a few hundred are off: 1.21-1.24 % at 42 dpi
    // (Times-Roman 10 at 45 degrees), 1.03-1.06 % at 36 and 37 dpi
    // (Times-Italic 10 upside down, 3 of about 290 pixels); below 35 dpi,
    // where turned glyphs keep the unscaled outline (ps_paint_glyphs.h), up
    // to 40 %: those stay the server's.
    // One group of the 2068 pictures was off elsewhere: Times-Roman 10
    // turned 45 degrees at 3330 % (33.3, not whole in single precision),
    // 1.43 % in that sweep and 0.35 % on these groups, the n of
    // "Hamburgefonts" a pixel left of the server's, two steps short on the
    // fixed point after two displacements of 4.4375 points; since xshow
    // takes them through the CTM's single-precision entries as the server
    // (PSPaintInterpreter::show) 0.01 %, and every group there at most
    // 0.015 %.
    // At 108 dpi (150 %) Helvetica 10 turned 135 degrees was
    // 1.37 % off, rows of three samples exactly on its diagonal edges that
    // the server inks on one part of an edge and not on the other; since
    // such samples count half 0.10 %, and every group there at most
    // 0.37 %.
    return textPaintedAt(zoom) && serverDotsPerInch(zoom) >= 43;
}

bool pathTextPaintedAt(float zoom)
{
    // Text along straight and curved paths (Helvetica-Bold and Courier at
    // 18 points, Times-Roman and Helvetica at 10, the path turned 0-330
    // degrees, 104 pictures a zoom), pixels more than 32 levels off the
    // server's picture, every pixel off along a glyph's outline: at every
    // whole dpi from 35 to 114 (48.6-158 %) and at 29 zooms between, whole
    // in dpi or not, within the tolerance at most of them (at most 0.95 %,
    // 105.6 %), at 100, 125 and 150 % (at most 0.55 %), at every zoom
    // measured from 115 dpi (160 %) to 342 dpi (475 %; at most 0.99 %, at
    // 180 %), at 480, 500, 525, 550 and 575 % (at most 0.70 %) and at 600,
    // 650, 675, 750, 800, 900, 1000 and 1012.5 % (at most 0.30 %).
    // Off, at the resolutions left out below 115 dpi: one or two of the
    // 104 pictures, small letters with two to four pixels of their
    // diagonal edges two or three samples from the server's (1.0-2.3 %, as
    // turned paragraphs there), and at 59, 69, 85 and 114 dpi a whole
    // letter a pixel from the server's (4.9-6.6 %): its origin lies on a
    // half step of the fixed point, where the server's single-precision
    // translate and currentpoint arithmetic puts it a 256th of a step or so
    // either side (Helvetica 10 on a line at 250 degrees at 83 %: the
    // path's points and chords are the server's to the bit, the first
    // letter's origin a 256th of a step apart, growing to a hundredth by
    // the 1, which lands on 20607.5 here and 20607.496 on the server).
    // Below 35 dpi turned glyphs keep their unscaled outline (5-36 %).
    // Above 475 % one or two pictures at 490 % (1.40 %), 625 % (2.30 %),
    // 700 % (Courier 18 on a curve at 225 degrees, 1.83 %) and 775 %
    // (2.97 %), not followed further: those zooms stay the server's.
    // The path's points came back from pathforall through the inverse
    // itransform uses, its entries rounded first, until they were taken
    // through the exact inverse as the server's are (PSPaintInterpreter::
    // pathForAll): at 480 % lines up the page at 225 degrees were 2.0-6.5 %
    // off in every face, at 99 % Helvetica-Bold 18 on a line at 10 degrees
    // 2.96 %, at 575 % Helvetica-Bold 18 at 225 degrees 1.36 %.
    // At 90, 95, 140, 180 and 210 %, scales not whole in binary, cases
    // were 5-14 % off before glyphs' widths and advances were taken as the
    // server's single precision has them (PSPaintInterpreter's
    // glyphAdvanceOnDeviceFixed), whole letters a pixel apart.
    // At 150 % (108 dpi) Helvetica 10 turned 135 degrees was 1.29 % and
    // Times-Roman 10 along a line at 225 degrees 1.39 % until glyphs
    // turned off the axes counted the samples on their edges that the
    // server inks either way half (ps_paint_glyphs.cpp). Lines up the page
    // at 225 and 315 degrees keep to the tolerance since their letters are
    // set in the server's single precision (5.62 % at 200 % before) and, at
    // 100 %, since those ties count half (1.33 % before).
    struct DotsPerInch {
        int from, to;
    };
    static constexpr DotsPerInch kMeasuredWithin[] { { 36, 37 }, { 45, 55 }, { 60, 64 }, { 66, 68 }, { 70, 84 },
        { 88, 97 }, { 99, 113 }, { 115, 342 } };
    const double dpi = serverDotsPerInch(zoom);
    return std::any_of(std::begin(kMeasuredWithin), std::end(kMeasuredWithin),
               [dpi](const DotsPerInch& r) { return dpi >= r.from && dpi <= r.to; })
        || zoom == 4.8f || zoom == 5.0f || zoom == 5.25f || zoom == 5.5f || zoom == 5.75f || zoom == 6.0f
        || zoom == 6.5f || zoom == 6.75f || zoom == 7.5f || zoom == 8.0f || zoom == 9.0f || zoom == 10.0f
        || zoom == 10.125f;
}

bool pictureTextPaintedAt(float zoom, bool alongAPath)
{
    if (alongAPath)
        return pathTextPaintedAt(zoom);
    // A picture's turned, skewed and mirrored letters are drawn from the
    // outlines the server's FreeType scales as upright ones are
    // (ps_paint_glyphs.cpp) from 35 dpi (48.6 %) up: Super Text measured
    // within the tolerance there at 57 zooms from 48.7 % to 6400 %, custom
    // zooms whose dpi is not whole among them (TYGraphic). Below, where
    // turned glyphs keep the unscaled outline, up to 54 % off (scaled by
    // 1.5 and flipped across, at 48.6 %): the server's.
    return textPaintedAt(zoom) && serverDotsPerInch(zoom) >= 35;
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
    // 21-26). Bands of at least 32 rows: thinner ones pay more in set-up than
    // they save; as many for each thread, so that none is left with one more
    // band than another.
    const int most = area.height() / 32;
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
