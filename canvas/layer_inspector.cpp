/*
 * Runs the layers panel: three matrices side by side hold one row per layer (name, visible,
 * locked), and the fields and buttons below serve the selected row. A row is tied to its layer by
 * the cell's tag, which is the layer's number, and currentLayer looks the layer up from it each
 * time. Loading renews the rows, fills them, selects one by tag and then sets the fields and
 * buttons, in that order. Edits of the page go through recordLayerEdit, so each is one undo step.
 * Ends of text editing are turned into notifications that controlTextDidEndEditing sorts by their
 * object.
 */
#include "canvas/layer_inspector.h"

#include "canvas/graphic_view_layers.h"
#include "canvas/graphic_view_typhra.h"
#include "canvas/layer_change.h"
#include "canvas/layout_matrix.h"

#include "framework/app_roles.h"
#include "framework/defaults_helpers.h"
#include "graphics/graphic.h"
#include "graphics/layer.h"
#include "platform/alert.h"
#include "platform/application.h"
#include "platform/button.h"
#include "platform/format.h"
#include "platform/matrix.h"
#include "platform/notification_center.h"
#include "platform/panel.h"
#include "platform/string_table.h"
#include "platform/text_field.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace moldra {

// The names here are the ones the controls in loadNib are given with setAction, so a renamed
// action has to change in both places.
MOLDRA_DEFINE_CLASS(LayerInspector, QXPanelOwner, 0,
    info.addAction("addALayer:", actionOf(&LayerInspector::addALayer));
    info.addAction("deleteALayer:", actionOf(&LayerInspector::deleteALayer));
    info.addAction("changeLocked:", actionOf(&LayerInspector::changeLocked));
    info.addAction("changeVisible:", actionOf(&LayerInspector::changeVisible));
    info.addAction("loadALayer:", actionOf(&LayerInspector::loadALayer));
    info.addAction("selectALayer:", actionOf(&LayerInspector::selectALayer));
    info.addAction("viewGraphicsInLayer:", actionOf(&LayerInspector::viewGraphicsInLayer));
    info.addAction("editName:", actionOf(&LayerInspector::editName));
    info.addAction("changeAddSelection:", actionOf(&LayerInspector::changeAddSelection));
    info.addAction("cellDidMove:", actionOf(&LayerInspector::cellDidMove));
    info.addAction("empty:", actionOf(&LayerInspector::empty));
    info.addAction("addOrDeleteALayer:", [](Object& self, Object* sender) {
        // One matrix sends both commands, told apart by column: 0 is Add and 1 is Delete, as
        // loadNib titles the cells. With another sender or column nothing happens.
        auto& panel = static_cast<LayerInspector&>(self);
        auto* matrix = dynamic_cast<Matrix*>(sender);
        if (matrix && matrix->selectedColumn() == 0)
            panel.addALayer(sender);
        else if (matrix && matrix->selectedColumn() == 1)
            panel.deleteALayer(sender);
    });
    info.addAction("fieldEnded:", [](Object& self, Object* sender) {
        static_cast<LayerInspector&>(self).fieldEnded(sender);
    });
    info.addAction("rowNameEnded:", [](Object& self, Object* sender) {
        static_cast<LayerInspector&>(self).rowNameEnded(sender);
    });)

