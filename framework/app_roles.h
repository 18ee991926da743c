// What the application object asks of objects that later layers make: the
// document that is its window's delegate, the document's canvas, the
// inspector controller, and the tool palette with its matrix of tool cells.
//
// A class takes a role by deriving from it besides its Object base. The
// application finds a role with dynamic_cast, so an object that lacks it
// (or no object at all) is asked nothing, and the application goes on with
// the neutral answer: no view, zoom 1, no directory, no selected tool cell.
// Messages that answer nothing and carry at most a sender travel as actions
// by name instead (see app_kestrin.h for the list).
#pragma once

#include <QString>

#include <optional>

namespace moldra {

class Object;
class Window;

// Taken by the document base (the delegate of a document window) and by any
// window delegate that shows a canvas.
class DocumentRole {
public:
    virtual ~DocumentRole() = default;

    // The canvas the document shows (its current page); none while it has
    // none. Not owned.
    virtual Object* view() const = 0;
    // Whether the document is the one saved under `name` (a path).
    virtual bool isSameAs(const QString& name) const = 0;
    // The folder the document lives in; empty for a document never saved.
    virtual QString directory() const = 0;
};

// Taken by the canvas.
class CanvasRole {
public:
    virtual ~CanvasRole() = default;

    // The canvas's zoom factor; 1 is 100 %.
    virtual float zoom() const = 0;
    // Asked before a pattern is deleted from the library: answers false to
    // keep it.
    virtual bool okToDeletePatternNamed(const QString& name) = 0;
};

// Taken by the canvas whose zoom a control of its window sets (the zoom
// pop-up beside the horizontal scroller).
class ZoomTargetRole {
public:
    virtual ~ZoomTargetRole() = default;

    // Zooms the canvas (1 is 100 %) as its setZoom: does: it rescales,
    // scrolls, and tells its scroll view the new zoom, which shows it in the
    // zoom control.
    virtual void setZoom(float zoom) = 0;
};

// Taken by the matrix of the tool palette: cells whose images are named after
// the graphic classes they create ("pointer" for the selection tool).
class ToolMatrixRole {
public:
    virtual ~ToolMatrixRole() = default;

    // The image name of the selected cell: nullopt when no cell is selected,
    // an empty text when the selected cell has no image.
    virtual std::optional<QString> selectedCellImageName() const = 0;
    virtual void selectCellAtRowColumn(int row, int column) = 0;
};

// Taken by the inspector controller.
class InspectorRole {
public:
    virtual ~InspectorRole() = default;

    // The inspector panel; not owned.
    virtual Window* inspectorPanel() const = 0;
};

// Taken by the tool palette.
class ToolPaletteRole {
public:
    virtual ~ToolPaletteRole() = default;

    // The matrix of tool cells; not owned.
    virtual ToolMatrixRole* tools() const = 0;
    // The palette's panel; not owned.
    virtual Window* window() const = 0;
};

} // namespace moldra
