#include "painter/ps_paint_interpreter.h"
#include "painter/ps_paint_far_paths.h"

#include "platform/font_metrics.h"
#include "painter/ps_paint_clip_pixels.h"
#include "painter/ps_paint_glyphs.h"
#include "painter/ps_paint_names.h"
#include "painter/ps_paint_objects.h"
#include "painter/ps_paint_thin_lines.h"
#include "painter/ps_paint_wide_strokes.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <numbers>
#include <optional>

namespace moldra {

// ---------------------------------------------------------------------------
// Tokens

namespace {

// Each byte's class, looked up once per byte of a page's text.
enum CharClass : unsigned char { Regular = 0, Space = 1, Delimiter = 2 };

constexpr std::array<unsigned char, 256> kCharClasses = [] {
    std::array<unsigned char, 256> classes {};
    for (const char c : { ' ', '\n', '\r', '\t', '\f', '\0' })
        classes[static_cast<unsigned char>(c)] = Space;
    for (const char c : { '[', ']', '{', '}', '(', ')', '<', '>', '/', '%' })
        classes[static_cast<unsigned char>(c)] = Delimiter;
    return classes;
}();

bool isSpace(char c)
{
    return kCharClasses[static_cast<unsigned char>(c)] == Space;
}

bool isDelimiter(char c)
{
    return kCharClasses[static_cast<unsigned char>(c)] == Delimiter;
}

bool isRegular(char c)
{
    return kCharClasses[static_cast<unsigned char>(c)] == Regular;
}

// A plain decimal (a sign, digits, a point, digits; 15 digits at most, a
// digit at least), the bulk of a page's numbers, read without from_chars:
// its digits' integer (below 2^53) and the power of ten it is divided by
// (at most 10^15) are exact doubles, so their one division rounds the value
// once, to the same double from_chars gives. Returns where the bytes from
// `begin` stop having that form; `*value` is set when those bytes spell a
// plain decimal, and left alone otherwise.
const char* plainDecimalPrefix(const char* begin, const char* end, std::optional<double>* value)
{
    static constexpr double kPowersOfTen[] = { 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12,
        1e13, 1e14, 1e15 };
    const bool negative = begin != end && *begin == '-';
    const char* c = begin + (negative ? 1 : 0);
    const char* const digitsStart = c;
    std::uint64_t digits = 0;
    while (c != end && unsigned(*c - '0') < 10)
        digits = digits * 10 + unsigned(*c++ - '0');
    const char* const integerEnd = c;
    const bool point = c != end && *c == '.';
    if (point) {
        ++c;
        while (c != end && unsigned(*c - '0') < 10)
            digits = digits * 10 + unsigned(*c++ - '0');
    }
    const std::ptrdiff_t count = (c - digitsStart) - (point ? 1 : 0);
    const std::ptrdiff_t fraction = point ? c - integerEnd - 1 : 0;
    if (count > 0 && count <= 15) {
        const double magnitude = double(digits) / kPowersOfTen[fraction];
        *value = negative ? -magnitude : magnitude;
    }
    return c;
}

std::optional<double> plainDecimal(const char* begin, const char* end)
{
    std::optional<double> value;
    return plainDecimalPrefix(begin, end, &value) == end ? value : std::nullopt;
}

// The next token's text from `i` on, moving `i` past it; an empty view at
// the end. A string token runs from its "(" to the matching ")"; an
// unterminated one is taken whole, and fails when read. When `plain` is
// given, a token that is a plain decimal has its value read into it in the
// same pass over its bytes (it is reset for any other token).
QByteArrayView nextToken(QByteArrayView text, qsizetype& i, std::optional<double>* plain = nullptr)
{
    if (plain)
        plain->reset();
    // Read through a local pointer, `i` set once at the end: a byte read
    // might alias it, so a loop on `i` itself would store it at each byte.
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* c = begin + std::min(i, text.size());
    const auto token = [&](const char* start) {
        i = c - begin;
        return QByteArrayView(start, c - start);
    };
    while (c != end) {
        const char first = *c;
        if (isSpace(first)) {
            ++c;
            continue;
        }
        if (first == '%') {
            while (c != end && *c != '\n' && *c != '\r')
                ++c;
            continue;
        }
        const char* const start = c;
        if (first == '(') {
            int depth = 0;
            while (c != end) {
                const char s = *c++;
                if (s == '\\') {
                    if (c != end)
                        ++c;
                } else if (s == '(') {
                    ++depth;
                } else if (s == ')' && --depth == 0) {
                    break;
                }
            }
            return token(start);
        }
        if (first == '/') {
            ++c;
            while (c != end && isRegular(*c))
                ++c;
            return token(start);
        }
        if (isDelimiter(first)) {
            ++c;
            return token(start);
        }
        if (plain && (first == '-' || first == '.' || unsigned(first - '0') < 10)) {
            c = plainDecimalPrefix(c, end, plain);
            if (c == end || !isRegular(*c))
                return token(start);
            plain->reset();
        }
        while (c != end && isRegular(*c))
            ++c;
        return token(start);
    }
    i = text.size();
    return {};
}

// The bytes of a string token, escapes resolved; nothing for one that does
// not end where it should.
std::optional<QByteArray> stringOf(QByteArrayView token)
{
    if (token.size() < 2 || token.front() != '(' || token.back() != ')')
        return std::nullopt;
    QByteArray bytes;
    const QByteArrayView inner = token.sliced(1, token.size() - 2);
    for (qsizetype i = 0; i < inner.size(); ++i) {
        const char c = inner[i];
        if (c != '\\') {
            bytes += c;
            continue;
        }
        if (++i >= inner.size())
            return std::nullopt;
        const char e = inner[i];
        switch (e) {
        case 'n': bytes += '\n'; break;
        case 'r': bytes += '\r'; break;
        case 't': bytes += '\t'; break;
        case 'b': bytes += '\b'; break;
        case 'f': bytes += '\f'; break;
        case '\n': break;
        case '\r':
            if (i + 1 < inner.size() && inner[i + 1] == '\n')
                ++i;
            break;
        default:
            if (e >= '0' && e <= '7') {
                int value = e - '0';
                for (int k = 0; k < 2 && i + 1 < inner.size() && inner[i + 1] >= '0' && inner[i + 1] <= '7'; ++k)
                    value = value * 8 + (inner[++i] - '0');
                bytes += char(value & 0xff);
            } else {
                bytes += e;
            }
        }
    }
    return bytes;
}

// The number a token spells, when it spells one: integers and reals with an
// optional sign and exponent, as the program writes them. Read in place:
// most tokens of a page are numbers.
bool parseNumber(QByteArrayView text, double* out)
{
    if (text.isEmpty())
        return false;
    const char first = text.front();
    if (!(first == '-' || first == '+' || first == '.' || (first >= '0' && first <= '9')))
        return false;
    if (first != '+') {
        if (const std::optional<double> plain = plainDecimal(text.data(), text.data() + text.size())) {
            *out = *plain;
            return true;
        }
    }
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
            return false;
    }
    const char* begin = text.data();
    const char* const end = begin + text.size();
    if (first == '+' && ++begin != end && *begin == '-')
        return false;
    double value = 0;
    const auto [stop, error] = std::from_chars(begin, end, value);
    if (error != std::errc() || stop != end)
        return false;
    *out = value;
    return true;
}

double radians(double degrees)
{
    return degrees * std::numbers::pi / 180;
}

// The built-in operators, the procedure set's one-letter aliases among them.
enum Op : int {
    OpAdd, OpSub, OpMul, OpDiv, OpNeg, OpPop, OpExch, OpDup, OpCopy, OpIndex, OpRoll, OpDef,
    OpGsave, OpGrestore, OpSU, OpSetGray, OpSetRGB, OpSetCMYK, OpFillAlpha, OpStrokeAlpha,
    OpSetLineWidth, OpSetLineCap, OpSetLineJoin, OpSetMiterLimit, OpSetFlat, OpSetDash,
    OpTranslate, OpRotate, OpScale, OpConcat, OpMatrix, OpDefaultMatrix, OpCurrentMatrix,
    OpSetMatrix, OpInvertMatrix,
    OpNewPath, OpMoveTo, OpLineTo, OpRMoveTo, OpRLineTo, OpCurveTo, OpRCurveTo, OpArc, OpArcN,
    OpClosePath,
    OpStroke, OpFill, OpEOFill, OpRectFill, OpRectStroke, OpClip, OpEOClip, OpRectClip,
    OpUFill, OpUEOFill, OpUStroke, OpSetBBox, OpUCache,
    OpFindFont, OpScaleFont, OpMakeFont, OpSetFont, OpSelectFont, OpCurrentFont, OpShow, OpXShow,
    OpGlyphShow, OpCharPath, OpStringWidth, OpTrue, OpFalse,
    OpEq, OpNe, OpLt, OpLe, OpGt, OpGe, OpSqrt, OpAtan, OpIf, OpIfElse, OpLoop, OpExit, OpBind,
    OpDict, OpBegin, OpEnd, OpLength, OpGetInterval, OpTransform, OpITransform, OpCurrentPoint,
    OpFlattenPath, OpPathForAll, OpAnd, OpOr, OpNot, OpArray, OpPut, OpForAll, OpCurrentDict, OpDefineFont,
};

const std::vector<std::pair<QByteArray, int>>& builtInNames()
{
    static const std::vector<std::pair<QByteArray, int>> names = {
        { "add", OpAdd }, { "sub", OpSub }, { "mul", OpMul }, { "div", OpDiv }, { "neg", OpNeg },
        { "pop", OpPop }, { "exch", OpExch }, { "dup", OpDup }, { "copy", OpCopy }, { "index", OpIndex },
        { "roll", OpRoll }, { "def", OpDef },
        { "gsave", OpGsave }, { "grestore", OpGrestore }, { "SU", OpSU }, { "setgray", OpSetGray },
        { "setrgbcolor", OpSetRGB }, { "setcmykcolor", OpSetCMYK }, { ".setfillconstantalpha", OpFillAlpha },
        { ".setstrokeconstantalpha", OpStrokeAlpha }, { "setlinewidth", OpSetLineWidth }, { "L", OpSetLineWidth },
        { "setlinecap", OpSetLineCap }, { "setlinejoin", OpSetLineJoin }, { "setmiterlimit", OpSetMiterLimit },
        { "setflat", OpSetFlat }, { "setdash", OpSetDash },
        { "translate", OpTranslate }, { "T", OpTranslate }, { "rotate", OpRotate }, { "R", OpRotate },
        { "scale", OpScale }, { "S", OpScale }, { "concat", OpConcat }, { "matrix", OpMatrix },
        { "defaultmatrix", OpDefaultMatrix }, { "currentmatrix", OpCurrentMatrix }, { "setmatrix", OpSetMatrix },
        { "invertmatrix", OpInvertMatrix },
        { "newpath", OpNewPath }, { "N", OpNewPath }, { "moveto", OpMoveTo }, { "m", OpMoveTo },
        { "lineto", OpLineTo }, { "l", OpLineTo }, { "rmoveto", OpRMoveTo }, { "rlineto", OpRLineTo },
        { "curveto", OpCurveTo }, { "c", OpCurveTo }, { "rcurveto", OpRCurveTo }, { "arc", OpArc },
        { "arcn", OpArcN }, { "closepath", OpClosePath }, { "C", OpClosePath },
        { "stroke", OpStroke }, { "s", OpStroke }, { "fill", OpFill }, { "f", OpFill }, { "eofill", OpEOFill },
        { "rectfill", OpRectFill }, { "rectstroke", OpRectStroke }, { "clip", OpClip }, { "eoclip", OpEOClip },
        { "rectclip", OpRectClip }, { "ufill", OpUFill }, { "ueofill", OpUEOFill }, { "ustroke", OpUStroke },
        { "setbbox", OpSetBBox }, { "ucache", OpUCache },
        { "findfont", OpFindFont }, { "scalefont", OpScaleFont }, { "makefont", OpMakeFont },
        { "setfont", OpSetFont }, { "selectfont", OpSelectFont }, { "currentfont", OpCurrentFont },
        { "show", OpShow }, { "xshow", OpXShow }, { "glyphshow", OpGlyphShow }, { "charpath", OpCharPath },
        { "stringwidth", OpStringWidth }, { "true", OpTrue }, { "false", OpFalse },
        { "eq", OpEq }, { "ne", OpNe }, { "lt", OpLt }, { "le", OpLe }, { "gt", OpGt }, { "ge", OpGe },
        { "sqrt", OpSqrt }, { "atan", OpAtan }, { "if", OpIf }, { "ifelse", OpIfElse }, { "loop", OpLoop },
        { "exit", OpExit }, { "bind", OpBind }, { "dict", OpDict }, { "begin", OpBegin }, { "end", OpEnd },
        { "length", OpLength }, { "getinterval", OpGetInterval }, { "transform", OpTransform },
        { "itransform", OpITransform }, { "currentpoint", OpCurrentPoint }, { "flattenpath", OpFlattenPath },
        { "pathforall", OpPathForAll }, { "and", OpAnd }, { "or", OpOr }, { "not", OpNot },
        { "array", OpArray }, { "put", OpPut }, { "forall", OpForAll }, { "currentdict", OpCurrentDict },
        { "definefont", OpDefineFont },
    };
    return names;
}

const PSPaintNameTable& builtIns()
{
    static const PSPaintNameTable table(builtInNames());
    return table;
}

// The operators a user path may hold.
bool isUserPathOperator(int op)
{
    switch (op) {
    case OpSetBBox:
    case OpUCache:
    case OpMoveTo:
    case OpRMoveTo:
    case OpLineTo:
    case OpRLineTo:
    case OpCurveTo:
    case OpRCurveTo:
    case OpArc:
    case OpArcN:
    case OpClosePath:
        return true;
    default:
        return false;
    }
}

Qt::PenCapStyle capOf(double code)
{
    return code == 1 ? Qt::RoundCap : code == 2 ? Qt::SquareCap : Qt::FlatCap;
}

Qt::PenJoinStyle joinOf(double code)
{
    return code == 1 ? Qt::RoundJoin : code == 2 ? Qt::BevelJoin : Qt::MiterJoin;
}

float unit(double value)
{
    return float(std::clamp(value, 0.0, 1.0));
}

std::vector<double> arrayOf(const QTransform& m)
{
    return { m.m11(), m.m12(), m.m21(), m.m22(), m.dx(), m.dy() };
}

// How far the anti-aliased marks of the server reach past their geometry:
// it colours every pixel a mark touches at all, so its lines come out about
// a quarter of a pixel wider than QPainter's coverage of the same line.
// Widening here, in one place, brings the two pictures together
// (setWidenStrokes).
constexpr double kStrokeWidening = 0.25;
// Fills (glyphs too) grow by half that on each side, as an opaque outline
// of their own colour; a fill with alpha is not widened (the outline would
// cover its edge twice).
constexpr double kFillWidening = 0.25;

// The server takes flatness between 0.2 and 100 device pixels.
double serverFlatness(double flatness)
{
    return std::isfinite(flatness) ? std::clamp(flatness, 0.2, 100.0) : 1.0;
}

// The path with every subpath closed, filled by `rule`: a fill closes them,
// and its widened edge must run along the closing lines too.
QPainterPath closedSubpaths(const QPainterPath& path, Qt::FillRule rule)
{
    QPainterPath closed;
    closed.setFillRule(rule);
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            if (i > 0)
                closed.closeSubpath();
            closed.moveTo(e.x, e.y);
            break;
        case QPainterPath::LineToElement:
            closed.lineTo(e.x, e.y);
            break;
        case QPainterPath::CurveToElement: {
            const QPainterPath::Element c2 = path.elementAt(i + 1), end = path.elementAt(i + 2);
            closed.cubicTo(QPointF(e.x, e.y), QPointF(c2.x, c2.y), QPointF(end.x, end.y));
            i += 2;
            break;
        }
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    closed.closeSubpath();
    return closed;
}

// Whether every edge of the path, the closing ones included, runs along
// an axis.
bool axisAligned(const QPainterPath& path)
{
    QPointF start, last;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        const QPointF p(e.x, e.y);
        if (e.isCurveTo() || e.type == QPainterPath::CurveToDataElement)
            return false;
        if (e.isMoveTo()) {
            if (i > 0 && last.x() != start.x() && last.y() != start.y())
                return false;
            start = p;
        } else if (p.x() != last.x() && p.y() != last.y()) {
            return false;
        }
        last = p;
    }
    return last.x() == start.x() || last.y() == start.y();
}

