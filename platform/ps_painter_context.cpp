/*
 * Reads PostScript text and paints it as it arrives. writeRaw cuts each chunk into tokens; token()
 * gathers numbers and finished arrays on an operand stack and passes the other tokens outside an
 * array to execute(), which takes its operands off that stack and changes the graphics state,
 * extends the path or paints. Path points go through the current matrix when they are added, so
 * stroke() and fill() receive painter coordinates. The stack, an open array and the state last
 * from one writeRaw call to the next. A refused token sets failed_, which nothing here clears, and
 * later text is then ignored.
 */
#include "platform/ps_painter_context.h"

#include <QPainter>
#include <QPen>

#include <cmath>
#include <numbers>

namespace moldra {

namespace {

// PostScript's white space, which counts the null character too.
bool isSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

// These end the token before them without white space, so "10[" gives "10" and "[". Of those
// handed on as tokens, only the square brackets are understood; the others reach execute(), or an
// open array, and are refused.
bool isDelimiter(char c)
{
    return c == '[' || c == ']' || c == '{' || c == '}' || c == '(' || c == ')' || c == '<' || c == '>'
        || c == '/' || c == '%';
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
    if (!ok || !std::isfinite(value))
        return false;
    *out = value;
    return true;
}

double radians(double degrees)
{
    return degrees * std::numbers::pi / 180;
}

} // namespace

// Keeps a reference to the painter, which must therefore outlive the context.
PSPainterContext::PSPainterContext(QPainter& painter, const QTransform& deviceFromUser)
    : painter_(painter)
{
    state_.ctm = deviceFromUser;
}

void PSPainterContext::writeRaw(QByteArrayView text)
{
    // The writers end every chunk on a separator, so a chunk's end ends its
    // last token too.
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && !failed_) {
        const char c = text[i];
        if (isSpace(c)) {
            ++i;
            continue;
        }
        // Tested before the delimiters, since the percent sign is one of them and would otherwise
        // be handed on as a token.
        if (c == '%') {
            while (i < n && text[i] != '\n' && text[i] != '\r')
                ++i;
            continue;
        }
        if (isDelimiter(c)) {
            token(text.sliced(i, 1));
            ++i;
            continue;
        }
        const qsizetype start = i;
        while (i < n && !isSpace(text[i]) && !isDelimiter(text[i]))
            ++i;
        token(text.sliced(start, i - start));
    }
}

void PSPainterContext::fail(QByteArrayView token)
{
    failed_ = true;
    // A copy, because the view points into the text of the current writeRaw call while the token
    // is asked for later.
    failedToken_ = QByteArray(token.data(), token.size());
}

void PSPainterContext::token(QByteArrayView text)
{
    double value = 0;
    // Inside an array only numbers and the closing bracket are accepted: a name or a nested "["
    // fails. The numbers wait in building_ and reach the stack as a single operand.
    if (inArray_) {
        if (text == "]") {
            inArray_ = false;
            Operand array;
            array.isArray = true;
            array.array = std::move(building_);
            // A vector that has been moved from holds unspecified contents, so it is emptied
            // explicitly.
            building_.clear();
            stack_.push_back(std::move(array));
        } else if (parseNumber(text, &value)) {
            building_.push_back(value);
        } else {
            fail(text);
        }
        return;
    }
    if (text == "[") {
        inArray_ = true;
        building_.clear();
        return;
    }
    if (parseNumber(text, &value)) {
        stack_.push_back(Operand { false, value, {} });
        return;
    }
    if (!execute(text))
        fail(text);
}

// Takes the top `count` operands in the order they were written: after "10 20", out[0] is 10 and
// out[1] is 20. With too few operands, or an array among them, it returns false and leaves the
// stack as it was, though `out` may be partly filled.
bool PSPainterContext::numbers(int count, double* out)
{
    if (int(stack_.size()) < count)
        return false;
    const std::size_t first = stack_.size() - std::size_t(count);
    for (int i = 0; i < count; ++i) {
        const Operand& operand = stack_[first + std::size_t(i)];
        if (operand.isArray)
            return false;
        out[i] = operand.number;
    }
    stack_.resize(first);
    return true;
}

void PSPainterContext::moveTo(QPointF user)
{
    // The path holds mapped points, so a later translate, rotate or scale leaves what is already
    // drawn in place. The user-space point is kept beside it for rlineto and rmoveto.
    state_.path.moveTo(state_.ctm.map(user));
    state_.currentPoint = user;
    state_.hasCurrentPoint = true;
}

void PSPainterContext::lineTo(QPointF user)
{
    state_.path.lineTo(state_.ctm.map(user));
    state_.currentPoint = user;
}

void PSPainterContext::curveTo(QPointF c1, QPointF c2, QPointF end)
{
    // Mapping the control points is enough, as an affine map of a Bézier curve is the curve of its
    // mapped points.
    state_.path.cubicTo(state_.ctm.map(c1), state_.ctm.map(c2), state_.ctm.map(end));
    state_.currentPoint = end;
}

