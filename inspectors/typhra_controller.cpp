/*
 * Builds the inspector panel and decides which inspector stands in its one bay. Initialisation
 * makes the panel, registers the controller with the application and then creates the inspectors.
 * After that a change of selection enters through loadInspectorsIn and a click through an action
 * method. Both end in the bay, where addInspectorTo swaps the inspector, sets the title, lights
 * the matching buttons and loads the selection's values. The choice rules
 * (findFirstAppropriateInspectorFor, appliesTo) name the inspector that suits a graphic and tell
 * whether the one on show may stay. The canvas must be set with setGraphicView before an inspector
 * is loaded, because loading reads it back.
 */
#include "inspectors/typhra_controller.h"

#include "inspectors/text_url_inspector.h"

#include "canvas/flipped_view.h"
#include "canvas/graphic_view.h"
#include "canvas/graphic_view_selection.h"
#include "canvas/layer_inspector.h"
#include "framework/app_kestrin.h"
#include "framework/defaults_helpers.h"
#include "framework/document_kestrin.h"
#include "framework/draw_spell_text.h"
#include "framework/time_monitor.h"
#include "graphics/graphic.h"
#include "graphics/image.h"
#include "graphics/text_graphic.h"
#include "inspectors/button_row.h"
#include "inspectors/inspector.h"

#include "platform/button.h"
#include "platform/matrix.h"
#include "platform/panel.h"
#include "platform/string_table.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <initializer_list>
#include <utility>

