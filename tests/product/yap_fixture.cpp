/*
 * Drives the PostScript windows through real mouse and key events, so a test passes through the
 * same menus, buttons and focus as a user. openCodeWindow comes first, since the other helpers
 * work on the source window it returns or on the output window. A run is then a click followed by
 * waiting until YapOutput no longer reports one executing. The user code server is shared by the
 * whole process, so its test settings are put back after each test.
 */
#include "product/yap_fixture.h"

#include "framework/defaults_helpers.h"
#include "platform/button.h"
#include "platform/menu.h"
#include "platform/menu_item.h"
#include "platform/screen.h"
#include "platform/window.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

namespace moldra::test {

void YapTest::SetUp()
{
    AppTyphraTest::SetUp();
    // Wide enough for the cascade of source windows from x 453.
    setMainScreenVisibleFrameForTests(Rect(0, 0, 1600, 1000));
    YapControl::resetForTests();
}

void YapTest::TearDown()
{
    // A run still going, such as an endless loop, is stopped and waited for while the application
    // and its windows still exist.
    if (YapOutput::isExecuting()) {
        UserCodeServer::shared().stop();
        waitForRunEnd();
    }
    UserCodeServer::shared().setTimeLimitMsForTests(0);
    UserCodeServer::shared().setServerPathForTests(QString());
    AppTyphraTest::TearDown();
    setMainScreenVisibleFrameForTests(std::nullopt);
}

std::shared_ptr<YapDocument> YapTest::openCodeWindow()
{
    // The menu bar of the key window, or the menu's own window.
    Application* application = Application::shared();
    Window* key = application ? application->keyWindow() : nullptr;
    QMenuBar* bar = key ? key->menuBar() : nullptr;
    if (!bar) {
        typhra->mainMenuWindow()->orderFront();
        bar = typhra->mainMenuWindow()->menuBar();
    }
    EXPECT_TRUE(bar);
    if (!bar)
        return nullptr;
    Menu* tools = typhra->mainMenu()->submenuOfItem(typhra->mainMenu()->itemWithTitle(QStringLiteral("Tools")));
    MenuItem* item = tools ? tools->itemWithTitle(QStringLiteral("PostScript Window...")) : nullptr;
    EXPECT_TRUE(item);
    if (!item)
        return nullptr;
    // The count before the click tells a window that opened from one already there: with one open,
    // two are expected and the last in the list is returned.
    const std::size_t before = YapDocument::openDocuments().size();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(tools->qmenu()->menuAction()).center());
    // The item's rectangle is read for the second click, so the menu has to be on screen first.
    EXPECT_TRUE(QTest::qWaitFor([&] { return tools->qmenu()->isVisible(); }, 2000));
    QAction* action = tools->actionForItem(item);
    EXPECT_TRUE(action->isEnabled());
    QTest::mouseClick(tools->qmenu(), Qt::LeftButton, {}, tools->qmenu()->actionGeometry(action).center());
    QApplication::processEvents();
    const std::vector<std::shared_ptr<YapDocument>> documents = YapDocument::openDocuments();
    EXPECT_EQ(documents.size(), before + 1);
    return documents.size() > before ? documents.back() : nullptr;
}

QString YapTest::outputTitle() const
{
    Window* window = control()->outputWindow();
    return window ? window->title() : QString();
}

void YapTest::setCode(YapDocument& document, const QString& code)
{
    document.text()->setPlainText(code);
}

void YapTest::typeCode(YapDocument& document, const QString& code)
{
    document.text()->setFocus();
    // A line break is the Return key (keyClicks knows no key for it).
    const QStringList lines = code.split(QLatin1Char('\n'));
    // Return goes between lines, not after each: "a\nb" types a, Return, b, and a final line break
    // still gets its Return because split leaves an empty last line.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            QTest::keyClick(document.text(), Qt::Key_Return);
        QTest::keyClicks(document.text(), lines[i]);
    }
}

void YapTest::click(YapDocument& document, const char* button)
{
    QWidget* content = document.window()->contentView();
    auto* pressed = content ? content->findChild<QAbstractButton*>(QString::fromLatin1(button)) : nullptr;
    ASSERT_TRUE(pressed) << button;
    QTest::mouseClick(pressed, Qt::LeftButton);
}

void YapTest::clickOutput(const char* button)
{
    QWidget* content = control()->outputWindow()->contentView();
    auto* pressed = content ? content->findChild<QAbstractButton*>(QString::fromLatin1(button)) : nullptr;
    ASSERT_TRUE(pressed) << button;
    QTest::mouseClick(pressed, Qt::LeftButton);
}

QString YapTest::run(YapDocument& document, const char* button)
{
    // A failed assertion in click returns from click alone, so the wait below still happens.
    click(document, button);
    EXPECT_TRUE(waitForRunEnd()) << "the run did not end";
    return outputTitle();
}

bool YapTest::waitForRunEnd(int milliseconds)
{
    return QTest::qWaitFor([] { return !YapOutput::isExecuting(); }, milliseconds);
}

QRgb YapTest::pixelAt(double x, double y) const
{
    const QImage& picture = output()->picture();
    const int column = int(x);
    // The view counts y upwards and the image counts rows downwards: in a view 300 high, y 25
    // reads row 275. A point outside the picture gives 0, which differs from opaque black, qRgb(0,
    // 0, 0), by its alpha.
    const int row = int(output()->frameSize().height - y);
    return picture.valid(column, row) ? picture.pixel(column, row) : 0;
}

} // namespace moldra::test
