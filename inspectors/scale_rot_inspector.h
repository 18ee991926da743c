// The scale and rotation inspector ("Scale & Rotation"): a rotary slider for
// the rotation in degrees, fine sliders for the x and y scales in percent
// (a factor of 1 shows as 100), a field that sets both scales to one
// percentage, buttons that scale up or down by 5 %, go back to 100 % and to
// the natural aspect ratio; below them the nudge inspector's fields, whose
// class it extends.
//
// Each control is one undo step: "Rotation", "X Scale", "Y Scale", "Scale",
// "Scale By" (up and down), "Aspect Ratio" and "Reset All". The last three
// record each graphic's scales, rotation, flips and bounds, since scaling a
// plain graphic and the natural aspect ratio change its bounds rather than
// its scale factors.
#pragma once

#include "inspectors/size_loc_inspector.h"
#include "framework/slider_dual_acting.h"
#include "inspectors/rot_slider_view.h"

namespace moldra {

class ScaleRotInspector : public SizeLocInspector {
    MOLDRA_OBJECT(ScaleRotInspector)
public:
    ScaleRotInspector();
    ~ScaleRotInspector() override;

    QString inspectorName() const override { return QStringLiteral("Scale & Rotation"); }
    void finalInit() override;
    // Rotation 0, both scales and the field 100.
    void resetDefaults();

    void takeValuesFromTYG(Graphic* graphic) override;
    void loadInspectorIn(const std::vector<GraphicPtr>& selection, GraphicView* canvas) override;
    void loadViewSlist(GraphicView* canvas, const std::vector<GraphicPtr>& selection) override;
    // Rotation and scales into a new graphic.
    void loadValuesIntoTYG(Graphic* graphic) override;
    // A new Super Text graphic takes the rotation shown; others nothing.
    Inspector* initializeGraphic(Graphic* graphic) override;

    // Actions.
    void adjustRotation(Object* sender);
    void setXScale(Object* sender);
    void setYScale(Object* sender);
    void scaleBothTo(Object* sender);
    void scaleUp(Object* sender);
    void scaleDown(Object* sender);
    void scaleByFactor(float factor);
    void resetTo100percent(Object* sender);
    void changeAspectRatio(Object* sender);

    RotSliderView* rotSlider() const { return rotSlider_; }
    SliderDualActing* xScaleSlider() const { return xScaleSlider_; }
    SliderDualActing* yScaleSlider() const { return yScaleSlider_; }
    NumberField* scaleField() const { return scaleField_; }

protected:
    QWidget* makeInterface() override;

private:
    // The scale of one axis from its slider: percent to factor, at most 10.
    void setScale(SliderDualActing* slider, const char* getter, const char* setter, const char* name);
    // The nudge fields from the canvas's selected graphic.
    void reloadNudgeFields();
    // The controls follow the selected graphic when exactly one is selected.
    void reloadFromSingleSelection();

    QPointer<RotSliderView> rotSlider_;
    QPointer<SliderDualActing> xScaleSlider_;
    QPointer<SliderDualActing> yScaleSlider_;
    QPointer<NumberField> scaleField_;
};

} // namespace moldra
