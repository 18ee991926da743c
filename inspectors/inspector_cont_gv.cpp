/*
 * Chooses which inspector stands in each bay of the panel and feeds it from the canvas. The
 * loading methods set the canvas or the selected graphic first, then place an inspector with
 * addInspectorTo or have those already in the bays read their values again. Bay 0 is used
 * throughout, bay 1 only when the panel has more than one. Inspectors are found by short names
 * such as "Graphic" or "SizeLoc", and many calls hand on null when there is none. For a graphic
 * being created the values run the other way, from the inspectors into the graphic, through
 * initializeGraphic.
 */
#include "inspectors/inspector_cont_gv.h"

#include "canvas/change_support.h"
#include "canvas/graphic_view.h"
#include "canvas/graphic_view_selection.h"
#include "graphics/graphic.h"
#include "inspectors/inspector.h"
#include "inspectors/size_loc_inspector.h"

#include "platform/button.h"
#include "platform/geometry.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(InspectorContGV, InspectorController, 0,
    info.addAction("defaultInspector:", actionOf(&InspectorContGV::defaultInspector));
    info.addAction("setDisplay:", actionOf(&InspectorContGV::setDisplay));
    info.addAction("showNow:", actionOf(&InspectorContGV::showNow));
    info.addAction("loadTransferInspector", actionOf(&InspectorContGV::loadTransferInspector));
    info.addAction("loadScreenInspector", actionOf(&InspectorContGV::loadScreenInspector));
    // The document's Grid and Align commands, with its canvas as the sender.
    info.addAction("loadGridInspectorForView:",
        [](Object& self, Object* view) {
            // A sender that is not a GraphicView becomes null here, and that null is then set as
            // the controller's canvas.
            static_cast<InspectorContGV&>(self).loadGridInspectorForView(dynamic_cast<GraphicView*>(view));
        });
    info.addAction("loadAlignInspector:",
        [](Object& self, Object* view) {
            static_cast<InspectorContGV&>(self).loadAlignInspector(dynamic_cast<GraphicView*>(view));
        });
    info.addAction("flushInspectors",
        [](Object& self, Object*) { static_cast<InspectorContGV&>(self).flushInspectors(); });)

InspectorContGV::InspectorContGV() = default;

InspectorContGV::~InspectorContGV() = default;

void InspectorContGV::getNibs()
{
    makeNullInspectors();
    allocInspectorChildBay(QStringLiteral("Graphic"), 0);
    allocInspectorChildBay(QStringLiteral("View"), 0);
}

// --- The inspectors ------------------------------------------------------------------

Inspector* InspectorContGV::asInspector(Object* object)
{
    return dynamic_cast<Inspector*>(object);
}

// The names cross over: this answers the "ScaleRot" inspector, while graphicInspector2 answers the
// one called "Graphic".
Object* InspectorContGV::graphicInspector() const
{
    return scaleRotInspector();
}

Object* InspectorContGV::graphicInspector2() const
{
    return lineInspector();
}

Inspector* InspectorContGV::lineInspector() const
{
    return existingChild(QStringLiteral("Graphic"));
}

Inspector* InspectorContGV::scaleRotInspector() const
{
    return existingChild(QStringLiteral("ScaleRot"));
}

Inspector* InspectorContGV::viewInspector()
{
    return child(QStringLiteral("View"), 0);
}

Object* InspectorContGV::sizeLocInspector() const
{
    return existingChild(QStringLiteral("SizeLoc"));
}

Object* InspectorContGV::boxGraphicInspector() const
{
    return madeOnRequest(QStringLiteral("BoxGraphic"), 1);
}

// Null is turned away first, since it would otherwise compare equal to a bay that answers null.
bool InspectorContGV::shows(Inspector* inspector) const
{
    if (!inspector)
        return false;
    return inspector == inspectorInBay(0) || (numberBays() > 1 && inspector == inspectorInBay(1));
}

// --- The choice ----------------------------------------------------------------------

void InspectorContGV::loadInspectorsIn(const std::vector<GraphicPtr>& selection, GraphicView* view)
{
    InspectorController::loadInspectorsIn(selection, view);
}

void InspectorContGV::loadAppropriateInspectorFor(Graphic* graphic)
{
    if (!graphic)
        return;
    addInspectorTo(asInspector(graphic->firstInspector()), 0);
    if (numberBays() > 1)
        addInspectorTo(asInspector(graphic->secondInspector()), 1);
}

// Refreshes the inspectors already in the bays and puts no others there. The controller's own
// takeValuesFromTYG runs first, then each shown inspector loads itself from the canvas.
void InspectorContGV::loadAppropriateInspectors()
{
    GraphicView* view = graphicView();
    Graphic* graphic = view ? view->selection().selectedGraphic() : nullptr;
    setSelectedGraphic(graphic);
    if (graphic)
        takeValuesFromTYG(graphic);
    const std::vector<GraphicPtr> selection = selectionList();
    // The cast passes over an empty bay and any inspector that is not an InspectorGV, as only that
    // class has loadInspectorIn.
    for (int bay = 0; bay < numberBays(); ++bay)
        if (auto* shown = dynamic_cast<InspectorGV*>(inspectorInBay(bay)))
            shown->loadInspectorIn(selection, view);
}