namespace moldra {

// Controls reach these methods by action string, so a name given to setTargetAndAction in
// makePanel must match its entry here letter for letter. The two lambdas adapt methods that take
// no sender.
MOLDRA_DEFINE_CLASS(TyphraController, InspectorContGV, 0,
    info.addAction("shouldLoadViewInspectorNextTime",
        [](Object& self, Object*) { static_cast<TyphraController&>(self).shouldLoadViewInspectorNextTime(); });
    info.addAction("showViewInspector:", actionOf(&TyphraController::showViewInspector));
    info.addAction("defaultInspector:", actionOf(&TyphraController::defaultInspector));
    info.addAction("hideShowScaleRot:", actionOf(&TyphraController::hideShowScaleRot));
    info.addAction("hideShowFontKern:", actionOf(&TyphraController::hideShowFontKern));
    info.addAction("hideShowGraphics:", actionOf(&TyphraController::hideShowGraphics));
    info.addAction("loadOutlineInspector:", actionOf(&TyphraController::loadOutlineInspector));
    info.addAction("loadFillInspector:", actionOf(&TyphraController::loadFillInspector));
    info.addAction("loadMultipleInspector:", actionOf(&TyphraController::loadMultipleInspector));
    info.addAction("loadSkewInspector:", actionOf(&TyphraController::loadSkewInspector));
    info.addAction("loadShadowInspector:", actionOf(&TyphraController::loadShadowInspector));
    info.addAction("modeChosen:", actionOf(&TyphraController::modeChosen));
    info.addAction("tagLineRotChosen:", actionOf(&TyphraController::tagLineRotChosen));
    info.addAction("loadHtmlInspector:", actionOf(&TyphraController::loadHtmlInspector));
    info.addAction("hideShowOutline:", actionOf(&TyphraController::hideShowOutline));
    info.addAction("hideShowFill:", actionOf(&TyphraController::hideShowFill));
    info.addAction("hideShowMultiple:", actionOf(&TyphraController::hideShowMultiple));
    info.addAction("hideShowSkew:", actionOf(&TyphraController::hideShowSkew));
    info.addAction("hideShowShadow:", actionOf(&TyphraController::hideShowShadow));
    info.addAction("resetDefaults:", actionOf(&TyphraController::resetDefaultsSender));
    info.addAction("resetDefaultsAndDisplay:",
        [](Object& self, Object*) { static_cast<TyphraController&>(self).resetDefaultsAndDisplay(true); });)

namespace {

QString moldraText(const QString& key)
{
    // An empty default: the key itself shows when the table has no entry.
    return localizedString(QStringLiteral("Moldra"), key, QString());
}

constexpr QSize modeCell(52, 24);

// The full circle and the inner and outer arcs of Super Text.
bool isRadialLayout(const Graphic& graphic)
{
    return graphic.effect() >= 2 && graphic.effect() <= 4;
}

} // namespace

TyphraController::TyphraController() = default;

TyphraController::~TyphraController() = default;

// --- Construction --------------------------------------------------------------------------

std::shared_ptr<TyphraController> TyphraController::create(TimeMonitor* monitor, float* done)
{
    // The controller has to be owned by a shared pointer before it is initialised: initialisation
    // locks weak_from_this() to hand itself to the application, and that gives nothing for an
    // object without a shared owner.
    auto controller = std::make_shared<TyphraController>();
    controller->initInTimeMonitorDone(monitor, done);
    return controller;
}

InspectorController* TyphraController::init()
{
    return initInTimeMonitorDone(nullptr, nullptr);
}

TyphraController* TyphraController::initInTimeMonitorDone(TimeMonitor* monitor, float* done)
{
    // The bay count and the panel come before the inspectors, which are allocated for a bay of
    // that panel.
    numberBays_ = 1;
    // Without a panel these settings are skipped, but the inspectors below are still requested, so
    // the choice rules have something to work with.
    if (makePanel()) {
        Panel* inspector = panel();
        inspector->setFrameAutosaveName(QStringLiteral("Inspector_Frame"));
        inspector->setFloatingPanel(!KNGetDefaultBoolValue(QStringLiteral("DontFloatPanels")));
        inspector->setBecomesKeyOnlyIfNeeded(true);
        inspector->setDelegate(this);
    }
    // Both tests can fail without harm: with no application object, or no shared owner of this
    // controller, the registration is left out and the rest goes on.
    if (AppKestrin* app = AppKestrin::shared())
        if (ObjectPtr self = weak_from_this().lock())
            app->setInspector(std::move(self));
    getNibsInTimeMonitorDone(monitor, done);
    return this;
}

void TyphraController::getNibsInTimeMonitorDone(TimeMonitor* monitor, float* done)
{
    // The fraction continues from the caller's progress, so this loading can be one part of a
    // longer start; a null pointer counts as 0.
    float fraction = done ? *done : 0.0f;
    // Each step is a monitor title with the inspectors made under it, and the number beside a name
    // is passed on as its bay. "Null" is a marker rather than an inspector name: it calls
    // makeNullInspectors.
    const struct {
        const char* title;
        std::initializer_list<std::pair<const char*, int>> inspectors;
    } steps[] = {
        { "Loading Size Inspector...", { { "SizeLoc", 1 }, { "Null", 0 } } },
        { "Finalizing Init...", { { "Graphic", 0 } } },
        { "Loading View Inspector...", { { "View", 0 } } },
        { "Loading Text Inspector...", { { "FontKern", 0 } } },
        { "Loading Outline Inspector...", { { "Outline", 0 } } },
        { "Loading Fill Inspector...", { { "Fill", 1 } } },
        { "Loading Multiple Inspector...", { { "Multiple", 0 } } },
        { "Loading Skew Inspector...", { { "Skew", 1 } } },
        { "Loading Shadow Inspector...", { { "Shadow", 0 } } },
        { "Loading Rose Inspector...", { { "Rose", 1 } } },
        { "Loading Radius Inspector...", { { "Radius", 1 } } },
        { "Loading Box Inspector...", { { "ObjectRadius", 1 } } },
        { "Loading Scale Inspector...", { { "ScaleRot", 1 } } },
    };
    const int count = int(std::size(steps));
    for (int i = 0; i < count; ++i) {
        if (monitor)
            monitor->nextStepTitle(fraction, moldraText(QString::fromLatin1(steps[i].title)));
        for (const auto& [name, bay] : steps[i].inspectors) {
            if (QLatin1String(name) == QLatin1String("Null"))
                makeNullInspectors();
            else
                allocInspectorChildBay(QString::fromLatin1(name), bay);
        }
        // The last step adds nothing, so the 13 steps advance the fraction 12 times: a start of
        // 0.2 ends at about 0.8.
        if (i + 1 < count)
            fraction += 0.05f;
    }
    // The caller's value changes once, after the last step; during the loop the monitor gets the
    // running fraction directly.
    if (done)
        *done = fraction;
}

bool TyphraController::makePanel()
{
    // Widgets need a QApplication. With a plain QCoreApplication, or none, the cast gives null and
    // no panel is made; the button pointers then stay null, which is why the other methods test
    // them before use.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false;
    auto inspector = std::make_unique<Panel>(Rect(0, 0, 280, 480), TitledWindowMask | ClosableWindowMask);
    inspector->widget()->setObjectName(QStringLiteral("TyphraController"));
    inspector->setTitle(moldraText(QStringLiteral("Inspector")));
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);

