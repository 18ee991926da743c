// "Autotrace": a list of new graphics put on the page at once (the traced
// paths). The maker starts the change, adds the graphics (selected) and ends
// it. Undo takes exactly those graphics off the page, redo puts them back,
// selected; each time the inspector follows the page's selection.
//
// While undone, the change is what keeps the graphics alive.
#pragma once

#include "canvas/change.h"

#include <QPointer>

#include <memory>
#include <vector>

namespace moldra {

class Graphic;
class GraphicView;

class CreateGraphicsListChange : public Change {
    MOLDRA_OBJECT(CreateGraphicsListChange)
public:
    using GraphicList = std::vector<std::shared_ptr<Graphic>>;

    CreateGraphicsListChange() = default;
    // initGraphicView:graphics:
    CreateGraphicsListChange(GraphicView* view, GraphicList graphics);
    ~CreateGraphicsListChange() override;

    GraphicView* graphicView() const { return graphicView_.data(); }
    const GraphicList& graphics() const { return graphics_; }

    // Offers the change to the undo list of the page's own document (its
    // window's delegate): while the trace's progress window is on screen it
    // is the key and main window, and the responder chain would find no
    // list. Without a page, as Change does.
    bool startChangeIn(Responder* view) override;
    // "Autotrace" (table "Moldra").
    QString changeName() const override;
    void undoChange() override;
    void redoChange() override;

private:
    QPointer<GraphicView> graphicView_;
    GraphicList graphics_;
};

} // namespace moldra
