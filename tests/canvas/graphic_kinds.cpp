// Every kind of graphic, made as the tool bar, the menus and the
// inspectors make it (see graphic_kinds.h).
#include "graphic_kinds.h"

#include "canvas/graphic_view.h"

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

#include "graphics/box_graphic.h"
#include "graphics/circle.h"
#include "graphics/clip_group.h"
#include "graphics/curve.h"
#include "graphics/date_text.h"
#include "graphics/group.h"
#include "graphics/image.h"
#include "graphics/line.h"
#include "graphics/page_num_text.h"
#include "graphics/polygon.h"
#include "graphics/rectangle.h"
#include "graphics/round_box.h"
#include "graphics/scribble.h"
#include "graphics/straight_line.h"
#include "graphics/text_graphic.h"

#include "platform/font_metrics.h"
#include "platform/rich_text.h"
#include "platform/rtf.h"

#include "support/effect_shape.h"
#include "support/grouped.h"
#include "support/picture_files.h"
#include "support/text_graphic_of.h"

#include <QTextCursor>
#include <QTextDocument>

#include <cmath>
#include <numbers>

namespace moldra::test {


// Builds the sample graphics of the canvas tests, from plain shapes to effect shapes, Super Text
// and path text, and lists them by name in kinds. Small helpers each make one family: they
// initialise the object, give it its geometry, set its attributes, and in the end leave it
// deselected. Effect graphics need one more call, getReadyToDisplay, after the last attribute is
// changed, so helpers that change an already finished graphic call it again. Widths, angles and
// factors are passed by address, which is why so many are first put in a named local. The list
// holds functions and not graphics, so a kind is built when its function is called.
void styled(Graphic& g, const Color& fill, const Color& line, float width)
{
    g.setFill(2);
    g.setFramed(true);
    g.changeColor(fill);
    g.changeBorderColor(line);
    g.setLineWidth(&width);
}

// The caller passes a bare object, since init comes first here and the bounds and style are laid
// over what init sets. Anything a kind wants different, such as a rotation, an arrow or no fill,
// has to be set on the returned graphic, after styled has run.
GraphicPtr plain(GraphicPtr g, const Rect& bounds, float width)
{
    g->init();
    g->setBounds(bounds);
    styled(*g, Color::calibratedRGB(0.9f, 0.6f, 0.1f), Color::calibratedRGB(0.1f, 0.2f, 0.7f), width);
    g->deselect();
    return g;
}

// Plays the calls of a drawing gesture: the recording starts at (30, 40), the creating corner is
// moved to each point in turn, and finishRecording ends it. The start is fixed here, so callers
// list just the points that follow it. Note that closed does not close the path, which is up to
// the class passed in; it decides the fill and the arrows below.
GraphicPtr recorded(std::shared_ptr<Scribble> g, bool closed, std::initializer_list<Point> points, float width)
{
    g->init();
    g->startRecordingAt(Point(30, 40));
    for (const Point& p : points)
        g->moveCornerToConstrain(KnobCreating, p, false);
    g->finishRecording();
    styled(*g, Color::calibratedRGB(0.3f, 0.8f, 0.4f), Color::calibratedRGB(0, 0, 0), width);
    // This has to follow styled, which switches the fill on for open and closed shapes alike.
    if (!closed) {
        g->setFill(0);
        g->setLineArrow(3);
    }
    g->deselect();
    return g;
}

namespace {

GraphicPtr recorded(std::shared_ptr<Scribble> g, bool closed)
{
    // The qualifier is needed. Inside the unnamed namespace this two-argument function hides the
    // longer one of the same name, and an unqualified call would not find it. The width is left to
    // the longer function's default.
    return test::recorded(std::move(g), closed, { { 150, 60 }, { 90, 170 }, { 60, 100 }, { 170, 150 } });
}

} // namespace

// Two paragraphs that differ in face, size and colour, so the text has to change its font and
// colour part way through. The document is a local used to compose the text; textGraphicOf makes
// the graphic from it and the frame.
GraphicPtr paragraphText()
{
    QTextDocument document;
    prepareRichTextDocument(document);
    QTextCursor cursor(&document);
    QTextCharFormat times = charFormatForFont(*Font::fontWithNameSize(u"Times-Roman", 18));
    times.setForeground(QColor(200, 0, 0));
    cursor.insertText(QStringLiteral("Moldra lays out a page"), times);
    // Starts the second paragraph; the character format is given anew with the text below, so the
    // red of the first is not carried over.
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("in Helvetica, quick brown fox"),
        charFormatForFont(*Font::fontWithNameSize(u"Helvetica", 12)));
    return textGraphicOf(document, Rect(15, 60, 170, 90));
}

