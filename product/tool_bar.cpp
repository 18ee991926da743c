#include "product/tool_bar.h"

#include "inspectors/tool_manager.h"
#include "inspectors/tool_matrix.h"
#include "platform/window.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(ToolBar, Object, 0,
    info.addAction("setCurrentGraphic:", actionOf(&ToolBar::setCurrentGraphic));
    info.addAction("editParaText:", actionOf(&ToolBar::editParaText));
    info.addAction("editMetaText:", actionOf(&ToolBar::editMetaText));
    info.addAction("select:", actionOf(&ToolBar::select));)

namespace {

// Space round the matrix inside the strip.
constexpr int stripMargin = 2;

} // namespace

ToolBar::ToolBar()
{
    loadNib();
}

ToolBar::~ToolBar()
{
    if (tools_)
        tools_->setTarget(nullptr);
    if (toolsContainer_ && !toolsContainer_->parentWidget())
        delete toolsContainer_.data();
}

float ToolBar::height()
{
    static float cached = 0;
    if (cached == 0) {
        ToolBar temporary;
        cached = float(temporary.toolsContainer()->height()) - 1.0f;
    }
    return cached;
}

void ToolBar::loadNib()
{
    auto* strip = new QWidget;
    strip->setObjectName(QStringLiteral("ToolBarStrip"));
    ToolMatrix* matrix = ToolMatrix::makeBuiltInTools(strip);
    matrix->setObjectName(QStringLiteral("ToolMatrix"));
    matrix->setTarget(this);
    matrix->move(stripMargin, stripMargin);
    const int stripHeight = matrix->height() + 2 * stripMargin;
    strip->resize(matrix->width() + 2 * stripMargin, stripHeight);
    // The strip spans its window's width; only its height is its own.
    strip->setMinimumHeight(stripHeight);
    strip->setMaximumHeight(stripHeight);
    toolsContainer_ = strip;
    tools_ = matrix;
    // The export well (and its attachList) joins the strip once it exists.
    ToolManager::sharedInstance()->addToolsToToolbar(matrix);
    strip->resize(strip->childrenRect().right() + 1 + stripMargin, stripHeight);
}

Matrix* ToolBar::tools() const
{
    return tools_.data();
}

Object* ToolBar::windowDelegate() const
{
    Window* window = tools_ ? tools_->window() : nullptr;
    return window ? window->delegate() : nullptr;
}

void ToolBar::setCurrentGraphic(Object* sender)
{
    if (Object* delegate = windowDelegate())
        delegate->performAction("setCurrentGraphic:", sender);
}

void ToolBar::editTextTool(int tag)
{
    if (!tools_)
        return;
    tools_->selectCellWithTag(tag);
    if (Object* delegate = windowDelegate())
        delegate->performAction("setCurrentGraphic:", tools_.data());
}

void ToolBar::editParaText(Object*)
{
    editTextTool(ToolMatrix::paraTextTag);
}

void ToolBar::editMetaText(Object*)
{
    editTextTool(ToolMatrix::metaTextTag);
}

void ToolBar::select(Object*)
{
    if (Object* delegate = windowDelegate())
        delegate->performAction("setCurrentGraphic:", nullptr);
}

} // namespace moldra
