#include "platform/movie/movie_screen.h"

#include "platform/archiver.h"
#include "platform/unarchiver.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>
#include <QWidget>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

namespace moldra {

MOLDRA_DEFINE_CLASS_INFO(MovieScreen, Object, 1)

// The widget that paints the screen's current frame.
class MovieView : public QWidget {
public:
    explicit MovieView(MovieScreen& screen) : screen_(&screen)
    {
        setObjectName(QStringLiteral("MovieView"));
        setAttribute(Qt::WA_OpaquePaintEvent);
        // The view never takes the keyboard: keys stay with the page.
        setFocusPolicy(Qt::NoFocus);
    }
    void forget() { screen_ = nullptr; }
    long long painted = 0;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
        if (!screen_)
            return;
        const QImage& shown = screen_->currentFrame_.isNull() ? screen_->poster_ : screen_->currentFrame_;
        if (!shown.isNull()) {
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(screen_->movieRectInView(size()), shown);
            if (&shown == &screen_->currentFrame_)
                ++painted;
        }
        if (screen_->bezeled_) {
            painter.setPen(QPen(Qt::white, 1));
            painter.drawLine(0, 0, width() - 1, 0);
            painter.drawLine(0, 0, 0, height() - 1);
            painter.setPen(QPen(Qt::darkGray, 1));
            painter.drawLine(width() - 1, 0, width() - 1, height() - 1);
            painter.drawLine(0, height() - 1, width() - 1, height() - 1);
        } else if (screen_->bordered_) {
            painter.setPen(QPen(Qt::black, 1));
            painter.drawRect(rect().adjusted(0, 0, -1, -1));
        }
        if (screen_->overlay_) {
            painter.save();
            screen_->overlay_(painter, event->rect());
            painter.restore();
        }
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (screen_ && screen_->pressHandler_)
            screen_->pressHandler_(event);
        else
            QWidget::mousePressEvent(event);
    }

private:
    MovieScreen* screen_;
};

namespace {

// Qt 6.4 chooses GStreamer unless told otherwise; the FFmpeg back end needs
// only the libraries Qt Multimedia already links.
void pinMediaBackend()
{
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
}

constexpr int kLoadWaitMs = 5000;

} // namespace

MovieScreen::MovieScreen() = default;

MovieScreen::~MovieScreen()
{
    releaseView();
    if (player_)
        player_->stop();
}

QStringList MovieScreen::readableMovieFileTypes()
{
    return { QStringLiteral("mov"), QStringLiteral("mp4"), QStringLiteral("m4v"), QStringLiteral("avi"),
        QStringLiteral("mkv"), QStringLiteral("webm"), QStringLiteral("mpg"), QStringLiteral("mpeg"),
        QStringLiteral("ogv") };
}

bool MovieScreen::isAcceptableMovieFile(const QString& path, QString* why)
{
    auto refuse = [why](const QString& reason) {
        if (why)
            *why = reason;
        return false;
    };
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return refuse(QStringLiteral("no absolute path"));
    const QString clean = QDir::cleanPath(path);
    struct stat info {};
    if (::lstat(QFile::encodeName(clean).constData(), &info) != 0)
        return refuse(QString::fromLocal8Bit(std::strerror(errno)));
    if (S_ISLNK(info.st_mode))
        return refuse(QStringLiteral("it is a symbolic link"));
    if (!S_ISREG(info.st_mode))
        return refuse(QStringLiteral("it is no regular file"));
    // No folder on the way may be a link either.
    if (QFileInfo(clean).canonicalFilePath() != clean)
        return refuse(QStringLiteral("it is reached through a symbolic link"));
    if (!QFileInfo(clean).isReadable())
        return refuse(QStringLiteral("Permission denied"));
    return true;
}

void MovieScreen::makePlayer()
{
    if (player_)
        return;
    pinMediaBackend();
    player_ = std::make_unique<QMediaPlayer>();
    sink_ = std::make_unique<QVideoSink>();
    player_->setVideoSink(sink_.get());
    QObject::connect(sink_.get(), &QVideoSink::videoFrameChanged, sink_.get(),
        [this](const QVideoFrame& frame) { frameArrived(frame); });
}

bool MovieScreen::setMovieFile(const QString& path, QString* why)
{
    movieFile_ = path;
    loaded_ = false;
    cellSize_ = {};
    currentFrame_ = QImage();
    framesDecoded_ = 0;
    if (!isAcceptableMovieFile(path, why))
        return false;
    makePlayer();
    player_->stop();
    // The load waits in the event loop, where the screen's owner may let go
    // of it: it lives until the wait is over.
    const std::shared_ptr<Object> keep = weak_from_this().lock();
    QEventLoop wait;
    QString error;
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
    QTimer::singleShot(kLoadWaitMs, &wait, &QEventLoop::quit);
    player_->setSource(QUrl::fromLocalFile(QDir::cleanPath(path)));
    const QMediaPlayer::MediaStatus now = player_->mediaStatus();
    if (now != QMediaPlayer::LoadedMedia && now != QMediaPlayer::InvalidMedia && error.isEmpty())
        wait.exec(QEventLoop::ExcludeUserInputEvents);
    QObject::disconnect(statusSeen);
    QObject::disconnect(errorSeen);
    const QSize size = player_->metaData().value(QMediaMetaData::Resolution).toSize();
    if (player_->mediaStatus() == QMediaPlayer::InvalidMedia || !player_->hasVideo() || size.isEmpty()) {
        if (why)
            *why = error.isEmpty() ? QStringLiteral("it holds no movie") : error;
        player_->setSource(QUrl());
        return false;
    }
    cellSize_ = Size(float(size.width()), float(size.height()));
    loaded_ = true;
    return true;
}

