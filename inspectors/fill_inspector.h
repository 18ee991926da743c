// The fill inspector ("Fill"): the stepped colour fill of effect graphics
// (start, end and under-line colours, number of steps, step method,
// direction, the highlight of the radial fill, fill lines of a width drawn
// instead of the fill or over it, the top copy only), or the tiling pattern
// it is filled with instead.
//
// Each control is one undo step: "Fill Start Color", "Fill End Color",
// "Fill Under Color", "Fill Method", "Fill Top Copy", "Fill Under Lines",
// "Fill Type", "Fill Direction", "Fill Steps", "Fill Line Width", "Fill
// Highlight", "Use Pattern", "Pattern Change" and "Flip Fill Colors". The line controls show
// only for fill lines, the highlight only for the radial direction (tag 3),
// the top-copy switch only for a graphic with copies, the under colour only
// while the lines are filled under. The number of steps goes past the
// slider's end when typed, up to the limit the graphics keep; the field
// shows the number applied.
//
// The pattern choice brings the pattern palette to the front; a pattern
// name typed and ended with Return fills with that pattern when the library
// has it, otherwise an alert says there is none and nothing changes.
#pragma once

#include "inspectors/effect_inspector.h"

#include "framework/slider_dual_acting.h"
#include "inspectors/fill_offset_view.h"
#include "inspectors/line_width_view.h"

#include "platform/button.h"
#include "platform/color_well.h"
#include "platform/matrix.h"
#include "platform/text_field.h"

#include <QPointer>

namespace moldra {

class FillInspector : public EffectInspector {
    MOLDRA_OBJECT(FillInspector)
public:
    FillInspector();
    ~FillInspector() override;

    QString inspectorName() const override { return QStringLiteral("Fill"); }
    void finalInit() override;
    void displayChangesAfterBlit();

    void takeValuesFromTYG(Graphic* graphic) override;
    void loadValuesIntoTYG(Graphic* graphic) override;
    void loadValueOf(Object* control) override;

    // Show and hide.
    void hideShowAll(bool pattern);
    void hideShowLineView(bool show);
    void hideShowOffsetView(bool show);
    void hideShowTopOnly(bool show);
    void hideShowUnderColor(bool show);

    // Actions.
    void setFillMethod(Object* sender);
    void setOnlyTopFilled(Object* sender);
    void setFillUnderLines(Object* sender);
    void chooseFillOrLines(Object* sender);
    void chooseVertHorzRad(Object* sender);
    void setNumSteps(Object* sender);
    void setTheLineWidth(Object* sender);
    void changeTheOffset(Object* sender);
    void changeFillOrPattern(Object* sender);
    void flipColors(Object* sender);
    // The name field's pattern, when the library has one of that name.
    void changePatternName(Object* sender);
    // The name field's editing ended: Return applies the name.
    void patternNameEnded(Object* sender);
    // After the click finishes: the pattern editor edits the selected
    // graphic's pattern, or else the pattern the field names.
    void editPattern(Object* sender);
    void reallyEditPattern(Object* sender);

    ColorWell* startColorWell() const { return startColorWell_; }
    ColorWell* endColorWell() const { return endColorWell_; }
    ColorWell* underColorWell() const { return underColorWell_; }
    Matrix* fillLineMatrix() const { return fillLineMatrix_; }
    LineWidthView* fillLineWidthView() const { return fillLineWidthView_; }
    QWidget* fillLineStuff() const { return fillLineStuff_; }
    Matrix* vertHorzRadMatrix() const { return vertHorzRadMatrix_; }
    SliderDualActing* numStepsSlider() const { return numStepsSlider_; }
    FillOffsetView* fillOffsetView() const { return fillOffsetView_; }
    Button* onlyTopFilledSwitch() const { return onlyTopFilledSwitch_; }
    Button* fillUnderLinesSwitch() const { return fillUnderLinesSwitch_; }
    Matrix* fillMethodMatrix() const { return fillMethodMatrix_; }
    Matrix* fillOrPatternMatrix() const { return fillOrPatternMatrix_; }
    QWidget* colorSuper() const { return colorSuper_; }
    QWidget* allFillSuper() const { return allFillSuper_; }
    QWidget* patternSuper() const { return patternSuper_; }
    TextField* patternNameField() const { return patternNameField_; }

protected:
    QWidget* makeInterface() override;

private:
    QWidget* makeFillSettings(QWidget* parent);
    QWidget* makePatternGroup(QWidget* parent);

    QPointer<ColorWell> endColorWell_;
    QPointer<ColorWell> startColorWell_;
    QPointer<ColorWell> underColorWell_;
    QPointer<Matrix> fillLineMatrix_;
    QPointer<LineWidthView> fillLineWidthView_;
    QPointer<QWidget> fillLineStuff_;
    QPointer<Matrix> vertHorzRadMatrix_;
    QPointer<SliderDualActing> numStepsSlider_;
    QPointer<FillOffsetView> fillOffsetView_;
    QPointer<Button> onlyTopFilledSwitch_;
    QPointer<Button> fillUnderLinesSwitch_;
    QPointer<Matrix> fillMethodMatrix_;
    QPointer<Matrix> fillOrPatternMatrix_;
    QPointer<QWidget> colorSuper_;
    QPointer<QWidget> allFillSuper_;
    QPointer<QWidget> patternSuper_;
    QPointer<TextField> patternNameField_;
};

} // namespace moldra
