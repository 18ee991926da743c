// The Super Text inspector ("Super Text"): the text of the selected Super
// Text in a one-line editor, its font size, kerning over a range of its
// characters, its layout (the text path, tags 0 straight, 1 rose, 2 full
// circle, 3 inner arc, 4 outer arc), its text colour and its background.
//
// Enter (the keypad's) in the editor makes a new Super Text from the typed
// text and the panel's values; Return, or the editor losing the keyboard,
// gives the selected graphics the text ("Text Change"). Selecting characters
// in the editor sets the kerning range; the kern field shows the kerning of
// the range's first character.
//
// Every edit is one undo step named after the operation: "Text Change",
// "Font Size", "Text Path", "Text Color", "Background Color", "Use
// Background"; kerning steps ("Kern", "Use Kern", "Clear Kerning") keep the
// switch and every value, so undo gives back what an edit changed or
// dropped.
//
// The font is the font panel's (FontManager): the inspector shows its size,
// tells the panel the font of the Super Text it shows, and a new Super Text
// takes the panel's font (the user's Super Text font until one was chosen).
#pragma once

#include "effects/ty_graphic.h"
#include "inspectors/inspector.h"

#include "framework/slider_dual_acting.h"
#include "platform/button.h"
#include "platform/color_well.h"
#include "platform/matrix.h"
#include "platform/number_field.h"

#include "platform/font_metrics.h"

#include <QPointer>

class QLineEdit;

namespace moldra {

class TyphraController;

// Whether a Super Text is selected on the canvas (one with kerning on).
bool selectionHasSuperText(GraphicView& canvas, bool kerned);

class FontKernInspector : public InspectorGV {
    MOLDRA_OBJECT(FontKernInspector)
public:
    FontKernInspector();
    ~FontKernInspector() override;

    QString inspectorName() const override { return QStringLiteral("Super Text"); }
    void finalInit() override;

    // Only Super Text has a text, a font and kerning to show.
    bool canInspect(Graphic* graphic) override;
    void takeValuesFromTYG(Graphic* graphic) override;
    // The font, colours and background into a graphic; once the controls exist.
    void loadValuesIntoTYG(Graphic* graphic) override;
    // A new graphic takes the layout, colours and background shown.
    Inspector* initializeGraphic(Graphic* graphic) override;

    // --- Actions ------------------------------------------------------------------

    // Return, Enter or the loss of the keyboard ended an edit of the text.
    void theTextDidEnd(bool enter);
    void getNewFontSize();
    void setFontSize(Object* sender);
    // The size control's release: a whole-number control applies whole sizes.
    void adjustKernFactor();
    void setTextPath(Object* sender);
    // The wells, the background switch and the layout cells.
    void loadValueOf(Object* control) override;
    void setUseKern(Object* sender);
    // The kern field's amount set over the range.
    void kern(Object* sender);
    // One point tighter or looser over the range.
    void kernIn(Object* sender);
    void kernOut(Object* sender);
    // Kerning off and every value dropped.
    void resetKernArray(Object* sender);
    // Every kerning value multiplied by the factor.
    void factorKernValue(float factor);

    // Only moves the size control (the graphic's font changed elsewhere).
    void updateFontSize(float size);
    void echoKern();
    // The kerning range from the editor's selection.
    void updateRange();
    void updateRangeAndEchoKern();
    // The editor's selection, kept for the range while the editor is left.
    void rememberEditorSelection();
    void setStartPosEndPos(int start, int end);

    bool useKern() const;
    void autoSetUseKern();
    float fontSize() const;
    QString string() const;
    // The font a new Super Text takes: the font panel's.
    Font selectedFont() const;
    const KernRange& kernInfo() const { return kInfo_; }

    QLineEdit* theText() const { return theText_; }
    Matrix* modeMatrix() const { return modeMatrix_; }
    SliderDualActing* fontSizeSlider() const { return fontSizeSlider_; }
    NumberField* kernField() const { return kernField_; }
    Button* useKernSwitch() const { return useKernSwitch_; }
    ColorWell* textColorWell() const { return textColorWell_; }
    ColorWell* bgColorWell() const { return bgColorWell_; }
    Button* useBgColorSwitch() const { return useBgColorSwitch_; }

protected:
    QWidget* makeInterface() override;

private:
    TyphraController* typhraController() const;
    // A kerning edit of the selection inside one undo record of `Record`.
    template <class Record>
    void recordKerning(const std::function<void(TYGraphic&)>& edit);
    // The editor's text as the selected graphic has it: no edit to take.
    bool textIsSelectedGraphics(const QString& text) const;

    KernRange kInfo_;
    int selectionLocation_ = 0;
    int selectionLength_ = 0;
    QPointer<QLineEdit> theText_;
    QPointer<SliderDualActing> fontSizeSlider_;
    QPointer<NumberField> kernField_;
    QPointer<Button> useKernSwitch_;
    QPointer<ColorWell> textColorWell_;
    QPointer<ColorWell> bgColorWell_;
    QPointer<Button> useBgColorSwitch_;
    QPointer<Matrix> modeMatrix_;
    QPointer<Button> setButton_;
    QPointer<Button> clearButton_;
};

} // namespace moldra
