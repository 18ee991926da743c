#include "painter/ps_paint_interpreter.h"
#include "painter/ps_paint_chords.h"
#include "painter/ps_paint_far_paths.h"
#include "painter/ps_paint_polyline_stroke.h"
#include "painter/ps_paint_thread_scratch.h"

#include "platform/font_metrics.h"
#include "painter/ps_paint_glyphs.h"
#include "painter/ps_paint_names.h"
#include "painter/ps_paint_objects.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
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
// plain decimal, and left alone otherwise. Inlined, as nextToken is.
[[gnu::always_inline]] inline const char* plainDecimalPrefix(
    const char* begin, const char* end, std::optional<double>* value)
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
        // (Below 10^15: converted as a signed integer, one instruction.)
        const double magnitude = double(std::int64_t(digits)) / kPowersOfTen[fraction];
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
// Inlined where tokens are read one after another, `plain` then stays in
// registers: written through memory by a call and read back at once, it
// stalled the reading of every token.
[[gnu::always_inline]] inline QByteArrayView nextToken(
    QByteArrayView text, qsizetype& i, std::optional<double>* plain = nullptr)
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

// How far past the pixels drawn (and a stroke's reach) a path reaching past
// the raster keeps its shape when cut (pathNear).
constexpr double kFarPathMargin = 64;

// Flatness is taken between 0.2 and 100 device pixels, as PostScript
// devices take it.
double clampedFlatness(double flatness)
{
    return std::isfinite(flatness) ? std::clamp(flatness, 0.2, 100.0) : 1.0;
}

// Whether two points of a path lie plainly apart: a path's own building
// (QPainterPath::lineTo, closeSubpath) treats points a whisker apart as
// one, and drops or moves them.
bool plainlyApart(double u, double v)
{
    return std::fabs(u - v) > 1e-9 * (1 + std::fabs(u) + std::fabs(v));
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
    // The path holds curves.
    bool curved = false;
    bool hasCurrentPoint = false;
    QPointF currentPoint; // device coordinates
    QPointF subpathStart; // device coordinates
    std::shared_ptr<const PSPaintClip> clip;
    int font = -1;
    // setflat's: how far flattenpath's chords may stray from a curve, in
    // device pixels.
    double flatness = 1;
};

bool PSPaintInterpreter::isBuiltIn(QByteArrayView name)
{
    return builtIns().contains(name);
}

namespace {

// The room for operands and saved states an interpreter leaves behind,
// kept by its thread for the next one: a page makes an interpreter for
// each of its thousands of graphics, and each allocated both again.
struct SpareRoom {
    std::vector<PSPaintInterpreter::Object> stack;
    std::vector<PSPaintInterpreter::State> saved;
};
thread_local SpareRoom spareRoom;

// Room for the operands a graphic's PostScript commonly stacks: without it
// each interpreter grew its stack several times, moving each operand; and
// at most this much of each is kept for the next.
constexpr std::size_t kCommonOperands = 32;
constexpr std::size_t kMostKeptOperands = 256;
constexpr std::size_t kMostKeptSaves = 16;

} // namespace

PSPaintInterpreter::PSPaintInterpreter(const QTransform& deviceFromUser, const PSPaintProcedures* procedures)
    : defaultMatrix_(deviceFromUser)
    , procedures_(procedures)
    , state_(std::make_unique<State>())
{
    state_->ctm = deviceFromUser;
    stack_.swap(spareRoom.stack);
    saved_.swap(spareRoom.saved);
    if (stack_.capacity() < kCommonOperands)
        stack_.reserve(kCommonOperands);
}

PSPaintInterpreter::~PSPaintInterpreter()
{
    // Given back empty, unless another interpreter of the thread gave back
    // its own first.
    stack_.clear();
    saved_.clear();
    if (spareRoom.stack.capacity() == 0 && stack_.capacity() <= kMostKeptOperands)
        spareRoom.stack.swap(stack_);
    if (spareRoom.saved.capacity() == 0 && saved_.capacity() <= kMostKeptSaves)
        spareRoom.saved.swap(saved_);
}

PSPaintList PSPaintInterpreter::takeMarks(bool uniteWideStrokes)
{
    settlePendingGlyphs();
    PSPaintList marks = std::move(marks_);
    marks_.clear();
    if (uniteWideStrokes)
        marks.uniteWideStrokes();
    // Every mark is made and the hidden ones left out: narrow strokes are
    // covered once here, where the reading is made, not on every render.
    marks.coverNarrowStrokes(drawnArea_);
    // run's room for marks, guessed from the text's length, may be far more
    // than a graphic made (a paragraph's glyphs make a few marks); a reading
    // kept for later renders holds what it uses.
    marks.giveBackSpareRoom();
    return marks;
}

