/*
 * Makes and keeps the one tool palette of the process: a panel holding the matrix of built-in
 * tools. sharedMadeBy creates it on the first request, has loadNib build the panel and the matrix,
 * then lets doStuff set them up. After that the palette mainly relays: the matrix sends
 * setCurrentGraphic: here, and this action, the text actions and select: all go on to AppKestrin,
 * which is also asked for the current tool.
 */
#include "inspectors/tools.h"

#include "framework/app_kestrin.h"
#include "framework/build_variant.h"
#include "framework/defaults_helpers.h"
#include "inspectors/tool_matrix.h"
#include "platform/panel.h"
#include "platform/string_table.h"

namespace moldra {

// The class registry hands out the one palette of the process, so the
// application's "Tools" made by name is that palette.
ClassInfo& Tools::staticClassInfo()
{
    // Made on the first call, so the class is ready even if another file's static initializer asks
    // for it before toolsRegistrar below has run. The inner function runs once, so the actions are
    // added once.
    static ClassInfo& info = []() -> ClassInfo& {
        static ClassInfo made("Tools", &Object::staticClassInfo(), 0,
            [] { return std::static_pointer_cast<Object>(Tools::shared()); });
        made.addAction("setCurrentGraphic:", actionOf(&Tools::setCurrentGraphic));
        made.addAction("editParaText:", actionOf(&Tools::editParaText));
        made.addAction("editMetaText:", actionOf(&Tools::editMetaText));
        made.addAction("select:", actionOf(&Tools::select));
        made.addAction("moveToWindow:", actionOf(&Tools::moveToWindow));
        return made;
    }();
    return info;
}
static detail::ClassRegistrar toolsRegistrar(Tools::staticClassInfo());

MOLDRA_DEFINE_CLASS(ToolsMX, Tools, 0)

Tools::Tools() = default;
Tools::~Tools() = default;

std::shared_ptr<Tools> Tools::sharedMadeBy(Tools* (*make)())
{
    // Kept for the life of the process (its panel must not outlive Qt at
    // exit).
    static auto* palette = new std::shared_ptr<Tools>;
    // The first caller's maker decides the class: once Tools::shared() has run, ToolsMX::new_
    // returns that same Tools object. The pointer is set before loadNib, so a call to shared()
    // while the palette is being built finds it instead of making a second one.
    if (!*palette) {
        palette->reset(make());
        (*palette)->loadNib();
        (*palette)->doStuff();
    }
    return *palette;
}

std::shared_ptr<Tools> Tools::shared()
{
    return sharedMadeBy([]() -> Tools* { return new Tools; });
}

Tools* Tools::new_()
{
    return shared().get();
}

Tools* ToolsMX::new_()
{
    return sharedMadeBy([]() -> Tools* { return new ToolsMX; }).get();
}

void Tools::loadNib()
{
    buildPalette();
}

void ToolsMX::loadNib()
{
    buildPalette();
}

void Tools::buildPalette()
{
    auto* content = new QWidget;
    ToolMatrix* matrix = ToolMatrix::makeBuiltInTools(content);
    matrix->setObjectName(QStringLiteral("ToolMatrix"));
    matrix->setTarget(this);
    content->resize(matrix->size());
    auto panel = std::make_unique<Panel>(Rect(40, 600, float(matrix->width()), float(matrix->height())),
        TitledWindowMask | ClosableWindowMask);
    panel->setTitle(localizedString(QStringLiteral("Moldra"), QStringLiteral("Tools")));
    panel->setContentView(content);
    // The Windows build's palette is a layout of its own.
    panel->widget()->setObjectName(buildVariant().isWindows() ? QStringLiteral("Tools-winnt") : QStringLiteral("Tools"));
    // The panel is moved away here, so its setup must come before this line.
    setToolsPanel(std::move(panel));
    setTools(matrix);
}

void Tools::doStuff()
{
    if (tools_) {
        tools_->selectCellAtRowColumn(0, 0);
        for (int row = 0; row < tools_->numberOfRows(); ++row)
            for (int column = 0; column < tools_->numberOfColumns(); ++column)
                tools_->cellAtRowColumn(row, column)->setRefusesFirstResponder(true);
    }
    if (toolsPanel_) {
        toolsPanel_->setBecomesKeyOnlyIfNeeded(true);
        // The panel floats above other windows unless the default DontFloatPanels is true.
        toolsPanel_->setFloatingPanel(!KNGetDefaultBoolValue(QStringLiteral("DontFloatPanels")));
    }
}

Window* Tools::window() const
{
    return toolsPanel_.get();
}

ToolMatrixRole* Tools::tools() const
{
    return tools_;
}

void Tools::setToolsPanel(std::unique_ptr<Panel> panel)
{
    toolsPanel_ = std::move(panel);
}

void Tools::setTools(ToolMatrix* matrix)
{
    tools_ = matrix;
}

void Tools::setCurrentGraphic(Object* sender)
{
    send(AppKestrin::shared(), &AppKestrin::setCurrentGraphic, sender);
}

const ClassInfo* Tools::currentGraphic() const
{
    AppKestrin* app = AppKestrin::shared();
    return app ? app->currentGraphic() : nullptr;
}

void Tools::editTextTool(int tag)
{
    if (tools_)
        tools_->selectCellWithTag(tag);
    // The matrix goes along as the sender, after its cell has been selected. Without a matrix the
    // sender is null, which is the same message that select: sends.
    send(AppKestrin::shared(), &AppKestrin::setCurrentGraphic, static_cast<Object*>(tools_));
}

void Tools::editParaText(Object*)
{
    editTextTool(ToolMatrix::paraTextTag);
}

void Tools::editMetaText(Object*)
{
    editTextTool(ToolMatrix::metaTextTag);
}

void Tools::select(Object*)
{
    // Only the application is told; the cell selected in the palette's matrix is not changed here.
    send(AppKestrin::shared(), &AppKestrin::setCurrentGraphic, static_cast<Object*>(nullptr));
}

} // namespace moldra
