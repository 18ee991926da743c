// The zoom control of a document window: a pop-up of zoom percentages with
// a zoom-out and a zoom-in button, which the window's scroll view places at
// the right end of its horizontal scroller. Choosing a percentage zooms the
// document's canvas; the last item, "Set…", asks for any percentage in a
// small modal panel ("ZoomScrollerCustom").
//
// Every zoom the canvas takes reaches the control through the scroll view
// (synchToZoom); one the list lacks is inserted in order and remembered in
// the user default "ExtraZooms", an array of whole percentages as texts
// ("33"), so that it comes back in every new window. "Set…" chosen with the
// Command key held forgets the remembered zooms.
//
// What the control asks of the objects around it:
//   the scroll view (`view`)   its window: a Responder answers window(); a
//                              widget is placed in one; else the window the
//                              control's own view lies in
//   the window's delegate      the canvas, through DocumentRole::view()
//   the canvas                 its zoom (CanvasRole), setZoom
//                              (ZoomTargetRole); first responder and keyboard
//                              focus after a change (Responder, QWidget)
// An object that lacks one of these is asked nothing.
//
// The widgets are built in code (loadNibFromZone, loadCustomPanel) and named
// for tests and for code that drives them: the view "ZoomScrollerAccessory"
// holds "ZoomOutButton", "ZoomPopup" and "ZoomInButton"; the panel's widget
// "ZoomScrollerCustom" holds "ScaleField", "CancelButton" and "OKButton".
#pragma once

#include "framework/tiled_scroll_view.h"
#include "platform/object.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class QObject;
class QWidget;

namespace moldra {

class Panel;
class Window;
struct Notification;

// The framework's standard accessory: a TiledScrollView that is asked for
// its zoom accessory (addZoomAccessory) makes one of these.
class ZoomScrollerAccessory : public Object, public ZoomAccessoryRole {
    MOLDRA_OBJECT(ZoomScrollerAccessory)
public:
    // The user default that remembers the custom zooms.
    static QString extraZoomsKey() { return QStringLiteral("ExtraZooms"); }
    // The largest percentage taken from the panel or from the defaults: a
    // canvas much larger than the page at this zoom cannot be laid out.
    static constexpr int MaximumZoomPercent = 10000;
    // The text movement of the Return key in a field's end-of-editing
    // notification (user information key "NSTextMovement").
    static constexpr int ReturnTextMovement = 16;

    ZoomScrollerAccessory();
    ~ZoomScrollerAccessory() override;

    // A new accessory of `cls` (this class or a subclass that can be made
    // by name) for the scroll view, sent getStuff. None when the class is
    // no accessory class.
    static std::shared_ptr<ZoomScrollerAccessory> newForView(
        Object* view, const ClassInfo& cls = staticClassInfo());
    // The scroll view's accessory class (TiledScrollView's
    // setStandardZoomAccessoryClass): newForView with this class. Installed
    // when the library loads.
    static std::shared_ptr<ZoomAccessoryRole> newForScrollView(TiledScrollView* scrollView);
    // Keeps the scroll view (not owned), builds the view, then attachList.
    void getStuff(Object* view);
    // Builds the accessory view and its controls. A subclass with controls
    // of its own builds on this one. Answers false without widgets (no
    // QApplication).
    virtual bool loadNibFromZone();
    // attachListAndReadDefaults(1, true); a subclass adds its own set-up.
    virtual void attachList();
    // With `read` the remembered zooms join the list; then the pop-up shows
    // `zoom` ("100%" for exactly 1, else synchToZoomAndDefaultsSaved(zoom,
    // false)).
    void attachListAndReadDefaults(float zoom, bool read);

    // --- Outlets (not owned: the view's widgets belong to the view, the view
    // to the scroll view once placed, the panel to this object) ----------------
    QWidget* accessoryView() const { return accessoryView_; }
    // The accessory view, as the scroll view asks for it.
    QWidget* view() const override { return accessoryView_; }
    // The scroll view (the field `view`).
    Object* scrollView() const { return view_; }
    QComboBox* zoomPopup() const { return zoomPopup_; }
    QLineEdit* scaleField() const { return scaleField_; }
    QAbstractButton* okButton() const { return okButton_; }
    // The custom zoom panel; none before its first use.
    Panel* customPanel() const { return customPanel_.get(); }
    void setAccessoryView(QWidget* view);
    void setZoomPopup(QComboBox* popup) { zoomPopup_ = popup; }
    void setScaleField(QLineEdit* field) { scaleField_ = field; }
    void setOkButton(QAbstractButton* button) { okButton_ = button; }

