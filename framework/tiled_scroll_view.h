// The scroll view of every document window. Besides its scrollers it lays
// out an optional horizontal ruler across the top, an optional vertical ruler
// down the left side, a units button in the corner where they meet, and a
// zoom accessory at the right end of the horizontal scroller. It keeps the
// rulers scrolled in step with the document view, tells them the zoom and
// the units, and shows on them the position of what is being dragged
// ("updateRulers:", sent up the canvas's responder chain).
//
// Three relatives live here: AcceptingScrollView, which takes patterns
// dropped on the pattern palette, and QZETiledScrollView with its
// Pilvo_ScrollViewButton, a button that returns from an embedded document.
//
// Layout, in the widget's coordinates (y down):
//
//   +--------+--------------------------------+--+
//   | corner | horizontal ruler (clip view)   |  |
//   +--------+--------------------------------+ v|
//   | vert.  | content view (clip view) with  | s|
//   | ruler  | the document view              | c|
//   +--------+------------------------+-------+--+
//   | horizontal scroller            | zoom  |
//   +--------------------------------+-------+
//
// Scroll positions are whole pixels from the document view's top-left
// corner. A ruler's clip view follows the content view along the ruler's
// length, so ruler and document line up pixel for pixel.
//
// The document view is any widget; what the scroll view asks of it goes
// through roles: its zoom (CanvasRole, framework/app_roles.h), its units
// (RulerClientRole, ruler_view.h), and dragged data (DraggingDestinationRole
// below). The window's delegate (the document) may answer "updateInspector".
#pragma once

#include "framework/ruler_view.h"
#include "platform/geometry.h"
#include "platform/responder.h"

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class QDropEvent;
class QMimeData;
class QScrollBar;

namespace moldra {

class Cursor;
class KNRect;
class TiledScrollView;

// Shows part of its document view: the document view is its child, moved so
// that the point `boundsOrigin` of it lies at the clip view's top-left corner.
class ClipView : public QWidget {
public:
    explicit ClipView(QWidget* parent = nullptr);

    // The clip view shows the view as its child, deleted with it; a view
    // replaced (or removed with none) is taken out, hidden and not deleted.
    void setDocumentView(QWidget* view);
    QWidget* documentView() const { return documentView_; }

    QPoint boundsOrigin() const { return origin_; }
    // Moves the document view; no scroll view is told (see scrollToPoint).
    void setBoundsOrigin(QPoint origin);
    // Scrolls through the enclosing scroll view, which keeps its rulers and
    // scrollers in step: scrollClipViewToPoint.
    void scrollToPoint(QPoint origin);
    // The part of the document view shown, in the document view's pixels.
    QRect documentVisibleRect() const;
    // The clip view that shows `view` (its parent), or none.
    static ClipView* enclosing(const QWidget* view);

private:
    QPointer<QWidget> documentView_;
    QPoint origin_;
};

// Taken by the zoom accessory beside the horizontal scroller.
class ZoomAccessoryRole {
public:
    virtual ~ZoomAccessoryRole() = default;

    // The accessory's view; the scroll view adopts it as its child, so Qt
    // deletes it with the scroll view (hold it by QPointer).
    virtual QWidget* view() const = 0;
    // The pop-up shows the zoom.
    virtual void synchToZoom(float zoom) = 0;
    // The scroll view is going away.
    virtual void freeThings() = 0;
    // The name of the page's selection, where the accessory shows one.
    virtual void setSelectedGraphicName(const QString&) { }
};

// Taken by a zoom accessory that also shows a short text about the graphic
// being made or dragged (an arc's angle or radius as it changes).
class SelectedGraphicNameRole {
public:
    virtual ~SelectedGraphicNameRole() = default;
    virtual void setSelectedGraphicName(const QString& text) = 0;
};

// A zoom accessory class stands for its class operation newForView:, which
// makes an accessory for the scroll view.
using ZoomAccessoryClass = std::shared_ptr<ZoomAccessoryRole> (*)(TiledScrollView* scrollView);

// Taken by a document view that accepts dragged data through its scroll
// view: the scroll view forwards each step of a drag it was registered for.
// The answers of draggingEntered and draggingUpdated are operation masks
// (0 none, 1 copy, 2 link, 4 generic).
class DraggingDestinationRole {
public:
    virtual ~DraggingDestinationRole() = default;

