/*
 * Edits the text, font size, layout, colours and kerning of the selected Super Text graphics, or
 * asks the controller for a new one. Control actions change the selection inside a change record
 * or through changeSelection, while takeValuesFromTYG and loadValuesIntoTYG carry values between a
 * graphic and the controls. For kerning, the editor's selection is remembered first, updateRange
 * turns it into kInfo_, and the kerning actions and echoKern read kInfo_, so the steps have to run
 * in that order.
 */
#include "inspectors/font_kern_inspector.h"

#include "canvas/graphic_view.h"
#include "canvas/graphic_view_selection.h"
#include "canvas/kern_changes.h"
#include "canvas/selector_change.h"
#include "canvas/text_change.h"
#include "framework/app_kestrin.h"
#include "framework/font_manager.h"
#include "framework/slider_dual_acting.h"
#include "graphics/graphic.h"
#include "inspectors/button_row.h"
#include "inspectors/effect_controls.h"
#include "inspectors/typhra_controller.h"

#include "platform/button.h"
#include "platform/color_well.h"
#include "platform/logging.h"
#include "platform/matrix.h"
#include "platform/number_field.h"

#include <QEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace moldra {

// The strings that makeInterface and finalInit give the controls are the names registered here, so
// a name has to change in both places. The plain "theTextDidEnd" action counts as Return, not
// Enter.
MOLDRA_DEFINE_CLASS(FontKernInspector, InspectorGV, 0,
    info.addAction("theTextDidEnd", [](Object& self, Object*) { static_cast<FontKernInspector&>(self).theTextDidEnd(false); });
    info.addAction("getNewFontSize", [](Object& self, Object*) { static_cast<FontKernInspector&>(self).getNewFontSize(); });
    info.addAction("adjustKernFactor",
        [](Object& self, Object*) { static_cast<FontKernInspector&>(self).adjustKernFactor(); });
    info.addAction("setFontSize:", actionOf(&FontKernInspector::setFontSize));
    info.addAction("setTextPath:", actionOf(&FontKernInspector::setTextPath));
    info.addAction("loadValueOf:", actionOf(&FontKernInspector::loadValueOf));
    info.addAction("setUseKern:", actionOf(&FontKernInspector::setUseKern));
    info.addAction("kern:", actionOf(&FontKernInspector::kern));
    info.addAction("kernIn:", actionOf(&FontKernInspector::kernIn));
    info.addAction("kernOut:", actionOf(&FontKernInspector::kernOut));
    info.addAction("resetKernArray:", actionOf(&FontKernInspector::resetKernArray));)

namespace {

// The one-line text editor. Enter and Return end an edit, and so does the
// editor losing the keyboard after its text was changed. Like a text view,
// it keeps its selection for the kerning range while it is not being
// typed in: the selection that leaving the editor clears is not reported.
class SuperTextEditor : public QLineEdit {
public:
    SuperTextEditor(FontKernInspector& inspector, QWidget* parent)
        : QLineEdit(parent)
        , inspector_(inspector)
    {
        // textEdited comes only from the user's typing, not from setText, so text loaded from a
        // graphic never marks the editor as edited.
        connect(this, &QLineEdit::textEdited, this, [this] {
            edited_ = true;
            selectionMoved();
        });
        // Both signals are needed: moving the caret with nothing selected changes the cursor
        // position but not the selection.
        connect(this, &QLineEdit::selectionChanged, this, [this] { selectionMoved(); });
        connect(this, &QLineEdit::cursorPositionChanged, this, [this] { selectionMoved(); });
    }

protected:
    // Enter and Return are not passed on to QLineEdit. Enter hands over true, which asks for a new
    // graphic; Return hands over false, which changes the selected one if there is one.
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() != Qt::Key_Enter && event->key() != Qt::Key_Return) {
            QLineEdit::keyPressEvent(event);
            return;
        }
        // Cleared before the text is applied, so that a loss of focus during or after the call
        // does not apply the same text again.
        edited_ = false;
        inspector_.theTextDidEnd(event->key() == Qt::Key_Enter);
        inspector_.updateRangeAndEchoKern();
    }

    void focusInEvent(QFocusEvent* event) override
    {
        QLineEdit::focusInEvent(event);
        selectionMoved();
    }

    void focusOutEvent(QFocusEvent* event) override
    {
        // Raised only around the base class call, where QLineEdit may drop its selection;
        // selectionMoved then returns early and the remembered kerning selection survives.
        leaving_ = true;
        QLineEdit::focusOutEvent(event);
        leaving_ = false;
        if (edited_) {
            edited_ = false;
            inspector_.theTextDidEnd(false);
        }
    }

