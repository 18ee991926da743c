// The skew inspector ("Skew"): the x and y shear of effect graphics, typed
// into two fields or set by dragging in the skew control, with buttons that
// mirror either value, mirror the whole box and put it straight.
//
// Each control is one undo step: "Skew" for a pair from the control, the
// fields, the reset and the plain mirror, "Skew X" and "Skew Y" for the
// mirror buttons. A y shear of 0 (typed, or mirrored from a graphic that
// holds it) is applied and shown as 0.01: a shear of 0 in y would make the
// graphic's matrix singular.
#pragma once

#include "inspectors/effect_inspector.h"

#include "inspectors/skew_view.h"

#include "platform/button.h"
#include "platform/number_field.h"

#include <QPointer>

namespace moldra {

class SkewInspector : public EffectInspector, public ShearViewOwner {
    MOLDRA_OBJECT(SkewInspector)
public:
    SkewInspector();
    ~SkewInspector() override;

    QString inspectorName() const override { return QStringLiteral("Skew"); }
    void finalInit() override;
    void displayChangesAfterBlit();

    void takeValuesFromTYG(Graphic* graphic) override;
    void loadValuesIntoTYG(Graphic* graphic) override;

    // The control takes the two field values.
    void updateView();
    // The fields show the values (a drag in progress).
    void setShear(float x, float y) override;
    // The pair applied to the selection; the fields show it.
    void setShearAndDisplay(float x, float y) override;
    // The pair applied to the selection; the control shows it.
    void setShearAndView(float x, float y);

    // Actions.
    void setXShear(Object* sender);
    void setYShear(Object* sender);
    void reset(Object* sender);
    void resetDefaults();
    void mirrorPlain(Object* sender);
    void setXReflect(Object* sender);
    void setYReflect(Object* sender);

    SkewView* skewView() const { return skewView_; }
    NumberField* xOffsetText() const { return xOffsetText_; }
    NumberField* yOffsetText() const { return yOffsetText_; }

protected:
    QWidget* makeInterface() override;

private:
    QPointer<SkewView> skewView_;
    QPointer<NumberField> xOffsetText_;
    QPointer<NumberField> yOffsetText_;
};

} // namespace moldra
