// The Video tool module as the program loads it from its Tools folder: videos
// made with the tool bar on movies ffmpeg makes for the test, the video
// inspector's controls, documents saved and read again, and the HTML export.
#include "inspectors/inspector_panel_fixture.h"

#include "canvas/graphic_view_kestrin.h"
#include "canvas/graphic_view_pasteboard.h"
#include "inspectors/tool_manager.h"
#include "platform/accessors.h"
#include "platform/image_rep.h"
#include "plugins/video/power_of_two.h"
#include "platform/matrix.h"
#include "platform/text_field.h"
#include "platform/user_defaults.h"
#include "product/tool_bar.h"
#include "platform/desktop_opener.h"
#include "platform/files.h"
#include "support/mouse_events.h"
#include "support/ps_interpreter.h"
#include "webexport/html_exporter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <dlfcn.h>
#include <sys/stat.h>

namespace moldra::test {
namespace {

// Movies made once for the whole program: 1 s of ffmpeg's test pattern.
class Movies {
public:
    static Movies& shared()
    {
        static Movies movies;
        return movies;
    }
    // ffmpeg's test pattern, or `source` ("color=c=blue") when given.
    QString make(const QString& name, int width, int height, const QString& source = QStringLiteral("testsrc"))
    {
        const QString path = folder.filePath(name);
        if (QFileInfo::exists(path))
            return path;
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"),
            { "-v", "error", "-y", "-f", "lavfi", "-i",
                QStringLiteral("%1%2duration=1:size=%3x%4:rate=10")
                    .arg(source, source.contains(QLatin1Char('=')) ? QStringLiteral(":") : QStringLiteral("="))
                    .arg(width)
                    .arg(height),
                "-c:v",
                "mpeg4", "-pix_fmt", "yuv420p", path });
        EXPECT_TRUE(ffmpeg.waitForFinished(30000));
        EXPECT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAllStandardError().toStdString();
        return path;
    }

private:
    QTemporaryDir folder;
};

// Whether the media library is loaded in this process (loading nothing).
bool mediaLibraryLoaded()
{
    return dlopen("libQt6Multimedia.so.6", RTLD_LAZY | RTLD_NOLOAD) != nullptr;
}

template <class T>
T value(const Graphic& graphic, const char* getter)
{
    const std::optional<AttributeValue> read = getAttribute(graphic, getter);
    EXPECT_TRUE(read) << getter;
    const T* held = read ? read->getIf<T>() : nullptr;
    return held ? *held : T {};
}

class VideoTest : public InspectorPanelTest {
protected:
    void SetUp() override
    {
        InspectorPanelTest::SetUp();
        UserDefaults::standard().removeObjectForKey(QStringLiteral("NTVideoCellSizing"));
        movie = Movies::shared().make(QStringLiteral("clip.mp4"), 320, 240);
    }

    // A real click on the tool bar's Video cell.
    void clickVideoTool()
    {
        Matrix* matrix = document->tools()->tools();
        for (int column = 0; column < matrix->numberOfColumns(); ++column)
            if (matrix->cellAtRowColumn(0, column)->imageName() == u"Video") {
                QTest::mouseClick(matrix, Qt::LeftButton, Qt::NoModifier,
                    matrix->cellFrameAtRowColumn(0, column).center());
                return;
            }
        FAIL() << "no Video cell on the tool bar";
    }

    // A video made with the tool: a drag from (100, 500) to (200, 400),
    // the movie chosen in the open panel, the delayed steps waited for.
    GraphicPtr makeVideo(const QString& path)
    {
        moviesChosen = true;
        clickVideoTool();
        answerSavePanel(path);
        const std::size_t before = page()->glist().size();
        drag(*document, Point(100, 500), Point(200, 400));
        QTest::qWait(900);
        EXPECT_EQ(page()->glist().size(), before + 1);
        return page()->glist().size() > before ? page()->glist().front() : nullptr;
    }

    QWidget* movieView() const { return page()->findChild<QWidget*>(QStringLiteral("MovieView")); }

