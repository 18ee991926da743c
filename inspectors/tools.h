// Tools: the framework's floating tool palette, a panel holding one tool
// matrix (tool_matrix.h). One palette exists per process; the application
// makes it by class name ("Tools") and gets that one palette.
//
// A choice on the palette goes to the application object as
// "setCurrentGraphic:" (AppKestrin::setCurrentGraphic), which reads the
// matrix through ToolPaletteRole / ToolMatrixRole. The palette floats unless
// the default "DontFloatPanels" is set.
//
// ToolsMX is the product's palette; it differs only in how it is built.
#pragma once

#include "framework/app_roles.h"
#include "platform/object.h"

#include <memory>

namespace moldra {

class Panel;
class ToolMatrix;

class Tools : public Object, public ToolPaletteRole {
    MOLDRA_OBJECT(Tools)
public:
    // The single palette, made, built (loadNib) and set up (doStuff) on
    // first use.
    static Tools* new_();
    // The same palette as a shared pointer, as the class registry hands it
    // out.
    static std::shared_ptr<Tools> shared();

    ~Tools() override;

    // Builds the panel and its matrix.
    virtual void loadNib();
    // Selects cell (0, 0), makes the panel key only when needed and
    // floating unless DontFloatPanels is set, and makes every cell refuse
    // first responder.
    void doStuff();

    // ToolPaletteRole.
    Window* window() const override;
    ToolMatrixRole* tools() const override;
    ToolMatrix* matrix() const { return tools_; }

    void setToolsPanel(std::unique_ptr<Panel> panel);
    void setTools(ToolMatrix* matrix);

    // Does nothing: the palette stays where the user put it.
    void moveToWindow(Object* window) { }

    // "setCurrentGraphic:" with the same sender to the application object.
    void setCurrentGraphic(Object* sender);
    // The application's current tool class; none for the selection tool.
    const ClassInfo* currentGraphic() const;
    // Selects the cell with tag 10 (11), then "setCurrentGraphic:" to the
    // application with the matrix as sender.
    void editParaText(Object* sender);
    void editMetaText(Object* sender);
    // "setCurrentGraphic:" with no sender: the selection tool.
    void select(Object* sender);

protected:
    Tools();
    // Builds the palette's panel and matrix with the built-in tool cells.
    void buildPalette();

    // The palette of the process, made by `make` (then built and set up)
    // when there is none yet.
    static std::shared_ptr<Tools> sharedMadeBy(Tools* (*make)());

private:
    void editTextTool(int tag);

    std::unique_ptr<Panel> toolsPanel_;
    ToolMatrix* tools_ = nullptr;
};

class ToolsMX : public Tools {
    MOLDRA_OBJECT(ToolsMX)
public:
    // The palette of the process, made as a ToolsMX when there is none yet.
    static Tools* new_();

    void loadNib() override;

protected:
    ToolsMX() = default;
};

} // namespace moldra