namespace {

std::shared_ptr<QXPanelOwner>*& slot()
{
    // Never destroyed: the panel must not go after the platform at exit.
    static std::shared_ptr<QXPanelOwner>* instance = new std::shared_ptr<QXPanelOwner>;
    return instance;
}

// The end of editing in `editor` as a notification about `object`: the
// editor and how editing ended in its user information.
Notification endOfEditing(Object* object, TextField& editor)
{
    Notification ended;
    ended.name = QStringLiteral("ControlTextDidEndEditing");
    ended.object = object;
    // controlTextDidEndEditing looks both entries up by these same strings and asks for a
    // QObject*, so the editor is stored as that type and not as a TextField*.
    ended.userInfo.insert(QStringLiteral("NSFieldEditor"), QVariant::fromValue<QObject*>(&editor));
    ended.userInfo.insert(QStringLiteral("NSTextMovement"), int(editor.lastTextMovement()));
    return ended;
}

// The widths of the panel's content and of the three columns of rows.
constexpr int contentWidth = 220;
// The floor windowWillResizeToSize holds the content's height to.
constexpr int contentMinimumHeight = 240;
constexpr int rowHeight = 20;
constexpr int switchWidth = 34;
// 220 - 2 * 34 - 24 = 128, so the three columns together take 128 + 2 * 34 = 196 of the 220
// pixels.
constexpr int nameWidth = contentWidth - 2 * switchWidth - 24;

// The product's page, which keeps the layer new graphics go to.
GraphicViewTyphra* productPage(GraphicView* view)
{
    // Null for another kind of page and for a null one; updateControls then asks for no selected
    // row.
    return dynamic_cast<GraphicViewTyphra*>(view);
}

// The switch clicked in a row of the visible or locked matrix: the layer
// number of its row and the state it was given.
bool clickedSwitch(Object* sender, int* number, bool* on)
{
    // When this answers false, `number` and `on` are left as the caller set them. The number is
    // the cell's tag, put there by updateMatrixInfo.
    auto* matrix = dynamic_cast<Matrix*>(sender);
    const ButtonCell* cell = matrix ? matrix->selectedCell() : nullptr;
    if (!cell)
        return false;
    *number = cell->tag();
    *on = cell->state() != 0;
    return true;
}

} // namespace

LayerInspector::LayerInspector() = default;

LayerInspector::~LayerInspector() = default;

std::shared_ptr<QXPanelOwner> LayerInspector::privateInstance()
{
    return *slot();
}

void LayerInspector::setPrivateInstance(std::shared_ptr<QXPanelOwner> instance)
{
    *slot() = std::move(instance);
}

LayerInspector* LayerInspector::existing()
{
    // Null until an instance is set; nothing is created here. The static cast relies on
    // setPrivateInstance being given LayerInspector objects only.
    return static_cast<LayerInspector*>(slot()->get());
}

GraphicView* LayerInspector::view() const
{
    return view_.data();
}

// --- Set-up -----------------------------------------------------------------------------------