    QColor pagePixel(Point p) const
    {
        const QPointF at = page()->widgetPointFromPage(p);
        return page()->cacheImage().pixelColor(int(at.x()), int(at.y()));
    }

    // Saves the document as <name>.moldra and opens it again.
    std::shared_ptr<DocumentTyphra> savedAndReopened(DocumentTyphra& saved, const QString& name)
    {
        saved.setName(path(name + QStringLiteral(".moldra")));
        EXPECT_TRUE(saved.saveDocument());
        std::shared_ptr<DocumentTyphra> reopened = open(path(name + QStringLiteral(".moldra")));
        EXPECT_TRUE(reopened);
        if (reopened)
            reopened->window()->makeKeyAndOrderFront();
        QTest::qWait(300);
        return reopened;
    }

    QString movie;
    // Whether a test of this process chose a movie already.
    static inline bool moviesChosen = false;
};

TEST(VideoRatios, NearestPowerOfTwo)
{
    const std::pair<float, float> cases[] = { { 0.1f, 0.125f }, { 0.125f, 0.125f }, { 0.375f, 0.25f }, { 0.4f, 0.5f },
        { 1.5f, 1 }, { 1.6f, 2 }, { 6, 4 }, { 12, 8 }, { 13, 16 }, { 1000, 16 } };
    for (const auto& [ratio, expected] : cases)
        EXPECT_EQ(nearestPowerOfTwo(ratio), expected) << ratio;
}

TEST_F(VideoTest, MadeWithTheToolPlaysOnThePageAndSnapsToAPowerOfTwoByItsKnob)
{
    // The tool module is loaded with the program, the media library only
    // with the first movie.
    ASSERT_FALSE(ToolManager::sharedInstance()->classList().empty());
    if (!moviesChosen)
        EXPECT_FALSE(mediaLibraryLoaded()) << "loaded before any movie";
    const GraphicPtr video = makeVideo(movie);
    ASSERT_TRUE(video);
    EXPECT_TRUE(mediaLibraryLoaded());
    EXPECT_EQ(video->className(), "Video");
    // The movie's natural size, where the drag began.
    EXPECT_EQ(video->bounds(), Rect(100, 400, 320, 240));
    EXPECT_EQ(value<QString>(*video, "movieFile"), movie);
    EXPECT_EQ(document->currentGraphic(), nullptr) << "back to the selection tool";
    ASSERT_TRUE(shown());
    EXPECT_EQ(shown()->inspectorName(), QStringLiteral("Video Inspector"));
    EXPECT_EQ(control<TextField>("fileNameField")->text(), movie);

    // The movie view covers the bounds; the page under it shows the still
    // of the first frame (the test pattern, not the grey placeholder).
    QWidget* view = movieView();
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->geometry(), page()->widgetRectFromPage(video->bounds()).toAlignedRect());
    const QColor still = pagePixel(Point(140, 600));
    EXPECT_FALSE(std::abs(still.red() - 60) < 8 && std::abs(still.green() - 60) < 8) << "still grabbed";

    // A double click plays it: frames reach the view, the page's picture is
    // not drawn again.
    const qint64 pageBefore = page()->cacheImage().cacheKey();
    post(*document, { { { Point(260, 520) } } }, true);
    QTest::qWait(600);
    EXPECT_EQ(page()->cacheImage().cacheKey(), pageBefore);
    const QImage shot = view->grab().toImage();
    EXPECT_FALSE(shot.pixelColor(shot.width() / 2, shot.height() / 2) == QColor(Qt::black));

    // Its only knob is the upper-right one; dragged in to 170 points wide it
    // snaps to half the movie.
    drag(*document, Point(420, 640), Point(270, 530));
    QTest::qWait(400);
    EXPECT_EQ(video->bounds(), Rect(100, 400, 160, 120));
    EXPECT_EQ(view->geometry(), page()->widgetRectFromPage(video->bounds()).toAlignedRect());

