// Vannet's window and its controller: a one-column list of bookmark titles
// (DragMatrix), a well showing the current bookmark (DragInWell) and two
// fields with its address and title.
//
// Dragging a row or the well offers the bookmark in the two URL types the
// drawing program reads (platform/url_pasteboard.h): the address alone when
// the title is empty, else the address and then the title, without a
// terminating zero byte. An address dropped on the well becomes a new row at
// the bottom, selected and current; a drop without an address, or with an
// empty one, and the well's own drag dropped back on it are refused. The
// list starts with the built-in bookmarks at every start; nothing is saved
// (Load, Open and Save are shown disabled).
#pragma once

#include "vannet/url_item.h"

#include "platform/matrix.h"

#include <QImage>
#include <QWidget>

#include <memory>
#include <vector>

class QLineEdit;
class QMimeData;

namespace vannet {

class UrlDelegate;

// The bookmark as drag data, by the URL types' writing rule; none for an
// item the rule cannot write (an empty address).
std::unique_ptr<QMimeData> dragDataFor(const UrlItem& item);

// The well: shows the current bookmark's document icon, drags it out, takes
// dropped addresses.
class DragInWell : public QWidget {
public:
    DragInWell(UrlDelegate& delegate, QWidget* parent = nullptr);

    void setUrlItem(const UrlItem* item);
    const UrlItem* urlItem() const { return item_; }
    void setImage(const QImage& image);
    bool isDragging() const { return isDragging_; }
    // The drag data of the current bookmark; none without one.
    std::unique_ptr<QMimeData> copyData() const;
    // A drop's data taken as a new bookmark; false, changing nothing, when
    // it carries no address.
    bool performDragOperation(const QMimeData* data);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QRect imageRect() const;

    UrlDelegate& delegate_;
    QImage image_;
    const UrlItem* item_ = nullptr;
    bool isDragging_ = false;
    QPoint pressedAt_;
    bool pressed_ = false;
};

// The list: a press selects a row and makes its bookmark current; moving
// the mouse on drags the bookmark out.
class DragMatrix : public moldra::Matrix {
public:
    DragMatrix(UrlDelegate& delegate, QWidget* parent = nullptr);
    bool weAreDragging() const { return weAreDragging_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    UrlDelegate& delegate_;
    bool weAreDragging_ = false;
    int pressedRow_ = -1;
    QPoint pressedAt_;
};

class UrlDelegate {
public:
    UrlDelegate();
    ~UrlDelegate();
    UrlDelegate(const UrlDelegate&) = delete;
    UrlDelegate& operator=(const UrlDelegate&) = delete;

    // The window with the built-in bookmarks, the first one current.
    QWidget* window() const { return window_.get(); }
    DragMatrix* matrix() const { return matrix_; }
    DragInWell* dragWell() const { return dragWell_; }
    QLineEdit* urlField() const { return urlField_; }
    QLineEdit* titleField() const { return titleField_; }
    const std::vector<std::unique_ptr<UrlItem>>& urlList() const { return urlList_; }

    void setUrlItem(const UrlItem* item);
    // The selected row's bookmark, or none, becomes current.
    void updateWell();
    // The bookmark of the row, or none.
    const UrlItem* itemAtRow(int row) const;
    // A bookmark dropped on the well: a new last row, selected and current.
    void addDraggedUrlItem(std::unique_ptr<UrlItem> item);

    // The application's image of a document with an address.
    static QImage urlDocumentImage();

private:
    void loadCell(moldra::ButtonCell* cell, int row, const UrlItem& item);

    std::unique_ptr<QWidget> window_;
    DragMatrix* matrix_ = nullptr;
    DragInWell* dragWell_ = nullptr;
    QLineEdit* urlField_ = nullptr;
    QLineEdit* titleField_ = nullptr;
    std::vector<std::unique_ptr<UrlItem>> urlList_;
};

} // namespace vannet
