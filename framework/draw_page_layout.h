// The page layout panel: paper size, orientation and scale, a units pop-up
// whose choice becomes the document's ruler units, the four margins, and a
// button that keeps the layout as the default for new documents.
//
// Every length shows in the panel's current units: a value in points times
// the units' factor, the number of units per point (1/72 for inches). When
// the units change, every length field is converted, so a margin of 1 inch
// reads 2.54 in centimetres.
//
// The panel works on a copy of the document's print settings: the document's
// own change only when the user confirms with OK. "Make this the default"
// writes the fields into the copy and hands it to the application's
// saveDefaultPrintInfo hook, which reads it from printInfo().
//
// Controls carry the tag of their role (the widget property "tag") and an
// object name, for tests and for code that drives the panel:
//   54 "UnitsPopUp"      55 "PaperWidthField"   56 "PaperHeightField"
//   57 "OrientationGroup" ("PortraitButton", "LandscapeButton")
//   58 "ScaleField"      155 "SideForm"         156 "TopBotForm"
//   margin cells 3 "LeftMargin", 4 "RightMargin", 5 "TopMargin",
//   6 "BottomMargin"; "MakeThisDefaultButton", "OKButton", "CancelButton";
//   the panel's widget "DrawPageLayout".
#pragma once

#include "platform/panel.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>
#include <optional>

namespace moldra {

class PrintInfo;

class DrawPageLayout : public Panel {
    MOLDRA_OBJECT(DrawPageLayout)
public:
    enum Units : int { Inches = 0, Centimeters = 1, Points = 2, Picas = 3 };
    // What a modal run answers.
    enum : int { CancelButtonResult = 0, OKButtonResult = 1 };
    enum Tag : int {
        LeftMarginTag = 3,
        RightMarginTag = 4,
        TopMarginTag = 5,
        BottomMarginTag = 6,
        UnitsPopUpTag = 54,
        PaperWidthTag = 55,
        PaperHeightTag = 56,
        OrientationTag = 57,
        ScaleTag = 58,
        SideFormTag = 155,
        TopBotFormTag = 156,
    };

    // The panel with its own controls, without the margin accessory. Use
    // makePageLayout or pageLayout for a complete one.
    explicit DrawPageLayout(const Rect& contentRect);
    ~DrawPageLayout() override;

    // The one panel of the process, made on first use and never destroyed.
    // None without widgets (no QApplication).
    static DrawPageLayout* pageLayout();
    // A complete panel of its own: the controls, the margin accessory
    // (loadAccessoryView) and the chaining (afterLoadNib).
    static std::unique_ptr<DrawPageLayout> makePageLayout();

    // Builds the margin accessory ("PageLayoutAccessoryView") and connects
    // it through setSideForm, setTopBotForm, setMakeThisDefaultButton and
    // setAccessoryView.
    void loadAccessoryView();
    // Tab goes from the paper height (56) into the side form (155) and from
    // the top/bottom form (156) on to the scale (58); the accessory becomes
    // marginAccessory.
    void afterLoadNib();

    // The accessory view below the panel's own controls (owned by the
    // panel); none removes the one before.
    void setAccessoryView(QWidget* view);
    QWidget* accessoryView() const { return accessoryView_; }

    // The form of the left (tag 3) and right (tag 4) cells; Tab enters it
    // from the paper height, Return in a cell presses OK.
    void setSideForm(QWidget* form);
    // The form of the top (5) and bottom (6) cells; Tab leaves it for the
    // scale, Return in a cell presses OK.
    void setTopBotForm(QWidget* form);
    void setMakeThisDefaultButton(QAbstractButton* button);

    // The units pop-up (tag 54).
    QComboBox* findUnitsPopUpButton() const;
    // Selects the units' item; nothing is selected for units outside 0-3.
    void setPopupTitle(int units);

