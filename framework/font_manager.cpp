/*
 * Holds the font the program shows and turns menu and panel requests into changes of font. Menu
 * actions and the panel's Set go through sendChangeFont, which makes one conversion pending, sends
 * "changeFont:" and lets the receivers call convertFont for their own fonts. The same conversion
 * is then applied to the manager's font and cleared. The panel is built on demand, and
 * showSelectedFont copies the state into its controls whenever the font changes.
 */
#include "framework/font_manager.h"

#include "platform/application.h"
#include "platform/font_table.h"
#include "platform/format.h"
#include "platform/menu_item.h"
#include "platform/panel.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleValidator>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace moldra {

MOLDRA_DEFINE_CLASS(FontManager, Object, 0,
    info.addAction("addFontTrait:", actionOf(&FontManager::addFontTrait));
    info.addAction("modifyFont:", actionOf(&FontManager::modifyFont));
    info.addAction("orderFrontFontPanel:", actionOf(&FontManager::orderFrontFontPanel));)

namespace {

// One numbering serves both menu actions, but each action looks only at its own pair: modifyFont
// sent with tag 2 does nothing.
constexpr int italicTag = 1;
constexpr int boldTag = 2;
constexpr int biggerTag = 3;
constexpr int smallerTag = 4;

int tagOf(Object* sender)
{
    if (auto* item = dynamic_cast<MenuItem*>(sender))
        return item->tag();
    // 0 matches none of the tags above, so a sender that is no menu item changes nothing.
    return 0;
}

Font withSize(const Font& font, double size)
{
    // The size is clamped before the lookup, and a font that cannot be made at the new size stays
    // as it was.
    auto sized = Font::fontWithNameSize(font.fontName(), clampedFontSize(size));
    return sized ? *sized : font;
}

} // namespace

FontManager::FontManager()
    : selectedFont_(defaultTextFont())
{
}

FontManager::~FontManager() = default;

void FontManager::resetForTests()
{
    selectedFont_ = defaultTextFont();
    multiple_ = false;
    chosen_ = false;
    opened_ = false;
    conversion_ = Conversion::None;
    wanted_ = Font();
    showSelectedFont();
}

FontManager* FontManager::shared()
{
    static auto* manager = new std::shared_ptr<FontManager>(std::make_shared<FontManager>());
    return manager->get();
}

void FontManager::setSelectedFontIsMultiple(const Font& font, bool multiple)
{
    // An invalid font leaves the shown one in place, but the multiple mark is still taken over.
    if (font.isValid())
        selectedFont_ = font;
    multiple_ = multiple;
    showSelectedFont();
}

void FontManager::chooseFont(const Font& font)
{
    if (!font.isValid())
        return;
    setSelectedFontIsMultiple(font, false);
    chosen_ = true;
}

void FontManager::showFontUnlessChosen(const Font& font)
{
    if (chosen_ || !font.isValid())
        return;
    // Leaves chosen_ false, so a later call may still replace this font.
    selectedFont_ = font;
    multiple_ = false;
    showSelectedFont();
}

void FontManager::setWhatToDo(int what)
{
    conversion_ = what == 1 ? Conversion::Replace : Conversion::None;
    // Takes a copy of the font shown now; a selection made afterwards does not alter what
    // convertFont hands out.
    wanted_ = what == 1 ? selectedFont_ : Font();
}

Font FontManager::convertFont(const Font& font) const
{
    if (!font.isValid())
        return font;
    switch (conversion_) {
    case Conversion::None: return font;
    case Conversion::Replace: return wanted_.isValid() ? wanted_ : font;
    // Each trait conversion passes the font's other trait through unchanged, so adding bold to an
    // italic font keeps it italic.
    case Conversion::AddBold: return fontWithTraits(font, true, isItalicFont(font));
    case Conversion::AddItalic: return fontWithTraits(font, isBoldFont(font), true);
    case Conversion::RemoveBold: return fontWithTraits(font, false, isItalicFont(font));
    case Conversion::RemoveItalic: return fontWithTraits(font, isBoldFont(font), false);
    case Conversion::Bigger: return withSize(font, font.pointSize() + 1);
    case Conversion::Smaller: return withSize(font, font.pointSize() - 1);
    }
    return font;
}

