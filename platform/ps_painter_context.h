// A screen context that paints what it is given at once with a QPainter,
// without the PostScript server.
//
// Only the small vocabulary of marks drawn over the page is understood:
// numbers, number arrays, negation, the graphics state (gsave, grestore,
// colours and constant alpha, line width, cap, join, mitre limit and dash;
// flatness is taken and ignored), path construction and painting (moveto,
// lineto, curveto, arc, closepath, stroke, fill, rectstroke, rectfill) and
// the coordinate system (translate, rotate, scale, concat), together with
// the one-letter aliases of the procedure set for these and its SU (join cap
// width flat miter, then gsave). Marks that need more than that belong in
// the page's render. The first token it does not understand stops all
// further painting; failed() then tells, and failedToken() names the token,
// so a mark is never painted half-understood.
#pragma once

#include "platform/ps_context.h"

#include <QColor>
#include <QPainterPath>
#include <QTransform>

#include <vector>

class QPainter;

namespace moldra {

class PSPainterContext : public PSContext {
public:
    // `deviceFromUser` maps PostScript user space, as it stands when the
    // context starts, onto the painter's coordinates.
    PSPainterContext(QPainter& painter, const QTransform& deviceFromUser);

    void writeRaw(QByteArrayView text) override;
    bool isDrawingToScreen() const override { return true; }

    bool failed() const { return failed_; }
    const QByteArray& failedToken() const { return failedToken_; }

private:
    struct State {
        QTransform ctm;
        QColor color { Qt::black };
        double fillAlpha = 1;
        double strokeAlpha = 1;
        double lineWidth = 1;
        Qt::PenCapStyle cap = Qt::FlatCap;
        Qt::PenJoinStyle join = Qt::MiterJoin;
        double miterLimit = 10;
        QList<qreal> dashes;
        double dashOffset = 0;
        QPainterPath path; // device coordinates
        bool hasCurrentPoint = false;
        QPointF currentPoint; // user coordinates
    };

    struct Operand {
        bool isArray = false;
        double number = 0;
        std::vector<double> array;
    };

    void token(QByteArrayView text);
    bool execute(QByteArrayView name);
    bool numbers(int count, double* out);
    void fail(QByteArrayView token);

    void moveTo(QPointF user);
    void lineTo(QPointF user);
    void curveTo(QPointF c1, QPointF c2, QPointF end);
    void arc(double cx, double cy, double r, double from, double to, bool clockwise);
    void stroke(const QPainterPath& devicePath);
    void fill(const QPainterPath& devicePath, Qt::FillRule rule);

    QPainter& painter_;
    State state_;
    std::vector<State> saved_;
    std::vector<Operand> stack_;
    std::vector<double> building_; // the numbers of an open array
    bool inArray_ = false;
    bool failed_ = false;
    QByteArray failedToken_;
};

} // namespace moldra
