// The window's tool bar: placing it above the page, showing and hiding it,
// and the tool chosen on it. (The tool bar itself lands separately; until
// then the window has none.)
#include "product/document_typhra.h"

namespace moldra {

float DocumentTyphra::toolBarHeight()
{
    return 0;
}

void DocumentTyphra::addToolsInWindowScrollView(Window& window, QWidget& scrollView)
{
    DocumentKestrin::addToolsInWindowScrollView(window, scrollView);
}

void DocumentTyphra::showTheTools(bool)
{
}

void DocumentTyphra::showOrHideTools(Object*)
{
    showOrHideTools();
}

void DocumentTyphra::setCurrentGraphic(Object*)
{
    currentGraphic_ = nullptr;
}

} // namespace moldra