void PSPaintInterpreter::restart()
{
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
    // Room for about as many marks as the text may make (a stepped fill's
    // steps take some 50 bytes each), so that a graphic of many marks does
    // not move them all each time the list grows.
    if (const std::size_t marks = std::size_t(text.size() / 64); marks > 1)
        marks_.reserve(marks_.size() + marks);
    qsizetype i = 0;
    std::optional<double> plain;
    while (!failed_) {
        const QByteArrayView t = nextToken(text, i, &plain);
        if (t.isEmpty())
            break;
        token(t, 0, plain);
    }
    settlePendingGlyphs();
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
    // (Most graphics define nothing: their every name is an operator or a
    // procedure of the set.)
    if (begun_.empty() && definitions_.empty())
        return nullptr;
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

// What takes a glyph's advance, its width in the font's units, onto the
// device: the font's matrix and the CTM's linear part, in double precision.
// Made once for a string's glyphs.
QTransform advanceToDevice(const QTransform& emToUser, const QTransform& ctm)
{
    return emToUser * QTransform(ctm.m11(), ctm.m12(), ctm.m21(), ctm.m22(), 0, 0);
}

// How far flattenpath's chords stray from a curve at most, in device
// pixels, however coarse the flatness set: what is walked along a flattened
// path (text set along it) stands where it stands on the curve, within a
// small part of a pixel, at every zoom.
constexpr double kFlattenedWithin = 1.0 / 16;

} // namespace

bool PSPaintInterpreter::flattenPath()
{
    State& s = *state_;
    std::optional<PathChords> flat
        = chordsOf(s.path, std::min(s.flatness, kFlattenedWithin) * flatteningPixel_, std::nullopt, kMaxPathElements);
    if (!flat)
        return fail(currentToken_, "limitcheck");
    s.path = std::move(flat->path);
    s.pathElements = s.path.elementCount();
    return true;
}

bool PSPaintInterpreter::pathForAll(int depth)
{
    QByteArray procedures[4]; // moveto lineto curveto closepath
    for (int k = 3; k >= 0; --k) {
        if (!popProcedure(&procedures[k]))
            return false;
    }
    bool invertible = false;
    const QTransform userFromDevice = state_->ctm.inverted(&invertible);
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
            const QPointF user = userFromDevice.map(p);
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
    cutToDrawnArea_ = true;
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
    return true;
}

bool PSPaintInterpreter::curveTo(QPointF c1, QPointF c2, QPointF end)
{
    if (!pathPointOk(c1) || !pathPointOk(c2) || !pathPointOk(end) || !addElement())
        return false;
    state_->curved = true;
    state_->path.cubicTo(c1, c2, end);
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
    // Pieces end on each multiple of a quarter turn the sweep passes.
    // (The start taken within a turn, so that the steps stay finite.)
    double at = std::fmod(from, 360.0);
    const double end = at + sweep;
    // Each piece starts at the angle the one before ended at: its cosine
    // and sine are that piece's, and the quarter turns of a full circle
    // share one step, and so one tangent. (The arc's start is at `from`,
    // the angle `at` is where it lies within a turn.)
    double cosAt = std::cos(radians(at)), sinAt = std::sin(radians(at));
    const double cosFrom = at == from ? cosAt : std::cos(radians(from));
    const double sinFrom = at == from ? sinAt : std::sin(radians(from));
    const QPointF start = ctm.map(QPointF(cx + r * cosFrom, cy + r * sinFrom));
    if (state_->hasCurrentPoint) {
        if (!lineTo(start))
            return false;
    } else if (!moveTo(start)) {
        return false;
    }
    double lastStep = std::numeric_limits<double>::quiet_NaN(), k = 0;
    while (at != end) {
        double next = sweep > 0 ? (std::floor(at / 90 + 1e-9) + 1) * 90 : (std::ceil(at / 90 - 1e-9) - 1) * 90;
        if (sweep > 0 ? next > end - 1e-9 : next < end + 1e-9)
            next = end;
        const double step = next - at;
        // The control points of a cubic that follows a circular arc of
        // `step`.
        if (step != lastStep) {
            k = 4.0 / 3.0 * std::tan(radians(step) / 4);
            lastStep = step;
        }
        const double a1 = radians(next);
        const double cosNext = std::cos(a1), sinNext = std::sin(a1);
        const QPointF p0(cx + r * cosAt, cy + r * sinAt);
        const QPointF p1(cx + r * cosNext, cy + r * sinNext);
        const QPointF c1 = p0 + QPointF(-sinAt, cosAt) * (k * r);
        const QPointF c2 = p1 - QPointF(-sinNext, cosNext) * (k * r);
        if (!curveTo(ctm.map(c1), ctm.map(c2), ctm.map(p1)))
            return false;
        at = next;
        cosAt = cosNext;
        sinAt = sinNext;
    }
    return true;
}

void PSPaintInterpreter::newPath()
{
    state_->path = QPainterPath();
    state_->pathElements = 0;
    state_->curved = false;
    state_->hasCurrentPoint = false;
}

// --- painting ---------------------------------------------------------------

bool PSPaintInterpreter::roomForMark()
{
    return marks_.size() < kMaxMarks || fail(currentToken_, "limitcheck");
}

