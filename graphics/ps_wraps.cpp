/*
 * Turns drawing calls into PostScript text for the current context, and rebuilds a string's
 * outline from the numbers a query leaves on the operand stack. The drawing functions list
 * operands and operators in the order the interpreter must see them, and send them as a single
 * write, or nothing when no context is current. Many rely on names from the procedure set, so
 * PSInit's text has to be in the context first. For outlines, PSQueryBezPathInfoAboutString runs
 * the query in a context of its own, PSOperandStackNumbers parses the answer and PSReadBezPathInfo
 * takes it apart from the top down.
 */
#include "graphics/ps_wraps.h"

#include "platform/logging.h"
#include "platform/ps_context.h"
#include "platform/ps_server_pool.h"

#include <QDebug>

#include <algorithm>
#include <cmath>

namespace moldra {

namespace {

// The C++ type of an argument picks its form in the output, so a literal number passed to
// sendParts must be a float or an int; a double would be ambiguous between the two.
void addPart(PSSequence& seq, float value) { seq.real(value); }
void addPart(PSSequence& seq, int value) { seq.integer(value); }
void addPart(PSSequence& seq, const char* programText) { seq.op(programText); }

// One sequence, one write: reals for the float arguments, integers for the
// int ones, and the program's own text between them.
template <typename... Parts>
void sendParts(Parts... parts)
{
    PSContext* context = PSContext::current();
    if (!context)
        return;
    // The comma fold below runs left to right, so the operands reach the stack in argument order.
    PSSequence seq;
    (addPart(seq, parts), ...);
    context->writeRaw(seq.text());
}

void sendSequence(const PSSequence& seq)
{
    if (PSContext* context = PSContext::current())
        context->writeRaw(seq.text());
}

} // namespace

// --- graphics state and transformation ----------------------------------

void PSSetNewParameters(int cap, int join, float width, float flat, float miter)
{
    // SU pops the miter limit first and the join last, hence join goes out before cap. It ends
    // with gsave, so the caller owes a grestore, and the parameters, set before that gsave,
    // outlive it.
    sendParts(join, cap, width, flat, miter, "SU");
}

void PSfliph(float x) { sendParts(x, "flipH"); }
void PSflipv(float y) { sendParts(y, "flipV"); }
void KNscale(float sx, float sy) { sendParts(sx, sy, "S"); }
void KNtranslate(float x, float y) { sendParts(x, y, "T"); }
void KNrotate(float a) { sendParts(a, "R"); }
void KNsetlinewidth(float w) { sendParts(w, "L"); }

// m must point to six floats. An infinity or NaN has no PostScript number syntax, so it is sent as
// 0 instead of breaking the array.
void KNconcat(const float* m)
{
    PSSequence s;
    s.op("[");
    for (int i = 0; i < 6; ++i)
        s.real(std::isfinite(m[i]) ? m[i] : 0.0f);
    s.op("] concat");
    sendSequence(s);
}

void PSshear(float c, float d)
{
    // Replaces the current font by a sheared one, so repeated calls add up. With c 0.5 and d 1, a
    // glyph point 10 above the baseline moves 5 to the right.
    sendParts("currentfont [1.0 0.0", c, d, "0 0] makefont setfont");
}

void PSshear2(float c, float d)
{
    sendParts("[1.0 0.0", c, d, "0 0] concat");
}

void PSinvertshear2(float c, float d)
{
    // Undoes PSshear2 when given the same c and d. d must not be 0, as that matrix has no inverse.
    sendParts("[1.0 0.0", c, d, "0 0] matrix invertmatrix concat");
}

// --- paths, lines and strokes -------------------------------------------

void KNmoveto(float x, float y) { sendParts(x, y, "m"); }
void KNlineto(float x, float y) { sendParts(x, y, "l"); }

void KNcurveto(float x1, float y1, float x2, float y2, float x3, float y3)
{
    sendParts(x1, y1, x2, y2, x3, y3, "c");
}

void KNnewpath() { sendParts("N"); }
void KNclosepath() { sendParts("C"); }
void KNstroke() { sendParts("s"); }
void KNfill() { sendParts("f"); }
void KNsavenew() { sendParts("gsave N"); }
void KNsavenewmove(float x, float y) { sendParts("gsave N", x, y, "m"); }
void KNnewmove(float x, float y) { sendParts("N", x, y, "m"); }
void KNnewmoverotate(float x, float y, float a) { sendParts("N", x, y, "m", a, "R"); }
void KNmoveline(float x1, float y1, float x2, float y2) { sendParts(x1, y1, "m", x2, y2, "l"); }
void KNmovelinestroke(float x1, float y1, float x2, float y2) { sendParts(x1, y1, "m", x2, y2, "l s"); }
// The second pair is an offset, not an end point: PSLine(10, 20, 5, 0) runs from 10,20 to 15,20.
// The start goes last because line begins with moveto.
void PSLine(float x, float y, float dx, float dy) { sendParts(dx, dy, x, y, "line"); }

void PSCurve(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3)
{
    sendParts(x0, y0, "m", x1, y1, x2, y2, x3, y3, "c s");
}

void PSCurvePath(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3)
{
    sendParts(x0, y0, "m", x1, y1, x2, y2, x3, y3, "c");
}

// The tip lies at x, y, with the barbs 10 behind it and the notch 7 behind. The procedure turns
// the axes back by a when done.
void PSArrow(float x, float y, float a) { sendParts(a, x, y, "arrow"); }

void PStick(float x1, float y1, float x2, float y2)
{
    sendParts(x1, y1, "moveto", x2, y2, "lineto stroke");
}

// --- rectangles, ovals and round boxes ----------------------------------

void PSFramedRectangle(float x, float y, float w, float h) { sendParts(x, y, w, h, "rectstroke"); }
void PSFilledRectangle(float x, float y, float w, float h) { sendParts(x, y, w, h, "rectfill"); }
// g is the gray of the outline only: the inside is filled first, in the color current at the call,
// and g stays current afterwards. The other functions here that fill and then frame treat g the
// same way.
void PSRectangle2(float g, float x, float y, float w, float h) { sendParts(g, x, y, w, h, "ffr2"); }
// x, y, w and h describe the box before it is turned about its center: x 10 and w 40 move the
// origin to 30 and draw from -20. The moved and turned axes stay in force, so a caller that goes
// on drawing needs its own gsave and grestore.
void PSrFramedRectangle(float a, float x, float y, float w, float h) { sendParts(a, x, y, w, h, "rbox"); }
void PSrFilledRectangle(float a, float x, float y, float w, float h) { sendParts(a, x, y, w, h, "rboxfilled"); }
void PSrRectangle(float g, float a, float x, float y, float w, float h) { sendParts(g, a, x, y, w, h, "rffb"); }
void PSrectpath(float x, float y, float w, float h) { sendParts(w, h, x, y, "acsRect"); }

void PSFramedOval(float x, float y, float w, float h)
{
    // oval stretches a unit circle to w by h. Resetting the matrix before stroking keeps the line
    // equally thick all round, but leaves the default matrix in force.
    sendParts(w, h, x, y, "oval matrix defaultmatrix setmatrix s");
}

void PSNewFramedOval(float x, float y, float w, float h, float sx, float sy)
{
    // sx and sy rescale the pen after the oval's path is built. Passing 1/w and 1/h cancels the
    // stretching, as 0.025 does for a width of 40, without dropping the caller's own
    // transformation.
    sendParts(w, h, x, y, "oval", sx, sy, "S s");
}

void PSFilledOval(float x, float y, float w, float h) { sendParts(w, h, x, y, "oval fill"); }
void PSOval2(float g, float x, float y, float w, float h) { sendParts(g, w, h, x, y, "ff02"); }
void PSrFramedOval(float a, float x, float y, float w, float h) { sendParts(a, x, y, w, h, "rovalstroke"); }
void PSrFilledOval(float a, float x, float y, float w, float h) { sendParts(a, x, y, w, h, "rovalfill"); }
void PSrOval(float g, float a, float x, float y, float w, float h) { sendParts(g, a, x, y, w, h, "rofs"); }
void PSovalpath(float x, float y, float w, float h) { sendParts(w, h, x, y, "ovalPath"); }

void PSFramedRoundBox(float r, float x, float y, float w, float h) { sendParts(x, y, w, h, r, "frrb"); }
void PSFilledRoundBox(float r, float x, float y, float w, float h) { sendParts(x, y, w, h, r, "firb"); }
void PSRoundBox(float g, float r, float x, float y, float w, float h) { sendParts(g, x, y, w, h, r, "ffrb"); }

void PSrFramedRoundBox(float a, float r, float x, float y, float w, float h)
{
    // The interpreter works out the center and the box is drawn around the new origin, since frrb
    // itself knows no angle. The transformation is not undone.
    sendParts(x, w, "2 div add", y, h, "2 div add T", a, "R", w, "2 div neg", h, "2 div neg", w, h, r, "frrb");
}

void PSrFilledRoundBox(float a, float r, float x, float y, float w, float h)
{
    sendParts(x, w, "2 div add", y, h, "2 div add T", a, "R", w, "2 div neg", h, "2 div neg", w, h, r, "firb");
}

void PSrRoundBox(float g, float a, float r, float x, float y, float w, float h)
{
    // g goes in after the rotation because ffrb expects it directly below the five box operands.
    sendParts(x, w, "2 div add", y, h, "2 div add T", a, "R", g, w, "2 div neg", h, "2 div neg", w, h, r, "ffrb");
}

// a and b are the lengths of the straight sides, without the corners: a 80, b 20 and r 10 give a
// box 100 by 40 with its corner at the origin. The four quarter turns made on the way bring the
// axes back.
void PSNewFramedRoundBox(float r, float a, float b) { sendParts(a, b, r, "strokedRoundBox"); }
void PSNewFilledRoundBox(float r, float a, float b) { sendParts(a, b, r, "filledRoundBox"); }
void PSNewRoundBoxPath(float r, float a, float b) { sendParts(a, b, r, "roundBoxPath"); }

// --- glyphs on arcs -------------------------------------------------------

void PSoutermoveto(float w, float d, float a) { sendParts(a, "neg R", d, "0 T 90 R", w, "neg 0 m"); }
void PSinnermoveto(float w, float d, float a) { sendParts(a, "neg R", d, "0 T -90 R", w, "neg 0 m"); }
// The comeback functions undo the matching moveto's steps in reverse order, so they need the same
// d and a, and the axes must be as that moveto left them.
void PSoutercomeback(float d, float a) { sendParts("-90 R", d, "neg 0 T", a, "R"); }
void PSinnercomeback(float d, float a) { sendParts("90 R", d, "neg 0 T", a, "R"); }

// --- text, patterns and outlines ----------------------------------------

void PSpathtext(QByteArrayView text, float offset)
{
    PSSequence seq;
    // pathtext runs along the current path and clears it, so the path and the font have to be set
    // before this call.
    seq.string(text).real(offset).op("pathtext");
    sendSequence(seq);
}

// Patterns are defined in a dictionary of their own, moldraPatterns, and
// fetched from it with get, so a pattern name never shadows an operator and
// never runs one. Each use instantiates the pattern anew in the current
// coordinate system, so the tile keeps its size at any zoom and on any
// printed page, and lies the same way in every band or mended area.
void PSSetPattern(QByteArrayView name)
{
    PSSequence seq;
    seq.op("moldraPatterns").literalName(name).op("get matrix makepattern setpattern");
    sendSequence(seq);
}

void PSGenerateBezPathInfoAboutString(QByteArrayView text)
{
    // count is this query's own name for the element count of the current
    // subpath; defining it shadows the operator for as long as the
    // definition stays.
    PSSequence seq;
    // Each element leaves its coordinates and then its tag; closing a subpath adds its element
    // count and a tag, and the number of subpaths ends up on top. A box made of a move and three
    // lines leaves 4 -8000 after its elements, and a single subpath ends the stack with 1 -9000.
    // The tags must equal the PSPathTag values PSReadBezPathInfo compares with. Neither the device
    // nor count is restored here.
    seq.op("nulldevice /count 0 def /pathcount 0 def 0 0 moveto")
        .string(text)
        .op("false charpath"
            " {-7000 /count count 1 add def}"
            " {-6000 /count count 1 add def}"
            " {-5000 /count count 1 add def}"
            " {count -8000 /count 0 def /pathcount pathcount 1 add def}"
            " pathforall pathcount -9000");
    sendSequence(seq);
}

void PSbboxrect(float llx, float lly, float urx, float ury, float w, float h)
{
    // Draws four guide lines rather than a box: the horizontal ones span 0 to w and the vertical
    // ones 0 to h, in the thinnest line the device has.
    sendParts("0 setgray 0 setlinewidth 0", lly, "moveto", w, lly, "lineto 0", ury, "moveto", w, ury, "lineto",
         llx, "0 moveto", llx, h, "lineto", urx, "0 moveto", urx, h, "lineto stroke");
}

// --- inspector previews -----------------------------------------------------

void PScenterCircle(float x, float y, float r, float g)
{
    sendParts(g, "setgray newpath", x, y, r, "0.0 360.0 arc stroke");
}

void PScenterRect(float x, float y, float dx, float dy, float g)
{
    // dx and dy are half the size: x 50 and dx 20 give a rectangle from 30 to 70.
    sendParts(g, "setgray newpath", x, dx, "sub", y, dy, "sub", dx, "2 mul", dy, "2 mul rectstroke");
}

void PSslidercircle(float s, float g)
{
    // Filled in the current color, then framed in g. The stroke happens while the scale is in
    // force, so the line width grows with s.
    sendParts("gsave", s, s, "scale newpath 0 0 0.5 0 367 arc gsave eofill grestore", g, "setgray stroke grestore");
}

void PSupperLine(float r, float g)
{
    sendParts("gsave -45 rotate", g, "setgray", r, "0 moveto 0 setlinewidth 0 0", r, "0 180 arc stroke grestore");
}

void PSlowerLine(float r, float g)
{
    // arcn runs clockwise and so gives the half that PSupperLine leaves out, with the same turn of
    // -45 degrees. The two strokes that follow have no length, so what they show at the ends
    // depends on the line cap.
    sendParts("gsave -45 rotate", g, "setgray 0 setlinewidth", r, "0 moveto 0 0", r,
         "0 180 arcn stroke newpath 0.3333 setgray", r, "0 moveto", r, "0 lineto stroke newpath 0.3333 setgray",
         r, "neg 0 moveto", r, "neg 0 lineto stroke grestore");
}

void PSarrow(float x, float y, float l, float g, float lw)
{
    // A vector of 0,0 has no direction and would make atan fail, so nothing is drawn for it. The
    // head has its tip at x, y and two sides of length l at 150 and 210 degrees from the shaft, an
    // equilateral triangle.
    sendParts(x, "0 eq", y, "0 eq and not {gsave", g, "setgray", lw, "setlinewidth 0 0 moveto", x, y,
         "lineto stroke", x, y, "translate", y, x, "atan rotate 0 0 moveto 150 rotate", l,
         "0 lineto 60 rotate", l, "0 lineto closepath fill grestore} if");
}

void PSsun(float x, float y, float g)
{
    // The loop's rotations add up, yet the eight rays still differ: the running angles are 0, 45,
    // 135, 270, 90, 315, 225 and 180 degrees.
    sendParts("gsave gsave 3.5 3.5", x, "1.75 sub", y, "1.75 sub translate scale newpath 0.5 0.5 0.5 0 360 arc", g,
         "setgray stroke grestore", g, "setgray", x, y,
         "translate 0 45 315 {rotate 8 0 moveto 12 0 lineto stroke} for grestore");
}

void PScross(float x, float y, float s, float g, float lw)
{
    sendParts("gsave", g, "setgray", lw, "setlinewidth 0 0 moveto", x, y, "lineto stroke", x, y, "translate", s,
         "neg 0 moveto", s, "0 lineto 0", s, "neg moveto 0", s, "lineto stroke grestore");
}

void PSskewbox2(float x, float y, float w, float /*q*/, float s)
{
    // The outline is symmetric about the origin: from x-w, y it goes to x+w, y, then to the
    // mirrored points w-x, -y and -x-w, -y. The filled square of side 2s sits at x, y.
    sendParts(x, w, "sub", y, "moveto", w, w, "add 0 rlineto", x, x, "add neg", y, y, "add neg rlineto", w, w,
         "add neg 0 rlineto closepath stroke", x, s, "sub", y, s, "sub moveto 0", s, s, "add rlineto", s, s,
         "add 0 rlineto 0", s, s, "add neg rlineto closepath fill");
}

// --- reading back the outline of a string -------------------------------

std::vector<double> PSOperandStackNumbers(const QByteArrayList& operandStack)
{
    std::vector<double> numbers;
    numbers.reserve(std::size_t(operandStack.size()));
    for (const QByteArray& object : operandStack) {
        bool ok = false;
        const double value = object.trimmed().toDouble(&ok); // C locale, whatever the default
        // Reading stops at the first object that is not a finite number, since skipping it would
        // shift everything below. What is cut off shows up later as an outline that ended early.
        if (!ok || !std::isfinite(value))
            break;
        numbers.push_back(value);
    }
    return numbers;
}

namespace {

class StackReader {
public:
    explicit StackReader(const std::vector<double>& values) : values_(values) {}
    bool atEnd() const { return next_ >= values_.size(); }
    std::size_t remaining() const { return values_.size() - next_; }
    // Unchecked: callers test atEnd or remaining before popping. The vector is held by reference
    // and must outlive the reader.
    double pop() { return values_[next_++]; }

private:
    const std::vector<double>& values_;
    std::size_t next_ = 0;
};

int asTag(double value)
{
    // Tags are small integers; anything else is reported as the integer the
    // interpreter would show for it.
    if (value > 2147483647.0 || value < -2147483648.0)
        return value > 0 ? 2147483647 : -2147483647 - 1;
    return int(value);
}

PSBezPathInfo fail(PSBezPathInfo info, const QString& line)
{
    // Whatever was read so far stays in the result, with subpaths still last first, so callers
    // must look at ok before using it.
    info.ok = false;
    info.error = line;
    qCWarning(lcGraphics).noquote() << line.trimmed();
    return info;
}

QString tagError(const char* expected, double found)
{
    return QString::asprintf("Error: %s tag expected, found: %d\n", expected, asTag(found));
}

bool isTag(double value, PSPathTag tag)
{
    return value == double(int(tag));
}

bool isCount(double value, std::size_t limit)
{
    // Requiring a whole number within what the stack can still hold keeps a garbled count from
    // being cast or used as a huge allocation.
    return value >= 0 && value == std::floor(value) && value <= double(limit);
}

} // namespace

PSBezPathInfo PSReadBezPathInfo(const std::vector<double>& topFirst)
{
    PSBezPathInfo info;
    StackReader stack(topFirst);
    const QString endedEarly = QStringLiteral("Error: outline ended before its tags did\n");

    if (stack.atEnd())
        return fail(info, endedEarly);
    if (const double tag = stack.pop(); !isTag(tag, PSTagNumPaths))
        return fail(info, tagError("NUMPATHS", tag));
    if (stack.atEnd())
        return fail(info, endedEarly);
    const double numPaths = stack.pop();
    // Each subpath needs at least a tag and a count.
    if (!isCount(numPaths, stack.remaining() / 2))
        return fail(info, endedEarly);

    if (stack.atEnd())
        return fail(info, endedEarly);
    if (const double tag = stack.pop(); !isTag(tag, PSTagMoveTo))
        return fail(info, tagError("MOVETO", tag));
    if (stack.remaining() < 2)
        return fail(info, endedEarly);
    {
        // y was pushed last and comes off first. It has its own statement because two pops in one
        // argument list would run in no fixed order.
        const double y = stack.pop();
        info.currentPoint = QPointF(stack.pop(), y);
    }

    for (int p = 0; p < int(numPaths); ++p) {
        if (stack.atEnd())
            return fail(info, endedEarly);
        if (const double tag = stack.pop(); !isTag(tag, PSTagClosePath))
            return fail(info, tagError("CLOSEPATH", tag));
        if (stack.atEnd())
            return fail(info, endedEarly);
        const double count = stack.pop();
        // Each element needs at least a tag and two coordinates.
        if (!isCount(count, stack.remaining() / 3))
            return fail(info, endedEarly);
        std::vector<PSBezPathElement> subpath(static_cast<std::size_t>(count));
        // Elements come off last first, so the subpath is filled from its end; the points of a
        // curve are filled backwards for the same reason.
        for (auto it = subpath.rbegin(); it != subpath.rend(); ++it) {
            if (stack.atEnd())
                return fail(info, endedEarly);
            const double tag = stack.pop();
            int points = 0;
            if (isTag(tag, PSTagCurveTo))
                points = 3;
            else if (isTag(tag, PSTagLineTo) || isTag(tag, PSTagMoveTo))
                points = 1;
            else
                return fail(info, tagError("MOVETO, LINETO, or CURVETO", tag));
            if (stack.remaining() < std::size_t(2 * points))
                return fail(info, endedEarly);
            it->tag = PSPathTag(int(tag));
            for (int i = points - 1; i >= 0; --i) {
                const double y = stack.pop();
                it->points[i] = QPointF(stack.pop(), y);
            }
        }
        info.subpaths.push_back(std::move(subpath));
    }
    // The last subpath was read first; this restores drawing order.
    std::reverse(info.subpaths.begin(), info.subpaths.end());
    info.ok = true;
    return info;
}

PSBezPathInfo PSReadBezPathInfo(const PSJobResult& answer)
{
    if (!answer.ok()) {
        PSBezPathInfo info;
        return fail(info, QStringLiteral("Error: outline query failed: %1\n").arg(answer.message));
    }
    return PSReadBezPathInfo(PSOperandStackNumbers(answer.operandStack));
}

PSBezPathInfo PSQueryBezPathInfoAboutString(PSServerPool& pool, QByteArrayView setup, QByteArrayView text)
{
    PSScreenContext context(&pool);
    // PSGenerateBezPathInfoAboutString writes to the current context, so this one must be current
    // before it is called. The query uses only full operator names and does not need the procedure
    // set, but setup has to select the font.
    PSContextScope scope(context);
    context.writeRaw(setup);
    // Separates setup's last token from the query's first, and ends a comment if setup finishes
    // with one.
    context.writeRaw("\n");
    PSGenerateBezPathInfoAboutString(text);
    return PSReadBezPathInfo(context.query(true));
}

} // namespace moldra
