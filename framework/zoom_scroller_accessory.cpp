/*
 * Puts a minus button, a pop-up of percentages and a plus button beside a scroll view's horizontal
 * scroller, with a modal panel for typing other percentages. The pop-up's titles are the working
 * data: a choice or a step selects an item, and setZoom reads the number at the front of its title
 * and passes it as a fraction to the window's document view. In the other direction, a zoom is
 * turned into a title, inserted if the list lacks it, and selected. Percentages added with saving
 * on go to the user defaults, which are read back when the list is attached. The controls must be
 * built before the list is attached, and the methods that use the pop-up do nothing without it.
 */
#include "framework/zoom_scroller_accessory.h"

#include "framework/app_kestrin.h"
#include "framework/app_roles.h"
#include "platform/event_pump.h"
#include "platform/modal_session.h"
#include "platform/notification_center.h"
#include "platform/panel.h"
#include "platform/string_table.h"
#include "platform/user_defaults.h"
#include "platform/window.h"
#include "platform/window_widget.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <cmath>

namespace moldra {

MOLDRA_DEFINE_CLASS(ZoomScrollerAccessory, Object, 0,
    info.addAction("zoomFromPopUp:", actionOf(&ZoomScrollerAccessory::zoomFromPopUp));
    info.addAction("zoomIn:", actionOf(&ZoomScrollerAccessory::zoomIn));
    info.addAction("zoomOut:", actionOf(&ZoomScrollerAccessory::zoomOut));
    info.addAction("ok:", actionOf(&ZoomScrollerAccessory::ok));
    info.addAction("cancel:", actionOf(&ZoomScrollerAccessory::cancel));)

namespace {

// The standard zooms of the pop-up, in order; "Set…" follows them.
constexpr int standardPercents[] = { 25, 50, 75, 100, 200, 400, 800 };

// Qt ends the program when a QWidget is made without a QApplication. A plain QCoreApplication, or
// no application at all, fails the cast and gives false.
bool haveWidgets()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

// Every document window's scroll view gets this accessory unless the
// product installs its own class.
[[maybe_unused]] const bool installedAsStandard = [] {
    // Runs during static initialization; the bool exists only so that the lambda is called.
    TiledScrollView::setStandardZoomAccessoryClass(&ZoomScrollerAccessory::newForScrollView);
    return true;
}();

} // namespace

ZoomScrollerAccessory::ZoomScrollerAccessory()
    : connections_(std::make_unique<QObject>())
{
}

// The lambdas connected in this class capture this and use connections_ as their context, so
// destroying the context first disconnects them before the object goes away.
ZoomScrollerAccessory::~ZoomScrollerAccessory()
{
    // The signals of a view that stays in the scroll view reach nobody now.
    connections_.reset();
    freeThings();
}

std::shared_ptr<ZoomScrollerAccessory> ZoomScrollerAccessory::newForView(Object* view, const ClassInfo& cls)
{
    if (!cls.isSubclassOf(staticClassInfo()) || !cls.canCreate())
        return nullptr;
    auto accessory = std::dynamic_pointer_cast<ZoomScrollerAccessory>(cls.create());
    if (!accessory)
        return nullptr;
    // Creation alone gives an accessory without view, controls or list; getStuff supplies all
    // three.
    accessory->getStuff(view);
    return accessory;
}

std::shared_ptr<ZoomAccessoryRole> ZoomScrollerAccessory::newForScrollView(TiledScrollView* scrollView)
{
    return newForView(scrollView);
}

// Keeps a plain pointer to the view, which this class does not delete. When no controls can be
// built the list is attached all the same, and its methods return early for want of a pop-up.
void ZoomScrollerAccessory::getStuff(Object* view)
{
    view_ = view;
    loadNibFromZone();
    attachList();
}

void ZoomScrollerAccessory::setAccessoryView(QWidget* view)
{
    // A view with a parent is deleted by that parent, so only a replaced view that stands alone is
    // deleted here. Setting the same view again must not delete it.
    if (accessoryView_ && accessoryView_ != view && !accessoryView_->parent())
        delete accessoryView_.data();
    accessoryView_ = view;
}

bool ZoomScrollerAccessory::loadNibFromZone()
{
    if (!haveWidgets())
        return false;
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("ZoomScrollerAccessory"));
    auto* zoomOutButton = new QToolButton(view);
    zoomOutButton->setObjectName(QStringLiteral("ZoomOutButton"));
    zoomOutButton->setText(QStringLiteral("-"));
    auto* popup = new QComboBox(view);
    popup->setObjectName(QStringLiteral("ZoomPopup"));
    popup->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // More zooms than the standard ones join the list; all of them stay in
    // sight without scrolling.
    popup->setMaxVisibleItems(40);
    for (int percent : standardPercents)
        popup->addItem(titleForPercent(percent));
    // This item has to stay last: zoomIn takes the item before it as the highest percentage, and
    // new percentages go in front of it.
    popup->addItem(setItemTitle());
    auto* zoomInButton = new QToolButton(view);
    zoomInButton->setObjectName(QStringLiteral("ZoomInButton"));
    zoomInButton->setText(QStringLiteral("+"));
    // The keyboard stays with the drawing: the controls are for the mouse.
    for (QWidget* control : { static_cast<QWidget*>(zoomOutButton), static_cast<QWidget*>(popup),
             static_cast<QWidget*>(zoomInButton) })
        control->setFocusPolicy(Qt::NoFocus);

