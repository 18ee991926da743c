// The rose inspector ("Rose"): the rose layout of Super Text, its number of
// copies (petals), the angle they span, the colours of the first and the
// last copy and how the colours step between them.
//
// Each control is one undo step: "Number Petals", "Rose Angle", "Rose Start
// Color", "Color" (the end colour), "Rose Step Method" and "Flip Rose
// Colors" (both colours swapped).
#pragma once

#include "inspectors/inspector.h"

#include "framework/slider_dual_acting.h"
#include "platform/color_well.h"
#include "platform/matrix.h"

#include <QPointer>

namespace moldra {


class RoseInspector : public InspectorGV {
    MOLDRA_OBJECT(RoseInspector)
public:
    RoseInspector();
    ~RoseInspector() override;

    QString inspectorName() const override { return QStringLiteral("Rose"); }
    void finalInit() override;
    bool canInspect(Graphic* graphic) override;
    // Copies, angle and colours; the step method stays as it is.
    void takeValuesFromTYG(Graphic* graphic) override;
    void loadValuesIntoTYG(Graphic* graphic) override;
    void displayChangesAfterBlit();

    void loadValueOf(Object* control) override;
    void flipColors(Object* sender);

    ColorWell* startGray() const { return startGray_; }
    ColorWell* endGray() const { return endGray_; }
    SliderDualActing* endAngleSlider() const { return endAngleSlider_; }
    SliderDualActing* numberSlider() const { return numberSlider_; }
    Matrix* roseMethodMatrix() const { return roseMethodMatrix_; }

protected:
    QWidget* makeInterface() override;

private:
    QPointer<ColorWell> startGray_;
    QPointer<ColorWell> endGray_;
    QPointer<SliderDualActing> endAngleSlider_;
    QPointer<SliderDualActing> numberSlider_;
    QPointer<Matrix> roseMethodMatrix_;
};

} // namespace moldra
