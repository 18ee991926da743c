/*
 * Holds a constant table of font rows and the lookups that turn a PostScript name, or a Qt family
 * and style, into one of those rows. Both searches walk the rows from the top and hand out a
 * pointer into the table, or nullptr when nothing matches. A row found that way is then passed on
 * to get its outline path, its metrics path or a QFont. Nothing here changes after start-up, so
 * the calls need no order among themselves and the pointers stay valid for the life of the
 * program.
 */
#include "platform/font_table.h"

#include <QDir>

namespace moldra {

namespace {

// Shorthand that keeps the rows readable; Symbol and ZapfDingbats are the two rows that name their
// own encoding instead.
constexpr PSEncoding kStd = PSEncoding::Standard;

// Kept in step with Ghostscript's Fontmap.GS, which maps each standard name
// to the URW face of the same design. The family names are those of the
// designs' own metrics (FamilyName of the original AFM files).
const StandardFont kFonts[] = {
    {"AvantGarde-BookOblique", "ITC Avant Garde Gothic", 4, true, "URWGothic-BookOblique", "URW Gothic", "Book Oblique", kStd},
    {"AvantGarde-Book", "ITC Avant Garde Gothic", 4, false, "URWGothic-Book", "URW Gothic", "Book", kStd},
    {"AvantGarde-DemiOblique", "ITC Avant Garde Gothic", 7, true, "URWGothic-DemiOblique", "URW Gothic", "Demi Oblique", kStd},
    {"AvantGarde-Demi", "ITC Avant Garde Gothic", 7, false, "URWGothic-Demi", "URW Gothic", "Demi", kStd},
    {"Bookman-DemiItalic", "ITC Bookman", 7, true, "URWBookman-DemiItalic", "URW Bookman", "Demi Italic", kStd},
    {"Bookman-Demi", "ITC Bookman", 7, false, "URWBookman-Demi", "URW Bookman", "Demi", kStd},
    {"Bookman-LightItalic", "ITC Bookman", 3, true, "URWBookman-LightItalic", "URW Bookman", "Light Italic", kStd},
    {"Bookman-Light", "ITC Bookman", 3, false, "URWBookman-Light", "URW Bookman", "Light", kStd},
    {"Courier-Bold", "Courier", 9, false, "NimbusMonoPS-Bold", "Nimbus Mono PS", "Bold", kStd},
    {"Courier-BoldOblique", "Courier", 9, true, "NimbusMonoPS-BoldItalic", "Nimbus Mono PS", "Bold Italic", kStd},
    {"Courier", "Courier", 5, false, "NimbusMonoPS-Regular", "Nimbus Mono PS", "Regular", kStd},
    {"Courier-Oblique", "Courier", 5, true, "NimbusMonoPS-Italic", "Nimbus Mono PS", "Italic", kStd},
    {"Helvetica-Bold", "Helvetica", 9, false, "NimbusSans-Bold", "Nimbus Sans", "Bold", kStd},
    {"Helvetica-BoldOblique", "Helvetica", 9, true, "NimbusSans-BoldItalic", "Nimbus Sans", "Bold Italic", kStd},
    {"Helvetica-Narrow-Bold", "Helvetica Narrow", 9, false, "NimbusSansNarrow-Bold", "Nimbus Sans Narrow", "Bold", kStd},
    {"Helvetica-Narrow-BoldOblique", "Helvetica Narrow", 9, true, "NimbusSansNarrow-BoldOblique", "Nimbus Sans Narrow", "Bold Oblique", kStd},
    {"Helvetica-Narrow", "Helvetica Narrow", 5, false, "NimbusSansNarrow-Regular", "Nimbus Sans Narrow", "Regular", kStd},
    {"Helvetica-Narrow-Oblique", "Helvetica Narrow", 5, true, "NimbusSansNarrow-Oblique", "Nimbus Sans Narrow", "Oblique", kStd},
    {"Helvetica", "Helvetica", 5, false, "NimbusSans-Regular", "Nimbus Sans", "Regular", kStd},
    {"Helvetica-Oblique", "Helvetica", 5, true, "NimbusSans-Italic", "Nimbus Sans", "Italic", kStd},
    {"NewCenturySchlbk-Bold", "New Century Schoolbook", 9, false, "C059-Bold", "C059", "Bold", kStd},
    {"NewCenturySchlbk-BoldItalic", "New Century Schoolbook", 9, true, "C059-BdIta", "C059", "Bold Italic", kStd},
    {"NewCenturySchlbk-Italic", "New Century Schoolbook", 5, true, "C059-Italic", "C059", "Italic", kStd},
    {"NewCenturySchlbk-Roman", "New Century Schoolbook", 5, false, "C059-Roman", "C059", "Roman", kStd},
    {"Palatino-BoldItalic", "Palatino", 9, true, "P052-BoldItalic", "P052", "Bold Italic", kStd},
    {"Palatino-Bold", "Palatino", 9, false, "P052-Bold", "P052", "Bold", kStd},
    {"Palatino-Italic", "Palatino", 5, true, "P052-Italic", "P052", "Italic", kStd},
    {"Palatino-Roman", "Palatino", 5, false, "P052-Roman", "P052", "Roman", kStd},
    {"Symbol", "Symbol", 5, false, "StandardSymbolsPS", "Standard Symbols PS", "Regular", PSEncoding::Symbol},
    {"Times-BoldItalic", "Times", 9, true, "NimbusRoman-BoldItalic", "Nimbus Roman", "Bold Italic", kStd},
    {"Times-Bold", "Times", 9, false, "NimbusRoman-Bold", "Nimbus Roman", "Bold", kStd},
    {"Times-Italic", "Times", 5, true, "NimbusRoman-Italic", "Nimbus Roman", "Italic", kStd},
    {"Times-Roman", "Times", 5, false, "NimbusRoman-Regular", "Nimbus Roman", "Regular", kStd},
    {"ZapfChancery-MediumItalic", "ITC Zapf Chancery", 6, true, "Z003-MediumItalic", "Z003", "Medium Italic", kStd},
    {"ZapfDingbats", "ITC Zapf Dingbats", 5, false, "D050000L", "D050000L", "Regular", PSEncoding::ZapfDingbats},
};

// Qt's weights for the font-manager weights the table uses.
QFont::Weight qtWeight(int weight)
{
    // The tests run upward, so each one only has to give its upper bound. Weights 4
    // (AvantGarde-Book) and 5 (Times-Roman) both become Normal, 7 (Bookman-Demi) becomes DemiBold,
    // and 9 falls through to Bold.
    if (weight <= 3)
        return QFont::Light;
    if (weight <= 5)
        return QFont::Normal;
    if (weight == 6)
        return QFont::Medium;
    if (weight <= 8)
        return QFont::DemiBold;
    return QFont::Bold;
}

} // namespace

std::span<const StandardFont> standardFonts()
{
    // The span refers to the static array itself, so callers may keep it, and rows seen through it
    // have the same addresses as those the find functions return.
    return kFonts;
}

// A linear scan with an exact comparison: "Times-Roman" finds its row, while "times-roman" or the
// bare family "Times" gives nullptr.
const StandardFont* findStandardFont(QStringView postScriptName)
{
    for (const StandardFont& font : kFonts) {
        if (postScriptName == QLatin1StringView(font.postScriptName))
            return &font;
    }
    return nullptr;
}

// Family and style must both match, since a family such as Nimbus Sans covers several rows. Case
// is ignored, unlike in the PostScript lookup, so "nimbus sans" with "bold italic" finds
// Helvetica-BoldOblique. An empty style matches nothing because every row names one.
const StandardFont* findStandardFontByQtFace(QStringView family, QStringView style)
{
    for (const StandardFont& font : kFonts) {
        if (family.compare(QLatin1StringView(font.qtFamily), Qt::CaseInsensitive) == 0
            && style.compare(QLatin1StringView(font.qtStyle), Qt::CaseInsensitive) == 0)
            return &font;
    }
    return nullptr;
}

QString urwFontDirectory()
{
    // Both path functions build on this one directory, so outlines and metrics are taken from the
    // same font set.
    return QStringLiteral("/usr/share/fonts/type1/urw-base35");
}

// Only joins strings and does not look at the disk, so the caller must cope with a file that is
// absent. Times-Roman gives /usr/share/fonts/type1/urw-base35/NimbusRoman-Regular.t1.
QString fontFilePath(const StandardFont& font)
{
    return urwFontDirectory() + QLatin1Char('/') + QLatin1StringView(font.urwName) + QLatin1StringView(".t1");
}

QString metricsFilePath(const StandardFont& font)
{
    // Uses the same stem as the outline path, which keeps the widths paired with the face they
    // were measured from.
    return urwFontDirectory() + QLatin1Char('/') + QLatin1StringView(font.urwName) + QLatin1StringView(".afm");
}

QFont qFontForStandardFont(const StandardFont& font, qreal pointSize)
{
    QFont qfont(QString::fromLatin1(font.qtFamily));
    // The style name picks the face exactly; weight and italic only matter
    // to code that reads them back from the QFont.
    qfont.setStyleName(QString::fromLatin1(font.qtStyle));
    qfont.setWeight(qtWeight(font.weight));
    qfont.setItalic(font.italic);
    // QFont accepts only sizes above zero. A zero, negative or NaN size skips the call and leaves
    // the QFont at its default size.
    if (pointSize > 0)
        qfont.setPointSizeF(pointSize);
    return qfont;
}

// An unknown name gives an empty optional rather than a default QFont, so the caller can tell a
// substitute is needed and choose it itself.
std::optional<QFont> qFontForPostScriptName(QStringView postScriptName, qreal pointSize)
{
    const StandardFont* font = findStandardFont(postScriptName);
    if (!font)
        return std::nullopt;
    return qFontForStandardFont(*font, pointSize);
}

} // namespace moldra