    // The accessory stands in the horizontal scroller's row, beside the
    // scroller: its controls are no higher than the scroller, in a font
    // that fits them.
    const int rowHeight = TiledScrollView::scrollerWidth();
    QFont small = popup->font();
    // The font is five pixels smaller than the row but at least 8: a row of 16 gives 11, a row of
    // 10 gives 8.
    small.setPixelSize(std::max(8, rowHeight - 5));
    for (QWidget* control : { static_cast<QWidget*>(zoomOutButton), static_cast<QWidget*>(popup),
             static_cast<QWidget*>(zoomInButton) }) {
        control->setFont(small);
        control->setFixedHeight(rowHeight);
    }
    zoomOutButton->setFixedWidth(rowHeight);
    zoomInButton->setFixedWidth(rowHeight);

    auto* layout = new QHBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(zoomOutButton);
    layout->addWidget(popup);
    layout->addWidget(zoomInButton);
    view->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    view->adjustSize();

    QObject* context = connections_.get();
    // The activated signal comes only from a choice by the user, even of the item already shown.
    // Selecting an item from code does not send it, so synchronizing the list does not set the
    // zoom again.
    QObject::connect(popup, &QComboBox::activated, context, [this] { zoomFromPopUp(nullptr); });
    QObject::connect(zoomOutButton, &QToolButton::clicked, context, [this] { zoomOut(nullptr); });
    QObject::connect(zoomInButton, &QToolButton::clicked, context, [this] { zoomIn(nullptr); });

    setAccessoryView(view);
    setZoomPopup(popup);
    return true;
}

void ZoomScrollerAccessory::attachList()
{
    attachListAndReadDefaults(1.0f, true);
}

// A zoom of exactly 1 only selects "100%". Another zoom is added to the list if needed, but not
// saved, since it was not typed by the user here.
void ZoomScrollerAccessory::attachListAndReadDefaults(float zoom, bool read)
{
    if (read)
        dreadZooms();
    if (zoom == 1.0f)
        selectTitle(titleForPercent(100));
    else
        synchToZoomAndDefaultsSaved(zoom, false);
}

// --- The list ------------------------------------------------------------------------

void ZoomScrollerAccessory::synchToZoom(float zoom)
{
    synchToZoomAndDefaultsSaved(zoom, true);
}

void ZoomScrollerAccessory::synchToZoomAndDefaultsSaved(float zoom, bool save)
{
    const int percent = wholePercentOfZoom(zoom);
    // An item "0%" would set a zoom of nothing when chosen.
    if (percent < 1) {
        if (zoomPopup_)
            zoomPopup_->setCurrentIndex(-1);
        return;
    }
    addZoomToListAndDwrite(percent, save);
    selectTitle(titleForPercent(percent));
}

