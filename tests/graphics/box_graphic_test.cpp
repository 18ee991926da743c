/*
 * Builds BoxGraphic objects and judges them by the PostScript they write, by their state after
 * each call and by the bytes they archive. madeBox gives a box with known colours; drawnBy and
 * textOf put a capturing context in place for the length of one drawing and return its text, which
 * the tests compare exactly. One table of types and styles serves both the text test and the test
 * that runs the output through an interpreter. The archive tests set the box's own two values
 * beside what the base class writes, and then damage the stream.
 */
#include "graphic_probe.h"
#include "picture_fixture.h"

#include "graphics/bezel_drawing.h"
#include "graphics/box_graphic.h"
#include "graphics/graphic_roles.h"
#include "graphics/ps_init.h"

#include "framework/app_kestrin.h"

#include "platform/archive_error.h"
#include "platform/archiver.h"
#include "platform/ps_context.h"
#include "platform/unarchiver.h"
#include "platform/archive_fixture_writer.h"

#include "support/ps_interpreter.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace moldra {
namespace {

// An empty subclass gives these tests a suite name of their own and keeps the set-up of the shared
// fixture.
class BoxGraphicTest : public GraphicDefaultsTest { };

// Red and blue occur in none of the standard grays, so a setrgbcolor in the captured text shows at
// once which strips took the box's own colours. Type and style are set even when the defaults are
// used, so a test of what init() chooses must not build its box here.
std::shared_ptr<BoxGraphic> madeBox(const Rect& bounds, int type = BoxGraphic::Groove, int style = 0)
{
    auto g = std::make_shared<BoxGraphic>();
    g->init();
    g->setBounds(bounds);
    g->setGraphicType(type);
    g->setGraphicStyle(style);
    g->changeBorderColor(Color::red());
    g->changeColor(Color::blue());
    return g;
}

// What the box's own drawing writes.
struct Drawn {
    // What draw() itself returned, kept apart from the text because a box can answer true and
    // write nothing.
    bool answer = false;
    std::string text;
};

// The scope is declared after the capture, so it ends first and never refers to a context already
// destroyed. Keep that order when adding locals.
Drawn drawnBy(Graphic& g)
{
    PSCaptureContext capture;
    PSContextScope scope(capture);
    Drawn d;
    d.answer = g.draw();
    d.text = capture.text().toStdString();
    return d;
}

// The same capture for drawing functions that need no graphic; what the callable returns is not
// kept, so a test that wants a result assigns it inside its lambda.
std::string textOf(const std::function<void()>& drawing)
{
    PSCaptureContext capture;
    PSContextScope scope(capture);
    drawing();
    return capture.text().toStdString();
}

// ----- Drawing ---------------------------------------------------------------------

// A 20 x 10 box at the origin, line colour red, fill colour blue. Strips are
// cut from the outside in; each colour is set only when it changes.
const struct {
    const char* name;
    // Types 0 to 2 have edges. For 3 and -1 the expected text is empty in either style, so not
    // even the middle is filled.
    int type;
    // Style 0 uses fixed grays. Style 1 puts the line colour in place of some edge grays and the
    // fill colour in the middle, while the remaining edges stay as they were. In the white bezel
    // two neighbouring grays both turn into the line colour, so their four strips share one colour
    // change.
    int style;
    // Compared as a whole, so the order of strips counts. For the button the bottom strip is 0 0
    // 20 1, so the right one starts at y 1 and is 9 high, the top one is 19 wide and the left one
    // 8 high. A second bottom and right strip then leave 1 2 17 7 for the middle.
    const char* text;
} drawingCases[] = {
    { "button", 0, 0,
        "0 setgray\n0 0 20 1 rectfill 19 1 1 9 rectfill\n1 setgray\n0 9 19 1 rectfill 0 1 1 8 rectfill\n"
        "0.33333334 setgray\n1 1 18 1 rectfill 18 2 1 7 rectfill\n0.6666667 setgray\n1 2 17 7 rectfill\n" },
    { "groove", 1, 0,
        "1 setgray\n0 0 20 1 rectfill 19 1 1 9 rectfill\n0.33333334 setgray\n0 9 19 1 rectfill 0 1 1 8 rectfill "
        "1 1 18 1 rectfill 18 2 1 7 rectfill\n1 setgray\n1 8 17 1 rectfill 1 2 1 6 rectfill\n"
        "0.6666667 setgray\n2 2 16 6 rectfill\n" },
    { "white bezel", 2, 0,
        "1 setgray\n0 0 20 1 rectfill 19 1 1 9 rectfill\n0.33333334 setgray\n0 9 19 1 rectfill 0 1 1 8 rectfill\n"
        "0 setgray\n1 8 18 1 rectfill 1 1 1 7 rectfill\n0.6666667 setgray\n2 1 17 1 rectfill 18 2 1 6 rectfill\n"
        "1 setgray\n2 2 16 6 rectfill\n" },
    // Two edges on the bottom and right, one on the top and left: 17 x 7 inside.
    { "fancy button", 0, 1,
        "0 setgray\n0 0 20 1 rectfill 19 1 1 9 rectfill\n1 setgray\n0 9 19 1 rectfill 0 1 1 8 rectfill\n"
        "1 0 0 setrgbcolor\n1 1 18 1 rectfill 18 2 1 7 rectfill\n0 0 1 setrgbcolor\n1 2 17 7 rectfill\n" },
    { "fancy groove", 1, 1,
        "1 setgray\n0 0 20 1 rectfill 19 1 1 9 rectfill\n1 0 0 setrgbcolor\n0 9 19 1 rectfill 0 1 1 8 rectfill "
        "1 1 18 1 rectfill 18 2 1 7 rectfill\n1 setgray\n1 8 17 1 rectfill 1 2 1 6 rectfill\n"
        "0 0 1 setrgbcolor\n2 2 16 6 rectfill\n" },
    { "fancy white bezel", 2, 1,
        "1 setgray\n0 0 20 1 rectfill 19 1 1 9 rectfill\n1 0 0 setrgbcolor\n0 9 19 1 rectfill 0 1 1 8 rectfill "
        "1 8 18 1 rectfill 1 1 1 7 rectfill\n0.6666667 setgray\n2 1 17 1 rectfill 18 2 1 6 rectfill\n"
        "0 0 1 setrgbcolor\n2 2 16 6 rectfill\n" },
    { "type 3", 3, 0, "" },
    { "fancy type 3", 3, 1, "" },
    { "negative type", -1, 1, "" },
};

TEST_F(BoxGraphicTest, EachTypeAndStyleDrawsItsEdges)
{
    for (const auto& c : drawingCases) {
        SCOPED_TRACE(c.name);
        auto box = madeBox(Rect(0, 0, 20, 10), c.type, c.style);
        const Drawn d = drawnBy(*box);
        // True is expected for the unknown types too: having no edges to draw is not a failure.
        EXPECT_TRUE(d.answer);
        EXPECT_EQ(d.text, c.text);
    }
}

// Matching text does not show that it is valid PostScript, so here the same cases are run by the
// interpreter, which must finish. The box stands away from the origin and is larger than in the
// text test.
TEST_F(BoxGraphicTest, EachTypeAndStyleRendersWithoutError)
{
    for (const auto& c : drawingCases) {
        SCOPED_TRACE(c.name);
        auto box = madeBox(Rect(10, 10, 60, 30), c.type, c.style);
        PSTextContext context;
        {
            PSContextScope scope(context);
            // Called in the same scope and before the box, so whatever it writes comes ahead of
            // the drawing that may depend on it.
            PSInit();
            box->draw();
        }
        // The inner block has ended the scope by now, so the text handed to the interpreter is
        // complete.
        const test::PSRunResult run = test::runPostScript(context.text());
        EXPECT_TRUE(run.finished) << run.errors.toStdString();
    }
}

TEST_F(BoxGraphicTest, NewBoxIsAGrooveWithTheStandardBevel)
{
    auto box = madeBox(Rect(5, 6, 30, 20));
    // The defaults are read from a box that only init() has touched, because madeBox sets type and
    // style itself and would hide a wrong default.
    auto fresh = std::make_shared<BoxGraphic>();
    fresh->init();
    EXPECT_EQ(fresh->graphicType(), BoxGraphic::Groove);
    EXPECT_EQ(fresh->graphicStyle(), 0);
    // Clipped to its own bounds, which cuts nothing off.
    EXPECT_EQ(drawnBy(*box).text, textOf([] { drawGroove(Rect(5, 6, 30, 20), Rect(5, 6, 30, 20)); }));
}

// Records the calls the box makes to the base's hooks.
class CountingBox : public BoxGraphic {
public:
    // Answers false, the opposite of what an ordinary draw gives here, so the returned value also
    // tells which path was taken.
    bool drawLocked() override
    {
        ++lockedDraws;
        return false;
    }
    // Counts the call and frees nothing. Declaring this name hides the base's other functions of
    // the same name, which the using-declaration below makes visible again.
    void freeCache() override { ++cacheFrees; }
    using Graphic::freeCache;

