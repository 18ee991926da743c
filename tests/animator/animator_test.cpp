// The Animator module as the program loads it: through Tools > Animator...,
// its panel used with real events on a document whose graphics the tool bar
// made.
#include "product/app_fixture.h"

#include "canvas/graphic_view_kestrin.h"
#include "canvas/graphic_view_selection.h"
#include "graphics/graphic.h"
#include "graphics/rectangle.h"
#include "platform/archive_error.h"
#include "platform/archiver.h"
#include "platform/number_field.h"
#include "platform/panel.h"
#include "product/animation_record.h"
#include "product/document_typhra.h"
#include "product/document_pages.h"

#include "tests/support/log_capture.h"
#include "tests/support/typing.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <tiffio.h>

#include <cmath>
#include <functional>

#include <sys/stat.h>

namespace moldra {

// A rectangle whose archive fails, so that it cannot be copied for a run.
class UncopiableRectangle : public Rectangle {
    MOLDRA_OBJECT(UncopiableRectangle)
public:
    void encodeWithCoder(Archiver&) const override
    {
        throw ArchiveError(ArchiveErrorKind::Malformed, "kept from copies");
    }
};

MOLDRA_DEFINE_CLASS(UncopiableRectangle, Rectangle, 0, )

} // namespace moldra

namespace moldra::test {
namespace {

// Two renders of one page agree to a step of each channel, but for a few
// pixels where bands of a render meet (at most one in 2,000).
bool samePicture(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return false;
    const QImage x = a.convertToFormat(QImage::Format_ARGB32), y = b.convertToFormat(QImage::Format_ARGB32);
    qint64 off = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            if (std::abs(qRed(p) - qRed(q)) > 1 || std::abs(qGreen(p) - qGreen(q)) > 1
                || std::abs(qBlue(p) - qBlue(q)) > 1)
                ++off;
        }
    return off * 2000 <= qint64(x.width()) * x.height();
}

class AnimatorTest : public AppTyphraTest {
protected:
    void SetUp() override
    {
        AppTyphraTest::SetUp();
        AppTyphra::setAnimatorFolder(QString());
    }
    void TearDown() override
    {
        if (QWidget* panel = animatorPanel())
            panel->close();
        AppTyphra::setAnimatorFolder(QString());
        AppTyphraTest::TearDown();
    }

    // A document in front with one rectangle drawn with the tool bar at
    // (100, 400) - (160, 440), deselected; nothing recorded since.
    std::shared_ptr<DocumentTyphra> drawnDocument(int pages = 1)
    {
        std::shared_ptr<DocumentTyphra> document = shownDocument(pages);
        page(*document)->selectAll(nullptr);
        page(*document)->delete_(nullptr);
        clickTool(*document, QStringLiteral("MRectangle"));
        drag(*document, Point(100, 440), Point(160, 400));
        clickTool(*document, QStringLiteral("pointer"));
        EXPECT_EQ(page(*document)->glist().size(), 1u);
        page(*document)->deselectAll(nullptr);
        QApplication::processEvents();
        return document;
    }

    static GraphicViewKestrin* page(DocumentTyphra& document) { return document.currentPage(); }

