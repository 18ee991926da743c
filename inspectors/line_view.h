// The line-width preview: a horizontal line as wide as its fine slider's
// value, over a white bezel. The slider (with its number field and step
// buttons) sets the width; when the user lets go of it, the preview redraws
// and tells its owner, an inspector, with loadValueOf: (the line view as
// sender), and the owner applies the width.
#pragma once

#include "framework/slider_dual_acting.h"
#include "platform/responder.h"

#include <QPointer>
#include <QWidget>

namespace moldra {

class LineView : public QWidget, public Responder {
public:
    // Built by its inspector, never by name.
    static constexpr bool neverMadeByName = true;

    MOLDRA_OBJECT(LineView)
public:
    explicit LineView(QWidget* parent = nullptr);
    ~LineView() override;

    Window* window() const override;
    using QWidget::window;

    SliderDualActing* slider() const { return slider_; }
    void setSlider(SliderDualActing* slider) { slider_ = slider; }

    // Width 0.15, shown with two digits and one decimal (more while they
    // fit); step 0.1; the maximum 12 may be passed, the minimum 0 may not.
    void finalInit();
    void setMax(float max);

    float lineWidth() const;
    float floatValue() const { return lineWidth(); }
    void setFloatValue(float width) { resetLineWidth(width); }
    void resetLineWidth(float width);
    // The slider's own action: only redraws.
    void setLineWidth(Object* sender);
    // The slider's up action: redraws, then the owner hears loadValueOf:.
    void setLineWidthAndDisplay(Object* sender);

    // The owner, its position for the slider's one-step undo, and whether
    // it applies changes at once.
    void setUndoTargPositionAutoChange(Object* target, int position, bool autoChange);
    void setMyTarg(Object* owner) { myTarg_ = owner; }
    Object* myTarg() const { return myTarg_; }
    int undoPosition() const { return undoPosition_; }
    bool autoChange() const { return autoChange_; }

    void display();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<SliderDualActing> slider_;
    Object* myTarg_ = nullptr;
    int undoPosition_ = 0;
    bool autoChange_ = false;
};

} // namespace moldra
