/*
 * Builds the scale and rotation panel and carries values both ways between its controls and the
 * graphics. Loading reads the canvas's selected graphic, turns factors into percent and fills the
 * controls. An action does the reverse: it makes a change object for the canvas, sends a message
 * to the selected graphics through the controller inside recordAround, and then reloads the
 * controls the edit may have altered. makeInterface creates the controls and finalInit gives the
 * sliders and the dial their targets, limits and start values, so it has to run second.
 */
#include "inspectors/scale_rot_inspector.h"

#include "canvas/attribute_changes.h"
#include "canvas/graphic_view.h"
#include "canvas/graphic_view_selection.h"
#include "canvas/natural_aspect_graphics_change.h"
#include "canvas/scale_by_graphics_change.h"
#include "canvas/selector_change.h"
#include "framework/slider_dual_acting.h"
#include "graphics/graphic.h"
#include "inspectors/inspector_controller.h"
#include "inspectors/rot_slider_view.h"

#include "platform/button.h"
#include "platform/matrix.h"
#include "platform/number_field.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

namespace moldra {

// Controls refer to these actions by string, so the names here and in makeInterface and finalInit
// must agree to the letter; "adjustRotation" has no colon in either place.
MOLDRA_DEFINE_CLASS(ScaleRotInspector, SizeLocInspector, 0,
    info.addAction("adjustRotation", actionOf(&ScaleRotInspector::adjustRotation));
    info.addAction("setXScale:", actionOf(&ScaleRotInspector::setXScale));
    info.addAction("setYScale:", actionOf(&ScaleRotInspector::setYScale));
    info.addAction("scaleBothTo:", actionOf(&ScaleRotInspector::scaleBothTo));
    info.addAction("scaleUp:", actionOf(&ScaleRotInspector::scaleUp));
    info.addAction("scaleDown:", actionOf(&ScaleRotInspector::scaleDown));
    info.addAction("resetTo100percent:", actionOf(&ScaleRotInspector::resetTo100percent));
    info.addAction("changeAspectRatio:", actionOf(&ScaleRotInspector::changeAspectRatio));)

namespace {

// The largest factor a scale slider gives (1000 %).
constexpr float largestSliderScale = 10.0f;

// The name does three jobs: "XScale" names the slider, "XScaleField" names its field, and its
// first letter makes the label "X %". Renaming a slider therefore changes what the user reads.
SliderDualActing* makeScaleSlider(QWidget* parent, QGridLayout* grid, int row, const char* name)
{
    auto* slider = new SliderDualActing(parent);
    slider->setObjectName(QString::fromLatin1(name));
    slider->setMinimumWidth(112);
    auto* field = new NumberField(parent);
    field->setObjectName(QString::fromLatin1(name) + QStringLiteral("Field"));
    field->setMaximumWidth(56);
    slider->setTextPal(field);
    grid->addWidget(new QLabel(QString::fromLatin1(name).left(1) + QStringLiteral(" %"), parent), row, 0);
    grid->addWidget(slider, row, 1);
    grid->addWidget(field, row, 2);
    grid->addWidget(makeStepButtons(slider, parent), row, 3);
    return slider;
}

Button* makeTitledPushButton(QWidget* parent, const char* title, const char* name, Object* target, const char* action)
{
    auto* button = new Button(MomentaryPushButton, QString::fromUtf8(title), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setTargetAndAction(target, action);
    return button;
}

} // namespace

ScaleRotInspector::ScaleRotInspector() = default;

ScaleRotInspector::~ScaleRotInspector() = default;

// The returned widget has no parent yet and is the parent of the controls. The members are
// QPointers, which turn null if that widget is deleted; this is why the other methods test them.
QWidget* ScaleRotInspector::makeInterface()
{
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("ScaleRotInspector"));
    auto* layout = new QVBoxLayout(content);

    auto* rotationRow = new QHBoxLayout;
    auto* dial = new RotSliderView(content);
    dial->setObjectName(QStringLiteral("RotSlider"));
    auto* dialField = new NumberField(content);
    dialField->setObjectName(QStringLiteral("RotSliderField"));
    dialField->setMaximumWidth(56);
    dial->setTextPal(dialField);
    rotationRow->addWidget(new QLabel(QStringLiteral("Rotation"), content));
    rotationRow->addWidget(dial);
    rotationRow->addWidget(dialField);
    rotationRow->addWidget(makeStepButtons(dial, content));
    rotationRow->addStretch();
    layout->addLayout(rotationRow);
    rotSlider_ = dial;