    // The order of the titles matters: modeChosen and hiliteRightButton use the tags 0 to 4 in
    // this same order. The second row follows the same rule with 0 to 2 in tagLineRotChosen.
    modeMatrix_ = makeButtonRow(content, "ModeMatrix", { "Outline", "Fill", "Multiple", "Skew", "Shadow" }, this,
        "modeChosen:", modeCell);
    tagLineRotMatrix_ = makeButtonRow(content, "TagLineRotMatrix", { "Text", "Line", "Scale" }, this,
        "tagLineRotChosen:", modeCell);
    // No inspector is in the bay yet, so neither row may show a choice.
    for (Matrix* row : { modeMatrix_.data(), tagLineRotMatrix_.data() })
        row->deselectAllCells();
    layout->addWidget(modeMatrix_);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(tagLineRotMatrix_);
    firstInspectorButton_ = new Button(PushOnPushOffButton, QStringLiteral("First"), content);
    firstInspectorButton_->setObjectName(QStringLiteral("FirstInspectorButton"));
    firstInspectorButton_->setTargetAndAction(this, "defaultInspector:");
    viewButton_ = new Button(PushOnPushOffButton, QStringLiteral("Page"), content);
    viewButton_->setObjectName(QStringLiteral("ViewButton"));
    viewButton_->setTargetAndAction(this, "showViewInspector:");
    buttons->addWidget(firstInspectorButton_);
    buttons->addWidget(viewButton_);
    buttons->addStretch();
    layout->addLayout(buttons);

    auto* switches = new QGridLayout;
    // The two arrays run in parallel, and their index is also the row number that effectSwitch
    // takes. A new effect needs an entry in both, at the same place, and larger bounds here and in
    // effectSwitches_.
    const char* const titles[5] = { "Outline", "Fill", "Multiple", "Skew", "Shadow" };
    const char* const actions[5] = { "hideShowOutline:", "hideShowFill:", "hideShowMultiple:", "hideShowSkew:",
        "hideShowShadow:" };
    for (int row = 0; row < 5; ++row) {
        auto* effect = new Button(SwitchButton, QString::fromLatin1(titles[row]), content);
        effect->setObjectName(QString::fromLatin1(titles[row]) + QStringLiteral("Switch"));
        effect->setTargetAndAction(this, actions[row]);
        switches->addWidget(effect, row / 3, row % 3);
        effectSwitches_[row] = effect;
    }
    layout->addLayout(switches);

    auto* bayOne = new QWidget(content);
    bayOne->setObjectName(QStringLiteral("BayOne"));
    // A layout constructed with a widget installs itself on it, so the pointer is not kept; the
    // next line reaches it through layout().
    new QVBoxLayout(bayOne);
    bayOne->layout()->setContentsMargins(0, 0, 0, 0);
    // The stretch of 1 gives the bay the spare height, while the button rows above keep their own.
    layout->addWidget(bayOne, 1);
    inspector->setContentView(content);
    // The content view must be set before this call, since the move leaves the local pointer
    // empty. The null stands in the place of a second bay.
    setPanel(std::move(inspector), bayOne, nullptr);
    return true;
}

Button* TyphraController::effectSwitch(int row) const
{
    // None for a row outside 0 to 4, and also while no panel has been built or once its widgets
    // are gone, because the QPointer clears itself.
    return row >= 0 && row < 5 ? effectSwitches_[row].data() : nullptr;
}

// --- Showing inspectors -----------------------------------------------------------------------

void TyphraController::empty()
{
    // The title goes back to the general one, since it otherwise keeps the name of the inspector
    // just removed.
    InspectorContGV::empty();
    if (Panel* inspector = panel())
        inspector->setTitle(moldraText(QStringLiteral("Inspector")));
}

