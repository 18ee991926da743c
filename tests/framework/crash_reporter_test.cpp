// The crash and exception reporter ends or may end the process, so each case
// runs in a child: this test program started again with one scenario named
// in the environment, its standard error (the reporter's log) captured and
// its end examined.
#include "framework/kv_error.h"
#include "framework/kv_exception.h"

#include <QApplication>
#include <QEventLoop>
#include <QPushButton>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace moldra {
namespace {

// Both names begin with the prefix that runChild filters out of the environment it hands on.
const char* const scenarioVariable = "MOLDRA_CRASH_SCENARIO";
const char* const pressVariable = "MOLDRA_CRASH_PRESS";

// ---- the child's side ------------------------------------------------------

void childLog(const QString& text)
{
    // Written straight to the descriptor without buffering, so the line is in the file even if the
    // process dies right after it.
    const QByteArray bytes = (text + QLatin1Char('\n')).toUtf8();
    (void)!::write(STDERR_FILENO, bytes.constData(), static_cast<size_t>(bytes.size()));
}

void useProductMessages()
{
    KVError::setExceptionMessages(QStringLiteral("Program Error"),
        QStringLiteral("An Unexpected Error has occured - a program backtrace can be found in the Console. "
                       "Please submit it - with the steps required to reproduce it - to <bugs@example.org>"),
        QStringLiteral("OK"));
    KVError::setup();
    // Comes after setup, which leaves reporting at every raise switched on, as the catch-all
    // scenario uses it. Here only exceptions that nobody catches are to be reported.
    KVError::catchAllExceptions(false);
    KVError::catchUncaughtExceptions(true);
}

// Watches for the reporter's alert, logs what it shows and presses the button
// named in the environment with a real click. While the alert is up it also
// tries to report another exception, which must be refused.
class AlertDriver : public QObject {
public:
    AlertDriver()
    {
        // The report blocks its caller while the alert is up, but the alert's own event loop still
        // serves this timer, so the driver can act from inside it.
        connect(&timer_, &QTimer::timeout, this, [this] { look(); });
        timer_.start(10);
    }

private:
    void look()
    {
        QWidget* alert = QApplication::activeModalWidget();
        if (!alert || !alert->isVisible() || alert->objectName() != QLatin1String("AlertPanel"))
            return;
        // Stopped before the nested report and the click, so that one alert is logged and answered
        // once even if either of them runs events.
        timer_.stop();
        QStringList buttons;
        QString defaultButton;
        const auto all = alert->findChildren<QPushButton*>();
        for (QPushButton* b : all) {
            buttons << b->text();
            if (b->isDefault())
                defaultButton = b->text();
        }
        childLog(QStringLiteral("alert: %1 | %2 | default %3").arg(alert->windowTitle(), buttons.join(QLatin1Char(',')), defaultButton));
        // The parent finds out whether this was refused by counting the reports in the log.
        reportException(std::make_exception_ptr(KVException(QStringLiteral("Nested"), QStringLiteral("while the alert is up"))));
        const QString press = QString::fromUtf8(qgetenv(pressVariable));
        // With an empty or unknown button name nothing is pressed, and the alert stays up until
        // the parent's time limit ends the child.
        for (QPushButton* b : all)
            if (b->text() == press) {
                QTest::mouseClick(b, Qt::LeftButton);
                // Leaves at once, because the click closes the alert and the remaining button
                // pointers may no longer be valid.
                return;
            }
    }

    QTimer timer_;
};

// An object whose handling of an event throws, as a faulty view would.
class ThrowingReceiver : public QObject {
public:
    // Throws for the posted user event only; other events take their usual way.
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::User)
            throw std::out_of_range("index 7 of 3");
        return QObject::event(e);
    }
};

void crashByNullWrite()
{
    // The pointer itself is volatile, so it has to be read at run time and the compiler cannot use
    // the knowledge that it is null to drop or replace the write.
    int* volatile target = nullptr;
    *target = 1;
}

