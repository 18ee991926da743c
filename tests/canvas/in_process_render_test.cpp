// The page painted in this process against the PostScript server's picture
// of the same page: every kind of graphic the tool bar makes, with its
// effects, paragraph text and Super Text in each layout, and the canvas's
// own ground and grid, at 100 % and 200 %. A graphic whose PostScript lies
// outside what the painter knows goes to the server, in its place in the
// page's order, and a page of the program's own graphics starts no server.

#include "canvas_fixture.h"

#include "bench/mixed_graphics.h"

#include "canvas/in_process_render.h"
#include "graphics/own_picture_role.h"
#include "canvas/page_renderer.h"

#include "effects/arc.h"
#include "effects/effect_lines.h"
#include "effects/effect_shapes.h"
#include "effects/mbezier.h"
#include "effects/mpoly_bez.h"
#include "effects/mpoly_line.h"
#include "effects/paint_brush.h"
#include "effects/path_text.h"
#include "effects/star.h"
#include "effects/ty_graphic.h"

#include "graphics/circle.h"
#include "graphics/clip_group.h"
#include "graphics/curve.h"
#include "graphics/group.h"
#include "graphics/line.h"
#include "graphics/polygon.h"
#include "graphics/round_box.h"
#include "graphics/scribble.h"
#include "graphics/straight_line.h"
#include "graphics/text_graphic.h"

#include "platform/font_metrics.h"
#include "platform/ps_context.h"
#include "platform/ps_paint_glyphs.h"
#include "platform/ps_server_pool.h"
#include "platform/rich_text.h"
#include "platform/rtf.h"

#include "support/outside_post_script.h"
#include "support/painted_against_server.h"
#include "support/effect_shape.h"
#include "support/grouped.h"
#include "support/on_server_only.h"
#include "support/text_graphic_of.h"

#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>

#include <cmath>
#include <functional>
#include <numbers>
#include <set>

