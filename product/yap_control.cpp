/*
 * Runs the output window of the PostScript windows and answers the menu actions around it.
 * sharedInstance makes the one controller on first use and has loadNib lay out the widgets, after
 * which setOutputWindow takes over the window and prepares its print settings. Those settings link
 * page layout and display: the layout panel edits them, setPageSizeFromPrintInfo turns their paper
 * size into the output view's size, and updateOutputWindowSize derives from that view the largest
 * frame the resize delegate allows. Source windows are made through YapDocument, and stopping code
 * is passed on to the output view.
 */
#include "product/yap_control.h"

#include "canvas/page_print_view.h"
#include "framework/build_variant.h"
#include "framework/draw_page_layout.h"
#include "framework/text_finder.h"
#include "platform/alert.h"
#include "platform/button.h"
#include "platform/file_panels.h"
#include "platform/print_info.h"
#include "platform/print_operation.h"
#include "platform/ps_context.h"
#include "platform/screen.h"
#include "product/app_typhra.h"
#include "product/app_typhra_texts.h"
#include "product/user_code_server.h"
#include "product/yap_document.h"
#include "product/yap_job.h"
#include "product/yap_output.h"
#include "product/yap_window.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace moldra {

MOLDRA_DEFINE_CLASS(YapWindow, Window, 0, )

MOLDRA_DEFINE_CLASS(YapControl, Object, 0,
    info.addAction("changeLayout:", actionOf(&YapControl::changeLayout));
    info.addAction("doPrint:", actionOf(&YapControl::doPrint));
    // File ▸ Print... of the main menu prints the output too.
    info.addAction("printDocument:", actionOf(&YapControl::doPrint));
    info.addAction("createWindow:", actionOf(&YapControl::createWindow));
    info.addAction("newWindow:", [](Object& self, Object* sender) { static_cast<YapControl&>(self).newWindow(sender); });
    info.addAction("newDocument:", actionOf(&YapControl::newDocument));
    info.addAction("openDocument:", actionOf(&YapControl::openDocument));
    info.addAction("findPanel:", actionOf(&YapControl::findPanel));
    info.addAction("changeFont:", actionOf(&YapControl::changeFont));
    info.addAction("takeCacheCleared:", actionOf(&YapControl::takeCacheCleared));
    info.addAction("stopExecution:", actionOf(&YapControl::stopExecution));)

namespace {

// In points: one inch and 24 inches (24 * 72 = 1728).
constexpr float kSmallestSide = 72.0f;
constexpr float kLargestSide = 1728.0f;

// Returned by reference, so that sharedInstance can fill the holder and resetForTests can empty
// it; the holder itself stays for the life of the process.
std::shared_ptr<YapControl>& controllerHolder()
{
    // Never destroyed: at exit the platform's objects its window needs are
    // gone already.
    static auto* holder = new std::shared_ptr<YapControl>;
    return *holder;
}

// 20 becomes 72, 612 stays, 2000 becomes 1728. The comparison comes first because it is false for
// NaN, which therefore takes the last branch instead of passing through.
float clampSide(float side)
{
    // A side that is no number becomes the smallest.
    return side >= kSmallestSide ? std::min(side, kLargestSide) : kSmallestSide;
}

// The output view on paper: its picture, one pixel a point.
class OutputPrintView : public PrintView {
public:
    // Keeps only a reference: the output view must outlive this object, which doPrint ensures by
    // using it on its own stack.
    explicit OutputPrintView(const YapOutput& view) : view_(view) { }

    // The page number is ignored: whichever page is asked for shows the whole output view.
    Rect rectForPage(int) const override { return view_.bounds(); }
    bool drawPage(int, const Rect&, PSContext& context, QString*) override
    {
        // gsave and grestore keep the image's changes to the graphics state from reaching what is
        // printed after it.
        context.writeRaw("gsave\n" + yap::pictureAsImage(view_.picture(), view_.bounds().height()) + "grestore\n");
        return true;
    }

private:
    const YapOutput& view_;
};

} // namespace

YapControl::YapControl() = default;

