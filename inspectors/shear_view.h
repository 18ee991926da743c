// The base of the shadow and skew controls: a pair of values set by where
// the mouse is from the control's centre (30 pixels for 1), shown in the
// owner's fields while the mouse is dragged and applied by the owner when
// it goes up. A Command-click puts the pair back to the control's straight
// value and applies that. The y value is never 0: level with the centre it
// is 0.01.
#pragma once

#include "inspectors/picker_view.h"

#include "platform/geometry.h"

namespace moldra {

// What the control tells its inspector.
class ShearViewOwner {
public:
    // The values of a drag in progress, to show.
    virtual void setShear(float x, float y) = 0;
    // The values the mouse left (or a reset gave), to apply.
    virtual void setShearAndDisplay(float x, float y) = 0;

protected:
    ~ShearViewOwner() = default;
};

class ShearView : public PickerView {
    MOLDRA_OBJECT(ShearView)
public:
    ~ShearView() override;

    // Pixels of the control for a value of 1.
    static constexpr double kScale = 30;

    float xShear() const { return xShear_; }
    float yShear() const { return yShear_; }
    // Stores and repaints.
    void setShear(float x, float y);
    void setController(ShearViewOwner* controller) { controller_ = controller; }

protected:
    ShearView(QWidget* parent, Point straight);

    // The pair a point (from the centre, y up) stands for, before a y of 0
    // is made 0.01.
    virtual QPointF pairAt(QPointF fromCentre) const = 0;

    bool commandClick() override;
    void dragTo(QPointF point) override;
    void releaseAt(QPointF point) override;

private:
    void takeValuesAt(QPointF point);

    ShearViewOwner* controller_ = nullptr;
    Point straight_;
    float xShear_ = 0;
    float yShear_ = 0;
};

} // namespace moldra
