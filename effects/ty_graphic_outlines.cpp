// TYGraphic: the text turned into glyph outlines (Make Outlines).
//
// Each character's outline is asked of the PostScript server in the font
// the text is drawn with (PSQueryBezPathInfoAboutString, whose reader bounds
// every count by the values the answer holds). Each subpath becomes a closed
// MPolyBez: six floats a segment (in-handle, anchor, out-handle), lineto
// and curveto as the outline has them.

#include "effects/ty_graphic.h"

#include "effects/mpoly_bez.h"

#include "graphics/drawing_support.h"
#include "graphics/ps_wraps.h"

#include "platform/logging.h"

namespace moldra {

using namespace drawing_detail;

namespace {

constexpr int kFloats = MBezier::kFloats;

void setAt(std::vector<float>& points, int segment, int offset, QPointF p)
{
    points[std::size_t(kFloats * segment + offset)] = float(p.x());
    points[std::size_t(kFloats * segment + offset + 1)] = float(p.y());
}

QPointF at(const std::vector<float>& points, int segment, int offset)
{
    return QPointF(points[std::size_t(kFloats * segment + offset)], points[std::size_t(kFloats * segment + offset + 1)]);
}

// One subpath of a glyph as a closed poly-spline whose origin is the pen;
// none for a subpath of fewer than two points.
std::shared_ptr<MPolyBez> shapeOf(const std::vector<PSBezPathElement>& subpath, Point pen)
{
    const int n = int(subpath.size());
    if (n < 2)
        return nullptr;
    std::vector<float> points(std::size_t(kFloats * n), 0.0f);
    std::vector<std::uint8_t> ops(std::size_t(n), MPoly::LineToOp);
    enum { In = 0, Anchor = 2, Out = 4 };
    for (int i = 0; i < n; ++i) {
        const PSBezPathElement& e = subpath[std::size_t(i)];
        if (e.tag == PSTagCurveTo) {
            ops[std::size_t(i)] = MPoly::CurveToOp;
            setAt(points, i, Anchor, e.points[2]);
            setAt(points, i, In, e.points[1]);
            if (i > 0)
                setAt(points, i - 1, Out, e.points[0]);
            continue;
        }
        ops[std::size_t(i)] = e.tag == PSTagMoveTo ? MPoly::MoveToOp : MPoly::LineToOp;
        setAt(points, i, Anchor, e.points[0]);
        setAt(points, i, In, e.points[0]);
        setAt(points, i, Out, e.points[0]);
        if (i > 0 && e.tag == PSTagLineTo)
            setAt(points, i - 1, Out, e.points[0]);
    }
    // The open ends' handles mirror their other handle through the anchor.
    setAt(points, n - 1, Out, 2 * at(points, n - 1, Anchor) - at(points, n - 1, In));
    setAt(points, 0, In, 2 * at(points, 0, Anchor) - at(points, 0, Out));
    auto shape = std::make_shared<MPolyBez>();
    if (!shape->initWithPointsOpsLengthOrigin(std::move(points), std::move(ops), n - 1, pen.x, pen.y))
        return nullptr;
    return shape;
}

} // namespace

QByteArray TYGraphic::fontSetupPS() const
{
    if (!font_.isValid())
        return {};
    return glyphPlan().selection(float(font_.pointSize())).text();
}

std::vector<std::vector<std::shared_ptr<Graphic>>> TYGraphic::outlinesOfCharacters(PSServerPool& pool) const
{
    std::vector<std::vector<std::shared_ptr<Graphic>>> outlines;
    if (isEmpty() || !font_.isValid())
        return outlines;
    const QByteArray setup = fontSetupPS();
    // The pen starts where the straight text is drawn: its left end on
    // the baseline, about the bounds' centre through the scales.
    float width = 0, yOff = 0;
    getXYAboveBelowYOff(&width, nullptr, nullptr, nullptr, &yOff);
    const Point offset = textOffset();
    const float sx = usableScale(xscale_), sy = usableScale(yscale_);
    Point pen(bounds_.midX() + offset.x - width / 2 * sx, bounds_.midY() + offset.y + yOff * sy);
    for (const Character& c : characters()) {
        pen.x += kernForWhere(c.index) * sx;
        std::vector<std::shared_ptr<Graphic>> shapes;
        const PSBezPathInfo info = PSQueryBezPathInfoAboutString(pool, setup, c.bytes);
        QPointF advance(c.width, 0);
        if (info.ok) {
            advance = info.currentPoint;
            for (const auto& subpath : info.subpaths)
                if (auto shape = shapeOf(subpath, pen))
                    shapes.push_back(std::move(shape));
        } else {
            qCWarning(lcGraphics).noquote() << "No outline for" << c.text << "of" << font_.fontName();
        }
        outlines.push_back(std::move(shapes));
        pen.x += float(advance.x()) * sx;
        pen.y += float(advance.y());
    }
    return outlines;
}

} // namespace moldra
