/*
 * Shows the settings of one page in a panel and writes each edit back to that page. Values come in
 * through loadInspectorIn; edits go out through the actions, which look up the page with canvas()
 * and do nothing to it when there is none. Most edits run inside recordAround with a change
 * object, so that they can be undone, while the template actions hand over to the page directly.
 * The page keeps its spacing in points and the size field shows ruler units, so each crossing
 * between them converts. A colour well holds the colour that is applied; sliders and swatches only
 * feed it or follow it.
 */
#include "inspectors/view_inspector.h"

#include "canvas/graphic_view_kestrin.h"
#include "canvas/page_changes.h"
#include "graphics/background_image.h"
#include "framework/app_kestrin.h"
#include "inspectors/inspector_controls.h"
#include "platform/button.h"
#include "platform/color_well.h"
#include "platform/matrix.h"
#include "platform/named_widget.h"
#include "platform/number_field.h"
#include "platform/slider.h"
#include "platform/text_field.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace moldra {

// The names here must match the strings given to setTargetAndAction in makeInterface, since a
// control finds its method by name. A renamed action has to be changed in both places.
MOLDRA_DEFINE_CLASS(ViewInspector, InspectorGV, 0,
    info.addAction("changePageTitle:", actionOf(&ViewInspector::changePageTitle));
    info.addAction("changeSnapTo:", actionOf(&ViewInspector::changeSnapTo));
    info.addAction("changeGridVisibleTo:", actionOf(&ViewInspector::changeGridVisibleTo));
    info.addAction("changeGridSpacing:", actionOf(&ViewInspector::changeGridSpacing));
    info.addAction("increaseGrid:", actionOf(&ViewInspector::increaseGrid));
    info.addAction("decreaseGrid:", actionOf(&ViewInspector::decreaseGrid));
    info.addAction("changeGridColor:", actionOf(&ViewInspector::changeGridColor));
    info.addAction("changeGridGray:", actionOf(&ViewInspector::changeGridGray));
    info.addAction("changeBgColor:", actionOf(&ViewInspector::changeBgColor));
    info.addAction("changeBgGray:", actionOf(&ViewInspector::changeBgGray));
    info.addAction("changeBgGrayWithMatrix:", actionOf(&ViewInspector::changeBgGrayWithMatrix));
    info.addAction("setBgGraySliderValue:", actionOf(&ViewInspector::setBgGraySliderValue));
    info.addAction("changeDissolve:", actionOf(&ViewInspector::changeDissolve));
    info.addAction("loadTemplateImage:", actionOf(&ViewInspector::loadTemplateImage));)

namespace {

// Must stay in ascending order without repeats: nextGridSize takes the neighbour of a value as the
// next larger or smaller size.
constexpr std::array<int, 16> gridLadder { 1, 2, 4, 6, 8, 9, 12, 14, 18, 24, 28, 36, 72, 108, 144, 255 };

} // namespace

ViewInspector::ViewInspector() = default;
ViewInspector::~ViewInspector() = default;

