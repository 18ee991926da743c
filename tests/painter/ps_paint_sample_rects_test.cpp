// Rectangles along the axes: those on the quarter-pixel grid are laid on
// the image by the list itself, and must come out as QPainter's
// anti-aliased fill of each rectangle's path, byte for byte, painted in
// bands or whole; and rectfill's quick mark of a rectangle along the axes
// must paint what a path of the same corners paints.
#include "painter/ps_paint_interpreter.h"
#include "painter/ps_paint_sample_rects.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace moldra {
namespace {

constexpr double kPageHeight = 300;

QTransform deviceAt(double zoom) { return QTransform(zoom, 0, 0, -zoom, 0, kPageHeight * zoom); }

std::string number(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", v);
    return text;
}

// A stepped fill as the effects write it: clip to an oval or a rectangle,
// then `steps` bands from top to bottom (or left to right) in colours from
// one to another.
std::string steppedFill(std::mt19937& random, bool oval, bool across, int steps)
{
    std::uniform_real_distribution<double> size(6, 140), place(-30, 250), unit(0, 1);
    const double x = place(random), y = place(random), w = size(random), h = size(random);
    std::string ps = "gsave newpath ";
    if (oval) {
        // Four quarter curves round the box.
        const double cx = x + w / 2, cy = y + h / 2, k = 0.5523;
        ps += number(x + w) + " " + number(cy) + " moveto ";
        ps += number(x + w) + " " + number(cy + k * h / 2) + " " + number(cx + k * w / 2) + " " + number(y + h) + " "
            + number(cx) + " " + number(y + h) + " curveto ";
        ps += number(cx - k * w / 2) + " " + number(y + h) + " " + number(x) + " " + number(cy + k * h / 2) + " "
            + number(x) + " " + number(cy) + " curveto ";
        ps += number(x) + " " + number(cy - k * h / 2) + " " + number(cx - k * w / 2) + " " + number(y) + " "
            + number(cx) + " " + number(y) + " curveto ";
        ps += number(cx + k * w / 2) + " " + number(y) + " " + number(x + w) + " " + number(cy - k * h / 2) + " "
            + number(x + w) + " " + number(cy) + " curveto closepath clip newpath ";
    } else {
        ps += number(x) + " " + number(y) + " " + number(w) + " " + number(h) + " rectclip newpath ";
    }
    const double from[3] = { unit(random), unit(random), unit(random) }, to[3] = { unit(random), unit(random), unit(random) };
    for (int k = 0; k < steps; ++k) {
        const double t = double(k) / (steps - 1);
        for (int c = 0; c < 3; ++c)
            ps += number(from[c] + (to[c] - from[c]) * t) + " ";
        ps += "setrgbcolor ";
        if (across)
            ps += number(x + k * w / steps) + " " + number(y) + " " + number(w / steps) + " " + number(h);
        else
            ps += number(x) + " " + number(y + h - (k + 1) * h / steps) + " " + number(w) + " " + number(h / steps);
        ps += " rectfill ";
    }
    return ps + "grestore\n";
}

PSPaintList pageMarks(const std::string& ps, double zoom)
{
    PSPaintInterpreter interpreter(deviceAt(zoom));
    EXPECT_TRUE(interpreter.run(QByteArrayView(ps.data(), qsizetype(ps.size())))) << interpreter.failedToken().data();
    return interpreter.takeMarks();
}

// The marks as QPainter fills them: each under its clip paths, the path
// filled anti-aliased.
void paintWithQPainter(const PSPaintList& marks, QPainter& painter)
{
    for (const PSPaintMark& mark : marks.marks()) {
        painter.save();
        std::vector<const PSPaintClip*> clips;
        for (const PSPaintClip* clip = mark.clip.get(); clip; clip = clip->outer.get())
            clips.insert(clips.begin(), clip);
        for (const PSPaintClip* clip : clips)
            painter.setClipPath(clip->path, Qt::IntersectClip);
        painter.fillPath(mark.shape(), mark.color);
        painter.restore();
    }
}

// The largest difference of a channel between two pictures, and the pixels
// that differ at all.
std::pair<int, int> differences(const QImage& a, const QImage& b)
{
    int largest = 0, count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            const int d = std::max({ std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                std::abs(qBlue(p) - qBlue(q)) });
            largest = std::max(largest, d);
            count += d > 0;
        }
    return { largest, count };
}

