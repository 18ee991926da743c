#include "canvas/text_attribute_changes.h"

#include "graphics/date_text.h"
#include "graphics/text_graphic.h"

#include "platform/accessors.h"

#include <string_view>

namespace moldra {

MOLDRA_DEFINE_CLASS(TextFontChangeDetail, ChangeDetail, 0)
MOLDRA_DEFINE_CLASS(TextFontGraphicsChange, SimpleGraphicsChange, 0)
MOLDRA_DEFINE_CLASS(TextColorChangeDetail, ChangeDetail, 0)
MOLDRA_DEFINE_CLASS(TextColorGraphicsChange, SimpleGraphicsChange, 0)
MOLDRA_DEFINE_CLASS(TextAlignmentChangeDetail, ChangeDetail, 0)
MOLDRA_DEFINE_CLASS(TextAlignmentGraphicsChange, SimpleGraphicsChange, 0)
MOLDRA_DEFINE_CLASS(DateFormatChangeDetail, ChangeDetail, 0)
MOLDRA_DEFINE_CLASS(DateFormatGraphicsChange, SimpleGraphicsChange, 0)
MOLDRA_DEFINE_CLASS(DateUpdateChangeDetail, ChangeDetail, 0)
MOLDRA_DEFINE_CLASS(DateUpdateGraphicsChange, SimpleGraphicsChange, 0)

namespace {

const TextGraphic* paragraphText(const Graphic& graphic)
{
    return dynamic_cast<const TextGraphic*>(&graphic);
}

// The RTF of a paragraph text, which holds every run's attributes.
std::optional<TextState> runsOf(const Graphic& graphic)
{
    const TextGraphic* text = paragraphText(graphic);
    if (!text)
        return std::nullopt;
    TextState state;
    state.rtf = text->richTextData();
    return state;
}

bool writeRuns(Graphic& graphic, const TextState& state)
{
    auto* text = dynamic_cast<TextGraphic*>(&graphic);
    if (!text || !state.rtf)
        return false;
    text->restoreRichTextData(*state.rtf);
    return true;
}

// The RTF of a paragraph text, else the value of the accessor.
TextState readState(const Graphic& graphic, std::string_view getter)
{
    if (auto runs = runsOf(graphic))
        return *runs;
    TextState state;
    state.value = getAttribute(graphic, getter);
    return state;
}

void writeState(Graphic& graphic, const TextState& state, std::string_view setter)
{
    if (!writeRuns(graphic, state) && state.value)
        setAttribute(graphic, setter, *state.value);
}

} // namespace

TextState TextFontAttribute::read(const Graphic& graphic)
{
    if (auto runs = runsOf(graphic))
        return *runs;
    // A text of one font (Super Text) keeps it; another graphic its
    // accessor's value, if it has one.
    TextState state;
    if (graphic.hasText())
        state.font = graphic.font();
    else
        state.value = getAttribute(graphic, "font");
    return state;
}

void TextFontAttribute::write(Graphic& graphic, const TextState& state)
{
    if (writeRuns(graphic, state))
        return;
    if (state.font) {
        graphic.setFont(*state.font);
        // The size follows the font, about the same centre.
        graphic.getReadyToDisplay();
    } else if (state.value) {
        setAttribute(graphic, "setFont:", *state.value);
    }
}

TextState TextColorAttribute::read(const Graphic& graphic)
{
    return readState(graphic, "textColor");
}

void TextColorAttribute::write(Graphic& graphic, const TextState& state)
{
    writeState(graphic, state, "setTextColor:");
}

TextState TextAlignmentAttribute::read(const Graphic& graphic)
{
    // An address block keeps one alignment beside its text.
    const TextGraphic* text = paragraphText(graphic);
    if (text && text->isRichText())
        return *runsOf(graphic);
    TextState state;
    state.value = getAttribute(graphic, "textAlignment");
    return state;
}

void TextAlignmentAttribute::write(Graphic& graphic, const TextState& state)
{
    if (state.value)
        setAttribute(graphic, "setTextAlignment:", *state.value);
    else
        writeRuns(graphic, state);
}

// What a graphic that is no date marker answers: a value no change sets,
// so it never counts as having the value already.
constexpr int notADate = -1000;

int DateFormatAttribute::read(const Graphic& graphic)
{
    const auto* date = dynamic_cast<const DateText*>(&graphic);
    return date ? date->dateFormatTag() : notADate;
}

void DateFormatAttribute::write(Graphic& graphic, int format)
{
    if (auto* date = dynamic_cast<DateText*>(&graphic); date && format != notADate)
        date->setDateFormat(format);
}

int DateUpdateAttribute::read(const Graphic& graphic)
{
    const auto* date = dynamic_cast<const DateText*>(&graphic);
    return date ? int(date->alwaysUpdate()) : notADate;
}

void DateUpdateAttribute::write(Graphic& graphic, int update)
{
    if (auto* date = dynamic_cast<DateText*>(&graphic); date && update != notADate)
        date->setAlwaysUpdate(update != 0);
}

} // namespace moldra
