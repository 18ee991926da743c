/*
 * Checks the PostScript procedure set that PSInit writes into the current context, first as text
 * and then by running it. The text tests fix the number of writes and the lines of the set in
 * order. The others take the set from procedureSet, append a small program and compare what it
 * prints or the pixels it leaves. They cover where names are defined, how many operands a
 * procedure takes, and results that drawing code builds on, such as restored transformations and
 * path bounds. Printed output is compared as one string, so the expected text must follow the
 * order of the print operators in the program.
 */
#include "graphics/ps_init.h"

#include "platform/ps_context.h"
#include "support/ps_interpreter.h"

#include <gtest/gtest.h>

namespace moldra {
namespace {

QByteArray procedureSet()
{
    PSTextContext context;
    // PSInit takes no context as an argument and writes to whichever one is current, so the scope
    // has to be open before the call.
    PSContextScope scope(context);
    PSInit();
    return context.takeText();
}

// The interpreter's output for the procedure set followed by `program`.
std::string runAfterSet(const QByteArray& program)
{
    const test::PSRunResult run = test::runPostScript(procedureSet() + program);
    // ASSERT macros cannot be used in a function that returns a value. A failed run is therefore
    // noted here with its errors, and the output still goes back to the caller's comparison.
    EXPECT_TRUE(run.finished) << run.errors.constData() << run.output.constData();
    return run.output.toStdString();
}

TEST(PSInit, WritesTheWholeSetInOneWrite)
{
    PSCaptureContext capture;
    {
        PSContextScope scope(capture);
        PSInit();
        // A second call sends the whole set again; PSInit does not skip it because the context has
        // already had one.
        PSInit();
    }
    // Fatal on a wrong count, because the next lines index both writes.
    ASSERT_EQ(capture.writes().size(), 2);
    EXPECT_EQ(capture.writes()[0], PSProcedureSetText());
    EXPECT_EQ(capture.writes()[1], PSProcedureSetText());
    // The closing newline lets program text be appended directly, as runAfterSet does, without
    // running into the last definition.
    EXPECT_TRUE(PSProcedureSetText().endsWith('\n'));

    PSInit(); // no current context: nothing to write into, nothing happens
}

TEST(PSInit, DefinitionsComeInTheirOrderWithTheirBodies)
{
    // Takes x y w h rad. IV and IH are the straight parts of the sides, what is left after a
    // corner at either end: with 10 20 40 30 5 they are 20 and 30, and the path starts at (15,
    // 20). Both control points of a corner curve lie on the corner of the rectangle.
    const char* frrbPath =
        "/rad exch def /IV exch rad 2 mul sub def /IH exch rad 2 mul sub def %1"
        "exch rad add exch moveto rad neg 0 rad neg 0 rad neg rad rcurveto 0 IV rlineto 0 rad 0 rad rad rad rcurveto "
        "IH 0 rlineto rad 0 rad 0 rad rad neg rcurveto 0 IV neg rlineto 0 rad neg 0 rad neg rad neg rad neg rcurveto "
        "closepath%2";
    // The two arguments go in front of and behind the path. frrb and firb shift by half a unit,
    // paint and shift back, whereas rbp passes two empty strings and so leaves the bare path for
    // its caller.
    const auto frrbLike = [&](const char* before, const char* after) {
        return QString::fromLatin1(frrbPath).arg(QLatin1String(before), QLatin1String(after)).toLatin1();
    };
    // Starts at (0, r) and calls pieceOfRadius four times, swapping the two lengths for every
    // second side. A call adds a straight line and a corner and turns by -90 degrees; four turns
    // make -360, which brings the transformation back. The lengths are those of the straight
    // parts, so 20 10 5 gives a box 30 wide and 20 high.
    const char* roundBox = "dup 0 exch moveto 3 copy pieceOfRadius pop 3 copy 3 -1 roll exch pieceOfRadius pop "
                           "3 copy pieceOfRadius pop 3 copy 3 -1 roll exch pieceOfRadius pop closepath%1 pop pop pop";
    const auto roundBoxLike = [&](const char* paint) {
        return QString::fromLatin1(roundBox).arg(QLatin1String(paint)).toLatin1();
    };
    // Takes angle x y w h, moves the origin to the centre, turns there and draws around it. With
    // 30 10 20 40 30 the centre is (30, 35) and the rectangle starts at (-20, -15). The
    // transformation stays changed afterwards, which is why rffb puts gsave and grestore round
    // rboxfilled before it calls rbox with the same operands.
    const char* rbox = "/h exch def /w exch def h 2 div add exch w 2 div add exch translate rotate "
                       "w 2 div neg h 2 div neg w h %1";
    const auto rboxLike = [&](const char* paint) {
        return QString::fromLatin1(rbox).arg(QLatin1String(paint)).toLatin1();
    };

    // Every line of the set, in order.
    const QList<QByteArray> expected = {
        "/acsRect {moveto dup 0 exch rlineto exch 0 rlineto 0 exch neg rlineto closepath} def",
        "/oval {translate scale newpath 0.5 0.5 0.5 0 360 arc} def",
        "/ovalPath {4 copy oval closepath neg exch neg exch 4 -1 roll 1 exch div 4 -1 roll 1 exch div scale "
        "translate} def",
        "/ff02 {oval gsave eofill grestore setgray matrix defaultmatrix setmatrix stroke} def",
        "/ffr2 {4 copy rectfill 5 -1 roll setgray rectstroke} def",
        "/line {moveto rlineto stroke} def",
        "/SU {setmiterlimit setflat setlinewidth setlinecap setlinejoin gsave} def",
        "/arrow {newpath moveto dup rotate -10 3 rlineto 3 -3 rlineto -3 -3 rlineto closepath gsave 0 setlinejoin "
        "stroke grestore fill neg rotate} def",
        "/plainarrow {gsave /y2 exch def /x2 exch def /y1 exch def /x1 exch def /y0 exch def /x0 exch def newpath "
        "x0 y0 translate 0 0 moveto rotate x1 y1 lineto x2 y2 lineto x1 y1 neg lineto closepath gsave 0 "
        "setlinejoin stroke grestore fill grestore} def",
        "/frrb {" + frrbLike("0.5 0.5 translate ", " stroke -0.5 -0.5 translate") + "} def",
        "/firb {" + frrbLike("0.5 0.5 translate ", " fill -0.5 -0.5 translate") + "} def",
        "/rbp {" + frrbLike("", "") + "} def",
        "/pieceOfRadius {exch 0 exch rlineto 0 exch 2 copy dup dup rcurveto -90 rotate} def",
        "/strokedRoundBox {" + roundBoxLike(" stroke") + "} def",
        "/filledRoundBox {" + roundBoxLike(" fill") + "} def",
        "/roundBoxPath {" + roundBoxLike("") + "} def",
        "/ffrb {5 copy firb 6 -1 roll setgray frrb} def",
        "/rbox {" + rboxLike("rectstroke") + "} def",
        "/rboxfilled {" + rboxLike("rectfill") + "} def",
        "/rffb {5 copy gsave rboxfilled grestore 6 -1 roll setgray rbox} def",
        "/roval {/h exch def /w exch def h 2 div add exch w 2 div add exch translate rotate w h w 2 div neg h 2 "
        "div neg gsave oval} def",
        "/rovalstroke {roval matrix defaultmatrix setmatrix stroke grestore} def",
        "/rovalfill {roval matrix defaultmatrix setmatrix fill grestore} def",
        "/rofs {5 copy gsave rovalfill grestore 6 -1 roll setgray rovalstroke} def",
        "/flipH {0 translate -1 1 scale} def",
        "/flipV {0 exch translate 1 -1 scale} def",
        "/pathtextdict 28 dict def",
        "/pathtext {pathtextdict begin /offset exch def /str exch def /pathdist 0 def /setdist offset def "
        "/charcount 0 def gsave flattenpath {movetoproc} {linetoproc} {curvetoproc} {closepathproc} pathforall "
        "grestore newpath end} def",
        "pathtextdict begin",
        "/movetoproc {/newy exch def /newx exch def /firstx newx def /firsty newy def /ovr 0 def newx newy "
        "transform /cpy exch def /cpx exch def} def",
        "/linetoproc {/oldx newx def /oldy newy def /newy exch def /newx exch def /dx newx oldx sub def /dy newy "
        "oldy sub def /dist dx dup mul dy dup mul add sqrt def dist 0 ne {/dsx dx dist div ovr mul def /dsy dy "
        "dist div ovr mul def oldx dsx add oldy dsy add transform /cpy exch def /cpx exch def /pathdist pathdist "
        "dist add def {getNextWidth setdist nextCharHalfWidth add pathdist le {charcount str length lt {setchar} "
        "{exit} ifelse} {/ovr setdist pathdist sub def exit} ifelse} loop} if} def",
        "/curvetoproc {(Error) print} def",
        "/closepathproc {firstx firsty linetoproc firstx firsty movetoproc} def",
        "/getNextWidth {charcount 1 add str length lt {/nextCharHalfWidth str charcount 1 add 1 getinterval "
        "stringwidth pop 2 div def} if} def",
        "/setchar {/char str charcount 1 getinterval def /charcount charcount 1 add def /charwidth char "
        "stringwidth pop def gsave cpx cpy itransform translate dy dx atan rotate 0 0 moveto char show "
        "currentpoint transform /cpy exch def /cpx exch def grestore /setdist setdist charwidth add def} def",
        "/nextCharHalfWidth 0 def",
        "end",
        "/c /curveto load def",
        "/l /lineto load def",
        "/m /moveto load def",
        "/s /stroke load def",
        "/f /fill load def",
        "/S /scale load def",
        "/R /rotate load def",
        "/T /translate load def",
        "/L /setlinewidth load def",
        "/N /newpath load def",
        "/C /closepath load def",
    };
    // Without dropping the final newline, split would add an empty last element and the sizes
    // would differ by one.
    const QList<QByteArray> lines = PSProcedureSetText().chopped(1).split('\n');
    // Fatal on a difference, since the loop indexes both lists with the same i.
    ASSERT_EQ(lines.size(), expected.size());
    for (int i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i], expected[i]) << "line " << i;
}

TEST(PSInit, DefinesEveryNameInItsDictionary)
{
    // The checks are silent while they hold: a missing name, a helper outside pathtextdict or an
    // alias that differs from its operator prints an extra line and breaks the comparison. What
    // remains is 28, the capacity pathtextdict is created with, and the final done. The alias list
    // is read in pairs from the top of the stack, so a new alias must be followed directly by its
    // operator.
    const QByteArray program = R"PS(
/check { { dup currentdict exch known { pop } { (missing ) print = } ifelse } forall } def
[/acsRect /oval /ovalPath /ff02 /ffr2 /line /SU /arrow /plainarrow /frrb /firb /rbp /pieceOfRadius
 /strokedRoundBox /filledRoundBox /roundBoxPath /ffrb /rbox /rboxfilled /rffb /roval /rovalstroke
 /rovalfill /rofs /flipH /flipV /pathtextdict /pathtext /c /l /m /s /f /S /R /T /L /N /C] check
[/movetoproc /linetoproc /curvetoproc /closepathproc /getNextWidth /setchar]
dup { currentdict exch known { (leaked ) print } if } forall
{ pathtextdict exch known not { (not in pathtextdict) = } if } forall
pathtextdict maxlength =
[/c /curveto /l /lineto /m /moveto /s /stroke /f /fill /S /scale /R /rotate /T /translate
 /L /setlinewidth /N /newpath /C /closepath] aload length 2 idiv {
  load exch load eq not { (alias differs) = } if } repeat
(done) =
)PS";
    EXPECT_EQ(runAfterSet(program), "28\ndone\n");
}