bool PSPaintInterpreter::settlePendingGlyphs()
{
    if (!pendingGlyphs_)
        return true;
    const std::unique_ptr<PSGlyphRun> run = std::move(pendingGlyphs_);
    for (PSPaintMark& piece : run->marks(pendingGlyphsStyle_)) {
        if (!roomForMark())
            return false;
        marks_.add(std::move(piece));
    }
    return true;
}

bool PSPaintInterpreter::addMark(PSPaintMark&& mark)
{
    if (!settlePendingGlyphs() || !roomForMark())
        return false;
    marks_.dropHiddenBy(mark);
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
    mark.rectangle = box;
    return true;
}

bool PSPaintInterpreter::fill(const QPainterPath& devicePath, Qt::FillRule rule)
{
    if (devicePath.isEmpty())
        return true;
    if (!withinRaster(devicePath.controlPointRect())) {
        // Filled where it can show, near the pixels drawn.
        const std::optional<QRectF> area = farPathArea(4);
        if (!area)
            return false;
        QPainterPath ruled = devicePath;
        ruled.setFillRule(rule);
        const QPainterPath near = pathNear(ruled, *area, kFarPathMargin, true);
        if (!withinRaster(near.controlPointRect()))
            return fail(currentToken_, "limitcheck");
        return fill(near, rule);
    }
    PSPaintMark mark = fillMark(devicePath.controlPointRect());
    mark.path = inChords(devicePath);
    mark.path.setFillRule(rule);
    return addMark(std::move(mark));
}

QPainterPath PSPaintInterpreter::inChords(const QPainterPath& devicePath)
{
    // Past a few times the bound on a path's elements, the path is left to
    // QPainter's coarser chords.
    constexpr qsizetype kMaxChords = 4 * kMaxPathElements;
    // A pixel's coverage reaches a pixel past the shape's edge.
    const std::optional<QRectF> area
        = drawnArea_ ? std::optional(drawnArea_->adjusted(-2, -2, 2, 2)) : std::nullopt;
    std::optional<PathChords> chords = chordsOf(devicePath, kFilledChordsWithin, area, kMaxChords);
    if (!chords)
        return devicePath;
    leftCurvesCoarse_ = leftCurvesCoarse_ || chords->leftCoarse;
    return std::move(chords->path);
}

double PSPaintInterpreter::strokeReach() const
{
    const State& s = *state_;
    const QTransform& m = s.ctm;
    const double widest = std::max(s.lineWidth, 0.0) * (std::fabs(m.m11()) + std::fabs(m.m12()) + std::fabs(m.m21()) + std::fabs(m.m22()));
    return std::max(widest, thinnestLine_) * std::max(s.miterLimit, 1.0) + 4;
}

bool PSPaintInterpreter::strokeFarPath()
{
    const State& s = *state_;
    // Cut near the pixels drawn, past the stroke's reach (its half width
    // and mitres at most), so that what shows is stroked as before.
    const std::optional<QRectF> area = farPathArea(strokeReach());
    if (!area)
        return false;
    QPainterPath outline;
    if (s.dashes.empty()) {
        const QPainterPath near = pathNear(s.path, *area, kFarPathMargin, false);
        bool linesAlone = false;
        if (!near.isEmpty() && !strokeOutline(near, s.dashOffset, &outline, &linesAlone))
            return false;
        return addStrokeMark(std::move(outline), linesAlone);
    }
    // Dashed: each stretch that shows dashed on from where it lies along
    // its subpath, as the whole subpath's dashes run (lengths in user
    // space, where the pattern is given).
    bool invertible = false;
    const QTransform userFromDevice = s.ctm.inverted(&invertible);
    if (!invertible)
        return fail(currentToken_, "undefinedresult");
    const std::vector<PathStretch> stretches = stretchesNear(s.path, *area, userFromDevice);
    double segments = 0;
    for (const PathStretch& stretch : stretches) {
        if ((segments += dashSegments(stretch.path)) > kMaxDashSegments)
            return fail(currentToken_, "limitcheck");
    }
    for (const PathStretch& stretch : stretches) {
        QPainterPath one;
        if (!strokeOutline(stretch.path, s.dashOffset + stretch.start, &one))
            return false;
        outline.addPath(one);
    }
    return addStrokeMark(std::move(outline));
}

double PSPaintInterpreter::dashSegments(const QPainterPath& devicePath) const
{
    const State& s = *state_;
    double period = 0;
    for (double dash : s.dashes)
        period += dash;
    // The path's length is at most its control polygon's.
    double length = 0;
    QPointF last;
    for (int i = 0; i < devicePath.elementCount(); ++i) {
        const QPainterPath::Element e = devicePath.elementAt(i);
        if (!e.isMoveTo())
            length += std::hypot(e.x - last.x(), e.y - last.y());
        last = QPointF(e.x, e.y);
    }
    const double devicePeriod = period * std::sqrt(std::fabs(s.ctm.determinant()));
    if (!(devicePeriod > 0))
        return std::numeric_limits<double>::infinity();
    return length / devicePeriod * double(s.dashes.size());
}

