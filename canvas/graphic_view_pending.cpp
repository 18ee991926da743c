// The page canvas's operations that other code already calls and that later
// work builds. Until then each does nothing and answers failure or none,
// except where the answer is fixed already (`updateMenuItem`). An operation
// nothing calls yet is declared by the work that builds it.

#include "canvas/graphic_view.h"
#include "canvas/graphic_view_kestrin.h"

#include "platform/menu_item.h"

namespace moldra {

// ===== Canvas commands =====

bool updateMenuItem(MenuItem&, const QString&, const QString&, bool) { return true; }

// ===== Layers =====

Layer* GraphicView::layerForNum(int) const { return nullptr; }
void GraphicView::setLastLayerSelected(int) { }
int GraphicView::lastLayerSelected() const { return 0; }

// ===== Object links =====

void GraphicView::updateTrackedLinks(const Rect&) { }
void GraphicView::updateLinksPanel() { }

} // namespace moldra
