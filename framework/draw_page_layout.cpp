/*
 * Shows print settings in a modal panel and hands them back when the user confirms. A run copies
 * the settings, fills the fields from the copy, blocks in the modal loop and, on OK, reads the
 * fields into the copy and the copy into the caller's settings. Each length is remembered in
 * points beside the text of its field, so a change of units rewrites the text without adding
 * rounding. Conversions start from the units the fields show at the moment, so that state changes
 * last. The margin cells sit in an accessory view, which must be in place before the Tab order is
 * chained.
 */
#include "framework/draw_page_layout.h"

#include "framework/app_kestrin.h"
#include "framework/build_variant.h"
#include "platform/modal_session.h"
#include "platform/print_info.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

namespace moldra {

// These names let the methods be sent as messages by string; the panel's own buttons call the
// methods directly.
MOLDRA_DEFINE_CLASS(DrawPageLayout, Panel, 0,
    info.addAction("savePrintInfoAsDefault:", actionOf(&DrawPageLayout::savePrintInfoAsDefault));
    info.addAction("ok:", actionOf(&DrawPageLayout::ok));
    info.addAction("cancel:", actionOf(&DrawPageLayout::cancel));)

namespace {

// Key of the dynamic property that viewWithTag and cellWithTag search by; a control without it
// cannot be found by tag.
const char* const tagProperty = "tag";

// Makes an edit field that can be found by tag and object name. The validator belongs to the field
// and filters typing, not text set from code, so reading a field still checks its number. It also
// keeps Return from pressing OK while the entry is incomplete, since returnPressed is held back
// until the text is acceptable.
QLineEdit* lengthField(QWidget* parent, const char* name, int tag)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setProperty(tagProperty, tag);
    // Lengths and scales are never negative; the C locale keeps the decimal
    // point whatever the user's locale.
    auto* validator = new QDoubleValidator(0.0, 1.0e6, 6, field);
    validator->setLocale(QLocale::c());
    // Standard notation refuses a typed exponent such as 1e3.
    validator->setNotation(QDoubleValidator::StandardNotation);
    field->setValidator(validator);
    return field;
}

// A field's length in points as last shown, and the text it was shown with:
// a field the user has not edited gives back exactly what it was given, so
// that going through the units and back changes no length.
const char* const pointsProperty = "points";
const char* const shownTextProperty = "shownText";

// Units per point in double precision.
double exactFactor(int units)
{
    // Double keeps repeated conversions exact enough: 72 points are 1 inch, and 72 / 28.346457
    // gives 2.54 centimetres. Unknown units fall to the inch factor.
    switch (units) {
    case DrawPageLayout::Centimeters:
        return 1.0 / 28.346457;
    case DrawPageLayout::Points:
        return 1.0;
    case DrawPageLayout::Picas:
        return 1.0 / 12.0;
    default:
        return 1.0 / 72.0;
    }
}

// Units per point of the margin fields: those of the units shown, unless the
// build gives the panel factors of its own (the Windows build keeps the
// margins in points whatever the units).
double marginFactor(int units)
{
    // Only the new factor matters here, but the build answers both together. When it answers
    // false, neither value is used.
    float oldFactor = 0, newFactor = 0;
    if (buildVariant().pageLayoutFactors(&oldFactor, &newFactor))
        return newFactor;
    return exactFactor(units);
}

bool sameSize(Size a, Size b)
{
    // The tolerance is a hundredth of a point, so rounding does not make a new size: 611.995
    // counts as 612, while 611.9 does not.
    return std::fabs(a.width - b.width) < 0.01f && std::fabs(a.height - b.height) < 0.01f;
}

} // namespace

// Makes the panel's own controls and leaves out the margins; the margin pointers stay null until
// the accessory is loaded.
DrawPageLayout::DrawPageLayout(const Rect& contentRect)
    : Panel(contentRect, TitledWindowMask | ClosableWindowMask)
{
    // Hidden while the user is in another program, the panel would end its
    // own modal run.
    setHidesOnDeactivate(false);
    setTitle(QStringLiteral("Page Layout"));
    buildControls();
}

