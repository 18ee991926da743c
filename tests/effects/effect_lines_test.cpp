// The lines with effects on their own: the Alternate substitution, the
// geometry of the end points (drags, turns, scales, flips), the copy offsets
// in the inspector's sign and the area they cover, the drawing in the
// line's own coordinates, no infinity from turning or scaling, and the
// effects taken from a shape keeping their direction on a line.

#include "effects_fixture.h"

#include "effects/effect_lines.h"

#include "framework/defaults_helpers.h"
#include "graphics/drawing_support.h"

#include "platform/event_pump.h"
#include "platform/user_defaults.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <cmath>

namespace moldra::test {
namespace {

using drawing_detail::isFiniteRect;

class EffectLinesTest : public EffectsTest {
protected:
    // A line from `from` to `to`, drawn as its corner moves draw it.
    template <class T = MLine>
    std::shared_ptr<T> line(Point from, Point to)
    {
        auto g = std::make_shared<T>();
        g->init();
        g->setBounds(Rect(from, Size(0, 0)));
        auto* meta = static_cast<MetaGraphic*>(g.get());
        meta->setTy2Flags(std::uint16_t(meta->ty2Flags() | 1 << 13)); // creating
        g->moveCornerToConstrain(KnobUpperRight, to, false);
        meta->setTy2Flags(std::uint16_t(meta->ty2Flags() & ~(1 << 13)));
        g->getReadyToDisplay();
        return g;
    }

    // Delivers a mouse press with the keys to a widget, so that the event
    // pump's current event holds them.
    void pressWith(Qt::KeyboardModifiers keys)
    {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
            keys);
        QApplication::sendEvent(&widget, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton,
            keys);
        QApplication::sendEvent(&widget, &release);
    }