YapControl::~YapControl() = default;

YapControl* YapControl::sharedInstance()
{
    // The cast is null for an application without widgets, and then nothing is built and null is
    // returned, so callers must check. The holder is filled before loadNib runs, so a nested call
    // during the building finds this controller and does not make a second one.
    std::shared_ptr<YapControl>& holder = controllerHolder();
    if (!holder && qobject_cast<QApplication*>(QCoreApplication::instance())) {
        holder = std::make_shared<YapControl>();
        holder->loadNib();
    }
    return holder.get();
}

void YapControl::resetForTests()
{
    // The source windows were made with a pointer to the controller, so they go before it does.
    YapDocument::resetForTests();
    controllerHolder().reset();
    // No server started ahead outlives the test that opened the windows.
    UserCodeServer::endAheadIfAny(60000);
}

void YapControl::loadNib()
{
    const Rect visible = mainScreenVisibleFrame();
    const float width = 520;
    const float height = 560;
    // For a visible frame from y 0 to 900 the content starts at 900 - 48 - 560 = 292. In one only
    // 500 high that would be -108, and max raises it to the frame's own origin, 0.
    const Rect content(visible.origin.x + 24, std::max(visible.origin.y, visible.maxY() - 48 - height), width, height);
    auto window = std::make_unique<YapWindow>(content, TitledWindowMask | ClosableWindowMask | MiniaturizableWindowMask
                                                           | ResizableWindowMask);

    // The widgets are made without a parent; the layouts and the scroll area adopt them as they
    // are added. The members that point at them own nothing and are valid only while this tree
    // lives.
    auto* contentView = new QWidget;
    auto* layout = new QVBoxLayout(contentView);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    bar_ = new QWidget;
    auto* barLayout = new QHBoxLayout(bar_);
    barLayout->setContentsMargins(6, 4, 6, 4);
    stopButton_ = new Button(MomentaryPushButton, appTexts::moldra("Stop"));
    stopButton_->setObjectName(QStringLiteral("StopButton"));
    // The name must be one of the actions registered for the class above.
    stopButton_->setTargetAndAction(this, "stopExecution:");
    // Command-period, the key that interrupts.
    stopButton_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Period));
    clearSwitch_ = new Button(SwitchButton, appTexts::moldra("Clear before each run"));
    clearSwitch_->setObjectName(QStringLiteral("ClearSwitch"));
    clearSwitch_->setState(1);
    clearSwitch_->setTargetAndAction(this, "takeCacheCleared:");
    barLayout->addWidget(stopButton_);
    barLayout->addWidget(clearSwitch_);
    barLayout->addStretch();
    layout->addWidget(bar_);

    scrollView_ = new QScrollArea;
    scrollView_->setObjectName(QStringLiteral("OutputScrollView"));
    scrollView_->setFrameStyle(QFrame::Box | QFrame::Plain);
    scrollView_->setLineWidth(1);
    scrollView_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A US Letter page to begin with; setPageSizeFromPrintInfo below replaces it with the size
    // from the print settings.
    outputView_ = new YapOutput(Rect(0, 0, 612, 792));
    scrollView_->setWidget(outputView_);
    layout->addWidget(scrollView_, 1);
    window->setContentView(contentView);
    outputView_->setStopButton(stopButton_);

    // Must come before setPageSizeFromPrintInfo, which returns without doing anything until
    // printInfo_ exists. The local pointer is empty from here on, so the rest goes through
    // outputWindow_.
    setOutputWindow(std::move(window));
    if (AppTyphra* app = AppTyphra::shared())
        app->attachMenuBar(*outputWindow_);
    setPageSizeFromPrintInfo(this);
    // Windows of the Windows build carry their own menus: the output window
    // shows none.
    if (buildVariant().isWindows())
        outputWindow_->setMenuBar(nullptr);
    outputWindow_->setTitle(filename());
    outputWindow_->display();
    outputWindow_->orderFront();
}

