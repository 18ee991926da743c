// The arc inspector ("Arc Inspector"): an arc's radius, start and end
// angles, direction and whether it is a pie wedge.
//
// Every edit is one undo step over the selection, whatever else is
// selected (graphics that have no such attribute are left alone): the
// angles and the direction as attribute changes ("Arc Start Angle", "Arc
// End Angle", "Arc Change"), the radius as "Change Arc" over every selected
// arc, closing as "Close Arc" or "Open Arc" over every selected graphic
// that opens and closes (arcs and paths alike). Angles are held to -180..180,
// a radius to at least 0.001; a radius above the slider's 300 is taken.
//
// Controls (object names as the fields): radiusSlider, startAngleSlider,
// endAngleSlider (fine sliders with their "...Field" partners),
// isArcnSwitch, closePathMatrix (tag 0 open, 1 closed).
#pragma once

#include "inspectors/inspector.h"

namespace moldra {

class Button;
class SliderDualActing;

class ArcInspector : public InspectorGV {
    MOLDRA_OBJECT(ArcInspector)
public:
    ArcInspector();
    ~ArcInspector() override;

    QString inspectorName() const override { return QStringLiteral("Arc Inspector"); }
    bool canInspect(Graphic* graphic) override;
    void finalInit() override;
    void takeValuesFromTYG(Graphic* graphic) override;
    // Nothing: a new arc takes its shape from the mouse.
    void loadValuesIntoTYG(Graphic* graphic) override;
    // Every graphic of the list is an arc (an empty list too).
    static bool allArcs(const std::vector<GraphicPtr>& list);

    void changeIsArcn(Object* sender);
    void changeTheEndAngle(Object* sender);
    void changeTheStartAngle(Object* sender);
    void changeTheRadius(Object* sender);
    void alterClosePath(Object* sender);

    SliderDualActing* radiusSlider() const { return radiusSlider_; }
    SliderDualActing* startAngleSlider() const { return startAngleSlider_; }
    SliderDualActing* endAngleSlider() const { return endAngleSlider_; }
    Button* isArcnSwitch() const { return isArcnSwitch_; }
    Matrix* closePathMatrix() const { return closePathMatrix_; }

protected:
    QWidget* makeInterface() override;

private:
    // The controls show the selection's single arc again.
    void showApplied();

    SliderDualActing* radiusSlider_ = nullptr;
    SliderDualActing* startAngleSlider_ = nullptr;
    SliderDualActing* endAngleSlider_ = nullptr;
    Button* isArcnSwitch_ = nullptr;
    Matrix* closePathMatrix_ = nullptr;
};

} // namespace moldra