bool PSPaintInterpreter::stroke()
{
    const State& s = *state_;
    if (s.path.isEmpty())
        return true;
    if (!s.dashes.empty()) {
        double period = 0;
        for (double dash : s.dashes)
            period += dash;
        if (!(period > 0))
            return fail(currentToken_, "rangecheck");
    }
    // A path far past the raster, or dashed more finely than the bound
    // allows, is stroked where it shows.
    const bool far = !withinRaster(s.path.controlPointRect());
    if (far || (!s.dashes.empty() && dashSegments(s.path) > kMaxDashSegments))
        return strokeFarPath();
    QPainterPath outline;
    bool linesAlone = false;
    if (!strokeOutline(s.path, s.dashOffset, &outline, &linesAlone))
        return false;
    return addStrokeMark(std::move(outline), linesAlone);
}

// A stroke narrower than this on the device (in pixels) overlaps itself
// up to its edges: it is covered as the union of its outline.
constexpr double kNarrowStrokeWidth = 2;

bool PSPaintInterpreter::strokeOutline(
    const QPainterPath& devicePath, double dashOffset, QPainterPath* outline, bool* linesAlone)
{
    const State& s = *state_;
    if (linesAlone)
        *linesAlone = false;
    const QTransform& ctm = s.ctm;
    const double scale = std::sqrt(std::fabs(ctm.determinant()));
    // A turn and an even scale (a mirror allowed) keep a round pen round:
    // the line is then stroked in device space at its scaled width.
    const double a = ctm.m11(), b = ctm.m12(), c = ctm.m21(), d = ctm.m22();
    const double size = std::max({ std::fabs(a), std::fabs(b), std::fabs(c), std::fabs(d) });
    const double tolerance = 1e-9 * std::max(size, 1e-300);
    const bool even = (std::fabs(a - d) <= tolerance && std::fabs(b + c) <= tolerance)
        || (std::fabs(a + d) <= tolerance && std::fabs(b - c) <= tolerance);
    // A line no wider than the thinnest line whichever way it runs is a
    // hairline.
    const bool hairline = s.lineWidth * size < thinnestLine_;

    // Every stroke is made into its outline once, here, and filled by the
    // one coverage rule when painted: a pen stroked under a clip costs
    // QPainter many times a filled outline, and every band would stroke it
    // again. Qt's stroker is made only for the strokes it outlines (making
    // one allocates; a page's narrow strokes, outlined below, are most).
    // Set to the stroke's `width` (in the units it strokes in), its dashes
    // in units of that width, as Qt takes them, from lengths in `unit`s; an
    // odd pattern repeated, as Qt wants dash-gap pairs.
    const auto setUp = [&](QPainterPathStroker& stroker, double width, double curveThreshold, double unitsPerWidth) {
        stroker.setCapStyle(s.cap);
        // A mitre past the limit is bevelled, as PostScript's is: Qt's
        // MiterJoin would cut its spike off at the limit instead. Its limit
        // is PostScript's, the mitre's length over the line width (Qt
        // measures the SVG join's from the join point against half the
        // width).
        stroker.setJoinStyle(s.join == Qt::MiterJoin ? Qt::SvgMiterJoin : s.join);
        stroker.setMiterLimit(s.miterLimit);
        stroker.setWidth(width);
        stroker.setCurveThreshold(curveThreshold);
        if (s.dashes.empty())
            return;
        QList<qreal> pattern;
        for (double dash : s.dashes)
            pattern.push_back(dash / unitsPerWidth);
        if (pattern.size() % 2)
            pattern.append(pattern);
        stroker.setDashPattern(pattern);
        stroker.setDashOffset(dashOffset / unitsPerWidth);
    };
    if (!(scale > 0))
        return fail(currentToken_, "undefinedresult");
    // The stroker offsets a curve by curves of its own that keep within its
    // threshold of the true offset, by default a quarter of a unit: a
    // curved line a few pixels wide inked some 3 % short. They keep as
    // close as the chords the outline is then cut into.
    if (even || hairline) {
        // In device space. A line thinner than the thinnest line (the
        // width 0 among them) is drawn that wide.
        const double width = std::max(s.lineWidth * scale, thinnestLine_);
        if (width < kNarrowStrokeWidth && s.dashes.empty()) {
            // A narrow line is offset chord by chord: its union coverage
            // needs its outline in chords anyway, and cutting the centre
            // line once costs far less than the stroker's offset curves cut
            // again. (Chords far from the pixels drawn, past the stroke's
            // reach with its mitres, may stand coarse.)
            const double reach = strokeReach();
            const std::optional<QRectF> area
                = drawnArea_ ? std::optional(drawnArea_->adjusted(-reach, -reach, reach, reach)) : std::nullopt;
            // (The chords as points, kept by the thread: the outliner reads
            // them and has no use for their path.)
            thread_local ChordPoints chords;
            if (chordPointsOf(devicePath, kFilledChordsWithin, area, 4 * kMaxPathElements, &chords)) {
                leftCurvesCoarse_ = leftCurvesCoarse_ || chords.leftCoarse;
                *outline = strokedPolyline(chords.points, chords.subpathEnds, devicePath,
                    { width, s.cap, s.join, s.miterLimit, kFilledChordsWithin });
                releaseIfLarge(chords.points);
                releaseIfLarge(chords.subpathEnds);
                if (linesAlone)
                    *linesAlone = true;
                return true;
            }
        }
        QPainterPathStroker stroker;
        setUp(stroker, width, kFilledChordsWithin, width / scale);
        *outline = stroker.createStroke(devicePath);
    } else {
        // An uneven scale: the pen is an ellipse in device space. The path
        // is stroked in user space and the outline carried to the device.
        bool invertible = false;
        const QTransform userFromDevice = ctm.inverted(&invertible);
        if (!invertible)
            return fail(currentToken_, "undefinedresult");
        // (A unit of user space is at most this many pixels long.)
        QPainterPathStroker stroker;
        setUp(stroker, s.lineWidth, kFilledChordsWithin / (std::fabs(a) + std::fabs(b) + std::fabs(c) + std::fabs(d)),
            s.lineWidth);
        *outline = ctm.map(stroker.createStroke(userFromDevice.map(devicePath)));
    }
    return true;
}

