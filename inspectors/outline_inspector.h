// The outline inspector ("Outline"): the outline's colour and width, the
// neon effect (concentric strokes stepped from the outline's colour and
// width to a neon colour and width, their number and step method), which
// of the copies is outlined, and whether an outline-only graphic is filled
// on top in a plain colour.
//
// Each control is one undo step: "Outline Width", "Neon Width", "Outline
// Color", "Neon Color", "Outline Step Method", "Fill Method" (the number of
// neon strokes), "Use Neon", "Fill Outline", "Outline Top Copy", "Color"
// (the plain fill colour) and "Flip Outline Colors". The neon group shows
// only while neon is on, the top-copy switch only for a graphic with
// copies, the fill-top switch only for a graphic without fill. The number
// of strokes goes past the slider's end when typed, up to the limit the
// graphics keep; the field shows the number applied.
#pragma once

#include "inspectors/effect_inspector.h"

#include "framework/slider_dual_acting.h"
#include "inspectors/line_width_view.h"

#include "platform/button.h"
#include "platform/color_well.h"
#include "platform/matrix.h"

#include <QPointer>

namespace moldra {

class OutlineInspector : public EffectInspector {
    MOLDRA_OBJECT(OutlineInspector)
public:
    OutlineInspector();
    ~OutlineInspector() override;

    QString inspectorName() const override { return QStringLiteral("Outline"); }
    void finalInit() override;
    void displayChangesAfterBlit();

    void takeValuesFromTYG(Graphic* graphic) override;
    void loadValuesIntoTYG(Graphic* graphic) override;
    void loadValueOf(Object* control) override;

    // Show and hide.
    void hideShowNeonAcc(bool show);
    void hideShowTopOnly(bool show);
    void hideShowFillTop(bool show);
    void hideShowPlainColorWell(bool show);

    // Actions.
    void setTheLineWidth(Object* sender);
    void setTheStartLineWidth(Object* sender);
    void setUseNeon(Object* sender);
    void setFillTopIfNeeded(Object* sender);
    void strokeTop(Object* sender);
    void alterFillColor(Object* sender);
    void flipColors(Object* sender);

    LineWidthView* lineWidthView() const { return lineWidthView_; }
    LineWidthView* startLineWidthView() const { return startLineWidthView_; }
    ColorWell* startColorWell() const { return startColorWell_; }
    ColorWell* endColorWell() const { return endColorWell_; }
    QWidget* neonAcc() const { return neonAcc_; }
    Button* neonSwitch() const { return neonSwitch_; }
    Button* onlyTopOutlinedSwitch() const { return onlyTopOutlinedSwitch_; }
    Button* fillTopIfNeededSwitch() const { return fillTopIfNeededSwitch_; }
    Matrix* stepMethodMatrix() const { return stepMethodMatrix_; }
    SliderDualActing* neonNumberSlider() const { return neonNumberSlider_; }
    ColorWell* plainColorWell() const { return plainColorWell_; }

protected:
    QWidget* makeInterface() override;

private:
    QPointer<LineWidthView> lineWidthView_;
    QPointer<LineWidthView> startLineWidthView_;
    QPointer<ColorWell> startColorWell_;
    QPointer<ColorWell> endColorWell_;
    QPointer<QWidget> neonSuper_;
    QPointer<QWidget> neonAcc_;
    QPointer<Button> neonSwitch_;
    QPointer<QWidget> neonLineBox_;
    QPointer<Button> onlyTopOutlinedSwitch_;
    QPointer<Button> fillTopIfNeededSwitch_;
    QPointer<Matrix> stepMethodMatrix_;
    QPointer<SliderDualActing> neonNumberSlider_;
    QPointer<ColorWell> plainColorWell_;
};

} // namespace moldra