private:
    // Remembers the selection before the range is worked out, because updateRange reads the
    // remembered numbers and not the editor's own.
    void selectionMoved()
    {
        if (leaving_)
            return;
        inspector_.rememberEditorSelection();
        inspector_.updateRangeAndEchoKern();
    }

    FontKernInspector& inspector_;
    bool edited_ = false;
    bool leaving_ = false;
};

// The order is the effect number: setTextPath and initializeGraphic store the selected column, so
// "Straight" is 0 and "Outer" is 4.
const char* const layoutTitles[] = { "Straight", "Rose", "Circle", "Inner", "Outer" };

} // namespace

// True as soon as one selected graphic is a TYGraphic, and with kerned set, one whose kerning is
// on. An empty selection gives false.
bool selectionHasSuperText(GraphicView& canvas, bool kerned)
{
    for (const GraphicPtr& graphic : canvas.selectedGraphics())
        if (auto* text = dynamic_cast<TYGraphic*>(graphic.get()); text && (!kerned || text->useKern()))
            return true;
    return false;
}

FontKernInspector::FontKernInspector() = default;

// The font new texts take, with the application's default font as the fallback; before there is an
// application object, an empty Font is passed instead.
Font FontKernInspector::selectedFont() const
{
    const AppKestrin* app = AppKestrin::shared();
    return FontManager::shared()->fontForNewText(app ? app->defaultFont() : Font());
}

FontKernInspector::~FontKernInspector() = default;

// Null when the controller is of another kind, so callers have to test the result.
TyphraController* FontKernInspector::typhraController() const
{
    return dynamic_cast<TyphraController*>(controller());
}

QWidget* FontKernInspector::makeInterface()
{
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("FontKernInspector"));
    auto* layout = new QVBoxLayout(content);

    theText_ = new SuperTextEditor(*this, content);
    theText_->setObjectName(QStringLiteral("SuperTextEditor"));
    layout->addWidget(theText_);

    auto* sizeRow = new QGridLayout;
    fontSizeSlider_ = makeLabelledFineSlider(content, sizeRow, 0, "FontSizeSlider", "Size");
    layout->addLayout(sizeRow);

    modeMatrix_ = makeButtonRow(content, "TextPathMatrix",
        { layoutTitles[0], layoutTitles[1], layoutTitles[2], layoutTitles[3], layoutTitles[4] }, this,
        "loadValueOf:", QSize(48, 24));
    layout->addWidget(modeMatrix_);

    auto* kerning = new QHBoxLayout;
    useKernSwitch_ = makeSwitch(content, "UseKernSwitch", "Kern", this, "setUseKern:");
    kerning->addWidget(useKernSwitch_);
    kerning->addWidget(makePushButton(content, "KernIn", "\u2212", this, "kernIn:"));
    kernField_ = makeNumberField(content, "KernField", this, "kern:");
    // echoKern empties the field when there is no single value to show, and kern then ignores the
    // empty field.
    kernField_->setAllowsEmpty(true);
    kerning->addWidget(kernField_);
    kerning->addWidget(makePushButton(content, "KernOut", "+", this, "kernOut:"));
    // Sends the same action as the field, so the button applies the number the field holds.
    setButton_ = makePushButton(content, "SetKern", "Set", this, "kern:");
    clearButton_ = makePushButton(content, "ClearKern", "Clear", this, "resetKernArray:");
    kerning->addWidget(setButton_);
    kerning->addWidget(clearButton_);
    kerning->addStretch();
    layout->addLayout(kerning);

    auto* colours = new QHBoxLayout;
    textColorWell_ = makeWell(content, "TextColorWell", this, "loadValueOf:");
    bgColorWell_ = makeWell(content, "BgColorWell", this, "loadValueOf:");
    useBgColorSwitch_ = makeSwitch(content, "UseBgColorSwitch", "Background", this, "loadValueOf:");
    colours->addWidget(new QLabel(QStringLiteral("Text"), content));
    colours->addWidget(textColorWell_);
    colours->addWidget(bgColorWell_);
    colours->addWidget(useBgColorSwitch_);
    colours->addStretch();
    layout->addLayout(colours);
    layout->addStretch();
    return content;
}

