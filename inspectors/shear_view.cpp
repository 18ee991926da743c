/*
 * Turns a mouse position into the stored pair and passes it to the owner. Drags go to setShear, to
 * be shown; a release or a Command-click goes to setShearAndDisplay, to be applied.
 */
#include "inspectors/shear_view.h"

#include "inspectors/effect_inspector.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(ShearView, PickerView, 0)

ShearView::ShearView(QWidget* parent, Point straight)
    : PickerView(parent), straight_(straight), xShear_(straight.x), yShear_(straight.y)
{
}

ShearView::~ShearView() = default;

void ShearView::setShear(float x, float y)
{
    xShear_ = x;
    yShear_ = y;
    update();
}

bool ShearView::commandClick()
{
    setShear(straight_.x, straight_.y);
    if (controller_)
        controller_->setShearAndDisplay(straight_.x, straight_.y);
    return true;
}

void ShearView::takeValuesAt(QPointF point)
{
    // In a ShadowView, 60 pixels right of the centre and level with it gives (-2, 0), kept as (-2,
    // 0.01).
    const QPointF pair = pairAt(point - centre());
    xShear_ = float(pair.x());
    yShear_ = EffectInspector::nonZeroY(float(pair.y()));
}

void ShearView::dragTo(QPointF point)
{
    takeValuesAt(point);
    if (controller_)
        controller_->setShear(xShear_, yShear_);
}

void ShearView::releaseAt(QPointF point)
{
    takeValuesAt(point);
    if (controller_)
        controller_->setShearAndDisplay(xShear_, yShear_);
}

} // namespace moldra