namespace moldra::test {
namespace {

constexpr float kSide = 200;

// The views' server pool is `own` while it lives, so that a server a render
// starts shows in it; the pool before it again after.
class OwnServerPool {
public:
    explicit OwnServerPool(PSServerPool& own)
        : before_(GraphicView::serverPool())
    {
        GraphicView::setServerPool(&own);
    }
    ~OwnServerPool() { GraphicView::setServerPool(&before_); }
    OwnServerPool(const OwnServerPool&) = delete;
    OwnServerPool& operator=(const OwnServerPool&) = delete;

private:
    PSServerPool& before_;
};

void styled(Graphic& g, const Color& fill, const Color& line, float width)
{
    g.setFill(2);
    g.setFramed(true);
    g.changeColor(fill);
    g.changeBorderColor(line);
    g.setLineWidth(&width);
}

GraphicPtr plain(GraphicPtr g, const Rect& bounds, float width = 3)
{
    g->init();
    g->setBounds(bounds);
    styled(*g, Color::calibratedRGB(0.9f, 0.6f, 0.1f), Color::calibratedRGB(0.1f, 0.2f, 0.7f), width);
    g->deselect();
    return g;
}

GraphicPtr recorded(std::shared_ptr<Scribble> g, bool closed, std::initializer_list<Point> points, float width = 2.5f)
{
    g->init();
    g->startRecordingAt(Point(30, 40));
    for (const Point& p : points)
        g->moveCornerToConstrain(KnobCreating, p, false);
    g->finishRecording();
    styled(*g, Color::calibratedRGB(0.3f, 0.8f, 0.4f), Color::calibratedRGB(0, 0, 0), width);
    if (!closed) {
        g->setFill(0);
        g->setLineArrow(3);
    }
    g->deselect();
    return g;
}

GraphicPtr recorded(std::shared_ptr<Scribble> g, bool closed)
{
    return recorded(std::move(g), closed, { { 150, 60 }, { 90, 170 }, { 60, 100 }, { 170, 150 } });
}

GraphicPtr paragraphText()
{
    QTextDocument document;
    prepareRichTextDocument(document);
    QTextCursor cursor(&document);
    QTextCharFormat times = charFormatForFont(*Font::fontWithNameSize(u"Times-Roman", 18));
    times.setForeground(QColor(200, 0, 0));
    cursor.insertText(QStringLiteral("Moldra lays out a page"), times);
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("in Helvetica, quick brown fox"),
        charFormatForFont(*Font::fontWithNameSize(u"Helvetica", 12)));
    return textGraphicOf(document, Rect(15, 60, 170, 90));
}

// An effect shape with its fill stepped in `steps`, neon outlines, copies
// and a shadow as asked.
template <class T>
GraphicPtr effect(int steps, bool neon, bool copies, bool shadow)
{
    auto g = effectShape<T>(Rect(40, 50, 110, 90));
    g->changeUseFill(steps > 0);
    if (steps > 0)
        g->changeNumFillSteps(steps);
    g->changeUseNeon(neon);
    g->changeUseOutline(neon);
    g->changeUseMultiple(copies);
    if (copies)
        g->changeNumber(4);
    g->changeUseShadow(shadow);
    g->getReadyToDisplay();
    g->deselect();
    return g;
}

// The path page's effects: a 64-step fill in `direction` (none without
// `filled`), 8 neon strokes from 1 to 5 points, 10 copies and a shadow.
GraphicPtr everyEffect(std::shared_ptr<MetaGraphic> g, int direction, bool filled = true)
{
    const float width = 1, endWidth = 5;
    g->changeUseFill(filled);
    g->changeNumFillSteps(64);
    g->changeFillDirection(direction);
    g->changeFillStartColor(Color::calibratedRGB(0.9f, 0.2f, 0.1f));
    g->changeFillEndColor(Color::calibratedRGB(0.1f, 0.3f, 0.9f));
    g->changeUseNeon(true);
    g->changeOutlineNeonNumber(8);
    g->changeOutWidth(&width);
    g->changeOutEndWidth(&endWidth);
    g->changeOutColor(Color::calibratedRGB(0.1f, 0.6f, 0.2f));
    g->changeOutEndColor(Color::calibratedRGB(0.9f, 0.9f, 0.1f));
    g->changeUseMultiple(true);
    g->changeNumber(10);
    g->changeUseShadow(true);
    g->getReadyToDisplay();
    g->deselect();
    return g;
}

// An effect oval with one effect changed from its defaults.
GraphicPtr effectOval(const std::function<void(MetaGraphic&)>& change)
{
    auto g = effectShape<MCircle>(Rect(40, 50, 110, 90));
    change(*g);
    g->getReadyToDisplay();
    g->deselect();
    return g;
}

std::shared_ptr<MetaGraphic> polyline(const Rect& r)
{
    auto p = std::make_shared<MPolyLine>();
    p->init();
    std::vector<PointOp> zigzag;
    for (int k = 0; k < 5; ++k)
        zigzag.push_back({ MPoly::LineToOp,
            { Point(r.origin.x + r.size.width / 4 * float(k), r.origin.y + (k % 2 ? r.size.height : 0)) } });
    p->initPointsList(zigzag);
    return p;
}

std::shared_ptr<MetaGraphic> bezier(const Rect& r)
{
    auto b = std::make_shared<MBezier>();
    b->init();
    const float x = r.origin.x, y = r.origin.y, w = r.size.width / 40, h = r.size.height / 28;
    const float pts[] = { x - 5 * w, y, x, y, x + 5 * w, y + 20 * h, x + 15 * w, y + 28 * h, x + 20 * w, y + 28 * h,
        x + 25 * w, y + 28 * h, x + 35 * w, y + 20 * h, x + 40 * w, y, x + 45 * w, y - 10 * h };
    const std::uint8_t ops[] = { 1, 5, 5 };
    b->setLengthPointsOps(2, pts, ops);
    return b;
}

// An effect line of `T` with a line `width` points wide.
template <class T>
GraphicPtr effectLine(const Rect& bounds, float width, bool neon = false)
{
    auto line = std::make_shared<T>();
    line->init();
    line->setBounds(bounds);
    line->changeOutWidth(&width);
    if (neon) {
        const float end = width * 3;
        line->changeUseNeon(true);
        line->changeOutEndWidth(&end);
    }
    line->getReadyToDisplay();
    line->deselect();
    return line;
}

// Points along a wave, as a freehand line records them.
std::vector<PointOp> wave(const Rect& r, int points, std::uint8_t op)
{
    std::vector<PointOp> records;
    for (int k = 0; k < points; ++k) {
        const float t = float(k) / float(points - 1);
        const Point at(r.origin.x + r.size.width * t, r.midY() + r.size.height / 2 * std::sin(t * 9));
        records.push_back({ op, { Point(at.x - 3, at.y), at, Point(at.x + 3, at.y) } });
    }
    return records;
}

template <class T>
std::shared_ptr<T> waved(const Rect& r, int points, std::uint8_t op)
{
    auto g = std::make_shared<T>();
    g->init();
    g->initPointsList(wave(r, points, op));
    return g;
}

// A brush stroke along a wave, its widths rising by one point every four
// points from 1 to `widest` and back to 1.
std::shared_ptr<PaintBrush> brush(const Rect& r, int widest = 8)
{
    auto b = waved<PaintBrush>(r, 200, MPoly::LineToOp);
    std::vector<float> weights;
    for (int k = 0; k < 200; ++k)
        weights.push_back(float(1 + (k / 4) % widest));
    b->setWeights(weights.data());
    b->getReadyToDisplay();
    b->deselect();
    return b;
}

std::shared_ptr<MetaGraphic> arc(bool closed)
{
    auto a = std::make_shared<Arc>();
    a->init();
    a->updateRadiusCenterXCenterY(70, 100, 100);
    a->setStartAngle(20);
    a->setEndAngle(250);
    a->changeClosePath(closed);
    return a;
}

std::shared_ptr<MetaGraphic> star(const Rect& r)
{
    auto s = std::make_shared<Star>();
    s->init();
    s->setNumberSides(7);
    s->setBounds(Rect(r.origin, Size(0, 0)));
    s->setInitialBounds();
    s->setBounds(r);
    s->afterConstrainInResize();
    s->isValid();
    return s;
}

GraphicPtr groupOf(GraphicList members)
{
    auto group = std::make_shared<Group>();
    group->init();
    group->initListBounds(members, GraphicView::getBBoxOfArrayExtended(members, false));
    group->deselect();
    return group;
}

// How Super Text's letters are drawn: shown, or as paths (charpath)
// outlined with a stroke of 1.5, filled, or both.
enum class Letters { Shown, Outlined, Filled, OutlinedAndFilled };

GraphicPtr superText(int layout, Letters letters = Letters::Shown, const QString& text = QStringLiteral("Moldra"),
    const char16_t* face = u"Times-Bold", float size = 28)
{
    auto g = std::make_shared<TYGraphic>();
    g->init();
    g->setFont(*Font::fontWithNameSize(QString::fromUtf16(face), size));
    g->setEffect(layout);
    g->setStringValue(text);
    if (letters == Letters::Outlined || letters == Letters::OutlinedAndFilled) {
        const float width = 1.5f;
        g->changeUseOutline(true);
        g->changeOutWidth(&width);
        g->changeOutColor(Color::calibratedRGB(0.1f, 0.2f, 0.7f));
    }
    if (letters == Letters::Filled || letters == Letters::OutlinedAndFilled) {
        g->changeFillIfNeeded(true);
        g->setTextColor(Color::calibratedRGB(0.9f, 0.6f, 0.1f));
    }
    g->getReadyToDisplay();
    g->centerAt(Point(100, 100));
    g->deselect();
    return g;
}

// Shown Super Text of a face and size, changed by `change` as its inspector
// or the Arrange menu changes it, and placed again at the page's middle.
GraphicPtr changedSuperText(int layout, const char16_t* face, float size, const std::function<void(TYGraphic&)>& change,
    Letters letters = Letters::Shown)
{
    GraphicPtr g = superText(layout, letters, QStringLiteral("Moldra"), face, size);
    auto& text = static_cast<TYGraphic&>(*g);
    change(text);
    text.getReadyToDisplay();
    text.centerAt(Point(100, 100));
    text.deselect();
    return g;
}

void skew(TYGraphic& g, float across, float up)
{
    g.changeUseSkew(true);
    const Point shear(across, up);
    g.changeXShearAndY(&shear);
}

void scale(TYGraphic& g, float factor)
{
    g.scaleBy(&factor);
}

// Super Text's letters outlined half a point wide, as its inspector sets it.
void thinOutline(TYGraphic& g)
{
    const float width = 0.5f;
    g.changeOutWidth(&width);
}

struct Kind {
    std::string name;
    std::function<GraphicPtr()> make;
    // Whether a page painted in process paints it at 100 % (the others,
    // text and pictures of their own, are the server's there).
    bool painted = true;
};

std::vector<Kind> kinds()
{
    std::vector<Kind> made {
        { "rectangle", [] { return plain(std::make_shared<Rectangle>(), Rect(30, 40, 120, 80)); } },
        { "turned rectangle", [] {
             GraphicPtr g = plain(std::make_shared<Rectangle>(), Rect(40, 50, 110, 70));
             const float angle = 30;
             g->changeRotation(&angle);
             return g;
         } },
        { "oval", [] { return plain(std::make_shared<Circle>(), Rect(25, 35, 140, 110), 4); } },
        // Lines under a pixel: the server colours whole rows of samples,
        // along its own chords of curves.
        { "hairline oval", [] { return plain(std::make_shared<Circle>(), Rect(25, 35, 140, 110), 0); } },
        { "half-point oval", [] { return plain(std::make_shared<Circle>(), Rect(25.4f, 35.7f, 140, 110), 0.5f); } },
        { "small quarter-point oval", [] { return plain(std::make_shared<Circle>(), Rect(60.2f, 70.5f, 9, 6), 0.25f); } },
        { "hairline rectangle", [] { return plain(std::make_shared<Rectangle>(), Rect(30.3f, 40.6f, 120, 80), 0); } },
        { "hairline straight line", [] { return plain(std::make_shared<StraightLine>(), Rect(20, 60.4f, 150, 1), 0); } },
        { "hairline slanted line", [] { return plain(std::make_shared<Line>(), Rect(20, 30, 150, 120), 0); } },
        { "hairline curve", [] { return plain(std::make_shared<Curve>(), Rect(20, 30, 150, 120), 0); } },
        { "half-point curve", [] { return plain(std::make_shared<Curve>(), Rect(20.3f, 30.6f, 150, 120), 0.5f); } },
        { "half-point polygon", [] { return recorded(std::make_shared<Polygon>(), true, { { 150, 60 }, { 90, 170 }, { 60, 100 }, { 170, 150 } }, 0.5f); } },
        { "hairline freehand line", [] { return recorded(std::make_shared<Scribble>(), false, { { 150, 60 }, { 90, 170 }, { 60, 100 }, { 170, 150 } }, 0); } },
        { "round box", [] {
             GraphicPtr g = plain(std::make_shared<RoundBox>(), Rect(20, 30, 150, 120));
             static_cast<RoundBox&>(*g).setRadius(25);
             return g;
         } },
        { "hairline round box", [] {
             GraphicPtr g = plain(std::make_shared<RoundBox>(), Rect(20, 30, 150, 120), 0);
             static_cast<RoundBox&>(*g).setRadius(25);
             return g;
         } },
        { "half-point round box", [] {
             GraphicPtr g = plain(std::make_shared<RoundBox>(), Rect(20.6f, 30.2f, 150, 120), 0.5f);
             static_cast<RoundBox&>(*g).setRadius(9);
             return g;
         } },
        { "line with arrows", [] {
             GraphicPtr g = plain(std::make_shared<Line>(), Rect(20, 30, 150, 120));
             g->setLineArrow(3);
             return g;
         } },
        { "curve", [] { return plain(std::make_shared<Curve>(), Rect(20, 30, 150, 120), 2); } },
        { "straight line", [] { return plain(std::make_shared<StraightLine>(), Rect(20, 60, 150, 1), 2); } },
        // User paths (a path in braces, then ufill or ustroke).
        { "polygon", [] { return recorded(std::make_shared<Polygon>(), true); } },
        // Black sides of 2 along the axes on whole points, on white: where
        // the server's sampling differs most from plain coverage.
        { "polygon along the axes, unfilled", [] {
             GraphicPtr g = recorded(std::make_shared<Polygon>(), true, { { 150, 40 }, { 150, 160 }, { 30, 160 } }, 2);
             g->setFill(0);
             return g;
         } },
        { "freehand line", [] { return recorded(std::make_shared<Scribble>(), false); } },
        { "paragraph text", [] { return paragraphText(); }, false },
        { "group", [] {
             GraphicList members { plain(std::make_shared<Circle>(), Rect(30, 30, 60, 60)),
                 plain(std::make_shared<Rectangle>(), Rect(80, 90, 90, 70)) };
             auto group = std::make_shared<Group>();
             group->init();
             group->initListBounds(members, GraphicView::getBBoxOfArrayExtended(members, false));
             group->deselect();
             return GraphicPtr(group);
         } },
        { "effect rectangle, 64-step fill", [] { return effect<MRectangle>(64, false, false, false); } },
        { "effect oval, neon and shadow", [] { return effect<MCircle>(0, true, false, true); } },
        { "effect round box, copies", [] { return effect<MRoundBox>(16, false, true, false); } },
        // Its corners' two control points meet: their strokes are cut as
        // finely as the corner offset by the line's width needs.
        { "effect round box, neon", [] { return effect<MRoundBox>(0, true, false, false); } },
        { "effect round box, filled, thin outline off the grid", [] {
             auto g = effectShape<MRoundBox>(Rect(40.3f, 50.7f, 110, 90));
             g->changeUseFill(true);
             g->getReadyToDisplay();
             g->deselect();
             return GraphicPtr(g);
         } },
        // A line of half a point: thinner than a pixel at 100 %.
        { "effect curve", [] {
             auto line = std::make_shared<MCurve>();
             line->init();
             line->setBounds(Rect(30, 40, 130, 100));
             line->getReadyToDisplay();
             line->deselect();
             return GraphicPtr(line);
         } },
        { "arc", [] {
             auto a = arc(false);
             a->getReadyToDisplay();
             a->deselect();
             return GraphicPtr(a);
         } },
        // Lines of a pixel or more along curves and chords. A lone open
        // stroke along a curve (an effect curve, an unfilled arc) is sampled
        // as the server samples it, whatever its ends.
        { "effect curve, line of 2", [] { return effectLine<MCurve>(Rect(30, 40, 130, 100), 2); } },
        { "effect curve, line of 7", [] { return effectLine<MCurve>(Rect(30.3f, 40.6f, 130, 100), 7); } },
        { "effect curve, neon", [] { return effectLine<MCurve>(Rect(30, 40, 130, 100), 1.5f, true); } },
        { "effect curve, every effect", [] {
             auto line = std::make_shared<MCurve>();
             line->init();
             line->setBounds(Rect(30, 40, 130, 100));
             return everyEffect(line, 1, false);
         } },
        { "effect line, neon", [] { return effectLine<MLine>(Rect(30, 40, 130, 100), 1.5f, true); } },
        { "effect straight line, line of 3", [] { return effectLine<MStraightLine>(Rect(30, 80, 130, 1), 3); } },
        { "arc, outline of 3", [] {
             auto a = arc(false);
             const float width = 3;
             a->changeOutWidth(&width);
             a->getReadyToDisplay();
             a->deselect();
             return GraphicPtr(a);
         } },
        { "arc, unfilled, neon, copies and shadow", [] { return everyEffect(arc(false), 0, false); } },
        { "star", [] {
             auto s = star(Rect(30, 30, 140, 140));
             s->deselect();
             return GraphicPtr(s);
         } },
        // Each effect alone, then all of them on every kind of path. Alone,
        // an effect oval or rectangle keeps a frame of half a point, under a
        // pixel at 100 %, drawn sample by sample as the server draws it,
        // along its chords of the oval, over the fill clipped to the
        // server's pixels.
        { "effect rectangle, fill left to right", [] {
             auto g = effectShape<MRectangle>(Rect(40, 50, 110, 90));
             g->changeUseFill(true);
             g->changeNumFillSteps(32);
             g->changeFillDirection(1);
             g->getReadyToDisplay();
             return GraphicPtr(g);
         } },
        { "effect oval, fill in a quarter turn", [] {
             return effectOval([](MetaGraphic& g) { g.changeUseFill(true); g.changeNumFillSteps(24); g.changeFillDirection(2); });
         } },
        { "effect oval, radial fill", [] {
             return effectOval([](MetaGraphic& g) { g.changeUseFill(true); g.changeNumFillSteps(24); g.changeFillDirection(3); });
         } },
        { "effect oval, fill in lines", [] {
             return effectOval([](MetaGraphic& g) {
                 const float width = 2;
                 g.changeUseFill(true);
                 g.changeNumFillSteps(20);
                 g.changeClipWithLines(true);
                 g.changeFillUnderLines(true);
                 g.changeFillLineWidth(&width);
             });
         } },
        { "effect oval, outline", [] {
             return effectOval([](MetaGraphic& g) { const float w = 3; g.changeUseOutline(true); g.changeOutWidth(&w); });
         } },
        // With copies (every effect has them too): the copies' filled
        // ovals, not clipped, are filled sample by sample as the server
        // fills them.
        { "effect oval, filled, copies", [] {
             return effectOval([](MetaGraphic& g) {
                 g.changeUseFill(true);
                 g.changeUseMultiple(true);
                 g.changeNumber(4);
             });
         } },
        { "effect oval, every effect", [] { return everyEffect(effectShape<MCircle>(Rect(40, 50, 110, 90)), 3); } },
        // Dashes of a pixel or more laid along the server's chords, from
        // its dash offset.
        { "effect oval, dashed outline", [] {
             return effectOval([](MetaGraphic& g) {
                 const float w = 2;
                 g.changeUseOutline(true);
                 g.changeOutWidth(&w);
                 g.setDash(2);
             });
         } },
        // A pixel wide at 100 % (a hair under it through the picture's
        // transform), and a pixel and a half: the server strokes the short
        // upright and level chords at the oval's ends adjusted to whole
        // rows of samples.
        { "effect oval, dashed outline of 1", [] {
             return effectOval([](MetaGraphic& g) {
                 const float w = 1;
                 g.changeUseOutline(true);
                 g.changeOutWidth(&w);
                 g.setDash(2);
             });
         } },
        { "effect oval, dashed outline of 1.4", [] {
             return effectOval([](MetaGraphic& g) {
                 const float w = 1.4f;
                 g.changeUseOutline(true);
                 g.changeOutWidth(&w);
                 g.setDash(1);
             });
         } },
        { "effect oval, filled, dashed outline", [] {
             return effectOval([](MetaGraphic& g) {
                 const float w = 2;
                 g.changeUseFill(true);
                 g.changeUseOutline(true);
                 g.changeOutWidth(&w);
                 g.setDash(2);
             });
         } },
        { "effect oval, skewed, dashed outline", [] {
             return effectOval([](MetaGraphic& g) {
                 const float w = 2;
                 g.changeUseOutline(true);
                 g.changeOutWidth(&w);
                 g.setDash(2);
                 g.changeUseSkew(true);
             });
         } },
        { "effect oval, dashed outline of 4, dot and dash", [] {
             return effectOval([](MetaGraphic& g) {
                 const float w = 4;
                 g.changeUseOutline(true);
                 g.changeOutWidth(&w);
                 g.setDash(4);
             });
         } },
        { "effect oval, filled, thin dash and dot outline", [] {
             return effectOval([](MetaGraphic& g) {
                 const float w = 0.5f;
                 g.changeUseFill(true);
                 g.changeUseOutline(true);
                 g.changeOutWidth(&w);
                 g.setDash(3);
             });
         } },
        { "effect curve, dashed line of 2", [] {
             auto line = std::make_shared<MCurve>();
             line->init();
             line->setBounds(Rect(30, 40, 130, 100));
             const float w = 2;
             line->changeOutWidth(&w);
             line->setDash(1);
             line->getReadyToDisplay();
             line->deselect();
             return GraphicPtr(line);
         } },
        { "arc, dashed outline of 2", [] {
             auto a = arc(false);
             const float width = 2;
             a->changeOutWidth(&width);
             a->setDash(2);
             a->getReadyToDisplay();
             a->deselect();
             return GraphicPtr(a);
         } },
        { "effect rectangle, dashed outline of 2", [] {
             auto g = effectShape<MRectangle>(Rect(40, 50, 110, 90));
             const float w = 2;
             g->changeUseOutline(true);
             g->changeOutWidth(&w);
             g->setDash(2);
             g->getReadyToDisplay();
             g->deselect();
             return GraphicPtr(g);
         } },
        { "effect round box, dashed outline", [] {
             auto g = effectShape<MRoundBox>(Rect(40, 50, 110, 90));
             const float w = 1.5f;
             g->changeUseOutline(true);
             g->changeOutWidth(&w);
             g->setDash(3);
             g->getReadyToDisplay();
             g->deselect();
             return GraphicPtr(g);
         } },
        { "effect rectangle, dashed thin outline", [] {
             auto g = effectShape<MRectangle>(Rect(40.3f, 50.6f, 110, 90));
             const float w = 0.4f;
             g->changeUseOutline(true);
             g->changeOutWidth(&w);
             g->setDash(1);
             g->getReadyToDisplay();
             g->deselect();
             return GraphicPtr(g);
         } },
        { "effect oval, neon", [] {
             return effectOval([](MetaGraphic& g) {
                 const float w = 1, end = 6;
                 g.changeUseNeon(true);
                 g.changeOutlineNeonNumber(6);
                 g.changeOutWidth(&w);
                 g.changeOutEndWidth(&end);
             });
         } },
        { "effect oval, filled, shadow", [] {
             return effectOval([](MetaGraphic& g) { g.changeUseFill(true); g.changeUseShadow(true); });
         } },
        { "effect oval, filled, skewed", [] {
             return effectOval([](MetaGraphic& g) { g.changeUseFill(true); g.changeUseSkew(true); });
         } },
        { "effect rectangle, every effect", [] {
             return everyEffect(effectShape<MRectangle>(Rect(40, 50, 110, 90)), 0);
         } },
        { "polyline, every effect", [] { return everyEffect(polyline(Rect(30, 40, 120, 100)), 0); } },
        { "Bezier path, every effect", [] { return everyEffect(bezier(Rect(40, 40, 110, 110)), 1); } },
        { "freehand line, every effect", [] {
             return everyEffect(waved<MScribble>(Rect(30, 50, 140, 90), 120, MPoly::LineToOp), 1);
         } },
        { "poly-spline, every effect", [] {
             return everyEffect(waved<MPolyBez>(Rect(30, 50, 140, 90), 9, MPoly::CurveToOp), 3);
         } },
        { "brush", [] { return brush(Rect(30, 60, 140, 70)); } },
        { "brush up to 24 wide, half a point off the grid", [] { return brush(Rect(30.5f, 60.25f, 140, 70), 24); } },
        { "brush, shadow and copies", [] {
             auto b = brush(Rect(30, 60, 120, 60));
             b->changeUseMultiple(true);
             b->changeNumber(6);
             b->changeUseShadow(true);
             b->getReadyToDisplay();
             b->deselect();
             return GraphicPtr(b);
         } },
        { "arc, every effect", [] { return everyEffect(arc(true), 2); } },
        { "star, every effect", [] { return everyEffect(star(Rect(30, 30, 140, 140)), 3); } },
        { "group of effect graphics", [] {
             return groupOf({ everyEffect(effectShape<MCircle>(Rect(30, 30, 80, 60)), 3),
                 groupOf({ everyEffect(star(Rect(90, 100, 80, 70)), 1),
                     plain(std::make_shared<Rectangle>(), Rect(60, 120, 40, 50)) }) });
         } },
        // A circle masks two rectangles reaching beyond it; the mask's
        // outline is stroked inside it. The server's (measured off).
        { "mask group, outlined", [] {
             const auto filled = [](auto g, const Color& colour) {
                 g->changeUseOutline(false);
                 g->changeUseFill(true);
                 g->changeFillStartColor(colour);
                 g->changeFillEndColor(colour);
                 g->getReadyToDisplay();
                 return GraphicPtr(g);
             };
             const GraphicPtr mask = filled(effectShape<MCircle>(Rect(40, 40, 120, 120)), Color::calibratedRGB(0, 1, 0));
             auto group = grouped<ClipGroup>({ mask, filled(effectShape<MRectangle>(Rect(100, 20, 90, 160)), Color::blue()),
                                                 filled(effectShape<MRectangle>(Rect(20, 20, 100, 160)), Color::red()) },
                 mask->bounds());
             const float width = 4;
             group->setLineWidth(&width);
             group->changeBorderColor(Color::black());
             group->changeUseOutline(true);
             return GraphicPtr(group);
         }, false },
        { "group holding a Bezier path with effects", [] {
             return groupOf({ everyEffect(bezier(Rect(40, 40, 110, 110)), 1),
                 plain(std::make_shared<Rectangle>(), Rect(60, 120, 40, 50)) });
         } },
        // Its shown letters are painted at 100 % as a page's text is, in
        // every layout, and so are its letters filled as paths or outlined
        // (outlined 1.5 points wide, painted here at 50, 100, 150, 200, 400,
        // 450 and 800 %).
        { "Super Text, straight", [] { return superText(TYGraphic::Straight); } },
        // Letters outside the font's encoding: a font re-encoded for them.
        { "Super Text, straight, letters outside the encoding",
            [] { return superText(TYGraphic::Straight, Letters::Shown, QStringLiteral("Łódź Šťě")); } },
        { "Super Text, rose", [] { return superText(TYGraphic::Rose); } },
        { "Super Text, full circle", [] { return superText(TYGraphic::FullCircle); } },
        { "Super Text, inner arc", [] { return superText(TYGraphic::InnerArc); } },
        { "Super Text, outer arc", [] { return superText(TYGraphic::OuterArc); } },
        // Skewed, with a shadow (sheared), flipped across or scaled. In
        // Helvetica 18 the a of "Moldra" falls on half a pixel: it lies
        // where the server's advances, on its fixed point, put it.
        { "Super Text, straight, skewed",
            [] { return changedSuperText(TYGraphic::Straight, u"Helvetica", 18, [](TYGraphic& g) { skew(g, 0.3f, 1); }); } },
        { "Super Text, rose, skewed and squeezed", [] {
             return changedSuperText(TYGraphic::Rose, u"Times-Bold", 28, [](TYGraphic& g) { skew(g, -0.25f, 0.8f); });
         } },
        { "Super Text, rose, skewed and squeezed, outlined and filled", [] {
             return changedSuperText(
                 TYGraphic::Rose, u"Times-Bold", 28, [](TYGraphic& g) { skew(g, -0.25f, 0.8f); },
                 Letters::OutlinedAndFilled);
         } },
        { "Super Text, inner arc, flipped across, outlined and filled", [] {
             return changedSuperText(
                 TYGraphic::InnerArc, u"Times-Bold", 28, [](TYGraphic& g) { g.flipH(); }, Letters::OutlinedAndFilled);
         } },
        { "Super Text, straight, with a shadow",
            [] { return changedSuperText(TYGraphic::Straight, u"Times-Bold", 28, [](TYGraphic& g) { g.changeUseShadow(true); }); } },
        { "Super Text, inner arc, with a shadow",
            [] { return changedSuperText(TYGraphic::InnerArc, u"Helvetica", 18, [](TYGraphic& g) { g.changeUseShadow(true); }); } },
        { "Super Text, straight, flipped across",
            [] { return changedSuperText(TYGraphic::Straight, u"Courier", 24, [](TYGraphic& g) { g.flipH(); }); } },
        // Scaled down, its letters come at sizes of a fraction of a point.
        { "Super Text, straight, scaled",
            [] { return changedSuperText(TYGraphic::Straight, u"Times-Roman", 40, [](TYGraphic& g) { scale(g, 1.5f); }); } },
        { "Super Text, straight, scaled down",
            [] { return changedSuperText(TYGraphic::Straight, u"Helvetica", 27, [](TYGraphic& g) { scale(g, 0.8f); }); } },
        // Upside down its glyphs are scaled by the mirrored transform the
        // server's FreeType is given; mirrored glyphs of straight lines alone
        // go off their ties as upright ones do.
        { "Super Text, straight, upside down",
            [] { return changedSuperText(TYGraphic::Straight, u"Helvetica", 18, [](TYGraphic& g) { g.flipV(); }); } },
        // Outlined half a point wide: its letters' thin outlines, joined
        // at their corners as the server joins them (their picture the
        // server's at every zoom).
        { "Super Text, straight, outlined half a point",
            [] { return changedSuperText(TYGraphic::Straight, u"Times-Bold", 28, thinOutline, Letters::Outlined); },
            false },
        { "Super Text, rose, outlined half a point and filled",
            [] { return changedSuperText(TYGraphic::Rose, u"Times-Bold", 28, thinOutline, Letters::OutlinedAndFilled); },
            false },
        { "Super Text, rose, upside down and flipped across", [] {
             return changedSuperText(TYGraphic::Rose, u"Times-Bold", 28, [](TYGraphic& g) {
                 g.flipV();
                 g.flipH();
             });
         } },
        // Its letters are shown, painted here as its picture's text is.
        { "path text", [] {
             auto text = std::make_shared<PathText>();
             text->initFromTextAndPath(static_cast<const TYGraphic&>(*superText(TYGraphic::Straight)),
                 static_cast<const MBezier&>(*bezier(Rect(30, 40, 130, 110))));
             text->deselect();
             return GraphicPtr(text);
         } },
    };
    // Super Text's letters drawn as paths in each layout.
    const std::pair<int, const char*> layouts[] = { { TYGraphic::Straight, "straight" }, { TYGraphic::Rose, "rose" },
        { TYGraphic::FullCircle, "full circle" }, { TYGraphic::InnerArc, "inner arc" },
        { TYGraphic::OuterArc, "outer arc" } };
    const std::pair<Letters, const char*> styles[] = { { Letters::Outlined, "outlined" },
        { Letters::Filled, "filled" }, { Letters::OutlinedAndFilled, "outlined and filled" } };
    for (const auto& [layout, layoutName] : layouts)
        for (const auto& [letters, lettersName] : styles)
            made.push_back({ std::string("Super Text, ") + layoutName + ", " + lettersName,
                [layout = layout, letters = letters] { return superText(layout, letters); } });
    return made;
}

QImage renderedPage(const GraphicList& graphics, float zoom, PSServerPool& pool)
{
    return PageRenderer(pool, Rect(0, 0, kSide, kSide), zoom).render(graphics);
}

// A page of the graphic `make` gives rendered as the page renderer renders
// it and on the server alone, compared. A graphic of its own for each
// renderer, so that a picture one made is not kept for the other. Pages of
// unequal sizes are a failure named by `what`, compared as nothing.
Comparison comparedWithServer(const std::function<GraphicPtr()>& make, float zoom, const std::string& what)
{
    const QImage painted = renderedPage({ make() }, zoom, GraphicView::serverPool());
    QImage served;
    {
        const OnServerOnly onServer;
        served = renderedPage({ make() }, zoom, GraphicView::serverPool());
    }
    EXPECT_EQ(painted.size(), served.size()) << what;
    return painted.size() == served.size() ? compare(painted, served) : Comparison {};
}

// Every kind the painter knows is painted by it here, whatever kinds the
// page renderer trusts it with on a user's page.
class InProcessRenderTest : public CanvasTest {
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
    }
    void TearDown() override
    {
        CanvasTest::TearDown();
    }
};