void PSPainterContext::arc(double cx, double cy, double r, double from, double to, bool clockwise)
{
    // As PostScript: the sweep always runs in its direction, a full turn at
    // most, and a current point is joined to the arc's start by a line.
    if (!clockwise) {
        while (to < from)
            to += 360;
    } else {
        while (to > from)
            to -= 360;
    }
    const double sweep = to - from;
    // Chords of at most 10 degrees: an arc from 350 to 10 becomes 350 to 370, a sweep of 20 and
    // two chords, while arcn from 0 to 90 runs to -270 in 27. At least one step keeps an empty
    // sweep from dividing by zero below.
    const int steps = std::max(1, int(std::ceil(std::fabs(sweep) / 10)));
    for (int i = 0; i <= steps; ++i) {
        const double a = radians(from + sweep * i / steps);
        // Points are computed in user space and mapped afterwards, so an uneven scale turns the
        // circle into an ellipse.
        const QPointF p(cx + r * std::cos(a), cy + r * std::sin(a));
        if (i == 0 && !state_.hasCurrentPoint)
            moveTo(p);
        else
            lineTo(p);
    }
}

void PSPainterContext::stroke(const QPainterPath& devicePath)
{
    QColor color = state_.color;
    // The constant alpha is multiplied in only here, because setting a new colour makes
    // state_.color opaque again.
    color.setAlphaF(float(color.alphaF() * state_.strokeAlpha));
    QPen pen(color);
    if (state_.lineWidth == 0) {
        // The thinnest line the device can show.
        pen.setCosmetic(true);
        pen.setWidthF(0);
    } else {
        // The path is already mapped, so the width must be scaled separately. The root of the
        // determinant gives one mean factor: under a scale of 2 by 8 it is 4, and a line of width
        // 1 is 4 wide in every direction.
        const double scale = std::sqrt(std::fabs(state_.ctm.determinant()));
        pen.setWidthF(state_.lineWidth * scale);
    }
    pen.setCapStyle(state_.cap);
    pen.setJoinStyle(state_.join);
    // PostScript's limit is the mitre's length over the line width; Qt's
    // counts from the join point, half of that.
    pen.setMiterLimit(state_.miterLimit / 2);
    if (!state_.dashes.isEmpty() && pen.widthF() > 0) {
        QList<qreal> pattern;
        for (qreal d : state_.dashes)
            pattern.push_back(d / pen.widthF());
        pen.setDashPattern(pattern);
        pen.setDashOffset(state_.dashOffset / pen.widthF());
    } else if (!state_.dashes.isEmpty()) {
        pen.setDashPattern(state_.dashes);
        pen.setDashOffset(state_.dashOffset);
    }
    painter_.strokePath(devicePath, pen);
}

void PSPainterContext::fill(const QPainterPath& devicePath, Qt::FillRule rule)
{
    // The fill rule belongs to the path, so it is set on a copy.
    QPainterPath path = devicePath;
    path.setFillRule(rule);
    QColor color = state_.color;
    color.setAlphaF(float(color.alphaF() * state_.fillAlpha));
    painter_.fillPath(path, color);
}

