/*
 * Packs a colour into mime data in two forms and reads it back, the exact form first. The exact
 * text is six words parted by single spaces: the space's name, four components padded with zeros,
 * and the alpha. writeColorToMimeData and exactColor must agree on that layout. Text that
 * exactColor refuses is no failure of the whole: colorFromMimeData then tries Qt's colour.
 */
#include "platform/color_drag.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QMimeData>
#include <QString>

#include <cmath>

namespace moldra {

namespace {

// Our own colours also travel exactly, beside Qt's colour type (which holds
// 16 bits a channel): the space and the components as C-locale numbers.
const QString exactColorType = QStringLiteral("application/x-moldra-color");

std::optional<Color> exactColor(const QByteArray& text)
{
    // Splitting keeps empty words, so a doubled or trailing space changes the count and the text
    // is refused.
    const QList<QByteArray> words = text.split(' ');
    if (words.size() != 6)
        return std::nullopt;
    float v[5];
    for (int i = 0; i < 5; ++i) {
        bool ok = false;
        v[i] = words[i + 1].toFloat(&ok);
        // toFloat accepts "nan" and "inf", which are refused here; finite numbers outside 0 to 1
        // pass and are clamped by the factories.
        if (!ok || !std::isfinite(v[i]))
            return std::nullopt;
    }
    if (words[0] == "cmyk")
        return Color::deviceCMYK(v[0], v[1], v[2], v[3], v[4]);
    if (words[0] == "rgb")
        return Color::calibratedRGB(v[0], v[1], v[2], v[4]);
    // "white 0.5 0 0 0 1" reads v[0] = 0.5 as the white and v[4] = 1 as the alpha; the padding
    // between is parsed but not used.
    if (words[0] == "white")
        return Color::calibratedWhite(v[0], v[4]);
    return std::nullopt;
}

} // namespace

std::optional<Color> colorFromMimeData(const QMimeData* data)
{
    if (!data)
        return std::nullopt;
    if (data->hasFormat(exactColorType)) {
        if (std::optional<Color> exact = exactColor(data->data(exactColorType)))
            return exact;
    }
    if (!data->hasColor())
        return std::nullopt;
    const QColor c = qvariant_cast<QColor>(data->colorData());
    if (!c.isValid())
        return std::nullopt;
    // A CMYK colour keeps its inks; other specs, such as HSV, are first turned into RGB.
    if (c.spec() == QColor::Cmyk)
        return Color::deviceCMYK(float(c.cyanF()), float(c.magentaF()), float(c.yellowF()), float(c.blackF()),
            float(c.alphaF()));
    const QColor rgb = c.toRgb();
    return Color::calibratedRGB(float(rgb.redF()), float(rgb.greenF()), float(rgb.blueF()), float(rgb.alphaF()));
}

void writeColorToMimeData(QMimeData& data, const Color& color)
{
    QColor c;
    // storedAlpha goes into both forms, so a drag made while alpha is ignored still carries the
    // real transparency.
    if (color.colorSpace() == ColorSpace::DeviceCMYK)
        c = QColor::fromCmykF(color.cyanComponent(), color.magentaComponent(), color.yellowComponent(),
            color.blackComponent(), color.storedAlpha());
    else
        c = QColor::fromRgbF(color.redComponent(), color.greenComponent(), color.blueComponent(), color.storedAlpha());
    data.setColorData(c);
    const char* space = color.colorSpace() == ColorSpace::DeviceCMYK ? "cmyk"
        : color.colorSpace() == ColorSpace::CalibratedRGB               ? "rgb"
                                                                        : "white";
    QByteArray text = space;
    float v[4] = { 0, 0, 0, 0 };
    const auto components = color.components();
    for (std::size_t i = 0; i < components.size() && i < 4; ++i)
        v[i] = components[i];
    // Nine significant digits are enough for any float to read back as the same value.
    for (float x : v)
        text += ' ' + QByteArray::number(double(x), 'g', 9);
    text += ' ' + QByteArray::number(double(color.storedAlpha()), 'g', 9);
    data.setData(exactColorType, text);
}

} // namespace moldra