DrawPageLayout::~DrawPageLayout() = default;

DrawPageLayout* DrawPageLayout::pageLayout()
{
    // Never destroyed: the static destructors at exit would find the
    // platform's objects gone.
    static DrawPageLayout* shared = nullptr;
    // Without a QApplication nothing is made and the pointer stays null, so a later call tries
    // again.
    if (!shared)
        shared = makePageLayout().release();
    return shared;
}

std::unique_ptr<DrawPageLayout> DrawPageLayout::makePageLayout()
{
    // The cast tells a QApplication from a plain QCoreApplication, under which Qt cannot create
    // widgets.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return nullptr;
    // The order matters: the constructor makes the paper and scale fields, the accessory adds the
    // margin forms, and afterLoadNib then looks both up by tag to chain them.
    auto panel = std::make_unique<DrawPageLayout>(Rect(0, 0, 340, 360));
    panel->loadAccessoryView();
    panel->afterLoadNib();
    return panel;
}

// Creates the panel's own controls, connects them and installs them as the content view. The
// lambdas use the content widget as their context, so Qt drops these connections when that widget
// is destroyed.
void DrawPageLayout::buildControls()
{
    QWidget* content = new QWidget;
    widget()->setObjectName(QStringLiteral("DrawPageLayout"));

    paperWidth_ = lengthField(content, "PaperWidthField", PaperWidthTag);
    paperHeight_ = lengthField(content, "PaperHeightField", PaperHeightTag);
    scale_ = lengthField(content, "ScaleField", ScaleTag);

    auto* orientation = new QWidget(content);
    orientation->setObjectName(QStringLiteral("OrientationGroup"));
    orientation->setProperty(tagProperty, int(OrientationTag));
    portrait_ = new QRadioButton(QStringLiteral("Portrait"), orientation);
    portrait_->setObjectName(QStringLiteral("PortraitButton"));
    landscape_ = new QRadioButton(QStringLiteral("Landscape"), orientation);
    landscape_->setObjectName(QStringLiteral("LandscapeButton"));
    // The group is exclusive: checking one button unchecks the other, so the two always stand for
    // a single orientation once one is checked.
    auto* group = new QButtonGroup(orientation);
    group->addButton(portrait_);
    group->addButton(landscape_);
    auto* orientationRow = new QHBoxLayout(orientation);
    orientationRow->setContentsMargins(0, 0, 0, 0);
    orientationRow->addWidget(portrait_);
    orientationRow->addWidget(landscape_);
    // The clicked signal comes from the user's press and not from setChecked, so filling the panel
    // from the settings does not turn the paper.
    QObject::connect(portrait_, &QRadioButton::clicked, content, [this] { orientationChosen(false); });
    QObject::connect(landscape_, &QRadioButton::clicked, content, [this] { orientationChosen(true); });

    unitsPopUp_ = new QComboBox(content);
    unitsPopUp_->setObjectName(QStringLiteral("UnitsPopUp"));
    unitsPopUp_->setProperty(tagProperty, int(UnitsPopUpTag));
    // The items stand in the order of the Units values, because the index of an item is used
    // directly as its units.
    unitsPopUp_->addItems({ QStringLiteral("Inches"), QStringLiteral("Centimeters"), QStringLiteral("Points"),
        QStringLiteral("Picas") });
    // Only the user's choice converts the fields; setPopupTitle does not.
    QObject::connect(unitsPopUp_, &QComboBox::activated, content, [this] { pickedUnits(unitsPopUp_); });

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Paper width:"), paperWidth_);
    form->addRow(QStringLiteral("Paper height:"), paperHeight_);
    form->addRow(QStringLiteral("Orientation:"), orientation);
    auto* scaleRow = new QHBoxLayout;
    scaleRow->addWidget(scale_);
    scaleRow->addWidget(new QLabel(QStringLiteral("%"), content));
    form->addRow(QStringLiteral("Scale:"), scaleRow);
    form->addRow(QStringLiteral("Units:"), unitsPopUp_);

    auto* cancel = new QPushButton(QStringLiteral("Cancel"), content);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    auto* ok = new QPushButton(QStringLiteral("OK"), content);
    ok->setObjectName(QStringLiteral("OKButton"));
    okButton_ = ok;
    cancelButton_ = cancel;
    QObject::connect(ok, &QPushButton::clicked, content, [this] { this->ok(nullptr); });
    QObject::connect(cancel, &QPushButton::clicked, content, [this] { this->cancel(nullptr); });
    // Return in one of these fields clicks OK and so takes the same path as the button itself.
    for (QLineEdit* field : { paperWidth_.data(), paperHeight_.data(), scale_.data() })
        QObject::connect(field, &QLineEdit::returnPressed, ok, &QPushButton::click);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(ok);

    auto* layout = new QVBoxLayout(content);
    layout->addLayout(form);
    // An empty place between the form and the buttons, which setAccessoryView fills later.
    accessoryHolder_ = new QVBoxLayout;
    layout->addLayout(accessoryHolder_);
    layout->addStretch();
    layout->addLayout(buttons);
    setContentView(content);

    QWidget::setTabOrder(paperWidth_, paperHeight_);
}