// Builds the controls and wires each to its action by name; no page is read here, so they hold no
// page's values until loadInspectorIn runs. The widgets are children of content and are deleted
// with it, so the member pointers do not own them.
QWidget* ViewInspector::makeInterface()
{
    auto* content = new QWidget;
    auto* form = new QFormLayout(content);

    pageTitleField_ = named(new TextField(content), "pageTitleField");
    pageTitleField_->setTargetAndAction(this, "changePageTitle:");
    form->addRow(QStringLiteral("Page title:"), pageTitleField_);

    auto* background = new QHBoxLayout;
    bgColorWell_ = named(new ColorWell(content), "bgColorWell");
    bgColorWell_->setTargetAndAction(this, "changeBgColor:");
    bgGrayMatrix_ = named(makeGreySwatches(content), "bgGrayMatrix");
    bgGrayMatrix_->setTargetAndAction(this, "changeBgGrayWithMatrix:");
    background->addWidget(bgColorWell_);
    background->addWidget(bgGrayMatrix_);
    background->addStretch();
    form->addRow(QStringLiteral("Background:"), background);
    bgGraySlider_ = named(makeGreySlider(content), "bgGraySlider");
    bgGraySlider_->setTargetAndAction(this, "changeBgGray:");
    form->addRow(QString(), bgGraySlider_);

    auto* spacing = new QHBoxLayout;
    gridSizeField_ = named(new NumberField(content), "gridSizeField");
    gridSizeField_->setMinimum(0, true);
    gridSizeField_->setFixedWidth(64);
    gridSizeField_->setTargetAndAction(this, "changeGridSpacing:");
    auto* down = named(new Button(MomentaryPushButton, QStringLiteral("\u2212"), content), "decreaseGridButton");
    down->setTargetAndAction(this, "decreaseGrid:");
    auto* up = named(new Button(MomentaryPushButton, QStringLiteral("+"), content), "increaseGridButton");
    up->setTargetAndAction(this, "increaseGrid:");
    down->setFixedWidth(28);
    up->setFixedWidth(28);
    spacing->addWidget(gridSizeField_);
    spacing->addWidget(down);
    spacing->addWidget(up);
    spacing->addStretch();
    form->addRow(QStringLiteral("Grid spacing:"), spacing);

    gridVisibleSwitch_ = named(new Button(SwitchButton, QStringLiteral("Show grid"), content), "gridVisibleSwitch");
    gridVisibleSwitch_->setTargetAndAction(this, "changeGridVisibleTo:");
    gridSnapSwitch_ = named(new Button(SwitchButton, QStringLiteral("Snap to grid"), content), "gridSnapSwitch");
    gridSnapSwitch_->setTargetAndAction(this, "changeSnapTo:");
    auto* switches = new QHBoxLayout;
    switches->addWidget(gridVisibleSwitch_);
    switches->addWidget(gridSnapSwitch_);
    form->addRow(QString(), switches);

    auto* gridColor = new QHBoxLayout;
    gridColorWell_ = named(new ColorWell(content), "gridColorWell");
    gridColorWell_->setTargetAndAction(this, "changeGridColor:");
    gridGraySlider_ = named(makeGreySlider(content), "gridGraySlider");
    gridGraySlider_->setTargetAndAction(this, "changeGridGray:");
    gridColor->addWidget(gridColorWell_);
    gridColor->addWidget(gridGraySlider_);
    gridColor->addStretch();
    form->addRow(QStringLiteral("Grid colour:"), gridColor);

    auto* templateRow = new QHBoxLayout;
    dissolveSlider_ = named(new Slider(content), "dissolveSlider");
    dissolveSlider_->setFixedSize(112, 18);
    // The dissolve is applied when the knob is let go: one undo step a drag.
    dissolveSlider_->setContinuous(false);
    dissolveSlider_->setTargetAndAction(this, "changeDissolve:");
    templateImageButton_
        = named(new Button(MomentaryPushButton, QStringLiteral("Load\u2026"), content), "templateImageButton");
    templateImageButton_->setTargetAndAction(this, "loadTemplateImage:");
    templateRow->addWidget(dissolveSlider_);
    templateRow->addWidget(templateImageButton_);
    templateRow->addStretch();
    form->addRow(QStringLiteral("Template:"), templateRow);
    return content;
}

void ViewInspector::finalInit()
{
    gridSizeField_->setFloatingPointFormat(false, 3, 1);
}

// Null when there is no view or when the view is of another kind. Each action that writes to the
// page tests for this.
GraphicViewKestrin* ViewInspector::canvas() const
{
    return dynamic_cast<GraphicViewKestrin*>(graphicView());
}