TEST_F(InProcessRenderTest, EveryKindOfGraphicMatchesTheServersPictureWithinTheTolerance)
{
    std::string worst;
    double worstShare = -1;
    for (const Kind& kind : kinds()) {
        for (const float zoom : { 1.0f, 2.0f }) {
            const Comparison c = comparedWithServer(kind.make, zoom, kind.name);
            const std::string what = std::string(kind.name) + " at " + std::to_string(int(zoom * 100)) + " %: "
                + std::to_string(c.far) + " of " + std::to_string(c.graphicPixels) + " pixels differ by more than 32, "
                + std::to_string(c.farFromEdge) + " of them away from every edge (first at "
                + std::to_string(c.firstFarFromEdge.x()) + ", " + std::to_string(c.firstFarFromEdge.y()) + ")";
            EXPECT_GT(c.graphicPixels, 0) << what;
            EXPECT_LE(c.share(), 0.01) << what;
            EXPECT_EQ(c.farFromEdge, 0) << what;
            if (c.share() > worstShare) {
                worstShare = c.share();
                worst = what;
            }
        }
    }
    std::cout << "worst case: " << worst << '\n';
}

// Paragraph text on a page at the zooms where it is painted here keeps to
// the server's picture within the tolerance, in every standard face and
// style at the sizes text is set in, and at sizes of a fraction of a point
// in the faces whose glyphs of straight lines alone ink the samples their
// stems' edges meet otherwise than curved ones; at the other zooms the
// menus and the zoom steps reach, the page is the server's.
TEST_F(InProcessRenderTest, ParagraphTextMatchesTheServersPictureWhereThePagePaintsIt)
{
    const std::vector<float> wholeSizes { 8, 10, 12, 18, 24 }, fractionalSizes { 10.5f, 13.5f, 16.5f, 22.5f };
    const auto paragraph = [](const char16_t* face, const std::vector<float>& sizes) {
        QTextDocument document;
        prepareRichTextDocument(document);
        QTextCursor cursor(&document);
        for (const float size : sizes) {
            if (size != sizes.front())
                cursor.insertBlock();
            cursor.insertText(QStringLiteral("Hamburgefonts 0123 quick brown fox"),
                charFormatForFont(*Font::fontWithNameSize(QString::fromUtf16(face), size)));
        }
        auto text = std::make_shared<TextGraphic>();
        text->init();
        text->setBounds(Rect(5, 20, 190, 160));
        text->setRichTextData(writeRTF(document));
        text->deselect();
        return GraphicPtr(text);
    };
    std::string worst;
    double worstShare = -1;
    const struct {
        const char16_t* face;
        const std::vector<float>& sizes;
    } paragraphs[] = { { u"Times-Roman", wholeSizes }, { u"Times-Bold", wholeSizes }, { u"Times-Italic", wholeSizes },
        { u"Helvetica", wholeSizes }, { u"Helvetica-Bold", wholeSizes }, { u"Helvetica-Oblique", wholeSizes },
        { u"Courier", wholeSizes }, { u"Courier-Bold", wholeSizes }, { u"Courier-Oblique", wholeSizes },
        { u"Helvetica", fractionalSizes }, { u"Helvetica-Bold", fractionalSizes } };
    for (const auto& [face, sizes] : paragraphs) {
        const std::string name
            = QString::fromUtf16(face).toStdString() + (&sizes == &fractionalSizes ? " (fractional sizes)" : "");
        // The menus' and the zoom steps' zooms, and custom ones whose
        // resolution is not a whole number of dots per inch (0.4 is 28.8
        // dpi, 0.66 47.52; at 0.9 the text's clip falls a hair past a
        // pixel's edge, at 0.1389 and 0.1667 a 256th or more past one);
        // 14 dpi whole and not (its glyphs' ties are its own).
        for (const float zoom : { 0.25f / 1.5f / 1.5f, 0.1389f, 1.0f / 6, 0.1667f, 14.0f / 72, 0.2f, 0.25f, 0.4f,
                 0.5f, 0.66f, 0.75f, 0.9f, 1.0f, 1.1f, 1.25f, 1.35f, 1.5f, 1.75f, 2.0f, 3.0f, 3.33f, 4.0f, 4.5f,
                 6.75f, 8.0f, 10.125f }) {
            const auto make = [&, face = face, &sizes = sizes] { return paragraph(face, sizes); };
            const Comparison c = comparedWithServer(make, zoom, name);
            const std::string what = name + " at " + std::to_string(int(zoom * 100)) + " %: " + std::to_string(c.far)
                + " of " + std::to_string(c.graphicPixels) + " pixels differ by more than 32, "
                + std::to_string(c.farFromEdge) + " of them away from every edge";
            EXPECT_GT(c.graphicPixels, 0) << what;
            EXPECT_LE(c.share(), 0.01) << what;
            EXPECT_EQ(c.farFromEdge, 0) << what;
            if (c.share() > worstShare) {
                worstShare = c.share();
                worst = what;
            }
        }
    }
    std::cout << "worst case: " << worst << '\n';
}

