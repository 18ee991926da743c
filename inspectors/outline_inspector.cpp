/*
 * Builds the controls for a graphic's outline and carries values both ways between them and
 * graphics. makeInterface creates the widgets and finalInit must come after it, since it sets
 * ranges and starting values on them. takeValuesFromTYG fills the controls from a graphic and
 * decides which groups show; loadValuesIntoTYG writes the controls into a graphic. A change made
 * by the user arrives as an action and goes out through changeSelection, or through
 * changeSelectionAnd with a further step that brings the panel into line.
 */
#include "inspectors/outline_inspector.h"

#include "framework/slider_dual_acting.h"
#include "graphics/graphic.h"
#include "inspectors/effect_controls.h"
#include "platform/button.h"
#include "inspectors/line_width_view.h"
#include "platform/logging.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace moldra {

// The action strings makeInterface hands to its controls must match these names exactly, so rename
// them in both places.
MOLDRA_DEFINE_CLASS(OutlineInspector, EffectInspector, 0,
    info.addAction("setTheLineWidth:", actionOf(&OutlineInspector::setTheLineWidth));
    info.addAction("setTheStartLineWidth:", actionOf(&OutlineInspector::setTheStartLineWidth));
    info.addAction("setUseNeon:", actionOf(&OutlineInspector::setUseNeon));
    info.addAction("setFillTopIfNeeded:", actionOf(&OutlineInspector::setFillTopIfNeeded));
    info.addAction("strokeTop:", actionOf(&OutlineInspector::strokeTop));
    info.addAction("alterFillColor:", actionOf(&OutlineInspector::alterFillColor));
    info.addAction("flipColors:", actionOf(&OutlineInspector::flipColors));)

OutlineInspector::OutlineInspector() = default;

OutlineInspector::~OutlineInspector() = default;

namespace {

// A box that holds one group, closing up when the group hides.
QWidget* makeBox(QWidget* parent, std::initializer_list<QWidget*> inside)
{
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    // Without margins the box adds no height of its own once the widgets in it are hidden.
    column->setContentsMargins(0, 0, 0, 0);
    for (QWidget* widget : inside) {
        // The widgets were built under another parent; from here the box owns them and deletes
        // them.
        widget->setParent(box);
        column->addWidget(widget);
    }
    return box;
}

} // namespace

// Lays the controls out in a grid of four columns. The returned widget has no parent, so the
// caller takes it over. The members are QPointers and own nothing: they turn null when the Qt
// parent deletes the widget.
QWidget* OutlineInspector::makeInterface()
{
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("OutlineInspector"));
    auto* grid = new QGridLayout(content);
    lineWidthView_ = makeLineWidth(content, "LineWidthView", this, "setTheLineWidth:");
    grid->addWidget(new QLabel(QStringLiteral("Width"), content), 0, 0);
    grid->addWidget(lineWidthView_, 0, 1, 1, 3);
    startColorWell_ = makeWell(content, "StartColorWell", this, "loadValueOf:");
    endColorWell_ = makeWell(content, "EndColorWell", this, "loadValueOf:");
    grid->addWidget(new QLabel(QStringLiteral("Colors"), content), 1, 0);
    grid->addWidget(startColorWell_, 1, 1);
    grid->addWidget(makeFlipButton(content, this), 1, 2);
    grid->addWidget(endColorWell_, 1, 3);
    neonSwitch_ = makeSwitch(content, "NeonSwitch", "Neon", this, "setUseNeon:");
    grid->addWidget(neonSwitch_, 2, 0, 1, 4);

    // The neon group: the number of strokes, their end width, the step method.
    neonAcc_ = new QWidget(content);
    neonAcc_->setObjectName(QStringLiteral("NeonAcc"));
    auto* neon = new QGridLayout(neonAcc_);
    neon->setContentsMargins(0, 0, 0, 0);
    // makeFineSlider returns the slider and, through this pointer, the row it belongs to. The row
    // is what goes into the layout.
    QWidget* sliderRow = nullptr;
    neonNumberSlider_ = makeFineSlider(neonAcc_, "NeonNumberSlider", &sliderRow);
    neon->addWidget(new QLabel(QStringLiteral("Strokes"), neonAcc_), 0, 0);
    neon->addWidget(sliderRow, 0, 1);
    startLineWidthView_ = makeLineWidth(neonAcc_, "StartLineWidthView", this, "setTheStartLineWidth:");
    neon->addWidget(new QLabel(QStringLiteral("Neon width"), neonAcc_), 1, 0);
    neon->addWidget(startLineWidthView_, 1, 1);
    stepMethodMatrix_ = makeStepMethodRow(neonAcc_, "StepMethodMatrix", this, "loadValueOf:");
    neon->addWidget(stepMethodMatrix_, 2, 0, 1, 2);
    auto* line = new QFrame(neonAcc_);
    line->setFrameShape(QFrame::HLine);
    neonLineBox_ = line;
    neon->addWidget(line, 3, 0, 1, 2);
    // The box holds the place in the outer grid, so the neon group can hide inside it without the
    // grid being changed.
    neonSuper_ = makeBox(content, { neonAcc_ });
    grid->addWidget(neonSuper_, 3, 0, 1, 4);

    onlyTopOutlinedSwitch_ = makeSwitch(content, "OnlyTopOutlinedSwitch", "Outline top copy only", this, "strokeTop:");
    grid->addWidget(makeBox(content, { onlyTopOutlinedSwitch_ }), 4, 0, 1, 4);
    fillTopIfNeededSwitch_ = makeSwitch(content, "FillTopIfNeededSwitch", "Fill top", this, "setFillTopIfNeeded:");
    plainColorWell_ = makeWell(content, "PlainColorWell", this, "alterFillColor:");
    grid->addWidget(makeBox(content, { fillTopIfNeededSwitch_, plainColorWell_ }), 5, 0, 1, 4);
    return content;
}

