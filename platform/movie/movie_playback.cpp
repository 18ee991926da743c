// The movie player over Qt Multimedia: the playback module's whole code
// (movie_player.h says why it is a module of its own).
#include "platform/movie/movie_player.h"

#include <QDir>
#include <QEventLoop>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

namespace moldra {
namespace {

// Qt 6.4 chooses GStreamer unless told otherwise; the FFmpeg back end needs
// only the libraries Qt Multimedia already links.
void pinMediaBackend()
{
    // A value already set in the environment wins, so another back end can still be chosen from
    // outside.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
}

class MediaPlayer final : public MoviePlayer {
public:
    MediaPlayer()
    {
        // Qt Multimedia picks its back end when it is first used, so the variable must be set
        // before the player is made.
        pinMediaBackend();
        player_ = std::make_unique<QMediaPlayer>();
        sink_ = std::make_unique<QVideoSink>();
        player_->setVideoSink(sink_.get());
        // Invalid frames are dropped, so the handler gets real pictures only. It is looked up at
        // each frame and may be set or replaced at any time.
        QObject::connect(sink_.get(), &QVideoSink::videoFrameChanged, sink_.get(), [this](const QVideoFrame& frame) {
            if (frame.isValid() && frameHandler_)
                frameHandler_(frame.toImage());
        });
    }

    // Members go in reverse order, the handler and the sink before the player; stopping first ends
    // playback while both still exist.
    ~MediaPlayer() override { player_->stop(); }

    QSize load(const QString& path, int waitMs, QString* why) override
    {
        player_->stop();
        QEventLoop wait;
        QString error;
        // Both connections are made before setSource(), which may already report a status or an
        // error while it runs.
        const auto statusSeen = QObject::connect(player_.get(), &QMediaPlayer::mediaStatusChanged, &wait,
            [&wait](QMediaPlayer::MediaStatus status) {
                if (status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::InvalidMedia
                    || status == QMediaPlayer::BufferedMedia)
                    wait.quit();
            });
        const auto errorSeen = QObject::connect(player_.get(), &QMediaPlayer::errorOccurred, &wait,
            [&wait, &error](QMediaPlayer::Error, const QString& message) {
                error = message;
                wait.quit();
            });
        // The loop is the timer's context object, so a timer still pending when load() returns is
        // dropped with it.
        QTimer::singleShot(waitMs, &wait, &QEventLoop::quit);
        player_->setSource(QUrl::fromLocalFile(QDir::cleanPath(path)));
        const QMediaPlayer::MediaStatus now = player_->mediaStatus();
        // A quit() before exec() has no effect, so the wait is skipped when the outcome is already
        // known; otherwise it would last the full `waitMs`.
        if (now != QMediaPlayer::LoadedMedia && now != QMediaPlayer::InvalidMedia && error.isEmpty())
            wait.exec(QEventLoop::ExcludeUserInputEvents);
        QObject::disconnect(statusSeen);
        QObject::disconnect(errorSeen);
        const QSize size = player_->metaData().value(QMediaMetaData::Resolution).toSize();
        // A load that timed out is judged by what is known so far. A file with sound only fails
        // here too, as it has no video.
        if (player_->mediaStatus() == QMediaPlayer::InvalidMedia || !player_->hasVideo() || size.isEmpty()) {
            if (why)
                *why = error.isEmpty() ? QStringLiteral("it holds no movie") : error;
            player_->setSource(QUrl());
            return {};
        }
        return size;
    }

    bool isPlaying() const override { return player_->playbackState() == QMediaPlayer::PlayingState; }

    void play() override
    {
        if (player_->mediaStatus() == QMediaPlayer::EndOfMedia)
            player_->setPosition(0);
        player_->play();
    }

    void pause() override { player_->pause(); }
    void stop() override { player_->stop(); }

    void showFirstFrame(int waitMs) override
    {
        QEventLoop wait;
        // Connected after the constructor's slot, which therefore runs first: the handler has the
        // frame before the wait ends.
        const auto arrived = QObject::connect(sink_.get(), &QVideoSink::videoFrameChanged, &wait, [&wait] { wait.quit(); });
        QTimer::singleShot(waitMs, &wait, &QEventLoop::quit);
        player_->setPosition(0);
        player_->play();
        // Clicks and keys are held back during the wait, while timers and other events still run.
        wait.exec(QEventLoop::ExcludeUserInputEvents);
        QObject::disconnect(arrived);
        player_->pause();
    }

    void setFrameHandler(std::function<void(const QImage&)> handler) override { frameHandler_ = std::move(handler); }

private:
    std::unique_ptr<QMediaPlayer> player_;
    std::unique_ptr<QVideoSink> sink_;
    std::function<void(const QImage&)> frameHandler_;
};

} // namespace
} // namespace moldra

// C linkage keeps the name unmangled, so dlsym() can find it.
extern "C" __attribute__((visibility("default"))) moldra::MoviePlayer* moldraNewMoviePlayer()
{
    return new moldra::MediaPlayer;
}
