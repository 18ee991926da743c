// Keys typed on a real X server, as the window system sends them (xdotool's
// XTEST events): a rectangle drawn with the tool bar, then Command-S with its
// save panel closed again, an arrow, a click on the inspector panel and
// Command-Z twice, a hundred times in a row. No window manager runs: when a
// dialog closes the X server gives the keyboard to no window, and keys go to
// the window under the pointer, which is moved off every window.
//
// The offscreen run starts this program once more under xvfb-run for the
// test on X.
#include "product/app_fixture.h"

#include "canvas/graphic_view_kestrin.h"
#include "inspectors/tool_matrix.h"
#include "inspectors/typhra_controller.h"
#include "platform/button.h"
#include "platform/matrix.h"
#include "platform/text_field.h"
#include "platform/window.h"
#include "product/tool_bar.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace moldra::test {
namespace {

constexpr int rounds = 100;

// Runs xdotool with the arguments; false when it failed.
bool xdotool(const QStringList& arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

QString at(const QPoint& global, const char* what)
{
    return QStringLiteral("mousemove %1 %2 %3").arg(global.x()).arg(global.y()).arg(QLatin1String(what));
}

// The name of the window X gives the keyboard to.
QString xFocus()
{
    QProcess run;
    run.start(QStringLiteral("xdotool"), { QStringLiteral("getwindowfocus"), QStringLiteral("getwindowname") });
    run.waitForFinished();
    return QString::fromUtf8(run.readAllStandardOutput()).trimmed();
}

bool xdo(const QString& commands)
{
    return xdotool(commands.split(QLatin1Char(' '), Qt::SkipEmptyParts));
}

class KeysOnX : public AppTyphraTest {
protected:
    // A rectangle drawn on the document's page with the tool bar by the
    // window system's pointer; false when none came.
    bool drawRectangle(DocumentTyphra& document)
    {
        GraphicViewKestrin* page = document.currentPage();
        Matrix* tools = document.tools()->tools();
        const int rectangleColumn = int(ToolMatrix::builtInToolNames().indexOf(QStringLiteral("MRectangle")));
        const QPoint tool = tools->mapToGlobal(tools->cellFrameAtRowColumn(0, rectangleColumn).center());
        const QPoint from = page->mapToGlobal(page->widgetPointFromPage(Point(100, 500)).toPoint());
        const QPoint to = page->mapToGlobal(page->widgetPointFromPage(Point(200, 600)).toPoint());
        const std::size_t before = page->glist().size();
        return xdo(at(tool, "click 1"))
            && xdo(at(from, "mousedown 1") + QLatin1Char(' ') + at((from + to) / 2, "") + QLatin1Char(' ')
                + at(to, "mouseup 1"))
            && QTest::qWaitFor([&] { return page->glist().size() == before + 1; }, 5000);
    }
};

TEST_F(KeysOnX, CommandKeysAndArrowsReachTheDocumentWithTheInspectorShowingAndAfterADialog)
{
    if (QGuiApplication::platformName() != u"xcb")
        GTEST_SKIP() << "needs a real X server: KeysTest.ReachTheDocumentOnARealXServer runs it under xvfb-run";
    typhra->newDocument(nullptr);
    DocumentTyphra* document = openDocuments().front();
    Window* window = document->window();
    window->makeKeyAndOrderFront();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window->widget()));
    typhra->orderFrontInspectorPanel(nullptr);
    Window* inspector = typhra->inspectorPanel();
    ASSERT_TRUE(inspector && QTest::qWaitForWindowExposed(inspector->widget()));
    window->makeKeyAndOrderFront();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window->widget()));
    GraphicViewKestrin* page = document->currentPage();
    const QPoint inspectorGround = inspector->widget()->mapToGlobal(QPoint(inspector->widget()->width() - 4, 4));
    const auto count = [page] { return page->glist().size(); };
    // The screen's bottom left corner, where no window stands.
    const QPoint nowhere = QGuiApplication::primaryScreen()->geometry().bottomLeft() + QPoint(2, -2);
    ASSERT_FALSE(QApplication::topLevelAt(nowhere));

    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(inspector->isVisible());
        ASSERT_TRUE(drawRectangle(*document)) << "the rectangle was not drawn";
        const Rect drawn = page->glist().front()->bounds();

        // Command-S opens the save panel (its run holds the events until it
        // ends); Escape typed once it has the keyboard closes it.
        bool savePanelShown = false;
        QTimer escape;
        QObject::connect(&escape, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isActiveWindow())
                return;
            escape.stop();
            savePanelShown = true;
            xdo(QStringLiteral("key Escape"));
        });
        escape.start(20);
        ASSERT_TRUE(xdo(QStringLiteral("key ctrl+s")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return savePanelShown && !QApplication::activeModalWidget(); }, 5000))
            << "Command-S went nowhere";
        // The keyboard back with the document, the pointer away from every
        // window: the keys go to the document.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window->widget())) << "the keyboard went to no window";
        ASSERT_TRUE(xdo(at(nowhere, "")));

        // Right after the dialog: the arrow moves the rectangle.
        ASSERT_TRUE(xdo(QStringLiteral("key Right")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return page->glist().front()->bounds().minX() > drawn.minX(); }, 5000))
            << "the arrow after the save panel went nowhere; X gave the keyboard to " << xFocus().toStdString()
            << ", Qt to " << (QGuiApplication::focusWindow() ? QGuiApplication::focusWindow()->title().toStdString() : "none");

        // The inspector panel in front: Command-Z undoes the move, then the
        // drawing, in the document behind it.
        ASSERT_TRUE(xdo(at(inspectorGround, "click 1")));
        ASSERT_TRUE(QTest::qWaitForWindowActive(inspector->widget())) << "the click did not bring the panel in front";
        ASSERT_TRUE(xdo(QStringLiteral("key ctrl+z")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return page->glist().front()->bounds() == drawn; }, 5000))
            << "Command-Z with the inspector panel in front went nowhere";
        ASSERT_TRUE(xdo(QStringLiteral("key ctrl+z")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return count() == 0; }, 5000)) << "the second Command-Z went nowhere";
        EXPECT_FALSE(window->isDocumentEdited());
        // Back to the document for the next drawing.
        window->makeKeyAndOrderFront();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window->widget()));
    }
}