// Calls itself down to depth 0 and prints the backtrace there. Without inlining, a depth of 80
// puts 81 frames of this function on the stack, more than the 50 that are printed.
[[gnu::noinline]] int recurse(int depth)
{
    if (depth == 0) {
        KVError::printBacktrace();
        return 0;
    }
    const int inner = recurse(depth - 1);
    // This barrier and the addition after the inner call keep that call from becoming a jump or a
    // loop, which would leave too few frames.
    asm volatile("" ::: "memory");
    return inner + 1;
}

// Runs one scenario by name. A scenario that survives ends with the line "went on", so the parent
// can tell from the log whether control came back; an unknown name returns without it.
void runChildScenario(const QByteArray& scenario)
{
    if (scenario == "segv") {
        KVError::setup();
        crashByNullWrite();
    } else if (scenario == "quit") {
        KVError::setup();
        std::raise(SIGQUIT);
    } else if (scenario == "uncaught") {
        // Escapes the test body and main (exceptions are not caught by the
        // test framework in the child): std::terminate.
        useProductMessages();
        // Has to exist when the alert comes up. As no handler is found for the exception,
        // std::terminate is called without unwinding this frame first, so the driver and its timer
        // are still alive.
        AlertDriver driver;
        throw std::runtime_error("the reason");
    } else if (scenario == "event") {
        // An exception escapes the handling of a posted event; the loop goes
        // on with the next event once the report returns.
        useProductMessages();
        AlertDriver driver;
        ThrowingReceiver receiver;
        QEventLoop loop;
        // The event is allocated with new because the event queue takes ownership of a posted
        // event and deletes it.
        QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
        QTimer::singleShot(0, &loop, [&loop] {
            childLog(QStringLiteral("next event"));
            // Nothing else ends this loop, so exec returns only if events are still served in
            // spite of the exception.
            loop.quit();
        });
        loop.exec();
    } else if (scenario == "catch-all") {
        KVError::setup(); // reports every raise; no alert texts
        AlertDriver driver;
        try {
            KVException(QStringLiteral("RaisedName"), QStringLiteral("at its raise")).raise();
        } catch (...) {
            // Hands over the exception that was already reported at its raise; the second report
            // of the same one must not reach the log.
            handleUncaught(std::current_exception());
        }
        KVError::catchAllExceptions(false);
        try {
            KVException(QStringLiteral("Quiet"), QStringLiteral("caught by its raiser")).raise();
        } catch (const KVException&) {
        }
        // Gives the driver's 10 ms timer about ten chances to find an alert.
        QTest::qWait(100); // an alert, had one been shown, would be logged
    } else if (scenario == "deep") {
        recurse(80);
    } else {
        childLog(QStringLiteral("unknown scenario"));
        return;
    }
    childLog(QStringLiteral("went on"));
}

