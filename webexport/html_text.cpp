#include "webexport/html_text.h"

#include "platform/color.h"

namespace moldra {

QString htmlEscaped(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&': escaped += QLatin1String("&amp;"); break;
        case '"': escaped += QLatin1String("&quot;"); break;
        case '<': escaped += QLatin1String("&lt;"); break;
        case '>': escaped += QLatin1String("&gt;"); break;
        default: escaped += c; break;
        }
    }
    return escaped;
}

QString urlEncodedFileName(const QString& name)
{
    return QString::fromLatin1(name.toUtf8().toPercentEncoding());
}

QString colorStringForRGB(int red, int green, int blue)
{
    return QStringLiteral("#%1%2%3")
        .arg(red & 0xFF, 2, 16, QLatin1Char('0'))
        .arg(green & 0xFF, 2, 16, QLatin1Char('0'))
        .arg(blue & 0xFF, 2, 16, QLatin1Char('0'))
        .toUpper();
}

QString colorStringFor(const Color& color)
{
    const Color rgb = color.usingColorSpace(ColorSpace::CalibratedRGB);
    return colorStringForRGB(int(rgb.redComponent() * 255), int(rgb.greenComponent() * 255),
        int(rgb.blueComponent() * 255));
}

QString colorStringFor(const Color* color)
{
    return color ? colorStringFor(*color) : colorStringForRGB(255, 255, 255);
}

} // namespace moldra