void FontKernInspector::finalInit()
{
    if (theText_) {
        theText_->setAlignment(Qt::AlignCenter);
        QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        fixed.setPointSize(12);
        theText_->setFont(fixed);
    }
    if (kernField_) {
        kernField_->setFloatingPointFormat(false, 2, 2);
        kernField_->setFloatValue(0);
    }
    if (fontSizeSlider_) {
        fontSizeSlider_->setUpTargetAction(this, "adjustKernFactor");
        fontSizeSlider_->setAltStepWholeDefault(1, true, 24);
        fontSizeSlider_->setMaxAllowHigherMinAllowLower(140, true, 1, false);
        const Font font = selectedFont();
        // 24 is shown when no valid font is known.
        fontSizeSlider_->setFloatValue(float(font.isValid() ? font.pointSize() : 24));
    }
    if (textColorWell_)
        textColorWell_->setColor(Color::black());
    if (bgColorWell_)
        bgColorWell_->setColor(Color::white());
}

// --- Graphic and controls ------------------------------------------------------------

bool FontKernInspector::canInspect(Graphic* graphic)
{
    return graphic && graphic->isKindOf("TYGraphic");
}

// Fills the controls from a TYGraphic and ignores other graphics. Nothing is done before the
// interface is loaded, since the controls are used below without further checks.
void FontKernInspector::takeValuesFromTYG(Graphic* graphic)
{
    if (!graphic || !graphic->isKindOf("TYGraphic") || !isLoaded())
        return;
    textColorWell_->setColor(graphic->textColor());
    bgColorWell_->setColor(graphic->bgColor());
    useBgColorSwitch_->setState(graphic->useBgColor() ? 1 : 0);
    const QString text = graphic->stringValue();
    // The text is replaced only when it differs, so refreshing the same graphic does not select
    // everything again through this branch.
    if (text != theText_->text()) {
        // With signals blocked, selectionMoved does not run for the new text, so the selection and
        // the range are brought up to date by hand below.
        const QSignalBlocker quiet(theText_);
        theText_->setText(text.isNull() ? QString() : text);
        theText_->selectAll();
        rememberEditorSelection();
        updateRange();
    }
    useKernSwitch_->setState(graphic->useKern() ? 1 : 0);
    if (kInfo_.start >= 0) {
        // The selection the range was taken from (the whole text for 1 to n - 1).
        const QSignalBlocker quiet(theText_);
        if (kInfo_.start == kInfo_.end)
            theText_->setCursorPosition(kInfo_.start);
        else
            theText_->setSelection(std::max(0, kInfo_.start - 1), kInfo_.end - kInfo_.start + 2);
        rememberEditorSelection();
    }
    // Comes after the switch and the range are set, because echoKern reads both.
    echoKern();
    selectCellWithTagInMatrix(graphic->effect(), modeMatrix_);
    const Font font = graphic->font();
    if (font.isValid()) {
        FontManager::shared()->setSelectedFontIsMultiple(font, false);
        fontSizeSlider_->setFloatValue(float(font.pointSize()));
    }
}