    QWidget widget;
};

TEST_F(EffectLinesTest, AlternateMakesTheStraightLineAndNothingElseDoes)
{
    EventPump::shared();
    pressWith(Qt::AltModifier);
    auto made = std::make_shared<MLine>();
    Graphic* initialised = made->init();
    ASSERT_NE(initialised, made.get());
    EXPECT_EQ(initialised->className(), "MStraightLine");
    EXPECT_EQ(made->substitute().get(), initialised);
    EXPECT_EQ(static_cast<MLine*>(initialised)->startCorner(), KnobLowerLeft);
    // A curve made with Alternate stays a curve; the straight line's own
    // init makes no other.
    auto curve = std::make_shared<MCurve>();
    EXPECT_EQ(curve->init(), curve.get());
    auto straight = std::make_shared<MStraightLine>();
    EXPECT_EQ(straight->init(), straight.get());

    pressWith(Qt::NoModifier);
    auto plain = std::make_shared<MLine>();
    EXPECT_EQ(plain->init(), plain.get());
    EXPECT_EQ(plain->startCorner(), KnobLowerLeft);
    EXPECT_EQ(plain->plainGraphic()->name(), "Line");
    EXPECT_EQ(curve->plainGraphic()->name(), "Curve2");
    EXPECT_EQ(plain->naturalAspectRatio(), 0);
}

TEST_F(EffectLinesTest, EndPointsFollowTheDragsAndTheKnobsTheDiagonal)
{
    // Dragged from its start to the lower right: downhill, knobs 3 and 12,
    // the start where the drag began.
    auto g = line(Point(10, 100), Point(110, 40));
    EXPECT_EQ(g->bounds(), Rect(10, 40, 100, 60));
    EXPECT_EQ(g->drawRect(), g->bounds());
    EXPECT_TRUE(GFlags::fromWord(g->gFlags()).downhill);
    EXPECT_EQ(g->cornerMask(), 1 << KnobUpperLeft | 1 << KnobLowerRight);
    EXPECT_EQ(g->startCorner(), KnobUpperLeft);
    // One flip shows the other diagonal's knobs; both flips the same ones.
    g->flipH();
    EXPECT_EQ(g->cornerMask(), 1 << KnobUpperRight | 1 << KnobLowerLeft);
    EXPECT_TRUE(g->strokeFromOrigin());
    g->flipV();
    EXPECT_EQ(g->cornerMask(), 1 << KnobUpperLeft | 1 << KnobLowerRight);

    // The knob squares at the ends, when selected; the body elsewhere in
    // the bounds only for an opaque graphic.
    auto h = line(Point(10, 10), Point(70, 50));
    h->select();
    h->activate();
    EXPECT_EQ(h->checkIfKnobHit(Point(10, 10)), KnobLowerLeft);
    EXPECT_EQ(h->checkIfKnobHit(Point(71, 51)), KnobUpperRight);
    EXPECT_EQ(h->checkIfKnobHit(Point(10, 50)), KnobNone) << "no knob at a corner off the line";
    EXPECT_TRUE(h->hit(Point(40, 30)));
    EXPECT_FALSE(h->hit(Point(20, 45)));
    h->deselect();
    EXPECT_EQ(h->checkIfKnobHit(Point(40, 30)), KnobBody);

    // Dragging an end past the other turns the line over, the start with
    // its end.
    const int moved = h->moveCornerToConstrain(KnobUpperRight, Point(0, 70), false);
    EXPECT_EQ(moved, KnobUpperLeft);
    EXPECT_EQ(h->bounds(), Rect(0, 10, 10, 60));
    EXPECT_TRUE(GFlags::fromWord(h->gFlags()).downhill);
    EXPECT_EQ(h->startCorner(), KnobLowerRight);
}

TEST_F(EffectLinesTest, TurningAndScalingMoveTheEndPointsAndNeverGiveAnInfinity)
{
    // A horizontal line 100 long turned by 90 degrees: vertical, 100 high,
    // turning about its middle; its start goes with it.
    auto g = line(Point(0, 50), Point(100, 50));
    ASSERT_EQ(g->bounds(), Rect(0, 50, 100, 0));
    g->setRotation(90);
    EXPECT_EQ(g->rotation(), 90);
    EXPECT_NEAR(g->bounds().size.width, 0, 1e-3);
    EXPECT_NEAR(g->bounds().size.height, 100, 1e-3);
    EXPECT_NEAR(g->bounds().midX(), 50, 1e-3);
    EXPECT_NEAR(g->bounds().midY(), 50, 1e-3);
    EXPECT_EQ(g->startCorner(), KnobLowerLeft) << "the start, turned up from the left, is the lower end";
    EXPECT_TRUE(G2Flags::fromWord(g->g2Flags()).rotationSet);

    // A vertical line turned on: no division by the zero x difference.
    g->setRotation(120);
    EXPECT_TRUE(isFiniteRect(g->bounds()));
    EXPECT_TRUE(isFiniteRect(g->extendedBounds()));
    EXPECT_NEAR(std::hypot(g->bounds().size.width, g->bounds().size.height), 100, 1e-2);
    // Back to where it started.
    g->setRotation(0);
    EXPECT_NEAR(g->bounds().origin.x, 0, 1e-3);
    EXPECT_NEAR(g->bounds().size.width, 100, 1e-3);
    EXPECT_EQ(g->startCorner(), KnobLowerLeft);

    // Scale 2 doubles the end points' distance about their middle; 0 and
    // infinities change nothing.
    auto s = line(Point(20, 20), Point(60, 50));
    const float two = 2, zero = 0, inf = INFINITY;
    s->scaleBy(&two);
    EXPECT_EQ(s->bounds(), Rect(0, 5, 80, 60));
    EXPECT_EQ(s->xscale(), 2);
    const Rect before = s->bounds();
    for (const float* factor : { &zero, &inf, static_cast<const float*>(nullptr) }) {
        s->scaleBy(factor);
        s->changeXscale(factor);
        EXPECT_EQ(s->bounds(), before);
    }
    // A scale of 0 read from a damaged file is no divisor.
    s->Graphic::setXscaleYScale(0, 0);
    const float one = 1;
    s->changeXscale(&one);
    EXPECT_TRUE(isFiniteRect(s->bounds()));
    EXPECT_EQ(s->bounds(), before);
    s->setXscaleYScale(0.5f, 0.5f);
    EXPECT_TRUE(isFiniteRect(s->bounds()));

    // The inspector's scale of x alone.
    auto t = line(Point(0, 0), Point(40, 40));
    const float half = 0.5f;
    t->changeXscale(&half);
    EXPECT_EQ(t->bounds(), Rect(10, 0, 20, 40));
    EXPECT_EQ(t->xscale(), 0.5f);
    EXPECT_EQ(t->yscale(), 1);
}

TEST_F(EffectLinesTest, CopyOffsetsReadInTheInspectorsSignAndGrowTheAreaThatWay)
{
    auto g = line(Point(10, 10), Point(60, 10));
    const float five = 5;
    g->changeDeltaX(&five);
    EXPECT_EQ(g->deltaX(), 5);
    EXPECT_EQ(*g->deltaXPtr(), 5);
    const Point pair(3, -2);
    g->changeDeltaXandY(&pair);
    EXPECT_EQ(*g->deltaXAndY(), pair);
    EXPECT_EQ(g->deltaY(), -2);

    // Four copies 3 apart (stored -3) at scale 1: 12 wider on the right.
    const Rect alone = g->extendedBounds();
    const float three = 3, none = 0;
    g->changeDeltaX(&three);
    g->changeDeltaY(&none);
    g->changeUseMultiple(true);
    g->changeNumber(4);
    g->getReadyToDisplay();
    const Rect copies = g->extendedBounds();
    EXPECT_EQ(copies.origin.x, alone.origin.x);
    EXPECT_EQ(copies.size.width, alone.size.width + 12);
    EXPECT_EQ(copies.size.height, alone.size.height);

    // The copies are drawn where the area says: three steps of 3 after the
    // line (translations of -dx with dx stored -3).
    const QByteArray ps = printed(*g);
    EXPECT_EQ(occurrences(ps, "3 0 T"), 4) << ps.toStdString();

    // The shadow moved down by its offset: the area reaches below.
    g->changeUseMultiple(false);
    g->changeUseShadow(true);
    g->changeUseShadowOffset(true);
    const float off = 20;
    g->changeShadOff(&off);
    g->getReadyToDisplay();
    EXPECT_LE(g->extendedBounds().origin.y, g->bounds().origin.y - 20);
}

TEST_F(EffectLinesTest, EffectsTakenFromAShapeKeepTheirDirectionAndTheLineItsShape)
{
    auto rect = made<MRectangle>(Rect(0, 0, 40, 30));
    const float dx = 3, dy = -2;
    rect->changeUseMultiple(true);
    rect->changeNumber(4);
    rect->changeDeltaX(&dx);
    rect->changeDeltaY(&dy);
    rect->changeUseShadow(true);
    rect->getReadyToDisplay();
    // The shape's copies run right and down from it.
    const Rect shapeOnly = rect->drawRect();
    EXPECT_GT(rect->bounds().maxX(), shapeOnly.maxX() + 8);
    EXPECT_LT(rect->bounds().origin.y, shapeOnly.origin.y - 5);

    auto g = line(Point(100, 100), Point(160, 40));
    g->setLineArrow(2);
    const Rect bounds = g->bounds();
    const int start = g->startCorner();
    const bool selected = g->isSelected();
    g->takeEffectsFrom(rect.get());
    g->getReadyToDisplay();
    // The inspector's offsets are the shape's: the copies run right and
    // down from the line too.
    EXPECT_EQ(g->deltaX(), dx);
    EXPECT_EQ(g->deltaY(), dy);
    EXPECT_TRUE(g->useMultiple());
    const Rect area = g->extendedBounds();
    EXPECT_GE(area.maxX(), bounds.maxX() + 12);
    EXPECT_LE(area.origin.y, bounds.origin.y - 8);
    // Its own shape stays: the diagonal, the start, the arrow, the
    // selection; and a mirrored line stays mirrored.
    EXPECT_EQ(g->bounds(), bounds);
    EXPECT_TRUE(GFlags::fromWord(g->gFlags()).downhill);
    EXPECT_EQ(g->startCorner(), start);
    EXPECT_EQ(g->isSelected(), selected);
    g->flipH();
    g->takeEffectsFrom(rect.get());
    EXPECT_TRUE(g->hFlip());
    EXPECT_EQ(g->bounds(), bounds);

    // Back from a line onto a shape: the same offsets again.
    auto other = made<MRectangle>(Rect(0, 0, 10, 10));
    other->takeEffectsFrom(g.get());
    EXPECT_EQ(other->deltaX(), dx);
    EXPECT_EQ(other->deltaY(), dy);
}

TEST_F(EffectLinesTest, TheLineDrawsInItsOwnCoordinates)
{
    auto g = line(Point(10, 20), Point(110, 80));
    g->setLineArrow(3);
    const QByteArray ps = printed(*g);
    EXPECT_TRUE(ps.contains("10 20 T")) << ps.toStdString();
    EXPECT_TRUE(ps.contains("100 60 0 0 line")) << ps.toStdString();
    EXPECT_EQ(occurrences(ps, " arrow"), 2);

    // Shorter than 4 screen pixels both ways: no heads.
    auto tiny = line(Point(0, 0), Point(3, 2));
    tiny->setLineArrow(3);
    EXPECT_EQ(occurrences(printed(*tiny), " arrow"), 0);

    // While a resize runs, one stroke in the neon's end colour and width.
    g->changeUseNeon(true);
    g->changeOutEndColor(Color::red());
    const float width = 7;
    g->changeOutEndWidth(&width);
    Graphic::DrawStatus = 1;
    const QByteArray quick = printed(*g);
    Graphic::DrawStatus = 0;
    EXPECT_EQ(occurrences(quick, " line"), 1) << quick.toStdString();
    EXPECT_TRUE(quick.contains("7 L")) << quick.toStdString();
    EXPECT_TRUE(quick.contains("1 0 0 ")) << quick.toStdString();

    // The curve, up NO and not downhill: up from the start, along to the
    // end; closed with closepath.
    auto c = line<MCurve>(Point(0, 0), Point(40, 30));
    EXPECT_EQ(c->startStrokeClockwise(), 0);
    EXPECT_TRUE(printed(*c).contains("0 0 m 0 30 40 30 40 30 c")) << printed(*c).toStdString();
    c->changeClosePath(true);
    EXPECT_TRUE(printed(*c).contains("40 30 c\nC\n")) << printed(*c).toStdString();
    // Its height through 0 turns its bulge over.
    c->moveCornerToConstrain(KnobUpperRight, Point(40, -10), false);
    EXPECT_TRUE(c->up());
    EXPECT_EQ(c->startStrokeClockwise(), 3);
}

TEST_F(EffectLinesTest, TheStraightLineKeepsToItsAxisUntilTurned)
{
    auto g = std::make_shared<MStraightLine>();
    g->init();
    g->setBounds(Rect(20, 20, 1, 1));
    // More across than up: horizontal, 1 high.
    g->moveCornerToConstrain(KnobUpperRight, Point(80, 25), false);
    EXPECT_EQ(g->bounds(), Rect(20, 20, 60, 1));
    EXPECT_EQ(g->cornerMask(), 1 << KnobUpperRight | 1 << KnobLowerLeft);
    EXPECT_EQ(g->title(), "Straight Line");
    // The far end dragged past the origin: the line turns round, the start
    // goes to the far end, the other end's code is answered.
    const int moved = g->moveCornerToConstrain(KnobUpperRight, Point(0, 21), false);
    EXPECT_EQ(moved, KnobLowerLeft);
    EXPECT_EQ(g->bounds(), Rect(0, 20, 20, 1));
    EXPECT_EQ(g->startCorner(), KnobUpperRight);
    g->setLineArrow(1);
    g->getReadyToDisplay();
    const QByteArray ps = printed(*g);
    EXPECT_TRUE(ps.contains("0 20 0 arrow\n")) << "the start's head at the far end, pointing on: " << ps.toStdString();
    EXPECT_EQ(occurrences(ps, " arrow"), 1);

    // Sized: whole points unless "Extra_Precise".
    g->sizeTo(Size(10.7f, 3));
    EXPECT_EQ(g->bounds().size, Size(10, 1));
    UserDefaults::standard().setObject(QStringLiteral("Extra_Precise"), true);
    g->sizeTo(Size(2, 12.5f));
    EXPECT_EQ(g->bounds().size, Size(1, 12.5f));
    UserDefaults::standard().removeObjectForKey(QStringLiteral("Extra_Precise"));

    // Turned, it is a line like any other: its ends turn about the middle.
    g->setBounds(Rect(0, 0, 100, 1));
    g->getReadyToDisplay();
    g->setRotation(90);
    EXPECT_NEAR(g->bounds().size.height, 100, 1e-3);
    EXPECT_NEAR(g->bounds().size.width, 0, 1e-3);
    EXPECT_NE(g->title(), "Straight Line");
}

TEST_F(EffectLinesTest, ArchivesRoundTripWithTheirOwnFields)
{
    auto g = line(Point(10, 90), Point(70, 30));
    g->setLineArrow(1);
    const float three = 3;
    g->changeDeltaX(&three);
    g->changeUseMultiple(true);
    auto back = roundTrip(g);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->bounds(), g->bounds());
    EXPECT_EQ(back->drawRect(), g->bounds());
    EXPECT_EQ(back->startCorner(), g->startCorner());
    EXPECT_EQ(back->deltaX(), 3);
    EXPECT_EQ(back->extendedBounds(), g->extendedBounds());

