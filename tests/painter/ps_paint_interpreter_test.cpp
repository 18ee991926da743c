#include "painter/ps_paint_far_paths.h"
#include "painter/ps_paint_glyphs.h"
#include "painter/ps_paint_interpreter.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <numbers>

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
    painter.setRenderHint(QPainter::Antialiasing);
    marks.paint(painter);
    return image;
}

// Whether two pictures of the same marks show alike: their ink within 3 %,
// and pixels more than 64 levels apart at most one in 25 of those inked
// (glyphs drawn from masks stand on the nearest quarter pixel, their
// outlines filled at their exact origins).
bool looksAlike(const QImage& a, const QImage& b)
{
    qint64 inkA = 0, inkB = 0, inked = 0, farOff = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const int p = 255 - qGray(a.pixel(x, y)), q = 255 - qGray(b.pixel(x, y));
            inkA += p;
            inkB += q;
            inked += p > 0 || q > 0;
            farOff += std::abs(p - q) > 64;
        }
    return inkB > 0 && std::abs(double(inkA) / double(inkB) - 1) <= 0.03 && farOff <= inked / 25;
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
                                " 0 0 1 setrgbcolor 2 setlinewidth {0 0 40 40 setbbox 10 30 moveto 20 0 rlineto} ustroke"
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
    EXPECT_TRUE(looksAlike(image("2 8 moveto (Il) true charpath fill", &failed), shown)) << failed.constData();
    const QImage outlined = image("1 setlinewidth 2 8 moveto (I) false charpath stroke", &failed);
    ASSERT_TRUE(failed.isEmpty()) << failed.constData();
    // The I's stem runs from about 3 to 6 right of its origin.
    EXPECT_LT(qGray(outlined.pixel(5, 40 - 15)), 160);
    EXPECT_EQ(qGray(outlined.pixel(6, 40 - 15)), 255);
    EXPECT_LT(qGray(outlined.pixel(7, 40 - 15)), 160);
    // charpath moves the current point on as show does.
    EXPECT_TRUE(looksAlike(image("2 8 moveto (I) true charpath 0 0 rmoveto (l) true charpath fill"), shown));

    // stringwidth is the advance in user space: Helvetica's I is 0.278 of
    // the size, turned with the font matrix.
    PSPaintInterpreter measure(kDevice);
    ASSERT_TRUE(measure.run("/Helvetica findfont [0 30 -30 0 0 0] makefont setfont (II) stringwidth 1 1 rectfill"));
    const QRectF box = measure.marks().marks().front().shape().controlPointRect();
    EXPECT_NEAR(box.left(), 0, 1e-9);
    EXPECT_NEAR(40 - box.bottom(), 2 * 0.278 * 30, 1e-9);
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
    EXPECT_TRUE(looksAlike(
        image("/Times-Roman-X findfont 24 scalefont setfont 2 8 moveto (\\001Ab) true charpath fill", &failed), reencoded))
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

