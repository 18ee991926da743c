// The undo records of a page's template image: choosing one (a file picked
// or dropped with Alternate), showing or hiding it, removing it, and its
// dissolve. Each keeps the page's whole template state (the picture, its
// file, the two flags and the dissolve) before and after, so undo gives back
// exactly the template the page had.
#pragma once

#include "canvas/graphic_view.h"
#include "canvas/page_changes.h"

namespace moldra {

struct TemplateImageSetting : PageSettingTraits<GraphicView::TemplateState> {
    static GraphicView::TemplateState read(const GraphicView* view);
    static void write(GraphicView& view, const GraphicView::TemplateState& state);
};

class TemplateImageChange : public PageSettingChange<TemplateImageSetting, "Choose Template Image"> {
    MOLDRA_OBJECT(TemplateImageChange)
public:
    using PageSettingChange::PageSettingChange;
};
class TemplateVisibilityChange : public PageSettingChange<TemplateImageSetting, "Show/Hide Template Image"> {
    MOLDRA_OBJECT(TemplateVisibilityChange)
public:
    using PageSettingChange::PageSettingChange;
};
class RemoveTemplateImageChange : public PageSettingChange<TemplateImageSetting, "Remove Template Image"> {
    MOLDRA_OBJECT(RemoveTemplateImageChange)
public:
    using PageSettingChange::PageSettingChange;
};
class TemplateDissolveChange : public PageSettingChange<TemplateImageSetting, "Template Dissolve"> {
    MOLDRA_OBJECT(TemplateDissolveChange)
public:
    using PageSettingChange::PageSettingChange;
};

} // namespace moldra
