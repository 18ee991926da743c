// The Animator's runs: choosing what to animate, the copies on the page, one
// frame after the other, and putting the page back.

#include "plugins/animator/animator.h"

#include "canvas/graphic_view.h"
#include "framework/defaults_helpers.h"
#include "graphics/graphic.h"
#include "product/animation_record.h"
#include "product/app_typhra_texts.h"
#include "product/document_typhra.h"

#include "platform/alert.h"
#include "platform/file_panels.h"
#include "platform/logging.h"
#include "platform/number_field.h"
#include "platform/window.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QMouseEvent>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>
#include <stdexcept>

namespace moldra {

namespace {

Rect grownBy(const Rect& r, float by)
{
    return Rect(r.minX() - by, r.minY() - by, r.width() + 2 * by, r.height() + 2 * by);
}

// While a run goes on the program takes only the events that paint and the
// key press or left mouse press that stops the run: every other input (and
// every request to close a window or to quit) is dropped, so nothing edits,
// saves or closes the document while its graphics are hidden and copies
// stand in for them.
class RunEventFilter : public QObject {
public:
    RunEventFilter() { qApp->installEventFilter(this); }
    ~RunEventFilter() override { qApp->removeEventFilter(this); }
    RunEventFilter(const RunEventFilter&) = delete;
    RunEventFilter& operator=(const RunEventFilter&) = delete;

    bool stopRequested() const { return stop_; }
    // A wait that a stop ends at once.
    void setWaitLoop(QEventLoop* loop) { wait_ = loop; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
            requestStop();
            return true;
        case QEvent::MouseButtonPress:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                requestStop();
            return true;
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::Close:
        case QEvent::Quit:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::InputMethod:
            return true;
        default:
            return false;
        }
    }

private:
    void requestStop()
    {
        stop_ = true;
        if (wait_)
            wait_->quit();
    }

    bool stop_ = false;
    QEventLoop* wait_ = nullptr;
};

// The events waiting now (paint events among them), without waiting for
// more.
void takeWaitingEvents()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Waits in the event loop (never asleep), until a stop.
void waitSeconds(RunEventFilter& filter, int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    filter.setWaitLoop(&loop);
    if (!filter.stopRequested())
        loop.exec();
    filter.setWaitLoop(nullptr);
}

} // namespace

// ---------------------------------------------------------------------------
// The commands

void Animator::animateTest(Object*)
{
    if (running_)
        return;
    GraphicView* canvas = currentCanvas();
    if (!canvas || !getBottomAndPlayList(canvas)) {
        QApplication::beep();
        return;
    }
    animateAndSave(false, QString());
    canvas->cleanUpDirt(nullptr);
}

void Animator::saveTiffs(Object*)
{
    if (running_)
        return;
    GraphicView* canvas = currentCanvas();
    if (!canvas || !getBottomAndPlayList(canvas)) {
        nothingSelectedAlert();
        return;
    }
    if (bbox_.width() == 0 || bbox_.height() == 0) {
        runAlert(appTexts::moldra("Animation"),
            appTexts::moldra("The width and/or height of the animation frame is 0. Select the objects you wish to "
                             "animate, click 'Current', and adjust with arrow buttons as needed. Refer to 'Help' for "
                             "more info."),
            appTexts::kestrinLib(QStringLiteral("OK")));
        return;
    }
    // The frames keep the size a TIFF may have.
    if (QString why; !bottomRecord_ || !bottomRecord_->isSound(&why)) {
        runAlert(appTexts::moldra("Animation"),
            appTexts::moldra("The animation frame cannot be saved: %1.").arg(why),
            appTexts::kestrinLib(QStringLiteral("OK")));
        return;
    }
    const QString folder = getSaveDirectory();
    if (folder.isEmpty())
        return;
    if (!createDirectory(folder)) {
        runAlert(appTexts::moldra("Animation"), appTexts::moldra("Could not create the folder %1.").arg(folder),
            appTexts::kestrinLib(QStringLiteral("OK")));
        return;
    }
    const QFileInfo info(folder);
    animateAndSave(true, QDir(folder).filePath(info.completeBaseName()));
}