// Advances come from the fonts' metrics and xshow's displacements as
// written, in double precision through the CTM; flattenpath cuts a curve
// into chords that keep within the flatness. Text along a path takes its
// letters' places and angles from all three.
TEST(PSPaintInterpreter, MeasuresAdvancesFromTheMetricsAndFlattensCurvesWithinTheFlatness)
{
    // The lower-left corners of the unit squares the text fills, in device
    // pixels.
    const auto squares = [](const QByteArray& text) {
        PSPaintInterpreter interpreter(QTransform(1, 0, 0, -1, 0, 400));
        EXPECT_TRUE(interpreter.run(text)) << text.constData() << ": " << interpreter.failedToken().constData();
        std::vector<QPointF> points;
        for (const PSPaintMark& mark : interpreter.marks().marks()) {
            const QRectF box = mark.shape().controlPointRect();
            if (std::fabs(box.width() - 1) < 1e-9 && std::fabs(box.height() - 1) < 1e-9)
                points.push_back(QPointF(box.left(), 400 - box.bottom()));
        }
        return points;
    };
    const auto near = [](const std::vector<QPointF>& got, const std::vector<QPointF>& expected, const char* what) {
        ASSERT_EQ(got.size(), expected.size()) << what;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].x(), expected[i].x(), 1e-6) << what << ", point " << i;
            EXPECT_NEAR(got[i].y(), expected[i].y(), 1e-6) << what << ", point " << i;
        }
    };
    // Helvetica-Bold's H and m are 722 and 889 units of 1000 wide.
    near(squares("/Helvetica-Bold 18 selectfont (H) stringwidth pop 0 1 1 rectfill (Hm) stringwidth pop 0 1 1 rectfill"),
        { { 12.996, 0 }, { 28.998, 0 } }, "stringwidth");
    // show's advance at 90 %, turned 30 degrees: the H's width along the
    // turned baseline, to the bit of double precision.
    const double c = std::cos(std::numbers::pi / 6), s = std::sin(std::numbers::pi / 6);
    near(squares("0.9 0.9 scale /Helvetica-Bold 18 selectfont 10 20 moveto gsave 30 rotate (H) show currentpoint"
                 " transform grestore itransform 1 0.9 div dup rectfill"),
        { { 0.9 * (10 + 12.996 * c), 0.9 * (20 + 12.996 * s) } }, "show's advance");
    // xshow moves by the displacements as written, not the widths.
    near(squares("/Times-Italic 18 selectfont 10 20 moveto gsave 2 rotate (Ha) [7.33 9.17] xshow currentpoint"
                 " transform grestore itransform 1 1 rectfill"),
        { { 10 + 16.5 * std::cos(std::numbers::pi / 90), 20 + 16.5 * std::sin(std::numbers::pi / 90) } },
        "xshow's displacements");

    // flattenpath: the curve's ends kept, every chord's end on the curve,
    // the middle of every chord within a sixteenth of a pixel of it however
    // coarse the flatness set, so that text set along a flattened path
    // stands where it does on the curve at every zoom.
    const auto chordEnds = [&](const char* flat) {
        return squares(QByteArray(flat) + " setflat newpath 10.3 10.2 moveto 13 58 58 59 120.1 12.4 curveto"
                                          " flattenpath {1 1 rectfill} {1 1 rectfill} {pop pop pop pop pop pop} {}"
                                          " pathforall");
    };
    const QPointF p0(10.3, 10.2), c1(13, 58), c2(58, 59), p3(120.1, 12.4);
    const auto onCurve = [&](double t) {
        const double u = 1 - t;
        return u * u * u * p0 + 3 * u * u * t * c1 + 3 * u * t * t * c2 + t * t * t * p3;
    };
    for (const char* flat : { "4", "1", "0.25" }) {
        const std::vector<QPointF> ends = chordEnds(flat);
        ASSERT_GE(ends.size(), 3u) << flat;
        EXPECT_EQ(ends.front(), p0);
        EXPECT_NEAR(ends.back().x(), p3.x(), 1e-9);
        EXPECT_NEAR(ends.back().y(), p3.y(), 1e-9);
        const int pieces = int(ends.size()) - 1;
        for (int k = 0; k < pieces; ++k) {
            const QPointF middle = (ends[std::size_t(k)] + ends[std::size_t(k) + 1]) / 2;
            const QPointF curve = onCurve((k + 0.5) / pieces);
            EXPECT_LE(std::hypot(middle.x() - curve.x(), middle.y() - curve.y()), 1.0 / 16) << flat;
        }
    }

    // Painted n times finer to stand for the screen, with a flattening
    // pixel of n, the curve is cut into the screen's own chords: what is
    // walked along them stands and turns as on the screen. Without it the
    // finer device cuts finer chords.
    const auto chordEndsAt = [](double scale, double flatteningPixel) {
        PSPaintInterpreter interpreter(QTransform(scale, 0, 0, -scale, 0, 400 * scale));
        interpreter.setFlatteningPixel(flatteningPixel);
        EXPECT_TRUE(interpreter.run("newpath 10.3 10.2 moveto 13 58 58 59 120.1 12.4 curveto flattenpath"
                                    " {1 1 rectfill} {1 1 rectfill} {pop pop pop pop pop pop} {} pathforall"));
        std::vector<QPointF> ends;
        for (const PSPaintMark& mark : interpreter.marks().marks()) {
            const QRectF box = mark.shape().controlPointRect();
            ends.push_back(QPointF(box.left() / scale, 400 - box.bottom() / scale));
        }
        return ends;
    };
    const std::vector<QPointF> onScreen = chordEndsAt(1, 1);
    near(chordEndsAt(4, 4), onScreen, "chords painted 4 times finer for the screen");
    EXPECT_GT(chordEndsAt(4, 1).size(), onScreen.size());
}