    virtual unsigned draggingEntered(const QDropEvent& info) = 0;
    virtual unsigned draggingUpdated(const QDropEvent& info) = 0;
    virtual bool prepareForDragOperation(const QDropEvent& info) = 0;
    virtual bool performDragOperation(const QDropEvent& info) = 0;
};

class TiledScrollView : public QWidget, public Responder {
    MOLDRA_OBJECT(TiledScrollView)
public:
    // Border types.
    enum : int { NoBorder = 0, LineBorder = 1, BezelBorder = 2, GrooveBorder = 3 };
    // How the scroll view makes a ruler: RulerView::make or a subclass's.
    using RulerClass = RulerView* (*)(const Rect& frame, float zoom, int units);

    // The frame in the parent's coordinates; both scrollers, no border, no
    // rulers, no accessory.
    explicit TiledScrollView(const Rect& frame, QWidget* parent = nullptr);
    // The accessory is told (freeThings).
    ~TiledScrollView() override;

    // Resolves the clash of QWidget::window() and Responder::window(): the
    // model window of the widget's top level.
    Window* window() const override;

    // --- The scroll view -------------------------------------------------
    // The document view is shown, not owned: the scroll view takes it out
    // (parentless and hidden) when it is replaced or the scroll view goes.
    void setDocumentView(QWidget* view);
    QWidget* documentView() const;
    ClipView* contentView() const { return contentView_; }
    void setHasHorizontalScroller(bool flag);
    void setHasVerticalScroller(bool flag);
    bool hasHorizontalScroller() const { return hasHorizontalScroller_; }
    bool hasVerticalScroller() const { return hasVerticalScroller_; }
    QScrollBar* horizontalScroller() const { return horizontalScroller_; }
    QScrollBar* verticalScroller() const { return verticalScroller_; }
    void setBorderType(int type);
    int borderType() const { return borderType_; }
    void setBackgroundColor(const QColor& color);
    QColor backgroundColor() const { return backgroundColor_; }
    QRect documentVisibleRect() const;
    // The thickness of a scroller.
    static int scrollerWidth();
    // The frame size a scroll view needs to show content of `contentSize`
    // with the given scrollers and border, rulers left out (the class
    // operation of the platform's scroll view).
    static Size scrollFrameSizeForContentSize(Size contentSize, bool hasHorizontalScroller,
        bool hasVerticalScroller, int borderType);
    // The same plus the thickness of each visible ruler.
    Size frameSizeForContentSizeHasHorizontalScrollerHasVerticalScrollerBorderType(Size contentSize,
        bool hasHorizontalScroller, bool hasVerticalScroller, int borderType) const;

    // --- Configuration (before the first tile) ---------------------------
    void setRulerClass(RulerClass rulerClass) { rulerClass_ = rulerClass; }
    RulerClass rulerClass() const { return rulerClass_; }
    void setRulerWidths(float horizontal, float vertical);
    float horizontalRulerWidth() const { return horizontalRulerWidth_; }
    float verticalRulerWidth() const { return verticalRulerWidth_; }
    // 0 none, 1 the horizontal ruler flipped, 2 the vertical, 3 both; a
    // value above 3 (or below 0) is refused. Nothing flips a ruler back.
    void setRulerOrigin(int origin);
    int rulerOrigin() const { return rulerOrigin_; }
    // Makes the accessory with the class's newForView: and adopts its view.
    void addZoomAccessoryOfClass(ZoomAccessoryClass accessoryClass);
    // The framework's own accessory class (ZoomScrollerAccessory), which
    // installs itself with setStandardZoomAccessoryClass; without it, none.
    void addZoomAccessory();
    static void setStandardZoomAccessoryClass(ZoomAccessoryClass accessoryClass);
    ZoomAccessoryRole* zoomAccessory() const { return zoomAccessory_.get(); }

