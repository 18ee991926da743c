// The window's tool bar: placing it above the page, showing and hiding it,
// and the tool chosen on it.
#include "product/document_typhra.h"

#include "canvas/graphic_view_kestrin.h"
#include "framework/app_roles.h"
#include "framework/tool_cell.h"
#include "platform/matrix.h"
#include "platform/window.h"
#include "product/tool_bar.h"

#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace moldra {

float DocumentTyphra::toolBarHeight()
{
    return ToolBar::height();
}

// Builds a content widget with the tool strip over the scroll view and makes it the window's
// content view. Adding both to the layout reparents them to that widget. When the tool bar gives
// no strip, the scroll view fills the content alone.
void DocumentTyphra::addToolsInWindowScrollView(Window& window, QWidget& scrollView)
{
    tools_ = std::make_shared<ToolBar>();
    const int height = int(std::lround(toolBarHeight()));

    // The strip on top, the scroll view below it taking the rest and
    // growing with the window in both directions.
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("DocumentContent"));
    auto* layout = new QVBoxLayout(content);
    // Zero margins and spacing let showTheTools() work out the scroll view's new height by adding
    // just the strip's height.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const Size size = window.contentSize();
    content->resize(int(std::lround(size.width)), int(std::lround(size.height)));
    if (QWidget* strip = tools_->toolsContainer()) {
        strip->setFixedHeight(height);
        layout->addWidget(strip);
        toolsContainer_ = strip;
    }
    layout->addWidget(&scrollView, 1);
    window.setContentView(content);
    toolsHidden_ = false;
}

// Acts only on a real change: showing needs toolsHidden_ true and hiding needs it false, so
// repeated calls do nothing.
void DocumentTyphra::showTheTools(bool flag)
{
    if (flag != toolsHidden_ || !toolsContainer_ || !scrollView_)
        return;
    const int height = int(std::lround(toolBarHeight()));
    auto* layout = toolsContainer_->parentWidget() ? toolsContainer_->parentWidget()->layout() : nullptr;
    if (flag) {
        toolsContainer_->show();
        toolsHidden_ = false;
        // A window narrowed while the strip was hidden is widened again, since
        // windowWillResizeToSize() holds the minimum width only while the tools show.
        if (window_ && window_->contentSize().width < ToolBar::width())
            sizeWindowTo(*window_, ToolBar::width(), window_->contentSize().height);
        if (layout)
            layout->activate();
        return;
    }
    // Hidden, the strip stays in its place for showing again.
    toolsContainer_->hide();
    toolsHidden_ = true;
    // Measured before the layout is activated, which would already give the strip's space to the
    // scroll view. With a 400 high view and a 40 high strip, grown is 440, so a 420 high page gets
    // its scrollers reset.
    const int grown = scrollView_->height() + height;
    if (layout)
        layout->activate();
    GraphicViewKestrin* page = currentPage();
    if (page && grown > page->height())
        resetScrollers();
}

// The base class decides first, then the width is raised to the bar's. For a bar 500 wide, 420
// becomes 500 and 640 stays.
Size DocumentTyphra::windowWillResizeToSize(Window& sender, Size frameSize)
{
    Size size = DocumentKestrin::windowWillResizeToSize(sender, frameSize);
    if (!toolsHidden_)
        size.width = std::max(size.width, ToolBar::width());
    return size;
}

void DocumentTyphra::showOrHideTools(Object*)
{
    showOrHideTools();
}

// With no sender, falls back to the matrix's first cell and a null currentGraphic_. Otherwise the
// tool comes from the sender's selected cell.
void DocumentTyphra::setCurrentGraphic(Object* sender)
{
    if (window_) {
        window_->endEditingFor(window_.get());
        if (auto* responder = dynamic_cast<Responder*>(view_.get()))
            window_->makeFirstResponder(responder);
    }
    if (!sender) {
        if (auto* matrix = dynamic_cast<ToolMatrixRole*>(tools_ ? tools_->tools() : nullptr))
            matrix->selectCellAtRowColumn(0, 0);
        currentGraphic_ = nullptr;
    } else {
        auto* matrix = dynamic_cast<ToolMatrixRole*>(sender);
        const std::optional<const ClassInfo*> tool = matrix ? toolForSelectedCell(*matrix) : std::nullopt;
        // An empty optional means no tool was found, so the current one and the cursor stay. An
        // optional holding a null class is still a valid choice and is stored.
        if (!tool)
            return;
        currentGraphic_ = *tool;
    }
    resetCursor();
}

} // namespace moldra
