// A bookmark dragged out of Vannet, a program of its own, onto a graphic of
// a document window, on a real X server: xdotool presses on Vannet's well,
// carries the pointer across to the page and releases it there. The drag
// goes between the two processes as the window system carries it (XDND);
// the graphic then links to the bookmark's address with its title as the
// comment, as one undo step. A drag let go over empty page links nothing.
//
// Run under xvfb-run with the xcb platform (tests/url_drag/CMakeLists.txt).
#include "product/app_fixture.h"

#include "canvas/graphic_view_kestrin.h"
#include "graphics/graphic.h"
#include "platform/window.h"
#include "vannet/url_delegate.h"
#include "webexport/html_record.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHash>
#include <QLineEdit>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace moldra::test {
namespace {

// Runs a program to its end while this process keeps serving its windows
// (it is the drop target of the drags the program makes). Its standard
// output; none when it failed or did not end within the time.
std::optional<QString> runServed(const QString& program, const QStringList& arguments, int timeoutMs)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(10'000))
        return std::nullopt;
    QElapsedTimer waited;
    waited.start();
    while (process.state() != QProcess::NotRunning && waited.elapsed() < timeoutMs) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        process.waitForFinished(10);
    }
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(5'000);
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput());
}

std::optional<QString> xdotool(const QStringList& arguments, int timeoutMs = 20'000)
{
    return runServed(QStringLiteral("xdotool"), arguments, timeoutMs);
}

// xdotool's steps for a press at `from`, the pointer carried to `to` and
// released there, as a hand does: a few moves first to start the drag, a
// few small ones over the target so that it hears where the drag is.
QStringList pointerDragScript(QPoint from, QPoint to)
{
    QStringList script { "mousemove", QString::number(from.x()), QString::number(from.y()), "sleep", "0.3",
        "mousedown", "1", "sleep", "0.3" };
    const auto moveTo = [&](QPoint p, const char* pause) {
        script << "mousemove" << QString::number(p.x()) << QString::number(p.y()) << "sleep"
               << QString::fromLatin1(pause);
    };
    for (const int dx : { 4, 12, 24 })
        moveTo(from + QPoint(dx, 0), "0.2");
    const int steps = 10;
    for (int i = 1; i <= steps; ++i)
        moveTo(from + (to - from) * i / steps, "0.1");
    for (const QPoint nudge : { QPoint(1, 0), QPoint(1, 1), QPoint(0, 0) })
        moveTo(to + nudge, "0.3");
    script << "mouseup" << "1" << "sleep" << "0.5";
    return script;
}

class VannetDragTest : public AppTyphraTest {
protected:
    void TearDown() override
    {
        if (vannet.state() != QProcess::NotRunning) {
            vannet.terminate();
            if (!vannet.waitForFinished(5'000)) {
                vannet.kill();
                vannet.waitForFinished(5'000);
            }
        }
        document.reset();
        AppTyphraTest::TearDown();
    }

    void settle(int ms = 200)
    {
        QTest::qWait(ms);
    }

    // Vannet started beside this process, its window found and put at the
    // screen's top left; answers the global point of its well's centre.
    std::optional<QPoint> startVannet()
    {
        vannet.setProcessChannelMode(QProcess::ForwardedChannels);
        vannet.start(QCoreApplication::applicationDirPath() + QStringLiteral("/vannet"), {});
        if (!vannet.waitForStarted(10'000))
            return std::nullopt;
        const std::optional<QString> found
            = xdotool({ "search", "--sync", "--onlyvisible", "--name", "^Vannet$" }, 30'000);
        if (!found || found->trimmed().isEmpty())
            return std::nullopt;
        const QString id = found->trimmed().split(QLatin1Char('\n')).front();
        if (!xdotool({ "windowmove", "--sync", id, "0", "0" }))
            return std::nullopt;
        settle();
        const std::optional<QString> geometry = xdotool({ "getwindowgeometry", "--shell", id });
        if (!geometry)
            return std::nullopt;
        QHash<QString, int> values;
        for (const QString& line : geometry->split(QLatin1Char('\n'))) {
            const qsizetype equals = line.indexOf(QLatin1Char('='));
            if (equals > 0)
                values.insert(line.left(equals), line.mid(equals + 1).toInt());
        }
        // Where the well lies in a window of that size: the same window laid
        // out here, never shown.
        vannet::UrlDelegate model;
        QWidget* window = model.window();
        window->setAttribute(Qt::WA_DontShowOnScreen);
        window->resize(values.value(QStringLiteral("WIDTH")), values.value(QStringLiteral("HEIGHT")));
        window->show();
        settle(50);
        const QPoint inWindow = model.dragWell()->mapTo(window, model.dragWell()->rect().center());
        window->hide();
        return QPoint(values.value(QStringLiteral("X")), values.value(QStringLiteral("Y"))) + inWindow;
    }

    bool dragWithPointer(QPoint from, QPoint to)
    {
        const bool ran = xdotool(pointerDragScript(from, to), 60'000).has_value();
        settle(500);
        return ran;
    }

    std::shared_ptr<DocumentTyphra> document;
    QProcess vannet;
};

TEST_F(VannetDragTest, ABookmarkDraggedFromVannetBecomesTheLinkOfTheGraphicItIsDroppedOn)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "needs a real X server";
    ASSERT_TRUE(runServed(QStringLiteral("xdotool"), { "version" }, 10'000)) << "xdotool is missing";

    // A document window beside Vannet's, one box drawn with the tool bar in
    // the middle of what the page shows.
    document = shownDocument(1);
    ASSERT_TRUE(document);
    GraphicViewKestrin* page = document->currentPage();
    page->glist().clear();
    page->cleanUpDirt(nullptr);
    QWidget* frame = document->window()->widget();
    frame->move(340, 0);
    document->window()->makeKeyAndOrderFront();
    settle(500);
    const QRect shown = page->visibleRegion().boundingRect();
    ASSERT_FALSE(shown.isEmpty());
    const Point middle = page->pagePointFromWidget(QPointF(shown.center()));
    clickTool(*document, QStringLiteral("MRectangle"));
    drag(*document, Point(middle.x - 60, middle.y - 40), Point(middle.x + 60, middle.y + 40));
    clickTool(*document, QStringLiteral("pointer"));
    ASSERT_EQ(page->glist().size(), 1u);
    const GraphicPtr box = page->glist().front();
    box->setFill(1);
    page->cleanUpDirt(nullptr);
    const QString before = undoTitle();

    const std::optional<QPoint> well = startVannet();
    ASSERT_TRUE(well) << "Vannet's window did not come";
    const QPoint onBox = page->mapToGlobal(page->widgetPointFromPage(middle).toPoint());
    const QPoint onEmptyPage = page->mapToGlobal(QPoint(shown.left() + 20, shown.top() + 20));
    ASSERT_FALSE(pointInRect(page->pagePointFromWidget(page->mapFromGlobal(QPointF(onEmptyPage))), box->bounds()));

    // Let go over empty page: nothing is linked.
    ASSERT_TRUE(dragWithPointer(*well, onEmptyPage));
    EXPECT_FALSE(box->htmlRecord());
    EXPECT_EQ(undoTitle(), before);

    // Let go over the box: it links to the well's bookmark, the first one.
    ASSERT_TRUE(dragWithPointer(*well, onBox));
    ASSERT_TRUE(QTest::qWaitFor([&] { return box->htmlRecord() != nullptr; }, 10'000))
        << "the drop did not reach the graphic";
    const vannet::Bookmark& first = vannet::kBuiltInBookmarks[0];
    EXPECT_EQ(box->htmlRecord()->HREF(), QString::fromUtf8(first.address));
    EXPECT_EQ(box->htmlRecord()->comment(), QString::fromUtf8(first.title));
    EXPECT_EQ(undoTitle(), QStringLiteral("Undo URL change"));
    undo();
    EXPECT_FALSE(box->htmlRecord());
}

// Vannet's own window in this process: a drag out of its well and back
// onto it adds nothing, while a row dragged onto the well is taken.
TEST(VannetOwnDrag, TheWellRefusesItsOwnDragButTakesARowOfTheList)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "needs a real X server";
    vannet::UrlDelegate delegate;
    QWidget* window = delegate.window();
    window->move(0, 0);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QTest::qWait(300);
    vannet::DragInWell* well = delegate.dragWell();
    const QPoint onWell = well->mapToGlobal(well->rect().center());
    const QPoint outside = window->mapToGlobal(QPoint(window->width() / 2, window->height() / 3));

    // Out of the well and back onto it. The drag runs in this process, so
    // xdotool runs beside it rather than to its end first.
    QStringList script = pointerDragScript(onWell, outside);
    script.erase(script.end() - 4, script.end()); // still held
    const QStringList back = pointerDragScript(outside, onWell);
    script << back.mid(back.indexOf(QStringLiteral("mousedown")) + 4);
    ASSERT_TRUE(xdotool(script, 60'000));
    QTest::qWait(300);
    EXPECT_EQ(delegate.urlList().size(), 19u) << "the well took its own drag";
    EXPECT_FALSE(well->isDragging());

    // Row 4 dragged onto the well: a new last row with its bookmark.
    vannet::DragMatrix* list = delegate.matrix();
    const QPoint onRow = list->mapToGlobal(list->cellFrameAtRowColumn(4, 0).center());
    ASSERT_TRUE(xdotool(pointerDragScript(onRow, onWell), 60'000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return delegate.urlList().size() == 20u; }, 5'000))
        << "the row's drag was not taken";
    EXPECT_EQ(delegate.urlList().back()->HREF(), QString::fromUtf8(vannet::kBuiltInBookmarks[4].address));
    EXPECT_EQ(delegate.urlField()->text(), QString::fromUtf8(vannet::kBuiltInBookmarks[4].address));
}

} // namespace
} // namespace moldra::test
