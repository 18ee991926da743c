// The bug-report form with real events, opened from Info ▸ Report a Bug...:
// Mail hands one mailto: address to the desktop opener (a recorder here),
// which decodes to the support address, the subject and the message; a
// failed mail keeps the report; Print writes a PostScript file holding the
// postal address.
#include "product/app_fixture.h"

#include "framework/defaults_helpers.h"
#include "framework/library_directory.h"
#include "framework/suggestion.h"
#include "framework/support_addresses.h"
#include "framework/version.h"
#include "platform/desktop_opener.h"
#include "platform/window.h"
#include "product/print_fixture.h"
#include "product/support_addresses_moldra.h"

#include "tests/platform/modal_driver.h"

#include <QAbstractButton>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QTextEdit>
#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace moldra::test {
namespace {

// Fills in the form with keystrokes and clicks and judges it by what comes out: the address handed
// to the opener, the text of an alert or a printed file. recorder() installs a shell script as the
// opener; the script notes its arguments in the file recorded(), and opened() parses that file
// back into a Mail. Suggestion::new_() keeps handing out the same form, so what one test types
// would show up in the next unless TearDown cleared it. SetUp installs a script that succeeds, and
// a test that needs a failing one calls recorder() again before it clicks Mail.
class SuggestionFormTest : public AppTyphraTest {
protected:
    void SetUp() override
    {
        AppTyphraTest::SetUp();
        KNWriteDefaultStringValue(QStringLiteral("SupportEmail"), QString());
        KNWriteDefaultStringValue(QStringLiteral("MailProgram"), QString());
        recorder(0);
    }
    void TearDown() override
    {
        // The script lies in this test's temporary folder, so the opener setting must not go on
        // naming it.
        setDesktopOpenerProgram(QString());
        KNWriteDefaultStringValue(QStringLiteral("SupportEmail"), QString());
        if (Window* w = Suggestion::new_()->window())
            w->orderOut();
        Suggestion::new_()->problemScrollText()->clear();
        AppTyphraTest::TearDown();
    }

    // An opener that writes how many arguments it had and the first, then
    // exits with `status`.
    void recorder(int status)
    {
        const QString script = temp.filePath(QStringLiteral("opener.sh"));
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The record holds the argument count on its first line and the first argument after it.
        // Each run overwrites the record, so it describes the latest run only. Both values go in
        // with a single arg() call, so a "%2" inside the path would not be taken for the place of
        // the status.
        file.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n%s' \"$#\" \"$1\" > '%1'\nexit %2\n")
                       .arg(recorded(), QString::number(status))
                       .toUtf8());
        // Closing writes out the buffered text. It also has to come before the script runs, since
        // Linux refuses to execute a file that is still open for writing.
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        setDesktopOpenerProgram(script);
    }
    QString recorded() const { return temp.filePath(QStringLiteral("opened")); }

    // Opens the form from its menu item.
    Suggestion& openForm()
    {
        choose("Info", "Report a Bug...");
        Suggestion& form = *Suggestion::new_();
        EXPECT_TRUE(form.window() && form.window()->isVisible());
        return form;
    }
    // Types the text; each line break is the Return key.
    static void type(QWidget* widget, const QString& text)
    {
        widget->setFocus();
        // Return goes between the parts and not after the last: "a\nb" is typed as a, Return, b.
        const QStringList lines = text.split(u'\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
                QTest::keyClick(widget, Qt::Key_Return);
            QTest::keyClicks(widget, lines[i]);
        }
    }
    static void click(Suggestion& form, const char* button)
    {
        // A missing button ends only this helper. The failure is recorded, but the calling test
        // carries on.
        auto* b = form.window()->widget()->findChild<QAbstractButton*>(QLatin1String(button));
        ASSERT_TRUE(b) << button;
        QTest::mouseClick(b, Qt::LeftButton);
        QApplication::processEvents();
    }

    struct Mail {
        int arguments = 0;
        QString address, subject, body;
    };
    Mail opened() const
    {
        QFile file(recorded());
        // With no record the Mail keeps its defaults, so an opener that never ran shows up as 0
        // arguments.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QString text = QString::fromUtf8(file.readAll());
        Mail mail;
        mail.arguments = text.section(u'\n', 0, 0).toInt();
        // Everything after the first line is the address. Strict mode makes a wrongly escaped
        // address invalid, where the default mode would repair a stray "%" and hide the mistake.
        const QUrl url(text.section(u'\n', 1), QUrl::StrictMode);
        EXPECT_EQ(url.scheme(), QStringLiteral("mailto"));
        mail.address = url.path(QUrl::FullyDecoded);
        const QUrlQuery query(url);
        // Split first and decoded afterwards, so an "&" inside a value survives only if the form
        // escaped it.
        mail.subject = query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded);
        mail.body = query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded);
        // Line breaks in a mailto: body are CR LF pairs; they are folded so the tests can compare
        // with plain "\n".
        mail.body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        return mail;
    }

    static QString fieldLines()
    {
        // Holds the name typed by the mail test and an empty company, so it fits only a form
        // filled in that way. The block ends with a blank line.
        return QStringLiteral("Name       Ann Example & Co?\nCompany    \nApp Name   ") + processName()
            + QStringLiteral("\nVersion #  ") + Version::new_()->versionString() + QStringLiteral("\n\n");
    }
};

