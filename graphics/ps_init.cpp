/*
 * Keeps the PostScript procedures the drawing functions call by name, and hands them out either as
 * bytes or as a write to the current context. The shape procedures take their operands from the
 * stack, and the compound ones are built on the simpler: ff02 and ovalPath run oval, ffrb runs
 * firb and then frrb. Text along a path is a small program of its own, in which pathtext walks the
 * flattened path and shares its running distances with the segment and character procedures
 * through pathtextdict. A context needs the whole set before text that uses these names reaches
 * it.
 */
#include "graphics/ps_init.h"

#include "platform/ps_context.h"

namespace moldra {

namespace {

// Kept as one constant text so that it goes out in a single write. The
// procedures are not bound: their names are looked up when they run, so a
// context may redefine an alias or an operator name for a while (the glyph
// query defines `count`) without changing what the set was defined with.
// Procedures that keep working values (plainarrow, frrb, firb, rbp, rbox,
// rboxfilled, roval) define them in the current dictionary; the path-text
// procedures keep theirs in pathtextdict, which has room for exactly 28.
// nextCharHalfWidth starts at 0 so that a one-character string on the first
// pathtext call finds it defined.
constexpr char kProcedureSet[] =
    "/acsRect {moveto dup 0 exch rlineto exch 0 rlineto 0 exch neg rlineto closepath} def\n"
    "/oval {translate scale newpath 0.5 0.5 0.5 0 360 arc} def\n"
    "/ovalPath {4 copy oval closepath neg exch neg exch 4 -1 roll 1 exch div 4 -1 roll 1 exch div scale translate} def\n"
    "/ff02 {oval gsave eofill grestore setgray matrix defaultmatrix setmatrix stroke} def\n"
    "/ffr2 {4 copy rectfill 5 -1 roll setgray rectstroke} def\n"
    "/line {moveto rlineto stroke} def\n"
    "/SU {setmiterlimit setflat setlinewidth setlinecap setlinejoin gsave} def\n"
    "/arrow {newpath moveto dup rotate -10 3 rlineto 3 -3 rlineto -3 -3 rlineto closepath"
    " gsave 0 setlinejoin stroke grestore fill neg rotate} def\n"
    "/plainarrow {gsave /y2 exch def /x2 exch def /y1 exch def /x1 exch def /y0 exch def /x0 exch def"
    " newpath x0 y0 translate 0 0 moveto rotate x1 y1 lineto x2 y2 lineto x1 y1 neg lineto closepath"
    " gsave 0 setlinejoin stroke grestore fill grestore} def\n"
    "/frrb {/rad exch def /IV exch rad 2 mul sub def /IH exch rad 2 mul sub def 0.5 0.5 translate"
    " exch rad add exch moveto rad neg 0 rad neg 0 rad neg rad rcurveto 0 IV rlineto"
    " 0 rad 0 rad rad rad rcurveto IH 0 rlineto rad 0 rad 0 rad rad neg rcurveto 0 IV neg rlineto"
    " 0 rad neg 0 rad neg rad neg rad neg rcurveto closepath stroke -0.5 -0.5 translate} def\n"
    "/firb {/rad exch def /IV exch rad 2 mul sub def /IH exch rad 2 mul sub def 0.5 0.5 translate"
    " exch rad add exch moveto rad neg 0 rad neg 0 rad neg rad rcurveto 0 IV rlineto"
    " 0 rad 0 rad rad rad rcurveto IH 0 rlineto rad 0 rad 0 rad rad neg rcurveto 0 IV neg rlineto"
    " 0 rad neg 0 rad neg rad neg rad neg rcurveto closepath fill -0.5 -0.5 translate} def\n"
    "/rbp {/rad exch def /IV exch rad 2 mul sub def /IH exch rad 2 mul sub def"
    " exch rad add exch moveto rad neg 0 rad neg 0 rad neg rad rcurveto 0 IV rlineto"
    " 0 rad 0 rad rad rad rcurveto IH 0 rlineto rad 0 rad 0 rad rad neg rcurveto 0 IV neg rlineto"
    " 0 rad neg 0 rad neg rad neg rad neg rcurveto closepath} def\n"
    "/pieceOfRadius {exch 0 exch rlineto 0 exch 2 copy dup dup rcurveto -90 rotate} def\n"
    "/strokedRoundBox {dup 0 exch moveto 3 copy pieceOfRadius pop 3 copy 3 -1 roll exch pieceOfRadius pop"
    " 3 copy pieceOfRadius pop 3 copy 3 -1 roll exch pieceOfRadius pop closepath stroke pop pop pop} def\n"
    "/filledRoundBox {dup 0 exch moveto 3 copy pieceOfRadius pop 3 copy 3 -1 roll exch pieceOfRadius pop"
    " 3 copy pieceOfRadius pop 3 copy 3 -1 roll exch pieceOfRadius pop closepath fill pop pop pop} def\n"
    "/roundBoxPath {dup 0 exch moveto 3 copy pieceOfRadius pop 3 copy 3 -1 roll exch pieceOfRadius pop"
    " 3 copy pieceOfRadius pop 3 copy 3 -1 roll exch pieceOfRadius pop closepath pop pop pop} def\n"
    "/ffrb {5 copy firb 6 -1 roll setgray frrb} def\n"
    "/rbox {/h exch def /w exch def h 2 div add exch w 2 div add exch translate rotate"
    " w 2 div neg h 2 div neg w h rectstroke} def\n"
    "/rboxfilled {/h exch def /w exch def h 2 div add exch w 2 div add exch translate rotate"
    " w 2 div neg h 2 div neg w h rectfill} def\n"
    "/rffb {5 copy gsave rboxfilled grestore 6 -1 roll setgray rbox} def\n"
    "/roval {/h exch def /w exch def h 2 div add exch w 2 div add exch translate rotate"
    " w h w 2 div neg h 2 div neg gsave oval} def\n"
    "/rovalstroke {roval matrix defaultmatrix setmatrix stroke grestore} def\n"
    "/rovalfill {roval matrix defaultmatrix setmatrix fill grestore} def\n"
    "/rofs {5 copy gsave rovalfill grestore 6 -1 roll setgray rovalstroke} def\n"
    "/flipH {0 translate -1 1 scale} def\n"
    "/flipV {0 exch translate 1 -1 scale} def\n"
    "/pathtextdict 28 dict def\n"
    "/pathtext {pathtextdict begin /offset exch def /str exch def /pathdist 0 def /setdist offset def"
    " /charcount 0 def gsave flattenpath {movetoproc} {linetoproc} {curvetoproc} {closepathproc} pathforall"
    " grestore newpath end} def\n"
    "pathtextdict begin\n"
    "/movetoproc {/newy exch def /newx exch def /firstx newx def /firsty newy def /ovr 0 def"
    " newx newy transform /cpy exch def /cpx exch def} def\n"
    "/linetoproc {/oldx newx def /oldy newy def /newy exch def /newx exch def /dx newx oldx sub def"
    " /dy newy oldy sub def /dist dx dup mul dy dup mul add sqrt def dist 0 ne"
    " {/dsx dx dist div ovr mul def /dsy dy dist div ovr mul def oldx dsx add oldy dsy add transform"
    " /cpy exch def /cpx exch def /pathdist pathdist dist add def"
    " {getNextWidth setdist nextCharHalfWidth add pathdist le {charcount str length lt {setchar} {exit} ifelse}"
    " {/ovr setdist pathdist sub def exit} ifelse} loop} if} def\n"
    "/curvetoproc {(Error) print} def\n"
    "/closepathproc {firstx firsty linetoproc firstx firsty movetoproc} def\n"
    "/getNextWidth {charcount 1 add str length lt"
    " {/nextCharHalfWidth str charcount 1 add 1 getinterval stringwidth pop 2 div def} if} def\n"
    "/setchar {/char str charcount 1 getinterval def /charcount charcount 1 add def"
    " /charwidth char stringwidth pop def gsave cpx cpy itransform translate dy dx atan rotate 0 0 moveto"
    " char show currentpoint transform /cpy exch def /cpx exch def grestore"
    " /setdist setdist charwidth add def} def\n"
    "/nextCharHalfWidth 0 def\n"
    "end\n"
    "/c /curveto load def\n"
    "/l /lineto load def\n"
    "/m /moveto load def\n"
    "/s /stroke load def\n"
    "/f /fill load def\n"
    "/S /scale load def\n"
    "/R /rotate load def\n"
    "/T /translate load def\n"
    "/L /setlinewidth load def\n"
    "/N /newpath load def\n"
    "/C /closepath load def\n";

} // namespace

// In the set's text, pathtext carries what a segment cannot hold over to the next one in ovr. With
// characters 4 wide, offset 0 and a first segment 10 long, characters start at 0, 4 and 8; setdist
// is then 12, the next middle at 14 lies past the end, and ovr becomes 2, so the next segment
// starts 2 units in. Segments of length 0 are skipped, since the direction is divided by the
// length. flattenpath has already turned curves into lines, so curvetoproc is not reached. The pen
// is kept in device coordinates, which the rotation for each character leaves valid.
const QByteArray& PSProcedureSetText()
{
    // fromRawData copies nothing: the array points into kProcedureSet, which lives as long as the
    // program. The subtracted 1 leaves out the terminating zero byte, which must not reach the
    // interpreter.
    static const QByteArray text = QByteArray::fromRawData(kProcedureSet, sizeof kProcedureSet - 1);
    return text;
}

// The definitions go into whatever dictionary is current in the context, so they last only as long
// as it stays on the dictionary stack. The one-letter aliases are made with load and capture the
// operator's value at that moment: once l is defined, redefining lineto no longer affects it,
// whereas sending the set during such a redefinition would make l keep the substitute. Sending it
// again also creates a new pathtextdict, so no working value of an earlier pathtext call survives.
void PSInit()
{
    // Without a context nothing is kept for later, so a context made current afterwards still
    // needs its own call.
    if (PSContext* context = PSContext::current())
        context->writeRaw(PSProcedureSetText());
}

} // namespace moldra
