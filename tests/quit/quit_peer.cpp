// Quitting the program after a changed PostScript window was reviewed and
// not saved: the process and every server it started end.
//
//   quit_peer          starts "quit_peer child" (the program as it runs,
//                      with a private home), reads the process ids of the
//                      servers it names, and checks that the child and
//                      each of them end within 5 s of the quit
//   quit_peer child    the program: Tools > PostScript Window..., code typed
//                      into it, then File > Quit, Review Unsaved, Don't Save,
//                      each chosen with real clicks
//
// The exit status of the first is the test's: 0 when everything ended.
#include "platform/menu.h"
#include "platform/menu_item.h"
#include "platform/user_defaults.h"
#include "platform/window.h"

#include "product/app_typhra.h"
#include "product/launch.h"
#include "product/ps_text.h"
#include "product/yap_document.h"

#include "platform/modal_driver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QThread>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstring>

#include <sys/types.h>
#include <unistd.h>

namespace moldra {
namespace {

constexpr int kEndWithinMs = 5000;

void fail(const char* what)
{
    std::fprintf(stderr, "quit_peer: %s\n", what);
}

// The processes this one started and that still run.
QStringList childProcessIds()
{
    QStringList ids;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile children(tasks.filePath(task + QStringLiteral("/children")));
        if (children.open(QIODevice::ReadOnly))
            ids += QString::fromLatin1(children.readAll()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }
    return ids;
}

// A process that is gone or only waits to be reaped.
bool ended(pid_t pid)
{
    if (::kill(pid, 0) != 0)
        return true;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close < 0 || line.mid(close + 2, 1) == "Z";
}

// Clicks the named menu item as a user does: the menu's title in the key
// window's menu bar, then the item.
bool chooseFromMenuBar(AppTyphra& application, const char* menuTitle, const char* itemTitle)
{
    Window* key = application.keyWindow();
    QMenuBar* bar = key ? key->menuBar() : nullptr;
    if (!bar) {
        application.mainMenuWindow()->orderFront();
        bar = application.mainMenuWindow()->menuBar();
    }
    Menu* menu = application.mainMenu()->submenuOfItem(application.mainMenu()->itemWithTitle(QString::fromLatin1(menuTitle)));
    MenuItem* item = menu ? menu->itemWithTitle(QString::fromLatin1(itemTitle)) : nullptr;
    if (!bar || !item)
        return false;
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->qmenu()->menuAction()).center());
    if (!QTest::qWaitFor([&] { return menu->qmenu()->isVisible(); }, 2000))
        return false;
    QAction* action = menu->actionForItem(item);
    if (!action || !action->isEnabled())
        return false;
    QTest::mouseClick(menu->qmenu(), Qt::LeftButton, {}, menu->qmenu()->actionGeometry(action).center());
    return true;
}

// Presses the named button of the next alert, then does `next`.
void pressWhenModal(const char* button, std::function<void()> next = {})
{
    test::whenModal([button, next](QWidget* alert) {
        auto* pressed = alert->findChild<QAbstractButton*>(QString::fromLatin1(button));
        if (!pressed) {
            fail("an alert without the expected button");
            return;
        }
        QTest::mouseClick(pressed, Qt::LeftButton);
        if (next)
            next();
    });
}

void driveToQuit(AppTyphra& application)
{
    if (!chooseFromMenuBar(application, "Tools", "PostScript Window...")) {
        fail("no Tools > PostScript Window...");
        QCoreApplication::exit(3);
        return;
    }
    QApplication::processEvents();
    const std::vector<std::shared_ptr<YapDocument>> documents = YapDocument::openDocuments();
    if (documents.empty()) {
        fail("no PostScript window");
        QCoreApplication::exit(3);
        return;
    }
    PSText* text = documents.back()->text();
    text->setFocus();
    QTest::keyClicks(text, QStringLiteral("0 0 moveto 100 100 lineto stroke"));
    // The parent watches every server started so far.
    std::printf("servers %s\n", qPrintable(childProcessIds().join(QLatin1Char(' '))));
    std::fflush(stdout);
    // Review Unsaved, then Don't Save for the code.
    pressWhenModal("AlertDefaultButton", [] { pressWhenModal("AlertAlternateButton"); });
    if (!chooseFromMenuBar(application, "File", "Quit"))
        fail("no File > Quit");
}

int child(int argc, char** argv)
{
    return runMoldra(argc, argv, [](AppTyphra& application) {
        QTimer::singleShot(500, qApp, [&application] { driveToQuit(application); });
    });
}

int parent(const QString& program)
{
    QTemporaryDir home;
    QProcess program_;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
    program_.setProcessEnvironment(environment);
    program_.setProcessChannelMode(QProcess::SeparateChannels);
    program_.setReadChannel(QProcess::StandardOutput);
    program_.start(program, {QStringLiteral("child")});
    if (!program_.waitForStarted(10000)) {
        fail("the program did not start");
        return 1;
    }
    // The servers the program names before it quits.
    QList<pid_t> servers;
    QByteArray output;
    QElapsedTimer waited;
    waited.start();
    while (!output.contains('\n') && waited.elapsed() < 60000 && program_.state() == QProcess::Running)
        if (program_.waitForReadyRead(1000))
            output += program_.readAllStandardOutput();
    const qsizetype at = output.indexOf("servers");
    if (at < 0) {
        fail("the program named no servers");
        std::fputs(program_.readAllStandardError().constData(), stderr);
        program_.kill();
        program_.waitForFinished();
        return 1;
    }
    for (const QByteArray& id : output.mid(at + 8, output.indexOf('\n', at) - at - 8).split(' '))
        if (!id.trimmed().isEmpty())
            servers.append(pid_t(id.trimmed().toInt()));
    if (servers.isEmpty()) {
        fail("the program started no server");
        program_.kill();
        program_.waitForFinished();
        return 1;
    }
    waited.restart();
    const bool programEnded = program_.waitForFinished(kEndWithinMs);
    int status = 0;
    if (!programEnded) {
        fail("the program still runs 5 s after the quit");
        program_.kill();
        program_.waitForFinished();
        status = 1;
    } else if (program_.exitStatus() != QProcess::NormalExit || program_.exitCode() != 0) {
        fail("the program did not end normally");
        status = 1;
    }
    while (waited.elapsed() < kEndWithinMs
           && !std::all_of(servers.begin(), servers.end(), [](pid_t pid) { return ended(pid); }))
        QThread::msleep(50);
    for (pid_t pid : servers) {
        if (!ended(pid)) {
            std::fprintf(stderr, "quit_peer: server %d still runs after the program\n", int(pid));
            ::kill(pid, SIGKILL);
            status = 1;
        }
    }
    std::fputs(program_.readAllStandardError().constData(), stderr);
    if (status == 0)
        std::printf("quit_peer: the program and its %d servers ended\n", int(servers.size()));
    return status;
}

} // namespace
} // namespace moldra

int main(int argc, char** argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "child") == 0) {
        // The program's settings live in the private home the parent made.
        QStandardPaths::setTestModeEnabled(true);
        moldra::UserDefaults::useStorageFile(QDir(qEnvironmentVariable("HOME")).filePath(QStringLiteral("defaults.ini")));
        return moldra::child(argc, argv);
    }
    QCoreApplication app(argc, argv);
    return moldra::parent(app.applicationFilePath());
}