void YapControl::setOutputWindow(std::unique_ptr<YapWindow> window)
{
    outputWindow_ = std::move(window);
    if (QWidget* widget = outputWindow_->widget()) {
        QPalette palette = widget->palette();
        palette.setColor(QPalette::Window, Qt::white);
        widget->setPalette(palette);
        widget->setAutoFillBackground(true);
    }
    AppKestrin* app = AppKestrin::shared();
    const std::shared_ptr<PrintInfo> base = app ? app->defaultPrintInfo() : nullptr;
    // A copy, so that the zero margins and later page layouts of this window do not change the
    // application's default settings.
    printInfo_ = base ? std::make_shared<PrintInfo>(*base) : std::make_shared<PrintInfo>();
    printInfo_->setLeftMargin(0);
    printInfo_->setRightMargin(0);
    printInfo_->setTopMargin(0);
    printInfo_->setBottomMargin(0);
    outputWindow_->setDelegate(this);
}

Window* YapControl::outputWindow() const
{
    return outputWindow_.get();
}

void YapControl::setPageSizeFromPrintInfo(Object*)
{
    if (!printInfo_ || !outputView_)
        return;
    // The clamped size is written back, so that paper and view agree: 800 x 3000 becomes 800 x
    // 1728 in both.
    const Size paper = printInfo_->paperSize();
    const Size clamped(clampSide(paper.width), clampSide(paper.height));
    if (!(clamped == paper))
        printInfo_->setPaperSize(clamped);
    outputView_->setFrameSize(clamped);
    updateOutputWindowSize();
}

void YapControl::changeLayout(Object*)
{
    DrawPageLayout* panel = DrawPageLayout::pageLayout();
    if (!panel || !printInfo_)
        return;
    // The panel edits printInfo_ in place; any answer but Cancel makes the view follow it.
    if (panel->runModalForUnitsPrintInfo(panel->pickedUnits(), *printInfo_) != DrawPageLayout::CancelButtonResult)
        setPageSizeFromPrintInfo(this);
}

void YapControl::updateOutputWindowSize()
{
    if (!outputView_ || !scrollView_ || !bar_)
        return;
    // What shows the whole output view: the view in its scroll view's
    // border, below the bar (which needs its own width).
    const int border = 2 * scrollView_->frameWidth();
    // With a line one pixel wide the border adds 2: a 612 x 792 view needs 614 across, or the
    // bar's minimum if that is wider, and 794 plus the bar's height down.
    const Size maxContent(float(std::max(outputView_->width() + border, bar_->minimumSizeHint().width())),
                          float(outputView_->height() + border + bar_->sizeHint().height()));
    // A content size for now; it stays when there is no window or its frame has no width yet.
    // Otherwise the last line replaces it with a frame size, which is what windowWillResizeToSize
    // compares with.
    maxWindowSize_ = maxContent;
    if (!outputWindow_ || outputWindow_->frame().size.width == 0)
        return;
    const Rect content = outputWindow_->contentRect();
    // Only ever shrinks the window: a larger page raises the limit but leaves the content size
    // alone.
    if (content.size.width > maxContent.width || content.size.height > maxContent.height)
        outputWindow_->setContentSize(
            Size(std::min(content.size.width, maxContent.width), std::min(content.size.height, maxContent.height)));
    maxWindowSize_ = outputWindow_->frameRectForContentRect(Rect(content.origin, maxContent)).size;
}

Size YapControl::windowWillResizeToSize(Window&, Size frameSize)
{
    // A width of zero means that no limit has been worked out yet.
    if (maxWindowSize_.width == 0)
        return frameSize;
    return Size(std::min(frameSize.width, maxWindowSize_.width), std::min(frameSize.height, maxWindowSize_.height));
}

void YapControl::windowDidResize(Window& sender)
{
    const Rect frame = sender.frame();
    const float screenHeight = mainScreenFrame().size.height;
    // Keeps the top edge on the screen by moving the window, not by resizing it: on a screen 1000
    // high, a frame at y 500 and 600 high reaches 1100 and is moved to y 400.
    if (frame.maxY() > screenHeight)
        sender.setFrameOrigin(Point(frame.origin.x, screenHeight - frame.size.height));
}