void LayerInspector::loadNib()
{
    // Widgets need a QApplication. Without one no panel is made, and loadLayersOfViewAndSelectTag
    // returns early for lack of it.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    auto panel = std::make_unique<Panel>(Rect(0, 0, contentWidth, 320), TitledWindowMask | ClosableWindowMask
        | ResizableWindowMask);
    panel->setTitle(moldraText("Layers"));
    panel->widget()->setObjectName(QStringLiteral("LayerInspector"));

    auto* content = new QWidget;
    ButtonCell push;
    push.setButtonType(MomentaryPushButton);
    auto* addDelete = new Matrix(1, 2, push, content);
    addDelete->setObjectName(QStringLiteral("AddDeleteMatrix"));
    addDelete->setCellSize(QSize(70, 24));
    addDelete->setIntercellSpacing(QSize(4, 0));
    addDelete->cellAtRowColumn(0, 0)->setTitle(moldraText("Add"));
    addDelete->cellAtRowColumn(0, 1)->setTitle(moldraText("Delete"));
    addDelete->sizeToCells();
    addDelete->setTarget(this);
    addDelete->setAction("addOrDeleteALayer:");

    // The rows: names, visible and locked switches side by side in one view
    // that scrolls.
    auto* heads = new QWidget(content);
    auto* headLayout = new QHBoxLayout(heads);
    headLayout->setContentsMargins(2, 0, 2, 0);
    auto* nameHead = new QLabel(moldraText("Layer"), heads);
    nameHead->setFixedWidth(nameWidth);
    auto* showHead = new QLabel(moldraText("Show"), heads);
    showHead->setFixedWidth(switchWidth);
    showHead->setAlignment(Qt::AlignCenter);
    auto* lockHead = new QLabel(moldraText("Lock"), heads);
    lockHead->setFixedWidth(switchWidth);
    lockHead->setAlignment(Qt::AlignCenter);
    headLayout->addWidget(nameHead);
    headLayout->addWidget(showHead);
    headLayout->addWidget(lockHead);
    headLayout->addStretch();

    auto* scroll = new QScrollArea(content);
    scroll->setObjectName(QStringLiteral("LayerScrollView"));
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The rows widget keeps the size sizeIBSuperToFit gives it instead of being stretched to the
    // viewport, so it scrolls once it is taller.
    scroll->setWidgetResizable(false);
    auto* rows = new QWidget;
    rows->setAutoFillBackground(true);
    ButtonCell nameCell;
    nameCell.setButtonType(PushOnPushOffButton);
    // This matrix serves as a pattern: the one kept in layersMatrix_ is the LayoutMatrix that
    // setLayersMatrix makes from it.
    auto* names = new Matrix(1, 1, nameCell, rows);
    names->setCellSize(QSize(nameWidth, rowHeight));
    ButtonCell switchCell;
    switchCell.setButtonType(SwitchButton);
    switchCell.setRefusesFirstResponder(true);
    auto* visible = new Matrix(1, 1, switchCell, rows);
    visible->setObjectName(QStringLiteral("VisibleMatrix"));
    visible->setCellSize(QSize(switchWidth, rowHeight));
    visible->setTarget(this);
    visible->setAction("changeVisible:");
    auto* locked = new Matrix(1, 1, switchCell, rows);
    locked->setObjectName(QStringLiteral("LockedMatrix"));
    locked->setCellSize(QSize(switchWidth, rowHeight));
    locked->setTarget(this);
    locked->setAction("changeLocked:");
    scroll->setWidget(rows);

    auto* info = new TextField(content);
    info->setObjectName(QStringLiteral("InfoField"));
    info->setTarget(this);
    info->setAction("fieldEnded:");
    auto* note = new TextField(content);
    note->setObjectName(QStringLiteral("NoteField"));
    note->setPlaceholderText(moldraText("Note"));
    note->setTarget(this);
    note->setAction("fieldEnded:");
    auto* number = new QLabel(content);
    number->setObjectName(QStringLiteral("NumberField"));
    auto* addGraphics = new Button(MomentaryPushButton, moldraText("Add Graphics"), content);
    addGraphics->setObjectName(QStringLiteral("AddGraphicsButton"));
    addGraphics->setTarget(this);
    addGraphics->setAction("selectALayer:");
    auto* viewGraphics = new Button(MomentaryPushButton, moldraText("View Graphics"), content);
    viewGraphics->setObjectName(QStringLiteral("ViewGraphicsButton"));
    viewGraphics->setTarget(this);
    viewGraphics->setAction("viewGraphicsInLayer:");
    auto* addSelection = new Button(SwitchButton, moldraText("New layers take the selection"), content);
    addSelection->setObjectName(QStringLiteral("AddSelectionSwitch"));
    addSelection->setTarget(this);
    addSelection->setAction("changeAddSelection:");

    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);
    layout->addWidget(addDelete, 0, Qt::AlignLeft);
    layout->addWidget(heads);
    // The one item with a stretch factor, so extra height of the panel goes to the rows.
    layout->addWidget(scroll, 1);
    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(moldraText("Name:"), content), 0, 0);
    fields->addWidget(info, 0, 1, 1, 2);
    fields->addWidget(new QLabel(moldraText("Note:"), content), 1, 0);
    fields->addWidget(note, 1, 1, 1, 2);
    fields->addWidget(new QLabel(moldraText("Graphics:"), content), 2, 0);
    fields->addWidget(number, 2, 1);
    layout->addLayout(fields);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(addGraphics);
    buttons->addWidget(viewGraphics);
    layout->addLayout(buttons);
    layout->addWidget(addSelection);
    panel->setContentView(content);
    panel->setDelegate(this);
    panel->setFloatingPanel(!KNGetDefaultBoolValue(QStringLiteral("DontFloatPanels")));

    // The visible and locked matrices must be stored before setLayersMatrix runs below, since it
    // hands them on to the names matrix.
    addDeleteMatrix_ = addDelete;
    visibleMatrix_ = visible;
    lockedMatrix_ = locked;
    scrollView_ = scroll;
    infoField_ = info;
    noteField_ = note;
    numberField_ = number;
    addGraphicsButton_ = addGraphics;
    viewGraphicsButton_ = viewGraphics;
    addSelectionSwitch_ = addSelection;
    // Set before any loading, because loadLayersOfViewAndSelectTag does nothing while panel() is
    // null.
    setPanel(std::move(panel));
    setLayersMatrix(names);
    // The switch starts from the same default that changeAddSelection writes, so the choice lasts
    // from one run to the next.
    addSelection->setState(KNGetDefaultBoolValue(QStringLiteral("NewLayerAddsSelection")) ? 1 : 0);
    finalInit();
    loadLayersOfView(nullptr);
}

