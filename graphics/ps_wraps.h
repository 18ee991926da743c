// The drawing functions: one short PostScript sequence per drawing step,
// written to the current context in one write. Most call a procedure of the
// procedure set (ps_init.h) or one of its one-letter aliases, so the set must
// be defined in the context first. They keep no state and check nothing; an
// undefined procedure or pattern is a PostScript error in the interpreter.
// With no current context they do nothing.
//
// Coordinates and lengths are reals in user space, angles in degrees, grays
// from 0 (black) to 1 (white). Each function lists its arguments in the order
// the callers pass them; the order on the operand stack is the procedure's.
#pragma once

#include "platform/ps_server_client.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QByteArrayView>
#include <QPointF>
#include <QString>

#include <vector>

namespace moldra {

class PSServerPool;

// Graphics state and transformation.
void PSSetNewParameters(int cap, int join, float width, float flat, float miter);
void PSfliph(float x);
void PSflipv(float y);
void KNscale(float sx, float sy);
void KNtranslate(float x, float y);
void KNrotate(float a);
void KNsetlinewidth(float w);
// "[a b c d e f] concat"; a component that is no finite number is written
// as 0.
void KNconcat(const float* matrix);
void PSshear(float c, float d);
void PSshear2(float c, float d);
void PSinvertshear2(float c, float d);

// Paths, lines and strokes.
void KNmoveto(float x, float y);
void KNlineto(float x, float y);
void KNcurveto(float x1, float y1, float x2, float y2, float x3, float y3);
void KNnewpath();
void KNclosepath();
void KNstroke();
void KNfill();
void KNsavenew();
void KNsavenewmove(float x, float y);
void KNnewmove(float x, float y);
void KNnewmoverotate(float x, float y, float a);
void KNmoveline(float x1, float y1, float x2, float y2);
void KNmovelinestroke(float x1, float y1, float x2, float y2);
void PSLine(float x, float y, float dx, float dy);
void PSCurve(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3);
void PSCurvePath(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3);
void PSArrow(float x, float y, float a);
void PStick(float x1, float y1, float x2, float y2);

// Rectangles, ovals and round boxes: g is the outline's gray (the fill uses
// the current colour), a a rotation round the shape's centre, r the corner
// radius.
void PSFramedRectangle(float x, float y, float w, float h);
void PSFilledRectangle(float x, float y, float w, float h);
void PSRectangle2(float g, float x, float y, float w, float h);
void PSrFramedRectangle(float a, float x, float y, float w, float h);
void PSrFilledRectangle(float a, float x, float y, float w, float h);
void PSrRectangle(float g, float a, float x, float y, float w, float h);
void PSrectpath(float x, float y, float w, float h);
void PSFramedOval(float x, float y, float w, float h);
void PSNewFramedOval(float x, float y, float w, float h, float sx, float sy);
void PSFilledOval(float x, float y, float w, float h);
void PSOval2(float g, float x, float y, float w, float h);
void PSrFramedOval(float a, float x, float y, float w, float h);
void PSrFilledOval(float a, float x, float y, float w, float h);
void PSrOval(float g, float a, float x, float y, float w, float h);
void PSovalpath(float x, float y, float w, float h);
void PSFramedRoundBox(float r, float x, float y, float w, float h);
void PSFilledRoundBox(float r, float x, float y, float w, float h);
void PSRoundBox(float g, float r, float x, float y, float w, float h);
void PSrFramedRoundBox(float a, float r, float x, float y, float w, float h);
void PSrFilledRoundBox(float a, float r, float x, float y, float w, float h);
void PSrRoundBox(float g, float a, float r, float x, float y, float w, float h);
void PSNewFramedRoundBox(float r, float a, float b);
void PSNewFilledRoundBox(float r, float a, float b);
void PSNewRoundBoxPath(float r, float a, float b);

// Glyphs on arcs: a glyph set on a circle of radius d round the origin at
// angle a, starting w along its baseline. Each comeback undoes its moveto.
void PSoutermoveto(float w, float d, float a);
void PSinnermoveto(float w, float d, float a);
void PSoutercomeback(float d, float a);
void PSinnercomeback(float d, float a);

// Text, patterns and outlines. Strings are bytes in the font's encoding.
void PSpathtext(QByteArrayView text, float offset);
// Makes the pattern defined under `name` the current colour. The name's
// value is fetched with load rather than by executing the name, so a
// pattern name that happens to be undefined can never run an operator of
// the same name.
void PSSetPattern(QByteArrayView name);
// Leaves the outline of `text` in the current font on the operand stack as
// tagged path elements (see PSReadBezPathInfo). Installs the null device and
// defines count and pathcount in the current dictionary: callers bracket it
// in a save and restore.
void PSGenerateBezPathInfoAboutString(QByteArrayView text);
void PSbboxrect(float llx, float lly, float urx, float ury, float w, float h);

// Inspector previews.
void PScenterCircle(float x, float y, float r, float g);
void PScenterRect(float x, float y, float dx, float dy, float g);
void PSslidercircle(float s, float g);
void PSupperLine(float r, float g);
void PSlowerLine(float r, float g);
void PSarrow(float x, float y, float l, float g, float lw);
void PSsun(float x, float y, float g);
void PScross(float x, float y, float s, float g, float lw);
// q is accepted and not sent.
void PSskewbox2(float x, float y, float w, float q, float s);

// --- reading back the outline of a string ---------------------------------

// The tags PSGenerateBezPathInfoAboutString leaves on the operand stack.
enum PSPathTag {
    PSTagCurveTo = -5000,
    PSTagLineTo = -6000,
    PSTagMoveTo = -7000,
    PSTagClosePath = -8000,
    PSTagNumPaths = -9000,
};

struct PSBezPathElement {
    PSPathTag tag = PSTagMoveTo;
    // moveto and lineto use the first point; a curveto its two control
    // points and its end.
    QPointF points[3];
};

struct PSBezPathInfo {
    // Every subpath, first to last, each with its elements first to last
    // (a moveto first).
    std::vector<std::vector<PSBezPathElement>> subpaths;
    // The current point after the string: where the next glyph would start.
    QPointF currentPoint;
    bool ok = false;
    // When not ok: the line that was logged, e.g.
    // "Error: CLOSEPATH tag expected, found: -6000\n".
    QString error;
};

// The numbers of an operand stack as a query answers it (topmost first, each
// object in its "==" form), up to the first object that is not a number:
// below that lies what the outline query did not leave.
std::vector<double> PSOperandStackNumbers(const QByteArrayList& operandStack);
// Reads the outline from operand stack values, top first, in the order the
// outline sequence leaves them. A tag that is not the one expected, a count
// out of range or values that end too early stop the reading with `ok`
// false; a wrong tag is logged as the caller of the outline query logs it.
PSBezPathInfo PSReadBezPathInfo(const std::vector<double>& topFirst);
// The outline from a query's answer; a failed query is an outline with
// `ok` false and the query's message as its error.
PSBezPathInfo PSReadBezPathInfo(const PSJobResult& answer);
// Runs the outline query on the pool, in a job of its own: `setup` (the
// font, at least), then the outline sequence; and reads the answer back.
// The query's definitions of count and pathcount end with the job.
PSBezPathInfo PSQueryBezPathInfoAboutString(PSServerPool& pool, QByteArrayView setup, QByteArrayView text);

} // namespace moldra