// An effect shape with its fill stepped in `steps`, neon outlines, copies
// and a shadow as asked.
namespace {

// A step count of 0 means no fill at all, and is then not passed on as a count. Neon switches the
// outline on with it. For example, effect<MCircle>(0, true, false, true) is an unfilled oval with
// neon strokes and a shadow, while effect<MRoundBox>(16, false, true, false) is filled in 16 steps
// and has 4 copies.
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
    // Without the fill its steps, direction and colours are still set below, but stay switched
    // off. That lets open paths such as a curve or an open arc share this helper with the closed
    // ones.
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
    // The caller need not have readied the graphic: this call comes after the last change and
    // covers the geometry set before as well.
    g->getReadyToDisplay();
    g->deselect();
    return g;
}

// An effect oval with one effect changed from its defaults.
GraphicPtr effectOval(const std::function<void(MetaGraphic&)>& change)
{
    auto g = effectShape<MCircle>(Rect(40, 50, 110, 90));
    // The change runs between the making of the oval and getReadyToDisplay, so the functions
    // passed in just set attributes and leave the readying to this helper.
    change(*g);
    g->getReadyToDisplay();
    g->deselect();
    return g;
}

// An effect oval filled in 20 lines 2 points wide: from the fill's start
// colour to its end colour, or in one colour when both are given it.
GraphicPtr ovalFilledInLines(bool oneColour)
{
    return effectOval([oneColour](MetaGraphic& g) {
        const float width = 2;
        g.changeUseFill(true);
        g.changeNumFillSteps(20);
        g.changeClipWithLines(true);
        g.changeFillUnderLines(true);
        g.changeFillLineWidth(&width);
        // The two colours are set alike so that the steps cannot be told apart; otherwise the
        // graphic's own start and end colours stay as they are.
        if (oneColour) {
            g.changeFillStartColor(Color::calibratedRGB(0.1f, 0.2f, 0.7f));
            g.changeFillEndColor(Color::calibratedRGB(0.1f, 0.2f, 0.7f));
        }
    });
}

std::shared_ptr<MetaGraphic> polyline(const Rect& r)
{
    auto p = std::make_shared<MPolyLine>();
    p->init();
    // Five points give four slanted sides: x advances by a quarter of the width and y swaps
    // between the two edges. For Rect(30, 40, 120, 100) they are (30, 40), (60, 140), (90, 40),
    // (120, 140) and (150, 40).
    std::vector<PointOp> zigzag;
    for (int k = 0; k < 5; ++k)
        zigzag.push_back({ MPoly::LineToOp,
            { Point(r.origin.x + r.size.width / 4 * float(k), r.origin.y + (k % 2 ? r.size.height : 0)) } });
    p->initPointsList(zigzag);
    return p;
}

} // namespace

// Makes an arch whose shape is drawn on a grid of 40 by 28 units and stretched to the rectangle.
// It is neither readied nor deselected here: everyEffect does both, and the path texts take it as
// it is.
std::shared_ptr<MetaGraphic> bezier(const Rect& r)
{
    auto b = std::make_shared<MBezier>();
    b->init();
    const float x = r.origin.x, y = r.origin.y, w = r.size.width / 40, h = r.size.height / 28;
    // Nine points in threes, each anchor between its two control points. For Rect(30, 40, 130,
    // 110) a unit is 3.25 across, so the anchors are (30, 40), (95, 150) and (160, 40). The
    // outermost control points lie beyond the rectangle: the first is at x = 13.75.
    const float pts[] = { x - 5 * w, y, x, y, x + 5 * w, y + 20 * h, x + 15 * w, y + 28 * h, x + 20 * w, y + 28 * h,
        x + 25 * w, y + 28 * h, x + 35 * w, y + 20 * h, x + 40 * w, y, x + 45 * w, y - 10 * h };
    const std::uint8_t ops[] = { 1, 5, 5 };
    b->setLengthPointsOps(2, pts, ops);
    return b;
}

