// The multiple-copies inspector ("Multiple"): the number of copies, the
// offset from one copy to the next (typed, or dragged in the offset
// control), the colours of the first and the last copy with their step
// method, and the reduction from copy to copy.
//
// Each control is one undo step: "Multiple Copies", "Multiple Offset" (both
// values each time), "Multiple Start Color", "Multiple End Color",
// "Multiple Interpolation", "Multiple Reduction", and "Flip Multiple
// Colors" for the swap of the two colours. The number of copies goes past
// the slider's end when typed, up to the limit the graphics keep; the field
// shows the number applied.
#pragma once

#include "inspectors/effect_inspector.h"

#include "framework/slider_dual_acting.h"
#include "inspectors/multiple_view.h"

#include "platform/color_well.h"
#include "platform/matrix.h"
#include "platform/number_field.h"

#include <QPointer>

namespace moldra {

class MultipleInspector : public EffectInspector {
    MOLDRA_OBJECT(MultipleInspector)
public:
    MultipleInspector();
    ~MultipleInspector() override;

    QString inspectorName() const override { return QStringLiteral("Multiple"); }
    void finalInit() override;
    void displayChangesAfterBlit();

    void takeValuesFromTYG(Graphic* graphic) override;
    void loadValuesIntoTYG(Graphic* graphic) override;
    void loadValueOf(Object* control) override;

    // The fields show the offset (a drag in progress).
    void updateOffsets(float x, float y);
    // The field values.
    bool offset(float* x, float* y) const;
    // Shown in the fields and the control, not applied.
    void setOffset(const Point* offset);
    // From the control when the mouse goes up: shown, then applied.
    void changeOffsets(float x, float y);
    // The offset applied to the selection; the control shows it.
    void changeBoth(float x, float y);

    // Actions.
    void setNumberAndDisplay(Object* sender);
    void setXOffset(Object* sender);
    void setYOffset(Object* sender);
    void flipColors(Object* sender);

    MultipleView* multipleView() const { return multipleView_; }
    ColorWell* startColorWell() const { return startColorWell_; }
    ColorWell* endColorWell() const { return endColorWell_; }
    SliderDualActing* numberSlider() const { return numberSlider_; }
    NumberField* xOffsetText() const { return xOffsetText_; }
    NumberField* yOffsetText() const { return yOffsetText_; }
    Matrix* stepMethodMatrix() const { return stepMethodMatrix_; }
    NumberField* reductionField() const { return reductionField_; }

protected:
    QWidget* makeInterface() override;

private:
    QPointer<MultipleView> multipleView_;
    QPointer<ColorWell> startColorWell_;
    QPointer<ColorWell> endColorWell_;
    QPointer<SliderDualActing> numberSlider_;
    QPointer<NumberField> xOffsetText_;
    QPointer<NumberField> yOffsetText_;
    QPointer<Matrix> stepMethodMatrix_;
    QPointer<NumberField> reductionField_;
};

} // namespace moldra
