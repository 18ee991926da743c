// Hostile code in a PostScript window stays in its own server: endless
// loops end by Stop and by the time limit while the windows stay live,
// files and pipes are refused, memory is capped, and nothing a run leaves
// behind reaches the next run or a page. A server that cannot start within
// NSNetTimeout is said so.
#include "product/yap_fixture.h"

#include "canvas/graphic_view.h"
#include "framework/defaults_helpers.h"
#include "platform/button.h"
#include "platform/ps_server_client.h"
#include "platform/ps_server_pool.h"
#include "platform/user_defaults.h"
#include "platform/window.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace moldra::test {
namespace {

const QRegularExpression timeTitle(QStringLiteral(R"(^Postscript Output \(Execution Time \d+ ms\)$)"));

class YapHostileTest : public YapTest { };

TEST_F(YapHostileTest, StopEndsAnEndlessLoopWhileTheWindowsStayLive)
{
    std::shared_ptr<YapDocument> source = openCodeWindow();
    ASSERT_TRUE(source);
    setCode(*source, QStringLiteral("0 0 1 setrgbcolor 0 0 100 100 rectfill"));
    ASSERT_TRUE(timeTitle.match(run(*source)).hasMatch());
    const QImage before = output()->picture();

    // A page of a drawing beside it.
    std::shared_ptr<DocumentTyphra> drawing = newDocument();
    GraphicViewKestrin* page = drawing->currentPage();
    ASSERT_TRUE(page);
    page->insertGraphic(rectangle(Rect(20, 20, 60, 40)));

    source->window()->makeKeyAndOrderFront();
    setCode(*source, QStringLiteral("1 0 0 setrgbcolor 0 0 300 300 rectfill {} loop"));
    click(*source, "ExecuteButton");
    EXPECT_EQ(outputTitle(), QStringLiteral("BUSY"));
    QAbstractButton* stop = control()->stopButton();
    EXPECT_TRUE(stop->isEnabled());
    QTest::qWait(300);
    ASSERT_TRUE(YapOutput::isExecuting());

    // Meanwhile the source window takes typing and the page redraws.
    QTest::keyClick(source->text(), Qt::Key_End, Qt::ControlModifier);
    typeCode(*source, QStringLiteral(" % typed"));
    EXPECT_TRUE(source->string().endsWith(QStringLiteral("{} loop % typed")));
    const QImage redrawn = page->renderPageArea(Rect(0, 0, 200, 200), false);
    ASSERT_FALSE(redrawn.isNull());
    ASSERT_TRUE(YapOutput::isExecuting());
    // A second run waits for none: one run at a time.
    click(*source, "ExecuteButton");

    clickOutput("StopButton");
    ASSERT_TRUE(waitForRunEnd(5000));
    EXPECT_EQ(outputTitle(), QStringLiteral("Stopped"));
    EXPECT_EQ(output()->picture(), before) << "Stop leaves the last picture as it was";
    EXPECT_FALSE(stop->isEnabled());

    setCode(*source, QStringLiteral("0 setgray 0 0 10 10 rectfill"));
    EXPECT_TRUE(timeTitle.match(run(*source)).hasMatch()) << outputTitle().toStdString();
}

TEST_F(YapHostileTest, TheTimeLimitEndsAnEndlessLoop)
{
    UserCodeServer::shared().setTimeLimitMsForTests(2000);
    std::shared_ptr<YapDocument> source = openCodeWindow();
    ASSERT_TRUE(source);
    setCode(*source, QStringLiteral("{} loop"));
    EXPECT_EQ(run(*source), QStringLiteral("Stopped at the time limit of 2 seconds"));
    setCode(*source, QStringLiteral("0 setgray 0 0 10 10 rectfill"));
    EXPECT_TRUE(timeTitle.match(run(*source)).hasMatch()) << outputTitle().toStdString();
}

TEST_F(YapHostileTest, FilesAndPipesAreRefusedAndNoFileIsTouched)
{
    const QString kept = path(QStringLiteral("kept.txt"));
    const QString made = path(QStringLiteral("made.txt"));
    {
        QFile file(kept);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("kept\n");
    }
    std::shared_ptr<YapDocument> source = openCodeWindow();
    ASSERT_TRUE(source);
    const QString k = kept;
    const QString m = made;
    const QString cases[] = {
        QStringLiteral("(%1) (r) file 100 string readstring pop pop").arg(k),
        QStringLiteral("(%1) (w) file dup (x) writestring closefile").arg(m),
        QStringLiteral("(%1) (a) file dup (x) writestring closefile").arg(k),
        QStringLiteral("(%1) deletefile").arg(k),
        QStringLiteral("(%1) (%2) renamefile").arg(k, m),
        QStringLiteral("(%pipe%touch %1) (w) file closefile").arg(m),
        QStringLiteral("(%pipe%cat %1) (r) file 10 string readstring pop pop").arg(k),
    };
    for (const QString& code : cases) {
        setCode(*source, code);
        const QString title = run(*source);
        EXPECT_TRUE(title.startsWith(QStringLiteral("PostScript error: "))) << code.toStdString() << ": " << title.toStdString();
        QFile file(kept);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << code.toStdString();
        EXPECT_EQ(file.readAll(), QByteArray("kept\n")) << code.toStdString();
        EXPECT_FALSE(QFile::exists(made)) << code.toStdString();
    }
}

TEST_F(YapHostileTest, AllocationPastTheMemoryCapEndsTheRunWithAMessage)
{
    std::shared_ptr<YapDocument> source = openCodeWindow();
    ASSERT_TRUE(source);
    setCode(*source, QStringLiteral("/hoard [ 1 1 100000 { pop 1048576 string } for ] def"));
    const QString title = run(*source);
    EXPECT_TRUE(title.contains(QStringLiteral("VMerror"))) << title.toStdString();
    EXPECT_TRUE(title.contains(QString::number(UserCodeServer::memoryLimitMB))) << title.toStdString();
    setCode(*source, QStringLiteral("0 setgray 0 0 10 10 rectfill"));
    EXPECT_TRUE(timeTitle.match(run(*source)).hasMatch()) << outputTitle().toStdString();
}

bool processExists(qint64 pid)
{
    return pid > 0 && QFile::exists(QStringLiteral("/proc/%1").arg(pid));
}

bool processEnds(qint64 pid)
{
    return QTest::qWaitFor([pid] { return !processExists(pid); }, 5000);
}

// The processes this one started from `program` that still run.
QList<qint64> childrenRunning(const QString& program)
{
    QList<qint64> found;
    const QByteArray self = QByteArray::number(QCoreApplication::applicationPid());
    const QByteArray wanted = QFile::encodeName(program);
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool isProcess = false;
        const qint64 pid = entry.toLongLong(&isProcess);
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(entry));
        if (!isProcess || !stat.open(QIODevice::ReadOnly) || !commandLine.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...": the name may hold spaces.
        const QByteArray status = stat.readAll();
        const QList<QByteArray> fields = status.mid(status.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[1] == self && commandLine.readAll().split('\0').value(0) == wanted)
            found.append(pid);
    }
    return found;
}

