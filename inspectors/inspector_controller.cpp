/*
 * Looks up inspector classes by name in the class registry, keeps the inspectors it makes, and
 * swaps their views in and out of a panel with two bays. Showing one goes through addInspectorTo,
 * which settles what the bay gets, has reallyAddInspectorTo move the widgets, and then loads the
 * controls from the canvas's selection. The canvas is shared state and must be set before a bay is
 * filled, because loading and edits both read it. Edits travel the other way: through a
 * graphicsPerform method to the canvas, then to the document and the window. The bays hold plain
 * pointers; ownership stays with children_, null1_ and null2_.
 */
#include "inspectors/inspector_controller.h"

#include "canvas/change_support.h"
#include "canvas/graphic_view.h"
#include "canvas/graphic_view_selection.h"
#include "framework/document_kestrin.h"
#include "graphics/graphic.h"
#include "inspectors/inspector.h"

#include "platform/panel.h"
#include "platform/screen.h"

#include <QApplication>
#include <QLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace moldra {

MOLDRA_DEFINE_CLASS(InspectorController, Object, 0,
    info.addAction("makeKeyAndOrderFront:", actionOf(&InspectorController::makeKeyAndOrderFront));
    info.addAction("orderFront:", actionOf(&InspectorController::orderFront));
    info.addAction("orderOut:", actionOf(&InspectorController::orderOut));)

InspectorController::InspectorController() = default;

InspectorController::~InspectorController()
{
    // The inspectors' views may sit in the bays: the panel goes first and
    // takes the shown ones with it; the inspectors then find theirs gone.
    inspectorPanel_.reset();
}

// --- Construction ------------------------------------------------------------------

InspectorController* InspectorController::init()
{
    // The bays exist before getNibs runs, so an override can put inspectors into them at once. The
    // result is ignored on purpose: without a panel the inspectors are still made. Both calls are
    // virtual, which is why this work is not in the constructor.
    makePanel();
    getNibs();
    return this;
}

bool InspectorController::makePanel()
{
    // Qt widgets need a QApplication; with a plain QCoreApplication, or none, the cast gives null
    // and the panel and bays stay null.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false;
    auto panel = std::make_unique<Panel>(Rect(0, 0, 260, 420), TitledWindowMask | ClosableWindowMask);
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    auto* one = new QWidget(content);
    auto* two = new QWidget(content);
    // Each bay gets a layout of its own, because reallyAddInspectorTo only places a view in a host
    // that has one.
    for (QWidget* bayView : { one, two }) {
        new QVBoxLayout(bayView);
        bayView->layout()->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(bayView);
    }
    panel->setContentView(content);
    setPanel(std::move(panel), one, two);
    // loadInspectorsIn fills the second bay only when this count is above 1.
    numberBays_ = 2;
    return true;
}

// Takes ownership of the panel. The bays are only watched, so bay answers null once their widgets
// are destroyed.
void InspectorController::setPanel(std::unique_ptr<Panel> panel, QWidget* bayOne, QWidget* bayTwo)
{
    inspectorPanel_ = std::move(panel);
    bayOne_ = bayOne;
    bayTwo_ = bayTwo;
}

// The name "Fill" with bay 1 looks up the class "FillInspector" and gives an inspector that knows
// its bay number, its name and this controller. The caller must keep the shared pointer, since
// nothing here does.
std::shared_ptr<Inspector> InspectorController::makeInspector(const QString& name, int bay)
{
    const std::string className = (name + QStringLiteral("Inspector")).toStdString();
    const ClassInfo* info = ClassRegistry::find(className);
    // Being registered under the right name is not enough: a class that does not derive from
    // Inspector counts as missing too.
    if (!info || !info->isSubclassOf(Inspector::staticClassInfo())) {
        // Inspectors of later work are asked for before they exist; the bay
        // then shows the empty inspector, and nothing is reported.
        lastMissingInspector_ = name;
        return nullptr;
    }
    auto inspector = std::dynamic_pointer_cast<Inspector>(info->create());
    if (!inspector)
        return nullptr;
    inspector->setBayNumber(bay);
    inspector->setInspectorName(name);
    inspector->setInspector(this);
    return inspector;
}