TEST(PSInit, EachProcedureConsumesExactlyItsOperands)
{
    // Each line: the procedure with sample operands inside a save and restore,
    // then the operand stack depth above a sentinel. Only pieceOfRadius
    // leaves one operand (its first).
    const struct {
        const char* call;
        int leaves;
    } cases[] = {
        {"40 30 10 20 acsRect", 0},
        {"40 30 10 20 oval", 0},
        {"40 30 10 20 ovalPath", 0},
        {"0.5 40 30 10 20 ff02", 0},
        {"0.5 10 20 40 30 ffr2", 0},
        {"5 5 10 10 line", 0},
        {"2 1 3 1 10 SU grestore", 0},
        {"45 10 10 arrow", 0},
        {"30 0 0 10 5 20 -5 plainarrow", 0},
        {"10 20 40 30 5 frrb", 0},
        {"10 20 40 30 5 firb", 0},
        {"10 20 40 30 5 rbp", 0},
        {"0 0 moveto 7 8 9 pieceOfRadius", 1},
        {"20 10 5 strokedRoundBox", 0},
        {"20 10 5 filledRoundBox", 0},
        {"20 10 5 roundBoxPath", 0},
        {"0.5 10 20 40 30 5 ffrb", 0},
        {"30 10 20 40 30 rbox", 0},
        {"30 10 20 40 30 rboxfilled", 0},
        {"0.5 30 10 20 40 30 rffb", 0},
        {"30 10 20 40 30 roval grestore", 0},
        {"30 10 20 40 30 rovalstroke", 0},
        {"30 10 20 40 30 rovalfill", 0},
        {"0.5 30 10 20 40 30 rofs", 0},
        {"100 flipH", 0},
        {"100 flipV", 0},
        {"0 0 moveto 300 0 lineto (Hello) 10 pathtext", 0},
        {"1 2 m 3 4 l 5 6 7 8 9 10 c C s 1 2 m f 2 2 S 30 R 5 5 T 2 L N", 0},
    };
    // pathtext measures and shows characters, so a font has to be selected before its case runs.
    QByteArray program = "/Helvetica 12 selectfont\n";
    QByteArray expected;
    for (const auto& c : cases) {
        // The count covers the sentinel and whatever the call left, so one is subtracted: after
        // pieceOfRadius it is 2 - 1 = 1. The gsave and grestore keep a changed transformation,
        // such as that of flipH, from reaching the next case. SU and roval save a graphics state
        // of their own, so their calls carry a matching grestore.
        program += QByteArray("(sentinel) gsave ") + c.call + " grestore count 1 sub = clear\n";
        expected += QByteArray::number(c.leaves) + "\n";
    }
    program += "0 0 moveto 7 8 9 pieceOfRadius =\n"; // what pieceOfRadius leaves is its first operand
    expected += "7\n";
    EXPECT_EQ(runAfterSet(program), expected.toStdString());
}