// Puts the font and colours of the controls into the graphic. Layout and kerning are left alone
// here; initializeGraphic sets the layout.
void FontKernInspector::loadValuesIntoTYG(Graphic* graphic)
{
    if (!graphic || !isLoaded())
        return;
    // The font panel's font. A graphic being made (no text yet) takes the
    // font new Super Texts take: the user's Super Text font until a font
    // was chosen.
    FontManager* fonts = FontManager::shared();
    const Font font = graphic->stringValue().isEmpty() ? selectedFont() : fonts->selectedFont();
    if (font.isValid()) {
        graphic->setFont(font);
        fonts->setSelectedFontIsMultiple(font, false);
        if (!isNear(fontSizeSlider_->floatValue(), float(font.pointSize())))
            fontSizeSlider_->setFloatValue(float(font.pointSize()));
    }
    graphic->changeTextColor(textColorWell_->color());
    graphic->changeBgColor(bgColorWell_->color());
    graphic->changeUseBgColor(useBgColorSwitch_->state() != 0);
}

// Gives a graphic the chosen layout and colours, but no font. Returns null only while the
// interface is not loaded; a null graphic is skipped and the inspector is still returned.
Inspector* FontKernInspector::initializeGraphic(Graphic* graphic)
{
    if (!isLoaded())
        return nullptr;
    if (graphic) {
        // The column is negative when no cell is selected, and the graphic then keeps its own
        // layout.
        if (const int layout = modeMatrix_->selectedColumn(); layout >= 0)
            graphic->setEffect(layout);
        graphic->changeTextColor(textColorWell_->color());
        graphic->changeBgColor(bgColorWell_->color());
        graphic->changeUseBgColor(useBgColorSwitch_->state() != 0);
    }
    return this;
}

// --- The text --------------------------------------------------------------------------

bool FontKernInspector::textIsSelectedGraphics(const QString& text) const
{
    GraphicView* canvas = graphicView();
    Graphic* graphic = canvas ? canvas->selection().selectedGraphic() : nullptr;
    return graphic && graphic->stringValue() == text;
}

// Ends an edit of the text. Enter, a missing canvas or an empty selection asks the controller for
// a new graphic; otherwise the text goes to the selected graphics as one recorded change.
void FontKernInspector::theTextDidEnd(bool enter)
{
    GraphicView* canvas = graphicView();
    const QString text = string();
    if (enter || !canvas || !canvas->selection().selectedGraphic()) {
        if (TyphraController* typhra = typhraController())
            typhra->newTYG(this);
        return;
    }
    // Nothing typed: no step.
    if (textIsSelectedGraphics(text))
        return;
    auto change = std::make_shared<TextGraphicsChange>(canvas);
    // The lambda holds text by reference, so it can only be run before this method returns.
    recordAround(*change, [this, &text] { controller()->graphicsPerformWith("setStringValue:", text); });
}

QString FontKernInspector::string() const
{
    return theText_ ? theText_->text() : QString();
}

// --- Font size -----------------------------------------------------------------------

float FontKernInspector::fontSize() const
{
    return fontSizeSlider_ ? fontSizeSlider_->floatValue() : 0.0f;
}

// Accepts a number field or a slider as the sender and ignores anything else. The value goes
// through the slider first, because getNewFontSize reads the size from there.
void FontKernInspector::setFontSize(Object* sender)
{
    auto* field = dynamic_cast<NumberField*>(sender);
    auto* slider = dynamic_cast<SliderDualActing*>(sender);
    if (!fontSizeSlider_ || (!field && !slider))
        return;
    fontSizeSlider_->setFloatValue(field ? field->floatValue() : slider->floatValue());
    getNewFontSize();
}

// The size slider's action. Unless the slider is set to decimals, its value is made whole before
// use; no kerning is changed here.
void FontKernInspector::adjustKernFactor()
{
    if (!fontSizeSlider_)
        return;
    if (!fontSizeSlider_->isDecimal())
        fontSizeSlider_->setFloatValue(float(fontSizeSlider_->intValue()));
    getNewFontSize();
}