// Stores the inspector under its name and returns a borrowed pointer. An entry already there is
// overwritten and loses this owner while a bay may still point at it, so child looks for an
// existing one first. A failed attempt stores nothing, and the next request tries again.
Inspector* InspectorController::allocInspectorChildBay(const QString& name, int bay)
{
    std::shared_ptr<Inspector> inspector = makeInspector(name, bay);
    if (inspector)
        children_[name] = inspector;
    return inspector.get();
}

// Two separate objects are needed because one inspector cannot sit in both bays. They bypass
// children_, where the shared name "Null" would leave room for only one.
void InspectorController::makeNullInspectors()
{
    null1_ = makeInspector(QStringLiteral("Null"), 0);
    null2_ = makeInspector(QStringLiteral("Null"), 1);
}

// The bay matters only on the first request; later calls return the same inspector whatever bay
// they name.
Inspector* InspectorController::child(const QString& name, int bay)
{
    if (Inspector* made = existingChild(name))
        return made;
    return allocInspectorChildBay(name, bay);
}

Inspector* InspectorController::existingChild(const QString& name) const
{
    // Uses find, not the subscript operator, which would insert an empty entry for every name
    // asked about.
    const auto found = children_.find(name);
    return found == children_.end() ? nullptr : found->second.get();
}

// --- Panel ---------------------------------------------------------------------------

Window* InspectorController::inspectorPanel() const
{
    return inspectorPanel_.get();
}

void InspectorController::makeKeyAndOrderFront(Object*)
{
    if (!inspectorPanel_)
        return;
    // Sized before it is ordered front, so the panel does not first appear with the size of
    // earlier contents.
    sizePanelToInspector();
    inspectorPanel_->makeKeyAndOrderFront();
    // Shown for the first time, the controls are laid out only now.
    sizePanelToInspector();
}

void InspectorController::orderFront(Object*)
{
    if (!inspectorPanel_)
        return;
    sizePanelToInspector();
    inspectorPanel_->orderFront();
    // Shown for the first time, the controls are laid out only now.
    sizePanelToInspector();
}

void InspectorController::orderOut(Object*)
{
    if (inspectorPanel_)
        inspectorPanel_->orderOut();
}

QWidget* InspectorController::bay(int number) const
{
    // Any number other than 0 means the second bay, as in nullInspector and inspectorInBay.
    return number == 0 ? bayOne_.data() : bayTwo_.data();
}

// --- Canvas and graphic ------------------------------------------------------------

GraphicView* InspectorController::graphicView() const
{
    return graphicView_.data();
}

void InspectorController::setGraphicView(GraphicView* view)
{
    graphicView_ = view;
}

Graphic* InspectorController::selectedGraphic() const
{
    // The temporary shared pointer ends with this statement, so the result is borrowed: use it at
    // once and do not store it.
    return selectedGraphic_.lock().get();
}

void InspectorController::setSelectedGraphic(Graphic* graphic)
{
    // A graphic not held by anyone cannot be watched; it counts as none.
    selectedGraphic_ = graphic ? std::dynamic_pointer_cast<Graphic>(graphic->weak_from_this().lock())
                               : std::shared_ptr<Graphic>();
}

std::vector<GraphicPtr> InspectorController::selectionList() const
{
    if (GraphicView* view = graphicView())
        return view->selectedGraphics();
    return {};
}

// --- Bays --------------------------------------------------------------------------

Inspector* InspectorController::nullInspector(int bay) const
{
    return bay == 0 ? null1_.get() : null2_.get();
}

