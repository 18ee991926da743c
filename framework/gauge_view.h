// The bar of a progress window: a border, and inside it the filled fraction
// in one colour over the rest in another.
#pragma once

#include "platform/geometry.h"

#include <QColor>
#include <QWidget>

class QPainter;

namespace moldra {

class Object;

class GaugeView : public QWidget {
public:
    // The view with its frame in the parent's coordinates; gray bezel,
    // nothing filled, light gray under blue.
    explicit GaugeView(const Rect& frame, QWidget* parent = nullptr);
    explicit GaugeView(QWidget* parent = nullptr);

    // Border types.
    enum : int { NoBorder = 0, LineBorder = 1, BezelBorder = 2, GrooveBorder = 3 };

    // The border of borderType around the bounds (none for 0 and for values
    // it does not know), the bounds inset by 2 filled with the background
    // colour, and the left part of that, percentage of its width, with the
    // gauge colour.
    virtual void drawRect(QPainter& painter, const QRect& rect);

    // Values above 1 are stored as 1; lower values are stored as they are
    // (a negative fraction fills nothing). Redraws.
    void setPercentage(float percentage);
    float percentage() const { return percentage_; }
    void setBorderStyle(int type);
    int borderType() const { return borderType_; }
    const QColor& backgroundColor() const { return backgroundColor_; }
    const QColor& guageColor() const { return guageColor_; }

    // The gauge has no indeterminate mode: these do nothing.
    void startAnimation(Object* sender);
    void stopAnimation(Object* sender);
    void animate(Object* sender);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int borderType_ = BezelBorder;
    float percentage_ = 0;
    QColor backgroundColor_;
    QColor guageColor_;
};

} // namespace moldra
