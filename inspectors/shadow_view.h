// The shadow's light control: the user places a light (a sun) with the
// mouse and the shadow points away from it, shown as an arrow from the
// centre. A Command-click puts the light straight above: (0, -1).
#pragma once

#include "inspectors/shear_view.h"

namespace moldra {

class ShadowView : public ShearView {
    MOLDRA_OBJECT(ShadowView)
public:
    explicit ShadowView(QWidget* parent = nullptr);
    ~ShadowView() override;

    QSize sizeHint() const override { return { 180, 120 }; }

protected:
    // The pointer is the light: the shadow goes the other way.
    QPointF pairAt(QPointF fromCentre) const override { return -fromCentre / kScale; }
    void paintFace(QPainter& painter) override;
};

} // namespace moldra
