// The layers panel: the layers of one page, a row each, with the layer's
// name, a visible switch and a locked switch; Add and Delete buttons; the
// current layer's name (editable), note and number of graphics; Add
// Graphics (the selection joins the current layer) and View Graphics (the
// layer's graphics become the selection); and a switch saying whether a
// new layer takes the selection ("NewLayerAddsSelection").
//
// Every edit the panel makes to the page is one undo step of the page's
// document (a LayerChange, named from the operations table). A row is
// dragged to another place with Control, Alternate or Command held; a
// second click on a row, or the name field, renames the layer.
//
// One panel for the program (QXPanelOwner::instance<LayerInspector>()),
// built in code on first use and never destroyed. It shows the current page
// of the main document: the page reloads it whenever its inspector is
// updated while the panel shows, and the panel empties when no document
// is left.
//
// Widgets, named for tests: "LayerInspector" (the panel), "AddDeleteMatrix"
// (column 0 Add, column 1 Delete), "LayersMatrix", "VisibleMatrix",
// "LockedMatrix", "LayerScrollView", "InfoField", "NoteField",
// "NumberField", "AddGraphicsButton", "ViewGraphicsButton",
// "AddSelectionSwitch", and "LayerNameEditor" while a row's name is edited.
#pragma once

#include "canvas/layout_matrix.h"
#include "framework/qx_panel_owner.h"
#include "platform/button.h"
#include "platform/matrix.h"
#include "platform/text_field.h"
#include "platform/window_delegate.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QString>

#include <memory>

namespace moldra {

class GraphicView;
class Layer;
struct Notification;

class LayerInspector : public QXPanelOwner, public WindowDelegate {
    MOLDRA_OBJECT(LayerInspector)
public:
    LayerInspector();
    ~LayerInspector() override;

    // The singleton's slot (never destroyed).
    static std::shared_ptr<QXPanelOwner> privateInstance();
    static void setPrivateInstance(std::shared_ptr<QXPanelOwner> instance);
    // The singleton when it exists; never makes it.
    static LayerInspector* existing();

    // --- Set-up --------------------------------------------------------------
    void loadNib() override;
    void finalInit();
    // The laid-out name matrix becomes a LayoutMatrix with the switch
    // matrices as its companions.
    void setLayersMatrix(Matrix* matrix);
    // Ordered front: the main document's current page, its last selected
    // layer selected.
    void updateControls() override;

    // --- Loading -----------------------------------------------------------------
    // Nothing until the panel is built. `tag` is the layer number to select,
    // -1 for none, -2 when the selection spans several layers.
    void loadLayersOfViewAndSelectTag(GraphicView* view, int tag);
    void loadLayersOfView(GraphicView* view) { loadLayersOfViewAndSelectTag(view, -1); }
    void empty(Object* sender) { loadLayersOfView(nullptr); }
    GraphicView* view() const;

    // --- Actions -------------------------------------------------------------------
    void addALayer(Object* sender);
    // Asks: OK deletes the layer with its graphics, "Keep graphics" moves
    // them to the default layer. The default layer cannot go (a beep).
    void deleteALayer(Object* sender);
    void changeLocked(Object* sender);
    void changeVisible(Object* sender);
    // A row was clicked: a hidden layer shows, and it becomes the layer new
    // graphics go to.
    void loadALayer(Object* sender);
    // Add Graphics: the selection joins the current layer.
    void selectALayer(Object* sender);
    // View Graphics: the current layer's graphics become the selection.
    void viewGraphicsInLayer(Object* sender);
    // The selected row's name in place, selected.
    void editName(Object* sender);
    void changeAddSelection(Object* sender);

    // --- Queries and updates ---------------------------------------------------------
    // The layer of the selected row; none.
    Layer* currentLayer() const;
    int graphicCountForLayerNumberIsGlist(int number, bool glist) const;
    void layerWasLoadedIsMultiple(Layer* layer, bool multiple);
    void updateButtons();
    void updateMatrixInfo(int count);
    void renewMatrices(int count);
    void findSelectedLayersMatrixCell(int tag);
    void sizeIBSuperToFit();
    void zeroMatrix(Matrix* matrix);
    // Renames the layer as one undo step.
    void setStringValueOfLayer(const QString& name, int number);

    // --- Delegate ------------------------------------------------------------------------
    // The end of editing in the name field (Return or Tab renames), the
    // note field or a row's name.
    void controlTextDidEndEditing(const Notification& notification);
    Size windowWillResizeToSize(Window& sender, Size frameSize) override;
    // After a row was dragged: the layer takes its new place in the list.
    void cellDidMove(Object* sender);

    // --- Outlets ---------------------------------------------------------------------------
    Matrix* addDeleteMatrix() const { return addDeleteMatrix_; }
    LayoutMatrix* layersMatrix() const { return layersMatrix_; }
    Matrix* visibleMatrix() const { return visibleMatrix_; }
    Matrix* lockedMatrix() const { return lockedMatrix_; }
    QScrollArea* scrollView() const { return scrollView_; }
    TextField* infoField() const { return infoField_; }
    TextField* noteField() const { return noteField_; }
    QLabel* numberField() const { return numberField_; }
    Button* addGraphicsButton() const { return addGraphicsButton_; }
    Button* viewGraphicsButton() const { return viewGraphicsButton_; }
    Button* addSelectionSwitch() const { return addSelectionSwitch_; }
    // The editor of a row's name while one is edited; none otherwise.
    TextField* nameEditor() const { return nameEditor_; }

private:
    // Ends editing in the panel: a row's name being edited is taken.
    void endEditing();
    void fieldEnded(Object* sender);
    void rowNameEnded(Object* sender);
    void refill();

    QPointer<Matrix> addDeleteMatrix_;
    QPointer<LayoutMatrix> layersMatrix_;
    QPointer<Matrix> lockedMatrix_;
    QPointer<QScrollArea> scrollView_;
    QPointer<Matrix> visibleMatrix_;
    QPointer<TextField> infoField_;
    QPointer<Button> addGraphicsButton_;
    QPointer<Button> viewGraphicsButton_;
    QPointer<TextField> noteField_;
    QPointer<QLabel> numberField_;
    QPointer<Button> addSelectionSwitch_;
    QPointer<GraphicView> view_;
    QPointer<TextField> nameEditor_;
    int editedTag_ = -1;
    bool ending_ = false;
};

} // namespace moldra
