// The shadow inspector ("Shadow"): the shadow's direction and distance as an
// x and a y value (typed, or set by placing the light in the shadow
// control), its colour, an extra offset with its switch, and whether only
// the top copy casts it.
//
// Each control is one undo step: "Shadow" for the pair, "Shadow Color",
// "Use Shadow Offset", "Shadow Offset" and "Shadow Top Copy". A y value of
// 0 is applied and shown as 0.01, as the control gives it.
#pragma once

#include "inspectors/effect_inspector.h"

#include "framework/slider_dual_acting.h"
#include "inspectors/shadow_view.h"

#include "platform/button.h"
#include "platform/color_well.h"
#include "platform/number_field.h"

#include <QPointer>

namespace moldra {

class ShadowInspector : public EffectInspector, public ShearViewOwner {
    MOLDRA_OBJECT(ShadowInspector)
public:
    ShadowInspector();
    ~ShadowInspector() override;

    QString inspectorName() const override { return QStringLiteral("Shadow"); }
    void finalInit() override;
    void displayChangesAfterBlit();

    void takeValuesFromTYG(Graphic* graphic) override;
    void loadValuesIntoTYG(Graphic* graphic) override;
    void loadValueOf(Object* control) override;

    // The control takes the two field values.
    void updateView();
    // The fields show the values (a drag in progress).
    void setShear(float x, float y) override;
    // The pair applied to the selection; the fields show it.
    void setShearAndDisplay(float x, float y) override;
    // The pair applied to the selection; the control shows it.
    void setShearAndView(float x, float y);
    // The control and the selection back to (1, -1).
    void resetDefaults();

    bool useOffset() const;
    // Whether the text has a letter that reaches below the line.
    static bool needsOffset(const QString& text);

    // Actions.
    void setXShear(Object* sender);
    void setYShear(Object* sender);
    void setUseOffset(Object* sender);
    void setOffset(Object* sender);
    void setTopCopy(Object* sender);

    ShadowView* shadowView() const { return shadowView_; }
    ColorWell* colorWell() const { return colorWell_; }
    SliderDualActing* offsetSlider() const { return offsetSlider_; }
    Button* useOffsetSwitch() const { return useOffsetSwitch_; }
    Button* topCopySwitch() const { return topCopySwitch_; }
    NumberField* xOffsetText() const { return xOffsetText_; }
    NumberField* yOffsetText() const { return yOffsetText_; }

protected:
    QWidget* makeInterface() override;

private:
    QPointer<ShadowView> shadowView_;
    QPointer<ColorWell> colorWell_;
    QPointer<SliderDualActing> offsetSlider_;
    QPointer<Button> useOffsetSwitch_;
    QPointer<Button> topCopySwitch_;
    QPointer<NumberField> xOffsetText_;
    QPointer<NumberField> yOffsetText_;
};

} // namespace moldra
