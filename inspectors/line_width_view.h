// The line-width picker: a strip of segments 0 to 24 points wide (0 to 49
// when the strip is wider than 135 pixels). Clicking or dragging picks the
// segment under the mouse, the first segment giving the hairline 0.15; the
// action goes to the target once, when the mouse goes up. A double click
// opens the custom width panel for any width.
#pragma once

#include "platform/control_action.h"
#include "platform/responder.h"

#include <QWidget>

namespace moldra {

class LineWidthView : public QWidget, public Responder, public ControlAction {
    MOLDRA_OBJECT(LineWidthView)
public:
    explicit LineWidthView(QWidget* parent = nullptr);
    ~LineWidthView() override;

    Window* window() const override;
    using QWidget::window;

    float floatValue() const { return value_; }
    // Stored as given.
    void setFloatValue(float value);

    // The strip is wide (50 segments instead of 25).
    bool doubleUp() const { return width() > 135; }
    int segmentCount() const { return doubleUp() ? 50 : 25; }
    // One segment's width in pixels.
    double step() const { return double(width()) / segmentCount(); }
    // Picks the segment under a point of the strip.
    void setValue(QPointF point);

    // Asks the custom panel for a width; answers true.
    bool handleDoubleClick();
    bool sendAction() { return sendActionFrom(this); }

    QSize sizeHint() const override { return { 100, 20 }; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    float value_ = 0.15f;
    bool tracking_ = false;
};

} // namespace moldra
