/*
 * Runs the panel for a graphic's fill: colours, direction, steps, lines and patterns.
 * makeInterface builds the controls and finalInit must follow it to set their targets, ranges and
 * starting choices. After that, takeValuesFromTYG copies a graphic into the controls and
 * loadValuesIntoTYG copies the controls into a graphic. A user's click instead reaches an action
 * method, which changes the selection as an undoable edit. Groups of controls are shown or hidden
 * along with the choices they depend on, both when a graphic is read and when the user acts.
 */
#include "inspectors/fill_inspector.h"

#include "inspectors/pattern_accepting_view.h"
#include "inspectors/pattern_editor_role.h"
#include "platform/run_loop.h"

#include "framework/slider_dual_acting.h"
#include "graphics/graphic.h"
#include "inspectors/effect_controls.h"
#include "platform/button.h"
#include "inspectors/fill_offset_view.h"
#include "inspectors/line_width_view.h"
#include "inspectors/pattern_palette.h"
#include "effects/pattern.h"
#include "platform/alert.h"
#include "platform/logging.h"
#include "platform/format.h"
#include "platform/string_table.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace moldra {

// The strings must match the action names given to the controls when they are made, since a
// control finds its method by that text.
MOLDRA_DEFINE_CLASS(FillInspector, EffectInspector, 0,
    info.addAction("setFillMethod:", actionOf(&FillInspector::setFillMethod));
    info.addAction("setOnlyTopFilled:", actionOf(&FillInspector::setOnlyTopFilled));
    info.addAction("setFillUnderLines:", actionOf(&FillInspector::setFillUnderLines));
    info.addAction("chooseFillOrLines:", actionOf(&FillInspector::chooseFillOrLines));
    info.addAction("chooseVertHorzRad:", actionOf(&FillInspector::chooseVertHorzRad));
    info.addAction("setNumSteps:", actionOf(&FillInspector::setNumSteps));
    info.addAction("setTheLineWidth:", actionOf(&FillInspector::setTheLineWidth));
    info.addAction("changeTheOffset:", actionOf(&FillInspector::changeTheOffset));
    info.addAction("changeFillOrPattern:", actionOf(&FillInspector::changeFillOrPattern));
    info.addAction("flipColors:", actionOf(&FillInspector::flipColors));
    info.addAction("changePatternName:", actionOf(&FillInspector::changePatternName));
    info.addAction("patternNameEnded:", actionOf(&FillInspector::patternNameEnded));
    info.addAction("editPattern:", actionOf(&FillInspector::editPattern));)

namespace {

// The direction that fills in rings about the highlight point.
constexpr int kRadialDirection = 3;

QVBoxLayout* column(QWidget* box)
{
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

} // namespace

FillInspector::FillInspector() = default;

FillInspector::~FillInspector() = default;

QWidget* FillInspector::makeInterface()
{
    // Made without a parent, so the caller has to take it over.
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("FillInspector"));
    auto* layout = new QVBoxLayout(content);
    fillOrPatternMatrix_ = makeChoiceRow(content, "FillOrPatternMatrix", { "Color", "Pattern" }, this,
        "changeFillOrPattern:");
    layout->addWidget(fillOrPatternMatrix_);

    // The colour wells, in a box of their own.
    auto* colorSuperDuper = new QWidget(content);
    // The wells sit in an inner box that can be hidden as a whole, while the outer box stays in
    // the panel's layout.
    colorSuper_ = new QWidget(colorSuperDuper);
    column(colorSuperDuper)->addWidget(colorSuper_);
    auto* wells = new QHBoxLayout(colorSuper_);
    wells->setContentsMargins(0, 0, 0, 0);
    startColorWell_ = makeWell(colorSuper_, "StartColorWell", this, "loadValueOf:");
    endColorWell_ = makeWell(colorSuper_, "EndColorWell", this, "loadValueOf:");
    wells->addWidget(new QLabel(QStringLiteral("Colors"), colorSuper_));
    wells->addWidget(startColorWell_);
    wells->addWidget(makeFlipButton(colorSuper_, this));
    wells->addWidget(endColorWell_);
    layout->addWidget(colorSuperDuper);

    // The fill settings or the pattern group, one at a time.
    auto* superDuper = new QWidget(content);
    auto* either = column(superDuper);
    allFillSuper_ = makeFillSettings(superDuper);
    patternSuper_ = makePatternGroup(superDuper);
    // Both groups stay in the column. hideShowAll picks the one that shows, and showIn makes the
    // hidden one keep its space.
    either->addWidget(allFillSuper_);
    either->addWidget(patternSuper_);
    layout->addWidget(superDuper);
    return content;
}

