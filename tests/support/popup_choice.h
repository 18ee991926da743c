// Choosing an item of a pop-up list as the user does: a click opens the
// list, the arrow keys go to the item and Return chooses it. (A click in
// the list is taken only a double-click interval after it opened.)
#pragma once

#include "platform/popup_button.h"

#include <QAbstractItemView>
#include <QTest>

#include <gtest/gtest.h>

namespace moldra::test {

inline void choosePopUpItem(PopUpButton* popUp, int index)
{
    QTest::mouseClick(popUp, Qt::LeftButton, {}, popUp->rect().center());
    QAbstractItemView* list = popUp->view();
    ASSERT_TRUE(list->isVisible()) << "the list did not open";
    QTest::keyClick(list, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(list, Qt::Key_Down);
    ASSERT_EQ(list->currentIndex().row(), index);
    QTest::keyClick(list, Qt::Key_Return);
}

} // namespace moldra::test
