// One edit of the page's layers in the layers panel, as one undo step:
// adding, deleting, hiding, showing, locking, unlocking, renaming,
// annotating and reordering layers, giving graphics to a layer and
// selecting a layer's graphics. The change keeps the page's layer records,
// numbering and flags, and each graphic's layer, visibility, lock and
// selection, from before the edit and after it; undo and redo put them
// back. A deletion of graphics made during the edit ("Delete") becomes a
// part of it: undoing a layer deleted with its graphics brings back the
// layer and its graphics together.
#pragma once

#include "canvas/change.h"
#include "canvas/graphic_view.h"

#include "platform/geometry.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace moldra {

class LayerChange : public Change {
    MOLDRA_OBJECT(LayerChange)
public:
    LayerChange() = default;
    // `name` is the key of the undo name in the operations table.
    LayerChange(GraphicView* view, const char* name);
    ~LayerChange() override;

    QString changeName() const override;
    // Offered first to the undo list of the page's own window: the layers
    // panel may be the key window.
    bool startChangeIn(Responder* view) override;
    void saveBeforeChange() override;
    void saveAfterChange() override;
    // Whatever starts during the edit is a part of it.
    bool incorporateChange(const std::shared_ptr<Change>& change) override;
    void undoChange() override;
    void redoChange() override;

    GraphicView* graphicView() const { return view_.data(); }

    struct LayerState {
        int number = 0;
        QString name;
        QString note;
        bool hidden = false;
        bool locked = false;
    };
    struct GraphicState {
        std::weak_ptr<Graphic> graphic;
        int layer = 0;
        bool hidden = false;
        bool locked = false;
        bool selected = false;
    };
    struct PageState {
        std::vector<LayerState> layers;
        std::vector<GraphicState> graphics;
        int nextLayerNumber = 0;
        bool hasLayers = false;
        bool locked = false;
        int lastLayerSelected = 0;
    };

private:
    PageState read() const;
    void write(const PageState& state);

    QPointer<GraphicView> view_;
    const char* name_ = "";
    PageState before_;
    PageState after_;
    std::vector<std::shared_ptr<Change>> parts_;
};

// Runs `edit` on the page as one LayerChange named `name`.
void recordLayerEdit(GraphicView* view, const char* name, const std::function<void()>& edit);

} // namespace moldra
