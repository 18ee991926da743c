// What the page canvas and its undo records ask of objects that later layers
// make: the inspector controller and the document that is the delegate of the
// canvas's window.
//
// As with the application's roles (framework/app_roles.h), a class takes a
// role by deriving from it besides its Object base, and the canvas finds the
// role with dynamic_cast: an object without it, or no object at all, is asked
// nothing and the canvas goes on as if the call had been made to nobody.
#pragma once

#include <memory>
#include <vector>

namespace moldra {

class ClassInfo;
class Graphic;
class GraphicView;
class Object;
struct Rect;

// Taken by the application's inspector controller (AppKestrin::inspector).
class CanvasInspectorRole {
public:
    virtual ~CanvasInspectorRole() = default;

    // Shows the inspectors that fit the selection of the canvas (the page's
    // own when it is empty).
    virtual void loadInspectorsIn(const std::vector<std::shared_ptr<Graphic>>& selection, GraphicView* view) = 0;
    // Reloads the controls from the graphic (none: nothing selected, or more
    // than one); sent after undo and redo.
    virtual void loadGraphic(Graphic* graphic) = 0;
    // Brings the inspector of that class, or the page inspector of the
    // canvas, to the front of the inspector panel.
    virtual void loadInspector(const ClassInfo* inspectorClass) { (void)inspectorClass; }
    virtual void loadViewInspectorForView(GraphicView* view) { (void)view; }
    // Brings that inspector (a graphic's default inspector) to the front.
    virtual void loadInspectorObject(Object* inspector) { (void)inspector; }
    // The panel shows the canvas and its selection.
    virtual void updateForView(GraphicView* view) { (void)view; }
    // Reloads the page inspector's controls (the grid's among them) while
    // it shows.
    virtual void updateGridInspectorForView(GraphicView* view) { (void)view; }
    // Gives a new graphic the attributes the inspectors show.
    virtual void initializeGraphic(Graphic* graphic) { (void)graphic; }
    // The nudge inspector while it is shown, else none. Not owned.
    virtual Object* nudger() const { return nullptr; }
    virtual void loadNudgeInspectorIn(const std::vector<std::shared_ptr<Graphic>>& selection, GraphicView* view)
    {
        (void)selection;
        (void)view;
    }
    // Shows a bounds rectangle in the nudge inspector.
    virtual void loadBounds(const Rect& bounds) { (void)bounds; }
};

// The application's inspector controller when it takes the role, else none.
CanvasInspectorRole* canvasInspector();

// Taken by the document that is the delegate of a canvas's window.
class CanvasDocumentRole {
public:
    virtual ~CanvasDocumentRole() = default;

    // Ends in-place text editing in the document's window.
    virtual void clearEditor() = 0;
    // The application leaves its document's scrollers to the document: it
    // resizes its scroll view to the canvas after the canvas's frame changed.
    virtual void resetScrollers() = 0;
    // Refreshes the inspector for the current selection.
    virtual void updateInspector() { }
};

} // namespace moldra