    int lockedDraws = 0;
    int cacheFrees = 0;
};

// Two conditions must hold together before draw() hands over to drawLocked: the box is locked, and
// bit 15 of the second flag word is set. The test adds them one at a time.
TEST_F(BoxGraphicTest, LockedBoxDrawsMinimumOnlyWhenAskedTo)
{
    CountingBox box;
    box.init();
    box.setBounds(Rect(0, 0, 20, 10));
    box.setLocked(true);
    // Locked alone still draws the bevel.
    Drawn d = drawnBy(box);
    EXPECT_TRUE(d.answer);
    EXPECT_NE(d.text.find("rectfill"), std::string::npos);
    EXPECT_EQ(box.lockedDraws, 0);

    // Or-ing into the present word keeps the other flags; writing the bare bit would clear them
    // and test a different box.
    box.setG2Flags(box.g2Flags() | (1u << 15)); // lockDrawsMinimum
    d = drawnBy(box);
    EXPECT_FALSE(d.answer); // drawLocked's answer
    EXPECT_EQ(d.text, "");
    EXPECT_EQ(box.lockedDraws, 1);
}

TEST_F(BoxGraphicTest, PicturesMatchTheKeptOne)
{
    // Top row the standard bevels, bottom row the same types in the box's
    // own colours: a slate line colour and a pale yellow fill.
    std::vector<std::shared_ptr<Graphic>> boxes;
    for (int style = 0; style < 2; ++style) {
        for (int type = 0; type < 3; ++type) {
            // Style 0 stands at y 50 and style 1 at y 10, the top and bottom rows since y grows
            // upwards. Columns start at 10, 74 and 138, so the last box ends at 192 and the upper
            // row at 80, inside the 210 x 90 picture. A change to these numbers needs a new kept
            // picture.
            auto box = madeBox(Rect(10 + 64 * type, 10 + 40 * (1 - style), 54, 30), type, style);
            box->deselect();
            box->changeBorderColor(Color::calibratedRGB(0.25f, 0.3f, 0.45f));
            box->changeColor(Color::calibratedRGB(1, 0.95f, 0.7f));
            boxes.push_back(box);
        }
    }
    test::expectMatchesFixture(test::renderColorPicture(test::programDrawing(boxes), 210, 90),
        QStringLiteral("box_graphic"));
}

// ----- Bevel drawing ---------------------------------------------------------------

TEST(BezelDrawing, TiledRectsAreCutFromTheOutsideInAndClipped)
{
    // Naming an edge twice cuts two strips one behind the other. From 10 10 8 4 the top gives up y
    // 13, then y 12, the left side gives up 10 10 1 2, and 11 10 7 2 is left.
    const std::array edges { RectEdge::MaxY, RectEdge::MaxY, RectEdge::MinX };
    const std::array colors { Color::black(), Color::white(), Color::gray() };
    Rect rest;
    // No clipping rectangle: every strip whole.
    std::string text = textOf([&] { rest = drawColorTiledRects(Rect(10, 10, 8, 4), zeroRect(), edges, colors); });
    EXPECT_EQ(rest, Rect(11, 10, 7, 2));
    EXPECT_EQ(text, "0 setgray\n10 13 8 1 rectfill\n1 setgray\n10 12 8 1 rectfill\n0.5 setgray\n10 10 1 2 rectfill\n");

    // Clipped to the right half: the strips are cut, the answer is not.
    text = textOf([&] { rest = drawColorTiledRects(Rect(10, 10, 8, 4), Rect(14, 0, 100, 100), edges, colors); });
    EXPECT_EQ(rest, Rect(11, 10, 7, 2));
    // The third strip covers x 10 to 11, wholly left of the clip at 14, so neither its rectangle
    // nor its gray is written. The returned rectangle comes from the unclipped cutting, so a
    // caller can still place the middle correctly.
    EXPECT_EQ(text, "0 setgray\n14 13 4 1 rectfill\n1 setgray\n14 12 4 1 rectfill\n");

    // More edges than colours: only as many as there are colours.
    text = textOf([&] { rest = drawColorTiledRects(Rect(0, 0, 8, 4), zeroRect(), edges, std::span(colors).first(1)); });
    // The span holds one colour, so a single row goes and the height falls from 4 to 3; the other
    // two edges are not cut.
    EXPECT_EQ(rest, Rect(0, 0, 8, 3));

    // A box too small for its edges: the strips end where the box does.
    EXPECT_EQ(textOf([] { drawButton(Rect(0, 0, 1.5f, 1.5f), zeroRect()); }),
        "0 setgray\n0 0 1.5 1 rectfill 0.5 1 1 0.5 rectfill\n1 setgray\n0 1 0.5 0.5 rectfill\n");

    // Nothing to draw, nothing written; no context, no harm.
    EXPECT_EQ(textOf([] { drawGroove(Rect(0, 0, -5, 5), zeroRect()); }), "");
    // Called outside textOf, so this test has no context in place. The cutting is worked out all
    // the same: two rows and one column off 8 x 4 leave 1 0 7 2.
    EXPECT_EQ(drawColorTiledRects(Rect(0, 0, 8, 4), zeroRect(), edges, colors), Rect(1, 0, 7, 2));
}

TEST(BezelDrawing, ColoursGoThroughTheContext)
{
    // One set of fills for both kinds of context, so the two results differ only through the
    // context.
    const auto fills = [] {
        fillRectWithColor(Rect(0, 0, 1, 1), zeroRect(), Color::deviceCMYK(0.1f, 0.2f, 0.3f, 0.4f));
        fillRectWithColor(Rect(0, 0, 1, 1), zeroRect(), Color::calibratedRGB(0.5f, 0.25f, 1, 0.5f));
        // The clip lies apart from the rectangle, so this fill must leave no trace; the exact text
        // expected for print has no black in it, not even a colour change.
        fillRectWithColor(Rect(0, 0, 1, 1), Rect(5, 5, 1, 1), Color::black());
    };
    // Print: opaque.
    EXPECT_EQ(textOf(fills), "0.1 0.2 0.3 0.4 setcmykcolor\n0 0 1 1 rectfill\n0.5 0.25 1 setrgbcolor\n0 0 1 1 rectfill\n");
    // Screen: with the colour's alpha, as every colour on screen.
    PSCaptureContext screen(true);
    {
        PSContextScope scope(screen);
        fills();
    }
    // The second fill has alpha 0.5, which the print text above drops and the screen context must
    // both report and write.
    EXPECT_TRUE(screen.usesAlpha());
    EXPECT_NE(screen.text().indexOf("0.5 .setfillconstantalpha"), -1);
}

// ----- Rotation, scale, type and style ---------------------------------------------------

TEST_F(BoxGraphicTest, RotationIsRefused)
{
    auto box = madeBox(Rect(0, 0, 20, 10));
    // The flag is set by hand first, so the test shows that setRotation clears it and does not
    // merely leave it alone.
    box->setG2Flags(box->g2Flags() | 1u); // rotationSet
    box->setRotation(45);
    EXPECT_EQ(box->rotation(), 0.0f);
    EXPECT_EQ(box->g2Flags() & 1u, 0u);
    const float angle = 30;
    box->changeRotation(&angle);
    // A null pointer is accepted and changes nothing, as for the scale calls below.
    box->changeRotation(nullptr);
    EXPECT_EQ(box->rotation(), 0.0f);
    EXPECT_EQ(box->g2Flags() & 1u, 0u);
    EXPECT_EQ(box->bounds(), Rect(0, 0, 20, 10));
}

// One factor serves both directions: 20 x 10 by 2 gives 40 x 20 with the origin kept, and both
// scales go from 1 to 2.
TEST_F(BoxGraphicTest, ScaleByMultipliesSizeAndScales)
{
    CountingBox box;
    box.init();
    box.setBounds(Rect(3, 4, 20, 10));
    const float two = 2, zero = 0;
    box.scaleBy(&two);
    EXPECT_EQ(box.bounds(), Rect(3, 4, 40, 20));
    EXPECT_EQ(box.xscale(), 2.0f);
    EXPECT_EQ(box.yscale(), 2.0f);
    EXPECT_EQ(box.cacheFrees, 1);
    // No factor, or 0: nothing changes, but the cache still goes.
    box.scaleBy(&zero);
    box.scaleBy(nullptr);
    EXPECT_EQ(box.bounds(), Rect(3, 4, 40, 20));
    EXPECT_EQ(box.xscale(), 2.0f);
    // The two calls that changed nothing each freed the cache as well, so the count goes from 1 to
    // 3.
    EXPECT_EQ(box.cacheFrees, 3);
}

// A side is multiplied by the new scale over the old one: 20 * 1.5 / 1 is 30 and 10 * 0.5 / 1 is
// 5. Going back to 1 gives 30 / 1.5 = 20 and 5 / 0.5 = 10.
TEST_F(BoxGraphicTest, ChangingAScaleResizesFromTheOrigin)
{
    auto box = madeBox(Rect(3, 4, 20, 10));
    const float x = 1.5f, y = 0.5f;
    box->changeXscale(&x);
    EXPECT_EQ(box->bounds(), Rect(3, 4, 30, 10));
    box->changeYscale(&y);
    EXPECT_EQ(box->bounds(), Rect(3, 4, 30, 5));
    EXPECT_EQ(box->xscale(), 1.5f);
    EXPECT_EQ(box->yscale(), 0.5f);
    box->changeXscale(nullptr);
    box->changeYscale(nullptr);
    EXPECT_EQ(box->bounds(), Rect(3, 4, 30, 5));

    // Both at once: back to the first size.
    box->changeXscaleAndYscale(Point(1, 1));
    EXPECT_EQ(box->bounds(), Rect(3, 4, 20, 10));

    // From a scale of 0 there is no ratio: the side keeps its length.
    const float none = 0, three = 3;
    box->changeXscale(&none);
    EXPECT_EQ(box->bounds(), Rect(3, 4, 0, 10));
    // Setting the bounds does not touch the scale, which is still 0 here. The next change
    // therefore has a side of 20 but no ratio to apply, and only records the 3.
    box->setBounds(Rect(3, 4, 20, 10));
    box->changeXscale(&three);
    EXPECT_EQ(box->bounds(), Rect(3, 4, 20, 10));
    EXPECT_EQ(box->xscale(), 3.0f);
}

TEST_F(BoxGraphicTest, TypeAndStyleTakeAnyValue)
{
    auto box = madeBox(Rect(0, 0, 20, 10));
    box->setGraphicType(17);
    EXPECT_EQ(box->graphicType(), 17);
    box->setGraphicType(-2);
    EXPECT_EQ(box->graphicType(), -2);
    // Any nonzero style becomes 1. The low byte of 256 is zero, so this value tells a test against
    // zero from a cut to one byte, which would give 0.
    box->setGraphicStyle(256);
    EXPECT_EQ(box->graphicStyle(), 1);
    box->setGraphicStyle(0);
    EXPECT_EQ(box->graphicStyle(), 0);
    // The ratio is 1 although the box is 20 x 10, so it does not follow the bounds.
    EXPECT_EQ(box->naturalAspectRatio(), 1.0f);
    EXPECT_EQ(box->plainGraphic(), &BoxGraphic::staticClassInfo());
    EXPECT_EQ(Graphic::plainGraphic(BoxGraphic::staticClassInfo()), &BoxGraphic::staticClassInfo());
}

// ----- Inspectors ------------------------------------------------------------------

class Controller : public Object, public InspectorControllerRole {
public:
    Object* graphicInspector() const override { return general.get(); }
    Object* graphicInspector2() const override { return general.get(); }
    Object* boxGraphicInspector() const override { return box.get(); }
    Object* sizeLocInspector() const override { return sizeLoc.get(); }
    bool appliesTo(Object*, Graphic*) const override { return true; }
    void graphicComplete(Graphic*) override { }

