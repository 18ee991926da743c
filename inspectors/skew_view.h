// The skew control: a box whose top edge the user drags with the mouse; the
// box leans by the point's offset from the centre (30 pixels of the control
// for a shear of 1). While the mouse is dragged the inspector's fields show
// the shear; when it goes up the inspector applies it to the selection. A
// Command-click puts the box straight (0, 1) and applies that. A y shear is
// never 0: level with the centre it is 0.01.
#pragma once

#include "inspectors/picker_view.h"

namespace moldra {

class SkewInspector;

class SkewView : public PickerView {
    MOLDRA_OBJECT(SkewView)
public:
    explicit SkewView(QWidget* parent = nullptr);
    ~SkewView() override;

    static constexpr double kScale = 30;

    float xShear() const { return xShear_; }
    float yShear() const { return yShear_; }
    // Stores and repaints.
    void setShear(float x, float y);
    void setController(SkewInspector* controller) { controller_ = controller; }

    QSize sizeHint() const override { return { 160, 120 }; }

protected:
    bool commandClick() override;
    void dragTo(QPointF point) override;
    void releaseAt(QPointF point) override;
    void paintFace(QPainter& painter) override;

private:
    void takeShearAt(QPointF point);

    float xShear_ = 0;
    float yShear_ = 1;
    SkewInspector* controller_ = nullptr;
};

} // namespace moldra