// --- The margin accessory --------------------------------------------------------------

void DrawPageLayout::loadAccessoryView()
{
    // Builds the two margin forms and the default button under one parent, then hands them over
    // through the setters, which find the cells and make the connections.
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("PageLayoutAccessoryView"));

    auto* side = new QWidget(view);
    side->setObjectName(QStringLiteral("SideForm"));
    side->setProperty(tagProperty, int(SideFormTag));
    auto* sideLayout = new QFormLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sideLayout->addRow(QStringLiteral("Left margin:"), lengthField(side, "LeftMargin", LeftMarginTag));
    sideLayout->addRow(QStringLiteral("Right margin:"), lengthField(side, "RightMargin", RightMarginTag));

    auto* topBot = new QWidget(view);
    topBot->setObjectName(QStringLiteral("TopBotForm"));
    topBot->setProperty(tagProperty, int(TopBotFormTag));
    auto* topBotLayout = new QFormLayout(topBot);
    topBotLayout->setContentsMargins(0, 0, 0, 0);
    topBotLayout->addRow(QStringLiteral("Top margin:"), lengthField(topBot, "TopMargin", TopMarginTag));
    topBotLayout->addRow(QStringLiteral("Bottom margin:"), lengthField(topBot, "BottomMargin", BottomMarginTag));

    auto* makeDefault = new QPushButton(QStringLiteral("Make this the default"), view);
    makeDefault->setObjectName(QStringLiteral("MakeThisDefaultButton"));
    // Keeps Return from pressing this button in a dialog, where it would replace the stored
    // default instead of confirming the panel.
    makeDefault->setAutoDefault(false);

    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(side);
    layout->addWidget(topBot);
    layout->addWidget(makeDefault, 0, Qt::AlignLeft);

    // The view goes in first, because Qt chains Tab only between widgets of the same window. The
    // side form comes before the top and bottom form, whose chain starts at the right margin cell.
    setAccessoryView(view);
    setSideForm(side);
    setTopBotForm(topBot);
    setMakeThisDefaultButton(makeDefault);
}

// Finds the forms by tag and closes the Tab chain around them. It needs the accessory already in
// the content view; a form or field that is absent just leaves its link out.
void DrawPageLayout::afterLoadNib()
{
    // Set before the early return, so that the Windows build has it too.
    marginAccessory_ = accessoryView_;
    // The Windows build's panel chains no fields to the margins.
    if (buildVariant().isWindows())
        return;
    QWidget* height = viewWithTag(PaperHeightTag);
    QWidget* side = viewWithTag(SideFormTag);
    QWidget* topBot = viewWithTag(TopBotFormTag);
    QWidget* scale = viewWithTag(ScaleTag);
    // Tab order runs between focusable widgets: a form is entered at its
    // first cell and left from its last.
    QWidget* sideFirst = side ? cellWithTag(side, LeftMarginTag) : nullptr;
    QWidget* topBotLast = topBot ? cellWithTag(topBot, BottomMarginTag) : nullptr;
    if (height && sideFirst)
        QWidget::setTabOrder(height, sideFirst);
    if (topBotLast && scale)
        QWidget::setTabOrder(topBotLast, scale);
}