// Needs the widgets from makeInterface. The values set here stand until takeValuesFromTYG gets a
// graphic, and the optional groups start hidden.
void OutlineInspector::finalInit()
{
    neonNumberSlider_->setUpTargetAction(this, "loadValueOf:");
    // The slider runs from 1 to 50. A typed count may go above 50 but not below 1; loadValueOf
    // then bounds what is applied.
    neonNumberSlider_->setMaxAllowHigherMinAllowLower(50, true, 1, false);
    neonNumberSlider_->setAltStepWholeDefault(1, true, 20);
    neonNumberSlider_->setIntValue(20);
    lineWidthView_->setFloatValue(1);
    startLineWidthView_->setFloatValue(4);
    stepMethodMatrix_->selectCellWithTag(0);
    hideShowNeonAcc(false);
    hideShowFillTop(false);
    hideShowTopOnly(false);
    displayChangesAfterBlit();
}

// Asks for repaints with update(), which Qt carries out later and skips for hidden widgets. The
// neon group is tested once, through neonAcc_, because its children hide with it.
void OutlineInspector::displayChangesAfterBlit()
{
    for (QWidget* control : std::initializer_list<QWidget*> { startColorWell_, endColorWell_, lineWidthView_,
             stepMethodMatrix_, neonSwitch_ })
        control->update();
    if (isShown(neonAcc_))
        for (QWidget* control : std::initializer_list<QWidget*> { neonNumberSlider_, neonNumberSlider_->textPal(),
                 startLineWidthView_, neonLineBox_ })
            control->update();
    for (QWidget* control : std::initializer_list<QWidget*> { plainColorWell_, fillTopIfNeededSwitch_,
             onlyTopOutlinedSwitch_ })
        if (isShown(control))
            control->update();
}

// --- Show and hide --------------------------------------------------------------------

void OutlineInspector::hideShowNeonAcc(bool show)
{
    showIn(neonAcc_, show);
}

void OutlineInspector::hideShowTopOnly(bool show)
{
    showIn(onlyTopOutlinedSwitch_, show);
}

void OutlineInspector::hideShowFillTop(bool show)
{
    // Showing reads the state of the fill switch, so callers set that state first. Hiding takes
    // the colour well along, as it has no meaning without the switch.
    if (show) {
        showIn(fillTopIfNeededSwitch_, true);
        if (fillTopIfNeededSwitch_->state() != 0)
            showIn(plainColorWell_, true);
    } else {
        showIn(fillTopIfNeededSwitch_, false);
        showIn(plainColorWell_, false);
    }
}

// The fill switch must be shown before this is called with true: while it is hidden, the call
// hides the well instead.
void OutlineInspector::hideShowPlainColorWell(bool show)
{
    // The well belongs with its switch.
    showIn(plainColorWell_, show && isShown(fillTopIfNeededSwitch_));
}

// --- Graphic into the controls, controls into a new graphic ----------------------------

void OutlineInspector::takeValuesFromTYG(Graphic* graphic)
{
    // Until the interface is loaded the control pointers are null, so nothing below may run.
    if (!graphic || !isLoaded())
        return;
    neonSwitch_->setState(graphic->useNeon() ? 1 : 0);
    neonNumberSlider_->setIntValue(graphic->outlineNeonNumber());
    startLineWidthView_->setFloatValue(graphic->outEndWidth());
    hideShowNeonAcc(graphic->useNeon());
    lineWidthView_->setFloatValue(graphic->outWidth());
    startColorWell_->setColor(graphic->outColor());
    endColorWell_->setColor(graphic->outEndColor());
    selectCellWithTagInMatrix(graphic->outlineNeonStepMethod(), stepMethodMatrix_);
    onlyTopOutlinedSwitch_->setState(graphic->outlineTopCopy() ? 1 : 0);
    hideShowTopOnly(graphic->useMultiple());
    // The state goes in before hideShowFillTop, which reads it. The other way round, the well
    // would follow the switch as the previous graphic left it.
    fillTopIfNeededSwitch_->setState(graphic->fillIfNeeded() ? 1 : 0);
    plainColorWell_->setColor(graphic->color());
    hideShowFillTop(!graphic->useFill());
    if (graphic->useMultiple() && !graphic->useFill())
        hideShowPlainColorWell(graphic->outlineTopCopy() && graphic->fillIfNeeded());
}