TEST_F(SuggestionFormTest, MailOpensTheUsersMailProgramWithTheWholeReport)
{
    Suggestion& form = openForm();
    EXPECT_EQ(form.appNameCell()->text(), processName());
    EXPECT_EQ(form.versionCell()->text(), Version::new_()->versionString());
    type(form.nameCell(), QStringLiteral("Ann Example & Co?"));
    // "%", "#" and the line break all have a meaning of their own in a URL or cannot stand in one,
    // so the text comes back whole only if each was escaped.
    type(form.problemScrollText(), QStringLiteral("It fails at 100% zoom\nevery time; see #2"));
    click(form, "MailButton");

    Mail mail = opened();
    EXPECT_EQ(mail.arguments, 1);
    EXPECT_EQ(mail.address, moldraSupportAddresses().email);
    EXPECT_EQ(mail.subject, processName() + u' ' + Version::new_()->versionString());
    // Three line breaks follow the problem text, which leaves two blank lines before the field
    // block.
    EXPECT_EQ(mail.body, QStringLiteral("It fails at 100% zoom\nevery time; see #2\n\n\n") + fieldLines()
            + QStringLiteral("Additional operating system/hardware info:\n"));
    // Sent: the text is gone and the panel closed.
    EXPECT_FALSE(form.window()->isVisible());
    EXPECT_TRUE(form.problemScrollText()->toPlainText().isEmpty());

    // "SupportEmail" comes first; with no problem text the message is the
    // field block alone. Reopening shows the version afresh.
    KNWriteDefaultStringValue(QStringLiteral("SupportEmail"), QStringLiteral("me+bugs@example.org"));
    // Emptied by hand, so the version checked after reopening must have been filled in by the
    // opening itself.
    form.versionCell()->clear();
    openForm();
    EXPECT_EQ(form.versionCell()->text(), Version::new_()->versionString());
    click(form, "MailButton");
    mail = opened();
    EXPECT_EQ(mail.address, QStringLiteral("me+bugs@example.org"));
    // The name typed earlier is still in the block: sending clears the problem text, not the name.
    EXPECT_EQ(mail.body, QStringLiteral("\n") + fieldLines() + QStringLiteral("Additional operating system/hardware info:\n"));
}

TEST_F(SuggestionFormTest, AFailedMailShowsTheAlertAndKeepsTheReport)
{
    // The opener fails, and an address that would add recipients or header
    // fields never reaches it.
    struct Case {
        int status;
        const char* supportEmail;
        bool opens;
    };
    // Only the first case has an opener that fails. In the other three it would succeed, so the
    // alert can come only from the address being turned down.
    for (const Case& c : {Case{1, "", true}, Case{0, "a@example.org?cc=b@example.org", false},
                          Case{0, "a@example.org,b@example.org", false}, Case{0, "-x@example.org", false}}) {
        recorder(c.status);
        // Removes the record of the round before; otherwise the check of whether the opener ran
        // would see an old file.
        QFile::remove(recorded());
        KNWriteDefaultStringValue(QStringLiteral("SupportEmail"), QString::fromLatin1(c.supportEmail));
        Suggestion& form = openForm();
        form.problemScrollText()->clear();
        type(form.problemScrollText(), QStringLiteral("Keep me"));
        answerAlert("AlertDefaultButton");
        click(form, "MailButton");
        // Waits up to five seconds for the alert, which need not have come by the time the click
        // returns. The count then goes back to 0 so that the next round waits for its own.
        ASSERT_TRUE(QTest::qWaitFor([this] { return alertsAnswered > 0; }, 5000)) << c.supportEmail;
        alertsAnswered = 0;
        const QString recipient = *c.supportEmail ? QString::fromLatin1(c.supportEmail) : moldraSupportAddresses().email;
        EXPECT_EQ(alertMessage, QStringLiteral("Could not mail '") + processName() + u' '
                      + Version::new_()->versionString() + QStringLiteral("' to '") + recipient + QStringLiteral("'."));
        EXPECT_EQ(QFile::exists(recorded()), c.opens) << c.supportEmail;
        EXPECT_TRUE(form.window()->isVisible());
        EXPECT_EQ(form.problemScrollText()->toPlainText(), QStringLiteral("Keep me"));
    }
}

TEST_F(SuggestionFormTest, PrintWritesTheReportWithThePostalAddress)
{
    Suggestion& form = openForm();
    type(form.problemScrollText(), QStringLiteral("Printed report"));

    // Cancelling the print panel keeps the report.
    whenModal([](QWidget* panel) {
        QTest::mouseClick(panel->findChild<QAbstractButton*>(QStringLiteral("PrintCancelButton")), Qt::LeftButton);
    }, 5000, &modalWaits);
    click(form, "PrintButton");
    EXPECT_TRUE(form.window()->isVisible());
    EXPECT_EQ(form.problemScrollText()->toPlainText(), QStringLiteral("Printed report"));

    const QString file = temp.filePath(QStringLiteral("report.ps"));
    printToFileWhenPanelComes(file, &modalWaits);
    click(form, "PrintButton");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    const QByteArray job = out.readAll();
    EXPECT_TRUE(job.startsWith("%!PS-Adobe-3.0"));
    // PostScript writes a string in parentheses, so each text must have been printed as one
    // unbroken piece. A line with a parenthesis or backslash of its own would be escaped and would
    // not match in this form.
    for (const QString& text : QStringList{QStringLiteral("Printed report"), QStringLiteral("Mail this to:")}
             + moldraSupportAddresses().postalLines)
        EXPECT_TRUE(job.contains("(" + text.toLatin1() + ")")) << text.toStdString();
    // A finished print counts as sent, as a mail does: the panel closes and the text is cleared.
    EXPECT_FALSE(form.window()->isVisible());
    EXPECT_TRUE(form.problemScrollText()->toPlainText().isEmpty());
}

} // namespace
} // namespace moldra::test