// Edges along an axis are where the server's sampling shows most: it
// colours a row of samples (a quarter of a pixel apart, from an eighth in)
// when a mark comes within an eighth of a pixel of it, the row at the
// mark's lower or right edge included and the one at its upper or left
// edge not. So a mark whose edges all run along the axes is moved an
// eighth of a pixel right and down: widened as above, it then covers what
// the server's samples cover wherever its edges lie on a quarter pixel, as
// they mostly do. (Slanted and curved edges keep to the server's picture
// as they are, and are left.)
// The elements of a path of at most six, read once (elementAt is a call
// each time).
struct FewElements {
    int count = 0;
    QPainterPath::Element at[6];

    explicit FewElements(const QPainterPath& path)
    {
        const int n = path.elementCount();
        if (n > 6)
            return;
        count = n;
        for (int i = 0; i < n; ++i)
            at[i] = path.elementAt(i);
    }
};

// Whether the path is one rectangle along the axes (four corners, closed);
// `box` is then that rectangle. `elements` are the path's.
bool isRectangle(const QPainterPath& path, const FewElements& elements, QRectF* box)
{
    const int n = elements.count;
    if (n < 4 || n > 6)
        return false;
    // One subpath, every edge along an axis (axisAligned), the closing
    // one included.
    QPointF start, last;
    for (int i = 0; i < n; ++i) {
        const QPainterPath::Element& e = elements.at[i];
        const QPointF p(e.x, e.y);
        if (e.isCurveTo() || e.type == QPainterPath::CurveToDataElement || (i > 0 && e.isMoveTo()))
            return false;
        if (e.isMoveTo())
            start = p;
        else if (p.x() != last.x() && p.y() != last.y())
            return false;
        last = p;
    }
    if (last.x() != start.x() && last.y() != start.y())
        return false;
    QRectF bounds = path.controlPointRect();
    // Every corner of the bounds is a point of the path.
    for (const QPointF corner : { bounds.topLeft(), bounds.topRight(), bounds.bottomLeft(), bounds.bottomRight() }) {
        bool found = false;
        for (int i = 0; i < n && !found; ++i)
            found = QPointF(elements.at[i].x, elements.at[i].y) == corner;
        if (!found)
            return false;
    }
    *box = bounds;
    return true;
}

bool isRectangle(const QPainterPath& path, QRectF* box)
{
    return isRectangle(path, FewElements(path), box);
}

void moveOntoServerSamples(QPainterPath& path)
{
    path.translate(kFillWidening / 2, kFillWidening / 2);
}


// The rows and columns of samples the server colours for a rectangle
// along the axes, as a rectangle on the quarter-pixel grid: every cell from
// the one its upper (left) edge lies in to the one its lower (right) edge
// lies in, none beyond an edge that lies on the grid. Measured on stepped
// fills (bands of 1.4 pixels under a clip): the server's picture has a
// lighter seam where a band's coverage and the next one's meet inside a
// pixel, and this rule gives the same seams, sample for sample; the
// rectangle widened by an eighth without the grid put seams a row off
// (1.1-1.7 % of a 64-step fill's pixels more than 32 levels off).
QRectF serverSampleRect(const QRectF& box)
{
    // Its coordinates are fixed point, 1/256 of a pixel: rounded so
    // first, an edge the user's numbers put on a quarter pixel stays there.
    constexpr double cells = 4, fixedPoint = 256;
    const auto fixed = [](double v) { return std::round(v * fixedPoint) / fixedPoint; };
    const auto from = [&](double v) { return std::floor(fixed(v) * cells) / cells; };
    const auto to = [&](double v) { return std::ceil(fixed(v) * cells) / cells; };
    return QRectF(QPointF(from(box.left()), from(box.top())), QPointF(to(box.right()), to(box.bottom())));
}

void alignWithServerSamples(PSPaintMark& mark)
{
    if (axisAligned(mark.path))
        moveOntoServerSamples(mark.path);
}

// The edges of a fill's chords (closed subpaths) that its widening grows:
// all but those along an axis that lie on a row or column of the server's
// sample edges, past which it colours no sample (as past a rectangle's,
// serverSampleRect). Widened, the level edge of a polyline's fill on a
// whole point coloured a row of pixels 32 levels the server leaves white.
// A path with curves is kept whole.
QPainterPath edgesOffTheSampleGrid(const QPainterPath& path)
{
    const auto onGrid = [](double v) { return std::fabs(v * 4 - std::round(v * 4)) < 1e-6; };
    QPainterPath kept;
    QPointF start, last;
    bool drawing = false;
    const auto edge = [&](QPointF to) {
        const bool level = (to.y() == last.y() && onGrid(to.y())) || (to.x() == last.x() && onGrid(to.x()));
        if (level) {
            drawing = false;
        } else {
            if (!drawing)
                kept.moveTo(last);
            kept.lineTo(to);
            drawing = true;
        }
        last = to;
    };
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isCurveTo() || e.type == QPainterPath::CurveToDataElement)
            return path;
        const QPointF p(e.x, e.y);
        if (e.isMoveTo()) {
            if (i > 0 && last != start)
                edge(start);
            start = last = p;
            drawing = false;
        } else {
            edge(p);
        }
    }
    if (path.elementCount() > 0 && last != start)
        edge(start);
    return kept;
}

// Whether two points of a path lie plainly apart: a path's own building
// (QPainterPath::lineTo, closeSubpath) treats points a whisker apart as
// one, and drops or moves them.
bool plainlyApart(double u, double v)
{
    return std::fabs(u - v) > 1e-9 * (1 + std::fabs(u) + std::fabs(v));
}

bool plainlyApart(const QPainterPath::Element& a, const QPainterPath::Element& b)
{
    return plainlyApart(a.x, b.x) || plainlyApart(a.y, b.y);
}

// Whether the path is a rectangle whose closed form (closedSubpaths) is
// one too, with the same corners, told without making that form: a moveto
// and three or four linetos, each plainly apart from the one before, the
// last the first point or plainly apart from it. The closed form then
// holds the same points, and one more where the last is not the first.
// (Stepped fills are rows of such rectangles.)
bool isPlainRectangle(const QPainterPath& path, QRectF* box)
{
    const FewElements elements(path);
    const int n = elements.count;
    if (n < 4 || n > 5 || !elements.at[0].isMoveTo())
        return false;
    for (int i = 1; i < n; ++i) {
        if (!elements.at[i].isLineTo() || !plainlyApart(elements.at[i - 1], elements.at[i]))
            return false;
    }
    const QPainterPath::Element first = elements.at[0], last = elements.at[n - 1];
    return ((first.x == last.x && first.y == last.y) || plainlyApart(first, last)) && isRectangle(path, elements, box);
}

// A fill of `devicePath` by `rule`, widened as the server's sampling widens
// it: `mark.path` and `mark.widening` are made from it.
void widenFill(PSPaintMark& mark, const QPainterPath& devicePath, Qt::FillRule rule)
{
    if (mark.color.alpha() != 255) {
        mark.path = devicePath;
        mark.path.setFillRule(rule);
        return;
    }
    // A rectangle covers what the server's samples cover (see
    // serverSampleRect); any other shape gets an outline (bevelled: at an
    // eighth of a pixel the corners' shape does not show, and round joins
    // would make every chord's join a curve).
    QRectF box;
    if (!isPlainRectangle(devicePath, &box)) {
        mark.path = closedSubpaths(devicePath, rule);
        if (!isRectangle(mark.path, &box)) {
            const bool alongAxes = axisAligned(mark.path);
            alignWithServerSamples(mark);
            QPainterPathStroker stroker;
            stroker.setWidth(kFillWidening);
            stroker.setJoinStyle(Qt::BevelJoin);
            mark.widening = stroker.createStroke(alongAxes ? mark.path : edgesOffTheSampleGrid(mark.path));
            return;
        }
    }
    mark.rectangle = serverSampleRect(box);
    mark.path = QPainterPath();
}

// A stroke under an uneven scale is made in user space, where the quarter
// pixel of device widening has no width of its own: its outline is widened
// in device space as a fill is, by the same amount in all (an eighth of a
// pixel each side).
void widenUnevenStroke(PSPaintMark& mark)
{
    if (mark.color.alpha() != 255)
        return;
    QPainterPathStroker stroker;
    stroker.setWidth(kStrokeWidening);
    stroker.setJoinStyle(Qt::BevelJoin);
    mark.widening = stroker.createStroke(mark.path);
}

} // namespace

// ---------------------------------------------------------------------------
// Procedures

// A token of a body as it runs: a number read once, or a name looked up
// once (a procedure of the set before an operator, as execute() looks).
// Anything else, and every token while the run is inside braces, an array
// or a user path or has definitions of its own, goes through token().
struct PSPaintProcedures::Step {
    enum class Kind : char { Number, Operator, Procedure, Token };
    QByteArray text;
    Kind kind = Kind::Token;
    double number = 0;
    int op = -1;
    int procedure = -1;
};

struct PSPaintProcedures::Entry {
    std::vector<Step> steps;
    // A body of one operator's name (an alias such as "/f /fill load def")
    // runs as that operator.
    int alias = -1;
};

struct PSPaintProcedures::Compiled {
    std::vector<Entry> entries;
    // Each procedure's name to its entry's index, and each built-in
    // operator the set does not define to the entries' count plus the
    // operator: a name a page runs is looked up once.
    PSPaintNameTable index;
};

const PSPaintProcedures::Entry* PSPaintProcedures::entry(QByteArrayView name, int* op) const
{
    if (!compiled_) {
        *op = builtIns().find(name);
        return nullptr;
    }
    const int found = compiled_->index.find(name);
    const int procedures = int(compiled_->entries.size());
    *op = found >= procedures ? found - procedures : -1;
    return found >= 0 && found < procedures ? &compiled_->entries[std::size_t(found)] : nullptr;
}

PSPaintProcedures PSPaintProcedures::fromText(QByteArrayView text)
{
    PSPaintProcedures procedures;
    std::vector<QByteArrayView> tokens;
    qsizetype i = 0;
    for (QByteArrayView t = nextToken(text, i); !t.isEmpty(); t = nextToken(text, i))
        tokens.push_back(t);
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        const QByteArrayView name = tokens[k];
        if (name.size() < 2 || name.front() != '/' || k + 1 >= tokens.size())
            continue;
        if (tokens[k + 1] == "{") {
            std::vector<QByteArray> body;
            int depth = 1;
            std::size_t j = k + 2;
            for (; j < tokens.size(); ++j) {
                if (tokens[j] == "{")
                    ++depth;
                else if (tokens[j] == "}" && --depth == 0)
                    break;
                body.emplace_back(tokens[j].data(), tokens[j].size());
            }
            if (j + 1 < tokens.size() && tokens[j + 1] == "def")
                procedures.bodies_[QByteArray(name.sliced(1).data(), name.size() - 1)] = std::move(body);
            k = j;
        } else if (double value = 0; k + 2 < tokens.size() && parseNumber(tokens[k + 1], &value)
                   && (tokens[k + 2] == "def" || (k + 3 < tokens.size() && tokens[k + 2] == "dict" && tokens[k + 3] == "def"))) {
            // A number, or a dictionary (a new one each time the name is
            // run, so that what a procedure defines in it lasts for that
            // run alone).
            std::vector<QByteArray> body { QByteArray(tokens[k + 1].data(), tokens[k + 1].size()) };
            if (tokens[k + 2] == "dict")
                body.emplace_back("dict");
            const std::size_t step = body.size() + 1;
            procedures.bodies_[QByteArray(name.sliced(1).data(), name.size() - 1)] = std::move(body);
            k += step;
        } else if (k + 3 < tokens.size() && tokens[k + 1].size() > 1 && tokens[k + 1].front() == '/'
            && tokens[k + 2] == "load" && tokens[k + 3] == "def") {
            const QByteArrayView target = tokens[k + 1].sliced(1);
            procedures.bodies_[QByteArray(name.sliced(1).data(), name.size() - 1)]
                = { QByteArray(target.data(), target.size()) };
            k += 3;
        }
    }
    auto compiled = std::make_shared<Compiled>();
    std::vector<std::pair<QByteArray, int>> names;
    for (const auto& [name, body] : procedures.bodies_)
        names.emplace_back(name, int(names.size()));
    const int procedureCount = int(names.size());
    for (const auto& [name, op] : builtInNames())
        names.emplace_back(name, procedureCount + op);
    compiled->index = PSPaintNameTable(names);
    compiled->entries.resize(std::size_t(procedureCount));
    for (const auto& [name, body] : procedures.bodies_) {
        Entry& entry = compiled->entries[std::size_t(compiled->index.find(name))];
        if (body.size() == 1)
            entry.alias = builtIns().find(body.front());
        for (const QByteArray& token : body) {
            Step step;
            step.text = token;
            if (double value = 0; parseNumber(token, &value)) {
                if (std::isfinite(value)) {
                    step.kind = Step::Kind::Number;
                    step.number = value;
                }
            } else if (!isDelimiter(token.front())) {
                if (const int found = compiled->index.find(token); found >= 0 && found < procedureCount) {
                    step.kind = Step::Kind::Procedure;
                    step.procedure = found;
                } else if (found >= procedureCount) {
                    step.kind = Step::Kind::Operator;
                    step.op = found - procedureCount;
                }
            }
            entry.steps.push_back(std::move(step));
        }
    }
    procedures.compiled_ = std::move(compiled);
    return procedures;
}

const std::vector<QByteArray>* PSPaintProcedures::body(QByteArrayView name) const
{
    const auto found = bodies_.find(name);
    return found == bodies_.end() ? nullptr : &found->second;
}

std::vector<QByteArray> PSPaintProcedures::names() const
{
    std::vector<QByteArray> names;
    for (const auto& [name, body] : bodies_)
        names.push_back(name);
    return names;
}

// ---------------------------------------------------------------------------
// The interpreter

struct PSPaintInterpreter::State {
    QTransform ctm;
    QColor color { Qt::black };
    double fillAlpha = 1;
    double strokeAlpha = 1;
    double lineWidth = 1;
    Qt::PenCapStyle cap = Qt::FlatCap;
    Qt::PenJoinStyle join = Qt::MiterJoin;
    double miterLimit = 10;
    std::vector<double> dashes;
    double dashOffset = 0;
    QPainterPath path; // device coordinates
    qsizetype pathElements = 0;
    // The path holds curves (cut into chords or not).
    bool curved = false;
    // The curves cut into chords, in the path's order.
    QList<ServerCurveSpan> curves;
    // The path holds glyph outlines (charpath) and nothing else; and
    // whether every glyph among them stands upright (its matrix along the
    // axes), whose strokes the server cuts otherwise than turned ones'
    // (serverGlyphStrokePath).
    bool glyphOutlines = false;
    bool uprightGlyphs = true;
    bool hasCurrentPoint = false;
    QPointF currentPoint; // device coordinates
    QPointF subpathStart; // device coordinates
    std::shared_ptr<const PSPaintClip> clip;
    int font = -1;
    // setflat's, as the server keeps it.
    double flatness = 1;
};