void ZoomScrollerAccessory::addZoomToList(int percent)
{
    addZoomToListAndDwrite(percent, false);
}

// Keeps the percentages in ascending order by inserting before the first larger one: 150 goes
// before "200%". With the standard list, 900 finds none larger and goes to index 7, just before
// "Set…".
void ZoomScrollerAccessory::addZoomToListAndDwrite(int percent, bool write)
{
    if (!zoomPopup_ || percent < 1)
        return;
    const QString title = titleForPercent(percent);
    // A percentage already listed ends the call here, so it is not written to the defaults either.
    if (indexOfTitle(title) >= 0)
        return;
    const int count = zoomPopup_->count();
    int at = -1;
    // A title that is no number ("Set…") keeps the value read before it.
    double value = 0;
    for (int i = 0; i < count && at < 0; ++i) {
        if (auto number = leadingNumber(zoomPopup_->itemText(i)))
            value = *number;
        if (value > percent)
            at = i;
    }
    if (at < 0)
        at = count > 0 ? count - 1 : 0;
    zoomPopup_->insertItem(at, title);
    if (write)
        dwriteZoom(percent);
}

void ZoomScrollerAccessory::dwriteZoom(int percent)
{
    UserDefaults& defaults = UserDefaults::standard();
    QStringList zooms = defaults.arrayForKey(extraZoomsKey()).value_or(QStringList());
    for (const QString& entry : zooms) {
        // Entries are compared by their whole part, so a saved "150.5" already stands for 150 and
        // no second entry is added.
        const auto number = leadingNumber(entry);
        if (number && std::trunc(*number) == percent)
            return;
    }
    zooms.append(QString::number(percent));
    defaults.setObject(extraZoomsKey(), zooms);
    defaults.synchronize();
}

void ZoomScrollerAccessory::dreadZooms()
{
    const QStringList zooms = UserDefaults::standard().arrayForKey(extraZoomsKey()).value_or(QStringList());
    for (auto it = zooms.rbegin(); it != zooms.rend(); ++it) {
        // The file can be edited by hand: only sensible percentages come in.
        const auto number = leadingNumber(*it);
        // The range is checked before the cut to a whole number: 0.5 is dropped here and does not
        // become 0, while 150.7 passes and is listed as 150.
        if (!number || *number < 1 || *number > MaximumZoomPercent)
            continue;
        addZoomToList(int(*number));
    }
}

void ZoomScrollerAccessory::removeDwites()
{
    UserDefaults::standard().setObject(extraZoomsKey(), QStringLiteral(""));
    // Takes the pop-up off "Set…" and back to the zoom in effect, without reading the defaults
    // again. Percentages already in the pop-up stay there.
    attachListAndReadDefaults(currentZoom(), false);
}

void ZoomScrollerAccessory::removeSeventyFive()
{
    if (!zoomPopup_)
        return;
    const int index = indexOfTitle(titleForPercent(75));
    if (index >= 0)
        zoomPopup_->removeItem(index);
}

// --- Zooming ---------------------------------------------------------------------------

void ZoomScrollerAccessory::setZoom()
{
    if (!zoomPopup_)
        return;
    // "150%" gives 150 and so a zoom of 1.5. "Set…" or an empty selection has no number and leaves
    // the zoom alone.
    const auto number = leadingNumber(zoomPopup_->currentText());
    if (!number || *number <= 0)
        return;
    if (auto* target = dynamic_cast<ZoomTargetRole*>(canvas()))
        target->setZoom(float(*number / 100.0));
}

void ZoomScrollerAccessory::zoomFromPopUp(Object*)
{
    if (zoomPopup_ && zoomPopup_->currentText() == setItemTitle()) {
        // Choosing "Set…" with the Command key down drops the saved percentages instead of opening
        // the panel.
        if (EventPump::shared().currentEvent().hasModifier(CommandKeyFlag))
            removeDwites();
        else
            runCustomZoomPanel();
    } else {
        setZoom();
    }
    makeGraphicViewFirstResponder();
}

