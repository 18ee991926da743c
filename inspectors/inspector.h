// Inspectors: objects that each own one panel's worth of controls, show the
// attributes of the selected graphic (or of the page) in them, write their
// values into new graphics, and turn each control action into an undoable
// edit of the selection.
//
// Inspector is the root: its controls, built in code by makeInterface the
// first time its view is needed, its bay, its name and its controller, and
// helpers for grey swatch matrices, colour wells and fields.
// InspectorGV is the base of the inspectors of graphics on a canvas.
//
// The protocol with the controller and the graphics:
//   takeValuesFromTYG    graphic -> controls; only reads the graphic
//   loadValuesIntoTYG    controls -> graphic, straight through its setters,
//                        with no undo record (the graphic is new)
//   initializeGraphic    for a graphic being created: loadValuesIntoTYG,
//                        but only once the controls exist (the inspector was
//                        shown); answers the inspector, or none
//   loadInspectorIn      each time the inspector is shown in a bay: the
//                        canvas's single selected graphic, when there is
//                        one, goes into the controls (with several selected
//                        the controls keep their values; actions still apply
//                        to all of them)
//   loadGraphicIn        after an undo or a redo: the graphic into the controls
//   unload, deactivateAllWells   when the inspector leaves its bay
#pragma once

#include "platform/attribute_value.h"
#include "platform/object.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace moldra {

class Change;
class ColorWell;
class Graphic;
class GraphicView;
class InspectorController;
class Matrix;
class NumberField;
class Slider;
using GraphicPtr = std::shared_ptr<Graphic>;

class Inspector : public Object {
    MOLDRA_OBJECT(Inspector)
public:
    Inspector();
    // An inspector is one per controller; its controls are its own.
    Inspector(const Inspector&) = delete;
    Inspector& operator=(const Inspector&) = delete;
    ~Inspector() override;

    // --- Identity and controller -----------------------------------------------------

    // The controller that made the inspector; not owned.
    InspectorController* controller() const { return controller_; }
    void setInspector(InspectorController* controller) { controller_ = controller; }
    void setController(InspectorController* controller) { controller_ = controller; }
    // The canvas the controller inspects.
    GraphicView* graphicView() const;

    // The name the controller made the inspector under ("Graphic", "Fill").
    // Subclasses answer their fixed title, which the panel shows.
    virtual QString inspectorName() const { return name_; }
    void setInspectorName(const QString& name) { name_ = name; }
    // 0 the first bay, 1 the second.
    int bayNumber() const { return bayNumber_; }
    void setBayNumber(int bay) { bayNumber_ = bay; }

    // --- Controls ------------------------------------------------------------------

    // The inspector's controls, built on first use; none when they cannot
    // be built.
    QWidget* view();
    // True once the controls exist.
    bool isLoaded() const { return !contentView_.isNull(); }
    // Builds the controls: makeInterface, then the fine sliders' and the
    // inspector's own set-up (finalInitSliders, finalInit). Nothing happens
    // once they exist.
    void loadNib();
    // Sends finalInit to every fine slider in the view, the view's children
    // first to last, and theirs in turn.
    static void finalInitSliders(QWidget* view);
    // Run once after the controls are built.
    virtual void finalInit() {}
    // Sent when the inspector leaves its bay.
    virtual void unload() {}
    // Deactivates every colour well of the controls, so that a hidden
    // inspector's well no longer takes the colour panel's colours.
    void deactivateAllWells();

    // --- The protocol --------------------------------------------------------------

    virtual bool canInspect(Graphic* graphic);
    virtual void takeValuesFromTYG(Graphic* graphic);
    virtual void loadValuesIntoTYG(Graphic* graphic);
    virtual Inspector* initializeGraphic(Graphic* graphic);

    // --- Helpers for controls ------------------------------------------------------

    // Selects the grey swatch of a level: tag 3 white, 2 light grey, 1 dark
    // grey, 0 black; any other level selects no cell.
    static void adjustMatrixTo(Matrix* matrix, float grey);
    // The well's grey level into the slider and the swatch matrix (either
    // may be missing).
    static void setSliderAndMatrixWithColorWell(Slider* slider, Matrix* matrix, ColorWell* well);
    // Tags -1 and 10000 stand for a mixed or missing value: no cell.
    static void selectCellWithTagInMatrix(int tag, Matrix* matrix);
    // -1 and 10000 show an empty field.
    static void setIntValueInField(int value, NumberField* field);

protected:
    // Builds the controls in code and answers their view, or none when the
    // inspector has none. The base has none.
    virtual QWidget* makeInterface() { return nullptr; }

private:
    InspectorController* controller_ = nullptr;
    QPointer<QWidget> contentView_;
    QString name_;
    int bayNumber_ = 0;
};

// a and b within 0.0011 of each other, the bounds excluded.
bool isNear(float a, float b);

class InspectorGV : public Inspector {
    MOLDRA_OBJECT(InspectorGV)
public:
    InspectorGV();
    ~InspectorGV() override;

    virtual void loadInspectorIn(const std::vector<GraphicPtr>& selection, GraphicView* canvas);
    virtual void loadGraphicIn(Graphic* graphic, GraphicView* canvas);
    // Not sent by the system; an inspector that needs it answers it itself.
    virtual void loadViewSlist(GraphicView* canvas, const std::vector<GraphicPtr>& selection);
    InspectorGV* loadView(GraphicView*) { return this; }
    // The common action of several controls; the sender is the control.
    virtual void loadValueOf(Object* control);

protected:
    // The undoable edit of one attribute of the selection: a SelectorChange
    // of the canvas with the getter, the setter, the value's type code and
    // the undo name, started; the setter with the value to every selected
    // graphic through the controller; the change ended.
    void changeSelection(const char* getter, const char* setter, int type, const char* name,
        const AttributeValue& value);
    // Runs the edit between the start and the end of the change.
    static void recordAround(Change& change, const std::function<void()>& edit);
};

} // namespace moldra
