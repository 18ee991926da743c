// The one table of fonts: each of the 35 standard PostScript font names, the
// URW face that stands behind it, and how Qt names that face.
//
// The PostScript server draws "Times-Roman" with whatever face Ghostscript's
// font map names (NimbusRoman-Regular); metrics, outlines and the on-screen
// text editor must use the very same face or text lines up differently on
// screen and in print. Qt cannot be given the PostScript name: fontconfig
// resolves "Helvetica" and "Times" to the URW faces but not "Times-Roman", so
// Qt is always asked for the URW family and style named here.
#pragma once

#include "platform/ps_encoding.h"

#include <QFont>
#include <QString>
#include <QStringView>

#include <optional>
#include <span>

namespace moldra {

struct StandardFont {
    const char* postScriptName; // "Times-Roman"
    const char* familyName;     // "Times": the family the font set reports
    int weight;                 // font-manager weight: 3 light, 4 book, 5 regular, 6 medium, 7 demi, 9 bold
    bool italic;                // italic or oblique
    const char* urwName;        // "NimbusRoman-Regular": the URW face, and the stem of its .t1 and .afm files
    const char* qtFamily;       // "Nimbus Roman"
    const char* qtStyle;        // "Regular"
    PSEncoding encoding;        // the font's built-in encoding vector
};

// All 35, in the order of the font map.
std::span<const StandardFont> standardFonts();

// The entry of a PostScript font name (exact, case-sensitive as PostScript
// names are), or nullptr when the name is none of the 35.
const StandardFont* findStandardFont(QStringView postScriptName);

// The entry whose URW face Qt knows by this family and style, or nullptr.
const StandardFont* findStandardFontByQtFace(QStringView family, QStringView style);

// Where the URW Type 1 faces and their metrics files live.
QString urwFontDirectory();
QString fontFilePath(const StandardFont& font);    // the .t1 outline file
QString metricsFilePath(const StandardFont& font); // the .afm metrics file

// A QFont that resolves to the font's URW face at the size in points.
QFont qFontForStandardFont(const StandardFont& font, qreal pointSize);
// The same by PostScript name; nothing for a name that is none of the 35.
std::optional<QFont> qFontForPostScriptName(QStringView postScriptName, qreal pointSize);

} // namespace moldra
