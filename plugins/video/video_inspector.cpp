#include "plugins/video/video_inspector.h"

#include "plugins/video/video.h"

#include "canvas/graphic_view.h"
#include "canvas/selector_change.h"
#include "inspectors/button_row.h"
#include "inspectors/effect_controls.h"
#include "inspectors/inspector_controller.h"

#include "platform/button.h"
#include "platform/matrix.h"
#include "platform/movie/movie_screen.h"
#include "platform/text_field.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace moldra {

MOLDRA_DEFINE_CLASS_INFO(VideoInspector, InspectorGV, 0,
    info.addAction("changeResizePolicy:", actionOf(&VideoInspector::changeResizePolicy));
    info.addAction("changeIsBordered:", actionOf(&VideoInspector::changeIsBordered));
    info.addAction("changeIsBezeled:", actionOf(&VideoInspector::changeIsBezeled));
    info.addAction("biggerMovie:", actionOf(&VideoInspector::biggerMovie));
    info.addAction("smallerMovie:", actionOf(&VideoInspector::smallerMovie));
    info.addAction("originalSize:", actionOf(&VideoInspector::originalSize));
    info.addAction("changeFileName:", actionOf(&VideoInspector::changeFileName));
    info.addAction("sizeButton:", actionOf(&VideoInspector::sizeButton));
    info.addAction("playOrStop:", actionOf(&VideoInspector::playOrStop));)

VideoInspector::VideoInspector() = default;
VideoInspector::~VideoInspector() = default;

QWidget* VideoInspector::makeInterface()
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);

    // The control strip, in the top quarter.
    control_ = new QWidget(content);
    control_->setObjectName(QStringLiteral("MovieControl"));
    auto* strip = new QHBoxLayout(control_);
    strip->setContentsMargins(6, 6, 6, 6);
    playButton_ = makePushButton(control_, "PlayButton", "Play/Stop", this, "playOrStop:");
    strip->addWidget(playButton_);
    strip->addStretch(1);
    column->addWidget(control_);

    auto* grid = new QGridLayout;
    column->addLayout(grid);
    grid->addWidget(new QLabel(QStringLiteral("Sizing:"), content), 0, 0);
    resizePolicyMatrix_ = makeButtonRow(content, "resizePolicyMatrix",
        { "Normal", "Even", "Continuous", "Aspect" }, this, "changeResizePolicy:", QSize(72, 22),
        PushOnPushOffButton);
    grid->addWidget(resizePolicyMatrix_, 0, 1);

    grid->addWidget(new QLabel(QStringLiteral("Movie:"), content), 1, 0);
    fileNameField_ = new TextField(content);
    fileNameField_->setObjectName(QStringLiteral("fileNameField"));
    fileNameField_->setReadOnly(true);
    grid->addWidget(fileNameField_, 1, 1);
    grid->addWidget(makePushButton(content, "chooseFileButton", "Choose...", this, "changeFileName:"), 2, 1);

    bezeledSwitch_ = makeSwitch(content, "bezeledSwitch", "Bezel", this, "changeIsBezeled:");
    borderSwitch_ = makeSwitch(content, "borderSwitch", "Border", this, "changeIsBordered:");
    grid->addWidget(bezeledSwitch_, 3, 1);
    grid->addWidget(borderSwitch_, 4, 1);

    buttonMatrix_ = makeButtonRow(content, "buttonMatrix", { "Smaller", "Bigger", "Natural" }, this, "sizeButton:",
        QSize(72, 22), MomentaryPushButton);
    grid->addWidget(buttonMatrix_, 5, 1);

    resizePolicyMatrix_->selectCellWithTag(Video::sizingPolicy());
    return content;
}

bool VideoInspector::canInspect(Graphic* graphic)
{
    return dynamic_cast<Video*>(graphic) != nullptr;
}

bool VideoInspector::allVideos(const std::vector<GraphicPtr>& list)
{
    return list.size() == 1 && dynamic_cast<Video*>(list.front().get());
}

Video* VideoInspector::selectedVideo() const
{
    GraphicView* canvas = graphicView();
    if (!canvas || !allVideos(canvas->selectedGraphics()))
        return nullptr;
    return dynamic_cast<Video*>(canvas->selectedGraphics().front().get());
}

