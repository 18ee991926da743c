// DocumentTyphra: inserting a date marker into the current page.
#include "product/document_typhra.h"

#include "canvas/create_graphics_change.h"
#include "canvas/graphic_view_kestrin.h"

#include "framework/font_manager.h"

#include "graphics/date_text.h"

namespace moldra {

void DocumentTyphra::insertDate(Object*)
{
    clearEditor();
    GraphicViewKestrin* page = currentPage();
    if (!page)
        return;
    const Rect b = page->bounds();
    auto marker = std::make_shared<DateText>();
    // The marker is 200 by 24, and its far edges stay 24 inside the page's width and height: a
    // page of 612 by 792 puts its origin at (388, 744), so it ends at (588, 768).
    marker->initFrameInFont(Rect(b.size.width - 224, b.size.height - 48, 200, 24), page,
        FontManager::shared()->fontForNewText(defaultTextFont()));
    page->deselectAll(this);
    CreateGraphicsChange::insertRecorded(page, marker);
    page->updateInspector();
}

} // namespace moldra
