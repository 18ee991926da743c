// Lines with effects and effect transfers on the product's page in a real
// document window: lines, straight lines and curves drawn with the tool
// bar's cells, resized by their knobs with real events, turned and scaled as
// the inspectors do it; effects copied from a rectangle and pasted onto a
// line and an oval; unscaling; effect files applied, dropped on the page and
// refused. Every step is one undo step, and the page matches a full render
// after each step, undo and redo.

#include "canvas_fixture.h"
#include "document_page_fixture.h"

#include "canvas/dragging_info.h"
#include "canvas/effect_transfer_changes.h"
#include "canvas/graphic_view_typhra.h"
#include "canvas/selector_change.h"

#include "effects/effect_files.h"
#include "framework/defaults_helpers.h"
#include "effects/effect_lines.h"
#include "effects/effect_shapes.h"

#include "platform/archive_objects.h"
#include "platform/archiver.h"
#include "platform/menu_item.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>

#include <algorithm>
#include <string>

namespace moldra::test {
namespace {

// Runs effect graphics on a GraphicViewTyphra page and checks what the document's undo history
// makes of them. Graphics are drawn by mouse gestures and come to the front of the page's list,
// where the tests pick them up. The tests then act on the selection through knobs, menu actions or
// dropped files, and compare the count in doc->done with the one read just before. Whole sets of
// effect attributes are compared by taking effectsOf before and after a step and asking
// differences for the names that changed. The page class and the copied effects are static state,
// so SetUp and TearDown have to set and clear them around each test.
class EffectLinesPageTest : public DocumentPageTest {
protected:
    void SetUp() override
    {
        // Has to come before the base SetUp, which leaves a finished view behind: set later, the
        // page would already be of another class and the cast below would give null.
        PageDocument::pageClass = &GraphicViewTyphra::staticClassInfo();
        DocumentPageTest::SetUp();
        page = dynamic_cast<GraphicViewTyphra*>(view);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with a
        // null page; TearDown still runs.
        ASSERT_NE(page, nullptr);
    }

    void TearDown() override
    {
        // The copied effects belong to the class and outlive the document. Left in place, they
        // would enable pasteEffects: in a later test that expects it disabled before the first
        // copy.
        GraphicViewTyphra::forgetEffectsCopy();
        page = nullptr;
        DocumentPageTest::TearDown();
        // Static too: left set, a later fixture in the same process would get this page class
        // without asking for it.
        PageDocument::pageClass = nullptr;
    }

    // Goes back to the pointer after the drag, so that the next gesture takes hold of a knob or a
    // body and doesn't draw again. The result is the front graphic cast to T, and null if it is of
    // another class, which is why callers assert it before use.
    template <class T = MetaGraphic>
    std::shared_ptr<T> draw(const char* tool, std::vector<Point> points, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        chooseTool(QString::fromLatin1(tool));
        gesture(points, { keys });
        chooseTool(QStringLiteral("pointer"));
        return std::dynamic_pointer_cast<T>(view->glist().front());
    }

    // Asks the application to validate a throwaway item that carries only the action. The answer
    // holds for the selection of the moment, so call it after select and ask again when the
    // selection changes.
    bool enabled(const char* action)
    {
        MenuItem item(QStringLiteral("?"), action);
        app->updateMenuItem(item);
        return item.isEnabled();
    }

    // Drags files over the page to `p` and drops them there, as a file
    // manager does: answers whether the page took them.
    bool dropFiles(const QStringList& paths, Point p, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls << QUrl::fromLocalFile(path);
        data.setUrls(urls);
        return dropData(data, p, keys);
    }

