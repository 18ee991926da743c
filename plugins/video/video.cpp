/*
 * A page graphic that plays a movie: the page draws a still picture of it, and a widget owned by
 * the movie screen lies over that spot on the canvas. Loading a file gives the screen a movie,
 * whose natural size becomes the graphic's bounds, and the widget is then fitted to them. Moving,
 * resizing and scaling first suspend and hide the widget, then bring it back with goLive(). That
 * leaves drawing suspended until a delayed redisplayWell() resumes it, so the two belong together.
 * Delayed steps run on timers that are dropped when the video leaves its page or gets another
 * movie.
 */
#include "plugins/video/video.h"

#include "canvas/graphic_view.h"
#include "graphics/picture_postscript.h"
#include "graphics/rot_image.h"
#include "graphics/graphic_roles.h"
#include "inspectors/inspector.h"
#include "inspectors/inspector_controller.h"
#include "product/document_typhra.h"
#include "webexport/html_record.h"
#include "webexport/html_text.h"
#include "webexport/table_data.h"

#include "platform/accessors.h"
#include "platform/alert.h"
#include "platform/archiver.h"
#include "platform/file_panels.h"
#include "platform/files.h"
#include "platform/image_rep.h"
#include "platform/movie/movie_screen.h"
#include "platform/notification_center.h"
#include "platform/pasteboard.h"
#include "platform/ps_context.h"
#include "painter/ps_painter_context.h"
#include "platform/services.h"
#include "platform/string_table.h"
#include "platform/tiff_writer.h"
#include "platform/unarchiver.h"
#include "platform/user_defaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QUrl>

#include <cmath>

