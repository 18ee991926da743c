// "Zoom": the page's zoom, read when the change starts and again at every
// undo (so redo returns to the zoom found at that undo).
#pragma once

#include "canvas/change.h"

#include <QPointer>

namespace moldra {

class GraphicView;

class ZoomChange : public Change {
    MOLDRA_OBJECT(ZoomChange)
public:
    ZoomChange() = default;
    // initGraphicView:
    explicit ZoomChange(GraphicView* view);
    ~ZoomChange() override;

    QString changeName() const override;
    void saveBeforeChange() override;
    void undoChange() override;
    void redoChange() override;

    GraphicView* graphicView() const { return graphicView_.data(); }
    float oldZoom() const { return oldZoom_; }
    float newZoom() const { return newZoom_; }

private:
    void write(float zoom);

    QPointer<GraphicView> graphicView_;
    float oldZoom_ = 1;
    float newZoom_ = 1;
};

} // namespace moldra