QString Animator::getSaveDirectory()
{
    SavePanel panel;
    panel.setTitle(appTexts::moldra("Save Tiffs In:"));
    panel.setRequiredFileType(QStringLiteral("anim"));
    if (panel.runModal() != PanelOKButton)
        return QString();
    return panel.filename();
}

bool Animator::createDirectory(const QString& path)
{
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        return true;
    if (info.exists() || info.isSymLink())
        return false;
    return QDir().mkpath(path);
}

// ---------------------------------------------------------------------------
// What a run animates

bool Animator::getBottomAndPlayList(GraphicView* canvas)
{
    // The run's frame box is the one of its document (a record may bring
    // another).
    takeFrameFor(canvas, bbox_);
    canvas->getSelection();
    const GraphicList& selection = canvas->selectedGraphics();
    playList_.clear();
    if (selection.empty()) {
        noneWereSelected_ = true;
        for (const GraphicPtr& graphic : canvas->glist()) {
            std::shared_ptr<AnimationRecord> record = graphic->animationRecord();
            if (!record)
                continue;
            // A record whose counts or values no run can use sits the run
            // out.
            if (QString why; !record->isSound(&why)) {
                qCWarning(lcApp).noquote() << "Animator:" << graphic->title() << "sits out the run - its animation"
                                           << "parameters are damaged:" << why;
                continue;
            }
            playList_.push_back(graphic);
        }
        if (playList_.empty())
            return false;
        bottomRecord_ = playList_.back()->animationRecord();
        loadAnimationRecord(*bottomRecord_);
    } else {
        noneWereSelected_ = false;
        bottomRecord_ = animationRecord();
        playList_ = selection;
    }
    return !playList_.empty();
}

AnimationRecord* Animator::recordFor(std::size_t index) const
{
    if (!noneWereSelected_)
        return ownTables_.get();
    return index < savedGraphics_.size() ? savedGraphics_[index]->animationRecord().get() : nullptr;
}

// ---------------------------------------------------------------------------
// The run

bool Animator::animateAndSave(bool save, const QString& baseName)
{
    if (running_)
        return false;
    GraphicView* canvas = currentCanvas();
    bool continuous = continuousSwitch_->isChecked() && !save;
    getSavedGraphics();
    if (!canvas || savedGraphics_.empty()) {
        nothingSelectedAlert();
        return false;
    }
    const int firstNumber = params_.startNum;
    const bool slow = slowSwitch_->isChecked();
    DocumentTyphra* document = documentOf(canvas);
    // The document lives at least as long as the run that disabled its
    // change recording.
    const std::shared_ptr<Object> keepDocument = document ? document->weak_from_this().lock() : nullptr;
    runCanvas_ = canvas;
    running_ = true;
    if (document)
        document->disableChanges(this);

    QString failedFile, failure, runError;
    // Frames are encoded and written on a thread of their own while the
    // next renders.
    std::optional<BackgroundFileWrites> frames;
    if (save)
        frames.emplace();
    {
        RunEventFilter filter;
        // Put back once, however the run ends.
        struct CleanUp {
            Animator& animator;
            DocumentTyphra* document;
            ~CleanUp()
            {
                animator.replaceRealOnes();
                if (GraphicView* page = animator.runCanvas_)
                    page->flushCanvasWindow();
                animator.freeArrays();
                if (document)
                    document->enableChanges(&animator);
                animator.running_ = false;
            }
        } cleanUp { *this, document };

        try {
            copyAndHideGraphics();
            fillArrays();
            bool again = true;
            while (again) {
                again = false;
                doPrimaryTranslations();
                bool interrupted = false;
                for (int f = 0; f < params_.numFrames; ++f) {
                    if (!runCanvas_)
                        throw std::runtime_error("the page went away");
                    const Rect redraw = nextStepInView(f, canvas);
                    takeWaitingEvents();
                    if (filter.stopRequested()) {
                        continuous = false;
                        interrupted = true;
                        break;
                    }
                    if (!save) {
                        canvas->cacheAndUpdateLinks(redraw, false);
                        canvas->flushCanvasWindow();
                        // The frame shows before the next is made.
                        takeWaitingEvents();
                        if (slow)
                            waitSeconds(filter, 1000);
                    } else if (!saveFrameNumberBaseName(f + firstNumber, baseName, *frames, &failure)) {
                        failedFile = QStringLiteral("%1.%2.tiff").arg(baseName).arg(f + firstNumber);
                        interrupted = true;
                        break;
                    }
                }
                if (!interrupted && continuous) {
                    restoreGraphicsAfterLoop(canvas);
                    again = true;
                }
            }
        } catch (const std::exception& e) {
            qCWarning(lcApp).noquote() << "Animator: the run ended early:" << e.what();
            runError = QString::fromUtf8(e.what());
        }
        // The last frame is waited for however the run ended. A frame whose
        // write failed came before any frame that failed to draw: it is the
        // one said.
        if (frames && !frames->finish()) {
            failedFile = frames->failedPath();
            failure = frames->failure();
        }
    }
    if (!failedFile.isEmpty()) {
        runAlert(appTexts::moldra("Animation"),
            appTexts::moldra("Could not write the frame %1: %2. No further frames were saved.").arg(failedFile, failure),
            appTexts::kestrinLib(QStringLiteral("OK")));
        return false;
    }
    // A saved run that ended early left frames unwritten: that is said, never
    // passed over as a finished run.
    if (save && !runError.isEmpty()) {
        runAlert(appTexts::moldra("Animation"),
            appTexts::moldra("The animation stopped before every frame was saved: %1.").arg(runError),
            appTexts::kestrinLib(QStringLiteral("OK")));
        return false;
    }
    return runError.isEmpty();
}

