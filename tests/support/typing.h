// Typing into a field as the user does: the old text selected and deleted,
// the new one typed a key at a time, then Return.
#pragma once

#include <QLineEdit>
#include <QString>
#include <QTest>

namespace moldra::test {

inline void typeAndReturn(QLineEdit* field, const QString& text)
{
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

} // namespace moldra::test
