// The helpers through which every subsystem reads and writes a default, on
// UserDefaults::standard().
//
// Readers convert what is stored:
//   int / float  from a number, or from decimal text read as far as it goes
//                ("6." -> 6.0, ".5" -> 0.5, "12px" -> 12); text that does not
//                start with a number, data, arrays and a missing key -> 0
//   bool         a boolean; a number != 0; the text "yes" in any case, or
//                text starting with a non-zero integer; anything else false
//   string       a text (a number as its text); a null QString ("none") for a
//                missing key, data or an array
//   colour       the colour archived under the key; black when the key holds
//                no data or data that is not the archive of one colour
// A numeric default with a range (registerDefaultRange) is held to it when
// read, whatever the store holds: a defaults file edited by hand or from an
// older program never brings a line width of 1e39 into new graphics.
// Writers store typed values that read back unchanged through the matching
// reader. They neither force the store to disk nor notify anybody.
#pragma once

#include "platform/color.h"

#include <QString>

#include <optional>

namespace moldra {

// The range of a numeric default: what the control of its preference page
// allows (the page's field takes no more), or for a key without a page what
// its use allows. Registered with the tables of defaults.
struct DefaultRange {
    double least;
    double most;
};
void registerDefaultRange(const QString& key, DefaultRange range);
std::optional<DefaultRange> defaultRange(const QString& key);

int KNGetDefaultIntValue(const QString& key);
float KNGetDefaultFloatValue(const QString& key);
bool KNGetDefaultBoolValue(const QString& key);
Color KNGetDefaultColorValue(const QString& key);
QString KNGetDefaultStringValue(const QString& key);

// A null QString removes the key, so that the reader answers none again.
void KNWriteDefaultStringValue(const QString& key, const QString& value);
void KNWriteDefaultBoolValue(const QString& key, bool value);
void KNWriteDefaultColorValue(const QString& key, const Color& value);
void KNWriteDefaultIntValue(const QString& key, int value);
void KNWriteDefaultFloatValue(const QString& key, float value);

// The archive of one colour as a colour default holds it.
QByteArray archivedColorData(const Color& color);

} // namespace moldra
