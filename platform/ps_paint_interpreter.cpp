#include "platform/ps_paint_interpreter.h"

#include "platform/font_metrics.h"
#include "platform/ps_paint_clip_pixels.h"
#include "platform/ps_paint_glyphs.h"
#include "platform/ps_paint_thin_lines.h"
#include "platform/ps_paint_wide_strokes.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <numbers>
#include <optional>

namespace moldra {

// ---------------------------------------------------------------------------
// Tokens

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

bool isDelimiter(char c)
{
    return c == '[' || c == ']' || c == '{' || c == '}' || c == '(' || c == ')' || c == '<' || c == '>'
        || c == '/' || c == '%';
}

// The next token's text from `i` on, moving `i` past it; an empty view at
// the end. A string token runs from its "(" to the matching ")"; an
// unterminated one is taken whole, and fails when read.
QByteArrayView nextToken(QByteArrayView text, qsizetype& i)
{
    const qsizetype n = text.size();
    while (i < n) {
        const char c = text[i];
        if (isSpace(c)) {
            ++i;
            continue;
        }
        if (c == '%') {
            while (i < n && text[i] != '\n' && text[i] != '\r')
                ++i;
            continue;
        }
        const qsizetype start = i;
        if (c == '(') {
            int depth = 0;
            while (i < n) {
                const char s = text[i++];
                if (s == '\\') {
                    ++i;
                } else if (s == '(') {
                    ++depth;
                } else if (s == ')' && --depth == 0) {
                    break;
                }
            }
            return text.sliced(start, std::min(i, n) - start);
        }
        if (c == '/') {
            ++i;
            while (i < n && !isSpace(text[i]) && !isDelimiter(text[i]))
                ++i;
            return text.sliced(start, i - start);
        }
        if (isDelimiter(c)) {
            ++i;
            return text.sliced(start, 1);
        }
        while (i < n && !isSpace(text[i]) && !isDelimiter(text[i]))
            ++i;
        return text.sliced(start, i - start);
    }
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
// optional sign and exponent, as the program writes them.
bool parseNumber(QByteArrayView text, double* out)
{
    if (text.isEmpty())
        return false;
    const char first = text.front();
    if (!(first == '-' || first == '+' || first == '.' || (first >= '0' && first <= '9')))
        return false;
    bool ok = false;
    const double value = QByteArray(text.data(), text.size()).toDouble(&ok);
    if (!ok)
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
};

const QHash<QByteArray, int>& builtIns()
{
    static const QHash<QByteArray, int> table = {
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
        { "show", OpShow }, { "xshow", OpXShow },
    };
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

// The path with every subpath closed: a fill closes them, and its widened
// edge must run along the closing lines too.
QPainterPath closedSubpaths(const QPainterPath& path)
{
    QPainterPath closed;
    closed.setFillRule(path.fillRule());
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
// Whether the path is one rectangle along the axes (four corners, closed);
// `box` is then that rectangle.
bool isRectangle(const QPainterPath& path, QRectF* box)
{
    const int n = path.elementCount();
    if (n < 4 || n > 6 || !axisAligned(path))
        return false;
    for (int i = 1; i < n; ++i) {
        if (path.elementAt(i).isMoveTo())
            return false;
    }
    QRectF bounds = path.controlPointRect();
    // Every corner of the bounds is a point of the path.
    for (const QPointF corner : { bounds.topLeft(), bounds.topRight(), bounds.bottomLeft(), bounds.bottomRight() }) {
        bool found = false;
        for (int i = 0; i < n && !found; ++i)
            found = QPointF(path.elementAt(i)) == corner;
        if (!found)
            return false;
    }
    *box = bounds;
    return true;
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

void widenFill(PSPaintMark& mark)
{
    if (mark.color.alpha() != 255)
        return;
    mark.path = closedSubpaths(mark.path);
    // A rectangle covers what the server's samples cover (see
    // serverSampleRect); any other shape gets an outline (bevelled: at an
    // eighth of a pixel the corners' shape does not show, and round joins
    // would make every chord's join a curve).
    if (QRectF box; isRectangle(mark.path, &box)) {
        mark.path = QPainterPath();
        mark.path.addRect(serverSampleRect(box));
        return;
    }
    const bool alongAxes = axisAligned(mark.path);
    alignWithServerSamples(mark);
    QPainterPathStroker stroker;
    stroker.setWidth(kFillWidening);
    stroker.setJoinStyle(Qt::BevelJoin);
    mark.widening = stroker.createStroke(alongAxes ? mark.path : edgesOffTheSampleGrid(mark.path));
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
        } else if (k + 3 < tokens.size() && tokens[k + 1].size() > 1 && tokens[k + 1].front() == '/'
            && tokens[k + 2] == "load" && tokens[k + 3] == "def") {
            const QByteArrayView target = tokens[k + 1].sliced(1);
            procedures.bodies_[QByteArray(name.sliced(1).data(), name.size() - 1)]
                = { QByteArray(target.data(), target.size()) };
            k += 3;
        }
    }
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

struct PSPaintInterpreter::FontRef {
    QByteArray name;
    QTransform matrix; // glyph space (one unit the font's size 1) to user space
};

struct PSPaintInterpreter::Object {
    // A UserPath is a procedure in braces, its tokens in `bytes`, one
    // space apart: it runs only as the user path of ufill, ueofill or
    // ustroke.
    enum class Type : char { Number, Array, String, Name, Font, UserPath };
    Type type = Type::Number;
    double number = 0;
    std::vector<double> array;
    QByteArray bytes;
    int font = -1;
};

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
    // Once the path holds a curve cut into chords: the same path with its
    // curves cut as the server cuts them for a stroke (device coordinates).
    std::optional<QPainterPath> strokeChords;
    qsizetype pathElements = 0;
    // The path holds curves (cut into chords or not).
    bool curved = false;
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
    return builtIns().contains(QByteArray::fromRawData(name.data(), name.size()));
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
        const auto op = builtIns().constFind(QByteArray(name));
        if (op != builtIns().constEnd())
            refused_.push_back(*op);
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
    *state_ = State();
    state_->ctm = defaultMatrix_;
    saved_.clear();
    stack_.clear();
    definitions_.clear();
    fonts_.clear();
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

bool PSPaintInterpreter::run(QByteArrayView text)
{
    qsizetype i = 0;
    while (!failed_) {
        const QByteArrayView t = nextToken(text, i);
        if (t.isEmpty())
            break;
        token(t, 0);
    }
    return !failed_;
}

bool PSPaintInterpreter::token(QByteArrayView text, int depth)
{
    currentToken_ = text;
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
        const auto found = builtIns().constFind(QByteArray::fromRawData(text.data(), text.size()));
        if (found == builtIns().constEnd() || !isUserPathOperator(*found))
            return fail(text, "typecheck");
        return builtIn(*found);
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
    if (!definitions_.empty()) {
        const auto found = definitions_.find(name);
        if (found != definitions_.end()) {
            if (stack_.size() >= std::size_t(kMaxOperands))
                return fail(name, "limitcheck");
            stack_.push_back(found->second);
            return true;
        }
    }
    if (procedures_) {
        if (const std::vector<QByteArray>* body = procedures_->body(name)) {
            // An alias of an operator runs as the operator, so its failure
            // names what the program wrote.
            if (body->size() == 1 && builtIns().contains(body->front())) {
                const int op = builtIns().value(body->front());
                return builtIn(op) || fail(name, "stackunderflow");
            }
            if (depth >= kMaxCallDepth)
                return fail(name, "limitcheck");
            for (const QByteArray& t : *body) {
                if (!token(t, depth + 1))
                    return false;
            }
            return true;
        }
    }
    const auto op = builtIns().constFind(QByteArray::fromRawData(name.data(), name.size()));
    if (op == builtIns().constEnd())
        return fail(name, "undefined");
    currentToken_ = name;
    if (builtIn(*op))
        return true;
    return fail(name, "stackunderflow");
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
    Object number;
    number.number = value;
    stack_.push_back(std::move(number));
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
    if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
        return fail(currentToken_, "undefinedresult");
    if (std::fabs(p.x()) > kMaxDeviceCoordinate || std::fabs(p.y()) > kMaxDeviceCoordinate)
        return fail(currentToken_, "limitcheck");
    return true;
}

bool PSPaintInterpreter::addElement()
{
    if (++state_->pathElements > kMaxPathElements)
        return fail(currentToken_, "limitcheck");
    return true;
}

bool PSPaintInterpreter::moveTo(QPointF device)
{
    if (!deviceOk(device) || !addElement())
        return false;
    state_->path.moveTo(device);
    if (state_->strokeChords)
        state_->strokeChords->moveTo(device);
    state_->currentPoint = device;
    state_->subpathStart = device;
    state_->hasCurrentPoint = true;
    return true;
}

bool PSPaintInterpreter::lineTo(QPointF device)
{
    if (!deviceOk(device) || !addElement())
        return false;
    state_->path.lineTo(device);
    if (state_->strokeChords)
        state_->strokeChords->lineTo(device);
    state_->currentPoint = device;
    return true;
}

bool PSPaintInterpreter::curveTo(QPointF c1, QPointF c2, QPointF end)
{
    if (!deviceOk(c1) || !deviceOk(c2) || !deviceOk(end) || !addElement())
        return false;
    state_->curved = true;
    if (!flattenCurves_) {
        state_->path.cubicTo(c1, c2, end);
        state_->currentPoint = end;
        return true;
    }
    // As the server: the curve cut into 2^k pieces of equal parameter, k
    // the least whose chords keep within the flatness of the curve.
    const QPointF p0 = state_->currentPoint;
    if (!state_->strokeChords)
        state_->strokeChords = state_->path;
    const int pieces = 1 << serverCurveLog2Pieces(p0, c1, c2, end, state_->flatness, 16);
    for (int i = 1; i < pieces; ++i) {
        if (!addElement())
            return false;
        state_->path.lineTo(cubicPoint(p0, c1, c2, end, double(i) / pieces));
    }
    state_->path.lineTo(end);
    // A stroke's chords are cut otherwise (addServerStrokeChords), and
    // count too.
    std::vector<QPointF> chords;
    addServerStrokeChords(chords, p0, c1, c2, end, state_->flatness);
    state_->pathElements += qsizetype(chords.size());
    if (state_->pathElements > kMaxPathElements)
        return fail(currentToken_, "limitcheck");
    for (const QPointF p : chords)
        state_->strokeChords->lineTo(p);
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
    state_->strokeChords.reset();
    state_->pathElements = 0;
    state_->curved = false;
    state_->hasCurrentPoint = false;
}

// --- painting ---------------------------------------------------------------

bool PSPaintInterpreter::addMark(PSPaintMark mark)
{
    if (marks_.size() >= kMaxMarks)
        return fail(currentToken_, "limitcheck");
    marks_.add(std::move(mark));
    return true;
}

bool PSPaintInterpreter::fill(const QPainterPath& devicePath, Qt::FillRule rule)
{
    if (devicePath.isEmpty())
        return true;
    PSPaintMark mark;
    mark.path = devicePath;
    mark.path.setFillRule(rule);
    mark.color = state_->color;
    mark.color.setAlphaF(float(state_->fillAlpha));
    mark.clip = state_->clip;
    mark.reach = devicePath.controlPointRect().adjusted(-1, -1, 1, 1);
    if (widenStrokes_)
        widenFill(mark);
    return addMark(std::move(mark));
}

bool PSPaintInterpreter::stroke()
{
    const State& s = *state_;
    if (s.path.isEmpty())
        return true;
    const QTransform& ctm = s.ctm;
    // Lines under a pixel are drawn as the server draws them along
    // straight segments (below); along curves its hairlines keep to no
    // chords this interpreter cuts (measured: a hairline oval 12 % of its
    // pixels off), so those are refused where asked.
    if (refuseThinLines_ && s.lineWidth * std::sqrt(std::fabs(ctm.determinant())) < kThinLineWidth
        && (s.curved || !widenStrokes_))
        return fail(currentToken_, "undefined");
    if (refuseDashes_ && !s.dashes.empty())
        return fail(currentToken_, "undefined");
    // A turn and an even scale (a mirror allowed) keep a round pen round:
    // the line is then stroked in device space at its scaled width.
    const double a = ctm.m11(), b = ctm.m12(), c = ctm.m21(), d = ctm.m22();
    const double size = std::max({ std::fabs(a), std::fabs(b), std::fabs(c), std::fabs(d) });
    const double tolerance = 1e-9 * std::max(size, 1e-300);
    const bool even = (std::fabs(a - d) <= tolerance && std::fabs(b + c) <= tolerance)
        || (std::fabs(a + d) <= tolerance && std::fabs(b - c) <= tolerance);
    const double scale = std::sqrt(std::fabs(ctm.determinant()));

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
    pen.setJoinStyle(s.join);
    // PostScript's limit is the mitre's length over the line width; Qt's
    // counts from the join point, half of that.
    pen.setMiterLimit(s.miterLimit / 2);
    if (widenStrokes_ && s.lineWidth * scale < kThinLineWidth) {
        // Thinner than a pixel: drawn sample by sample as the server draws
        // it (ps_paint_thin_lines.h), where anti-aliasing would spread it.
        QList<qreal> deviceDashes;
        for (const double dash : dashes)
            deviceDashes.push_back(dash * scale);
        if (deviceDashes.size() % 2)
            deviceDashes.append(deviceDashes);
        mark.path = thinLineSampleOutline(s.path, s.lineWidth * scale, s.cap, deviceDashes, s.dashOffset * scale);
        mark.sampled = true;
        mark.reach = mark.path.controlPointRect().adjusted(-1, -1, 1, 1);
        return addMark(std::move(mark));
    }
    // Lines of a pixel or more follow the server's chords for strokes.
    const QPainterPath& chords = s.strokeChords ? *s.strokeChords : s.path;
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
            QPainterPathStroker stroker(pen);
            if (!dashes.empty()) {
                stroker.setDashPattern(pen.dashPattern());
                stroker.setDashOffset(pen.dashOffset());
            }
            const bool round = pen.capStyle() == Qt::RoundCap || pen.joinStyle() == Qt::RoundJoin;
            const bool alongAxes = !round && axisAligned(chords);
            if (round && dashes.empty()) {
                // Round caps and joins are sampled as the server samples
                // them (ps_paint_wide_strokes.h): the widened pen's round
                // ends were 1.3-1.5 % of a brush's pixels far off. Any
                // other stroke is the widened pen's outline, anti-aliased:
                // sampling it too doubled an effect page's cold render, and
                // the pen keeps every graphic painted here within 0.9 % of
                // its pixels far off (lone open curves are the server's).
                mark.path = wideStrokeSampleOutline(chords, s.lineWidth * scale, s.cap, s.join, s.miterLimit, s.flatness);
                mark.strokeSampled = true;
                mark.reach = mark.path.controlPointRect().adjusted(-1, -1, 1, 1);
            } else {
                mark.path = stroker.createStroke(chords);
                if (alongAxes)
                    moveOntoServerSamples(mark.path);
            }
            mark.path.setFillRule(Qt::WindingFill);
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
    auto clip = std::make_shared<PSPaintClip>();
    clip->path = state_->path;
    clip->path.setFillRule(rule);
    // Whole pixels, as the server clips (ps_paint_clip_pixels.h).
    if (widenStrokes_)
        clip->path = serverClipPixels(clip->path);
    clip->outer = state_->clip;
    state_->clip = std::move(clip);
    return true;
}

bool PSPaintInterpreter::show(QByteArrayView bytes, const std::vector<double>* displacements)
{
    State& s = *state_;
    if (s.font < 0 || !s.hasCurrentPoint)
        return false;
    if ((glyphs_ += bytes.size()) > kMaxGlyphs)
        return fail(currentToken_, "limitcheck");
    const FontRef& font = fonts_[std::size_t(s.font)];
    const QTransform linear(s.ctm.m11(), s.ctm.m12(), s.ctm.m21(), s.ctm.m22(), 0, 0);
    const QTransform glyphToDevice = font.matrix * linear;
    const QTransform glyphToDeviceLinear(
        glyphToDevice.m11(), glyphToDevice.m12(), glyphToDevice.m21(), glyphToDevice.m22(), 0, 0);
    if (!std::isfinite(glyphToDevice.determinant()))
        return fail(currentToken_, "undefinedresult");
    // Page renders draw glyphs as the server's glyph cache does
    // (ps_paint_glyphs.h); other pictures, and glyphs too large for that
    // cache, fill their outlines.
    const bool masks = widenStrokes_ && PSPaintGlyphs::drawsMasks(glyphToDeviceLinear);
    PSPaintGlyphs& cache = PSPaintGlyphs::shared();
    QPainterPath glyphs;
    glyphs.setFillRule(Qt::WindingFill);
    PSGlyphRun run;
    QPointF at = s.currentPoint;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto code = static_cast<unsigned char>(bytes[i]);
        QPainterPath outline;
        double advance = 0;
        if (!cache.glyph(font.name, code, &outline, &advance))
            return fail(currentToken_, "invalidfont");
        if (masks) {
            if (!run.add(cache, font.name, code, glyphToDeviceLinear, at))
                return fail(currentToken_, "invalidfont");
        } else if (!outline.isEmpty()) {
            QTransform place = glyphToDevice;
            place *= QTransform::fromTranslate(at.x(), at.y());
            glyphs.addPath(place.map(outline));
        }
        const QPointF move = displacements ? linear.map(QPointF((*displacements)[std::size_t(i)], 0))
                                           : glyphToDeviceLinear.map(QPointF(advance, 0));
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
    mark.path = glyphs;
    mark.reach = box.adjusted(-1, -1, 1, 1);
    if (widenStrokes_)
        widenFill(mark);
    return addMark(std::move(mark));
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
    for (QByteArrayView t = nextToken(body, i); ok && !t.isEmpty(); t = nextToken(body, i))
        ok = token(t, 0);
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
    double a[6] = {};
    const auto number = [&](double value) {
        pushNumber(value);
        return !failed_;
    };
    const auto rectangle = [&](double x, double y, double w, double h) {
        QPainterPath path;
        path.addPolygon(s.ctm.map(QPolygonF(QRectF(x, y, w, h))));
        path.closeSubpath();
        return path;
    };
    const auto rectangleOk = [&](const QPainterPath& path) {
        const QRectF box = path.controlPointRect();
        return deviceOk(box.topLeft()) && deviceOk(box.bottomRight());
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
        if (value.type != Object::Type::Number && value.type != Object::Type::Array)
            return fail(currentToken_, "typecheck");
        if (definitions_.size() >= 1000 && !definitions_.count(key))
            return fail(currentToken_, "limitcheck");
        definitions_[key] = std::move(value);
        return true;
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
        s.ctm = QTransform::fromTranslate(a[0], a[1]) * s.ctm;
        return true;
    case OpRotate:
        if (!popNumbers(1, a))
            return false;
        s.ctm = QTransform().rotate(std::fmod(a[0], 360.0)) * s.ctm;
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
            if (s.strokeChords)
                s.strokeChords->closeSubpath();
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
        const QPainterPath path = rectangle(a[0], a[1], a[2], a[3]);
        if (!rectangleOk(path))
            return false;
        if (op == OpRectFill)
            return fill(path, Qt::WindingFill);
        if (op == OpRectClip) {
            s.path = path;
            clip(Qt::WindingFill);
            newPath();
            return true;
        }
        // rectstroke strokes a path of its own and leaves the current one.
        const QPainterPath kept = s.path;
        const std::optional<QPainterPath> keptChords = std::move(s.strokeChords);
        const qsizetype keptElements = s.pathElements;
        s.path = path;
        s.strokeChords.reset();
        const bool ok = stroke();
        s.path = kept;
        s.strokeChords = keptChords;
        s.pathElements = keptElements;
        return ok;
    }
    case OpClip:
    case OpEOClip:
        return clip(op == OpEOClip ? Qt::OddEvenFill : Qt::WindingFill);
    case OpFindFont: {
        if (stack_.empty() || stack_.back().type != Object::Type::Name)
            return false;
        const QByteArray name = stack_.back().bytes;
        stack_.pop_back();
        if (!PSPaintGlyphs::shared().exists(name))
            return fail(currentToken_, "invalidfont");
        if (fonts_.size() >= 1000)
            return fail(currentToken_, "limitcheck");
        fonts_.push_back(FontRef { name, QTransform() });
        Object font;
        font.type = Object::Type::Font;
        font.font = int(fonts_.size()) - 1;
        stack_.push_back(std::move(font));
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
        if (stack_.empty() || stack_.back().type != Object::Type::Font || fonts_.size() >= 1000)
            return false;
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
        const QByteArray name = stack_.back().bytes;
        stack_.pop_back();
        if (!PSPaintGlyphs::shared().exists(name))
            return fail(currentToken_, "invalidfont");
        if (fonts_.size() >= 1000)
            return fail(currentToken_, "limitcheck");
        fonts_.push_back(FontRef { name, QTransform::fromScale(a[0], a[0]) });
        s.font = int(fonts_.size()) - 1;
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
    default:
        return false;
    }
}

} // namespace moldra