void Animator::getSavedGraphics()
{
    savedGraphics_ = playList_;
}

void Animator::copyAndHideGraphics()
{
    graphics_.clear();
    for (auto it = savedGraphics_.rbegin(); it != savedGraphics_.rend(); ++it) {
        GraphicPtr copy = (*it)->deepCopy();
        if (!copy)
            throw std::runtime_error("a graphic could not be copied");
        copy->disposeOfPointers();
        graphics_.insert(graphics_.begin(), copy);
    }
    GraphicView* canvas = runCanvas_;
    for (const GraphicPtr& graphic : savedGraphics_) {
        graphic->setVisible(false);
        graphic->deselect();
    }
    canvas->getSelection();
    canvas->addGraphicsReverseOrder(graphics_, false);
    for (const GraphicPtr& copy : graphics_)
        copy->deselect();
    canvas->getSelection();
    carries_.assign(graphics_.size(), Point());
    lastCopiesBox_ = GraphicView::getBBoxOfArray(graphics_);
}

void Animator::doPrimaryTranslations()
{
    for (std::size_t i = graphics_.size(); i-- > 0;)
        doPrimaryTranslationsFor(i);
}

void Animator::doPrimaryTranslationsFor(std::size_t index)
{
    const AnimationRecord* record = recordFor(index);
    if (!record || index >= graphics_.size())
        return;
    const Point offset(record->txStart(), record->tyStart());
    if (offset.x != 0 || offset.y != 0)
        moveCopy(index, offset);
}

void Animator::fillArrays()
{
    if (noneWereSelected_) {
        for (auto it = savedGraphics_.rbegin(); it != savedGraphics_.rend(); ++it)
            if (std::shared_ptr<AnimationRecord> record = (*it)->animationRecord())
                record->fillArrays(this);
        return;
    }
    // The panel's values fill their tables exactly as a record's do.
    ownTables_ = bottomRecord_ ? bottomRecord_ : animationRecord();
    ownTables_->fillArrays(this);
}

void Animator::freeArrays()
{
    if (noneWereSelected_) {
        for (auto it = savedGraphics_.rbegin(); it != savedGraphics_.rend(); ++it)
            if (std::shared_ptr<AnimationRecord> record = (*it)->animationRecord())
                record->freeArrays();
    }
    if (ownTables_)
        ownTables_->freeArrays();
    ownTables_.reset();
}

bool Animator::applyFrame(std::size_t k, const AnimationRecord& record, std::size_t i)
{
    Graphic& graphic = *graphics_[k];
    bool reshaped = false;
    if (record.useScale() && i < record.scaleXs().size() && i < record.scaleYs().size()) {
        const Point scales(record.scaleXs()[i], record.scaleYs()[i]);
        graphic.changeXscaleAndYscalePtr(&scales);
        reshaped = true;
    }
    if (record.useTrans() && i < record.transXs().size() && i < record.transYs().size())
        moveCopy(k, Point(record.transXs()[i], record.transYs()[i]));
    if (record.useRot() && i < record.rotations().size()) {
        const float angle = record.rotations()[i];
        graphic.changeRotation(&angle);
        reshaped = true;
    }
    return reshaped;
}

