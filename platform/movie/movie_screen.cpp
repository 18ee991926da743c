/*
 * Plays a movie file in a widget: the file is checked, a player from a separately loaded module
 * decodes it, and the last frame is kept for painting. Frames travel from the player through
 * frameArrived() into `currentFrame_`, and the view reads the screen's private state when it
 * repaints. Screen and view point at each other and either may go first: releaseView() makes the
 * view forget the screen, and the QPointer clears itself when the widget is deleted.
 * setMovieFile() must succeed before togglePlay() or imageForCurrentFrame() does anything.
 */
#include "platform/movie/movie_screen.h"
#include "platform/movie/movie_player.h"

#include "platform/archiver.h"
#include "platform/unarchiver.h"

#include <QDir>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include <cerrno>
#include <cstring>

#include <dlfcn.h>
#include <sys/stat.h>

namespace moldra {

MOLDRA_DEFINE_CLASS_INFO(MovieScreen, Object, 1)

// The widget that paints the screen's current frame.
class MovieView : public QWidget {
public:
    explicit MovieView(MovieScreen& screen) : screen_(&screen)
    {
        setObjectName(QStringLiteral("MovieView"));
        // Qt then erases nothing before a paint, so paintEvent() has to cover every pixel; its
        // black fill does that.
        setAttribute(Qt::WA_OpaquePaintEvent);
        // The view never takes the keyboard: keys stay with the page.
        setFocusPolicy(Qt::NoFocus);
    }
    // The widget lives on until the event loop deletes it and may still get events; with a null
    // screen it paints plain black and passes presses on.
    void forget() { screen_ = nullptr; }
    long long painted = 0;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
        if (!screen_)
            return;
        // A reference, not a copy: the address comparison below tells a movie frame from the
        // poster, and only movie frames are counted as painted.
        const QImage& shown = screen_->currentFrame_.isNull() ? screen_->poster_ : screen_->currentFrame_;
        if (!shown.isNull()) {
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(screen_->movieRectInView(size()), shown);
            if (&shown == &screen_->currentFrame_)
                ++painted;
        }
        // The bezel wins when both flags are set.
        if (screen_->bezeled_) {
            painter.setPen(QPen(Qt::white, 1));
            painter.drawLine(0, 0, width() - 1, 0);
            painter.drawLine(0, 0, 0, height() - 1);
            painter.setPen(QPen(Qt::darkGray, 1));
            painter.drawLine(width() - 1, 0, width() - 1, height() - 1);
            painter.drawLine(0, height() - 1, width() - 1, height() - 1);
        } else if (screen_->bordered_) {
            painter.setPen(QPen(Qt::black, 1));
            // A one-pixel pen draws a rectangle one pixel wider and higher than given, so it is
            // shrunk to keep the right and bottom edges inside the widget.
            painter.drawRect(rect().adjusted(0, 0, -1, -1));
        }
        // Painted last, so that it lies over the picture and the edge lines.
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

constexpr int kLoadWaitMs = 5000;

// The playback module's entry, or why there is none.
struct PlaybackModule {
    MoviePlayer* (*newPlayer)() = nullptr;
    QString failure;
};

PlaybackModule loadPlaybackModule();

// The playback module lies beside the module this code is linked into
// (found from where this very code lies); it is loaded once and kept for the
// life of the process.
const PlaybackModule& playbackModule()
{
    // Initialised at the first call only. A failure is kept as well, so a module that could not be
    // loaded is not tried again in this process.
    static const PlaybackModule module = loadPlaybackModule();
    return module;
}

PlaybackModule loadPlaybackModule()
{
    PlaybackModule module;
    Dl_info self {};
    // dladdr() names the shared object that holds the given address, here this function's own.
    if (dladdr(reinterpret_cast<void*>(&loadPlaybackModule), &self) == 0 || !self.dli_fname) {
        module.failure = QStringLiteral("the movie player's module cannot be found");
        return module;
    }
    const QString path
        = QFileInfo(QFile::decodeName(self.dli_fname)).absoluteDir().filePath(QStringLiteral("MoviePlayback.so"));
    // RTLD_NOW makes an unresolved symbol fail here instead of at a later call. The handle is
    // never closed, which keeps the entry's address valid.
    if (void* loaded = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL))
        module.newPlayer = reinterpret_cast<MoviePlayer* (*)()>(dlsym(loaded, "moldraNewMoviePlayer"));
    // Covers both a module that did not load and one without the entry; dlerror() describes
    // whichever call failed.
    if (!module.newPlayer)
        module.failure = QStringLiteral("the movie player cannot be loaded (%1)").arg(QString::fromLocal8Bit(dlerror()));
    return module;
}

} // namespace

