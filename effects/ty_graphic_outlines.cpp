// TYGraphic: the text turned into glyph outlines (Make Outlines).
//
// Each character's outline is asked of the PostScript server in the font
// the text is drawn with (PSQueryBezPathInfoAboutString, whose reader bounds
// every count by the values the answer holds) and carried to where the
// page shows that glyph, in every layout (glyphPlaces). Each subpath
// becomes a closed MPolyBez: six floats a segment (in-handle, anchor,
// out-handle), lineto and curveto as the outline has them.

#include "effects/ty_graphic.h"

#include "effects/mpoly_bez.h"

#include "graphics/drawing_support.h"
#include "graphics/ps_wraps.h"

#include "platform/logging.h"

#include <QHash>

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

// One subpath of a glyph as a closed poly-spline, its points carried onto
// the page by `toPage`, its origin where the glyph's pen stands; none for a
// subpath of fewer than two points.
std::shared_ptr<MPolyBez> shapeOf(const std::vector<PSBezPathElement>& subpath, const QTransform& toPage)
{
    const int n = int(subpath.size());
    if (n < 2)
        return nullptr;
    const QPointF pen = toPage.map(QPointF(0, 0));
    auto place = [&](QPointF p) { return toPage.map(p) - pen; };
    std::vector<float> points(std::size_t(kFloats * n), 0.0f);
    std::vector<std::uint8_t> ops(std::size_t(n), MPoly::LineToOp);
    enum { In = 0, Anchor = 2, Out = 4 };
    for (int i = 0; i < n; ++i) {
        const PSBezPathElement& e = subpath[std::size_t(i)];
        if (e.tag == PSTagCurveTo) {
            ops[std::size_t(i)] = MPoly::CurveToOp;
            setAt(points, i, Anchor, place(e.points[2]));
            setAt(points, i, In, place(e.points[1]));
            if (i > 0)
                setAt(points, i - 1, Out, place(e.points[0]));
            continue;
        }
        const QPointF end = place(e.points[0]);
        ops[std::size_t(i)] = e.tag == PSTagMoveTo ? MPoly::MoveToOp : MPoly::LineToOp;
        setAt(points, i, Anchor, end);
        setAt(points, i, In, end);
        setAt(points, i, Out, end);
        if (i > 0 && e.tag == PSTagLineTo)
            setAt(points, i - 1, Out, end);
    }
    // The open ends' handles mirror their other handle through the anchor.
    setAt(points, n - 1, Out, 2 * at(points, n - 1, Anchor) - at(points, n - 1, In));
    setAt(points, 0, In, 2 * at(points, 0, Anchor) - at(points, 0, Out));
    auto shape = std::make_shared<MPolyBez>();
    if (!shape->initWithPointsOpsLengthOrigin(std::move(points), std::move(ops), n - 1, float(pen.x()), float(pen.y())))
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
    const std::vector<GlyphPlace> places = glyphPlaces();
    if (places.empty())
        return outlines;
    const QByteArray setup = fontSetupPS();
    // Each character's outline is asked once, however many petals show it.
    QHash<QByteArray, PSBezPathInfo> asked;
    for (const GlyphPlace& place : places) {
        const QByteArray& bytes = place.character.bytes;
        auto found = asked.constFind(bytes);
        if (found == asked.constEnd())
            found = asked.insert(bytes, PSQueryBezPathInfoAboutString(pool, setup, bytes));
        std::vector<std::shared_ptr<Graphic>> shapes;
        if (found->ok) {
            for (const auto& subpath : found->subpaths)
                if (auto shape = shapeOf(subpath, place.toPage))
                    shapes.push_back(std::move(shape));
        } else {
            qCWarning(lcGraphics).noquote() << "No outline for" << place.character.text << "of" << font_.fontName();
        }
        outlines.push_back(std::move(shapes));
    }
    return outlines;
}

} // namespace moldra
