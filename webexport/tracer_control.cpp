/*
 * Runs the autotrace panel and its image window, and turns a traced picture into graphics on the
 * page. A trace finds its picture, has it made into a grey bitmap and passes this object to
 * TracerGuts, which calls back with path segments and progress. Segments gather in pList_, each
 * finished path becomes a graphic in glist_, and the whole list is then placed on the page as one
 * change. The panel's button and traceTIFFIn share this route and differ in how they choose the
 * picture and report the result. One shared instance serves the application, and its widgets are
 * built right after construction.
 */
#include "webexport/tracer_control.h"

#include "canvas/create_graphics_list_change.h"
#include "canvas/graphic_view_kestrin.h"
#include "framework/defaults_helpers.h"
#include "framework/time_monitor.h"
#include "graphics/background_image.h"
#include "graphics/image.h"
#include "platform/alert.h"
#include "platform/button.h"
#include "platform/file_panels.h"
#include "platform/image_rep.h"
#include "platform/panel.h"
#include "platform/slider.h"
#include "platform/string_table.h"
#include "platform/window.h"
#include "product/app_typhra.h"
#include "product/document_typhra.h"
#include "webexport/tiff_view.h"
#include "webexport/trace_picture.h"
#include "webexport/tracer_graphics.h"
#include "webexport/tracer_guts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <utility>

