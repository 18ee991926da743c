// The line-width controls: the picker strip clicked and dragged, its custom
// panel opened with a double click and answered with real clicks and keys,
// and the preview tied to its fine slider.
#include "framework/slider_dual_acting.h"
#include "inspectors/inspector.h"
#include "inspectors/line_view.h"
#include "inspectors/line_width_custom.h"
#include "inspectors/line_width_view.h"
#include "platform/matrix.h"
#include "platform/number_field.h"
#include "platform/modal_driver.h"
#include "platform/panel.h"
#include "support/action_recorder.h"
#include "support/fine_slider_fixture.h"
#include "support/mouse_events.h"

#include <QTest>

#include <gtest/gtest.h>

namespace moldra {
namespace {

using test::ActionRecorder;

struct Strip {
    explicit Strip(int width)
    {
        strip.resize(width, 20);
        strip.setTargetAndAction(&owner, "changeLineWidth:");
    }
    void doubleClick(QPointF at)
    {
        test::press(&strip, at);
        test::release(&strip, at);
        test::sendMouse(&strip, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton, {});
        test::release(&strip, at);
    }
    LineWidthView strip;
    ActionRecorder owner;
};

TEST(LineWidthView, AClickPicksTheSegmentUnderIt)
{
    const struct {
        int width;
        double x;
        int segments;
        double step;
        float picked;
    } cases[] = {
        { 100, 41, 25, 4, 10 },
        { 100, 99, 25, 4, 24 },
        { 100, 2, 25, 4, 0.15f },  // the first segment is the hairline
        { 150, 41, 50, 3, 13 },
        { 150, 149, 50, 3, 49 },
    };
    for (const auto& c : cases) {
        Strip s(c.width);
        EXPECT_EQ(s.strip.segmentCount(), c.segments);
        EXPECT_DOUBLE_EQ(s.strip.step(), c.step);
        QTest::mouseClick(&s.strip, Qt::LeftButton, {}, QPointF(c.x, 10).toPoint());
        EXPECT_FLOAT_EQ(s.strip.floatValue(), c.picked) << c.width << " at " << c.x;
        ASSERT_EQ(s.owner.count(), 1u);
        EXPECT_EQ(s.owner.senders[0], &s.strip);
    }
}

TEST(LineWidthView, ADragSendsItsActionOnceAtTheEnd)
{
    Strip s(100);
    test::press(&s.strip, QPointF(10, 10));
    test::dragTo(&s.strip, QPointF(50, 10));
    EXPECT_FLOAT_EQ(s.strip.floatValue(), 12);
    test::dragTo(&s.strip, QPointF(90, 10));
    EXPECT_EQ(s.owner.count(), 0u);
    test::release(&s.strip, QPointF(90, 10));
    EXPECT_FLOAT_EQ(s.strip.floatValue(), 22);
    EXPECT_EQ(s.owner.count(), 1u);
}

// Answers the custom panel once it is up: types into its field, then
// presses OK, Cancel or Return.
void answerPanel(const QString& typed, const char* how)
{
    test::whenModal([typed, how = std::string(how)](QWidget* panel) {
        auto* field = panel->findChild<NumberField*>(QStringLiteral("LineWidthField"));
        auto* buttons = panel->findChild<Matrix*>(QStringLiteral("OkCancel"));
        ASSERT_NE(field, nullptr);
        ASSERT_NE(buttons, nullptr);
        EXPECT_TRUE(field->hasSelectedText()) << "the value shows selected";
        if (!typed.isNull()) {
            field->selectAll();
            QTest::keyClicks(field, typed);
        }
        const QPoint ok = buttons->cellFrameAtRowColumn(0, 1).center();
        if (how == "return")
            QTest::keyClick(field, Qt::Key_Return);
        else
            QTest::mouseClick(buttons, Qt::LeftButton, {}, how == "ok" ? ok : buttons->cellFrameAtRowColumn(0, 0).center());
        // A refused width keeps the panel up, showing the width it had.
        if (panel->isVisible()) {
            EXPECT_EQ(field->doubleValue(), 10);
            QTest::mouseClick(buttons, Qt::LeftButton, {}, ok);
        }
    });
}

TEST(LineWidthView, TheCustomPanelGivesAnyWidthOrNothing)
{
    const struct {
        const char* typed;
        const char* how;
        float width;
        std::size_t actions;
    } cases[] = {
        { "3.75", "ok", 3.75f, 2 },
        { "3.75", "cancel", 10, 1 },
        { "-2", "ok", 0, 2 },
        { "7.5", "return", 7.5f, 2 },
        // A refused text is no answer: the panel stays up until OK.
        { "wide", "ok", 10, 2 },
    };
    for (const auto& c : cases) {
        Strip s(100);
        answerPanel(QString::fromUtf8(c.typed), c.how);
        // The first click of the pair picks 10, the second opens the panel.
        s.doubleClick(QPointF(41, 10));
        EXPECT_FLOAT_EQ(s.strip.floatValue(), c.width) << c.typed << " " << c.how;
        EXPECT_EQ(s.owner.count(), c.actions) << c.typed << " " << c.how;
        EXPECT_FALSE(LineWidthCustom::shared().window()->isVisible());
    }
}

// A preview tied to a fine slider, set up as its inspector sets it up.
struct Preview : test::FineSlider {
    Preview()
    {
        line = new LineView(&content);
        line->setGeometry(0, 30, 100, 20);
        line->setSlider(slider);
        Inspector::finalInitSliders(&content);
        line->finalInit();
        line->setUndoTargPositionAutoChange(&owner, 2, true);
    }
    LineView* line = nullptr;
};

TEST(LineView, StartsAtAHairlineAndTellsItsOwnerWhenTheSliderIsLetGo)
{
    Preview p;
    EXPECT_FLOAT_EQ(p.line->lineWidth(), 0.15f);
    EXPECT_EQ(p.field->text(), QStringLiteral("0.15"));
    EXPECT_DOUBLE_EQ(p.slider->maxValue(), 12);
    EXPECT_EQ(p.line->myTarg(), &p.owner);

    test::gesture(p.slider, { QPointF(20, 9), QPointF(56, 9) });
    EXPECT_NEAR(p.line->lineWidth(), 6, 0.01);
    ASSERT_EQ(p.owner.count(), 1u);
    EXPECT_EQ(p.owner.actions[0], "loadValueOf:");
    EXPECT_EQ(p.owner.senders[0], p.line);
}

TEST(LineView, TypedWidthsMayPassTwelveButNotGoBelowZero)
{
    Preview p;
    p.type(QStringLiteral("14"));
    EXPECT_FLOAT_EQ(p.line->lineWidth(), 14);
    EXPECT_EQ(p.owner.count(), 1u);
    p.type(QStringLiteral("-1"));
    EXPECT_FLOAT_EQ(p.line->lineWidth(), 14);
    EXPECT_EQ(p.owner.count(), 1u);

    p.line->setFloatValue(2.5f);
    EXPECT_FLOAT_EQ(p.line->floatValue(), 2.5f);
    EXPECT_EQ(p.field->text(), QStringLiteral("2.50"));
    p.line->setMax(4);
    EXPECT_DOUBLE_EQ(p.slider->maxValue(), 4);
}

} // namespace
} // namespace moldra
