/*
 * Runs real commands through runProcess and checks what comes back in ProcessResult: the output
 * and error bytes, the exit code and the started, crashed and timedOut flags. A request holds a
 * program and its argument list; input comes from bytes or a file, and output can go to a file
 * instead of the result.
 */
#include "platform/process_runner.h"

#include "platform/files.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace moldra {
namespace {

TEST(ProcessRunner, PassesArgumentsVerbatimWithoutAShell)
{
    QTemporaryDir dir;
    const QString marker = dir.path() + "/should-not-exist";
    // printf repeats its format while arguments remain, so "%s|" puts a bar after each one and
    // shows where it ended.
    ProcessResult r = runProcess(ProcessRequest{"printf", {"%s|", "a b", "$HOME", "; touch " + marker, "'q'"}});
    EXPECT_TRUE(r.succeeded()) << r.errorText.toStdString();
    EXPECT_EQ(r.standardOutput, "a b|$HOME|; touch " + marker.toUtf8() + "|'q'|");
    EXPECT_FALSE(QFile::exists(marker));
}

TEST(ProcessRunner, FeedsStandardInputFromBytesOrFile)
{
    ProcessRequest req{"cat", {}};
    // cat answers while it is still being fed, so writing all the input before reading would block
    // both sides.
    QByteArray big(1 << 20, 'x'); // more than a pipe holds
    req.inputData = big;
    ProcessResult r = runProcess(req);
    EXPECT_TRUE(r.succeeded());
    EXPECT_EQ(r.standardOutput, big);

    QTemporaryDir dir;
    ASSERT_TRUE(writeFileAtomically(dir.path() + "/in", "from file"));
    ProcessRequest fromFile{"cat", {}};
    fromFile.inputFile = dir.path() + "/in";
    fromFile.outputFile = dir.path() + "/out";
    r = runProcess(fromFile);
    EXPECT_TRUE(r.succeeded());
    EXPECT_TRUE(r.standardOutput.isEmpty());
    QFile out(dir.path() + "/out");
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(out.readAll(), "from file");

    ProcessRequest missing{"cat", {}};
    // cat itself exists, but an unreadable input file must count as a failure to start.
    missing.inputFile = dir.path() + "/nope";
    r = runProcess(missing);
    EXPECT_FALSE(r.started);
    EXPECT_FALSE(r.succeeded());
    EXPECT_FALSE(r.errorText.isEmpty());
}

TEST(ProcessRunner, ReportsStatusErrorsAndFailuresToStart)
{
    ProcessResult r = runProcess(ProcessRequest{"sh", {"-c", "echo oops >&2; exit 3"}});
    EXPECT_TRUE(r.started);
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_FALSE(r.succeeded());
    EXPECT_EQ(r.standardError, "oops\n");
    EXPECT_FALSE(r.errorText.isEmpty());

    r = runProcess(ProcessRequest{"/no/such/program", {}});
    EXPECT_FALSE(r.started);
    EXPECT_FALSE(r.succeeded());
    EXPECT_FALSE(r.errorText.isEmpty());

    // $$ is the shell's own process id, so it dies by a signal instead of exiting with a code.
    r = runProcess(ProcessRequest{"sh", {"-c", "kill -9 $$"}});
    EXPECT_TRUE(r.crashed);
    EXPECT_FALSE(r.succeeded());
}

TEST(ProcessRunner, KillsAProgramThatOverrunsItsTime)
{
    ProcessRequest req{"sleep", {"30"}};
    req.timeoutMs = 200;
    QElapsedTimer t;
    t.start();
    ProcessResult r = runProcess(req);
    EXPECT_TRUE(r.started);
    EXPECT_TRUE(r.timedOut);
    EXPECT_FALSE(r.succeeded());
    // Far above the 200 ms limit for slow machines, yet well below the 30 s sleep.
    EXPECT_LT(t.elapsed(), 10000);
}

} // namespace
} // namespace moldra
