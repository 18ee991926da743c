/*
 * Pins down the text stringWithFormat produces for printf-style conversions and for %@, which
 * takes text, numbers and objects alike. Most tests build a table of labelled results and pass it
 * to check, which compares each with its expected text. The last two compare directly: one passes
 * text full of conversions as an argument, the other changes process-wide locales and puts them
 * back before it compares.
 */
#include "platform/format.h"

#include "platform/object.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <clocale>
#include <memory>
#include <string>

namespace moldra {
namespace {

// The result is computed while the table is built, so every formatting call in a table has
// finished before its first comparison.
struct Case {
    const char* what;
    QString got;
    QString expected;
};

// The expectation is non-fatal, so one wrong row does not hide the rows after it; the label tells
// which one failed.
void check(std::initializer_list<Case> cases)
{
    for (const Case& c : cases)
        EXPECT_EQ(c.got.toStdString(), c.expected.toStdString()) << c.what;
}

class Widgetish : public Object {
    MOLDRA_OBJECT(Widgetish)
};
MOLDRA_DEFINE_CLASS(Widgetish, Object, 0)

struct Described {
    // No base class is needed: having this method is enough for %@ to print its result.
    QString description() const { return QStringLiteral("<described>"); }
};

TEST(StringWithFormat, TextConversions)
{
    const char* cstr = "Degrees";
    std::string stdstr = "std";
    // The closing bar makes trailing spaces visible: %-10s turns ab into ab, eight spaces and the
    // bar. Each %% pair gives one percent sign, so the four in the last row give two.
    check({
        {"%@ QString", stringWithFormat("%@_%d.%@", QString("Untitled"), 1, QString("moldra")), "Untitled_1.moldra"},
        {"%@ literal", stringWithFormat("Undo %@", "Move"), "Undo Move"},
        {"%s const char*", stringWithFormat("%s %s", cstr, QString("x")), "Degrees x"},
        {"%s std::string", stringWithFormat("[%s]", stdstr), "[std]"},
        {"%s utf-8", stringWithFormat("%s", "Größe"), QString::fromUtf8("Größe")},
        {"%-10s", stringWithFormat("%-10s|", "ab"), "ab        |"},
        {"%10s", stringWithFormat("%10s|", "ab"), "        ab|"},
        {"%.3s", stringWithFormat("%.3s", "abcdef"), "abc"},
        {"%@ number", stringWithFormat("%@ %@ %@", 42, 2.5, 7u), "42 2.5 7"},
        {"%@ null", stringWithFormat("%@", static_cast<const char*>(nullptr)), "(null)"},
        {"%@ char", stringWithFormat("%@", 'A'), "A"},
        {"%%", stringWithFormat("%d%%", 75), "75%"},
        {"%%%%", stringWithFormat("%%%%EndSetup"), "%%EndSetup"},
    });
}

TEST(StringWithFormat, ObjectsPrintTheirDescriptionOrClassName)
{
    auto w = std::make_shared<Widgetish>();
    Described d;
    // The null is cast so that it arrives as a typed object pointer, which has to print (null)
    // without being asked for its class name.
    check({
        {"shared_ptr object", stringWithFormat("<%@>", w), "<Widgetish>"},
        {"raw object", stringWithFormat("<%@>", w.get()), "<Widgetish>"},
        {"null object", stringWithFormat("<%@>", static_cast<Widgetish*>(nullptr)), "<(null)>"},
        {"description()", stringWithFormat("%@", d), "<described>"},
        {"description() via pointer", stringWithFormat("%@", &d), "<described>"},
    });
}

TEST(StringWithFormat, IntegerConversions)
{
    // A plain %d keeps a 64-bit argument whole, and prints ~0ULL as a positive number instead of
    // -1. In hexadecimal the length modifier decides how much of a negative int shows: -1 gives
    // eight digits with %x, four with %hx and sixteen with %lx. A negative star width means left
    // alignment, so -4 with 7 gives 7 and three spaces.
    check({
        {"%d", stringWithFormat("%d", -17), "-17"},
        {"%i", stringWithFormat("%i", 5), "5"},
        {"%02d", stringWithFormat("%02d:%02d", 7, 45), "07:45"},
        {"%5d", stringWithFormat("[%5d]", 42), "[   42]"},
        {"%-5d", stringWithFormat("[%-5d]", 42), "[42   ]"},
        {"%+d", stringWithFormat("%+d %+d", 3, -3), "+3 -3"},
        {"% d", stringWithFormat("% d", 3), " 3"},
        {"%1d", stringWithFormat("V%1d", 3), "V3"},
        {"%ld 64-bit", stringWithFormat("%ld", qint64(1) << 40), "1099511627776"},
        {"%d 64-bit value keeps its size", stringWithFormat("%d", qint64(5000000000)), "5000000000"},
        {"%u", stringWithFormat("%u", 4000000000u), "4000000000"},
        {"%u negative int", stringWithFormat("%u", -1), "4294967295"},
        {"%x", stringWithFormat("%x", 255), "ff"},
        {"%X", stringWithFormat("%X", 255), "FF"},
        {"%#x", stringWithFormat("%#x", 255), "0xff"},
        {"%x negative", stringWithFormat("%x", -1), "ffffffff"},
        {"%hx negative", stringWithFormat("%hx", -1), "ffff"},
        {"%lx negative", stringWithFormat("%lx", -1), "ffffffffffffffff"},
        {"0x%06lx", stringWithFormat("0x%06lx", 0x1a2bUL), "0x001a2b"},
        {"#%02X%02X%02X", stringWithFormat("#%02X%02X%02X", 255, 0, 16), "#FF0010"},
        {"%o", stringWithFormat("%o", 8), "10"},
        {"%c int", stringWithFormat("%c%c", 65, 'b'), "Ab"},
        {"%c unicode", stringWithFormat("%c", 0x2026), QString(QChar(0x2026))},
        {"bool", stringWithFormat("%d %d", true, false), "1 0"},
        {"double to %d truncates", stringWithFormat("%d", 3.9), "3"},
        {"huge unsigned as %d", stringWithFormat("%d", ~0ULL), "18446744073709551615"},
        {"*", stringWithFormat("[%*d]", 4, 7), "[   7]"},
        {"-*", stringWithFormat("[%*d]", -4, 7), "[7   ]"},
    });
}

TEST(StringWithFormat, FloatingConversions)
{
    // 2.25 and 1.25 are exact in binary, so rounding to one decimal is a true tie and goes to the
    // even digit: 2.2 and 1.2. Zero padding goes between sign and digits, so -3.5 in %08.2f fills
    // its eight places as -0003.50.
    check({
        {"%+3.0f", stringWithFormat("%+3.0f %s", 45.0, "Degrees"), "+45 Degrees"},
        {"%+3.0f small", stringWithFormat("%+3.0f", 5.0), " +5"},
        {"%1.1f", stringWithFormat("rev:%1.1f", 2.25), "rev:2.2"},
        {"%f", stringWithFormat("%f", 0.5), "0.500000"},
        {"%.2f", stringWithFormat("%.2f", 3.14159), "3.14"},
        {"%8.3f", stringWithFormat("[%8.3f]", -1.5), "[  -1.500]"},
        {"%-8.1f", stringWithFormat("[%-8.1f]", 1.25), "[1.2     ]"},
        {"%08.2f", stringWithFormat("%08.2f", -3.5), "-0003.50"},
        {"%e", stringWithFormat("%e", 12345.678), "1.234568e+04"},
        {"%E", stringWithFormat("%.2E", 0.00012), "1.20E-04"},
        {"%g", stringWithFormat("%g %g", 0.0001, 1e20), "0.0001 1e+20"},
        {"%G", stringWithFormat("%G", 1e-10), "1E-10"},
        {"%#.0f", stringWithFormat("%#.0f", 3.0), "3."},
        {"float", stringWithFormat("%.1f", 2.5f), "2.5"},
        {"int to %f", stringWithFormat("%.1f", 2), "2.0"},
        {"inf", stringWithFormat("%f", std::numeric_limits<double>::infinity()), "inf"},
    });
}

TEST(StringWithFormat, MismatchesNeverCrash)
{
    // A conversion without a fitting argument prints nothing, and the text around it stays. An
    // unknown one is copied through and uses up no argument: the 3 still reaches the %d after %y.
    check({
        {"missing argument", stringWithFormat("a%@b%dc"), "abc"},
        {"missing second", stringWithFormat("%d and %@", 1), "1 and "},
        {"surplus", stringWithFormat("%d", 1, 2, 3), "1"},
        {"text for number", stringWithFormat("[%d][%f][%x][%c]", "t", "t", "t", "t"), "[][][][]"},
        {"unknown conversion", stringWithFormat("%y %d", 3), "%y 3"},
        {"trailing percent", stringWithFormat("100%"), "100%"},
        {"trailing spec", stringWithFormat("x%5.2"), "x%5.2"},
        {"huge width clamped", stringWithFormat("%99999999999d", 1).size() <= 4096 ? QString("ok") : QString("big"), "ok"},
        {"missing star", stringWithFormat("[%*d]"), "[]"},
    });
}

TEST(StringWithFormat, UserTextAsArgumentIsNeverInterpreted)
{
    // These conversions would ask for arguments of their own if inserted text were scanned again.
    QString userText = "100% %@ %s %d";
    EXPECT_EQ(stringWithFormat("%@", userText), userText);
    EXPECT_EQ(stringWithFormat("Really delete Layer '%@'?", userText), "Really delete Layer '100% %@ %s %d'?");
}

TEST(StringWithFormat, NumbersIgnoreTheProcessLocale)
{
    QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The name is copied because later setlocale calls may overwrite the returned string. If none
    // of the locales below is installed, LC_NUMERIC stays as it was and just the Qt default is
    // exercised.
    std::string oldNumeric = std::setlocale(LC_NUMERIC, nullptr);
    // Any installed locale with a decimal comma will do; none may exist.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE"})
        if (std::setlocale(LC_NUMERIC, name))
            break;
    QString got = stringWithFormat("%1.1f %g %@ %e", 2.5, 0.25, 1.5, 1000.0);
    // Both settings are process-wide, so they are restored before they can reach other tests.
    std::setlocale(LC_NUMERIC, oldNumeric.c_str());
    QLocale::setDefault(previous);
    EXPECT_EQ(got, "2.5 0.25 1.5 1.000000e+03");
}

} // namespace
} // namespace moldra
