// The exception side of the crash and exception reporter.
//
// An exception is reported by logging "Caught Exception: <name> -- <reason>"
// and a backtrace to standard error and, once alert texts are set, by an
// alert whose default button lets the program go on and whose "Exit" button
// ends it with a failure status.
//
// Uncaught exceptions reach the reporter two ways: those that escape an event
// are handed over by the application's event dispatch (QtApplication's
// exception handler), which then goes on with the next event; those that
// escape everything reach std::terminate, where the reporter runs before the
// process ends as it would have without it.
#pragma once

#include <QString>

#include <exception>
#include <stdexcept>

namespace moldra {

class KVException : public std::runtime_error {
public:
    KVException(const QString& name, const QString& reason);

    const QString& name() const { return name_; }
    const QString& reason() const { return reason_; }
    // True for an exception that was reported when it was raised, so that
    // it is not reported again when nobody catches it.
    bool wasReported() const { return reported_; }

    // Throws this exception, reporting it first when every raised exception
    // is to be reported.
    [[noreturn]] void raise() const;

    // Reporting of uncaught exceptions (on from the start) and of every
    // exception raised through raise() (off from the start). Catching
    // uncaught exceptions installs handleUncaught as the std::terminate
    // handler and as the exception handler of the QtApplication that exists
    // at the call.
    static void catchUncaughtExceptions(bool flag);
    static void catchAllExceptions(bool flag);
    static bool catchesUncaughtExceptions();
    static bool catchesAllExceptions();

    // The alert's title, message and default button. Without a title no
    // alert is shown and reports are only logged.
    static void setExceptionMessages(const QString& title, const QString& body, const QString& button);

private:
    QString name_;
    QString reason_;
    bool reported_ = false;
};

// Logs the exception with a backtrace and, when a title is set, runs the
// alert. Does nothing while another report is in progress (an exception
// raised while the alert is up).
void reportException(std::exception_ptr exception);

// The handler of uncaught exceptions: reportException, unless the exception
// was already reported when it was raised.
void handleUncaught(std::exception_ptr exception);

} // namespace moldra
