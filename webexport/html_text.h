// What every HTML writer of the export shares: text and attribute values
// escaped, file names made safe inside addresses, colours as HTML values.
#pragma once

#include <QString>

namespace moldra {

class Color;

// The text with &, ", < and > written as entities: safe as element content
// and inside a quoted attribute value.
QString htmlEscaped(const QString& text);
// A file name (no folder) as it stands inside an address: every byte of its
// UTF-8 but letters, digits and "-._~" percent-encoded.
QString urlEncodedFileName(const QString& name);
// "#RRGGBB" of the colour in calibrated RGB, each component times 255
// truncated; no colour gives white.
QString colorStringFor(const Color* color);
QString colorStringFor(const Color& color);
QString colorStringForRGB(int red, int green, int blue);

} // namespace moldra