    // --- The list ------------------------------------------------------------
    // synchToZoomAndDefaultsSaved(zoom, true).
    void synchToZoom(float zoom) override;
    // Shows the zoom's item ("%d%%" of the whole percentage), inserting it
    // first (and remembering it with `save`) when the list lacks it. A zoom
    // below 1 % shows no item.
    void synchToZoomAndDefaultsSaved(float zoom, bool save);
    void addZoomToList(int percent);
    // Inserts "<percent>%" before the first item of a larger zoom, else just
    // before "Set…"; nothing when the item exists or the percentage is below
    // 1. With `write`, dwriteZoom.
    void addZoomToListAndDwrite(int percent, bool write);
    // Appends the percentage to "ExtraZooms" unless it is there already, and
    // forces the defaults to storage.
    void dwriteZoom(int percent);
    // Adds the remembered zooms, last first; entries that are no percentage
    // between 1 and MaximumZoomPercent are skipped.
    void dreadZooms();
    // Forgets the remembered zooms ("ExtraZooms" becomes the empty text) and
    // shows the current zoom; the items stay in this pop-up.
    void removeDwites();
    void removeSeventyFive();

    // --- Zooming ---------------------------------------------------------------
    // The canvas takes the selected item's zoom; nothing when its title is
    // no positive number.
    void setZoom();
    // The pop-up's action: "Set…" runs the custom zoom panel, or with the
    // Command key held in the current event forgets the remembered zooms;
    // any other item sets the zoom.
    void zoomFromPopUp(Object* sender);
    // The next larger (smaller) item; past the end, the custom zoom panel.
    void zoomIn(Object* sender);
    void zoomOut(Object* sender);
    void makeGraphicViewFirstResponder();

    // --- The custom zoom panel ---------------------------------------------------
    // Builds "ZoomScrollerCustom" and connects the outlets; false without
    // widgets.
    bool loadCustomPanel();
    // Shows the canvas zoom in percent, selected, and runs the panel
    // modally: OK applies the value (addNewTitle), anything else puts the
    // pop-up back on the current zoom.
    void runCustomZoomPanel();
    // Stop (OK) or abort (Cancel) the panel's run and take it off the screen.
    void ok(Object* sender);
    void cancel(Object* sender);
    // The field's end of editing: the Return movement presses OK.
    virtual void controlTextDidEndEditing(const Notification& notification);
    // Applies the field's number: below 100 becomes 100 when the list has no
    // "75%"; the zoom is shown, remembered and set on the canvas. A text
    // that is no number, or a percentage outside 1 to MaximumZoomPercent,
    // changes nothing: the pop-up goes back to the current zoom.
    void addNewTitle();
    // The scroll view lets go of the accessory: a view it never placed goes,
    // and the scroll view is asked nothing any more.
    void freeThings() override;

    // --- Helpers -------------------------------------------------------------------
    // The decimal number at the start of `text` (C locale, after blanks):
    // "75%" -> 75; none when it starts with no number or the number is not
    // finite.
    static std::optional<double> leadingNumber(const QString& text);
    // zoom x 100 truncated to a whole number; a product that lies within
    // float rounding of a whole number counts as that number (0.53f x 100
    // is 52.99999). 0 for what is no finite zoom; clamped to the int range.
    static int wholePercentOfZoom(float zoom);
    // "%d%%"
    static QString titleForPercent(int percent);
    // The last item: "Set…" from table "kestrinLib".
    static QString setItemTitle();

    // The scroll view's window, or none.
    Window* scrollViewWindow() const;
    // The canvas: the view of the delegate of the scroll view's window.
    Object* canvas() const;
    // The zoom of the scroll view's document view, else of the canvas; 1
    // without either.
    float canvasZoom() const;
    // The current document's zoom (the application's), else the canvas's.
    float currentZoom() const;

private:
    void refuseCustomValue();
    int indexOfTitle(const QString& title) const;
    void selectTitle(const QString& title);

    Object* view_ = nullptr;
    QPointer<QWidget> accessoryView_;
    QPointer<QComboBox> zoomPopup_;
    QPointer<QLineEdit> scaleField_;
    QPointer<QAbstractButton> okButton_;
    std::unique_ptr<Panel> customPanel_;
    // The context of every connection to the widgets: the widgets may
    // outlive this object inside the scroll view, and their signals must then
    // reach nobody.
    std::unique_ptr<QObject> connections_;
};

} // namespace moldra