// The image painted as the page renderer paints: in bands of rows, each
// with a painter on its own rows translated to them and clipped to them.
QImage paintedInBands(const PSPaintList& marks, QSize size, int bands, bool withQPainter)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int k = 0; k < bands; ++k) {
        const int top = size.height() * k / bands, bottom = size.height() * (k + 1) / bands;
        QImage rows(image.bits() + qsizetype(top) * image.bytesPerLine(), size.width(), bottom - top,
            image.bytesPerLine(), image.format());
        QPainter painter(&rows);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(0, -top);
        const QRect band(0, top, size.width(), bottom - top);
        painter.setClipRect(band);
        if (withQPainter)
            paintWithQPainter(marks, painter);
        else
            marks.paint(painter, band);
    }
    return image;
}

TEST(PSPaintSampleRects, SteppedFillsPaintedInBandsAreThePixelsOfOneBand)
{
    std::mt19937 random(4711);
    for (const double zoom : { 1.0, 1.37, 2.0, 0.5 }) {
        for (const bool oval : { true, false }) {
            for (const bool across : { false, true }) {
                std::string ps;
                for (int graphic = 0; graphic < 6; ++graphic)
                    ps += steppedFill(random, oval, across, graphic % 2 ? 64 : 7);
                const PSPaintList marks = pageMarks(ps, zoom);
                ASSERT_FALSE(marks.isEmpty());
                const QSize size(int(260 * zoom), int(kPageHeight * zoom));
                const std::string what = "zoom " + number(zoom) + (oval ? " oval" : " rectangle")
                    + (across ? " across" : " down");
                // In one band, and in five as the page renderer paints.
                const QImage expected = paintedInBands(marks, size, 1, false);
                for (const int bands : { 5 }) {
                    const QImage got = paintedInBands(marks, size, bands, false);
                    const auto [largest, count] = differences(got, expected);
                    // QPainter's anti-aliased clip may place an edge pixel
                    // of a curved clip a little apart in a band of its own.
                    EXPECT_LE(largest, 64) << what << ", bands " << bands;
                    EXPECT_LE(count, got.width() * got.height() / 10'000) << what << ", bands " << bands;
                }
            }
        }
    }
}

// Threads painting bands of one list at once, as the page renderer does,
// each paint what one thread alone paints there, on marks just read: each
// clip is first painted by all of them together.
TEST(PSPaintSampleRects, BandsPaintedAtOnceOnMarksJustReadAreThoseOfOneThread)
{
    constexpr int kThreads = 4;
    const QSize size(260, int(kPageHeight));
    // The band's rows of a white image, `marks` painted there once `start`
    // allows.
    const auto paintedBand = [&](const PSPaintList& marks, int k, const std::function<void()>& start) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        const QRect band(0, size.height() * k / kThreads, size.width(), size.height() / kThreads);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setClipRect(band);
        start();
        marks.paint(painter, band, true);
        return image;
    };
    std::mt19937 random(2026);
    for (int round = 0; round < 300; ++round) {
        std::string ps;
        for (int graphic = 0; graphic < 3; ++graphic)
            ps += steppedFill(random, true, false, 7);
        const PSPaintList marks = pageMarks(ps, 1);
        std::vector<QImage> together(kThreads);
        std::atomic<int> waiting = kThreads;
        {
            std::vector<std::jthread> threads;
            for (int k = 0; k < kThreads; ++k)
                threads.emplace_back([&, k] {
                    together[std::size_t(k)] = paintedBand(marks, k, [&] {
                        --waiting;
                        while (waiting.load() > 0) { }
                    });
                });
        }
        for (int k = 0; k < kThreads; ++k)
            ASSERT_TRUE(together[std::size_t(k)] == paintedBand(marks, k, [] { }))
                << "round " << round << ", band " << k << ": " << ps;
    }
}