// Only a child run does anything here.
TEST(CrashReporterChild, RunScenario)
{
    const QByteArray scenario = qgetenv(scenarioVariable);
    if (scenario.isEmpty())
        GTEST_SKIP() << "runs only as the child of the crash reporter tests";
    // The crashes are intended, so no core files should be left behind.
    const struct rlimit noCore = {0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    // Linux does not apply the size limit to core dumps that are piped to a helper program; a
    // process that is not dumpable produces none in that case either.
    prctl(PR_SET_DUMPABLE, 0);
    runChildScenario(scenario);
}

// ---- the parent's side -----------------------------------------------------

struct ChildEnd {
    // The raw value from waitpid, to be read with the W macros. The default 0 looks like a normal
    // exit with success, so a child that could not be started must be reported as a failure
    // separately.
    int status = 0;
    QString log;
    // Set when the child was ended by the time limit; the status then shows SIGKILL, which says
    // nothing about the reporter.
    bool timedOut = false;
};

// Starts this program again with the scenario and button in its environment, waits for its end and
// returns the status together with what it wrote to standard error. The child's standard output is
// thrown away.
ChildEnd runChild(const char* scenario, const char* press = "")
{
    ChildEnd end;
    // Removed again when this function returns, so the log has to be read before that.
    QTemporaryFile errors;
    if (!errors.open()) {
        ADD_FAILURE() << "no temporary file";
        return end;
    }
    const QByteArray errorPath = errors.fileName().toLocal8Bit();

    std::vector<std::string> env;
    // Copies the environment without earlier scenario settings. The 13 is the length of the
    // prefix; a leftover entry would stand before the new one and be found first.
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "MOLDRA_CRASH_", 13) != 0)
            env.emplace_back(*e);
    env.push_back(std::string(scenarioVariable) + "=" + scenario);
    env.push_back(std::string(pressVariable) + "=" + press);
    env.emplace_back("QT_QPA_PLATFORM=offscreen");
    // Filled only after env is complete, because adding to env may move its strings and leave
    // these pointers dangling.
    std::vector<char*> envp;
    for (std::string& s : env)
        envp.push_back(s.data());
    // A null pointer marks the end of the environment array, as it does for argv below.
    envp.push_back(nullptr);

    // On Linux this link names the running executable, so the child is the same test binary
    // whatever its path or the current directory.
    std::string program = "/proc/self/exe";
    std::string filter = "--gtest_filter=CrashReporterChild.RunScenario";
    // Without this the test framework would catch the exception of the uncaught scenario, and
    // std::terminate would never be reached.
    std::string noCatch = "--gtest_catch_exceptions=0";
    // The arguments are passed as writable char pointers, hence the named strings above instead of
    // literals.
    char* argv[] = {program.data(), filter.data(), noCatch.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorPath.constData(), O_WRONLY | O_TRUNC, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The error number is the return value and not errno, so it is what goes to strerror.
    if (spawned != 0) {
        ADD_FAILURE() << "could not start the child: " << std::strerror(spawned);
        return end;
    }
    // A child stuck in an alert nobody answers is ended after a while.
    for (int waited = 0;; waited += 10) {
        // Answers 0 while the child is still running, so the loop can keep track of the time
        // between polls of 10 ms; 30000 is reached after about 3000 of them.
        const pid_t done = waitpid(pid, &end.status, WNOHANG);
        if (done == pid)
            break;
        if (waited >= 30000) {
            end.timedOut = true;
            kill(pid, SIGKILL);
            // Waits without a limit, as the kill cannot be ignored, and collects the child so that
            // no zombie is left.
            waitpid(pid, &end.status, 0);
            break;
        }
        usleep(10000);
    }
    // The child wrote through a descriptor of its own, so this one still stands at the start of
    // the file and reads the whole log.
    end.log = QString::fromUtf8(errors.readAll());
    return end;
}

// True only for an end by this very signal; an ordinary exit, whatever its code, does not count.
bool diedBy(const ChildEnd& end, int signalNumber)
{
    return WIFSIGNALED(end.status) && WTERMSIG(end.status) == signalNumber;
}

int countOf(const QString& log, const QString& text)
{
    return static_cast<int>(log.count(text));
}

// ---- the tests -------------------------------------------------------------

TEST(KVErrorSignals, TableIsMappedByNameToThisSystemsSignals)
{
    EXPECT_STREQ(KVError::descriptionOfSignal(SIGSEGV), "segmentation violation");
    EXPECT_STREQ(KVError::descriptionOfSignal(SIGBUS), "bus error");
    EXPECT_STREQ(KVError::descriptionOfSignal(SIGSYS), "bad arg to syscall");
    EXPECT_STREQ(KVError::descriptionOfSignal(SIGUSR1), "User defined signal 1");
    EXPECT_STREQ(KVError::descriptionOfSignal(SIGCHLD), "child status changed");
    // abort is the IOT signal here; the first record wins, as in the table.
    EXPECT_STREQ(KVError::descriptionOfSignal(SIGABRT), "IOT instruction");
    // Zero marks the end of the table and is no signal, so the lookup must not take the end mark
    // for a match.
    EXPECT_STREQ(KVError::descriptionOfSignal(0), "Unrecognized Signal");
    EXPECT_STREQ(KVError::descriptionOfSignal(SIGRTMIN + 1), "Unrecognized Signal");

    std::vector<int> handled;
    for (const KVSignalRecord* r = KVError::signalTable(); r->signalNumber != 0; ++r) {
        // A signal this system does not have gets no row, instead of one with a wrong number.
        EXPECT_STRNE(r->description, "EMT instruction");
        if (r->handled)
            handled.push_back(r->signalNumber);
    }
    // In table order. SIGIOT and SIGABRT are the same number on Linux, so that number stands here
    // twice, once for each row.
    EXPECT_EQ(handled, (std::vector<int>{SIGQUIT, SIGILL, SIGTRAP, SIGIOT, SIGFPE, SIGBUS, SIGABRT, SIGSEGV, SIGSYS}));
}