// Applies the slider's size twice over: to the selected graphics as a "Font Size" change, and to
// the font for new texts. Without a canvas only the second happens.
void FontKernInspector::getNewFontSize()
{
    const float size = fontSize();
    GraphicView* canvas = graphicView();
    // The control never goes below 1 point.
    if (!(size > 0))
        return;
    if (canvas) {
        auto change = std::make_shared<SelectorChange>(canvas, "fontSizePtr", "getNewFontSize:", 2,
            QStringLiteral("Font Size"));
        recordAround(*change, [this, size] { controller()->graphicsPerformWith("getNewFontSize:", size); });
    }
    // The font panel's font at the new size is the one new texts take.
    if (const Font font = selectedFont(); font.isValid())
        if (const std::optional<Font> sized = Font::fontWithNameSize(font.fontName(), size))
            FontManager::shared()->chooseFont(*sized);
}

void FontKernInspector::updateFontSize(float size)
{
    if (fontSizeSlider_)
        fontSizeSlider_->setFloatValue(size);
}

// --- Layout, colours, background ---------------------------------------------------------

void FontKernInspector::setTextPath(Object*)
{
    // With no cell selected the column is negative, which is no layout, so nothing is recorded.
    if (!modeMatrix_ || modeMatrix_->selectedColumn() < 0)
        return;
    changeSelection("effect", "setEffect:", 1, "Text Path", modeMatrix_->selectedColumn());
}

// Finds the edit by comparing the sender with each control. The sender is tested for null first,
// because a control that does not exist is also a null pointer and would otherwise match it.
void FontKernInspector::loadValueOf(Object* control)
{
    if (control && control == modeMatrix_.data())
        setTextPath(control);
    else if (control && control == textColorWell_.data())
        changeSelection("textColor", "changeTextColor:", 4, "Text Color", textColorWell_->color());
    else if (control && control == bgColorWell_.data())
        changeSelection("bgColor", "changeBgColor:", 4, "Background Color", bgColorWell_->color());
    else if (control && control == useBgColorSwitch_.data())
        changeSelection("useBgColor", "changeUseBgColor:", 3, "Use Background", useBgColorSwitch_->state() != 0);
    else
        qCDebug(lcInspectors, "the Super Text inspector has no edit for this control");
}

// --- Kerning ----------------------------------------------------------------------------

template <class Record>
void FontKernInspector::recordKerning(const std::function<void(TYGraphic&)>& edit)
{
    // Runs one kerning edit on the selected Super Texts inside a change of type Record. Without
    // such a graphic no change is made at all, and in a mixed selection the cast below passes over
    // the other kinds.
    GraphicView* canvas = graphicView();
    if (!canvas || !selectionHasSuperText(*canvas, false))
        return;
    auto change = std::make_shared<Record>(canvas);
    recordAround(*change, [this, &edit] {
        controller()->graphicsPerformMessage([&edit](Graphic& graphic) {
            if (auto* text = dynamic_cast<TYGraphic*>(&graphic))
                edit(*text);
        });
    });
}

bool FontKernInspector::useKern() const
{
    return useKernSwitch_ && useKernSwitch_->state() != 0;
}

// Sets only the switch, not the graphics. The kerning actions call it first because echoKern
// clears the field while the switch is off.
void FontKernInspector::autoSetUseKern()
{
    if (useKernSwitch_)
        useKernSwitch_->setState(1);
}

// The switch has already changed when this runs, so its new state is what the selected graphics
// get. With no Super Text selected nothing is recorded.
void FontKernInspector::setUseKern(Object*)
{
    const bool on = useKern();
    GraphicView* canvas = graphicView();
    if (!canvas || !selectionHasSuperText(*canvas, false))
        return;
    auto change = std::make_shared<UseKernGraphicsChange>(canvas);
    recordAround(*change, [this, on] {
        controller()->graphicsPerformWith("changeUseKern:", on);
        echoKern();
    });
}

// Sets the kerning of the range to the field's number, where kernIn and kernOut add to what is
// there. An empty field does nothing, not even turning the switch on.
void FontKernInspector::kern(Object*)
{
    if (!kernField_ || !kernField_->hasValue())
        return;
    autoSetUseKern();
    updateRange();
    kInfo_.amount = kernField_->floatValue();
    // A copy, so every graphic gets the same range and amount even if a refresh during the edit
    // changes kInfo_.
    const KernRange range = kInfo_;
    recordKerning<KernGraphicsChange>([&range](TYGraphic& text) { text.kernTo(&range); });
}