    // Dragged by its body it moves with its view, which is back where the
    // video went once the move ends; the inspector's play button stops it.
    drag(*document, Point(180, 460), Point(240, 420));
    QTest::qWait(400);
    EXPECT_EQ(video->bounds(), Rect(160, 360, 160, 120));
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->geometry(), page()->widgetRectFromPage(video->bounds()).toAlignedRect());
    // The movie (1 s) has ended: the inspector's play button plays it from
    // its start, and stops it.
    // Whether the view shows another frame within `ms`.
    auto framesChangeWithin = [view](int ms) {
        const QImage first = view->grab().toImage();
        for (int waited = 0; waited < ms; waited += 50) {
            QTest::qWait(50);
            if (view->grab().toImage() != first)
                return true;
        }
        return false;
    };
    // Playing from the start decodes the movie again: on a machine busy
    // with other work (the suite runs tests side by side) the first new
    // frame may take seconds, and it must have come before the stop.
    clickButton("PlayButton");
    EXPECT_TRUE(framesChangeWithin(5000)) << "playing: new frames";
    clickButton("PlayButton");
    QTest::qWait(100);
    EXPECT_FALSE(framesChangeWithin(300)) << "stopped: the same frame";

    // A video cannot be turned or grouped.
    setAttribute(*video, "setRotation:", 30.0f);
    EXPECT_EQ(video->rotation(), 0.0f);
    EXPECT_FALSE(video->canBeGrouped());
}

// A press on the playing movie lands on its view, a child of the page: it
// selects the video and drags it as a press on the page would.
TEST_F(VideoTest, APressOnThePlayingMovieSelectsAndDragsTheVideo)
{
    const GraphicPtr video = makeVideo(movie);
    ASSERT_TRUE(video);
    clickPage(Point(500, 100));
    ASSERT_FALSE(video->isSelected());

    // The widget a press at a point of the video reaches, as Qt routes it:
    // the movie view, which then has the press, the moves and the release.
    const QPointF from = page()->widgetPointFromPage(Point(200, 500));
    QWidget* target = page()->childAt(from.toPoint());
    ASSERT_TRUE(target);
    ASSERT_EQ(target, movieView());
    const QPointF delta = page()->widgetPointFromPage(Point(240, 470)) - from;
    postDrag(target, target->mapFrom(page(), from), target->mapFrom(page(), from) + delta, Qt::NoModifier, time += 10'000);
    QTest::qWait(600);
    EXPECT_TRUE(video->isSelected());
    EXPECT_EQ(video->bounds(), Rect(140, 370, 320, 240));
    EXPECT_EQ(movieView()->geometry(), page()->widgetRectFromPage(video->bounds()).toAlignedRect());
    EXPECT_TRUE(movieView()->isVisible());
}

// The movie view covers the page where the video is: what the page shows
// there (the still, the knobs of the selected video) the view shows too,
// also for a video read from a document, whose movie has shown no frame.
TEST_F(VideoTest, TheMovieViewShowsTheStillAndTheKnobsThePageHasUnderIt)
{
    const GraphicPtr made = makeVideo(movie);
    ASSERT_TRUE(made);
    clickPage(Point(500, 100));
    std::shared_ptr<DocumentTyphra> reopened = savedAndReopened(*document, QStringLiteral("Still"));
    ASSERT_TRUE(reopened);
    GraphicViewKestrin* again = reopened->currentPage();
    ASSERT_EQ(again->glist().size(), 1u);
    const GraphicPtr video = again->glist().front();
    QWidget* view = again->findChild<QWidget*>(QStringLiteral("MovieView"));
    ASSERT_TRUE(view);
    ASSERT_TRUE(QTest::qWaitFor([view] { return view->isVisible(); }, 2000));
    ASSERT_EQ(view->geometry(), again->widgetRectFromPage(video->bounds()).toAlignedRect());

    // The view's pixels against the page under it: the same still, then,
    // once the video is selected by a click on the page, the knob the page
    // paints over it.
    const QPoint corner = view->mapTo(again, QPoint(0, 0));
    const auto same = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) <= 24;
    };
    const QImage still = again->cacheImage().convertToFormat(QImage::Format_RGB32);
    QImage shown = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int differing = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            differing += !same(shown.pixel(x, y), still.pixel(corner + QPoint(x, y)));
    EXPECT_LT(differing, shown.width() * shown.height() / 100) << "the still, not a black box";

    post(*reopened, { { { Point(250, 450) } } });
    QTest::qWait(300);
    ASSERT_TRUE(video->isSelected());
    const QImage withKnobs = again->withKnobsOver(again->cacheImage());
    shown = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int knobPixels = 0, knobPixelsShown = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QPoint onPage = corner + QPoint(x, y);
            if (withKnobs.pixel(onPage) == still.pixel(onPage))
                continue;
            ++knobPixels;
            knobPixelsShown += same(shown.pixel(x, y), withKnobs.pixel(onPage));
        }
    ASSERT_GT(knobPixels, 0) << "the upper-right knob reaches over the view";
    EXPECT_EQ(knobPixelsShown, knobPixels) << "the knob shows over the movie";
}

