// Draws the images of the built-in tool cells, resources/images/tools/<name>.png,
// each named after the graphic class its cell creates ("pointer" for the
// selection tool). Run by scripts/make_tool_images.sh; the images are kept
// in the repository, so this only runs when they are redrawn.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>

namespace {

// Width and height of every image in pixels. Apart from drawText, the drawings below have their
// coordinates written out for 24, so a new value here would not scale them.
constexpr int side = 24;

// The outline starts at the tip, (7, 3), and goes down the left side and round the tail; y grows
// downwards. Only the fill is set, the pen being the one main prepared.
void drawPointer(QPainter& p)
{
    QPainterPath arrow;
    arrow.moveTo(7, 3);
    arrow.lineTo(7, 19);
    arrow.lineTo(11, 15);
    arrow.lineTo(14, 21);
    arrow.lineTo(16.5, 20);
    arrow.lineTo(13.5, 14);
    arrow.lineTo(19, 14);
    arrow.closeSubpath();
    p.setBrush(Qt::black);
    p.drawPath(arrow);
}

void drawText(QPainter& p, const QString& text, bool italic)
{
    QFont font(QStringLiteral("serif"));
    // A size in pixels, not points, so the letter fills the same part of the image whatever the
    // screen's resolution.
    font.setPixelSize(15);
    font.setBold(true);
    font.setItalic(italic);
    p.setFont(font);
    p.drawText(QRectF(0, 0, side, side), Qt::AlignCenter, text);
}

// Maps a file name, without its ending, to the function that draws it. The map is built on the
// first call and lives until the program ends, so the reference stays valid. A function may change
// pen and brush freely, as each image has a painter of its own.
const std::map<QString, std::function<void(QPainter&)>>& drawings()
{
    static const std::map<QString, std::function<void(QPainter&)>> all {
        { QStringLiteral("pointer"), drawPointer },
        { QStringLiteral("MRectangle"), [](QPainter& p) { p.drawRect(QRectF(4.5, 6.5, 15, 11)); } },
        { QStringLiteral("MRoundBox"), [](QPainter& p) { p.drawRoundedRect(QRectF(4.5, 6.5, 15, 11), 4, 4); } },
        { QStringLiteral("MCircle"), [](QPainter& p) { p.drawEllipse(QRectF(4.5, 5.5, 15, 13)); } },
        { QStringLiteral("MLine"),
            [](QPainter& p) {
                // The shaft stops at (18, 6), inside the head, whose tip is at (20, 4); drawn to
                // the tip, its blunt end would show beyond the point.
                p.drawLine(QPointF(4, 20), QPointF(18, 6));
                QPainterPath head;
                head.moveTo(20, 4);
                head.lineTo(13, 7);
                head.lineTo(17, 11);
                head.closeSubpath();
                p.setBrush(Qt::black);
                p.drawPath(head);
            } },
        { QStringLiteral("StraightLine"), [](QPainter& p) { p.drawLine(QPointF(4, 12.5), QPointF(20, 12.5)); } },
        { QStringLiteral("MCurve"),
            [](QPainter& p) {
                QPainterPath curve;
                curve.moveTo(4, 20);
                // The control point in the upper left corner bows the curve that way: its middle
                // is at (8, 8), where a straight line would pass (12, 12).
                curve.quadTo(4, 4, 20, 4);
                p.drawPath(curve);
            } },
        { QStringLiteral("CurveUp"),
            [](QPainter& p) {
                QPainterPath curve;
                curve.moveTo(4, 20);
                // The same ends as MCurve with the control point in the opposite corner, so the
                // middle is at (16, 16).
                curve.quadTo(20, 20, 20, 4);
                p.drawPath(curve);
            } },
        { QStringLiteral("Scribble"),
            [](QPainter& p) {
                QPainterPath scribble;
                scribble.moveTo(3, 15);
                scribble.cubicTo(6, 3, 9, 3, 10, 12);
                // The controls (9, 3) and (11, 21) lie opposite each other about the joint (10,
                // 12), which keeps the line smooth there.
                scribble.cubicTo(11, 21, 15, 21, 16, 12);
                scribble.cubicTo(17, 6, 20, 7, 21, 10);
                p.drawPath(scribble);
            } },
        { QStringLiteral("Polygon"),
            [](QPainter& p) {
                const QPointF points[] { { 4, 18 }, { 7, 5 }, { 14, 10 }, { 20, 4 }, { 19, 19 } };
                // The count must match the number of points above.
                p.drawPolygon(points, 5);
            } },
        { QStringLiteral("MPolyLine"),
            [](QPainter& p) {
                p.setPen(QPen(Qt::black, 2));
                p.drawPolyline(QPolygonF({ { 3, 19 }, { 8, 6 }, { 14, 16 }, { 21, 5 } }));
            } },
        { QStringLiteral("MScribble"),
            [](QPainter& p) {
                QPainterPath scribble;
                scribble.moveTo(3, 17);
                scribble.cubicTo(5, 4, 10, 4, 11, 12);
                scribble.cubicTo(12, 20, 17, 20, 18, 11);
                scribble.cubicTo(19, 5, 21, 6, 21, 8);
                // Round ends instead of the pen's default square ones, to suit a freehand stroke.
                p.setPen(QPen(Qt::black, 2.5, Qt::SolidLine, Qt::RoundCap));
                p.drawPath(scribble);
            } },
        { QStringLiteral("PaintBrush"),
            [](QPainter& p) {
                // A stroke that swells and thins.
                QPainterPath stroke;
                // Not a line but a closed shape: two curves run along the upper edge to (21, 4)
                // and two come back along the lower edge. The distance between them makes the
                // changing width.
                stroke.moveTo(3, 19);
                stroke.cubicTo(6, 8, 10, 5, 13, 9);
                stroke.cubicTo(15, 12, 18, 8, 21, 4);
                stroke.cubicTo(19, 11, 15, 16, 12, 13);
                stroke.cubicTo(9, 10, 6, 14, 3, 19);
                // Thinner than main's pen, so that the outline doesn't thicken the pointed ends.
                p.setPen(QPen(Qt::black, 1));
                p.setBrush(Qt::black);
                p.drawPath(stroke);
            } },
        { QStringLiteral("MBezier"),
            [](QPainter& p) {
                QPainterPath curve;
                curve.moveTo(3, 19);
                curve.cubicTo(5, 4, 19, 4, 21, 19);
                p.setPen(QPen(Qt::black, 2));
                p.drawPath(curve);
                p.setPen(QPen(Qt::black, 1));
                // The handles run from the curve's ends to its control points, (5, 4) and (19, 4),
                // and the 3-pixel squares are centred on those points. Moving a control point
                // means changing all three.
                p.drawLine(QPointF(3, 19), QPointF(5, 4));
                p.drawLine(QPointF(21, 19), QPointF(19, 4));
                p.drawRect(QRectF(3.5, 2.5, 3, 3));
                p.drawRect(QRectF(17.5, 2.5, 3, 3));
            } },
        { QStringLiteral("MPolyBez"),
            [](QPainter& p) {
                QPainterPath path;
                path.moveTo(3, 20);
                path.lineTo(8, 5);
                path.cubicTo(14, 1, 23, 9, 20, 20);
                path.closeSubpath();
                p.setPen(QPen(Qt::black, 2));
                p.drawPath(path);
            } },
        { QStringLiteral("Arc"),
            [](QPainter& p) {
                QPainterPath pie;
                pie.moveTo(12, 12);
                // Angles are in degrees, counterclockwise from the right. From 40 over 280 the arc
                // ends at 320, which leaves a wedge of 80 degrees open to the right; starting at
                // the centre and closing the path draws its two straight sides.
                pie.arcTo(QRectF(3, 3, 18, 18), 40, 280);
                pie.closeSubpath();
                p.setPen(QPen(Qt::black, 1.5));
                p.setBrush(QColor(190, 190, 190));
                p.drawPath(pie);
            } },
        { QStringLiteral("Star"),
            [](QPainter& p) {
                QPolygonF star;
                for (int i = 0; i < 5; ++i) {
                    // Steps of 144 degrees go to every second corner of a pentagon, which gives
                    // the star's crossing lines. The first angle, 90, puts a point at the top,
                    // (12, 3.5); the sine is subtracted because y grows downwards.
                    const double a = (90 + i * 144) * 3.14159265358979 / 180;
                    star << QPointF(12 + 9.5 * std::cos(a), 13 - 9.5 * std::sin(a));
                }
                p.setPen(QPen(Qt::black, 1.5));
                p.drawPolygon(star);
            } },
        { QStringLiteral("BoxGraphic"),
            [](QPainter& p) {
                p.setPen(QPen(Qt::white, 2));
                p.drawPolyline(QPolygonF({ { 4, 18 }, { 4, 6 }, { 20, 6 } }));
                // Drawn after the white edges, so black covers the two corners they share. Light
                // above and dark below make the box look raised.
                p.setPen(QPen(Qt::black, 2));
                p.drawPolyline(QPolygonF({ { 4, 18 }, { 20, 18 }, { 20, 6 } }));
                // The edges are 2 wide and centred on their lines, so they reach inwards by 1; the
                // fill starts there, at (5, 7).
                p.fillRect(QRectF(5, 7, 14, 10), QColor(170, 170, 170));
            } },
        { QStringLiteral("TextGraphic"), [](QPainter& p) { drawText(p, QStringLiteral("A"), false); } },
        { QStringLiteral("TYGraphic"), [](QPainter& p) { drawText(p, QStringLiteral("S"), true); } },
    };
    return all;
}

} // namespace

// Returns 2 for a wrong call and 1 when an image can't be written. The first failure ends the
// loop, and images written before it stay.
int main(int argc, char** argv)
{
    // Needed before any drawing with fonts, which the two letter images do.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    for (const auto& [name, draw] : drawings()) {
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, so it must be cleared before it is painted on.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // The starting state the drawings count on: those that set no pen or brush get a black
        // line of 1.5 and no fill.
        painter.setPen(QPen(Qt::black, 1.5));
        painter.setBrush(Qt::NoBrush);
        draw(painter);
        // Ends the painting before the image is saved, while the painter object itself still
        // exists.
        painter.end();
        const QString path = folder.filePath(name + QStringLiteral(".png"));
        if (!image.save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