    // --- Rulers ------------------------------------------------------------
    bool verticalRulerIsVisible() const { return verticalRulerIsVisible_; }
    bool horizontalRulerIsVisible() const { return horizontalRulerIsVisible_; }
    bool bothRulersAreVisible() const { return verticalRulerIsVisible_ && horizontalRulerIsVisible_; }
    bool eitherRulerIsVisible() const { return verticalRulerIsVisible_ || horizontalRulerIsVisible_; }
    bool rulersMade() const { return rulersMade_; }
    // The rulers, their clip views and the corner button; none before the
    // rulers are made (or for a thickness of 0).
    RulerView* horizontalRuler() const;
    RulerView* verticalRuler() const;
    ClipView* hClipRuler() const { return hClipRuler_; }
    ClipView* vClipRuler() const { return vClipRuler_; }
    QPushButton* cornerView() const { return cornerView_; }

    // Makes the rulers and the corner button from the document view's zoom
    // and units; false (nothing made) without a ruler class or with both
    // thicknesses 0.
    bool makeRulers();
    // Shows or hides one ruler; answers whether anything changed. The
    // rulers are made on the first request to show one.
    bool showRuler(bool show, bool isHorizontal);
    void showHorizontalRuler(bool show);
    void showVerticalRuler(bool show);
    // Hides both when both are shown, otherwise shows each hidden one; the
    // document view follows the mouse (mouse-moved events) exactly while the
    // rulers are shown.
    void showHideRulers(Object* sender);
    void showHideCornerClip(bool show);
    // A text's own ruler: while it is set and the horizontal ruler is
    // hidden, it takes the horizontal ruler's strip. None gives the strip
    // back to the page.
    void setTextRuler(QWidget* ruler);
    QWidget* textRuler() const { return textRuler_; }
    void adjustSizes() { adjustSizesAndResize(true); }
    // Lets the window's delegate fit the window's frame size
    // (windowWillResizeToSize), keeping its origin, then re-lays out.
    void adjustSizesAndResize(bool resize);

    // --- Zoom and units ----------------------------------------------------
    void synchToZoom(float zoom);
    void synchRulers(float zoom);
    void synchPopupToZoom(float zoom);
    // The zoom is not used.
    void setMetricUnits(float zoom, int units);
    void resizeRulersUnits(float zoom, int units);
    // The corner button's action: the document view's units go one on
    // (inches, centimetres, points, picas, inches ...), on the rulers too;
    // then the window's delegate hears "updateInspector".
    void cornerViewAction(Object* sender);

    // --- Position marks ----------------------------------------------------
    // With a rectangle (canvas coordinates at zoom 1): the vertical ruler
    // marks its bottom and top, the horizontal ruler its left and right.
    // Without: the marks of the visible rulers go away.
    virtual void updateRulers(const KNRect* rect);

    // --- Cursors -----------------------------------------------------------
    void setDocumentCursor(const Cursor* cursor);
    void addCursors();

    // --- Layout and scrolling (the platform's hooks) ---------------------
    virtual void tile();
    // Brings the scrollers in step with the content view; the ruler clip
    // views are ignored.
    virtual void reflectScrolledClipView(ClipView* clipView);
    // Scrolls the rulers along, then the clip view.
    virtual void scrollClipViewToPoint(ClipView* clipView, QPoint point);
    // The document view changed its frame: the rulers take its length.
    void viewFrameChanged();

    // --- Dragging (every scroll view) ------------------------------------
    // Accepts drags carrying data of the pasteboard type, and forwards them
    // to the document view.
    void registerForType(const QString& pasteboardType);
    QStringList registeredTypes() const { return registeredTypes_; }
    virtual unsigned draggingEntered(const QDropEvent& info);
    virtual unsigned draggingUpdated(const QDropEvent& info);
    virtual bool prepareForDragOperation(const QDropEvent& info);
    virtual bool performDragOperation(const QDropEvent& info);

    // The MIME type that carries a pasteboard type of that name in a drag.
    static QString mimeTypeForPasteboardType(const QString& pasteboardType);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

    // The layout of the platform's scroll view alone: scrollers at the
    // bottom and the right, the content view in the rest.
    void tileScrollView();
    int borderWidth() const;

private:
    void scrollersMoved();
    void resizeRulers();
    bool acceptsDrag(const QDropEvent& info) const;