// The still fills the video's bounds and nothing past them, on the page and
// in EPS and TIFF, at the movie's size and at half of it. (ffmpeg's test
// pattern, which the other tests play, ends its colour bars short of its
// right edge: that is the pattern, not the still spilling.)
TEST_F(VideoTest, TheStillFillsItsBoundsAndNothingPastThem)
{
    const QString blue = Movies::shared().make(QStringLiteral("blue.mp4"), 320, 240, QStringLiteral("color=c=blue"));
    const GraphicPtr video = makeVideo(blue);
    ASSERT_TRUE(video);
    const auto isBlue = [](QColor c) { return c.blue() > 180 && c.red() < 60 && c.green() < 60; };
    const auto isWhite = [](QColor c) { return c.red() > 240 && c.green() > 240 && c.blue() > 240; };
    for (const Size size : { Size(320, 240), Size(160, 120) }) {
        SCOPED_TRACE(size.width);
        if (size.width == 160)
            clickCell(control<Matrix>("buttonMatrix"), 0);
        QTest::qWait(300);
        ASSERT_EQ(video->bounds(), Rect(Point(100, 400), size));
        const Rect b = video->bounds();
        // Just inside and just outside each edge, at the middle of the other side.
        const std::pair<Point, Point> edges[] = { { Point(b.maxX() - 2, b.midY()), Point(b.maxX() + 2, b.midY()) },
            { Point(b.minX() + 2, b.midY()), Point(b.minX() - 2, b.midY()) },
            { Point(b.midX(), b.maxY() - 2), Point(b.midX(), b.maxY() + 2) },
            { Point(b.midX(), b.minY() + 2), Point(b.midX(), b.minY() - 2) } };

        clickPage(Point(550, 100));
        for (const auto& [inside, outside] : edges) {
            EXPECT_TRUE(isBlue(pagePixel(inside))) << "page " << inside.x << "," << inside.y;
            EXPECT_TRUE(isWhite(pagePixel(outside))) << "page " << outside.x << "," << outside.y;
        }

        select(video);
        const QImage eps = renderPostScript(page()->pasteboard().copySelectionAsPS(), 612, 792);
        ASSERT_FALSE(eps.isNull());
        const auto epsGray = [&eps](Point p) { return qGray(eps.pixel(int(p.x), int(792 - p.y))); };
        for (const auto& [inside, outside] : edges) {
            EXPECT_LT(epsGray(inside), 128) << "EPS " << inside.x << "," << inside.y;
            EXPECT_GT(epsGray(outside), 240) << "EPS " << outside.x << "," << outside.y;
        }

        const std::shared_ptr<BitmapImageRep> tiff = readTIFFData(page()->pasteboard().copySelectionAsTIFF());
        ASSERT_TRUE(tiff);
        const QImage pixels = tiff->pixels();
        // The TIFF is the still itself at the movie's size, else a picture
        // of the selection (knobs not included) at one pixel a point.
        const int margin = (pixels.width() - int(b.size.width)) / 2;
        ASSERT_GE(margin, 0);
        EXPECT_EQ(pixels.height() - 2 * margin, int(b.size.height));
        for (const auto& [inside, outside] : edges) {
            const auto at = [&](Point p) { return QPoint(margin + int(p.x - b.minX()), margin + int(b.maxY() - p.y)); };
            EXPECT_TRUE(isBlue(pixels.pixelColor(at(inside)))) << "TIFF " << inside.x << "," << inside.y;
            if (margin > 2)
                EXPECT_TRUE(isWhite(pixels.pixelColor(at(outside))) || pixels.pixelColor(at(outside)).alpha() == 0)
                    << "TIFF " << outside.x << "," << outside.y;
        }
    }
}

