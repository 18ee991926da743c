/*
 * Turns text, file names and colours into the forms HTML needs; both colour overloads end in
 * colorStringForRGB.
 */
#include "webexport/html_text.h"

#include "platform/color.h"

namespace moldra {

QString htmlEscaped(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        // One pass over the source, so the ampersand of an entity just written is not escaped
        // again.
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
    // Every text run asks: written by hand, not through arg().
    constexpr char16_t digits[] = u"0123456789ABCDEF";
    // High nibble first: 200 is 0xC8 and gives C, then 8. The masks keep each index inside the
    // table, so 256 would give 00.
    const char16_t value[7] = { u'#', digits[(red >> 4) & 0xF], digits[red & 0xF], digits[(green >> 4) & 0xF],
        digits[green & 0xF], digits[(blue >> 4) & 0xF], digits[blue & 0xF] };
    return QString(reinterpret_cast<const QChar*>(value), 7);
}

QString colorStringFor(const Color& color)
{
    const Color rgb = color.usingColorSpace(ColorSpace::CalibratedRGB);
    // A component of 0.5 gives 127.5, cut to 127, written 7F.
    return colorStringForRGB(int(rgb.redComponent() * 255), int(rgb.greenComponent() * 255),
        int(rgb.blueComponent() * 255));
}

QString colorStringFor(const Color* color)
{
    return color ? colorStringFor(*color) : colorStringForRGB(255, 255, 255);
}

} // namespace moldra
