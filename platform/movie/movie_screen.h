// A movie on screen, over Qt Multimedia: the movie file, how its picture is
// sized in the view (the resize mode), the bezel and border flags, and the
// view that plays it. Only the Video tool module links this library.
//
// A MovieScreen is an archivable object (the movie file's path, the resize
// mode and the two flags); the widget that shows the movie (view()) is made
// on demand and belongs to the screen, whoever its parent is: it goes with
// the screen or with releaseView().
//
// Movie files are taken only when they are regular local files reached
// through no symbolic link (isAcceptableMovieFile): a document names the
// path, and a FIFO, a device or a link to a private file must neither hang
// the load nor be read. A path that cannot be loaded is kept as it is, so a
// document that is saved again still names it.
//
// Decoding and playing are the movie player's (movie_player.h), made when
// the first movie is loaded.
#pragma once

#include "platform/geometry.h"
#include "platform/object.h"

#include <QImage>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QMouseEvent;
class QPainter;

namespace moldra {

class MoviePlayer;
class MovieView;

class MovieScreen : public Object {
    MOLDRA_OBJECT(MovieScreen)
public:
    // How the movie's picture fills the view.
    enum ResizeMode : int {
        Normal = 0, // natural size, centred
        EvenMultiples = 1, // the largest power-of-two multiple that fits
        Continuous = 2, // stretched to the view
        MaintainAspectRatio = 3, // as large as fits with the movie's proportions
    };

    MovieScreen();
    ~MovieScreen() override;
    MovieScreen(const MovieScreen&) = delete;
    MovieScreen& operator=(const MovieScreen&) = delete;

    // The extensions of the movie files the library reads.
    static QStringList readableMovieFileTypes();
    // A regular local file, reached through no symbolic link and readable;
    // otherwise false with the reason in `why`.
    static bool isAcceptableMovieFile(const QString& path, QString* why = nullptr);

    // Loads the movie at `path` (waiting in the event loop, at most a few
    // seconds); false, with the reason in `why`, when the file is refused or
    // holds no movie. The path is kept either way.
    bool setMovieFile(const QString& path, QString* why = nullptr);
    const QString& movieFile() const { return movieFile_; }
    bool hasMovie() const { return loaded_; }
    // The movie's natural size in points (one point a pixel); zero without
    // a movie.
    Size cellSize() const { return cellSize_; }

    int resizeMode() const { return resizeMode_; }
    void setResizeMode(int mode);
    bool isBezeled() const { return bezeled_; }
    bool isBordered() const { return bordered_; }
    void setBezeled(bool bezeled);
    void setBordered(bool bordered);

    // The widget that shows the movie; made now when there is none.
    QWidget* view();
    bool hasView() const { return !view_.isNull(); }
    // The widget goes; the movie stays loaded.
    void releaseView();

    // Playing and stopping. A movie plays from its start again once it
    // reached its end.
    bool isPlaying() const;
    void togglePlay();

    // While drawing is suspended the view shows no new frames and the movie
    // does not play; resuming plays on where it was playing.
    bool isSuspended() const { return suspended_; }
    void suspendDrawing();
    void resumeDrawing();

    // The picture of the current frame at the movie's natural size; the
    // movie stops playing first. A null image when there is no frame.
    QImage imageForCurrentFrame();
    // Frames the library gave since the movie was loaded, and frames the
    // view painted.
    long long framesDecoded() const { return framesDecoded_; }
    long long framesPainted() const;

    // What a mouse press on the view does (the video graphic's own press).
    void setMousePressHandler(std::function<void(QMouseEvent*)> handler) { pressHandler_ = std::move(handler); }
    // What the view paints over the movie in the area it repaints (widget
    // pixels): the video graphic's knobs, which the page under the view
    // cannot show.
    void setOverlayPainter(std::function<void(QPainter&, const QRect&)> painter) { overlay_ = std::move(painter); }
    // The picture the view shows until the movie gives a frame (the video
    // graphic's still): a movie read from a document has shown none yet.
    void setPoster(const QImage& poster);

    // The rectangle of the view the movie's picture covers, for a view of
    // `viewSize` (widget pixels).
    QRectF movieRectInView(QSizeF viewSize) const;

    void encodeWithCoder(Archiver& coder) const override;
    void initWithCoder(Unarchiver& coder) override;

private:
    friend class MovieView;
    void frameArrived(const QImage& frame);
    // False, with the reason in `why`, when no player can be made.
    bool makePlayer(QString* why);

    QString movieFile_;
    int resizeMode_ = EvenMultiples;
    bool bezeled_ = false;
    bool bordered_ = false;
    bool loaded_ = false;
    bool suspended_ = false;
    bool playWhenResumed_ = false;
    Size cellSize_;
    QImage currentFrame_;
    long long framesDecoded_ = 0;
    std::unique_ptr<MoviePlayer> player_;
    QPointer<MovieView> view_;
    std::function<void(QMouseEvent*)> pressHandler_;
    std::function<void(QPainter&, const QRect&)> overlay_;
    QImage poster_;
};

} // namespace moldra