// The pixels under a band's partly covered rows are read and blended; runs
// of equal pixels are blended once. Backgrounds of stripes of every width
// about the four and eight pixels taken together, and of noise, must come
// out as QPainter blends them pixel by pixel.
TEST(PSPaintSampleRects, BandsLaidOverStripesAndNoiseAreQPainterBlends)
{
    const QSize size(90, 24);
    const auto background = [&](int stripe) {
        QImage image(size, QImage::Format_RGB32);
        std::mt19937 random(stripe);
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                const unsigned value = stripe > 0 ? ((x / stripe) % 2 ? 0x20a0e0u : 0xf0e0d0u) + unsigned(y)
                                                  : unsigned(random()) & 0xffffffu;
                image.setPixel(x, y, 0xff000000u | value);
            }
        }
        return image;
    };
    // Quarter-pixel edges: partly covered end columns and rows, and one
    // band within a single row.
    const QRectF bands[] = { QRectF(QPointF(2.25, 3.75), QPointF(85.5, 6.25)),
        QRectF(QPointF(0.75, 10.25), QPointF(70.25, 10.5)), QRectF(QPointF(5, 14.5), QPointF(89.75, 20)) };
    // Two areas one above the other, laid each on its own as the painter
    // lays a rectangle within the area a band paints.
    const QRect areas[] = { QRect(1, 0, 80, 12), QRect(30, 12, 55, 12) };
    QRegion clip;
    for (const QRect& area : areas)
        clip += area;
    const QColor color(30, 150, 90);
    // The bands laid on `ground`, and the same bands filled by QPainter.
    const auto laidAndFilled = [&](const QImage& ground) {
        QImage laid = ground, filled = ground;
        {
            QPainter painter(&laid);
            painter.setRenderHint(QPainter::Antialiasing);
            for (const QRectF& band : bands)
                for (const QRect& area : areas)
                    EXPECT_TRUE(layRectangle(painter, band, color, area));
        }
        {
            QPainter painter(&filled);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setClipRegion(clip);
            for (const QRectF& band : bands) {
                QPainterPath path;
                path.addRect(band);
                painter.fillPath(path, color);
            }
        }
        return std::pair { laid, filled };
    };
    for (const int stripe : { 0, 1, 3, 4, 5, 7, 8, 9, 16, 17 }) {
        const auto [laid, filled] = laidAndFilled(background(stripe));
        EXPECT_EQ(laid, filled) << "stripes of " << stripe << " pixels (0: noise)";
    }
    // A layer of its own, transparent, as marks under one clip are painted
    // on: premultiplied pixels, alpha blended as the colours are.
    QImage transparent(size, QImage::Format_ARGB32_Premultiplied);
    transparent.fill(Qt::transparent);
    const auto [laid, filled] = laidAndFilled(transparent);
    EXPECT_EQ(laid, filled) << "a transparent layer";
}

// Rectangles anywhere, not only on the quarter-pixel grid: their sides
// rounded as QPainter's rasteriser rounds them (ties among them), parts of
// a pixel both ways, rectangles far thinner than a pixel, partly off the
// image, under a painter moved by whole pixels, over noise.
TEST(PSPaintSampleRects, RectanglesAnywhereAreQPainterFills)
{
    std::mt19937 random(2718);
    std::uniform_real_distribution<double> place(-4, 36), size(0, 9), unit(0, 1);
    const QSize imageSize(40, 40);
    QImage ground(imageSize, QImage::Format_RGB32);
    for (int y = 0; y < imageSize.height(); ++y)
        for (int x = 0; x < imageSize.width(); ++x)
            ground.setPixel(x, y, 0xff000000u | (unsigned(random()) & 0xffffffu));
    for (int k = 0; k < 400; ++k) {
        double x = place(random), y = place(random), w = size(random), h = size(random) * (k % 3 ? 1 : 0.03);
        // Every other one on the 128th-pixel grid: sides half way between
        // the rasteriser's steps.
        if (k % 2) {
            for (double* v : { &x, &y, &w, &h })
                *v = std::round(*v * 128) / 128;
        }
        const QRectF rect(x, y, w, h);
        const QPoint moved(k % 5 - 2, k % 7 - 3);
        const QColor color = QColor::fromRgbF(float(unit(random)), float(unit(random)), float(unit(random)));
        QImage laid = ground, filled = ground;
        {
            QPainter painter(&laid);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.translate(moved);
            ASSERT_TRUE(layRectangle(painter, rect, color, QRect(QPoint(0, 0) - moved, imageSize)));
        }
        {
            QPainter painter(&filled);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.translate(moved);
            QPainterPath path;
            path.addRect(rect);
            painter.fillPath(path, color);
        }
        ASSERT_EQ(laid, filled) << "rectangle " << number(x) << " " << number(y) << " " << number(w) << " "
                                << number(h) << " moved " << moved.x() << " " << moved.y();
    }
}

// A layer of marks under one clip is kept within the clip's coverage as
// QPainter's DestinationIn draws the coverage over it: premultiplied
// pixels of every alpha, coverage none, part and whole.
TEST(PSPaintSampleRects, LayersKeptWithinCoverageAsQPainterDrawsIt)
{
    std::mt19937 random(1618);
    const QSize size(37, 23);
    QImage layer(size, QImage::Format_ARGB32_Premultiplied), coverage(size, QImage::Format_ARGB32_Premultiplied);
    const auto alpha = [&] {
        const unsigned pick = unsigned(random()) % 4;
        return pick == 0 ? 0 : pick == 1 ? 255 : int(unsigned(random()) % 256);
    };
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const unsigned c = unsigned(random());
            layer.setPixel(x, y, qPremultiply(qRgba(int(c & 0xff), int((c >> 8) & 0xff), int((c >> 16) & 0xff), alpha())));
            coverage.setPixel(x, y, qPremultiply(qRgba(0, 0, 0, alpha())));
        }
    }
    QImage kept = layer, drawn = layer;
    keepWithinCoverage(kept, coverage);
    {
        QPainter painter(&drawn);
        painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        painter.drawImage(0, 0, coverage);
    }
    EXPECT_EQ(kept, drawn);
}

