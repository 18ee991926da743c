// The shadow's light control: the user places a light (a sun) with the
// mouse and the shadow points away from it, shown as an arrow from the
// centre. 30 pixels of the control stand for a shadow value of 1. While the
// mouse is dragged the inspector's fields show the values; when it goes up
// the inspector applies them to the selection. A Command-click puts the
// light straight above (0, -1) and applies that.
#pragma once

#include "inspectors/picker_view.h"

namespace moldra {

class ShadowInspector;

class ShadowView : public PickerView {
    MOLDRA_OBJECT(ShadowView)
public:
    explicit ShadowView(QWidget* parent = nullptr);
    ~ShadowView() override;

    static constexpr double kScale = 30;

    float xShear() const { return xShear_; }
    float yShear() const { return yShear_; }
    // Stores and repaints.
    void setShear(float x, float y);
    void setController(ShadowInspector* controller) { controller_ = controller; }

    QSize sizeHint() const override { return { 180, 120 }; }

protected:
    bool commandClick() override;
    void dragTo(QPointF point) override;
    void releaseAt(QPointF point) override;
    void paintFace(QPainter& painter) override;

private:
    // The shadow of a light at the point: away from it, a y of exactly 0
    // taken as 0.01.
    void takeLightAt(QPointF point);

    ShadowInspector* controller_ = nullptr;
    float xShear_ = 0;
    float yShear_ = -1;
};

} // namespace moldra