void LayerInspector::finalInit()
{
    // Places the three matrices next to each other in the rows widget, at x = 0, 128 and 128 + 34
    // = 162. It needs layersMatrix_, so it is called after setLayersMatrix.
    if (scrollView_)
        scrollView_->viewport()->setCursor(Qt::ArrowCursor);
    if (layersMatrix_)
        layersMatrix_->move(0, 0);
    if (visibleMatrix_)
        visibleMatrix_->move(nameWidth, 0);
    if (lockedMatrix_)
        lockedMatrix_->move(nameWidth + switchWidth, 0);
}

void LayerInspector::setLayersMatrix(Matrix* matrix)
{
    // Replaces the names matrix by a LayoutMatrix set up from `matrix`, with the visible and
    // locked matrices as its companions. A null `matrix` changes nothing.
    if (!matrix)
        return;
    // The first cell becomes the prototype before initFrom, so that it is in place when the new
    // matrix is set up from this one.
    if (ButtonCell* first = matrix->cellAtRowColumn(0, 0))
        matrix->setPrototype(*first);
    auto* names = new LayoutMatrix;
    names->initFrom(matrix);
    names->setObjectName(QStringLiteral("LayersMatrix"));
    names->deselectAllCells();
    names->setAutoscroll(true);
    names->setTarget(this);
    names->setAction("loadALayer:");
    names->setMatrix1(visibleMatrix_);
    names->setMatrix2(lockedMatrix_);
    layersMatrix_ = names;
}

void LayerInspector::updateControls()
{
    // Follows the main window to its document and page. The main window is asked, not the key
    // window, because this panel may itself be key. If no suitable document is found, the panel
    // keeps showing what it had.
    Application* app = Application::shared();
    Window* main = app ? app->mainWindow() : nullptr;
    Object* delegate = main ? main->delegate() : nullptr;
    // The cast answers null for a null delegate as well, so isKindOf below is reached only with a
    // real one.
    auto* document = dynamic_cast<DocumentRole*>(delegate);
    if (!document || !delegate->isKindOf("DocumentTyphra"))
        return;
    auto* page = dynamic_cast<GraphicView*>(document->view());
    GraphicViewTyphra* product = productPage(page);
    loadLayersOfViewAndSelectTag(page, product ? product->getLastLayerSelected() : -1);
}

// --- Loading -------------------------------------------------------------------------------------

void LayerInspector::loadLayersOfViewAndSelectTag(GraphicView* view, int tag)
{
    // Shows the layers of `view`, or no rows when it is null, and selects the row whose layer
    // number is `tag`. A negative tag selects none, and -2 also makes the name field say that
    // several layers are selected.
    if (!panel() || !layersMatrix_)
        return;
    // Must come before view_ changes: a name still being typed belongs to a layer of the page
    // shown until now, and is recorded there.
    endEditing();
    view_ = view;
    const int count = view ? int(view->layers().layerList().size()) : 0;
    renewMatrices(count);
    updateMatrixInfo(count);
    // The search goes by tag, so the rows must have been filled first. currentLayer below in turn
    // depends on the row selected here.
    findSelectedLayersMatrixCell(tag);
    layersMatrix_->update();
    layerWasLoadedIsMultiple(currentLayer(), tag == -2);
    updateButtons();
    sizeIBSuperToFit();
}

void LayerInspector::renewMatrices(int count)
{
    // All three matrices get the same number of rows, so that row n stands for the same layer in
    // each of them.
    for (Matrix* matrix : { static_cast<Matrix*>(layersMatrix_.data()), visibleMatrix_.data(), lockedMatrix_.data() })
        if (matrix)
            matrix->renewRowsColumns(count, 1);
    sizeIBSuperToFit();
}

void LayerInspector::updateMatrixInfo(int count)
{
    GraphicView* view = view_.data();
    if (!view || !layersMatrix_ || !visibleMatrix_ || !lockedMatrix_)
        return;
    const auto& layers = view->layers().layerList();
    // Stops at the shorter of `count` and the page's list, so neither a missing cell nor a missing
    // layer is touched.
    for (int row = 0; row < count && row < int(layers.size()); ++row) {
        const Layer& layer = *layers[std::size_t(row)];
        ButtonCell* name = layersMatrix_->cellAtRowColumn(row, 0);
        // The three cells of a row carry the same tag, so a click in any column leads to the layer
        // without regard to its position.
        name->setTag(layer.number());
        name->setTitle(layer.layerName());
        ButtonCell* visible = visibleMatrix_->cellAtRowColumn(row, 0);
        visible->setTag(layer.number());
        visible->setState(layer.isVisible() ? 1 : 0);
        ButtonCell* locked = lockedMatrix_->cellAtRowColumn(row, 0);
        locked->setTag(layer.number());
        locked->setState(layer.isLocked() ? 1 : 0);
    }
}