void DrawPageLayout::setAccessoryView(QWidget* view)
{
    // Setting the same view again must stop here, or the view would be deleted and then used.
    if (accessoryView_ == view)
        return;
    // Deleting the view deletes the cells inside it. Their QPointers then turn null, and writing
    // the settings leaves those margins as they were.
    if (accessoryView_)
        delete accessoryView_.data();
    accessoryView_ = view;
    // Adding the view to the layout gives it a parent in the content, which takes over its
    // ownership.
    if (view && accessoryHolder_)
        accessoryHolder_->addWidget(view);
}

// Takes the left and right cells from the form and chains paper height, left, right. A null form
// keeps the cells known before; a form lacking a cell sets that pointer to null.
void DrawPageLayout::setSideForm(QWidget* form)
{
    if (!form)
        return;
    leftMargin_ = cellWithTag(form, LeftMarginTag);
    rightMargin_ = cellWithTag(form, RightMarginTag);
    // The Windows build stops once the cells are known, so neither Tab nor Return is chained
    // there.
    if (buildVariant().isWindows())
        return;
    if (paperHeight_ && leftMargin_)
        QWidget::setTabOrder(paperHeight_, leftMargin_);
    if (leftMargin_ && rightMargin_)
        QWidget::setTabOrder(leftMargin_, rightMargin_);
    chainReturnToOK(form);
}

// Takes the top and bottom cells and continues the chain from the right margin through top and
// bottom to the scale. Call it after setSideForm, or the first link is missing.
void DrawPageLayout::setTopBotForm(QWidget* form)
{
    if (!form)
        return;
    topMargin_ = cellWithTag(form, TopMarginTag);
    bottomMargin_ = cellWithTag(form, BottomMarginTag);
    if (buildVariant().isWindows())
        return;
    if (rightMargin_ && topMargin_)
        QWidget::setTabOrder(rightMargin_, topMargin_);
    if (topMargin_ && bottomMargin_)
        QWidget::setTabOrder(topMargin_, bottomMargin_);
    if (bottomMargin_ && scale_)
        QWidget::setTabOrder(bottomMargin_, scale_);
    chainReturnToOK(form);
}

// The button is also the context of the connection, so the connection ends with the button.
void DrawPageLayout::setMakeThisDefaultButton(QAbstractButton* button)
{
    makeThisDefaultButton_ = button;
    if (button)
        QObject::connect(button, &QAbstractButton::clicked, button, [this] { savePrintInfoAsDefault(nullptr); });
}

// Connects the edit fields found in the form, at whatever depth, to the OK button; without an OK
// button nothing is connected.
void DrawPageLayout::chainReturnToOK(QWidget* form)
{
    if (!okButton_)
        return;
    for (QLineEdit* cell : form->findChildren<QLineEdit*>())
        QObject::connect(cell, &QLineEdit::returnPressed, okButton_, &QAbstractButton::click);
}

// --- Units ---------------------------------------------------------------------------------

QComboBox* DrawPageLayout::findUnitsPopUpButton() const
{
    // The cast gives null when the widget carrying the tag is no combo box.
    return qobject_cast<QComboBox*>(viewWithTag(UnitsPopUpTag));
}

void DrawPageLayout::setPopupTitle(int units)
{
    QComboBox* popup = findUnitsPopUpButton();
    if (!popup)
        return;
    // Index -1 clears the selection. The test uses the real number of items, so units of 4 or -2
    // select nothing.
    popup->setCurrentIndex(units >= 0 && units < popup->count() ? units : -1);
}

float DrawPageLayout::factorForUnits(int units)
{
    // The value is narrowed to float for callers; the panel's own field conversions use the
    // double.
    return float(exactFactor(units));
}

