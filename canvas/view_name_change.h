// "Page Name": the page's title, read when the change starts and when the
// undo list completes it. An empty title is kept as no title.
#pragma once

#include "canvas/change.h"

#include <QPointer>
#include <QString>

namespace moldra {

class GraphicView;

class ViewNameChange : public Change {
    MOLDRA_OBJECT(ViewNameChange)
public:
    ViewNameChange() = default;
    // initGraphicView:
    explicit ViewNameChange(GraphicView* view);
    ~ViewNameChange() override;

    QString changeName() const override;
    void saveBeforeChange() override;
    void saveAfterChange() override;
    void undoChange() override;
    void redoChange() override;

    GraphicView* graphicView() const { return graphicView_.data(); }
    // Null strings for no title.
    const QString& oldTitle() const { return oldTitle_; }
    const QString& newTitle() const { return newTitle_; }

private:
    QString read() const;
    void write(const QString& title);

    QPointer<GraphicView> graphicView_;
    QString oldTitle_;
    QString newTitle_;
};

} // namespace moldra
