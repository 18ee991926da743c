// The video inspector ("Video Inspector"): plays and stops the selected
// video's movie, chooses the sizing policy, the bezel and the border of the
// movie view, makes the video bigger or smaller by powers of two or returns
// it to the movie's natural size, and replaces the movie file.
//
// Every action acts on exactly one selected video and is one undo step: a
// SelectorChange named "Video Resize Policy", "Video Border", "Video Bezel",
// "Bigger Video", "Smaller Video", "Original Size Video" or "Video File". The
// sizing policy chosen also becomes the default for new videos, whatever is
// selected. A size that does not fit the page records nothing.
//
// Controls (object names): resizePolicyMatrix (tags 0 Normal, 1
// EvenMultiples, 2 Continuous, 3 MaintainAspectRatio), fileNameField,
// chooseFileButton, bezeledSwitch, borderSwitch, buttonMatrix (column 0
// smaller, 1 bigger, 2 natural size), and the control strip "MovieControl"
// with its "PlayButton".
#pragma once

#include "inspectors/inspector.h"

#include <memory>

class QAbstractButton;

namespace moldra {

class Button;
class Matrix;
class MovieScreen;
class TextField;
class Video;

class VideoInspector : public InspectorGV {
    MOLDRA_OBJECT(VideoInspector)
public:
    VideoInspector();
    ~VideoInspector() override;

    QString inspectorName() const override { return QStringLiteral("Video Inspector"); }
    bool canInspect(Graphic* graphic) override;
    void takeValuesFromTYG(Graphic* graphic) override;
    // Writes nothing: a new video takes its values from its movie.
    void loadValuesIntoTYG(Graphic*) override { }
    // The natural-size button is enabled when the video is not at its
    // natural size; the bigger button while the video can grow or the user
    // was not yet told that it cannot.
    void updateUI(Video* video);
    // Exactly one graphic, a video.
    static bool allVideos(const std::vector<GraphicPtr>& list);

    void changeResizePolicy(Object* sender);
    void changeIsBordered(Object* sender);
    void changeIsBezeled(Object* sender);
    void biggerMovie(Object* sender);
    void smallerMovie(Object* sender);
    void originalSize(Object* sender);
    void changeFileName(Object* sender);
    // The button row's action: its column's action.
    void sizeButton(Object* sender);
    // The control strip's play button.
    void playOrStop(Object* sender);

    Matrix* resizePolicyMatrix() const { return resizePolicyMatrix_; }
    Matrix* buttonMatrix() const { return buttonMatrix_; }
    bool warned() const { return warned_; }

protected:
    QWidget* makeInterface() override;

private:
    // The single selected video, or none.
    Video* selectedVideo() const;
    // The size change around the setter sent to the selected video.
    void changeSize(const char* name, const char* setter, const AttributeValue& value);

    Matrix* resizePolicyMatrix_ = nullptr;
    TextField* fileNameField_ = nullptr;
    Button* bezeledSwitch_ = nullptr;
    Button* borderSwitch_ = nullptr;
    Matrix* buttonMatrix_ = nullptr;
    QWidget* control_ = nullptr;
    QAbstractButton* playButton_ = nullptr;
    std::weak_ptr<MovieScreen> movie_;
    bool warned_ = false;
};

} // namespace moldra