namespace {

// An effect line of `T` with a line `width` points wide.
template <class T>
GraphicPtr effectLine(const Rect& bounds, float width, bool neon = false)
{
    // Covers the effect lines that need no more than a width. With neon the strokes end at three
    // times the width they start with, so a line of 1.5 ends at 4.5.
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
    // The sine runs over 9 radians, nearly one and a half turns, and swings by half the height
    // about the middle, so the anchors stay inside the rectangle. In Rect(30, 50, 140, 90) the
    // first anchor is (30, 95) and the last is at x = 170. The control points lie 3 to the left
    // and right of their anchor, so they can stick out at the ends.
    std::vector<PointOp> records;
    for (int k = 0; k < points; ++k) {
        // Dividing by points - 1 makes t reach exactly 1 at the last point. It also means that at
        // least two points are needed; a single one would divide zero by zero.
        const float t = float(k) / float(points - 1);
        const Point at(r.origin.x + r.size.width * t, r.midY() + r.size.height / 2 * std::sin(t * 9));
        records.push_back({ op, { Point(at.x - 3, at.y), at, Point(at.x + 3, at.y) } });
    }
    return records;
}

// Gives a bare graphic with its points and no more. Effects are still to be set, so
// getReadyToDisplay is left to the caller: everyEffect and brush both call it.
template <class T>
std::shared_ptr<T> waved(const Rect& r, int points, std::uint8_t op)
{
    auto g = std::make_shared<T>();
    g->init();
    g->initPointsList(wave(r, points, op));
    return g;
}

// A brush stroke along a wave, its widths rising by one point every four
} // namespace

// The template it calls is in the unnamed namespace and cannot be named from another source file;
// this plain function lends out its curve form.
GraphicPtr effectCurve(const Rect& bounds, float width, bool neon)
{
    return effectLine<MCurve>(bounds, width, neon);
}

// points from 1 to `widest` and back to 1.
std::shared_ptr<PaintBrush> brush(const Rect& r, int widest)
{
    // The number of points must match the number of weights made below, because setWeights is
    // given a bare pointer and no length. Changing one 200 means changing all of them.
    auto b = waved<PaintBrush>(r, 200, MPoly::LineToOp);
    std::vector<float> weights;
    for (int k = 0; k < 200; ++k)
        weights.push_back(float(1 + (k / 4) % widest));
    b->setWeights(weights.data());
    b->getReadyToDisplay();
    b->deselect();
    return b;
}

// An arc of radius 70 about (100, 100), from 20 to 250, open or closed as asked. It is returned
// before getReadyToDisplay so that a caller can still give it a width, a dash or effects, and
// every caller in kinds has to ready and deselect it, directly or through everyEffect.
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

namespace {

std::shared_ptr<MetaGraphic> star(const Rect& r)
{
    auto s = std::make_shared<Star>();
    s->init();
    s->setNumberSides(7);
    // The star is sized as if dragged out: it starts with empty bounds at the corner,
    // setInitialBounds is called while they are empty, and then the full rectangle is set and the
    // call that follows a resize is made. The number of sides is given before any of this. Keep
    // the order, as setInitialBounds would otherwise see the full size.
    s->setBounds(Rect(r.origin, Size(0, 0)));
    s->setInitialBounds();
    s->setBounds(r);
    s->afterConstrainInResize();
    s->isValid();
    return s;
}
} // namespace


// The members' bounds are added up to give the group's, so their geometry must be final before
// they are passed in. A group can itself be a member: the inner call finishes first, and the outer
// one then measures a complete group.
GraphicPtr groupOf(GraphicList members)
{
    auto group = std::make_shared<Group>();
    group->init();
    group->initListBounds(members, GraphicView::getBBoxOfArrayExtended(members, false));
    group->deselect();
    return group;
}