    // Sends the two events a drop needs, in their order. A page that doesn't accept the enter
    // event never sees the drop, as with a real drag, and the answer is false. sendEvent returns
    // only when the event has been handled, so the caller's data may live on its stack. Copy, link
    // and move are all offered, leaving the choice of action to the page.
    bool dropData(const QMimeData& data, Point p, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        const QPointF at = view->widgetPointFromPage(p);
        const Qt::DropActions offered = Qt::CopyAction | Qt::LinkAction | Qt::MoveAction;
        QDragEnterEvent enter(at.toPoint(), offered, &data, Qt::LeftButton, keys);
        QApplication::sendEvent(view, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(at, offered, &data, Qt::LeftButton, keys);
        QApplication::sendEvent(view, &drop);
        return drop.isAccepted();
    }

    // Every effect attribute, the marks of the picture and the selection
    // (which is the page's) left out.
    static EffectAttributes effectsOf(const Graphic& g)
    {
        EffectAttributes a = EffectsAttribute::read(g);
        a.gFlags &= ~1u;
        // Clears bits 2, 3 and 5, which together are 44: a word of 255 becomes 211. The complement
        // is an int, hence the cast back to 16 bits. With these bits left in, two snapshots could
        // differ merely because a graphic was selected or redrawn between them.
        a.ty2Flags = std::uint16_t(a.ty2Flags & ~(1 << 2 | 1 << 3 | 1 << 5));
        return a;
    }

    // The attributes in which two sets differ, for the failure messages.
    static std::string differences(const EffectAttributes& a, const EffectAttributes& b)
    {
        std::string out;
        // Adds the name of a group when it differs, so equal sets give an empty string and a
        // change of shadow and radius gives "shadow radius ". Numbers are compared exactly,
        // without tolerance, since undo has to bring back the very values.
        auto check = [&](const char* name, bool same) {
            if (!same)
                out += std::string(name) + " ";
        };
        check("gFlags", a.gFlags == b.gFlags);
        check("g2Flags", a.g2Flags == b.g2Flags);
        check("g3Flags", a.g3Flags == b.g3Flags);
        check("lineWidth", a.lineWidth == b.lineWidth);
        check("colors", a.color == b.color && a.borderColor == b.borderColor && a.textColor == b.textColor
                && a.bgColor == b.bgColor);
        check("tyFlags", a.tyFlags == b.tyFlags);
        check("ty2Flags", a.ty2Flags == b.ty2Flags);
        check("miter/flat", a.miterLimit == b.miterLimit && a.flat == b.flat);
        check("copies", a.numCopies == b.numCopies && a.multipleStepMethod == b.multipleStepMethod
                && a.deltaX == b.deltaX && a.deltaY == b.deltaY && a.multipleReduction == b.multipleReduction
                && a.multipleEndColor == b.multipleEndColor && a.multipleStartColor == b.multipleStartColor);
        check("outline", a.outStepMethod == b.outStepMethod && a.outlineNeonNumber == b.outlineNeonNumber
                && a.outlineNeonStepMethod == b.outlineNeonStepMethod && a.outWidth == b.outWidth
                && a.outEndWidth == b.outEndWidth && a.outColor == b.outColor && a.outEndColor == b.outEndColor);
        check("fill", a.fillMethod == b.fillMethod && a.fillDirection == b.fillDirection
                && a.numFillSteps == b.numFillSteps && a.fillOffset == b.fillOffset
                && a.fillLineWidth == b.fillLineWidth && a.fillStartColor == b.fillStartColor
                && a.fillEndColor == b.fillEndColor && a.fillUnderLineColor == b.fillUnderLineColor);
        check("shear", a.xShear == b.xShear && a.yShear == b.yShear);
        check("shadow", a.shadX == b.shadX && a.shadY == b.shadY && a.shadColor == b.shadColor
                && a.shadOff == b.shadOff);
        check("rose", a.numRoseCopies == b.numRoseCopies && a.roseStepMethod == b.roseStepMethod
                && a.roseAngle == b.roseAngle && a.roseStartColor == b.roseStartColor
                && a.roseEndColor == b.roseEndColor);
        check("radius", a.radius == b.radius);
        check("pattern", a.pattern == b.pattern);
        return out;
    }

    // Makes the source for the copying and file tests, 80 by 50 from (20, 200). Its values are
    // chosen to be recognised on the target: blue outline, red fill start, three copies, offsets 4
    // and -3. They are set on the graphic itself, so it is made ready and the page cached again at
    // the end; otherwise the page would still show the rectangle as first drawn.
    std::shared_ptr<MRectangle> effectRectangle()
    {
        auto rect = draw<MRectangle>("MRectangle", { Point(20, 200), Point(60, 230), Point(100, 250) });
        rect->changeUseFill(true);
        rect->changeUseMultiple(true);
        rect->changeUseShadow(true);
        rect->changeUseNeon(true);
        rect->changeNumber(3);
        const float dx = 4, dy = -3, width = 2;
        rect->changeDeltaX(&dx);
        rect->changeDeltaY(&dy);
        rect->changeOutWidth(&width);
        rect->changeOutColor(Color::blue());
        rect->changeOutEndColor(Color::cyan());
        rect->changeFillStartColor(Color::red());
        rect->changeFillEndColor(Color::yellow());
        rect->changeShadColor(Color::purple());
        rect->changeBgColor(Color::orange());
        rect->getReadyToDisplay();
        view->cache(view->bounds());
        return rect;
    }

    QString file(const char* name) const { return temp.path() + u'/' + QString::fromLatin1(name); }

    // The same object as view under its real class, needed for the effect file calls. It doesn't
    // own the page.
    GraphicViewTyphra* page = nullptr;
};

TEST_F(EffectLinesPageTest, TheLineAndCurveCellsDrawLinesWithEffectsAndAlternateTheStraightLine)
{
    // The Alt case drags 100 across and 10 up, yet expects bounds only 1 high: the line is laid
    // flat along the longer direction. The other two keep the full box of their drag.
    const struct {
        const char* tool;
        Qt::KeyboardModifiers keys;
        const char* made;
        std::vector<Point> points;
        Rect bounds;
    } cases[] = {
        { "MLine", Qt::NoModifier, "MLine", { Point(30, 30), Point(80, 60), Point(130, 90) }, Rect(30, 30, 100, 60) },
        { "MLine", Qt::AltModifier, "MStraightLine", { Point(30, 150), Point(80, 152), Point(130, 160) },
            Rect(30, 150, 100, 1) },
        { "MCurve", Qt::NoModifier, "MCurve", { Point(150, 30), Point(180, 60), Point(210, 90) },
            Rect(150, 30, 60, 60) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.made);
        const int steps = doc->done;
        // Fetched as MLine in all three cases, so the assertion also requires the straight line
        // and the curve to derive from it; className then tells them apart.
        auto g = draw<MLine>(c.tool, c.points, c.keys);
        ASSERT_TRUE(g);
        EXPECT_EQ(g->className(), c.made);
        EXPECT_EQ(g->bounds(), c.bounds);
        EXPECT_EQ(g->drawRect(), g->bounds());
        EXPECT_EQ(g->startCorner(), KnobLowerLeft);
        EXPECT_EQ(selection(), GraphicList({ g }));
        EXPECT_EQ(doc->done, steps + 1);
        expectScreenIsFullRender("after drawing");
        undoAndRedo(
            [&](bool undone) {
                const GraphicList& list = view->glist();
                // Looks for this very graphic instead of counting, because the lines of earlier
                // cases stay on the page. Redo must bring back the same object, not an equal one.
                EXPECT_EQ(std::find(list.begin(), list.end(), g) != list.end(), !undone);
            },
            "New");
    }
    // Command makes the plain twins.
    chooseTool(QStringLiteral("MLine"));
    // Control stands for the Command key here. The tool stays chosen after the gesture, so the
    // next one is picked explicitly.
    gesture({ Point(30, 250), Point(90, 280) }, { Qt::ControlModifier });
    EXPECT_EQ(view->glist().front()->className(), "Line");
    chooseTool(QStringLiteral("MCurve"));
    gesture({ Point(130, 250), Point(190, 280) }, { Qt::ControlModifier });
    EXPECT_EQ(view->glist().front()->className(), "Curve2");
}

TEST_F(EffectLinesPageTest, KnobsTurnsAndScalesOfLinesWithArrowsAndEffectsAreEachOneStep)
{
    auto g = draw<MLine>("MLine", { Point(30, 30), Point(80, 60), Point(130, 90) });
    ASSERT_TRUE(g);
    g->setLineArrow(2);
    g->changeUseShadow(true);
    g->changeUseMultiple(true);
    g->changeUseNeon(true);
    g->changeOutEndColor(Color::orange());
    const float dx = 3, dy = 2;
    g->changeDeltaX(&dx);
    g->changeDeltaY(&dy);
    g->getReadyToDisplay();
    view->cache(view->bounds());
    select({ g });

    // The upper end's knob dragged down past the lower end: the line turns
    // over, its head staying at the end it belongs to.
    gesture({ Point(130, 90), Point(100, 40), Point(60, 10) });
    // The lower end stays at (30, 30) while the other goes to (60, 10). That makes a box 30 wide
    // and 20 high with its origin at y 10, and the start, now the higher end, moves from the lower
    // left corner to the upper left.
    EXPECT_EQ(g->bounds(), Rect(30, 10, 30, 20));
    EXPECT_TRUE(GFlags::fromWord(g->gFlags()).downhill);
    EXPECT_EQ(g->startCorner(), KnobUpperLeft);
    EXPECT_EQ(menuTitle("undoChange:"), QStringLiteral("Undo Resize"));
    expectScreenIsFullRender("after the resize");
    undoAndRedo(
        [&](bool undone) {
            EXPECT_EQ(g->bounds(), undone ? Rect(30, 30, 100, 60) : Rect(30, 10, 30, 20));
            EXPECT_EQ(bool(GFlags::fromWord(g->gFlags()).downhill), !undone);
            EXPECT_EQ(g->startCorner(), undone ? KnobLowerLeft : KnobUpperLeft);
        },
        "Resize");

    // A curve's knob: its bulge turns over with its height.
    auto c = draw<MCurve>("MCurve", { Point(150, 30), Point(210, 90) });
    ASSERT_TRUE(c);
    select({ c });
    // Ends at y 10, below the curve's start at y 30, so the drag turns its height over. Ending
    // above 30 would leave the bulge as it was and test nothing.
    gesture({ Point(210, 90), Point(210, 60), Point(220, 10) });
    EXPECT_TRUE(c->up());
    undoAndRedo([&](bool undone) { EXPECT_EQ(c->up(), !undone); }, "Curve resize");

    // Turned and scaled as the inspectors do it.
    select({ g });
    const Rect before = g->bounds();
    const struct {
        const char* getter;
        const char* setter;
        float value;
    } attributes[] = { { "rotation", "changeRotation:", 90 }, { "xscale", "changeXscale:", 2 } };
    for (const auto& a : attributes) {
        SCOPED_TRACE(a.setter);
        // Read anew in each pass: the scaling starts from the line already turned, and its undo
        // must return there and not to the unturned line.
        const Rect old = g->bounds();
        auto change = std::make_shared<SelectorChange>(view, a.getter, a.setter, 2, QStringLiteral("Attribute"));
        // The change is opened before the setter runs and closed after it, so that it spans both
        // the old and the new value. Outside this pair the setter would leave no step for the undo
        // below.
        change->startChange();
        view->graphicsPerformWithAndDraw(a.setter, AttributeValue(a.value), true);
        change->endChange();
        const Rect now = g->bounds();
        // A quarter turn of a 30 by 20 line and a doubling of its width must both alter the
        // bounds; equal ones would mean that the setter never reached the line.
        EXPECT_NE(now, old);
        expectScreenIsFullRender(a.setter);
        undoAndRedo(
            [&](bool undone) {
                const Rect r = g->bounds();
                const Rect want = undone ? old : now;
                // Turning and scaling are floating-point work and may leave a rounding error, so
                // the bounds are compared within a thousandth, unlike those of the resize above.
                EXPECT_NEAR(r.origin.x, want.origin.x, 1e-3);
                EXPECT_NEAR(r.origin.y, want.origin.y, 1e-3);
                EXPECT_NEAR(r.size.width, want.size.width, 1e-3);
                EXPECT_NEAR(r.size.height, want.size.height, 1e-3);
            },
            a.setter);
    }
    EXPECT_NE(g->bounds(), before);
}

TEST_F(EffectLinesPageTest, EffectsCopiedFromARectanglePasteOntoALineAndAnOvalAsOneStep)
{
    auto rect = effectRectangle();
    auto line = draw<MLine>("MLine", { Point(30, 30), Point(80, 60), Point(130, 90) });
    auto oval = draw<MCircle>("MCircle", { Point(160, 30), Point(200, 60), Point(240, 100) });
    ASSERT_TRUE(rect && line && oval);
    // Taken before the paste and kept apart for each target, since line and oval start with
    // different attributes and must each get back their own.
    const EffectAttributes lineBefore = effectsOf(*line), ovalBefore = effectsOf(*oval);

    // Nothing to paste before effects are copied; copying needs one effect
    // graphic selected.
    select({ line, oval });
    EXPECT_FALSE(enabled("pasteEffects:"));
    EXPECT_FALSE(enabled("copyEffects:"));
    select({ rect });
    EXPECT_TRUE(enabled("copyEffects:"));
    app->sendAction("copyEffects:", nullptr, nullptr);
    ASSERT_TRUE(GraphicViewTyphra::effectsCopy());
    // The copy must be a separate object: if it were the rectangle itself, later changes to the
    // rectangle would alter what gets pasted.
    EXPECT_NE(GraphicViewTyphra::effectsCopy().get(), rect.get());

    select({ line, oval });
    ASSERT_TRUE(enabled("pasteEffects:"));
    const int steps = doc->done;
    app->sendAction("pasteEffects:", nullptr, nullptr);
    // Two graphics are changed but one step is counted, so a single undo has to restore both.
    EXPECT_EQ(doc->done, steps + 1);
    EXPECT_EQ(menuTitle("undoChange:"), QStringLiteral("Undo Paste Effects"));
    for (const MetaGraphic* g : { static_cast<MetaGraphic*>(line.get()), static_cast<MetaGraphic*>(oval.get()) }) {
        SCOPED_TRACE(g->className());
        EXPECT_EQ(g->tyFlags(), rect->tyFlags());
        EXPECT_EQ(g->outColor(), Color::blue());
        EXPECT_EQ(g->fillStartColor(), Color::red());
        EXPECT_EQ(g->bgColor(), Color::orange());
        EXPECT_EQ(g->number(), 3);
        // The copies run as on the rectangle: the inspector's offsets are
        // the same (a line keeps them negated).
        EXPECT_EQ(g->deltaX(), 4);
        EXPECT_EQ(g->deltaY(), -3);
    }
    EXPECT_EQ(line->bounds(), Rect(30, 30, 100, 60)) << "the line keeps its ends";
    // The line's copies run right and down from it, as the rectangle's do.
    EXPECT_GE(line->extendedBounds().maxX(), 130 + 3 * 4);
    // Three copies at 3 down each put the last one's lower end at 30 - 9 = 21, as 4 right each put
    // its right end at 130 + 12 = 142. These are limits and not exact values, because other
    // effects may reach further out.
    EXPECT_LE(line->extendedBounds().origin.y, 30 - 3 * 3);
    expectScreenIsFullRender("after the paste");
    const EffectAttributes lineAfter = effectsOf(*line), ovalAfter = effectsOf(*oval);
    undoAndRedo(
        [&](bool undone) {
            EXPECT_EQ(differences(effectsOf(*line), undone ? lineBefore : lineAfter), "");
            EXPECT_EQ(differences(effectsOf(*oval), undone ? ovalBefore : ovalAfter), "");
        },
        "Paste Effects");

    // The copy is everyone's: a new document pastes it too.
    EXPECT_TRUE(enabled("pasteEffects:"));
}

TEST_F(EffectLinesPageTest, PastedEffectsLeaveWhetherAGraphicKeepsAPictureItsOwn)
{
    // Whether a graphic keeps a picture between drawings comes from the
    // preference at the time it was drawn, and is no effect to paste.
    struct Case {
        bool sourceKeepsNone, targetKeepsNone;
    };
    // Source and target always disagree about keeping a picture, once each way round, so a paste
    // that carried the setting over would show in one case or the other.
    for (const Case c : { Case { true, false }, Case { false, true } }) {
        SCOPED_TRACE(c.sourceKeepsNone ? "from a graphic that keeps no picture" : "onto a graphic that keeps none");
        KNWriteDefaultBoolValue(QStringLiteral("Dont_Cache_Graphics"), c.sourceKeepsNone);
        auto source = effectRectangle();
        // Written between the two drawings because a graphic takes the preference when it is
        // drawn; the source already made keeps its own. The assertions below confirm that both
        // took the intended value.
        KNWriteDefaultBoolValue(QStringLiteral("Dont_Cache_Graphics"), c.targetKeepsNone);
        auto target = draw<MCircle>("MCircle", { Point(160, 30), Point(200, 60), Point(240, 100) });
        ASSERT_TRUE(source && target);
        ASSERT_EQ(source->isCacheable(), !c.sourceKeepsNone);
        ASSERT_EQ(target->isCacheable(), !c.targetKeepsNone);
        select({ source });
        app->sendAction("copyEffects:", nullptr, nullptr);
        select({ target });
        ASSERT_TRUE(enabled("pasteEffects:"));
        app->sendAction("pasteEffects:", nullptr, nullptr);
        EXPECT_EQ(target->fillStartColor(), Color::red()) << "the effects were pasted";
        EXPECT_EQ(target->isCacheable(), !c.targetKeepsNone);
    }
    // The last case leaves the preference on, and it would carry over to graphics drawn later.
    KNWriteDefaultBoolValue(QStringLiteral("Dont_Cache_Graphics"), false);
}

TEST_F(EffectLinesPageTest, UnscalingIsOneStep)
{
    auto rect = draw<MRectangle>("MRectangle", { Point(40, 40), Point(100, 80) });
    ASSERT_TRUE(rect);
    select({ rect });
    EXPECT_FALSE(enabled("unscaleObjects:"));
    // Takes the 60 by 40 rectangle to 90 by 60 with its lower left corner fixed, a scale of 90 /
    // 60 = 60 / 40 = 1.5 both ways.
    gesture({ Point(100, 80), Point(115, 90), Point(130, 100) });
    ASSERT_FLOAT_EQ(rect->xscale(), 1.5f);
    // Kept for the undo check, which must bring back the place and size of the scaled rectangle as
    // well as its factors.
    const Rect scaled = rect->bounds();
    ASSERT_TRUE(enabled("unscaleObjects:"));
    const int steps = doc->done;
    app->sendAction("unscaleObjects:", nullptr, nullptr);
    EXPECT_EQ(doc->done, steps + 1);
    EXPECT_EQ(rect->xscale(), 1);
    EXPECT_EQ(rect->yscale(), 1);
    EXPECT_EQ(menuTitle("undoChange:"), QStringLiteral("Undo Unscale"));
    expectScreenIsFullRender("after unscaling");
    undoAndRedo(
        [&](bool undone) {
            EXPECT_FLOAT_EQ(rect->xscale(), undone ? 1.5f : 1.0f);
            if (undone)
                EXPECT_EQ(rect->bounds(), scaled);
        },
        "Unscale");
}

TEST_F(EffectLinesPageTest, EffectFilesApplyWhereTheyAreDroppedAndHostileOnesAreRefused)
{
    auto rect = effectRectangle();
    auto oval = draw<MCircle>("MCircle", { Point(160, 30), Point(200, 60), Point(240, 100) });
    // Added last and so in front of the oval, which spans (160, 30) to (240, 100). The first drop,
    // at (190, 60), hits the middle of this square and has to pass through it to reach the oval.
    auto front = add(Rect(180, 50, 20, 20));
    front->setFill(2);
    ASSERT_TRUE(rect && oval);

    // Saved from the one selected effect graphic; not without one.
    select({});
    EXPECT_FALSE(page->saveFXFile(file("none.moldraFX")));
    EXPECT_FALSE(QFile::exists(file("none.moldraFX")));
    select({ rect });
    ASSERT_TRUE(page->saveFXFile(file("Glow.moldraFX")));

    // Dropped on a plain rectangle in front of the oval: the oval behind it
    // takes the effects, as one step, and becomes the selection.
    const EffectAttributes before = effectsOf(*oval);
    const int steps = doc->done;
    ASSERT_TRUE(dropFiles({ file("Glow.moldraFX") }, Point(190, 60)));
    // The drop also changes the selection, but that must not count as a step of its own.
    EXPECT_EQ(doc->done, steps + 1);
    EXPECT_EQ(oval->tyFlags(), rect->tyFlags());
    EXPECT_EQ(oval->outColor(), Color::blue());
    EXPECT_EQ(selection(), GraphicList({ oval }));
    expectScreenIsFullRender("after the drop");
    const EffectAttributes after = effectsOf(*oval);
    undoAndRedo([&](bool undone) { EXPECT_EQ(differences(effectsOf(*oval), undone ? before : after), ""); }, "Drop");

    // With Command the file's graphic itself is placed there.
    const size_t count = view->glist().size();
    // No graphic lies at this point, so the list can grow only by placing the one from the file.
    ASSERT_TRUE(dropFiles({ file("Glow.moldraFX") }, Point(300, 300), Qt::ControlModifier));
    ASSERT_EQ(view->glist().size(), count + 1);
    EXPECT_EQ(view->glist().front()->className(), "MRectangle");
    // Nothing under the point takes effects.
    EXPECT_FALSE(dropFiles({ file("Glow.moldraFX") }, Point(400, 20)));

    // A file of another root class, a truncated archive: refused with a
    // message, nothing changed.
    const QByteArray good = Archiver::archivedDataWithRootObject(rect);
    // The first is a sound archive whose root is a string and not a graphic; the second is the
    // first third of a good one, so that reading breaks off midway.
    const std::pair<const char*, QByteArray> hostile[] = {
        { "Other.moldraFX", Archiver::archivedDataWithRootObject(std::make_shared<StringObject>("x")) },
        { "Cut.moldraFX", good.left(good.size() / 3) },
    };
    for (const auto& [name, data] : hostile) {
        SCOPED_TRACE(name);
        QFile f(file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
        // Closed before the drop so that the bytes are written out by the time the page reads the
        // file by its path.
        f.close();
        const int done = doc->done;
        const EffectAttributes was = effectsOf(*oval);
        // Arranged beforehand, because the alert comes up while the drop is still being handled.
        answerAlert("AlertDefaultButton");
        // This point is on the oval and clear of the square in front, so a target is there and the
        // refusal can only come from the file.
        EXPECT_FALSE(dropFiles({ file(name) }, Point(230, 80)));
        EXPECT_TRUE(alertMessage.contains(QString::fromLatin1(name))) << alertMessage.toStdString();
        EXPECT_EQ(doc->done, done);
        EXPECT_EQ(differences(effectsOf(*oval), was), "");
        // Asked directly as well, to show that loading itself refuses the file and not merely the
        // handling of drops.
        EXPECT_FALSE(page->loadEffectsFile(file(name)));
    }
    expectScreenIsFullRender("after the refusals");
}

} // namespace
} // namespace moldra::test
