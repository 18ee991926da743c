/*
 * Checks font lookup, metrics, outlines and character encodings against sources outside the code
 * under test: the installed metrics files, Ghostscript's font map, Qt's own font matching and a
 * run of the gs program. readAfm parses a metrics file into lookup tables and font builds the
 * object under test, so a test can compare the two for one name. Metrics files count in
 * thousandths of the font size, so expected values are scaled by size / 1000. The encoding tests
 * need no font and check the mappings between bytes, glyph names and characters directly.
 */
#include "platform/font_metrics.h"
#include "platform/font_table.h"
#include "platform/ps_encoding.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QHash>
#include <QProcess>
#include <QRawFont>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cmath>

namespace moldra {
namespace {

// What a metrics file says, read independently of the code under test.
struct Afm {
    // Holds every glyph the file describes, including those without a code, so it can have more
    // entries than nameOfCode.
    QHash<QByteArray, double> widthOfName;
    QHash<int, QByteArray> nameOfCode;
    QHash<QByteArray, QRectF> boxOfName; // llx, lly, width, height
    QHash<QByteArray, double> kernOfPair; // "A V"
    QRectF fontBox;
};

// Reads one line at a time and picks out character, kerning and font box lines by their start;
// other lines are skipped. A file that cannot be opened records a failure and yields empty tables.
// The check is an EXPECT because gtest's fatal ASSERT macros only work in functions that return
// void.
Afm readAfm(const StandardFont& font)
{
    Afm afm;
    QFile file(metricsFilePath(font));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << font.postScriptName;
    // Matches lines such as "C 72 ; WX 722 ; N H ; B ... ;". The pattern is not anchored at the
    // end, so a line with further fields after the box, such as ligatures, still matches.
    static const QRegularExpression charLine(
        QStringLiteral(R"(^C (-?\d+) ; WX (\S+) ; N (\S+) ; B (\S+) (\S+) (\S+) (\S+) ;)"));
    while (!file.atEnd()) {
        const QString line = QString::fromLatin1(file.readLine()).trimmed();
        if (const auto m = charLine.match(line); m.hasMatch()) {
            const QByteArray name = m.captured(3).toLatin1();
            afm.widthOfName.insert(name, m.captured(2).toDouble());
            const double x0 = m.captured(4).toDouble(), y0 = m.captured(5).toDouble();
            // The file gives two corners, lower left and upper right, while QRectF wants a corner
            // and a size. With y growing upwards, top() of the stored box is therefore its lower
            // edge and bottom() its upper edge.
            afm.boxOfName.insert(name, QRectF(x0, y0, m.captured(6).toDouble() - x0, m.captured(7).toDouble() - y0));
            // A negative code marks a glyph that the built-in encoding does not reach. Its width
            // and box are kept, but it gets no entry by code.
            if (m.captured(1).toInt() >= 0)
                afm.nameOfCode.insert(m.captured(1).toInt(), name);
        } else if (line.startsWith(QLatin1String("KPX "))) {
            const QStringList parts = line.split(QLatin1Char(' '));
            // The key keeps the order of the pair, left glyph first, so "A V" and "V A" are
            // separate entries.
            afm.kernOfPair.insert((parts[1] + QLatin1Char(' ') + parts[2]).toLatin1(), parts[3].toDouble());
        } else if (line.startsWith(QLatin1String("FontBBox "))) {
            const QStringList p = line.split(QLatin1Char(' '));
            afm.fontBox = QRectF(p[1].toDouble(), p[2].toDouble(), p[3].toDouble() - p[1].toDouble(),
                p[4].toDouble() - p[2].toDouble());
        }
    }
    return afm;
}

// Goes through the public factory, so each test also exercises name lookup. A refusal records the
// factory's own reason as a test failure and returns a default Font, which lets the calling test
// run on instead of reading an empty optional.
Font font(const char* name, double size)
{
    QString error;
    const std::optional<Font> f = Font::fontWithNameSize(QString::fromLatin1(name), size, &error);
    EXPECT_TRUE(f.has_value()) << name << ": " << error.toStdString();
    return f.value_or(Font());
}

TEST(FontTable, CoversTheThirtyFiveNamesWithExistingFiles)
{
    const auto fonts = standardFonts();
    ASSERT_EQ(fonts.size(), 35u);
    QSet<QString> names;
    QSet<QString> faces;
    // The loop variable must stay a reference: both lookups are compared with its address, which
    // proves that they return the table's own entry and not an equal copy.
    for (const StandardFont& f : fonts) {
        names.insert(QString::fromLatin1(f.postScriptName));
        faces.insert(QString::fromLatin1(f.qtFamily) + QLatin1Char('/') + QString::fromLatin1(f.qtStyle));
        EXPECT_TRUE(QFileInfo::exists(fontFilePath(f))) << f.postScriptName;
        EXPECT_TRUE(QFileInfo::exists(metricsFilePath(f))) << f.postScriptName;
        EXPECT_EQ(findStandardFont(QString::fromLatin1(f.postScriptName)), &f);
        EXPECT_EQ(findStandardFontByQtFace(QString::fromLatin1(f.qtFamily), QString::fromLatin1(f.qtStyle)), &f);
    }
    // The sets drop duplicates, so a size of 35 means that no two entries share a name. The same
    // count for faces is what makes the lookup by Qt face unambiguous.
    EXPECT_EQ(names.size(), 35);
    EXPECT_EQ(faces.size(), 35) << "two names share a face";
    for (const char* name : {"Times-Roman", "Times-Bold", "Times-Italic", "Times-BoldItalic", "Helvetica",
             "Helvetica-Narrow-BoldOblique", "Courier-Oblique", "Symbol", "ZapfDingbats", "AvantGarde-Demi",
             "Bookman-LightItalic", "NewCenturySchlbk-Roman", "Palatino-BoldItalic", "ZapfChancery-MediumItalic"})
        EXPECT_NE(findStandardFont(QString::fromLatin1(name)), nullptr) << name;
    // PostScript names are exact: no family names, no case folding.
    for (const char* name : {"Times", "times-roman", "Helvetica ", "", "Nimbus Sans", "Arial"})
        EXPECT_EQ(findStandardFont(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_EQ(findStandardFont(u"Symbol")->encoding, PSEncoding::Symbol);
    EXPECT_EQ(findStandardFont(u"ZapfDingbats")->encoding, PSEncoding::ZapfDingbats);
}

// The server draws each name with the face Ghostscript's font map names; the
// table must name the same one.
TEST(FontTable, AgreesWithGhostscriptsFontMap)
{
    // Only directories whose names start with a digit are listed, in descending name order. The
    // loop below takes the first one that really holds a font map.
    const QStringList maps = QDir(QStringLiteral("/usr/share/ghostscript"))
                                 .entryList({QStringLiteral("[0-9]*")}, QDir::Dirs, QDir::Name | QDir::Reversed);
    QString path;
    for (const QString& version : maps) {
        const QString candidate = QStringLiteral("/usr/share/ghostscript/%1/Resource/Init/Fontmap.GS").arg(version);
        if (QFileInfo::exists(candidate)) {
            path = candidate;
            break;
        }
    }
    // The package list installs Ghostscript: a missing map is a fault.
    ASSERT_FALSE(path.isEmpty()) << "Ghostscript's font map is not installed";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QHash<QString, QString> target;
    // Takes only entries that map one name to another name, "/Name /Target ;". Entries whose right
    // side is not a name, such as a file in parentheses, do not match, nor do comment lines.
    static const QRegularExpression entry(QStringLiteral(R"(^/(\S+)\s+/(\S+)\s*;)"));
    while (!file.atEnd()) {
        const auto m = entry.match(QString::fromLatin1(file.readLine()));
        if (m.hasMatch())
            target.insert(m.captured(1), m.captured(2));
    }
    // A name the map does not list gives an empty string from value(), so it shows up as a
    // mismatch with urwName.
    for (const StandardFont& f : standardFonts())
        EXPECT_EQ(target.value(QString::fromLatin1(f.postScriptName)), QString::fromLatin1(f.urwName))
            << f.postScriptName;
}

// Qt reports a family that several foundries supply as "Family [foundry]".
QString familyWithoutFoundry(QString family)
{
    // The space belongs to the search text, so "Family [foundry]" becomes "Family" with no
    // trailing blank. Without a bracket indexOf returns -1 and the name is passed through
    // unchanged.
    const qsizetype bracket = family.indexOf(QLatin1String(" ["));
    return bracket < 0 ? family : family.left(bracket);
}

TEST(FontTable, QtResolvesEveryNameToItsUrwFace)
{
    for (const StandardFont& f : standardFonts()) {
        const QFont qfont = qFontForStandardFont(f, 12);
        // QFontInfo describes the face that Qt matched, not the one requested. If a font is
        // missing and Qt substitutes another, the checks below see the substitute and fail.
        const QFontInfo info(qfont);
        EXPECT_EQ(familyWithoutFoundry(info.family()), QString::fromLatin1(f.qtFamily)) << f.postScriptName;
        EXPECT_EQ(info.styleName(), QString::fromLatin1(f.qtStyle)) << f.postScriptName;
        EXPECT_EQ(info.italic(), f.italic) << f.postScriptName;
        // Symbol and ZapfDingbats stop here because widthOfString reads bytes through the font's
        // encoding: the bytes of "Hello, World" name other glyphs there than Qt would pick for the
        // letters.
        if (f.encoding != PSEncoding::Standard)
            continue;
        // The face Qt draws with has our advance widths, so the editor lays
        // text out as the server draws it.
        QFont big = qfont;
        // At 1000 pixels per em, one pixel equals one unit of the metrics file, so the sum
        // compares directly with a Font of size 1000.
        big.setPixelSize(1000);
        // Hinting can shift advances to fit the pixel grid, which would hide the design widths
        // being compared.
        big.setHintingPreference(QFont::PreferNoHinting);
        const QRawFont raw = QRawFont::fromFont(big);
        const QString text = QStringLiteral("Hello, World");
        const QList<QPointF> advances =
            raw.advancesForGlyphIndexes(raw.glyphIndexesForString(text), QRawFont::UseDesignMetrics);
        double sum = 0;
        for (const QPointF& a : advances)
            sum += a.x();
        // Allows half a unit per glyph for rounding in the font file: the 12 characters may differ
        // by 6 units in total.
        EXPECT_NEAR(sum, font(f.postScriptName, 1000).widthOfString(text.toLatin1()), 0.5 * text.size())
            << f.postScriptName;
    }
    const std::optional<QFont> times = qFontForPostScriptName(u"Times-Roman", 14);
    ASSERT_TRUE(times.has_value());
    EXPECT_EQ(familyWithoutFoundry(QFontInfo(*times).family()), QStringLiteral("Nimbus Roman"));
    EXPECT_DOUBLE_EQ(times->pointSizeF(), 14.0);
    EXPECT_FALSE(qFontForPostScriptName(u"Times", 14).has_value());
    // A Font hands out its QFont by another route than the two free functions, so its resolved
    // family is checked as well.
    EXPECT_EQ(familyWithoutFoundry(QFontInfo(font("Palatino-Bold", 10).qFont()).family()), QStringLiteral("P052"));
}

// For every font and every byte: the glyph the byte draws is the one the
// metrics file lists under that code, and its width is the file's width.
// This holds the standard encoding of the text fonts and the built-in
// vectors of Symbol and ZapfDingbats to what the interpreter uses.
TEST(FontMetrics, EveryCodeHasTheMetricsFilesGlyphAndWidth)
{
    for (const StandardFont& sf : standardFonts()) {
        const Afm afm = readAfm(sf);
        // Size 1000 makes the scale factor 1, so widths come out in the file's own units and can
        // be compared exactly.
        const Font f = font(sf.postScriptName, 1000);
        for (int code = 0; code < 256; ++code) {
            const auto c = static_cast<unsigned char>(code);
            // A code without a glyph is expected to draw .notdef. Its width is then looked up like
            // any other, so the metrics file has to list .notdef too.
            const QByteArray name = afm.nameOfCode.value(code, ".notdef");
            ASSERT_EQ(f.glyphNameForCode(c), name) << sf.postScriptName << " code " << code;
            // The default of -1 makes a glyph name that the file lacks fail here, where a default
            // of 0 could pass for a zero width. ASSERT ends the test at the first mismatch, so one
            // shifted table does not report hundreds of codes.
            ASSERT_EQ(f.widthOfCode(c), afm.widthOfName.value(name, -1)) << sf.postScriptName << " " << name.data();
        }
    }
}

TEST(FontMetrics, StringWidthsAreTheSumOfTheMetricsFilesWidths)
{
    struct Case {
        const char* font;
        double size;
        QByteArray text;
        double units; // sum of the file's widths
    } cases[] = {
        {"Helvetica", 12, "Hello", 722 + 556 + 222 + 222 + 556},
        {"Times-Roman", 12, "Hello", 722 + 444 + 278 + 278 + 500},
        {"Courier", 10, "Hello", 5 * 600},
        {"Helvetica", 12, "", 0},
    };
    for (const Case& c : cases) {
        const Font f = font(c.font, c.size);
        // For Helvetica the units add up to 2278, and 2278 * 12 / 1000 gives 27.336 points.
        // Courier gives 3000 * 10 / 1000 = 30, and the empty string gives 0.
        EXPECT_DOUBLE_EQ(f.widthOfString(c.text), c.units * c.size / 1000) << c.font << " " << c.text.data();
    }
    // The width of Unicode text goes through the font's encoding.
    const Font helvetica = font("Helvetica", 12);
    EXPECT_DOUBLE_EQ(helvetica.widthOfText(u"Hello"), helvetica.widthOfString("Hello"));
    // A character the encoding lacks is measured as the question mark that replaces it, not as
    // zero width.
    EXPECT_DOUBLE_EQ(helvetica.widthOfText(u"\u4e00"), helvetica.widthOfCode('?'));
    const Font symbol = font("Symbol", 12);
    // In Symbol, alpha sits at code 97, the byte for 'a', so the Greek letter and that byte must
    // measure the same.
    EXPECT_DOUBLE_EQ(symbol.widthOfText(u"\u03b1"), symbol.widthOfCode('a'));
}

TEST(FontMetrics, QuoteCodesMapThroughTheStandardEncoding)
{
    const Afm afm = readAfm(*findStandardFont(u"Helvetica"));
    const Font f = font("Helvetica", 12);
    // The standard encoding puts the curly quotes at the ASCII positions 39 and 96 and the
    // straight ones in the upper half, at 0xA9 and 0xC1.
    EXPECT_EQ(f.glyphNameForCode(39), "quoteright");
    EXPECT_EQ(f.glyphNameForCode(96), "quoteleft");
    EXPECT_EQ(f.glyphNameForCode(0xA9), "quotesingle");
    EXPECT_EQ(f.glyphNameForCode(0xC1), "grave");
    EXPECT_DOUBLE_EQ(f.widthOfCode(39), afm.widthOfName.value("quoteright") * 12 / 1000);
    EXPECT_DOUBLE_EQ(f.widthOfCode(96), afm.widthOfName.value("quoteleft") * 12 / 1000);
    // The ASCII apostrophe is a different, wider glyph in this face: a table
    // that took 39 as Unicode would measure it.
    EXPECT_NE(f.widthOfCode(39), afm.widthOfName.value("quotesingle") * 12 / 1000);
    // Text and bytes part ways here: the character U+0027 is encoded to 0xA9 and measured as
    // quotesingle, while the byte 39 is quoteright, which is reached from text by U+2019.
    EXPECT_DOUBLE_EQ(f.widthOfText(u"'"), afm.widthOfName.value("quotesingle") * 12 / 1000);
    EXPECT_DOUBLE_EQ(f.widthOfText(u"\u2019"), f.widthOfCode(39));
}

TEST(FontMetrics, VerticalMetricsAndBoundingBox)
{
    const StandardFont& sf = *findStandardFont(u"Helvetica");
    const Afm afm = readAfm(sf);
    const Font f = font("Helvetica", 20);
    const double s = 20.0 / 1000;
    // The boxes have y growing upwards, so QRectF's bottom() is the larger y, the top of the
    // letter, and top() is the smaller one.
    EXPECT_NEAR(f.ascender(), afm.boxOfName.value("d").bottom() * s, 1e-9);  // top of "d"
    EXPECT_NEAR(f.descender(), afm.boxOfName.value("p").top() * s, 1e-9);    // bottom of "p"
    EXPECT_LT(f.descender(), 0);
    // readAfm does not collect these two heights, so they are written out in file units: at size
    // 20 they come to 14.58 and 10.48 points.
    EXPECT_DOUBLE_EQ(f.capHeight(), 729 * s);
    EXPECT_DOUBLE_EQ(f.xHeight(), 524 * s);
    const QRectF box = f.boundingBox();
    EXPECT_NEAR(box.left(), afm.fontBox.left() * s, 1e-9);
    EXPECT_NEAR(box.top(), afm.fontBox.top() * s, 1e-9); // lly: y grows upwards
    EXPECT_NEAR(box.width(), afm.fontBox.width() * s, 1e-9);
    EXPECT_NEAR(box.height(), afm.fontBox.height() * s, 1e-9);
    // A pi font has no "d" or "p": its bounding box stands in.
    const Font dingbats = font("ZapfDingbats", 10);
    EXPECT_DOUBLE_EQ(dingbats.ascender(), dingbats.boundingBox().bottom());
    EXPECT_DOUBLE_EQ(dingbats.descender(), dingbats.boundingBox().top());
}

TEST(FontMetrics, KerningPairsComeFromTheMetricsFile)
{
    const Afm afm = readAfm(*findStandardFont(u"Helvetica"));
    const Font f = font("Helvetica", 12);
    // value() returns 0 for an absent pair, so the pair has to be present before the comparison
    // below means anything.
    ASSERT_TRUE(afm.kernOfPair.contains("A V"));
    EXPECT_DOUBLE_EQ(f.kerningForCodes('A', 'V'), afm.kernOfPair.value("A V") * 12 / 1000);
    // A negative value moves the second glyph closer to the first; this pins the sign as well as
    // the amount.
    EXPECT_LT(f.kerningForCodes('A', 'V'), 0);
    // Pairs go through the encoding as well: 39 is quoteright.
    if (afm.kernOfPair.contains("quoteright s"))
        EXPECT_DOUBLE_EQ(f.kerningForCodes(39, 's'), afm.kernOfPair.value("quoteright s") * 12 / 1000);
    // A pair the file does not list kerns by exactly zero, which is a normal answer and not an
    // error.
    EXPECT_EQ(f.kerningForCodes('H', 'H'), 0);
    EXPECT_EQ(font("Courier", 12).kerningForCodes('A', 'V'), 0); // its file has no pairs
    EXPECT_EQ(font("Symbol", 12).kerningForCodes('a', 'b'), 0);
}

TEST(FontMetrics, GlyphOutlineOfOIsTwoClosedCurvedSubpaths)
{
    const Afm afm = readAfm(*findStandardFont(u"Helvetica"));
    const Font f = font("Helvetica", 100);
    const GlyphOutline o = f.outlineOfCode('O');
    ASSERT_FALSE(o.empty());
    EXPECT_EQ(o.front().type, PathElement::Type::MoveTo);
    EXPECT_EQ(o.back().type, PathElement::Type::ClosePath);
    int moves = 0, closes = 0, curves = 0;
    for (const PathElement& e : o) {
        // Each comparison adds 0 or 1, so one pass counts the three element types.
        moves += e.type == PathElement::Type::MoveTo;
        closes += e.type == PathElement::Type::ClosePath;
        curves += e.type == PathElement::Type::CurveTo;
    }
    EXPECT_EQ(moves, 2); // the outer and the inner contour
    EXPECT_EQ(closes, 2);
    // A lower bound, since the exact number depends on how the face was drawn: at least four
    // curves for each of the two contours.
    EXPECT_GE(curves, 8);
    // In points, y up, where the metrics file's glyph box says.
    const QRectF bounds = painterPathOf(o).boundingRect();
    const QRectF expected = afm.boxOfName.value("O");
    // At size 100 one file unit is a tenth of a point, hence the division by 10. The tolerance of
    // 0.05 points is half a unit.
    EXPECT_NEAR(bounds.left(), expected.left() / 10, 0.05);
    EXPECT_NEAR(bounds.top(), expected.top() / 10, 0.05);
    EXPECT_NEAR(bounds.right(), expected.right() / 10, 0.05);
    EXPECT_NEAR(bounds.bottom(), expected.bottom() / 10, 0.05);

    // A string lays glyphs out like charpath: each at the current point.
    QPointF end;
    // Starting away from the origin shows that the start point is added to every glyph, and that
    // end reports where the next glyph would go.
    const GlyphOutline two = f.outlineOfString("O O", QPointF(5, 7), &end);
    EXPECT_EQ(two.size(), 2 * o.size()); // the space has no outline
    EXPECT_DOUBLE_EQ(end.x(), 5 + f.widthOfString("O O"));
    EXPECT_DOUBLE_EQ(end.y(), 7);
    // The second O starts after one O and one space, counted from (5, 7). Since the space adds no
    // elements, index o.size() in the string's outline is the first element of that second O.
    const QPointF shift(5 + f.widthOfString("O "), 7);
    EXPECT_NEAR(two[o.size()].points[0].x(), o[0].points[0].x() + shift.x(), 1e-9);
    EXPECT_NEAR(two[o.size()].points[0].y(), o[0].points[0].y() + shift.y(), 1e-9);

    EXPECT_TRUE(f.outlineOfCode(' ').empty());
    // Straight glyphs: lines only, and no line back to the start before the
    // closepath (closepath draws it).
    const GlyphOutline l = f.outlineOfCode('l');
    ASSERT_FALSE(l.empty());
    for (const PathElement& e : l)
        EXPECT_NE(e.type, PathElement::Type::CurveTo);
    // With at least three elements, the one before the closepath cannot be the opening moveto, so
    // the next check compares two different points.
    ASSERT_GE(l.size(), 3u);
    EXPECT_NE(l[l.size() - 2].points[0], l.front().points[0]);
}

TEST(FontMetrics, BadNamesAndSizesAreRefusedWithAReason)
{
    // Covers a family name, an unknown name, an empty one and a piece of PostScript code; each
    // must fail and also fill in the error text.
    for (const char* name : {"Times", "NoSuchFont", "", "(Helvetica) show"}) {
        QString error;
        EXPECT_FALSE(Font::fontWithNameSize(QString::fromLatin1(name), 12, &error).has_value()) << name;
        EXPECT_FALSE(error.isEmpty()) << name;
    }
    QString error;
    EXPECT_FALSE(Font::fontWithNameSize(u"Helvetica", std::nan(""), &error).has_value());
    EXPECT_FALSE(error.isEmpty());
    // The error pointer may be left out; the refusal then shows only in the empty optional.
    EXPECT_FALSE(Font::fontWithNameSize(u"Helvetica", INFINITY).has_value());

    // A default Font stands for no font: it can still be asked for anything below and answers with
    // zero or empty results. The font helper relies on this when creation fails.
    const Font none;
    EXPECT_FALSE(none.isValid());
    EXPECT_EQ(none.widthOfString("Hello"), 0);
    EXPECT_TRUE(none.outlineOfString("Hello").empty());
    EXPECT_EQ(none.standardFont(), nullptr);
    EXPECT_TRUE(none.fontName().isEmpty());

    // Fonts of one name share their face and compare by name and size.
    EXPECT_EQ(font("Times-Roman", 12), font("Times-Roman", 12));
    EXPECT_FALSE(font("Times-Roman", 12) == font("Times-Roman", 13));
    EXPECT_FALSE(font("Times-Roman", 12) == font("Times-Bold", 12));
    EXPECT_EQ(font("Times-Roman", 12).fontName(), QStringLiteral("Times-Roman"));
}

// The decisive check: our widths against what Ghostscript itself measures
// for the same strings. Ghostscript keeps advances in 1/256 of a device
// pixel and drops the rest, so it may fall short by up to that per glyph at
// its 72 dpi null device.
TEST(FontMetrics, WidthsAgreeWithGhostscript)
{
    const QString gs = QStandardPaths::findExecutable(QStringLiteral("gs"));
    ASSERT_FALSE(gs.isEmpty()) << "Ghostscript is not installed";
    struct Case {
        const char* font;
        double size;
        QByteArray text;
    } cases[] = {
        {"Helvetica", 12, "Hello"},
        {"Times-Roman", 12, "Hello"},
        {"Helvetica", 12, "AV don't `quote'"}, // show does not kern; 39 and 96 are the curly quotes
        {"Times-Italic", 9.5, "Caf\xe9 \xa9\xc1"},
        {"Symbol", 12, "abg\xa5"},
        {"ZapfDingbats", 12, "a1#\xa9"},
        {"Courier-Bold", 12, "\x01\x7f"}, // empty slots draw .notdef
    };
    QByteArray program;
    for (const Case& c : cases) {
        QByteArray literal;
        // Writes each byte as a three-digit octal escape, so quotes, parentheses and control bytes
        // need no special care: 'A' (65) becomes \101 and 0x01 becomes \001. The cast keeps bytes
        // above 0x7F positive where char is signed, so 0xE9 becomes \351.
        for (const char ch : c.text)
            literal += "\\" + QByteArray::number(static_cast<unsigned char>(ch), 8).rightJustified(3, '0');
        // stringwidth pushes an x and a y advance; pop drops y and == prints x on a line of its
        // own. Each case thus gives one line of output, in the order of the table.
        program += "/" + QByteArray(c.font) + " findfont " + QByteArray::number(c.size) + " scalefont setfont ("
            + literal + ") stringwidth pop ==\n";
    }
    QProcess process;
    // -q keeps the startup banner out of the output that is parsed below, and -dBATCH makes gs
    // exit instead of waiting for input. The arguments after -c are read as PostScript, so the
    // program comes last.
    process.start(gs, {QStringLiteral("-q"), QStringLiteral("-dSAFER"), QStringLiteral("-dNODISPLAY"),
                          QStringLiteral("-dBATCH"), QStringLiteral("-dNOPAUSE"), QStringLiteral("-c"),
                          QString::fromLatin1(program)});
    ASSERT_TRUE(process.waitForFinished(30000));
    const QList<QByteArray> lines = process.readAllStandardOutput().trimmed().split('\n');
    // lines[i] is matched with cases[i] by position, so the counts must agree before the loop
    // indexes them. On a mismatch, the message carries what gs wrote to its error stream.
    ASSERT_EQ(lines.size(), static_cast<qsizetype>(std::size(cases))) << process.readAllStandardError().data();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const double ours = font(c.font, c.size).widthOfString(c.text);
        const double theirs = lines[static_cast<qsizetype>(i)].trimmed().toDouble();
        // For "Hello" in Helvetica at 12 points, ours is 27.336 and 5 / 256 allows a shortfall of
        // about 0.0195.
        EXPECT_NEAR(theirs, ours, c.text.size() / 256.0 + 1e-6) << c.font << " " << c.text.data();
        // Dropped fractions can only make Ghostscript's result smaller, so a larger one points to
        // a wrong width even when it lies within the tolerance above.
        EXPECT_LE(theirs, ours + 1e-6) << c.font;
    }
}

TEST(PSEncodingTables, StandardEncodingIsNotAscii)
{
    EXPECT_STREQ(glyphNameForCode(PSEncoding::Standard, 39), "quoteright");
    EXPECT_STREQ(glyphNameForCode(PSEncoding::Standard, 96), "quoteleft");
    // The table function reports an empty slot as a null pointer, whereas Font::glyphNameForCode
    // answers ".notdef" for it.
    EXPECT_EQ(glyphNameForCode(PSEncoding::Standard, 0x80), nullptr);
    EXPECT_EQ(glyphNameForCode(PSEncoding::Standard, 10), nullptr);
    EXPECT_EQ(unicodeForCode(PSEncoding::Standard, 39), U'\u2019');
    EXPECT_EQ(unicodeForCode(PSEncoding::Standard, 96), U'\u2018');
    EXPECT_EQ(codeForUnicode(PSEncoding::Standard, U'\''), 0xA9);
    EXPECT_EQ(codeForUnicode(PSEncoding::Standard, U'`'), 0xC1);
    EXPECT_EQ(codeForUnicode(PSEncoding::Standard, U'\u2014'), 0xD0);
    // The no-break space shares the code of the plain space, so encoding is not one to one and
    // this character does not survive a round trip.
    EXPECT_EQ(codeForUnicode(PSEncoding::Standard, U'\u00A0'), 0x20);
    EXPECT_EQ(codeForUnicode(PSEncoding::Standard, U'\u00E9'), -1); // no accented letters
    // The ligature is a single code with its own glyph name. For a name without a slot the lookup
    // gives -1, as it does for characters.
    EXPECT_EQ(codeForGlyphName(PSEncoding::Standard, "fi"), 0xAE);
    EXPECT_EQ(codeForGlyphName(PSEncoding::Standard, "eacute"), -1);
}

TEST(PSEncodingTables, NextStepTextRoundTrips)
{
    // Every code that stands for a character comes back as itself.
    for (int code = 1; code < 256; ++code) {
        const auto c = static_cast<unsigned char>(code);
        // A result of 0 means that the code stands for no character. The loop starts at 1 because
        // code 0 stands for U+0000, which could not be told apart from that.
        const char32_t u = unicodeForCode(PSEncoding::NextStep, c);
        if (code >= 0xFE) {
            EXPECT_EQ(u, 0u) << code;
            continue;
        }
        // ASSERT, because the round trip below has no meaning without a character to encode.
        ASSERT_NE(u, 0u) << code;
        EXPECT_EQ(codeForUnicode(PSEncoding::NextStep, u), code) << code;
    }
    struct Case {
        char32_t unicode;
        int code;
    } cases[] = {
        {U'\'', 0x27}, {U'\n', 0x0A}, {U'\u00A0', 0x80}, {U'\u00E9', 0xDD}, {U'\u2014', 0xD0},
        {U'\u00C0', 0x81}, {U'\u00FF', 0xFD}, {U'\u2019', 0xA9}, {U'\uFB01', 0xAE}, {U'\u00AD', 0x2D},
    };
    // These fix the actual positions, which a round trip alone would not: two swapped codes would
    // still come back as themselves. U+00AD shows a character that shares a code, here that of the
    // hyphen.
    for (const Case& c : cases)
        EXPECT_EQ(codeForUnicode(PSEncoding::NextStep, c.unicode), c.code) << std::hex << static_cast<unsigned>(c.unicode);
    // A font re-encoded to it shows the accented glyphs the URW faces have.
    EXPECT_STREQ(glyphNameForCode(PSEncoding::NextStep, 0xDD), "eacute");
    // The character and glyph tables differ on purpose at these codes: the apostrophe is encoded
    // as 0x27, which draws quoteright, and U+2019 as 0xA9, which draws quotesingle. Deriving one
    // table from the other would break this.
    EXPECT_STREQ(glyphNameForCode(PSEncoding::NextStep, 0x27), "quoteright");
    EXPECT_STREQ(glyphNameForCode(PSEncoding::NextStep, 0xA9), "quotesingle");
    // A newline has a code, so text containing it can be encoded, but it has no glyph to draw.
    EXPECT_EQ(glyphNameForCode(PSEncoding::NextStep, 0x0A), nullptr);

    const QString text = QStringLiteral("Caf\u00e9 \u2014 \u00bd\n");
    const std::optional<QByteArray> bytes = encodeText(PSEncoding::NextStep, text);
    ASSERT_TRUE(bytes.has_value());
    // The accented e becomes 0xDD, the dash 0xD0 and the half 0xD3, one byte each; spaces and the
    // newline keep their ASCII values.
    EXPECT_EQ(*bytes, QByteArray("Caf\xdd \xd0 \xd3\n"));
    EXPECT_EQ(decodeText(PSEncoding::NextStep, *bytes), text);
    // 0xFE stands for no character, so decoding puts U+FFFD in its place and does not fail.
    EXPECT_EQ(decodeText(PSEncoding::NextStep, QByteArray("a\xfe", 2)), QStringLiteral("a\ufffd"));
    // The explicit length is needed: built from a plain C string, the array would end at the zero
    // byte and be empty.
    EXPECT_EQ(decodeText(PSEncoding::NextStep, QByteArray("\0", 1)), QString(QChar(0)));
}

TEST(PSEncodingTables, UnrepresentableTextIsRefusedOrSubstituted)
{
    // Outside the encoding, including a character beyond 16 bits and a lone
    // surrogate.
    for (const QString& text : {QStringLiteral("\u4e00"), QString::fromUcs4(U"a\U0001F600"),
             QString(QChar(0xD800)) + QLatin1Char('a')}) {
        // One character that does not fit refuses the whole text, even though the 'a' in two of
        // the samples could be encoded.
        EXPECT_FALSE(encodeText(PSEncoding::NextStep, text).has_value());
        EXPECT_FALSE(encodeText(PSEncoding::Standard, text).has_value());
    }
    EXPECT_EQ(encodeTextLossy(PSEncoding::NextStep, QString::fromUcs4(U"a\U0001F600b")), QByteArray("a?b"));
    EXPECT_EQ(encodeTextLossy(PSEncoding::Standard, u"\u00e9!", '_'), QByteArray("_!"));
    // Empty text succeeds with empty bytes; value() would throw if it were treated as a refusal.
    EXPECT_EQ(encodeText(PSEncoding::NextStep, u"").value(), QByteArray());
    EXPECT_EQ(decodeText(PSEncoding::Standard, "\x01"), QStringLiteral("\ufffd"));
}

TEST(PSEncodingTables, SymbolCarriesTheMathematicalAndGreekCharacters)
{
    EXPECT_EQ(codeForUnicode(PSEncoding::Symbol, U'\u03B1'), 97);
    // The Greek mu and the micro sign are separate characters that share one code in Symbol.
    EXPECT_EQ(codeForUnicode(PSEncoding::Symbol, U'\u03BC'), 0x6D);
    EXPECT_EQ(codeForUnicode(PSEncoding::Symbol, U'\u00B5'), 0x6D);
    EXPECT_EQ(codeForUnicode(PSEncoding::Symbol, U'\u2212'), 0x2D);
    EXPECT_EQ(codeForUnicode(PSEncoding::Symbol, U'\u0391'), 0x41);
    EXPECT_EQ(codeForUnicode(PSEncoding::Symbol, U'\u00E9'), -1);
    EXPECT_STREQ(glyphNameForCode(PSEncoding::Symbol, 97), "alpha");
    // Code 0x41 is Alpha, not the Latin A, so ASCII values cannot be assumed for letters in this
    // encoding.
    EXPECT_EQ(unicodeForCode(PSEncoding::Symbol, 0x41), U'\u0391');
    // Every character the platform's Symbol text encoding carries has a code.
    const char32_t ranges[][2] = {
        {0x20, 0x21}, {0x23, 0x23}, {0x25, 0x26}, {0x28, 0x3F}, {0x5B, 0x5B}, {0x5D, 0x5D}, {0x5F, 0x5F},
        {0x7B, 0x7D}, {0xAC, 0xAC}, {0xB0, 0xB1}, {0xB7, 0xB7}, {0xD7, 0xD7}, {0xF7, 0xF7}, {0x192, 0x192},
        {0x391, 0x3A1}, {0x3A3, 0x3A9}, {0x3B1, 0x3C9}, {0x3D1, 0x3D2}, {0x3D5, 0x3D6}, {0x2032, 0x2033},
        {0x203E, 0x203E}, {0x2044, 0x2044}, {0x2111, 0x2111}, {0x2118, 0x2118}, {0x211C, 0x211C},
        {0x2135, 0x2135}, {0x2190, 0x2194}, {0x21B5, 0x21B5}, {0x21D0, 0x21D4}, {0x2200, 0x2200},
        {0x2202, 0x2203}, {0x2205, 0x2205}, {0x2207, 0x220B}, {0x220D, 0x220D}, {0x220F, 0x220F},
        {0x2211, 0x2212}, {0x2219, 0x221A}, {0x221D, 0x221E}, {0x2220, 0x2220}, {0x2223, 0x2223},
        {0x2227, 0x222B}, {0x2234, 0x2234}, {0x223C, 0x223C}, {0x2245, 0x2245}, {0x2248, 0x2248},
        {0x2260, 0x2261}, {0x2264, 0x2265}, {0x2282, 0x2284}, {0x2286, 0x2287}, {0x2295, 0x2295},
        {0x2297, 0x2297}, {0x22A5, 0x22A5}, {0x22C0, 0x22C5}, {0x22EF, 0x22EF}, {0x2320, 0x2321},
        {0x2329, 0x232A}, {0x240D, 0x240D}, {0x2500, 0x2500}, {0x2502, 0x2502}, {0x2660, 0x2660},
        {0x2663, 0x2663}, {0x2665, 0x2666},
    };
    int count = 0;
    for (const auto& range : ranges) {
        // Both ends of a range are included, so {0x28, 0x3F} contributes 24 characters. Any code
        // from 0 up passes, as -1 is the answer for a missing character.
        for (char32_t u = range[0]; u <= range[1]; ++u, ++count)
            EXPECT_GE(codeForUnicode(PSEncoding::Symbol, u), 0) << std::hex << static_cast<unsigned>(u);
    }
    // Guards the list itself: a range dropped or mistyped in an edit would otherwise just test
    // fewer characters without notice.
    EXPECT_EQ(count, 172);
}

} // namespace
} // namespace moldra
