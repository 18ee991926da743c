// Pictures the painter paints and how far they lie from the PostScript
// server's picture of the same PostScript: the pixels where a channel differs
// by more than 32 levels, among the pixels coloured in either picture, and
// which of them lie away from every edge; and whether the two read the
// PostScript alike (Comparison::readAlike).
#pragma once

#include "painter/ps_paint_interpreter.h"
#include "platform/ps_server_client.h"

#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <cstdlib>
#include <string>

namespace moldra::test {

// A square of `side` pixels, white where nothing is painted, y up as the
// server draws it, at `zoom` pixels to a point; null when the interpreter
// refuses the PostScript.
inline QImage paintedInProcess(const QByteArray& postScript, int side, double zoom = 1)
{
    PSPaintInterpreter interpreter(QTransform(zoom, 0, 0, -zoom, 0, side));
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    if (!interpreter.run(postScript))
        return {};
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    interpreter.marks().paint(painter);
    return image;
}

struct Difference {
    int far = 0;
    int coloured = 0;
};

inline Difference compared(const QImage& a, const QImage& b)
{
    Difference d;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            d.coloured += p != qRgb(255, 255, 255) || q != qRgb(255, 255, 255);
            d.far += std::max({ std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                         std::abs(qBlue(p) - qBlue(q)) })
                > 32;
        }
    return d;
}

// `postScript` painted here and by `server` on a square page of `side`
// points, compared: none, with the failure recorded under `what`, where
// either picture could not be made or neither colours a pixel.
inline std::optional<Difference> paintedAgainstServed(
    PSServerClient& server, const QByteArray& postScript, int side, const std::string& what)
{
    const QImage painted = paintedInProcess(postScript, side);
    if (painted.isNull()) {
        ADD_FAILURE() << what << ": not painted here";
        return std::nullopt;
    }
    PSRenderJob job;
    job.pageSize = QSizeF(side, side);
    job.postScript = postScript;
    const PSRenderResult served = server.render(job);
    if (!served.ok()) {
        ADD_FAILURE() << what << ": not rendered by the server";
        return std::nullopt;
    }
    const Difference d = compared(painted, served.image);
    if (d.coloured == 0) {
        ADD_FAILURE() << what << ": no pixel coloured";
        return std::nullopt;
    }
    return d;
}

// How far the painter's picture is from the server's: pixels differing by
// more than 32 levels of a channel, among the pixels the graphic colours in
// either (on a white ground); and how many of those lie further than a
// pixel from any edge (a pixel whose 3 x 3 neighbourhood in either picture
// spans more than 32 levels).
struct Comparison {
    qint64 graphicPixels = 0;
    qint64 far = 0;
    qint64 farFromEdge = 0;
    QPoint firstFarFromEdge { -1, -1 };
    // Whether the painter and the server read the PostScript alike:
    // something drawn, and at most 3 % of its pixels far off away from every
    // edge. Along edges each inks by its own anti-aliasing (the server a
    // pixel its shape touches, the painter as much as the shape covers), so
    // pixels there are not compared.
    bool readAlike() const { return graphicPixels > 0 && farFromEdge * 100 <= graphicPixels * 3; }
    std::string described() const
    {
        return std::to_string(far) + " of " + std::to_string(graphicPixels) + " pixels differ by more than 32, "
            + std::to_string(farFromEdge) + " of them away from every edge (first at "
            + std::to_string(firstFarFromEdge.x()) + ", " + std::to_string(firstFarFromEdge.y()) + ")";
    }
};

inline int channelSpread(QRgb a, QRgb b)
{
    return std::max({ std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)),
        std::abs(qAlpha(a) - qAlpha(b)) });
}

inline bool nearEdge(const QImage& image, int x, int y)
{
    const QRgb centre = image.pixel(x, y);
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= image.width() || ny >= image.height())
                continue;
            if (channelSpread(centre, image.pixel(nx, ny)) > 32)
                return true;
        }
    return false;
}

inline Comparison compare(const QImage& painted, const QImage& served)
{
    const QImage a = painted.convertToFormat(QImage::Format_ARGB32);
    const QImage b = served.convertToFormat(QImage::Format_ARGB32);
    Comparison c;
    const QRgb ground = qRgb(255, 255, 255);
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (p != ground || q != ground)
                ++c.graphicPixels;
            if (channelSpread(p, q) <= 32)
                continue;
            ++c.far;
            if (!nearEdge(a, x, y) && !nearEdge(b, x, y)) {
                if (c.farFromEdge++ == 0)
                    c.firstFarFromEdge = QPoint(x, y);
            }
        }
    return c;
}

} // namespace moldra::test