bool PSPaintInterpreter::isBuiltIn(QByteArrayView name)
{
    return builtIns().contains(name);
}

PSPaintInterpreter::PSPaintInterpreter(const QTransform& deviceFromUser, const PSPaintProcedures* procedures)
    : defaultMatrix_(deviceFromUser)
    , procedures_(procedures)
    , state_(std::make_unique<State>())
{
    state_->ctm = deviceFromUser;
}

PSPaintInterpreter::~PSPaintInterpreter() = default;

void PSPaintInterpreter::setRefused(std::initializer_list<const char*> operators, bool thinLines)
{
    refused_.clear();
    for (const char* name : operators) {
        if (const int op = builtIns().find(name); op >= 0)
            refused_.push_back(op);
    }
    refuseThinLines_ = thinLines;
}

PSPaintList PSPaintInterpreter::takeMarks()
{
    PSPaintList marks = std::move(marks_);
    marks_.clear();
    return marks;
}

void PSPaintInterpreter::restart()
{
    clipped_ = false;
    *state_ = State();
    state_->ctm = defaultMatrix_;
    saved_.clear();
    stack_.clear();
    definitions_.clear();
    dictionaries_.clear();
    begun_.clear();
    loopTurns_ = 0;
    procedureTokens_ = 0;
    definitionCount_ = 0;
    loops_ = 0;
    exiting_ = false;
    fonts_.clear();
    definedFonts_.clear();
    arrayElements_ = 0;
    glyphs_ = 0;
    inArray_ = false;
    building_.clear();
    braces_ = 0;
    userPathTokens_ = 0;
    buildingPath_.clear();
    userBox_.reset();
    failed_ = false;
    failedToken_.clear();
    failureReason_.clear();
}

bool PSPaintInterpreter::fail(QByteArrayView token, const char* reason)
{
    if (!failed_) {
        failed_ = true;
        failedToken_ = QByteArray(token.data(), token.size());
        failureReason_ = reason;
    }
    return false;
}

bool PSPaintInterpreter::define(std::map<QByteArray, Object, std::less<>>& into, const QByteArray& key, Object value)
{
    if (!into.count(key) && (into.size() >= 1000 || ++definitionCount_ > kMaxDefinitions))
        return fail(currentToken_, "limitcheck");
    into[key] = std::move(value);
    return true;
}

bool PSPaintInterpreter::run(QByteArrayView text)
{
    qsizetype i = 0;
    std::optional<double> plain;
    while (!failed_) {
        const QByteArrayView t = nextToken(text, i, &plain);
        if (t.isEmpty())
            break;
        token(t, 0, plain);
    }
    return !failed_;
}

bool PSPaintInterpreter::token(QByteArrayView text, int depth, std::optional<double> plain)
{
    currentToken_ = text;
    // A plain decimal, read as its token was found, is pushed as any number
    // is outside braces and arrays (a user path's too).
    if (plain && braces_ == 0 && !inArray_) {
        // Always finite: pushNumber's test of that is not needed.
        if (stack_.size() >= std::size_t(kMaxOperands))
            return fail(text, "limitcheck");
        stack_.emplace_back().number = *plain;
        return true;
    }
    double value = 0;
    if (braces_ > 0) {
        // A procedure in braces is kept as it stands; what may run it
        // (ufill, ueofill, ustroke) decides whether it is a user path.
        if (text == "{")
            ++braces_;
        else if (text == "}" && --braces_ == 0) {
            Object path;
            path.type = Object::Type::UserPath;
            path.bytes = std::move(buildingPath_);
            buildingPath_.clear();
            if (stack_.size() >= std::size_t(kMaxOperands))
                return fail(text, "limitcheck");
            stack_.push_back(std::move(path));
            return true;
        }
        // Seven tokens make the largest path element (curveto).
        if (++userPathTokens_ > 7 * kMaxPathElements)
            return fail(text, "limitcheck");
        buildingPath_.append(text.data(), text.size());
        buildingPath_.append(' ');
        return true;
    }
    if (text == "{") {
        braces_ = 1;
        buildingPath_.clear();
        return true;
    }
    if (inUserPath_) {
        // A user path holds numbers and path operators only.
        if (parseNumber(text, &value)) {
            if (!std::isfinite(value))
                return fail(text, "undefinedresult");
            pushNumber(value);
            return !failed_;
        }
        const int op = builtIns().find(text);
        if (op < 0 || !isUserPathOperator(op))
            return fail(text, "typecheck");
        return builtIn(op);
    }
    if (inArray_) {
        if (text == "]") {
            inArray_ = false;
            pushArray(std::move(building_));
            building_.clear();
            return !failed_;
        }
        if (!parseNumber(text, &value))
            return fail(text, "undefined");
        if (!std::isfinite(value))
            return fail(text, "undefinedresult");
        if (building_.size() >= std::size_t(kMaxOperands))
            return fail(text, "limitcheck");
        building_.push_back(value);
        return true;
    }
    if (text == "[") {
        inArray_ = true;
        building_.clear();
        return true;
    }
    if (parseNumber(text, &value)) {
        if (!std::isfinite(value))
            return fail(text, "undefinedresult");
        pushNumber(value);
        return !failed_;
    }
    if (text.front() == '(') {
        const std::optional<QByteArray> bytes = stringOf(text);
        if (!bytes)
            return fail(text.first(1), "syntaxerror");
        Object string;
        string.type = Object::Type::String;
        string.bytes = *bytes;
        if (stack_.size() >= std::size_t(kMaxOperands))
            return fail(text, "limitcheck");
        stack_.push_back(std::move(string));
        return true;
    }
    if (text.front() == '/' && text.size() > 1) {
        Object name;
        name.type = Object::Type::Name;
        name.bytes = QByteArray(text.data() + 1, text.size() - 1);
        if (stack_.size() >= std::size_t(kMaxOperands))
            return fail(text, "limitcheck");
        stack_.push_back(std::move(name));
        return true;
    }
    if (isDelimiter(text.front()))
        return fail(text.first(1), "undefined");
    return execute(text, depth);
}

bool PSPaintInterpreter::execute(QByteArrayView name, int depth)
{
    if (const Object* value = lookUp(name)) {
        // A procedure defined under the name runs; anything else is pushed.
        if (value->type == Object::Type::UserPath) {
            const QByteArray body = value->bytes;
            return runProcedure(body, name, depth);
        }
        if (stack_.size() >= std::size_t(kMaxOperands))
            return fail(name, "limitcheck");
        stack_.push_back(*value);
        return true;
    }
    int op = -1;
    if (!procedures_)
        op = builtIns().find(name);
    else if (const PSPaintProcedures::Entry* entry = procedures_->entry(name, &op))
        return call(*entry, name, depth);
    if (op < 0)
        return fail(name, "undefined");
    currentToken_ = name;
    callDepth_ = depth;
    if (builtIn(op))
        return true;
    return fail(name, "stackunderflow");
}

const PSPaintInterpreter::Object* PSPaintInterpreter::lookUp(QByteArrayView name) const
{
    for (auto d = begun_.rbegin(); d != begun_.rend(); ++d) {
        const auto& dictionary = dictionaries_[std::size_t(*d)];
        if (const auto found = dictionary.find(name); found != dictionary.end())
            return &found->second;
    }
    if (const auto found = definitions_.find(name); found != definitions_.end())
        return &found->second;
    return nullptr;
}

bool PSPaintInterpreter::runProcedure(const QByteArray& body, QByteArrayView name, int depth)
{
    if (depth >= kMaxCallDepth)
        return fail(name, "limitcheck");
    qsizetype i = 0;
    std::optional<double> plain;
    for (QByteArrayView t = nextToken(body, i, &plain); !t.isEmpty(); t = nextToken(body, i, &plain)) {
        // A loop's turns are bounded, and so is what they run in all.
        if (++procedureTokens_ > kMaxProcedureTokens)
            return fail(t, "limitcheck");
        if (!token(t, depth + 1, plain))
            return false;
        if (exiting_)
            return true;
    }
    return true;
}

bool PSPaintInterpreter::popProcedure(QByteArray* body)
{
    if (stack_.empty() || stack_.back().type != Object::Type::UserPath)
        return false;
    *body = std::move(stack_.back().bytes);
    stack_.pop_back();
    return true;
}

bool PSPaintInterpreter::popBoolean(bool* value)
{
    if (stack_.empty() || stack_.back().type != Object::Type::Boolean)
        return false;
    *value = stack_.back().number != 0;
    stack_.pop_back();
    return true;
}

void PSPaintInterpreter::pushBoolean(bool value)
{
    if (stack_.size() >= std::size_t(kMaxOperands)) {
        fail(currentToken_, "limitcheck");
        return;
    }
    Object flag;
    flag.type = Object::Type::Boolean;
    flag.number = value ? 1 : 0;
    stack_.push_back(std::move(flag));
}

namespace {

// The server's device coordinates are fixed point, 256 steps to a pixel.
constexpr double kDeviceFixedSteps = 256;

QPointF roundedToDeviceFixed(QPointF p)
{
    return QPointF(std::round(p.x() * kDeviceFixedSteps) / kDeviceFixedSteps,
        std::round(p.y() * kDeviceFixedSteps) / kDeviceFixedSteps);
}

QPointF flooredToDeviceFixed(QPointF p)
{
    return QPointF(std::floor(p.x() * kDeviceFixedSteps) / kDeviceFixedSteps,
        std::floor(p.y() * kDeviceFixedSteps) / kDeviceFixedSteps);
}

// A distance on the device as the server keeps it: on its fixed point,
// rounded toward zero each way. A distance within a millionth of a step of
// the fixed point lies on it: a glyph's width that is whole there comes out
// a hair short in double precision (Courier's 13.5 pixels at 125 %, 3456
// steps, made 3455 and so every letter of a line along a path a step
// nearer the last).
QPointF truncatedToDeviceFixed(QPointF d)
{
    constexpr double kHair = 1e-6;
    const auto cut = [](double v) {
        return std::trunc(v * kDeviceFixedSteps + std::copysign(kHair, v)) / kDeviceFixedSteps;
    };
    return QPointF(cut(d.x()), cut(d.y()));
}

// Reals as the server keeps them while it sets text along a path: single
// precision, each step of its arithmetic rounded so. Along a line at 45
// degrees to the axes its letters' origins carry that rounding across a
// half step of the fixed point, where it decides their pixels: at 200 %
// Helvetica 10 running up the page at 225 degrees set its u at 20607.492
// 256ths of a pixel down (pixel 80), not 20607.5 (pixel 81), 5.6 % of the
// picture's pixels off until the painter rounded as the server does.
double single(double value)
{
    return double(float(value));
}

// The matrix's entries as the server keeps them.
QTransform singleMatrix(const QTransform& m)
{
    return QTransform(single(m.m11()), single(m.m12()), single(m.m21()), single(m.m22()), single(m.dx()),
        single(m.dy()));
}

// transform as the server works it out: each coordinate's own axis's term
// and the translation first, the other axis's term last (with
// singleInverse, its transform and itransform on 80 matrices turned 10-315
// degrees at four scales and points across a page, bit for bit; no other
// order of the steps was). Its currentpoint after a moveto came out apart
// in 21 of 40 such cases, by at most 1.5e-5 of a unit; along a path every
// letter's origin is the server's to the bit.
QPointF singleMapped(const QTransform& m, QPointF p)
{
    return QPointF(single(single(single(m.m11() * p.x()) + m.dx()) + single(m.m21() * p.y())),
        single(single(single(m.m22() * p.y()) + m.dy()) + single(m.m12() * p.x())));
}

// The server's inverse of a matrix (itransform, currentpoint), each entry
// in single precision from entries in single precision.
std::optional<QTransform> singleInverse(const QTransform& matrix)
{
    const QTransform m = singleMatrix(matrix);
    const double a = m.m11(), b = m.m12(), c = m.m21(), d = m.m22(), tx = m.dx(), ty = m.dy();
    const double det = single(single(a * d) - single(b * c));
    if (det == 0)
        return std::nullopt;
    return QTransform(single(d / det), single(-b / det), single(-c / det), single(a / det),
        single(single(single(c * ty) - single(d * tx)) / det), single(single(single(b * tx) - single(a * ty)) / det));
}

// A glyph's advance on the device as the server moves the current point
// after it: its font's matrix for the thousand units of an em and the CTM
// in single precision, their product kept so, the advance's units through
// that product cut to the fixed point (truncatedToDeviceFixed). A width
// whole on the fixed point in double precision comes out a hair either
// side of it so, and is cut to the step below or not as the server's:
// Helvetica's s at 10 points is 1152 steps at 90 % (the double product,
// 4.4999999 pixels, was cut to 1151), Times-Roman's b 2687 at 210 % (the
// double product exactly 10.5 pixels), Courier's 13.5 pixels at 125 %
// 3456. Text along a path sets its letters after these widths
// (stringwidth) and advances: with the double product, letters a step
// from the server's crossed to the next pixel at zooms whose scale is not
// whole in binary (90, 95, 140, 180, 210 %), 5-14 % of the pixels off.
QPointF glyphAdvanceOnDeviceFixed(const QTransform& emToUser, const QTransform& ctm, double advanceInEms)
{
    constexpr double kUnitsPerEm = 1000;
    const double emPerUnit = single(1 / kUnitsPerEm);
    const QTransform font(single(emToUser.m11() * emPerUnit), single(emToUser.m12() * emPerUnit),
        single(emToUser.m21() * emPerUnit), single(emToUser.m22() * emPerUnit), 0, 0);
    // The CTM's translation plays no part in the product's first row.
    const QTransform product = font * singleMatrix(ctm);
    const double units = advanceInEms * kUnitsPerEm;
    return truncatedToDeviceFixed(QPointF(units * single(product.m11()), units * single(product.m12())));
}

// An offset from a point on the fixed point to the fixed point as
// flattenpath's tangent points take it: a quarter of the chord's
// projection, that projection cut toward zero to whole steps, then the
// quarter rounded down. So a positive offset goes down to the step below,
// and a negative one up to the step above only from within less than a
// quarter step of it: at 72 % a tangent at 45 degrees whose offset is
// -386.25 steps each way goes to -387 (to -386 with a quarter step
// allowed, its letters a step apart from the server's from there on).
// The projection is taken as whole where it lies within a hair of it.
double tangentOffsetOnDeviceFixed(double offset)
{
    double projection = 4 * offset * kDeviceFixedSteps;
    if (const double whole = std::round(projection); std::fabs(projection - whole) < 1e-6)
        projection = whole;
    return std::floor(std::trunc(projection) / 4) / kDeviceFixedSteps;
}

// The point flattenpath puts on a curve's tangent at `end` (toward
// `control`) before its chord to `next`, the chord's other end on the fixed
// point: a quarter of that chord projected on the tangent, or none where
// the chord does not go the tangent's way. Read from the server's
// flattenpath on 300 random curves (600 tangent points, all alike): with
// the chord's end off the fixed point and every offset rounded down, 451
// were alike; text along a path flipped across, running toward smaller
// device coordinates, set a letter on the short chord it ends a line
// with a 256th off, turned and moved across a half pixel (4.5 % of
// Helvetica 10's pixels off at 400 %).
std::optional<QPointF> flattenedTangentPoint(QPointF end, QPointF control, QPointF next)
{
    const QPointF tangent = control - end, chord = next - end;
    QPointF offset;
    if (tangent.x() == 0 || tangent.y() == 0) {
        const double along = tangent.x() == 0 ? chord.y() * tangent.y() : chord.x() * tangent.x();
        if (along <= 0)
            return std::nullopt;
        offset = tangent.x() == 0 ? QPointF(0, chord.y() / 4) : QPointF(chord.x() / 4, 0);
    } else {
        const double t = QPointF::dotProduct(tangent, chord) / QPointF::dotProduct(tangent, tangent);
        if (t <= 0)
            return std::nullopt;
        offset = tangent * (std::min(t, 1.0) / 4);
    }
    return end + QPointF(tangentOffsetOnDeviceFixed(offset.x()), tangentOffsetOnDeviceFixed(offset.y()));
}

// The ends of the chords flattenpath cuts a cubic (its points on the fixed
// point) into, p3 last: the pieces the server strokes it with
// (serverCurveLog2Pieces), each end rounded down to the fixed point, and a
// point on the tangent at either end (flattenedTangentPoint).
void addFlattenedCurve(std::vector<QPointF>& ends, QPointF p0, QPointF c1, QPointF c2, QPointF p3, double flatness)
{
    const int pieces = 1 << serverCurveLog2Pieces(p0, c1, c2, p3, flatness, 4);
    const auto onCurve
        = [&](int i) { return flooredToDeviceFixed(cubicPoint(p0, c1, c2, p3, double(i) / double(pieces))); };
    if (const auto start = flattenedTangentPoint(p0, c1, pieces > 1 ? onCurve(1) : p3))
        ends.push_back(*start);
    for (int i = 1; i < pieces; ++i)
        ends.push_back(onCurve(i));
    if (const auto end = flattenedTangentPoint(p3, c2, pieces > 1 ? onCurve(pieces - 1) : p0))
        ends.push_back(*end);
    ends.push_back(p3);
}

} // namespace

