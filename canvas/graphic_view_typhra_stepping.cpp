// GraphicViewTyphra: stepping the selection through the page, from the Edit
// menu or with Tab and Shift-Tab.
#include "canvas/graphic_view_typhra.h"

#include "platform/event.h"
#include "platform/window.h"

#include <QApplication>

namespace moldra {

namespace {

// An empty page beeps and a page whose graphics are all selected deselects
// them; answers whether neither was the case and the framework canvas steps.
bool frameworkSteps(GraphicViewTyphra& page, std::size_t graphics, std::size_t selected)
{
    if (graphics == 0) {
        QApplication::beep();
        return false;
    }
    if (selected >= graphics) {
        page.deselectAll(&page);
        return false;
    }
    return true;
}

} // namespace

void GraphicViewTyphra::selectNext(Object* sender)
{
    if (frameworkSteps(*this, glist_.size(), slist_.size()))
        GraphicViewKestrin::selectNext(sender);
    updateInspector();
}

void GraphicViewTyphra::selectPrev(Object* sender)
{
    if (frameworkSteps(*this, glist_.size(), slist_.size()))
        GraphicViewKestrin::selectPrev(sender);
    updateInspector();
}

bool GraphicViewTyphra::focusNextPrevChild(bool next)
{
    // Tab and Shift-Tab reach keyDown instead of moving the keyboard focus
    // while they step the selection.
    const Window* w = window();
    if (w && w->firstResponder() == this && !isEditing())
        return false;
    return GraphicViewKestrin::focusNextPrevChild(next);
}

void GraphicViewTyphra::keyDown(const Event& event)
{
    const Window* w = window();
    const bool tab = event.keyCode == Qt::Key_Tab || event.keyCode == Qt::Key_Backtab;
    if (!tab || !w || w->firstResponder() != this || isEditing() || !event.is(EventType::KeyDown)) {
        GraphicViewKestrin::keyDown(event);
        return;
    }
    // A keyboard sends Shift-Tab as Backtab; Tab with Shift held means the
    // same.
    if (event.keyCode == Qt::Key_Backtab || event.hasModifier(ShiftKeyFlag))
        selectPrev(this);
    else
        selectNext(this);
}

} // namespace moldra
