// Running an external program (netpbm, giftrans, compress, the mail program,
// the print spooler) with an argument list, never through a shell, so that
// no file name or other text can be read as a command.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace moldra {

struct ProcessRequest {
    ProcessRequest() = default;
    ProcessRequest(QString program_, QStringList arguments_ = {})
        : program(std::move(program_)), arguments(std::move(arguments_))
    {
    }

    QString program;   // a path, or a name looked up in PATH
    QStringList arguments;
    QString workingDirectory;            // empty: the current one
    std::optional<QString> inputFile;    // the program's standard input from this file
    std::optional<QByteArray> inputData; // ... or these bytes (ignored when inputFile is set)
    std::optional<QString> outputFile;   // standard output to this file instead of capturing it
    int timeoutMs = -1;                  // < 0: wait as long as it takes
    // The program is killed once its standard output passes this many bytes
    // (< 0: no limit), for programs that expand outside input.
    qint64 maxOutputBytes = -1;
};

struct ProcessResult {
    bool started = false;  // false: not found, not executable, or the input file unreadable
    bool timedOut = false; // killed when the time ran out
    bool crashed = false;  // ended by a signal
    bool outputTooLarge = false; // killed when its output passed maxOutputBytes
    int exitCode = -1;     // meaningful when it started and ended normally
    QByteArray standardOutput; // empty when sent to outputFile
    QByteArray standardError;
    QString errorText; // why it failed, for a log or an alert; empty on success

    // Started, ended normally in time, with status 0.
    bool succeeded() const { return started && !timedOut && !crashed && !outputTooLarge && exitCode == 0; }
};

// Runs the program and waits for it to end (or for the timeout).
ProcessResult runProcess(const ProcessRequest& request);

} // namespace moldra