void ViewInspector::showStoredSpacing(const GraphicViewKestrin& page)
{
    // The page's spacing is in points, so it is converted here; the action changeGridSpacing
    // converts the other way.
    gridSizeField_->setFloatValue(fconvertToUnits(page.gridSpacingRegardless()));
}

void ViewInspector::loadInspectorIn(const std::vector<GraphicPtr>&, GraphicView* view)
{
    auto* page = dynamic_cast<GraphicViewKestrin*>(view);
    // The parameter hides the inspector's own view(), hence the this->. Both are needed: a page to
    // read from and an interface to fill.
    if (!page || !this->view())
        return;
    pageTitleField_->setStringValue(page->pageTitle());
    gridVisibleSwitch_->setState(page->gridIsVisible() ? 1 : 0);
    gridSnapSwitch_->setState(page->gridIsEnabled() ? 1 : 0);
    showStoredSpacing(*page);
    gridColorWell_->setColor(page->gridColor());
    // The slider is set from the well, so the well must have its colour first. The grid has no
    // grey swatches, hence the null; the background below passes its matrix as well.
    setSliderAndMatrixWithColorWell(gridGraySlider_, nullptr, gridColorWell_);
    bgColorWell_->setColor(page->bgColor());
    setSliderAndMatrixWithColorWell(bgGraySlider_, bgGrayMatrix_, bgColorWell_);
    const BackgroundImage* image = page->backgroundImage();
    // Without a template image the slider is disabled and keeps its last position, as there is no
    // dissolve to read.
    dissolveSlider_->setEnabled(image != nullptr);
    if (image)
        dissolveSlider_->setDoubleValue(image->dissolve());
}

void ViewInspector::changeDissolve(Object*)
{
    // The image is tested again here, so the action does nothing on a page without one, however it
    // was sent.
    if (GraphicViewKestrin* page = canvas(); page && page->backgroundImage())
        page->setTemplateDissolve(dissolveSlider_->floatValue());
}

void ViewInspector::loadTemplateImage(Object* sender)
{
    if (GraphicViewKestrin* page = canvas())
        page->loadTemplateImage(sender);
}

// ----- Title ---------------------------------------------------------------------

void ViewInspector::changePageTitle(Object*)
{
    // The temporary shared_ptr lives until the end of the whole statement, so the change outlasts
    // recordAround and the edit made inside it. The other actions use the same form.
    if (GraphicViewKestrin* page = canvas())
        recordAround(*std::make_shared<ViewNameChange>(page),
            [&] { page->setPageTitle(pageTitleField_->stringValue()); });
}

// ----- Grid ----------------------------------------------------------------------

void ViewInspector::changeSnapTo(Object*)
{
    if (GraphicViewKestrin* page = canvas())
        recordAround(*std::make_shared<GridChange>(page), [&] {
            page->setGridEnabled(gridSnapSwitch_->state() != 0);
            // Once snapping has been switched, the field is filled again from the stored spacing,
            // which also replaces a number typed but not applied.
            showStoredSpacing(*page);
        });
}

void ViewInspector::changeGridVisibleTo(Object*)
{
    if (GraphicViewKestrin* page = canvas())
        recordAround(*std::make_shared<GridChange>(page),
            [&] { page->setGridVisible(gridVisibleSwitch_->state() != 0); });
}

void ViewInspector::changeGridSpacing(Object*)
{
    // The typed size is passed on as a fraction of points if need be; only the step buttons work
    // in whole points.
    if (GraphicViewKestrin* page = canvas())
        recordAround(*std::make_shared<GridChange>(page),
            [&] { page->setGridSpacing(fconvertToPoints(gridSizeField_->floatValue())); });
}