    static QWidget* animatorPanel()
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == u"AnimatorPanel")
                return widget;
        return nullptr;
    }

    void openAnimator()
    {
        choose("Tools", "Animator...");
        ASSERT_TRUE(animatorPanel());
        ASSERT_TRUE(animatorPanel()->isVisible());
    }

    template <class T = QWidget>
    static T* control(const char* name)
    {
        QWidget* panel = animatorPanel();
        T* found = panel ? panel->findChild<T*>(QLatin1String(name)) : nullptr;
        EXPECT_TRUE(found) << name;
        return found;
    }

    static void type(const char* field, const QString& value) { typeAndReturn(control<NumberField>(field), value); }
    static QString shown(const char* field) { return control<NumberField>(field)->text(); }
    static void click(const char* button) { QTest::mouseClick(control<QAbstractButton>(button), Qt::LeftButton); }
    static void setSwitch(const char* name, bool on)
    {
        auto* box = control<QCheckBox>(name);
        if (box->isChecked() != on)
            QTest::mouseClick(box, Qt::LeftButton);
        EXPECT_EQ(box->isChecked(), on);
    }

    // The frame box and a plain run: `frames` frames moving by (dx, dy),
    // scales 100 %, no turn, played once.
    void setUpRun(const Rect& box, int frames, Point move)
    {
        type("FrameX", QString::number(box.minX()));
        type("FrameY", QString::number(box.minY()));
        type("FrameWidth", QString::number(box.width()));
        type("FrameHeight", QString::number(box.height()));
        type("NumberFrames", QString::number(frames));
        for (const char* scale : { "ScaleStartX", "ScaleStartY", "ScaleEndX", "ScaleEndY" })
            type(scale, QStringLiteral("100"));
        type("TransStartX", QStringLiteral("0"));
        type("TransStartY", QStringLiteral("0"));
        type("TransEndX", QString::number(move.x));
        type("TransEndY", QString::number(move.y));
        type("RotationStart", QStringLiteral("0"));
        type("RotationEnd", QStringLiteral("0"));
        setSwitch("ContinuousSwitch", false);
    }

    // Calls `sample` every few milliseconds while the event loop runs (a
    // run takes timer events).
    struct Sampler {
        QTimer timer;
        explicit Sampler(std::function<void()> sample)
        {
            QObject::connect(&timer, &QTimer::timeout, &timer, std::move(sample));
            // At every turn of the event loop the run takes, however fast
            // its frames are made.
            timer.start(0);
        }
    };

    // Presses the default button of the next alert, letting file panels
    // before it be answered by others.
    void answerAlertAfterPanels()
    {
        auto* timer = new QTimer(&modalWaits);
        QObject::connect(timer, &QTimer::timeout, timer, [this, timer] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible() || qobject_cast<QFileDialog*>(modal))
                return;
            // The panel asks before it takes a folder that is there already.
            if (auto* question = qobject_cast<QMessageBox*>(modal)) {
                if (QAbstractButton* yes = question->button(QMessageBox::Yes))
                    QTest::mouseClick(yes, Qt::LeftButton);
                return;
            }
            timer->stop();
            timer->deleteLater();
            alertMessage = alertText(modal);
            ++alertsAnswered;
            if (auto* button = modal->findChild<QAbstractButton*>(QStringLiteral("AlertDefaultButton")))
                QTest::mouseClick(button, Qt::LeftButton);
        });
        timer->start(10);
    }

    static QColor pixelAt(GraphicViewKestrin* page, Point p)
    {
        const QPointF at = page->widgetPointFromPage(p);
        return page->cacheImage().pixelColor(int(at.x()), int(at.y()));
    }
};

TEST_F(AnimatorTest, LoadedThroughTheMenuItsBoxShowsOnEveryPageWhileThePanelShows)
{
    std::shared_ptr<DocumentTyphra> document = drawnDocument(2);
    EXPECT_TRUE(enabled("Tools", "Animator..."));
    openAnimator();
    const Rect box(300, 300, 100, 80);
    setUpRun(box, 4, Point(10, 0));
    // The black frame lies 2 points outside the box.
    const Point onFrame(box.minX() - 2, box.midY());
    EXPECT_LT(pixelAt(page(*document), onFrame).lightness(), 60);
    document->pages().goToPage(2);
    QApplication::processEvents();
    EXPECT_LT(pixelAt(page(*document), onFrame).lightness(), 60) << "the second page draws it too";

    animatorPanel()->close();
    QApplication::processEvents();
    EXPECT_GT(pixelAt(page(*document), onFrame).lightness(), 250);
    document->pages().goToPage(1);
    QApplication::processEvents();
    EXPECT_GT(pixelAt(page(*document), onFrame).lightness(), 250);

    // Open again: the box is back.
    openAnimator();
    EXPECT_LT(pixelAt(page(*document), onFrame).lightness(), 60);

    // Miniaturised, the panel takes the box away; back from there, the box
    // comes with the next redraw.
    animatorPanel()->showMinimized();
    QApplication::processEvents();
    EXPECT_GT(pixelAt(page(*document), onFrame).lightness(), 250);
    animatorPanel()->showNormal();
    page(*document)->cleanUpDirt(nullptr);
    QApplication::processEvents();
    EXPECT_LT(pixelAt(page(*document), onFrame).lightness(), 60);
}

