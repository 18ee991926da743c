// Typing into a field as the user does: the old text selected and deleted,
// the new one typed a key at a time, then Return.
//
// typeAsKeyboard sends what a keyboard sends for each character: a capital
// or a shifted symbol is a Shift press, the key with the Shift modifier and
// the releases (Shift reported down with its own press, as X does); a letter beyond ASCII comes with its own key (as a national
// layout has it), the euro sign from AltGr and E.
#pragma once

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QString>
#include <QTest>
#include <QWidget>

namespace moldra::test {

inline void typeAndReturn(QLineEdit* field, const QString& text)
{
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

namespace detail {

// The US layout's shifted symbols and the unshifted key under each.
inline int shiftedSymbolKey(char16_t c)
{
    static const char16_t shifted[] = u"!@#$%^&*()_+{}|:\"<>?~";
    static const char unshifted[] = "1234567890-=[]\\;',./`";
    for (int i = 0; shifted[i]; ++i)
        if (shifted[i] == c)
            return unshifted[i];
    return 0;
}

// Queues one key's press or release for the widget, marked as the window
// system's.
inline void postKey(QWidget* widget, bool press, int key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    auto* event = new QKeyEvent(press ? QEvent::KeyPress : QEvent::KeyRelease, key, modifiers, text);
    QSpontaneKeyEvent::setSpontaneous(event);
    QCoreApplication::postEvent(widget, event);
}

} // namespace detail

// Types the text into the widget with the keyboard: every key event is
// queued first, as the window system queues what the user types faster than
// the program takes it, then delivered in order.
inline void typeAsKeyboard(QWidget* widget, const QString& text)
{
    using detail::postKey;
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        const QString typed(qc);
        if (c == u'\u20ac') {
            // AltGr and E on European layouts; the key is named after the sign.
            postKey(widget, true, Qt::Key_AltGr, Qt::NoModifier, QString());
            postKey(widget, true, 0x20ac, Qt::GroupSwitchModifier, typed);
            postKey(widget, false, 0x20ac, Qt::GroupSwitchModifier, typed);
            postKey(widget, false, Qt::Key_AltGr, Qt::GroupSwitchModifier, QString());
            continue;
        }
        int key = 0;
        bool shift = false;
        if (c >= 'a' && c <= 'z') {
            key = Qt::Key_A + (c - 'a');
        } else if (c >= 'A' && c <= 'Z') {
            key = Qt::Key_A + (c - 'A');
            shift = true;
        } else if (const int symbolKey = detail::shiftedSymbolKey(c)) {
            key = symbolKey;
            shift = true;
        } else if (c < 0x80) {
            key = c; // digits, space and the unshifted symbols are their keys
        } else {
            // A letter of its own key: Qt names the key after the capital.
            key = int(qc.toUpper().unicode());
            shift = qc.isUpper();
        }
        // Shift goes down, the key comes with the modifier, then both go up.
        const Qt::KeyboardModifiers modifiers = shift ? Qt::ShiftModifier : Qt::NoModifier;
        if (shift)
            postKey(widget, true, Qt::Key_Shift, Qt::ShiftModifier, QString());
        postKey(widget, true, key, modifiers, typed);
        postKey(widget, false, key, modifiers, typed);
        if (shift)
            postKey(widget, false, Qt::Key_Shift, Qt::NoModifier, QString());
    }
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// Characters [from, to) of a text editor selected with the keyboard:
// Ctrl+Home, the arrow to `from`, then Shift+arrow to `to`.
inline void selectWithShiftArrows(QWidget* editor, int from, int to)
{
    QTest::keyClick(editor, Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < from; ++i)
        QTest::keyClick(editor, Qt::Key_Right);
    for (int i = from; i < to; ++i)
        QTest::keyClick(editor, Qt::Key_Right, Qt::ShiftModifier);
}

} // namespace moldra::test
