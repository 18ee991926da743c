// The "Page & Grid" inspector: the settings of one page rather than of a
// graphic: its title, its background colour, and its grid (spacing in the
// user's ruler units, colour, shown or hidden, snapping on or off). Each
// edit is one undo step: "Page Name", "Page Color", "Grid Change" (a run of
// grid edits is one step, as the grid's own undo record merges them). A
// grey slider records its colour when the mouse goes up, not while its knob
// is dragged.
//
// The template image's dissolve (enabled while the page has one; one
// "Template Dissolve" step a drag, applied when the knob is let go) and the
// button that asks the page for a template image.
//
// Controls (object names as the fields): gridSnapSwitch, gridVisibleSwitch,
// gridSizeField with decreaseGridButton and increaseGridButton,
// gridGraySlider, gridColorWell, bgGrayMatrix, bgGraySlider, bgColorWell,
// pageTitleField, dissolveSlider, templateImageButton.
#pragma once

#include "inspectors/inspector.h"

namespace moldra {

class Button;
class Color;
class GraphicViewKestrin;
class TextField;

class ViewInspector : public InspectorGV {
    MOLDRA_OBJECT(ViewInspector)
public:
    ViewInspector();
    ~ViewInspector() override;

    QString inspectorName() const override { return QStringLiteral("Page & Grid"); }
    // The size field: a floating-point format of 3 digits and 1 decimal.
    void finalInit() override;
    // The page's settings into the controls; nothing without a page. The
    // size field shows the stored spacing, also while snapping is off.
    void loadInspectorIn(const std::vector<GraphicPtr>& selection, GraphicView* canvas) override;
    // The inspector never writes into graphics.
    void takeValuesFromTYG(Graphic*) override { }
    void loadValuesIntoTYG(Graphic*) override { }

    // --- Actions -------------------------------------------------------------------
    void changePageTitle(Object* sender);
    void changeSnapTo(Object* sender);
    void changeGridVisibleTo(Object* sender);
    void changeGridSpacing(Object* sender);
    void increaseGrid(Object* sender);
    void decreaseGrid(Object* sender);
    void changeGridColor(Object* sender);
    void changeGridGray(Object* sender);
    void changeBgColor(Object* sender);
    void changeBgGray(Object* sender);
    void changeBgGrayWithMatrix(Object* sender);
    void setBgGraySliderValue(Object* sender);
    void changeDissolve(Object* sender);
    void loadTemplateImage(Object* sender);

    // The next spacing, in whole points, up or down the ladder 1, 2, 4, 6,
    // 8, 9, 12, 14, 18, 24, 28, 36, 72, 108, 144, 255 (one point up or down
    // off it; never below 1 point).
    static int nextGridSize(int points, bool up);
    // The size field read in whole points, stepped, and applied.
    void findNextGridSizeGoing(bool up);
    // One "Grid Change": the field shows the points in units, the page
    // takes them as its spacing.
    void setGridTo(int points);

protected:
    QWidget* makeInterface() override;

private:
    GraphicViewKestrin* canvas() const;
    void showStoredSpacing(const GraphicViewKestrin& page);

    Button* gridSnapSwitch_ = nullptr;
    Button* gridVisibleSwitch_ = nullptr;
    NumberField* gridSizeField_ = nullptr;
    Matrix* bgGrayMatrix_ = nullptr;
    Slider* bgGraySlider_ = nullptr;
    ColorWell* bgColorWell_ = nullptr;
    TextField* pageTitleField_ = nullptr;
    Slider* gridGraySlider_ = nullptr;
    ColorWell* gridColorWell_ = nullptr;
    Slider* dissolveSlider_ = nullptr;
    Button* templateImageButton_ = nullptr;
};

} // namespace moldra