bool PSPaintInterpreter::addStrokeMark(QPainterPath&& outline, bool linesAlone)
{
    if (outline.isEmpty())
        return true;
    const State& s = *state_;
    const QRectF box = outline.controlPointRect();
    if (!deviceOk(box.topLeft()) || !deviceOk(box.bottomRight()))
        return false;
    PSPaintMark mark;
    mark.color = s.color;
    mark.color.setAlphaF(float(s.strokeAlpha));
    mark.clip = s.clip;
    mark.reach = box.adjusted(-1, -1, 1, 1);
    mark.path = linesAlone ? std::move(outline) : inChords(outline);
    mark.path.setFillRule(Qt::WindingFill);
    mark.stroke = true;
    // The pen's narrowest width on the device: the line width times the
    // transform's smaller singular value.
    const QTransform& m = s.ctm;
    const double squares = m.m11() * m.m11() + m.m12() * m.m12() + m.m21() * m.m21() + m.m22() * m.m22();
    const double determinant = m.determinant();
    const double smaller
        = std::sqrt(std::max(0.0, (squares - std::sqrt(std::max(0.0, squares * squares - 4 * determinant * determinant))) / 2));
    mark.narrowStroke = std::max(s.lineWidth * smaller, thinnestLine_) < kNarrowStrokeWidth;
    return addMark(std::move(mark));
}

bool PSPaintInterpreter::clip(Qt::FillRule rule)
{
    if (!state_->path.isEmpty() && !withinRaster(state_->path.controlPointRect())) {
        // As a fill: only its part near the pixels drawn matters.
        const std::optional<QRectF> area = farPathArea(4);
        if (!area)
            return false;
        state_->path.setFillRule(rule);
        state_->path = pathNear(state_->path, *area, kFarPathMargin, true);
        if (!withinRaster(state_->path.controlPointRect()))
            return fail(currentToken_, "limitcheck");
    }
    QPainterPath path = inChords(state_->path);
    path.setFillRule(rule);
    state_->clip = std::make_shared<const PSPaintClip>(std::move(path), state_->clip);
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
    const QTransform ctmLinear(s.ctm.m11(), s.ctm.m12(), s.ctm.m21(), s.ctm.m22(), 0, 0);
    QTransform glyphToDeviceLinear;
    if (!glyphToDevice(&glyphToDeviceLinear))
        return false;
    // Glyphs are drawn from the glyph cache's masks (ps_paint_glyphs.h);
    // those too large for it fill their outlines.
    const bool masks = PSPaintGlyphs::drawsMasks(glyphToDeviceLinear);
    PSPaintGlyphs& cache = PSPaintGlyphs::shared();
    // Glyphs filled as paths (fill() gives them their rule).
    QPainterPath glyphs;
    PSPaintMark mark;
    mark.color = s.color;
    mark.color.setAlphaF(float(s.fillAlpha));
    mark.clip = s.clip;
    // Glyphs shown one show after another in one colour under one clip (text
    // along a path, shown a letter at a time) are one run: those sharing a
    // pixel add their coverage of it, as within one show.
    if (masks && !(pendingGlyphs_ && pendingGlyphsStyle_.color == mark.color && pendingGlyphsStyle_.clip == mark.clip)) {
        if (!settlePendingGlyphs())
            return false;
        pendingGlyphs_ = std::make_unique<PSGlyphRun>();
        pendingGlyphsStyle_ = mark;
    }
    if (masks)
        pendingGlyphs_->reserve(std::size_t(bytes.size()));
    const QTransform advanceOnDevice = advanceToDevice(font.matrix, s.ctm);
    QPointF at = s.currentPoint;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        auto code = static_cast<unsigned char>(bytes[i]);
        const QByteArray& faceName = face ? *face : font.faceOf(&code);
        const PSPaintGlyphs::Glyph* glyph = cache.glyphOf(faceName, code);
        if (!glyph)
            return fail(currentToken_, "invalidfont");
        const double advance = glyph->advance;
        if (!mayInkDrawnArea(glyph->box, glyphToDeviceLinear, at)) {
            // Nothing of it shows: no mask, no outline.
            leftOutGlyphs_ = true;
        } else if (masks) {
            pendingGlyphs_->add(cache, *glyph, glyphToDeviceLinear, at);
        } else if (!glyph->outline.isEmpty()) {
            QTransform place = glyphToDeviceLinear;
            place *= QTransform::fromTranslate(at.x(), at.y());
            glyphs.addPath(place.map(glyph->outline));
        }
        // Each glyph's advance from the font's metrics, or the
        // displacement xshow gives it (kerning is written as such).
        at += displacements ? ctmLinear.map(QPointF((*displacements)[std::size_t(i)], 0))
                            : advanceOnDevice.map(QPointF(advance, 0));
        // Glyphs filled as paths may reach as far as paths do: they are
        // filled where they show.
        if (masks ? !deviceOk(at) : !pathPointOk(at))
            return false;
    }
    s.currentPoint = at;
    if (masks)
        return true;
    // Filled as a fill is: past the raster, near the pixels drawn.
    return fill(glyphs, Qt::WindingFill);
}