TEST_F(YapHostileTest, AServerWaitsBetweenRunsNeverBesideOneAndNoneOutlivesTheWindows)
{
    // The program's server under a name of this test's, to tell its
    // processes from the pages' servers.
    const QString program = path(QStringLiteral("moldra-psd-for-code"));
    ASSERT_TRUE(QFile::link(PSServerClient::defaultServerPath(), program));
    UserCodeServer::shared().setServerPathForTests(program);
    const auto noneLeft = [&] { return QTest::qWaitFor([&] { return childrenRunning(program).isEmpty(); }, 5000); };

    // A window closed as soon as it opened leaves no server behind, not
    // even the one it had set starting.
    std::shared_ptr<YapDocument> source = openCodeWindow();
    ASSERT_TRUE(source);
    source->window()->close();
    EXPECT_TRUE(noneLeft());
    EXPECT_EQ(UserCodeServer::shared().readyServerProcessId(), 0);

    // Started by the opening alone, with the memory cap of every run's.
    source = openCodeWindow();
    ASSERT_TRUE(source);
    ASSERT_TRUE(UserCodeServer::shared().waitUntilReady(20000));
    const qint64 first = UserCodeServer::shared().readyServerProcessId();
    EXPECT_EQ(childrenRunning(program), QList<qint64>{first});
    QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(first));
    ASSERT_TRUE(commandLine.open(QIODevice::ReadOnly));
    EXPECT_TRUE(commandLine.readAll().contains("--memory-limit-mb=" + QByteArray::number(UserCodeServer::memoryLimitMB)));

    // A run takes it and ends it; another waits for the next run. The run
    // finds the server as a fresh one: black, no current point.
    setCode(*source, QStringLiteral(
        "currentrgbcolor add add 0 eq { currentpoint } stopped and { 0 1 0 } { 1 0 0 } ifelse "
        "setrgbcolor 20 20 10 10 rectfill"));
    ASSERT_TRUE(timeTitle.match(run(*source)).hasMatch()) << outputTitle().toStdString();
    EXPECT_EQ(pixelAt(25, 25), qRgb(0, 255, 0));
    EXPECT_TRUE(processEnds(first));
    ASSERT_TRUE(UserCodeServer::shared().waitUntilReady(20000));
    const qint64 second = UserCodeServer::shared().readyServerProcessId();
    EXPECT_NE(second, first);

    // While a run goes on, its server is the only one: the next starts
    // once Stop has ended it, without another Execute.
    setCode(*source, QStringLiteral("{} loop"));
    click(*source, "ExecuteButton");
    QTest::qWait(300);
    ASSERT_TRUE(YapOutput::isExecuting());
    EXPECT_EQ(childrenRunning(program), QList<qint64>{second});
    EXPECT_EQ(UserCodeServer::shared().readyServerProcessId(), 0);
    clickOutput("StopButton");
    ASSERT_TRUE(waitForRunEnd(5000));
    EXPECT_EQ(outputTitle(), QStringLiteral("Stopped"));
    EXPECT_TRUE(processEnds(second));
    ASSERT_TRUE(UserCodeServer::shared().waitUntilReady(20000));
    const qint64 afterStop = UserCodeServer::shared().readyServerProcessId();
    EXPECT_EQ(childrenRunning(program), QList<qint64>{afterStop});
    EXPECT_NE(afterStop, second);

    // Closing the last source window ends it: no process is left.
    source->window()->close();
    EXPECT_TRUE(noneLeft());
    EXPECT_EQ(UserCodeServer::shared().readyServerProcessId(), 0);
}

