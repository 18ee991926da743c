// A document's window comes back where it was: saved, closed and opened
// again (the window gets its menu bar each time it shows), it stands on the
// same frame, however often that is done.
#include "product/app_fixture.h"

#include "platform/window.h"

#include <QApplication>
#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

namespace moldra::test {
namespace {

using ReopenedWindowTest = AppTyphraTest;

TEST_F(ReopenedWindowTest, AWindowSavedAndOpenedAgainComesBackWhereItWas)
{
    std::shared_ptr<DocumentTyphra> document = newDocument();
    document->window()->makeKeyAndOrderFront();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(document->window()->widget()));
    ASSERT_TRUE(document->window()->menuBar());
    document->window()->setFrame(Rect(120, 160, 500, 420));
    const Rect placed = document->window()->frame();

    answerSavePanel(QStringLiteral("Placed"));
    ASSERT_TRUE(app->sendAction("save:", nullptr, nullptr));
    const QString folder = path(QStringLiteral("Placed.moldra"));
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        document->window()->performClose();
        QApplication::processEvents();
        document = open(folder);
        ASSERT_TRUE(document && document->window());
        document->window()->makeKeyAndOrderFront();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(document->window()->widget()));
        ASSERT_TRUE(document->window()->menuBar());
        EXPECT_EQ(document->window()->frame(), placed);
        // Saved again as it stands now.
        document->dirty(nullptr);
        ASSERT_TRUE(app->sendAction("save:", nullptr, nullptr));
    }
}

} // namespace
} // namespace moldra::test
