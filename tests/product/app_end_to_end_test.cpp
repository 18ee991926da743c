// The program as a person uses it: the launch opens an untitled document, a
// tool picked on its tool bar draws a rectangle, the document is saved, the
// program quits with its question about unsaved documents answered, and a
// new start with the document's path on the command line finds the drawing.
#include "product/app_fixture.h"

#include "graphics/graphic.h"
#include "platform/modal_driver.h"
#include "platform/notification_center.h"
#include "platform/window.h"
#include "product/app_delegate_moldra.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <cmath>
#include <functional>

#include <gtest/gtest.h>

namespace moldra::test {
namespace {

class AppEndToEndTest : public AppTyphraTest {
protected:
    void SetUp() override
    {
        AppTyphraTest::SetUp();
        AppDelegateMoldra::resetForTests();
    }

    // Presses the default button of the next modal alert, keeping its
    // message, then does `next`.
    static void answerWhenModal(QString* message, std::function<void()> next = {})
    {
        whenModal([message, next](QWidget* alert) {
            *message = alertText(alert);
            auto* pressed = alert->findChild<QAbstractButton*>(QStringLiteral("AlertDefaultButton"));
            ASSERT_TRUE(pressed) << alert->objectName().toStdString();
            QTest::mouseClick(pressed, Qt::LeftButton);
            if (next)
                next();
        });
    }
};

TEST_F(AppEndToEndTest, DrawSaveQuitAndReopenFromTheCommandLine)
{
    auto* delegate = dynamic_cast<AppDelegateMoldra*>(app->delegate());
    ASSERT_TRUE(delegate);
    delegate->applicationWillFinishLaunching(Notification {});
    delegate->applicationDidFinishLaunching(Notification {});
    ASSERT_EQ(openDocuments().size(), 1u);
    DocumentTyphra* document = openDocuments().front();
    document->window()->makeKeyAndOrderFront();
    ASSERT_TRUE(document->window()->menuBar());

    // A rectangle drawn with the tool picked on the tool bar.
    clickTool(*document, QStringLiteral("MRectangle"));
    ASSERT_TRUE(typhra->currentGraphic());
    drag(*document, Point(100, 100), Point(220, 180));
    ASSERT_EQ(graphicCounts(*document), std::vector<int>({1}));
    const Rect drawn = document->currentPage()->graphics().front()->bounds();
    EXPECT_NEAR(drawn.width(), 120, 2);
    EXPECT_NEAR(drawn.height(), 80, 2);

    // Saved through the File menu's command: the untitled document asks for a name.
    answerSavePanel(QStringLiteral("Drawing"));
    ASSERT_TRUE(app->sendAction("save:", nullptr, nullptr));
    const QString folder = path(QStringLiteral("Drawing.moldra"));
    ASSERT_TRUE(QFileInfo(QDir(folder).filePath(QStringLiteral("document.moldra"))).isFile());

    // A second rectangle leaves the document with unsaved changes.
    clickTool(*document, QStringLiteral("MRectangle"));
    drag(*document, Point(300, 300), Point(350, 340));
    ASSERT_EQ(graphicCounts(*document), std::vector<int>({2}));
    ASSERT_TRUE(typhra->anyDirtyDocs());

    // Quit: "Review Unsaved", then the document's own question, "Save".
    QString quitMessage;
    QString closeMessage;
    answerWhenModal(&quitMessage, [&closeMessage] { answerWhenModal(&closeMessage); });
    typhra->terminate(nullptr);
    EXPECT_EQ(quitMessage, QStringLiteral("There are unsaved documents"));
    EXPECT_TRUE(closeMessage.contains(QStringLiteral("has changes"))) << closeMessage.toStdString();
    EXPECT_TRUE(AppKestrin::isTerminating());
    EXPECT_TRUE(openDocuments().empty());

    // A new start with the document's path, relative to where it starts.
    installProductApplication();
    const QString started = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(temp.path()));
    typhra->openCommandLineFiles({QCoreApplication::applicationFilePath(), QStringLiteral("Drawing.moldra")});
    QDir::setCurrent(started);
    ASSERT_EQ(openDocuments().size(), 1u);
    DocumentTyphra* reopened = openDocuments().front();
    EXPECT_EQ(graphicCounts(*reopened), std::vector<int>({2}));
    bool foundFirst = false;
    for (const GraphicPtr& graphic : reopened->currentPage()->graphics()) {
        const Rect bounds = graphic->bounds();
        if (std::abs(bounds.origin.x - drawn.origin.x) < 0.01f && std::abs(bounds.origin.y - drawn.origin.y) < 0.01f
            && std::abs(bounds.width() - drawn.width()) < 0.01f && std::abs(bounds.height() - drawn.height()) < 0.01f)
            foundFirst = true;
    }
    EXPECT_TRUE(foundFirst);
}

} // namespace
} // namespace moldra::test