namespace moldra {

// doTrace and openImage return a bool, so they are wrapped in lambdas that drop it; the other
// actions return nothing and are bound directly.
MOLDRA_DEFINE_CLASS(TracerControl, Object, 0,
    info.addAction("autoTrace:", actionOf(&TracerControl::autoTrace));
    info.addAction("doTrace:", [](Object& self, Object* sender) { static_cast<TracerControl&>(self).doTrace(sender); });
    info.addAction("openImage:", [](Object& self, Object* sender) { static_cast<TracerControl&>(self).openImage(sender); });
    info.addAction("cancel:", actionOf(&TracerControl::cancel));
    info.addAction("takeMaxVariation:", actionOf(&TracerControl::takeMaxVariation));
    info.addAction("takeMinCurveHeight:", actionOf(&TracerControl::takeMinCurveHeight));)

namespace {

// Both settings are whole numbers, read when the panel is built and written back after a trace.
const QString kMaxVariationKey = QStringLiteral("AutotraceMaxVariation");
const QString kMinCurveHeightKey = QStringLiteral("AutotraceMinCurveHeight");

// Degrees to radians with pi taken as 3.14159.
constexpr double kTracerRadiansPerDegree = 0.017453277777777776;

// The share of the progress bar the trace itself fills; placing its paths
// fills the rest.
constexpr float kTracedShare = 0.9f;

// How often a trace gives the progress window the turn.
constexpr qint64 kProgressIntervalMs = 40;

qint64 steadyMs()
{
    // The clock starts at the first call, so only the difference between two readings means
    // anything.
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

Slider* makeSlider(QWidget* parent, const char* name, double max, Object* target, const char* action)
{
    auto* slider = new Slider(parent);
    slider->setObjectName(QString::fromLatin1(name));
    slider->setMinValue(0);
    slider->setMaxValue(max);
    slider->setFixedSize(160, 20);
    slider->setContinuous(true);
    // The target must have registered the action by name; the two names passed in are in the class
    // definition above.
    slider->setTarget(target);
    slider->setAction(action);
    return slider;
}

QLabel* makeValueField(QWidget* parent, const char* name)
{
    auto* field = new QLabel(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setMinimumWidth(30);
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return field;
}

GraphicViewKestrin* pageOf(DocumentTyphra* document)
{
    return document ? document->currentPage() : nullptr;
}

// The only selected graphic, when it is a picture the tracer can take.
Image* traceableSelection(GraphicViewKestrin* page)
{
    // Two or more selected graphics count as no selection here, and so does a single one that is
    // not an Image or says it cannot be traced.
    if (!page || page->selectedGraphics().size() != 1)
        return nullptr;
    Graphic* graphic = page->selectedGraphics().front().get();
    return graphic && graphic->canBeTraced() ? dynamic_cast<Image*>(graphic) : nullptr;
}

// The first of: the only selected graphic's picture when it can be traced,
// the template image's picture, the image window's picture.
std::shared_ptr<RotImage> pictureToTrace(DocumentTyphra* document, const MyView* imageWindow)
{
    GraphicViewKestrin* page = pageOf(document);
    // A candidate that is missing or not valid does not end the search; the next source is tried.
    if (Image* image = traceableSelection(page))
        if (image->sharedImage() && image->sharedImage()->isValid())
            return image->sharedImage();
    if (page)
        if (BackgroundImage* background = page->backgroundImage())
            if (background->sharedImage() && background->sharedImage()->isValid())
                return background->sharedImage();
    // This last source is taken without an isValid test. If it yields no bitmap,
    // tracePictureIntoPage answers BadImage.
    if (imageWindow && imageWindow->outputView() && imageWindow->outputView()->background())
        return imageWindow->outputView()->background();
    return nullptr;
}

} // namespace

TracerControl::TracerControl() = default;

TracerControl::~TracerControl()
{
    // Only this object's own registration is removed; a delegate set by someone else since then
    // stays.
    if (controlPanel_ && controlPanel_->delegate() == this)
        controlPanel_->setDelegate(nullptr);
    // The image window goes with its view: neither may hear of the other
    // on the way.
    if (tiffWindow_)
        tiffWindow_->setDelegate(nullptr);
    if (tiffView_)
        tiffView_->setWindow(nullptr);
}

namespace {
// Never freed: static destructors at exit would find the windows gone.
TracerControl* sharedTracer = nullptr;
} // namespace

TracerControl* TracerControl::instance()
{
    // The cast fails when there is no application object or only a QCoreApplication, and widgets
    // cannot be made then. Callers must therefore expect null.
    if (!sharedTracer && qobject_cast<QApplication*>(QCoreApplication::instance())) {
        sharedTracer = new TracerControl;
        // The pointer is set before the panel is built, so a call to instance() made during
        // loading gets this object and does not start a second one.
        sharedTracer->loadNib();
    }
    return sharedTracer;
}

void TracerControl::resetForTests()
{
    if (!sharedTracer)
        return;
    // Either window may be null, and both are taken off the screen before the object that owns
    // them is destroyed.
    for (Window* window : { static_cast<Window*>(sharedTracer->controlPanel_.get()), static_cast<Window*>(sharedTracer->tiffWindow_.get()) })
        if (window)
            window->orderOut();
    // The shared pointer is null before the destructor runs, so instance() cannot hand out an
    // object that is being destroyed. The next call to it builds a fresh one.
    delete std::exchange(sharedTracer, nullptr);
}

// Everything is built in locals first and handed to the members near the end, apart from the two
// value labels. The slider actions are sent last because their handlers need both the slider and
// its label.
void TracerControl::loadNib()
{
    auto panel = std::make_unique<Panel>(Rect(0, 0, 300, 150), TitledWindowMask | ClosableWindowMask);
    panel->setTitle(moldraText("Autotrace"));
    panel->widget()->setObjectName(QStringLiteral("TracerControl"));

    auto* content = new QWidget;
    auto* angle = makeSlider(content, "MaxAngleVariationSlider", 90, this, "takeMaxVariation:");
    auto* curve = makeSlider(content, "MinArcHeightSlider", 20, this, "takeMinCurveHeight:");
    maxVariationField_ = makeValueField(content, "MaxVariationField");
    minCurveHeightField_ = makeValueField(content, "MinCurveHeightField");
    auto* fill = new Button(SwitchButton, moldraText("Fill closed paths"), content);
    fill->setObjectName(QStringLiteral("FillSwitch"));
    auto* open = new Button(MomentaryPushButton, moldraText("Open Image..."), content);
    open->setObjectName(QStringLiteral("OpenImageButton"));
    open->setTarget(this);
    open->setAction("openImage:");
    auto* trace = new Button(MomentaryPushButton, moldraText("Trace"), content);
    trace->setObjectName(QStringLiteral("TraceButton"));
    trace->setTarget(this);
    trace->setAction("doTrace:");

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(moldraText("Angle variation:"), content), 0, 0);
    grid->addWidget(angle, 0, 1);
    grid->addWidget(maxVariationField_, 0, 2);
    grid->addWidget(new QLabel(moldraText("Curve height:"), content), 1, 0);
    grid->addWidget(curve, 1, 1);
    grid->addWidget(minCurveHeightField_, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(open);
    buttons->addStretch();
    buttons->addWidget(trace);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(8, 8, 8, 8);
    column->addLayout(grid);
    column->addWidget(fill);
    column->addLayout(buttons);
    panel->setContentView(content);
    panel->setDelegate(this);
    // The frame stored under this name is applied before saving under the same name is switched
    // on.
    panel->setFrameUsingName(QStringLiteral("AutoTrace"));
    panel->setFrameAutosaveName(QStringLiteral("AutoTrace"));
    // The setting is phrased in the negative: the panel floats unless it is true.
    panel->setFloatingPanel(!KNGetDefaultBoolValue(QStringLiteral("DontFloatPanels")));

    auto window = std::make_unique<Window>(Rect(0, 0, 358, 338),
        TitledWindowMask | ClosableWindowMask | ResizableWindowMask);
    window->setTitle(moldraText("Image"));
    window->widget()->setObjectName(QStringLiteral("TraceImageWindow"));
    auto* view = new MyView;
    // The view keeps the window's bare address. Moving the unique_ptr into tiffWindow_ below does
    // not change that address, and the destructor clears it before the window goes.
    view->setWindow(window.get());
    window->setContentView(view);

    controlPanel_ = std::move(panel);
    maxAngleVariationSlider_ = angle;
    minArcHeightSlider_ = curve;
    fillSwitch_ = fill;
    openImageButton_ = open;
    doTraceCell_ = trace;
    tiffWindow_ = std::move(window);
    tiffView_ = view;

    angle->setDoubleValue(KNGetDefaultIntValue(kMaxVariationKey));
    curve->setDoubleValue(KNGetDefaultIntValue(kMinCurveHeightKey));
    // Sending the actions by hand writes the restored values into the labels; without this they
    // would stay empty until a slider was moved.
    angle->sendAction();
    curve->sendAction();
}

void TracerControl::takeMaxVariation(Object*)
{
    // The label shows intValue, the same whole number the trace uses, not the slider's exact
    // position.
    if (maxAngleVariationSlider_ && maxVariationField_)
        maxVariationField_->setText(QString::number(maxAngleVariationSlider_->intValue()));
}

void TracerControl::takeMinCurveHeight(Object*)
{
    if (minArcHeightSlider_ && minCurveHeightField_)
        minCurveHeightField_->setText(QString::number(minArcHeightSlider_->intValue()));
}

// ----- Finding the picture ---------------------------------------------------------------------

bool TracerControl::hasImageForDoc(DocumentTyphra* document) const
{
    return imageForDoc(document) != nullptr;
}

std::shared_ptr<RotImage> TracerControl::imageForDoc(DocumentTyphra* document) const
{
    // hasImageForDoc and doTrace both look here, so the test for a picture and the picture then
    // traced follow the same order of sources.
    return pictureToTrace(document, tiffView_);
}

// ----- The panel's commands ----------------------------------------------------------------------

void TracerControl::autoTrace(Object*)
{
    if (controlPanel_)
        controlPanel_->makeKeyAndOrderFront();
}

bool TracerControl::doTrace(Object*)
{
    AppTyphra* app = AppTyphra::shared();
    // document_ carries the target into doTrace() below. Without an application it is null, which
    // leaves only the image window's picture to trace and no page to place paths on.
    document_ = app ? documentTYInWindow(app->topDocument()) : nullptr;
    return doTrace();
}

bool TracerControl::openImage(Object*)
{
    OpenPanel& panel = OpenPanel::shared();
    panel.setTitle(moldraText("Open Image to Trace..."));
    panel.setAllowsMultipleSelection(false);
    panel.setCanChooseFiles(true);
    panel.setCanChooseDirectories(false);
    QStringList types = imageFileTypes();
    for (const char* more : { "jpg", "jpeg", "gif", "JPG", "JPEG", "GIF" })
        types << QString::fromLatin1(more);
    // Leaving the panel without choosing a file answers false, and the image window keeps the
    // picture it had.
    if (panel.runModalForTypes(types) != PanelOKButton || panel.filenames().isEmpty())
        return false;
    const QString path = panel.filenames().constFirst();
    if (tiffView_)
        tiffView_->setBGImage(path);
    if (tiffWindow_) {
        tiffWindow_->setTitle(QFileInfo(path).fileName());
        tiffWindow_->makeKeyAndOrderFront();
    }
    // True means that a file was chosen, not that it could be read. doTrace learns that when it
    // looks the picture up again.
    return true;
}

void TracerControl::cancel(Object*)
{
    // The windows are only hidden, so the slider values and the opened image are still there when
    // autoTrace shows the panel again. A running trace is not stopped here; that goes through the
    // time monitor.
    if (tiffWindow_)
        tiffWindow_->orderOut();
    if (controlPanel_)
        controlPanel_->orderOut();
}

bool TracerControl::windowShouldClose(Window&)
{
    // Closing the control panel puts the image window away with it.
    cancel(nullptr);
    return true;
}

// ----- The trace -----------------------------------------------------------------------------------

bool TracerControl::doTrace()
{
    // Backing out of the file panel is the user's choice, not a failure, so it answers true and
    // raises no alert.
    if (!hasImageForDoc(document_) && !openImage(this))
        return true;
    // Looked up again because openImage may have just supplied it. The shared pointer keeps the
    // picture alive while the progress window takes its turns.
    const std::shared_ptr<RotImage> picture = imageForDoc(document_);
    // Only BadImage raises the alert. A cancelled trace, or one that found no outline, ends
    // quietly and answers true.
    if (tracePictureIntoPage(picture.get(), pageOf(document_)) == TraceResult::BadImage) {
        runAlert(moldraText("Bad Image"), moldraText("Cannot load bitmap from the image. Try another image."),
            kestrinLibText("OK"));
        document_ = nullptr;
        return false;
    }
    document_ = nullptr;
    return true;
}

TracerControl::TraceResult TracerControl::tracePictureIntoPage(const RotImage* picture, GraphicViewKestrin* page)
{
    // The bitmap is made before the time monitor starts, so the early return has no timing to end
    // and no progress window to take down.
    std::optional<PreparedBitmap> bitmap = picture ? bitmapOfPicture(*picture) : std::nullopt;
    if (!bitmap)
        return TraceResult::BadImage;

    // Both lists start empty, so nothing from an earlier trace can reach the page.
    glist_.clear();
    pList_.clear();
    timeMonitor_ = TimeMonitor::new_();
    timeMonitor_->beginTiming(this);
    timeMonitor_->setTitle(moldraText("AutoTrace In Progress..."));
    // The first progress interval counts from here, not from the end of the previous trace.
    lastProgressMs_ = steadyMs();

    // The settings are read once, so the values saved at the end are the ones this trace used even
    // if a slider has moved since. Without sliders the saved defaults serve.
    const int angle = maxAngleVariationSlider_ ? maxAngleVariationSlider_->intValue() : KNGetDefaultIntValue(kMaxVariationKey);
    const int curve = minArcHeightSlider_ ? minArcHeightSlider_->intValue() : KNGetDefaultIntValue(kMinCurveHeightKey);
    const bool fill = fillSwitch_ && fillSwitch_->state() != 0;
    // The angle goes in as radians, so 90 degrees becomes 1.570795, while the curve height is
    // passed unchanged. During this call the tracer calls back into moveTo, lineTo, curveTo, the
    // stroke methods and percentageDone.
    const TraceOutcome outcome
        = TracerGuts::instance().trace(bitmap->description, float(angle * kTracerRadiansPerDegree), float(curve), fill, *this);
    // The grey copy can take up to 120 million bytes and is not needed once the paths exist, so it
    // is released before they are placed.
    bitmap.reset();
    // A trace stopped midway can leave a path begun but not finished; it is dropped here.
    pList_.clear();

    // The trace fills the bar up to kTracedShare; placing the paths on the
    // page fills the rest, and a Cancel heard up to the last step takes
    // them off again: the step is recorded only when the bar is full and
    // nobody cancelled.
    TraceResult result = TraceResult::Cancelled;
    if (outcome == TraceOutcome::Finished && !timeMonitor_->userCanceled()) {
        // This stays the answer when there is no page as well as when no path was found.
        result = TraceResult::NothingTraced;
        if (page && !glist_.empty()) {
            // The change is started before the graphics go onto the page, and endChange closes it
            // whether the paths stay or are taken off.
            auto change = std::make_shared<CreateGraphicsListChange>(page, glist_);
            change->startChangeIn(page);
            page->addGraphicsToCenter(glist_);
            page->updateInspector();
            // The last turn of the progress window: a Cancel pressed in it
            // still counts.
            if (timeMonitor_->percentageDone(1.0f) && !timeMonitor_->userCanceled()) {
                // The final 1.0 goes straight to the monitor, because this class's own
                // percentageDone would scale it to 0.9 and the bar would never fill.
                result = TraceResult::Traced;
            } else {
                // The paths are taken off first and the change is then disabled. Both must happen
                // before endChange, or a cancelled trace would leave an undo step behind.
                change->undoChange();
                change->disable();
            }
            change->endChange();
        }
    }
    glist_.clear();
    timeMonitor_->endTiming(this);
    // From here on percentageDone finds no monitor and simply answers true.
    timeMonitor_.reset();

    // The settings are saved after a cancelled or empty trace too, but not after BadImage, which
    // returned earlier.
    KNWriteDefaultIntValue(kMaxVariationKey, angle);
    KNWriteDefaultIntValue(kMinCurveHeightKey, curve);
    return result;
}

// Answers an empty string when paths were placed, otherwise a sentence saying why not. It shows no
// alert itself.
QString TracerControl::traceTIFFIn(DocumentTyphra* document)
{
    if (controlPanel_)
        controlPanel_->orderFront();
    // The picture just placed is traced at any scale: nobody is asked for
    // another.
    GraphicViewKestrin* page = pageOf(document);
    // Only the selected picture counts here: canBeTraced is not asked, and there is no fallback to
    // the template or the image window. If nothing suitable is selected, the pointer stays null
    // and the trace answers BadImage.
    std::shared_ptr<RotImage> picture;
    if (page && page->selectedGraphics().size() == 1)
        if (auto* image = dynamic_cast<Image*>(page->selectedGraphics().front().get()))
            picture = image->sharedImage();
    switch (tracePictureIntoPage(picture.get(), page)) {
    case TraceResult::Traced:
        return {};
    case TraceResult::NothingTraced:
        return QStringLiteral("The picture holds no outline to trace.");
    case TraceResult::Cancelled:
        return QStringLiteral("The trace was cancelled.");
    case TraceResult::BadImage:
        break;
    }
    return QStringLiteral("The picture cannot be traced.");
}

bool TracerControl::percentageDone(float fraction)
{
    if (!timeMonitor_)
        return true;
    // Asked before the time check below, so a cancel is reported at once even when the progress
    // window is not due for an update.
    if (timeMonitor_->userCanceled())
        return false;
    const qint64 now = steadyMs();
    // Fractions strictly between 0 and 1 are passed on at most once every 40 ms, so frequent calls
    // do not slow the trace; 0 and 1 get through regardless.
    if (fraction > 0 && fraction < 1 && now - lastProgressMs_ < kProgressIntervalMs)
        return true;
    lastProgressMs_ = now;
    // Scaled to the trace's share of the bar: 0.5 shows as 0.45, and a finished trace as 0.9.
    return timeMonitor_->percentageDone(fraction * kTracedShare);
}

void TracerControl::moveTo(float x, float y)
{
    // The coordinates go into pList_ as the tracer gives them, with no scaling or flipping here;
    // the same holds for lines and curves.
    startTracedPath(pList_, Point(x, y));
}

void TracerControl::lineTo(float x, float y)
{
    appendTracedLine(pList_, Point(x, y));
}

void TracerControl::curveTo(float x1, float y1, float x2, float y2, float x3, float y3)
{
    appendTracedCurve(pList_, Point(x1, y1), Point(x2, y2), Point(x3, y3));
}

void TracerControl::finishPath(bool closed, bool fill, float grey)
{
    // getTheGraphic may answer null for a path, which then adds nothing to glist_. pList_ is
    // emptied either way, so the next path does not inherit these segments.
    if (std::shared_ptr<Graphic> graphic = getTheGraphic(pList_, closed, fill, grey))
        glist_.push_back(std::move(graphic));
    pList_.clear();
}

void TracerControl::stroke()
{
    // An open path is not filled, whatever the panel's fill switch says.
    finishPath(false, false, 0);
}

void TracerControl::closePathAndStroke()
{
    finishPath(true, false, 0);
}

void TracerControl::closePathAndStrokeWithGrayAndFillWithGray(float, float fillGray)
{
    // The first argument, the stroke grey, is ignored; only the fill grey reaches the graphic.
    finishPath(true, true, fillGray);
}

} // namespace moldra