bool FontManager::sendChangeFont(Conversion conversion, const Font& font)
{
    // Must be set before the action goes out, because receivers call convertFont while sendAction
    // is still running.
    conversion_ = conversion;
    wanted_ = font;
    Application* app = Application::shared();
    const bool taken = app && app->sendAction("changeFont:", nullptr, this);
    // Needs the conversion still pending, so it comes before the reset below. It happens even when
    // no object took the action: with Helvetica 12 shown and Bigger sent, the manager then shows
    // 13 points and new texts start with that.
    selectedFont_ = convertFont(selectedFont_);
    chosen_ = true;
    conversion_ = Conversion::None;
    wanted_ = Font();
    showSelectedFont();
    return taken;
}

void FontManager::addFontTrait(Object* sender)
{
    const int tag = tagOf(sender);
    // The font shown decides the direction for the whole selection: if it is bold, bold is removed
    // from every run converted, including runs of mixed weight.
    if (tag == boldTag)
        sendChangeFont(isBoldFont(selectedFont_) ? Conversion::RemoveBold : Conversion::AddBold);
    else if (tag == italicTag)
        sendChangeFont(isItalicFont(selectedFont_) ? Conversion::RemoveItalic : Conversion::AddItalic);
}

void FontManager::modifyFont(Object* sender)
{
    const int tag = tagOf(sender);
    if (tag == biggerTag)
        sendChangeFont(Conversion::Bigger);
    else if (tag == smallerTag)
        sendChangeFont(Conversion::Smaller);
}

void FontManager::orderFrontFontPanel(Object*)
{
    if (Window* panel = fontPanel())
        panel->makeKeyAndOrderFront();
}

Window* FontManager::fontPanel()
{
    if (panel_)
        return panel_.get();
    // Nothing is stored in this case, so a later call can still build the panel.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return nullptr;
    auto panel = std::make_unique<Panel>(Rect(0, 0, 300, 90), TitledWindowMask | ClosableWindowMask);
    panel->widget()->setObjectName(QStringLiteral("FontPanel"));
    panel->setTitle(QStringLiteral("Font Panel"));
    auto* content = new QWidget;
    fontName_ = new QComboBox(content);
    fontName_->setObjectName(QStringLiteral("FontNameButton"));
    for (const StandardFont& entry : standardFonts())
        fontName_->addItem(QString::fromLatin1(entry.postScriptName));
    sizeField_ = new QLineEdit(content);
    sizeField_->setObjectName(QStringLiteral("FontSizeField"));
    // The validator holds back returnPressed for unacceptable text, but not the Set button, so
    // setFromPanel checks and clamps the size itself.
    auto* validator = new QDoubleValidator(kMinimumFontSize, kMaximumFontSize, 2, sizeField_);
    // The C locale matches the "%g" text of showSelectedFont and the parsing in setFromPanel: 10.5
    // is written with a point whatever the user's locale.
    validator->setLocale(QLocale::c());
    sizeField_->setValidator(validator);
    setButton_ = new QPushButton(QStringLiteral("Set"), content);
    setButton_->setObjectName(QStringLiteral("SetFontButton"));
    auto* row = new QHBoxLayout;
    row->addWidget(fontName_, 1);
    row->addWidget(new QLabel(QStringLiteral("Size:"), content));
    row->addWidget(sizeField_);
    auto* layout = new QVBoxLayout(content);
    layout->addLayout(row);
    layout->addWidget(setButton_, 0, Qt::AlignRight);
    QObject::connect(setButton_, &QPushButton::clicked, content, [this] { setFromPanel(); });
    QObject::connect(sizeField_, &QLineEdit::returnPressed, content, [this] { setFromPanel(); });
    panel->setContentView(content);
    panel->setFloatingPanel(true);
    panel->setBecomesKeyOnlyIfNeeded(true);
    panel_ = std::move(panel);
    // The controls exist only from here on, so they catch up with any font set before the panel
    // was built.
    showSelectedFont();
    return panel_.get();
}

void FontManager::showSelectedFont()
{
    // The controls are created together in fontPanel, so this one test stands for all of them.
    if (!fontName_)
        return;
    fontName_->setCurrentText(selectedFont_.fontName());
    // Several fonts have no common size to show, so the field is left blank.
    sizeField_->setText(multiple_ ? QString() : stringWithFormat(QStringLiteral("%g"), selectedFont_.pointSize()));
}

void FontManager::setFromPanel()
{
    bool ok = false;
    const double size = QLocale::c().toDouble(sizeField_->text(), &ok);
    // A blank or unreadable size falls back to the shown font's size, so a new name can be set
    // while the field is empty.
    auto font = Font::fontWithNameSize(fontName_->currentText(), clampedFontSize(ok ? size : selectedFont_.pointSize()));
    if (font)
        sendChangeFont(Conversion::Replace, *font);
}

} // namespace moldra
