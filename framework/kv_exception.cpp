#include "framework/kv_exception.h"

#include "framework/kv_error.h"
#include "platform/alert.h"
#include "platform/format.h"
#include "platform/qt_application.h"

#include <QByteArray>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>
#include <unistd.h>

namespace moldra {

namespace {

struct ReporterState {
    bool initialized = false;
    QString title;
    QString body;
    QString button;
    bool all = false;
    bool uncaught = true;
    bool isReporting = false;
    bool terminateInstalled = false;
    std::terminate_handler previousTerminate = nullptr;
};

ReporterState& state()
{
    static ReporterState s;
    return s;
}

void logLine(const QString& text)
{
    const QByteArray bytes = (text + QLatin1Char('\n')).toUtf8();
    const char* p = bytes.constData();
    auto left = static_cast<std::size_t>(bytes.size());
    while (left > 0) {
        const ssize_t n = ::write(STDERR_FILENO, p, left);
        if (n <= 0)
            return;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

QString typeName(const std::type_info* type)
{
    if (!type)
        return QStringLiteral("unknown exception");
    int status = 0;
    char* name = abi::__cxa_demangle(type->name(), nullptr, nullptr, &status);
    if (status != 0 || !name)
        return QString::fromUtf8(type->name());
    QString result = QString::fromUtf8(name);
    std::free(name);
    return result;
}

// The name and the description of an exception: a KVException's own, else
// the exception's type and what() says.
void describe(const std::exception_ptr& exception, QString& name, QString& description)
{
    try {
        std::rethrow_exception(exception);
    } catch (const KVException& x) {
        name = x.name();
        description = x.reason();
    } catch (const std::exception& x) {
        name = typeName(&typeid(x));
        description = QString::fromUtf8(x.what());
    } catch (...) {
        name = typeName(abi::__cxa_current_exception_type());
    }
}

// An exception that escapes everything is reported before the process
// ends the way it would have without the reporter.
[[noreturn]] void terminateHandler()
{
    if (std::exception_ptr exception = std::current_exception())
        handleUncaught(exception);
    if (std::terminate_handler previous = state().previousTerminate)
        previous();
    std::abort();
}

void installUncaughtHandler()
{
    ReporterState& s = state();
    if (!s.terminateInstalled) {
        s.terminateInstalled = true;
        s.previousTerminate = std::set_terminate(terminateHandler);
    }
    if (QtApplication* app = QtApplication::instance())
        app->setExceptionHandler(handleUncaught);
}

// The alert with the product's texts and "Exit" beside its button; true
// when "Exit" was chosen. Where no alert can be shown (no widget
// application, or another thread than the application's) the program goes
// on as after the default button.
bool userChoosesExit(const ReporterState& s)
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app || QThread::currentThread() != app->thread())
        return false;
    return runAlert(s.title, s.body, s.button, QStringLiteral("Exit")) == AlertAlternateReturn;
}

void initializeOnce()
{
    ReporterState& s = state();
    if (s.initialized)
        return;
    s.initialized = true;
    KVException::catchUncaughtExceptions(true);
    KVException::catchAllExceptions(false);
}

struct ReportingGuard {
    ReportingGuard() { state().isReporting = true; }
    ~ReportingGuard() { state().isReporting = false; }
    ReportingGuard(const ReportingGuard&) = delete;
    ReportingGuard& operator=(const ReportingGuard&) = delete;
};

} // namespace

KVException::KVException(const QString& name, const QString& reason)
    : std::runtime_error(reason.toStdString())
    , name_(name)
    , reason_(reason)
{
    initializeOnce();
}

void KVException::raise() const
{
    initializeOnce();
    KVException thrown(*this);
    if (state().all) {
        // Not reported when another report is in progress, so the uncaught
        // handler may still report it later.
        thrown.reported_ = !state().isReporting;
        reportException(std::make_exception_ptr(*this));
    }
    throw thrown;
}

void KVException::catchUncaughtExceptions(bool flag)
{
    initializeOnce();
    state().uncaught = flag;
    installUncaughtHandler();
}

void KVException::catchAllExceptions(bool flag)
{
    initializeOnce();
    state().all = flag;
}

bool KVException::catchesUncaughtExceptions()
{
    initializeOnce();
    return state().uncaught;
}

bool KVException::catchesAllExceptions()
{
    initializeOnce();
    return state().all;
}

void KVException::setExceptionMessages(const QString& title, const QString& body, const QString& button)
{
    initializeOnce();
    ReporterState& s = state();
    s.title = title;
    s.body = body;
    s.button = button;
}

void reportException(std::exception_ptr exception)
{
    initializeOnce();
    ReporterState& s = state();
    if (s.isReporting || !exception)
        return;
    QString name;
    QString description;
    describe(exception, name, description);
    logLine(QString());
    logLine(stringWithFormat("Caught Exception: %@ -- %@", name, description));
    logLine(QString());

    ReportingGuard reporting;
    KVError::backtrace();
    logLine(QString());
    if (!s.title.isNull() && userChoosesExit(s)) {
        // Ends at once: nothing of a program that just failed is trusted to
        // run its clean-up. A user's choice to quit after an error is a
        // failure, not a success.
        std::fflush(nullptr);
        std::_Exit(EXIT_FAILURE);
    }
}

void handleUncaught(std::exception_ptr exception)
{
    initializeOnce();
    if (!exception)
        return;
    try {
        std::rethrow_exception(exception);
    } catch (const KVException& x) {
        if (x.wasReported())
            return;
    } catch (...) {
    }
    reportException(exception);
}

} // namespace moldra
