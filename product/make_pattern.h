// MakePattern: the pattern editor, one window for the whole program. It is a
// document (its own undo list and tool choice) whose canvas is a PatternView:
// the user draws a tile with the tool bar's tools, drags the tile box's
// edges, sets the steps and the name, and sees the working pattern in the
// sample. Save hands a copy to the palette (which asks when the name is
// taken); Delete removes the sample's pattern from the library; Next Name
// finds the next "<login>_<n>" that names neither a file of the user's
// pattern folder nor a pattern of the library. Closing the window only hides
// it: the next `new_` shows the same editor.
#pragma once

#include "canvas/pattern_view.h"
#include "framework/document_kestrin.h"
#include "inspectors/pattern_editor_role.h"

#include <array>

namespace moldra {

class Button;
class Matrix;
class ShowPatternView;
class SliderDualActing;
class TextField;
class ToolBar;

class MakePattern : public DocumentKestrin, public PatternViewControllerRole, public PatternEditorRole {
    MOLDRA_OBJECT(MakePattern)
public:
    explicit MakePattern(Key key);
    ~MakePattern() override;

    // The editor, made on first use; an existing one comes to the front.
    static MakePattern* new_();
    // The editor when it was made; none otherwise.
    static MakePattern* existing();
    // The editor goes with the application of a test.
    static void resetForTests();

    // --- Document hooks --------------------------------------------------------
    const ClassInfo* viewClass() const override;
    void initThings() override;
    void finishInitializing() override { }
    void addToolsInWindowScrollView(Window& window, QWidget& scrollView) override;
    void getStuff();
    // Redisplays the scroll view: the window keeps the size that shows the
    // controls beside the canvas.
    void resetScrollers() override;
    // The window is not sized to the canvas: its controls stand beside it.
    Size windowWillResizeToSize(Window&, Size frameSize) override { return frameSize; }
    void windowDidResize(Window&) override { resetScrollers(); }
    bool windowShouldClose(Window&) override { return true; }
    void windowWillClose(Window&) override { }
    void windowDidMove(Window&) override { }
    void windowDidBecomeKey(Window& sender) override;
    void close(Object*) override { }
    void revertToSaved(Object*) override { }
    void hideRuler(Object*) override { }
    void changeWasDone() override;
    void changeWasUndone() override;
    void changeWasRedone() override;
    void dirty(Object* sender = nullptr) override;
    bool validateMenuItem(MenuItem& item) override;

    PatternView* patternView() const;
    ShowPatternView* showView() const { return showView_; }
    TextField* nameField() const { return nameField_; }
    SliderDualActing* xOffsetSlider() const { return xOffsetSlider_; }
    SliderDualActing* yOffsetSlider() const { return yOffsetSlider_; }
    ToolBar* tools() const { return tools_.get(); }

    // --- PatternEditorRole -----------------------------------------------------
    void editPattern(const std::shared_ptr<Pattern>& pattern) override;
    void editPatternInGraphic(Graphic* graphic) override;
    void orderFront(Object* sender) override;

    // --- PatternViewControllerRole ---------------------------------------------
    // Rebuilds the working pattern from the canvas, steps, box and name.
    void ok() override;
    void showSteps(float xStep, float yStep) override;

    void updateForPattern(const std::shared_ptr<Pattern>& pattern);
    void delayedOk(Object* sender);
    void changeXStep(Object* sender);
    void changeYStep(Object* sender);
    void changePatternName(Object* sender);
    void nameEnded(Object* sender);
    void changeTilingType(Object* sender);
    void changeViewPattern(Object* sender);
    void newPattern(Object* sender);
    void deletePattern(Object* sender);
    void savePattern(Object* sender);
    void nextUniqueName(Object* sender) { nextUniqueNameAndAlert(sender, true); }
    void nextUniqueNameAndAlert(Object* sender, bool alert);
    void endEditing(Object* sender);

    // The name field's text cleaned: blanks and characters other than
    // letters, digits and "." become "_", as does a digit in front; an
    // empty field becomes "Unnamed_Pattern". The field shows the result.
    QString currentName();
    // The cleaning itself (letters and digits of any script stand).
    static QString cleanedName(const QString& name);
    // The next "<login>_<n>" free in the user's folder and the library.
    static QString getUniquePatternName();
    static QString loginName();

    // The tile box as (left, bottom, right, top).
    std::array<float, 4> bbox() const;
    std::array<float, 4> defaultBbox() const;

    // The tool the canvas creates (none: the selection tool).
    const ClassInfo* currentGraphic() const { return currentGraphic_; }
    void setCurrentGraphic(Object* sender);

private:
    void buildControls(QWidget& column);

    std::shared_ptr<ToolBar> tools_;
    TextField* nameField_ = nullptr;
    Matrix* tilingTypeMatrix_ = nullptr;
    SliderDualActing* xOffsetSlider_ = nullptr;
    SliderDualActing* yOffsetSlider_ = nullptr;
    ShowPatternView* showView_ = nullptr;
    Button* showSwitch_ = nullptr;
    const ClassInfo* currentGraphic_ = nullptr;
    bool nameEdited_ = false;
};

} // namespace moldra