// The font, layout and string are set before the letters' style, and the text is readied before it
// is centred on (100, 100), so that it is placed with all of these in force.
GraphicPtr superText(int layout, Letters letters, const QString& text, const char16_t* face, float size)
{
    auto g = std::make_shared<TYGraphic>();
    g->init();
    g->setFont(*Font::fontWithNameSize(QString::fromUtf16(face), size));
    g->setEffect(layout);
    g->setStringValue(text);
    // The two tests overlap on purpose: OutlinedAndFilled passes both, Outlined the first, Filled
    // the second. Shown passes neither and keeps its letters as plain text, with no outline or
    // fill set here.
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
    Letters letters)
{
    GraphicPtr g = superText(layout, letters, QStringLiteral("Moldra"), face, size);
    // The cast is unchecked; it holds because superText makes nothing but a TYGraphic.
    auto& text = static_cast<TYGraphic&>(*g);
    // A change such as a flip or a scale acts on text that was already laid out and centred, so
    // the three calls below repeat what superText did at its end.
    change(text);
    text.getReadyToDisplay();
    text.centerAt(Point(100, 100));
    text.deselect();
    return g;
}

// Both amounts go in one Point, used as a pair and not as a place. The kinds called skewed pass 1
// as the second amount, and those called squeezed as well pass 0.8.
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
    // This sets the width and does not switch the outline on, so it belongs with Letters::Outlined
    // or Letters::OutlinedAndFilled. It runs after superText and replaces the width of 1.5 set
    // there.
    const float width = 0.5f;
    g.changeOutWidth(&width);
}

namespace {

// Super Text's fill in 24 steps from red to blue in `direction`.
void stepFilled(TYGraphic& g, int direction)
{
    // Works on top of Letters::Filled: superText has already given the letters their one text
    // colour, and this switches the stepped fill on as well.
    g.changeUseFill(true);
    g.changeNumFillSteps(24);
    g.changeFillDirection(direction);
    g.changeFillStartColor(Color::calibratedRGB(0.9f, 0.2f, 0.1f));
    g.changeFillEndColor(Color::calibratedRGB(0.1f, 0.3f, 0.9f));
}

} // namespace

// Builds a text and a path and binds them into one graphic. The path is laid out about the middle
// of the page, along a level line or an arch, and its points are turned by the angle, so the
// result needs no rotation of its own.
GraphicPtr textAlongTurnedPath(const char16_t* face, float size, float angle, bool curved)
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
    // The anchors are (-85, -25), (0, 25) and (85, -25), against (-85, 0), (0, 0) and (85, 0) for
    // the straight path.
    const std::pair<double, double> arch[] { { -95, -10 }, { -85, -25 }, { -75, -10 }, { -30, 25 }, { 0, 25 },
        { 30, 25 }, { 75, -10 }, { 85, -25 }, { 95, -40 } };
    std::vector<float> points;
    // Choosing between the arrays like this works because both hold nine pairs and so have the
    // same type. With different lengths they would turn into pointers and the loop would not
    // compile.
    for (const auto& [along, across] : curved ? arch : straight) {
        // The usual turn about the origin, moved to the page's middle. At 30 degrees the last
        // anchor of the straight path, (85, 0), lands 73.6 across and 42.5 along y from the
        // middle.
        points.push_back(float(kSide / 2 + std::cos(turn) * along - std::sin(turn) * across));
        points.push_back(float(kSide / 2 + std::sin(turn) * along + std::cos(turn) * across));
    }
    const std::uint8_t ops[] = { 1, 5, 5 };
    path->setLengthPointsOps(2, points.data(), ops);
    // There is no init call here: initFromTextAndPath sets the object up from the two parts. The
    // text was readied beforehand, while the path is used just as its points were set.
    auto bound = std::make_shared<PathText>();
    bound->initFromTextAndPath(*text, *path);
    bound->deselect();
    return bound;
}