TEST_F(AnimatorTest, TheBoxShowsOnlyOnThePagesOfTheDocumentItIsFor)
{
    std::shared_ptr<DocumentTyphra> other = drawnDocument();
    std::shared_ptr<DocumentTyphra> document = drawnDocument();
    openAnimator();
    const Rect box(300, 300, 100, 80);
    setUpRun(box, 4, Point(10, 0));
    const Point onFrame(box.minX() - 2, box.midY());
    EXPECT_LT(pixelAt(page(*document), onFrame).lightness(), 60);
    // The other document's page drawn whole again: no box there.
    page(*other)->cleanUpDirt(nullptr);
    QApplication::processEvents();
    EXPECT_GT(pixelAt(page(*other), onFrame).lightness(), 250);

    // The other document's rectangle taken with Current: the box is that
    // document's now, and leaves the first one's page.
    other->window()->makeKeyAndOrderFront();
    QApplication::processEvents();
    page(*other)->selectAll(nullptr);
    click("CurrentButton");
    QApplication::processEvents();
    const Rect taken = page(*other)->glist().front()->bounds();
    const Point onTaken(float(std::lround(taken.minX())) - 2, taken.midY());
    EXPECT_LT(pixelAt(page(*other), onTaken).lightness(), 60);
    EXPECT_GT(pixelAt(page(*document), onFrame).lightness(), 250);
    page(*document)->cleanUpDirt(nullptr);
    QApplication::processEvents();
    EXPECT_GT(pixelAt(page(*document), onTaken).lightness(), 250);
}

TEST_F(AnimatorTest, PlayMovesCopiesAndPutsThePageBackWithNothingRecorded)
{
    std::shared_ptr<DocumentTyphra> document = drawnDocument();
    GraphicViewKestrin* p = page(*document);
    openAnimator();
    const Rect box(50, 300, 300, 200);
    setUpRun(box, 5, Point(100, 0));
    p->selectAll(nullptr);
    const GraphicPtr real = p->glist().front();
    const Rect realBounds = real->bounds();
    const QString undoBefore = undoTitle();
    const bool dirtyBefore = document->isDirty();
    const QImage before = p->renderPageArea(Rect(), false);

    // During the run a copy stands in front of the hidden real graphic and
    // moves by 20 points a frame.
    std::vector<float> copyLefts;
    bool realHidden = true;
    Sampler sampler([&] {
        if (p->glist().size() == 2) {
            realHidden = realHidden && !p->glist()[1]->isVisible();
            const float left = p->glist().front()->bounds().minX();
            if (copyLefts.empty() || copyLefts.back() != left)
                copyLefts.push_back(left);
        }
    });
    click("PlayButton");
    sampler.timer.stop();

    ASSERT_FALSE(copyLefts.empty());
    EXPECT_TRUE(realHidden);
    EXPECT_NEAR(copyLefts.back(), realBounds.minX() + 100, 0.5) << "the last frame is at the end: " << ::testing::PrintToString(copyLefts);
    ASSERT_EQ(p->glist().size(), 1u);
    EXPECT_EQ(p->glist().front(), real);
    EXPECT_TRUE(real->isVisible());
    EXPECT_TRUE(real->isSelected());
    EXPECT_EQ(real->bounds(), realBounds);
    EXPECT_EQ(undoTitle(), undoBefore);
    EXPECT_EQ(document->isDirty(), dirtyBefore);
    EXPECT_EQ(document->changesDisabled(), 0);
    EXPECT_TRUE(samePicture(p->cacheImage(), before)) << "the page renders as before";
}