TEST(KVErrorSignals, HandlersGoOnlyToCaughtSignalsAndComeOffAgain)
{
    auto current = [](int s) {
        struct sigaction now;
        // With a null new action the call only reads the present handler.
        sigaction(s, nullptr, &now);
        return now.sa_handler;
    };
    // The test runner or its caller may have set SIGINT already, so it is compared with its
    // earlier value and not with the default.
    const auto intBefore = current(SIGINT);
    KVError::resumeHandlingCrashes();
    EXPECT_EQ(current(SIGSEGV), &handle_signal);
    EXPECT_EQ(current(SIGQUIT), &handle_signal);
    EXPECT_EQ(current(SIGINT), intBefore);
    KVError::stopHandlingCrashes();
    // Stopping puts the default action in place, which lets a further crash end the process.
    EXPECT_EQ(current(SIGSEGV), SIG_DFL);
    EXPECT_EQ(current(SIGQUIT), SIG_DFL);
}

TEST(CrashReporter, SegmentationFaultIsLoggedAndEndsTheProcessBySignal)
{
    const ChildEnd end = runChild("segv");
    // The reporter must let the signal take effect after logging; an ordinary exit would hide the
    // crash from whoever waits for the process.
    EXPECT_TRUE(diedBy(end, SIGSEGV)) << "status " << end.status;
    EXPECT_TRUE(end.log.contains(QStringLiteral("\n\nCaught signal #11 \"segmentation violation\"\nHere is the backtrace:\n")))
        << end.log.toStdString();
    EXPECT_GE(countOf(end.log, QStringLiteral("\nfunction (0x")), 3) << end.log.toStdString();
    // The handler's own frame is in the trace, and its appearance by name shows that symbols are
    // resolved.
    EXPECT_TRUE(end.log.contains(QStringLiteral("handle_signal"))) << end.log.toStdString();
}

TEST(CrashReporter, QuitNowEndsTheProcess)
{
    const ChildEnd end = runChild("quit");
    EXPECT_TRUE(diedBy(end, SIGQUIT)) << "status " << end.status;
    EXPECT_TRUE(end.log.contains(QStringLiteral("Caught signal #3 \"quit\"\nHere is the backtrace:\n"))) << end.log.toStdString();
    // The signal is raised in ordinary code that could go on, so this shows that the handler did
    // not simply return to it.
    EXPECT_FALSE(end.log.contains(QStringLiteral("went on")));
}

TEST(CrashReporter, UncaughtExceptionWithExitEndsWithFailureStatus)
{
    const ChildEnd end = runChild("uncaught", "Exit");
    ASSERT_FALSE(end.timedOut);
    ASSERT_TRUE(WIFEXITED(end.status)) << "status " << end.status << "\n" << end.log.toStdString();
    // Exit must not look like success to the caller, but the exact code is left open.
    EXPECT_NE(WEXITSTATUS(end.status), 0);
    EXPECT_TRUE(end.log.contains(QStringLiteral("\nCaught Exception: std::runtime_error -- the reason\n\n"))) << end.log.toStdString();
    // Exit is listed first, yet OK is the default button, so pressing Return does not end the
    // program.
    EXPECT_TRUE(end.log.contains(QStringLiteral("alert: Program Error | Exit,OK | default OK"))) << end.log.toStdString();
    // The backtrace is readable: the reporter's own frames by their names.
    EXPECT_TRUE(end.log.contains(QStringLiteral("moldra::reportException("))) << end.log.toStdString();
    EXPECT_EQ(countOf(end.log, QStringLiteral("Caught Exception:")), 1) << "the nested report was refused";
}

