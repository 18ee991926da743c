// The skew control: a box whose top edge the user drags with the mouse; the
// box leans by the point's offset from the centre. A Command-click puts the
// box straight: (0, 1).
#pragma once

#include "inspectors/shear_view.h"

namespace moldra {

class SkewView : public ShearView {
    MOLDRA_OBJECT(SkewView)
public:
    explicit SkewView(QWidget* parent = nullptr);
    ~SkewView() override;

    QSize sizeHint() const override { return { 160, 120 }; }

protected:
    QPointF pairAt(QPointF fromCentre) const override { return fromCentre / kScale; }
    void paintFace(QPainter& painter) override;
};

} // namespace moldra
