// Buttons and switches: a click sends the action once the state has
// changed; the program's setState sends nothing; a momentary button has no
// state to keep.
#include "platform/button.h"
#include "support/action_recorder.h"

#include <QTest>

#include <gtest/gtest.h>

namespace moldra {
namespace {

using test::ActionRecorder;

// The state each click leaves, as the action sees it.
class StateRecorder : public ActionRecorder {
public:
    bool performAction(std::string_view action, Object* sender) override
    {
        states.push_back(static_cast<Button*>(sender)->state());
        return ActionRecorder::performAction(action, sender);
    }
    std::vector<int> states;
};

TEST(Button, AClickTurnsATwoStateButtonAndSendsTheNewState)
{
    for (const ButtonType type : { SwitchButton, PushOnPushOffButton, MomentaryPushButton }) {
        Button button(type, QStringLiteral("Use Fill"));
        button.resize(button.sizeHint());
        StateRecorder target;
        button.setTargetAndAction(&target, "hideShowFill:");

        QTest::mouseClick(&button, Qt::LeftButton, {}, button.rect().center());
        QTest::mouseClick(&button, Qt::LeftButton, {}, button.rect().center());
        ASSERT_EQ(target.count(), 2u) << type;
        EXPECT_EQ(target.actions[0], "hideShowFill:");
        EXPECT_EQ(target.senders[0], &button);
        const bool twoState = type != MomentaryPushButton;
        EXPECT_EQ(target.states, (std::vector<int> { twoState ? 1 : 0, 0 })) << type;

        button.setState(1);
        EXPECT_EQ(button.state(), twoState ? 1 : 0);
        EXPECT_EQ(target.count(), 2u);
    }
}

TEST(Button, ASwitchIsSizedForItsBoxAndTitle)
{
    Button plain(SwitchButton, QString());
    Button titled(SwitchButton, QStringLiteral("Use Multiple"));
    EXPECT_GT(plain.sizeHint().width(), 0);
    EXPECT_GT(titled.sizeHint().width(), plain.sizeHint().width());
}

} // namespace
} // namespace moldra
