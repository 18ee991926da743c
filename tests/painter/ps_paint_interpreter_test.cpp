#include "painter/ps_paint_glyphs.h"
#include "painter/ps_paint_interpreter.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace moldra {
namespace {

// A procedure set of the shapes the tests need, in the form the program's
// own is written: procedures, aliases, and what the painter passes over.
constexpr char kProcedures[] = "/acsRect {moveto dup 0 exch rlineto exch 0 rlineto 0 exch neg rlineto closepath} def\n"
                               "/box {/h exch def /w exch def moveto w 0 rlineto 0 h rlineto w neg 0 rlineto closepath} def\n"
                               "/deep {deep} def\n"
                               "/running {{1} exec} def\n"
                               "/scratch 28 dict def scratch begin /inner {1 pop} def end\n"
                               "/f /fill load def\n";

QImage painted(const PSPaintList& marks)
{
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    marks.paint(painter);
    return image;
}

// User space: origin at the lower-left corner of a 40 x 40 picture, y up.
const QTransform kDevice(1, 0, 0, -1, 0, 40);

TEST(PSPaintInterpreter, RunsTheProceduresOfItsSetWithItsOwnVocabulary)
{
    const PSPaintProcedures procedures = PSPaintProcedures::fromText(kProcedures);
    EXPECT_NE(procedures.body("acsRect"), nullptr);
    EXPECT_NE(procedures.body("inner"), nullptr);
    ASSERT_NE(procedures.body("f"), nullptr);
    EXPECT_EQ(*procedures.body("f"), std::vector<QByteArray> { "fill" });

    PSPaintInterpreter interpreter(kDevice, &procedures);
    ASSERT_TRUE(interpreter.run("0 setgray 10 20 5 5 acsRect f 1 0 0 setrgbcolor 25 5 10 10 box f"))
        << interpreter.failedToken().constData();
    const QImage image = painted(interpreter.marks());
    EXPECT_EQ(image.pixel(12, 40 - 7), qRgb(0, 0, 0)); // x 5 to 15, y 5 to 25
    EXPECT_EQ(image.pixel(30, 40 - 10), qRgb(255, 0, 0)); // x 25 to 35, y 5 to 15
    EXPECT_EQ(image.pixel(2, 2), qRgb(255, 255, 255));

    // A procedure that uses what the vocabulary lacks stops at that token.
    interpreter.restart();
    EXPECT_FALSE(interpreter.run("running"));
    EXPECT_EQ(interpreter.failedToken(), "exec");
}

// The control flow, dictionaries and path walking the procedure set's text
// along a path is written with: each case leaves as many marks as it says.
TEST(PSPaintInterpreter, RunsControlFlowDictionariesAndPathWalks)
{
    const struct {
        const char* what;
        const char* text;
        std::size_t marks;
    } cases[] = {
        { "a loop left by exit inside if",
            "/n 0 def {n 3 ge {exit} if n 10 mul 0 5 5 rectfill /n n 1 add def} loop", 3 },
        { "ifelse, comparisons and arithmetic",
            "2 sqrt 1.4142 gt {1 1 5 5 rectfill} {pop} ifelse 1 0 atan 90 eq {1 1 5 5 rectfill} if"
            " (ab) (ab) ne {1 1 5 5 rectfill} if /a /a eq true ne {1 1 5 5 rectfill} if"
            " 1 0 eq 2 2 eq and not true or {1 1 5 5 rectfill} if", 3 },
        { "a dictionary's definitions last until its end",
            "/x 1 def 2 dict begin /x 3 def x 3 eq {1 1 5 5 rectfill} if end x 1 eq {1 1 5 5 rectfill} if", 2 },
        { "a procedure defined under a name runs",
            "/sq {1 1 5 5 rectfill} bind def sq sq", 2 },
        { "strings measured and cut",
            "(abcd) dup length 4 eq {1 2 getinterval (bc) eq {1 1 5 5 rectfill} if} if", 1 },
        { "transform and itransform undo each other",
            "2 3 scale 3 4 transform itransform 4 eq {3 eq {1 1 5 5 rectfill} if} {pop} ifelse", 1 },
        { "pathforall walks the flattened path in user space",
            "2 2 scale newpath 5 5 moveto 15 5 lineto 15 15 5 15 5 5 curveto closepath flattenpath"
            " {1 1 rectfill} {pop pop} {pop pop pop pop pop pop} {0 0 1 1 rectfill} pathforall", 2 },
        { "pathforall left by exit", "newpath 0 0 moveto 9 0 lineto 9 9 lineto"
            " {pop pop} {1 1 rectfill exit} {} {} pathforall", 1 },
        { "currentpoint in user space", "2 2 scale 3 4 moveto currentpoint 4 eq exch 3 eq"
            " {{1 1 5 5 rectfill} if} {pop} ifelse", 1 },
    };
    for (const auto& c : cases) {
        PSPaintInterpreter interpreter(kDevice);
        EXPECT_TRUE(interpreter.run(c.text)) << c.what << ": " << interpreter.failedToken().constData() << " "
                        << interpreter.failureReason().constData();
        EXPECT_EQ(interpreter.marks().size(), c.marks) << c.what;
    }
    // exit outside a loop, end without begin and a procedure calling
    // itself are refused.
    for (const char* text : { "exit", "end", "/r {r} def r" }) {
        PSPaintInterpreter interpreter(kDevice);
        EXPECT_FALSE(interpreter.run(text)) << text;
    }
}

// Numbers in every form the program writes: each read to the same double
// as its reference, written in a form read another way (an exponent is
// read by the library's conversion, a short decimal digit by digit), at a
// text's end and before a delimiter as well as before a space, and inside
// a procedure. Tokens that only look like numbers are refused as unknown
// names, as before.
TEST(PSPaintInterpreter, ReadsNumbersAsTheyAreWrittenAndRefusesWhatIsNone)
{
    const struct {
        const char* number;
        const char* reference;
    } same[] = {
        { "0.67980534", "67980534e-8" },
        { "-165.62833", "-16562833e-5" },
        { "12", "1.2e1" },
        { ".5", "5e-1" },
        { "-.25", "-25e-2" },
        { "5.", "5e0" },
        { "123456789012345", "1.23456789012345e14" },
        { "0.1234567890123456", "1234567890123456e-16" },
        { "10000000000000000000000", "1e22" },
        { "1e-05", "0.00001" },
        { "3.4028235e+38", "34028235e31" },
        { "1E2", "100" },
        { "+5", "5" },
        { "+.5e1", "5" },
    };
    for (const auto& c : same) {
        for (const QByteArray& text : {
                 QByteArray(c.number) + " " + c.reference + " eq {} {different} ifelse",
                 QByteArray(c.reference) + " " + c.number + "/x exch def x eq {} {different} ifelse",
                 "/p {" + QByteArray(c.number) + "} def p " + c.reference + " eq {} {different} ifelse" }) {
            PSPaintInterpreter interpreter(kDevice);
            EXPECT_TRUE(interpreter.run(text)) << text.constData() << ": " << interpreter.failedToken().constData();
        }
        // Read at the very end of one text, compared in the next.
        PSPaintInterpreter interpreter(kDevice);
        EXPECT_TRUE(interpreter.run(c.number));
        EXPECT_TRUE(interpreter.run(QByteArray(c.reference) + " eq {} {different} ifelse")) << c.number;
    }

    for (const char* none : { "1.2.3", "+-1", "--1", "-", ".", "1e", "1-2", "0.5x", "16#FF", "1e400", "12345678901234567.x" }) {
        PSPaintInterpreter interpreter(kDevice);
        EXPECT_FALSE(interpreter.run(QByteArray("1 ") + none + " 2"));
        EXPECT_EQ(interpreter.failedToken(), QByteArray(none));
        EXPECT_EQ(interpreter.failureReason(), "undefined") << none;
    }
}

// A procedure in braces runs only as a user path: setbbox, then path
// operators on numbers, filled or stroked without touching the current
// path.
TEST(PSPaintInterpreter, PaintsUserPathsAndNoOtherProcedure)
{
    PSPaintInterpreter interpreter(kDevice);
    ASSERT_TRUE(interpreter.run("40 40 moveto 1 0 0 setrgbcolor"
                                " {4 4 21 21 setbbox 5 5 moveto 15 0 rlineto 20 20 lineto closepath} ufill"
                                " 0 0 1 setrgbcolor {0 0 40 40 setbbox 10 30 moveto 20 0 rlineto} ustroke"
                                " 0 setgray 40 20 lineto 25 40 lineto closepath fill"))
        << interpreter.failedToken().constData() << ' ' << interpreter.failureReason().constData();
    const QImage image = painted(interpreter.marks());
    EXPECT_EQ(image.pixel(16, 40 - 8), qRgb(255, 0, 0)); // inside the filled triangle
    EXPECT_EQ(image.pixel(20, 40 - 30), qRgb(0, 0, 255)); // on the stroked line
    // The path before the user paths was kept: its triangle is filled.
    EXPECT_EQ(image.pixel(37, 40 - 35), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(30, 40 - 10), qRgb(255, 255, 255));

    const struct {
        const char* what;
        const char* text;
        const char* token;
        const char* reason;
    } refused[] = {
        { "a procedure run by exec", "{0 0 10 10 rectfill} exec", "exec", "undefined" },
        { "a user path without its box", "{0 0 moveto 10 10 lineto} ufill", "ufill", "typecheck" },
        { "a user path leaving its box", "{0 0 5 5 setbbox 0 0 moveto 10 10 lineto} ustroke", "ustroke", "rangecheck" },
        { "a painting operator in a user path", "{0 0 9 9 setbbox 0 0 moveto 1 1 lineto fill} ufill", "fill",
            "typecheck" },
        { "no user path at all", "5 ueofill", "ueofill", "typecheck" },
    };
    for (const auto& c : refused) {
        interpreter.restart();
        interpreter.takeMarks();
        EXPECT_FALSE(interpreter.run(c.text)) << c.what;
        EXPECT_EQ(interpreter.failedToken(), QByteArray(c.token)) << c.what;
        EXPECT_EQ(interpreter.failureReason(), QByteArray(c.reason)) << c.what;
        EXPECT_TRUE(interpreter.marks().isEmpty()) << c.what;
    }
}

TEST(PSPaintInterpreter, DrawsTextGlyphByGlyphInTheStandardFonts)
{
    PSPaintInterpreter interpreter(kDevice);
    ASSERT_TRUE(interpreter.run("0 setgray /Helvetica findfont 30 scalefont setfont 2 8 moveto (I) show"))
        << interpreter.failedToken().constData();
    const QImage image = painted(interpreter.marks());
    // Helvetica's I stands about 3 to 7 units right of its origin, 0 to 21 up.
    EXPECT_EQ(qGray(image.pixel(6, 40 - 15)), 0);
    EXPECT_EQ(qGray(image.pixel(20, 40 - 15)), 255);

    // xshow places each glyph where its displacement says; selectfont and
    // makefont with a shear are known too.
    interpreter.restart();
    EXPECT_TRUE(interpreter.run("/Times-Roman 12 selectfont currentfont [1 0 0.3 1 0 0] makefont setfont"
                                " 0 0 moveto (ab) [20 20] xshow"));
    // A font that is none of the standard ones is the server's to find.
    interpreter.restart();
    EXPECT_FALSE(interpreter.run("/NoSuchFont findfont"));
    EXPECT_EQ(interpreter.failureReason(), "invalidfont");
}

// The other ways the program writes glyphs: one glyph by its name (letters
// outside the font's encoding), the glyphs' outlines as a path to fill or
// stroke, and a string's advance.
TEST(PSPaintInterpreter, DrawsGlyphsByNameAndAsPathsAndMeasuresThem)
{
    const auto image = [](const QByteArray& text, QByteArray* failed = nullptr) {
        PSPaintInterpreter interpreter(kDevice);
        const bool ok = interpreter.run("0 setgray /Helvetica findfont 30 scalefont setfont " + text);
        if (failed)
            *failed = ok ? QByteArray() : interpreter.failedToken() + " " + interpreter.failureReason();
        return painted(interpreter.marks());
    };
    const auto ink = [](const QImage& picture, int top, int bottom) {
        qint64 sum = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < picture.width(); ++x)
                sum += 255 - qGray(picture.pixel(x, y));
        return sum;
    };
    QByteArray failed;
    // eacute is the e with an accent above it: ink above the e's x-height.
    const QImage accented = image("4 8 moveto /eacute glyphshow", &failed);
    ASSERT_TRUE(failed.isEmpty()) << failed.constData();
    const QImage plain = image("4 8 moveto (e) show");
    EXPECT_EQ(ink(accented, 40 - 8 - 16, 40), ink(plain, 40 - 8 - 16, 40)) << "the e is the same";
    EXPECT_GT(ink(accented, 0, 40 - 8 - 18), 8 * 255) << "an accent above it";
    EXPECT_EQ(ink(plain, 0, 40 - 8 - 18), 0);
    // A name the font lacks draws its .notdef glyph (nothing), as the
    // server draws it.
    EXPECT_EQ(ink(image("4 8 moveto /nosuchglyph glyphshow", &failed), 0, 40), 0);
    EXPECT_TRUE(failed.isEmpty()) << failed.constData();

