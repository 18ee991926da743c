// The print panel as the user meets it, with real events: copies and a page
// range printed to a file whose relative name is the document's folder's,
// and to a printer CUPS lists (a recorder stands in for lpstat and lp): the
// spooler runs while the program goes on, and a spooler that refuses the
// job is said in the "Print" alert.
#include "product/print_fixture.h"

#include "framework/defaults_helpers.h"
#include "platform/files.h"
#include "platform/print_operation.h"
#include "platform/print_panel.h"
#include "platform/window.h"
#include "tests/platform/modal_driver.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace moldra::test {
namespace {

// Runs the print panel against shell scripts in a temporary folder instead of the system's lpstat
// and lp. Tests and scripts talk through files there: lp leaves "args" and "job", and a test
// creates "refuse" to make lp fail.
class PrintPanelTest : public PrintingTest {
protected:
    void SetUp() override
    {
        PrintingTest::SetUp();
        ASSERT_TRUE(tools.isValid());
        // lpstat: two printers, the second the default. lp: records its
        // arguments and the job, and refuses it when told to.
        install(QStringLiteral("lpstat"),
            "if [ \"$1\" = -e ]; then printf 'alpha\\nbeta\\n'; else echo 'system default destination: beta'; fi\n");
        // The arguments go one per line to a temporary file, which gets its final name only after
        // standard input has been copied to "job". Once "args" exists, both records are therefore
        // complete. The refusal is checked last, so a refused job is recorded as well.
        install(QStringLiteral("lp"), "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + tools.path().toUtf8()
                + "/args.tmp'\ncat > '" + tools.path().toUtf8() + "/job'\nmv '" + tools.path().toUtf8() + "/args.tmp' '"
                + tools.path().toUtf8() + "/args'\n[ -e '" + tools.path().toUtf8()
                + "/refuse' ] && { echo 'lp: printer on fire' >&2; exit 1; }\nexit 0\n");
        PrintPanel::setPrinterListProgram(tools.filePath(QStringLiteral("lpstat")));
        PrintOperation::setSpoolerProgram(tools.filePath(QStringLiteral("lp")));
    }
    void TearDown() override
    {
        // These settings are static and outlast the fixture, so they are reset before the folder
        // with the scripts goes away.
        PrintPanel::setPrinterListProgram(QString());
        PrintOperation::setSpoolerProgram(QString());
        PrintingTest::TearDown();
    }

    void install(const QString& name, const QByteArray& body)
    {
        const QString script = tools.filePath(name);
        // ASSERT_TRUE leaves only this helper, but the fatal failure it records still keeps the
        // test body from running after SetUp.
        ASSERT_TRUE(writeFileAtomically(script, "#!/bin/sh\n" + body));
        // The owner's execute bit is what lets the script be started as a program.
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // Empty until the lp script has written the file, so a test can wait on it.
    QByteArray recorded(const char* name) const { return readFile(tools.filePath(QLatin1String(name))); }

    template <class T>
    static T* control(QWidget* panel, const char* name)
    {
        T* found = panel->findChild<T*>(QLatin1String(name));
        // EXPECT is used since ASSERT can't appear in a function that returns a value; the message
        // names the control that is missing.
        EXPECT_TRUE(found) << name;
        return found;
    }
    // Sets the copies and the page range in the running panel.
    static void chooseCopiesAndPages(QWidget* panel, int copies, int from, int to)
    {
        control<QSpinBox>(panel, "PrintCopiesField")->setValue(copies);
        // Both ends of the range are included and pages count from 1: 2 to 3 gives two sheets.
        QTest::mouseClick(control<QAbstractButton>(panel, "PrintPageRangeButton"), Qt::LeftButton);
        control<QSpinBox>(panel, "PrintFromField")->setValue(from);
        control<QSpinBox>(panel, "PrintToField")->setValue(to);
    }

    // GoogleTest builds a new fixture for each test, so no "args" or "refuse" is left over from
    // another one. The folder is deleted with the fixture, after TearDown.
    QTemporaryDir tools;
};

TEST_F(PrintPanelTest, CopiesAndAPageRangeGoToAFileNamedInTheDocumentsFolder)
{
    std::shared_ptr<DocumentTyphra> document = documentOfPages(QStringLiteral("Three"), 3);
    ASSERT_TRUE(document);
    // The comparison at the end allows no differing pixel against the graphics alone, so nothing
    // else may be printed on the sheet.
    KNWriteDefaultBoolValue(QStringLiteral("PrintFileNameAndDate"), false);
    // The handler is set up first because performAction opens the panel and the handler has to be
    // waiting for it.
    whenModal([](QWidget* panel) {
        QTest::mouseClick(control<QAbstractButton>(panel, "PrintToFileButton"), Qt::LeftButton);
        QLineEdit* edit = control<QLineEdit>(panel, "PrintFileEdit");
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("relative.ps"));
        chooseCopiesAndPages(panel, 2, 2, 3);
        QTest::mouseClick(control<QAbstractButton>(panel, "PrintButton"), Qt::LeftButton);
    });
    document->performAction("printDocument:", nullptr);

