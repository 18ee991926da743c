// Arc: hit testing, the knob drags, the two-drag creation and the read-out
// of angle and radius in the document window's zoom accessory.

#include "effects/arc.h"
#include "effects/meta_graphic_support.h"

#include "graphics/graphic_roles.h"
#include "graphics/page_canvas_role.h"
#include "graphics/tracking_support.h"

#include "framework/app_kestrin.h"
#include "framework/document_kestrin.h"
#include "framework/tiled_scroll_view.h"

#include "platform/event_pump.h"
#include "platform/format.h"
#include "platform/string_table.h"
#include "platform/window.h"

#include <QPainterPath>

#include <cmath>

namespace moldra {

using namespace effects_detail;

QString Arc::degreesLabel()
{
    return kestrinLibText("Degrees");
}

// ----- The read-out -------------------------------------------------------------------------

QString Arc::readOutText(float value, const QString& label)
{
    // The comparison is exact, so a caller that wants the label alone must pass the literal
    // -10000, as createIn does before the sweep. Other values are padded to three characters with
    // their sign: 7 with "Radius" reads " +7 Radius", and -12.4 with "Degrees" reads "-12
    // Degrees".
    if (value == -10000)
        return label;
    return stringWithFormat(QStringLiteral("%+3.0f %s"), double(value), label);
}

void Arc::talkToZoomerValueString(SelectedGraphicNameRole* zoomer, float value, const QString& label)
{
    if (zoomer)
        zoomer->setSelectedGraphicName(readOutText(value, label));
}

// Walks from the application to its main window, that window's document and its scroll view. A
// missing step, or a delegate or accessory of another kind, ends in null, which
// talkToZoomerValueString accepts, so callers pass the result on unchecked.
SelectedGraphicNameRole* Arc::mainZoomer()
{
    Application* app = Application::shared();
    Window* window = app ? app->mainWindow() : nullptr;
    auto* document = window ? dynamic_cast<DocumentKestrin*>(window->delegate()) : nullptr;
    TiledScrollView* scroll = document ? document->scrollView() : nullptr;
    return scroll ? dynamic_cast<SelectedGraphicNameRole*>(scroll->zoomAccessory()) : nullptr;
}

// ----- Hits and knobs ---------------------------------------------------------------------------

bool Arc::hit(Point p) const
{
    if (!gFlags_.active || gFlags_.locked || g2Flags_.hidden)
        return false;
    return arcHit(p);
}

// The two flips are undone by hand, so the transform below gets its flip flags as false and takes
// back the rotation alone. With the centre at (100, 100), the point (130, 120) becomes (30, 20)
// when flipV is set, as createIn leaves it, and (30, -20) when it is clear.
Point Arc::pointInOwnFrame(Point p) const
{
    const Point c(bounds_.midX(), bounds_.midY());
    Point q(p.x - c.x, p.y - c.y);
    if (g2Flags_.flipH)
        q.x = -q.x;
    if (!g2Flags_.flipV)
        q.y = -q.y;
    const float zero = 0;
    transformPointsLengthScaleRotationTranslationSkewAroundPointUseSkewFlipHFlipV(&q, 1, 1, 1, -rotation_, 0, 0, 0, 1,
        &zero, &zero, false, false, false);
    return q;
}

int Arc::checkIfKnobHit(Point p) const
{
    if (!gFlags_.active || g2Flags_.hidden)
        return KnobNone;
    // A cheap rejection first: points farther than half a knob outside the square skip the knob
    // and arc tests.
    if (!mouseInRect(p, insetRect(bounds_, -KNOB_WIDTH / 2, -KNOB_HEIGHT / 2), false))
        return KnobNone;
    if (gFlags_.selected) {
        // The test squares are sized in page units, so they shrink as the zoom grows; the added 1
        // gives a little slack. Both the point and the knobs are taken relative to the centre,
        // hence the zeros passed below. Where squares overlap, as on a tiny arc, the centre wins,
        // then the start point, then the end point.
        const float s = std::ceil(KNOB_HEIGHT / applicationZoom()) + 1;
        const Point q = pointInOwnFrame(p);
        if (mouseInRect(q, getRectAroundPointWidthHeight(Point(0, 0), s, s), false))
            return 3;
        Point start, end;
        getStartPointEndPointCxCyPos(&start, &end, 0, 0, true);
        if (mouseInRect(q, getRectAroundPointWidthHeight(start, s, s), false))
            return 1;
        if (mouseInRect(q, getRectAroundPointWidthHeight(end, s, s), false))
            return 2;
    }
    return arcHit(p) ? KnobBody : KnobNone;
}

// The lock is tested here and not in checkIfKnobHit, which still reports the knobs of a locked
// arc.
int Arc::knobHit(Point p) const
{
    if (!gFlags_.active || g2Flags_.hidden || gFlags_.locked)
        return KnobNone;
    return checkIfKnobHit(p);
}

float Arc::angleOf(Point p, Point centre, bool steps)
{
    float a = getAngleForDeltaXDeltaY(p.x - centre.x, p.y - centre.y);
    // Rounds to the nearest multiple of 15, halves going up: 52 gives floor(3.97) = 3 and so 45,
    // while 52.5 gives 60 and -7.5 gives 0.
    if (steps)
        a = std::floor(a / 15 + 0.5f) * 15;
    return a;
}

int Arc::moveCornerToConstrain(int knob, Point p, bool constrain)
{
    SelectedGraphicNameRole* zoomer = mainZoomer();
    const Point c(drawRect_.midX(), drawRect_.midY());
    if (knob == 1 || knob == 2) {
        // Steps apply when the caller asks for them or when Alternate is held at this moment, so
        // the key can also be pressed in the middle of a drag.
        const float a = angleOf(p, c, constrain || effects_detail::alternateHeld());
        if (knob == 2)
            endAngle_ = a;
        else
            startAngle_ = a;
        talkToZoomerValueString(zoomer, a, degreesLabel());
        raiseRedraw();
    } else if (knob == 3) {
        // The middle must be worked out from the old centre and radius, before
        // updateRadiusCenterXCenterY replaces both. With centre (0, 0), radius 10 and angles 0 and
        // 180 the middle is (0, 10); dragging the centre to (0, -5) then gives radius 15.
        Point middle;
        getPointForAngleCxCyPos(&middle, (startAngle_ + endAngle_) / 2, c.x, c.y, true);
        const float r = std::hypot(p.x - middle.x, p.y - middle.y);
        updateRadiusCenterXCenterY(r, p.x, p.y);
        talkToZoomerValueString(zoomer, r, kestrinLibText("Radius"));
    }
    return knob;
}

void Arc::resizeByIn(const Event& event, int knob, GraphicView* canvas)
{
    PageCanvasRole* view = pageCanvas(canvas);
    if (!view || !gFlags_.active || g2Flags_.hidden || !gFlags_.selected || knob < 1 || knob > 3)
        return;
    const bool constrain = event.hasModifier(AlternateKeyFlag);
    // The extent before the drag is kept because the effects may have covered more than they do
    // afterwards; the final update joins it with what was shown and with the new extent, so no
    // remains stay on the page.
    const Rect before = extendedBounds();
    const Rect start = beginTrackingOverCache(view, *this);
    // A click on a knob changes nothing; the arc follows once the mouse moves.
    const Rect shown = trackKnobOverPageCache(
        view, *this, event, start, [&](Point p) { knob = moveCornerToConstrain(knob, p, constrain); });
    raiseResize();
    getReadyToDisplay();
    endTrackingOverCache(view, *this, unionRect(unionRect(shown, before), extendedBounds()), start);
}

// More than a test: a usable arc is reported to the inspector controller as complete, and a
// refused one to the application, whose answer is returned. Callers should therefore ask once per
// arc. Equal angles or a radius of 4 or less are refused.
bool Arc::isValid()
{
    AppKestrin* app = AppKestrin::shared();
    if (endAngle_ != startAngle_ && radius_ > 4) {
        if (InspectorControllerRole* controller = inspectorController())
            controller->graphicComplete(this);
        return true;
    }
    return app ? app->graphicNotValid() : false;
}

// ----- Creating ------------------------------------------------------------------------------------

bool Arc::createIn(const Event& event, GraphicView* canvas)
{
    PageCanvasRole* view = pageCanvas(canvas);
    if (!view)
        return false;
    SelectedGraphicNameRole* zoomer = mainZoomer();
    // Both modifiers are read from the first press and hold for the whole creation, the second
    // drag included.
    const bool steps = event.hasModifier(AlternateKeyFlag);
    const bool open = event.hasModifier(ShiftKeyFlag);
    const QWidget* window = event.windowWidget.data();
    startPlainForCreation();
    g2Flags_.flipV = 1;
    // Cleared here and set again once the end angle first leaves the start angle, so it tells the
    // end of this method whether a sweep was made.
    gFlags_.initialized = 0;

    const Point c = view->grid(view->pagePointOfEvent(event));
    showRulerPointIn(c, canvas);
    const float zoom = applicationZoom();
    EventPump& pump = EventPump::shared();
    const TrackingLoopState loopState(false);

    // The radius: a line from the centre to the mouse, the centre marked.
    auto showRadius = [&](Point p) {
        QPainterPath mark;
        // Dividing by the zoom keeps the cross the same size on screen: at zoom 2 its arms reach
        // 1.5 page units from the centre.
        const float d = 3 / zoom;
        mark.moveTo(c.x - d, c.y - d);
        mark.lineTo(c.x + d, c.y + d);
        mark.moveTo(c.x - d, c.y + d);
        mark.lineTo(c.x + d, c.y - d);
        mark.moveTo(c.x, c.y);
        mark.lineTo(p.x, p.y);
        view->drawInstance(mark, Color::darkGray());
        view->scrollPointToVisible(p);
        talkToZoomerValueString(zoomer, getAngleForDeltaXDeltaY(p.x - c.x, p.y - c.y), degreesLabel());
    };
    Event e = pump.nextEventMatchingMask(LeftMouseUpMask | LeftMouseDraggedMask);
    Point p = c;
    while (e && !e.is(EventType::LeftMouseUp)) {
        p = view->grid(view->pagePointOfEvent(e));
        showRadius(p);
        e = pump.nextEventMatchingMask(LeftMouseUpMask | LeftMouseDraggedMask);
    }
    // The release point counts too, so a drag ends where the button went up. If the events ran out
    // instead, the last dragged point stands.
    if (e)
        p = view->grid(view->pagePointOfEvent(e));
    view->clearInstance();
    const float a = angleOf(p, c, steps);
    // Both angles start equal, which means no sweep yet. A drag from (100, 100) to (130, 140)
    // gives radius 50 here.
    startAngle_ = a;
    endAngle_ = a;
    updateRadiusCenterXCenterY(std::hypot(p.x - c.x, p.y - c.y), c.x, c.y);
    g2Flags_.closepath = open ? 0 : 1;
    talkToZoomerValueString(zoomer, -10000, kestrinLibText("Click & drag arc!"));

    // The sweep, with a second press.
    Event putBack;
    // Taken before the second press so that the clean-up at the end has an area to redraw even
    // when no sweep follows.
    Rect first = extendedBounds(), shown = first;
    bool swept = false;
    if (e) {
        e = pump.nextEventMatchingMask(LeftMouseDownMask | ApplicationDefinedMask);
        // A press in another window or an application event ends the creation. It is kept and
        // posted back below, so that its proper receiver still gets it.
        if (!e || e.windowWidget.data() != window || !e.is(EventType::LeftMouseDown)) {
            putBack = e;
        } else {
            swept = true;
            first = beginTrackingOverCache(view, *this);
            shown = first;
            Event current = e;
            while (current && !current.is(EventType::LeftMouseUp)) {
                // The press itself moves nothing. The release is still processed as a position
                // before the loop condition sees it and stops.
                current = nextTrackingEvent(current);
                if (!current)
                    break;
                const Point q = view->grid(view->pagePointOfEvent(current));
                endAngle_ = angleOf(q, c, steps);
                // The direction is settled once, at the first angle that differs. From a start of
                // 90, a first end of 80 sets isArcn_, and moving on to 100 later does not clear
                // it.
                if (!gFlags_.initialized && endAngle_ != startAngle_) {
                    gFlags_.initialized = 1;
                    if (startAngle_ > endAngle_)
                        isArcn_ = true;
                }
                raiseRedraw();
                // The copy rectangle has to be renewed before extendedBounds is read, or the step
                // would be shown with the extent of the previous angle.
                getCopyRect();
                const Rect before = shown;
                shown = extendedBounds();
                showTrackingStep(view, *this, before, q, view->canScroll());
                showRulerPointIn(q, canvas);
                talkToZoomerValueString(zoomer, endAngle_ - startAngle_, degreesLabel());
            }
        }
    }
    if (putBack)
        pump.postEvent(putBack, true);
    // The order of the two tests makes isValid run once on each path: here when a sweep was begun,
    // further down when none was.
    if (gFlags_.initialized && isValid()) {
        recalcOuterBounds();
        getCopyRect();
        if (swept)
            endTrackingOverCache(view, *this, unionRect(shown, extendedBounds()), first);
        select();
        activate();
        return true;
    }
    if (!gFlags_.initialized)
        isValid(); // the application hears that nothing was made
    view->cacheAndUpdateLinks(unionRect(shown, insetRect(bounds_, -12 - linewidth_, -12 - linewidth_)), false);
    view->markRulers(nullptr);
    return false;
}

} // namespace moldra