void Animator::moveCopy(std::size_t k, Point step)
{
    // A move goes down to whole device pixels: the copy goes to the pixel
    // nearest to where the steps so far put it, and what that leaves out is
    // carried into the next step, so that it reaches the end offset instead
    // of falling short by up to a pixel a frame.
    Graphic& graphic = *graphics_[k];
    Point& carry = carries_[k];
    const Point wanted(step.x + carry.x, step.y + carry.y);
    const float zoom = runCanvas_ && runCanvas_->zoom() > 0 ? runCanvas_->zoom() : 1.0f;
    // A thousandth of a pixel over the whole pixel, so that rounding down
    // keeps it.
    auto nearestPixel = [zoom](float v) { return (std::round(v * zoom) + 0.001f) / zoom; };
    const Point snapped(nearestPixel(wanted.x), nearestPixel(wanted.y));
    const Rect before = graphic.bounds();
    graphic.moveBy(&snapped);
    const Rect after = graphic.bounds();
    carry = Point(wanted.x - (after.minX() - before.minX()), wanted.y - (after.minY() - before.minY()));
}

Rect Animator::nextStepInView(int f, GraphicView*)
{
    const Rect before = GraphicView::getBBoxOfArray(graphics_);
    if (!noneWereSelected_) {
        if (ownTables_)
            for (std::size_t k = graphics_.size(); k-- > 0;)
                applyFrame(k, *ownTables_, std::size_t(f));
    } else {
        for (std::size_t k = graphics_.size(); k-- > 0;) {
            const AnimationRecord* record = recordFor(k);
            if (!record)
                continue;
            const int m = record->numFrames();
            const int i = f == 0 ? 0 : (f < m ? f : f % m);
            if (f == m) {
                // Back to where the graphic stood, to start its own run again.
                qCInfo(lcApp).noquote()
                    << QStringLiteral("%1: needToRestore: %2=step %3=numFrames").arg(graphics_[k]->title()).arg(f).arg(m);
                restoreGraphicNumber(k);
                doPrimaryTranslationsFor(k);
            }
            if (applyFrame(k, *record, std::size_t(i)))
                graphics_[k]->getReadyToDisplay();
        }
    }
    for (const GraphicPtr& copy : graphics_)
        copy->getReadyToDisplay();
    lastCopiesBox_ = GraphicView::getBBoxOfArray(graphics_);
    const Rect after = grownBy(unionRect(lastCopiesBox_, bbox_), 4);
    return unionRect(before, after);
}

void Animator::restoreGraphicNumber(std::size_t index)
{
    if (index >= graphics_.size() || index >= savedGraphics_.size())
        return;
    const Rect real = savedGraphics_[index]->bounds();
    graphics_[index]->centerAt(Point(real.midX(), real.midY()));
    carries_[index] = Point();
}

void Animator::restoreGraphicsAfterLoop(GraphicView* canvas)
{
    const Rect before = GraphicView::getBBoxOfArray(graphics_);
    for (std::size_t i = graphics_.size(); i-- > 0;)
        restoreGraphicNumber(i);
    lastCopiesBox_ = GraphicView::getBBoxOfArray(graphics_);
    canvas->cacheAndUpdateLinks(unionRect(before, lastCopiesBox_), false);
    canvas->flushCanvasWindow();
}

void Animator::replaceRealOnes()
{
    GraphicView* canvas = runCanvas_;
    for (const GraphicPtr& graphic : savedGraphics_) {
        graphic->setVisible(true);
        if (!noneWereSelected_)
            graphic->select();
    }
    if (canvas) {
        canvas->getSelection();
        canvas->removeGraphics(graphics_);
        // Where the real graphics and the frame are, and where the copies
        // were last: nothing of a copy stays on the page.
        const Rect wanted = grownBy(unionRect(bbox_, GraphicView::getBBoxOfArray(savedGraphics_)), 4);
        canvas->cacheAndUpdateLinks(unionRect(wanted, lastCopiesBox_), false);
    }
    graphics_.clear();
}

} // namespace moldra
