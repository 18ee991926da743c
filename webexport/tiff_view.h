// The trace panel's image window: MyView, a scroll view whose document is
// a TiffView showing one picture at its natural size on white. The window
// never grows beyond the picture (MyView is its delegate and limits every
// resize to `maxWindowSize`).
#pragma once

#include "platform/geometry.h"
#include "platform/object.h"
#include "platform/window_delegate.h"

#include <QScrollArea>
#include <QString>
#include <QWidget>

#include <memory>

namespace moldra {

class RotImage;
class Window;

class TiffView : public QWidget {
public:
    explicit TiffView(const QRect& frame, QWidget* parent = nullptr);
    ~TiffView() override;

    // Reads the picture of the file (any reader's format) and sizes the
    // view to it; false, keeping nothing, when the file is no picture.
    bool setImageFromFile(const QString& path);
    // The picture shown; none before a file was read.
    const std::shared_ptr<RotImage>& background() const { return backGround_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    // White under the picture's pixels of the rectangle.
    void drawBackground(QPainter& painter, const QRect& rect);

private:
    std::shared_ptr<RotImage> backGround_;
};

class MyView : public QScrollArea, public Object, public WindowDelegate {
    MOLDRA_OBJECT(MyView)
public:
    // Built by the trace panel, never by name.
    static constexpr bool neverMadeByName = true;

    explicit MyView(QWidget* parent = nullptr);
    ~MyView() override;

    // setBGImage: a new TiffView of the file becomes the document, the
    // view becomes its window's delegate and the window's largest size is
    // worked out anew. Answers the picture's size (zero when the file is no
    // picture: the view then shows nothing).
    Size setBGImage(const QString& path);
    TiffView* outputView() const { return outputView_; }
    // The window that shows this view (set by its maker).
    void setWindow(Window* window) { window_ = window; }
    Size maxWindowSize() const { return maxWindowSize_; }
    void updateOutputWindowSize();

    Size windowWillResizeToSize(Window& sender, Size frameSize) override;

private:
    TiffView* outputView_ = nullptr;
    Window* window_ = nullptr;
    Size maxWindowSize_;
};

} // namespace moldra