    auto* scales = new QGridLayout;
    xScaleSlider_ = makeScaleSlider(content, scales, 0, "XScale");
    yScaleSlider_ = makeScaleSlider(content, scales, 1, "YScale");
    layout->addLayout(scales);

    auto* scaleRow = new QHBoxLayout;
    scaleField_ = new NumberField(content);
    scaleField_->setObjectName(QStringLiteral("ScaleField"));
    scaleField_->setMaximumWidth(56);
    // Since the field may be left empty, scaleBothTo has to ask hasValue before it reads a number.
    scaleField_->setAllowsEmpty(true);
    // As the scale sliders: no graphic is scaled below 1 %.
    scaleField_->setMinimum(1);
    scaleField_->setTargetAndAction(this, "scaleBothTo:");
    scaleRow->addWidget(new QLabel(QStringLiteral("Scale %"), content));
    scaleRow->addWidget(scaleField_);
    scaleRow->addWidget(makeTitledPushButton(content, "+5%", "ScaleUp", this, "scaleUp:"));
    // The escape takes exactly four hex digits, so the 5 after 2212 is text and the title shows a
    // true minus sign before 5%. That sign is outside Latin-1, hence fromUtf8 for titles.
    scaleRow->addWidget(makeTitledPushButton(content, "\u22125%", "ScaleDown", this, "scaleDown:"));
    layout->addLayout(scaleRow);

    auto* resetRow = new QHBoxLayout;
    resetRow->addWidget(makeTitledPushButton(content, "100%", "ResetTo100", this, "resetTo100percent:"));
    resetRow->addWidget(makeTitledPushButton(content, "Aspect Ratio", "AspectRatio", this, "changeAspectRatio:"));
    layout->addLayout(resetRow);