TEST_F(AnimatorTest, RecordModeRestartsAShortRecordOnceAtItsFrameCount)
{
    std::shared_ptr<DocumentTyphra> document = drawnDocument();
    GraphicViewKestrin* p = page(*document);
    clickTool(*document, QStringLiteral("MCircle"));
    drag(*document, Point(300, 440), Point(340, 400));
    clickTool(*document, QStringLiteral("pointer"));
    ASSERT_EQ(p->glist().size(), 2u);
    const GraphicPtr circle = p->glist()[0];
    const GraphicPtr rectangle = p->glist()[1];
    openAnimator();

    // The circle gets a record of 4 frames, the rectangle (the last graphic
    // of the page, whose record leads the run) one of 10.
    p->selection().selectGraphic(circle);
    setUpRun(Rect(50, 300, 400, 200), 4, Point(40, 0));
    click("SaveButton");
    ASSERT_TRUE(circle->animationRecord());
    EXPECT_EQ(circle->animationRecord()->numFrames(), 4);
    EXPECT_EQ(undoTitle(), QStringLiteral("Undo Animation Parameters"));
    p->selection().selectGraphic(rectangle);
    type("NumberFrames", QStringLiteral("10"));
    click("SaveButton");
    ASSERT_TRUE(rectangle->animationRecord());
    p->deselectAll(nullptr);
    type("NumberFrames", QStringLiteral("2"));

    const Rect circleStart = circle->bounds();
    std::vector<float> circleLefts;
    Sampler sampler([&] {
        if (p->glist().size() == 4) {
            const float left = p->glist()[0]->bounds().minX();
            if (circleLefts.empty() || circleLefts.back() != left)
                circleLefts.push_back(left);
        }
    });
    LogCapture log;
    click("PlayButton");
    sampler.timer.stop();

    EXPECT_EQ(shown("NumberFrames"), QStringLiteral("10")) << "the leading record's frame count runs";
    const QString restart = QStringLiteral("needToRestore: 4=step 4=numFrames");
    EXPECT_EQ(log.messages.filter(restart).size(), 1) << log.messages.join(u'\n').toStdString();
    EXPECT_TRUE(log.messages.filter(QStringLiteral("numFrames")).size() == 1);
    // Steps of 10 points: 10, 20, 30, 40; put back at frame 4 and 10 again,
    // then 20, 30, 40 and on, without going back: 50 and 60.
    ASSERT_FALSE(circleLefts.empty());
    EXPECT_NEAR(circleLefts.back(), circleStart.minX() + 60, 0.5);
    EXPECT_EQ(circle->bounds(), circleStart);
    EXPECT_EQ(p->glist().size(), 2u);
}

TEST_F(AnimatorTest, ContinuousPlayStopsAtAKeyAndTheGraphicsReappear)
{
    std::shared_ptr<DocumentTyphra> document = drawnDocument();
    GraphicViewKestrin* p = page(*document);
    openAnimator();
    setUpRun(Rect(50, 300, 300, 200), 6, Point(60, 0));
    setSwitch("ContinuousSwitch", true);
    p->selectAll(nullptr);
    const Rect realBounds = p->glist().front()->bounds();
    const QImage before = p->renderPageArea(Rect(), false);

    int passes = 0;
    float lastLeft = 0;
    Sampler sampler([&] {
        if (p->glist().size() != 2)
            return;
        const float left = p->glist().front()->bounds().minX();
        if (left < lastLeft)
            ++passes; // back at the start: another pass
        lastLeft = left;
        if (passes == 2) {
            // A key as the keyboard sends it, to the page.
            auto* key = new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::postEvent(p, key);
            passes = 3;
        }
    });
    click("PlayButton");
    sampler.timer.stop();

    EXPECT_EQ(passes, 3) << "the run played on until the key";
    ASSERT_EQ(p->glist().size(), 1u);
    EXPECT_TRUE(p->glist().front()->isVisible());
    EXPECT_EQ(p->glist().front()->bounds(), realBounds);
    EXPECT_TRUE(samePicture(p->cacheImage(), before));
}

TEST_F(AnimatorTest, PanelValuesAreHeldToWhatARunCanUse)
{
    std::shared_ptr<DocumentTyphra> document = drawnDocument();
    openAnimator();
    setUpRun(Rect(50, 300, 300, 200), 1, Point(0, 0));
    page(*document)->selectAll(nullptr);
    struct Row {
        const char* typed;
        const char* shown;
    } rows[] = { { "0", "1" }, { "-7", "1" }, { "20000", "10000" }, { "999999999", "10000" } };
    for (const Row& row : rows) {
        type("NumberFrames", QString::fromLatin1(row.typed));
        type("ScaleStartX", QStringLiteral("0"));
        // A key waiting when the run starts stops it after its first frame.
        QCoreApplication::postEvent(page(*document), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        click("PlayButton");
        EXPECT_EQ(shown("NumberFrames"), QString::fromLatin1(row.shown)) << row.typed;
        EXPECT_EQ(shown("ScaleStartX"), QStringLiteral("10"));
    }
    EXPECT_EQ(page(*document)->glist().size(), 1u);
}

// Reads a TIFF whole as RGBA (libtiff's reader), with its samples per pixel.
struct ReadTiff {
    int width = 0, height = 0, samples = 0;
    QImage image;
};

ReadTiff readTiff(const QString& path)
{
    ReadTiff read;
    TIFF* tiff = TIFFOpen(QFile::encodeName(path).constData(), "r");
    if (!tiff)
        return read;
    uint32_t w = 0, h = 0;
    uint16_t spp = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &h);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &spp);
    read.width = int(w);
    read.height = int(h);
    read.samples = spp;
    std::vector<uint32_t> raster(std::size_t(w) * h);
    if (TIFFReadRGBAImageOriented(tiff, w, h, raster.data(), ORIENTATION_TOPLEFT, 0)) {
        read.image = QImage(int(w), int(h), QImage::Format_ARGB32);
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x) {
                const uint32_t v = raster[y * w + x];
                read.image.setPixel(int(x), int(y),
                    qRgba(int(TIFFGetR(v)), int(TIFFGetG(v)), int(TIFFGetB(v)), int(TIFFGetA(v))));
            }
    }
    TIFFClose(tiff);
    return read;
}

