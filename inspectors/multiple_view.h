// The copies' offset control: a square with two axes through its centre and
// a cross where the offset from one copy to the next points (3 pixels of
// the control for each point of offset). While the mouse is dragged a light
// grey cross follows it and the inspector's fields show the offset it
// stands for, rounded to whole points; when the mouse goes up the
// inspector applies that offset to the selection.
#pragma once

#include "inspectors/picker_view.h"

namespace moldra {

class MultipleInspector;

class MultipleView : public PickerView {
    MOLDRA_OBJECT(MultipleView)
public:
    explicit MultipleView(QWidget* parent = nullptr);
    ~MultipleView() override;

    // Pixels of the control for each point of offset.
    static constexpr double kScale = 3;
    // The whole-point offset a pixel distance from the centre stands for.
    static float offsetFor(double pixels);

    float deltaX() const { return deltaX_; }
    float deltaY() const { return deltaY_; }
    // Stores and repaints.
    void setOffset(float x, float y);
    void setMultController(MultipleInspector* controller) { multController_ = controller; }

    QSize sizeHint() const override { return { 120, 120 }; }

protected:
    void dragTo(QPointF point) override;
    void releaseAt(QPointF point) override;
    void paintFace(QPainter& painter) override;

private:
    float deltaX_ = 0;
    float deltaY_ = 0;
    MultipleInspector* multController_ = nullptr;
    // Where the mouse is, from the centre, while it is dragged.
    QPointF tracked_;
};

} // namespace moldra