    // charpath, filled, covers what show covers; stroked, the outline's
    // edges and not the stem's middle.
    const QImage shown = image("2 8 moveto (Il) show");
    EXPECT_EQ(image("2 8 moveto (Il) true charpath fill", &failed), shown) << failed.constData();
    const QImage outlined = image("1 setlinewidth 2 8 moveto (I) false charpath stroke", &failed);
    ASSERT_TRUE(failed.isEmpty()) << failed.constData();
    // The I's stem runs from about 3 to 6 right of its origin.
    EXPECT_EQ(qGray(outlined.pixel(5, 40 - 15)), 0);
    EXPECT_EQ(qGray(outlined.pixel(6, 40 - 15)), 255);
    EXPECT_EQ(qGray(outlined.pixel(7, 40 - 15)), 0);
    // charpath moves the current point on as show does.
    EXPECT_EQ(image("2 8 moveto (I) true charpath 0 0 rmoveto (l) true charpath fill"), shown);

    // stringwidth is the advance in user space: Helvetica's I is 0.278 of
    // the size, turned with the font matrix.
    PSPaintInterpreter measure(kDevice);
    ASSERT_TRUE(measure.run("/Helvetica findfont [0 30 -30 0 0 0] makefont setfont (II) stringwidth"
                            " 0 0 moveto 1 0 rlineto rlineto stroke"));
    const QRectF box = measure.marks().marks().front().shape().controlPointRect();
    EXPECT_NEAR(box.width(), 1, 1e-9);
    EXPECT_NEAR(box.height(), 2 * 0.278 * 30, 0.01);
    // An operand of the wrong kind is refused.
    PSPaintInterpreter wrong(kDevice);
    EXPECT_FALSE(wrong.run("/Helvetica 12 selectfont 0 0 moveto (I) 1 charpath"));
}