    auto c = line<MCurve>(Point(0, 0), Point(50, 40));
    c->setUp(true);
    c->setRadius(50);
    auto cBack = roundTrip(c);
    ASSERT_TRUE(cBack);
    EXPECT_TRUE(cBack->up());
    EXPECT_EQ(cBack->radius(), 20);
    EXPECT_EQ(cBack->startCorner(), c->startCorner());

    auto s = std::make_shared<MStraightLine>();
    s->init();
    s->setBounds(Rect(5, 5, 1, 40));
    s->setStartCorner(KnobUpperRight);
    auto sBack = roundTrip(s);
    ASSERT_TRUE(sBack);
    EXPECT_EQ(sBack->bounds(), Rect(5, 5, 1, 40));
    EXPECT_EQ(sBack->startCorner(), KnobUpperRight);
}

TEST_F(EffectLinesTest, OlderLayoutsOfTheLineClassesRead)
{
    // A line of version 299 (reversed flag words, the older colours, the y
    // offset stored negated), its start corner after the effects.
    OldArchive line;
    line.className = "MLine";
    line.version = line.metaVersion = 299;
    line.bounds = Rect(10, 20, 80, 40);
    line.ty = 1 << 1;
    line.deltaX = 2;
    line.deltaY = 3;
    line.tail = [](Archiver& a) { a.encodeValuesOfObjCTypes("i", std::int32_t(KnobUpperRight)); };
    Unarchiver lineReader(oldArchive(line));
    auto g = lineReader.decodeObject<MLine>();
    ASSERT_TRUE(g);
    EXPECT_EQ(g->bounds(), line.bounds);
    EXPECT_EQ(g->drawRect(), line.bounds) << "a line draws in its bounds, whatever the archive's outline said";
    EXPECT_EQ(g->startCorner(), KnobUpperRight);
    EXPECT_TRUE(g->useOutline());
    EXPECT_EQ(g->deltaX(), -2);
    EXPECT_EQ(g->deltaY(), 3);
    EXPECT_TRUE(containsRect(g->extendedBounds(), g->bounds()));

    // A curve of version 400 under a line of 400: its bulge and radius after
    // the start corner.
    OldArchive curve;
    curve.className = "MCurve";
    curve.between = { { "MLine", 400 } };
    curve.version = curve.metaVersion = 400;
    curve.tail = [](Archiver& a) {
        a.encodeValuesOfObjCTypes("i", std::int32_t(KnobLowerLeft));
        a.encodeValuesOfObjCTypes("cf", char(1), 12.5f);
    };
    Unarchiver curveReader(oldArchive(curve));
    auto c = curveReader.decodeObject<MCurve>();
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->up());
    EXPECT_EQ(c->radius(), 12.5f);
    EXPECT_EQ(c->startCorner(), KnobLowerLeft);

    // A straight line of 420 under the current line.
    OldArchive straight;
    straight.className = "MStraightLine";
    straight.between = { { "MLine", 420 } };
    straight.bounds = Rect(0, 0, 1, 30);
    straight.tail = [](Archiver& a) { a.encodeValuesOfObjCTypes("i", std::int32_t(KnobUpperRight)); };
    Unarchiver straightReader(oldArchive(straight));
    auto s = straightReader.decodeObject<MStraightLine>();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->startCorner(), KnobUpperRight);
    EXPECT_EQ(s->cornerMask(), 1 << KnobUpperRight | 1 << KnobLowerLeft);

    // A curve's radius that is no number is a damaged archive.
    curve.tail = [](Archiver& a) {
        a.encodeValuesOfObjCTypes("i", std::int32_t(KnobLowerLeft));
        a.encodeValuesOfObjCTypes("cf", char(0), NAN);
    };
    Unarchiver damaged(oldArchive(curve));
    EXPECT_THROW(damaged.decodeObject<MCurve>(), ArchiveError);
}

} // namespace
} // namespace moldra::test
