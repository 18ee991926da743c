// Pictures the interpreter's page rendering paints (widened strokes, curves
// cut into chords) and how far they lie from the PostScript server's picture
// of the same PostScript: the pixels where a channel differs by more than 32
// levels, among the pixels coloured in either picture.
#pragma once

#include "platform/ps_paint_interpreter.h"

#include <QByteArray>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdlib>

namespace moldra::test {

// A square of `side` pixels, white where nothing is painted, y up as the
// server draws it; null when the interpreter refuses the PostScript.
inline QImage paintedInProcess(const QByteArray& postScript, int side)
{
    PSPaintInterpreter interpreter(QTransform(1, 0, 0, -1, 0, side));
    interpreter.setWidenStrokes(true);
    interpreter.setFlattenCurves(true);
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

} // namespace moldra::test
