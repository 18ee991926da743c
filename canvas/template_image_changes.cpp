/*
 * Hands the template state over whole between view and record; the four changes differ only in
 * class and title.
 */
#include "canvas/template_image_changes.h"

#include "graphics/background_image.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(TemplateImageChange, Change, 0)
MOLDRA_DEFINE_CLASS(TemplateVisibilityChange, Change, 0)
MOLDRA_DEFINE_CLASS(RemoveTemplateImageChange, Change, 0)
MOLDRA_DEFINE_CLASS(TemplateDissolveChange, Change, 0)

GraphicView::TemplateState TemplateImageSetting::read(const GraphicView* view)
{
    // No view gives a default state; write takes a reference and needs a view.
    return view ? view->templateState() : GraphicView::TemplateState();
}

void TemplateImageSetting::write(GraphicView& view, const GraphicView::TemplateState& state)
{
    view.setTemplateState(state);
}

} // namespace moldra