TEST(PSInit, ProceduresBehaveAsTheirCallersRelyOn)
{
    // The helper meq compares two matrices element by element with a tolerance of 1e-4, because
    // scaling and scaling back leaves rounding errors. In the pathforall the procedure for curves
    // prints the end point, which is on top of the stack, and drops the four control coordinates.
    const QByteArray program = R"PS(
/pm { matrix currentmatrix } def
/meq { true 0 1 5 { dup 3 index exch get exch 4 index exch get sub abs 1e-4 lt and } for 3 1 roll pop pop } def
/pt { exch round cvi =only ( ) print round cvi =only ( ) print } def
% SU sets join, cap, width, flatness and mitre limit, then saves one more graphics state
2 1 3 1 10 SU currentlinejoin = currentlinecap = currentlinewidth = currentflat = currentmiterlimit =
7 setlinewidth grestore currentlinewidth =
% ovalPath leaves the path of the inscribed ellipse and the transformation as it was
pm 100 50 10 20 ovalPath pathbbox 4 { cvi = } repeat newpath pm meq =
% arrow leaves the transformation as it found it
pm 45 10 10 arrow pm meq =
% straight sides of 0: the circle touching the square (0,0)-(2r,2r) at the midpoints of its sides
pm 0 0 5 roundBoxPath pathbbox 4 { cvi = } repeat
{ pt } { pop pop } { pt pop pop pop pop } { } pathforall () = newpath pm meq =
% a zero width or height fails on the division
{ 0 50 10 20 ovalPath } stopped = $error /errorname get =
)PS";
    // The bounds are printed from the top of the stack, so the upper right corner comes first and
    // y before x. The ellipse 100 wide and 50 high at (10, 20) therefore gives 70, 110, 20, 10.
    // The round box with straight sides of 0 and radius 5 runs through (0, 5), (5, 10), (10, 5),
    // (5, 0) and back to (0, 5).
    EXPECT_EQ(runAfterSet(program), "2\n1\n3.0\n1.0\n10.0\n3.0\n"
                                    "70\n110\n20\n10\ntrue\n"
                                    "true\n"
                                    "10\n10\n0\n0\n"
                                    "0 5 5 10 10 5 5 0 0 5 \ntrue\n"
                                    "true\nundefinedresult\n");
}