// Tightens the range by one unit relative to its present kerning, then shows the resulting value.
// The range is taken afresh from the remembered selection, which still holds after the click has
// moved the focus.
void FontKernInspector::kernIn(Object*)
{
    autoSetUseKern();
    updateRange();
    kInfo_.amount = -1.0f;
    const KernRange range = kInfo_;
    recordKerning<KernGraphicsChange>([&range](TYGraphic& text) { text.kernBy(&range); });
    echoKern();
}

// The counterpart of kernIn, with an amount of 1 instead of -1.
void FontKernInspector::kernOut(Object*)
{
    autoSetUseKern();
    updateRange();
    kInfo_.amount = 1.0f;
    const KernRange range = kInfo_;
    recordKerning<KernGraphicsChange>([&range](TYGraphic& text) { text.kernBy(&range); });
    echoKern();
}

void FontKernInspector::resetKernArray(Object*)
{
    // Turned off before the echo at the end, which therefore leaves the kerning field empty.
    if (useKernSwitch_)
        useKernSwitch_->setState(0);
    recordKerning<ClearKerningGraphicsChange>([](TYGraphic& text) { text.resetKernArray(); });
    echoKern();
}

// Passes one factor to the whole kerning array of each selected Super Text; neither the range nor
// the switch plays a part in the edit.
void FontKernInspector::factorKernValue(float factor)
{
    recordKerning<KernGraphicsChange>([factor](TYGraphic& text) { text.factorKernArray(&factor); });
    echoKern();
}

// Shows the kerning at the start of the range, taken from the one graphic selectedGraphic returns,
// even when the range is longer or more graphics are selected. The field is cleared when kerning
// is off, nothing is selected or the start is -1, which stands for no range.
void FontKernInspector::echoKern()
{
    if (!kernField_)
        return;
    GraphicView* canvas = graphicView();
    Graphic* graphic = canvas ? canvas->selection().selectedGraphic() : nullptr;
    if (useKern() && kInfo_.start != -1 && graphic)
        kernField_->setFloatValue(graphic->kernForWhere(kInfo_.start));
    else
        kernField_->clearValue();
}

// Turns the remembered selection into the first and last kerning positions, both included. In
// "Hello" a caret after "He" gives 2 to 2, selecting "ell" gives 1 to 3, and selecting everything
// gives 1 to 4, leaving out position 0.
void FontKernInspector::updateRange()
{
    if (!theText_)
        return;
    const int n = int(theText_->text().size());
    // The text may have become shorter since the selection was remembered: location 5 and length 3
    // in a text of 2 characters become location 2 and length 0.
    const int location = std::min(selectionLocation_, n);
    const int length = std::min(selectionLength_, n - location);
    // Tested first, because a single selected character would otherwise count as the whole text
    // and give the reversed range 1 to 0.
    if (n == 1) {
        kInfo_.start = kInfo_.end = 0;
    } else if (length == 0) {
        kInfo_.start = kInfo_.end = location;
    } else if (length == n) {
        kInfo_.start = 1;
        kInfo_.end = n - 1;
    } else {
        kInfo_.start = location;
        kInfo_.end = location + length - 1;
    }
}

// Keeps a bare caret as its position with length 0; selectionStart cannot serve there, since it is
// -1 when nothing is selected.
void FontKernInspector::rememberEditorSelection()
{
    if (!theText_)
        return;
    const bool selected = theText_->hasSelectedText();
    selectionLocation_ = selected ? theText_->selectionStart() : theText_->cursorPosition();
    selectionLength_ = selected ? int(theText_->selectionLength()) : 0;
}

void FontKernInspector::updateRangeAndEchoKern()
{
    updateRange();
    echoKern();
}

// Sets the range directly, without touching the editor or its remembered selection. It therefore
// lasts only until the next updateRange, which kern, kernIn and kernOut call before they use the
// range.
void FontKernInspector::setStartPosEndPos(int start, int end)
{
    kInfo_.start = start;
    kInfo_.end = end;
    echoKern();
}

} // namespace moldra