// Factors given by the build win. Otherwise the old factor comes from the units the fields show
// and the new one from the pop-up: going from inches to centimetres gives about 0.0139 and 0.0353.
// On this second way either pointer may be null.
void DrawPageLayout::convertOldFactorNewFactor(float* oldFactor, float* newFactor) const
{
    if (buildVariant().pageLayoutFactors(oldFactor, newFactor))
        return;
    const float before = factorForUnits(shownUnits_);
    const int selected = unitsPopUp_ ? unitsPopUp_->currentIndex() : -1;
    if (oldFactor)
        *oldFactor = before;
    if (newFactor)
        *newFactor = selected >= 0 ? factorForUnits(selected) : before;
}

// Runs after the pop-up has changed but while the fields still show the old units. A margin of 72
// points goes from 1 to 2.54 when centimetres are picked.
void DrawPageLayout::pickedUnits(QComboBox* sender)
{
    float oldFactor = 0, newFactor = 0;
    convertOldFactorNewFactor(&oldFactor, &newFactor);
    const int selected = unitsPopUp_ ? unitsPopUp_->currentIndex() : -1;
    // With nothing selected the units stay as they are, and the conversions lead back to the same
    // units.
    const int newUnits = selected >= 0 ? selected : shownUnits_;
    // Equal factors leave the margins as they are.
    if (oldFactor != 0 && oldFactor != newFactor) {
        for (QLineEdit* field : { leftMargin_.data(), rightMargin_.data(), topMargin_.data(), bottomMargin_.data() })
            convertLength(field, shownUnits_, newUnits);
    }
    // Must follow the margins, because it moves shownUnits_ on and the margins are converted from
    // the old value.
    unitsChanged(oldFactor, newFactor, newUnits);
    // The units reported to the caller come from the sender, so a null sender or an empty
    // selection keeps the earlier pick.
    const int index = sender ? sender->currentIndex() : -1;
    if (index >= 0)
        pickedUnits_ = index;
}

// The factors serve here just as a test for zero; the conversion itself takes the exact factors of
// the two units.
void DrawPageLayout::unitsChanged(float oldFactor, float newFactor, int newUnits)
{
    if (oldFactor != 0 && newFactor != 0) {
        convertLength(paperWidth_, shownUnits_, newUnits);
        convertLength(paperHeight_, shownUnits_, newUnits);
    }
    // Set after both conversions, which still read it as the units to convert from.
    shownUnits_ = newUnits;
}

void DrawPageLayout::orientationChosen(bool landscape)
{
    // The paper turns with the orientation: landscape is wider than high.
    const double factor = exactFactor(shownUnits_);
    // Both sides are read before either is written. If one holds no number, the paper is left
    // alone.
    const auto width = lengthInPoints(paperWidth_, factor);
    const auto height = lengthInPoints(paperHeight_, factor);
    if (!width || !height)
        return;
    // Paper that already fits the orientation is not turned, and square paper stays as it is.
    // Choosing landscape for 612 by 792 points gives 792 by 612; choosing it again changes
    // nothing.
    if ((landscape && *width < *height) || (!landscape && *width > *height)) {
        showLength(paperWidth_, *height, factor);
        showLength(paperHeight_, *width, factor);
    }
}

// --- Running and the print settings ----------------------------------------------------------

int DrawPageLayout::runModalForUnitsPrintInfo(int units, PrintInfo& info)
{
    // One run at a time: a second would take over the first one's settings.
    if (modalWindow() == this)
        return CancelButtonResult;
    // Units the panel does not know are shown, and reported back, as
    // inches: the document must not take units other than those the user saw.
    shownUnits_ = units >= Inches && units <= Picas ? units : int(Inches);
    // Set at the start, so a run in which no units are picked reports the units it began with.
    pickedUnits_ = shownUnits_;
    setPopupTitle(shownUnits_);
    // The fields are written into this copy, so a cancelled run has nothing to undo in the
    // caller's settings.
    printInfo_ = std::make_shared<PrintInfo>(info);
    // Needs both the copy and shownUnits_ in place, since it shows the one in the units of the
    // other.
    readPrintInfo();
    if (paperWidth_)
        paperWidth_->setFocus(Qt::OtherFocusReason);
    center();
    // Blocks until the run is stopped. An answer other than the OK code counts as Cancel.
    const int answer = runModalForWindow(*this);
    // The ok and cancel methods take the panel off the screen themselves; this covers a run that
    // ended another way.
    if (isVisible())
        orderOut();
    int result = CancelButtonResult;
    if (answer == OKButtonResult) {
        writePrintInfo();
        info = *printInfo_;
        result = OKButtonResult;
    }
    // From here on printInfo() is null and the methods that read or write the settings do nothing.
    printInfo_.reset();
    return result;
}

