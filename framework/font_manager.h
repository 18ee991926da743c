// The font manager and its panel: the font the panel shows (the selected
// font, which new texts get), and the change of font the panel asks for.
//
// A change of font travels as the action "changeFont:" along the main
// window's responder chain with the manager as its sender: the text being
// edited, or else the page, converts the font of each run it changes
// through the manager (FontConversionRole), so runs keep what the change
// does not touch. The panel chooses one of the 35 standard fonts and a
// size; the menu's traits and sizes change only what they name.
#pragma once

#include "platform/font_metrics.h"
#include "platform/object.h"
#include "platform/rich_text.h"

#include <QString>

#include <memory>
#include <utility>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace moldra {

class Window;

class FontManager : public Object, public FontConversionRole {
    MOLDRA_OBJECT(FontManager)
public:
    // What the last change asks of each font.
    enum class Conversion { None, Replace, AddBold, AddItalic, RemoveBold, RemoveItalic, Bigger, Smaller };

    FontManager();
    ~FontManager() override;

    // The one manager of the program, made on first use and never destroyed.
    static FontManager* shared();
    // Back to Helvetica 12 and no change pending (tests that run one after
    // another in one program).
    void resetForTests();

    // The font the panel shows: Helvetica 12 until a selection or the panel
    // says otherwise.
    Font selectedFont() const { return selectedFont_; }
    bool isMultiple() const { return multiple_; }
    // The selection's font (the panel shows it; several fonts mark it).
    void setSelectedFontIsMultiple(const Font& font, bool multiple);

    // Whether the user chose a font: in the panel, from the Font menu or
    // with the Super Text inspector's size. Until then each kind of text
    // starts in its own font (a paragraph text at 12 points, a Super Text at
    // the user's Super Text font), whatever the panel shows of a selection;
    // from then on every new text takes the font the panel shows.
    bool hasChosenFont() const { return chosen_; }
    void chooseFont(const Font& font);
    Font fontForNewText(const Font& ownDefault) const { return chosen_ || !ownDefault.isValid() ? selectedFont_ : ownDefault; }
    // The panel's first showing: it shows `font` unless one was chosen.
    void showFontUnlessChosen(const Font& font);
    // Once only (until resetForTests): answers whether the panel is being
    // opened for the first time.
    bool takeFirstOpening() { return !std::exchange(opened_, true); }

    Font convertFont(const Font& font) const override;
    // What the next conversion does: 1 gives each font the panel's font;
    // anything else leaves fonts as they are.
    void setWhatToDo(int what);
    Conversion conversion() const { return conversion_; }

    // Sends "changeFont:" with the conversion; answers whether some object
    // along the main window's chain took it.
    bool sendChangeFont(Conversion conversion, const Font& font = Font());

    // Actions of the Font menu: the sender's tag names the trait (2 bold,
    // 1 italic) or the size step (3 bigger, 4 smaller).
    void addFontTrait(Object* sender);
    void modifyFont(Object* sender);
    void orderFrontFontPanel(Object* sender);

    // The panel, built on first use; its controls for the tests. Not owned.
    Window* fontPanel();
    QComboBox* fontNameButton() const { return fontName_; }
    QLineEdit* sizeField() const { return sizeField_; }
    QPushButton* setButton() const { return setButton_; }

private:
    void showSelectedFont();
    // The panel's Set: the chosen font at the chosen size.
    void setFromPanel();

    Font selectedFont_;
    bool multiple_ = false;
    bool chosen_ = false;
    bool opened_ = false;
    Conversion conversion_ = Conversion::None;
    Font wanted_;
    std::unique_ptr<Window> panel_;
    QComboBox* fontName_ = nullptr;
    QLineEdit* sizeField_ = nullptr;
    QPushButton* setButton_ = nullptr;
};

} // namespace moldra