void VideoInspector::takeValuesFromTYG(Graphic* graphic)
{
    auto* video = dynamic_cast<Video*>(graphic);
    if (!video || !isLoaded())
        return;
    movie_ = video->sharedMovieScreen();
    resizePolicyMatrix_->selectCellWithTag(video->resizePolicy());
    fileNameField_->setText(video->movieFile());
    warned_ = false;
    updateUI(video);
}

void VideoInspector::updateUI(Video* video)
{
    if (!isLoaded())
        return;
    ButtonCell* natural = buttonMatrix_->cellAtRowColumn(0, 2);
    ButtonCell* bigger = buttonMatrix_->cellAtRowColumn(0, 1);
    natural->setEnabled(video && video->currentMovieRatio() != 1);
    bigger->setEnabled(video && (video->canGetBigger() || !warned_));
    buttonMatrix_->update();
}

void VideoInspector::changeResizePolicy(Object*)
{
    const int policy = resizePolicyMatrix_->selectedTag();
    Video::setSizingPolicy(policy);
    if (selectedVideo())
        changeSelection("resizePolicy", "setResizePolicy:", 1, "Video Resize Policy", policy);
}

void VideoInspector::changeIsBordered(Object*)
{
    if (selectedVideo())
        changeSelection("isBordered", "setIsBordered:", 3, "Video Border", borderSwitch_->state() != 0);
}

void VideoInspector::changeIsBezeled(Object*)
{
    if (selectedVideo())
        changeSelection("isBezeled", "setIsBezeled:", 3, "Video Bezel", bezeledSwitch_->state() != 0);
}

void VideoInspector::changeSize(const char* name, const char* setter, const AttributeValue& value)
{
    GraphicView* canvas = graphicView();
    if (!canvas || !controller())
        return;
    auto change = std::make_shared<SelectorChange>(canvas, "getMovieRatio", "setMovieToRatio:", 2,
        QString::fromLatin1(name));
    recordAround(*change, [this, setter, &value] { controller()->graphicsPerformWith(setter, value); });
    updateUI(selectedVideo());
}

void VideoInspector::biggerMovie(Object*)
{
    Video* video = selectedVideo();
    if (!video)
        return;
    if (!video->canGetBigger()) {
        // Said once, by the video itself; nothing grew, so nothing is
        // recorded, and the button stays off until a video is loaded again.
        if (!warned_) {
            warned_ = true;
            video->biggerMovie();
        }
        updateUI(video);
        return;
    }
    changeSize("Bigger Video", "biggerMovie:", AttributeValue(0));
}

void VideoInspector::smallerMovie(Object*)
{
    Video* video = selectedVideo();
    if (!video)
        return;
    // The smallest step (1/8 of the movie) is the end: nothing smaller.
    if (video->nearestPowerOfTwoRatio() / 2 < 0.125f || !video->canSizeToRatio(video->nearestPowerOfTwoRatio() / 2)) {
        updateUI(video);
        return;
    }
    changeSize("Smaller Video", "smallerMovie:", AttributeValue(0));
}

void VideoInspector::originalSize(Object*)
{
    Video* video = selectedVideo();
    if (!video)
        return;
    if (!video->canSizeToRatio(1)) {
        // The video says why (a page made smaller since); nothing changed,
        // nothing is recorded.
        const float one = 1;
        video->setMovieToRatio(&one);
        return;
    }
    changeSize("Original Size Video", "setMovieToRatio:", AttributeValue(1.0f));
}

void VideoInspector::changeFileName(Object*)
{
    if (!selectedVideo())
        return;
    const QString path = Video::openMovieFile();
    if (path.isEmpty())
        return;
    changeSelection("movieFile", "setMovieFileTo:", 11, "Video File", path);
    if (Video* video = selectedVideo()) {
        fileNameField_->setText(video->movieFile());
        movie_ = video->sharedMovieScreen();
        updateUI(video);
    }
}

void VideoInspector::sizeButton(Object*)
{
    switch (buttonMatrix_->selectedColumn()) {
    case 0:
        smallerMovie(this);
        break;
    case 1:
        biggerMovie(this);
        break;
    case 2:
        originalSize(this);
        break;
    default:
        break;
    }
}

void VideoInspector::playOrStop(Object*)
{
    if (Video* video = selectedVideo())
        video->stopOrStart();
}

} // namespace moldra