TEST_F(YapHostileTest, ARunThatLeavesItsServerChangedReachesNeitherTheNextRunNorAPage)
{
    std::shared_ptr<YapDocument> source = openCodeWindow();
    ASSERT_TRUE(source);
    // Out of its save (the job's own restore) and into global VM, which no
    // restore takes back; then a save of its own again, so the epilogue ends
    // the run normally.
    setCode(*source, QStringLiteral(
        "yapsave restore true setglobal globaldict /moldraLeak 1 put "
        "/Helvetica <</FontType 3 /FontMatrix [1 0 0 1 0 0] /FontBBox [0 0 1 1] /Encoding StandardEncoding "
        "/BuildChar {pop pop} >> definefont pop false setglobal /yapsave save def"));
    ASSERT_TRUE(timeTitle.match(run(*source)).hasMatch()) << outputTitle().toStdString();

    // The next run finds neither the name nor the font.
    setCode(*source, QStringLiteral(
        "globaldict /moldraLeak known { 1 0 0 } { 0 0 1 } ifelse setrgbcolor 0 0 50 50 rectfill "
        "/Helvetica findfont /FontType get 1 eq { 0 1 0 setrgbcolor 60 0 50 50 rectfill } if"));
    ASSERT_TRUE(timeTitle.match(run(*source)).hasMatch()) << outputTitle().toStdString();
    EXPECT_EQ(pixelAt(25, 25), qRgb(0, 0, 255));
    EXPECT_EQ(pixelAt(85, 25), qRgb(0, 255, 0));
    // Nor does a page's server.
    const PSJobResult page = GraphicView::serverPool().query("globaldict /moldraLeak known ==");
    EXPECT_TRUE(page.ok());
    EXPECT_EQ(page.output.trimmed(), QByteArray("false"));

    // startjob does nothing outside a job server; exitserver is refused.
    setCode(*source, QStringLiteral("true 0 startjob pop"));
    EXPECT_TRUE(timeTitle.match(run(*source)).hasMatch()) << outputTitle().toStdString();
    setCode(*source, QStringLiteral("serverdict /exitserver get 0 exch exec"));
    EXPECT_EQ(run(*source).toStdString(), "PostScript error: invalidaccess; OffendingCommand: exitserver");
    setCode(*source, QStringLiteral("yapsave restore"));
    EXPECT_EQ(run(*source).toStdString(), "PostScript error: undefined; OffendingCommand: yapsave");
    setCode(*source, QStringLiteral("quit"));
    EXPECT_EQ(run(*source), QStringLiteral("The PostScript server ended during the run"));
    setCode(*source, QStringLiteral("0 setgray 0 0 10 10 rectfill"));
    EXPECT_TRUE(timeTitle.match(run(*source)).hasMatch()) << outputTitle().toStdString();
}