void LayerInspector::findSelectedLayersMatrixCell(int tag)
{
    if (!layersMatrix_)
        return;
    // A negative tag is never searched for. With such a tag, or one no row has, the old selection
    // is dropped, so the fields do not go on showing another layer.
    if (tag < 0 || !layersMatrix_->selectCellWithTag(tag)) {
        layersMatrix_->deselectAllCells();
        return;
    }
    if (scrollView_)
        scrollView_->ensureWidgetVisible(layersMatrix_, 0, 0);
}

void LayerInspector::sizeIBSuperToFit()
{
    if (!layersMatrix_ || !visibleMatrix_ || !lockedMatrix_)
        return;
    // The matrices are sized first because the height of the rows widget is taken from the names
    // matrix.
    for (Matrix* matrix : { static_cast<Matrix*>(layersMatrix_.data()), visibleMatrix_.data(), lockedMatrix_.data() })
        matrix->sizeToCells();
    if (QWidget* rows = layersMatrix_->parentWidget()) {
        // The width never shrinks and is at least 128 + 2 * 34 = 196 pixels, enough for all three
        // columns.
        rows->resize(std::max(rows->width(), nameWidth + 2 * switchWidth), layersMatrix_->height() + 2);
        rows->update();
    }
}

void LayerInspector::zeroMatrix(Matrix* matrix)
{
    if (matrix)
        matrix->renewRowsColumns(0, 1);
}

// --- Queries and updates ----------------------------------------------------------------------------

Layer* LayerInspector::currentLayer() const
{
    // Null without a page or a selected row. Don't hold the pointer across an edit or an undo,
    // since LayerChange::write replaces the Layer objects; take the number and look it up again.
    GraphicView* view = view_.data();
    const ButtonCell* cell = layersMatrix_ ? layersMatrix_->selectedCell() : nullptr;
    return view && cell ? view->layers().layerForNum(cell->tag()) : nullptr;
}

int LayerInspector::graphicCountForLayerNumberIsGlist(int number, bool glist) const
{
    const GraphicView* view = view_.data();
    if (!view)
        return 0;
    // With `glist` true the graphics of the whole page are counted, otherwise only the selected
    // ones.
    const GraphicList& list = glist ? view->glist() : view->selectedGraphics();
    return int(std::count_if(list.begin(), list.end(), [number](const GraphicPtr& g) { return g->layerNumber() == number; }));
}

void LayerInspector::layerWasLoadedIsMultiple(Layer* layer, bool multiple)
{
    // There are three cases: a layer shows its name; no layer leaves the field empty but enabled;
    // several layers show a message and disable the field, as there is no single name to edit.
    if (infoField_) {
        if (layer)
            infoField_->setText(layer->layerName());
        else
            infoField_->setText(multiple ? moldraText("Multiple layers selected") : QString());
        infoField_->setEnabled(!multiple);
    }
    if (noteField_)
        noteField_->setText(layer ? layer->layerNote() : QString());
}

void LayerInspector::updateButtons()
{
    const Layer* layer = currentLayer();
    // 0 stands in when no layer is selected. The counts taken for it do no harm, since each use
    // below also asks for `layer`, and Delete is refused for 0.
    const int number = layer ? layer->number() : 0;
    const GraphicView* view = view_.data();
    // `a` counts the layer's graphics on the page, `b` those of them that are selected, and `s`
    // the whole selection.
    const int a = graphicCountForLayerNumberIsGlist(number, true);
    const int b = graphicCountForLayerNumberIsGlist(number, false);
    const int s = view ? int(view->selectedGraphics().size()) : 0;
    const bool locked = layer && layer->isLocked();
    if (numberField_)
        numberField_->setText(layer ? QString::number(a) : QString());
    // Adding makes sense only while some selected graphic is outside the layer. With 5 selected
    // and 3 of them in it, 3 < 5 enables the button; once all 5 are in it, 5 < 5 disables it.
    if (addGraphicsButton_)
        addGraphicsButton_->setEnabled(layer && s > 0 && b < s && !locked);
    if (viewGraphicsButton_)
        viewGraphicsButton_->setEnabled(layer && a >= 1 && !locked);
    if (addDeleteMatrix_) {
        addDeleteMatrix_->cellAtRowColumn(0, 0)->setEnabled(view != nullptr);
        // Layer 0 cannot be deleted, which agrees with the number < 1 test in deleteALayer.
        addDeleteMatrix_->cellAtRowColumn(0, 1)->setEnabled(view && view->layers().layerListHasWritables() && number != 0);
    }
    if (noteField_)
        noteField_->setEnabled(layer != nullptr);
}