QWidget* FillInspector::makeFillSettings(QWidget* parent)
{
    auto* group = new QWidget(parent);
    group->setObjectName(QStringLiteral("AllFillSuper"));
    auto* grid = new QGridLayout(group);
    grid->setContentsMargins(0, 0, 0, 0);
    vertHorzRadMatrix_ = makeChoiceRow(group, "VertHorzRadMatrix", { "Vert", "Horz", "Corner", "Radial" }, this,
        "chooseVertHorzRad:");
    grid->addWidget(vertHorzRadMatrix_, 0, 0, 1, 2);
    auto* fillOffsetSuper = new QWidget(group);
    fillOffsetView_ = new FillOffsetView(fillOffsetSuper);
    fillOffsetView_->setObjectName(QStringLiteral("FillOffsetView"));
    column(fillOffsetSuper)->addWidget(fillOffsetView_);
    grid->addWidget(fillOffsetSuper, 1, 0, 1, 2);
    QWidget* sliderRow = nullptr;
    // The slider belongs to a box with its field and step buttons, so the box and not the slider
    // goes into the grid.
    numStepsSlider_ = makeFineSlider(group, "NumStepsSlider", &sliderRow);
    grid->addWidget(new QLabel(QStringLiteral("Steps"), group), 2, 0);
    grid->addWidget(sliderRow, 2, 1);
    fillMethodMatrix_ = makeStepMethodRow(group, "FillMethodMatrix", this, "setFillMethod:");
    grid->addWidget(fillMethodMatrix_, 3, 0, 1, 2);
    fillLineMatrix_ = makeChoiceRow(group, "FillLineMatrix", { "Fill", "Lines" }, this, "chooseFillOrLines:");
    grid->addWidget(fillLineMatrix_, 4, 0, 1, 2);

    // The line controls: width, fill under the lines and its colour.
    auto* fillLineSuper = new QWidget(group);
    // Width, switch and colour well share this box, so hideShowLineView handles them with one
    // call. The well therefore shows only when lines are chosen and fill under is on as well.
    fillLineStuff_ = new QWidget(fillLineSuper);
    fillLineStuff_->setObjectName(QStringLiteral("FillLineStuff"));
    column(fillLineSuper)->addWidget(fillLineStuff_);
    auto* lines = new QGridLayout(fillLineStuff_);
    lines->setContentsMargins(0, 0, 0, 0);
    // Made without a target; finalInit connects it.
    fillLineWidthView_ = makeLineWidth(fillLineStuff_, "FillLineWidthView", nullptr, "");
    lines->addWidget(new QLabel(QStringLiteral("Line width"), fillLineStuff_), 0, 0);
    lines->addWidget(fillLineWidthView_, 0, 1);
    fillUnderLinesSwitch_ = makeSwitch(fillLineStuff_, "FillUnderLinesSwitch", "Fill under", this,
        "setFillUnderLines:");
    lines->addWidget(fillUnderLinesSwitch_, 1, 0);
    auto* underColorSuper = new QWidget(fillLineStuff_);
    underColorWell_ = makeWell(underColorSuper, "UnderColorWell", this, "loadValueOf:");
    column(underColorSuper)->addWidget(underColorWell_);
    lines->addWidget(underColorSuper, 1, 1);
    grid->addWidget(fillLineSuper, 5, 0, 1, 2);

    auto* fillTopSuper = new QWidget(group);
    onlyTopFilledSwitch_ = makeSwitch(fillTopSuper, "OnlyTopFilledSwitch", "Fill top copy only", this,
        "setOnlyTopFilled:");
    column(fillTopSuper)->addWidget(onlyTopFilledSwitch_);
    grid->addWidget(fillTopSuper, 6, 0, 1, 2);
    return group;
}

