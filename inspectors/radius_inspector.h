// The radius inspector ("Radius"): the radius of the circle and arc layouts
// of Super Text, whether the graphic's default radius (which follows the
// text's width) is used, and whether the text is centred on the circle.
//
// Each control is one undo step: "Radius", "Use Default Radius", "Auto
// Center". The radius field takes values beyond the slider's range either
// way, but only positive ones: the layouts divide by the radius.
#pragma once

#include "inspectors/inspector.h"

#include "framework/slider_dual_acting.h"
#include "platform/button.h"

#include <QPointer>

namespace moldra {


class RadiusInspector : public InspectorGV {
    MOLDRA_OBJECT(RadiusInspector)
public:
    RadiusInspector();
    ~RadiusInspector() override;

    QString inspectorName() const override { return QStringLiteral("Radius"); }
    void finalInit() override;
    bool canInspect(Graphic* graphic) override;
    void takeValuesFromTYG(Graphic* graphic) override;
    void loadValuesIntoTYG(Graphic* graphic) override;
    // The controls into the graphic the controller looks at.
    void updateTYG();
    void displayChangesAfterBlit();
    // Both switches on (the controls only).
    void resetDefaults();

    void setUseDefaultRadius(Object* sender);
    void setAutoCenter(Object* sender);
    void setRadius(Object* sender);

    SliderDualActing* radiusSlider() const { return radiusSlider_; }
    Button* useDefaultRadiusSwitch() const { return useDefaultRadiusSwitch_; }
    Button* autoCenterSwitch() const { return autoCenterSwitch_; }

protected:
    QWidget* makeInterface() override;

private:
    // The radius field refuses 0 and below, whatever range the slider has.
    void keepRadiusPositive();

    QPointer<SliderDualActing> radiusSlider_;
    QPointer<Button> useDefaultRadiusSwitch_;
    QPointer<Button> autoCenterSwitch_;
};

} // namespace moldra