bool PSPaintInterpreter::flattenPath()
{
    // As the server flattens a path: its points on its fixed point, each
    // curve cut into the chords it strokes a curve with (2^k pieces of equal
    // parameter and a point on the tangent at either end), from its control
    // points on the fixed point, each chord's end rounded down to it and
    // the tangents' points as flattenedTangentPoint rounds them. Text
    // along a path takes its letters' angles from these chords: a chord a
    // 256th of a pixel off turns a letter and moves the next one's origin
    // (measured with the server's own flattenpath: every chord's end the
    // same).
    State& s = *state_;
    // Each point as the server has it: the server reads the path's
    // coordinates as single-precision reals, so a point is the device
    // point of its user coordinates in single precision, on the fixed
    // point. Where a coordinate lies a hair from a half step the two
    // precisions round it apart: at 800 % a curve's end written 121.650635
    // lies 249140.50048 steps up the page in double precision and 249140.5
    // exactly in single, and stood a step from the server's; its chords
    // then turned the letters set along them (Courier 18 on a curve at 330
    // degrees: one letter a pixel up, 2.06 % of the picture's pixels off,
    // 0.05 % so).
    bool invertible = false;
    const QTransform userFromDevice = s.ctm.inverted(&invertible);
    const auto onFixed = [&](QPointF device) {
        if (invertible) {
            const QPointF user = userFromDevice.map(device);
            device = s.ctm.map(QPointF(double(float(user.x())), double(float(user.y()))));
        }
        return roundedToDeviceFixed(device);
    };
    QPainterPath flat;
    qsizetype elements = 0;
    qsizetype nextCurve = 0;
    std::vector<QPointF> chords;
    QPointF last;
    const auto add = [&](QPointF p, bool move) {
        if (move)
            flat.moveTo(p);
        else
            flat.lineTo(p);
        return ++elements <= kMaxPathElements || fail(currentToken_, "limitcheck");
    };
    const auto addCurve = [&](QPointF p0, QPointF c1, QPointF c2, QPointF p3) {
        chords.clear();
        addFlattenedCurve(chords, onFixed(p0), onFixed(c1), onFixed(c2), onFixed(p3), s.flatness);
        for (const QPointF end : chords) {
            if (!add(end, false))
                return false;
        }
        last = p3;
        return true;
    };
    for (int i = 0; i < s.path.elementCount(); ++i) {
        const QPainterPath::Element e = s.path.elementAt(i);
        const QPointF p(e.x, e.y);
        // A curve already cut into chords where it was added (curveTo).
        if (nextCurve < s.curves.size() && s.curves[nextCurve].firstElement == i) {
            const ServerCurveSpan& curve = s.curves[nextCurve++];
            if (!addCurve(curve.p0, curve.c1, curve.c2, curve.p3))
                return false;
            i += curve.chords - 1;
            continue;
        }
        if (e.type == QPainterPath::CurveToElement) {
            if (!addCurve(last, p, s.path.elementAt(i + 1), s.path.elementAt(i + 2)))
                return false;
            i += 2;
            continue;
        }
        if (!add(onFixed(p), e.isMoveTo()))
            return false;
        last = p;
    }
    s.path = flat;
    s.pathElements = elements;
    s.curves.clear();
    return true;
}

bool PSPaintInterpreter::pathForAll(int depth)
{
    QByteArray procedures[4]; // moveto lineto curveto closepath
    for (int k = 3; k >= 0; --k) {
        if (!popProcedure(&procedures[k]))
            return false;
    }
    // In single precision the server gives the path's points back through
    // the exact inverse of its single-precision matrix, each coordinate
    // rounded once, not through the inverse itransform uses, whose entries
    // are rounded first: 148 points read from the server at 83, 96, 159
    // and 480 % were the server's to the bit so, and most a 256th of a
    // 256th of a unit apart the other way, which moved the chords' angles
    // and the letters' origins set along them (at 480 % Helvetica 10
    // running up the page at 225 degrees had letters a pixel from the
    // server's, 4.2 % of the picture's pixels off).
    bool invertible = false;
    const QTransform userFromDevice
        = (singleReals_ > 0 ? singleMatrix(state_->ctm) : state_->ctm).inverted(&invertible);
    if (!invertible)
        return fail(currentToken_, "undefinedresult");
    // The path as it stands: the procedures may change it. exit leaves
    // pathforall as it leaves a loop.
    const QPainterPath path = state_->path;
    ++loops_;
    struct Leave {
        int& loops;
        ~Leave() { --loops; }
    } leave { loops_ };
    const QByteArrayView name = currentToken_;
    const auto run = [&](int which, std::initializer_list<QPointF> points) {
        for (const QPointF p : points) {
            const QPointF mapped = userFromDevice.map(p);
            const QPointF user = singleReals_ > 0 ? QPointF(single(mapped.x()), single(mapped.y())) : mapped;
            pushNumber(user.x());
            pushNumber(user.y());
        }
        return !failed_ && runProcedure(procedures[which], name, depth);
    };
    // The path keeps no closepath of its own: a subpath of more than one
    // point that ends where it began is reported closed after its last
    // segment (the segment back to its start included).
    QPointF start;
    int subpathPoints = 0;
    const auto closeIfClosed = [&](QPointF last) {
        return subpathPoints < 2 || last != start || run(3, {});
    };
    QPointF last;
    for (int i = 0; i < path.elementCount() && !exiting_; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        const QPointF p(e.x, e.y);
        bool ok = true;
        if (e.isMoveTo()) {
            ok = (i == 0 || closeIfClosed(last)) && run(0, { p });
            start = p;
            subpathPoints = 1;
        } else if (e.isLineTo()) {
            ok = run(1, { p });
            ++subpathPoints;
        } else if (e.isCurveTo()) {
            const QPointF c2 = path.elementAt(i + 1), end = path.elementAt(i + 2);
            ok = run(2, { p, c2, end });
            i += 2;
            ++subpathPoints;
            last = end;
            if (!ok)
                return false;
            continue;
        }
        if (!ok)
            return false;
        last = p;
    }
    if (!exiting_ && path.elementCount() > 0 && !closeIfClosed(last))
        return false;
    exiting_ = false;
    return true;
}

bool PSPaintInterpreter::call(const PSPaintProcedures::Entry& entry, QByteArrayView name, int depth)
{
    // An alias of an operator runs as the operator, so its failure names
    // what the program wrote.
    if (entry.alias >= 0) {
        callDepth_ = depth;
        return builtIn(entry.alias) || fail(name, "stackunderflow");
    }
    if (depth >= kMaxCallDepth)
        return fail(name, "limitcheck");
    // The procedure set's text along a path works in the server's single
    // precision (single()).
    const bool alongAPath = name == "pathtext";
    singleReals_ += alongAPath;
    struct Leave {
        int& count;
        bool along;
        ~Leave() { count -= along; }
    } leave { singleReals_, alongAPath };
    for (const PSPaintProcedures::Step& s : entry.steps) {
        if (!step(s, depth + 1))
            return false;
        // exit leaves every procedure up to its loop.
        if (exiting_)
            return true;
    }
    return true;
}

bool PSPaintInterpreter::step(const PSPaintProcedures::Step& step, int depth)
{
    using Kind = PSPaintProcedures::Step::Kind;
    if (step.kind == Kind::Token || braces_ > 0 || inUserPath_ || inArray_
        || (step.kind != Kind::Number && (!definitions_.empty() || !begun_.empty())))
        return token(step.text, depth);
    currentToken_ = step.text;
    switch (step.kind) {
    case Kind::Number:
        pushNumber(step.number);
        return !failed_;
    case Kind::Procedure:
        return call(procedures_->compiled_->entries[std::size_t(step.procedure)], step.text, depth);
    case Kind::Operator:
        callDepth_ = depth;
        return builtIn(step.op) || fail(step.text, "stackunderflow");
    case Kind::Token:
        break;
    }
    return token(step.text, depth);
}

// --- operands ---------------------------------------------------------------

bool PSPaintInterpreter::popNumbers(int count, double* out)
{
    if (int(stack_.size()) < count)
        return false;
    const std::size_t first = stack_.size() - std::size_t(count);
    for (int i = 0; i < count; ++i) {
        const Object& operand = stack_[first + std::size_t(i)];
        if (operand.type != Object::Type::Number)
            return false;
        out[i] = operand.number;
    }
    stack_.resize(first);
    return true;
}

bool PSPaintInterpreter::popArray(std::vector<double>* out)
{
    if (stack_.empty() || stack_.back().type != Object::Type::Array)
        return false;
    *out = std::move(stack_.back().array);
    stack_.pop_back();
    return true;
}

bool PSPaintInterpreter::popMatrix(QTransform* out)
{
    if (stack_.empty() || stack_.back().type != Object::Type::Array || stack_.back().array.size() != 6)
        return false;
    const std::vector<double>& m = stack_.back().array;
    *out = QTransform(m[0], m[1], m[2], m[3], m[4], m[5]);
    stack_.pop_back();
    return true;
}

void PSPaintInterpreter::pushNumber(double value)
{
    if (!std::isfinite(value)) {
        fail(currentToken_, "undefinedresult");
        return;
    }
    if (stack_.size() >= std::size_t(kMaxOperands)) {
        fail(currentToken_, "limitcheck");
        return;
    }
    stack_.emplace_back().number = value;
}

void PSPaintInterpreter::pushArray(std::vector<double> values)
{
    if (stack_.size() >= std::size_t(kMaxOperands)) {
        fail(currentToken_, "limitcheck");
        return;
    }
    Object array;
    array.type = Object::Type::Array;
    array.array = std::move(values);
    stack_.push_back(std::move(array));
}

void PSPaintInterpreter::pushMatrix(const QTransform& m)
{
    pushArray(arrayOf(m));
}

// --- paths ------------------------------------------------------------------

bool PSPaintInterpreter::deviceOk(QPointF p)
{
    return coordinatesWithin(p, kMaxDeviceCoordinate);
}

bool PSPaintInterpreter::pathPointOk(QPointF p)
{
    return coordinatesWithin(p, kFarthestDeviceCoordinate);
}

bool PSPaintInterpreter::coordinatesWithin(QPointF p, double limit)
{
    if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
        return fail(currentToken_, "undefinedresult");
    if (std::fabs(p.x()) > limit || std::fabs(p.y()) > limit)
        return fail(currentToken_, "limitcheck");
    return true;
}

bool PSPaintInterpreter::withinRaster(const QRectF& box)
{
    return std::fabs(box.left()) <= kMaxDeviceCoordinate && std::fabs(box.right()) <= kMaxDeviceCoordinate
        && std::fabs(box.top()) <= kMaxDeviceCoordinate && std::fabs(box.bottom()) <= kMaxDeviceCoordinate;
}

std::optional<QRectF> PSPaintInterpreter::farPathArea(double reach)
{
    if (!drawnArea_ || !std::isfinite(reach)) {
        fail(currentToken_, "limitcheck");
        return std::nullopt;
    }
    const QRectF area = drawnArea_->adjusted(-reach, -reach, reach, reach);
    if (!withinRaster(area)) {
        fail(currentToken_, "limitcheck");
        return std::nullopt;
    }
    return area;
}

bool PSPaintInterpreter::addElement()
{
    if (++state_->pathElements > kMaxPathElements)
        return fail(currentToken_, "limitcheck");
    return true;
}

bool PSPaintInterpreter::moveTo(QPointF device)
{
    if (!pathPointOk(device) || !addElement())
        return false;
    state_->path.moveTo(device);
    state_->currentPoint = device;
    state_->subpathStart = device;
    state_->hasCurrentPoint = true;
    return true;
}

bool PSPaintInterpreter::lineTo(QPointF device)
{
    if (!pathPointOk(device) || !addElement())
        return false;
    state_->path.lineTo(device);
    state_->currentPoint = device;
    state_->glyphOutlines = false;
    return true;
}

bool PSPaintInterpreter::curveTo(QPointF c1, QPointF c2, QPointF end)
{
    if (!pathPointOk(c1) || !pathPointOk(c2) || !pathPointOk(end) || !addElement())
        return false;
    state_->curved = true;
    state_->glyphOutlines = false;
    if (!flattenCurves_) {
        state_->path.cubicTo(c1, c2, end);
        state_->currentPoint = end;
        return true;
    }
    // As the server: the curve cut into 2^k pieces of equal parameter, k
    // the least whose chords keep within the flatness of the curve.
    const QPointF p0 = state_->currentPoint;
    // Fills halve the flatness for curves under 16 pixels both ways
    // (measured); a stroke cuts its curves again (serverStrokePath).
    const int pieces = 1 << serverCurveLog2Pieces(p0, c1, c2, end, state_->flatness, 16);
    state_->curves.push_back(
        ServerCurveSpan { int(state_->path.elementCount()), pieces, p0, c1, c2, end, state_->flatness });
    for (int i = 1; i < pieces; ++i) {
        if (!addElement())
            return false;
        state_->path.lineTo(cubicPoint(p0, c1, c2, end, double(i) / pieces));
    }
    state_->path.lineTo(end);
    state_->currentPoint = end;
    return true;
}

