// The Align & Distribute inspector's preview: three sample shapes (a large
// square, a circle and a small square, outlines only) on a white bezel,
// placed as the chosen alignment or distribution would place them. The
// codes are the canvas's: horizontal 0 none, 1 left, 2 centre, 3 right;
// vertical 0 none, 1 top, 2 centre, 3 bottom. The view is flipped: y grows
// downwards, so a smaller y is higher.
#pragma once

#include <QWidget>

class QPainter;

namespace moldra {

class AlignView : public QWidget {
public:
    explicit AlignView(QWidget* parent = nullptr);
    ~AlignView() override;

    bool isFlipped() const { return true; }
    int leftRight() const { return leftRight_; }
    int topBottom() const { return topBottom_; }
    bool isDistribute() const { return isDistribute_; }
    // Stores the choice and redraws at once.
    void setLeftRightTopBottomIsDistribute(int leftRight, int topBottom, bool isDistribute);

    QSize sizeHint() const override { return { 160, 160 }; }

    // The centres of the three shapes for the current choice, in the order
    // large square, circle, small square.
    struct Layout {
        QPointF largeSquare, circle, smallSquare;
    };
    Layout layout() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void drawAlign(QPainter& painter) const;
    void drawDistribute(QPainter& painter) const;
    // A ruler: a line from the start over 2 spacings along its axis, with a
    // tick of 8 across it at 0, 1 and 2 spacings.
    static void horizTicksDistance(QPainter& painter, QPointF start, double distance);
    static void vertTicksDistance(QPainter& painter, QPointF start, double distance);

    int leftRight_ = 0;
    int topBottom_ = 0;
    bool isDistribute_ = false;
};

} // namespace moldra