void DrawPageLayout::readPrintInfo()
{
    if (!printInfo_)
        return;
    const PrintInfo& info = *printInfo_;
    const double factor = exactFactor(shownUnits_);
    if (info.hasPaperSize()) {
        showLength(paperWidth_, info.paperSize().width, factor);
        showLength(paperHeight_, info.paperSize().height, factor);
    } else {
        // Empty fields stand for settings without a paper size. Writing them back sets no size,
        // because a side without a number is skipped; points remembered from an earlier run do not
        // count, as the text no longer matches.
        paperWidth_->clear();
        paperHeight_->clear();
    }
    const bool landscape = info.orientation() == PrintInfo::Orientation::Landscape;
    // Both calls are needed: Qt refuses to uncheck the checked button of an exclusive group, so
    // the call that passes true makes the switch.
    landscape_->setChecked(landscape);
    portrait_->setChecked(!landscape);
    // The scale is shown in percent, 0.75 as 75, and is divided by 100 when it is written back.
    showValue(scale_, double(info.scalingFactor()) * 100.0);

    // The margins have their own factor, which may differ from the paper's; writePrintInfo must
    // use the same one.
    const double margins = marginFactor(shownUnits_);
    showLength(leftMargin_, info.leftMargin(), margins);
    showLength(rightMargin_, info.rightMargin(), margins);
    showLength(topMargin_, info.topMargin(), margins);
    showLength(bottomMargin_, info.bottomMargin(), margins);
}

// Takes over each setting by itself, so one unreadable field does not hold up the others. The two
// paper sides are the exception and are stored as a pair or not at all.
void DrawPageLayout::writePrintInfo()
{
    if (!printInfo_)
        return;
    PrintInfo& info = *printInfo_;
    const double factor = exactFactor(shownUnits_);
    if (factor == 0)
        return;

    const auto width = lengthInPoints(paperWidth_, factor);
    const auto height = lengthInPoints(paperHeight_, factor);
    if (width && height && *width > 0 && *height > 0) {
        const Size paper { float(*width), float(*height) };
        // The size before the change decides the name: from 612 by 792, a size of 792 by 612 keeps
        // the name, while 612 by 800 becomes Custom.
        const Size before = info.paperSize();
        // The paper keeps its name when only turned.
        if (!info.hasPaperSize()
            || !(sameSize(paper, before) || sameSize(paper, Size(before.height, before.width))))
            info.setPaperName(QStringLiteral("Custom"));
        info.setPaperSize(paper);
    }
    if (landscape_ && portrait_)
        info.setOrientation(landscape_->isChecked() ? PrintInfo::Orientation::Landscape
                                                    : PrintInfo::Orientation::Portrait);
    // A scale of 0 is passed over, since it would shrink the page to nothing.
    if (const auto scale = fieldValue(scale_); scale && *scale > 0)
        info.setScalingFactor(float(*scale / 100.0));

    const double margins = marginFactor(shownUnits_);
    if (margins == 0)
        return;
    // Unlike a paper side, a margin may be 0; an empty cell gives no value and keeps the old
    // margin.
    if (const auto v = lengthInPoints(leftMargin_, margins))
        info.setLeftMargin(float(*v));
    if (const auto v = lengthInPoints(rightMargin_, margins))
        info.setRightMargin(float(*v));
    if (const auto v = lengthInPoints(topMargin_, margins))
        info.setTopMargin(float(*v));
    if (const auto v = lengthInPoints(bottomMargin_, margins))
        info.setBottomMargin(float(*v));
}