QWidget* FillInspector::makePatternGroup(QWidget* parent)
{
    // A pattern dragged onto the row (the name field takes only text) puts
    // its name into the field and applies it.
    auto* group = new AcceptingPatternView(parent);
    group->setObjectName(QStringLiteral("PatternSuper"));
    auto* row = new QHBoxLayout(group);
    row->setContentsMargins(0, 0, 0, 0);
    patternNameField_ = new TextField(group);
    patternNameField_->setObjectName(QStringLiteral("PatternNameField"));
    // Connected to patternNameEnded and not straight to changePatternName, because editing can
    // also end by leaving the field, and that must not apply a half-typed name.
    patternNameField_->setTargetAndAction(this, "patternNameEnded:");
    group->setTextField(patternNameField_);
    row->addWidget(new QLabel(QStringLiteral("Pattern"), group));
    row->addWidget(patternNameField_);
    row->addWidget(makePushButton(group, "EditPatternButton", "Edit\u2026", this, "editPattern:"));
    return group;
}

// Puts the panel into a state that agrees with itself before a graphic is read: tag 0 in each row
// means colour, a direction other than radial, and fill instead of lines, so the groups for the
// other choices are hidden.
void FillInspector::finalInit()
{
    fillOffsetView_->setTargetAndAction(this, "changeTheOffset:");
    fillLineWidthView_->setTargetAndAction(this, "setTheLineWidth:");
    fillLineWidthView_->setFloatValue(0.15f);
    fillOrPatternMatrix_->selectCellWithTag(0);
    hideShowAll(false);
    vertHorzRadMatrix_->selectCellWithTag(0);
    fillMethodMatrix_->selectCellWithTag(0);
    fillLineMatrix_->selectCellWithTag(0);
    hideShowLineView(false);
    hideShowOffsetView(false);
    hideShowTopOnly(false);
    hideShowUnderColor(false);
    numStepsSlider_->setFormatLeftRight(true, 3, 0);
    numStepsSlider_->setUpTargetActionIsContinuous(this, "setNumSteps:", true);
    numStepsSlider_->setAltStepWholeDefault(1, true, 20);
    // The minimum of 1 agrees with boundedCount, and setNumSteps bounds the value again before it
    // is applied.
    numStepsSlider_->setMaxAllowHigherMinAllowLower(200, true, 1, false);
    numStepsSlider_->setIntValue(20);
}

void FillInspector::displayChangesAfterBlit()
{
    fillOrPatternMatrix_->update();
    // The list's type is spelled out because the members are of different widget types. A group
    // that is hidden itself is skipped, and isShown also accepts null.
    for (QWidget* group : std::initializer_list<QWidget*> { colorSuper_, patternSuper_, allFillSuper_,
             fillLineStuff_, fillOffsetView_, onlyTopFilledSwitch_ })
        if (isShown(group))
            group->update();
}

// --- Show and hide --------------------------------------------------------------------

void FillInspector::hideShowAll(bool pattern)
{
    // The colours and the fill settings go together, against the pattern group.
    showIn(allFillSuper_, !pattern);
    showIn(colorSuper_, !pattern);
    showIn(patternSuper_, pattern);
}

void FillInspector::hideShowLineView(bool show)
{
    showIn(fillLineStuff_, show);
}

void FillInspector::hideShowOffsetView(bool show)
{
    showIn(fillOffsetView_, show);
}

void FillInspector::hideShowTopOnly(bool show)
{
    showIn(onlyTopFilledSwitch_, show);
}

void FillInspector::hideShowUnderColor(bool show)
{
    showIn(underColorWell_, show);
}

// --- Graphic into the controls, controls into a new graphic ----------------------------

void FillInspector::takeValuesFromTYG(Graphic* graphic)
{
    // Does nothing before the interface is loaded, since the controls do not exist until then.
    if (!graphic || !isLoaded())
        return;
    // Visibility is set from the graphic here because this path does not go through the action
    // methods, which do it for clicks.
    hideShowAll(graphic->usePattern());
    fillOrPatternMatrix_->selectCellWithTag(graphic->usePattern() ? 1 : 0);
    patternNameField_->setStringValue(graphic->patternName());
    selectCellWithTagInMatrix(graphic->fillDirection(), vertHorzRadMatrix_);
    // Only a radial fill has its highlight read. For other directions the view keeps its former
    // point, and the offset pointer is not dereferenced.
    hideShowOffsetView(graphic->fillDirection() == kRadialDirection);
    if (graphic->fillDirection() == kRadialDirection)
        fillOffsetView_->setPoint(*graphic->fillOffset());
    fillLineMatrix_->selectCellWithTag(graphic->clipWithLines() ? 1 : 0);
    fillLineWidthView_->setFloatValue(graphic->fillLineWidth());
    selectCellWithTagInMatrix(graphic->fillMethod(), fillMethodMatrix_);
    numStepsSlider_->setIntValue(graphic->numFillSteps());
    startColorWell_->setColor(graphic->fillStartColor());
    endColorWell_->setColor(graphic->fillEndColor());
    underColorWell_->setColor(graphic->fillUnderLineColor());
    onlyTopFilledSwitch_->setState(graphic->fillTopCopy() ? 1 : 0);
    // The choice of filling just the top copy is offered only for a graphic that uses several
    // copies.
    hideShowTopOnly(graphic->useMultiple());
    fillUnderLinesSwitch_->setState(graphic->fillUnderLines() ? 1 : 0);
    hideShowUnderColor(graphic->fillUnderLines());
    hideShowLineView(graphic->clipWithLines());
}

