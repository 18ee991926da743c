/*
 * Runs modal alerts and answers them from within, checking the buttons, keys and texts. whenModal
 * takes a handler that gets the alert's widget once it is up; it has to be called before runAlert,
 * which does not return until the alert is answered. What the handler saw travels back through
 * locals captured by reference.
 */
#include "platform/alert.h"

#include "platform/modal_driver.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace moldra {
namespace {

// Searches by object name, not title, and gives null when the alert has no such button.
QPushButton* button(QWidget* alert, const char* name)
{
    return alert->findChild<QPushButton*>(QLatin1String(name));
}

TEST(Alert, AnswersTheButtonPressed)
{
    struct Case {
        int buttons;
        const char* press;
        int answer;
    };
    const Case cases[] = {
        { 1, "AlertDefaultButton", AlertDefaultReturn },
        { 2, "AlertDefaultButton", AlertDefaultReturn },
        { 2, "AlertAlternateButton", AlertAlternateReturn },
        { 3, "AlertDefaultButton", AlertDefaultReturn },
        { 3, "AlertAlternateButton", AlertAlternateReturn },
        { 3, "AlertOtherButton", AlertOtherReturn },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.press) + " of " + std::to_string(c.buttons));
        int shown = 0;
        test::whenModal([&](QWidget* alert) {
            shown = int(alert->findChildren<QPushButton*>().size());
            QPushButton* b = button(alert, c.press);
            if (!b) {
                ADD_FAILURE() << "no button " << c.press;
                // Without an answer runAlert would go on waiting, so Return closes the alert and
                // lets the failure be reported.
                QTest::keyClick(alert, Qt::Key_Return);
                return;
            }
            QTest::mouseClick(b, Qt::LeftButton);
        });
        // A null title leaves its button out: with c.buttons at 2 the third title is null and two
        // buttons show.
        const int answer = runAlert(QStringLiteral("Close"), QStringLiteral("Doc has changes. Save them?"),
            QStringLiteral("Save"), c.buttons >= 2 ? QStringLiteral("Don't Save") : QString(),
            c.buttons >= 3 ? QStringLiteral("Cancel") : QString());
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(shown, c.buttons);
    }
}

TEST(Alert, ReturnPressesTheDefaultAndEscapeDoesNothing)
{
    test::whenModal([](QWidget* alert) {
        QTest::keyClick(alert, Qt::Key_Escape);
        // If Escape had closed the alert there would be nothing left to send Return to.
        if (!alert->isVisible())
            return;
        QTest::keyClick(alert, Qt::Key_Return);
    });
    EXPECT_EQ(runAlert(QStringLiteral("Revert"), QStringLiteral("Sure?"), QStringLiteral("Revert"),
                  QStringLiteral("Cancel")),
        AlertDefaultReturn);
}

TEST(Alert, ShowsTitleAndMessageAsPlainTextAndDefaultsToOK)
{
    const QString message = QStringLiteral("<b>Art</b> & <a href='x'>100%</a> %@");
    QString shownMessage, defaultTitle;
    // Starts as something other than PlainText, so the check below passes only if the label was
    // found and read.
    Qt::TextFormat format = Qt::AutoText;
    test::whenModal([&](QWidget* alert) {
        auto* label = alert->findChild<QLabel*>(QStringLiteral("AlertMessage"));
        if (label) {
            shownMessage = label->text();
            format = label->textFormat();
        }
        defaultTitle = button(alert, "AlertDefaultButton")->text();
        QTest::mouseClick(button(alert, "AlertDefaultButton"), Qt::LeftButton);
    });
    runAlert(QStringLiteral("File Error"), message, QString());
    EXPECT_EQ(shownMessage, message);
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(defaultTitle, QStringLiteral("OK"));
}

} // namespace
} // namespace moldra