// The name typed into the page inspector's title field with the keyboard,
// then the document's own File menu opened with a click on its menu bar:
// the document items answer for the document behind the panel.
TEST_F(KeysOnX, TheDocumentsFileMenuAfterTypingInAnInspectorField)
{
    if (QGuiApplication::platformName() != u"xcb")
        GTEST_SKIP() << "needs a real X server: KeysTest.ReachTheDocumentOnARealXServer runs it under xvfb-run";
    typhra->newDocument(nullptr);
    DocumentTyphra* document = openDocuments().front();
    Window* window = document->window();
    window->makeKeyAndOrderFront();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window->widget()));
    typhra->orderFrontInspectorPanel(nullptr);
    Window* inspector = typhra->inspectorPanel();
    ASSERT_TRUE(inspector && QTest::qWaitForWindowExposed(inspector->widget()));
    // A drawing on the page (Save As... asks for one), then the page's
    // inspector.
    window->makeKeyAndOrderFront();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window->widget()));
    ASSERT_TRUE(drawRectangle(*document));
    auto* controller = dynamic_cast<TyphraController*>(typhra->typhraController());
    ASSERT_TRUE(controller && controller->viewButton());
    QTest::mouseClick(controller->viewButton(), Qt::LeftButton);
    auto* field = inspector->widget()->findChild<TextField*>(QStringLiteral("pageTitleField"));
    ASSERT_TRUE(field && field->isVisible());
    QMenuBar* bar = window->menuBar();
    ASSERT_TRUE(bar);
    QAction* fileTitle = nullptr;
    for (QAction* action : bar->actions())
        if (action->text() == QStringLiteral("File"))
            fileTitle = action;
    ASSERT_TRUE(fileTitle && fileTitle->menu());
    const QPoint fieldPoint = field->mapToGlobal(field->rect().center());
    const QPoint filePoint = bar->mapToGlobal(bar->actionGeometry(fileTitle).center());
    GraphicViewKestrin* page = document->currentPage();

    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        window->makeKeyAndOrderFront();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window->widget()));
        ASSERT_TRUE(xdo(at(fieldPoint, "click 1")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasFocus() && inspector->widget()->isActiveWindow(); }, 5000))
            << "the click did not put the keyboard in the field: " << field->isVisible() << " "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none") << " "
            << (QGuiApplication::focusWindow() ? QGuiApplication::focusWindow()->title().toStdString() : "none");
        const QString title = QStringLiteral("Cover%1").arg(round);
        ASSERT_TRUE(xdo(QStringLiteral("key ctrl+a BackSpace type ") + title));
        ASSERT_TRUE(xdo(QStringLiteral("key Return")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return page->pageTitle() == title; }, 5000)) << "the typed title was not taken";

        // The document's File menu, opened by a click on its title.
        ASSERT_TRUE(xdo(at(filePoint, "click 1")));
        QMenu* file = fileTitle->menu();
        ASSERT_TRUE(QTest::qWaitFor([&] { return file->isVisible(); }, 5000)) << "the File menu did not open";
        QTest::qWait(50);
        for (const char* item : { "Close", "Save", "Save As...", "Import..." }) {
            QAction* found = nullptr;
            for (QAction* action : file->actions())
                if (action->text().remove(QLatin1Char('&')) == QString::fromLatin1(item))
                    found = action;
            ASSERT_TRUE(found) << item;
            EXPECT_TRUE(found->isEnabled()) << item << " is disabled; Qt's focus window: "
                                            << (QGuiApplication::focusWindow() ? QGuiApplication::focusWindow()->title().toStdString() : "none");
        }
        ASSERT_TRUE(xdo(QStringLiteral("key Escape")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !file->isVisible(); }, 5000));
        if (HasFailure())
            break;
    }
}

// The tests above, on a virtual X server of their own.
TEST(KeysTest, ReachTheDocumentOnARealXServer)
{
    if (QGuiApplication::platformName() == u"xcb")
        GTEST_SKIP() << "already on X";
    const QString xvfbRun = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    ASSERT_FALSE(xvfbRun.isEmpty()) << "xvfb-run is needed";
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) << "xdotool is needed";
    QProcess run;
    run.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    run.setProcessEnvironment(environment);
    run.start(xvfbRun, { QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1280x800x24"),
                           QCoreApplication::applicationFilePath(), QStringLiteral("--gtest_filter=KeysOnX.*") });
    ASSERT_TRUE(run.waitForStarted());
    ASSERT_TRUE(run.waitForFinished(280'000)) << "the run on X did not end";
    const QByteArray output = run.readAll();
    EXPECT_EQ(run.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 2 tests")) << output.toStdString();
}

} // namespace
} // namespace moldra::test