TEST(PSInit, PathTextSetsWhatFitsOnThePath)
{
    // charcount stays in pathtextdict after pathtext returns, so it tells how many characters were
    // set. getNextWidth changes nextCharHalfWidth only while another character follows; the single
    // x of the first call therefore depends on the 0 defined with the dictionary. The long string
    // has 31 characters, so a count between 0 and 31 means it was cut off. An offset of 100 on a
    // path of 40 sets nothing. The last count shows that no operands are left behind.
    const QByteArray program = R"PS(
/Helvetica 12 selectfont
% a one-character string on the first call
newpath 0 0 moveto 100 0 lineto (x) 0 pathtext pathtextdict /charcount get =
newpath 0 0 moveto 40 0 lineto (a long string that does not fit) 0 pathtext
pathtextdict /charcount get dup 0 gt exch 31 lt and =
newpath 0 0 moveto 40 0 lineto (abc) 100 pathtext pathtextdict /charcount get =
newpath 0 0 moveto 100 0 lineto 100 100 lineto closepath (abc) 0 pathtext pathtextdict /charcount get =
count =
)PS";
    EXPECT_EQ(runAfterSet(program), "1\ntrue\n0\n3\n0\n");
}

TEST(PSInit, FramedAndFilledRoundBoxesSitHalfAUnitAboveTheirPath)
{
    // At 4 device pixels a unit, half a unit is two pixels right and up.
    const auto inkBounds = [](const QByteArray& drawing) {
        const QImage page = test::renderPostScript(procedureSet() + "4 4 scale " + drawing, 240, 200);
        EXPECT_FALSE(page.isNull());
        // Starts as a null rectangle, which takes on the first dark pixel when united with it, and
        // stays empty on a blank page.
        QRect bounds;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                if (qGray(page.pixel(x, y)) < 128)
                    bounds |= QRect(x, y, 1, 1);
        return bounds;
    };
    const QRect path = inkBounds("10 10 40 30 5 rbp fill");
    const QRect filled = inkBounds("10 10 40 30 5 firb");
    ASSERT_FALSE(path.isEmpty());
    // Image rows count downwards, so two pixels up is -2.
    EXPECT_EQ(filled, path.translated(2, -2));
    // Scaled by 4, the box covers 40 to 200 across and 40 to 160 up. Its top edge is therefore at
    // row 200 - 160 = 40, and it measures 160 x 120 pixels.
    EXPECT_EQ(path, QRect(40, 200 - 160, 160, 120));
}

} // namespace
} // namespace moldra