// Writes straight to the graphic, without an undo record. Values that the present choice makes
// idle, such as the under colour, are written as well, except for the pattern name and the line
// width.
void FillInspector::loadValuesIntoTYG(Graphic* graphic)
{
    if (!graphic || !isLoaded())
        return;
    const bool pattern = fillOrPatternMatrix_->selectedTag() == 1;
    graphic->changeUsePattern(pattern);
    // An empty field leaves the graphic the pattern name it has.
    if (pattern && !patternNameField_->stringValue().isEmpty())
        graphic->setPatternName(patternNameField_->stringValue());
    const bool lines = fillLineMatrix_->selectedTag() == 1;
    graphic->changeClipWithLines(lines);
    // Without lines the graphic keeps its own width.
    if (lines) {
        const float width = fillLineWidthView_->floatValue();
        graphic->changeFillLineWidth(&width);
    }
    graphic->changeNumFillSteps(boundedCount(numStepsSlider_->intValue()));
    // A negative tag becomes 0, the first choice, so the graphic does not receive a method out of
    // range. The direction below is treated the same way.
    graphic->changeFillMethod(std::max(fillMethodMatrix_->selectedTag(), 0));
    graphic->changeFillStartColor(startColorWell_->color());
    graphic->changeFillEndColor(endColorWell_->color());
    graphic->changeFillUnderLineColor(underColorWell_->color());
    graphic->changeFillDirection(std::max(vertHorzRadMatrix_->selectedTag(), 0));
    graphic->changeFillUnderLines(fillUnderLinesSwitch_->state() != 0);
    // The setter takes an address, so the point needs a local variable that lives through the
    // call.
    const Point highlight = fillOffsetView_->point();
    graphic->changeFillOffset(&highlight);
    graphic->changeFillTopCopy(onlyTopFilledSwitch_->state() != 0);
}

// --- Actions ----------------------------------------------------------------------------

void FillInspector::loadValueOf(Object* control)
{
    // The three wells share this action, and the sender tells which attribute to change. An
    // unknown sender is logged and the selection stays as it is.
    if (control == startColorWell_.data())
        changeSelection("fillStartColor", "changeFillStartColor:", 4, "Fill Start Color", startColorWell_->color());
    else if (control == endColorWell_.data())
        changeSelection("fillEndColor", "changeFillEndColor:", 4, "Fill End Color", endColorWell_->color());
    else if (control == underColorWell_.data())
        changeSelection("fillUnderLineColor", "changeFillUnderLineColor:", 4, "Fill Under Color",
            underColorWell_->color());
    else
        qCDebug(lcInspectors, "fill: no one answered");
}

void FillInspector::setFillMethod(Object*)
{
    changeSelection("fillMethod", "changeFillMethod:", 1, "Fill Method", fillMethodMatrix_->selectedTag());
}

void FillInspector::setOnlyTopFilled(Object*)
{
    changeSelection("fillTopCopy", "changeFillTopCopy:", 3, "Fill Top Copy", onlyTopFilledSwitch_->state() != 0);
}

void FillInspector::setFillUnderLines(Object*)
{
    const bool on = fillUnderLinesSwitch_->state() != 0;
    // The well is shown or hidden inside the change, just before the selection gets the value.
    // Capturing by reference is fine, as the function runs before this method returns.
    changeSelectionAnd(
        "fillUnderLines", "changeFillUnderLines:", 3, "Fill Under Lines", on, [&] { hideShowUnderColor(on); });
}

void FillInspector::chooseFillOrLines(Object*)
{
    const bool lines = fillLineMatrix_->selectedTag() == 1;
    changeSelectionAnd("clipWithLines", "changeClipWithLines:", 3, "Fill Type", lines, [&] { hideShowLineView(lines); });
}