void InspectorContGV::loadInspector(const ClassInfo* inspectorClass)
{
    if (!inspectorClass)
        return;
    const std::string& name = inspectorClass->name();
    const std::string suffix = "Inspector";
    // The name must be longer than the suffix: a bare "Inspector" would leave an empty short name,
    // and for anything shorter the unsigned subtraction would wrap round. "ScaleRotInspector" has
    // 17 characters, its last 9 match, and the first 8 give "ScaleRot".
    if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return;
    const QString shortName = QString::fromStdString(name.substr(0, name.size() - suffix.size()));
    if (Inspector* inspector = child(shortName, 1))
        loadInspector(inspector);
}

void InspectorContGV::loadInspector(Inspector* inspector)
{
    GraphicView* view = graphicView();
    Graphic* graphic = view ? view->selection().selectedGraphic() : nullptr;
    setSelectedGraphic(graphic);
    // The whole and-chain is the condition of the choice: bay number 1 gives bay 1 on a panel with
    // two bays, but bay 0 on a panel with one. A null inspector also gives bay 0.
    const int bay = numberBays() > 1 && inspector && inspector->bayNumber() != 0 ? 1 : 0;
    addInspectorTo(inspector, bay);
    // The graphic remembers the inspector only where the rules let it.
    if (graphic && inspector) {
        if (bay == 1)
            graphic->setLastSecondInspector(inspector);
        else
            graphic->setLastFirstInspector(inspector);
    }
}

// Inspectors are matched by identity with the named child, not by class. As null is rejected
// first, a child that does not exist cannot match by accident. Inspectors other than these two
// apply to any graphic, even a null one.
bool InspectorContGV::appliesTo(Object* inspector, Graphic* graphic) const
{
    if (!inspector)
        return false;
    if (inspector == existingChild(QStringLiteral("BoxGraphic")))
        return graphic && (graphic->isKindOf("BoxGraphic") || graphic->isKindOf("BoxGroup"));
    if (inspector == existingChild(QStringLiteral("TextGraphic")))
        return graphic && graphic->isKindOf("TextGraphic");
    return true;
}

Object* InspectorContGV::findFirstAppropriateInspectorFor(Graphic*)
{
    return nullptr;
}

Object* InspectorContGV::findSecondAppropriateInspectorFor(Graphic*)
{
    return nullptr;
}

// A bay that is empty or holds its null inspector leaves what the graphic remembers for that bay
// unchanged.
void InspectorContGV::setInspectorsOf(Graphic* graphic)
{
    if (!graphic)
        return;
    if (Inspector* one = inspectorInBay(0); one && one != nullInspector(0))
        graphic->setLastFirstInspector(one);
    if (numberBays() > 1)
        if (Inspector* two = inspectorInBay(1); two && two != nullInspector(1))
            graphic->setLastSecondInspector(two);
}

// With no selected graphic, or no canvas at all, the panel falls back to the "View" inspector.
void InspectorContGV::defaultInspector(Object*)
{
    GraphicView* view = graphicView();
    Graphic* graphic = view ? view->selection().selectedGraphic() : nullptr;
    setSelectedGraphic(graphic);
    if (graphic)
        loadInspector(asInspector(graphic->defaultInspector()));
    else
        loadViewInspectorForView(view);
}

void InspectorContGV::flushInspectors()
{
    // Graphic and canvas are cleared before the bays are emptied, so whatever empty calls should
    // find neither.
    setSelectedGraphic(nullptr);
    setGraphicView(nullptr);
    empty();
}

// Reverts nothing itself; it reloads the inspectors from the canvas's current selection.
void InspectorContGV::undo()
{
    if (GraphicView* view = graphicView())
        loadInspectorsIn(view->selectedGraphics(), view);
}

void InspectorContGV::loadViewInspectors()
{
    addInspectorTo(viewInspector(), 0);
    // The panel is sized last, after the inspector has taken its values, and only when the "View"
    // child is an InspectorGV.
    if (auto* page = dynamic_cast<InspectorGV*>(viewInspector())) {
        page->loadInspectorIn({}, graphicView());
        sizePanelToInspector();
    }
}

void InspectorContGV::loadViewInspectorForView(GraphicView* view)
{
    setGraphicView(view);
    loadViewInspectors();
}

// Reloads the page inspector only while it stands in a bay; the controller's canvas and the bays
// stay as they are.
void InspectorContGV::updateGridInspectorForView(GraphicView* view)
{
    if (auto* page = dynamic_cast<InspectorGV*>(viewInspector()); page && shows(page))
        page->loadInspectorIn({}, view);
}

void InspectorContGV::updateForView(GraphicView* view)
{
    setGraphicView(view);
    if (auto* shown = dynamic_cast<InspectorGV*>(inspectorInBay(0)))
        shown->loadInspectorIn(selectionList(), view);
}