    // Three separate objects, so comparing pointers shows which inspector was handed out. The
    // accessors return raw pointers, good only while this controller lives.
    ObjectPtr general = std::make_shared<Object>();
    ObjectPtr box = std::make_shared<Object>();
    ObjectPtr sizeLoc = std::make_shared<Object>();
};

TEST_F(BoxGraphicTest, InspectorsComeFromTheController)
{
    // The shared application belongs to the whole process. It is set aside here and put back once
    // app is destroyed at the end of the block, so later tests find the one they had.
    Application* previous = Application::shared();
    Application::setShared(nullptr);
    {
        AppKestrin app;
        auto box = madeBox(Rect(0, 0, 20, 10));
        EXPECT_EQ(box->firstInspector(), nullptr);
        EXPECT_EQ(box->secondInspector(), nullptr);

        auto controller = std::make_shared<Controller>();
        app.setInspector(controller);
        EXPECT_EQ(box->firstInspector(), controller->box.get());
        EXPECT_EQ(box->defaultInspector(), controller->box.get());
        EXPECT_EQ(box->secondInspector(), controller->sizeLoc.get());
        // Whatever inspector was last shown.
        box->setLastFirstInspector(controller->general.get());
        EXPECT_EQ(box->firstInspector(), controller->box.get());
    }
    Application::setShared(previous);
}

// ----- Archive ---------------------------------------------------------------------

void expectSameBox(const BoxGraphic& a, const BoxGraphic& b)
{
    EXPECT_EQ(a.bounds(), b.bounds());
    EXPECT_EQ(a.identifier(), b.identifier());
    EXPECT_EQ(a.graphicType(), b.graphicType());
    EXPECT_EQ(a.graphicStyle(), b.graphicStyle());
    EXPECT_EQ(a.fillColor(), b.fillColor());
    EXPECT_EQ(a.lineColor(), b.lineColor());
    EXPECT_EQ(a.xscale(), b.xscale());
    EXPECT_EQ(a.yscale(), b.yscale());
    EXPECT_EQ(a.isLocked(), b.isLocked());
    EXPECT_EQ(a.note(), b.note());
}

// Gives null when the data hold an object of another class; an ArchiveError passes through to the
// caller, which the damage test relies on.
std::shared_ptr<BoxGraphic> readBack(const QByteArray& data)
{
    return std::dynamic_pointer_cast<BoxGraphic>(Unarchiver::unarchiveObjectWithData(data));
}

TEST_F(BoxGraphicTest, EachBoxReadsBackEqual)
{
    const struct {
        const char* name;
        // Applied to a groove of style 0 from madeBox, so a case states only what differs from
        // that.
        std::function<void(BoxGraphic&)> vary;
    } cases[] = {
        { "new groove", [](BoxGraphic&) {} },
        { "fancy button", [](BoxGraphic& g) { g.setGraphicType(0); g.setGraphicStyle(1); } },
        { "white bezel, scaled",
            [](BoxGraphic& g) {
                g.setGraphicType(2);
                const float f = 1.5f;
                g.scaleBy(&f);
            } },
        { "unknown type, locked, with a note",
            [](BoxGraphic& g) {
                // Negative and too large for 16 bits, so it comes back equal only if the full
                // signed 32-bit value is stored.
                g.setGraphicType(-123456);
                g.setGraphicStyle(1);
                g.setLocked(true);
                g.setNote(QStringLiteral("note"));
            } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto box = madeBox(Rect(1, 2, 30, 20));
        c.vary(*box);
        auto back = readBack(Archiver::archivedDataWithRootObject(box));
        ASSERT_TRUE(back);
        expectSameBox(*box, *back);
    }
}

TEST_F(BoxGraphicTest, ArchiveWritesStyleThenTypeUnderVersion420)
{
    EXPECT_EQ(ClassRegistry::versionOf("BoxGraphic"), 420);
    auto box = madeBox(Rect(0, 0, 20, 10), BoxGraphic::WhiteBezel, 1);
    Archiver written;
    box->encodeWithCoder(written);
    Archiver expected;
    // The qualified call bypasses the virtual function and writes the base part alone, to which
    // the box's own two values are then added.
    box->Graphic::encodeWithCoder(expected);
    // The style goes first as a char, then the type as a 32-bit integer; 2 is WhiteBezel. Changing
    // the order or the codes would make existing archives unreadable.
    expected.encodeValuesOfObjCTypes("ci", char(1), std::int32_t(2));
    EXPECT_EQ(written.archiverData(), expected.archiverData());

    // Read the same whatever the version; a stored rotation is dropped.
    auto old = ArchiveFixtureWriter::legacyObject({ { "BoxGraphic", 1 }, { "Graphic", 421 } }, [](Archiver& a) {
        // The angle is stored through the raw pointer because setRotation refuses it; the base
        // part then carries a rotation that the box must drop on reading.
        auto turned = madeBox(Rect(0, 0, 20, 10));
        *turned->rotationPtr() = 45;
        turned->Graphic::encodeWithCoder(a);
        // Style 7 must read back as 1, as the setter would have made it, and type 0 as Button.
        a.encodeValuesOfObjCTypes("ci", char(7), std::int32_t(0));
    });
    ArchiveFixtureWriter w;
    w.encodeRootObject(old);
    auto back = readBack(w.archiverData());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->graphicType(), 0);
    EXPECT_EQ(back->graphicStyle(), 1);
    EXPECT_EQ(back->rotation(), 0.0f);
    EXPECT_EQ(back->g2Flags() & 1u, 0u);
    EXPECT_EQ(back->rotationPtr()[0], 0.0f);
}

TEST_F(BoxGraphicTest, DamagedArchivesRaiseTheArchiveError)
{
    auto box = madeBox(Rect(0, 0, 20, 10), BoxGraphic::Button, 1);
    const QByteArray data = Archiver::archivedDataWithRootObject(box);
    // The whole archive has to read, or the loop below would pass on data that were bad from the
    // start.
    ASSERT_TRUE(readBack(data));
    for (qsizetype length = 0; length < data.size(); ++length)
        EXPECT_THROW(readBack(data.left(length)), ArchiveError) << length;

    // The type written as a float: the wrong code.
    auto wrong = ArchiveFixtureWriter::legacyObject({ { "BoxGraphic", 420 }, { "Graphic", 421 } }, [&box](Archiver& a) {
        // The base part is sound, so the error can only come from the box's own values.
        box->Graphic::encodeWithCoder(a);
        a.encodeValuesOfObjCTypes("cf", char(1), 2.0f);
    });
    ArchiveFixtureWriter w;
    w.encodeRootObject(wrong);
    EXPECT_THROW(readBack(w.archiverData()), ArchiveError);
}

} // namespace
} // namespace moldra
