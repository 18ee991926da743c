// The controller of the PostScript windows (Tools ▸ PostScript Window...):
// one per program, it owns the output window with its output view, the
// page size of the output (from Page Layout, 72 to 1728 points each way),
// the open and save panels of the source windows, and makes new source
// windows.
//
// The output window holds a bar (the Stop button, enabled while code runs,
// and the switch that clears the picture before each run) above a scroll
// view with the output view. Its size is held to what shows the whole
// output view.
#pragma once

#include "platform/geometry.h"
#include "platform/object.h"
#include "platform/window_delegate.h"

#include <QString>

#include <memory>

class QScrollArea;
class QWidget;

namespace moldra {

class Button;
class OpenPanel;
class PrintInfo;
class SavePanel;
class Window;
class YapDocument;
class YapOutput;
class YapWindow;

class YapControl : public Object, public WindowDelegate {
    MOLDRA_OBJECT(YapControl)
public:
    // The one controller (sharedInstance), never made by name.
    static constexpr bool neverMadeByName = true;

    YapControl();
    ~YapControl() override;

    // The controller, made (and its output window built) on first use;
    // none without widgets.
    static YapControl* sharedInstance();
    static YapControl* new_() { return sharedInstance(); }
    // Closes every PostScript window and forgets the controller, so that
    // the next use starts afresh (tests replace the application).
    static void resetForTests();

    // Builds the output window and shows it in front.
    void loadNib();
    void setOutputWindow(std::unique_ptr<YapWindow> window);

    // The paper size of the print settings, each side held to 72..1728
    // points, becomes the output view's size.
    void setPageSizeFromPrintInfo(Object* sender);
    // The page layout panel on the output's print settings.
    void changeLayout(Object* sender);
    void updateOutputWindowSize();

    Size windowWillResizeToSize(Window& sender, Size frameSize) override;
    void windowDidResize(Window& sender) override;
    void windowDidBecomeKey(Window& sender) override;

    // Prints the output view with margins of 24 points.
    void doPrint(Object* sender);
    // The output window in front and a new source window.
    void createWindow(Object* sender);
    YapDocument* newWindow(Object* sender);
    void newDocument(Object* sender);
    OpenPanel& openPanel();
    SavePanel& savePanel();
    // The open panel for PostScript; the chosen file in a new source window.
    void openDocument(Object* sender);
    bool appOpenFileType(const QString& path, const QString& type);
    // "PS Output Window".
    QString filename() const;
    YapOutput* outputView() const { return outputView_; }
    Window* outputWindow() const;
    void findPanel(Object* sender);
    void changeFont(Object*) { }
    bool isSameAs(Object*) const { return false; }

    PrintInfo* printInfo() const { return printInfo_.get(); }
    // The largest frame of the output window (0 x 0 until known).
    Size maxWindowSize() const { return maxWindowSize_; }
    Button* stopButton() const { return stopButton_; }
    Button* clearSwitch() const { return clearSwitch_; }

    // The switch's action: whether the picture is cleared before each run.
    void takeCacheCleared(Object* sender);
    // The Stop button's action.
    void stopExecution(Object* sender);

private:
    std::shared_ptr<PrintInfo> printInfo_;
    std::unique_ptr<YapWindow> outputWindow_;
    YapOutput* outputView_ = nullptr;
    QScrollArea* scrollView_ = nullptr;
    QWidget* bar_ = nullptr;
    Button* stopButton_ = nullptr;
    Button* clearSwitch_ = nullptr;
    std::unique_ptr<OpenPanel> openPanel_;
    std::unique_ptr<SavePanel> savePanel_;
    Size maxWindowSize_;
};

} // namespace moldra