void MovieScreen::setResizeMode(int mode)
{
    resizeMode_ = (mode >= Normal && mode <= MaintainAspectRatio) ? mode : EvenMultiples;
    if (view_)
        view_->update();
}

void MovieScreen::setBezeled(bool bezeled)
{
    bezeled_ = bezeled;
    if (view_)
        view_->update();
}

void MovieScreen::setBordered(bool bordered)
{
    bordered_ = bordered;
    if (view_)
        view_->update();
}

void MovieScreen::setPoster(const QImage& poster)
{
    poster_ = poster;
    if (view_ && currentFrame_.isNull())
        view_->update();
}

QWidget* MovieScreen::view()
{
    if (!view_)
        view_ = new MovieView(*this);
    return view_;
}

void MovieScreen::releaseView()
{
    if (MovieView* view = view_) {
        view_ = nullptr;
        view->forget();
        view->hide();
        view->deleteLater();
    }
}

bool MovieScreen::isPlaying() const
{
    return player_ && (player_->playbackState() == QMediaPlayer::PlayingState || (suspended_ && playWhenResumed_));
}

void MovieScreen::togglePlay()
{
    if (!loaded_ || !player_)
        return;
    if (suspended_) {
        playWhenResumed_ = !playWhenResumed_;
        return;
    }
    if (player_->playbackState() == QMediaPlayer::PlayingState) {
        player_->pause();
        return;
    }
    if (player_->mediaStatus() == QMediaPlayer::EndOfMedia)
        player_->setPosition(0);
    player_->play();
}

void MovieScreen::suspendDrawing()
{
    if (suspended_)
        return;
    suspended_ = true;
    playWhenResumed_ = player_ && player_->playbackState() == QMediaPlayer::PlayingState;
    if (playWhenResumed_)
        player_->pause();
}

void MovieScreen::resumeDrawing()
{
    if (!suspended_)
        return;
    suspended_ = false;
    if (playWhenResumed_ && player_)
        player_->play();
    playWhenResumed_ = false;
    if (view_)
        view_->update();
}

void MovieScreen::frameArrived(const QVideoFrame& frame)
{
    if (!frame.isValid())
        return;
    ++framesDecoded_;
    currentFrame_ = frame.toImage();
    if (view_ && !suspended_)
        view_->update();
}

QImage MovieScreen::imageForCurrentFrame()
{
    if (!loaded_ || !player_)
        return {};
    if (player_->playbackState() == QMediaPlayer::PlayingState)
        player_->pause();
    playWhenResumed_ = false;
    if (currentFrame_.isNull()) {
        // No frame shown yet: the first one, shown by a short start that
        // stops as soon as it arrives. The screen lives through the wait.
        const std::shared_ptr<Object> keep = weak_from_this().lock();
        QEventLoop wait;
        const auto arrived = QObject::connect(sink_.get(), &QVideoSink::videoFrameChanged, &wait, [&wait] { wait.quit(); });
        QTimer::singleShot(kLoadWaitMs, &wait, &QEventLoop::quit);
        player_->setPosition(0);
        player_->play();
        wait.exec(QEventLoop::ExcludeUserInputEvents);
        QObject::disconnect(arrived);
        player_->pause();
    }
    if (currentFrame_.isNull())
        return {};
    const QSize natural(int(cellSize_.width), int(cellSize_.height));
    QImage frame = currentFrame_.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return frame.size() == natural || natural.isEmpty()
        ? frame
        : frame.scaled(natural, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

long long MovieScreen::framesPainted() const
{
    return view_ ? view_->painted : 0;
}

QRectF MovieScreen::movieRectInView(QSizeF viewSize) const
{
    const QRectF whole(QPointF(0, 0), viewSize);
    const double w = cellSize_.width, h = cellSize_.height;
    if (!(w > 0 && h > 0) || viewSize.isEmpty())
        return whole;
    auto centred = [&whole](double width, double height) {
        return QRectF(whole.center().x() - width / 2, whole.center().y() - height / 2, width, height);
    };
    switch (resizeMode_) {
    case Normal:
        return centred(w, h);
    case Continuous:
        return whole;
    case MaintainAspectRatio: {
        const double scale = std::min(viewSize.width() / w, viewSize.height() / h);
        return centred(w * scale, h * scale);
    }
    default: {
        // The largest power of two (halving below 1) that fits.
        double scale = 1;
        while (scale < 16 && w * scale * 2 <= viewSize.width() && h * scale * 2 <= viewSize.height())
            scale *= 2;
        while (scale > 0.125 && (w * scale > viewSize.width() || h * scale > viewSize.height()))
            scale /= 2;
        return centred(w * scale, h * scale);
    }
    }
}

void MovieScreen::encodeWithCoder(Archiver& coder) const
{
    Object::encodeWithCoder(coder);
    coder.encodeString(movieFile_);
    const int mode = resizeMode_;
    const char bezeled = bezeled_ ? 1 : 0, bordered = bordered_ ? 1 : 0;
    coder.encodeValuesOfObjCTypes("icc", mode, bezeled, bordered);
}

void MovieScreen::initWithCoder(Unarchiver& coder)
{
    Object::initWithCoder(coder);
    movieFile_ = coder.decodeString();
    int mode = EvenMultiples;
    char bezeled = 0, bordered = 0;
    coder.decodeValuesOfObjCTypes("icc", mode, bezeled, bordered);
    setResizeMode(mode);
    bezeled_ = bezeled != 0;
    bordered_ = bordered != 0;
}

} // namespace moldra