    const QString folder = QFileInfo(document->window()->representedFilename()).absolutePath();
    const QByteArray job = readFile(QDir(folder).filePath(QStringLiteral("relative.ps")));
    ASSERT_FALSE(job.isEmpty()) << "written beside the document, not in the program's folder";
    EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath(QStringLiteral("relative.ps"))));
    EXPECT_EQ(jobPageCount(job), 2);
    EXPECT_TRUE(job.contains("%%Pages: 2\n"));
    // The first number is the page's label in the document, the second its place in the job.
    EXPECT_TRUE(job.contains("%%Page: 2 1\n") && job.contains("%%Page: 3 2\n"));
    // In a file the copies are a request to the device, so two copies of two pages still make two
    // page sections, not four.
    EXPECT_TRUE(job.contains("<< /NumCopies 2 >> setpagedevice"));
    // The first sheet is the second page (labelled 2, first in order).
    QByteArray byOrder = job;
    // renderJobPage finds a sheet only when label and ordinal agree, so the labels are rewritten
    // in a copy and the job itself stays as printed.
    byOrder.replace("%%Page: 2 1\n", "%%Page: 1 1\n").replace("%%Page: 3 2\n", "%%Page: 2 2\n");
    const QImage second = renderJobPage(byOrder, 1, 612, 792);
    EXPECT_EQ(differingPixels(second, renderGraphicsAlone(document->pageAt(1)->glist(), document->pageAt(1)->bounds(),
                                          Point(), 612, 792)),
        0);
}

TEST_F(PrintPanelTest, APrinterCUPSListsGetsTheJobWhileTheProgramGoesOn)
{
    std::shared_ptr<DocumentTyphra> document = documentOfPages(QStringLiteral("Printed"), 3);
    ASSERT_TRUE(document);
    QStringList listed;
    QString shownFirst;
    whenModal([&](QWidget* panel) {
        QComboBox* printers = control<QComboBox>(panel, "PrintPrinterPopUp");
        for (int i = 0; i < printers->count(); ++i)
            listed << printers->itemText(i);
        // Read before the choice below changes it, so this is the printer the panel offered by
        // itself.
        shownFirst = printers->currentText();
        QTest::mouseClick(control<QAbstractButton>(panel, "PrintToPrinterButton"), Qt::LeftButton);
        // Choosing the printer that isn't the default shows that the choice reaches lp and not
        // just the default.
        printers->setCurrentText(QStringLiteral("alpha"));
        chooseCopiesAndPages(panel, 3, 1, 2);
        QTest::mouseClick(control<QAbstractButton>(panel, "PrintButton"), Qt::LeftButton);
    });
    document->performAction("printDocument:", nullptr);
    EXPECT_EQ(listed, (QStringList { QStringLiteral("alpha"), QStringLiteral("beta") }));
    EXPECT_EQ(shownFirst, QStringLiteral("beta")) << "CUPS's default printer";

    // The spooler runs on its own after performAction returns, so the test polls while events are
    // handled. It waits for "args", which appears last, and can then read "job" at once.
    QTRY_VERIFY_WITH_TIMEOUT(!recorded("args").isEmpty(), 10000);
    const QByteArray args = recorded("args");
    // Each argument is on its own line, so this matches "-d" directly followed by "alpha", and the
    // next check "-n" followed by "3".
    EXPECT_TRUE(args.contains("-d\nalpha\n")) << args.toStdString();
    EXPECT_TRUE(args.contains("-n\n3\n")) << args.toStdString();
    const QByteArray job = recorded("job");
    EXPECT_EQ(jobPageCount(job), 2);
    EXPECT_FALSE(job.contains("NumCopies")) << "the spooler makes the copies";
}

TEST_F(PrintPanelTest, ASpoolerThatRefusesTheJobIsSaidInTheAlert)
{
    std::shared_ptr<DocumentTyphra> document = documentOfPages(QStringLiteral("Refused"), 2);
    ASSERT_TRUE(document);
    // The script tests only whether this file exists; its content doesn't matter.
    ASSERT_TRUE(writeFileAtomically(tools.filePath(QStringLiteral("refuse")), "yes"));
    whenModal([](QWidget* panel) {
        QTest::mouseClick(control<QAbstractButton>(panel, "PrintToPrinterButton"), Qt::LeftButton);
        QTest::mouseClick(control<QAbstractButton>(panel, "PrintButton"), Qt::LeftButton);
    });
    document->performAction("printDocument:", nullptr);
    QString said;
    bool alerted = false;
    // This second handler is set up only after the panel has closed, so it meets the alert and not
    // the panel.
    whenModal(
        [&](QWidget* alert) {
            // The texts of all labels are joined, so the check doesn't depend on which one carries
            // the spooler's message.
            for (const QLabel* label : alert->findChildren<QLabel*>())
                said += label->text();
            alerted = true;
            QTest::mouseClick(alert->findChild<QPushButton*>(QStringLiteral("AlertDefaultButton")), Qt::LeftButton);
        },
        10000);
    // Waiting here keeps events running, which the alert and its handler need.
    QTRY_VERIFY_WITH_TIMEOUT(alerted, 10000);
    // The words come from what the lp script writes to standard error, so finding them shows that
    // the spooler's own message reaches the user.
    EXPECT_TRUE(said.contains(QLatin1String("printer on fire"))) << said.toStdString();
}

} // namespace
} // namespace moldra::test
