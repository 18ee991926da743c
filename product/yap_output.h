// The output view of the PostScript windows: the picture the last run of
// the user's code drew, a rubber band that sets the bounding box of the EPS
// header, and the run itself.
//
// A run sends the code, between the fixed prologue and epilogue
// (product/yap_job.h), to the user-code server (product/user_code_server.h)
// and returns at once: the output window's title says "BUSY" until the run
// ends, then the execution time or what ended the run. The view keeps the
// picture (its cache): the server renders the whole page at 72 dots an inch,
// one pixel a point; a run that does not clear the cache first sends the
// picture along, so the code draws over it. A run that is stopped or runs
// out of time leaves the picture as it was; one that raises a PostScript
// error shows what it drew before the error.
//
// The view's coordinates are points with y upwards from its bottom-left
// corner, as the code's default user space.
#pragma once

#include "platform/geometry.h"
#include "platform/responder.h"
#include "product/user_code_server.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <optional>

class QAbstractButton;

namespace moldra {

struct Event;

namespace yapTexts {
// The titles of the output window.
QString busy();
QString couldNotConnect();
QString executionTime(int milliseconds);
// How a run ended, in words: the execution time, or what ended it (the
// server's error with the command that raised it, the time limit of
// `timeLimitMs`, ...).
QString runEnding(const UserCodeServer::Outcome& outcome, int timeLimitMs);
} // namespace yapTexts

class YapOutput : public QWidget, public Responder {
    MOLDRA_OBJECT(YapOutput)
public:
    // initWithFrame: a view of the frame's size, the cache cleared before
    // each run and not shown while it runs.
    explicit YapOutput(const Rect& frame, QWidget* parent = nullptr);
    ~YapOutput() override;

    Window* window() const override;
    using QWidget::window;

    bool isCacheCleared() const { return clearCache_; }
    void setCacheCleared(bool flag) { clearCache_ = flag; }
    // Kept for the settings' sake: the picture is made by the server in one
    // piece, so there is nothing to show while a run goes on.
    bool isCacheShown() const { return showCache_; }
    void setCacheShown(bool flag) { showCache_ = flag; }

    Size frameSize() const { return frameSize_; }
    Rect bounds() const { return Rect(0, 0, frameSize_.width, frameSize_.height); }
    // A new size keeps the picture's bottom-left part (the origin stays);
    // what is new is white.
    void setFrameSize(Size size);
    // The cache: the picture the view shows, one pixel a point, row 0 at
    // the top.
    const QImage& picture() const { return picture_; }
    bool acceptsFirstMouse() const { return true; }

    // The last rubber-band rectangle of any output view (0 at start).
    static Rect copyRect();

    // Runs the code (see above). Does nothing but beep while a run is in
    // progress: one run at a time.
    void executePostScriptData(const QByteArray& data);
    // Ends the run in progress at once (the Stop button).
    void stopExecution(Object* sender);
    static bool isExecuting();
    // The button that stops a run: enabled exactly while one is in
    // progress. Not owned.
    void setStopButton(QAbstractButton* button);

    // The milliseconds (NSNetTimeout, in seconds) a server may take to
    // start: 0, missing or unusable mean 60 seconds.
    static int serverStartTimeoutMs();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // The rubber band, from the mouse-down to the mouse-up.
    void mouseDown(const Event& event) override;
    // A point of the view from a point of the widget.
    Point viewPoint(const QPointF& widgetPoint) const;
    void finishRun(const UserCodeServer::Outcome& outcome);
    void showRunning(bool running);
    void setOutputTitle(const QString& title);

    Size frameSize_;
    QImage picture_;
    bool showCache_ = false;
    bool clearCache_ = true;
    QPointer<QAbstractButton> stopButton_;
    // The rubber band while it is dragged: its anchor and the last point.
    std::optional<Point> bandAnchor_;
    Point bandPoint_;
};

} // namespace moldra