bool PSPaintInterpreter::arc(double cx, double cy, double r, double from, double to, bool clockwise)
{
    // As PostScript: the sweep runs in its direction, less than a full turn
    // more than the angles' difference; a current point is joined to the
    // arc's start by a line. Pieces of at most a quarter turn, each a cubic.
    double sweep = to - from;
    if (!clockwise) {
        if (sweep < 0)
            sweep = 360 - std::fmod(-sweep, 360.0);
        if (sweep > 360)
            sweep = std::fmod(sweep, 360.0) == 0 ? 360 : std::fmod(sweep, 360.0);
    } else {
        if (sweep > 0)
            sweep = -(360 - std::fmod(sweep, 360.0));
        if (sweep < -360)
            sweep = std::fmod(sweep, 360.0) == 0 ? -360 : std::fmod(sweep, 360.0);
    }
    if (!std::isfinite(sweep) || !std::isfinite(from))
        return fail(currentToken_, "undefinedresult");
    const QTransform& ctm = state_->ctm;
    const auto point = [&](double degrees) {
        const double a = radians(degrees);
        return QPointF(cx + r * std::cos(a), cy + r * std::sin(a));
    };
    const QPointF start = ctm.map(point(from));
    if (state_->hasCurrentPoint) {
        if (!lineTo(start))
            return false;
    } else if (!moveTo(start)) {
        return false;
    }
    // Pieces end where the server ends them: on each multiple of a
    // quarter turn the sweep passes (the curves are cut into chords piece
    // by piece, so where a piece ends shows).
    // (The start taken within a turn, so that the steps stay finite.)
    double at = std::fmod(from, 360.0);
    const double end = at + sweep;
    while (at != end) {
        double next = sweep > 0 ? (std::floor(at / 90 + 1e-9) + 1) * 90 : (std::ceil(at / 90 - 1e-9) - 1) * 90;
        if (sweep > 0 ? next > end - 1e-9 : next < end + 1e-9)
            next = end;
        const double step = next - at;
        // The control points of a cubic that follows a circular arc of
        // `step`.
        const double k = 4.0 / 3.0 * std::tan(radians(step) / 4);
        const double a0 = radians(at);
        const double a1 = radians(next);
        const QPointF p0(cx + r * std::cos(a0), cy + r * std::sin(a0));
        const QPointF p1(cx + r * std::cos(a1), cy + r * std::sin(a1));
        const QPointF c1 = p0 + QPointF(-std::sin(a0), std::cos(a0)) * (k * r);
        const QPointF c2 = p1 - QPointF(-std::sin(a1), std::cos(a1)) * (k * r);
        if (!curveTo(ctm.map(c1), ctm.map(c2), ctm.map(p1)))
            return false;
        at = next;
    }
    return true;
}

void PSPaintInterpreter::newPath()
{
    state_->path = QPainterPath();
    state_->pathElements = 0;
    state_->curved = false;
    state_->curves.clear();
    state_->glyphOutlines = false;
    state_->hasCurrentPoint = false;
}

// --- painting ---------------------------------------------------------------

bool PSPaintInterpreter::roomForMark()
{
    return marks_.size() < kMaxMarks || fail(currentToken_, "limitcheck");
}

bool PSPaintInterpreter::addMark(PSPaintMark&& mark)
{
    if (!roomForMark())
        return false;
    marks_.add(std::move(mark));
    return true;
}

QColor PSPaintInterpreter::fillColor() const
{
    QColor color = state_->color;
    // At full alpha on an opaque colour setAlphaF would change nothing: a
    // stepped fill's bands skip its call.
    if (state_->fillAlpha != 1 || color.alphaF() != 1)
        color.setAlphaF(float(state_->fillAlpha));
    return color;
}

void PSPaintInterpreter::makeFillMark(PSPaintMark& mark, const QRectF& box, const QColor& color) const
{
    mark.color = color;
    mark.clip = state_->clip;
    mark.reach = box.adjusted(-1, -1, 1, 1);
}

PSPaintMark PSPaintInterpreter::fillMark(const QRectF& box) const
{
    PSPaintMark mark;
    makeFillMark(mark, box, fillColor());
    return mark;
}

bool PSPaintInterpreter::fillAlongAxes(QPointF from, QPointF to, bool* filled)
{
    *filled = false;
    if (!plainlyApart(from.x(), to.x()) || !plainlyApart(from.y(), to.y()))
        return true;
    // The bounds of the rectangle's corners, as the path of them gives
    // them (controlPointRect).
    QRectF box(QPointF(std::min(from.x(), to.x()), std::min(from.y(), to.y())),
        QPointF(std::max(from.x(), to.x()), std::max(from.y(), to.y())));
    if (!pathPointOk(box.topLeft()) || !pathPointOk(box.bottomRight()))
        return false;
    const QColor color = fillColor();
    if (color.alpha() != 255)
        return true;
    *filled = true;
    if (!withinRaster(box)) {
        // Only its part near the pixels drawn can show.
        const std::optional<QRectF> area = farPathArea(2);
        if (!area)
            return false;
        box = box.intersected(*area);
        if (box.isEmpty())
            return true;
    }
    // Made in the list, as a stepped fill makes thousands of marks a page:
    // no mark made aside, moved in and destroyed.
    if (!roomForMark())
        return false;
    PSPaintMark& mark = marks_.addEmpty();
    makeFillMark(mark, box, color);
    mark.rectangle = serverSampleRect(box);
    return true;
}

bool PSPaintInterpreter::fill(const QPainterPath& devicePath, Qt::FillRule rule)
{
    if (devicePath.isEmpty())
        return true;
    if (!withinRaster(devicePath.controlPointRect())) {
        // Filled where it can show, near the pixels drawn; letters' outlines
        // are sampled along their curves, which the cut would lose.
        const std::optional<QRectF> area = state_->glyphOutlines ? std::nullopt : farPathArea(4);
        if (!area)
            return failed_ ? false : fail(currentToken_, "limitcheck");
        QPainterPath ruled = devicePath;
        ruled.setFillRule(rule);
        const QPainterPath cut = pathWithinForFill(ruled, *area);
        return cut.isEmpty() || fill(cut, rule);
    }
    PSPaintMark mark = fillMark(devicePath.controlPointRect());
    // A convex shape along curves (an oval, a round box, a pie) filled
    // from the current path, whose curves are known: the widened fill,
    // anti-aliased, covers 67-95 % of edge pixels the server colours whole
    // (four copies of a filled effect oval, not clipped, 1.09 % of the
    // picture's pixels more than 32 levels off at 100 %; sampled, 0.19 %).
    const bool convexAlongCurves = flattenCurves_ && &devicePath == &state_->path && !state_->curves.isEmpty()
        && !convexPolygonPoints(devicePath).empty();
    if (widenStrokes_ && mark.color.alpha() == 255
        && ((state_->glyphOutlines && rule == Qt::WindingFill) || convexAlongCurves)) {
        // Letters' outlines and convex shapes along curves are filled
        // sample by sample as the server fills them (glyphFillSampleOutline).
        mark.sampledOutline = glyphFillSampleOutline(serverGlyphFillPath(devicePath, state_->curves));
        mark.sampled = true;
    } else if (widenStrokes_) {
        widenFill(mark, devicePath, rule);
    } else {
        mark.path = devicePath;
        mark.path.setFillRule(rule);
    }
    return addMark(std::move(mark));
}

namespace {

// Whether a stroke of glyph outlines `width` device pixels wide was
// measured to keep to the server's picture: a whole number of samples
// (a quarter of a pixel), from two samples to twelve pixels. "Moldra"
// outlined 1.5 points wide was 0.4-0.6 % of its pixels off at 133, 150,
// 200 and 400 % (8, 9, 12 and 24 samples) and 2.2-8 % between whole
// samples (7.2 to 7.5 at 120 and 125 %, 6.2 at 104 %; 4.5 at 75 %: 11 %).
// Wider, whole widths of 6.75 to 12 pixels kept within 0.92 % (7, 8 and
// 12 points at 100 %, 3.5 and 6 at 200 %, 1.5 at 450 and 800 %), widths
// between whole samples did not (10.125 pixels at 100 % 1.51 %, 10.6 at
// 200 % 1.80 %), nor did 16 pixels (2 points at 800 %: far pixels away
// from every edge).
bool glyphStrokeKeepsToServer(double width)
{
    const double samples = width / (2 * kSampleReach);
    return std::fabs(samples - std::round(samples)) <= 1e-6 && samples >= 2 - 1e-6 && width <= 12 + 1e-9;
}

} // namespace

bool PSPaintInterpreter::strokeFarPath()
{
    State& s = *state_;
    // Cut near the pixels drawn, past the stroke's reach (its half width
    // and mitres at most), so that what shows is stroked as before. Dashes
    // would start elsewhere along a cut path, and letters' outlines are
    // stroked along their curves: those stay refused.
    if (!s.dashes.empty() || s.glyphOutlines)
        return fail(currentToken_, "limitcheck");
    const QTransform& m = s.ctm;
    const double widest = s.lineWidth * (std::fabs(m.m11()) + std::fabs(m.m12()) + std::fabs(m.m21()) + std::fabs(m.m22()));
    const std::optional<QRectF> area = farPathArea(widest * std::max(s.miterLimit, 1.0) + 4);
    if (!area)
        return false;
    const QPainterPath kept = s.path;
    const QList<ServerCurveSpan> keptCurves = s.curves;
    s.path = pathWithinForStroke(kept, *area);
    s.curves.clear();
    const bool ok = s.path.isEmpty() || stroke();
    s.path = kept;
    s.curves = keptCurves;
    return ok;
}