TEST_F(VideoTest, ACancelledOrUnreadableMovieMakesNoVideo)
{
    const std::size_t before = page()->glist().size();
    clickVideoTool();
    cancelSavePanel();
    drag(*document, Point(100, 500), Point(200, 400));
    QTest::qWait(200);
    EXPECT_EQ(page()->glist().size(), before);

    QFile text(path(QStringLiteral("notes.mp4")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a movie\n");
    text.close();
    clickVideoTool();
    answerSavePanel(path(QStringLiteral("notes.mp4")));
    drag(*document, Point(100, 500), Point(200, 400));
    QTest::qWait(200);
    EXPECT_EQ(page()->glist().size(), before);
}

TEST_F(VideoTest, AVideoCutBeforeItWentLiveHearsNothingMoreUntilItIsBack)
{
    clickVideoTool();
    answerSavePanel(movie);
    drag(*document, Point(100, 500), Point(200, 400));
    ASSERT_EQ(page()->glist().size(), 1u);
    // Cut within the 0.1 s before it goes live.
    choose("Edit", "Cut");
    QTest::qWait(900);
    EXPECT_TRUE(page()->glist().empty());
    QWidget* view = movieView();
    EXPECT_TRUE(!view || !view->isVisible()) << "its steps were cancelled with it";
    EXPECT_FALSE(shown() && shown()->inspectorName() == u"Video Inspector");

    undo();
    QTest::qWait(900);
    ASSERT_EQ(page()->glist().size(), 1u);
    view = movieView();
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->geometry(), page()->widgetRectFromPage(page()->glist().front()->bounds()).toAlignedRect());
}

TEST_F(VideoTest, EachInspectorActionIsOneUndoStep)
{
    const QString small = Movies::shared().make(QStringLiteral("small.mp4"), 160, 120);
    const GraphicPtr video = makeVideo(movie);
    ASSERT_TRUE(video);
    auto size = [&video] { return video->bounds().size; };

    struct Step {
        const char* name;
        std::function<void()> act;
        std::function<bool()> done;
        std::function<bool()> undone;
    };
    const std::vector<Step> steps {
        { "Video Resize Policy", [this] { clickCell(control<Matrix>("resizePolicyMatrix"), 3); },
            [&] { return value<int>(*video, "resizePolicy") == 3; },
            [&] { return value<int>(*video, "resizePolicy") == 1; } },
        { "Video Border", [this] { toggle("borderSwitch"); }, [&] { return value<bool>(*video, "isBordered"); },
            [&] { return !value<bool>(*video, "isBordered"); } },
        { "Video Bezel", [this] { toggle("bezeledSwitch"); }, [&] { return value<bool>(*video, "isBezeled"); },
            [&] { return !value<bool>(*video, "isBezeled"); } },
        { "Smaller Video", [this] { clickCell(control<Matrix>("buttonMatrix"), 0); },
            [&] { return size() == Size(160, 120); }, [&] { return size() == Size(320, 240); } },
        { "Original Size Video",
            [this] {
                clickCell(control<Matrix>("buttonMatrix"), 0);
                clickCell(control<Matrix>("buttonMatrix"), 2);
            },
            [&] { return size() == Size(320, 240); }, [&] { return size() == Size(160, 120); } },
        { "Video File",
            [&, this] {
                answerSavePanel(small);
                clickButton("chooseFileButton");
                QTest::qWait(900);
            },
            [&] { return value<QString>(*video, "movieFile") == small && size() == Size(160, 120); },
            [&] { return value<QString>(*video, "movieFile") == movie && size() == Size(320, 240); } },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        EXPECT_EQ(lastChangeName(), QString::fromLatin1(step.name));
        EXPECT_TRUE(step.done());
        undo();
        EXPECT_TRUE(step.undone());
        redo();
        EXPECT_TRUE(step.done());
        undo();
        EXPECT_TRUE(step.undone());
    }
    // The policy chosen is the default for new videos.
    EXPECT_EQ(UserDefaults::standard().stringForKey(QStringLiteral("NTVideoCellSizing")),
        QStringLiteral("MaintainAspectRatio"));
}

TEST_F(VideoTest, AVideoThatCannotGrowSaysSoOnceAndRecordsNothing)
{
    const GraphicPtr video = makeVideo(movie);
    ASSERT_TRUE(video);
    Matrix* buttons = control<Matrix>("buttonMatrix");
    // At its natural size the natural-size button is off.
    EXPECT_FALSE(buttons->cellAtRowColumn(0, 2)->isEnabled());
    const int changes = doneChanges();
    // 640 x 480 is wider than the 612-point page.
    answerAlert("AlertDefaultButton");
    clickCell(buttons, 1);
    EXPECT_EQ(alertsAnswered, 1);
    EXPECT_EQ(alertTitle, QStringLiteral("Bigger Video"));
    EXPECT_EQ(alertMessage,
        QStringLiteral("Video too large for document - try making the document larger with Page Layout first!"));
    EXPECT_EQ(doneChanges(), changes) << "nothing grew, nothing is recorded";
    EXPECT_EQ(video->bounds().size, Size(320, 240));
    EXPECT_FALSE(buttons->cellAtRowColumn(0, 1)->isEnabled());
    clickCell(buttons, 1);
    QTest::qWait(100);
    EXPECT_EQ(alertsAnswered, 1);
    EXPECT_EQ(doneChanges(), changes);
}

TEST_F(VideoTest, TwoVideosSelectedChangeNothingButThePolicyDefault)
{
    const GraphicPtr first = makeVideo(movie);
    const GraphicPtr second = makeVideo(movie);
    ASSERT_TRUE(first && second);
    page()->selectAll(nullptr);
    const int changes = doneChanges();
    clickCell(control<Matrix>("resizePolicyMatrix"), 0);
    toggle("borderSwitch");
    clickCell(control<Matrix>("buttonMatrix"), 0);
    EXPECT_EQ(doneChanges(), changes);
    EXPECT_EQ(value<int>(*first, "resizePolicy"), 1);
    EXPECT_EQ(first->bounds().size, Size(320, 240));
    EXPECT_EQ(UserDefaults::standard().stringForKey(QStringLiteral("NTVideoCellSizing")), QStringLiteral("Normal"));
}

TEST_F(VideoTest, SavedAndReopenedAMissingMovieKeepsItsStillAndPath)
{
    const QString own = QDir(temp.path()).filePath(QStringLiteral("own.mp4"));
    ASSERT_TRUE(QFile::copy(movie, own));
    const GraphicPtr video = makeVideo(own);
    ASSERT_TRUE(video);
    clickCell(control<Matrix>("buttonMatrix"), 0);
    const QColor still = pagePixel(Point(140, 440));

    std::shared_ptr<DocumentTyphra> reopened = savedAndReopened(*document, QStringLiteral("Movies"));
    ASSERT_TRUE(reopened);
    GraphicViewKestrin* again = reopened->currentPage();
    ASSERT_EQ(again->glist().size(), page()->glist().size());
    const GraphicPtr read = again->glist().front();
    EXPECT_EQ(read->className(), "Video");
    EXPECT_EQ(read->bounds(), Rect(100, 400, 160, 120));
    EXPECT_EQ(value<QString>(*read, "movieFile"), own);
    EXPECT_TRUE(again->findChild<QWidget*>(QStringLiteral("MovieView"))) << "the movie loaded again";
    reopened.reset();

    // Without its movie: the still and the path stay, through another save.
    ASSERT_TRUE(QFile::remove(own));
    std::shared_ptr<DocumentTyphra> missing = open(path(QStringLiteral("Movies.moldra")));
    ASSERT_TRUE(missing);
    missing->window()->makeKeyAndOrderFront();
    QTest::qWait(300);
    GraphicViewKestrin* without = missing->currentPage();
    EXPECT_FALSE(without->findChild<QWidget*>(QStringLiteral("MovieView")));
    const QPointF at = without->widgetPointFromPage(Point(140, 440));
    EXPECT_EQ(without->cacheImage().pixelColor(int(at.x()), int(at.y())), still);
    std::shared_ptr<DocumentTyphra> resaved = savedAndReopened(*missing, QStringLiteral("Again"));
    ASSERT_TRUE(resaved);
    EXPECT_EQ(value<QString>(*resaved->currentPage()->glist().front(), "movieFile"), own);
}

TEST_F(VideoTest, ExportEmbedsTheMovieAndCopiesOnlyARegularFile)
{
    const QString named = QDir(temp.path()).filePath(QStringLiteral("my clip&.mp4"));
    ASSERT_TRUE(QFile::copy(movie, named));
    const GraphicPtr video = makeVideo(named);
    ASSERT_TRUE(video);
    clickCell(control<Matrix>("buttonMatrix"), 0);

    auto exportTo = [this](const QString& name, QStringList* leftOut) {
        const QString folder = path(name);
        EXPECT_TRUE(QDir().mkpath(folder));
        HTMLExporter exporter(*document);
        exporter.htmlOnAPage(folder, true);
        *leftOut = exporter.leftOut();
        QFile page(exporter.fileToOpen());
        EXPECT_TRUE(page.open(QIODevice::ReadOnly)) << exporter.fileToOpen().toStdString();
        return QString::fromUtf8(page.readAll());
    };
    QStringList leftOut;
    const QString html = exportTo(QStringLiteral("site"), &leftOut);
    // The movie's natural size although the video is shown at half; the
    // name percent-encoded.
    EXPECT_TRUE(html.contains(QStringLiteral("<EMBED SRC=\"gifs/my%20clip%26.mp4\" AUTOSTART=TRUE LOOP=TRUE "
                                             "WIDTH=320 HEIGHT=240")))
        << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("pluginspage=\"https://video.example.org/sw/\"")));
    EXPECT_TRUE(html.contains(QStringLiteral("<NOEMBED><A HREF=\"gifs/my%20clip%26.mp4\"><IMG SRC=\"")));
    QFile copy(path(QStringLiteral("site/gifs/my clip&.mp4")));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    QFile original(named);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), original.readAll());
    EXPECT_TRUE(leftOut.isEmpty()) << leftOut.join('\n').toStdString();

    // The path now leads through a link, then to a FIFO: neither is read
    // nor copied, and the export says so.
    ASSERT_TRUE(QFile::remove(named));
    ASSERT_TRUE(QFile::link(movie, named));
    exportTo(QStringLiteral("linked"), &leftOut);
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("linked/gifs/my clip&.mp4"))));
    ASSERT_EQ(leftOut.size(), 1);
    EXPECT_TRUE(leftOut.front().contains(QStringLiteral("symbolic link"))) << leftOut.front().toStdString();

    ASSERT_TRUE(QFile::remove(named));
    ASSERT_EQ(::mkfifo(QFile::encodeName(named).constData(), 0600), 0);
    exportTo(QStringLiteral("fifo"), &leftOut);
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("fifo/gifs/my clip&.mp4"))));
    ASSERT_EQ(leftOut.size(), 1);
    EXPECT_TRUE(leftOut.front().contains(QStringLiteral("no regular file"))) << leftOut.front().toStdString();
}

