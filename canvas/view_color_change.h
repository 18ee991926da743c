// "Page Color": the page's background colour, read when the change starts
// and when the undo list completes it.
#pragma once

#include "canvas/change.h"

#include "platform/color.h"

#include <QPointer>

namespace moldra {

class GraphicView;

class ViewColorChange : public Change {
    MOLDRA_OBJECT(ViewColorChange)
public:
    ViewColorChange() = default;
    // initGraphicView:
    explicit ViewColorChange(GraphicView* view);
    ~ViewColorChange() override;

    QString changeName() const override;
    void saveBeforeChange() override;
    void saveAfterChange() override;
    void undoChange() override;
    void redoChange() override;

    GraphicView* graphicView() const { return graphicView_.data(); }
    const Color& oldGray() const { return oldGray_; }
    const Color& newGray() const { return newGray_; }

private:
    Color read() const;
    void write(const Color& color);

    QPointer<GraphicView> graphicView_;
    Color oldGray_;
    Color newGray_;
};

} // namespace moldra
