/*
 * Builds an inspector's controls on demand and carries values between them and graphics. view
 * calls loadNib, which runs makeInterface and then the slider and inspector set-up over the
 * finished widget tree. The guarded pointer contentView_ records whether controls exist, and
 * initializeGraphic writes nothing while it is null. The static helpers turn grey levels, tags and
 * integers into control states. InspectorGV adds loading from a canvas and changeSelection, which
 * encloses a setter sent to the selection between the start and the end of a change.
 */
#include "inspectors/inspector.h"

#include "canvas/graphic_view.h"
#include "canvas/graphic_view_selection.h"
#include "canvas/selector_change.h"
#include "framework/slider_dual_acting.h"
#include "inspectors/inspector_controller.h"
#include "platform/color.h"
#include "platform/color_well.h"
#include "platform/logging.h"
#include "platform/matrix.h"
#include "platform/number_field.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(Inspector, Object, 0)
MOLDRA_DEFINE_CLASS(InspectorGV, Inspector, 0,
    info.addAction("loadValueOf:", [](Object& self, Object* sender) {
        static_cast<InspectorGV&>(self).loadValueOf(sender);
    });)

// --- Inspector -------------------------------------------------------------------

Inspector::Inspector() = default;

// contentView_ is a QPointer, so it is already null if a parent widget deleted the controls
// earlier, and deleting null does nothing.
Inspector::~Inspector()
{
    // The controls belong to the inspector, wherever they are shown.
    delete contentView_.data();
}

GraphicView* Inspector::graphicView() const
{
    return controller_ ? controller_->graphicView() : nullptr;
}

QWidget* Inspector::view()
{
    // The pointer stays null when makeInterface answers none, so callers can receive null, and the
    // next call tries again.
    if (!contentView_)
        loadNib();
    return contentView_;
}

void Inspector::loadNib()
{
    if (contentView_)
        return;
    QWidget* content = makeInterface();
    if (!content)
        return;
    // Stored before the set-up below, so isLoaded is already true when an override of finalInit
    // runs.
    contentView_ = content;
    // Controls laid out by a layout take the size it asks for; others keep
    // the size they were made with.
    if (content->layout())
        content->adjustSize();
    content->move(0, 0);
    finalInitSliders(content);
    finalInit();
}

void Inspector::finalInitSliders(QWidget* view)
{
    if (!view)
        return;
    // The descent stops at a fine slider; its own children are not searched.
    if (auto* slider = dynamic_cast<SliderDualActing*>(view)) {
        slider->finalInit();
        return;
    }
    // Direct children only, because the recursion covers the deeper levels; a full search here
    // would reach nested sliders more than once.
    for (QWidget* child : view->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        finalInitSliders(child);
}

void Inspector::deactivateAllWells()
{
    moldra::deactivateAllWells(contentView_);
}

bool Inspector::canInspect(Graphic*)
{
    return true;
}

void Inspector::takeValuesFromTYG(Graphic*)
{
}

void Inspector::loadValuesIntoTYG(Graphic*)
{
}

Inspector* Inspector::initializeGraphic(Graphic* graphic)
{
    // Controls that were never built hold no values to give.
    if (!contentView_)
        return nullptr;
    loadValuesIntoTYG(graphic);
    return this;
}

bool isNear(float a, float b)
{
    return a + 0.0011f > b && a - 0.0011f < b;
}

void Inspector::adjustMatrixTo(Matrix* matrix, float grey)
{
    if (!matrix)
        return;
    const struct {
        float level;
        int tag;
    } swatches[] = {
        { Color::white().whiteComponent(), 3 },
        { Color::lightGray().whiteComponent(), 2 },
        { Color::darkGray().whiteComponent(), 1 },
        { Color::black().whiteComponent(), 0 },
    };
    // The first swatch within tolerance wins and returns, so the deselection after the loop is
    // reached only when none fits.
    for (const auto& swatch : swatches)
        if (isNear(grey, swatch.level)) {
            matrix->selectCellWithTag(swatch.tag);
            return;
        }
    matrix->deselectAllCells();
}

void Inspector::setSliderAndMatrixWithColorWell(Slider* slider, Matrix* matrix, ColorWell* well)
{
    if (!well)
        return;
    // Converting to calibrated white first reduces a coloured well to one grey level, which both
    // the slider and the swatches then use.
    const float grey = well->color().usingColorSpace(ColorSpace::CalibratedWhite).whiteComponent();
    // A null slider fails both tests, and the matrix is still adjusted.
    if (auto* fine = dynamic_cast<SliderDualActing*>(slider))
        fine->setFloatValue(grey);
    else if (slider)
        slider->setDoubleValue(grey);
    adjustMatrixTo(matrix, grey);
}

void Inspector::selectCellWithTagInMatrix(int tag, Matrix* matrix)
{
    if (!matrix)
        return;
    if (tag == -1 || tag == 10000)
        matrix->deselectAllCells();
    else
        matrix->selectCellWithTag(tag);
}

void Inspector::setIntValueInField(int value, NumberField* field)
{
    if (!field)
        return;
    // Zero is an ordinary value here and is shown as such.
    if (value == -1 || value == 10000)
        field->clearValue();
    else
        field->setIntValue(value);
}

// --- InspectorGV -----------------------------------------------------------------

InspectorGV::InspectorGV() = default;

InspectorGV::~InspectorGV() = default;

// The list passed in is not used; the canvas's own selection decides. Without a canvas or a
// selected graphic the controls stay as they are.
void InspectorGV::loadInspectorIn(const std::vector<GraphicPtr>&, GraphicView* canvas)
{
    if (Graphic* graphic = canvas ? canvas->selection().selectedGraphic() : nullptr)
        takeValuesFromTYG(graphic);
}

void InspectorGV::loadGraphicIn(Graphic* graphic, GraphicView*)
{
    if (graphic)
        takeValuesFromTYG(graphic);
}

void InspectorGV::loadViewSlist(GraphicView*, const std::vector<GraphicPtr>&)
{
    qCWarning(lcInspectors, "why are you here in Inspector SuperClass? get that fixed now\nYour class is %s",
        className().c_str());
}

void InspectorGV::loadValueOf(Object*)
{
}

void InspectorGV::changeSelection(const char* getter, const char* setter, int type, const char* name,
    const AttributeValue& value)
{
    // A canvas is reached only through the controller, so past this test controller() is not null
    // either.
    GraphicView* canvas = graphicView();
    if (!canvas)
        return;
    auto change = std::make_shared<SelectorChange>(canvas, getter, setter, type, QString::fromLatin1(name));
    // Capturing value by reference works because recordAround runs the edit before it returns.
    recordAround(*change, [this, setter, &value] { controller()->graphicsPerformWith(setter, value); });
}

void InspectorGV::recordAround(Change& change, const std::function<void()>& edit)
{
    change.startChange();
    edit();
    change.endChange();
}

} // namespace moldra
