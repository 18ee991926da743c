/*
 * Reads and writes the page settings that the undo records keep. A read accepts a null view, as a
 * record has once its canvas is deleted, and answers a default; a write needs a live view, and the
 * record skips it when there is none.
 */
#include "canvas/page_changes.h"

#include "canvas/graphic_view.h"
#include "canvas/graphic_view_kestrin.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(GridChange, Change, 0)
MOLDRA_DEFINE_CLASS(ZoomChange, Change, 0)
MOLDRA_DEFINE_CLASS(ViewNameChange, Change, 0)
MOLDRA_DEFINE_CLASS(ViewColorChange, Change, 0)

PageGrid GridSetting::read(const GraphicView* view)
{
    PageGrid grid;
    if (view) {
        grid.spacing = view->gridSpacingRegardless();
        grid.gray = view->gridColor();
        grid.visible = view->gridIsVisible();
        grid.enabled = view->gridIsEnabled();
    }
    return grid;
}

void GridSetting::write(GraphicView& view, const PageGrid& grid)
{
    view.setGridSpacingAndColor(grid.spacing, grid.gray);
    view.setGridVisible(grid.visible);
    view.setGridEnabled(grid.enabled);
}

float ZoomSetting::read(const GraphicView* view)
{
    return view ? view->zoom() : 1;
}

void ZoomSetting::write(GraphicView& view, float zoom)
{
    // Another class of canvas keeps its zoom, although read() reports it.
    if (auto* page = dynamic_cast<GraphicViewKestrin*>(&view))
        page->setZoom(zoom);
}

QString PageTitleSetting::read(const GraphicView* view)
{
    // An empty title and a missing view both come back as the null string, so undo writes the same
    // value for either.
    if (!view || view->pageTitle().isEmpty())
        return QString();
    return view->pageTitle();
}

void PageTitleSetting::write(GraphicView& view, const QString& title)
{
    view.setPageTitle(title);
}

Color PageColorSetting::read(const GraphicView* view)
{
    const auto* page = dynamic_cast<const GraphicViewKestrin*>(view);
    // The white given for another class of canvas never reaches it, because write() passes over
    // the same canvases.
    return page ? page->bgColor() : Color::white();
}

void PageColorSetting::write(GraphicView& view, const Color& color)
{
    if (auto* page = dynamic_cast<GraphicViewKestrin*>(&view))
        page->setBgColor(color);
}

} // namespace moldra