// Each entry pairs a name with a function that makes a new graphic on every call, so a test can
// alter what it gets without touching another's. The entries written out come first; fifteen more
// for Super Text are appended at the end by a loop.
std::vector<Kind> kinds()
{
    std::vector<Kind> made {
        { "rectangle", [] { return plain(std::make_shared<Rectangle>(), Rect(30, 40, 120, 80)); } },
        { "turned rectangle", [] {
             GraphicPtr g = plain(std::make_shared<Rectangle>(), Rect(40, 50, 110, 70));
             const float angle = 30;
             // Set after plain has given the rectangle its bounds, so those are the bounds before
             // turning.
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
             // plain returns the base pointer, and the radius belongs to RoundBox, hence the cast;
             // the object was made as a RoundBox on the line above.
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
             // With the start at (30, 40) the corners make a square of 120 by 120, every side
             // upright or level.
             GraphicPtr g = recorded(std::make_shared<Polygon>(), true, { { 150, 40 }, { 150, 160 }, { 30, 160 } }, 2);
             g->setFill(0);
             return g;
         } },
        { "freehand line", [] { return recorded(std::make_shared<Scribble>(), false); } },
        { "paragraph text", [] { return paragraphText(); } },
        { "group", [] {
             GraphicList members { plain(std::make_shared<Circle>(), Rect(30, 30, 60, 60)),
                 plain(std::make_shared<Rectangle>(), Rect(80, 90, 90, 70)) };
             auto group = std::make_shared<Group>();
             group->init();
             // The members reach from (30, 30) to (170, 160), and the bounds are taken from them,
             // as groupOf does it.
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
             // Nothing is said about the outline, so the shape keeps the one it starts with. Its
             // corner lies at fractions of a point, which puts all its sides between pixels.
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
             // No width is given, unlike in effectLine, so this is the curve with the width it
             // starts with.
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
             // The fill is off here: a curve is an open line. Its neon, copies and shadow are
             // those of the other kinds with every effect.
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
             // The kinds of this list show what the numbers mean: 1 fills from left to right, 2 in
             // a quarter turn and 3 from the centre outwards.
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
        { "effect oval, fill in lines", [] { return ovalFilledInLines(false); } },
        { "effect oval, fill in lines of one colour", [] { return ovalFilledInLines(true); } },
        { "effect oval, outline", [] {
             return effectOval([](MetaGraphic& g) { const float w = 3; g.changeUseOutline(true); g.changeOutWidth(&w); });
         } },
        // With copies (every effect has them too): the copies' filled
        // ovals, not clipped, are filled sample by sample as the server
        // fills them.
        { "effect oval, filled, copies", [] {
             return effectOval([](MetaGraphic& g) {
                 g.changeUseFill(true);
                 // The count takes effect with the copies switched on, so both calls go together.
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
                 // The dash is a property of the outline, so the outline is switched on and given
                 // its width with it. The next kinds vary the width and the dash while the oval
                 // stays the same, so that differences come from those two.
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
                 // No amounts are passed, so this uses the skew the graphic starts with; Super
                 // Text gets its own through the skew helper.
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
             // Written out rather than built with effectLine, which readies the line before
             // returning it; the dash has to be set before that.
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
             // Both the edges and the width fall between pixels: the corner is at (40.3, 50.6) and
             // the line is 0.4 wide, so its dashes are thinner than a pixel at 100 %.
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
                 // Six strokes share the range from 1 to 6, the first width being the narrow end.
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
             // 120 points over a width of 140 lie about 1.2 apart, as close as a hand-drawn line.
             // The poly-spline below covers the same wave with 9 points 17.5 apart and leaves the
             // rest to its curves.
             return everyEffect(waved<MScribble>(Rect(30, 50, 140, 90), 120, MPoly::LineToOp), 1);
         } },
        { "poly-spline, every effect", [] {
             return everyEffect(waved<MPolyBez>(Rect(30, 50, 140, 90), 9, MPoly::CurveToOp), 3);
         } },
        { "brush", [] { return brush(Rect(30, 60, 140, 70)); } },
        { "brush up to 24 wide, half a point off the grid", [] { return brush(Rect(30.5f, 60.25f, 140, 70), 24); } },
        { "brush, shadow and copies", [] {
             auto b = brush(Rect(30, 60, 120, 60));
             // brush returns a stroke that is already readied, so after these changes it has to be
             // readied again, or it would be shown without taking them into account.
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
             // Groups are nested two deep, with effect graphics at both levels and a plain
             // rectangle beside the star in the inner one, so painting has to go down through a
             // group inside a group.
             return groupOf({ everyEffect(effectShape<MCircle>(Rect(30, 30, 80, 60)), 3),
                 groupOf({ everyEffect(star(Rect(90, 100, 80, 70)), 1),
                     plain(std::make_shared<Rectangle>(), Rect(60, 120, 40, 50)) }) });
         } },
        // A circle masks two rectangles reaching beyond it; the mask's
        // outline is stroked inside it. The server's (measured off).
        { "mask group, outlined", [] {
             // Gives a shape one flat colour: the outline is off and the fill's two ends have the
             // same colour. The parameter is generic, so circles and rectangles go through the
             // same steps, and the result is the base pointer that the group's list needs.
             const auto filled = [](auto g, const Color& colour) {
                 g->changeUseOutline(false);
                 g->changeUseFill(true);
                 g->changeFillStartColor(colour);
                 g->changeFillEndColor(colour);
                 g->getReadyToDisplay();
                 return GraphicPtr(g);
             };
             const GraphicPtr mask = filled(effectShape<MCircle>(Rect(40, 40, 120, 120)), Color::calibratedRGB(0, 1, 0));
             // The mask comes first in the list, and the group's bounds are the mask's, 40 to 160
             // both ways, rather than the union, which would run from 20 to 190 across. The two
             // rectangles overlap between x = 100 and 120, so their order in the list shows there
             // too.
             auto group = grouped<ClipGroup>({ mask, filled(effectShape<MRectangle>(Rect(100, 20, 90, 160)), Color::blue()),
                                                 filled(effectShape<MRectangle>(Rect(20, 20, 100, 160)), Color::red()) },
                 mask->bounds());
             const float width = 4;
             group->setLineWidth(&width);
             group->changeBorderColor(Color::black());
             // This outline belongs to the group; the members had theirs switched off.
             group->changeUseOutline(true);
             return GraphicPtr(group);
         } },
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
            [] { return changedSuperText(TYGraphic::Straight, u"Times-Bold", 28, thinOutline, Letters::Outlined); } },
        { "Super Text, rose, outlined half a point and filled",
            [] { return changedSuperText(TYGraphic::Rose, u"Times-Bold", 28, thinOutline, Letters::OutlinedAndFilled); } },
        { "Super Text, rose, upside down and flipped across", [] {
             return changedSuperText(TYGraphic::Rose, u"Times-Bold", 28, [](TYGraphic& g) {
                 // Two flips together make half a turn, so the letters end up turned and not
                 // mirrored, unlike those of the kinds with a single flip.
                 g.flipV();
                 g.flipH();
             });
         } },
        // Its letters are shown, painted here as its picture's text is.
        { "path text", [] {
             auto text = std::make_shared<PathText>();
             // Text and path are temporaries that live until the end of this statement. The casts
             // name the classes that superText and bezier really make, since both return base
             // pointers.
             text->initFromTextAndPath(static_cast<const TYGraphic&>(*superText(TYGraphic::Straight)),
                 static_cast<const MBezier&>(*bezier(Rect(30, 40, 130, 110))));
             text->deselect();
             return GraphicPtr(text);
         } },
        // Accented letters along a path, set in a font re-encoded for them:
        // letters of the 8-bit encoding a path's text is kept in (Bind Text
        // refuses others) that the font's own encoding lacks.
        { "path text, accented letters", [] {
             auto text = std::make_shared<PathText>();
             text->initFromTextAndPath(
                 static_cast<const TYGraphic&>(*superText(TYGraphic::Straight, Letters::Shown, QStringLiteral("Łó café Øre"))),
                 static_cast<const MBezier&>(*bezier(Rect(30, 40, 130, 110))));
             text->deselect();
             return GraphicPtr(text);
         } },
        { "path text, turned line", [] { return textAlongTurnedPath(u"Helvetica-Bold", 18, 30); } },
        { "path text, turned arch", [] { return textAlongTurnedPath(u"Times-Roman", 10, 135, true); } },
        { "path text, scaled by 1.5", [] {
             GraphicPtr g = textAlongTurnedPath(u"Courier", 18, 10);
             const float by = 1.5f;
             // The scaling is applied to the bound text, not to the path or the font before
             // binding, and the result is not centred again. The flips of the next kind are made
             // at the same stage.
             g->scaleBy(&by);
             return g;
         } },
        { "path text, flipped across and upside down", [] {
             GraphicPtr g = textAlongTurnedPath(u"Helvetica", 10, 250, true);
             g->flipH();
             g->flipV();
             return g;
         } },
        // Paragraphs in every standard face, at whole sizes and fractions.
        { "paragraph text, every face", [] {
             QTextDocument document;
             prepareRichTextDocument(document);
             QTextCursor cursor(&document);
             // Nine faces, one to a paragraph. Their sizes add up to 120 points, and the frame is
             // 180 high, which leaves 60 for the spacing between lines.
             const std::pair<const char16_t*, float> lines[] { { u"Times-Roman", 10 }, { u"Times-Bold", 12 },
                 { u"Times-Italic", 14 }, { u"Helvetica", 8 }, { u"Helvetica-Bold", 13.5f },
                 { u"Helvetica-Oblique", 18 }, { u"Courier", 10 }, { u"Courier-Bold", 24 },
                 { u"Courier-Oblique", 10.5f } };
             for (const auto& [face, size] : lines) {
                 // Compares pointers, not letters: it holds for the first entry alone, whose text
                 // goes into the paragraph an empty document already has. Without the test an
                 // empty line would stand at the top.
                 if (face != lines[0].first)
                     cursor.insertBlock();
                 cursor.insertText(QStringLiteral("Hamburgefonts 0123 fox"),
                     charFormatForFont(*Font::fontWithNameSize(QString::fromUtf16(face), size)));
             }
             return textGraphicOf(document, Rect(5, 10, 190, 180));
         } },
        { "paragraph text, turned in its group", [] {
             // The text itself is left upright; the group of one member is what gets turned, so
             // the angle reaches the text through its group. The two kinds after it flip the group
             // in the same way.
             auto group = grouped<Group>({ paragraphText() });
             const float angle = 20;
             group->changeRotation(&angle);
             return GraphicPtr(group);
         } },
        { "paragraph text, mirrored in its group", [] {
             auto group = grouped<Group>({ paragraphText() });
             group->flipH();
             return GraphicPtr(group);
         } },
        { "paragraph text, upside down in its group", [] {
             auto group = grouped<Group>({ paragraphText() });
             group->flipV();
             return GraphicPtr(group);
         } },
        { "paragraph text grouped with shapes", [] {
             return groupOf({ plain(std::make_shared<Rectangle>(), Rect(10, 20, 60, 40)), paragraphText(),
                 plain(std::make_shared<Circle>(), Rect(120, 110, 60, 70), 2) });
         } },
        { "date marker", [] {
             auto marker = std::make_shared<DateText>();
             // The frame and the font are passed at once, and this call stands in for init. The
             // page-number marker below is set up the same way, with an alignment and a colour as
             // well.
             marker->initFrameInFont(Rect(20, 80, 170, 24), nullptr, *Font::fontWithNameSize(u"Helvetica", 18));
             marker->deselect();
             return GraphicPtr(marker);
         } },
        { "page-number marker", [] {
             auto marker = std::make_shared<PageNumText>();
             marker->initFrameInFontAlignmentColor(
                 Rect(60, 80, 80, 40), nullptr, *Font::fontWithNameSize(u"Times-Bold", 30), 0, Color::black());
             // Given by hand, since the marker stands on no page here from which it could take a
             // number.
             marker->setPageNumberTwins(47, nullptr);
             marker->deselect();
             return GraphicPtr(marker);
         } },
        { "box graphic, button", [] {
             auto box = std::make_shared<BoxGraphic>();
             box->init();
             box->setBounds(Rect(40, 70, 120, 40));
             box->setGraphicType(BoxGraphic::Button);
             box->deselect();
             return GraphicPtr(box);
         } },
        { "image", [] {
             auto image = std::make_shared<Image>();
             image->initWithData(tiffPicture(TIFFKind::RGB8, 64, 48));
             // Set after the picture is read. The 64 by 48 pixels are enlarged 1.875 times in both
             // directions to 120 by 90, so the proportions hold, and the corner lies off the pixel
             // grid.
             image->setBounds(Rect(40.3f, 50.6f, 120, 90));
             image->deselect();
             return GraphicPtr(image);
         } },
        // Step-filled letters: the steps clipped to the letters' outlines.
        { "Super Text, straight, step-filled, upside down", [] {
             return changedSuperText(TYGraphic::Straight, u"Times-Bold", 28, [](TYGraphic& g) {
                 // The steps are set before the flip, so the flip applies to letters that already
                 // have their stepped fill.
                 stepFilled(g, 0);
                 g.flipV();
             }, Letters::Filled);
         } },
        { "Super Text, rose, step-filled across, skewed", [] {
             return changedSuperText(TYGraphic::Rose, u"Helvetica-Bold", 24, [](TYGraphic& g) {
                 stepFilled(g, 1);
                 skew(g, 0.3f, 1);
             }, Letters::Filled);
         } },
        { "Super Text, outer arc, outlined a point, scaled by 1.5", [] {
             return changedSuperText(TYGraphic::OuterArc, u"Courier", 24, [](TYGraphic& g) {
                 const float width = 1;
                 // Replaces the 1.5 that superText set for outlined letters, before the text is
                 // scaled.
                 g.changeOutWidth(&width);
                 scale(g, 1.5f);
             }, Letters::Outlined);
         } },
        // Sharp joins: a spike past the mitre limit, long mitres, joins
        // round and bevelled, a mitre limit of 2.
        { "polygon with a spike", [] {
             // The sides meet at (170.35, 55.2) at little more than 3 degrees. A mitre there would
             // be about 36 times the line's width, far past PostScript's usual limit of 10.
             GraphicPtr g = recorded(std::make_shared<Polygon>(), true, { { 170.35f, 55.2f }, { 40.6f, 48.3f } }, 1.5f);
             g->setFill(0);
             return g;
         } },
        { "freehand zigzag", [] {
             return recorded(std::make_shared<Scribble>(), false, { { 150, 45 }, { 40, 60 }, { 160, 70 }, { 50, 90 } });
         } },
        { "rectangle, round joins", [] {
             GraphicPtr g = plain(std::make_shared<Rectangle>(), Rect(16.35f, 11.2f, 120, 80), 1.5f);
             // The joins are numbered as in PostScript: 1 is round, and 2, used by the next kind,
             // is bevelled.
             g->setLineJoin(1);
             return g;
         } },
        { "polygon, bevel joins", [] {
             GraphicPtr g = recorded(std::make_shared<Polygon>(), true,
                 { { 150.4f, 60.3f }, { 90.2f, 170.1f }, { 60.7f, 100.6f }, { 170, 150 } }, 1.5f);
             g->setLineJoin(2);
             return g;
         } },
        { "effect zigzag, mitre limit 2", [] {
             auto p = polyline(Rect(30.3f, 40.6f, 130, 100));
             // In this zigzag the sides meet at about 36 degrees, where a mitre is some 3.2 times
             // the line's width. That is over the limit of 2 but would pass the usual 10, so the
             // limit set here is what decides the corners.
             const float width = 3, limit = 2;
             p->changeOutWidth(&width);
             p->changeMiterLimit(&limit);
             p->getReadyToDisplay();
             p->deselect();
             return GraphicPtr(p);
         } },
    };
    // Super Text's letters drawn as paths in each layout.
    const std::pair<int, const char*> layouts[] = { { TYGraphic::Straight, "straight" }, { TYGraphic::Rose, "rose" },
        { TYGraphic::FullCircle, "full circle" }, { TYGraphic::InnerArc, "inner arc" },
        { TYGraphic::OuterArc, "outer arc" } };
    // Shown is missing from these styles because the entries above already have shown letters in
    // each of the five layouts.
    const std::pair<Letters, const char*> styles[] = { { Letters::Outlined, "outlined" },
        { Letters::Filled, "filled" }, { Letters::OutlinedAndFilled, "outlined and filled" } };
    // Five layouts by three styles give fifteen entries, with names such as "Super Text, rose,
    // filled".
    for (const auto& [layout, layoutName] : layouts)
        for (const auto& [letters, lettersName] : styles)
            made.push_back({ std::string("Super Text, ") + layoutName + ", " + lettersName,
                [layout = layout, letters = letters] { return superText(layout, letters); } });
    return made;
}

} // namespace moldra::test
