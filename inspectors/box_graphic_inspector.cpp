/*
 * Edits the type, the custom switch and the two colours of the selected boxes, each through
 * changeSelection. For a colour the well is the source: a swatch or grey slider first sets the
 * well and then goes on to the well's own action, which lines up the other grey controls and
 * records the change. Each colour is therefore recorded in one place, however it was picked.
 */
#include "inspectors/box_graphic_inspector.h"

#include "canvas/graphic_view.h"
#include "graphics/graphic.h"
#include "inspectors/inspector_controls.h"
#include "platform/attribute_value.h"
#include "platform/button.h"
#include "platform/color_well.h"
#include "platform/matrix.h"
#include "platform/slider.h"

#include <QFormLayout>
#include <QHBoxLayout>

namespace moldra {

// These names are the strings that makeInterface gives the controls, so both have to be changed
// together.
MOLDRA_DEFINE_CLASS(BoxGraphicInspector, InspectorGV, 0,
    info.addAction("changeBoxType:", actionOf(&BoxGraphicInspector::changeBoxType));
    info.addAction("changeUseCustom:", actionOf(&BoxGraphicInspector::changeUseCustom));
    info.addAction("changeBgColor:", actionOf(&BoxGraphicInspector::changeBgColor));
    info.addAction("changeBorderCol:", actionOf(&BoxGraphicInspector::changeBorderCol));
    info.addAction("changeBgGrayWithMatrix:", actionOf(&BoxGraphicInspector::changeBgGrayWithMatrix));
    info.addAction("changeBorderGrayWithMatrix:", actionOf(&BoxGraphicInspector::changeBorderGrayWithMatrix));
    info.addAction("changeBgGray:", actionOf(&BoxGraphicInspector::changeBgGray));
    info.addAction("changeBorderGray:", actionOf(&BoxGraphicInspector::changeBorderGray));)

BoxGraphicInspector::BoxGraphicInspector() = default;
BoxGraphicInspector::~BoxGraphicInspector() = default;

QWidget* BoxGraphicInspector::makeInterface()
{
    auto* content = new QWidget;
    auto* form = new QFormLayout(content);

    ButtonCell prototype;
    prototype.setButtonType(PushOnPushOffButton);
    boxTypeMatrix_ = new Matrix(1, 3, prototype, content);
    boxTypeMatrix_->setObjectName(QStringLiteral("boxTypeMatrix"));
    boxTypeMatrix_->setCellSize(QSize(72, 24));
    boxTypeMatrix_->setIntercellSpacing(QSize(2, 2));
    const char* types[] = { "Button", "Groove", "White Bezel" };
    // Tag, column and the graphic's type code are one number here, so the order of the titles
    // matters: a title put in front would shift the codes of those after it.
    for (int tag = 0; tag < 3; ++tag) {
        boxTypeMatrix_->cellAtRowColumn(0, tag)->setTag(tag);
        boxTypeMatrix_->cellAtRowColumn(0, tag)->setTitle(QString::fromLatin1(types[tag]));
    }
    // The matrix first takes the size its cells need and is then fixed at that size, so the form
    // layout can't stretch it; the other way round it would be fixed at the wrong size.
    boxTypeMatrix_->sizeToCells();
    boxTypeMatrix_->setFixedSize(boxTypeMatrix_->size());
    // Groove is the type shown, and given to a new box, until a graphic's values or the user's
    // choice replace it.
    boxTypeMatrix_->selectCellWithTag(1);
    boxTypeMatrix_->setTargetAndAction(this, "changeBoxType:");
    form->addRow(QStringLiteral("Type:"), boxTypeMatrix_);

    styleIsCustomSwitch_ = new Button(SwitchButton, QStringLiteral("Custom colours"), content);
    styleIsCustomSwitch_->setObjectName(QStringLiteral("styleIsCustomSwitch"));
    styleIsCustomSwitch_->setTargetAndAction(this, "changeUseCustom:");
    form->addRow(QString(), styleIsCustomSwitch_);

    // A colour row: the well, its grey swatches and its grey slider.
    const auto colourRow = [&](const char* label, const char* name, ColorWell*& well, Matrix*& swatches,
                               Slider*& slider, const char* wellAction, const char* swatchAction,
                               const char* sliderAction) {
        // The well, swatches and slider come in as references to the member pointers, so what is
        // made here lands in the fields. The object names grow from the prefix: "bg" gives
        // bgColorWell, bgGrayMatrix and bgGraySlider.
        auto* row = new QHBoxLayout;
        well = new ColorWell(content);
        well->setObjectName(QStringLiteral("%1ColorWell").arg(QLatin1String(name)));
        well->setTargetAndAction(this, wellAction);
        swatches = makeGreySwatches(content);
        swatches->setObjectName(QStringLiteral("%1GrayMatrix").arg(QLatin1String(name)));
        swatches->setTargetAndAction(this, swatchAction);
        row->addWidget(well);
        row->addWidget(swatches);
        row->addStretch();
        form->addRow(QString::fromLatin1(label), row);
        slider = makeGreySlider(content);
        slider->setObjectName(QStringLiteral("%1GraySlider").arg(QLatin1String(name)));
        slider->setTargetAndAction(this, sliderAction);
        form->addRow(QString(), slider);
    };
    colourRow("Box:", "bg", bgColorWell_, bgGrayMatrix_, bgGraySlider_, "changeBgColor:", "changeBgGrayWithMatrix:",
        "changeBgGray:");
    colourRow("Border:", "border", borderColorWell_, borderGrayMatrix_, borderGraySlider_, "changeBorderCol:",
        "changeBorderGrayWithMatrix:", "changeBorderGray:");
    return content;
}

void BoxGraphicInspector::takeValuesFromTYG(Graphic* graphic)
{
    if (!graphic || !view())
        return;
    // Any style other than 0 shows as custom.
    styleIsCustomSwitch_->setState(graphic->graphicStyle() ? 1 : 0);
    selectCellWithTagInMatrix(graphic->graphicType(), boxTypeMatrix_);
    bgColorWell_->setColor(graphic->color());
    borderColorWell_->setColor(graphic->borderColor());
    // The greys are worked out from the wells, so both wells must have their new colours before
    // this.
    setSliderAndMatrixWithColorWell(bgGraySlider_, bgGrayMatrix_, bgColorWell_);
    setSliderAndMatrixWithColorWell(borderGraySlider_, borderGrayMatrix_, borderColorWell_);
}

void BoxGraphicInspector::loadValuesIntoTYG(Graphic* graphic)
{
    // Until the interface has been built there are no controls to read, and a new box keeps its
    // own values.
    if (!graphic || !isLoaded())
        return;
    graphic->setGraphicStyle(styleIsCustomSwitch_->state());
    // A negative tag means that no cell is selected, and then the graphic keeps the type it has.
    if (boxTypeMatrix_->selectedTag() >= 0)
        graphic->setGraphicType(boxTypeMatrix_->selectedTag());
    // With the switch off the colours in the wells are not applied, so the graphic's own fill and
    // line colours stay as they were.
    if (styleIsCustomSwitch_->state()) {
        graphic->changeBorderColor(borderColorWell_->color());
        graphic->changeColor(bgColorWell_->color());
    }
}

void BoxGraphicInspector::changeBoxType(Object*)
{
    changeSelection("graphicType", "setGraphicType:", 1, "Box Type", boxTypeMatrix_->selectedTag());
}

void BoxGraphicInspector::changeUseCustom(Object*)
{
    changeSelection("graphicStyle", "setGraphicStyle:", 1, "Box Type", styleIsCustomSwitch_->state());
}

void BoxGraphicInspector::changeBgColor(Object*)
{
    // The slider and swatches follow the well before the change is recorded, so they agree with it
    // whichever control began the edit.
    setSliderAndMatrixWithColorWell(bgGraySlider_, bgGrayMatrix_, bgColorWell_);
    changeSelection("color", "changeColor:", 4, "Box Color", bgColorWell_->color());
}

void BoxGraphicInspector::changeBorderCol(Object*)
{
    setSliderAndMatrixWithColorWell(borderGraySlider_, borderGrayMatrix_, borderColorWell_);
    changeSelection("borderColor", "changeBorderColor:", 4, "Box Border Color", borderColorWell_->color());
}

void BoxGraphicInspector::changeBgGrayWithMatrix(Object* sender)
{
    // The tag counts thirds of white: 0 gives black, 1 gives 0.33, 2 gives 0.67 and 3 gives white.
    // The cast to float comes before the division, as whole-number division would turn tags 1 and
    // 2 into black.
    bgColorWell_->setColor(Color::calibratedWhite(float(bgGrayMatrix_->selectedTag()) / 3, 1));
    changeBgColor(sender);
}

void BoxGraphicInspector::changeBorderGrayWithMatrix(Object* sender)
{
    // Thirds of white as for the box colour, here put into the border's well, whose action then
    // records them.
    borderColorWell_->setColor(Color::calibratedWhite(float(borderGrayMatrix_->selectedTag()) / 3, 1));
    changeBorderCol(sender);
}

void BoxGraphicInspector::changeBgGray(Object* sender)
{
    // Only a true answer goes on to the recorded change, which keeps a drag of the knob from
    // leaving an undo step at each position it passes.
    if (wellFollowsGreySlider(*bgGraySlider_, *bgColorWell_))
        changeBgColor(sender);
}

void BoxGraphicInspector::changeBorderGray(Object* sender)
{
    if (wellFollowsGreySlider(*borderGraySlider_, *borderColorWell_))
        changeBorderCol(sender);
}

} // namespace moldra