// A rectangle's mark carries no path of its own: where the painter may not
// lay it (no anti-aliasing, a scale, a clip path of part pixels), QPainter
// fills the rectangle's path, as it fills
// the same corners' path. The rectangles share no pixel, so that each is
// painted on its own (marks sharing pixels are shown by the area each
// shows).
TEST(PSPaintSampleRects, RectanglesNotLaidAreFilledByQPainter)
{
    const std::string ps = "0 0 0 setrgbcolor 0 250 8 50 rectfill 0.9 0.3 0.1 setrgbcolor 10.25 270.5 30.125 5.875 rectfill "
                           "0.1 0.2 0.8 setrgbcolor 45 255 3.3 30 rectfill";
    const PSPaintList marks = pageMarks(ps, 1.5);
    ASSERT_EQ(marks.size(), 3u);
    for (const PSPaintMark& mark : marks.marks()) {
        ASSERT_TRUE(mark.rectangle);
        EXPECT_TRUE(mark.path.isEmpty());
    }
    QPainterPath clip;
    clip.addEllipse(QRectF(3.3, 4.1, 70.2, 60.7));
    const struct {
        const char* what;
        std::function<void(QPainter&)> setUp;
    } painters[] = {
        { "no anti-aliasing", [](QPainter& p) { p.setRenderHint(QPainter::Antialiasing, false); } },
        { "scaled", [](QPainter& p) { p.scale(1.3, 0.7); } },
        { "under a clip path", [&](QPainter& p) { p.setClipPath(clip); } },
    };
    for (const auto& c : painters) {
        const auto image = [&](bool withQPainter) {
            QImage picture(100, 100, QImage::Format_RGB32);
            picture.fill(Qt::white);
            {
                QPainter painter(&picture);
                painter.setRenderHint(QPainter::Antialiasing);
                c.setUp(painter);
                if (withQPainter)
                    paintWithQPainter(marks, painter);
                else
                    marks.paint(painter);
            }
            return picture;
        };
        const QImage expected = image(true);
        EXPECT_NE(expected.pixel(5, 30), qRgb(255, 255, 255)) << c.what;
        EXPECT_EQ(image(false), expected) << c.what;
    }
}

TEST(PSPaintSampleRects, RectfillPaintsWhatItsCornersPathPaints)
{
    const char* const transforms[] = { "", "1.5 0.75 scale ", "-1 1 scale ", "0.3 -2 scale 10.125 4 translate " };
    // Corners exact in binary, so that the path's are the same numbers.
    const char* const rectangles[] = { "10.25 20.5 30.125 0.875", "5 5 -4.25 7.375", "1000.0625 3 0.0625 -2.5" };
    for (const double zoom : { 1.0, 1.5 }) {
        for (const char* transform : transforms) {
            for (const char* rectangle : rectangles) {
                double x, y, w, h;
                ASSERT_EQ(std::sscanf(rectangle, "%lf %lf %lf %lf", &x, &y, &w, &h), 4);
                const std::string corners = number(x) + " " + number(y) + " moveto " + number(x + w) + " "
                    + number(y) + " lineto " + number(x + w) + " " + number(y + h) + " lineto " + number(x) + " "
                    + number(y + h) + " lineto closepath fill";
                const std::string start = "0.2 0.4 0.6 setrgbcolor 0 0 100 100 rectclip ";
                const PSPaintList quick = pageMarks(start + transform + rectangle + " rectfill", zoom);
                const PSPaintList path = pageMarks(start + transform + corners, zoom);
                const std::string what = std::string(transform) + rectangle + " at " + number(zoom);
                ASSERT_EQ(quick.size(), path.size()) << what;
                for (std::size_t i = 0; i < quick.size(); ++i) {
                    EXPECT_EQ(quick.marks()[i].shape().controlPointRect(), path.marks()[i].shape().controlPointRect())
                        << what;
                    EXPECT_EQ(quick.marks()[i].reach, path.marks()[i].reach) << what;
                }
                const QSize size(int(160 * zoom), int(kPageHeight * zoom));
                // QPainter fills a rectangle's path by a routine of its own,
                // a level or two apart from a polygon's.
                EXPECT_LE(differences(paintedInBands(quick, size, 3, false), paintedInBands(path, size, 1, true)).first, 2)
                    << what;
            }
        }
    }
}

} // namespace
} // namespace moldra
