// Creating and resizing a line with the mouse: a whole sequence of real
// mouse events is posted to a shown page canvas, and the line's own
// tracking loop runs inside the handler of the press.
#include "tracking_fixture.h"

#include "graphics/line.h"

#include <vector>

namespace moldra::test {
namespace {

class LineTrackingTest : public TrackingTest {
protected:
    using TrackingTest::drag;

    // Press at the first point, drags through the middle ones, release at
    // the last, all posted before the loop runs; the loop resizes `line` by
    // the knob.
    void drag(Line& line, int knob, std::vector<Point> points, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        run(drag(std::move(points), m), [&line, knob, this](const Event& e) { line.resizeByIn(e, knob, view.get()); });
    }

    static std::shared_ptr<Line> newLine(const Rect& bounds)
    {
        auto line = std::make_shared<Line>();
        line->init();
        line->setBounds(bounds);
        return line;
    }

};

TEST_F(LineTrackingTest, CreationFollowsTheMouseInFifteenDegreeSteps)
{
    const struct {
        const char* name;
        Qt::KeyboardModifiers keys;
        Rect after;
    } cases[] = {
        { "free", Qt::NoModifier, Rect(30, 30, 100, 30) },
        // 16.7 degrees steps to 15: 100.85 x 27.02 before rounding.
        { "Alternate", Qt::AltModifier, Rect(30, 30, 101, 27) },
        { "Shift", Qt::ShiftModifier, Rect(30, 30, 101, 0) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // As creation leaves a new line: at the press, on the grid's height.
        auto line = newLine(Rect(30, 30, 0, 10));
        drag(*line, KnobCreating, { { 30, 30 }, { 70, 45 }, { 130, 60 }, { 130, 60 } }, c.keys);
        EXPECT_EQ(line->bounds(), c.after);
        EXPECT_EQ(line->startCorner(), KnobLowerLeft);
        EXPECT_TRUE(line->isSelected());
        EXPECT_EQ(Graphic::DrawStatus, 0);
    }
}

TEST_F(LineTrackingTest, DraggingAnEndBelowTheOtherTurnsTheLineDownhill)
{
    auto line = newLine(Rect(20, 20, 100, 50));
    drag(*line, KnobUpperRight, { { 120, 70 }, { 90, 30 }, { 60, 5 } });
    EXPECT_EQ(line->bounds(), Rect(20, 5, 40, 15));
    EXPECT_TRUE(line->gFlags() & (1u << 4));
    EXPECT_EQ(line->startCorner(), KnobUpperLeft);
    EXPECT_EQ(line->cornerMask(), (1 << KnobUpperLeft) | (1 << KnobLowerRight));
    EXPECT_TRUE(line->isSelected());

    // A hidden or unselected line is left alone.
    auto hidden = newLine(Rect(20, 20, 100, 50));
    hidden->setVisible(false);
    drag(*hidden, KnobUpperRight, { { 120, 70 }, { 60, 5 } });
    EXPECT_EQ(hidden->bounds(), Rect(20, 20, 100, 50));
}

} // namespace
} // namespace moldra::test