bool PSPaintInterpreter::mayInkDrawnArea(
    const QRectF& unitBox, const QTransform& glyphToDeviceLinear, QPointF origin) const
{
    if (!drawnArea_)
        return true;
    // The outline's box as given, on the device. The glyph drawn differs
    // from it by less than the margin: placed on a quarter pixel and
    // covering whole pixels (a mask).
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
    const QTransform advanceOnDevice = advanceToDevice(font.matrix, s.ctm);
    QPointF at = s.currentPoint;
    for (const char byte : bytes) {
        auto code = static_cast<unsigned char>(byte);
        const PSPaintGlyphs::Glyph* glyph = cache.glyphOf(font.faceOf(&code), code);
        if (!glyph)
            return fail(currentToken_, "invalidfont");
        const QPainterPath& outline = glyph->outline;
        // The outline's curves go into the path as curves, and every
        // subpath is closed.
        const QTransform place = glyphToDeviceLinear * QTransform::fromTranslate(at.x(), at.y());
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
        at += advanceOnDevice.map(QPointF(glyph->advance, 0));
    }
    // The current point moves on past the last glyph, as after show.
    return moveTo(at);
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

namespace {

// The family of each built-in operator (the operators' own functions
// below, one a family).
enum class OperatorFamily : unsigned char {
    PathConstruction, PaintingAndClipping, GraphicsState, StackAndArithmetic, Coordinates, LogicAndControl,
    DefinitionsAndCollections, Text,
};

constexpr int kOperatorCount = OpDefineFont + 1;

constexpr std::array<OperatorFamily, kOperatorCount> kOperatorFamilies = [] {
    std::array<OperatorFamily, kOperatorCount> families {};
    const auto set = [&](OperatorFamily family, std::initializer_list<Op> ops) {
        for (const Op op : ops)
            families[std::size_t(op)] = family;
    };
    set(OperatorFamily::PathConstruction, { OpNewPath, OpMoveTo, OpLineTo, OpRMoveTo, OpRLineTo, OpCurveTo, OpRCurveTo, OpArc, OpArcN, OpClosePath, OpFlattenPath, OpPathForAll });
    set(OperatorFamily::PaintingAndClipping, { OpStroke, OpFill, OpEOFill, OpUFill, OpUEOFill, OpUStroke, OpUCache, OpSetBBox, OpRectFill, OpRectStroke, OpRectClip, OpClip, OpEOClip });
    set(OperatorFamily::GraphicsState, { OpGsave, OpGrestore, OpSU, OpSetGray, OpSetRGB, OpSetCMYK, OpFillAlpha, OpStrokeAlpha, OpSetLineWidth, OpSetLineCap, OpSetLineJoin, OpSetMiterLimit, OpSetFlat, OpSetDash });
    set(OperatorFamily::StackAndArithmetic, { OpAdd, OpSub, OpMul, OpDiv, OpNeg, OpPop, OpExch, OpDup, OpCopy, OpIndex, OpRoll, OpSqrt, OpAtan });
    set(OperatorFamily::Coordinates, { OpTranslate, OpRotate, OpScale, OpConcat, OpMatrix, OpDefaultMatrix, OpCurrentMatrix, OpSetMatrix, OpInvertMatrix, OpTransform, OpITransform, OpCurrentPoint });
    set(OperatorFamily::LogicAndControl, { OpTrue, OpFalse, OpEq, OpNe, OpLt, OpLe, OpGt, OpGe, OpAnd, OpOr, OpNot, OpIf, OpIfElse, OpLoop, OpExit });
    set(OperatorFamily::DefinitionsAndCollections, { OpDef, OpDict, OpBegin, OpEnd, OpLength, OpGetInterval, OpForAll, OpArray, OpPut, OpCurrentDict, OpBind });
    set(OperatorFamily::Text, { OpFindFont, OpScaleFont, OpMakeFont, OpSetFont, OpSelectFont, OpCurrentFont, OpShow, OpXShow, OpGlyphShow, OpCharPath, OpStringWidth, OpDefineFont });
    return families;
}();

} // namespace

bool PSPaintInterpreter::builtIn(int op)
{
    if (op < 0 || op >= kOperatorCount)
        return false;
    switch (kOperatorFamilies[std::size_t(op)]) {
    case OperatorFamily::PathConstruction:
        return pathConstruction(op);
    case OperatorFamily::PaintingAndClipping:
        return paintingAndClipping(op);
    case OperatorFamily::GraphicsState:
        return graphicsState(op);
    case OperatorFamily::StackAndArithmetic:
        return stackAndArithmetic(op);
    case OperatorFamily::Coordinates:
        return coordinates(op);
    case OperatorFamily::LogicAndControl:
        return logicAndControl(op);
    case OperatorFamily::DefinitionsAndCollections:
        return definitionsAndCollections(op);
    case OperatorFamily::Text:
        return text(op);
    }
    return false;
}

bool PSPaintInterpreter::pushedNumber(double value)
{
    pushNumber(value);
    return !failed_;
}

QPainterPath PSPaintInterpreter::rectanglePath(double x, double y, double w, double h) const
{
    // The rectangle's polygon (its corners from the top left round,
    // closed) mapped point by point, as QTransform maps a polygon, into a
    // polygon the thread keeps: a page fills thousands.
    const QTransform& ctm = state_->ctm;
    const QRectF r(x, y, w, h);
    thread_local QPolygonF corners(5);
    corners[0] = ctm.map(r.topLeft());
    corners[1] = ctm.map(r.topRight());
    corners[2] = ctm.map(r.bottomRight());
    corners[3] = ctm.map(r.bottomLeft());
    corners[4] = corners[0];
    QPainterPath path;
    path.addPolygon(corners);
    path.closeSubpath();
    return path;
}

bool PSPaintInterpreter::rectangleOk(const QPainterPath& path)
{
    const QRectF box = path.controlPointRect();
    return pathPointOk(box.topLeft()) && pathPointOk(box.bottomRight());
}

// Building the current path, and walking it.
bool PSPaintInterpreter::pathConstruction(int op)
{
    State& s = *state_;
    // The depth procedures it runs are called from.
    const int depth = callDepth_;
    double a[6] = {};
    switch (op) {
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
    case OpFlattenPath:
        return flattenPath();
    case OpPathForAll:
        return pathForAll(depth);
    default:
        return false;
    }
}

// Painting and clipping: fills, strokes, user paths and rectangles.
bool PSPaintInterpreter::paintingAndClipping(int op)
{
    State& s = *state_;
    double a[6] = {};
    switch (op) {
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
        if (op == OpRectFill && s.ctm.type() <= QTransform::TxScale) {
            // A rectangle along the axes (a stepped fill's band): its
            // mark made from two corners, without the path of all four.
            bool filled = false;
            if (!fillAlongAxes(s.ctm.map(QPointF(a[0], a[1])), s.ctm.map(QPointF(a[0] + a[2], a[1] + a[3])), &filled))
                return false;
            if (filled)
                return true;
        }
        const QPainterPath path = rectanglePath(a[0], a[1], a[2], a[3]);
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
        const qsizetype keptElements = s.pathElements;
        const bool keptCurved = s.curved;
        s.path = path;
        s.curved = false;
        const bool ok = stroke();
        s.path = kept;
        s.pathElements = keptElements;
        s.curved = keptCurved;
        return ok;
    }
    case OpClip:
    case OpEOClip:
        return clip(op == OpEOClip ? Qt::OddEvenFill : Qt::WindingFill);
    default:
        return false;
    }
}

