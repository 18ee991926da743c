/*
 * Checks the rectangle, the oval and the round box: the PostScript each variant writes, the limits
 * below which nothing is drawn, hit testing, rendered pictures and archiving. sequenceCases() is
 * shared by two tests, one that compares the captured text and one that runs the same drawings in
 * the interpreter after the procedure set. give() and turn() bring a shape into a known style and
 * rotation, and drawnBy() records what a single draw call answers and writes. The archive tests
 * send shapes through Archiver and Unarchiver and compare them with expectSameShape().
 */
#include "graphic_probe.h"
#include "picture_fixture.h"

#include "graphics/circle.h"
#include "graphics/ps_init.h"
#include "graphics/ps_wraps.h"
#include "graphics/rectangle.h"
#include "graphics/round_box.h"

#include "platform/archive_error.h"
#include "platform/archiver.h"
#include "platform/ps_context.h"
#include "platform/unarchiver.h"
#include "platform/archive_fixture_writer.h"

#include "support/ps_interpreter.h"

#include <functional>
#include <string>
#include <vector>

namespace moldra {
namespace {

class PlainShapesTest : public GraphicDefaultsTest { };

// Runs init() before the frame is set, so that the test's rectangle is the one that remains.
template <class T>
std::shared_ptr<T> made(const Rect& bounds)
{
    auto g = std::make_shared<T>();
    g->init();
    g->setBounds(bounds);
    return g;
}

// What one draw call did. The number of writes is kept beside the text, because the text alone
// cannot tell one write from several that join up to the same bytes.
struct Drawn {
    bool answer = false;
    QByteArray text;
    int writes = 0;
};

// What the shape's own drawing writes.
Drawn drawnBy(Graphic& g)
{
    // The scope must end before the capture it points to, hence this order. The results are copied
    // into d while both are still alive.
    PSCaptureContext capture;
    PSContextScope scope(capture);
    Drawn d;
    d.answer = g.draw();
    d.text = capture.text();
    d.writes = int(capture.writes().size());
    return d;
}

// The variants of the drawing: outline only, fill only, fill and outline.
enum Variant { Outline, Fill, Both };

// Outline gives fill 0 with a frame, Fill gives fill 2 without one, and Both gives fill 2 with
// one. The line and fill colours differ, so a picture or a gray taken from the wrong one is
// noticed.
void give(Graphic& g, Variant v)
{
    g.setFill(v == Outline ? 0 : 2);
    g.setFramed(v != Fill);
    g.changeBorderColor(Color::red());
    g.changeColor(Color::blue());
}

// Writes the angle and the rotation-set bit, bit 0 of the second flags, directly and keeps them in
// step. Cases where the two disagree have to set them by hand, as the shapes do not go by the same
// one.
void turn(Graphic& g, float angle)
{
    *g.rotationPtr() = angle;
    g.setG2Flags(angle != 0 ? g.g2Flags() | 1u : g.g2Flags() & ~1u);
}

struct SequenceCase {
    const char* name;
    // A function and not a finished graphic, so that each test that walks the table gets a new
    // shape, built while the test is running.
    std::function<std::shared_ptr<Graphic>()> make;
    const char* text;
};

// The bounds (10, 20, 100, 40); a filled and framed shape is outlined in the
// gray of its red line colour, 0.299.
std::vector<SequenceCase> sequenceCases()
{
    const Rect b(10, 20, 100, 40);
    auto shape = [b](auto tag, Variant v, float angle) {
        using T = typename decltype(tag)::type;
        // Captures by value: the function is called after sequenceCases() has returned, when
        // references to its locals would be dangling.
        return [b, v, angle]() -> std::shared_ptr<Graphic> {
            auto g = made<T>(b);
            give(*g, v);
            turn(*g, angle);
            return g;
        };
    };
    // Local types that hand a class to the generic lambda above, which reads it back through the
    // tag's type member.
    struct RectTag { using type = Rectangle; };
    struct OvalTag { using type = Circle; };
    struct BoxTag { using type = RoundBox; };
    // A shape that is filled and framed has the outline gray in front, and a turned rectangle or
    // oval has the angle before its bounds. A turned round box moves the origin to its centre
    // instead, (10 + 50, 20 + 20) = (60, 40), rotates there and draws from (-50, -20). The 20
    // before the round box operators is its radius, 50 per cent of the height 40.
    return {
        { "rectangle outline", shape(RectTag {}, Outline, 0), "10 20 100 40 rectstroke\n" },
        { "rectangle fill", shape(RectTag {}, Fill, 0), "10 20 100 40 rectfill\n" },
        { "rectangle both", shape(RectTag {}, Both, 0), "0.299 10 20 100 40 ffr2\n" },
        { "rectangle turned outline", shape(RectTag {}, Outline, 30), "30 10 20 100 40 rbox\n" },
        { "rectangle turned fill", shape(RectTag {}, Fill, 30), "30 10 20 100 40 rboxfilled\n" },
        { "rectangle turned both", shape(RectTag {}, Both, 30), "0.299 30 10 20 100 40 rffb\n" },
        { "unfilled rectangle not framed is still outlined",
            [b] {
                // Without fill and frame the shape would be invisible; the drawing falls back to
                // the outline.
                auto g = made<Rectangle>(b);
                g->setFill(0);
                g->setFramed(false);
                return std::shared_ptr<Graphic>(g);
            },
            "10 20 100 40 rectstroke\n" },
        { "even-odd fill counts as filled",
            [b] {
                auto g = made<Rectangle>(b);
                g->setFill(1);
                g->setFramed(false);
                return std::shared_ptr<Graphic>(g);
            },
            "10 20 100 40 rectfill\n" },
        { "rectangle turns by its rotation-set bit",
            [b] {
                // Angle 30 with the bit cleared: the upright operator is expected, so the angle by
                // itself does not turn a rectangle.
                auto g = made<Rectangle>(b);
                g->setFill(0);
                *g->rotationPtr() = 30;
                g->setG2Flags(g->g2Flags() & ~1u);
                return std::shared_ptr<Graphic>(g);
            },
            "10 20 100 40 rectstroke\n" },
        { "oval outline", shape(OvalTag {}, Outline, 0), "100 40 10 20 oval matrix defaultmatrix setmatrix s\n" },
        { "oval fill", shape(OvalTag {}, Fill, 0), "100 40 10 20 oval fill\n" },
        { "oval both", shape(OvalTag {}, Both, 0), "0.299 100 40 10 20 ff02\n" },
        { "oval turned outline", shape(OvalTag {}, Outline, 30), "30 10 20 100 40 rovalstroke\n" },
        { "oval turned fill", shape(OvalTag {}, Fill, 30), "30 10 20 100 40 rovalfill\n" },
        { "oval turned both", shape(OvalTag {}, Both, 30), "0.299 30 10 20 100 40 rofs\n" },
        { "oval at angle 0 with the rotation-set bit is not turned",
            [b] {
                // The reverse of the rectangle case: the bit is set but the angle is still 0, and
                // the oval must come out upright.
                auto g = made<Circle>(b);
                g->setFill(0);
                g->setG2Flags(g->g2Flags() | 1u);
                return std::shared_ptr<Graphic>(g);
            },
            "100 40 10 20 oval matrix defaultmatrix setmatrix s\n" },
        { "round box outline", shape(BoxTag {}, Outline, 0), "10 20 100 40 20 frrb\n" },
        { "round box fill", shape(BoxTag {}, Fill, 0), "10 20 100 40 20 firb\n" },
        { "round box both", shape(BoxTag {}, Both, 0), "0.299 10 20 100 40 20 ffrb\n" },
        { "round box turned outline", shape(BoxTag {}, Outline, 30),
            "10 100 2 div add 20 40 2 div add T 30 R 100 2 div neg 40 2 div neg 100 40 20 frrb\n" },
        { "round box turned fill", shape(BoxTag {}, Fill, 30),
            "10 100 2 div add 20 40 2 div add T 30 R 100 2 div neg 40 2 div neg 100 40 20 firb\n" },
        { "round box turned both", shape(BoxTag {}, Both, 30),
            "10 100 2 div add 20 40 2 div add T 30 R 0.299 100 2 div neg 40 2 div neg 100 40 20 ffrb\n" },
        { "round box radius in per cent of the smaller side",
            [] {
                // 10 per cent of the smaller side, 30, gives the 3 in front of the operator. Taken
                // from the 80 it would be 8.
                auto g = made<RoundBox>(Rect(0, 0, 30, 80));
                g->setFill(0);
                g->setRadius(10);
                return std::shared_ptr<Graphic>(g);
            },
            "0 0 30 80 3 frrb\n" },
    };
}

TEST_F(PlainShapesTest, EachVariantSendsItsDrawingFunction)
{
    for (const SequenceCase& c : sequenceCases()) {
        SCOPED_TRACE(c.name);
        auto g = c.make();
        const Drawn d = drawnBy(*g);
        EXPECT_TRUE(d.answer);
        EXPECT_EQ(d.text.toStdString(), c.text);
        // The whole sequence has to leave in a single write, including the long one for a turned
        // round box.
        EXPECT_EQ(d.writes, 1);
    }
}

TEST_F(PlainShapesTest, EachVariantRendersWithoutError)
{
    for (const SequenceCase& c : sequenceCases()) {
        SCOPED_TRACE(c.name);
        // The text comparison cannot tell whether the names are defined or get the right number of
        // operands; running the program does.
        PSTextContext context;
        {
            PSContextScope scope(context);
            // The procedure set has to come first, as the drawing calls names such as rffb and
            // ffrb that the language itself does not have.
            PSInit();
            c.make()->draw();
        }
        const test::PSRunResult run = test::runPostScript(context.text());
        EXPECT_TRUE(run.finished) << run.errors.toStdString();
    }
}

TEST_F(PlainShapesTest, BoundsBelowOneUnitDrawNothing)
{
    const std::vector<std::function<std::shared_ptr<Graphic>(Rect)>> makers {
        [](Rect r) { return std::shared_ptr<Graphic>(made<Rectangle>(r)); },
        [](Rect r) { return std::shared_ptr<Graphic>(made<Circle>(r)); },
        [](Rect r) { return std::shared_ptr<Graphic>(made<RoundBox>(r)); },
    };
    for (const auto& make : makers) {
        // One side too small is enough to stop the drawing, unlike a Line, which draws while
        // either side reaches one unit. The last rectangle has a negative width. A side of exactly
        // 1 passes, as the check after this loop shows.
        for (const Rect& r : { Rect(5, 5, 0.99f, 40), Rect(5, 5, 40, 0.5f), Rect(5, 5, 0, 0), Rect(5, 5, -10, 40) }) {
            auto g = make(r);
            SCOPED_TRACE(g->className() + " " + std::to_string(r.size.width) + "x" + std::to_string(r.size.height));
            const Drawn d = drawnBy(*g);
            EXPECT_FALSE(d.answer);
            EXPECT_EQ(d.writes, 0);
        }
        // One unit is enough.
        EXPECT_TRUE(drawnBy(*make(Rect(5, 5, 1, 1))).answer);
    }
}

TEST_F(PlainShapesTest, OutlineGrayIsTheWhiteOfTheLineColour)
{
    // Pure red gives 0.299, the usual weight of red in a luminance sum, and a gray gives its own
    // white value. These numbers matter because the gray is written into the drawing of shapes
    // that are both filled and framed.
    EXPECT_FLOAT_EQ(plainShapeOutlineGray(Color::red()), 0.299f);
    EXPECT_FLOAT_EQ(plainShapeOutlineGray(Color::calibratedWhite(0.25f)), 0.25f);
    // CMYK goes through RGB: 20 % black is a gray of 0.8.
    EXPECT_FLOAT_EQ(plainShapeOutlineGray(Color::deviceCMYK(0, 0, 0, 0.2f)), 0.8f);
}

TEST_F(PlainShapesTest, NaturalAspectRatioAndKnobsAndRadius)
{
    EXPECT_EQ(Rectangle().naturalAspectRatio(), 1.0f);
    EXPECT_EQ(Circle().naturalAspectRatio(), 1.0f);
    EXPECT_EQ(RoundBox().naturalAspectRatio(), 1.0f);
    // -1 has all bits set, so no knob is masked out. A Line, in contrast, offers just the two at
    // its ends.
    EXPECT_EQ(Circle().cornerMask(), -1);

    auto box = made<RoundBox>(Rect(0, 0, 10, 10));
    // The radius is a percentage, and 50 is what a new box has. Above that the value is stored as
    // given, here 400, while a negative one becomes 0.
    EXPECT_EQ(box->radius(), 50.0f);
    // Not limited above; no radius below 0.
    box->setRadius(-20);
    EXPECT_EQ(box->radius(), 0.0f);
    box->setRadius(400);
    EXPECT_EQ(box->radius(), 400.0f);
}

// ----- The oval's hit test -----------------------------------------------------------

TEST_F(PlainShapesTest, OvalIsHitInsideItsEllipseOnly)
{
    // Twice as wide as high: the ellipse reaches (0, 25), (100, 25), (50, 0), (50, 50).
    auto oval = made<Circle>(Rect(0, 0, 100, 50));
    // A point is inside while ((x - 50) / 50)² + ((y - 25) / 25)² stays below 1. For (85, 40) that
    // is 0.49 + 0.36 = 0.85, a hit; for (90, 45) it is 0.64 + 0.64 = 1.28, a miss inside the
    // frame. At (50, 50) the sum is exactly 1, which does not count.
    const struct {
        Point p;
        bool hit;
    } cases[] = {
        { { 50, 25 }, true },   // the centre
        { { 10, 25 }, true },   // on the horizontal centre line
        { { 0.5f, 25 }, true }, // just inside its end
        { { 99.9f, 25 }, true },
        { { 50, 1 }, true },    // on the vertical centre line
        { { 50, 49.9f }, true },
        { { 70, 35 }, true },
        { { 85, 40 }, true },
        { { 90, 45 }, false },  // in the frame's corner, outside the ellipse
        { { 2, 2 }, false },
        { { 98, 48 }, false },
        { { 50, 50 }, false },  // on the ellipse itself
        { { 101, 25 }, false }, // outside the frame
        { { 50, -1 }, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(oval->hit(c.p), c.hit) << c.p.x << "," << c.p.y;
}

TEST_F(PlainShapesTest, HiddenLockedOrInactiveOvalIsNeverHit)
{
    // The first two set the flag bits directly: bit 11 of the second flags hides, bit 13 of the
    // first locks.
    const std::vector<std::pair<const char*, std::function<void(Circle&)>>> cases {
        { "hidden", [](Circle& g) { g.setG2Flags(g.g2Flags() | (1u << 11)); } },
        { "locked", [](Circle& g) { g.setGFlags(g.gFlags() | (1u << 13)); } },
        { "inactive", [](Circle& g) { g.deactivate(); } },
    };
    for (const auto& [name, change] : cases) {
        SCOPED_TRACE(name);
        auto oval = made<Circle>(Rect(0, 0, 100, 50));
        // Makes sure the point is a hit before the change; otherwise the misses below would prove
        // nothing.
        ASSERT_TRUE(oval->outerhit(Point(50, 25)));
        change(*oval);
        EXPECT_FALSE(oval->outerhit(Point(50, 25)));
        EXPECT_FALSE(oval->hit(Point(50, 25)));
    }
}

TEST_F(PlainShapesTest, TurnedOvalIsHitInItsOwnFrame)
{
    // 100 x 20, turned upright round its centre (50, 10): it now spans
    // y -40 to 60 and x 40 to 60.
    auto oval = made<Circle>(Rect(0, 0, 100, 20));
    // The point is judged in the oval's own axes. (50, 55) lies 45 along the half-axis of 50 and
    // hits. (58, 55) gives 0.64 + 0.81 = 1.45 and misses, and (20, 10) is 30 away across a
    // half-axis of 10.
    oval->setRotation(90);
    EXPECT_TRUE(oval->hit(Point(50, 10)));
    EXPECT_TRUE(oval->hit(Point(50, 55)));
    EXPECT_TRUE(oval->hit(Point(50, -35)));
    EXPECT_FALSE(oval->hit(Point(20, 10))); // in its unturned frame only
    EXPECT_FALSE(oval->hit(Point(58, 55))); // in the outer bounds, outside the ellipse
}

// ----- Round box geometry -------------------------------------------------------------

// Dark pixels of a gray page, as user-space points (y up).
bool inked(const QImage& page, int x, int y)
{
    // Image rows count from the top, so y 0 is the last row, height - 1. One point is taken as one
    // pixel, and the point must lie on the page. Anything darker than middle gray counts as ink,
    // which leaves room for soft edges.
    return qGray(page.pixel(x, page.height() - 1 - y)) < 128;
}

// Builds a complete program round a drawing: procedure set, black, line width 1, then what the
// callback writes. The callback runs before this returns, so callers may capture their locals by
// reference.
QByteArray withSet(const std::function<void()>& drawing)
{
    PSTextContext context;
    PSContextScope scope(context);
    PSInit();
    // The shape's own draw() sets neither colour nor line width, so they are fixed here; otherwise
    // the two programs compared below might not start alike.
    context.writeRaw("0 setgray 1 setlinewidth\n");
    drawing();
    return context.takeText();
}

TEST_F(PlainShapesTest, RoundBoxCornersFollowTheRadius)
{
    // Radius 0: the rectangle's outline, half a unit up and to the right.
    auto square = made<RoundBox>(Rect(20, 20, 60, 40));
    square->setFill(0);
    square->setRadius(0);
    const QImage box = test::renderPostScript(withSet([&] { square->draw(); }), 100, 100);
    const QImage rect = test::renderPostScript(withSet([] { PSFramedRectangle(20.5f, 20.5f, 60, 40); }), 100, 100);
    // Two null images compare equal, so a failed rendering must be caught before the comparison.
    ASSERT_FALSE(box.isNull());
    EXPECT_EQ(box, rect);

    // Radius 50 on a square: the corner curves meet in the middle of each
    // side, so the box is round; its frame's corners stay clear.
    auto round = made<RoundBox>(Rect(20, 20, 60, 60));
    round->setFill(2);
    round->setFramed(false);
    const QImage disc = test::renderPostScript(withSet([&] { round->draw(); }), 100, 100);
    ASSERT_FALSE(disc.isNull());
    // The disc has its centre at (50, 50) and a radius of 30. These points are 29 away from it or
    // at the centre itself, and are covered.
    for (const auto& [x, y] : { std::pair { 21, 50 }, { 79, 50 }, { 50, 21 }, { 50, 79 }, { 50, 50 } })
        EXPECT_TRUE(inked(disc, x, y)) << x << "," << y;
    // 27 units off on both axes is about 38 from the centre, well outside the disc but inside the
    // frame of the box.
    for (const auto& [x, y] : { std::pair { 23, 23 }, { 77, 23 }, { 23, 77 }, { 77, 77 } })
        EXPECT_FALSE(inked(disc, x, y)) << x << "," << y;
}

// ----- Pictures -----------------------------------------------------------------------------

// Four of a kind on a 200 x 60 page: outline (blue, 2 wide), fill only
// (orange), fill and outline (yellow, outlined in the gray of red), and the
// last one turned by 30 degrees.
template <class T>
std::vector<std::shared_ptr<Graphic>> fourOfAKind(const std::function<void(T&)>& adjust)
{
    std::vector<std::shared_ptr<Graphic>> out;
    for (int i = 0; i < 4; ++i) {
        // The frames start at x 10, 58, 106 and 154 and are 36 wide, which leaves 12 between them.
        // The second and fourth are 26 high instead of 36, so shapes that are not square are
        // covered too. The turned one still fits on the page.
        auto g = made<T>(Rect(10 + 48 * i, 12, 36, 36 - 10 * (i % 2)));
        g->deselect();
        const float width = 2;
        g->setLineWidth(&width);
        g->changeBorderColor(i == 0 ? Color::blue() : Color::red());
        g->changeColor(i == 1 ? Color::orange() : Color::yellow());
        g->setFill(i == 0 ? 0 : 2);
        g->setFramed(i != 1);
        if (i == 3)
            g->setRotation(30);
        // Comes last, so the caller's change wins over the settings made above.
        adjust(*g);
        out.push_back(g);
    }
    return out;
}

TEST_F(PlainShapesTest, PicturesMatchTheKeptOnes)
{
    const auto picture = [](const std::vector<std::shared_ptr<Graphic>>& graphics) {
        return test::renderColorPicture(test::programDrawing(graphics), 200, 60);
    };
    // The class is named explicitly because it cannot be deduced from a lambda passed as a
    // std::function.
    test::expectMatchesFixture(picture(fourOfAKind<Rectangle>([](Rectangle&) {})), QStringLiteral("rectangle"));
    test::expectMatchesFixture(picture(fourOfAKind<Circle>([](Circle&) {})), QStringLiteral("circle"));
    // The radius of 30 per cent is about 10.8 units on the square boxes and 7.8 on the lower ones.
    test::expectMatchesFixture(picture(fourOfAKind<RoundBox>([](RoundBox& g) { g.setRadius(30); })),
        QStringLiteral("round_box"));
}

// ----- Archive ---------------------------------------------------------------------------

struct ArchiveCase {
    const char* name;
    std::function<std::shared_ptr<Graphic>()> make;
};

// The values are compared exactly, floats included, so a number that loses precision on its way
// through the archive fails. The class name is checked because the caller casts to Graphic, which
// any of the shapes would pass.
void expectSameShape(const Graphic& a, const Graphic& b)
{
    EXPECT_EQ(a.className(), b.className());
    EXPECT_EQ(a.bounds(), b.bounds());
    EXPECT_EQ(a.identifier(), b.identifier());
    EXPECT_EQ(a.rotation(), b.rotation());
    EXPECT_EQ(a.lineWidth(), b.lineWidth());
    EXPECT_EQ(a.fill(), b.fill());
    EXPECT_EQ(a.isFramed(), b.isFramed());
    EXPECT_EQ(a.fillColor(), b.fillColor());
    EXPECT_EQ(a.lineColor(), b.lineColor());
    EXPECT_EQ(a.layerNumber(), b.layerNumber());
    EXPECT_EQ(a.note(), b.note());
    EXPECT_EQ(a.radius(), b.radius());
}

TEST_F(PlainShapesTest, EachShapeReadsBackEqual)
{
    const std::vector<ArchiveCase> cases {
        { "new rectangle", [] { return std::shared_ptr<Graphic>(made<Rectangle>(Rect(1, 2, 3, 4))); } },
        { "styled rectangle",
            [] {
                // Takes a negative origin, a side below one unit and fractions such as 7.25 and
                // 12.5, which a float holds exactly. Nothing is drawn here, so the small height
                // does no harm.
                auto g = made<Rectangle>(Rect(-5, 7.25f, 300, 0.5f));
                give(*g, Both);
                turn(*g, 12.5f);
                const float width = 3;
                g->setLineWidth(&width);
                g->setLayerNumber(2);
                g->setNote(QStringLiteral("a note"));
                return std::shared_ptr<Graphic>(g);
            } },
        { "new oval", [] { return std::shared_ptr<Graphic>(made<Circle>(Rect(0, 0, 10, 20))); } },
        { "filled oval",
            [] {
                auto g = made<Circle>(Rect(0, 0, 10, 20));
                give(*g, Fill);
                return std::shared_ptr<Graphic>(g);
            } },
        { "new round box", [] { return std::shared_ptr<Graphic>(made<RoundBox>(Rect(0, 0, 10, 20))); } },
        { "round box radius 12.5",
            [] {
                auto g = made<RoundBox>(Rect(0, 0, 10, 20));
                g->setRadius(12.5f);
                give(*g, Outline);
                return std::shared_ptr<Graphic>(g);
            } },
        { "round box radius out of range",
            [] {
                auto g = made<RoundBox>(Rect(0, 0, 10, 20));
                // setRadius() turns this into 0 before anything is written, so the archive carries
                // the limited value and not -1000.
                g->setRadius(-1000);
                return std::shared_ptr<Graphic>(g);
            } },
    };
    for (const ArchiveCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto g = c.make();
        auto back = std::dynamic_pointer_cast<Graphic>(
            Unarchiver::unarchiveObjectWithData(Archiver::archivedDataWithRootObject(g)));
        ASSERT_TRUE(back);
        expectSameShape(*g, *back);
    }
}

TEST_F(PlainShapesTest, ClassVersionsAndTheRadiusRecord)
{
    EXPECT_EQ(ClassRegistry::versionOf("Rectangle"), 0);
    EXPECT_EQ(ClassRegistry::versionOf("Circle"), 0);
    EXPECT_EQ(ClassRegistry::versionOf("RoundBox"), 0);

    // The round box writes its radius as one "f" after the graphic's part.
    auto box = made<RoundBox>(Rect(0, 0, 10, 20));
    box->setRadius(33.5f);
    Archiver withRadius;
    box->encodeWithCoder(withRadius);
    Archiver expected;
    // The qualified call bypasses the round box's override and writes the base part alone. The
    // radius is then added by hand, and the two archives must agree byte for byte.
    box->Graphic::encodeWithCoder(expected);
    expected.encodeValuesOfObjCTypes("f", 33.5f);
    EXPECT_EQ(withRadius.archiverData(), expected.archiverData());

    // The radius is read whatever version the archive gives the class.
    for (int version : { 0, 1, 420 }) {
        ArchiveFixtureWriter w;
        w.setClassVersion("RoundBox", version);
        w.encodeRootObject(box);
        // A wrong class would make the cast give null and stop the test before the radius is read.
        auto back = std::dynamic_pointer_cast<RoundBox>(Unarchiver::unarchiveObjectWithData(w.archiverData()));
        ASSERT_TRUE(back) << version;
        EXPECT_EQ(back->radius(), 33.5f) << version;
    }
}

TEST_F(PlainShapesTest, DamagedArchivesRaiseTheArchiveError)
{
    auto box = made<RoundBox>(Rect(0, 0, 10, 20));
    box->setRadius(12);
    for (const std::shared_ptr<Graphic>& g : std::vector<std::shared_ptr<Graphic>> {
             made<Rectangle>(Rect(1, 2, 3, 4)), made<Circle>(Rect(1, 2, 3, 4)), box }) {
        SCOPED_TRACE(g->className());
        const QByteArray data = Archiver::archivedDataWithRootObject(g);
        // Shows that the uncut data can be read, so the errors below come from the cutting.
        ASSERT_TRUE(Unarchiver::unarchiveObjectWithData(data));
        // Goes from no data at all up to one byte short of the end. An exception of another type
        // fails as well, since callers rely on ArchiveError.
        for (qsizetype length = 0; length < data.size(); ++length)
            EXPECT_THROW(Unarchiver::unarchiveObjectWithData(data.left(length)), ArchiveError) << length;
    }
    // A round box whose radius record is missing altogether.
    auto noRadius = ArchiveFixtureWriter::legacyObject({ { "RoundBox", 0 }, { "Graphic", 421 } },
        [&box](Archiver& a) { box->Graphic::encodeWithCoder(a); });
    ArchiveFixtureWriter w;
    w.encodeRootObject(noRadius);
    EXPECT_THROW(Unarchiver::unarchiveObjectWithData(w.archiverData()), ArchiveError);
}

} // namespace
} // namespace moldra