void InspectorController::addInspectorTo(Inspector* inspector, int bay)
{
    // Swapping is skipped for an inspector already in this bay, but the loading below still runs,
    // so showing it again refreshes its controls.
    if (!inspector || inspector != inspectorInBay(bay)) {
        // An inspector already in the other bay cannot be in two places.
        if (!inspector || inspector == inspectorInBay(bay == 0 ? 1 : 0))
            inspector = nullInspector(bay);
        // Tested again because the inspector may have just been replaced by the empty one, which
        // may already be in the bay.
        if (inspector != inspectorInBay(bay))
            reallyAddInspectorTo(inspector, bay);
    }
    if (auto* gv = dynamic_cast<InspectorGV*>(inspector)) {
        gv->loadInspectorIn(selectionList(), graphicView());
        // Loading shows the inspector's groups for the selection: the panel
        // takes the size they ask for.
        sizePanelToInspector();
    }
}

void InspectorController::reallyAddInspectorTo(Inspector* inspector, int bay)
{
    QWidget* view = inspector ? inspector->view() : nullptr;
    QWidget* host = this->bay(bay);
    if (host && host->layout()) {
        // takeAt hands over the layout item but not the widget in it, so the item is deleted here
        // while the view lives on with its inspector.
        if (QLayoutItem* item = host->layout()->takeAt(0)) {
            if (QWidget* old = item->widget()) {
                old->hide();
                // The inspector keeps its view for the next time it shows.
                old->setParent(nullptr);
            }
            delete item;
        }
    }
    // A reference to the bay's member, so the assignment below updates the controller itself. The
    // old inspector hears unload while it is still recorded as the occupant.
    Inspector*& occupant = bay == 0 ? inspectorInBayOne_ : inspectorInBayTwo_;
    if (occupant) {
        occupant->unload();
        occupant->deactivateAllWells();
    }
    occupant = inspector;
    if (host && view) {
        view->setParent(host);
        host->layout()->addWidget(view);
        view->show();
    }
    sizePanelToInspector();
}

void InspectorController::sizePanelToInspector()
{
    QWidget* content = inspectorPanel_ ? inspectorPanel_->contentView() : nullptr;
    if (!content)
        return;
    // The size the controls ask for, laid out now (a panel not yet on
    // screen has laid out nothing), grown or shrunk to every time. Every
    // layout inside forgets the size it kept: an inspector's rows shown
    // since would not count otherwise.
    content->ensurePolished();
    for (QLayout* inner : content->findChildren<QLayout*>())
        inner->invalidate();
    if (QLayout* layout = content->layout()) {
        layout->invalidate();
        layout->activate();
    }
    // Takes the larger value in each direction: a hint of 240 x 300 with a minimum of 260 x 280
    // gives 260 x 300.
    const QSize wanted = content->sizeHint().expandedTo(content->minimumSizeHint());
    inspectorPanel_->setContentSize(Size(float(wanted.width()), float(wanted.height())));
    keepPanelOnScreen();
}

void InspectorController::keepPanelOnScreen()
{
    const Rect visible = mainScreenVisibleFrame();
    if (!inspectorPanel_ || isEmptyRect(visible))
        return;
    // Within the part of the screen the desktop's panels leave free, the
    // window manager's title bar included; the top stays put while the
    // panel fits below it.
    Rect frame = inspectorPanel_->frame();
    // The y axis points up, so this is the highest the content's top edge may be with the title
    // bar still visible.
    const float top = visible.maxY() - inspectorPanel_->titleBarHeight();
    if (frame.maxY() > top)
        frame.origin.y = top - frame.height();
    // A panel taller than the free space keeps its top and hangs off the bottom. With minY 0 and
    // top 780, a height of 900 gives y = -120, while a height of 400 that sat too low gives y = 0.
    if (frame.minY() < visible.minY())
        frame.origin.y = std::min(visible.minY(), top - frame.height());
    if (frame.maxX() > visible.maxX())
        frame.origin.x = visible.maxX() - frame.width();
    // Checked after the right edge, so a panel wider than the screen keeps its left side visible.
    if (frame.minX() < visible.minX())
        frame.origin.x = visible.minX();
    // The window is moved only when a limit changed the origin.
    if (frame.origin != inspectorPanel_->frame().origin)
        inspectorPanel_->setFrameOrigin(frame.origin);
}