void TyphraController::flushInspectors()
{
    InspectorContGV::flushInspectors();
    if (LayerInspector* layers = LayerInspector::existing())
        layers->empty(this);
}

void TyphraController::addInspectorTo(Inspector* inspector, int bay)
{
    // An inspector already in the bay is not put in again, so its title and buttons stay as they
    // are and it goes straight to the reload below. A null inspector means "show the empty one".
    if (bay == 0 && (!inspector || inspector != inspectorInBay(0))) {
        if (!inspector)
            inspector = nullInspector(0);
        // Compared a second time because the null case has just replaced the inspector, and the
        // empty one may already be in the bay.
        if (inspector != inspectorInBay(0))
            reallyAddInspectorTo(inspector, 0);
        if (Panel* shown = panel(); shown && inspector)
            shown->setTitle(moldraText(inspector->inspectorName()));
        hiliteRightButton(inspector);
    }
    // Runs for an inspector that was already shown as well: this is how a kept inspector gets the
    // values of a new selection.
    if (auto* gv = dynamic_cast<InspectorGV*>(inspector)) {
        gv->loadInspectorIn(selectionList(), graphicView());
        // Loading shows the inspector's groups for the selection: the panel
        // takes the size they ask for.
        sizePanelToInspector();
    }
}

void TyphraController::hiliteRightButton(Inspector* inspector)
{
    const std::pair<const char*, int> modes[] = { { "Outline", 0 }, { "Fill", 1 }, { "Multiple", 2 }, { "Skew", 3 },
        { "Shadow", 4 } };
    const std::pair<const char*, int> tagLineRot[] = { { "FontKern", 0 }, { "Graphic", 1 }, { "ScaleRot", 2 } };
    // Finds the tag of the button that belongs to the inspector, or -1 for none. The null test
    // comes first because existingChild can give null for an inspector that does not exist, and
    // two nulls would count as a match. For Skew the mode is 3 and the tool is -1.
    auto tagOf = [this, inspector](const auto& table) {
        if (inspector)
            for (const auto& [name, tag] : table)
                if (existingChild(QString::fromLatin1(name)) == inspector)
                    return tag;
        return -1;
    };
    const int mode = tagOf(modes);
    const int tool = tagOf(tagLineRot);
    if (modeMatrix_)
        Inspector::selectCellWithTagInMatrix(mode, modeMatrix_);
    if (tagLineRotMatrix_)
        Inspector::selectCellWithTagInMatrix(tool, tagLineRotMatrix_);
    const bool isView = inspector && inspector == existingChild(QStringLiteral("View"));
    if (viewButton_)
        viewButton_->setState(isView ? 1 : 0);
    if (firstInspectorButton_) {
        // The first-inspector button lights for an inspector without a button of its own: Rose
        // gives mode -1 and tool -1 and is not the page, so the state is 1. The three names below
        // have no button either, but are excluded by hand.
        bool plain = mode < 0 && tool < 0 && inspector && !isView;
        for (const char* name : { "SizeLoc", "HTML", "TextUrl" })
            if (inspector && inspector == existingChild(QString::fromLatin1(name)))
                plain = false;
        firstInspectorButton_->setState(plain ? 1 : 0);
    }
}

void TyphraController::loadInspectorsIn(const std::vector<GraphicPtr>& selection, GraphicView* view)
{
    // Set before the branches, since loading an inspector and loadAppropriateInspectors both read
    // the canvas from graphicView().
    setGraphicView(view);
    if (!selection.empty()) {
        // The first graphic of the selection decides which inspector shows; the values are then
        // taken from the canvas's own selected graphic.
        loadAppropriateInspectorFor(selection.front().get());
        loadAppropriateInspectors();
        return;
    }
    // Each link may be missing. Without a view, window or document delegate the document is null,
    // and the update counts as one with nothing selected and no text in editing.
    const Window* window = view ? view->window() : nullptr;
    if (auto* document = dynamic_cast<DocumentKestrin*>(window ? window->delegate() : nullptr);
        document && document->isEditingText()) {
        // While a paragraph text is edited the text-link inspector shows
        // (Super Text keeps its own).
        if (editedParagraphText())
            if (Inspector* links = textLinkInspector())
                loadInspector(links);
        return;
    }
    // The flag starts false, so the first empty update sets it and the second shows the page and
    // clears it. Updates with a selection or with text in editing return earlier and leave it
    // alone: empty, selection, empty shows the page at the last of the three.
    if (secondTime_) {
        loadViewInspectors();
        secondTime_ = false;
    } else {
        secondTime_ = true;
    }
}

