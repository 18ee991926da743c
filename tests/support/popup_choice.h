// Choosing an item of a pop-up list as the user does: a click opens the
// list, then the arrow keys go to the item and Return chooses it, or the
// mouse clicks the item. (A click in the list is taken only a double-click
// interval after it opened.)
#pragma once

#include "platform/popup_button.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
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

// Opens the list with the mouse and clicks the item titled `title`. The
// list drops a release that follows its opening too closely, on a busy
// machine even after the wait: the click is repeated while the list stays
// open.
inline void clickPopUpItem(QComboBox* combo, const QString& title, Qt::KeyboardModifiers modifiers = {})
{
    QTest::mouseClick(combo, Qt::LeftButton, modifiers, combo->rect().center());
    QAbstractItemView* list = combo->view();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }, 2000)) << "the list did not open";
    const int row = combo->findText(title);
    ASSERT_GE(row, 0) << title.toStdString();
    // The item may be drawn wider than the list shows.
    const QRect item = list->visualRect(list->model()->index(row, 0));
    const QPoint itemPoint(list->viewport()->width() / 2, item.center().y());
    for (int attempt = 0; attempt < 3 && list->isVisible(); ++attempt) {
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, itemPoint);
        (void)QTest::qWaitFor([&] { return !list->isVisible(); }, 500);
    }
}

} // namespace moldra::test