void FillInspector::chooseVertHorzRad(Object*)
{
    // Tag 3 brings up the highlight view; 0, 1 and 2 hide it.
    const int direction = vertHorzRadMatrix_->selectedTag();
    changeSelectionAnd("fillDirection", "changeFillDirection:", 1, "Fill Direction", direction,
        [&] { hideShowOffsetView(direction == kRadialDirection); });
}

void FillInspector::setNumSteps(Object*)
{
    // A typed count beyond what the graphics keep: the field shows what is
    // applied.
    const int steps = boundedCount(numStepsSlider_->intValue());
    // A typed 0 is applied as 1, and the slider is set to 1 in the same change, so the panel and
    // the graphics agree.
    changeSelectionAnd(
        "numFillSteps", "changeNumFillSteps:", 1, "Fill Steps", steps, [&] { numStepsSlider_->setIntValue(steps); });
}

void FillInspector::setTheLineWidth(Object*)
{
    changeSelection("fillLineWidth", "changeFillLineWidth:", 2, "Fill Line Width", fillLineWidthView_->floatValue());
}

void FillInspector::changeTheOffset(Object*)
{
    changeSelection("fillOffset", "changeFillOffset:", 7, "Fill Highlight", fillOffsetView_->point());
}

void FillInspector::changeFillOrPattern(Object*)
{
    const bool pattern = fillOrPatternMatrix_->selectedTag() == 1;
    // Choosing patterns also brings the palette forward, if there is one. The pattern's name is
    // not sent from here; that is left to changePatternName.
    if (pattern)
        if (PatternPalette* palette = PatternPalette::palette())
            palette->orderFront(this);
    changeSelection("usePattern", "changeUsePattern:", 3, "Use Pattern", pattern);
    hideShowAll(pattern);
}

void FillInspector::changePatternName(Object*)
{
    const QString name = patternNameField_->stringValue();
    // An empty or unknown name ends in an alert, and neither the selection nor the field is
    // changed. Typing Dots with no such pattern reports "No pattern named 'Dots' exists."; an
    // empty field puts "no value given" between the quotes.
    if (name.isEmpty() || !Pattern::patternExists(name)) {
        auto text = [](const char* key) { return localizedString(QStringLiteral("kestrinLib"), QString::fromUtf8(key)); };
        runAlert(text("Pattern Name"),
            stringWithFormat(text("No pattern named '%@' exists."), name.isEmpty() ? text("no value given") : name),
            text("OK"));
        return;
    }
    changeSelection("patternName", "setPatternName:", 11, "Pattern Change", name);
}

void FillInspector::patternNameEnded(Object* sender)
{
    // Only Return applies the name. Leaving the field by another way keeps the text there without
    // touching the selection.
    if (sender == patternNameField_.data() && patternNameField_->lastTextMovement() == ReturnTextMovement)
        changePatternName(sender);
}

void FillInspector::editPattern(Object*)
{
    // Several clicks in a row leave one pending request. The short delay lets the handling of the
    // click finish before the editor opens.
    cancelPreviousPerformRequests(this);
    performAfterDelay(this, 0.0001, [this] { reallyEditPattern(nullptr); });
}

void FillInspector::reallyEditPattern(Object*)
{
    // Read before the editor comes: its window becoming key shows its own
    // canvas in the inspectors.
    Graphic* graphic = selectedGraphic();
    // The field's name is looked up only when no graphic is selected; a selected graphic takes
    // precedence, and its own pattern is edited.
    std::shared_ptr<Pattern> named = graphic ? nullptr : Pattern::patternForName(patternNameField_->stringValue());
    PatternEditorRole* editor = PatternEditorRole::editor();
    if (!editor)
        return;
    if (graphic) {
        editor->editPatternInGraphic(graphic);
        return;
    }
    if (named)
        editor->editPattern(named);
    // Also reached when the name matches no pattern: the editor then comes forward without being
    // handed one.
    editor->orderFront(this);
}

void FillInspector::flipColors(Object*)
{
    // The wells, getters and setters must be in the same order, start before end, or the colours
    // would be recorded under the wrong attribute. The class name is needed because this method
    // hides the inherited one.
    EffectInspector::flipColors(startColorWell_, endColorWell_, "fillStartColor", "fillEndColor",
        "changeFillStartColor:", "changeFillEndColor:", "Flip Fill Colors");
}

} // namespace moldra