// The graphics state: saves, colours and the line's parameters.
bool PSPaintInterpreter::graphicsState(int op)
{
    State& s = *state_;
    double a[6] = {};
    switch (op) {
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
        s.flatness = clampedFlatness(a[3]);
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
        // The conversion PostScript makes without a colour profile.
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
        s.flatness = clampedFlatness(a[0]);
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
    default:
        return false;
    }
}

// Numbers on the operand stack: arithmetic and the stack's own operators.
bool PSPaintInterpreter::stackAndArithmetic(int op)
{
    double a[6] = {};
    switch (op) {
    case OpAdd:
        return popNumbers(2, a) && pushedNumber(a[0] + a[1]);
    case OpSub:
        return popNumbers(2, a) && pushedNumber(a[0] - a[1]);
    case OpMul:
        return popNumbers(2, a) && pushedNumber(a[0] * a[1]);
    case OpDiv:
        if (!popNumbers(2, a))
            return false;
        if (a[1] == 0)
            return fail(currentToken_, "undefinedresult");
        return pushedNumber(a[0] / a[1]);
    case OpNeg:
        return popNumbers(1, a) && pushedNumber(-a[0]);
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
    case OpSqrt:
        if (!popNumbers(1, a))
            return false;
        if (a[0] < 0)
            return fail(currentToken_, "rangecheck");
        return pushedNumber(std::sqrt(a[0]));
    case OpAtan: {
        // dy dx atan: degrees, 0 to 360.
        if (!popNumbers(2, a))
            return false;
        if (a[0] == 0 && a[1] == 0)
            return fail(currentToken_, "undefinedresult");
        double degrees = std::atan2(a[0], a[1]) * 180 / std::numbers::pi;
        if (degrees < 0)
            degrees += 360;
        return pushedNumber(degrees);
    }
    default:
        return false;
    }
}

