// The base of the small square controls in which the user places a point
// with the mouse: the fill's highlight, the copies' offset, the shadow's
// light and the skew's corner.
//
// The control follows the mouse while its button is down: every move that
// reaches a new place is one step, which repaints the control alone (and
// lets its inspector show the values in its fields); the selection changes
// only once, when the mouse goes up. The application's cross-hair cursor
// shows while the mouse is held. The first click of an inactive window is
// taken as a click on the control.
//
// Points are in the control's own coordinates with y up and the origin at
// its lower-left corner, as the controls' values are defined.
#pragma once

#include "platform/responder.h"

#include <QPointF>
#include <QWidget>

class QPainter;

namespace moldra {

class PickerView : public QWidget, public Responder {
    MOLDRA_OBJECT(PickerView)
public:
    explicit PickerView(QWidget* parent = nullptr);
    ~PickerView() override;

    // Controls are built by their panels, never by name or from an archive.
    static constexpr bool neverMadeByName = true;

    Window* window() const override;
    using QWidget::window;
    bool acceptsFirstMouse() const { return true; }

    bool isTracking() const { return tracking_; }
    // The centre of the control, y up.
    QPointF centre() const { return { width() / 2.0, height() / 2.0 }; }

protected:
    // A Command-click: answers true when the control did something with it
    // (then nothing is tracked). The base does nothing with it.
    virtual bool commandClick() { return false; }
    // One drag step at the point (y up): the control takes the values of
    // the point and shows them.
    virtual void dragTo(QPointF point) = 0;
    // The mouse went up at the point: the control takes the final values
    // and tells its owner.
    virtual void releaseAt(QPointF point) = 0;
    // Paints the control's face (the painter's origin at the centre, y up).
    virtual void paintFace(QPainter& painter) = 0;

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPointF yUp(QPointF widgetPoint) const;
    void endTracking();

    bool tracking_ = false;
    bool pushedCursor_ = false;
    QPointF last_;
};

} // namespace moldra
