// The program's panels opened in turn from their menu items with the
// inspector panel showing, on screens of two sizes: each lies whole on the
// screen's visible area, does not cover the inspector panel, and is no
// smaller than its controls ask for.
//
// With MOLDRA_PANEL_PICTURES set to a folder, each panel's picture is
// written there as it opens, and, run on an X server whose screen has the
// size tried, a picture of the screen with the panels for each size.
#include "product/app_fixture.h"

#include "platform/panel.h"
#include "platform/screen.h"
#include "platform/window.h"
#include "platform/window_widget.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>
#include <set>

namespace moldra::test {
namespace {

// The windows of ours on screen now.
std::set<Window*> windowsOnScreen()
{
    std::set<Window*> shown;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (Window* window = WindowWidget::windowOf(top); window && top->isVisible())
            shown.insert(window);
    return shown;
}

// The screen size a run tries, from MOLDRA_PANEL_SCREEN ("1280x800"), or
// none.
std::optional<QSize> screenTried()
{
    const QStringList parts = qEnvironmentVariable("MOLDRA_PANEL_SCREEN").split(QLatin1Char('x'));
    if (parts.size() != 2)
        return std::nullopt;
    return QSize(parts[0].toInt(), parts[1].toInt());
}

class PanelPlacementTest : public AppTyphraTest {
protected:
    void TearDown() override
    {
        setMainScreenVisibleFrameForTests(std::nullopt);
        AppTyphraTest::TearDown();
    }

    // Checks the panels that came on screen since `before`.
    void checkNewPanels(const std::set<Window*>& before, const char* item)
    {
        SCOPED_TRACE(item);
        int panels = 0;
        for (Window* panel : windowsOnScreen()) {
            if (before.contains(panel) || !dynamic_cast<Panel*>(panel))
                continue;
            ++panels;
            const Rect frame = panel->frame();
            EXPECT_TRUE(containsRect(visible, frame)) << frame.minX() << "," << frame.minY() << " "
                                                      << frame.width() << "x" << frame.height();
            const Rect other = inspector->frame();
            EXPECT_FALSE(intersectsRect(frame, other))
                << "covers the inspector panel: " << frame.minX() << "," << frame.minY() << " " << frame.width() << "x"
                << frame.height() << " over " << other.minX() << "," << other.minY() << " " << other.width() << "x"
                << other.height();
            if (QWidget* content = panel->contentView(); content && content->layout()) {
                EXPECT_GE(content->width(), content->minimumSizeHint().width());
                EXPECT_GE(content->height(), content->minimumSizeHint().height());
            }
            keepPicture(*panel, item);
        }
        EXPECT_GT(panels, 0) << "no panel came on screen";
    }

    // With MOLDRA_PANEL_PICTURES set, the panel's own picture, for a look by
    // eye at what it shows whole.
    void keepPicture(Window& panel, const char* item)
    {
        const QString pictures = qEnvironmentVariable("MOLDRA_PANEL_PICTURES");
        if (pictures.isEmpty())
            return;
        QDir().mkpath(pictures);
        // Numbered in the order they opened: an item may open more than one.
        const QString name = QString::fromLatin1(item).remove(QStringLiteral("...")).replace(QLatin1Char(' '), QLatin1Char('-'));
        const QString file = QDir(pictures).filePath(QStringLiteral("panel-%1x%2-%3-%4.png")
                .arg(int(visible.width()))
                .arg(int(visible.height()))
                .arg(++picturesKept, 2, 10, QLatin1Char('0'))
                .arg(name));
        EXPECT_TRUE(panel.widget()->grab().save(file, "PNG")) << file.toStdString();
    }

    Rect visible;
    Window* inspector = nullptr;
    int picturesKept = 0;
};

TEST_F(PanelPlacementTest, EachPanelOpensWholeOnTheScreenBesideTheDocument)
{
    // The panels are made once for the process and keep their places in it:
    // each screen size is tried in a process of its own.
    const std::optional<QSize> tried = screenTried();
    if (!tried)
        GTEST_SKIP() << "run by PanelPlacementScreens for each screen size";
    const QSize size = *tried;
    visible = Rect(0, 0, float(size.width()), float(size.height()));
    setMainScreenVisibleFrameForTests(visible);
    typhra->newDocument(nullptr);
    DocumentTyphra* document = openDocuments().front();
    document->window()->makeKeyAndOrderFront();
    typhra->orderFrontInspectorPanel(nullptr);
    inspector = typhra->inspectorPanel();
    ASSERT_TRUE(inspector && inspector->isVisible());
    // The page's inspector fills the panel once the document is in front.
    QTest::qWait(200);
    EXPECT_TRUE(containsRect(visible, inspector->frame()));

    const std::pair<const char*, const char*> items[] = {
        { "Info", "Info Panel..." },
        { "Tools", "Links..." },
        { "Tools", "Autotrace..." },
        { "Tools", "Animator..." },
        { "Tools", "Patterns..." },
        { "Tools", "Layers..." },
        { "Tools", "Effects..." },
    };
    for (const auto& [menu, item] : items) {
        const std::set<Window*> before = windowsOnScreen();
        choose(menu, item);
        QApplication::processEvents();
        checkNewPanels(before, item);
    }

    // Document HTML runs modally: checked while it shows, then its settings
    // cancelled and the pop-up done, one modal run at a time.
    const std::set<Window*> before = windowsOnScreen();
    bool checked = false;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        if (!checked) {
            checkNewPanels(before, "Document HTML...");
            checked = true;
        }
        if (auto* cancel = modal->findChild<QWidget*>(QStringLiteral("CancelButton")))
            QTest::mouseClick(cancel, Qt::LeftButton);
        else if (auto* doneButton = modal->findChild<QWidget*>(QStringLiteral("DoneButton")))
            QTest::mouseClick(doneButton, Qt::LeftButton);
    });
    answer.start(20);
    choose("HTML", "Document HTML...");
    answer.stop();
    EXPECT_TRUE(checked);

    const QString pictures = qEnvironmentVariable("MOLDRA_PANEL_PICTURES");
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!pictures.isEmpty() && screen && screen->size() == size) {
        QTest::qWait(500);
        QDir().mkpath(pictures);
        const QString file = QDir(pictures).filePath(QStringLiteral("panels-%1x%2.png").arg(size.width()).arg(size.height()));
        EXPECT_TRUE(screen->grabWindow(0).save(file, "PNG")) << file.toStdString();
    }
}

// The test above in a process of its own for each screen size.
TEST(PanelPlacementScreens, EachSizeInAProcessOfItsOwn)
{
    if (screenTried())
        GTEST_SKIP() << "inside a run of one size";
    for (const char* size : { "1280x800", "1600x1200" }) {
        SCOPED_TRACE(size);
        QProcess run;
        run.setProcessChannelMode(QProcess::MergedChannels);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("MOLDRA_PANEL_SCREEN"), QString::fromLatin1(size));
        run.setProcessEnvironment(environment);
        run.start(QCoreApplication::applicationFilePath(),
            { QStringLiteral("--gtest_filter=PanelPlacementTest.EachPanelOpensWholeOnTheScreenBesideTheDocument") });
        ASSERT_TRUE(run.waitForStarted());
        ASSERT_TRUE(run.waitForFinished(240'000));
        const QByteArray output = run.readAll();
        EXPECT_EQ(run.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    }
}

} // namespace
} // namespace moldra::test
