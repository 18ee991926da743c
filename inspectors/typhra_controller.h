// The product's inspector controller: the one inspector panel of the
// application, with a single bay, a row of mode buttons for the effect
// inspectors (tags 0 Outline, 1 Fill, 2 Multiple, 3 Skew, 4 Shadow), buttons
// for the Super Text, line and scale inspectors (tags 0, 1, 2), the page and
// first-inspector buttons, and five switches that turn the effects of the
// selected graphic on and off.
//
// It chooses the inspector for each selection (loadInspectorsIn), keeps the
// buttons in step with the inspector shown, forwards edits to the canvas
// with or without redrawing, writes the panel's values into new effect
// graphics (loadValuesIntoTYG) and resets the effect defaults.
//
// Inspectors of later work (the page, effect, box, arc, image and
// link inspectors) are made by name and are none while their classes do not
// exist: a choice that falls on one shows the empty inspector.
//
// typhra_controller.cpp             construction, the panel, the choice
// typhra_controller_values.cpp      switches, values into and out of graphics, reset
// typhra_controller_super_text.cpp  making Super Text and showing its inspector
#pragma once

#include "inspectors/inspector_cont_gv.h"

#include "platform/button.h"
#include "platform/matrix.h"

namespace moldra {

class TextGraphic;
class TimeMonitor;

class TyphraController : public InspectorContGV {
    MOLDRA_OBJECT(TyphraController)
public:
    TyphraController();
    ~TyphraController() override;

    // A new controller, initialised with the monitor and the progress, and
    // made the application's inspector.
    static std::shared_ptr<TyphraController> create(TimeMonitor* monitor, float* done);

    // --- Construction ------------------------------------------------------------

    // The panel ("Inspector_Frame" keeps its place; it floats unless
    // "DontFloatPanels"), the application's inspector becomes this
    // controller, then the inspectors, each step shown in the monitor (none:
    // no steps) with the fraction at `done`, which grows by 0.05 a step.
    TyphraController* initInTimeMonitorDone(TimeMonitor* monitor, float* done);
    InspectorController* init() override;
    void getNibsInTimeMonitorDone(TimeMonitor* monitor, float* done);
    void getNibs() override { getNibsInTimeMonitorDone(nullptr, nullptr); }

    // --- The panel's controls ------------------------------------------------------

    Matrix* modeMatrix() const { return modeMatrix_; }
    Matrix* tagLineRotMatrix() const { return tagLineRotMatrix_; }
    Button* firstInspectorButton() const { return firstInspectorButton_; }
    Button* viewButton() const { return viewButton_; }
    // 0 Outline, 1 Fill, 2 Multiple, 3 Skew, 4 Shadow.
    Button* effectSwitch(int row) const;

    // --- Showing inspectors ---------------------------------------------------------

    void empty() override;
    // The framework's, then the layers panel shows no page.
    void flushInspectors() override;
    void addInspectorTo(Inspector* inspector, int bay) override;
    void hiliteRightButton(Inspector* inspector);
    void loadInspectorsIn(const std::vector<GraphicPtr>& selection, GraphicView* view) override;
    void loadAppropriateInspectorFor(Graphic* graphic) override;
    void loadAppropriateInspectors() override;
    // The next update with nothing selected shows the page inspector.
    void shouldLoadViewInspectorNextTime() { secondTime_ = true; }
    bool secondTime() const { return secondTime_; }
    void loadViewInspectors() override;
    void showViewInspector(Object* sender);
    void defaultInspector(Object* sender);
    void hideShowScaleRot(Object* sender);
    // The Super Text inspector; the paragraph text's while one is edited.
    void hideShowFontKern(Object* sender);
    void hideShowGraphics(Object* sender);
    void loadOutlineInspector(Object* sender);
    void loadFillInspector(Object* sender);
    void loadMultipleInspector(Object* sender);
    void loadSkewInspector(Object* sender);
    void loadShadowInspector(Object* sender);
    // The mode buttons and the Super Text, line and scale buttons.
    void modeChosen(Object* sender);
    void tagLineRotChosen(Object* sender);
    void loadInspectorForClass(const ClassInfo* graphicClass);
    Inspector* fontKernInspector() override { return fontKern(); }
    Inspector* arcInspector() override { return child(QStringLiteral("Arc"), 1); }
    Inspector* epsInspector() override { return child(QStringLiteral("EPSImage"), 1); }
    Inspector* tiffInspector() override { return child(QStringLiteral("TIFFImage"), 1); }
    Inspector* htmlInspector() { return child(QStringLiteral("HTML"), 1); }
    Inspector* textLinkInspector() { return child(QStringLiteral("TextUrl"), 1); }
    // The selection of the text being edited changed: while the panel is
    // visible the text-link inspector is shown (unless the number is -2,
    // which only updates it) and shows the link under the selection.
    void showTextLinkNumberInText(Object* link, int number, QTextEdit* text) override;
    void loadHtmlInspector(Object* sender);