namespace moldra {

MOLDRA_DEFINE_CLASS_INFO(Video, Rectangle, 420,
    info.addAction("handleDoubleClick:", actionOf(&Video::handleDoubleClick));
    registerGetter<Video>(info, "resizePolicy", &Video::resizePolicy);
    registerSetter<Video>(info, "setResizePolicy:", &Video::setResizePolicy);
    registerGetter<Video>(info, "isBordered", &Video::isBordered);
    registerSetter<Video>(info, "setIsBordered:", &Video::setIsBordered);
    registerGetter<Video>(info, "isBezeled", &Video::isBezeled);
    registerSetter<Video>(info, "setIsBezeled:", &Video::setIsBezeled);
    registerGetter<Video>(info, "getMovieRatio", &Video::getMovieRatio);
    registerSetter<Video>(info, "setMovieToRatio:", &Video::setMovieToRatio);
    registerSetter<Video>(info, "biggerMovie:", &Video::biggerMovie);
    registerSetter<Video>(info, "smallerMovie:", &Video::smallerMovie);
    registerGetter<Video>(info, "movieFile", &Video::movieFile);
    registerSetter<Video>(info, "setMovieFileTo:", &Video::setMovieFileTo);)

namespace {

const QString kSizingKey = QStringLiteral("NTVideoCellSizing");
const QString kPluginPageKey = QStringLiteral("VideoPluginPage");
const QString kPluginPage = QStringLiteral("https://video.example.org/sw/");
// The position of a name is the number of its policy: sizingPolicy() finds the stored name's index
// and setSizingPolicy() writes the name at an index. Reordering the list would give settings
// already stored another meaning.
const QStringList kPolicyNames { QStringLiteral("Normal"), QStringLiteral("EvenMultiples"),
    QStringLiteral("Continuous"), QStringLiteral("MaintainAspectRatio") };

// The folder the last movie was chosen in.
QString& lastMovieFolder()
{
    // Returned by reference, so openMovieFile() assigns straight into it. It starts at the home
    // folder and lasts as long as the process; it is not written to the defaults.
    static QString folder = QDir::homePath();
    return folder;
}

} // namespace

// steps_ is the parent of the timers that later() makes, so deleting it drops the steps still
// waiting.
Video::Video() : steps_(std::make_unique<QObject>()) { }

Video::~Video()
{
    // The timers go first, since their lambdas hold a bare pointer to this video.
    steps_.reset();
    if (screen_)
        screen_->releaseView();
}

// ----- Class operations ----------------------------------------------------------------

QImage Video::toolImage()
{
    // A strip of film.
    QImage image(24, 24, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so the parts left unpainted must be cleared.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(QRect(3, 5, 18, 14), Qt::black);
    painter.fillRect(QRect(7, 8, 10, 8), QColor(120, 170, 230));
    for (int x = 4; x < 21; x += 4) {
        painter.fillRect(QRect(x, 6, 2, 1), Qt::white);
        painter.fillRect(QRect(x, 17, 2, 1), Qt::white);
    }
    return image;
}

std::shared_ptr<RotImage> Video::fauxImage()
{
    // A grey screen with a play mark, shown until a frame is grabbed.
    QImage image(160, 120, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(60, 60, 60));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(200, 200, 200));
    painter.setPen(Qt::NoPen);
    const QPointF mark[] = { { 65, 40 }, { 65, 80 }, { 100, 60 } };
    painter.drawPolygon(mark, 3);
    // Drawing is finished before the pixels are handed on.
    painter.end();
    return RotImage::initWithPixels(image);
}

Object* Video::inspector()
{
    InspectorControllerRole* controller = inspectorController();
    return controller ? controller->inspectorNamed(QStringLiteral("Video"), 0) : nullptr;
}

void Video::registerDefaults()
{
    UserDefaults::standard().registerDefaults({ { kSizingKey, kPolicyNames[1] },
        { kPluginPageKey, kPluginPage } });
    // A video can send its movie's file name to services.
    services::registerServicesMenuSendTypesReturnTypes({ QString::fromLatin1(kFilenamesPboardType) }, {});
}

int Video::sizingPolicy()
{
    // A stored name that is not in the list gives index -1, which is read as policy 1.
    const auto index = kPolicyNames.indexOf(UserDefaults::standard().stringForKey(kSizingKey));
    return index < 0 ? 1 : int(index);
}

void Video::setSizingPolicy(int policy)
{
    // Keeps the index inside kPolicyNames: 2 stores "Continuous", while 7 or -1 stores
    // "EvenMultiples".
    const int code = (policy == 0 || policy == 2 || policy == 3) ? policy : 1;
    UserDefaults::standard().setObject(kSizingKey, kPolicyNames[code]);
    // Posted after the value is stored, so an observer that asks sizingPolicy() gets the new one.
    NotificationCenter::defaultCenter().post(QStringLiteral("NTResizePolicyChangeNotification"), nullptr);
}

QString Video::openMovieFile()
{
    OpenPanel& panel = OpenPanel::shared();
    panel.setTitle(QStringLiteral("Open Movie"));
    panel.setCanChooseDirectories(false);
    panel.setCanChooseFiles(true);
    panel.setAllowsMultipleSelection(false);
    if (panel.runModalForDirectoryFileTypes(lastMovieFolder(), QString(), MovieScreen::readableMovieFileTypes())
        != PanelOKButton)
        return QString();
    const QString path = panel.filename();
    // A cancelled panel has returned by now and leaves the remembered folder as it was.
    lastMovieFolder() = QFileInfo(path).absolutePath();
    return path;
}

QString Video::pluginPageAddress()
{
    const QString address = UserDefaults::standard().stringForKey(kPluginPageKey);
    return address.isEmpty() ? kPluginPage : address;
}

// ----- Graphic protocol ----------------------------------------------------------------

Graphic* Video::init()
{
    Rectangle::init();
    resizePolicy_ = 1;
    image_ = fauxImage();
    return this;
}

bool Video::createIn(const Event& event, GraphicView* view)
{
    // Set before the base class creates the graphic, because moveIntoPage() and canSizeToRatio()
    // need the page once a movie loads.
    gv_ = view;
    return Rectangle::createIn(event, view);
}

// More than a test: it runs the file panel, makes a new screen and resizes the video to the chosen
// movie. It is false when the panel is cancelled, which leaves screen_ alone, and when the movie
// does not load.
bool Video::isValid()
{
    const QString path = openMovieFile();
    if (path.isEmpty())
        return false;
    // Assigned directly because setMovieFile() passes screen_ through takeScreen(), which installs
    // the handlers and the poster.
    screen_ = std::make_shared<MovieScreen>();
    screen_->setResizeMode(resizePolicy_);
    return setMovieFile(path);
}

// Installs a screen and ties its handlers to this video. It may be given the present screen_
// again, as setMovieFile() does: the by-value parameter keeps that screen alive while its view is
// released. Null is accepted too and leaves the video without a screen.
void Video::takeScreen(std::shared_ptr<MovieScreen> screen)
{
    if (screen_)
        screen_->releaseView();
    screen_ = std::move(screen);
    if (screen_)
        screen_->setMousePressHandler([this](QMouseEvent* event) {
            // A press on the playing movie is a press on the page: it
            // selects and drags the video.
            // The movie view lies on the canvas: its points map up to it.
            GraphicView* canvas = gv_;
            // Looked up at the press, not when the handler is installed, as the view can be
            // released and the video moved between pages. mapTo() requires the canvas to be an
            // ancestor of the view, hence the test below.
            QWidget* view = screen_ ? screen_->view() : nullptr;
            if (!canvas || !view || !canvas->isAncestorOf(view))
                return;
            // The local position is shifted by the view's corner and the global one stays: a press
            // at (10, 5) in a view at (100, 50) reaches the canvas as (110, 55).
            QMouseEvent onPage(event->type(), view->mapTo(canvas, event->position()), event->globalPosition(),
                event->button(), event->buttons(), event->modifiers());
            // sendEvent() delivers before it returns, so an event on the stack will do.
            QCoreApplication::sendEvent(canvas, &onPage);
        });
    if (screen_)
        screen_->setOverlayPainter([this](QPainter& painter, const QRect&) { paintKnobsOverWell(painter); });
    showStillInWell();
}

void Video::showStillInWell()
{
    const BitmapImageRep* bitmap = image_ ? image_->bitmap() : nullptr;
    if (screen_)
        screen_->setPoster(bitmap ? bitmap->pixels() : QImage());
}

void Video::paintKnobsOverWell(QPainter& painter)
{
    // The page paints the knobs of the selection over its picture, under
    // the movie view: the view paints the video's own over the movie, in
    // the page's coordinates moved to the view's corner.
    GraphicView* canvas = gv_;
    QWidget* view = videoWell();
    if (!canvas || !view || !canvas->isAncestorOf(view) || !isSelected() || !isActive() || !isVisible())
        return;
    // The page's zero point as seen from the view's corner. With that point at (20, 20) on the
    // canvas and the view at (120, 70), it is (-100, -50).
    const QPointF origin = canvas->widgetPointFromPage(Point(0, 0)) - QPointF(view->mapTo(canvas, QPoint(0, 0)));
    // The difference of two mapped points leaves the scale alone, with the sign of each axis. At a
    // scale of 2 and the origin above, page point (50, 25) falls at (0, 0), the view's corner.
    const QPointF unit = canvas->widgetPointFromPage(Point(1, 1)) - canvas->widgetPointFromPage(Point(0, 0));
    PSPainterContext context(painter, QTransform(unit.x(), 0, 0, unit.y(), origin.x(), origin.y()));
    PSContextScope scope(context);
    drawHandlesOnly();
}

void Video::wasAddedTo(GraphicView* view)
{
    Rectangle::wasAddedTo(view);
    gv_ = view;
    later(100, &Video::afterInit);
}

void Video::wasRemovedFrom(GraphicView* view)
{
    Rectangle::wasRemovedFrom(view);
    // Nothing scheduled for the page reaches a video that left it.
    cancelPendingSteps();
    // Comes after the pending steps are cancelled, so that no waiting goLive() or redisplayWell()
    // can start the drawing again.
    goOffLine();
    if (auto* controller = dynamic_cast<InspectorController*>(inspectorController()))
        controller->empty();
    if (screen_)
        screen_->releaseView();
}

void Video::readInByView(GraphicView* view)
{
    Rectangle::readInByView(view);
    gv_ = view;
}

// False means the video is too small to draw, under one unit wide or high. A missing still or
// context draws nothing but returns true.
bool Video::draw()
{
    const float w = bounds_.size.width, h = bounds_.size.height;
    if (w < 1 || h < 1)
        return false;
    const BitmapImageRep* bitmap = image_ ? image_->bitmap() : nullptr;
    PSContext* context = PSContext::current();
    if (!bitmap || !context)
        return true;
    QByteArray text = "gsave\n";
    // Maps the unit square onto the bounds. The translation must come before the scaling, or the
    // origin would be multiplied by the size; gsave and grestore keep both from later drawing.
    text += PSSequence().real(bounds_.origin.x).real(bounds_.origin.y).op("translate").real(w).real(h).op("scale").text();
    text += psImage(bitmap->pixels(), false);
    text += "grestore\n";
    context->writeRaw(text);
    return true;
}

int Video::cornerMask() const
{
    return 1 << KnobUpperRight;
}

bool Video::hit(Point p) const
{
    if (!gFlags_.active || gFlags_.locked || g2Flags_.hidden)
        return false;
    // Eight units more on each side, so the size grows by 16: bounds from 100 to 260 take hits
    // from 92 to 268.
    const Rect grown(bounds_.origin.x - 8, bounds_.origin.y - 8, bounds_.size.width + 16, bounds_.size.height + 16);
    return pointInRect(p, grown);
}

// A video stays upright, because placeVideoWell() can give its widget nothing but an upright
// rectangle.
void Video::setRotation(float)
{
    rotation_ = 0;
    g2Flags_.rotationSet = 0;
}

float Video::naturalAspectRatio() const
{
    // Before a movie is known the height is 0; the ratio is then 1 instead of a division by zero.
    return movieSize_.height == 0 ? 1 : movieSize_.width / movieSize_.height;
}

void Video::constrainCornerToAspectRatio(int corner, float)
{
    // The ratio passed in is ignored in favour of the movie's own.
    Rectangle::constrainCornerToAspectRatio(corner, naturalAspectRatio());
}

bool Video::constrainByDefault() const
{
    // Asks the shared default, not this video's resizePolicy_.
    return sizingPolicy() != MovieScreen::Continuous;
}

void Video::moveBy(const Point* delta)
{
    Rectangle::moveBy(delta);
    placeVideoWell();
    // During a drag the view is hidden and afterTheMove() brings it back, so a redisplay is
    // scheduled for other moves alone.
    if (!isMoving_)
        later(100, &Video::redisplayWell);
}

void Video::graphicWillMove()
{
    Rectangle::graphicWillMove();
    if (QWidget* view = videoWell())
        view->hide();
    // While this is set goLive() returns before it shows the view and redisplayWell() does not
    // resume drawing, so a step that falls due during the drag leaves the movie hidden.
    isMoving_ = true;
    goOffLine();
}

void Video::graphicDidMove()
{
    Rectangle::graphicDidMove();
    afterTheMove();
}

void Video::afterTheMove()
{
    // Must be cleared first, or goLive() would stop before showing the view.
    isMoving_ = false;
    goLive();
}

void Video::resizeByIn(const Event& event, int corner, GraphicView* view)
{
    // Taken before the resize, so the area the video leaves is drawn again too.
    const Rect before = extendedBounds();
    goOffLine();
    if (QWidget* well = videoWell())
        well->hide();
    Rectangle::resizeByIn(event, corner, view);
    drawRectsIfNeeded(before, extendedBounds());
}

void Video::afterConstrainInResize()
{
    if (movieSize_.width == 0)
        return;
    // Snaps the dragged width to a power-of-two multiple: a movie 160 wide dragged to 300 has
    // ratio 1.875, which becomes 2, so it ends 320 wide. If that does not fit the page, the
    // dragged size stands.
    const float ratio = nearestPowerOfTwo(currentMovieRatio());
    if (canSizeToRatio(ratio))
        sizeToMovieRatioCore(ratio);
}

void Video::afterResize()
{
    // Resizes before afterInit() or initWithCoder() has set the flag do not bring the movie up.
    if (!gFlags_.initialized)
        return;
    placeVideoWell();
    goLive();
    later(200, &Video::redisplayWell);
}

void Video::handleDoubleClick(Object*)
{
    stopOrStart();
}

bool Video::canEmitTIFF() const
{
    // True at natural size alone: a 160 by 120 movie shown at 320 by 240 fails the test.
    return image_ && bounds_.size.width == movieSize_.width && bounds_.size.height == movieSize_.height;
}

QByteArray Video::dataForTIFF() const
{
    const BitmapImageRep* bitmap = image_ ? image_->bitmap() : nullptr;
    return bitmap ? tiffRepresentation(bitmap->pixels(), TIFFSettings {}) : QByteArray();
}

void Video::encodeWithCoder(Archiver& coder) const
{
    Rectangle::encodeWithCoder(coder);
    const std::shared_ptr<const Object> still = image_;
    const std::shared_ptr<const Object> screen = screen_;
    // Two objects, an int and two floats. initWithCoder() reads them with the same type string in
    // the same order, so both must change together.
    coder.encodeValuesOfObjCTypes("@@iff", still, screen, resizePolicy_, movieSize_.width, movieSize_.height);
}

void Video::initWithCoder(Unarchiver& coder)
{
    Rectangle::initWithCoder(coder);
    ObjectPtr still, screen;
    int policy = 1;
    float width = 0, height = 0;
    coder.decodeValuesOfObjCTypes("@@iff", still, screen, policy, width, height);
    image_ = std::dynamic_pointer_cast<RotImage>(still);
    // A still that is absent or of another class is replaced by the placeholder.
    if (!image_)
        image_ = fauxImage();
    // Follows the still, because takeScreen() hands image_ to the screen as its poster.
    takeScreen(std::dynamic_pointer_cast<MovieScreen>(screen));
    resizePolicy_ = (policy >= 0 && policy <= 3) ? policy : 1;
    // A size that is negative, infinite or not a number becomes 0, which goLive() takes as a
    // reason not to load the movie.
    movieSize_ = Size(std::isfinite(width) && width > 0 ? width : 0, std::isfinite(height) && height > 0 ? height : 0);
    // The movie loads when the video goes live; one that cannot keeps the
    // still and its path.
    gFlags_.initialized = 1;
    later(100, &Video::goLive);
}

QString Video::htmlCodeInPath(const CellExport& target, const QString& stillHtml, const QString& href) const
{
    // A link on the video wins over the movie: the page gets the linked still and no file is
    // copied.
    if (!href.isEmpty())
        return QStringLiteral("<A HREF=\"%1\">%2</A>\n").arg(htmlEscaped(href), stillHtml);
    const QString movie = movieFile();
    const QString name = QFileInfo(movie).fileName();
    auto leftOut = [&](const QString& why) {
        if (target.leftOut)
            target.leftOut->append(QStringLiteral("%1: %2").arg(name.isEmpty() ? QStringLiteral("movie") : name, why));
        // Without its movie the video is its still: no address of a file
        // that is not there.
        return stillHtml;
    };
    if (name.isEmpty())
        return leftOut(QStringLiteral("The video names no movie file."));
    // A path a document names may lead anywhere: only a regular file that
    // the movie library reads as a movie is copied next to the pages.
    QString why;
    if (!MovieScreen::isAcceptableMovieFile(movie, &why))
        return leftOut(why);
    // A separate screen tries the file, so the one on the page is not disturbed.
    MovieScreen probe;
    if (!probe.setMovieFile(movie, &why))
        return leftOut(QStringLiteral("It is not a movie (%1).").arg(why));
    const std::optional<QString> copy = safeChildPath(QDir(target.folder).filePath(QStringLiteral("gifs")), name);
    if (!copy)
        return leftOut(QStringLiteral("The name cannot be written in the folder."));
    // Noted before the copy, so a file left by a copy that fails is on the list as well.
    noteMadeFile(target.made, *copy);
    // QFile::copy() refuses to overwrite, so a copy from an earlier export has to go first.
    QFile::remove(*copy);
    QFile original(movie);
    if (!original.copy(*copy))
        return leftOut(original.errorString());
    if (target.copied)
        target.copied->append(QStringLiteral("%1: %2").arg(QStringLiteral("gifs/") + name, movie));
    // The name is encoded for the address: "my film.mov" becomes "gifs/my%20film.mov".
    const QString source = QStringLiteral("gifs/")
        + QString::fromLatin1(QUrl::toPercentEncoding(name, QByteArrayLiteral("-._~")));
    // The four values go in through one arg() call, which does not search inserted text for
    // markers. With chained calls the "%20" of an encoded name could be taken for one. The width
    // and height are the movie's natural size, not its size on the page.
    const QString embed = QStringLiteral("<EMBED SRC=\"%1\" AUTOSTART=TRUE LOOP=TRUE WIDTH=%2 HEIGHT=%3 UNITS=PIXELS "
                                         "ALIGN=\"CENTER\" pluginspage=\"%4\">\n")
                              .arg(htmlEscaped(source), QString::number(int(movieSize_.width)),
                                  QString::number(int(movieSize_.height)), htmlEscaped(pluginPageAddress()));
    const QString fallback
        = QStringLiteral("<NOEMBED><A HREF=\"%1\">%2</A></NOEMBED>\n").arg(htmlEscaped(source), stillHtml);
    return embed + fallback;
}

// ----- Video operations -----------------------------------------------------------------

bool Video::setMovieFile(const QString& path)
{
    // Either way the screen passes through takeScreen(), so its handlers and poster are in place
    // before the load.
    if (!screen_)
        takeScreen(std::make_shared<MovieScreen>());
    else
        takeScreen(screen_);
    if (!screen_->setMovieFile(path))
        return false;
    // Reached after a successful load: a failed one keeps the former size and bounds. The new
    // natural size replaces any scaling the video had.
    movieSize_ = screen_->cellSize();
    updateCoreVars();
    return true;
}

QString Video::movieFile() const
{
    return screen_ ? screen_->movieFile() : QString();
}

void Video::setMovieFileTo(const QString& path)
{
    if (path.isEmpty())
        return;
    GraphicView* canvas = gv_;
    if (screen_)
        screen_->releaseView();
    // A frame grab still waiting for the old movie would otherwise run on the new one.
    cancelPendingSteps();
    auto screen = std::make_shared<MovieScreen>();
    screen->setResizeMode(resizePolicy_);
    // The frame settings are carried over while the old screen is still held.
    if (screen_) {
        screen->setBezeled(screen_->isBezeled());
        screen->setBordered(screen_->isBordered());
    }
    takeScreen(screen);
    gv_ = canvas;
    // Loading may change the bounds, so the old area is kept for the redraw.
    const Rect before = extendedBounds();
    setMovieFile(path);
    if (canvas)
        canvas->cacheAndFlush(unionRect(before, extendedBounds()));
    goLiveAndInspect();
    // afterLoadMovie() then waits another 500 ms, so the new still is grabbed about 700 ms from
    // here.
    later(200, &Video::afterLoadMovie);
}

// Null when there is no screen or it has no view at the moment; callers must test for that.
QWidget* Video::videoWell() const
{
    return screen_ && screen_->hasView() ? screen_->view() : nullptr;
}

void Video::setResizePolicy(int policy)
{
    resizePolicy_ = (policy >= 0 && policy <= 3) ? policy : 1;
    if (screen_)
        screen_->setResizeMode(resizePolicy_);
}

bool Video::isBezeled() const
{
    return screen_ && screen_->isBezeled();
}

bool Video::isBordered() const
{
    return screen_ && screen_->isBordered();
}

void Video::setIsBezeled(bool bezeled)
{
    // An unchanged value is skipped because updateCoreVars() sets the bounds back to movieSize_: a
    // 160 wide movie enlarged to 320 would return to 160.
    if (screen_ && screen_->isBezeled() != bezeled) {
        screen_->setBezeled(bezeled);
        updateCoreVars();
    }
}

void Video::setIsBordered(bool bordered)
{
    if (screen_ && screen_->isBordered() != bordered) {
        screen_->setBordered(bordered);
        updateCoreVars();
    }
}

GraphicView* Video::graphicView() const
{
    return gv_;
}

void Video::goLive()
{
    // This reference keeps the screen alive while a load waits in the event loop, even if screen_
    // is replaced meanwhile.
    const std::shared_ptr<MovieScreen> screen = screen_;
    if (!screen)
        return;
    if (!screen->hasMovie() && !screen->movieFile().isEmpty() && movieSize_.width > 0) {
        // A video read from a document: its movie loads now; one that
        // cannot keeps its still and its path. The load waits in the event
        // loop: a screen replaced meanwhile is left alone.
        if (!screen->setMovieFile(screen->movieFile()) || screen != screen_)
            return;
    }
    if (!screen_->hasMovie())
        return;
    // Drawing stays suspended while the view is put in place; redisplayWell(), scheduled below,
    // resumes it.
    screen_->suspendDrawing();
    GraphicView* canvas = gv_;
    if (!canvas || isMoving_)
        return;
    QWidget* view = screen_->view();
    // Qt hides a widget when its parent changes, so show() has to come afterwards. The geometry is
    // set in between, so that the view does not appear at an old place.
    if (view->parentWidget() != canvas)
        view->setParent(canvas);
    placeVideoWell();
    view->show();
    later(200, &Video::redisplayWell);
}

void Video::goOffLine()
{
    if (screen_)
        screen_->suspendDrawing();
}

bool Video::isLive() const
{
    // Tells whether drawing is on; the movie may be live and yet not playing.
    return screen_ && screen_->hasMovie() && !screen_->isSuspended();
}

void Video::goLiveAndInspect()
{
    goLive();
    if (auto* controller = dynamic_cast<InspectorController*>(inspectorController()))
        if (auto* shown = dynamic_cast<Inspector*>(inspector()))
            controller->loadInspector(shown);
}

void Video::stopOrStart()
{
    if (!screen_ || !screen_->hasMovie())
        return;
    if (!screen_->isPlaying() && !isLive()) {
        goLive();
        // goLive() has just suspended drawing and would resume it 200 ms later; playing needs it
        // now.
        screen_->resumeDrawing();
    }
    screen_->togglePlay();
}

void Video::getNewImageFromWell()
{
    const QImage frame = screen_ ? screen_->imageForCurrentFrame() : QImage();
    // Without a frame the placeholder takes the place of the present still.
    image_ = frame.isNull() ? fauxImage() : RotImage::initWithPixels(frame);
    showStillInWell();
    if (GraphicView* canvas = gv_)
        canvas->cacheAndFlush(extendedBounds());
}

float Video::currentMovieRatio() const
{
    // Judged by width alone, and 1 while no movie size is known.
    return movieSize_.width == 0 ? 1 : bounds_.size.width / movieSize_.width;
}

bool Video::canSizeToRatio(float ratio) const
{
    GraphicView* canvas = gv_;
    if (!canvas)
        return false;
    const Rect page = canvas->bounds();
    // Compares sizes, not positions, since moveIntoPage() shifts the video afterwards. A movie 320
    // wide on a page 612 wide fits at ratio 1 but not at 2, which needs 640.
    return ratio * movieSize_.width <= page.size.width && ratio * movieSize_.height <= page.size.height;
}

void Video::biggerMovie()
{
    sizeToMovieRatio(2 * nearestPowerOfTwoRatio());
}

void Video::smallerMovie()
{
    sizeToMovieRatio(nearestPowerOfTwoRatio() / 2);
}

float* Video::getMovieRatio() const
{
    // One value shared by all videos and overwritten by the next call, so a caller should copy it
    // at once.
    static float ratio = 1;
    ratio = currentMovieRatio();
    return &ratio;
}

void Video::setMovieToRatio(const float* ratio)
{
    if (ratio)
        sizeToMovieRatio(*ratio);
}

bool Video::sizeToMovieRatio(float ratio)
{
    // Written as a negation so that a ratio that is not a number is refused along with zero and
    // negative ones.
    if (!(ratio > 0) || !std::isfinite(ratio))
        return false;
    if (!canSizeToRatio(ratio)) {
        runAlert(QStringLiteral("Bigger Video"),
            QStringLiteral("Video too large for document - try making the document larger with Page Layout first!"),
            localizedString(QStringLiteral("kestrinLib"), QStringLiteral("OK"), QStringLiteral("OK")));
        return false;
    }
    // From here to goLive() the view is hidden, so the movie is not seen at the old size while the
    // page is redrawn.
    goOffLine();
    if (QWidget* view = videoWell())
        view->hide();
    sizeToMovieRatioCore(ratio);
    goLive();
    later(200, &Video::redisplayWell);
    return true;
}

bool Video::hasPendingSteps() const
{
    // A timer leaves steps_ as it fires, so a step that is running no longer counts as pending.
    return steps_ && !steps_->findChildren<QTimer*>().isEmpty();
}

// Runs a step once after the delay, unless cancelPendingSteps() or the destructor comes first.
// Calls are not merged: scheduling a step twice runs it twice.
void Video::later(int milliseconds, void (Video::*step)())
{
    auto* timer = new QTimer(steps_.get());
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, timer, [this, timer, step] {
        timer->deleteLater();
        // Detached before the step runs, because the step may cancel the pending steps. That
        // deletes the children of steps_, and this timer is still in the middle of its signal.
        // deleteLater() frees it back in the event loop.
        timer->setParent(nullptr);
        // A step may wait in the event loop (a movie loading, a frame
        // grabbed), where the page may let go of the video: it lives until
        // the step is over.
        const std::shared_ptr<Object> keep = weak_from_this().lock();
        (this->*step)();
    });
    timer->start(milliseconds);
}

