// The Document and Page HTML dialog: a panel with a pop-up of "Document
// HTML" and "Page n HTML"; choosing an item opens the settings window filled
// with that record (a page without a record of its own shows the document's),
// and OK stores what the window shows as the document's master record or as
// the page's own record (which uses the document's when "Use Document
// Settings" is chosen), one undo step. Cancel changes nothing.
//
// Object names: "PageHTMLPanel" (the pop-up "pagePopUp", "DoneButton");
// "PageHTMLSettings" (headerField, footerField, customTitleField,
// bodyStringField, useURLSwitch, urlField, the wells bgColorWell,
// textColorWell, linkColorWell, alinkColorWell, vlinkColorWell,
// useTextMatrix (1 text, 0 thumbnails, -1 none), useNavigationBarSwitch,
// useNavBarBelowSwitch, dynamicBGSwitch, useDefaultOrCustomMatrix (0 the
// document's settings, 1 custom), leftMarginField, topMarginField,
// gridSizeField, factorField, blankDataMatrix (the preferences only),
// OKButton, CancelButton).
#pragma once

#include "platform/color.h"
#include "platform/object.h"

#include <QPointer>

#include <memory>

class QPlainTextEdit;

class QFormLayout;

namespace moldra {

class Button;
class ColorWell;
class DocumentTyphra;
class GraphicView;
class GraphicViewKestrin;
class Matrix;
class NumberField;
class PageHtmlRecord;
class Panel;
class PopUpButton;
class TextField;

class PageHTMLOptions : public Object {
    MOLDRA_OBJECT(PageHTMLOptions)
public:
    // The one shared dialog.
    static PageHTMLOptions& shared();

    // Runs the page-choice panel for the document until Done.
    void runModalForDoc(DocumentTyphra* document);
    // The pop-up's action: the chosen record edited in the settings window.
    void editSettings(Object* sender);
    // The settings window run for the record; the record it shows on OK,
    // none on Cancel. `whichPage` 0 is the document's record.
    std::shared_ptr<PageHtmlRecord> runModalForRecord(const PageHtmlRecord& record, int whichPage);
    void changeUseMaster(Object* sender);
    // The HTML preferences in the same window: the defaults' record shown,
    // with the hard-space choice ("HTMLHardSpace", written as soon as it is
    // chosen, even when the window is cancelled); OK writes the defaults
    // every new document's record is made from.
    void runModalPreferences();
    void changeBlankData(Object* sender);
    // A colour well changed: the BODY tag made again from the colours,
    // replacing one typed.
    void updateBodyString(Object* sender);
    // The background-from-page switch. On: the background well takes the
    // colour of the page being edited (white for the document's record and
    // in the preferences). Off: the well shows the record's own colour again
    // (the preferences leave it). Either way the BODY tag follows the wells.
    void changeBGColor(Object* sender);
    // The background well takes the page's colour, white without a page.
    void takeColorFromView(const GraphicViewKestrin* view);
    // The page's grid made `spacing` points when its spacing, rounded,
    // differs (an undoable grid change); nothing otherwise.
    static void adjustGridTo(GraphicView& view, int spacing);

    Panel* panel() const { return panel_.get(); }
    Panel* window() const { return window_.get(); }

private:
    PageHTMLOptions();
    void loadNib();
    void loadRecord(const PageHtmlRecord& record);
    std::shared_ptr<PageHtmlRecord> getRecordFromUI(int whichPage) const;
    void enableUI(bool flag);
    void saveDefaults() const;
    // The empty cells' choice, with its label: shown for the preferences only.
    void showBlankData(bool shown);

    std::unique_ptr<Panel> panel_;
    std::unique_ptr<Panel> window_;
    QPointer<PopUpButton> popup_;
    QPointer<QPlainTextEdit> header_, footer_;
    QPointer<TextField> title_, body_, url_;
    QPointer<Button> useURL_, navigationBar_, navigationBarBelow_, dynamicBG_;
    QPointer<ColorWell> bg_, text_, link_, alink_, vlink_;
    QPointer<Matrix> textTOC_, useDefaultOrCustom_, blankData_;
    QPointer<NumberField> leftMargin_, topMargin_, grid_, factor_;
    QPointer<QFormLayout> form_;
    DocumentTyphra* document_ = nullptr;
    bool bodyChanged_ = false;
    // What the window shows: 0 the document's record, n page n's, -1 the
    // preferences; and the shown record's background colour.
    int whichPage_ = -1;
    Color shownBG_;
};

} // namespace moldra