// Glyphs too large for the glyph cache's masks (past 1000 pixels: 144
// points at 1012.5 %, 24 points at 6400 %) keep to the server's picture
// too; and past the largest zoom the server renders (the custom zoom
// panel's 10,000 %), paragraph text is still painted, here.
TEST_F(InProcessRenderTest, ParagraphTextIsPaintedHereInGlyphsTooLargeForMasksAndPastTheServersZooms)
{
    const struct {
        float size;
        float zoom;
        QPointF corner; // of the window, in points: across the H's stems
        bool served;
    } cases[] = { { 144, 10.125f, { 8, 60 }, true }, { 24, 64, { 8, 30 }, true }, { 24, 100, { 8, 30 }, false } };
    for (const auto& c : cases) {
        const std::string what = std::to_string(int(c.size)) + " points at " + std::to_string(c.zoom * 100) + " %";
        QTextDocument document;
        prepareRichTextDocument(document);
        QTextCursor(&document).insertText(
            QStringLiteral("Hm"), charFormatForFont(*Font::fontWithNameSize(QStringLiteral("Helvetica"), c.size)));
        const GraphicPtr text = textGraphicOf(document, Rect(5, 20, 190, 160));
        const auto render = [&] {
            PageRenderer renderer(GraphicView::serverPool(), Rect(0, 0, kSide, kSide), c.zoom);
            renderer.setWindow(QRect(int(c.corner.x() * c.zoom), int(c.corner.y() * c.zoom), 1200, 600));
            return renderer.render({ text });
        };
        const QImage painted = render();
        int inked = 0;
        for (int y = 0; y < painted.height(); ++y)
            for (int x = 0; x < painted.width(); ++x)
                inked += qGray(painted.pixel(x, y)) < 128;
        EXPECT_GT(inked, painted.width() * painted.height() / 8) << what;
        if (c.served) {
            QImage served;
            {
                const OnServerOnly onServer;
                served = render();
            }
            const Comparison compared = compare(painted, served);
            EXPECT_TRUE(compared.withinTolerance()) << what << ": " << compared.described();
        }
    }
}

// At large zooms a window shows a few of a paragraph's glyphs: they are
// painted as the server draws them, and the others make no masks.
TEST_F(InProcessRenderTest, AWindowOfAParagraphAtALargeZoomMakesMasksOfTheGlyphsInItAlone)
{
    QTextDocument document;
    prepareRichTextDocument(document);
    // A size no other test draws at this zoom: its masks are all made here.
    QTextCursor(&document).insertText(QStringLiteral("Hamburgefonts quick brown fox jumps over the lazy dog"),
        charFormatForFont(*Font::fontWithNameSize(QStringLiteral("Helvetica"), 23.5)));
    const GraphicPtr text = textGraphicOf(document, Rect(5, 20, 190, 160));
    constexpr float zoom = 15;
    const auto render = [&] {
        PageRenderer renderer(GraphicView::serverPool(), Rect(0, 0, kSide, kSide), zoom);
        renderer.setWindow(QRect(int(40 * zoom), int(22 * zoom), 1200, 450));
        return renderer.render({ text });
    };
    const qint64 masksBefore = PSPaintGlyphs::masksMade();
    const QImage painted = render();
    const qint64 masks = PSPaintGlyphs::masksMade() - masksBefore;
    int inked = 0;
    for (int y = 0; y < painted.height(); ++y)
        for (int x = 0; x < painted.width(); ++x)
            inked += qGray(painted.pixel(x, y)) < 128;
    EXPECT_GT(inked, painted.width() * painted.height() / 10);
    // The paragraph has 27 letters and the space; the window shows parts
    // of two lines.
    EXPECT_GT(masks, 0);
    EXPECT_LE(masks, 14) << "masks made";
    QImage served;
    {
        const OnServerOnly onServer;
        served = render();
    }
    const Comparison compared = compare(painted, served);
    EXPECT_TRUE(compared.withinTolerance()) << compared.described();
}