void Video::cancelPendingSteps()
{
    // Deleting the old parent deletes its timers, and the fresh one is ready for later(). A step
    // already running goes on.
    steps_ = std::make_unique<QObject>();
}

void Video::afterInit()
{
    gFlags_.initialized = 1;
    goLiveAndInspect();
    if (GraphicView* canvas = gv_)
        if (DocumentTyphra* document = documentTYInWindow(canvas->window()))
            document->setCurrentGraphic(nullptr);
    // Later than the 200 ms after which goLive() has drawing resumed, so the movie has had time to
    // show a frame.
    later(500, &Video::getNewImageFromWell);
}

void Video::afterLoadMovie()
{
    redisplayWell();
    later(500, &Video::getNewImageFromWell);
}

void Video::redisplayWell()
{
    // Does nothing for drawing that is already on, and leaves it off during a drag.
    if (!isLive() && screen_ && screen_->hasMovie() && !isMoving_)
        screen_->resumeDrawing();
    if (QWidget* view = videoWell())
        view->update();
}

void Video::updateCoreVars()
{
    // The size comes first, since moveIntoPage() needs it to find the far edges; the widget
    // follows once the bounds are final.
    bounds_.size = movieSize_;
    moveIntoPage();
    placeVideoWell();
}

void Video::moveIntoPage()
{
    Rect& b = bounds_;
    if (b.origin.x < 0)
        b.origin.x = 0;
    if (b.origin.y < 0)
        b.origin.y = 0;
    if (GraphicView* canvas = gv_) {
        const Rect page = canvas->bounds();
        // Pulls the video back from the far edge: at 500, 160 wide, on a page 612 wide, it moves
        // to 452. This comes after the tests for 0, so a video wider than the page ends with a
        // negative origin: 700 on 600 gives -100.
        if (b.origin.x + b.size.width > page.size.width)
            b.origin.x = page.size.width - b.size.width;
        if (b.origin.y + b.size.height > page.size.height)
            b.origin.y = page.size.height - b.size.height;
    }
    // The bounds were written directly, so what is derived from them is recomputed, with or
    // without a page.
    recalcOuterBounds();
}

void Video::placeVideoWell()
{
    GraphicView* canvas = gv_;
    QWidget* view = videoWell();
    if (!canvas || !view)
        return;
    // Rounds outwards to whole pixels, so edges at 10.4 and 50.2 become 10 and 51 and the widget
    // covers the whole still.
    const QRect frame = canvas->widgetRectFromPage(bounds_).toAlignedRect();
    if (view->geometry() != frame)
        view->setGeometry(frame);
}

void Video::sizeToMovieRatioCore(float ratio)
{
    // Must be read before the size changes, so that a shrinking video's old area is redrawn.
    const Rect before = extendedBounds();
    bounds_.size = Size(ratio * movieSize_.width, ratio * movieSize_.height);
    moveIntoPage();
    placeVideoWell();
    drawRectsIfNeeded(before, extendedBounds());
}

void Video::drawRectsIfNeeded(const Rect& oldRect, const Rect& newRect)
{
    GraphicView* canvas = gv_;
    if (!canvas)
        return;
    // The page is drawn again where the video was and where it is: a video
    // that shrank leaves its old place to the graphics behind it.
    canvas->cacheAndFlush(unionRect(oldRect, newRect));
}

} // namespace moldra