std::unique_ptr<MoviePlayer> newMoviePlayer(QString* why)
{
    const PlaybackModule& module = playbackModule();
    if (!module.newPlayer) {
        if (why)
            *why = module.failure;
        return nullptr;
    }
    // The entry hands over a raw pointer that the caller owns, so it is wrapped at once.
    return std::unique_ptr<MoviePlayer>(module.newPlayer());
}

MovieScreen::MovieScreen() = default;

MovieScreen::~MovieScreen()
{
    // The view goes first because it paints from this object's members; then the player is stopped
    // while the members its frame handler writes still exist.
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
    // The canonical path is compared with this form below: "/a/../b/m.mp4" becomes "/b/m.mp4"
    // here, and would otherwise look as if it led through a link.
    const QString clean = QDir::cleanPath(path);
    struct stat info {};
    // lstat() describes a link itself, not its target, and opens nothing, so a FIFO cannot block
    // here.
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

bool MovieScreen::makePlayer(QString* why)
{
    // One player serves every movie this screen loads.
    if (player_)
        return true;
    player_ = newMoviePlayer(why);
    if (player_)
        player_->setFrameHandler([this](const QImage& frame) { frameArrived(frame); });
    return player_ != nullptr;
}

bool MovieScreen::setMovieFile(const QString& path, QString* why)
{
    // The state is reset before the checks, so after a refusal the screen names the new path but
    // has no movie, size or frame left from the old one.
    movieFile_ = path;
    loaded_ = false;
    cellSize_ = {};
    currentFrame_ = QImage();
    framesDecoded_ = 0;
    if (!isAcceptableMovieFile(path, why))
        return false;
    if (!makePlayer(why))
        return false;
    // The load waits in the event loop, where the screen's owner may let go
    // of it: it lives until the wait is over.
    const std::shared_ptr<Object> keep = weak_from_this().lock();
    const QSize size = player_->load(path, kLoadWaitMs, why);
    if (size.isEmpty())
        return false;
    cellSize_ = Size(float(size.width()), float(size.height()));
    loaded_ = true;
    return true;
}

void MovieScreen::setResizeMode(int mode)
{
    // An unknown mode, such as 7 read from a document, becomes EvenMultiples.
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
    // Once there is a frame the poster is hidden, so changing it needs no repaint.
    if (view_ && currentFrame_.isNull())
        view_->update();
}

QWidget* MovieScreen::view()
{
    // The pointer is also null after a parent deleted the widget, and a new one is then made.
    if (!view_)
        view_ = new MovieView(*this);
    return view_;
}

void MovieScreen::releaseView()
{
    if (MovieView* view = view_) {
        // Cleared before the rest, so view() already makes a fresh widget. deleteLater() lets the
        // old one finish an event it may be handling.
        view_ = nullptr;
        view->forget();
        view->hide();
        view->deleteLater();
    }
}

bool MovieScreen::isPlaying() const
{
    // Suspending pauses the player, so a movie that will play on when resumed still counts as
    // playing.
    return player_ && (player_->isPlaying() || (suspended_ && playWhenResumed_));
}

void MovieScreen::togglePlay()
{
    if (!loaded_ || !player_)
        return;
    // While suspended only the intention is flipped; resumeDrawing() acts on it.
    if (suspended_) {
        playWhenResumed_ = !playWhenResumed_;
        return;
    }
    if (player_->isPlaying())
        player_->pause();
    else
        player_->play();
}

void MovieScreen::suspendDrawing()
{
    // A second call would find the player paused and overwrite `playWhenResumed_` with false.
    if (suspended_)
        return;
    suspended_ = true;
    playWhenResumed_ = player_ && player_->isPlaying();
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
    // Shows a frame that arrived during the suspension, which frameArrived() stored without a
    // repaint.
    if (view_)
        view_->update();
}

void MovieScreen::frameArrived(const QImage& frame)
{
    ++framesDecoded_;
    currentFrame_ = frame;
    if (view_ && !suspended_)
        view_->update();
}

QImage MovieScreen::imageForCurrentFrame()
{
    if (!loaded_ || !player_)
        return {};
    if (player_->isPlaying())
        player_->pause();
    // Also cancels playing on after a suspension, so the movie stays stopped.
    playWhenResumed_ = false;
    if (currentFrame_.isNull()) {
        // No frame shown yet: the first one, shown by a short start that
        // stops as soon as it arrives. The screen lives through the wait.
        const std::shared_ptr<Object> keep = weak_from_this().lock();
        // The frame reaches `currentFrame_` through frameArrived() during this wait; after a
        // timeout it may still be null.
        player_->showFirstFrame(kLoadWaitMs);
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
    // The count belongs to the widget, so it starts at zero again with a new view.
    return view_ ? view_->painted : 0;
}

QRectF MovieScreen::movieRectInView(QSizeF viewSize) const
{
    const QRectF whole(QPointF(0, 0), viewSize);
    const double w = cellSize_.width, h = cellSize_.height;
    // Without a movie there are no proportions to keep, so the poster fills the view.
    if (!(w > 0 && h > 0) || viewSize.isEmpty())
        return whole;
    auto centred = [&whole](double width, double height) {
        return QRectF(whole.center().x() - width / 2, whole.center().y() - height / 2, width, height);
    };
    switch (resizeMode_) {
    case Normal:
        // May reach beyond the view: 400x300 in a 200x200 view starts at (-100, -50), and the
        // widget shows the middle part.
        return centred(w, h);
    case Continuous:
        return whole;
    case MaintainAspectRatio: {
        // The tighter side decides: 640x480 in 800x480 gives min(1.25, 1) = 1, so the picture lies
        // at (80, 0) in its own size.
        const double scale = std::min(viewSize.width() / w, viewSize.height() / h);
        return centred(w * scale, h * scale);
    }
    default: {
        // The largest power of two (halving below 1) that fits.
        double scale = 1;
        // Doubles while the next step still fits, up to 16: 320x240 in 1000x600 stops at 2, as
        // 1280 is too wide, and lies at (180, 60).
        while (scale < 16 && w * scale * 2 <= viewSize.width() && h * scale * 2 <= viewSize.height())
            scale *= 2;
        // Halves until it fits: 1920x1080 in 500x300 ends at 0.25, which is 480x270. It stops at
        // 0.125 even if that is still too large.
        while (scale > 0.125 && (w * scale > viewSize.width() || h * scale > viewSize.height()))
            scale /= 2;
        return centred(w * scale, h * scale);
    }
    }
}

void MovieScreen::encodeWithCoder(Archiver& coder) const
{
    Object::encodeWithCoder(coder);
    // The order and the type string must match initWithCoder(): the path, then the mode as an int
    // and the flags as chars.
    coder.encodeString(movieFile_);
    const int mode = resizeMode_;
    const char bezeled = bezeled_ ? 1 : 0, bordered = bordered_ ? 1 : 0;
    coder.encodeValuesOfObjCTypes("icc", mode, bezeled, bordered);
}

void MovieScreen::initWithCoder(Unarchiver& coder)
{
    Object::initWithCoder(coder);
    // Only the path is restored; nothing is loaded until setMovieFile() is called.
    movieFile_ = coder.decodeString();
    int mode = EvenMultiples;
    char bezeled = 0, bordered = 0;
    coder.decodeValuesOfObjCTypes("icc", mode, bezeled, bordered);
    // Goes through the setter so that a mode out of range is replaced.
    setResizeMode(mode);
    bezeled_ = bezeled != 0;
    bordered_ = bordered != 0;
}

} // namespace moldra