TEST_F(VideoTest, ExportThroughTheMenuCopiesOnlyAMovieAndNamesWhatItCopied)
{
    const QString named = QDir(temp.path()).filePath(QStringLiteral("clip copy.mp4"));
    ASSERT_TRUE(QFile::copy(movie, named));
    ASSERT_TRUE(makeVideo(named));
    clickCell(control<Matrix>("buttonMatrix"), 0);
    setDesktopOpenerProgram(QStringLiteral("/bin/true"));
    // Every alert answered with its default button, its text kept.
    QStringList told;
    auto* alerts = new QTimer(&modalWaits);
    alerts->setInterval(10);
    QObject::connect(alerts, &QTimer::timeout, alerts, [&told] {
        QWidget* alert = QApplication::activeModalWidget();
        if (!alert || !alert->isVisible() || alert->objectName() != QLatin1String("AlertPanel"))
            return;
        told << alertText(alert);
        QTest::mouseClick(alert->findChild<QAbstractButton*>(QStringLiteral("AlertDefaultButton")), Qt::LeftButton);
    });
    alerts->start();
    const auto exportTo = [&](const QString& name) {
        told.clear();
        answerSavePanel(path(name));
        choose("HTML", "Export as HTML...");
        QFile page(QDir(path(name)).filePath(QFileInfo(document->docName()).completeBaseName() + QStringLiteral(".html")));
        EXPECT_TRUE(page.open(QIODevice::ReadOnly)) << page.fileName().toStdString();
        return QString::fromUtf8(page.readAll());
    };

    // A movie: copied, and the alert says so.
    QString html = exportTo(QStringLiteral("site"));
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("site/gifs/clip copy.mp4"))));
    EXPECT_TRUE(html.contains(QStringLiteral("<EMBED SRC=\"gifs/clip%20copy.mp4\"")));
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told.front().contains(QStringLiteral("copied next to the pages:\ngifs/clip copy.mp4: %1").arg(named)))
        << told.front().toStdString();

    // The same name over a file that is no movie, as a document made
    // elsewhere may name one: not copied, named, and the page shows the
    // still without an address of a file that is not there.
    ASSERT_TRUE(QFile::remove(named));
    ASSERT_TRUE(writeFileAtomically(named, QByteArray("a private note, no movie\n").repeated(100)));
    html = exportTo(QStringLiteral("note"));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("note/gifs/clip copy.mp4"))));
    EXPECT_FALSE(html.contains(QStringLiteral("clip%20copy.mp4")));
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told.front().contains(QStringLiteral("clip copy.mp4: It is not a movie"))) << told.front().toStdString();
    EXPECT_FALSE(told.front().contains(QStringLiteral("copied")));
    setDesktopOpenerProgram(QString());
}