// The largest difference of a channel between two pictures of one size.
int largestDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return 256;
    const QImage x = a.convertToFormat(QImage::Format_ARGB32), y = b.convertToFormat(QImage::Format_ARGB32);
    int most = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            most = std::max({ most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q)) });
        }
    return most;
}

TEST_F(AnimatorTest, SaveFramesWritesNumberedTiffsOfTheFrameBox)
{
    std::shared_ptr<DocumentTyphra> document = drawnDocument();
    GraphicViewKestrin* p = page(*document);
    openAnimator();
    const Rect box(80, 380, 160, 80);
    setUpRun(box, 3, Point(30, 0));
    type("StartNumber", QStringLiteral("1"));
    setSwitch("ContinuousSwitch", true); // a saved run never plays on
    p->selectAll(nullptr);
    const GraphicPtr real = p->glist().front();

    answerSavePanel(path(QStringLiteral("walk.anim")));
    click("SaveFramesButton");
    const QDir folder(path(QStringLiteral("walk.anim")));
    ASSERT_TRUE(folder.exists());
    EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden),
        QStringList({ "walk.1.tiff", "walk.2.tiff", "walk.3.tiff" }));

    // Each frame is the box at one pixel a point on the white background,
    // without alpha; the first and last show the rectangle moved by 10 and
    // by 30 points, as the page renders it there.
    p->deselectAll(nullptr);
    for (const auto& [number, moved] : { std::pair { 1, 10.0f }, std::pair { 3, 30.0f } }) {
        const ReadTiff frame = readTiff(folder.filePath(QStringLiteral("walk.%1.tiff").arg(number)));
        EXPECT_EQ(frame.width, 160);
        EXPECT_EQ(frame.height, 80);
        EXPECT_EQ(frame.samples, 3) << "no alpha";
        EXPECT_EQ(frame.image.pixelColor(159, 0), QColor(Qt::white));
        const Point by(moved, 0), back(-moved, 0);
        real->moveBy(&by);
        const QImage expected = p->renderPageArea(box, false).copy(p->widgetRectFromPage(box).toAlignedRect());
        real->moveBy(&back);
        EXPECT_LE(largestDifference(frame.image, expected), 1) << number;
    }
    EXPECT_EQ(p->glist().size(), 1u);

    // With alpha the background is transparent.
    setSwitch("AlphaSwitch", true);
    p->selectAll(nullptr);
    answerSavePanel(path(QStringLiteral("clear.anim")));
    click("SaveFramesButton");
    const ReadTiff clear = readTiff(path(QStringLiteral("clear.anim/clear.1.tiff")));
    EXPECT_EQ(clear.samples, 4);
    EXPECT_EQ(clear.image.pixelColor(159, 0).alpha(), 0);
}

