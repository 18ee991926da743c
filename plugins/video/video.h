// Video: a movie placed on a page. The graphic always draws a still of the
// movie's current frame (into the page, prints and exports); while the video
// is live its movie view covers the bounds as a child of the page canvas and
// plays there, painting itself: a playing movie renders nothing of the page.
// The view is taken away while the graphic is dragged or resized.
//
// Sizes snap to power-of-two multiples of the movie's natural size; a video
// cannot be turned or grouped, and only its upper-right knob resizes it.
// Archive (after Rectangle's): "@@iff" the still, the movie screen (path,
// resize mode, flags), the resize policy, the movie's width and height.
//
// The delayed steps (going live after being added, grabbing the still,
// showing the view again) belong to the page the video is on: they are
// cancelled when it leaves the page.
#pragma once

#include "graphics/rectangle.h"
#include "plugins/video/power_of_two.h"
#include "webexport/own_html_role.h"

#include <QPointer>
#include <QString>

#include <memory>

class QObject;
class QPainter;
class QWidget;

namespace moldra {

class GraphicView;
class MovieScreen;
class RotImage;
struct CellExport;

class Video : public Rectangle, public OwnHtmlRole {
    MOLDRA_OBJECT(Video)
public:
    Video();
    ~Video() override;

    // --- Class operations ------------------------------------------------------------

    // The tool-bar image ("Video") and the placeholder still ("Screen").
    static QImage toolImage();
    static std::shared_ptr<RotImage> fauxImage();
    // The inspector made by the application's inspector controller under
    // the name "Video" in bay 0; none without a controller.
    static Object* inspector();
    // The default for new videos, "NTVideoCellSizing": "Normal" 0,
    // "EvenMultiples" 1, "Continuous" 2, "MaintainAspectRatio" 3; a missing
    // or unknown name is 1. Setting writes the name (codes other than 0, 2
    // and 3 as "EvenMultiples") and posts NTResizePolicyChangeNotification.
    static int sizingPolicy();
    static void setSizingPolicy(int policy);
    // The defaults above and the movie page's address; the file-names type
    // among the types sent to services. Once, when the module loads.
    static void registerDefaults();
    // "Open Movie": a movie file chosen by the user, or the empty string.
    static QString openMovieFile();
    // The address the HTML embed names for the movie plug-in
    // ("VideoPluginPage"; a setting).
    static QString pluginPageAddress();

    // --- Graphic protocol ------------------------------------------------------------

    Graphic* init() override;
    bool createIn(const Event& event, GraphicView* view) override;
    // Asks for the movie file; none chosen, or one that does not load,
    // drops the new graphic.
    bool isValid() override;
    void wasAddedTo(GraphicView* view) override;
    void wasRemovedFrom(GraphicView* view) override;
    void readInByView(GraphicView* view) override;
    QString title() const override { return QStringLiteral("Video"); }
    Object* defaultInspector() const override { return inspector(); }
    Object* firstInspector() const override { return inspector(); }
    using Rectangle::draw;
    bool draw() override;
    int cornerMask() const override;
    bool hit(Point p) const override;
    bool canBeGrouped() const override { return false; }
    void setRotation(float angle) override;
    float naturalAspectRatio() const override;
    void constrainCornerToAspectRatio(int corner, float ratio) override;
    bool constrainByDefault() const override;
    void moveBy(const Point* delta) override;
    void graphicWillMove() override;
    void graphicDidMove() override;
    void resizeByIn(const Event& event, int corner, GraphicView* view) override;
    void afterConstrainInResize() override;
    void afterResize() override;
    // Plays or stops the movie ("handleDoubleClick:").
    void handleDoubleClick(Object* sender);
    bool canEmitTIFF() const override;
    QByteArray dataForTIFF() const;

    void encodeWithCoder(Archiver& coder) const override;
    void initWithCoder(Unarchiver& coder) override;

    // The HTML of the video for a page exported into `target.folder`: a link
    // round the still when the video has an HTML link, else the embed with
    // its fallback, the movie copied into "gifs/" (a failed copy is named in
    // `target.leftOut`). Names and addresses are escaped.
    QString htmlCodeInPath(const CellExport& target, const QString& stillHtml, const QString& href) const override;

    // --- Video operations -------------------------------------------------------------

    bool setMovieFile(const QString& path);
    QString movieFile() const;
    // Replaces the movie (the inspector's "Video File"); the empty string
    // changes nothing.
    void setMovieFileTo(const QString& path);
    MovieScreen* movieScreen() const { return screen_.get(); }
    std::shared_ptr<MovieScreen> sharedMovieScreen() const { return screen_; }
    QWidget* videoWell() const;
    Size movieSize() const { return movieSize_; }
    int resizePolicy() const { return resizePolicy_; }
    void setResizePolicy(int policy);
    bool isBezeled() const;
    bool isBordered() const;
    void setIsBezeled(bool bezeled);
    void setIsBordered(bool bordered);
    const RotImage* still() const { return image_.get(); }
    GraphicView* graphicView() const;

    void goLive();
    void goOffLine();
    bool isLive() const;
    void goLiveAndInspect();
    void stopOrStart();
    void getNewImageFromWell();

    float currentMovieRatio() const;
    float nearestPowerOfTwoRatio() const { return nearestPowerOfTwo(currentMovieRatio()); }
    bool canSizeToRatio(float ratio) const;
    bool canGetBigger() const { return canSizeToRatio(2 * currentMovieRatio()); }
    void biggerMovie();
    void smallerMovie();
    // The address of one float holding currentMovieRatio (the getter of the
    // inspector's size changes).
    float* getMovieRatio() const;
    void setMovieToRatio(const float* ratio);
    // Resizes to ratio x the movie size when that fits the page, else says
    // so ("Bigger Video") and changes nothing; answers whether it resized.
    bool sizeToMovieRatio(float ratio);

    // For tests and benchmarks: the delayed steps still waiting.
    bool hasPendingSteps() const;

private:
    void later(int milliseconds, void (Video::*step)());
    void cancelPendingSteps();
    void afterInit();
    void afterLoadMovie();
    void afterTheMove();
    void redisplayWell();
    void updateCoreVars();
    void moveIntoPage();
    void placeVideoWell();
    void sizeToMovieRatioCore(float ratio);
    void drawRectsIfNeeded(const Rect& oldRect, const Rect& newRect);
    void takeScreen(std::shared_ptr<MovieScreen> screen);
    // The still, shown by the movie view until the movie gives a frame.
    void showStillInWell();
    void paintKnobsOverWell(QPainter& painter);

    std::shared_ptr<MovieScreen> screen_;
    Size movieSize_;
    int resizePolicy_ = 1;
    std::shared_ptr<RotImage> image_;
    QPointer<GraphicView> gv_;
    bool isMoving_ = false;
    std::unique_ptr<QObject> steps_;
};

} // namespace moldra