    layout->addWidget(makeNudgeControls(content));
    layout->addStretch();
    return content;
}

void ScaleRotInspector::finalInit()
{
    SizeLocInspector::finalInit();
    for (auto [slider, action] : { std::pair { xScaleSlider_.data(), "setXScale:" },
             std::pair { yScaleSlider_.data(), "setYScale:" } }) {
        if (!slider)
            continue;
        slider->setUpTargetAction(this, action);
        // Values above 300 are allowed, and setScale cuts them at 1000 %; values below 1 are not.
        slider->setMaxAllowHigherMinAllowLower(300, true, 1, false);
        slider->setAltStepWholeDefault(5, true, 100);
        slider->setFloatValue(100);
    }
    if (rotSlider_) {
        rotSlider_->setUpTargetAction(this, "adjustRotation");
        rotSlider_->setMaxAllowHigherMinAllowLower(180, false, -180, false);
        rotSlider_->setAltStepWholeDefault(1, true, 0);
        rotSlider_->setFloatValue(0);
        // The dial's finalInit writes 0 into its field and passes the limits on to it, so it
        // follows the calls that store them.
        rotSlider_->finalInit();
    }
    if (scaleField_)
        scaleField_->setFloatValue(100);
}

// Resets what the panel shows; no message goes to the graphics and no undo step is made.
void ScaleRotInspector::resetDefaults()
{
    if (rotSlider_)
        rotSlider_->setFloatValue(0);
    if (yScaleSlider_)
        yScaleSlider_->setFloatValue(100);
    if (xScaleSlider_)
        xScaleSlider_->setFloatValue(100);
    if (scaleField_)
        scaleField_->setFloatValue(100);
}

// --- Graphic and controls ------------------------------------------------------------

void ScaleRotInspector::takeValuesFromTYG(Graphic* graphic)
{
    // Percent is the factor times 100, so 1.5 shows as 150. scaleField_ is left alone, because one
    // number could not show two different scales. Without a graphic the controls keep their
    // values.
    if (!graphic)
        return;
    if (rotSlider_)
        rotSlider_->setFloatValue(graphic->rotation());
    if (xScaleSlider_)
        xScaleSlider_->setFloatValue(graphic->xscale() * 100);
    if (yScaleSlider_)
        yScaleSlider_->setFloatValue(graphic->yscale() * 100);
    loadBoundsOfIn(graphic, graphicView());
}

// The list passed in is not used; the canvas's own selection decides. Unless exactly one graphic
// is selected, the dial and sliders keep their values and loadBoundsOfIn is given null.
void ScaleRotInspector::loadInspectorIn(const std::vector<GraphicPtr>&, GraphicView* canvas)
{
    if (Graphic* graphic = canvas ? canvas->selection().selectedGraphic() : nullptr)
        takeValuesFromTYG(graphic);
    else
        loadBoundsOfIn(nullptr, canvas);
}

void ScaleRotInspector::loadViewSlist(GraphicView* canvas, const std::vector<GraphicPtr>& selection)
{
    loadInspectorIn(selection, canvas);
}

void ScaleRotInspector::loadValuesIntoTYG(Graphic* graphic)
{
    if (!isLoaded() || !graphic)
        return;
    // A missing control counts as neutral: no rotation, or a factor of 1. The change methods are
    // passed addresses of these locals, which are valid only until this function returns. No undo
    // step is recorded here.
    const float rotation = rotSlider_ ? rotSlider_->floatValue() : 0.0f;
    const float xscale = xScaleSlider_ ? xScaleSlider_->floatValue() / 100 : 1.0f;
    const float yscale = yScaleSlider_ ? yScaleSlider_->floatValue() / 100 : 1.0f;
    graphic->changeRotation(&rotation);
    graphic->changeXscale(&xscale);
    graphic->changeYscale(&yscale);
}

Inspector* ScaleRotInspector::initializeGraphic(Graphic* graphic)
{
    if (!isLoaded())
        return nullptr;
    // This sets the rotation alone, not the scales. A loaded inspector returns itself even when
    // the graphic takes nothing.
    if (graphic && graphic->isKindOf("TYGraphic") && rotSlider_)
        graphic->setRotation(rotSlider_->floatValue());
    return this;
}

void ScaleRotInspector::reloadNudgeFields()
{
    GraphicView* canvas = graphicView();
    loadBoundsOfIn(canvas ? canvas->selection().selectedGraphic() : nullptr, canvas);
}

// Unlike reloadNudgeFields, this leaves everything as it is when there is no single selected
// graphic, the nudge fields included.
void ScaleRotInspector::reloadFromSingleSelection()
{
    GraphicView* canvas = graphicView();
    if (Graphic* graphic = canvas ? canvas->selection().selectedGraphic() : nullptr)
        takeValuesFromTYG(graphic);
}

// --- Actions ---------------------------------------------------------------------------

void ScaleRotInspector::adjustRotation(Object*)
{
    GraphicView* canvas = graphicView();
    if (!canvas || !rotSlider_)
        return;
    auto change
        = std::make_shared<SelectorChange>(canvas, "rotation", "changeRotation:", 2, QStringLiteral("Rotation"));
    // The angle is settled inside the recorded block. Unless the dial is in decimal mode, intValue
    // cuts toward zero, so a release at 12.7 turns the graphics to 12 and one at -12.7 to -12;
    // writing the result back makes the dial agree with them. The nudge fields are reloaded last,
    // to read the bounds after the turn.
    recordAround(*change, [this] {
        float angle = rotSlider_->floatValue();
        if (!rotSlider_->isDecimal()) {
            angle = float(rotSlider_->intValue());
            rotSlider_->setFloatValue(angle);
        }
        controller()->graphicsPerformWith("changeRotation:", angle);
        reloadNudgeFields();
    });
}

// getter and setter must name the same attribute, since the change object is given both to record
// one undo step.
void ScaleRotInspector::setScale(SliderDualActing* slider, const char* getter, const char* setter, const char* name)
{
    GraphicView* canvas = graphicView();
    if (!canvas || !slider)
        return;
    // 250 % gives 2.5, and 1500 % gives 15, which is cut to 10. NaN passes through std::min
    // because it is the first argument, and the negated test below then turns it away. Both checks
    // come before the change is made, so a refused value leaves no undo step.
    const float scale = std::min(slider->floatValue() / 100, largestSliderScale);
    // The slider never goes below 1 %; a scale of zero would collapse the graphic.
    if (!(scale > 0))
        return;
    auto change = std::make_shared<SelectorChange>(canvas, getter, setter, 2, QString::fromLatin1(name));
    recordAround(*change, [this, setter, scale] {
        controller()->graphicsPerformWith(setter, scale);
        reloadNudgeFields();
    });
}

void ScaleRotInspector::setXScale(Object*)
{
    setScale(xScaleSlider_, "xscale", "changeXscale:", "X Scale");
}

void ScaleRotInspector::setYScale(Object*)
{
    setScale(yScaleSlider_, "yscale", "changeYscale:", "Y Scale");
}

void ScaleRotInspector::scaleBothTo(Object*)
{
    GraphicView* canvas = graphicView();
    if (!canvas || !scaleField_ || !scaleField_->hasValue())
        return;
    float percent = scaleField_->floatValue();
    // Zero, NaN and infinity end here without an undo step, while a negative number or one above
    // 5000 goes on and is replaced by 100 below.
    if (percent == 0 || !std::isfinite(percent))
        return;
    auto change = std::make_shared<SelectorChange>(canvas, "xscaleAndYscale", "changeXscaleAndYscalePtr:", 6,
        QStringLiteral("Scale"));
    // percent is captured by reference because the block may replace it, so the block has to run
    // before this function returns. An entry of 250 sends (2.5, 2.5); 6000 sends (1, 1) and puts
    // 100 in the field. The upper limit is a factor of 50, not the 10 of the sliders.
    recordAround(*change, [this, canvas, &percent] {
        if (percent > 5000 || percent < 0) {
            percent = 100;
            scaleField_->setFloatValue(100);
        }
        const Point scales(percent / 100, percent / 100);
        controller()->graphicsPerformWith("changeXscaleAndYscalePtr:", scales);
        reloadNudgeFields();
        // The sliders are filled from the graphic, not from percent, so they show the scales it
        // really has.
        if (Graphic* graphic = canvas->selection().selectedGraphic()) {
            if (xScaleSlider_)
                xScaleSlider_->setFloatValue(graphic->xscale() * 100);
            if (yScaleSlider_)
                yScaleSlider_->setFloatValue(graphic->yscale() * 100);
        }
    });
}

// The factors of scaleUp and scaleDown are not inverses: up and then down gives 1.05 * 0.95 =
// 0.9975 of the starting size. Undo is the exact way back.
void ScaleRotInspector::scaleUp(Object*)
{
    scaleByFactor(1.05f);
}

void ScaleRotInspector::scaleDown(Object*)
{
    scaleByFactor(0.95f);
}

// The factor applies to the present size, so two steps up give 1.1025. Because the new scales
// depend on the graphic, the controls are read back from it and not calculated here.
void ScaleRotInspector::scaleByFactor(float factor)
{
    GraphicView* canvas = graphicView();
    if (!canvas)
        return;
    auto change = std::make_shared<ScaleByGraphicsChange>(canvas);
    recordAround(*change, [this, factor] {
        controller()->graphicsPerformWith("scaleBy:", factor);
        reloadFromSingleSelection();
    });
}

void ScaleRotInspector::changeAspectRatio(Object*)
{
    GraphicView* canvas = graphicView();
    if (!canvas)
        return;
    auto change = std::make_shared<NaturalAspectGraphicsChange>(canvas);
    recordAround(*change, [this] {
        // The message carries no value, so the controls can learn the outcome only by reading the
        // graphic afterwards.
        controller()->graphicsPerform("sizeToNaturalAspectRatio");
        reloadFromSingleSelection();
    });
}

void ScaleRotInspector::resetTo100percent(Object*)
{
    GraphicView* canvas = graphicView();
    if (!canvas)
        return;
    auto change = std::make_shared<Reset100Change>(canvas);
    // The reload covers the dial, both scale sliders and the nudge fields; scaleField_ keeps its
    // number.
    recordAround(*change, [this] {
        controller()->graphicsPerform("revertToDefaultMatrix");
        reloadFromSingleSelection();
    });
}

} // namespace moldra
