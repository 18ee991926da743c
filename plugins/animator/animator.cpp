// The Animator: its instance, the panel's life, its values and the frame box.

#include "plugins/animator/animator.h"

#include "canvas/graphic_view.h"
#include "canvas/graphic_view_typhra.h"
#include "framework/app_kestrin.h"
#include "product/animation_record.h"
#include "product/app_typhra.h"
#include "product/app_typhra_texts.h"
#include "product/document_typhra.h"

#include "platform/alert.h"
#include "platform/color_well.h"
#include "platform/logging.h"
#include "platform/number_field.h"
#include "platform/panel.h"
#include "platform/ps_context.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>

#include <algorithm>
#include <cmath>

namespace moldra {

MOLDRA_DEFINE_CLASS_INFO(Animator, Object, 0,
    info.addAction("orderFront:", actionOf(&Animator::orderFront));
    info.addAction("loadHelp:", actionOf(&Animator::loadHelp));
    info.addAction("resetVariables:", actionOf(&Animator::resetVariables));
    info.addAction("updateFrame:", actionOf(&Animator::updateFrame));
    info.addAction("changeTheFrame:", actionOf(&Animator::changeTheFrame));
    info.addAction("changeColor:", actionOf(&Animator::changeColor));
    info.addAction("animateTest:", actionOf(&Animator::animateTest));
    info.addAction("saveTiffs:", actionOf(&Animator::saveTiffs));
    info.addAction("saveToGraphic:", actionOf(&Animator::saveToGraphic));
    info.addAction("saveParams:", actionOf(&Animator::saveParams));
    info.addAction("loadParams:", actionOf(&Animator::loadParams));)

namespace {

// Never destroyed: the module stays loaded and its panel lives as long as
// the program.
std::shared_ptr<Animator>* sharedAnimator = nullptr;

// The scale cells show per cent.
constexpr float percent = 100;

} // namespace

Animator::Animator()
    : bgColor_(Color::white())
{
}

Animator::~Animator() = default;

// Made on the first call. The pointer on the heap keeps one reference for the rest of the run, so
// the weak pointer that orderFront hands to the page drawer can still be locked whenever a page
// draws.
std::shared_ptr<Animator> Animator::sharedInstance()
{
    if (!sharedAnimator)
        sharedAnimator = new std::shared_ptr<Animator>(std::make_shared<Animator>());
    return *sharedAnimator;
}

// ---------------------------------------------------------------------------
// The panel's life

void Animator::orderFront(Object*)
{
    if (!panel_) {
        if (!loadNib()) {
            qCWarning(lcApp, "Can't find Animator.nib!");
            return;
        }
        // Only the first opening fills in the starting values; later ones keep what the panel
        // holds. The null sender makes updateFrame silent when there is no page or no selection,
        // where a real sender gets a beep or an alert.
        setVariables(nullptr);
        updateFrame(nullptr);
        // Every page draws the frame box while the panel shows.
        std::weak_ptr<Animator> self = sharedInstance();
        GraphicViewTyphra::setAdditionalGraphicsDrawer([self](const GraphicViewTyphra& page, const Rect&) {
            std::shared_ptr<Animator> animator = self.lock();
            return animator && animator->drawBBox(page);
        });
    }
    // Each opening ties the box to the document that is current now. The flag has to be cleared
    // and the panel visible before the pages are redrawn, because drawBBox draws nothing
    // otherwise.
    takeFrameFor(currentCanvas(), bbox_);
    aboutToClose_ = false;
    panel_->makeKeyAndOrderFront();
    redrawAllDocs();
}

void Animator::windowWillClose(Window&)
{
    windowWillMiniaturize();
}

void Animator::windowWillMiniaturize()
{
    // The panel is still on screen when it hears that it will close, so its visibility alone would
    // let drawBBox paint the box once more. The flag makes this redraw remove the box; orderFront
    // clears it again.
    aboutToClose_ = true;
    redrawAllDocs();
}

void Animator::redrawAllDocs()
{
    if (AppKestrin* app = AppKestrin::shared())
        app->redrawWindows();
}

void Animator::loadHelp(Object*)
{
    if (AppTyphra* app = AppTyphra::shared())
        app->openTutorial(QStringLiteral("12_Animator_Help.moldra"));
}

// ---------------------------------------------------------------------------
// Panel values

void Animator::showStartValues(int scaleStart, int rotationStart)
{
    // Fills the cells and bgColor_ but leaves params_ alone; the new numbers reach params_ when
    // getVariables next reads the panel. The animation ends at 100 per cent scale, no shift and no
    // rotation, so the two arguments decide how far from that it starts.
    bgColorWell_->setColor(Color::white());
    bgColor_ = Color::white();
    for (int i = 0; i < 2; ++i) {
        scaleStartForm_[i]->setIntValue(scaleStart);
        scaleEndForm_[i]->setIntValue(100);
        transStartForm_[i]->setIntValue(0);
        transEndForm_[i]->setIntValue(0);
    }
    rotationStartField_->setIntValue(rotationStart);
    rotationEndField_->setIntValue(0);
}

void Animator::setVariables(Object*)
{
    // Starts at a quarter of the size and turned by 180, so a fresh panel already describes a
    // visible animation.
    showStartValues(25, 180);
}

void Animator::resetVariables(Object*)
{
    // Start and end values are equal here (100 per cent, no shift, rotation 0), so nothing moves
    // until the user changes a cell. With no page open or nothing selected, only the panel is
    // reset.
    showStartValues(100, 0);
    continuousSwitch_->setChecked(true);
    if (GraphicView* canvas = currentCanvas(); canvas && !canvas->selectedGraphics().empty())
        saveToGraphic(nullptr);
}

void Animator::getVariables()
{
    // Copies the whole panel into params_, bbox_ and bgColor_. Scales become factors on the way,
    // so a cell showing 25 gives 0.25; loadUIFromVars multiplies by the same constant to go back.
    // Shifts and rotations are taken as they stand.
    params_.useAlpha = alphaSwitch_->isChecked();
    params_.loopScale = scaleLoopButton_->isChecked();
    params_.loopYScale = scaleLoopYButton_->isChecked();
    params_.loopTrans = transLoopButton_->isChecked();
    params_.loopYTrans = transLoopYButton_->isChecked();
    params_.loopRot = rotationLoopButton_->isChecked();
    params_.sxStart = scaleStartForm_[0]->floatValue() / percent;
    params_.syStart = scaleStartForm_[1]->floatValue() / percent;
    params_.sxEnd = scaleEndForm_[0]->floatValue() / percent;
    params_.syEnd = scaleEndForm_[1]->floatValue() / percent;
    params_.txStart = transStartForm_[0]->floatValue();
    params_.tyStart = transStartForm_[1]->floatValue();
    params_.txEnd = transEndForm_[0]->floatValue();
    params_.tyEnd = transEndForm_[1]->floatValue();
    params_.rotStart = rotationStartField_->floatValue();
    params_.rotEnd = rotationEndField_->floatValue();
    params_.numFrames = numberFramesField_->intValue();
    params_.startNum = startNumField_->intValue();
    updateBBox();
    // The method number is the data of the chosen menu item, not its position, so items can be
    // reordered without changing what a number means. With no item chosen, toInt gives 0.
    params_.scaleInterp = scaleMethodMatrix_->currentData().toInt();
    params_.transInterp = transMethodMatrix_->currentData().toInt();
    params_.rotInterp = rotationMethodMatrix_->currentData().toInt();
    params_.clockWise = clockWiseSwitch_->isChecked();
    bgColor_ = bgColorWell_->color();
    // Comes last because it corrects the values just read, in params_ and in the cells alike.
    sanityCheck();
}

void Animator::sanityCheck()
{
    // A scale of 0 would make the graphics vanish for good (nothing scales
    // back from 0): 10 per cent instead.
    auto atLeastSome = [](float& scale, NumberField* cell) {
        // Only exactly 0 is replaced; a small factor such as 0.005 stays. The cell is rewritten
        // too, so that the panel shows the value in use.
        if (scale == 0) {
            scale = 0.1f;
            cell->setIntValue(10);
        }
    };
    atLeastSome(params_.sxStart, scaleStartForm_[0]);
    atLeastSome(params_.syStart, scaleStartForm_[1]);
    atLeastSome(params_.sxEnd, scaleEndForm_[0]);
    atLeastSome(params_.syEnd, scaleEndForm_[1]);
    // Keeps the number of frames between 1 and maximumFrames: 0 or -5 becomes 1, and anything
    // above the maximum becomes the maximum.
    if (params_.numFrames < 2) {
        params_.numFrames = 1;
        numberFramesField_->setIntValue(1);
    } else if (params_.numFrames > AnimationRecord::maximumFrames) {
        params_.numFrames = AnimationRecord::maximumFrames;
        numberFramesField_->setIntValue(AnimationRecord::maximumFrames);
    }
}

void Animator::loadUIFromVars()
{
    // The reverse of getVariables: every value read there has to be written here too, or the next
    // reading of the panel would replace a loaded value with whatever its control showed before.
    alphaSwitch_->setChecked(params_.useAlpha);
    scaleLoopButton_->setChecked(params_.loopScale);
    scaleLoopYButton_->setChecked(params_.loopYScale);
    transLoopButton_->setChecked(params_.loopTrans);
    transLoopYButton_->setChecked(params_.loopYTrans);
    rotationLoopButton_->setChecked(params_.loopRot);
    clockWiseSwitch_->setChecked(params_.clockWise);
    bgColorWell_->setColor(bgColor_);
    // Same order as frameForm_: x, y, width, height. The conversion to int drops the fraction, so
    // 10.6 shows as 10, while bbox_ itself is not changed here.
    const float box[4] = { bbox_.minX(), bbox_.minY(), bbox_.width(), bbox_.height() };
    for (int i = 0; i < 4; ++i)
        frameForm_[i]->setIntValue(int(box[i]));
    numberFramesField_->setIntValue(params_.numFrames);
    startNumField_->setIntValue(params_.startNum);
    rotationStartField_->setFloatValue(params_.rotStart);
    rotationEndField_->setFloatValue(params_.rotEnd);
    scaleStartForm_[0]->setFloatValue(params_.sxStart * percent);
    scaleStartForm_[1]->setFloatValue(params_.syStart * percent);
    scaleEndForm_[0]->setFloatValue(params_.sxEnd * percent);
    scaleEndForm_[1]->setFloatValue(params_.syEnd * percent);
    transStartForm_[0]->setFloatValue(params_.txStart);
    transStartForm_[1]->setFloatValue(params_.tyStart);
    transEndForm_[0]->setFloatValue(params_.txEnd);
    transEndForm_[1]->setFloatValue(params_.tyEnd);
    auto selectTag = [](QComboBox* matrix, int tag) {
        const int index = matrix->findData(tag);
        // A method number the menu does not list is linear.
        matrix->setCurrentIndex(index >= 0 ? index : matrix->findData(0));
    };
    selectTag(scaleMethodMatrix_, params_.scaleInterp);
    selectTag(transMethodMatrix_, params_.transInterp);
    selectTag(rotationMethodMatrix_, params_.rotInterp);
}

std::shared_ptr<AnimationRecord> Animator::animationRecord()
{
    // Reads the panel first, so the record holds what the user sees now, with the corrections of
    // sanityCheck already made.
    getVariables();
    auto record = std::make_shared<AnimationRecord>();
    const Parameters& p = params_;
    // The arguments are matched by position alone, and long runs of them share a type, so the
    // compiler would not notice two swapped ones. The scales and shifts go x before y and start
    // before end.
    record->initBBoxBgColorNumFramesStartFrameSxStartSyStartSxEndSyEndTxStartTyStartTxEndTyEndRotStartRotEndAlphaLoopXScaleLoopYScaleLoopXTransLoopYTransLoopRotationClockwiseScaleInterpolationTransInterpolationRotInterpolation(
        bbox_, bgColor_, p.numFrames, p.startNum, p.sxStart, p.syStart, p.sxEnd, p.syEnd, p.txStart, p.tyStart,
        p.txEnd, p.tyEnd, p.rotStart, p.rotEnd, p.useAlpha, p.loopScale, p.loopYScale, p.loopTrans, p.loopYTrans,
        p.loopRot, p.clockWise, p.scaleInterp, p.transInterp, p.rotInterp);
    return record;
}

void Animator::loadAnimationRecord(const AnimationRecord& record)
{
    // Takes the values as the record has them; sanityCheck sees them only when getVariables next
    // runs. A record without a background colour gives white. The controls are filled last, once
    // all the values are in place.
    bbox_ = record.bRect();
    bgColor_ = record.bgColor().value_or(Color::white());
    Parameters& p = params_;
    p.numFrames = record.numFrames();
    p.startNum = record.startFrame();
    p.sxStart = record.sxStart();
    p.syStart = record.syStart();
    p.sxEnd = record.sxEnd();
    p.syEnd = record.syEnd();
    p.txStart = record.txStart();
    p.tyStart = record.tyStart();
    p.txEnd = record.txEnd();
    p.tyEnd = record.tyEnd();
    p.rotStart = record.rotStart();
    p.rotEnd = record.rotEnd();
    p.useAlpha = record.hasAlpha();
    p.loopScale = record.loopXScale();
    p.loopYScale = record.loopYScale();
    p.loopTrans = record.loopXTrans();
    p.loopYTrans = record.loopYTrans();
    p.loopRot = record.loopRotation();
    p.clockWise = record.clockwise();
    p.scaleInterp = record.scaleInterpolation();
    p.transInterp = record.transInterpolation();
    p.rotInterp = record.rotInterpolation();
    loadUIFromVars();
}

// ---------------------------------------------------------------------------
// The frame box

GraphicView* Animator::currentCanvas()
{
    // Null when there is no application, no current document, or a current document of another
    // class; callers have to test for it.
    AppKestrin* app = AppKestrin::shared();
    auto* document = app ? dynamic_cast<DocumentTyphra*>(app->currentDocument()) : nullptr;
    return document ? document->currentPage() : nullptr;
}

DocumentTyphra* Animator::documentOf(GraphicView* canvas)
{
    return canvas ? documentTYInWindow(canvas->window()) : nullptr;
}

void Animator::nothingSelectedAlert()
{
    runAlert(appTexts::moldra("Animation"),
        appTexts::moldra("Nothing is selected, or no graphics have animation parameters. Select the objects you wish "
                         "to animate first. Refer to 'Help' for more info."),
        appTexts::kestrinLib(QStringLiteral("OK")));
}

void Animator::updateFrame(Object* sender)
{
    GraphicView* canvas = currentCanvas();
    if (!canvas) {
        if (sender)
            QApplication::beep();
        return;
    }
    canvas->getSelection();
    const GraphicList& selection = canvas->selectedGraphics();
    if (selection.empty()) {
        if (sender)
            nothingSelectedAlert();
        return;
    }
    // Kept before updateBBox overwrites bbox_, so that the area of the old box can be redrawn as
    // well.
    const Rect previous = bbox_;
    const Rect box = GraphicView::getBBoxOfArrayExtended(selection, false);
    const float values[4] = { box.minX(), box.minY(), box.width(), box.height() };
    // Rounds to the nearest whole number, so 10.6 becomes 11. updateBBox then reads the cells
    // back, which makes the box that is drawn agree with the numbers shown.
    for (int i = 0; i < 4; ++i)
        frameForm_[i]->setIntValue(int(std::lround(values[i])));
    updateBBox();
    redisplayFrom(previous);
}

void Animator::updateBBox()
{
    // The cells are the source of the box. Code that changes it writes a cell first and then calls
    // this, so the panel and the drawing stay in step.
    bbox_ = Rect(float(frameForm_[0]->intValue()), float(frameForm_[1]->intValue()),
        float(frameForm_[2]->intValue()), float(frameForm_[3]->intValue()));
}

void Animator::changeTheFrame(Object*)
{
    const Rect previous = bbox_;
    updateBBox();
    redisplayFrom(previous);
}

void Animator::incrementBBox(int index)
{
    // The index picks the cell: 0 is x, 1 is y, 2 is width and 3 is height. Any other index is
    // ignored.
    if (index < 0 || index > 3)
        return;
    NumberField* cell = frameForm_[index];
    if (cell->intValue() >= int(cell->maximum()))
        return;
    const Rect previous = bbox_;
    cell->setIntValue(cell->intValue() + 1);
    updateBBox();
    redisplayFrom(previous);
}

void Animator::decrementBBox(int index)
{
    if (index < 0 || index > 3)
        return;
    NumberField* cell = frameForm_[index];
    // Width and height stop at 0 even when the cell's own minimum is lower, while x and y may go
    // below 0 down to that minimum.
    if ((index >= 2 && cell->intValue() == 0) || cell->intValue() <= int(cell->minimum())) {
        QApplication::beep();
        return;
    }
    const Rect previous = bbox_;
    cell->setIntValue(cell->intValue() - 1);
    updateBBox();
    redisplayFrom(previous);
}

void Animator::changeColor(Object*)
{
    bgColor_ = bgColorWell_->color();
    redisplay();
}

namespace {

Rect grownBy4(const Rect& r)
{
    return Rect(r.minX() - 4, r.minY() - 4, r.width() + 8, r.height() + 8);
}

} // namespace

void Animator::redisplay()
{
    redisplayFrom(bbox_);
}

void Animator::redisplayFrom(const Rect& previous)
{
    GraphicView* canvas = currentCanvas();
    if (!canvas)
        return;
    // Comes before the redraw, since drawBBox paints only on pages of the document that
    // frameDocument_ names. The redrawn area then spans the old and the new box, so one pass
    // erases the first and paints the second.
    takeFrameFor(canvas, previous);
    canvas->cacheAndUpdateLinks(unionRect(grownBy4(bbox_), grownBy4(previous)), false);
    canvas->flushCanvasWindow();
}

void Animator::takeFrameFor(GraphicView* canvas, const Rect& previous)
{
    DocumentTyphra* document = documentOf(canvas);
    // The box belongs to one document at a time. Without a document for the canvas it stays where
    // it was, and with the same document there is nothing to hand over. If the earlier document is
    // gone, the lock gives null and no old page needs redrawing.
    const std::shared_ptr<Object> before = frameDocument_.lock();
    if (!document || before.get() == document)
        return;
    // Changed before the old document's page is redrawn, so that drawBBox refuses that page and
    // the box disappears from it.
    frameDocument_ = document->weak_from_this();
    auto* left = dynamic_cast<DocumentTyphra*>(before.get());
    if (GraphicView* page = left ? left->currentPage() : nullptr) {
        page->cacheAndUpdateLinks(grownBy4(previous), false);
        page->flushCanvasWindow();
    }
}

bool Animator::drawBBox(const GraphicViewTyphra& page)
{
    // The answer tells the caller whether anything was drawn. This runs while a page draws itself,
    // so it also needs a current PostScript context.
    if (!panel_ || !panel_->isVisible() || aboutToClose_)
        return false;
    // Only the pages of the document the box is for: it means nothing on
    // another document's page.
    const auto* document = dynamic_cast<const DocumentTyphra*>(frameDocument_.lock().get());
    const std::vector<ObjectPtr>* pages = document ? document->pageList() : nullptr;
    if (!pages || std::none_of(pages->begin(), pages->end(), [&page](const ObjectPtr& p) { return p.get() == &page; }))
        return false;
    PSContext* context = PSContext::current();
    if (!context)
        return false;
    const Rect& b = bbox_;
    // The gsave here and the grestore at the end keep the colours and the line width from
    // affecting what is drawn on the page afterwards.
    context->writeSequence(PSSequence().op("gsave"));
    context->setColor(bgColor_);
    context->writeSequence(
        PSSequence().real(b.minX()).real(b.minY()).real(b.width()).real(b.height()).op("rectfill"));
    context->setColor(Color::black());
    // The line is 2 wide and its path lies 2 outside the box, so it covers the band from 1 to 3
    // beyond the edge and leaves a gap of 1 around the fill. Widening it means enlarging the
    // margin in grownBy4 too, or traces of the border would stay behind when the box moves.
    context->writeSequence(PSSequence()
                               .integer(2)
                               .op("setlinewidth")
                               .real(b.minX() - 2)
                               .real(b.minY() - 2)
                               .real(b.width() + 4)
                               .real(b.height() + 4)
                               .op("rectstroke")
                               .op("grestore"));
    return true;
}

} // namespace moldra