bool PSPaintInterpreter::stroke()
{
    if (state_->path.isEmpty())
        return true;
    if (!withinRaster(state_->path.controlPointRect()))
        return strokeFarPath();
    const State& s = *state_;
    const QTransform& ctm = s.ctm;
    // Lines under a pixel are drawn as the server draws them (below),
    // along curves only where they are cut as the server cuts them.
    if (refuseThinLines_ && s.lineWidth * std::sqrt(std::fabs(ctm.determinant())) < kThinLineWidth
        && ((s.curved
                && (!flattenCurves_ || thinCurves_ == ThinCurves::Refused
                    || (thinCurves_ == ThinCurves::RefusedWhereClipped && clipped_)))
            || !widenStrokes_))
        return fail(currentToken_, "undefined");
    // A turn and an even scale (a mirror allowed) keep a round pen round:
    // the line is then stroked in device space at its scaled width.
    const double a = ctm.m11(), b = ctm.m12(), c = ctm.m21(), d = ctm.m22();
    const double size = std::max({ std::fabs(a), std::fabs(b), std::fabs(c), std::fabs(d) });
    const double tolerance = 1e-9 * std::max(size, 1e-300);
    const bool even = (std::fabs(a - d) <= tolerance && std::fabs(b + c) <= tolerance)
        || (std::fabs(a + d) <= tolerance && std::fabs(b - c) <= tolerance);
    const double scale = std::sqrt(std::fabs(ctm.determinant()));
    // Dashes of lines under a pixel are laid along the chords the server
    // cuts, as its are (ps_paint_thin_lines.h); so are wider ones where
    // asked, but under an uneven scale, where they are refused. Where
    // dashes are sampled or refused (a picture), a line within a millionth
    // of a pixel under one is a pixel wide, as on the server's fixed point
    // (a point at 100 % comes to 0.99999999 through a picture's transform;
    // drawn as a thin line, a dashed effect oval of a point was 1.35 % of
    // its pixels off the server's, as a pixel wide none).
    const double deviceWidth = s.lineWidth * scale;
    const bool pixelWide = wideDashes_ != WideDashes::Pen && !s.dashes.empty() && deviceWidth >= kThinLineWidth - 1e-6;
    const bool wideDashed = !s.dashes.empty() && (deviceWidth >= kThinLineWidth || pixelWide);
    if (wideDashed
        && (wideDashes_ == WideDashes::Refused
            || (wideDashes_ == WideDashes::Sampled && (!even || !widenStrokes_))))
        return fail(currentToken_, "undefined");
    const bool sampledDashes = wideDashed && wideDashes_ == WideDashes::Sampled;

    std::vector<double> dashes = s.dashes;
    if (!dashes.empty()) {
        double period = 0;
        for (double dash : dashes)
            period += dash;
        // The path's length is at most its control polygon's.
        double length = 0;
        QPointF last;
        for (int i = 0; i < s.path.elementCount(); ++i) {
            const QPainterPath::Element e = s.path.elementAt(i);
            if (!e.isMoveTo())
                length += std::hypot(e.x - last.x(), e.y - last.y());
            last = QPointF(e.x, e.y);
        }
        const double devicePeriod = period * (even ? scale : std::max(scale, 1e-12));
        if (period <= 0 || devicePeriod <= 0)
            return fail(currentToken_, "rangecheck");
        if (length / devicePeriod * double(dashes.size()) > kMaxDashSegments)
            return fail(currentToken_, "limitcheck");
    }

    PSPaintMark mark;
    mark.color = s.color;
    mark.color.setAlphaF(float(s.strokeAlpha));
    mark.clip = s.clip;
    QPen pen(mark.color);
    pen.setCapStyle(s.cap);
    // A mitre past the limit is bevelled, as PostScript's is: Qt's
    // MiterJoin would cut its spike off at the limit instead. Its limit is
    // PostScript's, the mitre's length over the line width (Qt measures
    // the SVG join's from the join point against half the width).
    pen.setJoinStyle(s.join == Qt::MiterJoin ? Qt::SvgMiterJoin : s.join);
    pen.setMiterLimit(s.miterLimit);
    QList<qreal> deviceDashes;
    for (const double dash : dashes)
        deviceDashes.push_back(dash * scale);
    if (deviceDashes.size() % 2)
        deviceDashes.append(deviceDashes);
    if (widenStrokes_ && s.lineWidth * scale < kThinLineWidth && !pixelWide) {
        // Thinner than a pixel: drawn sample by sample as the server draws
        // it (ps_paint_thin_lines.h), where anti-aliasing would spread it.
        const double width = s.lineWidth * scale;
        if (s.glyphOutlines) {
            // Letters' outlines: sharp corners, where the server joins the
            // line as it joins wider ones. Two or three samples wide they
            // are sampled as wider ones are (PSPaintWideStrokes), along
            // their own chords (serverGlyphStrokePath): "Moldra" outlined
            // half a point wide was 2.6 % of its pixels off the server's at
            // 100 % drawn as a thin line (its joins missing), 0 % so, and
            // 0.07 % at 150 %. Between whole samples (a width of 2.1 to 3.5
            // samples: 1.1 to 9.8 %, the server's width not understood) and
            // dashed (1.2 to 4 % at 50-150 %) they are refused where asked.
            if (refuseGlyphStrokes_ && (!deviceDashes.isEmpty() || !glyphStrokeKeepsToServer(width)))
                return fail(currentToken_, "undefined");
            const QPainterPath chords = serverGlyphStrokePath(s.path, s.curves, width, s.uprightGlyphs);
            if (deviceDashes.isEmpty())
                mark.sampledOutline = wideStrokeSampleOutline(chords, width, s.cap, s.join, s.miterLimit, s.flatness);
            else
                mark.sampledOutline = thinLineSampleOutline(chords, width, s.cap, deviceDashes, s.dashOffset * scale);
        } else {
            mark.sampledOutline = thinLineSampleOutline(
                serverStrokePath(s.path, s.curves, width), width, s.cap, deviceDashes, s.dashOffset * scale);
        }
        mark.sampled = true;
        mark.reach = mark.sampledOutline.controlPointRect().adjusted(-1, -1, 1, 1);
        return addMark(std::move(mark));
    }
    // Lines of a pixel or more follow the server's chords for strokes too.
    const QPainterPath chords = serverStrokePath(s.path, s.curves, s.lineWidth * scale);
    if (sampledDashes) {
        // Each dash stroked with its caps and sampled as the server samples
        // it (ps_paint_wide_strokes.h).
        const QPainterPath dashed = serverDashes(chords, deviceDashes, s.dashOffset * scale);
        mark.sampledOutline
            = wideStrokeSampleOutline(dashed, s.lineWidth * scale, s.cap, s.join, s.miterLimit, s.flatness);
        // Dashes along an axis are stroke-adjusted by the server (at an
        // oval's ends, its chords on the tangents are exactly upright or
        // level): a dashed oval 1.4 pixels wide was 2.97 % of its pixels
        // off the server's without, 0.47 % with.
        addAxisAdjustedSamples(mark.sampledOutline, dashed, s.lineWidth * scale);
        mark.sampled = true;
        mark.reach = mark.sampledOutline.controlPointRect().adjusted(-1, -1, 1, 1);
        return addMark(std::move(mark));
    }
    if (s.lineWidth == 0 || even) {
        double width = 0;
        if (s.lineWidth == 0) {
            // The thinnest line the device can show.
            pen.setCosmetic(true);
            pen.setWidthF(0);
        } else {
            width = s.lineWidth * scale + (widenStrokes_ ? kStrokeWidening : 0);
            pen.setWidthF(width);
        }
        if (!dashes.empty()) {
            const double unitLength = width > 0 ? width : 1;
            const double factor = (s.lineWidth == 0 ? scale : scale) / unitLength;
            QList<qreal> pattern;
            for (double dash : dashes)
                pattern.push_back(dash * factor);
            if (pattern.size() % 2)
                pattern.append(pattern); // Qt wants dash-gap pairs
            pen.setDashPattern(pattern);
            pen.setDashOffset(s.dashOffset * factor);
        }
        mark.path = chords;
        mark.pen = pen;
        const double reach = std::max(width, 1.0) * std::max(1.0, s.miterLimit) + 1;
        mark.reach = chords.controlPointRect().adjusted(-reach, -reach, reach, reach);
        if (widenStrokes_ && s.lineWidth > 0) {
            // Painted as its outline, made once here (see PSPaintMark::widening).
            if (s.glyphOutlines && dashes.empty()) {
                // Letters' outlines are sampled along the server's chords
                // for them (serverGlyphStrokePath). Measured on "Moldra" in
                // five faces stroked 1.5 pixels wide: 0-0.6 % of the pixels
                // more than 32 levels off; the widened pen 3.4-6 % (over
                // their fill), sampled along the stroke's chords 0.9-2.9 %.
                // Super Text outlined 1.5 points wide kept within 0.9 % at
                // 100 %, 150 %, 200 % and 400 % (1.5 to 6 pixels) and not
                // at 75 % (1.125 pixels, up to 11 %) or 675 % (10.125
                // pixels, 2.3 %). Half a point at 200 %, a pixel, was
                // 0.04 %: other widths are refused where asked
                // (glyphStrokeKeepsToServer).
                const double width = s.lineWidth * scale;
                if (refuseGlyphStrokes_ && !glyphStrokeKeepsToServer(width))
                    return fail(currentToken_, "undefined");
                const QPainterPath glyphChords = serverGlyphStrokePath(s.path, s.curves, width, s.uprightGlyphs);
                mark.sampledOutline
                    = wideStrokeSampleOutline(glyphChords, width, s.cap, s.join, s.miterLimit, s.flatness);
                // Chords along an axis (stems, serifs, bars) the server
                // adjusts to whole rows of samples, its width rounded to
                // whole samples: between whole samples upright letters
                // were 1.4-6.5 % of their pixels far off at 125 % (7.5
                // samples), 0.2-1.5 % with the adjusted rows. Where two
                // of them meet at a mitred right angle (a serif's corners)
                // the server's corner is the square of the adjusted rows
                // and columns: Times-Bold I, E, T and L 7.5 samples wide,
                // nine places each, 287 of 11429 pixels far off without
                // it, 190 with.
                addAxisAdjustedSamples(mark.sampledOutline, glyphChords, width, s.join == Qt::MiterJoin);
                mark.sampled = true;
                mark.path = QPainterPath();
                mark.reach = mark.sampledOutline.controlPointRect().adjusted(-1, -1, 1, 1);
            } else if (dashes.empty()) {
                // Every undashed stroke is sampled as the server samples
                // it (ps_paint_wide_strokes.h), whatever its caps and
                // joins. The widened pen's outline, anti-aliased, differs
                // where the server colours every sample a stroke touches:
                // along open ends, round ends (1.3-1.5 % of a brush's
                // pixels far off), and sharp joins, a mitre's long spike or
                // a bevel past the limit (a polygon's 3-degree spike 1.5
                // pixels wide 2.4 %, a freehand zigzag 1.6 %); over the
                // strokes of PSPaintWideStrokes' table 1.1 % of the pixels
                // against 0.09 % sampled.
                mark.sampledOutline
                    = wideStrokeSampleOutline(chords, s.lineWidth * scale, s.cap, s.join, s.miterLimit, s.flatness);
                mark.sampled = true;
                mark.path = QPainterPath();
                mark.reach = mark.sampledOutline.controlPointRect().adjusted(-1, -1, 1, 1);
            } else {
                // Dashes are the widened pen's, along the server's chords.
                QPainterPathStroker stroker(pen);
                stroker.setDashPattern(pen.dashPattern());
                stroker.setDashOffset(pen.dashOffset());
                mark.path = stroker.createStroke(chords);
                if (pen.capStyle() != Qt::RoundCap && pen.joinStyle() != Qt::RoundJoin && axisAligned(chords))
                    moveOntoServerSamples(mark.path);
                mark.path.setFillRule(Qt::WindingFill);
            }
            mark.pen.reset();
        }
        return addMark(std::move(mark));
    }
    // An uneven scale: the pen is an ellipse in device space. The path is
    // stroked in user space and the outline carried to the device.
    bool invertible = false;
    const QTransform userFromDevice = ctm.inverted(&invertible);
    if (!invertible || scale == 0)
        return fail(currentToken_, "undefinedresult");
    QPainterPathStroker stroker(pen);
    stroker.setWidth(s.lineWidth);
    if (!dashes.empty()) {
        QList<qreal> pattern;
        for (double dash : dashes)
            pattern.push_back(dash / s.lineWidth);
        if (pattern.size() % 2)
            pattern.append(pattern);
        stroker.setDashPattern(pattern);
        stroker.setDashOffset(s.dashOffset / s.lineWidth);
    }
    const QPainterPath outline = ctm.map(stroker.createStroke(userFromDevice.map(chords)));
    const QRectF box = outline.controlPointRect();
    if (!deviceOk(box.topLeft()) || !deviceOk(box.bottomRight()))
        return false;
    mark.path = outline;
    mark.path.setFillRule(Qt::WindingFill);
    mark.reach = box.adjusted(-1, -1, 1, 1);
    if (widenStrokes_)
        widenUnevenStroke(mark);
    return addMark(std::move(mark));
}

bool PSPaintInterpreter::clip(Qt::FillRule rule)
{
    if (!state_->path.isEmpty() && !withinRaster(state_->path.controlPointRect())) {
        // As a fill: only its part near the pixels drawn matters.
        const std::optional<QRectF> area = state_->glyphOutlines ? std::nullopt : farPathArea(4);
        if (!area)
            return failed_ ? false : fail(currentToken_, "limitcheck");
        state_->path.setFillRule(rule);
        state_->path = pathWithinForFill(state_->path, *area);
        state_->curves.clear();
    }
    clipped_ = true;
    auto clip = std::make_shared<PSPaintClip>();
    clip->path = state_->path;
    clip->path.setFillRule(rule);
    // Whole pixels, as the server clips (ps_paint_clip_pixels.h); letters'
    // outlines by their samples.
    if (widenStrokes_ && state_->glyphOutlines && rule == Qt::WindingFill)
        clip->pixels = glyphClipPixels(clip->path, state_->curves);
    else if (widenStrokes_)
        clip->pixels = serverClipPixels(clip->path);
    clip->outer = state_->clip;
    state_->clip = std::move(clip);
    return true;
}

bool PSPaintInterpreter::glyphToDevice(QTransform* glyphToDeviceLinear)
{
    const State& s = *state_;
    if (s.font < 0)
        return false;
    const FontRef& font = fonts_[std::size_t(s.font)];
    const QTransform linear(s.ctm.m11(), s.ctm.m12(), s.ctm.m21(), s.ctm.m22(), 0, 0);
    const QTransform m = font.matrix * linear;
    *glyphToDeviceLinear = QTransform(m.m11(), m.m12(), m.m21(), m.m22(), 0, 0);
    if (!std::isfinite(m.determinant()))
        return fail(currentToken_, "undefinedresult");
    return true;
}

bool PSPaintInterpreter::show(QByteArrayView bytes, const std::vector<double>* displacements, const QByteArray* face)
{
    State& s = *state_;
    if (s.font < 0 || !s.hasCurrentPoint)
        return false;
    if ((glyphs_ += bytes.size()) > kMaxGlyphs)
        return fail(currentToken_, "limitcheck");
    const FontRef& font = fonts_[std::size_t(s.font)];
    const QTransform singleCtm = singleMatrix(s.ctm);
    const QTransform singleLinear(singleCtm.m11(), singleCtm.m12(), singleCtm.m21(), singleCtm.m22(), 0, 0);
    QTransform glyphToDeviceLinear;
    if (!glyphToDevice(&glyphToDeviceLinear))
        return false;
    // Page renders draw glyphs as the server's glyph cache does
    // (ps_paint_glyphs.h); other pictures, and glyphs too large for that
    // cache, fill their outlines.
    const bool masks = widenStrokes_ && PSPaintGlyphs::drawsMasks(glyphToDeviceLinear);
    PSPaintGlyphs& cache = PSPaintGlyphs::shared();
    QPainterPath glyphs;
    glyphs.setFillRule(Qt::WindingFill);
    PSGlyphRun run;
    // The device's resolution: 72 dpi times its default matrix's scale.
    const double resolution = 72 * std::sqrt(std::fabs(defaultMatrix_.determinant()));
    QPointF at = s.currentPoint;
    // Glyphs too large for masks on a page render: the server's scaled
    // outlines, while every glyph has one (kMaxMaskedSize).
    bool serverOutlines = widenStrokes_;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        auto code = static_cast<unsigned char>(bytes[i]);
        const QByteArray& faceName = face ? *face : font.faceOf(&code);
        QPainterPath outline;
        QRectF unitBox;
        double advance = 0;
        if (!cache.glyph(faceName, code, &outline, &advance, &unitBox))
            return fail(currentToken_, "invalidfont");
        if (!mayInkDrawnArea(unitBox, glyphToDeviceLinear, at)) {
            // Nothing of it shows: no mask, no outline.
        } else if (masks) {
            // The run places each origin on a whole pixel as the server's
            // glyph cache does (PSGlyphRun::add).
            if (!run.add(cache, faceName, code, glyphToDeviceLinear, resolution, at))
                return fail(currentToken_, "invalidfont");
        } else if (!outline.isEmpty()) {
            QPainterPath scaled;
            if (serverOutlines
                && (serverOutlines = cache.serverOutline(faceName, code, glyphToDeviceLinear, resolution, &scaled))) {
                scaled.translate(serverGlyphPixel(at));
                glyphs.addPath(scaled);
            } else {
                QTransform place = glyphToDeviceLinear;
                place *= QTransform::fromTranslate(at.x(), at.y());
                glyphs.addPath(place.map(outline));
            }
        }
        const QPointF move = displacements
            ? truncatedToDeviceFixed(singleLinear.map(QPointF((*displacements)[std::size_t(i)], 0)))
            : glyphAdvanceOnDeviceFixed(font.matrix, s.ctm, advance);
        // Each glyph's advance, or the displacement xshow gives it through
        // the CTM's single-precision entries, on the device's fixed point,
        // as the server moves the current point after a glyph (a 30-degree
        // H of 18 points moves 2881 and -1663 256ths of a pixel, not
        // 2881.25 and -1663.49; at 3330 % turned 45 degrees 4.4375 points
        // move 26749 steps across, 26748.9999 through the double entries,
        // and Times-Roman's n after two such a pixel further on).
        at += move;
        if (!deviceOk(at))
            return false;
    }
    s.currentPoint = at;
    PSPaintMark mark;
    mark.color = s.color;
    mark.color.setAlphaF(float(s.fillAlpha));
    mark.clip = s.clip;
    if (masks) {
        for (PSPaintMark& piece : run.marks(mark)) {
            if (!addMark(std::move(piece)))
                return false;
        }
        return true;
    }
    if (glyphs.isEmpty())
        return true;
    const QRectF box = glyphs.controlPointRect();
    if (!deviceOk(box.topLeft()) || !deviceOk(box.bottomRight()))
        return false;
    mark.reach = box.adjusted(-1, -1, 1, 1);
    if (widenStrokes_ && !serverOutlines)
        widenFill(mark, glyphs, glyphs.fillRule());
    else
        mark.path = glyphs;
    return addMark(std::move(mark));
}

bool PSPaintInterpreter::mayInkDrawnArea(
    const QRectF& unitBox, const QTransform& glyphToDeviceLinear, QPointF origin) const
{
    if (!drawnArea_)
        return true;
    // The outline's box as given, on the device. The glyph drawn differs
    // from it by less than the margin: scaled as the server scales it
    // (within a few thousandths), moved off ties, placed on its origin's
    // whole pixel, sampled into whole pixels (a mask), or widened by a
    // pixel at most.
    const QRectF device = glyphToDeviceLinear.mapRect(unitBox).translated(origin);
    const double margin = 4 + 0.05 * std::max(device.width(), device.height());
    return device.adjusted(-margin, -margin, margin, margin).intersects(*drawnArea_);
}

bool PSPaintInterpreter::charPath(QByteArrayView bytes)
{
    State& s = *state_;
    if (s.font < 0 || !s.hasCurrentPoint)
        return false;
    if ((glyphs_ += bytes.size()) > kMaxGlyphs)
        return fail(currentToken_, "limitcheck");
    QTransform glyphToDeviceLinear;
    if (!glyphToDevice(&glyphToDeviceLinear))
        return false;
    const FontRef font = fonts_[std::size_t(s.font)];
    PSPaintGlyphs& cache = PSPaintGlyphs::shared();
    const double resolution = 72 * std::sqrt(std::fabs(defaultMatrix_.determinant()));
    // A path of nothing but glyph outlines (and moves) so far stays one.
    bool onlyGlyphs = true;
    for (int i = 0; i < s.path.elementCount() && onlyGlyphs && !s.glyphOutlines; ++i)
        onlyGlyphs = s.path.elementAt(i).isMoveTo();
    const bool upright = glyphToDeviceLinear.m12() == 0 && glyphToDeviceLinear.m21() == 0;
    QPointF at = s.currentPoint;
    for (const char byte : bytes) {
        QPainterPath outline;
        double advance = 0;
        auto code = static_cast<unsigned char>(byte);
        const QByteArray& face = font.faceOf(&code);
        if (!cache.glyph(face, code, &outline, &advance))
            return fail(currentToken_, "invalidfont");
        // The outline's curves go into the path as curves: a fill or stroke
        // cuts them into chords as it cuts any other (setFlattenCurves),
        // and every subpath is closed.
        QTransform place = glyphToDeviceLinear * QTransform::fromTranslate(at.x(), at.y());
        // On page renders, the outline the server's charpath makes: its
        // points a 64th of a pixel apart from the origin on the server's
        // fixed point (measured with the server's pathforall: every point
        // of "Moldra" in four faces the same).
        if (widenStrokes_ && cache.serverOutline(face, code, glyphToDeviceLinear, resolution, &outline)) {
            const QPointF origin = roundedToDeviceFixed(at);
            place = QTransform::fromTranslate(origin.x(), origin.y());
        }
        for (int i = 0; i < outline.elementCount(); ++i) {
            const QPainterPath::Element e = outline.elementAt(i);
            const QPointF p = place.map(QPointF(e.x, e.y));
            bool ok = true;
            switch (e.type) {
            case QPainterPath::MoveToElement:
                if (i > 0)
                    builtIn(OpClosePath);
                ok = moveTo(p);
                break;
            case QPainterPath::LineToElement:
                ok = lineTo(p);
                break;
            case QPainterPath::CurveToElement: {
                const QPainterPath::Element c2 = outline.elementAt(i + 1), end = outline.elementAt(i + 2);
                ok = curveTo(p, place.map(QPointF(c2.x, c2.y)), place.map(QPointF(end.x, end.y)));
                i += 2;
                break;
            }
            case QPainterPath::CurveToDataElement:
                break;
            }
            if (!ok)
                return false;
        }
        if (!outline.isEmpty())
            builtIn(OpClosePath);
        at += glyphAdvanceOnDeviceFixed(font.matrix, s.ctm, advance);
    }
    // The current point moves on past the last glyph, as after show.
    if (!moveTo(at))
        return false;
    s.uprightGlyphs = upright && (!s.glyphOutlines || s.uprightGlyphs);
    s.glyphOutlines = onlyGlyphs;
    return true;
}

