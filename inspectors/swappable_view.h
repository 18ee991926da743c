// Owners of a panel built in code:
//
// - SwappableView: an object that owns a panel (its window) and the view
//   inside it that others may borrow (containerView). loadNib builds them.
// - DragPalette: a palette with one DragMatrix whose cells drag out with
//   data the palette writes (the cell's title as the pattern drag type,
//   unless a subclass writes more). The pattern palette derives from it.
#pragma once

#include "inspectors/drag_matrix.h"

#include "platform/object.h"

#include <QPointer>

#include <memory>

class QWidget;

namespace moldra {

class Panel;

class SwappableView : public Object {
    MOLDRA_OBJECT(SwappableView)
public:
    SwappableView();
    ~SwappableView() override;

    // Builds the panel and its views; nothing in this class.
    virtual void loadNib() { }
    QWidget* containerView() const { return containerView_; }
    Panel* window() const { return window_.get(); }
    // The panel's title; empty without a panel.
    QString title() const;

protected:
    std::unique_ptr<Panel> window_;
    QPointer<QWidget> containerView_;
};

class DragPalette : public SwappableView, public DragMatrixOwner {
    MOLDRA_OBJECT(DragPalette)
public:
    // The one plain drag palette, made on first use.
    static DragPalette* instance();

    // The laid-out matrix replaced by a DragMatrix owned by the palette (a
    // subclass gives its own class of matrix).
    virtual void setMatrix(Matrix* laidOut);
    DragMatrix* matrix() const { return matrix_; }

    // "Kestrin Pattern Drag and Drop Type".
    QString pasteboardType() const override;
    // The cell's title, as text of the palette's type.
    bool fillPasteboardForCell(QMimeData& data, const ButtonCell& cell) override;
    // Nothing in this class.
    virtual void loadMatrixFromBundleNamed(Matrix* matrix, const QString& bundle);

protected:
    // The matrix that replaces the laid-out one; a DragMatrix here.
    virtual DragMatrix* makeMatrix();

    QPointer<DragMatrix> matrix_;
    QPointer<QWidget> scrollView_;
};

} // namespace moldra