TEST_F(YapHostileTest, AServerThatDoesNotStartWithinNSNetTimeoutIsSaidSo)
{
    UserDefaults::standard().setObject(QStringLiteral("NSNetTimeout"), QStringLiteral("0"));
    EXPECT_EQ(YapOutput::serverStartTimeoutMs(), 60000);
    UserDefaults::standard().removeObjectForKey(QStringLiteral("NSNetTimeout"));
    EXPECT_EQ(YapOutput::serverStartTimeoutMs(), 60000);
    UserDefaults::standard().setObject(QStringLiteral("NSNetTimeout"), 0.3);
    EXPECT_EQ(YapOutput::serverStartTimeoutMs(), 300);
    // Remote servers do not exist: the host and server names change nothing.
    UserDefaults::standard().setObject(QStringLiteral("NSHost"), QStringLiteral("elsewhere.example"));

    // A server that never says it is ready.
    const QString slow = path(QStringLiteral("slow-server"));
    {
        QFile script(slow);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nexec sleep 30\n");
    }
    ASSERT_EQ(::chmod(QFile::encodeName(slow).constData(), 0700), 0);
    UserCodeServer::shared().setServerPathForTests(slow);
    std::shared_ptr<YapDocument> source = openCodeWindow();
    ASSERT_TRUE(source);
    setCode(*source, QStringLiteral("0 setgray 0 0 10 10 rectfill"));
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(run(*source), QStringLiteral("Could not connect to window server."));
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_EQ(pixelAt(5, 5), qRgb(255, 255, 255));

    // The program's own server, with the usual time to start: the next run
    // works.
    UserCodeServer::shared().setServerPathForTests(QString());
    UserDefaults::standard().removeObjectForKey(QStringLiteral("NSNetTimeout"));
    EXPECT_TRUE(timeTitle.match(run(*source)).hasMatch()) << outputTitle().toStdString();
    UserDefaults::standard().removeObjectForKey(QStringLiteral("NSHost"));
}

} // namespace
} // namespace moldra::test