TEST(CrashReporter, UncaughtExceptionGoingOnLeavesTheProcessToItsOwnEnd)
{
    // Nothing can go on after std::terminate: the process aborts as it would
    // have without the reporter, and the abort itself is reported.
    const ChildEnd end = runChild("uncaught", "OK");
    EXPECT_TRUE(diedBy(end, SIGABRT)) << "status " << end.status << "\n" << end.log.toStdString();
    EXPECT_TRUE(end.log.contains(QStringLiteral("Caught Exception: std::runtime_error -- the reason"))) << end.log.toStdString();
    // The abort appears under the IOT name because both share signal number 6 and the IOT row
    // comes first in the table.
    EXPECT_TRUE(end.log.contains(QStringLiteral("Caught signal #6 \"IOT instruction\""))) << end.log.toStdString();
}

TEST(CrashReporter, ExceptionEscapingAnEventLetsTheProgramGoOn)
{
    const ChildEnd end = runChild("event", "OK");
    ASSERT_FALSE(end.timedOut);
    EXPECT_TRUE(WIFEXITED(end.status) && WEXITSTATUS(end.status) == 0) << "status " << end.status << "\n" << end.log.toStdString();
    EXPECT_TRUE(end.log.contains(QStringLiteral("Caught Exception: std::out_of_range -- index 7 of 3"))) << end.log.toStdString();
    EXPECT_TRUE(end.log.contains(QStringLiteral("alert: Program Error | Exit,OK | default OK")));
    // The driver's nested exception must leave no trace, neither an alert nor a line in the log.
    EXPECT_FALSE(end.log.contains(QStringLiteral("Nested"))) << "a report while the alert is up";
    EXPECT_TRUE(end.log.contains(QStringLiteral("next event"))) << end.log.toStdString();
    EXPECT_TRUE(end.log.endsWith(QStringLiteral("went on\n"))) << end.log.toStdString();
}

TEST(CrashReporter, ExceptionEscapingAnEventWithExitEndsWithFailureStatus)
{
    const ChildEnd end = runChild("event", "Exit");
    ASSERT_FALSE(end.timedOut);
    ASSERT_TRUE(WIFEXITED(end.status)) << "status " << end.status;
    EXPECT_NE(WEXITSTATUS(end.status), 0);
    EXPECT_TRUE(end.log.contains(QStringLiteral("Caught Exception: std::out_of_range -- index 7 of 3")));
    EXPECT_FALSE(end.log.contains(QStringLiteral("went on")));
}

TEST(CrashReporter, CatchAllReportsAtTheRaiseOnlyOnceAndWithoutTitleShowsNoAlert)
{
    // No button is named, as no alert is expected; one that appeared would be logged by the driver
    // and then hold the child until it timed out.
    const ChildEnd end = runChild("catch-all");
    ASSERT_FALSE(end.timedOut);
    EXPECT_TRUE(WIFEXITED(end.status) && WEXITSTATUS(end.status) == 0) << "status " << end.status << "\n" << end.log.toStdString();
    // The exception passes the reporter twice, at its raise and through handleUncaught, but gives
    // one entry.
    EXPECT_EQ(countOf(end.log, QStringLiteral("Caught Exception: RaisedName -- at its raise")), 1) << end.log.toStdString();
    EXPECT_FALSE(end.log.contains(QStringLiteral("Quiet"))) << "reported with catch-all off";
    EXPECT_FALSE(end.log.contains(QStringLiteral("alert:"))) << "an alert without a title";
    EXPECT_TRUE(end.log.contains(QStringLiteral("went on")));
}

TEST(CrashReporter, DeepStackPrintsItsFiftyInnermostFrames)
{
    const ChildEnd end = runChild("deep");
    ASSERT_TRUE(WIFEXITED(end.status) && WEXITSTATUS(end.status) == 0) << end.log.toStdString();
    // The stack has at least the 81 frames of the recursion, so exactly 50 lines show that the
    // limit was applied.
    EXPECT_EQ(countOf(end.log, QStringLiteral("function (0x")), 50) << end.log.toStdString();
}

} // namespace
} // namespace moldra
