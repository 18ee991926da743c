// One ruler of a document window: a light grey strip with a scale of tick
// marks and numbers in the document's units at the canvas's zoom, three
// highlighted marks that follow the selection or the mouse, and a drag out
// of the ruler into the canvas that drops a guide line there.
//
// One class serves both orientations: a ruler whose frame is narrower than it
// is tall is vertical. The tiled scroll view (tiled_scroll_view.h) makes the
// rulers, keeps them scrolled in step with the canvas and passes them the
// zoom, the units and the position of what is being dragged.
//
// Coordinates. A ruler draws in its own pixels with y growing upwards from
// its bottom edge, the orientation of the page canvas, and one pixel per
// point at zoom 1: a tick `interval` points apart on the page lies
// `interval * zoom` pixels apart on the ruler. A vertical ruler is as tall as
// the canvas, so its y is the canvas's y in pixels; a horizontal ruler is
// `startX` longer than the canvas and its scale starts at x = `startX`,
// beside the vertical ruler.
//
// Drawing. Rulers never print, so they are painted with QPainter from the
// same geometry the tick tables give (see docs/ARCHITECTURE.md, "Rulers").
#pragma once

#include "platform/font_metrics.h"
#include "platform/geometry.h"

#include <QWidget>

#include <vector>

class QPainter;

namespace moldra {

struct Event;
class TiledScrollView;

// Taken by a document view that shows rulers (the page canvas), besides its
// CanvasRole (framework/app_roles.h), which gives the zoom. A document view
// without this role has units 0, takes no guides, and its coordinates are
// taken to start at its bottom-left corner.
class RulerClientRole {
public:
    virtual ~RulerClientRole() = default;

    // The canvas's ruler units, 0 to 3: inches, centimetres, points, picas.
    virtual int units() const = 0;
    virtual void setUnits(int units) = 0;
    // The view's bounds in page units, y upwards: its widget shows the page
    // point (x, y) at the pixel ((x - minX) * zoom, (maxY - y) * zoom).
    virtual Rect bounds() const = 0;
    // A guide was dragged out of a ruler and dropped at `position` (page
    // units: an x for a vertical guide, a y for a horizontal one).
    virtual void guideInsertedAtIsVertical(float position, bool isVertical) = 0;
};

class RulerView : public QWidget {
public:
    // The thickness of a ruler, in points; windows are sized with it. (It
    // hides QWidget::width(): inside the class the widget's extent is read
    // from its rect.)
    static float width() { return 19.0f; }

    // A ruler with the frame (in its parent's coordinates), the zoom and the
    // units (reallySetMetric), the 8-point system font and startX = width().
    RulerView(const Rect& frame, float zoom, int units, QWidget* parent = nullptr);
    // Zoom 1 and units 0 (inches).
    explicit RulerView(const Rect& frame, QWidget* parent = nullptr);
    ~RulerView() override;

    // How the scroll view makes rulers of this class ("the ruler class").
    static RulerView* make(const Rect& frame, float zoom, int units) { return new RulerView(frame, zoom, units); }

    // Stores the units and selects their tick table; no redisplay. Any value
    // outside 0 to 3 selects the inch table and is kept as it is.
    void reallySetMetric(int metric);
    // reallySetMetric, then redraw.
    void setMetric(int metric);
    // Takes the new zoom and scales the ruler's length (not its thickness)
    // by the new zoom over the old one, then redraws. A zoom that is not a
    // positive number is refused: it would leave no distance between ticks.
    void synchToZoom(float zoom);
    void setFlipped(bool flipped) { flipped_ = flipped; }
    // Stores the font of the numbers and its descender as a positive number.
    void setFont(const Font& font);

    // Redraws the rectangle (in ruler coordinates, y up); without one, the
    // visible part of the ruler.
    void redraw(const Rect& rect);
    void redraw();

    // Draws the part of the ruler within `rect` (ruler coordinates, y up)
    // into a painter whose coordinates are the ruler's: drawVertical when the
    // ruler is narrower than tall, else drawHorizontal.
    virtual void drawRect(QPainter& painter, const Rect& rect);
    void drawHorizontal(QPainter& painter, const Rect& rect);
    void drawVertical(QPainter& painter, const Rect& rect);

    // The first tick to draw from `*start` (a ruler coordinate along the
    // scale): moves *start onto a tick position and sets *index to that
    // tick's place in its period (0 is the labelled tick). A flipped
    // vertical ruler counts its periods down from its top edge.
    void getIndexAndStartIsVertical(int* index, float* start, bool isVertical) const;

    // --- Position marks --------------------------------------------------
    // Shows low, middle and high of a span given in canvas coordinates at
    // zoom 1, replacing the marks shown before.
    void showPosition(float low, float high);
    // Takes the marks away when they are shown.
    void hidePosition();
    // Toggles the three marks of a and b (ruler coordinates when `absolute`,
    // else scale positions): drawn twice at the same place, they are gone.
    void doShowPositionAbsolute(float a, float b, bool absolute);
    // Shows the point on both rulers: updateRulers of the enclosing scroll
    // view with a rectangle of no size at (x, y).
    void updatePosition(float x, float y);

    // Drags a guide out of the ruler into the document view of the ruler's
    // window (its delegate's view); on release inside the view across the
    // guide, the view hears guideInsertedAtIsVertical.
    void mouseDown(const Event& event);
    // The guide cursor over the visible part of the ruler.
    void resetCursorRects();

    // --- State -----------------------------------------------------------
    float zoom() const { return zoom_; }
    int metric() const { return metric_; }
    float interval() const { return interval_; }
    int numTicks() const { return numTicks_; }
    int howManyInText() const { return howManyInText_; }
    // The tick lengths of the units, one per tick of a period.
    const std::vector<float>& array() const { return array_; }
    float startX() const { return startX_; }
    float descender() const { return descender_; }
    const Font& rulerFont() const { return font_; }
    bool flipped() const { return flipped_; }
    bool notHidden() const { return notHidden_; }
    float lastlp() const { return lastlp_; }
    float lasthp() const { return lasthp_; }
    float lastmp() const { return lastmp_; }
    // Narrower than tall.
    bool isVertical() const;
    // The highlighted rectangles now shown, in ruler coordinates (y up).
    const std::vector<Rect>& highlights() const { return highlights_; }

    // The ruler's bounds in its own coordinates: (0, 0, width, height).
    Rect bounds() const;

protected:
    // The paint device's metric() stays reachable beside the units' one.
    using QWidget::metric;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Toggles one highlighted rectangle, as a highlight drawn over itself
    // takes itself away.
    void toggleHighlight(const Rect& rect);
    // Between ruler coordinates (y up) and the widget's (y down).
    QRectF toWidget(const Rect& rect) const;
    Rect fromWidget(const QRectF& rect) const;
    // The enclosing scroll view: the parent of the ruler's clip view.
    TiledScrollView* enclosingScrollView() const;
    // Writes a number with its lower-left corner of the baseline at (x, y),
    // in ruler coordinates.
    void drawLabel(QPainter& painter, float x, float y, int value) const;

    Font font_;
    float zoom_ = 1.0f;
    float descender_ = 0;
    float startX_ = 0;
    float lastlp_ = -1;
    float lasthp_ = -1;
    float lastmp_ = -1;
    bool flipped_ = false;
    bool notHidden_ = false;
    int metric_ = 0;
    std::vector<float> array_;
    float interval_ = 0;
    int numTicks_ = 0;
    int howManyInText_ = 0;

    std::vector<Rect> highlights_;
};

} // namespace moldra