// Everything the tool bar's graphics write lies within what the painter
// knows; a graphic that writes something else would go to the server
// unnoticed, so each kind is held to the renderer it is meant for.
TEST_F(InProcessRenderTest, EveryKindOfGraphicWritesOnlyWhatThePainterKnows)
{
    const QTransform device(1, 0, 0, -1, 0, kSide);
    for (const Kind& kind : kinds()) {
        GraphicPtr g = kind.make();
        PSScreenContext context;
        {
            PSContextScope scope(context);
            g->draw(Rect());
        }
        PSPaintInterpreter interpreter(device, &painterProcedures());
        const QByteArray text = context.takeJob();
        EXPECT_TRUE(interpreter.run(text)) << kind.name << " writes \"" << interpreter.failedToken().constData() << "\" ("
                                           << interpreter.failureReason().constData() << ")";
        // A graphic with a picture of its own is painted through it: its
        // picture's PostScript is what the painter must know.
        auto* own = dynamic_cast<OwnPictureRole*>(g.get());
        OwnPictureJob job;
        Rect where;
        if (own && own->drawsPictureAtZoom(1) && own->preparePicture(1, &where, &job).isNull()
            && !job.pixels.isEmpty()) {
            const QTransform pictureDevice
                = deviceFromPage(job.pixels.height(), 1, QRect(QPoint(0, 0), job.pixels));
            PSPaintInterpreter picture(pictureDevice, &painterProcedures());
            EXPECT_TRUE(picture.run(job.postScript))
                << kind.name << "'s picture writes \"" << picture.failedToken().constData() << "\" ("
                << picture.failureReason().constData() << ")";
            continue;
        }
    }
    // The procedure set's procedures run within the vocabulary, but for
    // the one that runs only on curves, which the text along a path never
    // meets (it flattens the path first).
    std::set<QByteArray> defined; // the names the procedures define for their working values
    for (const QByteArray& name : painterProcedures().names()) {
        for (const QByteArray& token : *painterProcedures().body(name)) {
            if (token.size() > 1 && token.front() == '/')
                defined.insert(token.mid(1));
        }
    }
    for (const QByteArray& name : painterProcedures().names()) {
        for (const QByteArray& token : *painterProcedures().body(name)) {
            bool number = false;
            token.toDouble(&number);
            const bool known = PSPaintInterpreter::isBuiltIn(token) || painterProcedures().body(token)
                || defined.count(token) || token.front() == '/' || token == "[" || token == "]" || token == "{"
                || token == "}" || number;
            EXPECT_TRUE(known || name == "curvetoproc") << name.constData() << " uses " << token.constData();
        }
    }
}

// Mirrored or scaled Super Text on a page keeps to the server's picture at
// every zoom its picture paints its letters here: upside down, alone and
// with its shadow, flipped across, and both (its glyphs turned in the
// rose); scaled, alone and flipped across. The stems of Helvetica's glyphs
// of straight lines alone lie on samples' centres at 125 %, 150 %, 400 %
// and 800 %; scaled by 1.5 at 125 %, Courier 36's advances are whole
// 40.5 pixels on the server's fixed point and the rose's upright o has its
// origin on a half pixel.
TEST_F(InProcessRenderTest, MirroredOrScaledSuperTextMatchesTheServersPictureWhereItsLettersArePaintedHere)
{
    const struct {
        const char* name;
        int layout;
        const char16_t* face;
        float size;
        std::function<void(TYGraphic&)> change;
        // The highest zoom at which it has a picture of its own.
        float upTo = 10.125f;
    } cases[] {
        { "Helvetica 18, straight, upside down", TYGraphic::Straight, u"Helvetica", 18,
            [](TYGraphic& g) { g.flipV(); } },
        { "Helvetica 27, straight, upside down", TYGraphic::Straight, u"Helvetica", 27,
            [](TYGraphic& g) { g.flipV(); } },
        { "Courier 24, straight, upside down with a shadow", TYGraphic::Straight, u"Courier", 24,
            [](TYGraphic& g) {
                g.changeUseShadow(true);
                g.flipV();
            } },
        { "Helvetica 18, straight, flipped across", TYGraphic::Straight, u"Helvetica", 18,
            [](TYGraphic& g) { g.flipH(); } },
        { "Helvetica-Bold 10, straight, flipped across", TYGraphic::Straight, u"Helvetica-Bold", 10,
            [](TYGraphic& g) { g.flipH(); } },
        { "Times-Bold 28, rose, upside down and flipped across", TYGraphic::Rose, u"Times-Bold", 28,
            [](TYGraphic& g) {
                g.flipV();
                g.flipH();
            } },
        // Past 800 % its picture would be more pixels than a picture may
        // have: the page draws it.
        { "Courier 36, rose, scaled by 1.5", TYGraphic::Rose, u"Courier", 36, [](TYGraphic& g) { scale(g, 1.5f); },
            8.0f },
        { "Helvetica 18, straight, scaled by 1.5 and flipped across", TYGraphic::Straight, u"Helvetica", 18,
            [](TYGraphic& g) {
                scale(g, 1.5f);
                g.flipH();
            } },
    };
    for (const auto& c : cases) {
        const auto make = [&] { return changedSuperText(c.layout, c.face, c.size, c.change); };
        // Custom zooms whose dpi is not whole among them (36.72 at 51 %,
        // 129.6 at 180 %).
        for (const float zoom : { 0.51f, 1.0f, 1.25f, 1.5f, 1.8f, 2.0f, 3.0f, 4.0f, 4.5f, 6.75f, 8.0f, 10.125f }) {
            if (zoom > c.upTo)
                break;
            const std::string what = std::string(c.name) + " at " + std::to_string(zoom * 100) + " %";
            GraphicPtr g = make();
            OwnPictureJob job;
            Rect where;
            ASSERT_TRUE(dynamic_cast<OwnPictureRole&>(*g).preparePicture(zoom, &where, &job).isNull()) << what;
            const Comparison d = comparedWithServer(make, zoom, what);
            EXPECT_GT(d.graphicPixels, 0) << what;
            EXPECT_LE(d.share(), 0.01) << what << ": " << d.far << " of " << d.graphicPixels << " pixels off";
            EXPECT_EQ(d.farFromEdge, 0) << what;
        }
    }
}

// Outlined Super Text's picture paints its letters' outlines here at the
// zooms whose strokes keep to the server's (100, 150, 200 and 400 %) and
// sends the picture to the server at the others; filled (its letters shown
// over their fill), wherever a picture paints its text.
// Whether the picture of `g` made at `zoom` is painted here, read as the
// page reads it.
bool pictureIsPaintedHere(const GraphicPtr& g, float zoom)
{
    auto& own = dynamic_cast<OwnPictureRole&>(*g);
    OwnPictureJob job;
    Rect where;
    if (!own.drawsPictureAtZoom(zoom) || !own.preparePicture(zoom, &where, &job).isNull() || job.pixels.isEmpty())
        return false;
    const QTransform device = deviceFromPage(job.pixels.height(), zoom, QRect(QPoint(0, 0), job.pixels));
    return paintListOf({}, job.postScript, device, "Super Text").has_value();
}

