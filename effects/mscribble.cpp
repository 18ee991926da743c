/*
 * Records a freehand drag as a chain of straight segments. createIn empties the path, puts point 0
 * at (0, 0) and runs the drag through MPoly::resizeByIn; moveCornerToConstrain receives the
 * positions and appends those far enough from the last one kept. gFlags_.initialized switches that
 * method between recording and ordinary point editing, so it must be cleared before the drag and
 * set after it. The three recording hooks let a subclass gather data of its own in step with the
 * points.
 */
#include "effects/mbezier.h"
#include "effects/meta_graphic_support.h"
#include "effects/mpoly_line.h"

#include "graphics/graphic_roles.h"
#include "graphics/page_canvas_role.h"

#include "framework/app_kestrin.h"

#include "platform/string_table.h"

#include <cmath>

namespace moldra {

MOLDRA_DEFINE_CLASS(MScribble, MPolyLine, 420)

using namespace effects_detail;

QString MScribble::title() const
{
    return localizedString(QStringLiteral("kestrinLib"), QStringLiteral("Scribble"), QString());
}

const GraphicCursor* MScribble::cursor() const
{
    return AppKestrin::pencilCursor();
}

float MScribble::naturalAspectRatio() const
{
    if (!gFlags_.initialized)
        return 0;
    const float w = bbox_[2] - bbox_[0], h = bbox_[3] - bbox_[1];
    const float ratio = w / h;
    return h > 0 && std::isfinite(ratio) ? ratio : 0;
}

bool MScribble::createIn(const Event& event, GraphicView* canvas)
{
    PageCanvasRole* view = pageCanvas(canvas);
    if (!view)
        return false;
    length_ = 0;
    freePoints();
    allocateChunk();
    ops_[0] = MoveToOp;
    setPointAt(0, Point(0, 0));
    translate2_ = view->grid(view->pagePointOfEvent(event));
    bbox_ = { 0, 0, 0, 0 };
    drawRect_ = Rect();
    bounds_ = Rect(translate2_, Size(0, 0));
    // Equal to point 0, so small movements round the press add no points.
    lastAccepted_ = Point(0, 0);
    gFlags_.initialized = 0;
    startRecording(event);
    // The point drag records every position it reaches while the scribble
    // is not yet made (moveCornerToConstrain); the canvas puts it on the
    // page afterwards.
    drawnOffPage_ = true;
    MPoly::resizeByIn(event, KnobUpperRight, canvas);
    drawnOffPage_ = false;
    finishRecording();
    gFlags_.initialized = 1;
    const bool valid = isValid();
    if (!valid) {
        deselect();
        deactivate();
        view->cacheAndUpdateLinks(view->bounds(), false);
    } else {
        shrinkToLength();
        updateAllRects();
        select();
        activate();
    }
    return valid;
}

int MScribble::moveCornerToConstrain(int knob, Point p, bool constrain)
{
    if (gFlags_.initialized)
        return MPolyLine::moveCornerToConstrain(knob, p, constrain);
    const Point q = convertPointFromView(p);
    // In page units: at zoom 2 the limit is 2, at zoom 0.5 it is 8, so the spacing on screen stays
    // the same.
    const float near = 4 / applicationZoom();
    if (withinTolPoints(near, &lastAccepted_, q))
        return knob;
    ++length_;
    ensureCapacity(length_ + 2);
    ops_[std::size_t(length_)] = LineToOp;
    keepRecordedPoint();
    setPointAt(2 * length_, q);
    updateBbox(2 * length_);
    lastAccepted_ = q;
    return knob;
}

// Not a pure query: a path of two or more points is also announced to the inspector as complete,
// and a shorter one goes to the application's graphicNotValid, whose answer is returned.
bool MScribble::isValid()
{
    AppKestrin* app = AppKestrin::shared();
    if (length_ >= 1) {
        if (InspectorControllerRole* controller = inspectorController())
            controller->graphicComplete(this);
        return true;
    }
    return app ? app->graphicNotValid() : false;
}

std::shared_ptr<MBezier> MScribble::smoothAndReplace() const
{
    auto spline = std::make_shared<MBezier>();
    spline->init();
    if (!spline->interpolateBezierFrom(*this))
        return nullptr;
    return spline;
}

std::shared_ptr<Graphic> MScribble::finishedReplacement() const
{
    return smoothAndReplace();
}

} // namespace moldra