void ZoomScrollerAccessory::zoomIn(Object*)
{
    // Without its pop-up (gone with the scroll view) the control has no
    // list to step through, and nothing to show a custom zoom in.
    if (!zoomPopup_)
        return;
    const int index = zoomPopup_->currentIndex();
    // The last index is "Set…" and the one before it the highest percentage. With 8 items, index 5
    // steps to 6, while 6 and 7 open the panel. With no selection, index -1 steps to the first
    // item.
    if (index < zoomPopup_->count() - 2) {
        // Selecting from code sends no activated signal, so the zoom has to be set explicitly.
        zoomPopup_->setCurrentIndex(index + 1);
        setZoom();
    } else {
        runCustomZoomPanel();
    }
    makeGraphicViewFirstResponder();
}

void ZoomScrollerAccessory::zoomOut(Object*)
{
    // Without its pop-up (gone with the scroll view) the control has no
    // list to step through, and nothing to show a custom zoom in.
    if (!zoomPopup_)
        return;
    const int index = zoomPopup_->currentIndex();
    // At the lowest percentage, or with no selection, there is nothing to step down to and the
    // panel opens.
    if (index > 0) {
        zoomPopup_->setCurrentIndex(index - 1);
        setZoom();
    } else {
        runCustomZoomPanel();
    }
    makeGraphicViewFirstResponder();
}

void ZoomScrollerAccessory::makeGraphicViewFirstResponder()
{
    Object* view = canvas();
    Window* window = scrollViewWindow();
    if (!view || !window)
        return;
    // The view may take part in the window's responder chain, in Qt's focus handling or in both,
    // so each is told separately.
    if (auto* responder = dynamic_cast<Responder*>(view))
        window->makeFirstResponder(responder);
    if (auto* widget = dynamic_cast<QWidget*>(view))
        widget->setFocus(Qt::OtherFocusReason);
}

// --- The custom zoom panel ---------------------------------------------------------------

