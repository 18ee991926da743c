// GraphicViewKestrin: what the page does with its scroll view and window:
// whether a ruler shows, the mouse position on the rulers, fitting a window
// on the screen; and reading a list of graphics onto the page, and the nudge
// inspector.

#include "canvas/graphic_view_kestrin.h"

#include "canvas/canvas_roles.h"

#include "graphics/graphic.h"
#include "graphics/group.h"
#include "graphics/kn_rect.h"

#include "framework/tiled_scroll_view.h"

#include "platform/application.h"
#include "platform/event.h"
#include "platform/event_pump.h"
#include "platform/screen.h"
#include "platform/window.h"

#include <QMouseEvent>

namespace moldra {

namespace {

// The scroll view that shows the canvas: the parent of its clip view.
TiledScrollView* scrollViewOf(const QWidget& canvas)
{
    const QWidget* clip = canvas.parentWidget();
    return clip ? dynamic_cast<TiledScrollView*>(clip->parentWidget()) : nullptr;
}

} // namespace

bool GraphicViewKestrin::eitherRulerIsVisible() const
{
    const TiledScrollView* scrollView = scrollViewOf(*this);
    return scrollView && scrollView->eitherRulerIsVisible();
}

void GraphicViewKestrin::mouseMoved(const Event& event)
{
    Application* app = Application::shared();
    Window* w = window();
    if (!app || !w || app->mainWindow() != w)
        return;
    const Point p = pagePointOfEvent(event);
    const std::shared_ptr<KNRect> mark = KNRect::rect(Rect(p.x, p.y, 0, 0));
    tryToPerform("updateRulers:", mark.get());
    flushWindow();
}

void GraphicViewKestrin::mouseMoveEvent(QMouseEvent* event)
{
    const Event& moved = EventPump::shared().currentEvent();
    if (event->buttons() != Qt::NoButton || !moved.is(EventType::MouseMoved)) {
        GraphicView::mouseMoveEvent(event);
        return;
    }
    event->accept();
    mouseMoved(moved);
}

void GraphicViewKestrin::moveWindowToFit(Window* window)
{
    if (!window)
        return;
    const Rect screen = mainScreenFrame();
    // Without a screen there is nothing to fit into: moving by a zero
    // screen would put the window out of reach.
    if (isEmptyRect(screen))
        return;
    Rect frame = window->frame();
    if (frame.minY() + frame.height() > screen.height())
        frame.origin.y = screen.height() - frame.height() - 4;
    frame.origin.x = (screen.width() - frame.width()) / 2;
    window->setFrameOrigin(frame.origin);
}

void GraphicViewKestrin::readNewImageList(const GraphicList& list)
{
    GraphicList graphics;
    for (const GraphicPtr& graphic : list) {
        if (graphic)
            graphics.push_back(graphic);
    }
    if (graphics.empty() || (graphics.size() > 1 && !checkGroupNesting(graphics)))
        return;
    dirty();
    deselectAll(this);
    GraphicPtr placed = graphics.front();
    if (graphics.size() > 1) {
        auto group = std::make_shared<Group>();
        group->initListBounds(graphics, getBBoxOfArrayExtended(graphics, false));
        placed = group;
    }
    placeGraphicAt(placed, Point());
    checkIfNeedToLoadTYG();
}

void GraphicViewKestrin::nudgeInspector(Object*)
{
    if (CanvasInspectorRole* inspector = canvasInspector())
        inspector->loadNudgeInspectorIn(slist_, this);
}

} // namespace moldra
