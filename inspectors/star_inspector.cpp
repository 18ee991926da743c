/*
 * Turns four controls into edits of the selected stars and reads the result back. makeInterface
 * must run before finalInit, which gives the sliders their ranges and actions. Each action method
 * reads its control and goes through changeStars, which records the edit, sends it to the
 * selection and, for a single star, refreshes the controls from it. loadValuesIntoStar copies the
 * controls into one star without a record.
 */
#include "inspectors/star_inspector.h"

#include "canvas/graphic_view.h"
#include "canvas/star_changes.h"

#include "framework/slider_dual_acting.h"

#include "inspectors/effect_controls.h"
#include "inspectors/inspector_controller.h"

#include "platform/button.h"
#include "platform/matrix.h"
#include "platform/number_field.h"

#include <QGridLayout>

#include <algorithm>
#include <cmath>

namespace moldra {

// Controls reach these methods by string, so a name here must match the one given in makeInterface
// or finalInit.
MOLDRA_DEFINE_CLASS(StarInspector, InspectorGV, 0,
    info.addAction("changeNumSides:", actionOf(&StarInspector::changeNumSides));
    info.addAction("changeWhichVertex:", actionOf(&StarInspector::changeWhichVertex));
    info.addAction("changeRadioVertex:", actionOf(&StarInspector::changeRadioVertex));
    info.addAction("changeDrawPerimeter:", actionOf(&StarInspector::changeDrawPerimeter));)

StarInspector::StarInspector() = default;
StarInspector::~StarInspector() = default;

QWidget* StarInspector::makeInterface()
{
    auto* content = new QWidget;
    auto* grid = new QGridLayout(content);
    numSidesSlider_ = makeLabelledFineSlider(content, grid, 0, "numSidesSlider", "Vertices:");
    connectVertexRadio_ = makeChoiceRow(content, "connectVertexRadio", { "Outside", "All", "Every" }, this,
        "changeRadioVertex:");
    grid->addWidget(connectVertexRadio_, 1, 1);
    vertexSlider_ = makeLabelledFineSlider(content, grid, 2, "vertexSlider", "Every:");
    perimeterSwitch_ = makeSwitch(content, "perimeterSwitch", "Perimeter", this, "changeDrawPerimeter:");
    grid->addWidget(perimeterSwitch_, 3, 1);
    return content;
}

void StarInspector::finalInit()
{
    // The limits and defaults describe a seven-pointed star; the closing resetMaxValue(7) then
    // narrows the vertex slider from 5 to 3 and sets which controls are enabled.
    numSidesSlider_->setUpTargetAction(this, "changeNumSides:");
    numSidesSlider_->setMaxAllowHigherMinAllowLower(25, true, 2, false);
    numSidesSlider_->setAltStepWholeDefault(1, true, 7);
    numSidesSlider_->setFloatValue(7);
    vertexSlider_->setUpTargetAction(this, "changeWhichVertex:");
    vertexSlider_->setMaxAllowHigherMinAllowLower(5, false, 2, false);
    vertexSlider_->setAltStepWholeDefault(1, true, 3);
    vertexSlider_->setFloatValue(3);
    connectVertexRadio_->selectCellWithTag(2);
    resetMaxValue(7);
}

bool StarInspector::canInspect(Graphic* graphic)
{
    return graphic && graphic->isKindOf("Star");
}

// An empty list counts as all stars, so callers test for an empty selection first.
bool StarInspector::allStars(const std::vector<GraphicPtr>& list)
{
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (!(*it)->isKindOf("Star"))
            return false;
    return true;
}

void StarInspector::resetMaxValue(int sides)
{
    if (!isLoaded())
        return;
    // The largest step is just under half the vertices: 7 gives 3 and 12 gives 5. The floor of 2
    // keeps the maximum from falling below the slider's minimum when there are few vertices.
    vertexSlider_->setMaxValue(std::max(2, (sides - 1) / 2));
    // With 5 or 6 vertices the formula yields 2, which is also the minimum, so the slider has no
    // choice to offer until there are 7.
    const bool many = sides > 6;
    vertexSlider_->setEnabled(many);
    if (vertexSlider_->textPal())
        vertexSlider_->textPal()->setEnabled(many);
    if (ButtonCell* every = connectVertexRadio_->cellWithTag(2))
        every->setEnabled(sides > 3);
    connectVertexRadio_->update();
}

void StarInspector::takeValuesFromTYG(Graphic* graphic)
{
    auto* star = dynamic_cast<Star*>(graphic);
    if (!star || !isLoaded())
        return;
    numSidesSlider_->setIntValue(star->numberSides());
    perimeterSwitch_->setState(star->connectOutside() ? 1 : 0);
    // The range is fitted to this star before its step goes into the slider. A star of 20 vertices
    // with step 8 needs the maximum of 9, not the 3 left by a star of 7.
    resetMaxValue(star->numberSides());
    const int v = star->nextVertexConnected();
    // Steps 0 and 1 are themselves radio tags, and the slider then keeps its earlier value.
    if (v <= 1) {
        connectVertexRadio_->selectCellWithTag(v);
    } else {
        connectVertexRadio_->selectCellWithTag(2);
        vertexSlider_->setIntValue(v);
    }
}

int StarInspector::chosenStep() const
{
    const int tag = connectVertexRadio_->selectedTag();
    // Any tag but 0 or 1 falls through to the slider, rounded to a whole step.
    return tag == 0 || tag == 1 ? tag : int(std::lround(vertexSlider_->floatValue()));
}

void StarInspector::loadValuesIntoTYG(Graphic* graphic)
{
    if (auto* star = dynamic_cast<Star*>(graphic))
        loadValuesIntoStar(*star);
}

void StarInspector::loadValuesIntoStar(Star& star)
{
    if (!isLoaded())
        return;
    // The vertex count goes in before the step, so that the step is applied to a star that already
    // has its new count.
    star.setNumberSides(int(std::lround(numSidesSlider_->floatValue())));
    star.setConnectOutside(perimeterSwitch_->state() != 0);
    star.connectToVertex(chosenStep());
}

template <class ChangeClass>
void StarInspector::changeStars(const char* setter, const AttributeValue& value)
{
    GraphicView* page = graphicView();
    if (!page || !controller() || page->selectedGraphics().empty() || !allStars(page->selectedGraphics()))
        return;
    // The temporary shared pointer lasts until the whole statement ends, so the record exists for
    // the full length of the edit.
    recordAround(*std::make_shared<ChangeClass>(page), [&] { controller()->graphicsPerformWith(setter, value); });
    if (page->selectedGraphics().size() == 1)
        takeValuesFromTYG(page->selectedGraphics().front().get());
}

void StarInspector::changeNumSides(Object*)
{
    changeStars<StarSidesChange>("setNumberSides:", int(std::lround(numSidesSlider_->floatValue())));
    // changeStars does not report whether it acted, so the selection is tested again here. With
    // several stars the first one sets the slider's range.
    GraphicView* page = graphicView();
    if (!page || page->selectedGraphics().empty() || !allStars(page->selectedGraphics()))
        return;
    const auto* star = dynamic_cast<const Star*>(page->selectedGraphics().front().get());
    resetMaxValue(star->numberSides());
    if (connectVertexRadio_->selectedTag() == 2)
        vertexSlider_->setIntValue(star->nextVertexConnected());
}

void StarInspector::changeWhichVertex(Object*)
{
    // The slider's step is sent whatever the radio shows; for a single star the refresh then moves
    // the radio to tag 2.
    changeStars<StarVertexChange>("connectToVertex:", int(std::lround(vertexSlider_->floatValue())));
}

void StarInspector::changeRadioVertex(Object*)
{
    changeStars<StarVertexChange>("connectToVertex:", chosenStep());
}

void StarInspector::changeDrawPerimeter(Object*)
{
    changeStars<StarPerimeterChange>("setConnectOutside:", perimeterSwitch_->state() != 0);
}

} // namespace moldra