TEST_F(AnimatorTest, AFrameThatCannotBeWrittenStopsTheRunWithAnAlert)
{
    std::shared_ptr<DocumentTyphra> document = drawnDocument();
    GraphicViewKestrin* p = page(*document);
    openAnimator();
    setUpRun(Rect(80, 380, 160, 80), 5, Point(30, 0));
    p->selectAll(nullptr);
    // The folders on the way are open to everybody; the frames' folder is
    // not writable.
    const QString folder = path(QStringLiteral("locked.anim"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_EQ(::chmod(QFile::encodeName(temp.path()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    {
        AsUnprivilegedUser nobody;
        answerSavePanel(folder);
        answerAlertAfterPanels();
        click("SaveFramesButton");
    }
    EXPECT_EQ(alertsAnswered, 1);
    EXPECT_TRUE(alertMessage.contains(QStringLiteral("locked.1.tiff"))) << alertMessage.toStdString();
    EXPECT_TRUE(alertMessage.contains(QStringLiteral("ermission denied"))) << alertMessage.toStdString();
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
    ASSERT_EQ(p->glist().size(), 1u);
    EXPECT_TRUE(p->glist().front()->isVisible());
    EXPECT_EQ(document->changesDisabled(), 0);
}

// A saved run that ends before its last frame for any reason other than a
// frame's write is said too, never passed over as a finished run.
TEST_F(AnimatorTest, ASavedRunThatCannotStartIsSaidAndThePageIsPutBack)
{
    std::shared_ptr<DocumentTyphra> document = drawnDocument();
    GraphicViewKestrin* p = page(*document);
    auto odd = std::make_shared<UncopiableRectangle>();
    odd->setBounds(Rect(100, 300, 40, 40));
    p->insertGraphic(odd);
    openAnimator();
    setUpRun(Rect(80, 280, 160, 200), 3, Point(30, 0));
    p->selectAll(nullptr);
    const QString folder = path(QStringLiteral("odd.anim"));
    answerSavePanel(folder);
    answerAlertAfterPanels();
    {
        LogCapture log;
        click("SaveFramesButton");
    }
    EXPECT_EQ(alertsAnswered, 1);
    EXPECT_TRUE(alertMessage.contains(QStringLiteral("could not be copied"))) << alertMessage.toStdString();
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
    ASSERT_EQ(p->glist().size(), 2u);
    for (const GraphicPtr& graphic : p->glist())
        EXPECT_TRUE(graphic->isVisible());
    EXPECT_EQ(document->changesDisabled(), 0);
}

// Frames are written while the next renders: a frame that fails stops the
// run before any later frame reaches the disk, and the last frame's failure,
// found only when the run waits for it, is said just the same. A folder in a
// frame's place makes its rename fail after it was encoded and written.
TEST_F(AnimatorTest, AFrameThatFailsInTheMiddleOrLastIsSaidAndNothingAfterItIsWritten)
{
    struct Case {
        int failing;
        QStringList written;
    };
    const Case cases[] = {
        { 2, { "walk.1.tiff" } },
        { 4, { "walk.1.tiff", "walk.2.tiff", "walk.3.tiff" } },
    };
    std::shared_ptr<DocumentTyphra> document = drawnDocument();
    GraphicViewKestrin* p = page(*document);
    openAnimator();
    setUpRun(Rect(80, 380, 160, 80), 4, Point(30, 0));
    type("StartNumber", QStringLiteral("1"));
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        const QDir folder(path(QStringLiteral("run%1/walk.anim").arg(++run)));
        const QString blocked = QStringLiteral("walk.%1.tiff").arg(c.failing);
        ASSERT_TRUE(folder.mkpath(blocked));
        p->selectAll(nullptr);
        alertsAnswered = 0;
        answerSavePanel(folder.path());
        answerAlertAfterPanels();
        click("SaveFramesButton");
        EXPECT_EQ(alertsAnswered, 1);
        EXPECT_TRUE(alertMessage.contains(blocked)) << alertMessage.toStdString();
        EXPECT_TRUE(alertMessage.contains(QStringLiteral("s a directory"))) << alertMessage.toStdString();
        // No later frame and no temporary is left.
        EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden, QDir::Name).join(u' ').toStdString(),
            c.written.join(u' ').toStdString());
        ASSERT_EQ(p->glist().size(), 1u);
        EXPECT_TRUE(p->glist().front()->isVisible());
        EXPECT_EQ(document->changesDisabled(), 0);
    }
}

TEST_F(AnimatorTest, ParametersRoundTripOnGraphicsAsOneUndoStep)
{
    std::shared_ptr<DocumentTyphra> document = drawnDocument();
    GraphicViewKestrin* p = page(*document);
    openAnimator();
    setUpRun(Rect(10, 20, 30, 40), 7, Point(5, -6));
    type("RotationEnd", QStringLiteral("90"));
    p->selectAll(nullptr);
    const GraphicPtr real = p->glist().front();
    click("SaveButton");
    ASSERT_TRUE(real->animationRecord());
    EXPECT_EQ(real->animationRecord()->rotEnd(), 90);
    EXPECT_EQ(undoTitle(), QStringLiteral("Undo Animation Parameters"));
    undo();
    EXPECT_FALSE(real->animationRecord());
    redo();
    ASSERT_TRUE(real->animationRecord());

    // One graphic with a record selected: Load shows its record.
    type("NumberFrames", QStringLiteral("3"));
    type("RotationEnd", QStringLiteral("0"));
    click("LoadButton");
    EXPECT_EQ(shown("NumberFrames"), QStringLiteral("7"));
    EXPECT_EQ(shown("RotationEnd"), QStringLiteral("90"));
    EXPECT_EQ(shown("FrameHeight"), QStringLiteral("40"));

    // Reset with the graphic selected removes its record, as one step.
    click("ResetButton");
    EXPECT_FALSE(real->animationRecord());
    EXPECT_EQ(shown("ScaleStartX"), QStringLiteral("100"));
    undo();
    EXPECT_TRUE(real->animationRecord());
    // Nothing to remove: no step.
    p->deselectAll(nullptr);
    real->setAnimationRecord(nullptr);
    p->selectAll(nullptr);
    const QString before = undoTitle();
    click("ResetButton");
    EXPECT_EQ(undoTitle(), before);
}

TEST_F(AnimatorTest, ParameterFilesRoundTripAndDamagedOnesChangeNothing)
{
    std::shared_ptr<DocumentTyphra> document = drawnDocument();
    openAnimator();
    setUpRun(Rect(10, 20, 30, 40), 7, Point(5, -6));
    type("RotationEnd", QStringLiteral("45"));
    // Nothing selected: Save writes a parameter file.
    answerSavePanel(path(QStringLiteral("moves.mmovie")));
    click("SaveButton");
    const QString saved = path(QStringLiteral("moves.mmovie"));
    ASSERT_TRUE(QFileInfo(saved).isFile());

    auto load = [&](const QString& file) {
        answerSavePanel(file);
        click("LoadButton");
    };
    type("NumberFrames", QStringLiteral("3"));
    type("RotationEnd", QStringLiteral("0"));
    load(saved);
    EXPECT_EQ(shown("NumberFrames"), QStringLiteral("7"));
    EXPECT_EQ(shown("RotationEnd"), QStringLiteral("45"));
    EXPECT_EQ(shown("TransEndY"), QStringLiteral("-6"));

    // The raw form loads too.
    auto raw = std::make_shared<AnimationRecord>();
    raw->initBBoxBgColorNumFramesStartFrameSxStartSyStartSxEndSyEndTxStartTyStartTxEndTyEndRotStartRotEndAlphaLoopXScaleLoopYScaleLoopXTransLoopYTransLoopRotationClockwiseScaleInterpolationTransInterpolationRotInterpolation(
        Rect(1, 2, 3, 4), Color::white(), 12, 5, 1, 1, 2, 2, 0, 0, 0, 0, 0, 0, false, false, false, false, false,
        false, false, 1, 2, 3);
    const QString rawFile = path(QStringLiteral("raw.mmovie"));
    ASSERT_TRUE(raw->writeAnimationToFile(rawFile));
    load(rawFile);
    EXPECT_EQ(shown("NumberFrames"), QStringLiteral("12"));
    EXPECT_EQ(shown("StartNumber"), QStringLiteral("5"));
    EXPECT_EQ(shown("ScaleEndX"), QStringLiteral("200"));

    // Damaged files: cut short, another root object, a frame count beyond
    // the limit, a FIFO. Each leaves the panel as it was.
    QFile whole(rawFile);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray rawBytes = whole.readAll();
    auto writeFile = [&](const QString& name, const QByteArray& data) {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
        return path(name);
    };
    auto huge = std::make_shared<AnimationRecord>(*raw);
    huge->initBBoxBgColorNumFramesStartFrameSxStartSyStartSxEndSyEndTxStartTyStartTxEndTyEndRotStartRotEndAlphaLoopXScaleLoopYScaleLoopXTransLoopYTransLoopRotationClockwiseScaleInterpolationTransInterpolationRotInterpolation(
        Rect(1, 2, 3, 4), Color::white(), 2147483647, 5, 1, 1, 2, 2, 0, 0, 0, 0, 0, 0, false, false, false, false,
        false, false, false, 1, 2, 3);
    const QString fifo = path(QStringLiteral("fifo.mmovie"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QStringList damaged { writeFile(QStringLiteral("short.mmovie"), rawBytes.left(rawBytes.size() - 6)),
        writeFile(QStringLiteral("other.mmovie"), Archiver::archivedDataWithRootObject(page(*document)->glist().front())),
        writeFile(QStringLiteral("huge.mmovie"), Archiver::archivedDataWithRootObject(huge)),
        writeFile(QStringLiteral("hugeraw.mmovie"), huge->rawFormData()), fifo };
    for (const QString& file : damaged) {
        load(file);
        EXPECT_EQ(shown("NumberFrames"), QStringLiteral("12")) << file.toStdString();
        EXPECT_EQ(shown("StartNumber"), QStringLiteral("5")) << file.toStdString();
    }
}

TEST_F(AnimatorTest, NothingToAnimateIsSaid)
{
    std::shared_ptr<DocumentTyphra> document = drawnDocument();
    openAnimator();
    // Nothing selected and no graphic with parameters: play changes
    // nothing, save frames says so.
    const std::size_t windows = openDocuments().size();
    click("PlayButton");
    EXPECT_EQ(page(*document)->glist().size(), 1u);
    answerAlert("AlertDefaultButton");
    click("SaveFramesButton");
    EXPECT_EQ(alertsAnswered, 1);
    EXPECT_TRUE(alertMessage.contains(QStringLiteral("Nothing is selected"))) << alertMessage.toStdString();
    EXPECT_EQ(openDocuments().size(), windows);

    // A selection with a frame box of no width says that.
    page(*document)->selectAll(nullptr);
    type("FrameWidth", QStringLiteral("0"));
    answerAlert("AlertDefaultButton");
    click("SaveFramesButton");
    EXPECT_EQ(alertsAnswered, 2);
    EXPECT_TRUE(alertMessage.contains(QStringLiteral("width and/or height"))) << alertMessage.toStdString();
    // The width cannot step below 0.
    click("FrameWidthDown");
    EXPECT_EQ(shown("FrameWidth"), QStringLiteral("0"));
    click("FrameWidthUp");
    EXPECT_EQ(shown("FrameWidth"), QStringLiteral("1"));
    // "Current" takes the selection's box.
    click("CurrentButton");
    const Rect bounds = page(*document)->glist().front()->bounds();
    EXPECT_EQ(shown("FrameX"), QString::number(std::lround(bounds.minX())));
    EXPECT_EQ(shown("FrameWidth"), QString::number(std::lround(bounds.width())));
}

TEST_F(AnimatorTest, HelpOpensAnUntitledCopyOfTheHelpDocument)
{
    drawnDocument();
    openAnimator();
    const std::size_t before = openDocuments().size();
    click("HelpButton");
    const std::vector<DocumentTyphra*> documents = openDocuments();
    ASSERT_EQ(documents.size(), before + 1);
    DocumentTyphra* help = documents.front();
    EXPECT_FALSE(help->haveSavedDocument());
    EXPECT_TRUE(help->docName().startsWith(DocumentKestrin::untitledName())) << help->docName().toStdString();
    EXPECT_FALSE(help->currentPage()->glist().empty());
}

TEST_F(AnimatorTest, AWrongModuleIsRefusedAndRunsNoCode)
{
    drawnDocument();
    // Each of these modules aborts the program if any of its code runs.
    for (const char* set : { "OtherInterface", "NoPlugin" }) {
        AppTyphra::setAnimatorFolder(
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../tests/animator-sets/") + set));
        ASSERT_TRUE(QFileInfo(AppTyphra::animatorFolder() + QStringLiteral("/Animator.bundle/Animator.so")).isFile());
        EXPECT_TRUE(enabled("Tools", "Animator..."));
        LogCapture log;
        choose("Tools", "Animator...");
        // No panel shows (the module of the build, once loaded by an
        // earlier test, stays loaded with its closed panel).
        const QWidget* panel = animatorPanel();
        EXPECT_FALSE(panel && panel->isVisible()) << set;
        EXPECT_FALSE(log.messages.filter(QStringLiteral("Refused the Animator")).isEmpty()) << set;
        EXPECT_FALSE(log.messages.filter(QStringLiteral("Couldn't load Animator!")).isEmpty()) << set;
    }
    // The module of the build loads after them.
    AppTyphra::setAnimatorFolder(QString());
    openAnimator();
}

} // namespace
} // namespace moldra::test
