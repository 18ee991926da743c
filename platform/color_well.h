// A colour well: a swatch of a colour that the user changes through the
// shared colour panel (platform/color_panel.h).
//
// A click on an enabled well activates it, gives the panel its colour and
// brings the panel to the front; a click on the active well deactivates it.
// While active, each colour picked in the panel becomes the well's colour
// and the well sends its action with itself as sender. setColor changes the
// colour without sending anything.
//
// A well is also a source and a target of dragged colours
// (platform/color_drag.h): a drag from it carries its colour (onto a page,
// another well, the panel); a colour dropped on an enabled well becomes its
// colour and the well sends its action, as a colour picked for it does.
#pragma once

#include "platform/color.h"
#include "platform/control_action.h"
#include "platform/responder.h"

#include <QPoint>
#include <QWidget>

class QMimeData;

namespace moldra {

class ColorWell : public QWidget, public Responder, public ControlAction {
    MOLDRA_OBJECT(ColorWell)
public:
    explicit ColorWell(QWidget* parent = nullptr);
    ~ColorWell() override;

    // The model window whose widget holds the well; none outside one.
    Window* window() const override;
    using QWidget::window;

    const Color& color() const { return color_; }
    void setColor(const Color& color);

    bool isActive() const;
    // Makes this the panel's well and gives the panel its colour. With
    // `exclusive` the well active before stops being active (the panel
    // serves one well at a time, so that is always the case here).
    void activate(bool exclusive = true);
    void deactivate();

    // Takes the panel's colour and sends the action.
    void takeColorFromPanel();
    bool sendAction() { return sendActionFrom(this); }

    QSize sizeHint() const override { return { 44, 28 }; }

    // What a drag from the well carries; the caller owns it. (The offscreen
    // platform ends a drag at once: tests take the data from here.)
    QMimeData* dragData() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool acceptsDrop(const QDropEvent& event) const;

    Color color_;
    bool pressed_ = false;
    QPoint pressedAt_;
};

// Deactivates every colour well in the view: the view itself when it is a
// well, otherwise each of its child widgets, last first, and theirs in turn.
void deactivateAllWells(QWidget* view);

} // namespace moldra
