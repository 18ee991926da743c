/*
 * Tests the functions that send a PostScript sequence to the current context, and the reader that
 * turns the operand stack of an outline query back into points. The sequences are first captured
 * and compared as text, including number format and string escapes. The drawing calls are then
 * placed after the procedure set by withSet and rendered, because many of them use names such as
 * frrb or pathtext that the set defines. The outline tests query a server pool and also feed
 * hand-made stacks to PSReadBezPathInfo. Those stacks are listed top first, so what was pushed
 * last is read first.
 */
#include "graphics/ps_wraps.h"

#include "graphics/ps_init.h"
#include "platform/ps_context.h"
#include "support/ps_interpreter.h"

#include <gtest/gtest.h>

#include <functional>

namespace moldra {
namespace {

// What one drawing call writes, and that it writes it in one write.
QByteArray sent(const std::function<void()>& call)
{
    PSCaptureContext capture;
    // The function under test finds its context through this scope, which stays open until the
    // captured text has been copied into the return value.
    PSContextScope scope(capture);
    call();
    EXPECT_EQ(capture.writes().size(), 1);
    return capture.text();
}

TEST(PSWraps, EachFunctionSendsItsSequenceWithItsArgumentsInOrder)
{
    // Distinct arguments show where each one lands.
    const struct {
        const char* name;
        std::function<void()> call;
        // Written without the closing newline, which the comparison below adds. Sums and quotients
        // stay as PostScript operators here, because the functions send the arithmetic to the
        // interpreter instead of working it out.
        const char* text;
    } cases[] = {
        {"PSSetNewParameters", [] { PSSetNewParameters(1, 2, 3.0f, 1.0f, 10.0f); }, "2 1 3 1 10 SU"},
        {"PSfliph", [] { PSfliph(1.5f); }, "1.5 flipH"},
        {"PSflipv", [] { PSflipv(1.5f); }, "1.5 flipV"},
        {"KNscale", [] { KNscale(1, 2); }, "1 2 S"},
        {"KNtranslate", [] { KNtranslate(1, 2); }, "1 2 T"},
        {"KNrotate", [] { KNrotate(-45); }, "-45 R"},
        {"KNsetlinewidth", [] { KNsetlinewidth(0.15f); }, "0.15 L"},
        {"PSshear", [] { PSshear(1, 2); }, "currentfont [1.0 0.0 1 2 0 0] makefont setfont"},
        {"PSshear2", [] { PSshear2(1, 2); }, "[1.0 0.0 1 2 0 0] concat"},
        {"PSinvertshear2", [] { PSinvertshear2(1, 2); }, "[1.0 0.0 1 2 0 0] matrix invertmatrix concat"},
        {"KNmoveto", [] { KNmoveto(1, 2); }, "1 2 m"},
        {"KNlineto", [] { KNlineto(1, 2); }, "1 2 l"},
        {"KNcurveto", [] { KNcurveto(1, 2, 3, 4, 5, 6); }, "1 2 3 4 5 6 c"},
        {"KNnewpath", [] { KNnewpath(); }, "N"},
        {"KNclosepath", [] { KNclosepath(); }, "C"},
        {"KNstroke", [] { KNstroke(); }, "s"},
        {"KNfill", [] { KNfill(); }, "f"},
        {"KNsavenew", [] { KNsavenew(); }, "gsave N"},
        {"KNsavenewmove", [] { KNsavenewmove(1, 2); }, "gsave N 1 2 m"},
        {"KNnewmove", [] { KNnewmove(1, 2); }, "N 1 2 m"},
        {"KNnewmoverotate", [] { KNnewmoverotate(1, 2, 3); }, "N 1 2 m 3 R"},
        {"KNmoveline", [] { KNmoveline(1, 2, 3, 4); }, "1 2 m 3 4 l"},
        {"KNmovelinestroke", [] { KNmovelinestroke(1, 2, 3, 4); }, "1 2 m 3 4 l s"},
        {"PSLine", [] { PSLine(1, 2, 3, 4); }, "3 4 1 2 line"},
        {"PSCurve", [] { PSCurve(1, 2, 3, 4, 5, 6, 7, 8); }, "1 2 m 3 4 5 6 7 8 c s"},
        {"PSCurvePath", [] { PSCurvePath(1, 2, 3, 4, 5, 6, 7, 8); }, "1 2 m 3 4 5 6 7 8 c"},
        {"PSArrow", [] { PSArrow(1, 2, 3); }, "3 1 2 arrow"},
        {"PStick", [] { PStick(1, 2, 3, 4); }, "1 2 moveto 3 4 lineto stroke"},
        {"PSFramedRectangle", [] { PSFramedRectangle(1, 2, 3, 4); }, "1 2 3 4 rectstroke"},
        {"PSFilledRectangle", [] { PSFilledRectangle(1, 2, 3, 4); }, "1 2 3 4 rectfill"},
        {"PSRectangle2", [] { PSRectangle2(0.5f, 1, 2, 3, 4); }, "0.5 1 2 3 4 ffr2"},
        {"PSrFramedRectangle", [] { PSrFramedRectangle(9, 1, 2, 3, 4); }, "9 1 2 3 4 rbox"},
        {"PSrFilledRectangle", [] { PSrFilledRectangle(9, 1, 2, 3, 4); }, "9 1 2 3 4 rboxfilled"},
        {"PSrRectangle", [] { PSrRectangle(0.5f, 9, 1, 2, 3, 4); }, "0.5 9 1 2 3 4 rffb"},
        {"PSrectpath", [] { PSrectpath(1, 2, 3, 4); }, "3 4 1 2 acsRect"},
        {"PSFramedOval", [] { PSFramedOval(1, 2, 3, 4); }, "3 4 1 2 oval matrix defaultmatrix setmatrix s"},
        {"PSNewFramedOval", [] { PSNewFramedOval(1, 2, 3, 4, 5, 6); }, "3 4 1 2 oval 5 6 S s"},
        {"PSFilledOval", [] { PSFilledOval(1, 2, 3, 4); }, "3 4 1 2 oval fill"},
        {"PSOval2", [] { PSOval2(0.5f, 1, 2, 3, 4); }, "0.5 3 4 1 2 ff02"},
        {"PSrFramedOval", [] { PSrFramedOval(9, 1, 2, 3, 4); }, "9 1 2 3 4 rovalstroke"},
        {"PSrFilledOval", [] { PSrFilledOval(9, 1, 2, 3, 4); }, "9 1 2 3 4 rovalfill"},
        {"PSrOval", [] { PSrOval(0.5f, 9, 1, 2, 3, 4); }, "0.5 9 1 2 3 4 rofs"},
        {"PSovalpath", [] { PSovalpath(1, 2, 3, 4); }, "3 4 1 2 ovalPath"},
        {"PSFramedRoundBox", [] { PSFramedRoundBox(5, 1, 2, 3, 4); }, "1 2 3 4 5 frrb"},
        {"PSFilledRoundBox", [] { PSFilledRoundBox(5, 1, 2, 3, 4); }, "1 2 3 4 5 firb"},
        {"PSRoundBox", [] { PSRoundBox(0.5f, 5, 1, 2, 3, 4); }, "0.5 1 2 3 4 5 ffrb"},
        {"PSrFramedRoundBox", [] { PSrFramedRoundBox(9, 5, 1, 2, 3, 4); },
         "1 3 2 div add 2 4 2 div add T 9 R 3 2 div neg 4 2 div neg 3 4 5 frrb"},
        {"PSrFilledRoundBox", [] { PSrFilledRoundBox(9, 5, 1, 2, 3, 4); },
         "1 3 2 div add 2 4 2 div add T 9 R 3 2 div neg 4 2 div neg 3 4 5 firb"},
        {"PSrRoundBox", [] { PSrRoundBox(0.5f, 9, 5, 1, 2, 3, 4); },
         "1 3 2 div add 2 4 2 div add T 9 R 0.5 3 2 div neg 4 2 div neg 3 4 5 ffrb"},
        {"PSNewFramedRoundBox", [] { PSNewFramedRoundBox(5, 1, 2); }, "1 2 5 strokedRoundBox"},
        {"PSNewFilledRoundBox", [] { PSNewFilledRoundBox(5, 1, 2); }, "1 2 5 filledRoundBox"},
        {"PSNewRoundBoxPath", [] { PSNewRoundBoxPath(5, 1, 2); }, "1 2 5 roundBoxPath"},
        {"PSoutermoveto", [] { PSoutermoveto(1, 2, 3); }, "3 neg R 2 0 T 90 R 1 neg 0 m"},
        {"PSinnermoveto", [] { PSinnermoveto(1, 2, 3); }, "3 neg R 2 0 T -90 R 1 neg 0 m"},
        {"PSoutercomeback", [] { PSoutercomeback(2, 3); }, "-90 R 2 neg 0 T 3 R"},
        {"PSinnercomeback", [] { PSinnercomeback(2, 3); }, "90 R 2 neg 0 T 3 R"},
        {"PSpathtext", [] { PSpathtext("on a path", 2.5f); }, "(on a path) 2.5 pathtext"},
        {"PSSetPattern", [] { PSSetPattern("Bricks"); }, "moldraPatterns /Bricks get matrix makepattern setpattern"},
        {"PSGenerateBezPathInfoAboutString", [] { PSGenerateBezPathInfoAboutString("Ab"); },
         "nulldevice /count 0 def /pathcount 0 def 0 0 moveto (Ab) false charpath"
         " {-7000 /count count 1 add def} {-6000 /count count 1 add def} {-5000 /count count 1 add def}"
         " {count -8000 /count 0 def /pathcount pathcount 1 add def} pathforall pathcount -9000"},
        {"PSbboxrect", [] { PSbboxrect(1, 2, 3, 4, 5, 6); },
         "0 setgray 0 setlinewidth 0 2 moveto 5 2 lineto 0 4 moveto 5 4 lineto 1 0 moveto 1 6 lineto 3 0 moveto 3 6 "
         "lineto stroke"},
        {"PScenterCircle", [] { PScenterCircle(1, 2, 3, 0.5f); }, "0.5 setgray newpath 1 2 3 0.0 360.0 arc stroke"},
        {"PScenterRect", [] { PScenterRect(1, 2, 3, 4, 0.5f); },
         "0.5 setgray newpath 1 3 sub 2 4 sub 3 2 mul 4 2 mul rectstroke"},
        {"PSslidercircle", [] { PSslidercircle(7, 0.5f); },
         "gsave 7 7 scale newpath 0 0 0.5 0 367 arc gsave eofill grestore 0.5 setgray stroke grestore"},
        {"PSupperLine", [] { PSupperLine(7, 0.5f); },
         "gsave -45 rotate 0.5 setgray 7 0 moveto 0 setlinewidth 0 0 7 0 180 arc stroke grestore"},
        {"PSlowerLine", [] { PSlowerLine(7, 0.5f); },
         "gsave -45 rotate 0.5 setgray 0 setlinewidth 7 0 moveto 0 0 7 0 180 arcn stroke newpath 0.3333 setgray 7 0 "
         "moveto 7 0 lineto stroke newpath 0.3333 setgray 7 neg 0 moveto 7 neg 0 lineto stroke grestore"},
        {"PSarrow", [] { PSarrow(1, 2, 3, 0.5f, 4); },
         "1 0 eq 2 0 eq and not {gsave 0.5 setgray 4 setlinewidth 0 0 moveto 1 2 lineto stroke 1 2 translate 2 1 "
         "atan rotate 0 0 moveto 150 rotate 3 0 lineto 60 rotate 3 0 lineto closepath fill grestore} if"},
        {"PSsun", [] { PSsun(1, 2, 0.5f); },
         "gsave gsave 3.5 3.5 1 1.75 sub 2 1.75 sub translate scale newpath 0.5 0.5 0.5 0 360 arc 0.5 setgray "
         "stroke grestore 0.5 setgray 1 2 translate 0 45 315 {rotate 8 0 moveto 12 0 lineto stroke} for grestore"},
        {"PScross", [] { PScross(1, 2, 3, 0.5f, 4); },
         "gsave 0.5 setgray 4 setlinewidth 0 0 moveto 1 2 lineto stroke 1 2 translate 3 neg 0 moveto 3 0 lineto 0 "
         "3 neg moveto 0 3 lineto stroke grestore"},
        {"PSskewbox2", [] { PSskewbox2(1, 2, 3, 4, 5); },
         "1 3 sub 2 moveto 3 3 add 0 rlineto 1 1 add neg 2 2 add neg rlineto 3 3 add neg 0 rlineto closepath stroke "
         "1 5 sub 2 5 sub moveto 0 5 5 add rlineto 5 5 add 0 rlineto 0 5 5 add neg rlineto closepath fill"},
    };
    // Arguments and operands are often in a different order, since a procedure takes its operands
    // from the top of the stack. line does its moveto first, so PSLine(1, 2, 3, 4) sends the
    // offset 3 4 before the start 1 2. The round boxes take the radius as their first argument but
    // send it as the last operand. Changing the order in a function means changing the procedure
    // in the set as well.
    for (const auto& c : cases)
        EXPECT_EQ(sent(c.call), QByteArray(c.text) + "\n") << c.name;
}

TEST(PSWraps, ArgumentsKeepFloatPrecisionAndIntegersStayIntegers)
{
    // 0.15f comes out as 0.15 and not as the longer digits of its value widened to double.
    EXPECT_EQ(sent([] { PSSetNewParameters(0, 1, 0.15f, 1.0f, 10.0f); }), "1 0 0.15 1 10 SU\n");
    // Eight digits are enough to read a third back as the same float. The exponent form of the
    // second number is valid PostScript too.
    EXPECT_EQ(sent([] { KNmoveto(1.0f / 3.0f, -1e-7f); }), "0.33333334 -1e-07 m\n");
    // The fourth argument does not appear in the sequence, so 99 and -7 must give the same text.
    EXPECT_EQ(sent([] { PSskewbox2(1, 2, 3, 99, 5); }), sent([] { PSskewbox2(1, 2, 3, -7, 5); }));
}

TEST(PSWraps, DocumentTextCannotEscapeItsLiteral)
{
    // Unescaped, the first parenthesis would end the string and the words after it would run as
    // operators.
    EXPECT_EQ(sent([] { PSpathtext("a) pathtext quit (", 0); }), "(a\\) pathtext quit \\() 0 pathtext\n");
    // A name with spaces cannot be written after a slash, so it travels as a string that cvn turns
    // into one name. The word quit stays part of that name.
    EXPECT_EQ(sent([] { PSSetPattern("x setpattern quit"); }), "moldraPatterns (x setpattern quit) cvn get matrix makepattern setpattern\n");
    // The backslash has to be doubled as well, or it would join with the character after it to
    // form an escape of its own.
    EXPECT_TRUE(sent([] { PSGenerateBezPathInfoAboutString(")\\("); }).contains(" 0 0 moveto (\\)\\\\\\() false charpath "));

    // A pattern named after an operator is fetched, never run.
    const test::PSRunResult run = test::runPostScript(
        sent([] { PSSetPattern("quit"); }).prepend("/moldraPatterns 1 dict def { ") + " } stopped = $error /errorname get = (alive) =");
    // The dictionary made for this run is empty, so looking up quit raises undefined, which
    // stopped catches. The word alive is printed after that and shows that the interpreter did not
    // quit.
    EXPECT_EQ(run.output.toStdString(), "true\nundefined\nalive\n");
}

TEST(PSWraps, NothingIsWrittenWithoutACurrentContext)
{
    // Fatal, because with a context left open by another test the calls below would write into it
    // and prove nothing.
    ASSERT_EQ(PSContext::current(), nullptr);
    PSFramedRectangle(1, 2, 3, 4);
    PSGenerateBezPathInfoAboutString("x");
    EXPECT_EQ(PSContext::current(), nullptr);
    // Nothing was kept for a later context: the next one gets its own call
    // alone, in one write.
    PSCaptureContext capture;
    {
        PSContextScope scope(capture);
        PSFramedRectangle(1, 2, 3, 4);
    }
    ASSERT_EQ(capture.writes().size(), 1);
    EXPECT_EQ(capture.text(), sent([] { PSFramedRectangle(1, 2, 3, 4); }));
}

// --- in the interpreter ----------------------------------------------------

QByteArray withSet(const QByteArray& drawing)
{
    PSTextContext context;
    PSContextScope scope(context);
    // The set has to come before the drawing, which may use the names it defines.
    PSInit();
    context.writeRaw(drawing);
    return context.takeText();
}

// The text one or more drawing calls write.
QByteArray drawn(const std::function<void()>& calls)
{
    PSTextContext context;
    PSContextScope scope(context);
    // Several calls may write here one after another, as a path followed by KNfill does; sent
    // expects a single write instead.
    calls();
    return context.takeText();
}

// Side of the square page, in pixels and in PostScript units alike, so pixel positions can be
// compared with the arguments of the drawing calls without scaling.
constexpr int kPage = 200;

// The bounds of the dark pixels in user coordinates (y up), or an empty
// rectangle when nothing was drawn.
QRect inkBounds(const QImage& page)
{
    QRect bounds;
    // Row 0 is the top of the image, so a row is turned round to page.height() - 1 - y: on a page
    // of 200 rows the lowest one, 199, becomes 0. Because of this, bottom() of the result is the
    // highest y with ink and top() the lowest. The limit of 200 also takes in pixels lighter than
    // mid-grey.
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 200)
                bounds |= QRect(x, page.height() - 1 - y, 1, 1);
    return bounds;
}

TEST(PSWraps, EveryKindOfShapeIsDrawn)
{
    // Each drawing on a white 200 x 200 page with black ink: it must leave ink,
    // and all of it inside the expected area (grown by two pixels for line
    // widths and rounding).
    const struct {
        const char* name;
        // The boxes with sides given take straight lengths without the corners: 80 and 30 with
        // radius 10 make 100 x 50. They are built at the origin, hence the KNtranslate before
        // them. PSNewFramedOval strokes after oval has scaled by 100 and 50; the factors 0.01 and
        // 0.02 undo that, so the line is one unit wide all round.
        std::function<void()> draw;
        // A turn of 90 degrees is made about the centre: the box at (20, 30), 100 x 50, has its
        // centre at (70, 55) and then covers 50 x 100 from (45, 5). Round boxes drawn by frrb,
        // firb and ffrb sit half a unit up and right, so their areas are one unit larger. When
        // turned, that shift points up and left, which moves the left edge to 44.
        QRect area; // user space, y up
    } cases[] = {
        {"rectangle framed", [] { PSFramedRectangle(20, 30, 100, 50); }, QRect(20, 30, 100, 50)},
        {"rectangle filled", [] { PSFilledRectangle(20, 30, 100, 50); }, QRect(20, 30, 100, 50)},
        {"rectangle both", [] { PSRectangle2(0, 20, 30, 100, 50); }, QRect(20, 30, 100, 50)},
        {"rectangle rotated", [] { PSrFramedRectangle(90, 20, 30, 100, 50); }, QRect(45, 5, 50, 100)},
        {"rectangle rotated filled", [] { PSrFilledRectangle(90, 20, 30, 100, 50); }, QRect(45, 5, 50, 100)},
        {"rectangle rotated both", [] { PSrRectangle(0, 90, 20, 30, 100, 50); }, QRect(45, 5, 50, 100)},
        {"rectangle path", [] { PSrectpath(20, 30, 100, 50); KNfill(); }, QRect(20, 30, 100, 50)},
        {"oval framed", [] { PSFramedOval(20, 30, 100, 50); }, QRect(20, 30, 100, 50)},
        {"oval framed, scaled back", [] { PSNewFramedOval(20, 30, 100, 50, 0.01f, 0.02f); }, QRect(20, 30, 100, 50)},
        {"oval filled", [] { PSFilledOval(20, 30, 100, 50); }, QRect(20, 30, 100, 50)},
        {"oval both", [] { PSOval2(0, 20, 30, 100, 50); }, QRect(20, 30, 100, 50)},
        {"oval rotated", [] { PSrFramedOval(90, 20, 30, 100, 50); }, QRect(45, 5, 50, 100)},
        {"oval rotated filled", [] { PSrFilledOval(90, 20, 30, 100, 50); }, QRect(45, 5, 50, 100)},
        {"oval rotated both", [] { PSrOval(0, 90, 20, 30, 100, 50); }, QRect(45, 5, 50, 100)},
        {"oval path", [] { PSovalpath(20, 30, 100, 50); KNfill(); }, QRect(20, 30, 100, 50)},
        {"round box framed", [] { PSFramedRoundBox(10, 20, 30, 100, 50); }, QRect(20, 30, 101, 51)},
        {"round box filled", [] { PSFilledRoundBox(10, 20, 30, 100, 50); }, QRect(20, 30, 101, 51)},
        {"round box both", [] { PSRoundBox(0, 10, 20, 30, 100, 50); }, QRect(20, 30, 101, 51)},
        {"round box rotated", [] { PSrFramedRoundBox(90, 10, 20, 30, 100, 50); }, QRect(44, 5, 52, 101)},
        {"round box rotated filled", [] { PSrFilledRoundBox(90, 10, 20, 30, 100, 50); }, QRect(44, 5, 52, 101)},
        {"round box rotated both", [] { PSrRoundBox(0, 90, 10, 20, 30, 100, 50); }, QRect(44, 5, 52, 101)},
        {"round box, sides given", [] { KNtranslate(20, 30); PSNewFramedRoundBox(10, 80, 30); },
         QRect(20, 30, 100, 50)},
        {"round box, sides given, filled", [] { KNtranslate(20, 30); PSNewFilledRoundBox(10, 80, 30); },
         QRect(20, 30, 100, 50)},
        {"round box path", [] { KNtranslate(20, 30); PSNewRoundBoxPath(10, 80, 30); KNfill(); },
         QRect(20, 30, 100, 50)},
        {"line", [] { PSLine(20, 30, 100, 50); }, QRect(20, 30, 100, 50)},
        {"curve", [] { PSCurve(20, 30, 20, 80, 120, 80, 120, 30); }, QRect(20, 30, 100, 40)},
        {"curve path", [] { PSCurvePath(20, 30, 20, 80, 120, 80, 120, 30); KNstroke(); }, QRect(20, 30, 100, 40)},
        {"move, line, stroke", [] { KNmovelinestroke(20, 30, 120, 80); }, QRect(20, 30, 100, 50)},
        {"move, line", [] { KNnewmove(20, 30); KNlineto(120, 80); KNstroke(); }, QRect(20, 30, 100, 50)},
        {"tick", [] { PStick(20, 30, 20, 80); }, QRect(20, 30, 1, 50)},
        {"arrow head", [] { PSArrow(100, 100, 0); }, QRect(90, 97, 10, 6)},
        {"bounding box lines", [] { PSbboxrect(20, 30, 120, 80, 200, 200); }, QRect(0, 0, 200, 200)},
        {"centre circle", [] { PScenterCircle(100, 100, 20, 0); }, QRect(80, 80, 40, 40)},
        {"centre rectangle", [] { PScenterRect(100, 100, 30, 20, 0); }, QRect(70, 80, 60, 40)},
        {"slider circle", [] { KNtranslate(100, 100); PSslidercircle(40, 0); }, QRect(60, 60, 80, 80)},
        {"upper line", [] { KNtranslate(100, 100); PSupperLine(40, 0); }, QRect(60, 60, 80, 80)},
        {"lower line", [] { KNtranslate(100, 100); PSlowerLine(40, 0); }, QRect(60, 60, 80, 80)},
        {"shadow arrow", [] { KNtranslate(50, 50); PSarrow(60, 40, 10, 0, 1); }, QRect(50, 50, 60, 40)},
        {"sun", [] { PSsun(100, 100, 0); }, QRect(88, 88, 24, 24)},
        {"cross", [] { KNtranslate(50, 50); PScross(60, 40, 10, 0, 1); }, QRect(50, 50, 70, 50)},
        {"skew box", [] { KNtranslate(100, 100); PSskewbox2(20, 10, 40, 0, 5); }, QRect(35, 85, 130, 35)},
        {"glyph on an arc", [] {
             KNtranslate(100, 100);
             // The calls turn the axes, move 50 out along x and turn by 90 degrees. The origin is
             // then at (150, 100) with x pointing up and y pointing left, so the square from (0,
             // 0) to (10, 10) covers 140 to 150 across and 100 to 110 up.
             PSoutermoveto(5, 50, 0);
             PSFilledRectangle(0, 0, 10, 10);
             // Undoes the turns and the move in reverse order. It needs the radius and angle that
             // were given to PSoutermoveto.
             PSoutercomeback(50, 0);
         },
         QRect(140, 100, 10, 10)},
    };
    // Two areas are worked out from the sequences. The curve rises three quarters of the way to
    // its control points, 30 + 0.75 * 50 = 67.5, so a height of 40 is enough. The rays of the sun
    // end 12 units from its centre, which gives 88 to 112. Its loop adds turns of 0, 45, 90 and so
    // on up to 315 to the earlier ones; the directions come to 0, 45, 135, 270, 90, 315, 225 and
    // 180, eight different rays.
    for (const auto& c : cases) {
        // Colour and line width are set after the procedure set and before the drawing, so a case
        // that sets neither draws in black with a width of 1.
        const QImage page = test::renderPostScript(withSet("0 setgray 1 setlinewidth\n" + drawn(c.draw)), kPage, kPage);
        ASSERT_FALSE(page.isNull()) << c.name;
        const QRect ink = inkBounds(page);
        EXPECT_FALSE(ink.isEmpty()) << c.name;
        EXPECT_TRUE(c.area.adjusted(-2, -2, 2, 2).contains(ink))
            << c.name << ": ink " << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height();
    }
}

TEST(PSWraps, TextIsSetAlongAPath)
{
    const QImage page = test::renderPostScript(
        withSet("/Helvetica 24 selectfont\n" + drawn([] {
                    KNnewmove(20, 100);
                    KNlineto(180, 100);
                    // movetoproc sets ovr to 0, and linetoproc places the first character ovr
                    // units along the segment, so the text starts at x = 20. The offset of 10 goes
                    // into setdist, which is compared with the length of the path.
                    PSpathtext("Moldra", 10);
                })),
        kPage, kPage);
    ASSERT_FALSE(page.isNull());
    const QRect ink = inkBounds(page);
    // The offset decides which characters fit; on the first segment they
    // start at its beginning.
    EXPECT_TRUE(QRect(18, 98, 162, 30).contains(ink)) << ink.x() << "," << ink.y() << " " << ink.width();
    EXPECT_GT(ink.width(), 60);
}

TEST(PSWraps, ParametersAndLinesAsTheirCallersExpect)
{
    const QByteArray program = withSet(drawn([] {
        // The first argument is the line cap and the second the line join. The program prints the
        // join first, so the output begins with 2 and then 1. The gsave at the end of SU is
        // matched by the grestore in the text added below.
        PSSetNewParameters(1, 2, 3.0f, 1.0f, 10.0f);
    }) + "currentlinejoin = currentlinecap = currentlinewidth = currentflat = currentmiterlimit = "
         "7 setlinewidth grestore currentlinewidth =\n" +
         drawn([] { PSarrow(0, 0, 10, 0, 1); }) + "count =\n");
    // The final 0 in the output is the number of operands after PSarrow with an offset of (0, 0):
    // its test uses up what it pushed, and the skipped procedure leaves nothing either.
    const test::PSRunResult run = test::runPostScript(program);
    // SU saves the graphics state after setting it: the restore comes back
    // to width 3, not to what was set after it.
    EXPECT_EQ(run.output.toStdString(), "2\n1\n3.0\n1.0\n10.0\n3.0\n0\n");

    // PSLine goes from (x, y) to (x + dx, y + dy): here a vertical line.
    const QImage line = test::renderPostScript(withSet(drawn([] { PSLine(50, 20, 0, 100); })), kPage, kPage);
    const QRect ink = inkBounds(line);
    EXPECT_LE(ink.width(), 2);
    // inkBounds counts y upwards, so bottom() is the upper end of the line, 20 + 100 = 120.
    EXPECT_NEAR(ink.bottom(), 120, 1);
    EXPECT_NEAR(ink.top(), 20, 1);

    // PSarrow draws nothing for an offset of (0, 0).
    EXPECT_TRUE(inkBounds(test::renderPostScript(withSet(drawn([] { PSarrow(0, 0, 10, 0, 1); })), kPage, kPage))
                    .isEmpty());
}

// --- the outline of a string ------------------------------------------------

TEST(PSWraps, EmptyStringLeavesOnlyTheStartAndNoPaths)
{
    const QByteArray job = "/Helvetica 12 selectfont gsave\n" + drawn([] { PSGenerateBezPathInfoAboutString(""); });
    const PSJobResult answer = test::testServerPool().query(job, true);
    ASSERT_TRUE(answer.ok()) << answer.message.toStdString();
    // Top first, this is the path count 0 under its tag -9000, then the tag -7000 of the one
    // moveto with its y and x. No closepath was met, so no -8000 is there, and that moveto is read
    // as the current point.
    EXPECT_EQ(PSOperandStackNumbers(answer.operandStack), (std::vector<double>{-9000, 0, -7000, 0, 0}));
    const PSBezPathInfo info = PSReadBezPathInfo(answer);
    EXPECT_TRUE(info.ok);
    EXPECT_TRUE(info.subpaths.empty());
    EXPECT_EQ(info.currentPoint, QPointF(0, 0));
}

TEST(PSWraps, OutlinesOfGlyphsAreReadBack)
{
    // Helvetica: "I" is one closed stem, "O" two rings; "IO" advances by the
    // two widths (278 + 778 per mille).
    const PSBezPathInfo info =
        PSQueryBezPathInfoAboutString(test::testServerPool(), "/Helvetica 100 selectfont", "IO");
    ASSERT_TRUE(info.ok) << info.error.toStdString();
    ASSERT_EQ(info.subpaths.size(), 3u);
    // At size 100 the widths are 27.8 and 77.8, together 105.6.
    EXPECT_NEAR(info.currentPoint.x(), 105.6, 0.01);
    EXPECT_NEAR(info.currentPoint.y(), 0, 0.01);
    for (const auto& subpath : info.subpaths) {
        ASSERT_FALSE(subpath.empty());
        EXPECT_EQ(subpath.front().tag, PSTagMoveTo);
    }
    // The stem of the I is straight and inside the I's box; the O is made of
    // curves.
    for (const auto& element : info.subpaths[0]) {
        // A moveto or lineto has one point, so points[0] is the whole position once curves are
        // ruled out.
        EXPECT_NE(element.tag, PSTagCurveTo);
        EXPECT_GE(element.points[0].x(), 0);
        EXPECT_LE(element.points[0].x(), 27.8);
        EXPECT_GE(element.points[0].y(), 0);
        EXPECT_LE(element.points[0].y(), 75);
    }
    int curves = 0;
    // Subpath 1 is one of the two rings of the O. The comparison adds 1 for a curve and 0 for
    // anything else.
    for (const auto& element : info.subpaths[1])
        curves += element.tag == PSTagCurveTo;
    EXPECT_GE(curves, 4);

    // The query's own count ended with its job: the operator is back.
    const PSJobResult next = test::testServerPool().query("7 8 count", true);
    ASSERT_TRUE(next.ok());
    EXPECT_EQ(PSOperandStackNumbers(next.operandStack), (std::vector<double>{2, 8, 7}));
}

TEST(PSWraps, AFailedQueryIsAFailedOutline)
{
    // A pool of its own takes the unusable path, so the one shared by the other tests keeps its
    // server.
    PSServerPool pool(1);
    pool.setServerPath(QStringLiteral("/nonexistent/moldra-psd"));
    const PSBezPathInfo info = PSQueryBezPathInfoAboutString(pool, "/Helvetica 12 selectfont", "x");
    EXPECT_FALSE(info.ok);
    EXPECT_TRUE(info.error.startsWith(QLatin1String("Error: outline query failed: "))) << info.error.toStdString();

    // Here the server runs, but the setup text fails on an unknown name. The result must be a
    // failed outline without subpaths, not an empty one that counts as good.
    const PSBezPathInfo badSetup = PSQueryBezPathInfoAboutString(test::testServerPool(), "no_such_operator", "x");
    EXPECT_FALSE(badSetup.ok);
    EXPECT_TRUE(badSetup.subpaths.empty());
}

TEST(PSWraps, WrongTagsAreReportedWithTheFoundValue)
{
    const struct {
        std::vector<double> stack; // top first
        const char* error;
    } cases[] = {
        {{5, 0, -7000, 0, 0}, "Error: NUMPATHS tag expected, found: 5\n"},
        {{-9000, 0, -6000, 0, 0}, "Error: MOVETO tag expected, found: -6000\n"},
        {{-9000, 1, -7000, 0, 0, -6000, 1, 2, 3}, "Error: CLOSEPATH tag expected, found: -6000\n"},
        {{-9000, 1, -7000, 0, 0, -8000, 1, -4000, 1, 2}, "Error: MOVETO, LINETO, or CURVETO tag expected, found: -4000\n"},
        {{-9000, 1, -7000, 0, 0, -8000, 1, 2.5, 1, 2}, "Error: MOVETO, LINETO, or CURVETO tag expected, found: 2\n"},
        // Ends or counts that do not fit what is there are refused, not read past.
        {{}, "Error: outline ended before its tags did\n"},
        {{-9000, 99, -7000, 0, 0}, "Error: outline ended before its tags did\n"},
        {{-9000, 1, -7000, 0, 0, -8000, 5, -7000, 1, 2}, "Error: outline ended before its tags did\n"},
        {{-9000, 1, -7000, 0, 0, -8000, 1, -5000, 1, 2}, "Error: outline ended before its tags did\n"},
        {{-9000, -1, -7000, 0, 0}, "Error: outline ended before its tags did\n"},
    };
    // The reader expects -9000 and a path count, -7000 with the current point, and then per path
    // -8000, an element count and the elements. A case breaks one of these places. The found value
    // is printed as a whole number, so 2.5 is reported as 2. A count of 99 with no path behind it,
    // a negative count, and a -5000 followed by two of its six coordinates end in the same
    // message, because the numbers do not match what they announce.
    for (const auto& c : cases) {
        const PSBezPathInfo info = PSReadBezPathInfo(c.stack);
        EXPECT_FALSE(info.ok) << c.error;
        EXPECT_EQ(info.error, QString::fromLatin1(c.error));
    }
}

TEST(PSWraps, ElementsComeOutFirstToLastWithTheirPoints)
{
    // Two subpaths as the query leaves them: top of the stack first, the
    // last subpath first, each element's coordinates in reverse.
    const std::vector<double> stack = {
        -9000, 2,                                             // two subpaths
        -7000, 50, 40,                                        // current point (40, 50)
        -8000, 2, -6000, 12, 11, -7000, 10, 9,                // moveto (9, 10), lineto (11, 12)
        -8000, 2, -5000, 6, 5, 4, 3, 2, 1, -7000, 0.5, -0.5,  // moveto (-0.5, 0.5), curveto
        7, 8,                                                 // left below by someone else
    };
    // Paths and elements are read from last to first and have to be turned round. In the first
    // group lineto (11, 12) is read before moveto (9, 10), and the group itself ends up as subpath
    // 1. The count of two paths stops the reading, so the 7 and 8 underneath are left alone and do
    // not make the result fail.
    const PSBezPathInfo info = PSReadBezPathInfo(stack);
    ASSERT_TRUE(info.ok);
    EXPECT_EQ(info.currentPoint, QPointF(40, 50));
    ASSERT_EQ(info.subpaths.size(), 2u);
    // The closing tag is not counted as an element: the group announces 2, its moveto and its
    // curve.
    ASSERT_EQ(info.subpaths[0].size(), 2u);
    EXPECT_EQ(info.subpaths[0][0].tag, PSTagMoveTo);
    EXPECT_EQ(info.subpaths[0][0].points[0], QPointF(-0.5, 0.5));
    EXPECT_EQ(info.subpaths[0][1].tag, PSTagCurveTo);
    // The six numbers 6 5 4 3 2 1 are read backwards in pairs, giving the control points (1, 2)
    // and (3, 4) and the end point (5, 6).
    EXPECT_EQ(info.subpaths[0][1].points[0], QPointF(1, 2));
    EXPECT_EQ(info.subpaths[0][1].points[1], QPointF(3, 4));
    EXPECT_EQ(info.subpaths[0][1].points[2], QPointF(5, 6));
    EXPECT_EQ(info.subpaths[1][0].points[0], QPointF(9, 10));
    EXPECT_EQ(info.subpaths[1][1].tag, PSTagLineTo);
    EXPECT_EQ(info.subpaths[1][1].points[0], QPointF(11, 12));
}

TEST(PSWraps, OperandStackNumbersStopAtTheFirstOtherObject)
{
    // The 4 below the dictionary is dropped although it is a number. Skipping the dictionary and
    // going on would move later numbers up into places where the reader expects something else.
    EXPECT_EQ(PSOperandStackNumbers({"-9000", "0", "1.0e-05", "3.5", "--dict--", "4"}),
              (std::vector<double>{-9000, 0, 1e-05, 3.5}));
    // With a name on top there are no numbers to return, so the result is empty.
    EXPECT_TRUE(PSOperandStackNumbers({"/name", "1"}).empty());
}

} // namespace
} // namespace moldra