    ClipView* contentView_ = nullptr;
    QScrollBar* horizontalScroller_ = nullptr;
    QScrollBar* verticalScroller_ = nullptr;
    bool hasHorizontalScroller_ = true;
    bool hasVerticalScroller_ = true;
    int borderType_ = NoBorder;
    QColor backgroundColor_;
    bool reflecting_ = false;
    QStringList registeredTypes_;

    std::shared_ptr<ZoomAccessoryRole> zoomAccessory_;
    ClipView* hClipRuler_ = nullptr;
    ClipView* vClipRuler_ = nullptr;
    QPushButton* cornerView_ = nullptr;
    QPointer<QWidget> textRuler_;
    RulerClass rulerClass_ = nullptr;
    float horizontalRulerWidth_ = 0;
    float verticalRulerWidth_ = 0;
    int rulerOrigin_ = 0;
    bool verticalRulerIsVisible_ = false;
    bool horizontalRulerIsVisible_ = false;
    bool rulersMade_ = false;
};

// Taken by the document view of the pattern palette's scroll view: the
// palette is its delegate.
class ViewDelegateRole {
public:
    virtual ~ViewDelegateRole() = default;
    virtual Object* delegate() const = 0;
};

// Taken by the pattern palette, the delegate of that view.
class PatternPaletteRole {
public:
    virtual ~PatternPaletteRole() = default;

    // The pasteboard type of the patterns it takes.
    virtual QString pasteboardType() const = 0;
    // A pattern was dropped, with the image that was dragged (null when the
    // drag carried none).
    virtual void addPatternImage(std::shared_ptr<Object> pattern, const QImage& image) = 0;
};

// The scroll view of the pattern palette: accepts patterns dropped on it.
class AcceptingScrollView : public TiledScrollView {
    MOLDRA_OBJECT(AcceptingScrollView)
public:
    // The pasteboard type of dragged patterns.
    static const QString NEW_PATTERN_DRAG_PBTYPE;

    // Registered for NEW_PATTERN_DRAG_PBTYPE.
    explicit AcceptingScrollView(const Rect& frame, QWidget* parent = nullptr);

    // How a pattern is read from dragged data: installed by the patterns'
    // code (readPatternFromPasteboard); none while it is not, and for data
    // that holds no readable pattern.
    using PatternReader = std::function<std::shared_ptr<Object>(const QMimeData& data)>;
    static void setPatternReader(PatternReader reader);

    // Copy when the drag carries the palette's pasteboard type, else none.
    unsigned draggingEntered(const QDropEvent& info) override;
    unsigned draggingUpdated(const QDropEvent& info) override;
    bool prepareForDragOperation(const QDropEvent& info) override;
    // Reads the pattern and gives it to the palette with the dragged image;
    // false when no pattern could be read.
    bool performDragOperation(const QDropEvent& info) override;

private:
    PatternPaletteRole* palette() const;
};

// A button that returns from a document to the application that embedded
// it: it saves a changed document, brings the client's document forward
// otherwise ("orderClientDocumentFront:" to the document), and closes the
// window unless Alternate was held or changes are still unsaved.
class Pilvo_ScrollViewButton : public QPushButton {
public:
    explicit Pilvo_ScrollViewButton(const Rect& frame, QWidget* parent = nullptr);
    void selected(Object* sender);
};

// A tiled scroll view with the return button at the top of its vertical
// scroller (shown only when asked with addButton).
class QZETiledScrollView : public TiledScrollView {
    MOLDRA_OBJECT(QZETiledScrollView)
public:
    explicit QZETiledScrollView(const Rect& frame, QWidget* parent = nullptr);

    void addButton();
    void removeButton();
    bool buttonIsVisible() const { return buttonIsVisible_; }
    Pilvo_ScrollViewButton* theQZEButton() const { return theQZEButton_; }

    // The base layout; then the button takes the top of the vertical
    // scroller's place and the scroller starts below it.
    void tile() override;

private:
    Pilvo_ScrollViewButton* theQZEButton_ = nullptr;
    bool buttonIsVisible_ = false;
};

} // namespace moldra
