// TracerControl: the Autotrace panel. It finds the picture to trace (the
// one selected unscaled image of the document's page, the page's template
// image, or a file opened into its own image window), hands its bitmap to
// the tracer with the panel's settings, turns every reported path into a
// polyline or Bézier path graphic and puts them, centred and selected, on
// the page as one undoable step, "Autotrace". The progress window shows the
// trace and its Cancel stops it before the next contour; a cancelled trace
// adds nothing.
//
// The settings are the angle slider (degrees: how far the boundary may turn
// before a vertex), the curve slider (pixels: how far the boundary may bow
// from a straight segment before it becomes a curve) and the fill switch.
// The sliders start from the defaults "AutotraceMaxVariation" and
// "AutotraceMinCurveHeight" and write them back after every trace. The
// panel's frame is kept under "AutoTrace"; it floats unless
// "DontFloatPanels".
#pragma once

#include "effects/point_op.h"
#include "platform/object.h"
#include "platform/window_delegate.h"
#include "webexport/tracer_protocol.h"

#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

class QLabel;

namespace moldra {

class Button;
class DocumentTyphra;
class Graphic;
class GraphicViewKestrin;
class MyView;
class Panel;
class RotImage;
class Slider;
class TimeMonitor;
class Window;

class TracerControl : public Object, public TracerProtocol, public WindowDelegate {
    MOLDRA_OBJECT(TracerControl)
public:
    using GraphicList = std::vector<std::shared_ptr<Graphic>>;
    // A panel of the program, never made by name.
    static constexpr bool neverMadeByName = true;

    TracerControl();
    ~TracerControl() override;

    // The shared panel, built on first use (never freed); new_ answers the
    // same. None without a widget application.
    static TracerControl* instance();
    static TracerControl* new_() { return instance(); }
    // Tests: the shared panel goes with the application of the test that
    // used it, so the next one builds it again from the defaults.
    static void resetForTests();
    // Builds the panel and the image window; the sliders take their
    // defaults and show them.
    void loadNib();

    // The menu command: the panel to the front as key window.
    void autoTrace(Object* sender);
    // The Trace button: traces into the document of the front document
    // window.
    bool doTrace(Object* sender);
    // The autotrace service's way in: the panel to the front, then the
    // trace of the picture the service has just put on the document's
    // page, selected (at whatever scale it was placed), into that page.
    // Nobody is asked anything: answers an empty string when paths were
    // placed, else why not (nothing is placed then).
    QString traceTIFFIn(DocumentTyphra* document);
    // Finds the picture (asking for a file when the document has none),
    // traces it and places the paths; false only when the picture gave no
    // bitmap ("Bad Image").
    bool doTrace();

    // Whether the document has a picture to trace, or the image window has
    // one.
    bool hasImageForDoc(DocumentTyphra* document) const;
    // The first of: the only selected graphic's picture when it can be
    // traced, the template image's picture, the image window's picture.
    std::shared_ptr<RotImage> imageForDoc(DocumentTyphra* document) const;

    // The open panel "Open Image to Trace..."; the chosen file is shown in
    // the image window, brought to the front. False when cancelled.
    bool openImage(Object* sender);
    // Orders out the image window and the panel.
    void cancel(Object* sender);
    bool windowShouldClose(Window& sender) override;

    // The progress window's answer: false once its Cancel was pressed. The
    // window is updated at most every few hundredths of a second, so a
    // picture of many small contours spends its time tracing; the trace's
    // fraction fills the part of the bar that is the trace's.
    bool percentageDone(float fraction) override;
    void moveTo(float x, float y) override;
    void lineTo(float x, float y) override;
    void curveTo(float x1, float y1, float x2, float y2, float x3, float y3) override;
    void stroke() override;
    void closePathAndStroke() override;
    void closePathAndStrokeWithGrayAndFillWithGray(float strokeGray, float fillGray) override;

    // The sliders' actions: the fields beside them show their values.
    void takeMaxVariation(Object* sender);
    void takeMinCurveHeight(Object* sender);

    // Outlets.
    Panel* controlPanel() const { return controlPanel_.get(); }
    Slider* maxAngleVariationSlider() const { return maxAngleVariationSlider_; }
    Slider* minArcHeightSlider() const { return minArcHeightSlider_; }
    Button* fillSwitch() const { return fillSwitch_; }
    Button* openImageButton() const { return openImageButton_; }
    Button* doTraceCell() const { return doTraceCell_; }
    Window* tiffWindow() const { return tiffWindow_.get(); }
    MyView* tiffView() const { return tiffView_; }
    // The progress window of the running trace; none between traces.
    TimeMonitor* timeMonitor() const { return timeMonitor_.get(); }

private:
    enum class TraceResult { Traced, NothingTraced, Cancelled, BadImage };
    // Traces the picture with the progress window up and places the paths,
    // centred and selected, on the page as one step. The trace fills most
    // of the bar and placing the paths the rest; Cancel, heard up to the
    // full bar, leaves the page as it was.
    TraceResult tracePictureIntoPage(const RotImage* picture, GraphicViewKestrin* page);
    void finishPath(bool closed, bool fill, float grey);

    std::shared_ptr<TimeMonitor> timeMonitor_;
    std::unique_ptr<Window> tiffWindow_;
    MyView* tiffView_ = nullptr;
    DocumentTyphra* document_ = nullptr;
    std::unique_ptr<Panel> controlPanel_;
    Slider* minArcHeightSlider_ = nullptr;
    Slider* maxAngleVariationSlider_ = nullptr;
    Button* fillSwitch_ = nullptr;
    Button* openImageButton_ = nullptr;
    Button* doTraceCell_ = nullptr;
    QLabel* maxVariationField_ = nullptr;
    QLabel* minCurveHeightField_ = nullptr;
    GraphicList glist_;
    std::vector<PointOp> pList_;
    // When the progress window was last given the turn (ms of a steady
    // clock).
    qint64 lastProgressMs_ = 0;
};

} // namespace moldra
