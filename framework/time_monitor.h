// The progress window of a long operation: a title line, a gauge, the number
// of finished items and a cancel button. The window runs as a modal session
// that the operation steps once per piece of work, so the cancel button (and
// nothing outside the window) is handled between the steps.
//
//   auto monitor = TimeMonitor::new_();
//   monitor->beginTiming(nullptr);
//   for (...) { work(); if (!monitor->percentageDone(done / total)) break; }
//   monitor->endTiming(nullptr);
//
// The window reopens where the user last left it (frame name
// "Progress_Monitor").
#pragma once

#include "platform/geometry.h"
#include "platform/object.h"
#include "platform/window_delegate.h"

#include <QString>

#include <memory>

class QAbstractButton;
class QLabel;

namespace moldra {

class GaugeView;
class ModalSession;
class Window;

class TimeMonitor : public Object, public WindowDelegate {
    MOLDRA_OBJECT(TimeMonitor)
public:
    TimeMonitor();
    // Ends the timing first when the window is still open, saying so on
    // standard output.
    ~TimeMonitor() override;

    // A new monitor with its window built (initStuff).
    static std::shared_ptr<TimeMonitor> new_();
    // Builds the window (loadNib); when that fails, logs "couldn't load
    // TimeMonitor" (with the interface's name) and the monitor works
    // without a window. Closed (not in use). Answers this monitor.
    virtual TimeMonitor* initStuff();
    // Builds the window "TimeMonitor" and connects the outlets; false when
    // it cannot be built (no widgets without a QApplication).
    virtual bool loadNib();

    // Opens the window: gauge 0, empty title, no cancel request, the frame
    // saved under "Progress_Monitor", a modal session for the window; from
    // now on the frame is saved there whenever it changes.
    void beginTiming(Object* sender);
    // After the user cancelled: false, and nothing changes. Otherwise sets
    // the gauge, handles the window's waiting events once, and answers true.
    bool percentageDone(float fraction);
    // The same, and shows `done` in the done field.
    bool percentageDoneDone(float fraction, int done);
    // Sets the title line and the gauge, draws them at once, and handles the
    // window's waiting events once; whether the user cancelled is not asked.
    void nextStepTitle(float fraction, const QString& title);
    // The cancel button's action: records the request. The window stays
    // open until endTiming.
    void stop(Object* sender);
    // Ends the session and closes the window; no cancel request, not in use.
    void endTiming(Object* sender);
    // Removes the cancel button.
    void cantCancel();
    // The title line, drawn at once.
    void setTitle(const QString& title);
    void setWindowTitle(const QString& title);
    // The gauge has no indeterminate mode: does nothing.
    void toggleDeterminancy() { }

    bool inUse() const { return inUse_; }
    bool userCanceled() const { return userCanceled_; }

    // The window tells its delegate: the frame goes under
    // "Progress_Monitor".
    void windowDidMove(Window& sender) override;

    // Outlets; the monitor owns the window it built, the window its
    // controls.
    QLabel* titleTextField() const { return titleTextField_; }
    void setTitleTextField(QLabel* field) { titleTextField_ = field; }
    GaugeView* gaugeView() const { return gaugeView_; }
    void setGaugeView(GaugeView* gauge) { gaugeView_ = gauge; }
    QAbstractButton* appIconButton() const { return appIconButton_; }
    void setAppIconButton(QAbstractButton* button) { appIconButton_ = button; }
    Window* window() const { return window_; }
    void setWindow(std::unique_ptr<Window> window);
    QAbstractButton* cancelButton() const { return cancelButton_; }
    void setCancelButton(QAbstractButton* button) { cancelButton_ = button; }
    QLabel* doneField() const { return doneField_; }
    void setDoneField(QLabel* field) { doneField_ = field; }

protected:
    // The name of the interface loadNib builds.
    virtual QString interfaceName() const { return QStringLiteral("TimeMonitor"); }
    // Sets the gauge and runs the session once.
    void step(float fraction);

private:
    QLabel* titleTextField_ = nullptr;
    GaugeView* gaugeView_ = nullptr;
    QAbstractButton* appIconButton_ = nullptr;
    Window* window_ = nullptr;
    QAbstractButton* cancelButton_ = nullptr;
    QLabel* doneField_ = nullptr;
    ModalSession* theSession_ = nullptr;
    bool inUse_ = false;
    bool userCanceled_ = false;
    std::unique_ptr<Window> ownedWindow_;
};

// The frame name of every progress window.
QString progressMonitorFrameName();
// A frame of the size in the middle of the main screen's visible area.
Rect centeredOnScreen(Size size);

} // namespace moldra