// A standard font re-encoded as the program writes it for letters outside
// the font's encoding: the new font, found by its key, draws the names it
// was given at their codes (in show, charpath and stringwidth alike) and
// the font's own glyphs at every other code.
TEST(PSPaintInterpreter, DefinesReencodedFontsAndDrawsTheirNamedGlyphs)
{
    const QByteArray reencode = "/Times-Roman-X /Times-Roman findfont dup length dict begin"
                                " { 1 index /FID ne { def } { pop pop } ifelse } forall"
                                " /Encoding Encoding 256 array copy def Encoding 1 /eacute put Encoding 65 /Lslash put"
                                " currentdict end definefont pop ";
    const auto image = [&](const QByteArray& text, QByteArray* failed = nullptr) {
        PSPaintInterpreter interpreter(kDevice);
        const bool ok = interpreter.run("0 setgray " + reencode + text);
        if (failed)
            *failed = ok ? QByteArray() : interpreter.failedToken() + " " + interpreter.failureReason();
        return painted(interpreter.marks());
    };
    QByteArray failed;
    const QImage reencoded = image("/Times-Roman-X 24 selectfont 2 8 moveto (\\001Ab) show", &failed);
    ASSERT_TRUE(failed.isEmpty()) << failed.constData();
    EXPECT_EQ(reencoded, image("/Times-Roman 24 selectfont 2 8 moveto /eacute glyphshow /Lslash glyphshow (b) show"));
    EXPECT_NE(reencoded, image("/Times-Roman 24 selectfont 2 8 moveto (eAb) show"));
    // The same glyphs as a path, and the same advance: eacute and Lslash
    // are 0.444 and 0.611 of the size.
    EXPECT_EQ(image("/Times-Roman-X findfont 24 scalefont setfont 2 8 moveto (\\001Ab) true charpath fill", &failed),
        reencoded)
        << failed.constData();
    PSPaintInterpreter widths(kDevice);
    ASSERT_TRUE(widths.run(reencode + "/Times-Roman-X 10 selectfont (\\001A) stringwidth pop 0 0 moveto 0 rlineto"
                                      " 0 1 rlineto closepath fill"))
        << widths.failedToken().constData();
    EXPECT_NEAR(widths.marks().marks().front().shape().controlPointRect().width(), 4.44 + 6.11, 0.01);

    // What is not a font this way is refused, nothing drawn.
    const struct {
        const char* what;
        QByteArray text;
        const char* reason;
    } refused[] = {
        { "an encoding left with nulls", "/F /Times-Roman findfont dup length dict begin"
            " { 1 index /FID ne { def } { pop pop } ifelse } forall /Encoding 256 array def currentdict end"
            " definefont", "invalidfont" },
        { "a dictionary with an entry no font of the painter has",
            "/F /Times-Roman findfont dup length dict begin { 1 index /FID ne { def } { pop pop } ifelse } forall"
            " /PaintType 2 def currentdict end definefont", "invalidfont" },
        { "a dictionary without glyphs", "/F 3 dict begin /FontType 1 def currentdict end definefont",
            "invalidfont" },
        { "putting into the font's own encoding", "/Times-Roman findfont { exch /Encoding eq { 1 /eacute put } { pop } ifelse }"
            " forall", "invalidaccess" },
        { "an array copied into a shorter one", "/Times-Roman findfont { exch /Encoding eq { 10 array copy } { pop } ifelse }"
            " forall", "rangecheck" },
        { "the outermost definitions handed on", "currentdict", "undefined" },
    };
    for (const auto& c : refused) {
        PSPaintInterpreter interpreter(kDevice);
        EXPECT_FALSE(interpreter.run(c.text + " 0 0 moveto /F 10 selectfont (a) show")) << c.what;
        EXPECT_EQ(interpreter.failureReason(), QByteArray(c.reason))
            << c.what << ": " << interpreter.failedToken().constData();
        EXPECT_TRUE(interpreter.marks().isEmpty()) << c.what;
    }
}

