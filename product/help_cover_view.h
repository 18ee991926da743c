// A view laid over a control: a point inside it stands for the control it
// covers, so the control takes the clicks (the help click too) meant for
// whatever lies on top of it.
#pragma once

#include "platform/geometry.h"

#include <QPointer>
#include <QWidget>

namespace moldra {

class HelpCoverView : public QWidget {
public:
    explicit HelpCoverView(QWidget* parent = nullptr);

    // The control covered; not owned.
    QWidget* realUIObject() const { return realUIObject_; }
    void setRealUIObject(QWidget* control) { realUIObject_ = control; }

    // `point` in the parent's coordinates: the covered control when it
    // lies inside this view's frame, else none.
    QWidget* hitTest(const QPoint& point) const;

protected:
    // Mouse events go on to the covered control, at the same place on
    // screen.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void forward(QMouseEvent* event);

    QPointer<QWidget> realUIObject_;
};

} // namespace moldra