void TyphraController::showTextLinkNumberInText(Object* link, int number, QTextEdit* text)
{
    // Tested before textLinkInspector(), so that moving through text with the panel closed does no
    // inspector work.
    const Window* panel = inspectorPanel();
    if (!panel || !panel->isVisible())
        return;
    auto* links = dynamic_cast<TextUrlInspector*>(textLinkInspector());
    if (!links)
        return;
    // With -2 the bay is left as it is, but the link inspector is still told below, so it is up to
    // date when it is next shown.
    if (number != -2 && inspectorInBay(0) != links)
        loadInspector(links);
    links->showTextLinkNumberInText(link, number, text);
}

void TyphraController::loadAppropriateInspectorFor(Graphic* graphic)
{
    if (!graphic)
        return;
    Inspector* current = inspectorInBay(0);
    bool keep = false;
    // These inspectors stay from one graphic to the next, without asking canInspect or appliesTo.
    // Another inspector must pass both tests: Fill in the bay gives way when the new graphic has
    // its fill off.
    for (const char* name : { "ScaleRot", "Graphic", "SizeLoc", "Align", "HTML" })
        if (current && current == existingChild(QString::fromLatin1(name)))
            keep = true;
    if (!keep)
        keep = current && current->canInspect(graphic) && appliesTo(current, graphic);
    // A kept inspector is passed on too, because addInspectorTo then reloads it without swapping.
    // If the graphic names no inspector, the null leads to the empty one.
    addInspectorTo(keep ? current : asInspector(graphic->firstInspector()), 0);
}

void TyphraController::loadAppropriateInspectors()
{
    GraphicView* view = graphicView();
    Graphic* graphic = view ? view->selection().selectedGraphic() : nullptr;
    // Stored even when it is null, so that the controller does not hold on to the graphic of an
    // earlier selection.
    setSelectedGraphic(graphic);
    if (graphic)
        takeValuesFromTYG(graphic);
}

void TyphraController::loadViewInspectors()
{
    // addInspectorTo loads the page inspector with the current selection; the second load, with an
    // empty list, makes it show the page even while graphics are selected.
    addInspectorTo(viewInspector(), 0);
    if (auto* page = dynamic_cast<InspectorGV*>(viewInspector()))
        page->loadInspectorIn({}, graphicView());
}

void TyphraController::showViewInspector(Object*)
{
    // Before the first selection update there is no canvas, so it is taken from the document of
    // the main window. If a link is missing the canvas stays unset and the page inspector is
    // loaded with none.
    if (!graphicView())
        if (AppKestrin* app = AppKestrin::shared())
            if (const Window* main = app->mainWindow())
                if (auto* document = dynamic_cast<DocumentRole*>(main->delegate()))
                    setGraphicView(dynamic_cast<GraphicView*>(document->view()));
    loadViewInspectors();
}

void TyphraController::defaultInspector(Object*)
{
    GraphicView* view = graphicView();
    if (!view)
        return;
    // No selected graphic can mean an empty selection or several graphics; the branches below tell
    // these apart by the list of selected graphics. In the last case the button has already
    // changed its state by the click and must be set back.
    setSelectedGraphic(view->selection().selectedGraphic());
    if (Graphic* graphic = view->selection().selectedGraphic()) {
        loadInspector(asInspector(graphic->defaultInspector()));
        // The data-link panel comes with object links.
    } else if (view->selectedGraphics().empty()) {
        loadViewInspectorForView(view);
    } else {
        // Several graphics: the buttons show the bay as it is.
        hiliteRightButton(inspectorInBay(0));
    }
}

void TyphraController::hideShowScaleRot(Object*)
{
    loadInspector(scaleRotInspector());
}