// Run by the test below in a process of its own: the document named by
// MOLDRA_TEST_VIDEO_DOCUMENT read before any tool bar or document window was
// made. Skipped when run on its own.
class VideoReadFirstTest : public AppTyphraTest { };

TEST_F(VideoReadFirstTest, ADocumentReadFirstKnowsItsVideos)
{
    const QString saved = qEnvironmentVariable("MOLDRA_TEST_VIDEO_DOCUMENT");
    if (saved.isEmpty())
        GTEST_SKIP() << "run by VideoTest.ADocumentOpenedFirstInAProcessKeepsItsVideo";
    std::shared_ptr<DocumentTyphra> read = open(saved);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->currentPage()->glist().size(), 1u);
    EXPECT_EQ(read->currentPage()->glist().front()->className(), "Video");
}

TEST_F(VideoTest, ADocumentOpenedFirstInAProcessKeepsItsVideo)
{
    ASSERT_TRUE(makeVideo(movie));
    document->setName(path(QStringLiteral("First.moldra")));
    ASSERT_TRUE(document->saveDocument());
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MOLDRA_TEST_VIDEO_DOCUMENT"), path(QStringLiteral("First.moldra")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--gtest_filter=VideoReadFirstTest.ADocumentReadFirstKnowsItsVideos") });
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString output = QString::fromUtf8(child.readAllStandardOutput());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}

} // namespace
} // namespace moldra::test