void InspectorController::removeInspector(Inspector* inspector)
{
    if (!inspector)
        return;
    if (inspector == inspectorInBayOne_)
        addInspectorTo(nullInspector(0), 0);
    else if (inspector == inspectorInBayTwo_)
        addInspectorTo(nullInspector(1), 1);
}

void InspectorController::emptyBay(int bay)
{
    addInspectorTo(nullInspector(bay), bay);
}

void InspectorController::empty()
{
    // Canvas and graphic go first, so that filling the bays finds an empty selection.
    setGraphicView(nullptr);
    setSelectedGraphic(nullptr);
    emptyBay(0);
    emptyBay(1);
}

bool InspectorController::notLoadedYet(Inspector* inspector) const
{
    return inspector != inspectorInBayOne_ && inspector != inspectorInBayTwo_;
}

void InspectorController::loadInspector(Inspector* inspector)
{
    // The graphic is recorded before the bay is filled, so an inspector that asks for it while
    // loading gets the current one.
    setSelectedGraphic(graphicView() ? graphicView()->selection().selectedGraphic() : nullptr);
    addInspectorTo(inspector, 0);
}

void InspectorController::loadInspectorsIn(const std::vector<GraphicPtr>&, GraphicView* view)
{
    setGraphicView(view);
    // existingChild makes nothing: if the inspector was not made earlier, the null result puts the
    // empty inspector in the bay.
    addInspectorTo(existingChild(QStringLiteral("ScaleRot")), 0);
    if (numberBays_ > 1)
        addInspectorTo(existingChild(QStringLiteral("Graphic")), 1);
}

// --- Edits -------------------------------------------------------------------------

namespace {

// A canvas without a window, or whose window delegate is not a DocumentKestrin, still gets its
// flush; only the document message is left out.
void afterEdit(GraphicView& view)
{
    const Window* window = view.window();
    if (auto* document = dynamic_cast<DocumentKestrin*>(window ? window->delegate() : nullptr))
        document->attributesChanged();
    flushCanvasWindow(&view);
}

} // namespace

// Without a canvas the edit is dropped silently. With draw false neither the document nor the
// window hears of it.
void InspectorController::graphicsPerformWithAndDraw(std::string_view setter, const AttributeValue& argument,
    bool draw)
{
    GraphicView* view = graphicView();
    if (!view)
        return;
    view->graphicsPerformWithAndDraw(setter, argument, draw);
    if (draw)
        afterEdit(*view);
}

void InspectorController::graphicsPerformAndDraw(std::string_view setter, bool draw)
{
    GraphicView* view = graphicView();
    if (!view)
        return;
    view->graphicsPerformAndDraw(setter, draw);
    if (draw)
        afterEdit(*view);
}

void InspectorController::graphicsPerformMessageAndDraw(const std::function<void(Graphic&)>& message, bool draw)
{
    GraphicView* view = graphicView();
    if (!view)
        return;
    view->graphicsPerformAndDraw(message, draw);
    if (draw)
        afterEdit(*view);
}

void InspectorController::graphicsPerformMessage(const std::function<void(Graphic&)>& message)
{
    graphicsPerformMessageAndDraw(message, true);
}

void InspectorController::graphicsPerformWith(std::string_view setter, const AttributeValue& argument)
{
    graphicsPerformWithAndDraw(setter, argument, true);
}

void InspectorController::graphicsPerform(std::string_view setter)
{
    graphicsPerformAndDraw(setter, true);
}

} // namespace moldra
