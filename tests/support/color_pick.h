// Picking a colour in the shared colour panel as the user does: typed into
// its HTML field.
#pragma once

#include "platform/color_panel.h"

#include <QColorDialog>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace moldra::test {

inline void pickInPanel(const QString& html)
{
    QColorDialog* panel = ColorPanel::shared().widget();
    for (QLineEdit* edit : panel->findChildren<QLineEdit*>())
        if (edit->text().startsWith(QLatin1Char('#'))) {
            // The whole code in one key event, as a paste gives it: typed a
            // key at a time, "#ff8" would be a colour of its own on the way.
            edit->selectAll();
            QTest::sendKeyEvent(QTest::Press, edit, Qt::Key_unknown, html, Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, edit, Qt::Key_unknown, html, Qt::NoModifier);
            return;
        }
    FAIL() << "the panel has no HTML field";
}

} // namespace moldra::test