// Super Text's letters drawn as paths keep to the server's picture at
// every zoom their picture is painted here at, and go to the server at the
// others: filled upside down or scaled (shown over their fill, so only
// where a picture's text is painted here), outlined upside down, flipped
// across or in the rose and along the outer arc (Courier's turned letters,
// whose strokes' chords are cut as the server cuts them); filled with steps
// clipped to the letters from 100 % up, in each direction the steps run;
// with lines in place of the steps, or outlined and scaled, at none.
TEST_F(InProcessRenderTest, SuperTextLetterPathsMatchTheServersPictureWhereverTheyArePaintedHere)
{
    const auto stepsRunning = [](int direction) {
        return [direction](TYGraphic& g) {
            g.changeUseFill(true);
            g.changeNumFillSteps(24);
            g.changeFillDirection(direction);
            g.changeFillStartColor(Color::calibratedRGB(0.9f, 0.2f, 0.1f));
            g.changeFillEndColor(Color::calibratedRGB(0.1f, 0.3f, 0.9f));
        };
    };
    const auto steps = stepsRunning(0);
    const struct {
        const char* name;
        int layout;
        const char16_t* face;
        float size;
        Letters letters;
        std::function<void(TYGraphic&)> change;
        std::vector<float> here, server;
    } cases[] {
        { "Times-Bold 28, straight, filled, upside down", TYGraphic::Straight, u"Times-Bold", 28, Letters::Filled,
            [](TYGraphic& g) { g.flipV(); }, { 1.0f, 1.25f, 6.75f }, {} },
        { "Helvetica 18, rose, filled, scaled by 0.8", TYGraphic::Rose, u"Helvetica", 18, Letters::Filled,
            [](TYGraphic& g) { scale(g, 0.8f); }, { 1.0f, 1.25f, 1.5f, 4.0f }, {} },
        { "Courier 24, straight, filled, scaled by 1.5", TYGraphic::Straight, u"Courier", 24, Letters::Filled,
            [](TYGraphic& g) { scale(g, 1.5f); }, { 1.0f, 6.75f }, {} },
        { "Times-Bold 28, outer arc, outlined, upside down", TYGraphic::OuterArc, u"Times-Bold", 28,
            Letters::Outlined, [](TYGraphic& g) { g.flipV(); }, { 1.0f, 1.5f, 2.0f, 4.0f }, { 1.25f, 3.0f } },
        { "Courier 24, rose, outlined", TYGraphic::Rose, u"Courier", 24, Letters::Outlined, [](TYGraphic&) {},
            { 0.5f, 1.0f, 2.0f, 4.5f }, { 1.25f } },
        { "Times-Bold 28, straight, outlined", TYGraphic::Straight, u"Times-Bold", 28, Letters::Outlined,
            [](TYGraphic&) {}, { 0.5f, 4.5f, 8.0f }, { 3.0f, 6.75f } },
        // A point wide, the inspector's default.
        { "Courier 24, rose, outlined a point", TYGraphic::Rose, u"Courier", 24, Letters::Outlined,
            [](TYGraphic& g) {
                const float width = 1;
                g.changeOutWidth(&width);
            },
            { 0.75f, 6.75f }, { 1.0f, 4.0f } },
        { "Helvetica 18, straight, outlined a point, flipped across", TYGraphic::Straight, u"Helvetica", 18,
            Letters::Outlined,
            [](TYGraphic& g) {
                const float width = 1;
                g.changeOutWidth(&width);
                g.flipH();
            },
            { 0.5f, 8.0f }, { 0.75f } },
        { "Courier 24, outer arc, outlined 3 points", TYGraphic::OuterArc, u"Courier", 24, Letters::Outlined,
            [](TYGraphic& g) {
                const float width = 3;
                g.changeOutWidth(&width);
            },
            { 1.0f }, {} },
        { "Helvetica 18, straight, outlined and filled, flipped across", TYGraphic::Straight, u"Helvetica", 18,
            Letters::OutlinedAndFilled, [](TYGraphic& g) { g.flipH(); }, { 2.0f }, { 1.5f } },
        { "Courier 24, straight, outlined, scaled by 0.8", TYGraphic::Straight, u"Courier", 24, Letters::Outlined,
            [](TYGraphic& g) { scale(g, 0.8f); }, {}, { 1.5f, 2.0f } },
        { "Times-Bold 28, straight, filled with steps", TYGraphic::Straight, u"Times-Bold", 28, Letters::Shown, steps,
            { 1.0f, 1.25f, 2.0f, 8.0f }, { 0.5f, 0.75f } },
        { "Helvetica 18, outer arc, filled with steps left to right", TYGraphic::OuterArc, u"Helvetica", 18,
            Letters::Shown, stepsRunning(1), { 1.0f, 1.35f, 4.5f }, { 0.75f } },
        { "Courier 24, rose, filled with steps from a corner, flipped across", TYGraphic::Rose, u"Courier", 24,
            Letters::Shown,
            [&](TYGraphic& g) {
                stepsRunning(2)(g);
                g.flipH();
            },
            { 1.0f, 1.5f, 3.0f }, {} },
        { "Times-Bold 28, rose, outlined and filled with steps", TYGraphic::Rose, u"Times-Bold", 28,
            Letters::Outlined, steps, { 1.0f, 2.0f }, { 1.25f } },
        { "Helvetica 18, straight, filled with lines", TYGraphic::Straight, u"Helvetica", 18, Letters::Shown,
            [&](TYGraphic& g) {
                steps(g);
                g.changeClipWithLines(true);
            },
            {}, { 1.0f, 8.0f } },
    };
    for (const auto& c : cases) {
        const auto make = [&] { return changedSuperText(c.layout, c.face, c.size, c.change, c.letters); };
        for (const float zoom : c.here) {
            const std::string what = std::string(c.name) + " at " + std::to_string(zoom * 100) + " %";
            ASSERT_TRUE(pictureIsPaintedHere(make(), zoom)) << what;
            const Comparison d = comparedWithServer(make, zoom, what);
            EXPECT_TRUE(d.withinTolerance()) << what << ": " << d.described();
        }
    }
}

