// The controller that makes inspectors by name and shows them in the bays of
// the inspector panel, and forwards the inspectors' edits to the canvas.
//
// It knows the canvas being inspected (not owned: a canvas that goes away is
// none) and the graphic it last looked at (held weakly: a graphic deleted
// since, or discarded by a creation that gave no valid shape, is none).
//
// An inspector is made once, with allocInspectorChildBay, from the class
// "<name>Inspector" in the class registry; a name without such a class gives
// none, and adding none to a bay shows the bay's empty inspector.
#pragma once

#include "framework/app_roles.h"
#include "platform/attribute_value.h"
#include "platform/object.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

class QWidget;

namespace moldra {

class Graphic;
class GraphicView;
class Inspector;
class InspectorGV;
class Panel;
using GraphicPtr = std::shared_ptr<Graphic>;

class InspectorController : public Object, public InspectorRole {
    MOLDRA_OBJECT(InspectorController)
public:
    InspectorController();
    InspectorController(const InspectorController&) = delete;
    InspectorController& operator=(const InspectorController&) = delete;
    ~InspectorController() override;

    // --- Construction ------------------------------------------------------------

    // Builds the panel (only inside a widget application) with one bay, then
    // getNibs.
    virtual InspectorController* init();
    // Makes the inspectors the controller holds from the start.
    virtual void getNibs() { }
    // A new inspector of the class "<name>Inspector", in the bay, named and
    // told its controller; none when there is no such class. It is kept as
    // the controller's child under the name (see child).
    Inspector* allocInspectorChildBay(const QString& name, int bay);
    // The bays' empty inspectors ("Null"), which are nobody's children.
    void makeNullInspectors();
    // The child made under the name, made now when it was not yet.
    Inspector* child(const QString& name, int bay);
    // The child made under the name, or none; makes nothing.
    Inspector* existingChild(const QString& name) const;
    // The name last asked for that has no inspector class.
    const QString& lastMissingInspector() const { return lastMissingInspector_; }

    // --- Panel -------------------------------------------------------------------

    Window* inspectorPanel() const override;
    Panel* panel() const { return inspectorPanel_.get(); }
    void makeKeyAndOrderFront(Object* sender);
    void orderFront(Object* sender);
    void orderOut(Object* sender);
    // The views that host an inspector's view; none for a bay the panel lacks.
    QWidget* bay(int number) const;

    // --- Canvas and graphic ------------------------------------------------------

    GraphicView* graphicView() const;
    virtual void setGraphicView(GraphicView* view);
    // The graphic last looked at; none once it is gone.
    Graphic* selectedGraphic() const;
    void setSelectedGraphic(Graphic* graphic);
    // The canvas's selection; empty without a canvas.
    std::vector<GraphicPtr> selectionList() const;

    // --- Bays --------------------------------------------------------------------

    int numberBays() const { return numberBays_; }
    Inspector* inspectorInBay(int bay) const { return bay == 0 ? inspectorInBayOne_ : inspectorInBayTwo_; }
    // The bay's empty inspector.
    Inspector* nullInspector(int bay) const;
    // Shows the inspector in the bay (none: the bay's empty inspector) and
    // loads its controls from the canvas's selection.
    virtual void addInspectorTo(Inspector* inspector, int bay);
    // Swaps the inspector's view into the bay; the one it replaces hears
    // unload and deactivateAllWells.
    void reallyAddInspectorTo(Inspector* inspector, int bay);
    // The panel sized to what it shows (the inspectors in its bays), and
    // kept on the screen's visible area.
    void sizePanelToInspector();
    void keepPanelOnScreen();
    // The inspector leaves its bay for the bay's empty inspector.
    void removeInspector(Inspector* inspector);
    // The bay shows its empty inspector.
    void emptyBay(int bay);
    // Forgets canvas and graphic, then empties both bays.
    virtual void empty();
    bool notLoadedYet(Inspector* inspector) const;
    // Shows the inspector in bay one, for the canvas's selected graphic.
    virtual void loadInspector(Inspector* inspector);
    // The framework's choice: the canvas becomes the one inspected; bay one
    // shows the scale and rotation inspector, bay two the graphic inspector.
    virtual void loadInspectorsIn(const std::vector<GraphicPtr>& selection, GraphicView* view);

    // --- Edits -------------------------------------------------------------------

    // The setter to every selected graphic that answers it, through the
    // canvas; with drawing the document hears attributesChanged and the
    // window is flushed.
    void graphicsPerformWithAndDraw(std::string_view setter, const AttributeValue& argument, bool draw);
    void graphicsPerformAndDraw(std::string_view setter, bool draw);
    virtual void graphicsPerformWith(std::string_view setter, const AttributeValue& argument);
    virtual void graphicsPerform(std::string_view setter);
    // An edit that no single setter makes (kerning over a range), sent to
    // every selected graphic the same way.
    void graphicsPerformMessageAndDraw(const std::function<void(Graphic&)>& message, bool draw);
    virtual void graphicsPerformMessage(const std::function<void(Graphic&)>& message);

protected:
    // Builds the panel and its bays; the framework's has one bay above the
    // other. Answers false outside a widget application.
    virtual bool makePanel();
    void setPanel(std::unique_ptr<Panel> panel, QWidget* bayOne, QWidget* bayTwo);
    // A new inspector of the class "<name>Inspector", not kept.
    std::shared_ptr<Inspector> makeInspector(const QString& name, int bay);

    int numberBays_ = 1;

private:
    std::unique_ptr<Panel> inspectorPanel_;
    QPointer<QWidget> bayOne_;
    QPointer<QWidget> bayTwo_;
    QPointer<GraphicView> graphicView_;
    std::weak_ptr<Graphic> selectedGraphic_;
    // Every inspector made, by the name it was made under.
    std::map<QString, std::shared_ptr<Inspector>> children_;
    std::shared_ptr<Inspector> null1_;
    std::shared_ptr<Inspector> null2_;
    QString lastMissingInspector_;
    Inspector* inspectorInBayOne_ = nullptr;
    Inspector* inspectorInBayTwo_ = nullptr;
};

} // namespace moldra