// --- user paths ----------------------------------------------------------------

bool PSPaintInterpreter::userPath(UserPathAction action)
{
    if (stack_.empty())
        return fail(currentToken_, "stackunderflow");
    if (stack_.back().type != Object::Type::UserPath)
        return fail(currentToken_, "typecheck");
    const QByteArray body = std::move(stack_.back().bytes);
    stack_.pop_back();
    const QByteArrayView actionToken = currentToken_;
    // As gsave newpath uappend fill (or stroke) grestore: the path and
    // the state around it stay as they were.
    const State kept = *state_;
    const std::size_t operands = stack_.size();
    newPath();
    inUserPath_ = true;
    userBox_.reset();
    qsizetype i = 0;
    bool ok = true;
    std::optional<double> plain;
    for (QByteArrayView t = nextToken(body, i, &plain); ok && !t.isEmpty(); t = nextToken(body, i, &plain))
        ok = token(t, 0, plain);
    inUserPath_ = false;
    currentToken_ = actionToken;
    // A user path begins with setbbox, and none of its points leaves the
    // box.
    if (ok && !userBox_)
        ok = fail(actionToken, "typecheck");
    if (ok) {
        bool invertible = false;
        const QTransform userFromDevice = state_->ctm.inverted(&invertible);
        // Within the rounding of a device coordinate.
        const double slack = 1e-3 * (1 + std::max(userBox_->width(), userBox_->height()));
        const QRectF box = userBox_->adjusted(-slack, -slack, slack, slack);
        for (int e = 0; ok && invertible && e < state_->path.elementCount(); ++e) {
            const QPainterPath::Element element = state_->path.elementAt(e);
            if (!box.contains(userFromDevice.map(QPointF(element.x, element.y))))
                ok = fail(actionToken, "rangecheck");
        }
    }
    if (ok && stack_.size() != operands)
        ok = fail(actionToken, "typecheck");
    if (ok) {
        ok = action == UserPathAction::Stroke
            ? stroke()
            : fill(state_->path, action == UserPathAction::EOFill ? Qt::OddEvenFill : Qt::WindingFill);
    }
    userBox_.reset();
    if (ok)
        *state_ = kept;
    return ok;
}

// --- the operators ------------------------------------------------------------