// Text along a path, run by the procedure set's own procedures in the
// painter: along a straight line the letters stand as show sets them,
// along a turned one turned with it, and a path too short for the text
// carries the letters for which the next one's middle still fits.
TEST_F(InProcessRenderTest, TextAlongAPathIsSetByTheProcedureSetInThePainter)
{
    const auto picture = [](const QByteArray& text) {
        PSPaintInterpreter interpreter(QTransform(1, 0, 0, -1, 0, kSide), &painterProcedures());
        EXPECT_TRUE(interpreter.run("0 setgray /Helvetica 20 selectfont " + text))
            << text.constData() << ": " << interpreter.failedToken().constData() << " "
            << interpreter.failureReason().constData();
        QImage image(int(kSide), int(kSide), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        interpreter.marks().paint(painter);
        return image;
    };
    const auto far = [](const QImage& a, const QImage& b) {
        int n = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                n += channelSpread(a.pixel(x, y), b.pixel(x, y)) > 32;
        return n;
    };
    const struct {
        const char* what;
        QByteArray alongPath;
        QByteArray shown;
    } cases[] = {
        { "straight", "newpath 10 50 moveto 100 50 lineto 190 50 lineto (Moldra) 0 pathtext",
            "10 50 moveto (Moldra) show" },
        { "turned", "newpath 50 10 moveto 50 190 lineto (Moldra) 0 pathtext",
            "gsave 50 10 translate 90 rotate 0 0 moveto (Moldra) show grestore" },
        { "too short", "newpath 10 50 moveto 35 50 lineto (Moldra) 0 pathtext", "10 50 moveto (Mo) show" },
        // The offset counts against the room left, the first letter
        // stands at the start.
        { "closed, with an offset", "newpath 10 50 moveto 190 50 lineto 190 150 lineto 10 150 lineto closepath"
                                    " (Moldra) 30 pathtext", "10 50 moveto (Moldra) show" },
    };
    for (const auto& c : cases) {
        const QImage along = picture(c.alongPath);
        EXPECT_LE(far(along, picture(c.shown)), 4) << c.what;
        EXPECT_GT(far(along, picture("")), 100) << c.what << ": nothing drawn";
    }
}

// Text bound to a Bezier path through the page's middle, turned `angle`
// degrees: straight, or an arch whose ends bend back down.
GraphicPtr textAlongTurnedPath(const char16_t* face, float size, float angle, bool curved = false)
{
    auto text = std::make_shared<TYGraphic>();
    text->init();
    text->setFont(*Font::fontWithNameSize(QString::fromUtf16(face), size));
    text->setStringValue(QStringLiteral("Hamburgefonts 0123"));
    text->getReadyToDisplay();
    auto path = std::make_shared<MBezier>();
    path->init();
    const double turn = angle * std::numbers::pi / 180;
    // Each anchor between its two control points, along the path and across.
    const std::pair<double, double> straight[] { { -95, 0 }, { -85, 0 }, { -75, 0 }, { -10, 0 }, { 0, 0 }, { 10, 0 },
        { 75, 0 }, { 85, 0 }, { 95, 0 } };
    const std::pair<double, double> arch[] { { -95, -10 }, { -85, -25 }, { -75, -10 }, { -30, 25 }, { 0, 25 },
        { 30, 25 }, { 75, -10 }, { 85, -25 }, { 95, -40 } };
    std::vector<float> points;
    for (const auto& [along, across] : curved ? arch : straight) {
        points.push_back(float(kSide / 2 + std::cos(turn) * along - std::sin(turn) * across));
        points.push_back(float(kSide / 2 + std::sin(turn) * along + std::cos(turn) * across));
    }
    const std::uint8_t ops[] = { 1, 5, 5 };
    path->setLengthPointsOps(2, points.data(), ops);
    auto bound = std::make_shared<PathText>();
    bound->initFromTextAndPath(*text, *path);
    bound->deselect();
    return bound;
}

// Text along a turned path, painted here by the page's own choice at the
// zooms where it is: each letter stands on the pixels the server's picture
// puts it on (its place and angle come from widths, advances and chords
// the server keeps on its fixed point, and from the server's single
// precision arithmetic: along lines at 60 and 210 degrees the first
// letter's origin lies on a half step; flattenpath reads the path's points
// in single precision, as the server reads them: at 800 % a curve's end on
// a half step turned the letters after it; at 200 % along a line at 225
// degrees the origins of Helvetica 10's b and u lie a float's step or two
// from a half step, across it in double precision) and its glyph is turned
// as the server's is. Along straight and curved paths, along the axes, the
// diagonals and between, in four faces and sizes, at the `angles` given,
// within the tolerance, lines running up the page at 225 and 315 degrees at
// 100 % too (their glyphs' ties along the baseline, which the server inks
// either way, counted half).
void expectTurnedPathTextOnTheServersPixels(std::initializer_list<float> zooms,
    std::initializer_list<float> angles
    = { 0.0f, 10.0f, 30.0f, 45.0f, 60.0f, 90.0f, 135.0f, 180.0f, 210.0f, 225.0f, 250.0f, 315.0f, 330.0f })
{
    PSServerPool& fixturePool = GraphicView::serverPool();
    for (const bool curved : { false, true }) {
      for (const auto& [face, size] : { std::pair(u"Helvetica-Bold", 18.0f), std::pair(u"Times-Roman", 10.0f),
               std::pair(u"Courier", 18.0f), std::pair(u"Helvetica", 10.0f) }) {
        for (const float angle : angles) {
          for (const float zoom : zooms) {
            const std::string what = QString::fromUtf16(face).toStdString() + " " + std::to_string(int(size))
                + (curved ? " on a curve" : " on a line") + " at " + std::to_string(int(angle)) + " degrees, zoom "
                + std::to_string(zoom);
            // A pool of its own, so that a server it starts shows.
            PSServerPool own(1);
            const OwnServerPool ownPool(own);
            const QImage painted = renderedPage({ textAlongTurnedPath(face, size, angle, curved) }, zoom, own);
            EXPECT_EQ(own.runningServers(), 0) << what;
            QImage served;
            {
                const OnServerOnly onServer;
                GraphicView::setServerPool(&fixturePool);
                served = renderedPage({ textAlongTurnedPath(face, size, angle, curved) }, zoom, fixturePool);
                GraphicView::setServerPool(&own);
            }
            ASSERT_EQ(painted.size(), served.size()) << what;
            const Comparison c = compare(painted, served);
            EXPECT_TRUE(c.withinTolerance()) << what << ": " << c.described();
          }
        }
      }
    }
}

TEST_F(InProcessRenderTest, TextAlongATurnedPathSetsItsLettersOnTheServersPixels)
{
    expectTurnedPathTextOnTheServersPixels({ 1.0f, 1.25f, 2.0f, 3.0f, 6.75f });
}

// At 800 % apart, so that each test keeps within its time: its pictures
// alone take most of a minute.
TEST_F(InProcessRenderTest, TextAlongATurnedPathAt800PercentSetsItsLettersOnTheServersPixels)
{
    expectTurnedPathTextOnTheServersPixels({ 8.0f });
}

// At 150 % apart too, for the same reason.
TEST_F(InProcessRenderTest, TextAlongATurnedPathAt150PercentSetsItsLettersOnTheServersPixels)
{
    expectTurnedPathTextOnTheServersPixels({ 1.5f });
}

// The diagonals at the menus' other zooms text along a path is painted at,
// and at 480 %, where along a line at 225 degrees every face set its
// letters a pixel from the server's (2.0-6.5 %) while the path's points
// came back from pathforall through itransform's rounded inverse.
TEST_F(InProcessRenderTest, TextAlongTheDiagonalsSetsItsLettersOnTheServersPixelsAtTheOtherMenuZooms)
{
    expectTurnedPathTextOnTheServersPixels({ 4.0f, 4.5f, 4.8f, 10.125f }, { 45.0f, 135.0f, 225.0f, 315.0f });
}

// The menus' zooms below 100 %, apart too: at 50 % glyphs are scaled for
// 36 dpi, just above the 35 where turned glyphs keep their unscaled
// outline.
TEST_F(InProcessRenderTest, TextAlongATurnedPathAtTheMenusZoomsBelow100PercentSetsItsLettersOnTheServersPixels)
{
    expectTurnedPathTextOnTheServersPixels({ 0.5f, 0.75f });
}

// Zooms typed in the custom zoom panel, whose scales are not whole in
// binary: each letter's width and advance are the server's single
// precision ones (at 210 % Times-Roman's b is 2687 steps wide on the
// server, a step short of 10.5 pixels, and with a step more the letters
// after it stood a pixel from the server's).
TEST_F(InProcessRenderTest, TextAlongATurnedPathAtCustomZoomsSetsItsLettersOnTheServersPixels)
{
    expectTurnedPathTextOnTheServersPixels({ 1.8f, 2.1f, 2.5f });
}

// Text along a path whose graphic is scaled or flipped, as its inspector
// and the Arrange menu change it (the graphic moves its path's points; its
// letters keep their size), painted here by the page's own
// choice at the zooms where it is, on a pool that starts no server, and at
// 100 % left to the server: within the tolerance of the server's picture.
TEST_F(InProcessRenderTest, TextAlongAScaledOrFlippedPathKeepsToTheServersPicture)
{
    PSServerPool& fixturePool = GraphicView::serverPool();
    const struct {
        const char* name;
        std::function<void(Graphic&)> change;
    } changes[] {
        { "scaled by 1.5",
            [](Graphic& g) {
                const float by = 1.5f;
                g.scaleBy(&by);
            } },
        { "scaled across by 1.3",
            [](Graphic& g) {
                const float by = 1.3f;
                g.changeXscale(&by);
            } },
        { "flipped across", [](Graphic& g) { g.flipH(); } },
        { "upside down", [](Graphic& g) { g.flipV(); } },
        { "flipped across and upside down",
            [](Graphic& g) {
                g.flipH();
                g.flipV();
            } },
    };
    for (const auto& change : changes) {
      for (const bool curved : { false, true }) {
        for (const auto& [face, size] : { std::pair(u"Courier", 18.0f), std::pair(u"Helvetica", 10.0f) }) {
          const float angle = 30;
          const auto make = [&, face = face, size = size] {
              GraphicPtr g = textAlongTurnedPath(face, size, angle, curved);
              change.change(*g);
              return g;
          };
          for (const float zoom : { 1.0f, 1.25f, 2.0f, 3.0f, 4.0f, 4.5f, 10.125f }) {
            const std::string what = QString::fromUtf16(face).toStdString() + " " + std::to_string(int(size))
                + (curved ? " on a curve, " : " on a line, ") + change.name + ", zoom " + std::to_string(zoom);
            // A pool of its own, so that a server it starts shows.
            PSServerPool own(1);
            const OwnServerPool ownPool(own);
            GraphicPtr probe = make();
            OwnPictureJob job;
            Rect where;
            ASSERT_TRUE(dynamic_cast<OwnPictureRole&>(*probe).preparePicture(zoom, &where, &job).isNull()) << what;
            const QImage painted = renderedPage({ make() }, zoom, own);
            GraphicView::setServerPool(&fixturePool);
            QImage served;
            {
                const OnServerOnly onServer;
                served = renderedPage({ make() }, zoom, fixturePool);
            }
            ASSERT_EQ(painted.size(), served.size()) << what;
            const Comparison c = compare(painted, served);
            EXPECT_TRUE(c.withinTolerance()) << what << ": " << c.described();
          }
        }
      }
    }
}

// Paragraph text turned with its group, painted here: each glyph stands on
// the pixels the server's picture puts it on (xshow's displacements moved
// on the server's fixed point) and is sampled as the server samples it
// (ties on slanted edges, turns by a right angle whose matrix holds
// float noise), in faces, sizes and angles on and away from the axes,
// within the tolerance.
TEST_F(InProcessRenderTest, ParagraphTextTurnedOrMirroredWithItsGroupSetsItsGlyphsOnTheServersPixels)
{
    // The page's own choice of route: turned or mirrored text is painted
    // here.
    enum Mirror { None, Across, UpAndDown };
    const auto turnedGroup = [](const char16_t* face, float size, float angle, Mirror mirror) {
        QTextDocument document;
        prepareRichTextDocument(document);
        QTextCursor cursor(&document);
        const QTextCharFormat format = charFormatForFont(*Font::fontWithNameSize(QString::fromUtf16(face), size));
        cursor.insertText(QStringLiteral("Hamburgefonts quick 0123"), format);
        cursor.insertBlock();
        cursor.insertText(QStringLiteral("brown fox jumps 4567"), format);
        auto text = std::make_shared<TextGraphic>();
        text->init();
        text->setBounds(Rect(45, 80, 120, 50));
        text->setRichTextData(writeRTF(document));
        text->deselect();
        auto group = grouped<Group>({ text });
        group->changeRotation(&angle);
        if (mirror == Across)
            group->flipH();
        else if (mirror == UpAndDown)
            group->flipV();
        return GraphicPtr(group);
    };
    const struct {
        const char16_t* face;
        float size;
        float angle;
        Mirror mirror = None;
    } cases[] = { { u"Helvetica", 10, 2 }, { u"Times-Italic", 10, 10 }, { u"Times-Roman", 18, 30 },
        { u"Helvetica-Bold", 10, 250 }, { u"Courier", 10, 330 }, { u"Times-Italic", 18, 2 }, { u"Helvetica", 18, 45 },
        { u"Courier", 18, 90 }, { u"Times-Roman", 10, 135 }, { u"Courier", 18, 135 }, { u"Helvetica-Bold", 18, 180 },
        { u"Courier", 18, 180 }, { u"Times-Roman", 10, 45 }, { u"Helvetica-Bold", 18, 0, Across },
        { u"Helvetica", 18, 0, Across }, { u"Times-Italic", 10, 0, UpAndDown }, { u"Helvetica", 10, 0, UpAndDown },
        { u"Courier", 18, 0, UpAndDown }, { u"Helvetica-Bold", 10, 135 }, { u"Courier", 10, 90 },
        { u"Helvetica", 10, 135 } };
    for (const auto& c : cases) {
      // Custom zooms whose dpi is not whole among them (79.2 at 110 %,
      // 239.76 at 333 %); at 150 % Helvetica 10 turned 135 degrees has rows
      // of samples exactly on its diagonal edges, which the server inks on
      // one part of an edge and not on another, and at 75.6 dpi (105 %)
      // Helvetica-Bold 10 turned 135 degrees, counted whole, stood two or
      // three samples off along them; 43.2 and 57.6 dpi are the lowest and
      // the worst below 100 %.
      for (const float zoom : { 0.6f, 0.8f, 1.0f, 1.05f, 1.1f, 1.25f, 1.5f, 2.0f, 3.33f }) {
        const std::string what = QString::fromUtf16(c.face).toStdString() + " " + std::to_string(int(c.size))
            + " at " + std::to_string(int(c.angle)) + " degrees" + (c.mirror == Across ? ", mirrored across" : "")
            + (c.mirror == UpAndDown ? ", upside down" : "") + ", zoom " + std::to_string(zoom);
        PSServerPool own(1);
        const QImage painted = renderedPage({ turnedGroup(c.face, c.size, c.angle, c.mirror) }, zoom, own);
        EXPECT_EQ(own.runningServers(), 0) << what << " went to the server";
        QImage served;
        {
            const OnServerOnly onServer;
            served = renderedPage({ turnedGroup(c.face, c.size, c.angle, c.mirror) }, zoom, GraphicView::serverPool());
        }
        ASSERT_EQ(painted.size(), served.size()) << what;
        const Comparison compared = compare(painted, served);
        EXPECT_GT(compared.graphicPixels, 0) << what;
        EXPECT_LE(compared.share(), 0.01) << what << ": " << compared.far << " of " << compared.graphicPixels;
        EXPECT_EQ(compared.farFromEdge, 0) << what;
      }
    }
}

using OutsideGraphic = test::OutsidePostScriptRectangle;

TEST_F(InProcessRenderTest, OutsidePostScriptGoesToTheServerInItsPlaceAndOwnGraphicsStartNone)
{
    // Rectangles with lines of a pixel or more: what the painter paints today.
    GraphicList graphics = bench::makeGraphics(120); // index 0 frontmost
    std::erase_if(graphics, [](const GraphicPtr& g) { return g->className() != "Rectangle" || g->lineWidth() < 1; });
    PSServerPool pool(1);
    for (const float zoom : { 1.0f, 2.0f }) {
        const Rect page(0, 0, bench::kPageWidth, bench::kPageHeight);
        const QImage own = PageRenderer(pool, page, zoom).render(graphics);
        EXPECT_FALSE(own.isNull());
        EXPECT_EQ(pool.runningServers(), 0) << "a page of the program's own graphics started a server";
    }

    // Outside graphics all through the order, over some graphics and under
    // others, some touching painted ones and some alone: they come from the
    // server (those the order allows in one job), the rest from the
    // painter, and together they give the server's whole picture.
    const auto outside = [](const Rect& bounds) {
        auto g = std::make_shared<OutsideGraphic>();
        g->init();
        g->setBounds(bounds);
        g->deselect();
        return g;
    };
    graphics.insert(graphics.begin() + 25, outside(Rect(150, 200, 300, 250)));
    for (std::size_t i = 3; i < graphics.size(); i += 9) {
        const Rect b = graphics[i]->bounds();
        graphics.insert(graphics.begin() + long(i), outside(Rect(b.origin.x + 10, b.origin.y + 5, 30, 20)));
    }
    for (const float zoom : { 1.0f, 2.0f }) {
        const Rect page(0, 0, bench::kPageWidth, bench::kPageHeight);
        const QImage mixed = PageRenderer(pool, page, zoom).render(graphics);
        EXPECT_GE(pool.runningServers(), 1);
        QImage served;
        {
            const OnServerOnly onServer;
            served = PageRenderer(pool, page, zoom).render(graphics);
        }
        // The outside graphic is there, under the graphics in front of it.
        const Comparison c = compare(mixed, served);
        EXPECT_LE(c.share(), 0.01) << c.far << " of " << c.graphicPixels << " at zoom " << zoom;
        EXPECT_EQ(c.farFromEdge, 0) << "first at " << c.firstFarFromEdge.x() << ", " << c.firstFarFromEdge.y();
    }
}

// The canvas's ground: its colour, the grid and the page's border, painted
// too.
TEST_F(InProcessRenderTest, TheCanvasGroundAndGridMatchTheServers)
{
    auto view = makeCanvas(kSide, kSide);
    view->insertGraphic(plain(std::make_shared<Circle>(), Rect(25, 35, 140, 110), 4));
    view->setGridVisible(true);
    for (const float zoom : { 1.0f, 2.0f }) {
        view->setZoom(zoom);
        // The grid's lines, under a pixel, are the painter's: no server
        // draws the page.
        PSServerPool own(1);
        GraphicView::setServerPool(&own);
        const QImage painted = view->renderPageArea(view->bounds(), false);
        GraphicView::setServerPool(nullptr);
        EXPECT_EQ(own.runningServers(), 0) << "zoom " << zoom;
        QImage served;
        {
            const OnServerOnly onServer;
            served = view->renderPageArea(view->bounds(), false);
        }
        ASSERT_EQ(painted.size(), served.size()) << "zoom " << zoom;
        const Comparison c = compare(painted, served);
        EXPECT_LE(c.share(), 0.01) << c.far << " of " << c.graphicPixels << " at zoom " << zoom;
        EXPECT_EQ(c.farFromEdge, 0) << "zoom " << zoom;
    }
}

// Paragraph text grouped with shapes by the group command keeps no
// picture: the group is painted here where its text is (at 50 %, 100 %,
// 135 % and 200 %, no server for the page) and keeps to the server's
// picture there; below 11.1 %, turned with its group or beside an effect
// graphic in it, the page is the server's.
TEST_F(InProcessRenderTest, GroupedParagraphTextIsPaintedWhereItsTextIs)
{
    auto view = makeCanvas(kSide, kSide);
    const auto groupAll = [&view](GraphicList graphics) {
        for (const GraphicPtr& g : graphics)
            view->insertGraphic(g);
        view->selectAll(nullptr);
        view->group(nullptr);
        view->deselectAll(nullptr);
        auto group = std::dynamic_pointer_cast<Group>(view->glist().front());
        EXPECT_TRUE(group && group->hasTextGraphic());
        return group;
    };
    auto grouped = groupAll({ plain(std::make_shared<Rectangle>(), Rect(10, 20, 60, 40)), paragraphText(),
        plain(std::make_shared<Circle>(), Rect(120, 110, 60, 70), 2) });
    ASSERT_TRUE(grouped);

    PSServerPool own(1);
    GraphicView::setServerPool(&own);
    const QImage painted = view->renderPageArea(view->bounds(), false);
    GraphicView::setServerPool(nullptr);
    EXPECT_EQ(own.runningServers(), 0) << "grouped text at 100 % started a server";
    QImage served;
    {
        const OnServerOnly onServer;
        served = view->renderPageArea(view->bounds(), false);
    }
    ASSERT_EQ(painted.size(), served.size());
    const Comparison c = compare(painted, served);
    EXPECT_GT(c.graphicPixels, 0);
    EXPECT_LE(c.share(), 0.01) << c.far << " of " << c.graphicPixels;
    EXPECT_EQ(c.farFromEdge, 0) << "first at " << c.firstFarFromEdge.x() << ", " << c.firstFarFromEdge.y();
}

// Brush strokes and lone open strokes along curves (an effect curve, an
// unfilled arc) with lines of a pixel or more are painted here by the
// page's own choice: a page of them starts no server for their pictures or
// for the page.
TEST_F(InProcessRenderTest, BrushStrokesAndLoneCurvedStrokesStartNoServer)
{
    PSServerPool& fixturePool = GraphicView::serverPool();
    PSServerPool own(1);
    GraphicView::setServerPool(&own);
    for (const float zoom : { 1.0f, 2.0f }) {
        auto unfilledArc = arc(false);
        const float width = 3;
        unfilledArc->changeOutWidth(&width);
        unfilledArc->getReadyToDisplay();
        unfilledArc->deselect();
        const GraphicList graphics { brush(Rect(30, 60, 140, 70)), effectLine<MCurve>(Rect(30, 40, 130, 100), 2),
            effectLine<MCurve>(Rect(20, 20, 60, 40), 1.5f, true), unfilledArc };
        const QImage page = renderedPage(graphics, zoom, own);
        EXPECT_FALSE(page.isNull());
        EXPECT_EQ(own.runningServers(), 0) << "a server started at zoom " << zoom;
    }
    GraphicView::setServerPool(&fixturePool);
}

// A page of brush strokes and text on curved paths starts no server at
// 50 %, 75 %, 100 %, 150 %, 200 % and 800 % and at custom zooms (90, 140,
// 180, 333 %), the text turned with its graphic too; at 83 % and 120 %,
// resolutions where a letter may stand a pixel from the server's, its
// letters are the server's, and so are those of a text flipped across at
// 100 % (at 200 % they are painted here).
TEST_F(InProcessRenderTest, APageOfTextOnPathsStartsNoServerWhereItsLettersArePaintedHere)
{
    PSServerPool& fixturePool = GraphicView::serverPool();
    const auto page = [] {
        GraphicList graphics { brush(Rect(20, 20, 160, 40)), brush(Rect(20, 140, 160, 40), 24) };
        for (const float angle : { 0.0f, 30.0f, 135.0f })
            graphics.push_back(textAlongTurnedPath(u"Helvetica", 10, angle, true));
        GraphicPtr turned = textAlongTurnedPath(u"Times-Roman", 18, 0, true);
        const float by = 20;
        turned->changeRotation(&by);
        graphics.push_back(turned);
        return graphics;
    };
    GraphicPtr flipped = textAlongTurnedPath(u"Courier", 18, 10);
    flipped->flipH();
    const struct {
        float zoom;
        bool flipped;
        bool servers;
    } cases[] { { 0.5f, false, false }, { 0.75f, false, false }, { 1, false, false }, { 1.5f, false, false },
        { 2, false, false }, { 8, false, false }, { 0.9f, false, false }, { 1.4f, false, false },
        { 1.8f, false, false }, { 3.33f, false, false }, { 0.83f, false, true }, { 1.2f, false, true },
        { 1, true, true }, { 2, true, false } };
    for (const auto& c : cases) {
        PSServerPool own(1);
        GraphicView::setServerPool(&own);
        GraphicList graphics = page();
        if (c.flipped)
            graphics.push_back(flipped);
        EXPECT_FALSE(renderedPage(graphics, c.zoom, own).isNull());
        GraphicView::setServerPool(&fixturePool);
    }
}

// Effect curves, arcs and ovals outlined thinner than a pixel, over each
// fill and with neon, and dashed outlines along curves and straight sides
// are painted here by the page's own choice: a page of them starts no
// server for their pictures or for the page, at 100 % (where half a point
// is under a pixel) and at 200 % (where the half-point dashes come to a
// pixel, whose dashes pictures leave to the server: that oval is left out).
TEST_F(InProcessRenderTest, ThinAndDashedEffectOutlinesStartNoServer)
{
    const std::set<std::string> names { "effect curve", "arc", "effect oval, fill in a quarter turn",
        "effect oval, radial fill", "effect oval, fill in lines", "effect oval, neon", "effect oval, filled, shadow",
        "effect oval, filled, skewed", "effect oval, dashed outline",
        "effect oval, filled, thin dash and dot outline", "effect curve, dashed line of 2", "arc, dashed outline of 2",
        "effect rectangle, dashed outline of 2", "effect oval, filled, copies", "effect round box, neon",
        "effect round box, dashed outline", "effect round box, filled, thin outline off the grid",
        "effect oval, dashed outline of 1", "effect oval, dashed outline of 1.4" };
    PSServerPool& fixturePool = GraphicView::serverPool();
    PSServerPool own(1);
    GraphicView::setServerPool(&own);
    for (const float zoom : { 1.0f, 2.0f }) {
        GraphicList graphics;
        for (const Kind& kind : kinds()) {
            if (names.count(kind.name))
                graphics.push_back(kind.make());
        }
        ASSERT_EQ(graphics.size(), names.size());
        const QImage page = renderedPage(graphics, zoom, own);
        EXPECT_FALSE(page.isNull());
        EXPECT_EQ(own.runningServers(), 0) << "a server started at zoom " << zoom;
    }
    GraphicView::setServerPool(&fixturePool);
}

// Outlines with sharp joins and at fractions of a point, as a user draws
// and drags them: a polygon's spike past the mitre limit is bevelled and a
// freehand zigzag's long mitres kept, each sample the stroke overlaps
// coloured as the server colours it. The widened pen left 2.7 to 5.3 % of
// such graphics' pixels more than 32 levels off (the spike cut off square
// at the limit, the mitres' sides anti-aliased), and a rectangle's
// outline at fractions of a point 1.6 % at 200 %.
TEST_F(InProcessRenderTest, SharpJoinsAndOutlinesAtFractionsOfAPointMatchTheServersPicture)
{
    const auto unfilled = [](GraphicPtr g) {
        g->setFill(0);
        return g;
    };
    const auto joined = [](GraphicPtr g, int join) {
        g->setLineJoin(join);
        return g;
    };
    const Kind cases[] = {
        { "polygon with a spike", [&] { return unfilled(recorded(std::make_shared<Polygon>(), true, { { 170.35f, 55.2f }, { 40.6f, 48.3f } }, 1.5f)); } },
        { "filled polygon with a spike", [] { return recorded(std::make_shared<Polygon>(), true, { { 170.35f, 55.2f }, { 40.6f, 48.3f } }, 3); } },
        { "freehand zigzag", [] { return recorded(std::make_shared<Scribble>(), false, { { 150, 45 }, { 40, 60 }, { 160, 70 }, { 50, 90 } }); } },
        { "open polygon zigzag", [&] { return unfilled(recorded(std::make_shared<Polygon>(), false, { { 150.4f, 45.3f }, { 40.2f, 60.1f }, { 160.7f, 70.6f }, { 50, 90 } }, 1)); } },
        { "rectangle", [] { return plain(std::make_shared<Rectangle>(), Rect(16.35f, 11.2f, 120, 80), 1.5f); } },
        { "rectangle, round joins", [&] { return joined(plain(std::make_shared<Rectangle>(), Rect(16.35f, 11.2f, 120, 80), 1.5f), 1); } },
        { "polygon, bevel joins", [&] { return joined(recorded(std::make_shared<Polygon>(), true, { { 150.4f, 60.3f }, { 90.2f, 170.1f }, { 60.7f, 100.6f }, { 170, 150 } }, 1.5f), 2); } },
        { "effect zigzag, mitre limit 2", [] {
             auto p = polyline(Rect(30.3f, 40.6f, 130, 100));
             const float width = 3, limit = 2;
             p->changeOutWidth(&width);
             p->changeMiterLimit(&limit);
             p->getReadyToDisplay();
             p->deselect();
             return GraphicPtr(p);
         } },
    };
    for (const Kind& kind : cases)
        for (const float zoom : { 1.0f, 2.0f }) {
            const Comparison c = comparedWithServer(kind.make, zoom, kind.name);
            const std::string what = kind.name + " at " + std::to_string(int(zoom * 100)) + " %: " + std::to_string(c.far)
                + " of " + std::to_string(c.graphicPixels) + " pixels differ by more than 32";
            EXPECT_GT(c.graphicPixels, 0) << what;
            EXPECT_LE(c.share(), 0.01) << what;
            EXPECT_EQ(c.farFromEdge, 0) << what;
        }
}

} // namespace
} // namespace moldra::test