// On the ladder it moves one rung: 12 goes up to 14 and down to 9. Off it, it moves one point, so
// 10 goes up to 11, then 12, and from there follows the ladder. The ends hold: 1 down stays 1 and
// 255 up stays 255.
int ViewInspector::nextGridSize(int points, bool up)
{
    const auto rung = std::find(gridLadder.begin(), gridLadder.end(), points);
    // The lower limit matters for sizes at or below zero: 0 down would be -1 and becomes 1. There
    // is no upper limit off the ladder, so 256 up gives 257.
    if (rung == gridLadder.end())
        return std::max(1, up ? points + 1 : points - 1);
    if (up)
        return rung + 1 == gridLadder.end() ? *rung : *(rung + 1);
    return rung == gridLadder.begin() ? *rung : *(rung - 1);
}

void ViewInspector::findNextGridSizeGoing(bool up)
{
    // Starts from what the field shows, not from the page's spacing, so a number typed but not yet
    // applied is the one stepped.
    setGridTo(nextGridSize(convertToPoints(gridSizeField_->floatValue()), up));
}

void ViewInspector::setGridTo(int points)
{
    if (GraphicViewKestrin* page = canvas())
        recordAround(*std::make_shared<GridChange>(page), [&] {
            // The field is set by hand because the page does not report back to it here. Without a
            // page neither the field nor the spacing changes.
            gridSizeField_->setFloatValue(convertToUnits(points));
            page->setGridSpacing(float(points));
        });
}

void ViewInspector::increaseGrid(Object*)
{
    findNextGridSizeGoing(true);
}

void ViewInspector::decreaseGrid(Object*)
{
    findNextGridSizeGoing(false);
}

void ViewInspector::changeGridColor(Object*)
{
    // The slider is brought into line even when there is no page, so the two controls agree in
    // either case.
    setSliderAndMatrixWithColorWell(gridGraySlider_, nullptr, gridColorWell_);
    if (GraphicViewKestrin* page = canvas())
        recordAround(*std::make_shared<GridChange>(page), [&] { page->setGridColor(gridColorWell_->color()); });
}

void ViewInspector::changeGridGray(Object*)
{
    // A false result means that there is nothing to record yet, so the page keeps its colour. On
    // true the well's colour is applied, as when the well itself was changed.
    if (!wellFollowsGreySlider(*gridGraySlider_, *gridColorWell_))
        return;
    if (GraphicViewKestrin* page = canvas())
        recordAround(*std::make_shared<GridChange>(page), [&] { page->setGridColor(gridColorWell_->color()); });
}

// ----- Background ----------------------------------------------------------------

void ViewInspector::changeBgColor(Object*)
{
    // Both grey controls follow the well here, so changeBgGray and changeBgGrayWithMatrix need
    // only set the well and call this.
    setSliderAndMatrixWithColorWell(bgGraySlider_, bgGrayMatrix_, bgColorWell_);
    if (GraphicViewKestrin* page = canvas())
        recordAround(*std::make_shared<ViewColorChange>(page), [&] { page->setBgColor(bgColorWell_->color()); });
}

void ViewInspector::changeBgGray(Object* sender)
{
    // Like the grid's grey: one "Page Color" per drag, when the mouse goes
    // up. A change for every step would fill the undo list with one drag.
    if (wellFollowsGreySlider(*bgGraySlider_, *bgColorWell_))
        changeBgColor(sender);
}

void ViewInspector::changeBgGrayWithMatrix(Object* sender)
{
    // The tag is a number of thirds of white: 0 is black, 1 gives a third and 3 full white. The
    // cast comes before the division, which would otherwise drop the fraction. The well must be
    // set first, since changeBgColor reads the colour from it.
    bgColorWell_->setColor(Color::calibratedWhite(float(bgGrayMatrix_->selectedTag()) / 3, 1));
    changeBgColor(sender);
}

// Moves the slider to the grey of the chosen swatch and leaves the well and the page alone.
// Dividing by 3.0 keeps the fraction: tag 2 gives about 0.667 and not 0.
void ViewInspector::setBgGraySliderValue(Object*)
{
    bgGraySlider_->setDoubleValue(bgGrayMatrix_->selectedTag() / 3.0);
}

} // namespace moldra