void InspectorContGV::loadGridInspectorForView(GraphicView* view)
{
    // The contents are put in place before orderFront, so the panel comes forward already showing
    // them.
    loadViewInspectorForView(view);
    orderFront(this);
}

void InspectorContGV::loadAlignInspector(GraphicView* view)
{
    // loadInspector takes the selected graphic from the controller's canvas, so the canvas has to
    // be set before it runs.
    setGraphicView(view);
    loadInspector(alignInspector());
    orderFront(this);
}

// The list is not used; the graphic comes from the canvas's selection.
void InspectorContGV::loadNudgeInspectorIn(const std::vector<GraphicPtr>&, GraphicView* view)
{
    setGraphicView(view);
    setSelectedGraphic(view ? view->selection().selectedGraphic() : nullptr);
    loadInspector(asInspector(sizeLocInspector()));
    orderFront(this);
}

void InspectorContGV::loadTransferInspector(Object*)
{
    loadInspector(transfer());
}

void InspectorContGV::loadScreenInspector(Object*)
{
    loadInspector(screen());
}

// "SizeLoc" is preferred when both are on show; the answer is null when neither is, so callers
// must test it.
Object* InspectorContGV::nudger() const
{
    if (Inspector* nudge = asInspector(sizeLocInspector()); shows(nudge))
        return nudge;
    if (Inspector* scale = scaleRotInspector(); shows(scale))
        return scale;
    return nullptr;
}

void InspectorContGV::loadBounds(const Rect& bounds)
{
    // nudger can also answer the "ScaleRot" inspector or null; the cast lets only a
    // SizeLocInspector take the bounds.
    if (auto* nudge = dynamic_cast<SizeLocInspector*>(nudger()))
        nudge->loadBounds(bounds);
}

// --- Values between controls and graphics ----------------------------------------------

void InspectorContGV::setCurrTYG(Graphic* graphic)
{
    setSelectedGraphic(graphic);
}

void InspectorContGV::setCurrTYGIn(Graphic* graphic, GraphicView* view)
{
    setSelectedGraphic(graphic);
    setGraphicView(view);
    // This reads the canvas set just above and sets the selected graphic again from that canvas's
    // selection, so the selection has the last word over the argument.
    loadAppropriateInspectors();
}

// Reads the canvas's selection at each call and not the graphic stored by setCurrTYG, so the two
// can differ.
Graphic* InspectorContGV::currTYG() const
{
    return graphicView() ? graphicView()->selection().selectedGraphic() : nullptr;
}

void InspectorContGV::initializeGraphic(Graphic* graphic)
{
    // Effect graphics take the panel's values while they are made.
    if (!graphic || graphic->isKindOf("MetaGraphic"))
        return;
    // The line inspector writes first, and the graphic's own inspectors follow, so a value they
    // set for the same attribute replaces the earlier one. The comparison with line keeps it from
    // being applied a second time when the graphic also names it.
    Inspector* line = lineInspector();
    if (line)
        line->initializeGraphic(graphic);
    for (Object* other : { graphic->firstInspector(), graphic->secondInspector() })
        if (Inspector* inspector = asInspector(other); inspector && inspector != line)
            inspector->initializeGraphic(graphic);
}

void InspectorContGV::loadValuesIntoTYG(Graphic* graphic)
{
    // Going through initializeGraphic and not the inspector's loadValuesIntoTYG keeps the base
    // rule that controls never built write nothing.
    if (Inspector* line = lineInspector(); line && graphic)
        line->initializeGraphic(graphic);
}

// Unlike loadAppropriateInspectors, this hands the given graphic to the shown inspectors instead
// of letting them read the selection. A null graphic is passed on too; the base loadGraphicIn
// ignores it.
void InspectorContGV::loadGraphic(Graphic* graphic)
{
    setSelectedGraphic(graphic);
    if (graphic)
        takeValuesFromTYG(graphic);
    for (int bay = 0; bay < numberBays(); ++bay)
        if (auto* shown = dynamic_cast<InspectorGV*>(inspectorInBay(bay)))
            shown->loadGraphicIn(graphic, graphicView());
}

// --- Display -----------------------------------------------------------------------------

void InspectorContGV::setDisplay(Object* sender)
{
    auto* button = dynamic_cast<Button*>(sender);
    // A sender that is not a Button counts as off, so display is enabled and the canvas is
    // redrawn.
    const bool on = button && button->state() != 0;
    displayDisabled_ = on;
    if (on)
        return;
    // Reached only when display is on again: every graphic the canvas visits is updated before the
    // window is flushed, so the flush shows the new state.
    if (GraphicView* view = graphicView()) {
        view->graphicsPerformAndDraw([](Graphic& g) { g.update(); }, true);
        flushCanvasWindow(view);
    }
}

// displayDisabled_ is not consulted here, so the request goes to the canvas even while display is
// switched off.
void InspectorContGV::showNow(Object*)
{
    if (GraphicView* view = graphicView())
        view->cleanUpDirt(this);
}

} // namespace moldra
