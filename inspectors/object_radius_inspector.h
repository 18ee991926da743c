// The inspector of the corner radius of rounded boxes, in points
// (absolute) or as a percentage of half the box's shorter side (relative).
// A change of the radius, or of the mode (which applies the slider's number
// in the new mode), is one "Radius" undo step that keeps both the radius
// and the mode. After an edit the controls show the radius the box really
// took (a box keeps no negative radius).
//
// Controls (object names as the fields): radiusSlider, a fine slider with
// its number field; absoluteRelativeMatrix (tag 0 points, 1 percent).
#pragma once

#include "inspectors/inspector.h"

namespace moldra {

class SliderDualActing;

class ObjectRadiusInspector : public InspectorGV {
    MOLDRA_OBJECT(ObjectRadiusInspector)
public:
    ObjectRadiusInspector();
    ~ObjectRadiusInspector() override;

    QString inspectorName() const override { return QStringLiteral("Corner Radius"); }
    // The slider: its up action setRadius:, 0 to 100 (both ends may be
    // passed), step 1 in whole numbers, default and value 20, three digits.
    void finalInit() override;
    // The mode, and the radius in points or in whole percent.
    void takeValuesFromTYG(Graphic* graphic) override;
    // The slider's number in the current mode: percent / 100 as a fraction
    // relative to the box, else points.
    void loadValuesIntoTYG(Graphic* graphic) override;
    // A new box takes the mode, then the number in that mode.
    Inspector* initializeGraphic(Graphic* graphic) override;

    // The slider's up action: the number to the selection, one step.
    void setRadius(Object* sender);
    // The matrix's action: the mode and the number in it to the selection,
    // one step.
    void setRadiusRelative(Object* sender);

    SliderDualActing* radiusSlider() const { return radiusSlider_; }
    Matrix* absoluteRelativeMatrix() const { return absoluteRelativeMatrix_; }

protected:
    QWidget* makeInterface() override;

private:
    bool isRelative() const;
    // One "Radius" step over the selection: the mode when asked, then the
    // number in the current mode; then the controls show what was applied.
    void changeSelectedRadius(bool withMode);

    SliderDualActing* radiusSlider_ = nullptr;
    Matrix* absoluteRelativeMatrix_ = nullptr;
};

} // namespace moldra
