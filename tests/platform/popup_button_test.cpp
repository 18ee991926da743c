// The pop-up list: the user's choice, from the opened list or the keyboard,
// sends the action (the item already selected included); the program's
// selection sends nothing.
#include "platform/popup_button.h"
#include "support/action_recorder.h"
#include "support/popup_choice.h"

#include <QTest>

#include <gtest/gtest.h>

namespace moldra {
namespace {

class PopUpButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* title : { "Inches", "Centimeters", "Points", "Picas" })
            popUp.addItemWithTitle(QString::fromLatin1(title));
        popUp.setTargetAndAction(&target, "changeUnits:");
        popUp.resize(popUp.sizeHint());
        popUp.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&popUp));
    }
    void choose(int index) { test::choosePopUpItem(&popUp, index); }

    PopUpButton popUp;
    test::ActionRecorder target;
};

TEST_F(PopUpButtonTest, ChoosingAnItemSelectsItAndSendsTheAction)
{
    EXPECT_EQ(popUp.numberOfItems(), 4);
    choose(2);
    EXPECT_EQ(popUp.indexOfSelectedItem(), 2);
    EXPECT_EQ(popUp.titleOfSelectedItem(), QStringLiteral("Points"));
    ASSERT_EQ(target.count(), 1u);
    EXPECT_EQ(target.actions[0], "changeUnits:");
    EXPECT_EQ(target.senders[0], &popUp);

    // The item that is selected already, chosen again, is a choice too.
    choose(2);
    EXPECT_EQ(target.count(), 2u);

    QTest::keyClick(&popUp, Qt::Key_Down);
    EXPECT_EQ(popUp.indexOfSelectedItem(), 3);
    EXPECT_EQ(target.count(), 3u);
}

TEST_F(PopUpButtonTest, TheProgramsSelectionSendsNothing)
{
    popUp.selectItemAtIndex(3);
    EXPECT_EQ(popUp.indexOfSelectedItem(), 3);
    popUp.selectItemAtIndex(7);
    popUp.selectItemAtIndex(-1);
    EXPECT_EQ(popUp.indexOfSelectedItem(), 3);
    EXPECT_EQ(target.count(), 0u);
}

} // namespace
} // namespace moldra