// Works during a run, when there are settings to store. The fields go into the panel's copy first,
// and the document's settings stay untouched, so Cancel afterwards still leaves the document as it
// was.
void DrawPageLayout::savePrintInfoAsDefault(Object*)
{
    writePrintInfo();
    AppKestrin* app = AppKestrin::shared();
    if (!app || !printInfo_)
        return;
    // The application stores the shared settings; while it does, they are
    // the ones shown here, not the document's from before the panel.
    const std::shared_ptr<PrintInfo> previous = PrintInfo::sharedPrintInfo();
    // A further copy is shared, so a change made to the shared settings during the save does not
    // reach the panel's own.
    PrintInfo::setSharedPrintInfo(std::make_shared<PrintInfo>(*printInfo_));
    app->saveDefaultPrintInfo();
    PrintInfo::setSharedPrintInfo(previous);
}

// Ends the run with the OK code; outside a run of this panel it does nothing.
void DrawPageLayout::ok(Object*)
{
    // Stopped before it leaves the screen: leaving first would abort the run.
    if (modalWindow() == this) {
        stopModalWithCode(OKButtonResult);
        orderOut();
    }
}

void DrawPageLayout::cancel(Object*)
{
    if (modalWindow() == this) {
        stopModalWithCode(CancelButtonResult);
        orderOut();
    }
}

// --- Fields --------------------------------------------------------------------------------

QWidget* DrawPageLayout::viewWithTag(int tag) const
{
    QWidget* content = contentView();
    if (!content)
        return nullptr;
    // The search goes through all descendants and takes the first match, so a tag should stand
    // once in the content.
    for (QWidget* child : content->findChildren<QWidget*>()) {
        const QVariant value = child->property(tagProperty);
        // A widget without the property would read as 0, so validity is tested before the number.
        if (value.isValid() && value.toInt() == tag)
            return child;
    }
    return nullptr;
}

// Searches the edit fields of one form, so a margin tag cannot hit a control elsewhere in the
// panel.
QLineEdit* DrawPageLayout::cellWithTag(QWidget* form, int tag)
{
    for (QLineEdit* cell : form->findChildren<QLineEdit*>()) {
        const QVariant value = cell->property(tagProperty);
        if (value.isValid() && value.toInt() == tag)
            return cell;
    }
    return nullptr;
}

// Reads a plain number with a decimal point whatever the user's locale. Empty text, words,
// infinities and negative numbers give none, which callers take as leave the setting alone.
std::optional<double> DrawPageLayout::fieldValue(const QLineEdit* field)
{
    if (!field)
        return std::nullopt;
    bool ok = false;
    const double value = QLocale::c().toDouble(field->text().trimmed(), &ok);
    if (!ok || !std::isfinite(value) || value < 0)
        return std::nullopt;
    return value;
}

void DrawPageLayout::showValue(QLineEdit* field, double value)
{
    // Six significant digits are shown, so the text can be less exact than the value: 595 points
    // in centimetres read 20.9903, which would come back as about 595.0006.
    if (field)
        field->setText(QString::number(value, 'g', 6));
}

void DrawPageLayout::showLength(QLineEdit* field, double points, double factor)
{
    if (!field)
        return;
    showValue(field, points * factor);
    field->setProperty(pointsProperty, points);
    // Read back from the field after it was set, so that the later comparison is with what the
    // field really holds.
    field->setProperty(shownTextProperty, field->text());
}

// For a field the user has edited, 8.5 in inches gives 8.5 / (1/72), which is 612 points.
std::optional<double> DrawPageLayout::lengthInPoints(const QLineEdit* field, double factor)
{
    if (!field || factor == 0)
        return std::nullopt;
    const QVariant points = field->property(pointsProperty);
    // Comparing the text is enough to detect an edit; a user who types the same text again gets
    // the remembered points as well.
    if (points.isValid() && field->text() == field->property(shownTextProperty).toString())
        return points.toDouble();
    const auto value = fieldValue(field);
    if (!value)
        return std::nullopt;
    return *value / factor;
}

void DrawPageLayout::convertLength(QLineEdit* field, int fromUnits, int toUnits)
{
    // A field without a number keeps its text.
    if (const auto points = lengthInPoints(field, exactFactor(fromUnits)))
        showLength(field, *points, exactFactor(toUnits));
}

} // namespace moldra