void TyphraController::hideShowFontKern(Object*)
{
    // While a paragraph text is edited in place, the Text button shows the
    // paragraph text's inspector: the Super Text inspector has nothing to
    // show for it.
    if (editedParagraphText()) {
        // If there is no paragraph text inspector, control falls through to the Super Text
        // inspector, so the button still does something.
        if (Inspector* text = asInspector(textInspector())) {
            loadInspector(text);
            // The text being edited need not be in the selection list that loadInspector works
            // from, so the canvas's selected graphics are passed explicitly.
            if (GraphicView* view = graphicView(); view && dynamic_cast<InspectorGV*>(text))
                static_cast<InspectorGV*>(text)->loadInspectorIn(view->selectedGraphics(), view);
            return;
        }
    }
    loadInspector(fontKern());
}

TextGraphic* TyphraController::editedParagraphText() const
{
    GraphicView* view = graphicView();
    QWidget* editView = view ? view->editView() : nullptr;
    if (!editView)
        return nullptr;
    // An editor counts while it is visible, as a direct child of the edit view. The type of its
    // delegate separates a paragraph text from other graphics that use the same kind of editor.
    // The first match is returned.
    for (QWidget* child : editView->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (auto* editor = dynamic_cast<DrawSpellText*>(child); editor && editor->isVisible())
            if (auto* text = dynamic_cast<TextGraphic*>(editor->fieldDelegate()))
                return text;
    return nullptr;
}

void TyphraController::hideShowGraphics(Object*)
{
    loadInspector(lineInspector());
}

void TyphraController::loadOutlineInspector(Object*)
{
    loadInspector(outline());
}

void TyphraController::loadFillInspector(Object*)
{
    loadInspector(fillObj());
}

void TyphraController::loadMultipleInspector(Object*)
{
    loadInspector(multiple());
}

void TyphraController::loadSkewInspector(Object*)
{
    loadInspector(skew());
}

void TyphraController::loadShadowInspector(Object*)
{
    loadInspector(shadow());
}

void TyphraController::modeChosen(Object* sender)
{
    auto* row = dynamic_cast<Matrix*>(sender);
    // A sender that is not a matrix gives -1, which the range test rejects along with a row that
    // has no valid choice. Tag 3 loads the Skew inspector, whether or not the graphic has that
    // effect on.
    const int tag = row ? row->selectedTag() : -1;
    if (tag >= 0 && tag < 5)
        loadInspector(effectInspector(tag));
}

void TyphraController::tagLineRotChosen(Object* sender)
{
    auto* row = dynamic_cast<Matrix*>(sender);
    switch (row ? row->selectedTag() : -1) {
    case 0:
        hideShowFontKern(sender);
        break;
    case 1:
        hideShowGraphics(sender);
        break;
    case 2:
        hideShowScaleRot(sender);
        break;
    default:
        break;
    }
}

void TyphraController::loadInspectorForClass(const ClassInfo* graphicClass)
{
    // The name is compared exactly, so a subclass does not count, unlike the isKindOf tests
    // elsewhere. A null class leaves the bay as it is.
    if (graphicClass && graphicClass->name() == "TYGraphic")
        hideShowFontKern(this);
}

void TyphraController::loadHtmlInspector(Object*)
{
    loadInspector(htmlInspector());
    // Brings the panel forward as well, so the inspector is seen even when the command comes while
    // the panel is hidden.
    orderFront(this);
}

// --- The choice rules ---------------------------------------------------------------------------

Inspector* TyphraController::superTextLayoutInspector(Graphic* graphic)
{
    // The callers have already ruled out a null graphic. For a Super Text, effect 1 gives the rose
    // inspector, 2 to 4 the radius inspector, and another value none.
    if (!graphic->isKindOf("TYGraphic"))
        return nullptr;
    if (graphic->effect() == 1)
        return roseObj();
    if (isRadialLayout(*graphic))
        return radiusObj();
    return nullptr;
}

Object* TyphraController::findFirstAppropriateInspectorFor(Graphic* graphic)
{
    if (!graphic)
        return nullptr;
    // The first match wins, so the order is the priority. An image uses its own default inspector;
    // a Super Text with effect 3 gets the radius inspector even when it is filled; a graphic with
    // both fill and shadow gets Fill. Skew, rotation and scale are considered last.
    if (graphic->isKindOf("Image"))
        return graphic->defaultInspector();
    if (Object* layout = superTextLayoutInspector(graphic))
        return layout;
    if (graphic->useFill())
        return fillObj();
    if (graphic->useMultiple())
        return multiple();
    if (graphic->useOutline())
        return outline();
    if (graphic->useShadow())
        return shadow();
    return findSecondAppropriateInspectorFor(graphic);
}

Object* TyphraController::findSecondAppropriateInspectorFor(Graphic* graphic)
{
    if (!graphic)
        return nullptr;
    // Repeated from the first search because this method can also be called by itself.
    if (Object* layout = superTextLayoutInspector(graphic))
        return layout;
    if (graphic->useSkew())
        return skew();
    // A graphic at rotation 0 and scale 1 by 1 is untransformed and gets no inspector here; a
    // change in one of the three values is enough for the scale inspector.
    if (graphic->rotation() != 0 || graphic->xscale() != 1 || graphic->yscale() != 1)
        return scaleRotInspector();
    return nullptr;
}

bool TyphraController::appliesTo(Object* object, Graphic* graphic) const
{
    // The method is a list of exclusions that ends in true, so a new inspector is taken to fit
    // every graphic until a test for it is added.
    auto* inspector = asInspector(object);
    if (!inspector || !graphic)
        return false;
    // The inspector is known to be non-null here, so a name whose inspector does not exist cannot
    // match.
    auto is = [this, inspector](const char* name) { return inspector == existingChild(QString::fromLatin1(name)); };
    if (is("BoxGraphic") && !graphic->isKindOf("BoxGraphic") && !graphic->isKindOf("BoxGroup"))
        return false;
    if (is("DateText") && !graphic->isKindOf("DateText"))
        return false;
    if (is("Arc") && !graphic->isKindOf("Arc"))
        return false;
    if (is("Star") && !graphic->isKindOf("Star"))
        return false;
    // A date marker is a paragraph text by class, but it has its own
    // inspector: the paragraph text inspector fits the other texts only.
    if (is("TextGraphic") && (!graphic->isKindOf("TextGraphic") || graphic->isKindOf("DateText")))
        return false;
    const bool superText = graphic->isKindOf("TYGraphic");
    if (is("FontKern") && !superText)
        return false;
    if (is("ObjectRadius") && !graphic->isKindOf("MRoundBox"))
        return false;
    // The empty inspectors and the page describe no graphic. Rejecting them makes room for a
    // proper inspector as soon as something is selected.
    if (inspector == nullInspector(0) || inspector == nullInspector(1) || is("View"))
        return false;
    // An effect inspector fits while its effect is on. With the shadow switched off, Shadow is not
    // kept for that graphic.
    if ((is("Multiple") && !graphic->useMultiple()) || (is("Outline") && !graphic->useOutline())
        || (is("Skew") && !graphic->useSkew()) || (is("Shadow") && !graphic->useShadow())
        || (is("Fill") && !graphic->useFill()))
        return false;
    // The layout must match as well as the class: a Super Text with effect 1 keeps Rose but not
    // Radius, and one with effect 3 the reverse.
    if ((is("Radius") && !(superText && isRadialLayout(*graphic)))
        || (is("Rose") && !(superText && graphic->effect() == 1)))
        return false;
    if ((is("TIFFImage") || is("EPSImage")) && !graphic->isKindOf("Image"))
        return false;
    // The TIFF inspector's facts are a bitmap's: kept on an EPS picture it
    // would go on showing the last bitmap's.
    if (is("TIFFImage")) {
        // Each stage may be missing: the graphic is no Image, it holds no picture, or the picture
        // has no bitmap. All three reject the inspector.
        const auto* image = dynamic_cast<const Image*>(graphic);
        if (!image || !image->image() || !image->image()->bitmap())
            return false;
    }
    return true;
}

void TyphraController::setInspectorsOf(Graphic* graphic)
{
    if (!graphic)
        return;
    // The empty inspector is not recorded, so the graphic keeps the last useful inspector it was
    // given.
    if (Inspector* shown = inspectorInBay(0); shown && shown != nullInspector(0))
        graphic->setLastFirstInspector(shown);
}

} // namespace moldra
