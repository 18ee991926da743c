#include "platform/background_file_writes.h"

#include "platform/files.h"

#include <exception>
#include <system_error>

namespace moldra {

BackgroundFileWrites::~BackgroundFileWrites()
{
    finish();
}

bool BackgroundFileWrites::write(const QString& path, Maker make)
{
    if (!finish())
        return false;
    auto job = [path, make = std::move(make)]() -> Outcome {
        QString error;
        try {
            const QByteArray data = make(&error);
            if (!data.isNull() && writeFileAtomically(path, data, &error))
                return { path, QString() };
        } catch (const std::exception& e) {
            error = QString::fromLocal8Bit(e.what());
        }
        return { path, error.isEmpty() ? QStringLiteral("Cannot write %1").arg(path) : error };
    };
    try {
        inHand_ = std::async(std::launch::async, job);
    } catch (const std::system_error&) {
        // No thread to be had: the file is written here and now.
        std::promise<Outcome> done;
        done.set_value(job());
        inHand_ = done.get_future();
    }
    return true;
}

bool BackgroundFileWrites::finish()
{
    if (inHand_.valid()) {
        const Outcome outcome = inHand_.get();
        if (!outcome.error.isEmpty() && failedPath_.isEmpty()) {
            failedPath_ = outcome.path;
            failure_ = outcome.error;
        }
    }
    return failedPath_.isEmpty();
}

} // namespace moldra
