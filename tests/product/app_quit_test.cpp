// Quitting with two unsaved documents: each answer of the quit question
// pressed with a real click, and what follows it.
#include "product/app_fixture.h"

#include "platform/modal_driver.h"
#include "platform/window.h"
#include "support/exploding_rectangle.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

namespace moldra::test {
namespace {

class AppQuitTest : public AppTyphraTest {
protected:
    void SetUp() override
    {
        AppTyphraTest::SetUp();
        for (int i = 0; i < 2; ++i) {
            typhra->newDocument(nullptr);
            DocumentTyphra* document = openDocuments().front();
            document->window()->makeKeyAndOrderFront();
            clickTool(*document, QStringLiteral("MRectangle"));
            drag(*document, Point(100, 100), Point(200, 160));
        }
        ASSERT_EQ(openDocuments().size(), 2u);
        ASSERT_TRUE(typhra->anyDirtyDocs());
    }

    // Clicks `button` of the next alert and keeps its message, then does
    // `next` (set up the answer to the alert after it).
    void clickWhenModal(const char* button, std::function<void()> next = {})
    {
        whenModal([this, button, next](QWidget* alert) {
            messages << alertText(alert);
            auto* pressed = alert->findChild<QAbstractButton*>(QString::fromLatin1(button));
            ASSERT_TRUE(pressed) << button;
            QTest::mouseClick(pressed, Qt::LeftButton);
            if (next)
                next();
        });
    }

    QStringList messages;
};

TEST_F(AppQuitTest, CancelKeepsEveryDocumentAndTheProgram)
{
    clickWhenModal("AlertOtherButton");
    typhra->terminate(nullptr);
    EXPECT_EQ(messages, QStringList({QStringLiteral("There are unsaved documents")}));
    EXPECT_EQ(openDocuments().size(), 2u);
}

TEST_F(AppQuitTest, ReviewUnsavedAsksEachDocumentAndACancelStopsTheQuit)
{
    // The last window first: its changes are dropped and it closes; the
    // other document's question is cancelled, so it stays and the program
    // goes on.
    clickWhenModal("AlertDefaultButton", [this] {
        clickWhenModal("AlertAlternateButton", [this] { clickWhenModal("AlertOtherButton"); });
    });
    typhra->terminate(nullptr);
    ASSERT_EQ(messages.size(), 3);
    EXPECT_TRUE(messages[1].contains(QStringLiteral("has changes")));
    EXPECT_TRUE(messages[2].contains(QStringLiteral("has changes")));
    EXPECT_NE(messages[1], messages[2]);
    EXPECT_EQ(openDocuments().size(), 1u);
}

TEST_F(AppQuitTest, QuitAnywayEndsTheProgramWithoutAnotherQuestion)
{
    // The quit runs in the program's own event loop, as from the menu; any
    // question after "Quit Anyway" is counted and cancelled.
    bool answered = false;
    clickWhenModal("AlertAlternateButton", [&answered] { answered = true; });
    QTimer later;
    QObject::connect(&later, &QTimer::timeout, [this, &answered] {
        QWidget* alert = QApplication::activeModalWidget();
        if (!answered || !alert || !alert->isVisible())
            return;
        messages << alertText(alert);
        if (auto* cancel = alert->findChild<QAbstractButton*>(QStringLiteral("AlertOtherButton")))
            QTest::mouseClick(cancel, Qt::LeftButton);
    });
    later.start(10);
    // Should the program not end, the test does.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    watchdog.start(5000);
    QTimer::singleShot(0, &later, [this] { typhra->terminate(nullptr); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_EQ(messages, QStringList({QStringLiteral("There are unsaved documents")}));
    EXPECT_TRUE(AppKestrin::isTerminating());
}

} // namespace
} // namespace moldra::test

namespace moldra::test {
namespace {

using EmergencySaveTest = AppTyphraTest;

TEST_F(EmergencySaveTest, TheAlertNamesEachFileWrittenAndEachDocumentNotSaved)
{
    // Nothing open: nothing to say.
    EXPECT_FALSE(typhra->emergencySave());
    EXPECT_EQ(alertsAnswered, 0);

    const QString placePath = savedDocument(QStringLiteral("Plan"));
    ObjectPtr placed = typhra->documentFromFile(placePath);
    auto* plan = dynamic_cast<DocumentTyphra*>(placed.get());
    ASSERT_TRUE(plan);
    plan->currentPage()->insertGraphic(rectangle(Rect(5, 5, 10, 10)));
    std::shared_ptr<DocumentTyphra> fresh = newDocument();
    std::shared_ptr<DocumentTyphra> broken = newDocument();
    auto exploding = std::make_shared<ExplodingRectangle>();
    exploding->init();
    broken->currentPage()->insertGraphic(exploding);
    const QString brokenTitle = broken->window()->title();

    // The failing save says why, then the summary comes.
    answerAlerts({"AlertDefaultButton", "AlertDefaultButton"});
    EXPECT_FALSE(typhra->emergencySave());
    EXPECT_EQ(alertsAnswered, 2);
    EXPECT_EQ(alertTitle, QStringLiteral("Unexpected Error"));
    const QString freshFile = fresh->filename();
    EXPECT_TRUE(QFileInfo(freshFile).fileName().startsWith(QStringLiteral("SAVED_"))) << freshFile.toStdString();
    EXPECT_TRUE(QFileInfo(QDir(freshFile).filePath(QStringLiteral("document.moldra"))).isFile());
    EXPECT_EQ(QFileInfo(plan->filename()).canonicalFilePath(), QFileInfo(placePath).canonicalFilePath());
    EXPECT_TRUE(alertMessage.contains(freshFile)) << alertMessage.toStdString();
    EXPECT_TRUE(alertMessage.contains(plan->filename())) << alertMessage.toStdString();
    EXPECT_TRUE(alertMessage.contains(QStringLiteral("could not be saved:\n") + brokenTitle)) << alertMessage.toStdString();

    // The document that could not be saved keeps its untitled name, and its
    // next Save asks where rather than writing to the emergency name.
    EXPECT_EQ(broken->window()->title(), brokenTitle);
    EXPECT_FALSE(broken->haveSavedDocument());
    EXPECT_FALSE(QFileInfo(broken->filename()).fileName().startsWith(QStringLiteral("SAVED_")))
        << broken->filename().toStdString();
    broken->window()->makeKeyAndOrderFront();
    bool asked = false;
    whenModal([&asked](QWidget* panel) {
        asked = true;
        panel->close();
    }, 5000, &modalWaits);
    choose("File", "Save");
    EXPECT_TRUE(asked);
}

} // namespace
} // namespace moldra::test
