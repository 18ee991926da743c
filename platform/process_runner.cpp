/*
 * Runs one external program on the calling thread and turns what happened into a ProcessResult.
 * The request is checked and wired up before the start, then standard input is sent and closed,
 * then output is gathered, in a measured loop when a byte limit is set, and the way the program
 * ended is judged last. Each failure fills errorText; those up to the start return with started
 * still false.
 */
#include "platform/process_runner.h"

#include <QFileInfo>
#include <QElapsedTimer>
#include <QProcess>

#include <algorithm>

namespace moldra {

ProcessResult runProcess(const ProcessRequest& request)
{
    ProcessResult result;
    if (request.program.isEmpty()) {
        result.errorText = QStringLiteral("No program to run");
        return result;
    }
    QProcess process;
    process.setProgram(request.program);
    process.setArguments(request.arguments);
    if (!request.workingDirectory.isEmpty())
        process.setWorkingDirectory(request.workingDirectory);
    if (request.inputFile) {
        // QProcess would start the program with no input at all when the file
        // is missing; say so instead.
        QFileInfo info(*request.inputFile);
        if (!info.isFile() || !info.isReadable()) {
            result.errorText = QStringLiteral("Cannot read %1").arg(*request.inputFile);
            return result;
        }
        process.setStandardInputFile(*request.inputFile);
    }
    if (request.outputFile)
        process.setStandardOutputFile(*request.outputFile, QIODevice::Truncate);

    process.start(QIODevice::ReadWrite);
    // A timeout of 0 becomes 1 ms here, and a negative one waits without limit.
    if (!process.waitForStarted(request.timeoutMs < 0 ? -1 : std::max(request.timeoutMs, 1))) {
        result.errorText = QStringLiteral("Cannot run %1: %2").arg(request.program, process.errorString());
        return result;
    }
    result.started = true;
    if (!request.inputFile) {
        if (request.inputData)
            process.write(*request.inputData);
        // Closing the channel gives the program its end of file; without that, one that reads its
        // input to the end would go on waiting.
        process.closeWriteChannel(); // pending bytes are still written first
    }
    if (request.maxOutputBytes >= 0) {
        // Read as it comes, so that the output is measured before it is all
        // in memory.
        QElapsedTimer clock;
        clock.start();
        QByteArray output;
        while (process.state() != QProcess::NotRunning) {
            // Waits at most 50 ms at a time, so that the state and the clock are looked at again
            // even while the program prints nothing.
            process.waitForReadyRead(50);
            output += process.readAllStandardOutput();
            if (output.size() > request.maxOutputBytes) {
                result.outputTooLarge = true;
                result.errorText = QStringLiteral("%1 wrote more than %2 bytes").arg(request.program).arg(request.maxOutputBytes);
                process.kill();
                process.waitForFinished(-1);
                return result;
            }
            if (request.timeoutMs >= 0 && clock.elapsed() > request.timeoutMs)
                break;
        }
        output += process.readAllStandardOutput();
        if (output.size() > request.maxOutputBytes) {
            result.outputTooLarge = true;
            result.errorText = QStringLiteral("%1 wrote more than %2 bytes").arg(request.program).arg(request.maxOutputBytes);
            return result;
        }
        result.standardOutput = output;
    }
    if (!process.waitForFinished(request.timeoutMs < 0 ? -1 : request.timeoutMs)) {
        // waitForFinished also returns false for a program that has already ended, as it may have
        // in the loop above, so only one still running counts as timed out.
        if (process.state() != QProcess::NotRunning) {
            result.timedOut = true;
            process.kill();
            process.waitForFinished(-1);
            result.errorText = QStringLiteral("%1 did not finish in %2 ms").arg(request.program).arg(request.timeoutMs);
        }
    }
    // Adds to what the loop stored, if it ran; otherwise this is the whole captured output.
    result.standardOutput += process.readAllStandardOutput();
    result.standardError = process.readAllStandardError();
    if (!result.timedOut) {
        result.crashed = process.exitStatus() == QProcess::CrashExit;
        result.exitCode = result.crashed ? -1 : process.exitCode();
        if (result.crashed)
            result.errorText = QStringLiteral("%1 ended abnormally").arg(request.program);
        else if (result.exitCode != 0)
            result.errorText = QStringLiteral("%1 ended with status %2").arg(request.program).arg(result.exitCode);
    }
    return result;
}

} // namespace moldra