bool PSPainterContext::execute(QByteArrayView name)
{
    // Six is the largest count asked of numbers() below, by curveto.
    double a[6] = {};
    auto newPath = [&] {
        state_.path = QPainterPath();
        state_.hasCurrentPoint = false;
    };
    // Maps the corners rather than the rectangle, so it stays right under rotation. It builds a
    // path of its own, and rectstroke and rectfill leave the current path untouched.
    auto rectangle = [&](double x, double y, double w, double h) {
        QPainterPath path;
        path.addPolygon(state_.ctm.map(QPolygonF(QRectF(x, y, w, h))));
        path.closeSubpath();
        return path;
    };

    if (name == "neg") {
        if (!numbers(1, a))
            return false;
        Operand negated;
        negated.number = -a[0];
        stack_.push_back(negated);
    } else if (name == "gsave") {
        // The saved state includes the path, so "gsave fill grestore stroke" can fill and then
        // stroke the same path although fill clears it.
        saved_.push_back(state_);
    } else if (name == "grestore") {
        // With nothing saved, grestore does nothing and is no failure.
        if (!saved_.empty()) {
            state_ = std::move(saved_.back());
            saved_.pop_back();
        }
    } else if (name == "setgray") {
        if (!numbers(1, a))
            return false;
        state_.color.setRgbF(float(a[0]), float(a[0]), float(a[0]));
    } else if (name == "setrgbcolor") {
        if (!numbers(3, a))
            return false;
        state_.color.setRgbF(float(a[0]), float(a[1]), float(a[2]));
    } else if (name == "setcmykcolor") {
        if (!numbers(4, a))
            return false;
        state_.color = QColor::fromCmykF(float(a[0]), float(a[1]), float(a[2]), float(a[3])).toRgb();
    } else if (name == ".setfillconstantalpha" || name == ".setstrokeconstantalpha") {
        if (!numbers(1, a))
            return false;
        (name == ".setfillconstantalpha" ? state_.fillAlpha : state_.strokeAlpha) = std::clamp(a[0], 0.0, 1.0);
    } else if (name == "L" || name == "setlinewidth") {
        if (!numbers(1, a))
            return false;
        state_.lineWidth = std::fabs(a[0]);
    } else if (name == "setlinecap") {
        if (!numbers(1, a))
            return false;
        state_.cap = a[0] == 1 ? Qt::RoundCap : a[0] == 2 ? Qt::SquareCap : Qt::FlatCap;
    } else if (name == "setlinejoin") {
        if (!numbers(1, a))
            return false;
        state_.join = a[0] == 1 ? Qt::RoundJoin : a[0] == 2 ? Qt::BevelJoin : Qt::MiterJoin;
    } else if (name == "setmiterlimit") {
        if (!numbers(1, a))
            return false;
        state_.miterLimit = std::max(1.0, a[0]);
    } else if (name == "setflat") {
        // The flatness of curves: the painter's own is used.
        if (!numbers(1, a))
            return false;
    } else if (name == "SU") {
        // The procedure set's: join cap width flat miter SU sets them and
        // saves the state.
        if (!numbers(5, a))
            return false;
        state_.join = a[0] == 1 ? Qt::RoundJoin : a[0] == 2 ? Qt::BevelJoin : Qt::MiterJoin;
        state_.cap = a[1] == 1 ? Qt::RoundCap : a[1] == 2 ? Qt::SquareCap : Qt::FlatCap;
        state_.lineWidth = std::fabs(a[2]);
        state_.miterLimit = std::max(1.0, a[4]);
        saved_.push_back(state_);
    } else if (name == "setdash") {
        // The offset lies above the array, so taking it off first brings the array to the top.
        if (!numbers(1, a) || stack_.empty() || !stack_.back().isArray)
            return false;
        // An empty array leaves the list empty, which stroke() takes as a solid line.
        state_.dashes.clear();
        for (double d : stack_.back().array)
            state_.dashes.push_back(std::fabs(d));
        stack_.pop_back();
        state_.dashOffset = a[0];
    } else if (name == "N" || name == "newpath") {
        newPath();
    } else if (name == "m" || name == "moveto") {
        if (!numbers(2, a))
            return false;
        moveTo(QPointF(a[0], a[1]));
    } else if (name == "l" || name == "lineto" || name == "rlineto" || name == "rmoveto") {
        if (!numbers(2, a) || !state_.hasCurrentPoint)
            return false;
        const bool relative = name.front() == 'r';
        const QPointF p = relative ? state_.currentPoint + QPointF(a[0], a[1]) : QPointF(a[0], a[1]);
        if (name == "rmoveto")
            moveTo(p);
        else
            lineTo(p);
    } else if (name == "c" || name == "curveto") {
        if (!numbers(6, a) || !state_.hasCurrentPoint)
            return false;
        curveTo(QPointF(a[0], a[1]), QPointF(a[2], a[3]), QPointF(a[4], a[5]));
    } else if (name == "arc" || name == "arcn") {
        if (!numbers(5, a))
            return false;
        arc(a[0], a[1], a[2], a[3], a[4], name == "arcn");
    } else if (name == "C" || name == "closepath") {
        state_.path.closeSubpath();
    } else if (name == "s" || name == "stroke") {
        stroke(state_.path);
        newPath();
    } else if (name == "f" || name == "fill" || name == "eofill") {
        fill(state_.path, name == "eofill" ? Qt::OddEvenFill : Qt::WindingFill);
        newPath();
    } else if (name == "rectstroke" || name == "rectfill") {
        if (!numbers(4, a))
            return false;
        const QPainterPath path = rectangle(a[0], a[1], a[2], a[3]);
        if (name == "rectstroke")
            stroke(path);
        else
            fill(path, Qt::WindingFill);
    } else if (name == "T" || name == "translate") {
        if (!numbers(2, a))
            return false;
        // The new transform goes on the left, so it acts on user points before the older ones:
        // after "100 0 translate 2 2 scale", the point (1, 0) is first doubled and then moved, to
        // (102, 0).
        state_.ctm = QTransform::fromTranslate(a[0], a[1]) * state_.ctm;
    } else if (name == "R" || name == "rotate") {
        if (!numbers(1, a))
            return false;
        state_.ctm = QTransform().rotate(a[0]) * state_.ctm;
    } else if (name == "S" || name == "scale") {
        if (!numbers(2, a))
            return false;
        state_.ctm = QTransform::fromScale(a[0], a[1]) * state_.ctm;
    } else if (name == "concat") {
        if (stack_.empty() || !stack_.back().isArray || stack_.back().array.size() != 6)
            return false;
        // Copied before the pop destroys the operand. The six numbers are in the order QTransform
        // takes them: [2 0 0 3 10 20] sends (1, 1) to (12, 23) before the older matrix applies.
        const std::vector<double> m = stack_.back().array;
        stack_.pop_back();
        state_.ctm = QTransform(m[0], m[1], m[2], m[3], m[4], m[5]) * state_.ctm;
    } else {
        return false;
    }
    return true;
}

} // namespace moldra