void LayerInspector::refill()
{
    // Brings the rows up to date with the same page and keeps the selected layer. Unlike
    // loadLayersOfViewAndSelectTag it neither ends a name being edited nor changes view_.
    GraphicView* view = view_.data();
    const int count = view ? int(view->layers().layerList().size()) : 0;
    // Read before the rows are renewed, since the selection is found again by layer number and not
    // by row.
    const int tag = layersMatrix_ ? layersMatrix_->selectedTag() : -1;
    renewMatrices(count);
    updateMatrixInfo(count);
    findSelectedLayersMatrixCell(tag);
    if (visibleMatrix_)
        visibleMatrix_->update();
    if (lockedMatrix_)
        lockedMatrix_->update();
    layerWasLoadedIsMultiple(currentLayer(), false);
    updateButtons();
}

// --- Actions -----------------------------------------------------------------------------------------

void LayerInspector::addALayer(Object*)
{
    GraphicView* view = view_.data();
    if (!view)
        return;
    // A name still being typed is recorded first, as a step of its own, and does not become part
    // of the new layer's.
    endEditing();
    const bool withSelection = addSelectionSwitch_ && addSelectionSwitch_->state() != 0;
    int number = 0;
    recordLayerEdit(view, "New Layer", [&] {
        const GraphicList graphics = withSelection ? view->selectedGraphics() : GraphicList();
        number = view->layers().addLayerWith(moldraText("Layer"), graphics)->number();
        // Inside the edit, so that the state read after it has the new layer as the last selected
        // one and redo restores that too.
        view->setLastLayerSelected(number);
    });
    loadLayersOfViewAndSelectTag(view, number);
}

void LayerInspector::deleteALayer(Object*)
{
    GraphicView* view = view_.data();
    const ButtonCell* cell = layersMatrix_ ? layersMatrix_->selectedCell() : nullptr;
    // -1 without a selected row. That and layer 0 both end in the beep below.
    const int number = cell ? cell->tag() : -1;
    if (!view || number < 1) {
        QApplication::beep();
        return;
    }
    endEditing();
    // OK deletes the layer with its graphics, the third button deletes the layer but keeps them,
    // and any other answer leaves the page alone.
    const int answer = runAlert(moldraText("Delete Layer"),
        stringWithFormat(moldraText("Really delete Layer '%@' and its graphics?"), cell->title()), kestrinLibText("OK"),
        kestrinLibText("Cancel"), moldraText("Keep graphics"));
    if (answer != AlertDefaultReturn && answer != AlertOtherReturn)
        return;
    // The page may have been closed while the alert was waiting, so the guarded pointer is tested
    // again before `view` is used.
    if (!view_)
        return;
    recordLayerEdit(view, "Delete Layer", [&] {
        view->layers().deleteLayerAndGraphics(number, answer == AlertDefaultReturn);
        // The deleted number must not stay the last selected layer, so layer 0 takes its place.
        if (view->lastLayerSelected() == number)
            view->setLastLayerSelected(0);
    });
    loadLayersOfView(view);
}

void LayerInspector::changeLocked(Object* sender)
{
    GraphicView* view = view_.data();
    int number = 0;
    bool lock = false;
    if (!view || !clickedSwitch(sender, &number, &lock))
        return;
    // The click has already changed the cell, so its state is the wanted one and also picks the
    // undo name.
    recordLayerEdit(view, lock ? "Lock Layer" : "Unlock Layer",
        [&] { lock ? view->layers().lockLayer(number) : view->layers().unlockLayer(number); });
    // Add Graphics and View Graphics are disabled for a locked layer, so the buttons follow the
    // switch.
    updateButtons();
}

