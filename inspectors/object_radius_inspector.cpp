/*
 * Edits one number whose meaning, points or percent, depends on the selected matrix cell.
 * takeValuesFromTYG turns a graphic's radius into that number and loadValuesIntoTYG turns it back,
 * which initializeGraphic uses for a new graphic once the mode is set. Both control actions end in
 * changeSelectedRadius, which records the change, sends it to the selection through the controller
 * and may read the result back. The controls must be built before finalInit and isRelative, which
 * use them unchecked.
 */
#include "inspectors/object_radius_inspector.h"

#include "canvas/graphic_view.h"
#include "canvas/radius_graphics_change.h"
#include "framework/slider_dual_acting.h"
#include "graphics/graphic.h"
#include "inspectors/inspector_controller.h"
#include "platform/attribute_value.h"
#include "platform/matrix.h"
#include "platform/number_field.h"

#include <QFormLayout>
#include <QHBoxLayout>

#include <cmath>

namespace moldra {

MOLDRA_DEFINE_CLASS(ObjectRadiusInspector, InspectorGV, 0,
    info.addAction("setRadius:", actionOf(&ObjectRadiusInspector::setRadius));
    info.addAction("setRadiusRelative:", actionOf(&ObjectRadiusInspector::setRadiusRelative));)

ObjectRadiusInspector::ObjectRadiusInspector() = default;
ObjectRadiusInspector::~ObjectRadiusInspector() = default;

QWidget* ObjectRadiusInspector::makeInterface()
{
    // The slider and matrix members are plain pointers to children of this widget, so they are
    // valid only while it lives.
    auto* content = new QWidget;
    auto* form = new QFormLayout(content);

    auto* row = new QHBoxLayout;
    radiusSlider_ = new SliderDualActing(content);
    radiusSlider_->setObjectName(QStringLiteral("radiusSlider"));
    radiusSlider_->setFixedSize(112, 18);
    auto* field = new NumberField(content);
    field->setObjectName(QStringLiteral("radiusField"));
    field->setFixedWidth(48);
    radiusSlider_->setTextPal(field);
    row->addWidget(radiusSlider_);
    row->addWidget(field);
    row->addStretch();
    form->addRow(QStringLiteral("Radius:"), row);

    ButtonCell prototype;
    prototype.setButtonType(PushOnPushOffButton);
    absoluteRelativeMatrix_ = new Matrix(1, 2, prototype, content);
    absoluteRelativeMatrix_->setObjectName(QStringLiteral("absoluteRelativeMatrix"));
    absoluteRelativeMatrix_->setCellSize(QSize(72, 24));
    absoluteRelativeMatrix_->setIntercellSpacing(QSize(2, 2));
    const char* titles[] = { "Points", "Percent" };
    for (int tag = 0; tag < 2; ++tag) {
        // The tag equals the column, and isRelative relies on tag 1 being the percent cell.
        absoluteRelativeMatrix_->cellAtRowColumn(0, tag)->setTag(tag);
        absoluteRelativeMatrix_->cellAtRowColumn(0, tag)->setTitle(QString::fromLatin1(titles[tag]));
    }
    absoluteRelativeMatrix_->sizeToCells();
    absoluteRelativeMatrix_->setFixedSize(absoluteRelativeMatrix_->size());
    absoluteRelativeMatrix_->selectCellWithTag(0);
    absoluteRelativeMatrix_->setTargetAndAction(this, "setRadiusRelative:");
    form->addRow(QString(), absoluteRelativeMatrix_);
    return content;
}

void ObjectRadiusInspector::finalInit()
{
    radiusSlider_->setUpTargetAction(this, "setRadius:");
    radiusSlider_->setMaxAllowHigherMinAllowLower(100, true, 0, true);
    radiusSlider_->setAltStepWholeDefault(1, true, 20);
    radiusSlider_->setFloatValue(20);
    radiusSlider_->setFormatLeftRight(false, 3, 0);
}

bool ObjectRadiusInspector::isRelative() const
{
    return absoluteRelativeMatrix_->selectedTag() == 1;
}

void ObjectRadiusInspector::takeValuesFromTYG(Graphic* graphic)
{
    if (!graphic || !view())
        return;
    const bool relative = graphic->radiusIsRelative();
    absoluteRelativeMatrix_->selectCellWithTag(relative ? 1 : 0);
    if (relative)
        radiusSlider_->setFloatValue(std::floor(graphic->radiusToRelative() * 100 + 0.5f));
    else
        radiusSlider_->setFloatValue(graphic->radius());
}

void ObjectRadiusInspector::loadValuesIntoTYG(Graphic* graphic)
{
    if (!graphic || !isLoaded())
        return;
    // A slider number of 20 is passed on as 0.2 in percent mode and as 20 in points.
    if (isRelative()) {
        const float fraction = radiusSlider_->floatValue() / 100;
        graphic->changeRelativeRadius(&fraction);
    } else {
        const float points = radiusSlider_->floatValue();
        graphic->changeRadius(&points);
    }
}

Inspector* ObjectRadiusInspector::initializeGraphic(Graphic* graphic)
{
    if (!graphic || !isLoaded())
        return nullptr;
    // In percent the number is a fraction of the box, as for a box already
    // drawn: taken as points it would give 20 points for 20 %.
    graphic->changeRadiusIsRelative(isRelative());
    loadValuesIntoTYG(graphic);
    return this;
}

// Without a page, a controller or a loaded interface nothing happens. Mode and number are read
// once and sent to the selection inside recordAround, so one undo step covers both. The controls
// are read back only when a single graphic is selected, as several may hold different radii.
void ObjectRadiusInspector::changeSelectedRadius(bool withMode)
{
    GraphicView* page = graphicView();
    if (!page || !controller() || !isLoaded())
        return;
    const bool relative = isRelative();
    const float value = radiusSlider_->floatValue();
    recordAround(*std::make_shared<RadiusGraphicsChange>(page), [&] {
        // The mode goes first, so that the number after it reaches graphics already in the mode it
        // is meant for.
        if (withMode)
            controller()->graphicsPerformWith("changeRadiusIsRelative:", relative);
        if (relative)
            controller()->graphicsPerformWith("changeRelativeRadius:", value / 100);
        else
            controller()->graphicsPerformWith("changeRadius:", value);
    });
    // The number the box took: a box refuses a negative radius.
    if (page->selectedGraphics().size() == 1)
        takeValuesFromTYG(page->selectedGraphics().front().get());
}

void ObjectRadiusInspector::setRadius(Object*)
{
    changeSelectedRadius(false);
}

void ObjectRadiusInspector::setRadiusRelative(Object*)
{
    // Sends the number along with the mode: at 20, a switch to percent applies 20 / 100 = 0.2 as
    // the relative radius, and the old radius is not converted.
    changeSelectedRadius(true);
}

} // namespace moldra