void YapControl::windowDidBecomeKey(Window&)
{
    if (printInfo_)
        PrintInfo::setSharedPrintInfo(printInfo_);
}

void YapControl::doPrint(Object*)
{
    if (!outputView_)
        return;
    if (!printInfo_)
        printInfo_ = std::make_shared<PrintInfo>();
    printInfo_->setLeftMargin(24);
    printInfo_->setRightMargin(24);
    printInfo_->setTopMargin(24);
    printInfo_->setBottomMargin(24);
    PrintInfo::setSharedPrintInfo(printInfo_);
    // Declared before the operation, so that it is destroyed after it.
    OutputPrintView view(*outputView_);
    std::unique_ptr<PrintOperation> operation = PrintOperation::printOperationWithViewPrintInfo(view, *printInfo_);
    operation->setJobTitle(filename());
    operation->setShowsPrintPanel(true);
    // A cancelled print also returns false, but it is the user's choice and is not reported as a
    // failure.
    if (!operation->runOperation() && !operation->wasCancelled())
        reportPrintFailure(operation->errorText());
}

void YapControl::createWindow(Object*)
{
    if (outputWindow_)
        outputWindow_->orderFront();
    YapDocument::initForController(this);
}

YapDocument* YapControl::newWindow(Object*)
{
    // The local reference ends with this method and the caller gets a pointer that owns nothing,
    // so the document lives only as long as something else holds it.
    const std::shared_ptr<YapDocument> document = YapDocument::initForController(this);
    if (document && document->window())
        document->window()->orderFront();
    return document.get();
}

void YapControl::newDocument(Object*)
{
    YapDocument::new_();
}

OpenPanel& YapControl::openPanel()
{
    // Made on first use and then kept: openDocument relies on getting the same panel again to read
    // the chosen filename after the modal run.
    if (!openPanel_) {
        openPanel_ = std::make_unique<OpenPanel>();
        openPanel_->setTitle(appTexts::moldra("Open PostScript"));
    }
    return *openPanel_;
}

SavePanel& YapControl::savePanel()
{
    if (!savePanel_) {
        savePanel_ = std::make_unique<SavePanel>();
        savePanel_->setTitle(appTexts::moldra("Save Postscript"));
        savePanel_->setRequiredFileType(QString());
    }
    return *savePanel_;
}

void YapControl::openDocument(Object*)
{
    // The PostScript types are "ps", "eps" and none: a name filter cannot
    // say "no extension", so the panel offers every file, and a file that
    // is no text is refused when it is read.
    if (openPanel().runModalForTypes({}) != PanelOKButton)
        return;
    if (!YapDocument::newFromFile(openPanel().filename()))
        runAlert(appTexts::moldra("User Code"), appTexts::kestrinLib(QStringLiteral("Can't open file.")),
                 appTexts::kestrinLib(QStringLiteral("OK")));
}

bool YapControl::appOpenFileType(const QString& path, const QString&)
{
    // Shows no alert, unlike openDocument; the caller learns of a failure from the result.
    return YapDocument::newFromFile(path) != nullptr;
}

QString YapControl::filename() const
{
    return appTexts::moldra("PS Output Window");
}

void YapControl::findPanel(Object*)
{
    TextFinder::sharedInstance()->orderFrontFindPanel(this);
}

void YapControl::takeCacheCleared(Object* sender)
{
    // A null sender, or one that is not a Button, is ignored, as there is no state to read.
    if (auto* button = dynamic_cast<Button*>(sender); button && outputView_)
        outputView_->setCacheCleared(button->state() != 0);
}

void YapControl::stopExecution(Object* sender)
{
    if (outputView_)
        outputView_->stopExecution(sender);
}

// --- The application's command ------------------------------------------------

void AppTyphra::orderFrontUserCodeWindow(Object*)
{
    // Null without a widget application, and then the command does nothing. On first use this call
    // also builds the output window.
    if (YapControl* controller = YapControl::new_())
        controller->createWindow(this);
}

} // namespace moldra