bool ZoomScrollerAccessory::loadCustomPanel()
{
    if (!haveWidgets())
        return false;
    auto panel = std::make_unique<Panel>(Rect(0, 0, 240, 90), TitledWindowMask);
    // A panel that left the screen while the user switched programs would
    // end its own modal run.
    panel->setHidesOnDeactivate(false);
    panel->setTitle(QStringLiteral("Zoom"));
    panel->widget()->setObjectName(QStringLiteral("ZoomScrollerCustom"));

    auto* content = new QWidget;
    auto* field = new QLineEdit(content);
    field->setObjectName(QStringLiteral("ScaleField"));
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Zoom:"), content));
    row->addWidget(field);
    row->addWidget(new QLabel(QStringLiteral("%"), content));
    auto* cancelButton = new QPushButton(QStringLiteral("Cancel"), content);
    cancelButton->setObjectName(QStringLiteral("CancelButton"));
    auto* okButton = new QPushButton(QStringLiteral("OK"), content);
    okButton->setObjectName(QStringLiteral("OKButton"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancelButton);
    buttons->addWidget(okButton);
    auto* layout = new QVBoxLayout(content);
    layout->addLayout(row);
    layout->addLayout(buttons);

    QObject* context = connections_.get();
    QObject::connect(okButton, &QPushButton::clicked, context, [this] { ok(nullptr); });
    QObject::connect(cancelButton, &QPushButton::clicked, context, [this] { cancel(nullptr); });
    // Return in the field is passed on as an end-of-editing notification, so it ends in a click on
    // the OK button and takes the same path as the mouse.
    QObject::connect(field, &QLineEdit::returnPressed, context, [this] {
        Notification ended;
        ended.name = QStringLiteral("ControlTextDidEndEditing");
        ended.object = this;
        ended.userInfo.insert(QStringLiteral("NSTextMovement"), ReturnTextMovement);
        controlTextDidEndEditing(ended);
    });
    panel->setContentView(content);

    // runCustomZoomPanel takes a set scale field as the sign that the panel is built, so it is set
    // only once the contents are complete.
    setScaleField(field);
    setOkButton(okButton);
    customPanel_ = std::move(panel);
    return true;
}

void ZoomScrollerAccessory::runCustomZoomPanel()
{
    if (!scaleField_)
        loadCustomPanel();
    if (!scaleField_ || !customPanel_)
        return;
    // Six significant digits hide the rounding error of the float: a zoom of 0.333 shows as
    // "33.3". The text is then selected, so typing replaces it.
    scaleField_->setText(QString::number(double(canvasZoom()) * 100.0, 'g', 6));
    scaleField_->selectAll();
    scaleField_->setFocus(Qt::OtherFocusReason);
    customPanel_->center();
    const int answer = runModalForWindow(*customPanel_);
    // Closed by any other way than its buttons, the panel may still show.
    if (customPanel_->isVisible())
        customPanel_->orderOut();
    // Any answer but a stopped run leaves the zoom as it is; the pop-up, which may still show
    // "Set…", is set back to it.
    if (answer == RunStoppedResponse)
        addNewTitle();
    else
        synchToZoomAndDefaultsSaved(currentZoom(), false);
}

void ZoomScrollerAccessory::ok(Object*)
{
    // Stopped before it leaves the screen: leaving it first would abort the
    // run. Only the panel's own run is stopped, never another one.
    if (customPanel_ && modalWindow() == customPanel_.get()) {
        stopModal();
        customPanel_->orderOut();
    }
}

void ZoomScrollerAccessory::cancel(Object*)
{
    // The same guard and order as in ok: the run is ended while the panel is still on screen, and
    // only if it is this panel's run.
    if (customPanel_ && modalWindow() == customPanel_.get()) {
        abortModal();
        customPanel_->orderOut();
    }
}

void ZoomScrollerAccessory::controlTextDidEndEditing(const Notification& notification)
{
    const QVariant movement = notification.userInfo.value(QStringLiteral("NSTextMovement"));
    // Only Return presses OK; editing that ends in another way does nothing. A missing movement
    // would read as 0, hence the check that it is valid.
    if (movement.isValid() && movement.toInt() == ReturnTextMovement && okButton_)
        okButton_->click();
}

void ZoomScrollerAccessory::addNewTitle()
{
    if (!scaleField_)
        return;
    auto value = leadingNumber(scaleField_->text());
    if (!value) {
        refuseCustomValue();
        return;
    }
    // A list without "75%" (see removeSeventyFive) means that 100 is the lowest custom zoom. The
    // value is raised before the range check, so 50, and even 0 or a negative number, becomes 100
    // here and is not refused.
    if (indexOfTitle(titleForPercent(75)) < 0 && *value < 100)
        value = 100;
    if (*value < 1 || *value > MaximumZoomPercent) {
        refuseCustomValue();
        return;
    }
    // The title has to be selected first, because setZoom reads the zoom from the pop-up. A
    // fraction is therefore lost: 133.7 selects "133%" and sets 1.33.
    synchToZoom(float(*value / 100.0));
    setZoom();
}

void ZoomScrollerAccessory::refuseCustomValue()
{
    QApplication::beep();
    // The pop-up still shows "Set…"; it shows the zoom that stays.
    synchToZoomAndDefaultsSaved(currentZoom(), false);
}

void ZoomScrollerAccessory::freeThings()
{
    // The scroll view is on its way out: a zoom change or a click that
    // still reaches this accessory must not ask it for its window.
    view_ = nullptr;
    // A view placed in a parent widget belongs to that parent and is left to it; deleting it here
    // would pull it out of the scroll view's layout.
    if (accessoryView_ && !accessoryView_->parent())
        delete accessoryView_.data();
}

// --- Helpers ---------------------------------------------------------------------------

std::optional<double> ZoomScrollerAccessory::leadingNumber(const QString& text)
{
    // Accepts leading spaces, a sign, decimals and an exponent, and ignores what follows: "150%"
    // gives 150, ".5" gives 0.5, and "Set…" gives nothing.
    static const QRegularExpression number(
        QStringLiteral("^\\s*([+-]?(?:\\d+(?:\\.\\d*)?|\\.\\d+)(?:[eE][+-]?\\d+)?)"));
    const QRegularExpressionMatch match = number.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = match.captured(1).toDouble(&ok);
    // Text such as "1e999" fits the pattern but overflows a double, and counts as no number.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

int ZoomScrollerAccessory::wholePercentOfZoom(float zoom)
{
    const double percent = double(zoom) * 100.0;
    if (!std::isfinite(percent))
        return 0;
    // A float is rarely an exact hundredth: 0.29 times 100 comes out near 28.9999992, and cutting
    // it would give 28. A value within a millionth of a whole number, relative to its size, is
    // rounded; others are cut, so 133.7 gives 133.
    const double nearest = std::round(percent);
    const double whole = std::fabs(percent - nearest) <= 1e-6 * std::max(1.0, std::fabs(nearest))
        ? nearest
        : std::trunc(percent);
    // Converting a double beyond the range of int is undefined in C++, so the ends are clamped
    // first.
    if (whole >= double(INT_MAX))
        return INT_MAX;
    if (whole <= double(INT_MIN))
        return INT_MIN;
    return int(whole);
}

// Items are found by exact title, so each title for a percentage has to be spelled by this method.
QString ZoomScrollerAccessory::titleForPercent(int percent)
{
    return QString::number(percent) + QLatin1Char('%');
}

// The text may be localized, so it is compared through this method and not as a literal. It must
// not begin with a number, or the insertion loop would take it for a percentage.
QString ZoomScrollerAccessory::setItemTitle()
{
    return localizedString(QStringLiteral("kestrinLib"), QStringLiteral("Set\u2026"));
}

// Asks the view as a responder first, then as a Qt widget, and last the accessory's own widget,
// which may sit in a window when the view gives none.
Window* ZoomScrollerAccessory::scrollViewWindow() const
{
    if (auto* responder = dynamic_cast<Responder*>(view_))
        if (Window* window = responder->window())
            return window;
    if (auto* widget = dynamic_cast<QWidget*>(view_))
        if (Window* window = WindowWidget::windowOf(widget))
            return window;
    return WindowWidget::windowOf(accessoryView_);
}

Object* ZoomScrollerAccessory::canvas() const
{
    Window* window = scrollViewWindow();
    // The canvas is reached through the window's delegate, so it is null when there is no window
    // or its delegate is not a document.
    auto* document = window ? dynamic_cast<DocumentRole*>(window->delegate()) : nullptr;
    return document ? document->view() : nullptr;
}

float ZoomScrollerAccessory::canvasZoom() const
{
    // The view the scroll view shows is the canvas; a scroll view of
    // another kind leaves the window's document to say.
    const CanvasRole* view = nullptr;
    if (auto* scrollView = dynamic_cast<TiledScrollView*>(view_))
        view = dynamic_cast<const CanvasRole*>(scrollView->documentView());
    if (!view)
        view = dynamic_cast<const CanvasRole*>(canvas());
    return view ? view->zoom() : 1.0f;
}

float ZoomScrollerAccessory::currentZoom() const
{
    // The application's zoom wins when there is an application object; otherwise the canvas is
    // asked, which answers 1 when no view is found.
    if (AppKestrin* app = AppKestrin::shared())
        return app->zoom();
    return canvasZoom();
}

int ZoomScrollerAccessory::indexOfTitle(const QString& title) const
{
    return zoomPopup_ ? zoomPopup_->findText(title, Qt::MatchExactly) : -1;
}

void ZoomScrollerAccessory::selectTitle(const QString& title)
{
    if (!zoomPopup_)
        return;
    const int index = indexOfTitle(title);
    // A title that is not in the list leaves the selection as it was.
    if (index >= 0)
        zoomPopup_->setCurrentIndex(index);
}

} // namespace moldra