    // Shows the settings in `units` (inches for units outside 0-3) and runs
    // the panel modally. OK writes
    // the fields into `printInfo` and answers OKButtonResult; Cancel or
    // closing the panel leaves it as it was and answers CancelButtonResult,
    // as does a call while the panel runs already.
    int runModalForUnitsPrintInfo(int units, PrintInfo& printInfo);

    // The units last picked in the pop-up, or the ones the run began with.
    int pickedUnits() const { return pickedUnits_; }
    // The units pop-up's action: converts every length field from the old
    // units to the new ones, then takes the sender's selected item as the
    // picked units (no selected item keeps them).
    void pickedUnits(QComboBox* sender);
    // The factors (units per point) of the units the fields show and of the
    // units now selected in the pop-up (the same when none is selected).
    void convertOldFactorNewFactor(float* oldFactor, float* newFactor) const;
    // Units per point: 1/72 inches, 1/28.346457 centimetres, 1 points, 1/12
    // picas; units outside 0-3 count as inches.
    static float factorForUnits(int units);

    // The print settings into the fields, and back. A field whose text is
    // no number, a paper side or scale that is not positive, or a negative
    // margin leaves the setting as it was.
    void readPrintInfo();
    void writePrintInfo();
    // writePrintInfo, then the application's saveDefaultPrintInfo hook.
    void savePrintInfoAsDefault(Object* sender);
    // The settings the panel works on during a run (a copy of the
    // document's); none outside a run.
    PrintInfo* printInfo() const { return printInfo_.get(); }

    // --- Outlets (owned by the panel's widgets) ------------------------------
    QLineEdit* leftMargin() const { return leftMargin_; }
    QLineEdit* rightMargin() const { return rightMargin_; }
    QLineEdit* topMargin() const { return topMargin_; }
    QLineEdit* bottomMargin() const { return bottomMargin_; }
    QWidget* marginAccessory() const { return marginAccessory_; }
    QAbstractButton* makeThisDefaultButton() const { return makeThisDefaultButton_; }
    QAbstractButton* okButton() const { return okButton_; }

    // The control with the tag, searched in the panel's content.
    QWidget* viewWithTag(int tag) const;

    // Stop the run with OK or Cancel.
    void ok(Object* sender);
    void cancel(Object* sender);

private:
    void buildControls();
    // The platform part of a change of units: the paper fields follow.
    void unitsChanged(float oldFactor, float newFactor, int newUnits);
    void orientationChosen(bool landscape);
    void chainReturnToOK(QWidget* form);
    static QLineEdit* cellWithTag(QWidget* form, int tag);
    static std::optional<double> fieldValue(const QLineEdit* field);
    static void showValue(QLineEdit* field, double value);
    // A length field shows `points` x `factor` and remembers the points.
    static void showLength(QLineEdit* field, double points, double factor);
    // The field's length in points: the remembered one while the field
    // shows it unedited, else its number / `factor`; none for no number.
    static std::optional<double> lengthInPoints(const QLineEdit* field, double factor);
    // The field's length, shown in `fromUnits`, shown in `toUnits`.
    static void convertLength(QLineEdit* field, int fromUnits, int toUnits);

    int pickedUnits_ = Inches;
    // The units the length fields are in now.
    int shownUnits_ = Inches;
    std::shared_ptr<PrintInfo> printInfo_;

    QPointer<QAbstractButton> makeThisDefaultButton_;
    QPointer<QLineEdit> leftMargin_, rightMargin_, topMargin_, bottomMargin_;
    QPointer<QWidget> marginAccessory_;

    QPointer<QComboBox> unitsPopUp_;
    QPointer<QLineEdit> paperWidth_, paperHeight_, scale_;
    QPointer<QRadioButton> portrait_, landscape_;
    QPointer<QAbstractButton> okButton_, cancelButton_;
    QPointer<QVBoxLayout> accessoryHolder_;
    QPointer<QWidget> accessoryView_;
};

} // namespace moldra