    // --- The choice rules --------------------------------------------------------------

    Object* findFirstAppropriateInspectorFor(Graphic* graphic) override;
    Object* findSecondAppropriateInspectorFor(Graphic* graphic) override;
    bool appliesTo(Object* inspector, Graphic* graphic) const override;
    // Bay one's inspector, unless it is the empty one.
    void setInspectorsOf(Graphic* graphic) override;

    // --- Edits and values -------------------------------------------------------------

    void graphicsPerformWith(std::string_view setter, const AttributeValue& argument) override;
    void graphicsPerform(std::string_view setter) override;
    void takeValuesFromTYG(Graphic* graphic) override;
    void loadValuesIntoTYG(Graphic* graphic) override;
    void loadValues() override;
    // The panel shows the graphic: its switches, its Super Text values and
    // the values of what loadValuesIntoTYG would write back (a Super Text
    // being edited takes the panel's values when its editing ends).
    void takeAllValuesFromTYG(Graphic* graphic);
    void loadAllValues();
    // The inspector's values into every selected effect graphic, without
    // redrawing and without an undo record; false without a canvas.
    bool loadAttributesOf(Inspector* inspector);

    void graphicsPerformMessage(const std::function<void(Graphic&)>& message) override;

    // --- Super Text ---------------------------------------------------------------------

    Object* roseInspector() override { return roseObj(); }
    Object* radiusInspector() override { return radiusObj(); }
    // The graphic looked at, the Super Text inspector shown (and loaded from
    // the graphic when it has text).
    bool showFontKernInspectorFor(Graphic* graphic) override;
    void updateFontSize(float size) override;
    // A new Super Text of the Super Text inspector's text (none for no text)
    // with the panel's values, placed in the middle of the canvas's visible
    // area as one undoable creation.
    void newTYG(Object* sender);
    // A new Super Text of the text in the layout the mode names (a decimal
    // number) on the canvas; 0 without a mode or a text, else 1.
    int createNewTextEffectWithIn(const QString& mode, const QString& text, GraphicView* view);

    // --- Effect switches and reset -------------------------------------------------------

    void hideShowOutline(Object* sender);
    void hideShowFill(Object* sender);
    void hideShowMultiple(Object* sender);
    void hideShowSkew(Object* sender);
    void hideShowShadow(Object* sender);
    void resetSwitches();
    void resetDefaults();
    void resetDefaultsSender(Object* sender) { resetDefaultsAndDisplay(true); (void)sender; }
    void resetDefaultsAndDisplay(bool display);

protected:
    bool makePanel() override;

private:
    // The paragraph text being edited in place on the canvas, or none.
    TextGraphic* editedParagraphText() const;
    // The rose or radius inspector of a Super Text in those layouts, else none.
    Inspector* superTextLayoutInspector(Graphic* graphic);
    struct EffectRow;
    static const EffectRow& effectRow(int row);
    // One switch's undoable change, then its inspector shown or removed.
    void hideShowEffect(int row, Object* sender);
    // The inspector of an effect row (0 Outline ... 4 Shadow), made on first
    // request.
    Inspector* effectInspector(int row);
    // Runs `step` with display off, restoring the previous state after.
    template <class Step>
    void withoutDisplay(Step step);

    QPointer<Matrix> modeMatrix_;
    QPointer<Matrix> tagLineRotMatrix_;
    QPointer<Button> firstInspectorButton_;
    QPointer<Button> viewButton_;
    QPointer<Button> effectSwitches_[5];
    // With nothing selected, every second update shows the page inspector.
    bool secondTime_ = false;
};

} // namespace moldra
