// The fill's highlight control: a small square showing a radial ramp from
// black outside to white at the highlight point, which the user places with
// the mouse. The point is kept as fractions of the square's width and
// height (0 to 1 inside it; a drag outside gives values beyond). The action
// goes to the target once, when the mouse goes up.
#pragma once

#include "inspectors/picker_view.h"

#include "platform/control_action.h"
#include "platform/geometry.h"

namespace moldra {

class FillOffsetView : public PickerView, public ControlAction {
    MOLDRA_OBJECT(FillOffsetView)
public:
    explicit FillOffsetView(QWidget* parent = nullptr);
    ~FillOffsetView() override;

    Point point() const { return point_; }
    // Stores and repaints.
    void setPoint(Point point);
    bool sendAction() { return sendActionFrom(this); }

    QSize sizeHint() const override { return { 64, 64 }; }

protected:
    void dragTo(QPointF point) override;
    void releaseAt(QPointF point) override;
    void paintFace(QPainter& painter) override;

private:
    Point fractionsOf(QPointF point) const;

    Point point_ { 0.3f, 0.2f };
};

} // namespace moldra