void LayerInspector::changeVisible(Object* sender)
{
    GraphicView* view = view_.data();
    int number = 0;
    bool show = false;
    if (!view || !clickedSwitch(sender, &number, &show))
        return;
    // As with locking, the cell's new state tells whether to show or hide and which undo name to
    // use.
    recordLayerEdit(view, show ? "Show Layer" : "Hide Layer",
        [&] { show ? view->layers().showLayer(number) : view->layers().hideLayer(number); });
    updateButtons();
}

void LayerInspector::loadALayer(Object*)
{
    GraphicView* view = view_.data();
    Layer* layer = currentLayer();
    if (!view || !layer)
        return;
    const int number = layer->number();
    // Choosing a hidden layer shows it, as an undo step of its own, and the refill turns its
    // switch on. Choosing a visible one records nothing.
    if (!layer->isVisible()) {
        recordLayerEdit(view, "Show Layer", [&] { view->layers().showLayer(number); });
        refill();
    }
    view->setLastLayerSelected(number);
    // Looked up again by number, because the layer list was open to change during the edit above.
    layerWasLoadedIsMultiple(view->layers().layerForNum(number), false);
    updateButtons();
}

void LayerInspector::selectALayer(Object*)
{
    GraphicView* view = view_.data();
    const Layer* layer = currentLayer();
    if (!view || !layer)
        return;
    // This is what Add Graphics does: the page's selected graphics are given to the layer chosen
    // in the list, and the layer itself stays chosen.
    const int number = layer->number();
    recordLayerEdit(view, "Add To Layer", [&] { view->layers().addGraphicsToLayer(view->selectedGraphics(), number); });
    updateButtons();
}

void LayerInspector::viewGraphicsInLayer(Object*)
{
    GraphicView* view = view_.data();
    const Layer* layer = currentLayer();
    if (!view || !layer)
        return;
    const int number = layer->number();
    // Recorded although only the selection is asked for, because each graphic's selected state is
    // part of what LayerChange keeps.
    recordLayerEdit(view, "Select Layer", [&] { view->layers().selectLayer(number); });
    refill();
}

void LayerInspector::editName(Object*)
{
    if (!layersMatrix_)
        return;
    // Closes an editor still open on another row before a new one takes over nameEditor_ and
    // editedTag_.
    endEditing();
    const int row = layersMatrix_->selectedRow();
    const ButtonCell* cell = layersMatrix_->selectedCell();
    if (!cell)
        return;
    if (Window* window = panel())
        window->makeKeyAndOrderFront();
    auto* editor = new TextField(layersMatrix_);
    editor->setObjectName(QStringLiteral("LayerNameEditor"));
    // The editor is a child of the names matrix and covers exactly the cell it edits.
    editor->setGeometry(layersMatrix_->cellFrameAtRowColumn(row, 0));
    editor->setText(cell->title());
    editor->selectAll();
    editor->setTarget(this);
    editor->setAction("rowNameEnded:");
    // Leaving the editor unchanged ends the editing too.
    QObject::connect(editor, &QLineEdit::editingFinished, editor, [this, editor] { rowNameEnded(editor); });
    editor->show();
    editor->setFocus(Qt::OtherFocusReason);
    // Remembers which layer is being renamed, so the name goes to it even if another row is
    // selected before the editing ends.
    editedTag_ = cell->tag();
    nameEditor_ = editor;
}

void LayerInspector::changeAddSelection(Object* sender)
{
    // Only stores the default; addALayer reads the switch itself.
    if (auto* button = dynamic_cast<Button*>(sender))
        KNWriteDefaultBoolValue(QStringLiteral("NewLayerAddsSelection"), button->state() != 0);
}

void LayerInspector::setStringValueOfLayer(const QString& name, int number)
{
    GraphicView* view = view_.data();
    // An empty name, a number without a layer and an unchanged name are all dropped here, so none
    // of them leaves an undo step.
    if (!view || name.isEmpty() || !view->layers().layerForNum(number) || view->layers().nameOfLayer(number) == name)
        return;
    recordLayerEdit(view, "Rename Layer", [&] { view->layers().changeNameOfLayer(name, number); });
}

// --- Ends of editing ----------------------------------------------------------------------------------