// The server keeps distances on the device on its fixed point, a 256th of
// a pixel: stringwidth and show's advance are measured so, and flattenpath
// cuts a curve as the server strokes one, its chords' ends on that point.
// Text along a path takes its letters' places and angles from all three.
// The figures expected are the server's own, read back from it.
TEST(PSPaintInterpreter, MeasuresAdvancesAndFlattensCurvesOnTheServersFixedPoint)
{
    // The places of the unit squares the text fills, in 256ths of a device
    // pixel (their lower-left corners).
    const auto squares = [](double height, const QByteArray& text) {
        PSPaintInterpreter interpreter(QTransform(1, 0, 0, -1, 0, height));
        EXPECT_TRUE(interpreter.run(text)) << text.constData() << ": " << interpreter.failedToken().constData();
        std::vector<QPoint> points;
        for (const PSPaintMark& mark : interpreter.marks().marks()) {
            const QRectF box = mark.shape().controlPointRect();
            if (box.size() == QSizeF(1, 1))
                points.push_back((box.bottomLeft() * 256).toPoint());
        }
        return points;
    };
    const struct {
        const char* what;
        double height;
        QByteArray text;
        std::vector<QPoint> expected;
    } cases[] = {
        // 12.996 and 16.002 points, measured by the server as 3326 and
        // 4096 256ths.
        { "stringwidth", 100,
            "/Helvetica-Bold 18 selectfont (H) stringwidth pop 0 1 1 rectfill (m) stringwidth pop 0 1 1 rectfill",
            { { 3326, 25600 }, { 4096, 25600 } } },
        // At 125 % Courier's a is 13.5 pixels wide, whole on the fixed
        // point (3456 256ths, two of them 6912), though a hair short of it
        // as the font and the scale multiply out.
        { "a width on the fixed point", 100,
            "1.25 1.25 scale /Courier 18 selectfont (a) stringwidth pop 0 0.8 0.8 rectfill"
            " 8 16 moveto (aa) show currentpoint 0.8 0.8 rectfill",
            { { 3456, 25600 }, { 9472, 20480 } } },
        // At scales not whole in binary a width whole on the fixed point
        // in double precision is cut or kept as the server's single
        // precision has it: Helvetica's s at 10 points is 4.5 pixels at
        // 90 % (1152 256ths, 1151 cut in double precision), Times-Roman's
        // b 10.5 pixels at 210 %, 2687 256ths on the server.
        { "widths at scales not whole in binary", 100,
            "gsave 0.9 0.9 scale /Helvetica 10 selectfont (s) stringwidth pop 0 1 0.9 div dup rectfill grestore"
            " 2.1 2.1 scale /Times-Roman 10 selectfont (b) stringwidth pop 0 1 2.1 div dup rectfill",
            { { 1152, 25600 }, { 2687, 25600 } } },
        // Turned 30 degrees, the H moves 2881.25 and -1663.49 256ths, the
        // a 2218.80 and -1281.02: the server moves 2881, -1663 and 2218,
        // -1281.
        { "show's advance", 100,
            "/Helvetica-Bold 18 selectfont 10 20 moveto gsave 30 rotate (H) show currentpoint transform grestore"
            " itransform 1 1 rectfill 10 20 moveto gsave 30 rotate (Ha) show currentpoint transform grestore"
            " itransform 1 1 rectfill",
            { { 5441, 18817 }, { 7659, 17536 } } },
        // xshow's displacements are cut as advances are: turned 2 degrees,
        // 7.33 and 9.17 points move 1875.26, -65.48 and 2346.16, -81.93
        // 256ths (-147.42 in all; the server moves -146); turned 250, 6.1
        // and 8.45 points end at -1273.96, 3500.17 (the server: -1273, 3499).
        { "xshow's displacements", 100,
            "/Times-Italic 18 selectfont 10 20 moveto gsave 2 rotate (Ha) [7.33 9.17] xshow currentpoint transform"
            " grestore itransform 1 1 rectfill 10 20 moveto gsave 250 rotate (Ha) [6.1 8.45] xshow currentpoint"
            " transform grestore itransform 1 1 rectfill",
            { { 6781, 20334 }, { 1287, 23979 } } },
        // Through the CTM's single-precision entries: at 3330 % turned 45
        // degrees each 4.4375 points move 26749 256ths across and down
        // (26748.9999 through the double entries), as the server's
        // currentpoint read back after them.
        { "xshow's displacements through single precision", 400,
            "/Times-Roman 10 selectfont gsave 10 300 translate 33.29999923706055 dup scale"
            " [0.70710677 -0.70710677 0.70710677 0.70710677 0 0] concat 0 0 moveto (aa) [4.4375 4.4375] xshow"
            " currentpoint transform grestore itransform 1 1 rectfill",
            { { 56058, 79098 } } },
        // A straight curve: 16 pieces and a point on the tangent at either
        // end (exact points rounded would put the third at 37263, the
        // sixth at 35849).
        { "flattenpath", 174,
            "1 setflat -15 -63 translate newpath 46.07695 90 moveto 54.737206 95 141.33975 145 150 150 curveto"
            " flattenpath {1 1 rectfill} {1 1 rectfill} {pop pop pop pop pop pop} {} pathforall",
            { { 7956, 37632 }, { 8115, 37539 }, { 8595, 37262 }, { 9644, 36657 }, { 11044, 35848 },
                { 12736, 34872 }, { 14662, 33760 }, { 16763, 32547 }, { 18981, 31266 }, { 21258, 29952 },
                { 23534, 28637 }, { 25752, 27357 }, { 27853, 26143 }, { 29779, 25032 }, { 31471, 24055 },
                { 32871, 23247 }, { 33920, 22641 }, { 34400, 22364 }, { 34560, 22272 } } },
        // A straight curve running toward smaller device coordinates both
        // ways: its tangents' points go down a step where their offsets
        // are positive, and up one where negative ones lie within a
        // quarter step of it (rounded down, the second point's y would be
        // 104896, the one before the last's 62015).
        { "flattenpath toward smaller coordinates", 482,
            "1 setflat newpath 675.4486 71 moveto 640.8076 91 415.64102 221 381 241 curveto"
            " flattenpath {1 1 rectfill} {1 1 rectfill} {pop pop pop pop pop pop} {} pathforall",
            { { 172915, 105216 }, { 172362, 104897 }, { 170704, 103939 }, { 167493, 102086 }, { 163425, 99737 },
                { 158642, 96976 }, { 153288, 93884 }, { 147505, 90546 }, { 141437, 87042 }, { 135225, 83456 },
                { 129013, 79869 }, { 122945, 76366 }, { 117162, 73027 }, { 111808, 69936 }, { 107025, 67174 },
                { 102957, 64826 }, { 99746, 62972 }, { 98088, 62014 }, { 97536, 61696 } } },
        // Text along a path at 72 %: the tangents' points at the curves'
        // common end lie -386.25 and 386.25 steps from it, and the
        // negative offset goes down to -387, a whole quarter step from the
        // step above (the letter set on that short chord then stood a step
        // and a pixel from the server's).
        { "flattenpath with an offset a quarter step past a step", 123,
            "0.72 0.72 scale -16.666666 1.3888888 translate newpath 57.573593 22.218254 moveto 54.03806 39.895924"
            " 61.109127 96.46446 82.32233 117.67767 curveto 103.53554 138.89087 160.10408 145.96194 177.78175"
            " 142.4264 curveto flattenpath {transform gsave matrix defaultmatrix setmatrix itransform 1 1 rectfill"
            " grestore} dup {pop pop pop pop pop pop} {} pathforall",
            { { 7540, 27137 }, { 7465, 26761 }, { 7388, 25605 }, { 7427, 23562 }, { 7665, 21168 }, { 8110, 18583 },
                { 8768, 15968 }, { 9647, 13482 }, { 10756, 11286 }, { 11715, 9928 }, { 12102, 9542 },
                { 12488, 9155 }, { 13846, 8196 }, { 16042, 7087 }, { 18528, 6208 }, { 21143, 5550 },
                { 23728, 5105 }, { 26122, 4867 }, { 28165, 4828 }, { 29321, 4905 }, { 29697, 4980 } } },
        // A curve of 10 pixels: 4 pieces.
        { "flattenpath of a small curve", 40,
            "1 setflat newpath 10.3 10.2 moveto 13 18 18 19 20.1 12.4 curveto"
            " flattenpath {1 1 rectfill} {1 1 rectfill} {pop pop pop pop pop pop} {} pathforall",
            { { 2637, 7629 }, { 2743, 7321 }, { 3244, 6460 }, { 3948, 5964 }, { 4624, 6160 }, { 5068, 6822 },
                { 5146, 7066 } } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(squares(c.height, c.text), c.expected) << c.what;
}

// Page renders draw glyphs from cached coverage masks, as the server's
// glyph cache does; the masks must cover what the outlines cover, whatever
// the font matrix, with origins on whole pixels.
TEST(PSPaintInterpreter, PageRendersDrawGlyphsFromMasksWhereTheirOutlinesLie)
{
    const QTransform device(1, 0, 0, -1, 0, 60);
    const auto paint = [&](const QByteArray& text, bool page, PSPaintList* marks) {
        PSPaintInterpreter interpreter(device);
        interpreter.setWidenStrokes(page);
        EXPECT_TRUE(interpreter.run(text)) << interpreter.failedToken().constData();
        *marks = interpreter.takeMarks();
        QImage image(120, 60, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        marks->paint(painter);
        return image;
    };
    // Far off: pixels that the masks and the outlines at their exact
    // origins ink more than half apart, at most one in `farOffEvery`; a
    // turned line's glyphs each stand up to half a pixel off both ways.
    const struct {
        const char* what;
        QByteArray text;
        int farOffEvery = 25;
    } cases[] = {
        { "upright Helvetica", "0 setgray /Helvetica 14 selectfont 3.3 20.6 moveto (Moldra bowl) show" },
        { "Times a quarter pixel up, scaled", "2 2 scale /Times-Roman 9 selectfont 1.5 5.125 moveto (quick) show" },
        { "turned", "/Helvetica 12 selectfont 30 rotate 10 0 moveto (turned) show", 8 },
        { "sheared with makefont", "/Times-Bold findfont [14 0 4 14 0 0] makefont setfont 5 20 moveto (Shear) show" },
        { "xshow under a clip", "0 0 60 30 rectclip 0 0 1 setrgbcolor /Helvetica 16 selectfont 4 22 moveto (clip) "
                                "[9 9 9 9] xshow" },
    };
    for (const auto& c : cases) {
        PSPaintList masked, filled;
        const QImage withMasks = paint(c.text, true, &masked);
        const QImage outlines = paint(c.text, false, &filled);
        ASSERT_FALSE(masked.isEmpty()) << c.what;
        EXPECT_TRUE(masked.marks().front().picture.has_value()) << c.what << ": not drawn from masks";
        qint64 inkMasked = 0, inkFilled = 0, inked = 0, farOff = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 120; ++x) {
                const int a = 255 - qGray(withMasks.pixel(x, y)), b = 255 - qGray(outlines.pixel(x, y));
                inkMasked += a;
                inkFilled += b;
                inked += (a > 0 || b > 0);
                farOff += std::abs(a - b) > 128;
            }
        ASSERT_GT(inkFilled, 0) << c.what;
        EXPECT_NEAR(double(inkMasked) / double(inkFilled), 1.0, 0.08) << c.what;
        EXPECT_LE(farOff, inked / c.farOffEvery) << c.what << ": " << farOff << " of " << inked << " pixels far off";
    }

    // A glyph's origin goes to the nearest whole pixel both ways, from the
    // server's fixed point of a 256th of a pixel: 39.499997 pixels down is
    // 39.5 there, and a half goes down.
    PSPaintList unused;
    const QImage atTen = paint("/Helvetica 20 selectfont 10 20.25 moveto (I) show", true, &unused);
    const struct {
        const char* at;
        bool same;
    } origins[] = { { "10.4 20.25", true }, { "10.6 20.25", false }, { "10 20.4", true }, { "10 20.6", false },
        { "10 20.500003", true }, { "10 20.5", true }, { "10 20.503", false } };
    for (const auto& o : origins)
        EXPECT_EQ(paint(QByteArray("/Helvetica 20 selectfont ") + o.at + " moveto (I) show", true, &unused) == atTen,
            o.same)
            << o.at;
    // Each advance lies on that fixed point, cut towards zero: "Moldr" in
    // Helvetica 18 is 44.9922 pixels wide there (11,518 256ths; 45.000 as
    // the font gives it), so the a after it stays a pixel short of where
    // half a pixel would send it.
    const QImage word = paint("/Helvetica 18 selectfont 5.5 20 moveto (Moldra) show", true, &unused);
    const QByteArray start = "/Helvetica 18 selectfont 5.5 20 moveto (Moldr) show ";
    EXPECT_EQ(paint(start + "50.4921875 20 moveto (a) show", true, &unused), word);
    EXPECT_NE(paint(start + "50.5 20 moveto (a) show", true, &unused), word);

    // Glyphs too large for a cache are filled as paths; a run spread far
    // is cut into pictures of bounded size.
    PSPaintList large, spread;
    paint("/Helvetica 1200 selectfont 0 0 moveto (a) show", true, &large);
    ASSERT_FALSE(large.isEmpty());
    EXPECT_FALSE(large.marks().front().picture.has_value());
    paint("/Helvetica 20 selectfont 45 rotate 0 0 moveto (" + QByteArray(3000, 'W') + ") show", true, &spread);
    EXPECT_GT(spread.size(), 1u);
    for (const PSPaintMark& mark : spread.marks()) {
        if (mark.picture)
            EXPECT_LE(qint64(mark.picture->width()) * mark.picture->height(), PSGlyphRun::kMaxPicturePixels);
    }
}

// Glyphs that fall wholly outside the area the marks will be painted on
// make no marks; those that show are painted as before, from where the
// glyphs skipped moved the current point.
TEST(PSPaintInterpreter, DrawsOnlyTheGlyphsThatShowInItsDrawnArea)
{
    const struct {
        const char* what;
        double scale; // device pixels a point
        QByteArray text;
    } cases[] = {
        { "show, from masks", 15, "/Helvetica 24 selectfont 1 5 moveto (Hamburgefonts) show ( quick) show" },
        { "show, as outlines", 50, "/Times-Bold 24 selectfont 1 5 moveto (Hamburgefonts) show ( quick) show" },
        { "xshow and glyphshow", 15,
            "/Courier 24 selectfont 1 5 moveto (Hamburgefonts) [12 12 12 12 12 12 12 12 12 12 12 12 12] xshow"
            " /space glyphshow /q glyphshow (uick) show" },
        { "turned", 15, "/Helvetica-Oblique 24 selectfont 1 5 moveto 10 rotate (Hamburgefonts quick) show" },
    };
    for (const auto& c : cases) {
        const double s = c.scale;
        const QTransform device(1, 0, 0, -1, 0, 60 * s);
        const QRectF area(130 * s, 0, 40 * s, 60 * s);
        const QByteArray text = QByteArray::number(s) + ' ' + QByteArray::number(s) + " scale " + c.text;
        const auto paint = [&](bool bounded, qint64* reach) {
            PSPaintInterpreter interpreter(device);
            interpreter.setWidenStrokes(true);
            if (bounded)
                interpreter.setDrawnArea(area);
            EXPECT_TRUE(interpreter.run(text)) << c.what << ": " << interpreter.failedToken().constData();
            *reach = 0;
            for (const PSPaintMark& mark : interpreter.marks().marks())
                *reach += qint64(mark.reach.width() * mark.reach.height());
            QImage image(area.size().toSize(), QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.translate(-area.topLeft());
            interpreter.marks().paint(painter);
            return image;
        };
        qint64 reachAll = 0, reachShown = 0;
        const QImage all = paint(false, &reachAll);
        const QImage shown = paint(true, &reachShown);
        int inked = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                inked += qGray(shown.pixel(x, y)) < 128;
        EXPECT_GT(inked, shown.width() * shown.height() / 40) << c.what;
        EXPECT_TRUE(shown == all) << c.what;
        EXPECT_LT(reachShown, reachAll / 2) << c.what << ": " << reachShown << " of " << reachAll << " pixels";
    }
}

// Numbers no drawing of the program writes: each stops the painter with
// nothing painted of that text, never a crash and never a long loop.
TEST(PSPaintInterpreter, RefusesHostileNumbersWithinItsBounds)
{
    QByteArray hugePath = "0 0 moveto";
    for (int i = 0; i < int(PSPaintInterpreter::kMaxPathElements) + 10; ++i)
        hugePath += " 1 1 lineto";
    QByteArray deepSaves;
    for (int i = 0; i < PSPaintInterpreter::kMaxSaveDepth + 1; ++i)
        deepSaves += "gsave ";
    QByteArray longDash = "[";
    for (int i = 0; i < PSPaintInterpreter::kMaxDashEntries + 1; ++i)
        longDash += " 1";
    longDash += "] 0 setdash";
    QByteArray manyGlyphs = "/Helvetica 1 selectfont 0 0 moveto (";
    manyGlyphs += QByteArray(PSPaintInterpreter::kMaxGlyphs + 1, 'a');
    manyGlyphs += ") show";
    const QByteArray glyphsAsPath = "/Helvetica 1 selectfont 0 0 moveto (" + QByteArray(PSPaintInterpreter::kMaxGlyphs + 1, 'a') + ") true charpath fill";
    const QByteArray glyphsMeasured = "/Helvetica 1 selectfont (" + QByteArray(PSPaintInterpreter::kMaxGlyphs + 1, 'a') + ") stringwidth";
    QByteArray longLoop = "{";
    for (int i = 0; i < 1000; ++i)
        longLoop += " 1 pop";
    longLoop += "} loop";
    QByteArray manyDefinitions;
    for (int i = 0; i < PSPaintInterpreter::kMaxDefinitions / 500 + 1; ++i) {
        manyDefinitions += " 600 dict begin";
        for (int k = 0; k < 500; ++k)
            manyDefinitions += " /d" + QByteArray::number(k) + " 1 def";
        manyDefinitions += " end";
    }
    // Few curves, each cut into hundreds of chords at the finest flatness.
    QByteArray curves;
    for (int i = 0; i < int(PSPaintInterpreter::kMaxPathElements) / 100; ++i)
        curves += " 0 3000 3000 -3000 3000 0 curveto";
    const PSPaintProcedures procedures = PSPaintProcedures::fromText(kProcedures);
    const struct {
        const char* what;
        QByteArray text;
        const char* reason;
    } cases[] = {
        { "a path of too many elements", hugePath + " stroke", "limitcheck" },
        { "a user path of too many elements", "{0 0 2 2 setbbox " + hugePath + "} ustroke", "limitcheck" },
        { "curves whose chords are too many", "1e-30 setflat 0 0 moveto" + curves + " stroke", "limitcheck" },
        { "saves nested too deep", deepSaves, "limitcheck" },
        { "a dash array too long", longDash, "limitcheck" },
        { "dashes too fine for their path", "[0.0001] 0 setdash 0 0 moveto 30000 0 lineto stroke", "limitcheck" },
        { "dashes of no length", "[0 0] 0 setdash 0 0 moveto 30 0 lineto stroke", "rangecheck" },
        { "a coordinate far off every raster", "0 0 moveto 1e39 0 lineto stroke", "limitcheck" },
        { "a number past the largest", "1e308 10 mul 0 moveto", "undefinedresult" },
        { "a division by zero", "1 0 div", "undefinedresult" },
        { "not a number", "0 0 moveto -nan 0 lineto", "undefined" },
        { "a turn of an enormous angle", "0 0 10 0 1e300 arc 1e300 rotate 1e300 0 moveto", "limitcheck" },
        { "too many glyphs", manyGlyphs, "limitcheck" },
        { "too many glyphs as a path", glyphsAsPath, "limitcheck" },
        { "too many glyphs measured", glyphsMeasured, "limitcheck" },
        { "a glyph outline's point far off every raster",
            "/Helvetica 1e7 selectfont 0 0 moveto (W) true charpath fill", "limitcheck" },
        { "a glyph name no font has, too long", "/Helvetica 9 selectfont 0 0 moveto /" + QByteArray(200, 'x')
                + " glyphshow", "limitcheck" },
        { "a font far larger than any raster", "/Helvetica 1e30 selectfont 0 0 moveto (a) show", "limitcheck" },
        { "a font size that is no number", "/Helvetica 1e308 10 mul selectfont 0 0 moveto (a) show",
            "undefinedresult" },
        { "a procedure that calls itself", "deep", "limitcheck" },
        { "a loop without end", "{1 pop} loop", "limitcheck" },
        { "a long loop", longLoop, "limitcheck" },
        { "definitions past the bound", manyDefinitions, "limitcheck" },
        { "loops nested without end", "{{1 pop} loop} loop", "limitcheck" },
        { "a dictionary of no size there is", "1e9 dict", "rangecheck" },
        { "copying more than the stack holds", "1 2 1e9 copy", "rangecheck" },
        { "an array of no size there is", "1e9 array", "rangecheck" },
        { "arrays past the bound", "{ 65535 array pop } loop", "limitcheck" },
        { "fonts past the bound", "{ /Helvetica findfont pop } loop", "limitcheck" },
        { "rolling by an enormous count", "1 2 3 3 1e300 roll 0 0 moveto 1e30 1e30 rlineto", "limitcheck" },
    };
    for (const bool page : { false, true }) {
        for (const auto& c : cases) {
            PSPaintInterpreter interpreter(kDevice, &procedures);
            interpreter.setFlattenCurves(true);
            interpreter.setWidenStrokes(page);
            EXPECT_FALSE(interpreter.run(c.text)) << c.what;
            EXPECT_EQ(interpreter.failureReason(), QByteArray(c.reason))
                << c.what << ": " << interpreter.failedToken().constData();
            EXPECT_TRUE(interpreter.marks().isEmpty()) << c.what;
        }
    }
}

// Paths reaching tens of millions of pixels past the raster are cut to the
// pixels drawn and painted: a fill, an open and a closed stroke, and a clip
// look there as the same shapes ending just outside them do. Dashed, such a
// stroke is refused as before.
TEST(PSPaintInterpreter, PathsFarPastTheRasterPaintAsTheirPartNearThePixelsDrawn)
{
    const struct {
        const char* what;
        const char* far;
        const char* near;
    } cases[] = {
        { "a fill along a diagonal", "-1e7 -1e7 moveto 1e7 1e7 lineto 1e7 -1e7 lineto closepath fill",
            "-100 -100 moveto 140 140 lineto 140 -100 lineto closepath fill" },
        { "an open stroke", "6 setlinewidth -1e7 20 moveto 1e7 20 lineto stroke",
            "6 setlinewidth -200 20 moveto 240 20 lineto stroke" },
        { "a closed stroke", "5 setlinewidth -1e7 17 moveto 1e7 17 lineto 1e7 -1e7 lineto -1e7 -1e7 lineto closepath stroke",
            "5 setlinewidth -200 17 moveto 240 17 lineto 240 -200 lineto -200 -200 lineto closepath stroke" },
        { "a clip", "-1e7 10 2e7 15 rectclip 0 0 40 40 rectfill", "-100 10 240 15 rectclip 0 0 40 40 rectfill" },
    };
    const auto paint = [](const char* text) {
        PSPaintInterpreter interpreter(kDevice);
        interpreter.setWidenStrokes(true);
        interpreter.setDrawnArea(QRectF(0, 0, 40, 40));
        EXPECT_TRUE(interpreter.run(text)) << text << ": " << interpreter.failedToken().constData();
        QImage image(40, 40, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        interpreter.marks().paint(painter);
        return image;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QImage far = paint(c.far), near = paint(c.near);
        int inked = 0, largest = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                inked += qGray(far.pixel(x, y)) < 128;
                largest = std::max(largest, std::abs(qGray(far.pixel(x, y)) - qGray(near.pixel(x, y))));
            }
        EXPECT_GT(inked, 40);
        EXPECT_LE(largest, 2);
    }
    PSPaintInterpreter dashed(kDevice);
    dashed.setWidenStrokes(true);
    dashed.setDrawnArea(QRectF(0, 0, 40, 40));
    EXPECT_FALSE(dashed.run("[4 2] 0 setdash 2 setlinewidth -1e7 20 moveto 1e7 20 lineto stroke"));
}

} // namespace
} // namespace moldra
