// The crash side of the crash and exception reporter: the fatal signals it
// catches, the backtrace it writes, and its installation.
//
// Everything goes to standard error, the program's console log. A caught
// signal is reported from inside its handler, so that path only writes with
// write(2) and backtrace(3); it then restores the default action and raises
// the signal again, and the process ends by that signal.
#pragma once

#include <QString>

namespace moldra {

// One record of the signal table. The table ends with a record whose
// signalNumber is 0.
struct KVSignalRecord {
    int signalNumber;
    bool handled; // the reporter installs its handler for this signal
    const char* description;
};

class KVError {
public:
    KVError() = delete;

    using SignalHandler = void (*)(int);

    // The signals the reporter knows, by this system's numbers, in the
    // order they are searched; ended by a record with number 0.
    static const KVSignalRecord* signalTable();
    // The description of the first record for the signal, or
    // "Unrecognized Signal".
    static const char* descriptionOfSignal(int signalNumber);

    // Forward to KVException.
    static void setExceptionMessages(const QString& title, const QString& body, const QString& button);
    static void catchUncaughtExceptions(bool flag);
    static void catchAllExceptions(bool flag);

    // Installs the signal handlers and the handler of uncaught exceptions,
    // and reports every exception raised through KVException::raise.
    static void setup();

    // For every record marked handled, in table order: installs `handler`,
    // or the system's default action when it is none.
    static void setSignalHandler(SignalHandler handler);
    static void resumeHandlingCrashes(); // setSignalHandler(handle_signal)
    static void stopHandlingCrashes();   // setSignalHandler(nullptr)

    // Writes the call stack of its caller, at most 50 frames, one
    // "function (0x...) ..." line each. Crash handling is off afterwards.
    static void printBacktrace();
    // The line of one frame, given the frame's return address.
    static void printFunctionFromFP(void* returnAddress);
    // Logs "\n\n<text>\n", "Here is the backtrace:\n" and the backtrace.
    // Safe inside a signal handler.
    static void dumpBacktrace(const char* text);
    // printBacktrace, then resumeHandlingCrashes.
    static void backtrace();
};

// The handler of the caught signals: logs "Caught signal #<n> \"<description>\""
// and the backtrace, then ends the process by the same signal.
void handle_signal(int signalNumber);

} // namespace moldra
