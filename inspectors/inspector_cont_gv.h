// The inspector controller of a page canvas: it holds one inspector of each
// kind (most made on first request), decides which inspector fits a graphic,
// reloads the bays after undo and redo, writes the current control values
// into new graphics, and shows the page, grid, nudge and align inspectors on
// command. The product's controller (TyphraController) replaces the choice.
//
// It is what the canvas (CanvasInspectorRole) and the graphics
// (InspectorControllerRole) reach as the application's inspector.
#pragma once

#include "canvas/canvas_roles.h"
#include "graphics/graphic_roles.h"
#include "inspectors/inspector.h"
#include "inspectors/inspector_controller.h"

namespace moldra {

struct Rect;

class InspectorContGV : public InspectorController, public CanvasInspectorRole, public InspectorControllerRole {
    MOLDRA_OBJECT(InspectorContGV)
public:
    InspectorContGV();
    ~InspectorContGV() override;

    // "Null" in both bays, "Graphic" and "View".
    void getNibs() override;

    // --- The inspectors ------------------------------------------------------------

    // The scale and rotation inspector: a plain graphic's first inspector.
    Object* graphicInspector() const override;
    // The line attributes inspector ("Graphic"): a plain graphic's second.
    Object* graphicInspector2() const override;
    Inspector* lineInspector() const;
    Inspector* scaleRotInspector() const;
    // The page inspector ("View").
    Inspector* viewInspector();
    Object* sizeLocInspector() const override;
    Object* boxGraphicInspector() const override;
    Inspector* fontKernInspector() override { return nullptr; }
    // The inspector made once under the name, for tools that bring their
    // own (the star's).
    Object* inspectorNamed(const QString& name, int bay) override { return child(name, bay); }
    // Made on first request; none while their classes do not exist.
    Inspector* multiple() { return child(QStringLiteral("Multiple"), 0); }
    Inspector* fillObj() { return child(QStringLiteral("Fill"), 1); }
    Inspector* outline() { return child(QStringLiteral("Outline"), 0); }
    Inspector* fontKern() { return child(QStringLiteral("FontKern"), 0); }
    Inspector* skew() { return child(QStringLiteral("Skew"), 1); }
    Inspector* shadow() { return child(QStringLiteral("Shadow"), 0); }
    Inspector* roseObj() { return child(QStringLiteral("Rose"), 1); }
    Inspector* radiusObj() { return child(QStringLiteral("Radius"), 1); }
    Inspector* transfer() { return child(QStringLiteral("Transfer"), 0); }
    Inspector* screen() { return child(QStringLiteral("Screen"), 1); }
    Inspector* alignInspector() { return child(QStringLiteral("Align"), 1); }
    Object* objectRadiusInspector() const override { return madeOnRequest(QStringLiteral("ObjectRadius"), 1); }
    Object* textInspector() const override { return madeOnRequest(QStringLiteral("TextGraphic"), 1); }
    Object* addressInspector() const override { return textInspector(); }
    Object* dateInspector() const override { return madeOnRequest(QStringLiteral("DateText"), 0); }
    // The object answered as an inspector, or none.
    static Inspector* asInspector(Object* object);

    // --- The choice ----------------------------------------------------------------

    using InspectorController::loadInspector;
    void loadInspectorsIn(const std::vector<GraphicPtr>& selection, GraphicView* view) override;
    // Bay one shows the graphic's first inspector, bay two its second.
    virtual void loadAppropriateInspectorFor(Graphic* graphic);
    // The canvas's selected graphic into the controller, then every shown
    // inspector loads the selection.
    virtual void loadAppropriateInspectors();
    void loadInspector(const ClassInfo* inspectorClass) override;
    void loadInspector(Inspector* inspector) override;
    void loadInspectorObject(Object* inspector) override
    {
        if (Inspector* shown = asInspector(inspector))
            loadInspector(shown);
    }
    bool appliesTo(Object* inspector, Graphic* graphic) const override;
    Object* findFirstAppropriateInspectorFor(Graphic* graphic) override;
    Object* findSecondAppropriateInspectorFor(Graphic* graphic) override;
    // The shown inspectors become the graphic's remembered ones.
    void setInspectorsOf(Graphic* graphic) override;
    void defaultInspector(Object* sender);
    // Forgets the page and the graphic and empties the panel.
    virtual void flushInspectors();
    void undo();

    // The page inspector.
    virtual void loadViewInspectors();
    void loadViewInspectorForView(GraphicView* view) override;
    void updateGridInspectorForView(GraphicView* view) override;
    void updateForView(GraphicView* view) override;
    void loadGridInspectorForView(GraphicView* view);
    void loadAlignInspector(GraphicView* view);
    void loadNudgeInspectorIn(const std::vector<GraphicPtr>& selection, GraphicView* view) override;
    void loadTransferInspector(Object* sender);
    void loadScreenInspector(Object* sender);

    // The nudge or scale inspector while one is shown, else none.
    Object* nudger() const override;
    void loadBounds(const Rect& bounds) override;

    // --- Values between controls and graphics --------------------------------------

    // Stores the graphic; setCurrTYGIn also the canvas, then reloads.
    void setCurrTYG(Graphic* graphic) override;
    void setCurrTYGIn(Graphic* graphic, GraphicView* view);
    Graphic* currTYG() const;
    // A graphic about to be made with a tool takes the inspectors' values.
    void initializeGraphic(Graphic* graphic) override;
    void loadValuesIntoTYG(Graphic* graphic) override;
    virtual void takeValuesFromTYG(Graphic* graphic) { (void)graphic; }
    void loadValues() override { }
    // After undo and redo: the controls follow the graphic.
    void loadGraphic(Graphic* graphic) override;
    void graphicComplete(Graphic* graphic) override { (void)graphic; }

    // --- Display -------------------------------------------------------------------

    bool displayDisabled() const { return displayDisabled_; }
    void setCanDisplay(bool flag) { displayDisabled_ = !flag; }
    // A switch: on, edits stop redrawing; off, the selection redraws.
    void setDisplay(Object* sender);
    void showNow(Object* sender);

protected:
    // The child of the name, made on the first request (graphics ask
    // through their role, which answers as a const operation).
    Inspector* madeOnRequest(const QString& name, int bay) const
    {
        return const_cast<InspectorContGV*>(this)->child(name, bay);
    }
    // What the shown bays are, for the choice rules.
    bool shows(Inspector* inspector) const;

    bool displayDisabled_ = false;
};

} // namespace moldra