// Small glyphs ink their outlines' area: a line of text of 2.5 and 4.5
// pixels to the em inks, within 2 %, what it inks 16 times larger reduced
// (glyphs sharing a pixel add their shares of it; curves are covered to
// the curve, not to chords a quarter of a pixel inside it).
TEST(PSPaintInterpreter, SmallGlyphsInkTheirOutlinesArea)
{
    const auto inkAt = [](double scale, const QByteArray& text) {
        PSPaintInterpreter interpreter(QTransform(scale, 0, 0, -scale, 0, 20 * scale));
        EXPECT_TRUE(interpreter.run(text)) << text.constData();
        QImage image(int(60 * scale), int(20 * scale), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        interpreter.marks().paint(painter);
        painter.end();
        double ink = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                ink += (255 - qRed(image.pixel(x, y))) / 255.0;
        return ink / (scale * scale);
    };
    for (const QByteArray face : { "/Helvetica 10", "/Times-Roman 18" }) {
        const QByteArray text = face + " selectfont 1 6 moveto (Hamburgefonts 0123) show";
        EXPECT_NEAR(inkAt(0.25, text) / inkAt(4, text), 1, 0.02) << face.constData();
    }
}

// Glyphs are drawn from cached coverage masks, their origins on the nearest
// quarter pixel; the masks must cover what the outlines filled at their
// exact origins cover, whatever the font matrix.
TEST(PSPaintInterpreter, DrawsGlyphsFromMasksWhereTheirOutlinesLie)
{
    const QTransform device(1, 0, 0, -1, 0, 60);
    const auto paint = [&](const QByteArray& text, PSPaintList* marks) {
        PSPaintInterpreter interpreter(device);
        EXPECT_TRUE(interpreter.run(text)) << interpreter.failedToken().constData();
        *marks = interpreter.takeMarks();
        QImage image(120, 60, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        marks->paint(painter);
        return image;
    };
    // The same text shown and filled as its outlines (charpath): ink
    // within 3 %, and pixels more than 64 levels apart at most one in 25
    // (a quarter-pixel place moves an edge by an eighth of a pixel).
    const struct {
        const char* what;
        QByteArray start, text, end;
    } cases[] = {
        { "upright Helvetica", "0 setgray /Helvetica 14 selectfont 3.3 20.6 moveto ", "(Moldra bowl)", "" },
        { "Times a quarter pixel up, scaled", "2 2 scale /Times-Roman 9 selectfont 1.5 5.125 moveto ", "(quick)", "" },
        { "turned", "/Helvetica 12 selectfont 30 rotate 10 0 moveto ", "(turned)", "" },
        { "sheared with makefont", "/Times-Bold findfont [14 0 4 14 0 0] makefont setfont 5 20 moveto ", "(Shear)",
            "" },
        { "under a clip", "0 0 60 30 rectclip 0 0 1 setrgbcolor /Helvetica 16 selectfont 4 22 moveto ", "(clip)", "" },
    };
    for (const auto& c : cases) {
        PSPaintList masked, filled;
        const QImage withMasks = paint(c.start + c.text + " show", &masked);
        const QImage outlines = paint(c.start + c.text + " true charpath fill", &filled);
        ASSERT_FALSE(masked.isEmpty()) << c.what;
        EXPECT_TRUE(masked.marks().front().picture.has_value()) << c.what << ": not drawn from masks";
        qint64 inkMasked = 0, inkFilled = 0, inked = 0, farOff = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 120; ++x) {
                const int a = 255 - qGray(withMasks.pixel(x, y)), b = 255 - qGray(outlines.pixel(x, y));
                inkMasked += a;
                inkFilled += b;
                inked += (a > 0 || b > 0);
                farOff += std::abs(a - b) > 64;
            }
        ASSERT_GT(inkFilled, 0) << c.what;
        EXPECT_NEAR(double(inkMasked) / double(inkFilled), 1.0, 0.03) << c.what;
        EXPECT_LE(farOff, inked / 25) << c.what << ": " << farOff << " of " << inked << " pixels far off";
    }

    // A glyph's origin goes to the nearest quarter pixel both ways.
    PSPaintList unused;
    const QImage atTen = paint("/Helvetica 20 selectfont 10 20.25 moveto (I) show", &unused);
    const struct {
        const char* at;
        bool same;
    } origins[] = { { "10.1 20.25", true }, { "9.9 20.25", true }, { "10.2 20.25", false }, { "10 20.35", true },
        { "10 20.4", false }, { "10 20.15", true }, { "10 20.1", false } };
    for (const auto& o : origins)
        EXPECT_EQ(paint(QByteArray("/Helvetica 20 selectfont ") + o.at + " moveto (I) show", &unused) == atTen, o.same)
            << o.at;

    // Glyphs too large for a cache are filled as paths; a run spread far
    // is cut into pictures of bounded size.
    PSPaintList large, spread;
    paint("/Helvetica 1200 selectfont 0 0 moveto (a) show", &large);
    ASSERT_FALSE(large.isEmpty());
    EXPECT_FALSE(large.marks().front().picture.has_value());
    paint("/Helvetica 20 selectfont 45 rotate 0 0 moveto (" + QByteArray(3000, 'W') + ") show", &spread);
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
        { "curves whose chords are too many", "1e-30 setflat 0 0 moveto" + curves + " flattenpath", "limitcheck" },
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
    for (const auto& c : cases) {
        PSPaintInterpreter interpreter(kDevice, &procedures);
        EXPECT_FALSE(interpreter.run(c.text)) << c.what;
        EXPECT_EQ(interpreter.failureReason(), QByteArray(c.reason))
            << c.what << ": " << interpreter.failedToken().constData();
        EXPECT_TRUE(interpreter.marks().isEmpty()) << c.what;
    }
}

// The interpreter's marks painted anti-aliased on a white picture 40
// pixels square.
QImage pictureOf40(const PSPaintInterpreter& interpreter)
{
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    interpreter.marks().paint(painter);
    return image;
}

// Paths reaching tens of millions of pixels past the raster are cut to the
// pixels drawn and painted: fills, strokes, dashed strokes, clips, curves
// and letters' outlines look there as the same shapes ending just outside
// them do. A dash pattern runs on along the part that was cut away: the
// shape near starts its dashes where the far one's reach the picture.
TEST(PSPaintInterpreter, PathsFarPastTheRasterPaintAsTheirPartNearThePixelsDrawn)
{
    // The letter I's stem: its left side at x = 20 of the picture, from far
    // below it to far above, in a font of 1e8.
    const PSPaintGlyphs::Glyph* stem = PSPaintGlyphs::shared().glyphOf("Helvetica", 'I');
    ASSERT_TRUE(stem);
    const QRectF unitBox = stem->box;
    constexpr double kLetterSize = 1e8;
    const QByteArray letterAt = "/Helvetica " + QByteArray::number(kLetterSize) + " selectfont "
        + QByteArray::number(20 - unitBox.left() * kLetterSize, 'f', 3) + " -1e7 moveto (I) true charpath ";
    const struct {
        const char* what;
        QByteArray far;
        QByteArray near;
    } cases[] = {
        { "a fill along a diagonal", "-1e7 -1e7 moveto 1e7 1e7 lineto 1e7 -1e7 lineto closepath fill",
            "-100 -100 moveto 140 140 lineto 140 -100 lineto closepath fill" },
        { "an open stroke", "6 setlinewidth -1e7 20 moveto 1e7 20 lineto stroke",
            "6 setlinewidth -200 20 moveto 240 20 lineto stroke" },
        { "a closed stroke", "5 setlinewidth -1e7 17 moveto 1e7 17 lineto 1e7 -1e7 lineto -1e7 -1e7 lineto closepath stroke",
            "5 setlinewidth -200 17 moveto 240 17 lineto 240 -200 lineto -200 -200 lineto closepath stroke" },
        { "a clip", "-1e7 10 2e7 15 rectclip 0 0 40 40 rectfill", "-100 10 240 15 rectclip 0 0 40 40 rectfill" },
        // 1e7 - 200 along at x = -200: 2 into the period of 6.
        { "a dashed open stroke", "[4 2] 0 setdash 2 setlinewidth -1e7 20 moveto 1e7 20 lineto stroke",
            "[4 2] 2 setdash 2 setlinewidth -200 20 moveto 240 20 lineto stroke" },
        // Leftwards from the start: 1e7 - 240 along at x = 240, 4 into the
        // period of 12, and the offset 1.
        { "a dashed closed stroke",
            "[5 3 1 3] 1 setdash 3 setlinewidth 1e7 20 moveto -1e7 20 lineto -1e7 -1e7 lineto 1e7 -1e7 lineto closepath stroke",
            "[5 3 1 3] 5 setdash 3 setlinewidth 240 20 moveto -200 20 lineto stroke" },
        // Inside the raster, but dashed too finely along all its length for
        // the bound on dashes: 999,800 along at x = -200, a whole number of
        // periods.
        { "a dashed stroke of a million dashes", "[3 1] 0 setdash 3 setlinewidth -1e6 20 moveto 1e6 20 lineto stroke",
            "[3 1] 0 setdash 3 setlinewidth -200 20 moveto 240 20 lineto stroke" },
        // A circle whose top touches y = 20 strays from a line by 2e-5 of
        // a pixel across the picture.
        { "a circle's fill", "20 20 1e7 sub 1e7 0 360 arc fill",
            "-200 20 moveto 240 20 lineto 240 -200 lineto -200 -200 lineto closepath fill" },
        { "a circle's stroke", "4 setlinewidth 20 20 1e7 sub 1e7 0 360 arc stroke",
            "4 setlinewidth -200 20 moveto 240 20 lineto stroke" },
        { "a letter shown",
            "/Helvetica " + QByteArray::number(kLetterSize) + " selectfont "
                + QByteArray::number(20 - unitBox.left() * kLetterSize, 'f', 3) + " -1e7 moveto (II) show",
            "20 -200 moveto 240 -200 lineto 240 240 lineto 20 240 lineto fill" },
        { "a letter's outline filled", letterAt + "fill", "20 -200 moveto 240 -200 lineto 240 240 lineto 20 240 lineto fill" },
        { "a letter's outline stroked", "3 setlinewidth " + letterAt + "stroke",
            "3 setlinewidth 20 -200 moveto 20 240 lineto stroke" },
        { "a clip to a letter's outline", letterAt + "clip newpath 0 0 40 40 rectfill", "20 0 20 40 rectfill" },
    };
    const auto paint = [](const QByteArray& text) {
        PSPaintInterpreter interpreter(kDevice);
        interpreter.setDrawnArea(QRectF(0, 0, 40, 40));
        EXPECT_TRUE(interpreter.run(text)) << text.constData() << ": " << interpreter.failedToken().constData() << " "
                                           << interpreter.failureReason().constData();
        return pictureOf40(interpreter);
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
}

// Curves within the raster but far larger than the pixels drawn (a circle
// of a million pixels' radius, filled, stroked and clipped to) are cut into
// fine chords where they show and stay single chords elsewhere: a few
// hundred lines, not hundreds of thousands, that look where they show as
// the same edge made of lines. Such marks hold for the area they were read
// for alone.
TEST(PSPaintInterpreter, CurvesFarLargerThanThePixelsDrawnAreCutFinelyWhereTheyShow)
{
    const struct {
        const char* what;
        QByteArray curved;
        QByteArray straight;
    } cases[] = {
        { "a fill", "20 20 1e6 sub 1e6 0 360 arc fill", "-100 20 moveto 140 20 lineto 140 -100 lineto -100 -100 lineto fill" },
        { "a stroke", "4 setlinewidth 20 20 1e6 sub 1e6 0 360 arc stroke", "4 setlinewidth -100 20 moveto 140 20 lineto stroke" },
        { "a clip", "20 20 1e6 sub 1e6 0 360 arc clip newpath 0 0 40 40 rectfill", "0 0 40 20 rectfill" },
    };
    const QTransform device(1, 0, 0, -1, 0, 40);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto paint = [&](const QByteArray& text, qsizetype* elements, bool* leftOut) {
            PSPaintInterpreter interpreter(device);
            interpreter.setDrawnArea(QRectF(0, 0, 40, 40));
            EXPECT_TRUE(interpreter.run(text)) << interpreter.failedToken().constData();
            *elements = 0;
            for (const PSPaintMark& mark : interpreter.marks().marks())
                *elements += mark.path.elementCount() + (mark.clip ? mark.clip->path.elementCount() : 0);
            *leftOut = interpreter.leftOutOfDrawnArea();
            return pictureOf40(interpreter);
        };
        qsizetype elements = 0, straightElements = 0;
        bool leftOut = false, straightLeftOut = true;
        const QImage curved = paint(c.curved, &elements, &leftOut);
        const QImage straight = paint(c.straight, &straightElements, &straightLeftOut);
        int largest = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                largest = std::max(largest, std::abs(qGray(curved.pixel(x, y)) - qGray(straight.pixel(x, y))));
        EXPECT_LE(largest, 2);
        EXPECT_LT(elements, 1000);
        EXPECT_TRUE(leftOut);
        EXPECT_FALSE(straightLeftOut);
    }
}

// The path with its curves cut into chords a hundredth of a pixel from
// them at most: how the whole path looks, where QPainter's own flattening
// of a curve this large strays by a good part of a pixel.
QPainterPath finelyFlattened(const QPainterPath& path)
{
    QPainterPath flat;
    flat.setFillRule(path.fillRule());
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo()) {
            flat.moveTo(e);
        } else if (e.isLineTo()) {
            flat.lineTo(e);
        } else if (e.isCurveTo()) {
            const QPointF p0 = flat.currentPosition(), p1 = e, p2 = path.elementAt(i + 1), p3 = path.elementAt(i + 2);
            const QPointF d1 = p0 - 2 * p1 + p2, d2 = p1 - 2 * p2 + p3;
            const double bend = 6 * std::max(std::hypot(d1.x(), d1.y()), std::hypot(d2.x(), d2.y()));
            const int pieces = std::clamp(int(std::ceil(std::sqrt(bend / (8 * 0.01)))), 1, 100'000);
            for (int k = 1; k <= pieces; ++k) {
                const double t = double(k) / pieces, u = 1 - t;
                flat.lineTo(p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t));
            }
            i += 2;
        }
    }
    return flat;
}