// Writes the controls into this one graphic directly, not through changeSelection. Hidden controls
// are written too, so their values must be sensible even while nobody sees them.
void OutlineInspector::loadValuesIntoTYG(Graphic* graphic)
{
    if (!graphic || !isLoaded())
        return;
    graphic->changeUseNeon(neonSwitch_->state() != 0);
    // The same bound as in loadValueOf, so a count typed too high ends up alike in new and in
    // selected graphics.
    graphic->changeOutlineNeonNumber(boundedCount(neonNumberSlider_->intValue()));
    // The widths are passed by address, so each needs a variable that lives until the call
    // returns.
    const float neonWidth = startLineWidthView_->floatValue();
    graphic->changeOutEndWidth(&neonWidth);
    const float width = lineWidthView_->floatValue();
    graphic->changeOutWidth(&width);
    graphic->changeOutColor(startColorWell_->color());
    graphic->changeOutEndColor(endColorWell_->color());
    graphic->changeColor(plainColorWell_->color());
    // A negative tag, as for a row with no cell selected, becomes 0, the tag finalInit selects.
    graphic->changeOutlineNeonStepMethod(std::max(stepMethodMatrix_->selectedTag(), 0));
    graphic->changeOutlineTopCopy(onlyTopOutlinedSwitch_->state() != 0);
    graphic->changeFillIfNeeded(fillTopIfNeededSwitch_->state() != 0);
}

// --- Actions ----------------------------------------------------------------------------

void OutlineInspector::loadValueOf(Object* control)
{
    // Several controls share this one action and are told apart by their address. A control added
    // with "loadValueOf:" needs its own branch here, or its change ends in the log line at the
    // bottom.
    if (control == startColorWell_.data()) {
        changeSelection("outColor", "changeOutColor:", 4, "Outline Color", startColorWell_->color());
    } else if (control == endColorWell_.data()) {
        changeSelection("outEndColor", "changeOutEndColor:", 4, "Neon Color", endColorWell_->color());
    } else if (control == stepMethodMatrix_.data()) {
        changeSelection("outlineNeonStepMethod", "changeOutlineNeonStepMethod:", 1, "Outline Step Method",
            stepMethodMatrix_->selectedTag());
    } else if (control == neonNumberSlider_.data()) {
        // A typed count beyond what the graphics keep: the field shows what
        // is applied.
        const int strokes = boundedCount(neonNumberSlider_->intValue());
        changeSelectionAnd("outlineNeonNumber", "changeOutlineNeonNumber:", 1, "Fill Method", strokes,
            [&] { neonNumberSlider_->setIntValue(strokes); });
    } else {
        qCDebug(lcInspectors, "outline: no one answered");
    }
}

void OutlineInspector::setTheLineWidth(Object*)
{
    changeSelection("outWidth", "changeOutWidth:", 2, "Outline Width", lineWidthView_->floatValue());
}

void OutlineInspector::setTheStartLineWidth(Object*)
{
    changeSelection("outEndWidth", "changeOutEndWidth:", 2, "Neon Width", startLineWidthView_->floatValue());
}

void OutlineInspector::setUseNeon(Object*)
{
    const bool on = neonSwitch_->state() != 0;
    // The lambda holds a reference to a local variable, so it may only run before
    // changeSelectionAnd returns. The same goes for the other lambdas in these actions.
    changeSelectionAnd("useNeon", "changeUseNeon:", 3, "Use Neon", on, [&] { hideShowNeonAcc(on); });
}

void OutlineInspector::setFillTopIfNeeded(Object*)
{
    const bool on = fillTopIfNeededSwitch_->state() != 0;
    changeSelectionAnd("fillIfNeeded", "changeFillIfNeeded:", 3, "Fill Outline", on, [&] {
        if (!(isShown(onlyTopOutlinedSwitch_) && onlyTopOutlinedSwitch_->state() != 0))
            hideShowPlainColorWell(on);
    });
}

void OutlineInspector::strokeTop(Object*)
{
    const bool on = onlyTopOutlinedSwitch_->state() != 0;
    changeSelectionAnd("outlineTopCopy", "changeOutlineTopCopy:", 3, "Outline Top Copy", on, [&] {
        if (fillTopIfNeededSwitch_->state() != 0)
            hideShowPlainColorWell(!on);
    });
}

void OutlineInspector::alterFillColor(Object*)
{
    // The plain well edits the graphic's ordinary colour, the one takeValuesFromTYG reads with
    // color(); there is no separate value for the top fill.
    changeSelection("color", "changeColor:", 4, "Color", plainColorWell_->color());
}

void OutlineInspector::flipColors(Object*)
{
    // The base class name is needed: this class's flipColors with one argument hides the base's
    // longer one.
    EffectInspector::flipColors(startColorWell_, endColorWell_, "outColor", "outEndColor", "changeOutColor:",
        "changeOutEndColor:", "Flip Outline Colors");
}

} // namespace moldra
