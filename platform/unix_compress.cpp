#include "platform/unix_compress.h"

#include "platform/error_out.h"
#include "platform/process_runner.h"

namespace moldra {

namespace {

// Long enough for the largest lists on a loaded machine; a hung program
// still ends.
constexpr int kCompressTimeoutMs = 60'000;

} // namespace

std::optional<QByteArray> compressZ(const QByteArray& data, QString* error)
{
    ProcessRequest request(QStringLiteral("compress"), { QStringLiteral("-c") });
    request.inputData = data;
    request.timeoutMs = kCompressTimeoutMs;
    const ProcessResult result = runProcess(request);
    // Status 2 says only that the output is no smaller than the input: it
    // is written all the same.
    const bool ended = result.started && !result.timedOut && !result.crashed
        && (result.exitCode == 0 || result.exitCode == 2);
    if (!ended || !result.standardOutput.startsWith("\x1f\x9d")) {
        setError(error, result.errorText.isEmpty() ? QStringLiteral("compress wrote no compressed data")
                                                   : result.errorText);
        return std::nullopt;
    }
    return result.standardOutput;
}

std::optional<QByteArray> uncompressZ(const QByteArray& data, qint64 maxBytes, QString* error)
{
    if (!data.startsWith("\x1f\x9d")) {
        setError(error, QStringLiteral("not in compressed format"));
        return std::nullopt;
    }
    ProcessRequest request(QStringLiteral("compress"), { QStringLiteral("-d"), QStringLiteral("-c") });
    request.inputData = data;
    request.timeoutMs = kCompressTimeoutMs;
    request.maxOutputBytes = maxBytes;
    const ProcessResult result = runProcess(request);
    if (!result.succeeded()) {
        setError(error, result.errorText);
        return std::nullopt;
    }
    return result.standardOutput;
}

} // namespace moldra