// Cut near an area, a path keeps its shape there: filled (either rule),
// clipped and stroked, with curves kept whole where they meet the area, a
// path as large as the rasteriser still holds paints within the area what
// the whole path paints.
TEST(PSPaintFarPaths, PathsCutNearAnAreaPaintThereWhatTheWholePathsPaint)
{
    const QRectF area(0, 0, 60, 60);
    const QTransform zoomIn = QTransform::fromScale(3e4, 3e4);
    QPainterPath letters;
    for (const char code : { 'O', 'S', 'g' }) {
        const PSPaintGlyphs::Glyph* glyph = PSPaintGlyphs::shared().glyphOf("Times-Roman", static_cast<unsigned char>(code));
        ASSERT_TRUE(glyph);
        letters.addPath(glyph->outline.translated(letters.boundingRect().right(), 0));
    }
    // Circles whose edges cross the area's middle from three sides.
    QPainterPath rings;
    rings.setFillRule(Qt::OddEvenFill);
    for (const auto& [r, towards] : { std::pair(3e5, QPointF(-1, 1)), std::pair(2e5, QPointF(1, 1)),
             std::pair(1e5, QPointF(0, -std::sqrt(2.0))) })
        rings.addEllipse(QPointF(30, 30) + towards * (r / std::sqrt(2.0)), r, r);
    QPainterPath zigzag(QPointF(-3e5, 40));
    zigzag.lineTo(3e5, 10);
    zigzag.lineTo(-2e5, 55);
    zigzag.cubicTo(5e5, -4e5, -6e5, 9e5, 2e5, 2e5);
    const struct {
        const char* what;
        QPainterPath path;
    } paths[] = {
        // Letters 30,000 times their size, the area on the first one's edge.
        { "letters", zoomIn.map(letters).translated(QPointF(30, 30) - zoomIn.map(letters.elementAt(0))) },
        { "rings", rings },
        { "lines and a curve", zigzag },
    };
    const auto painted = [&](const std::function<void(QPainter&)>& paint) {
        QImage image(area.size().toSize(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        paint(painter);
        return image;
    };
    const auto largestDifference = [](const QImage& a, const QImage& b) {
        int largest = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                largest = std::max(largest, std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))));
        return largest;
    };
    // QPainter flattens the curves kept to a quarter of a pixel or so.
    constexpr int kLevels = 8;
    QPainterPathStroker stroker;
    stroker.setWidth(5);
    stroker.setJoinStyle(Qt::MiterJoin);
    for (const auto& p : paths) {
        SCOPED_TRACE(p.what);
        const QPainterPath flat = finelyFlattened(p.path);
        const QImage whole = painted([&](QPainter& painter) { painter.fillPath(flat, Qt::black); });
        const QPainterPath cut = pathNear(p.path, area.adjusted(-4, -4, 4, 4), 64, true);
        EXPECT_TRUE(area.adjusted(-200, -200, 200, 200).contains(cut.controlPointRect()));
        EXPECT_LE(largestDifference(painted([&](QPainter& painter) { painter.fillPath(cut, Qt::black); }), whole), kLevels);
        int inked = 0;
        for (int y = 0; y < whole.height(); ++y)
            for (int x = 0; x < whole.width(); ++x)
                inked += qGray(whole.pixel(x, y)) < 128;
        EXPECT_GT(inked, 100);
        EXPECT_LT(inked, 3500);

        const double reach = 5 * 4 + 4;
        const QImage stroked
            = painted([&](QPainter& painter) { painter.fillPath(stroker.createStroke(flat), Qt::black); });
        const QPainterPath strokeCut = pathNear(p.path, area.adjusted(-reach, -reach, reach, reach), 64, false);
        EXPECT_LE(largestDifference(
                      painted([&](QPainter& painter) { painter.fillPath(stroker.createStroke(strokeCut), Qt::black); }),
                      stroked),
            kLevels);
        // Dashed, each stretch near the area from where it starts along
        // its subpath shows there the whole path's dashes. (The pattern is
        // long: QPainter strokes a path of more than some thousands of
        // periods undashed.)
        QPainterPathStroker dasher;
        dasher.setWidth(5);
        dasher.setJoinStyle(Qt::MiterJoin);
        dasher.setDashPattern({ 24, 12, 8, 16 });
        QPainterPath dashes;
        dashes.setFillRule(Qt::WindingFill);
        for (const PathStretch& stretch : stretchesNear(p.path, area.adjusted(-reach, -reach, reach, reach), {})) {
            dasher.setDashOffset(stretch.start / 5);
            dashes.addPath(dasher.createStroke(stretch.path));
        }
        dasher.setDashOffset(0);
        EXPECT_LE(largestDifference(painted([&](QPainter& painter) { painter.fillPath(dashes, Qt::black); }),
                      painted([&](QPainter& painter) { painter.fillPath(dasher.createStroke(flat), Qt::black); })),
            2 * kLevels); // QPainter measures the curves kept by its own flattening of them
    }
}

// A stretch starts as far along its subpath as the path runs before it,
// along curves as along lines, measured where the caller asks.
TEST(PSPaintFarPaths, StretchesKnowHowFarAlongTheirSubpathTheyStart)
{
    QPainterPath path(QPointF(-1000, 10));
    path.lineTo(-500, 10); // 500 long
    // A quarter circle round (0, 10) to (0, -490) (Qt's curves for it).
    path.arcTo(QRectF(-500, -490, 1000, 1000), 180, -90);
    path.lineTo(0, 100); // into the area at (0, 0), 490 on
    path.lineTo(1000, 100);
    const QRectF area(-20, 0, 40, 20);
    const std::vector<PathStretch> stretches = stretchesNear(path, area, QTransform::fromScale(0.5, 0.5));
    ASSERT_EQ(stretches.size(), 1u);
    // Measured at half the size.
    const double quarter = std::numbers::pi * 500 / 2;
    EXPECT_NEAR(stretches[0].start, (500 + quarter + 490) / 2, 0.1);
    EXPECT_EQ(stretches[0].path.elementAt(0), QPointF(0, 0));
    EXPECT_EQ(stretches[0].path.currentPosition(), QPointF(0, 20));
}

} // namespace
} // namespace moldra