bool PSPaintInterpreter::builtIn(int op)
{
    if (!refused_.empty() && std::find(refused_.begin(), refused_.end(), op) != refused_.end())
        return fail(currentToken_, "undefined");
    State& s = *state_;
    // The depth procedures it runs are called from.
    const int depth = callDepth_;
    double a[6] = {};
    const auto number = [&](double value) {
        pushNumber(singleReals_ > 0 ? single(value) : value);
        return !failed_;
    };
    const auto rectangle = [&](double x, double y, double w, double h) {
        // The rectangle's polygon (its corners from the top left round,
        // closed) mapped point by point, as QTransform maps a polygon,
        // into a polygon the thread keeps: a page fills thousands.
        const QRectF r(x, y, w, h);
        thread_local QPolygonF corners(5);
        corners[0] = s.ctm.map(r.topLeft());
        corners[1] = s.ctm.map(r.topRight());
        corners[2] = s.ctm.map(r.bottomRight());
        corners[3] = s.ctm.map(r.bottomLeft());
        corners[4] = corners[0];
        QPainterPath path;
        path.addPolygon(corners);
        path.closeSubpath();
        return path;
    };
    const auto rectangleOk = [&](const QPainterPath& path) {
        const QRectF box = path.controlPointRect();
        return pathPointOk(box.topLeft()) && pathPointOk(box.bottomRight());
    };
    switch (op) {
    case OpAdd:
        return popNumbers(2, a) && number(a[0] + a[1]);
    case OpSub:
        return popNumbers(2, a) && number(a[0] - a[1]);
    case OpMul:
        return popNumbers(2, a) && number(a[0] * a[1]);
    case OpDiv:
        if (!popNumbers(2, a))
            return false;
        if (a[1] == 0)
            return fail(currentToken_, "undefinedresult");
        return number(a[0] / a[1]);
    case OpNeg:
        return popNumbers(1, a) && number(-a[0]);
    case OpPop:
        if (stack_.empty())
            return false;
        stack_.pop_back();
        return true;
    case OpExch:
        if (stack_.size() < 2)
            return false;
        std::swap(stack_[stack_.size() - 1], stack_[stack_.size() - 2]);
        return true;
    case OpDup:
        if (stack_.empty())
            return false;
        if (stack_.size() >= std::size_t(kMaxOperands))
            return fail(currentToken_, "limitcheck");
        stack_.push_back(stack_.back());
        return true;
    case OpCopy: {
        if (!stack_.empty() && stack_.back().type == Object::Type::NameArray)
            return copyArray();
        if (!popNumbers(1, a))
            return false;
        if (a[0] < 0 || a[0] != std::floor(a[0]) || a[0] > double(stack_.size()))
            return fail(currentToken_, "rangecheck");
        const std::size_t n = std::size_t(a[0]);
        if (stack_.size() + n > std::size_t(kMaxOperands))
            return fail(currentToken_, "limitcheck");
        const std::size_t first = stack_.size() - n;
        for (std::size_t i = 0; i < n; ++i)
            stack_.push_back(stack_[first + i]);
        return true;
    }
    case OpIndex: {
        if (!popNumbers(1, a))
            return false;
        if (a[0] < 0 || a[0] != std::floor(a[0]) || a[0] >= double(stack_.size()))
            return fail(currentToken_, "rangecheck");
        stack_.push_back(stack_[stack_.size() - 1 - std::size_t(a[0])]);
        return true;
    }
    case OpRoll: {
        if (!popNumbers(2, a))
            return false;
        if (a[0] < 0 || a[0] != std::floor(a[0]) || a[0] > double(stack_.size()) || a[1] != std::floor(a[1]))
            return fail(currentToken_, "rangecheck");
        const long n = long(a[0]);
        if (n == 0)
            return true;
        long j = long(std::fmod(a[1], double(n)));
        if (j < 0)
            j += n;
        std::rotate(stack_.end() - n, stack_.end() - j, stack_.end());
        return true;
    }
    case OpDef: {
        if (stack_.size() < 2 || stack_[stack_.size() - 2].type != Object::Type::Name)
            return false;
        Object value = std::move(stack_.back());
        const QByteArray key = stack_[stack_.size() - 2].bytes;
        stack_.resize(stack_.size() - 2);
        return define(begun_.empty() ? definitions_ : dictionaries_[std::size_t(begun_.back())], key, std::move(value));
    }
    case OpGsave:
        if (int(saved_.size()) >= kMaxSaveDepth)
            return fail(currentToken_, "limitcheck");
        saved_.push_back(s);
        return true;
    case OpGrestore:
        if (!saved_.empty()) {
            *state_ = std::move(saved_.back());
            saved_.pop_back();
        }
        return true;
    case OpSU:
        // The procedure set's: join cap width flat miter SU sets them and
        // saves the state.
        if (!popNumbers(5, a))
            return false;
        s.join = joinOf(a[0]);
        s.cap = capOf(a[1]);
        s.lineWidth = std::fabs(a[2]);
        s.flatness = serverFlatness(a[3]);
        s.miterLimit = std::max(1.0, a[4]);
        if (int(saved_.size()) >= kMaxSaveDepth)
            return fail(currentToken_, "limitcheck");
        saved_.push_back(s);
        return true;
    case OpSetGray:
        if (!popNumbers(1, a))
            return false;
        s.color.setRgbF(unit(a[0]), unit(a[0]), unit(a[0]));
        return true;
    case OpSetRGB:
        if (!popNumbers(3, a))
            return false;
        s.color.setRgbF(unit(a[0]), unit(a[1]), unit(a[2]));
        return true;
    case OpSetCMYK:
        // The conversion the server makes without a colour profile.
        if (!popNumbers(4, a))
            return false;
        s.color.setRgbF(1 - unit(a[0] + a[3]), 1 - unit(a[1] + a[3]), 1 - unit(a[2] + a[3]));
        return true;
    case OpFillAlpha:
    case OpStrokeAlpha:
        if (!popNumbers(1, a))
            return false;
        (op == OpFillAlpha ? s.fillAlpha : s.strokeAlpha) = unit(a[0]);
        return true;
    case OpSetLineWidth:
        if (!popNumbers(1, a))
            return false;
        s.lineWidth = std::fabs(a[0]);
        return true;
    case OpSetLineCap:
        if (!popNumbers(1, a))
            return false;
        s.cap = capOf(a[0]);
        return true;
    case OpSetLineJoin:
        if (!popNumbers(1, a))
            return false;
        s.join = joinOf(a[0]);
        return true;
    case OpSetMiterLimit:
        if (!popNumbers(1, a))
            return false;
        s.miterLimit = std::max(1.0, a[0]);
        return true;
    case OpSetFlat:
        if (!popNumbers(1, a))
            return false;
        s.flatness = serverFlatness(a[0]);
        return true;
    case OpSetDash: {
        std::vector<double> dashes;
        if (!popNumbers(1, a) || !popArray(&dashes))
            return false;
        if (int(dashes.size()) > kMaxDashEntries)
            return fail(currentToken_, "limitcheck");
        for (double& d : dashes) {
            if (d < 0)
                return fail(currentToken_, "rangecheck");
        }
        s.dashes = std::move(dashes);
        s.dashOffset = a[0];
        return true;
    }
    case OpTranslate:
        if (!popNumbers(2, a))
            return false;
        if (singleReals_ > 0) {
            // The products summed before rounding (79 of the 80 matrices
            // above the same, the other a float's step apart).
            const QTransform m = singleMatrix(s.ctm);
            s.ctm = QTransform(m.m11(), m.m12(), m.m21(), m.m22(),
                single(single(m.m11() * a[0] + m.m21() * a[1]) + m.dx()),
                single(single(m.m12() * a[0] + m.m22() * a[1]) + m.dy()));
            return true;
        }
        s.ctm = QTransform::fromTranslate(a[0], a[1]) * s.ctm;
        return true;
    case OpRotate:
        if (!popNumbers(1, a))
            return false;
        s.ctm = QTransform().rotate(std::fmod(a[0], 360.0)) * s.ctm;
        if (singleReals_ > 0)
            s.ctm = singleMatrix(s.ctm);
        return true;
    case OpScale:
        if (!popNumbers(2, a))
            return false;
        s.ctm = QTransform::fromScale(a[0], a[1]) * s.ctm;
        return true;
    case OpConcat: {
        QTransform m;
        if (!popMatrix(&m))
            return false;
        s.ctm = m * s.ctm;
        return true;
    }
    case OpMatrix:
        pushMatrix(QTransform());
        return !failed_;
    case OpDefaultMatrix:
    case OpCurrentMatrix: {
        QTransform ignored;
        if (!popMatrix(&ignored))
            return false;
        pushMatrix(op == OpDefaultMatrix ? defaultMatrix_ : s.ctm);
        return !failed_;
    }
    case OpSetMatrix: {
        QTransform m;
        if (!popMatrix(&m))
            return false;
        s.ctm = m;
        return true;
    }
    case OpInvertMatrix: {
        QTransform into, m;
        if (!popMatrix(&into) || !popMatrix(&m))
            return false;
        bool invertible = false;
        const QTransform inverse = m.inverted(&invertible);
        if (!invertible)
            return fail(currentToken_, "undefinedresult");
        pushMatrix(inverse);
        return !failed_;
    }
    case OpNewPath:
        newPath();
        return true;
    case OpMoveTo:
        return popNumbers(2, a) && moveTo(s.ctm.map(QPointF(a[0], a[1])));
    case OpLineTo:
        if (!s.hasCurrentPoint || !popNumbers(2, a))
            return false;
        return lineTo(s.ctm.map(QPointF(a[0], a[1])));
    case OpRMoveTo:
    case OpRLineTo: {
        if (!s.hasCurrentPoint || !popNumbers(2, a))
            return false;
        const QTransform linear(s.ctm.m11(), s.ctm.m12(), s.ctm.m21(), s.ctm.m22(), 0, 0);
        const QPointF p = s.currentPoint + linear.map(QPointF(a[0], a[1]));
        return op == OpRMoveTo ? moveTo(p) : lineTo(p);
    }
    case OpCurveTo:
        if (!s.hasCurrentPoint || !popNumbers(6, a))
            return false;
        return curveTo(s.ctm.map(QPointF(a[0], a[1])), s.ctm.map(QPointF(a[2], a[3])), s.ctm.map(QPointF(a[4], a[5])));
    case OpRCurveTo: {
        if (!s.hasCurrentPoint || !popNumbers(6, a))
            return false;
        const QTransform linear(s.ctm.m11(), s.ctm.m12(), s.ctm.m21(), s.ctm.m22(), 0, 0);
        const QPointF from = s.currentPoint;
        return curveTo(from + linear.map(QPointF(a[0], a[1])), from + linear.map(QPointF(a[2], a[3])),
            from + linear.map(QPointF(a[4], a[5])));
    }
    case OpArc:
    case OpArcN:
        return popNumbers(5, a) && arc(a[0], a[1], a[2], a[3], a[4], op == OpArcN);
    case OpClosePath:
        if (s.hasCurrentPoint) {
            s.path.closeSubpath();
            s.currentPoint = s.subpathStart;
        }
        return true;
    case OpStroke:
        if (!stroke())
            return false;
        newPath();
        return true;
    case OpFill:
    case OpEOFill:
        if (!fill(s.path, op == OpEOFill ? Qt::OddEvenFill : Qt::WindingFill))
            return false;
        newPath();
        return true;
    case OpUFill:
    case OpUEOFill:
    case OpUStroke:
        return userPath(op == OpUStroke ? UserPathAction::Stroke
                : op == OpUEOFill        ? UserPathAction::EOFill
                                         : UserPathAction::Fill);
    case OpUCache:
        return true;
    case OpSetBBox: {
        // Only a user path's first operator; its points must stay in the
        // box.
        if (!inUserPath_ || !popNumbers(4, a))
            return inUserPath_ ? false : fail(currentToken_, "undefined");
        if (a[2] < a[0] || a[3] < a[1])
            return fail(currentToken_, "rangecheck");
        const QRectF box(QPointF(a[0], a[1]), QPointF(a[2], a[3]));
        userBox_ = userBox_ ? userBox_->united(box) : box;
        return true;
    }
    case OpRectFill:
    case OpRectStroke:
    case OpRectClip: {
        if (!popNumbers(4, a))
            return false;
        if (op == OpRectFill && widenStrokes_ && s.ctm.type() <= QTransform::TxScale) {
            // A rectangle along the axes (a stepped fill's band): its
            // mark made from two corners, without the path of all four.
            bool filled = false;
            if (!fillAlongAxes(s.ctm.map(QPointF(a[0], a[1])), s.ctm.map(QPointF(a[0] + a[2], a[1] + a[3])), &filled))
                return false;
            if (filled)
                return true;
        }
        const QPainterPath path = rectangle(a[0], a[1], a[2], a[3]);
        if (!rectangleOk(path))
            return false;
        if (op == OpRectFill) {
            // rectfill fills a path of its own: the current path's letter
            // outlines (a clip to them, say) do not make it a letter's fill.
            const bool keptGlyphOutlines = s.glyphOutlines;
            s.glyphOutlines = false;
            const bool ok = fill(path, Qt::WindingFill);
            s.glyphOutlines = keptGlyphOutlines;
            return ok;
        }
        if (op == OpRectClip) {
            s.path = path;
            clip(Qt::WindingFill);
            newPath();
            return true;
        }
        // rectstroke strokes a path of its own and leaves the current one.
        const QPainterPath kept = s.path;
        const qsizetype keptElements = s.pathElements;
        const bool keptCurved = s.curved;
        const QList<ServerCurveSpan> keptCurves = s.curves;
        const bool keptGlyphOutlines = s.glyphOutlines;
        s.path = path;
        s.curved = false;
        s.curves.clear();
        s.glyphOutlines = false;
        const bool ok = stroke();
        s.path = kept;
        s.pathElements = keptElements;
        s.curved = keptCurved;
        s.curves = keptCurves;
        s.glyphOutlines = keptGlyphOutlines;
        return ok;
    }
    case OpClip:
    case OpEOClip:
        return clip(op == OpEOClip ? Qt::OddEvenFill : Qt::WindingFill);
    case OpFindFont: {
        if (stack_.empty() || stack_.back().type != Object::Type::Name)
            return false;
        const int font = addFontNamed(stack_.back().bytes, QTransform());
        if (font < 0)
            return false;
        stack_.back() = Object();
        stack_.back().type = Object::Type::Font;
        stack_.back().font = font;
        return true;
    }
    case OpScaleFont:
    case OpMakeFont: {
        QTransform m;
        if (op == OpScaleFont) {
            if (!popNumbers(1, a))
                return false;
            m = QTransform::fromScale(a[0], a[0]);
        } else if (!popMatrix(&m)) {
            return false;
        }
        if (stack_.empty() || stack_.back().type != Object::Type::Font)
            return false;
        if (fonts_.size() >= kMaxFonts)
            return fail(currentToken_, "limitcheck");
        FontRef scaled = fonts_[std::size_t(stack_.back().font)];
        scaled.matrix = scaled.matrix * m;
        fonts_.push_back(std::move(scaled));
        stack_.back().font = int(fonts_.size()) - 1;
        return true;
    }
    case OpSetFont:
        if (stack_.empty() || stack_.back().type != Object::Type::Font)
            return false;
        s.font = stack_.back().font;
        stack_.pop_back();
        return true;
    case OpSelectFont: {
        if (!popNumbers(1, a))
            return false;
        if (stack_.empty() || stack_.back().type != Object::Type::Name)
            return false;
        const int font = addFontNamed(stack_.back().bytes, QTransform::fromScale(a[0], a[0]));
        if (font < 0)
            return false;
        stack_.pop_back();
        s.font = font;
        return true;
    }
    case OpCurrentFont: {
        if (s.font < 0)
            return false;
        Object font;
        font.type = Object::Type::Font;
        font.font = s.font;
        stack_.push_back(std::move(font));
        return true;
    }
    case OpShow:
    case OpXShow: {
        std::vector<double> displacements;
        if (op == OpXShow && !popArray(&displacements))
            return false;
        if (stack_.empty() || stack_.back().type != Object::Type::String)
            return false;
        const QByteArray bytes = std::move(stack_.back().bytes);
        stack_.pop_back();
        if (op == OpXShow && displacements.size() < std::size_t(bytes.size()))
            return fail(currentToken_, "rangecheck");
        return show(bytes, op == OpXShow ? &displacements : nullptr);
    }
    case OpGlyphShow: {
        // One glyph by its name: accented letters outside the font's
        // encoding, as the text layer writes them.
        if (stack_.empty() || stack_.back().type != Object::Type::Name || s.font < 0)
            return false;
        const QByteArray face
            = PSPaintGlyphs::shared().namedGlyphFace(fonts_[std::size_t(s.font)].name, stack_.back().bytes);
        if (face.isEmpty())
            return fail(currentToken_, "limitcheck");
        stack_.pop_back();
        return show(QByteArrayView("\0", 1), nullptr, &face);
    }
    case OpCharPath: {
        // string bool charpath: the flag (stroked fonts' outlines) makes no
        // difference to the standard fonts, whose glyphs are filled.
        if (stack_.size() < 2 || stack_.back().type != Object::Type::Boolean
            || stack_[stack_.size() - 2].type != Object::Type::String)
            return false;
        const QByteArray bytes = std::move(stack_[stack_.size() - 2].bytes);
        stack_.resize(stack_.size() - 2);
        return charPath(bytes);
    }
    case OpStringWidth: {
        // The advance of the string in user space, as show would move the
        // current point.
        if (stack_.empty() || stack_.back().type != Object::Type::String || s.font < 0)
            return false;
        const QByteArray bytes = std::move(stack_.back().bytes);
        stack_.pop_back();
        if ((glyphs_ += bytes.size()) > kMaxGlyphs)
            return fail(currentToken_, "limitcheck");
        const FontRef& font = fonts_[std::size_t(s.font)];
        // The server measures the advance on the device, glyph by glyph as
        // show moves the current point (glyphAdvanceOnDeviceFixed): text
        // along a path sets each letter after the widths so measured
        // (Helvetica-Bold's H at 18 points, 12.996, is 12.9922), and its
        // letters' origins fall on the server's pixels only so.
        QPointF device;
        for (const char byte : bytes) {
            QPainterPath outline;
            double advance = 0;
            auto code = static_cast<unsigned char>(byte);
            const QByteArray& face = font.faceOf(&code);
            if (!PSPaintGlyphs::shared().glyph(face, code, &outline, &advance))
                return fail(currentToken_, "invalidfont");
            device += glyphAdvanceOnDeviceFixed(font.matrix, s.ctm, advance);
        }
        const QTransform ctmLinear(s.ctm.m11(), s.ctm.m12(), s.ctm.m21(), s.ctm.m22(), 0, 0);
        bool invertible = false;
        const QTransform userFromDevice = ctmLinear.inverted(&invertible);
        if (!invertible)
            return fail(currentToken_, "undefinedresult");
        const QPointF width = userFromDevice.map(device);
        return number(width.x()) && number(width.y());
    }
    case OpTrue:
    case OpFalse:
        pushBoolean(op == OpTrue);
        return !failed_;
    case OpEq:
    case OpNe: {
        // Numbers, booleans, and names and strings by their bytes.
        if (stack_.size() < 2)
            return false;
        const Object& x = stack_[stack_.size() - 2];
        const Object& y = stack_.back();
        const auto text = [](const Object& o) {
            return o.type == Object::Type::Name || o.type == Object::Type::String;
        };
        bool equal = false;
        if (text(x) && text(y))
            equal = x.bytes == y.bytes;
        else if (x.type == y.type && (x.type == Object::Type::Number || x.type == Object::Type::Boolean))
            equal = x.number == y.number;
        else if (x.type != y.type)
            equal = false;
        else
            return fail(currentToken_, "typecheck");
        stack_.resize(stack_.size() - 2);
        pushBoolean(equal == (op == OpEq));
        return !failed_;
    }
    case OpLt:
    case OpLe:
    case OpGt:
    case OpGe: {
        if (!popNumbers(2, a))
            return false;
        const bool holds = op == OpLt ? a[0] < a[1] : op == OpLe ? a[0] <= a[1] : op == OpGt ? a[0] > a[1] : a[0] >= a[1];
        pushBoolean(holds);
        return !failed_;
    }
    case OpAnd:
    case OpOr:
    case OpNot: {
        // Of booleans (the inspectors' previews test their operands so).
        bool x = false, y = false;
        if (!popBoolean(&y) || (op != OpNot && !popBoolean(&x)))
            return false;
        pushBoolean(op == OpNot ? !y : op == OpAnd ? x && y : x || y);
        return !failed_;
    }
    case OpSqrt:
        if (!popNumbers(1, a))
            return false;
        if (a[0] < 0)
            return fail(currentToken_, "rangecheck");
        return number(std::sqrt(a[0]));
    case OpAtan: {
        // dy dx atan: degrees, 0 to 360.
        if (!popNumbers(2, a))
            return false;
        if (a[0] == 0 && a[1] == 0)
            return fail(currentToken_, "undefinedresult");
        double degrees = std::atan2(a[0], a[1]) * 180 / std::numbers::pi;
        if (degrees < 0)
            degrees += 360;
        return number(degrees);
    }
    case OpIf:
    case OpIfElse: {
        QByteArray otherwise, then;
        bool condition = false;
        if (op == OpIfElse && !popProcedure(&otherwise))
            return false;
        if (!popProcedure(&then) || !popBoolean(&condition))
            return false;
        const QByteArrayView name = currentToken_;
        if (condition)
            return runProcedure(then, name, depth);
        return op == OpIf || runProcedure(otherwise, name, depth);
    }
    case OpLoop: {
        QByteArray body;
        if (!popProcedure(&body))
            return false;
        const QByteArrayView name = currentToken_;
        ++loops_;
        bool ok = true;
        while (ok && !exiting_) {
            // Every turn of every loop counts against one bound.
            if (++loopTurns_ > kMaxLoopTurns) {
                ok = fail(name, "limitcheck");
                break;
            }
            ok = runProcedure(body, name, depth);
        }
        --loops_;
        exiting_ = false;
        return ok;
    }
    case OpExit:
        if (loops_ == 0)
            return fail(currentToken_, "invalidexit");
        exiting_ = true;
        return true;
    case OpBind:
        // Procedures look their names up when they run; bind changes
        // nothing here.
        return !stack_.empty() && stack_.back().type == Object::Type::UserPath;
    case OpDict: {
        if (!popNumbers(1, a))
            return false;
        if (a[0] < 0 || a[0] > 65535)
            return fail(currentToken_, "rangecheck");
        if (dictionaries_.size() >= 1000)
            return fail(currentToken_, "limitcheck");
        dictionaries_.emplace_back();
        Object dictionary;
        dictionary.type = Object::Type::Dict;
        dictionary.font = int(dictionaries_.size()) - 1;
        stack_.push_back(std::move(dictionary));
        return true;
    }
    case OpBegin:
        if (stack_.empty() || stack_.back().type != Object::Type::Dict)
            return false;
        if (begun_.size() >= 64)
            return fail(currentToken_, "limitcheck");
        begun_.push_back(stack_.back().font);
        stack_.pop_back();
        return true;
    case OpEnd:
        if (begun_.empty())
            return fail(currentToken_, "dictstackunderflow");
        begun_.pop_back();
        return true;
    case OpLength:
        if (stack_.empty())
            return false;
        if (stack_.back().type == Object::Type::String || stack_.back().type == Object::Type::Name) {
            const double n = double(stack_.back().bytes.size());
            stack_.pop_back();
            return number(n);
        }
        if (stack_.back().type == Object::Type::Array) {
            const double n = double(stack_.back().array.size());
            stack_.pop_back();
            return number(n);
        }
        if (stack_.back().type == Object::Type::NameArray) {
            const double n = double(stack_.back().names->names.size());
            stack_.pop_back();
            return number(n);
        }
        if (stack_.back().type == Object::Type::Dict || stack_.back().type == Object::Type::Font) {
            const double n = stack_.back().type == Object::Type::Dict
                ? double(dictionaries_[std::size_t(stack_.back().font)].size())
                : double(fontEntries(stack_.back().font).size());
            stack_.pop_back();
            return number(n);
        }
        return false;
    case OpGetInterval: {
        if (!popNumbers(2, a))
            return false;
        if (stack_.empty() || stack_.back().type != Object::Type::String)
            return false;
        Object& string = stack_.back();
        if (a[0] < 0 || a[1] < 0 || a[0] != std::floor(a[0]) || a[1] != std::floor(a[1])
            || a[0] + a[1] > double(string.bytes.size()))
            return fail(currentToken_, "rangecheck");
        string.bytes = string.bytes.mid(qsizetype(a[0]), qsizetype(a[1]));
        return true;
    }
    case OpTransform:
    case OpITransform: {
        if (!popNumbers(2, a))
            return false;
        if (singleReals_ > 0) {
            const std::optional<QTransform> m
                = op == OpTransform ? std::optional<QTransform>(singleMatrix(s.ctm)) : singleInverse(s.ctm);
            if (!m)
                return fail(currentToken_, "undefinedresult");
            const QPointF p = singleMapped(*m, QPointF(a[0], a[1]));
            return number(p.x()) && number(p.y());
        }
        bool invertible = true;
        const QTransform m = op == OpTransform ? s.ctm : s.ctm.inverted(&invertible);
        if (!invertible)
            return fail(currentToken_, "undefinedresult");
        // Answered as the server's reals are kept, in single precision.
        // Text along a path sets each letter at a point transform gave it:
        // along a line at 60 or 210 degrees the first letter's origin lies
        // on a half step of the fixed point (6783.5 256ths of a pixel down
        // on the server, a hair less in double precision, rounded to the
        // step below), which decides its pixel; there every face was 6-10 %
        // of the picture's pixels off at 100 %, a whole letter a pixel up,
        // and is within 0.4 % so at every zoom path text is painted at.
        const QPointF p = m.map(QPointF(a[0], a[1]));
        return number(double(float(p.x()))) && number(double(float(p.y())));
    }
    case OpCurrentPoint: {
        if (!s.hasCurrentPoint)
            return fail(currentToken_, "nocurrentpoint");
        if (singleReals_ > 0) {
            const std::optional<QTransform> m = singleInverse(s.ctm);
            if (!m)
                return fail(currentToken_, "undefinedresult");
            const QPointF p = singleMapped(*m, s.currentPoint);
            return number(p.x()) && number(p.y());
        }
        bool invertible = false;
        const QPointF p = s.ctm.inverted(&invertible).map(s.currentPoint);
        if (!invertible)
            return fail(currentToken_, "undefinedresult");
        return number(p.x()) && number(p.y());
    }
    case OpFlattenPath:
        return flattenPath();
    case OpPathForAll:
        return pathForAll(depth);
    case OpForAll:
        return forAll(depth);
    case OpArray:
        return makeArray();
    case OpPut:
        return put();
    case OpCurrentDict:
        return currentDict();
    case OpDefineFont:
        return defineFont();
    default:
        return false;
    }
}

} // namespace moldra