void LayerInspector::endEditing()
{
    // The `ending_` test keeps this from starting a second ending while rowNameEnded is already at
    // work.
    if (nameEditor_ && !ending_)
        rowNameEnded(nameEditor_);
}

void LayerInspector::rowNameEnded(Object* sender)
{
    auto* editor = dynamic_cast<TextField*>(sender);
    // One ending can arrive twice, through the action and through editingFinished. The second call
    // finds nameEditor_ cleared or `ending_` set and is dropped.
    if (!editor || editor != nameEditor_ || ending_)
        return;
    // Hiding the editor takes its focus away, which can signal the end of editing once more, so
    // the flag stays up until the editor is hidden.
    ending_ = true;
    // Must run before editedTag_ is reset, because the handler finds the layer to rename by it.
    controlTextDidEndEditing(endOfEditing(layersMatrix_, *editor));
    nameEditor_ = nullptr;
    editedTag_ = -1;
    editor->hide();
    // Deleted later and not at once, as this may be running inside a signal of the editor itself.
    editor->deleteLater();
    ending_ = false;
}

void LayerInspector::fieldEnded(Object* sender)
{
    // The field is both the object and the editor here, whereas a row's name is reported with the
    // names matrix as the object.
    if (auto* field = dynamic_cast<TextField*>(sender))
        controlTextDidEndEditing(endOfEditing(field, *field));
}

void LayerInspector::controlTextDidEndEditing(const Notification& notification)
{
    auto* editor = qobject_cast<QLineEdit*>(notification.userInfo.value(QStringLiteral("NSFieldEditor")).value<QObject*>());
    const QString s = editor ? editor->text() : QString();
    const int movement = notification.userInfo.value(QStringLiteral("NSTextMovement")).toInt();
    GraphicView* view = view_.data();
    if (layersMatrix_ && notification.object == static_cast<Object*>(layersMatrix_.data())) {
        // editedTag_ is used, not the selected row, which may have changed since the editor was
        // opened. An empty text leaves the old name.
        ButtonCell* cell = layersMatrix_->cellWithTag(editedTag_);
        if (!cell || s.isEmpty())
            return;
        cell->setTitle(s);
        setStringValueOfLayer(s, editedTag_);
        layerWasLoadedIsMultiple(currentLayer(), false);
        return;
    }
    if (noteField_ && notification.object == static_cast<Object*>(noteField_.data())) {
        Layer* layer = currentLayer();
        // Leaving the note unchanged records nothing.
        if (!view || !layer || layer->layerNote() == s)
            return;
        const int number = layer->number();
        recordLayerEdit(view, "Layer Note", [&] {
            // The layer is looked up by number inside the edit, so no pointer from before the
            // change started is written through.
            if (Layer* noted = view->layers().layerForNum(number))
                noted->setLayerNote(s);
        });
        return;
    }
    if (infoField_ && notification.object == static_cast<Object*>(infoField_.data())) {
        const Layer* layer = currentLayer();
        // The name field takes effect only on Return or Tab. Leaving it in another way, or with an
        // empty text, does not rename the layer.
        if ((movement != ReturnTextMovement && movement != TabTextMovement) || s.isEmpty() || !layer)
            return;
        setStringValueOfLayer(s, layer->number());
        // The row's title also shows the name, so the rows are filled again.
        refill();
    }
}

Size LayerInspector::windowWillResizeToSize(Window& sender, Size frameSize)
{
    // The width is fixed to the frame around 220 pixels of content, whatever is asked for. The
    // height is free above the frame around 240 pixels: a request for 100 gives that minimum,
    // while a larger one is kept.
    const Rect least = sender.frameRectForContentRect(Rect(0, 0, contentWidth, contentMinimumHeight));
    return Size(least.width(), std::max(frameSize.height, least.height()));
}

void LayerInspector::cellDidMove(Object*)
{
    GraphicView* view = view_.data();
    if (!layersMatrix_ || !view)
        return;
    // The tag names the moved layer and the row is its new index in the page's list; -1 in either
    // means there is no move to record.
    const int tag = layersMatrix_->movedCellTag();
    const int row = layersMatrix_->movedCellRow();
    if (tag == -1 || row == -1)
        return;
    recordLayerEdit(view, "Layer Order", [&] { view->layers().moveLayerToIndex(tag, row); });
    if (scrollView_)
        scrollView_->update();
}

} // namespace moldra