// The coordinate system: the CTM, matrices and points through it.
bool PSPaintInterpreter::coordinates(int op)
{
    State& s = *state_;
    double a[6] = {};
    switch (op) {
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
    case OpTransform:
    case OpITransform: {
        if (!popNumbers(2, a))
            return false;
        bool invertible = true;
        const QTransform m = op == OpTransform ? s.ctm : s.ctm.inverted(&invertible);
        if (!invertible)
            return fail(currentToken_, "undefinedresult");
        const QPointF p = m.map(QPointF(a[0], a[1]));
        return pushedNumber(p.x()) && pushedNumber(p.y());
    }
    case OpCurrentPoint: {
        if (!s.hasCurrentPoint)
            return fail(currentToken_, "nocurrentpoint");
        bool invertible = false;
        const QPointF p = s.ctm.inverted(&invertible).map(s.currentPoint);
        if (!invertible)
            return fail(currentToken_, "undefinedresult");
        return pushedNumber(p.x()) && pushedNumber(p.y());
    }
    default:
        return false;
    }
}

// Booleans, comparisons and control flow on procedures in braces.
bool PSPaintInterpreter::logicAndControl(int op)
{
    // The depth procedures it runs are called from.
    const int depth = callDepth_;
    double a[6] = {};
    switch (op) {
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
    default:
        return false;
    }
}

// Definitions, dictionaries, strings and arrays.
bool PSPaintInterpreter::definitionsAndCollections(int op)
{
    // The depth procedures it runs are called from.
    const int depth = callDepth_;
    double a[6] = {};
    switch (op) {
    case OpDef: {
        if (stack_.size() < 2 || stack_[stack_.size() - 2].type != Object::Type::Name)
            return false;
        Object value = std::move(stack_.back());
        const QByteArray key = stack_[stack_.size() - 2].bytes;
        stack_.resize(stack_.size() - 2);
        return define(begun_.empty() ? definitions_ : dictionaries_[std::size_t(begun_.back())], key, std::move(value));
    }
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
            return pushedNumber(n);
        }
        if (stack_.back().type == Object::Type::Array) {
            const double n = double(stack_.back().array.size());
            stack_.pop_back();
            return pushedNumber(n);
        }
        if (stack_.back().type == Object::Type::NameArray) {
            const double n = double(stack_.back().names->names.size());
            stack_.pop_back();
            return pushedNumber(n);
        }
        if (stack_.back().type == Object::Type::Dict || stack_.back().type == Object::Type::Font) {
            const double n = stack_.back().type == Object::Type::Dict
                ? double(dictionaries_[std::size_t(stack_.back().font)].size())
                : double(fontEntries(stack_.back().font).size());
            stack_.pop_back();
            return pushedNumber(n);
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
    case OpForAll:
        return forAll(depth);
    case OpArray:
        return makeArray();
    case OpPut:
        return put();
    case OpCurrentDict:
        return currentDict();
    default:
        return false;
    }
}

// Fonts and text.
bool PSPaintInterpreter::text(int op)
{
    State& s = *state_;
    double a[6] = {};
    switch (op) {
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
        // The advances summed on the device, as show moves the current
        // point, and taken back to user space.
        const QTransform advanceOnDevice = advanceToDevice(font.matrix, s.ctm);
        QPointF device;
        for (const char byte : bytes) {
            auto code = static_cast<unsigned char>(byte);
            const PSPaintGlyphs::Glyph* glyph = PSPaintGlyphs::shared().glyphOf(font.faceOf(&code), code);
            if (!glyph)
                return fail(currentToken_, "invalidfont");
            device += advanceOnDevice.map(QPointF(glyph->advance, 0));
        }
        const QTransform ctmLinear(s.ctm.m11(), s.ctm.m12(), s.ctm.m21(), s.ctm.m22(), 0, 0);
        bool invertible = false;
        const QTransform userFromDevice = ctmLinear.inverted(&invertible);
        if (!invertible)
            return fail(currentToken_, "undefinedresult");
        const QPointF width = userFromDevice.map(device);
        return pushedNumber(width.x()) && pushedNumber(width.y());
    }
    case OpDefineFont:
        return defineFont();

    default:
        return false;
    }
}

} // namespace moldra

